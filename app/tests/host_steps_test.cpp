// The host steps a person takes before the CAM commands, through the scripted session as through
// the window's menus: a new assembly, a STEP part inserted (saved as a part document first),
// coordinate systems on a picked planar face or typed, saving under a path, reopening.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <cmath>
#include <filesystem>

#include "cad/cad.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "host_fixture.h"
#include "step_fixtures.h"

using namespace hosttest;
namespace fs = std::filesystem;

namespace {

// The system's transform (assembly point to system point) gives back its origin and axes.
struct Frame {
  double o[3], x[3], y[3], z[3];
};

Frame FrameOf(const std::vector<double>& v) {
  // p_cs = p.R + t: the axes are R's columns, the origin -t.Rt.
  Frame f{};
  for (int i = 0; i < 3; ++i) {
    f.x[i] = v[3 * i];
    f.y[i] = v[3 * i + 1];
    f.z[i] = v[3 * i + 2];
  }
  for (int i = 0; i < 3; ++i) f.o[i] = -(v[9] * f.x[i] + v[10] * f.y[i] + v[11] * f.z[i]);
  return f;
}

void ExpectFrame(const std::vector<double>& xform, const Frame& want, const std::string& what) {
  ASSERT_EQ(xform.size(), 16u) << what;
  const Frame got = FrameOf(xform);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(got.o[i], want.o[i], 1e-9) << what << " origin " << i;
    EXPECT_NEAR(got.x[i], want.x[i], 1e-9) << what << " x " << i;
    EXPECT_NEAR(got.y[i], want.y[i], 1e-9) << what << " y " << i;
    EXPECT_NEAR(got.z[i], want.z[i], 1e-9) << what << " z " << i;
  }
}

}  // namespace

TEST_F(HostTest, NewAssemblyTakesAStepPartAndItsCoordinateSystemsAndComesBackAfterSaving) {
  stepfix::WritePlate((dir / "plaque.step").string(), false);
  NewHost();
  host::HostSession s(*host, dir.string());
  // The plate's top face (z 0), its corner at the origin, X along its front edge; the boss's
  // round top (its centre, no straight edge: the assembly's X); then two typed systems.
  ASSERT_TRUE(s.Run("new assembly\n"
                    "insert component plaque.step\n"
                    "name face plaque-1 0.115 0.005 0 Dessus\n"
                    "name face plaque-1 0.090 0.060 0.010 DessusBossage\n"
                    "select face plaque-1 Dessus\n"
                    "dialog optFace=1 \"cbOrigine=Sommet (0, 0, 0)\" \"cbAxeX=Arête (1, 0, 0)\" button bOK\n"
                    "insert coordsys\n"
                    "select face plaque-1 DessusBossage\n"
                    "dialog button bOK\n"
                    "insert coordsys\n"
                    "dialog optSaisie=1 tbX=10 tbY=20 tbZ=30 tbA=90 button bOK\n"
                    "insert coordsys\n"
                    "dialog optSaisie=1 tbNom=Tourne tbC=90 tbB=0 button bOK\n"
                    "insert coordsys\n"
                    "save as essai.SLDASM\n"))
      << s.errorLine << ": " << s.error;
  // The STEP part became a part document of its own beside it, under its name.
  EXPECT_TRUE(fs::exists(dir / "plaque.sldprt"));
  EXPECT_TRUE(fs::exists(dir / "essai.SLDASM"));
  auto check = [&](const std::string& when) {
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
    ASSERT_TRUE(a) << when;
    ASSERT_EQ(a->AllComponents().size(), 1u) << when;
    EXPECT_EQ(a->AllComponents()[0]->Name(), "plaque-1") << when;
    ASSERT_EQ(a->systems_.size(), 4u) << when;
    // Default names: G54, then the next free one.
    EXPECT_EQ(a->systems_[0]->name, "G54");
    EXPECT_EQ(a->systems_[1]->name, "G55");
    EXPECT_EQ(a->systems_[2]->name, "G56");
    EXPECT_EQ(a->systems_[3]->name, "Tourne");
    ExpectFrame(a->GetCoordinateSystemXformByName("G54"), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, when + " G54");
    ExpectFrame(a->GetCoordinateSystemXformByName("G55"), {{0.09, 0.06, 0.01}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                when + " G55");
    // Turned 90 degrees about X: Y goes to Z, Z to -Y.
    ExpectFrame(a->GetCoordinateSystemXformByName("G56"), {{0.01, 0.02, 0.03}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                when + " G56");
    // Turned 90 degrees about Z: X goes to Y.
    ExpectFrame(a->GetCoordinateSystemXformByName("Tourne"), {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
                when + " Tourne");
    // The features the phase dialog and the origin commands walk.
    int coordsys = 0;
    for (auto f = a->FirstFeature(); f; f = f->GetNextFeature()) coordsys += f->GetTypeName() == "CoordSys";
    EXPECT_EQ(coordsys, 4) << when;
  };
  check("inserted");
  ASSERT_TRUE(s.Run("close\nopen essai.SLDASM\n")) << s.errorLine << ": " << s.error;
  check("reopened");

  // A system on the face follows its component; a typed one stays in the assembly.
  ASSERT_TRUE(s.Run("transform plaque-1 1 0 0 0 1 0 0 0 1 0.1 0 0 1 0 0 0\nrebuild\n")) << s.error;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
  ExpectFrame(a->GetCoordinateSystemXformByName("G54"), {{0.1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "moved");
  ExpectFrame(a->GetCoordinateSystemXformByName("G56"), {{0.01, 0.02, 0.03}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
              "moved G56");
}

TEST_F(HostTest, CoordinateSystemsAreRefusedWithTheirReasons) {
  stepfix::WritePlate((dir / "plaque.step").string(), false);
  NewHost();
  host::HostSession s(*host, dir.string());
  // Without an assembly; then a name taken, an empty name and a wrong number, each told and the
  // dialog left open (cancelled after).
  ASSERT_TRUE(s.Run("open plaque.step\n")) << s.error;
  EXPECT_FALSE(s.Run("insert coordsys\n"));
  ASSERT_FALSE(s.Boxes().empty());
  EXPECT_EQ(s.Boxes().back().text, "Insérer un système de coordonnées\r\nAucun assemblage actif");
  ASSERT_TRUE(s.Run("new assembly\n"
                    "insert component plaque.step\n"
                    "dialog optSaisie=1 button bOK\n"
                    "insert coordsys\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_FALSE(s.Run("dialog tbNom=G54 button bOK tbNom= button bOK tbNom=G60 tbX=1,5 button bOK button bAnnuler\n"
                     "insert coordsys\n"));
  EXPECT_EQ(s.error, "coordinate system not inserted");
  const auto& b = s.Boxes();
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(b[b.size() - 3].text, "Un système de coordonnées nommé G54 existe déjà");
  EXPECT_EQ(b[b.size() - 2].text, "Le système de coordonnées doit avoir un nom");
  EXPECT_EQ(b[b.size() - 1].text, "Valeur incorrecte : 1,5");
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
  ASSERT_EQ(a->systems_.size(), 1u);
  // A face that is not planar leaves only the typed form: its zeros, in the assembly.
  ASSERT_TRUE(s.Run("name face plaque-1 0.098 0.060 0.005 FlancBossage\nselect face plaque-1 FlancBossage\n"
                    "dialog button bOK\ninsert coordsys\n"))
      << s.error;
  ASSERT_EQ(a->systems_.size(), 2u);
  EXPECT_EQ(a->systems_[1]->name, "G55");
  EXPECT_FALSE(a->systems_[1]->component.lock());
  ExpectFrame(a->GetCoordinateSystemXformByName("G55"), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "G55");
}

TEST_F(HostTest, TheWindowHasTheHostStepsInItsMenus) {
  NewHost();
  host::HostWindow w(*host);
  std::map<std::string, std::vector<std::string>> menus;
  for (QAction* m : w.menuBar()->actions())
    if (m->menu())
      for (QAction* a : m->menu()->actions())
        if (!a->isSeparator()) menus[m->text().remove('&').toStdString()].push_back(a->text().remove('&').toStdString());
  auto has = [&](const std::string& menu, const std::string& entry) {
    const auto& v = menus[menu];
    return std::find(v.begin(), v.end(), entry) != v.end();
  };
  EXPECT_TRUE(has("Fichier", "Nouvel assemblage"));
  EXPECT_TRUE(has("Fichier", "Enregistrer sous…"));
  EXPECT_TRUE(has("Insertion", "Insérer un composant…"));
  EXPECT_TRUE(has("Insertion", "Insérer un système de coordonnées…"));
  // The entry works as the session's step does.
  for (QAction* m : w.menuBar()->actions())
    if (m->menu())
      for (QAction* a : m->menu()->actions())
        if (a->text().remove('&') == "Nouvel assemblage") a->trigger();
  auto a = host->App()->ActiveDoc();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetType(), 2);
  EXPECT_EQ(a->Title(), "Assemblage1");
}

// Broken STEP files opened or inserted: each refused in a box that names the file and the reason,
// nothing opened or inserted, and the session goes on.
TEST_F(HostTest, BrokenStepFilesAreRefusedAndTheSessionGoesOn) {
  const std::string plate = (dir / "plaque.step").string();
  stepfix::WritePlate(plate, false);
  stepfix::WriteEmpty((dir / "vide.step").string());
  stepfix::WriteCutAndClosed(plate, (dir / "coupe.step").string());
  NewHost();
  host::HostSession s(*host, dir.string());
  EXPECT_FALSE(s.Run("open vide.step\n"));
  EXPECT_TRUE(host->Documents().empty());
  ASSERT_TRUE(s.Run("new assembly\n")) << s.error;
  EXPECT_FALSE(s.Run("insert component coupe.step\n"));
  const auto& b = s.Boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].text, (dir / "vide.step").string() + " : fichier STEP illisible : fichier vide");
  EXPECT_EQ(b[1].text.rfind((dir / "coupe.step").string() + " : fichier STEP illisible : ", 0), 0u)
      << b[1].text;
  EXPECT_NE(b[1].text.find("références non résolues"), std::string::npos) << b[1].text;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->AllComponents().empty());
  EXPECT_FALSE(fs::exists(dir / "coupe.sldprt"));
  // The translator's printing is in the log, not on the standard output.
  bool logged = false;
  for (const auto& l : s.Log()) logged = logged || l == "STEP : refus : fichier vide";
  EXPECT_TRUE(logged);
  // And a sound file after them opens.
  ASSERT_TRUE(s.Run("insert component plaque.step\n")) << s.error;
  EXPECT_EQ(a->AllComponents().size(), 1u);
}

namespace hosttest {

// A STEP assembly one of whose components has no solid that can be built (a face alone): opened,
// or inserted, it comes with the other component, and one box names the one left out and why
// (before, only a line of the log said so and the assembly simply lacked it).
TEST_F(HostTest, AStepComponentLeftOutIsNamedInABox) {
  const std::string step = (dir / "ensemble.step").string();
  stepfix::WriteAssemblyWithFaceOnlyPart(step);
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("open ensemble.step\n")) << s.error;
  ASSERT_TRUE(s.Run("new assembly\n")) << s.error;
  ASSERT_TRUE(s.Run("insert component ensemble.step\n")) << s.error;
  const auto& b = s.Boxes();
  ASSERT_EQ(b.size(), 2u);
  for (const auto& box : b) {
    EXPECT_EQ(box.text, step + "\r\nPièces illisibles, laissées de côté (l'assemblage est affiché sans elles) :\r\n"
                               "composant Tole-1 : faces sans solide, solide impossible à construire");
  }
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
  ASSERT_TRUE(a);
  std::vector<std::string> names;
  for (const auto& c : a->AllComponents()) names.push_back(c->Name());
  EXPECT_EQ(names.size(), 2u);  // the inserted sub-assembly and its one part
}

// A cone 0.01 mm across, in a file whose uncertainty is as large: the reader builds its solid
// without its base, which it leaves beside it as a face (before, the part came in so with only a
// line of the log). Inserted alone it is refused, saying why; as a component of an assembly the
// assembly comes without it, and the box names it with why.
TEST_F(HostTest, APartTooSmallForItsFilesPrecisionIsNamedInABox) {
  stepfix::WriteTinyCone((dir / "pointe.step").string(), false);
  stepfix::WriteTinyCone((dir / "ensemble.step").string(), true);
  const std::string why = "solide incomplet à la lecture, solide impossible à construire (pièce de 0.01 mm, lue à ";
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("new assembly\n")) << s.error;
  EXPECT_FALSE(s.Run("insert component pointe.step\n"));
  ASSERT_TRUE(s.Run("insert component ensemble.step\n")) << s.error;
  const auto& b = s.Boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].text.rfind((dir / "pointe.step").string() + " : fichier STEP illisible : la pièce Pointe : " + why, 0), 0u)
      << b[0].text;
  EXPECT_EQ(b[1].text.rfind((dir / "ensemble.step").string() +
                                "\r\nPièces illisibles, laissées de côté (l'assemblage est affiché sans elles) :\r\n"
                                "composant Pointe-1 : " + why,
                            0),
            0u)
      << b[1].text;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
  ASSERT_TRUE(a);
  std::vector<std::string> names;
  for (const auto& c : a->AllComponents()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"ensemble-1", "ensemble-1/Bloc-1"}));
  EXPECT_FALSE(fs::exists(dir / "pointe.sldprt"));
}

}  // namespace hosttest
