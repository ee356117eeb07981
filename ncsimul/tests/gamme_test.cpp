// GammeNCS on the examples: golden jobs in both versions, visibility, toggles, STL models,
// refusals and the command line.
#include <gtest/gtest.h>

#include <algorithm>

#include "ncsimul_fixture.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

namespace ncstest {
namespace {

class Gamme : public Banc {
protected:
  // Golden files of ncsimul/tests/data/<sous-dossier>; NCSIMUL_GOLDEN=write rewrites them.
  void Comparer(const std::string& golden, const std::string& dossier, const std::string& nom) {
    const fs::path g = fs::path(ARDEL_SOURCE_DIR) / "ncsimul" / "tests" / "data" / golden / nom;
    const std::string obtenu = Fichier(dossier, nom);
    if (const char* w = std::getenv("NCSIMUL_GOLDEN"); w && std::string(w) == "write") Ecrire(g, obtenu);
    // A missing golden file fails: it would otherwise compare equal to nothing read.
    ASSERT_TRUE(fs::exists(g)) << g;
    EXPECT_EQ(obtenu, Lire(g)) << nom;
  }
  void MillingExample() {
    Exemple("exemple.SLDASM", "exemple.Vek", "ISO_NGC");
    // G54 50 mm from the machine's origin along X: the machine's 100 becomes 150.
    doc->Origines->Item(1)->DecalX = 0.05;
  }
};

TEST_F(Gamme, MillingExampleVersion8MatchesTheGoldenJob) {
  MillingExample();
  rt::MsgBoxRecorder boxes;
  const auto cmd = Lancer("8");
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  EXPECT_EQ(cmd.Texte(), repmain + "Software\\ncsimul8.exe -uATELIER -jPLAQUE.ncs");
  for (const char* f : {"PLAQUE.ncs", "PLAQUE.wsp"}) Comparer("milling8", "Jobs", f);
  Comparer("milling8", "Clamps", "PLAQUE_Etau-1.clp");
  Comparer("milling8", "Roughs", "PLAQUE_Plaque-1.rgh");
  Comparer("milling8", "Roughs", "PLAQUE_Brut_Plaque-1.rgh");
  Comparer("milling8", "Parts", "PLAQUE_Plaque-1.prt");
  Comparer("milling8", "Tools", "PLAQUE.lib");
  EXPECT_EQ(Lire(racine / "ncs" / "Tapes" / "PLAQUE.NC"), Lire(FichierCN()));
  for (const char* stl : {"PLAQUE_Etau-1.STL", "PLAQUE_Plaque-1.STL"})
    EXPECT_TRUE(fs::exists(racine / "ncs" / "Models" / stl)) << stl;
  // No temporary file is left beside the job.
  for (const auto& e : fs::directory_iterator(racine / "ncs" / "Jobs"))
    EXPECT_TRUE(e.path().extension() == ".ncs" || e.path().extension() == ".wsp") << e.path();
}

TEST_F(Gamme, MillingExampleVersion2000MatchesTheGoldenJob) {
  MillingExample();
  rt::MsgBoxRecorder boxes;
  const auto cmd = Lancer("2");
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  EXPECT_EQ(cmd.Texte(), repmain + "Software\\ncsimul2000.exe -uATELIER -jPLAQUE.ncs");
  EXPECT_FALSE(fs::exists(racine / "ncs" / "Jobs" / "PLAQUE.wsp"));
  Comparer("milling2000", "Jobs", "PLAQUE.ncs");
  Comparer("milling2000", "Clamps", "PLAQUE_Etau-1.clp");
  Comparer("milling2000", "Roughs", "PLAQUE_Plaque-1.rgh");
  Comparer("milling2000", "Roughs", "PLAQUE_Brut_Plaque-1.rgh");
  Comparer("milling2000", "Parts", "PLAQUE_Plaque-1.prt");
  Comparer("milling2000", "Tools", "PLAQUE.lib");
}

// Origin lines worked by hand, the machine ISO_NGC moved to (0, 20, -5.5), mode "0". Three
// origins of the phase numbered 1 to 3 whatever another phase holds; 0.25 mm is " .25" in the
// plain form of 2000 and "0.25" in the thousandths of NCSimul 8; with another mode every origin
// is the machine's.
TEST_F(Gamme, OriginLinesOfThePhase) {
  MillingExample();
  const fs::path dat = racine / "install" / "SimBridge" / "NCSIMUL.DAT";
  auto remplacer = [&](const std::string& de, const std::string& vers) {
    std::string t = Lire(dat);
    for (size_t i = t.find(de); i != std::string::npos; i = t.find(de, i + vers.size())) t.replace(i, de.size(), vers);
    Ecrire(dat, t);
  };
  remplacer("ISO_NGC\r\n100\r\n", "ISO_NGC\r\n0\r\n");
  while (doc->Origines->Count() > 0) doc->Origines->Remove(1);
  auto origine = [&](long phase, double x, double y, double z) {
    auto o = std::make_shared<ModeleOrigine>();
    o->NumPhase = phase;
    o->DecalX = x;
    o->DecalY = y;
    o->DecalZ = z;
    doc->Origines->Add(o);
  };
  origine(2, 1, 1, 1);
  origine(1, 0.00025, 0, 0);
  origine(1, 0, 0.01, 0);
  origine(1, 0, 0, 0.0025);
  const fs::path job = racine / "ncs" / "Jobs" / "PLAQUE.ncs";
  auto lignes = [&](const char* debut) {
    std::vector<std::string> out;
    for (const auto& l : LignesDe(job))
      if (l.rfind(debut, 0) == 0) out.push_back(l);
    return out;
  };
  rt::MsgBoxRecorder boxes;
  ASSERT_FALSE(Lancer("2").Vide()) << boxes.Last().text;
  EXPECT_EQ(lignes("Origine"), (std::vector<std::string>{"Origine 1 =  .25; 20;-5.5;", "Origine 2 =  0; 30;-5.5;",
                                                          "Origine 3 =  0; 20;-3;"}));
  fs::remove(job);
  ASSERT_FALSE(Lancer("8").Vide()) << boxes.Last().text;
  const auto orgs = lignes("orgs");
  ASSERT_EQ(orgs.size(), 3u + 32u);  // the first origin, then orgs3 to orgs34
  EXPECT_EQ(orgs[0], "orgs0 = INIORGS[0,0]=0.25");
  EXPECT_EQ(orgs[1], "orgs1 = INIORGS[0,1]=20");
  EXPECT_EQ(orgs[2], "orgs2 = INIORGS[0,2]=-5.5");
  EXPECT_EQ(orgs[3], "orgs3 = INIORGS[0,3]=0.000000");
  EXPECT_EQ(orgs.back(), "orgs34 = INIORGS[6,4]=0.000000");
  // Mode "1": the machine's values for every origin.
  remplacer("MODE ORIGINE = 0", "MODE ORIGINE = 1");
  fs::remove(job);
  ASSERT_FALSE(Lancer("2").Vide()) << boxes.Last().text;
  EXPECT_EQ(lignes("Origine"), (std::vector<std::string>{"Origine 1 =  0; 20;-5.5;", "Origine 2 =  0; 20;-5.5;",
                                                          "Origine 3 =  0; 20;-5.5;"}));
}

// The golden jobs hold what was worked by hand, so that rewriting them cannot make a wrong job
// the reference: each tool's radius is half the diameter its reference names, and the work
// origin G54, 50 mm from the machine's origin along X, stands at the machine's 100 + 50.
TEST(GammeReferences, GoldenJobsHoldTheValuesWorkedByHand) {
  for (const char* version : {"milling8", "milling2000"}) {
    const fs::path dir = fs::path(ARDEL_SOURCE_DIR) / "ncsimul" / "tests" / "data" / version;
    const auto lib = LignesDe(dir / "PLAQUE.lib");
    const std::pair<const char*, const char*> outils[] = {
        {"reference = FRAISE 2T D10", "rayon = 5"},
        {"reference = FORET D8.5", "rayon = 4.25"},
        {"reference = FRAISE 3T D16", "rayon = 8"},
        {"reference = TARAUD M10", "rayon = 5"},
    };
    for (const auto& [ref, rayon] : outils) {
      auto it = std::find(lib.begin(), lib.end(), ref);
      ASSERT_NE(it, lib.end()) << version << " " << ref;
      // The radius follows within the tool's element.
      auto r = std::find_if(it, lib.end(), [](const std::string& l) { return l.rfind("rayon = ", 0) == 0; });
      ASSERT_NE(r, lib.end()) << ref;
      EXPECT_EQ(*r, rayon) << version << " " << ref;
    }
    const auto ncs = LignesDe(dir / "PLAQUE.ncs");
    const std::string origine =
        std::string(version) == "milling8" ? "orgs0 = INIORGS[0,0]=150" : "Origine 1 =  150; 20;-5.5;";
    EXPECT_NE(std::find(ncs.begin(), ncs.end(), origine), ncs.end()) << version;
  }
}

}  // namespace
}  // namespace ncstest
