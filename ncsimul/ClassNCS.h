#pragma once
// SimBridge: the job writer of the NCSimul machining simulator. One class, ClassNCS, whose
// entry GammeNCS turns the current phase of the CAM document into an NCSimul job (version 8 or
// 2000) in the NCSimul user's folders and returns the command that starts the simulator.
//
// Files of a job, each named from the job name NomGamme (the NC file's name):
//   job .ncs and workspace .wsp (8 only)  RepGamme     ClassNCS_gamme.cpp
//   fixture .clp                           RepBride     ClassNCS_elements.cpp
//   stock .rgh                             RepBrut      ClassNCS_elements.cpp
//   part .prt                              RepPiece     ClassNCS_elements.cpp
//   tool library .lib                      RepOutil     ClassNCS_outil.cpp
//   STL models                             RepModele    ClassNCS_elements.cpp
//   copy of the NC program                 RepProgramme ClassNCS_gamme.cpp
// The configuration NCSIMUL.DAT and the prototypes lie in the installation folder's
// "SimBridge\" (ClassNCS_config.cpp). Every file is written to a temporary name and renamed
// once complete, the job last, so a failed call never leaves a job that looks valid.
//
// Lengths of the CAD host are metres, those of the NCSimul files millimetres.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ClassRegistry.h"
#include "host/DocContext.h"
#include "ncsimul/Global.h"

class ModeleDocument;
class ModeleComposant;
class ModeleOutil;
namespace cad {
class Application;
class ModelDoc;
}  // namespace cad

namespace simbridge {

// The command that starts the simulator: a program and its arguments, never a shell line.
struct LigneCommande {
  std::string programme;               // native path; empty: nothing to run
  std::vector<std::string> arguments;  // "-u" & user, "-j" & job (VERSION 4.0 and later)
  std::string texteProgramme;          // the program as the system writes it (folder & name)

  bool Vide() const { return programme.empty(); }
  // The command as one text: the program, then each argument after a blank.
  std::string Texte() const;
};

// The machine record of the phase's machine in NCSIMUL.DAT.
struct MachineNCS {
  double x = 0, y = 0, z = 0;  // origin, millimetres
  std::string modeOrigine;     // last character of the mode line, "" when none
  int nbOrigines = 0;          // NCSimul 8 only
  int nbRegistres = 0;
};

// The class as the registry creates it by name (the phase dialog does).
inline constexpr const char* kClassNCSProgId = "SimBridge.ClassNCS";
inline constexpr const char* kClassNCSClsid = "{6F0A3C52-1D47-4B8E-A2C9-5E31D07B94F6}";

class ClassNCS : public host::Creatable {
public:
  // fich: the version letter ("8": NCSimul 8, any other: 2000) followed by the NC file's path;
  // padin gives the CAM document. Every refusal and error is shown here; the result is then
  // empty.
  LigneCommande GammeNCS(const std::string& fich, const std::shared_ptr<cad::Application>& pap,
                         const std::shared_ptr<host::IDMAddIns>& padin);

  // Members of one call.
  bool Version8 = false;
  std::string TypePhaseCour;
  std::string Utilisateur;
  std::string NomAssemblage;

  // ---- configuration (ClassNCS_config.cpp) ----
  // NCSIMUL.DAT: VersionNCS, Utilisateur and the machine record; the refusal text, or nothing.
  std::optional<std::string> LireConfiguration(const std::string& machine, MachineNCS& m);
  // RepUsers, users.lst and the user's seven folders; the refusal text, or nothing.
  std::optional<std::string> LireUtilisateurs();

  // ---- element writers (ClassNCS_elements.cpp, ClassNCS_outil.cpp) ----
  bool EcrireBride8(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap);
  bool EcrireBride(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap);
  bool EcrireBrut8(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap);
  bool EcrireBrut(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap);
  bool EcrirePiece8(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap);
  bool EcrirePiece(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap);
  // Appends one tool to the library; the first tool starts it from the prototype. The library
  // reaches its file at FermerOutils, after the last tool.
  bool EcrireOutil(const ModeleOutil& o, bool premier, int couleur, const std::shared_ptr<cad::Application>& pap);
  bool FermerOutils();
  // Colour text of an element: the number, then the user's colour value when defined.
  std::string LireCouleur(int n);
  // Shows the phase's fixtures and parts again (GammeNCS writes toggles 70 and 72 back).
  void RestaurerAffichage(const std::shared_ptr<cad::Application>& pap, const std::shared_ptr<host::IDMAddIns>& padin);

private:
  bool ExporterComposant(const ModeleComposant& c, cad::ModelDoc& doc, bool selectionner);
};

// Registers ClassNCS under its name and identifier.
void RegisterSimBridge();

// The CAM document of the add-ins object; an empty new document when the host has none.
std::shared_ptr<ModeleDocument> DocumentCourant(const std::shared_ptr<host::IDMAddIns>& padin);

// Where the prototypes and NCSIMUL.DAT lie: the installation folder's "SimBridge\".
std::string DossierSimBridge();

}  // namespace simbridge
