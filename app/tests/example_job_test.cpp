// The main job on the bundled milling example: every operation gets a valid toolpath, the
// program is written, and rs274 (when installed) runs it to the end with the tools' real
// radii, its motion on the toolpaths and clear of the part and of the vise. Also the harness itself on a hand
// case: the tool table in inches and the compensated tool centre worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "app/job.h"
#include "app/tests/rs274_check.h"
#include "app/tests/turning_words.h"
#include "cad/cad.h"
#include "nccode/controle/ControleGouge.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed whatever the test's outcome.
struct Dossier {
  explicit Dossier(const std::string& name)
      : p(fs::temp_directory_path() / ("ardel_" + name + "_" + std::to_string(getpid()))) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~Dossier() {
    std::error_code ec;
    fs::remove_all(p, ec);
  }
  fs::path p;
};

// A rectangle 50 x 40 contoured outside under G42 with a tool of diameter 10 mm from the
// table: the interpreter reads the table's D in inches, so 10 / 25.4 gives a tool centre 5 mm
// off the programmed line, rounded about the convex corner at (50, -10) with a radius of 5.
TEST(Rs274Check, ToolTableInInchesGivesTheRealRadius) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("rs274_hand");
  const fs::path& dir = dossier.p;
  ModeleDocument d;
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 7;
  t->NumOutil = 1;
  t->Diametre = 10;
  d.Outils->Add(t);
  rs274_check::WriteToolTable(d, dir / "outils.tbl");
  const auto table = rt::ReadTextFile(dir / "outils.tbl");
  EXPECT_NE(table.find("T1 P1 Z0 D0.393700787"), std::string::npos) << table;
  {
    std::ofstream p(dir / "carre.ngc");
    p << "G17 G21 G40 G49 G80 G90 G94\nT1 M6\nG0 X-20 Y-20 Z5\nG1 Z0 F100\n"
         "G42 D1\nG1 X0 Y-10\nX50\nY30\nX0\nG40\nG0 Z5\nM2\n";
  }
  ASSERT_EQ(rs274_check::Run(dir / "carre.ngc", dir / "outils.tbl", dir, dir / "canon.txt",
                             dir / "log.txt"),
            0)
      << rt::ReadTextFile(dir / "log.txt");
  const auto motions = rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"));
  // The feed along X runs 5 mm outside (right of travel, Y-15), the corner arc about
  // (50, -10) brings it to X55.
  bool side = false, corner = false, entry = false;
  for (const auto& m : motions) {
    if (m.kind == rs274_check::Motion::Feed && std::fabs(m.end.x - 50) < 1e-4 &&
        std::fabs(m.end.y + 15) < 1e-4)
      side = true;
    if (m.kind == rs274_check::Motion::Arc && std::fabs(m.centre.x - 50) < 1e-4 &&
        std::fabs(m.centre.y + 10) < 1e-4 && std::fabs(m.end.x - 55) < 1e-4 && m.rotation == 1)
      corner = true;
    if (m.switching && m.kind == rs274_check::Motion::Feed && entry == false) entry = true;
  }
  EXPECT_TRUE(side);
  EXPECT_TRUE(corner);
  EXPECT_TRUE(entry);  // the entry move is told apart
  // Samples of an arc stay on it.
  for (const auto& m : motions) {
    if (m.kind != rs274_check::Motion::Arc) continue;
    for (const auto& p : rs274_check::Sample(m, 0.25))
      EXPECT_NEAR(std::hypot(p.x - m.centre.x, p.y - m.centre.y), 5, 1e-3);
  }
}

// The machine changes tools far from the part: after the tool change a rapid that writes X
// alone (the previous tool's last Y kept by the program) leaves from the change position's Y
// and is a fault; one that writes X and Y, after the tool went up along Z, is not.
TEST(Rs274Check, AnAxisLeftUnwrittenAfterAToolChangeIsAFault) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("rs274_changement");
  const fs::path& dir = dossier.p;
  ModeleDocument d;
  for (int n : {1, 2}) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = n;
    t->NumOutil = static_cast<short>(n);
    t->Diametre = 8;
    d.Outils->Add(t);
  }
  rs274_check::WriteToolTable(d, dir / "outils.tbl");
  struct Cas {
    const char* apres;
    bool faute;
  } cas[] = {{"G0 X47.5\nG81 X47.5 Z-25 R5 F100\n", true},
             {"G0 G43 H2 Z50\nG0 X47.5 Y88\nG0 Z5\nG81 Z-25 R5 F100\n", false}};
  for (const Cas& c : cas) {
    {
      std::ofstream p(dir / "changement.ngc");
      p << "G17 G21 G40 G49 G80 G90 G94\nT1 M6\nG0 X132.5 Y88 Z5\nG81 Z-25 R5 F100\nG80\nG0 Z50\n"
           "T2 M6\n"
        << c.apres << "G80\nG0 Z50\nM2\n";
    }
    ASSERT_EQ(rs274_check::Run(dir / "changement.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "log.txt"), 0)
        << rt::ReadTextFile(dir / "log.txt");
    std::vector<std::string> fautes;
    rs274_check::CheckToolChanges(rt::ReadLines(dir / "canon.txt"), fautes);
    EXPECT_EQ(!fautes.empty(), c.faute) << c.apres << (fautes.empty() ? "" : fautes.front());
  }
}

// The plate is 20 mm thick and its holes run through: each Ø8.5 drilling reaches its full
// diameter below the bottom face (its point, 4.25 / tan 59° = 2.554 mm long, further down),
// and each M10 tap ends past the bottom face yet above the drill's cone.
TEST(ExampleJob, DrillingsRunThroughAndClearTheTaps) {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  auto Fond = [](const ModeleOperation& op) {
    double z = 0;
    const auto& v = op.colTrajet->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8)
      if (v[i] > -2) z = std::min(z, v[i + 3] * 1000);
    return z;
  };
  const double pointe = 4.25 / std::tan(59 * M_PI / 180);
  std::map<long, double> plein;  // entity -> depth of the drill's full diameter
  int perces = 0, taraudes = 0;
  for (const auto& op : *d->Operations)
    if (op->Typoper == 40 || op->Typoper == 43) {
      ++perces;
      EXPECT_NEAR(Fond(*op), -20 - 4 - pointe, 1e-3) << op->NomEU;
      plein[op->IDEU] = Fond(*op) + pointe;
      EXPECT_LT(plein[op->IDEU], -20) << op->NomEU;
    }
  for (const auto& op : *d->Operations)
    if (op->Typoper == 80) {
      ++taraudes;
      ASSERT_TRUE(plein.count(op->IDEU)) << op->NomEU;
      EXPECT_NEAR(Fond(*op), -23, 1e-3) << op->NomEU;  // two pitches past the bottom face
      EXPECT_GE(Fond(*op) - plein[op->IDEU], 1 - 1e-3) << op->NomEU;
    }
  EXPECT_EQ(perces, 4);
  EXPECT_EQ(taraudes, 2);
}

TEST(ExampleJob, MillingProgramRunsOnTheToolpathWithRealRadii) {
  const Dossier dossier("job");
  const fs::path& dir = dossier.p;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  app::Coder(d, dir, "exemple", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  const fs::path program = dir / "PLAQUE.ngc";
  ASSERT_TRUE(fs::exists(program));

  RS274_REQUIRE_OR_SKIP();
  const auto rep = rs274_check::Check(*d, program, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  EXPECT_GT(rep.feedMoves, 50);
  EXPECT_GT(rep.arcs, 8);  // rounded corners of the contour and pocket, helical plunges
}

// The program on its machine: every tool keeps clear of what holds the plate, the components of
// the document's fixture (the vise: its base, its jaws, the parallels under the stock). Each
// tool is taken as a cylinder of its real radius standing on its tip (a drill's point counts as
// flat: the check errs on the safe side), along every move, rapid ones included.

// How close the tools come to one fixture component (mm): over it (the tool's plan overlapping
// the component's, its tip above the component's top) and beside it (below its top, the
// tool's side away from its faces). Negative: the tool is in the component.
struct Ecart {
  double dessus = INFINITY, cote = INFINITY;
  std::string ouDessus, ouCote;  // the canonical lines where they are least
};

// The tool in the spindle at each canonical line (its counter starts the line).
std::map<std::string, int> OutilParLigne(const std::vector<std::string>& lines) {
  static const std::regex change(R"(CHANGE_TOOL\((\d+)\))");
  std::map<std::string, int> out;
  int outil = 0;
  for (const auto& l : lines) {
    std::smatch m;
    if (std::regex_search(l, m, change)) outil = std::stoi(m[1]);
    out[l] = outil;
  }
  return out;
}

// The example's program, coded as ./run codes it, run through rs274: its motions and the radius
// of the tool making each.
struct Programme {
  std::vector<rs274_check::Motion> motions;
  std::vector<double> rayons;
};

void Executer(const fs::path& dir, Programme& prog) {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  app::Coder(d, dir, "exemple", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  rs274_check::WriteToolTable(*d, dir / "outils.tbl");
  ASSERT_EQ(rs274_check::Run(dir / "PLAQUE.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt"), 0)
      << rt::ReadTextFile(dir / "rs274.txt");
  const auto lines = rt::ReadLines(dir / "canon.txt");
  const auto outils = OutilParLigne(lines);
  std::map<int, double> rayon;
  for (const auto& t : *d->Outils) rayon[t->NumOutil] = t->Diametre / 2;
  prog.motions = rs274_check::ParseCanon(lines);
  for (const auto& m : prog.motions) {
    const int t = outils.at(m.line);
    prog.rayons.push_back(t == 0 ? 0.0 : rayon.at(t));
  }
}

// The fixture's parts, each a box: its box in the assembly (mm) is its solid.
std::map<std::string, std::vector<double>> Montage(const ModeleDocument& d, cad::AssemblyDoc& a) {
  std::map<std::string, std::vector<double>> out;
  for (const auto& k : *d.Composants) {
    if (k->TypeComposant != 1) continue;
    auto c = a.ComponentByPath(k->NomComposant);
    EXPECT_TRUE(c) << k->NomComposant;
    if (!c) continue;
    for (const auto& p : c->GetChildren()) {
      int faces = 0;
      for (auto f = p->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
        ++faces;
        EXPECT_TRUE(f->GetSurface()->IsPlane()) << p->Name();
      }
      EXPECT_EQ(faces, 6) << p->Name() << " is no box";
      auto b = p->GetBox(false, true);
      for (auto& v : b) v *= 1000;
      out[p->Name()] = b;
    }
  }
  return out;
}

std::map<std::string, Ecart> Ecarts(const Programme& prog, const std::map<std::string, std::vector<double>>& montage) {
  std::map<std::string, Ecart> out;
  for (size_t i = 0; i < prog.motions.size(); ++i) {
    const auto& m = prog.motions[i];
    const double r = prog.rayons[i];
    for (const auto& p : rs274_check::Sample(m, 0.25)) {
      for (const auto& [nom, b] : montage) {
        const double dx = std::max({b[0] - p.x, 0.0, p.x - b[3]}), dy = std::max({b[1] - p.y, 0.0, p.y - b[4]});
        const double plan = std::hypot(dx, dy);
        auto& e = out[nom];
        if (plan < r - 1e-9) {
          if (p.z - b[5] < e.dessus) {
            e.dessus = p.z - b[5];
            e.ouDessus = m.line;
          }
        } else if (p.z < b[5] && plan - r < e.cote) {
          e.cote = plan - r;
          e.ouCote = m.line;
        }
      }
    }
  }
  return out;
}

// Worked out from the drawings. The plate (Z 0 to -20) lies in its stock (Z -21 to +1, 1 mm
// beyond the plate's sides), the stock on two parallels 10 mm high and 4 mm wide along X under
// its edges (Y -1 to 3 and 77 to 81), on the vise's base, whose top is at Z -31. The jaws grip
// the stock's sides (Y -1 and 81) up to Z -20.5.
// - The deepest tool point is each Ø8.5 drilling's tip: 20 + 4 overrun + its point,
//   4.25 / tan 59° = 2.554, so Z -26.554, 4.446 above the base.
// - The outline's last pass, Ø10 at Z -20 with 0.2 left (centre 5.2 outside the plate), runs
//   over both jaws, 0.5 above their top, and over both parallels, 1 above theirs.
// - Below the parallels' top the drills and the M10 taps (Ø10, to Z -23) run beside them and
//   beside the jaws. On the fixed side the taps at Y 10 come nearest, their edges at Y 5: 2
//   from the parallel's face (Y 3), 6 from the jaw's (Y -1). On the moving side no hole is
//   tapped: the drillings at Y 70 reach Y 74.25, 2.75 from the parallel (77), 6.75 from the
//   jaw (81).
TEST(ExampleJob, ToolsKeepClearOfTheViseAndItsParallels) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("fixture");
  Programme prog;
  ASSERT_NO_FATAL_FAILURE(Executer(dossier.p, prog));
  ModeleDocument d;
  d.Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  cad::Application app;
  int err = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      app.OpenDoc3(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.SLDASM", 2, false, false, false, true, err));
  ASSERT_TRUE(a) << app.LastError();
  const auto montage = Montage(d, *a);
  const auto ecarts = Ecarts(prog, montage);

  struct Attendu {
    const char* composant;
    double dessus, cote;
  };
  const Attendu attendus[] = {{"Etau-1/Semelle-1", 31 - 26.554, INFINITY},
                              {"Etau-1/Mors_fixe-1", 0.5, 6},
                              {"Etau-1/Mors_mobile-1", 0.5, 6.75},
                              {"Etau-1/Cale_parallele-1", 1, 2},
                              {"Etau-1/Cale_parallele-2", 1, 2.75}};
  EXPECT_EQ(montage.size(), std::size(attendus));
  for (const auto& t : attendus) {
    SCOPED_TRACE(t.composant);
    if (!ecarts.count(t.composant)) {
      ADD_FAILURE() << "absent from the fixture";
      continue;
    }
    const auto& e = ecarts.at(t.composant);
    EXPECT_GT(e.dessus, 0) << e.ouDessus;
    EXPECT_GT(e.cote, 0) << e.ouCote;
    EXPECT_NEAR(e.dessus, t.dessus, 1e-3) << e.ouDessus;
    if (std::isinf(t.cote)) EXPECT_TRUE(std::isinf(e.cote)) << e.ouCote;
    else EXPECT_NEAR(e.cote, t.cote, 1e-3) << e.ouCote;
  }
}

// The pocket as the example stores it, coded without recalculating: a 60 x 40 pocket (walls
// X30-90, Y20-60, 8 deep) round the plate's island, R 8 about (60, 40) up to Z-3, cut with
// the D16 in levels of 4 mm and one on the island's top. The stored profile holds the island
// and its height, 5 above the bottom; rs274 moves the tool's real radius (8 mm): at Z-3 it
// sweeps the island's whole top, below it the tool centre stays 16 mm or more from its axis,
// and a pass runs along it; every level is entered on a helix.
TEST(ExampleJob, StoredPocketGoesRoundItsIsland) {
  const Dossier dossier("ilot");
  const fs::path& dir = dossier.p;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  std::shared_ptr<ModeleOperation> poche;
  for (const auto& op : *d->Operations)
    if (op->NomOper == "POCHE") poche = op;
  ASSERT_TRUE(poche);
  ASSERT_EQ(poche->Etat, 0);
  ASSERT_GT(poche->colTrajet->Count(), 0);  // stored, not computed here
  // The entity's second profile is the island: a full circle about (60, 40), radius 8.
  const auto& g = d->Entites->Item(poche->IDEU)->colProfils->raw();
  bool ilot = false;
  for (size_t i = 8; i + 16 <= g.size(); i += 8)
    if (g[i] == -2 && std::fabs(g[i + 8]) == 1 && std::fabs(g[i + 12] - 0.005) < 1e-9 && std::fabs(g[i + 13] - 0.06) < 1e-9 &&
        std::fabs(g[i + 14] - 0.04) < 1e-9 && std::fabs(std::hypot(g[i + 9] - 0.06, g[i + 10] - 0.04) - 0.008) < 1e-9)
      ilot = true;
  EXPECT_TRUE(ilot);

  app::Messages messages;
  app::Coder(d, dir, "exemple", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc"));
  RS274_REQUIRE_OR_SKIP();
  const auto rep = rs274_check::Check(*d, dir / "PLAQUE.ngc", dir);
  ASSERT_EQ(rep.status, 0) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  rs274_check::WriteToolTable(*d, dir / "outils.tbl");
  ASSERT_EQ(rs274_check::Run(dir / "PLAQUE.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "log.txt"), 0);
  double plusPres = 1e9, zMin = 0;
  int helices = 0;
  std::vector<rs274_check::Point3> surIlot;  // the tool centre at the island's top
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    if (m.operation.find("POCHE") == std::string::npos || m.kind == rs274_check::Motion::Traverse) continue;
    if (m.kind == rs274_check::Motion::Arc && m.end.z < m.start.z - 1e-6) ++helices;
    for (const auto& p : rs274_check::Sample(m, 0.25)) {
      zMin = std::min(zMin, p.z);
      if (std::fabs(p.z + 3) < 1e-3) surIlot.push_back(p);
      if (p.z >= -3) continue;
      plusPres = std::min(plusPres, std::hypot(p.x - 60, p.y - 40));
      EXPECT_GE(p.x, 38 - 1e-3);
      EXPECT_LE(p.x, 82 + 1e-3);
      EXPECT_GE(p.y, 28 - 1e-3);
      EXPECT_LE(p.y, 52 + 1e-3);
    }
  }
  EXPECT_GE(plusPres, 16 - 1e-3);
  EXPECT_LE(plusPres, 16 + 1e-3);
  EXPECT_NEAR(zMin, -8, 1e-3);
  // Every point of the island's top (a 1 mm grid) lies under the tool at Z-3.
  int points = 0;
  for (double x = 52; x <= 68; x += 1)
    for (double y = 32; y <= 48; y += 1) {
      if (std::hypot(x - 60, y - 40) > 8) continue;
      ++points;
      double d = 1e9;
      for (const auto& p : surIlot) d = std::min(d, std::hypot(p.x - x, p.y - y));
      EXPECT_LE(d, 8 + 0.25) << x << " " << y;
    }
  EXPECT_GT(points, 190);
  EXPECT_GE(helices, 2);
}

// The toolpaths the examples store, as they open, against values worked out from the drawings
// and the operations (mm; the tool centre path, colTrajet2; turning in radius X and axial Z).
struct Attendu {
  const char* eu;
  const char* oper;
  double xMin, xMax, yMin, yMax, zMin, zMax;  // NaN: not worked out, not checked
  std::vector<double> niveaux;  // the Z of every move below the top, when given
};

void Proche(double obtenu, double attendu, const char* quoi) {
  if (!std::isnan(attendu)) EXPECT_NEAR(obtenu, attendu, 1e-3) << quoi;
}

void VerifieTrajets(const std::string& document, const std::vector<Attendu>& attendus) {
  SCOPED_TRACE(document);
  ModeleDocument d;
  d.Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/" + document);
  ASSERT_EQ(d.Operations->Count(), static_cast<long>(attendus.size()));
  for (const auto& a : attendus) {
    SCOPED_TRACE(std::string(a.eu) + " " + a.oper);
    std::shared_ptr<ModeleOperation> op;
    for (const auto& o : *d.Operations)
      if (o->NomEU == a.eu && o->NomOper == a.oper && !op) op = o;
    ASSERT_TRUE(op);
    EXPECT_EQ(op->Etat, 0);
    const auto& v = op->colTrajet2->raw();
    ASSERT_GE(v.size(), 16u);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
    std::vector<double> niveaux;
    for (size_t k = 0; k + 8 <= v.size(); k += 8) {
      if (v[k] <= -2) continue;
      const double x = v[k + 1] * 1000, y = v[k + 2] * 1000, z = v[k + 3] * 1000;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      z0 = std::min(z0, z), z1 = std::max(z1, z);
      if (z < -1e-6 && std::none_of(niveaux.begin(), niveaux.end(), [&](double n) { return std::fabs(n - z) < 1e-3; }))
        niveaux.push_back(z);
    }
    Proche(x0, a.xMin, "x min");
    Proche(x1, a.xMax, "x max");
    Proche(y0, a.yMin, "y min");
    Proche(y1, a.yMax, "y max");
    Proche(z0, a.zMin, "z min");
    Proche(z1, a.zMax, "z max");
    if (!a.niveaux.empty()) {
      std::sort(niveaux.begin(), niveaux.end());
      ASSERT_EQ(niveaux.size(), a.niveaux.size());
      for (size_t i = 0; i < niveaux.size(); ++i) EXPECT_NEAR(niveaux[i], a.niveaux[i], 1e-3);
    }
  }
}

TEST(ExampleJob, MillingToolpathsAsStored) {
  // Contour: the D10's centre 5 + 0.2 (allowance) outside the 120 x 80 plate, its lead-in arc
  // (GardeAccoste 10) reaching 10 further below the plate, in levels of 5 down to Z-20.
  // Pocket: the D16's centre 8 inside the walls X30-90, Y20-60, from 2 above the top (GardeZ)
  // down its helices to the island's top Z-3, then levels Z-4 and Z-8; each level's helices
  // start on the level above and are reached from 2 above it (Z-1 above Z-3, Z-2 above Z-4),
  // where the tool also goes back up after the level. Holes: the Ø8.5 drill's point to
  // -20 - 4 - 4.25 / tan 59° = -26.554 on each axis, the M10 tap 3 past the bottom, Z-23.
  const double foret = -20 - 4 - 4.25 / std::tan(59 * M_PI / 180);
  std::vector<Attendu> a = {{"CONTOUR EXTERIEUR", "CONTOURNAGE", -5.2, 125.2, -15.2, 85.2, -20, -5, {-20, -15, -10, -5}},
                            {"POCHE", "POCHE", 38, 82, 28, 52, -8, 2, {-8, -4, -3, -2, -1}}};
  const double trous[4][2] = {{10, 10}, {110, 10}, {110, 70}, {10, 70}};
  for (int k = 0; k < 4; ++k) {
    static const char* noms[] = {"TROU D8.5 1", "TROU D8.5 2", "TROU D8.5 3", "TROU D8.5 4"};
    a.push_back({noms[k], k < 2 ? "PERCAGE" : "DEBOURRAGE", trous[k][0], trous[k][0], trous[k][1], trous[k][1], foret, 2, {}});
    if (k < 2) a.push_back({noms[k], "TARAUDAGE", trous[k][0], trous[k][0], trous[k][1], trous[k][1], -23, 2, {}});
  }
  VerifieTrajets("exemple.Vek", a);
}

TEST(ExampleJob, TurningToolpathsAsStored) {
  // Roughing from the stock outline, its clearance of 3 taken above the Ø42 bar (X 21 + 3 =
  // 24), and 2 in front of the face (Z2) down to the whole profile's end, the part's back at
  // Z-60. Finishing: the chamfer from X8 at the face carried on along its 45° to 2 in front of
  // the face (Z2, X 8 - 2 = 6), off the Ø40 radially to X22, to Z-60. Thread: root
  // 10 - 0.92 = X9.08, retract X11; from 3 in front of its start at Z-2 (Z1) to -2 - 10 (its
  // length) - 1 (overrun) - 0.5 (allowance) = Z-13.5. Groove: bottom 17 + 0.2, sides -24 and
  // -27 less 0.1 each, approached and left 1 above the Ø42 bar (X22). Centre drill: on the axis, 3 deep (its useful length) from
  // 2 in front (GardeZ).
  const double nan = std::nan("");
  VerifieTrajets("exemple_tournage.Vek",
                 {{"ARBRE", "EBAUCHE", nan, 24, 0, 0, -60, 2, {}},
                  {"ARBRE", "FINITION", 8 - 2, 22, 0, 0, -60, nan, {}},
                  {"FILETAGE M20", "FILETAGE", 9.08, 11, 0, 0, -13.5, 1, {}},
                  {"GORGE", "GORGE", 17.2, 22, 0, 0, -26.9, -24.1, {}},
                  {"CENTRE", "POINTAGE", 0, 0, 0, 0, -3, 2, {}}});
}

// ./run recomputes the examples' toolpaths (the main job) and ardel recalculates them in the
// window: both find the same toolpaths, those the examples store. They read the turning bar
// from its record, the window by the part's diameter and the bar's allowances, the job by the
// bar's diameter: a record that says one thing to one and another to the other (a bar of Ø42
// without allowances over the Ø40) put the groove's approach on the bar (X42) in the window and
// 1 mm above it (X44) in ./run.
TEST(ExampleJob, TheMainJobFindsTheToolpathsStored) {
  for (const char* nom : {"exemple.Vek", "exemple_tournage.Vek"}) {
    SCOPED_TRACE(nom);
    ModeleDocument livre, job;
    livre.Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/" + nom);
    job.Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/" + nom);
    app::Messages messages;
    app::Recalculer(job, messages);
    ASSERT_EQ(livre.Operations->Count(), job.Operations->Count());
    for (long i = 1; i <= livre.Operations->Count(); ++i) {
      const auto& a = *livre.Operations->Item(i);
      const auto& b = *job.Operations->Item(i);
      SCOPED_TRACE(a.NomEU + " " + a.NomOper);
      EXPECT_EQ(a.Etat, b.Etat);
      ASSERT_EQ(a.colTrajet2->Count(), b.colTrajet2->Count());
      for (long k = 1; k <= a.colTrajet2->Count(); ++k)
        ASSERT_NEAR(a.colTrajet2->Item(k), b.colTrajet2->Item(k), 1e-6) << "value " << k;
    }
  }
}

// The job reads the bar's diameter where the window does, in its record's Y: a record whose X
// says something else (here 100) leaves every toolpath as stored, the roughing from X 24 (the
// Ø42 bar's radius and its clearance of 3), not from X 53.
TEST(ExampleJob, TheJobReadsTheBarsDiameterFromItsRecordsY) {
  ModeleDocument livre, job;
  livre.Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple_tournage.Vek");
  job.Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple_tournage.Vek");
  int barres = 0;
  for (const auto& c : *job.Composants)
    if (c && c->TypeBrut == "C") c->DimBrutX = 100, ++barres;
  ASSERT_EQ(barres, 1);
  app::Messages messages;
  app::Recalculer(job, messages);
  ASSERT_EQ(livre.Operations->Count(), job.Operations->Count());
  for (long i = 1; i <= livre.Operations->Count(); ++i) {
    const auto& a = *livre.Operations->Item(i);
    const auto& b = *job.Operations->Item(i);
    SCOPED_TRACE(a.NomEU + " " + a.NomOper);
    ASSERT_EQ(a.colTrajet2->Count(), b.colTrajet2->Count());
    for (long k = 1; k <= a.colTrajet2->Count(); ++k) ASSERT_NEAR(a.colTrajet2->Item(k), b.colTrajet2->Item(k), 1e-6);
  }
}

// The turning example's program, word by word: feeds per revolution, each operation's own
// feed, the thread's pitch and angle, no tool call under compensation, grooves reached above
// the Ø42 bar.
TEST(ExampleJob, TurningProgramWords) {
  const Dossier dossier("tour_mots");
  const fs::path& dir = dossier.p;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple_tournage.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  app::Coder(d, dir, "exemple_tournage", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  const fs::path program = dir / "ARBRE.nc";
  ASSERT_TRUE(fs::exists(program));
  std::vector<turning_words::Operation> table;
  for (const auto& f : turning_words::Check(*d, program, 42, &table)) ADD_FAILURE() << f;
  ASSERT_EQ(table.size(), 5u);
  for (const auto& r : table) {
    std::printf("%-36s type %3d  F %-7g (f %g)  G76 angle %g\n", r.name.c_str(), r.type, r.feed, r.expected, r.angle);
    EXPECT_GE(r.feed, 0) << r.name;
  }
}

}  // namespace

namespace {

// The gouge check on the milling example as ./run codes it, against the plate of the assembly
// beside it: the program as computed keeps out of the plate; the pocket's toolpath moved 1 mm
// along +X takes its finishing ring (centre 5 mm off the walls, no allowance) 1 mm into the
// wall at x = 90 mm, and the program is refused with the pocket named and 1 mm deep.
TEST(ExampleJob, GougeCheckPassesTheExampleAndFindsItMovedOneMillimetre) {
  const Dossier dossier("gouge");
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  messages.Prendre();
  cad::Application cao;
  int err = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      cao.OpenDoc3(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.SLDASM", 2, true, false, false, true, err));
  ASSERT_TRUE(a) << cao.LastError();
  gouge::ControleInstalle controle(gouge::ControleAssemblage([a] { return a; }));
  {
    rt::MsgBoxRecorder boites;
    app::Coder(d, dossier.p, "exemple", messages);
    for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
  }
  ASSERT_TRUE(fs::exists(dossier.p / "PLAQUE.ngc"));
  fs::remove(dossier.p / "PLAQUE.ngc");

  for (const auto& op : *d->Operations) {
    if (op->NomOper != "POCHE") continue;
    for (auto* c : {&*op->colTrajet, &*op->colTrajet2}) {
      for (long k = 1; k + 7 <= c->Count(); k += 8) {
        c->Set(k + 1, c->Item(k + 1) + 0.001);
        const double t = c->Item(k);
        if (t == 1 || t == -1 || t == 7) c->Set(k + 5, c->Item(k + 5) + 0.001);
      }
    }
  }
  rt::MsgBoxRecorder boites;
  app::Coder(d, dossier.p, "exemple", messages);
  ASSERT_EQ(boites.Count(), 1u);
  const std::string m = boites.calls[0].text;
  EXPECT_EQ(boites.calls[0].title, "ARDEL SW");
  EXPECT_EQ(m.rfind("OPERATION POCHE POCHE NON CODEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nBloc : N", 0), 0u) << m;
  const auto p = m.find("Profondeur : ");
  ASSERT_NE(p, std::string::npos);
  EXPECT_NEAR(std::stod(m.substr(p + 13)), 1.0, 0.006) << m;
  EXPECT_FALSE(fs::exists(dossier.p / "PLAQUE.ngc"));
}

}  // namespace

namespace {

// The turning example coded as ./run codes it, checked against the shaft of the assembly beside
// it: its whole profile roughed and finished to the part's back (Z-60), its groove, thread and
// centre hole cut; no box (before, the Ø40 behind the groove, Z-26.825 to Z-35, was said left
// at the bar's Ø42, the profile picked stopping at the groove).
TEST(ExampleJob, TheTurningExampleCodesWithNothingLeft) {
  const Dossier dossier("tour_entier");
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple_tournage.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  cad::Application cao;
  int err = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(cao.OpenDoc3(
      std::string(ARDEL_SOURCE_DIR) + "/examples/exemple_tournage.SLDASM", 2, true, false, false, true, err));
  ASSERT_TRUE(a) << cao.LastError();
  gouge::ControleInstalle controle(gouge::ControleAssemblage([a] { return a; }));
  rt::MsgBoxRecorder boites;
  app::Coder(d, dossier.p, "exemple_tournage", messages);
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  ASSERT_TRUE(fs::exists(dossier.p / "ARBRE.nc"));
  std::ifstream f(dossier.p / "ARBRE.nc", std::ios::binary);
  const std::string texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The roughing's contour and the finishing pass run on along the Ø40 to the part's back.
  EXPECT_NE(texte.find(" Z-27\r\nN230 Z-60\r\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find(" G3 X40 Z-20 I0 K-5\r\nN370 G1 Z-60\r\n"), std::string::npos) << texte;
}

// A definition that has lost one block: the operations it would have written nothing for are
// refused at coding, each named with the syntax that wrote nothing, and no program is written
// (before, the milling program had no G84 and the turning program no groove).
TEST(ExampleJob, DefinitionThatLostABlockRefusesTheOperationsItCannotWrite) {
  struct Cas {
    const char* document;
    const char* definition;  // under the installation folder
    const char* ligne;       // the line deleted
    const char* programme;
    const char* operation;   // entity and operation, as the refusal names them
    const char* syntaxe;
  };
  const Cas cas[] = {
      {"exemple.Vek", "pp_F/ISO_NGC.VekPPF", "  VARIANTE 1202 SI NOT L8516", "PLAQUE.ngc", "TROU D8.5 1 TARAUDAGE",
       "syntaxe 20 TARAUDAGE"},
      {"exemple_tournage.Vek", "pp_T/TOUR_ISO.VekPPT", "  MOTS N G75 XC ZC PP QG FC @FIN_BLOC", "ARBRE.nc",
       "GORGE GORGE", "syntaxe 21 POCHE_GORGE"},
  };
  const std::string installation = rt::DirInstall();
  for (const auto& c : cas) {
    SCOPED_TRACE(c.definition);
    const Dossier dossier("definition_incomplete");
    const fs::path install = dossier.p / "install";
    for (const char* d : {"pp_F", "pp_T"}) {
      fs::create_directories(install / d);
      fs::copy(fs::path(installation) / d, install / d, fs::copy_options::recursive);
    }
    std::string texte = rt::ReadTextFile(install / c.definition);
    const auto at = texte.find(std::string(c.ligne) + "\n") != std::string::npos ? texte.find(std::string(c.ligne) + "\n")
                                                                                : texte.find(std::string(c.ligne) + "\r\n");
    ASSERT_NE(at, std::string::npos);
    texte.erase(at, texte.find('\n', at) + 1 - at);
    {
      std::ofstream f(install / c.definition, std::ios::binary);
      f << texte;
    }
    rt::SetDirInstall(install.string());
    auto d = std::make_shared<ModeleDocument>();
    d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/" + c.document);
    app::Messages messages;
    app::Recalculer(*d, messages);
    messages.Prendre();
    rt::MsgBoxRecorder boites;
    app::Coder(d, dossier.p, "essai", messages);
    rt::SetDirInstall("");
    ASSERT_EQ(boites.Count(), 1u);
    const std::string m = boites.calls[0].text;
    EXPECT_EQ(m.rfind(std::string("IMPOSSIBLE DE CODER L'OPERATION ") + c.operation, 0), 0u) << m;
    EXPECT_NE(m.find(std::string("n'écrit ni cycle ni déplacement pour cette opération (") + c.syntaxe), std::string::npos)
        << m;
    EXPECT_FALSE(fs::exists(dossier.p / c.programme));
  }
}

}  // namespace
