// The program as a separate process, driven by its scripted session: it refuses a part and
// ends; on a drawing it writes the setup sheets, saves the drawing and ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/cad.h"
#include "cad/cad_drawing.h"
#include "mirel_fixture.h"

namespace fs = std::filesystem;
using mireltest::Installation;

namespace {

struct Resultat {
  int code = -1;
  std::string erreurs;
  std::vector<std::string> log;
};

struct Processus : ::testing::Test {
  Installation inst;
  fs::path dossier = inst.dossier.chemin;

  // Runs mirel on `fichiers` with the script; the installation is the test's own.
  Resultat Mirel(const std::vector<fs::path>& fichiers, const std::string& script) {
    const fs::path chemin = dossier / "session.txt";
    const fs::path journal = dossier / "session.log";
    std::ofstream(chemin, std::ios::binary) << script;
    QStringList args;
    for (const auto& f : fichiers) args << QString::fromStdString(f.string());
    args << "--session" << QString::fromStdString(chemin.string()) << "--log"
         << QString::fromStdString(journal.string());
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("ARDEL_DIR_INSTALL", QString::fromStdString(inst.racine.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(MIREL_PROGRAM, args);
    Resultat r;
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    r.code = p.exitCode();
    r.erreurs = p.readAllStandardError().toStdString();
    std::ifstream f(journal, std::ios::binary);
    for (std::string l; std::getline(f, l);) r.log.push_back(l);
    return r;
  }

  // The drawing of the fixture, saved where mirel will open it.
  fs::path DessinSauve() {
    const fs::path chemin = dossier / "Plaque.SLDDRW";
    EXPECT_EQ(inst.dwg->SaveAs2(chemin.string(), 0, false, true), 0);
    return chemin;
  }

  fs::path Exemple(const std::string& nom) {
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "examples" / nom, dossier / nom);
    return dossier / nom;
  }
};

std::string Contenu(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> Boites(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.rfind("box: ", 0) == 0) out.push_back(l);
  return out;
}

// The text of the title-block note of `feuille` whose name starts with `repere`.
std::string Cartouche(cad::DrawingDoc& dwg, const std::string& feuille, const std::string& repere) {
  for (const auto& s : dwg.sheets_)
    if (s->name == feuille)
      for (const auto& n : s->notes)
        if (n->name.rfind(repere, 0) == 0 && n->layer == 1 && !n->texts.empty()) return n->texts[0].text;
  return "?";
}

TEST_F(Processus, OnAPartItRefusesAndEnds) {
  const fs::path piece = Exemple("Plaque.sldprt");
  const std::string avant = Contenu(piece);
  const auto r = Mirel({piece, Exemple("exemple.Vek")},
                       "answer OK\n"
                       "start\n"
                       "expect end\n");
  EXPECT_EQ(r.code, 0) << r.erreurs;
  EXPECT_EQ(r.log, (std::vector<std::string>{
                       "start", "box: Le document courant n'est pas une mise en plan | 48 | MIREL", "end"}));
  EXPECT_EQ(Contenu(piece), avant);  // nothing saved
}

TEST_F(Processus, OnADrawingItWritesTheSheetsSavesAndEnds) {
  const fs::path dessin = DessinSauve();
  const auto r = Mirel({dessin, Exemple("exemple.Vek")},
                       "start\n"
                       "set cbFondPage=Gamme\n"
                       "press bEcrireDoc\n"
                       "set cbFondPage=Outils\n"
                       "press bEcrireDoc\n"
                       "set cbFondPage=Operations\n"
                       "press bEcrireDoc\n"
                       "close\n");
  EXPECT_EQ(r.code, 0) << r.erreurs;
  EXPECT_TRUE(Boites(r.log).empty()) << Boites(r.log)[0];
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log.back(), "end");
  // Saved in place: no file left beside it.
  std::vector<std::string> fichiers;
  for (const auto& e : fs::directory_iterator(dossier)) fichiers.push_back(e.path().filename().string());
  std::sort(fichiers.begin(), fichiers.end());
  EXPECT_EQ(fichiers, (std::vector<std::string>{"Plaque.SLDDRW", "exemple.Vek", "install", "session.log",
                                                "session.txt"}));

  // The saved drawing, reopened: one sheet of each format after the user's own.
  cad::Application app;
  int errors = 0;
  auto doc = app.OpenDoc3(dessin.string(), 3, false, false, false, true, errors);
  ASSERT_TRUE(doc) << app.LastError();
  auto dwg = std::dynamic_pointer_cast<cad::DrawingDoc>(doc);
  ASSERT_TRUE(dwg);
  EXPECT_EQ(dwg->GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Outils 1", "Op 1"}));
  EXPECT_EQ(dwg->SheetCount(), 4);
  EXPECT_EQ(Cartouche(*dwg, "Phase 10", "<NOMPHASE>"), "Fraisage dessus");
  EXPECT_EQ(Cartouche(*dwg, "Phase 10", "<FICHIERCN>"), "PLAQUE.NC");
}

TEST_F(Processus, AStepThatDoesNotHappenFailsWithItsLineAndNothingIsSaved) {
  const fs::path dessin = DessinSauve();
  const std::string avant = Contenu(dessin);
  struct Cas {
    const char* script;
    const char* erreur;
  } cas[] = {
      // The drawing's sheet has no format: the button stays disabled.
      {"start\npress bEcrireDoc\nclose\n", ":2: bEcrireDoc is disabled"},
      {"start\nset cbFondPage=Inconnu\nclose\n", ":2: no entry Inconnu in cbFondPage"},
      {"press bEcrireDoc\n", ":1: the program has not started"},
      {"start\n", ":1: the program is still running"},
      {"answer Yes\nstart\nclose\n", ":3: message-box answers left unused"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.script);
    const auto r = Mirel({dessin, Exemple("exemple.Vek")}, c.script);
    fs::remove(dossier / "exemple.Vek");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.erreurs.find(c.erreur), std::string::npos) << r.erreurs;
    EXPECT_EQ(Contenu(dessin), avant);
  }
}

}  // namespace

TEST_F(Processus, SymbolsPlacedAppliedSavedAndReopened) {
  const std::string plaque = (fs::path(ARDEL_SOURCE_DIR) / "examples" / "Plaque.sldprt").string();
  auto face = inst.dwg->CreateView(plaque, "front", 0.07, 0.22, 1, 0);
  auto dessus = inst.dwg->CreateView(plaque, "top", 0.07, 0.09, 0.5, 0);
  ASSERT_TRUE(face && dessus);
  // The longest straight edge of the front view, and the middle of the top view.
  std::array<double, 4> a{};
  double lmax = 0;
  for (const auto& e : face->Data()->edges)
    if (e.pts.size() == 4 && std::hypot(e.pts[2] - e.pts[0], e.pts[3] - e.pts[1]) > lmax) {
      lmax = std::hypot(e.pts[2] - e.pts[0], e.pts[3] - e.pts[1]);
      a = {e.pts[0], e.pts[1], e.pts[2], e.pts[3]};
    }
  const auto o = dessus->GetOutline();
  fs::create_directories(inst.programme / "Outil");
  for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "data" / "Mirel" / "Outil"))
    fs::copy_file(e.path(), inst.programme / "Outil" / e.path().filename());
  const fs::path dessin = DessinSauve();
  const fs::path png = dossier / "symboles.png";
  auto mm = [](double m) { return std::to_string(m * 1000); };
  const std::string bord = mm((a[0] + a[2]) / 2) + " " + mm((a[1] + a[3]) / 2);
  // A quarter along the edge, away from the origin symbol put on its middle.
  const std::string quart = mm(a[0] + (a[2] - a[0]) / 4) + " " + mm(a[1] + (a[3] - a[1]) / 4);
  const std::string script =
      "start\n"
      "tab sstabMirel 1\n"
      "tab sstabSymb 0\n"
      "pick " + bord + "\n"
      "press bAppliquer\n"
      "tab sstabSymb 2\n"
      "set cbContact=\"Appui Ponctuel\" cbTechno=\"Centrage Fixe\"\n"
      "pick 30 150\n"
      "set tbAngle_2=0\n"
      "press bAppliquer\n"
      "tab sstabSymb 4\n"
      "choose listOutil \"Fraise 2 dents\"\n"
      "pick " + mm((o[0] + o[2]) / 2) + " " + mm((o[1] + o[3]) / 2) + "\n"
      "press bAppliquer\n"
      "tab sstabSymb 3\n"
      "pick " + quart + "\n"
      "press bAppliquer\n"
      "render " + png.string() + "\n"
      "close\n";
  const auto r = Mirel({dessin, Exemple("exemple.Vek")}, script);
  ASSERT_EQ(r.code, 0) << r.erreurs;
  EXPECT_TRUE(fs::exists(png));
  if (const char* d = std::getenv("MIREL_PNG_DIR")) fs::copy_file(png, fs::path(d) / "session.png", fs::copy_options::overwrite_existing);
  // Reopened: the origin note tagged, the setup symbol untagged, the tool block, the red edge.
  cad::Application app;
  int errors = 0;
  auto doc = std::dynamic_pointer_cast<cad::DrawingDoc>(app.OpenDoc3(dessin.string(), 3, false, false, false, true, errors));
  ASSERT_TRUE(doc);
  const auto& feuille = *doc->sheets_[doc->current_];
  int tagues = 0, symboles = 0;
  for (const auto& n : feuille.notes) {
    if (!n->compound || n->sketch.empty()) continue;
    ++symboles;
    if (n->name.rfind("<VekORIG0>", 0) == 0) ++tagues;
  }
  EXPECT_EQ(symboles, 2);
  EXPECT_EQ(tagues, 1);
  EXPECT_EQ(feuille.blocks.size(), 1u);
  bool rouge = false;
  for (const auto& v : feuille.views)
    for (const auto& ov : v->overrides) rouge = rouge || (ov.colour == 255 && ov.width == 4);
  EXPECT_TRUE(rouge);
}
