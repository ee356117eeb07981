#pragma once
// The job writer's test bench: a temporary installation folder holding SimBridge\, a users
// folder with users.lst and the user's ".prf", the user's NCSimul folders, a settings map
// standing in for the registry, and the examples' assemblies with tool components added.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "model/modele.h"
#include "ncsimul/ClassNCS.h"

namespace host {
class IDMAddIns;
}

namespace ncstest {

inline constexpr const char* kCle8 = "SOFTWARE\\SPRING Technologies\\NCSIMUL8";
inline constexpr const char* kCle2000 = "SOFTWARE\\SPRING Technologies\\NCSIMUL2000\\2.0";

namespace fs = std::filesystem;

std::string Lire(const fs::path& p);  // raw bytes
void Ecrire(const fs::path& p, const std::string& bytes);
std::vector<std::string> LignesDe(const fs::path& p);  // CR LF lines

// A box part x0..x1 etc. in metres, saved to path.
void SauverBoite(cad::Application& app, const std::string& path, double x1, double y1, double z1);
// A cylinder part (tool stand-in) along Z, radius r, length l, saved to path.
void SauverCylindre(cad::Application& app, const std::string& path, double r, double l);

class Banc : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes users.lst with the ATELIER entry (all seven folders) and the colour file.
  void EcrireUtilisateurs(const std::string& extra = "");
  // Opens a copy of examples/<assemblage> with one tool component per tool of the document,
  // each named in the tool's NomComposant; loads examples/<document>; sets the machine.
  void Exemple(const std::string& assemblage, const std::string& document, const std::string& machine);
  // The NC file of the phase, in the temporary folder.
  std::string FichierCN();
  simbridge::LigneCommande Lancer(const std::string& version);
  // Files of the job folders, by name (stamped with the token in place of the temporary folder).
  std::string Fichier(const std::string& dossier, const std::string& nom) const;
  std::shared_ptr<cad::AssemblyDoc> Assemblage() const;
  std::shared_ptr<cad::Component> Composant(const std::string& nom) const;

  fs::path racine;       // temporary folder of the test
  std::string users;     // users folder, ending with '/'
  std::string ncs;       // user's folders below it
  std::string repmain;   // "Ncsimul 8/": a folder whose name holds a blank
  // The settings store in a file of the test: REPUSERS and REPMAIN of both versions.
  void Registre(const std::string& key, const std::string& name, const std::string& value);
  void EffacerRegistre(const std::string& key, const std::string& name);
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> app;
  std::shared_ptr<ModeleDocument> doc;
  simbridge::ClassNCS ncs_;
};

}  // namespace ncstest
