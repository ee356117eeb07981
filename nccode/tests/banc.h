#pragma once
// A generation state for the coder tests: a definition of 40 syntaxes where syntax p writes
// "S<p>", then X (8001), Y (8002, milling only) and Z (8003) and the extra words given for it,
// an NC file in a temporary folder, and records written in millimetres.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "nccode/EtatCodage.h"
#include "runtime/textfile.h"
#include "runtime/values.h"

namespace fs = std::filesystem;

namespace banc {

constexpr double mm = 0.001;
constexpr double kPi = 3.14159265358979;

inline void Record(rt::ValueCollection& c, double type, double x, double y, double z, double h = 0,
            double cx = 0, double cy = 0, double cz = 0) {
  for (double v : {type, x, y, z, h, cx, cy, cz}) c.Add(v);
}

// Record in millimetres (x, z), turning: y is 0.
inline void R(rt::ValueCollection& c, double type, double x, double z, double cx = 0, double cz = 0) {
  Record(c, type, x * mm, 0, z * mm, 0, cx * mm, 0, cz * mm);
}

// A turning generation state with a definition of 40 syntaxes: syntax p writes "S<p>", then
// X (8001) and Z (8003), and the extra words given for it.
class Banc : public ::testing::Test {
protected:
  void SetUp() override { Preparer({}); }

  void Preparer(std::map<int, std::vector<int>> extras, const char* procede = "T") {
    auto& e = nc::Etat();
    e.fichierCN.reset();
    e.num.fill(0);
    e.log.fill(0);
    for (auto& t : e.texte) t.clear();
    e.procede = procede;
    e.ligne.clear();
    e.etatLigne = 0;
    // Everything a run resets at its start, so that no test sees the feed or the times of the
    // test that ran before it in the same process.
    e.tempsCoupeOutil = e.tempsHorsCoupeOutil = 0;
    e.tempsCoupeProgramme = e.tempsHorsCoupeProgramme = 0;
    e.avanceCourante = 0;
    e.outilEnCours = false;
    e.suspendTemps = e.rapide = e.substitution = false;
    while (e.profils.Count() > 0) e.profils.Remove(1);
    e.pp.Clear();
    e.V(8145) = 1;
    e.V(8055) = 100;
    e.pp.VitesseRapide = 1000;
    const std::map<int, const char*> adresses = {
        {8001, "X"}, {8002, "Y"}, {8003, "Z"}, {8135, "P"}, {8090, "D"}, {8083, "G"},
        {8055, "F"}, {8023, "R"}, {8041, "H"}, {8044, "J"}, {8045, "K"}, {8048, "T"},
        {8020, "A"}, {8122, "W"}, {8133, "B"}};
    for (const auto& [var, adresse] : adresses) {
      auto w = std::make_shared<PPWord>();
      w->Numero = static_cast<std::int16_t>(var - 2000);  // 6001, 6003, ...
      w->Adresse = std::string(" ") + adresse;
      w->Decimales = 3;
      PPToken t;
      t.Code = static_cast<std::int16_t>(var);
      w->Expression.Add(t);
      e.pp.MotsNumeriques.Add(w);
    }
    for (int p = 1; p <= 40; ++p) {
      auto fixe = std::make_shared<PPWord>();
      fixe->Numero = static_cast<std::int16_t>(4000 + p);
      fixe->Adresse = "S" + std::to_string(p);
      e.pp.ListeMots4000.Add(fixe);
      auto s = std::make_shared<PPSyntax>();
      s->Numero = static_cast<std::int16_t>(100 + p);
      s->Mots.Add(static_cast<std::int16_t>(4000 + p));
      s->Mots.Add(6001);
      if (std::string(procede) == "F") s->Mots.Add(6002);
      s->Mots.Add(6003);
      for (int m : extras[p]) s->Mots.Add(static_cast<std::int16_t>(m));
      s->Mots.Add(7000);
      e.pp.Syntaxes.Add(s);
    }
    // One file per process and test: tests run side by side under ctest -j.
    chemin_ = fs::temp_directory_path() /
              ("vekcode_tournage_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    e.fichierCN.emplace(chemin_, rt::Encoding::Cp1252, false);
  }

  void TearDown() override {
    auto& e = nc::Etat();
    e.fichierCN.reset();
    e.pp.Clear();
    e.procede.clear();
    while (e.profils.Count() > 0) e.profils.Remove(1);
    fs::remove(chemin_);
  }

  std::vector<std::string> Lignes() {
    auto& e = nc::Etat();
    e.fichierCN->Close();
    e.fichierCN.reset();
    return rt::ReadLines(chemin_);
  }

  double& V(int code) { return nc::Etat().V(code); }
  std::int16_t& L(int code) { return nc::Etat().L(code); }

  fs::path chemin_;
};

}  // namespace banc

