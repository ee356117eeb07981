// Milling documents built here, computed, coded through the shipped definition and run
// through rs274 with each tool's real radius: a hexagon and a rounded rectangle contoured
// outside under G41 and under G42 from several kinds of start point, and a pocket with an
// island entered by helix and by ramp. The interpreted motion must lie on the tool centre
// path and keep clear of the part (rs274_check.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/rs274_check.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

// The document's header: one milling phase, its NC file, one origin G54 with no offset.
std::shared_ptr<ModeleDocument> Document(const std::string& fichCN) {
  auto d = std::make_shared<ModeleDocument>();
  d->Ensemble = "Essai";
  d->Piece = "Essai";
  d->NumPhaseCour = 1;
  d->NumOrigineCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = "F";
  ph->DesignPhase = "Fraisage";
  ph->FichCN = fichCN;
  ph->NumProg = "1";
  d->Phases->Add(ph);
  auto og = std::make_shared<ModeleOrigine>();
  og->NumOrigine = 1;
  og->NumPhase = 1;
  og->Nom = "G54";
  og->Transfo0 = og->Transfo4 = og->Transfo8 = 1;
  d->Origines->Add(og);
  return d;
}

std::shared_ptr<ModeleOutil> Fraise(double diametre) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 1;
  t->NumOutil = 1;
  t->NumOrdre = 1;
  t->NumPhase = 1;
  t->Designation = "FRAISE";
  t->FamilOutil = "FR";
  t->Diametre = diametre;
  t->LongUtil = 30;
  t->NbDents = 2;
  t->Cor1 = 1;
  t->SensRot = -1;
  t->Arrosage = 1;
  t->AnglePlonge = 3;
  return t;
}

std::shared_ptr<ModeleOperation> Operation(short type, const char* name) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = 1;
  op->NumOutil = 1;
  op->OrdreOutil = 1;
  op->IDEU = 1;
  op->NumOrigine = 1;
  op->Typoper = type;
  op->NomOper = name;
  op->NomEU = "FORME";
  op->Vc = 180;
  op->Fz = 0.05;
  op->Vf = 570;
  op->VfPlonge = 200;
  op->Zsecu = 5;
  op->DegageZ = 1;
  op->GardeZ = 2;
  op->SensRot = -1;
  op->Arrosage = 1;
  return op;
}

void Add(rt::ValueCollection& c, std::initializer_list<double> rec) {
  for (double v : rec) c.Add(v);
}

// A profile marker: closed kind, start element and percentage along it.
void Marker(rt::ValueCollection& c, int kind, int element, double pourcent) {
  Add(c, {-2, 0, static_cast<double>(kind), 0, 0, static_cast<double>(element), pourcent, 0});
}

// A regular hexagon of circumradius a about (cx, cy), counter-clockwise from its vertex on +X
// (metres).
void Hexagone(rt::ValueCollection& c, double cx, double cy, double a, double z, int element,
              double pourcent) {
  Marker(c, 1, element, pourcent);
  for (int k = 0; k <= 6; ++k)
    Add(c, {0, cx + a * std::cos(k * M_PI / 3), cy + a * std::sin(k * M_PI / 3), z, 0, 0, 0, 0});
}

// A rectangle with corners rounded by r, counter-clockwise from the start of its bottom side;
// elements 1, 3, 5, 7 are sides, 2, 4, 6, 8 corner arcs.
void RectangleArrondi(rt::ValueCollection& c, double x0, double y0, double x1, double y1,
                      double r, double z, int kind, int element, double pourcent) {
  Marker(c, kind, element, pourcent);
  const double v[9][5] = {
      {0, x0 + r, y0, 0, 0},           {1, x1 - r, y0, x1 - r, y0 + r}, {0, x1, y0 + r, 0, 0},
      {1, x1, y1 - r, x1 - r, y1 - r}, {0, x1 - r, y1, 0, 0},           {1, x0 + r, y1, x0 + r, y1 - r},
      {0, x0, y1 - r, 0, 0},           {1, x0, y0 + r, x0 + r, y0 + r}, {0, x0 + r, y0, 0, 0}};
  for (const auto& p : v) Add(c, {p[0], p[1], p[2], z, 0, p[3], p[4], p[0] != 0 ? z : 0});
}

// A round island of radius r about (cx, cy), clockwise, as two half circles.
void Ilot(rt::ValueCollection& c, double cx, double cy, double r, double z) {
  Marker(c, 2, 0, 0);
  Add(c, {-1, cx + r, cy, z, 0, cx, cy, z});
  Add(c, {-1, cx - r, cy, z, 0, cx, cy, z});
  Add(c, {0, cx + r, cy, z, 0, 0, 0, 0});
}

// The document's contour entity "FORME" (kind 1), its profiles still to be written.
std::shared_ptr<ModeleEntite> Forme(ModeleDocument& d) {
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NumPhase = 1;
  eu->TypeEU = 1;
  eu->NomEU = "FORME";
  d.Entites->Add(eu);
  return eu;
}

// A folder of the test's own, removed whatever the test's outcome.
struct Dossier {
  explicit Dossier(const std::string& name)
      : p(fs::temp_directory_path() / ("ardel_rs274_" + name + "_" + std::to_string(getpid()))) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~Dossier() {
    std::error_code ec;
    fs::remove_all(p, ec);
  }
  fs::path p;
};

// Computes, codes and runs the document; returns the program's text.
std::string CalculerEtVerifier(const std::shared_ptr<ModeleDocument>& d, const fs::path& dir,
                               const std::string& programme) {
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  app::Coder(d, dir, "essai", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  const fs::path program = dir / programme;
  EXPECT_TRUE(fs::exists(program));
  if (!fs::exists(program)) return {};
  const std::string texte = rt::ReadTextFile(program);
  const auto rep = rs274_check::Check(*d, program, dir);
  EXPECT_EQ(rep.status, 0) << rep.log << texte;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  EXPECT_GT(rep.samples, 100);
  return texte;
}

struct Contour {
  const char* nom;
  bool hexagone;
  int element;
  double pourcent;
  int deport;  // 1: tool left of travel (G41), -1: right (G42); outside the part either way
};

std::string NomCas(const ::testing::TestParamInfo<Contour>& i) {
  return std::string(i.param.nom) + (i.param.deport == 1 ? "_G41" : "_G42");
}

class ContourCompense : public ::testing::TestWithParam<Contour> {};

// A hexagon of circumradius 30 mm and a rectangle 60 x 40 with corners of radius 6, 10 mm
// high, contoured outside in two levels with a Ø10 cutter, tangent leads of radius 8 + 5.
TEST_P(ContourCompense, RunsOnTheCentrePathClearOfThePart) {
  RS274_REQUIRE_OR_SKIP();
  const Contour& cas = GetParam();
  const Dossier dossier(NomCas({cas, 0}));
  const fs::path& dir = dossier.p;
  auto d = Document("CONTOUR.NC");
  d->Outils->Add(Fraise(10));
  auto eu = Forme(*d);
  if (cas.hexagone)
    Hexagone(*eu->colProfils, 0.05, 0.04, 0.03, -0.01, cas.element, cas.pourcent);
  else
    RectangleArrondi(*eu->colProfils, 0.02, 0.02, 0.08, 0.06, 0.006, -0.01, 1, cas.element,
                     cas.pourcent);
  auto op = Operation(15, "CONTOURNAGE");
  op->Profondeur = 10;
  op->Passe = 5;
  op->Deport = cas.deport;
  op->Accostage = 0;
  op->GardeAccoste = 8;
  op->GardeDegage = 8;
  d->Operations->Add(op);
  eu->colIDOper->Add(op->IDOper);
  const std::string texte = CalculerEtVerifier(d, dir, "CONTOUR.ngc");
  EXPECT_NE(texte.find(cas.deport == 1 ? "G41 D1" : "G42 D1"), std::string::npos) << texte;
}

const Contour kContours[] = {
    {"HexagoneSommet", true, 1, 0, 1},         {"HexagoneSommet", true, 1, 0, -1},
    {"HexagoneMilieu", true, 1, 50, 1},        {"HexagoneMilieu", true, 1, 50, -1},
    {"HexagoneAvantSommet", true, 1, 97, 1},   {"HexagoneAvantSommet", true, 1, 97, -1},
    {"HexagoneApresSommet", true, 1, 3, 1},    {"HexagoneApresSommet", true, 1, 3, -1},
    {"RectangleTangence", false, 1, 0, 1},     {"RectangleTangence", false, 1, 0, -1},
    {"RectangleMilieu", false, 1, 50, 1},      {"RectangleMilieu", false, 1, 50, -1},
    {"RectanglePresDuCoin", false, 1, 97, 1},  {"RectanglePresDuCoin", false, 1, 97, -1},
    {"RectangleMilieuArc", false, 2, 50, 1},   {"RectangleMilieuArc", false, 2, 50, -1},
};
INSTANTIATE_TEST_SUITE_P(Rs274, ContourCompense, ::testing::ValuesIn(kContours), NomCas);

// A closed slot 12.7 mm wide with square ends, x 30..70, y 33.65..46.35, its floor 10 under
// the top, contoured inside by a Ø10 cutter under the control's compensation in two levels of 5,
// its leads along the normal (asked) or tangent (asked, none fitting: along the normal). The
// centre path runs y 38.65..41.35: 2.7 mm of room. Levels joined by a plunge at a lead's end would
// have the control turn the tool round that end on a half circle of its radius, 5 mm on from a
// point within 2.7 mm of the far side of the centre path: into the far wall. The program, run as
// the control runs it, keeps the tool's centre 5 mm off every wall below the slot's top, those
// moves included, and runs to its end.
TEST(RainureCompensee, ADeepSlotHardlyWiderThanTheToolRunsUnderCompensationClearOfItsWalls) {
  RS274_REQUIRE_OR_SKIP();
  for (const int code : {1, 0})
    for (const int deport : {1, -1}) {
      const std::string nom = "rainure_" + std::to_string(code) + (deport == 1 ? "_G41" : "_G42");
      SCOPED_TRACE(nom);
      const Dossier dossier(nom);
      const fs::path& dir = dossier.p;
      auto d = Document("CONTOUR.NC");
      d->Outils->Add(Fraise(10));
      auto eu = Forme(*d);
      auto& g = *eu->colProfils;
      Marker(g, 1, 0, 0);
      const double pts[6][2] = {{0.050, 0.04635}, {0.070, 0.04635}, {0.070, 0.03365},
                                {0.030, 0.03365}, {0.030, 0.04635}, {0.050, 0.04635}};
      for (const auto& p : pts) Add(g, {0, p[0], p[1], -0.010, 0, 0, 0, 0});
      auto op = Operation(15, "CONTOURNAGE");
      op->Profondeur = 10;
      op->Passe = 5;
      op->Recouvre = 0;
      op->GardeZ = 5;
      op->Deport = static_cast<short>(deport);
      op->Accostage = static_cast<short>(code);
      op->GardeAccoste = op->GardeDegage = 8;
      d->Operations->Add(op);
      eu->colIDOper->Add(op->IDOper);
      app::Messages messages;
      app::Recalculer(*d, messages);
      messages.Prendre();  // the tangent lead changed to a normal one is said: no matter here
      ASSERT_EQ(op->Etat, 0);
      app::Coder(d, dir, "essai", messages);
      for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
      const fs::path program = dir / "CONTOUR.ngc";
      ASSERT_TRUE(fs::exists(program));
      const std::string texte = rt::ReadTextFile(program);
      EXPECT_NE(texte.find(deport == 1 ? "G41 D1" : "G42 D1"), std::string::npos) << texte;
      const auto rep = rs274_check::Check(*d, program, dir);
      EXPECT_EQ(rep.status, 0) << rep.log << texte;
      EXPECT_TRUE(rep.ended) << rep.log;
      for (const auto& f : rep.faults) ADD_FAILURE() << f;
      EXPECT_GT(rep.samples, 100);
    }
}

// The harness itself: a tool table a tenth of a millimetre wider than the tool the toolpath
// was computed for puts the interpreted tool centre 0.05 mm off the centre path, and the
// check says so.
TEST(ContourCompenseRayonFaux, TheCheckSeesAToolTableOffBy005) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("rayon_faux");
  const fs::path& dir = dossier.p;
  auto d = Document("CONTOUR.NC");
  d->Outils->Add(Fraise(10));
  auto eu = Forme(*d);
  RectangleArrondi(*eu->colProfils, 0.02, 0.02, 0.08, 0.06, 0.006, -0.01, 1, 1, 0);
  auto op = Operation(15, "CONTOURNAGE");
  op->Profondeur = 10;
  op->Passe = 5;
  op->Deport = -1;
  op->GardeAccoste = 8;
  d->Operations->Add(op);
  eu->colIDOper->Add(op->IDOper);
  app::Messages messages;
  app::Recalculer(*d, messages);
  app::Coder(d, dir, "essai", messages);
  d->Outils->Item(1)->Diametre = 10.1;
  const auto rep = rs274_check::Check(*d, dir / "CONTOUR.ngc", dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  ASSERT_FALSE(rep.faults.empty());
  EXPECT_NE(rep.faults.front().find("mm off colTrajet2"), std::string::npos) << rep.faults.front();
}

// Leads too short for the cutter under the control's radius compensation. The tangent lead of
// an eighth of a turn is reached by a line along its radius: under compensation the tool
// centre runs that line R to the side and meets the lead arc, shrunk to the radius
// GardeAccoste, sqrt(GardeAccoste² - R²) from the lead centre, at an angle
// atan(R / sqrt(GardeAccoste² - R²)) from the line: within the arc's eighth of a turn only
// when GardeAccoste > R √2 (7.071 mm for a Ø10 cutter, 5.657 mm for a Ø8). The straight leads
// of an open profile end in a side step of R, which the control follows only from
// (√2 − 1) R = 2.071 mm for a Ø10. A normal lead, GardeAccoste + R long, is the move that
// switches compensation on, which a control runs only when it is longer than R: GardeAccoste
// must exceed 0. A shorter clearance is enlarged to its bound plus 0.01 mm (7.081, 5.667,
// 2.081, 0.01 mm) for the toolpath, and the operation's message says so; the program then
// runs.
TEST(ContourCompenseGarde, LeadsTooShortForTheCutterAreEnlargedUntilTheyRun) {
  RS274_REQUIRE_OR_SKIP();
  enum Trace { Hexagone8, Rectangle, Ouvert };
  struct Cas {
    const char* nom;
    Trace forme;
    int accostage, deport;
    double garde, gardeAttendue, degageAttendu;  // mm; degage asked: the same as garde
    bool message;
  };
  const Cas cas[] = {
      {"hexagone_5", Hexagone8, 0, 1, 5, 5.66685, 5, true},
      {"hexagone_6", Hexagone8, 0, -1, 6, 6, 6, false},
      {"rectangle_6_5", Rectangle, 0, -1, 6.5, 7.08107, 6.5, true},
      {"rectangle_7_5", Rectangle, 4, 1, 7.5, 7.5, 7.5, false},
      {"ouvert_1", Ouvert, 0, 1, 1, 2.08107, 2.08107, true},
      {"ouvert_2_2", Ouvert, 0, -1, 2.2, 2.2, 2.2, false},
      {"ouvert_arc_2", Ouvert, 4, -1, 2, 7.08107, 2, true},
      {"hexagone_normale_0", Hexagone8, 1, 1, 0, 0.01, 0, true},
      {"ouvert_normale_0", Ouvert, 1, -1, 0, 0.01, 0, true},
      {"ouvert_normale_0_5", Ouvert, 1, 1, 0.5, 0.5, 0.5, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const Dossier dossier(std::string("garde_") + c.nom);
    const fs::path& dir = dossier.p;
    auto d = Document("CONTOUR.NC");
    d->Outils->Add(Fraise(c.forme == Hexagone8 ? 8 : 10));
    auto eu = Forme(*d);
    auto& g = *eu->colProfils;
    if (c.forme == Hexagone8) {
      Hexagone(g, 0.05, 0.04, 0.03, -0.01, 1, 50);  // started mid-edge
    } else if (c.forme == Rectangle) {
      RectangleArrondi(g, 0.02, 0.02, 0.08, 0.06, 0.006, -0.01, 1, 1, 50);
    } else {
      // An L open at both ends: (20, 20) to (60, 20) to (60, 50).
      Marker(g, 3, 0, 0);
      const double l[3][2] = {{0.02, 0.02}, {0.06, 0.02}, {0.06, 0.05}};
      for (const auto& p : l) Add(g, {0, p[0], p[1], -0.01, 0, 0, 0, 0});
    }
    auto op = Operation(15, "CONTOURNAGE");
    op->Profondeur = 10;
    op->Passe = 5;
    op->Deport = c.deport;
    op->Accostage = static_cast<short>(c.accostage);
    op->GardeAccoste = c.garde;
    op->GardeDegage = c.garde;
    d->Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
    app::Messages messages;
    std::vector<rt::MessageBoxCall> boites;
    {
      rt::MsgBoxRecorder boxes;
      app::Recalculer(*d, messages);
      boites = boxes.calls;
    }
    EXPECT_EQ(op->Etat, 0);
    if (c.message) {
      ASSERT_EQ(boites.size(), 1u);
      EXPECT_EQ(boites[0].title, "AVERTISSEMENT ARDEL");
      EXPECT_EQ(boites[0].text.rfind("CONTOURNAGE FORME\r\nGARDE D'ACCOSTAGE PORTEE DE ", 0), 0u) << boites[0].text;
      char attendu[96];
      // The value as the message writes numbers: to the thousandth, 0.01 with its 0.
      const std::string porteeA = " A " + rt::TexteNombre(c.gardeAttendue) + " mm";
      EXPECT_NE(boites[0].text.find(porteeA), std::string::npos) << boites[0].text;
      std::snprintf(attendu, sizeof attendu, "DEGAGEMENT PORTEE DE %g A %.3f mm", c.garde, c.degageAttendu);
      EXPECT_EQ(boites[0].text.find(attendu) != std::string::npos, c.degageAttendu != c.garde) << boites[0].text;
    } else {
      EXPECT_TRUE(boites.empty());
    }
    app::Coder(d, dir, "essai", messages);
    const auto rep = rs274_check::Check(*d, dir / "CONTOUR.ngc", dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended) << rep.log;
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
  }
}

// Inside contours under compensation: the reachable contour rounds every corner the Ø10 cutter
// cannot reach with an arc of the tool's own radius 5 mm (the hexagon's sharp corners, the
// rectangle's 3 mm corners), and a rectangle with corners of exactly 5 mm has them already.
// Offset by the tool's radius such an arc has none, and the control refuses it ("Tool radius
// not less than arc radius with comp"): the contour is programmed through the corner, where
// the control stops the tool centre on the arc's centre, and runs clear of the walls.
TEST(ContourCompenseInterieur, CornersOfTheToolsRadiusRun) {
  RS274_REQUIRE_OR_SKIP();
  for (const double rayon : {0.0, 0.003, 0.005}) {
    for (const int deport : {1, -1}) {
      SCOPED_TRACE(std::to_string(rayon) + (deport == 1 ? " G41" : " G42"));
      const Dossier dossier("interieur" + std::to_string(static_cast<int>(rayon * 1000)) + (deport == 1 ? "g" : "d"));
      const fs::path& dir = dossier.p;
      auto d = Document("CONTOUR.NC");
      d->Outils->Add(Fraise(10));
      auto eu = Forme(*d);
      if (rayon == 0) {
        Hexagone(*eu->colProfils, 0.05, 0.04, 0.03, -0.01, 1, 50);
        eu->colProfils->Set(3, 2);  // cut inside
      } else {
        RectangleArrondi(*eu->colProfils, 0.02, 0.02, 0.08, 0.06, rayon, -0.01, 2, 1, 50);
      }
      auto op = Operation(15, "CONTOURNAGE");
      op->Profondeur = 10;
      op->Passe = 5;
      op->Deport = deport;
      op->GardeAccoste = 8;
      d->Operations->Add(op);
      eu->colIDOper->Add(op->IDOper);
      const std::string texte = CalculerEtVerifier(d, dir, "CONTOUR.ngc");
      EXPECT_NE(texte.find(deport == 1 ? "G41 D1" : "G42 D1"), std::string::npos);
      // The tool centre stays inside, 5 mm off the walls: within 24.25 mm of the hexagon's centre
      // ((25.98 - 5) / cos 30°), within 25..75 x 25..55 mm in the rectangle.
      const auto& v = op->colTrajet2->raw();
      for (size_t i = 0; i + 7 < v.size(); i += 8) {
        if (v[i] <= -2 || v[i + 3] > -1e-6) continue;
        if (rayon == 0) {
          EXPECT_LT(std::hypot(v[i + 1] - 0.05, v[i + 2] - 0.04), 0.02425 + 1e-6) << i;
        } else {
          EXPECT_TRUE(v[i + 1] > 0.025 - 1e-6 && v[i + 1] < 0.075 + 1e-6 && v[i + 2] > 0.025 - 1e-6 &&
                      v[i + 2] < 0.055 + 1e-6)
              << i << " " << v[i + 1] << " " << v[i + 2];
        }
      }
    }
  }
}

// A contour cut in one level (a depth of cut as deep as the contour): the approach and the
// radius compensation reach its first point at that level, and the control's entry move is
// the lead-in itself, as on the first level of a contour cut in several.
TEST(ContourUnSeulNiveau, EnteredAtItsLevel) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("un_niveau");
  const fs::path& dir = dossier.p;
  auto d = Document("CONTOUR.NC");
  d->Outils->Add(Fraise(10));
  auto eu = Forme(*d);
  RectangleArrondi(*eu->colProfils, 0.02, 0.02, 0.08, 0.06, 0.006, -0.01, 1, 1, 0);
  auto op = Operation(15, "CONTOURNAGE");
  op->Profondeur = 10;
  op->Passe = 10;
  op->Deport = -1;
  op->GardeAccoste = 8;
  d->Operations->Add(op);
  eu->colIDOper->Add(op->IDOper);
  CalculerEtVerifier(d, dir, "CONTOUR.ngc");
}

// A finishing contour of two profiles, a pocket's wall 80 x 50 with corners of radius 6 and
// a round island of radius 8 about (40, 25), cut 8 mm deep with a Ø10 cutter under the
// control's radius compensation, leads of 8 mm. The wall is started in the middle of its right
// side (80, 25), so its lead centre is (80 - 5 - 8, 25) = (67, 25); the island at (48, 25),
// its lead centre (48 + 5 + 8, 25) = (61, 25): 6 mm apart, less than the cutter's diameter,
// so no retract to the safety plane; the tool rises to the clearance height and goes across
// there. The control refuses a move across under compensation (the tool would be set off to
// the side of a rapid it cannot reach): the compensation is cancelled (G40) before the move
// and started again on the island's lead-in.
// Below the top, the interpreted tool centre keeps 5 mm from the wall (within 5..75 x 5..45,
// within 1 mm of the corner arcs' centres in the corners) and 13 mm from the island's centre.
TEST(ContourDeuxProfils, CompensationCancelledBeforeTheMoveToTheIsland) {
  RS274_REQUIRE_OR_SKIP();
  struct Cas {
    int deport;
    double passe;  // mm
  };
  for (const Cas c : {Cas{-1, 8}, Cas{1, 8}, Cas{-1, 4}}) {
    const std::string nom = std::string(c.deport == 1 ? "g41_" : "g42_") + std::to_string(static_cast<int>(c.passe));
    SCOPED_TRACE(nom);
    const Dossier dossier("deux_profils_" + nom);
    const fs::path& dir = dossier.p;
    auto d = Document("CONTOUR.NC");
    d->Outils->Add(Fraise(10));
    auto eu = Forme(*d);
    auto& g = *eu->colProfils;
    RectangleArrondi(g, 0, 0, 0.08, 0.05, 0.006, -0.008, 2, 3, 50);  // cut inside
    Marker(g, 1, 0, 0);                                              // cut outside
    Add(g, {1, 0.048, 0.025, -0.008, 0, 0.04, 0.025, -0.008});  // counter-clockwise halves
    Add(g, {1, 0.032, 0.025, -0.008, 0, 0.04, 0.025, -0.008});
    Add(g, {0, 0.048, 0.025, -0.008, 0, 0, 0, 0});
    auto op = Operation(15, "CONTOURNAGE");
    op->Profondeur = 8;
    op->Passe = c.passe;
    op->Deport = c.deport;
    op->GardeAccoste = 8;
    op->GardeDegage = 8;
    d->Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
    const std::string texte = CalculerEtVerifier(d, dir, "CONTOUR.ngc");

    // Block by block: no rapid move across in X or Y while G41/G42 is in force; the
    // compensation started once per profile (the levels of a profile follow one another
    // under it).
    bool compense = false;
    int departs = 0;
    bool versIlot = false;
    for (std::string b : rt::ReadLines((dir / "CONTOUR.ngc").string())) {
      if (!b.empty() && b.back() == '\r') b.pop_back();
      if (b.find(" G40") != std::string::npos) compense = false;
      if (b.find(" G41 D1") != std::string::npos || b.find(" G42 D1") != std::string::npos) {
        compense = true;
        ++departs;
      }
      const bool travers = b.find(" X") != std::string::npos || b.find(" Y") != std::string::npos;
      if (b.find(" G0 ") != std::string::npos && travers) {
        EXPECT_FALSE(compense) << b << "\n" << texte;
        if (b.find(" X61") != std::string::npos) versIlot = true;
      }
    }
    EXPECT_EQ(departs, 2) << texte;
    EXPECT_TRUE(versIlot) << "no rapid to the island's lead centre (61, 25)\n" << texte;

    int echantillons = 0;
    for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
      for (const auto& p : rs274_check::Sample(m, 0.25)) {
        if (p.z > -1e-6) continue;
        ++echantillons;
        const double e = 1e-3;
        EXPECT_TRUE(p.x > 5 - e && p.x < 75 + e && p.y > 5 - e && p.y < 45 + e) << m.line;
        const double cx = p.x < 6 ? 6 : (p.x > 74 ? 74 : p.x), cy = p.y < 6 ? 6 : (p.y > 44 ? 44 : p.y);
        EXPECT_LT(std::hypot(p.x - cx, p.y - cy), 1 + e) << m.line;
        EXPECT_GT(std::hypot(p.x - 40, p.y - 25), 13 - e) << m.line;
      }
    }
    EXPECT_GT(echantillons, 400);
  }
}

// A pocket X 10..60, Y 10..70 mm with corners of radius 6, 8 mm deep, round an island of R8
// about (35, 40), finished by a Ø10 cutter with tangent or normal leads of 8 mm. Both
// profiles start facing each other: the pocket's in the middle of its side X 60, the island's
// at (43, 40). Left there, the island's lead would start 8 mm off its centre path, at
// (56, 40), the tool 1 mm into the wall X 60, and the pocket's at (47, 40), the tool 1 mm into
// the island. Every point the tool centre passes below the top stays R + allowance from the
// wall (within the rectangle X 15..55, Y 15..65 shrunk by the allowance, its corners rounded
// by 1 − allowance) and R8 + R + allowance from the island's centre. In two levels the normal
// leads' lead-out and the next level's lead-in meet at one point, round which the control
// turns the tool on a half circle of its radius beyond the lead: that half turn must clear the
// other profile too. With an allowance of 0.5 mm no place round the island clears that half
// turn after a lead of 8 mm, and the island's lead is shortened until it does.
TEST(ContourDeuxProfils, LeadsClearTheOtherProfile) {
  RS274_REQUIRE_OR_SKIP();
  struct Cas {
    int deport;
    double surep;  // mm
    int accostage;
    double passe;  // mm
  };
  for (const Cas c : {Cas{-1, 0, 0, 8}, Cas{1, 0, 0, 8}, Cas{-1, 0.5, 0, 8}, Cas{-1, 0, 1, 4}, Cas{1, 0, 1, 4},
                      Cas{1, 0.5, 1, 8}, Cas{1, 0.5, 1, 4}, Cas{-1, 0.5, 1, 4}}) {
    const std::string nom = std::string(c.deport == 1 ? "g41_" : "g42_") +
                            std::to_string(static_cast<int>(c.surep * 10)) + "_" + std::to_string(c.accostage) +
                            "_" + std::to_string(static_cast<int>(c.passe));
    SCOPED_TRACE(nom);
    const Dossier dossier("ilot_pres_paroi_" + nom);
    const fs::path& dir = dossier.p;
    auto d = Document("CONTOUR.NC");
    d->Outils->Add(Fraise(10));
    auto eu = Forme(*d);
    auto& g = *eu->colProfils;
    RectangleArrondi(g, 0.01, 0.01, 0.06, 0.07, 0.006, -0.008, 2, 3, 50);
    Ilot(g, 0.035, 0.04, 0.008, -0.008);
    auto op = Operation(25, "CONTOUR POCHE");
    op->Profondeur = 8;
    op->Passe = c.passe;
    op->Deport = c.deport;
    op->SurepXY = c.surep;
    op->Accostage = static_cast<short>(c.accostage);
    op->GardeAccoste = 8;
    op->GardeDegage = 8;
    d->Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
    const std::string texte = CalculerEtVerifier(d, dir, "CONTOUR.ngc");

    int echantillons = 0;
    const double s = c.surep, e = 1e-3;
    for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
      for (const auto& p : rs274_check::Sample(m, 0.25)) {
        if (p.z > -1e-6) continue;
        ++echantillons;
        EXPECT_TRUE(p.x > 15 + s - e && p.x < 55 - s + e && p.y > 15 + s - e && p.y < 65 - s + e)
            << p.x << " " << p.y << " " << m.line << "\n" << texte;
        const double cx = std::clamp(p.x, 16.0, 54.0), cy = std::clamp(p.y, 16.0, 64.0);
        EXPECT_LT(std::hypot(p.x - cx, p.y - cy), 1 - s + e) << p.x << " " << p.y << " " << m.line;
        EXPECT_GT(std::hypot(p.x - 35, p.y - 40), 13 + s - e) << p.x << " " << p.y << " " << m.line;
      }
    }
    EXPECT_GT(echantillons, 300);
  }
}

class PocheIlot : public ::testing::TestWithParam<int> {};

// A pocket 80 x 50 with corners of radius 6, 8 mm deep, round an island of Ø20 in its
// middle, cleared with a Ø10 cutter in two levels of 4 mm; Accostage 2 enters each ring by a
// helix, 1 by a ramp 10 mm long.
TEST_P(PocheIlot, EnteredWithoutStraightPlunges) {
  RS274_REQUIRE_OR_SKIP();
  const int accostage = GetParam();
  const Dossier dossier("poche" + std::to_string(accostage));
  const fs::path& dir = dossier.p;
  auto d = Document("POCHE.NC");
  d->Outils->Add(Fraise(10));
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NumPhase = 1;
  eu->TypeEU = 2;
  eu->NomEU = "POCHE";
  RectangleArrondi(*eu->colProfils, 0, 0, 0.08, 0.05, 0.006, -0.008, 1, 0, 0);
  Ilot(*eu->colProfils, 0.04, 0.025, 0.01, -0.008);
  d->Entites->Add(eu);
  auto op = Operation(20, "Poche (îlot)");  // "POCHE POCHE  - ILOT - " in the program
  op->NomEU = "POCHE";
  op->Profondeur = 8;
  op->Passe = 4;
  op->Pas = 50;
  op->Accostage = static_cast<short>(accostage);
  op->GardeAccoste = 10;
  op->Vf = 720;
  op->VfPlonge = 250;
  d->Operations->Add(op);
  eu->colIDOper->Add(op->IDOper);
  const std::string texte = CalculerEtVerifier(d, dir, "POCHE.ngc");
  if (accostage == 2) {
    EXPECT_NE(texte.find(" G3 Z"), std::string::npos) << texte;  // helices
  }
}

INSTANTIATE_TEST_SUITE_P(Rs274, PocheIlot, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param == 2 ? std::string("Helice") : std::string("Rampe");
                         });

// A closed polygon through the points and back to the first (metres), started in the middle
// of its first side.
void Polygone(rt::ValueCollection& c, int kind, std::initializer_list<std::pair<double, double>> pts, double z) {
  Marker(c, kind, 1, 50);
  for (const auto& [x, y] : pts) Add(c, {0, x, y, z, 0, 0, 0, 0});
  Add(c, {0, pts.begin()->first, pts.begin()->second, z, 0, 0, 0, 0});
}

struct Profils {
  // Two outlines side by side, a pocket's wall round an island near it, a small square pocket,
  // an open wall whose end points at an outline.
  enum Forme { Contours, PocheIlot, PetitePoche, Ouvert } forme;
  int accostage, deport, degageZ;
  double recouvre = 0;  // mm
};

std::string NomProfils(const ::testing::TestParamInfo<Profils>& i) {
  const Profils& c = i.param;
  const char* const noms[] = {"Contours", "PocheIlot", "PetitePoche", "Ouvert"};
  return std::string(noms[c.forme]) + "_code" + std::to_string(c.accostage) + (c.deport == 1 ? "_G41" : "_G42") +
         (c.degageZ == 1 ? "_DegageZ" : "") + (c.recouvre > 0 ? "_Recouvre" : "");
}

class ContourPlusieursProfils : public ::testing::TestWithParam<Profils> {};

// Contours of two profiles close together, 8 mm deep in two levels under the control's radius
// compensation, with each kind of lead on closed profiles and with or without the retract
// between profiles: two outlines 8 mm apart cut from outside with a Ø6 cutter and leads of
// 4.5 mm (10..30 x 10..40 started in the middle of its bottom side, 38..58 x 10..40 in the
// middle of its left side, facing the first), and a pocket's wall (10..60 x 10..70, corners of
// 6, started in the middle of its side X 60) round an island of R8 about (36, 40), 16 mm from
// that side, with a Ø10 cutter and leads of 8 mm; for a lead that clears nowhere, a pocket
// 10..30 x 10..30 with leads of 16 mm and a Ø6; and an open wall beside an outline. The
// program runs on the centre path, clear of every profile, and no rapid move goes across
// below the top of the material (Z 0): from one profile to the next, and from one level to the
// next where it does not start where the one before ended (an overlap, an open wall), the
// tool rises first.
TEST_P(ContourPlusieursProfils, LeadsClearEveryProfileAndNoRapidCrossesBelowTheTop) {
  RS274_REQUIRE_OR_SKIP();
  const Profils& c = GetParam();
  const Dossier dossier(NomProfils({c, 0}));
  auto d = Document("CONTOUR.NC");
  auto eu = Forme(*d);
  auto& g = *eu->colProfils;
  if (c.forme == Profils::PocheIlot) {
    RectangleArrondi(g, 0.01, 0.01, 0.06, 0.07, 0.006, -0.008, 2, 3, 50);
    Ilot(g, 0.036, 0.04, 0.008, -0.008);
  } else if (c.forme == Profils::Contours) {
    Polygone(g, 1, {{0.010, 0.010}, {0.030, 0.010}, {0.030, 0.040}, {0.010, 0.040}}, -0.008);
    Polygone(g, 1, {{0.038, 0.040}, {0.038, 0.010}, {0.058, 0.010}, {0.058, 0.040}}, -0.008);
  } else if (c.forme == Profils::PetitePoche) {
    Polygone(g, 2, {{0.010, 0.010}, {0.030, 0.010}, {0.030, 0.030}, {0.010, 0.030}}, -0.008);
  } else {
    Marker(g, 3, 0, 0);
    for (double x : {0.010, 0.030}) Add(g, {0, x, 0.045, -0.008, 0, 0, 0, 0});
    Polygone(g, 1, {{0.038, 0.040}, {0.038, 0.010}, {0.058, 0.010}, {0.058, 0.040}}, -0.008);
  }
  const bool ilot = c.forme == Profils::PocheIlot;
  d->Outils->Add(Fraise(ilot ? 10 : 6));
  auto op = Operation(c.forme == Profils::Contours || c.forme == Profils::Ouvert ? 15 : 25, "CONTOURNAGE");
  op->Profondeur = 8;
  op->Passe = 4;
  op->Deport = c.deport;
  op->DegageZ = c.degageZ;
  op->Accostage = static_cast<short>(c.accostage);
  op->GardeAccoste = op->GardeDegage = ilot ? 8 : (c.forme == Profils::PetitePoche ? 16 : 4.5);
  op->Recouvre = c.recouvre;
  d->Operations->Add(op);
  eu->colIDOper->Add(op->IDOper);
  const std::string texte = CalculerEtVerifier(d, dossier.p, "CONTOUR.ngc");
  int traverses = 0;
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dossier.p / "canon.txt"))) {
    if (m.kind != rs274_check::Motion::Traverse) continue;
    ++traverses;
    // The move on which the control drops the compensation goes back a radius to the path's
    // own point, away from the wall.
    if (m.switching) continue;
    const bool travers = std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) > 1e-3;
    EXPECT_FALSE(travers && std::min(m.start.z, m.end.z) < -1e-3) << m.line << "\n" << texte;
  }
  EXPECT_GE(traverses, 2);
}

const Profils kProfils[] = {
    {Profils::Contours, 0, 1, 0}, {Profils::Contours, 0, -1, 1}, {Profils::Contours, 1, 1, 0},
    {Profils::Contours, 1, -1, 0}, {Profils::Contours, 1, 1, 1}, {Profils::Contours, 2, 1, 0},
    {Profils::Contours, 3, -1, 0}, {Profils::Contours, 2, -1, 1}, {Profils::PocheIlot, 0, 1, 0},
    {Profils::PocheIlot, 0, -1, 1}, {Profils::PocheIlot, 1, 1, 0}, {Profils::PocheIlot, 1, -1, 0},
    {Profils::PocheIlot, 1, -1, 1}, {Profils::PocheIlot, 2, 1, 0}, {Profils::PocheIlot, 3, -1, 0},
    {Profils::PocheIlot, 3, 1, 1},
    // With an overlap of 3 mm each level is reached anew, like the next profile; a normal
    // lead-out needs an overlap of more than the tool's radius (3 mm, 5 mm), to which it is
    // brought.
    {Profils::Contours, 0, 1, 0, 3}, {Profils::Contours, 1, -1, 0, 3}, {Profils::PocheIlot, 0, -1, 0, 3},
    {Profils::PocheIlot, 1, 1, 0, 3}, {Profils::PocheIlot, 1, -1, 1, 3},
    // Leads of 16 mm in a pocket 20 mm square cleared with a Ø6: shortened to 8 mm.
    {Profils::PetitePoche, 0, 1, 0}, {Profils::PetitePoche, 1, -1, 0},
    // The wall (10, 45) to (30, 45), cut on its -Y side, its end 8 mm from the outline
    // 38..58 x 10..40: the leads of its ends shorten where they would reach the outline.
    {Profils::Ouvert, 0, 1, 0}, {Profils::Ouvert, 0, -1, 1}, {Profils::Ouvert, 1, 1, 0},
    {Profils::Ouvert, 2, -1, 0}, {Profils::Ouvert, 3, 1, 0}, {Profils::Ouvert, 4, -1, 0},
};
INSTANTIATE_TEST_SUITE_P(Rs274, ContourPlusieursProfils, ::testing::ValuesIn(kProfils), NomProfils);

// An open pocket as recognition writes it: its opening (60, 0) to (90, 0) first, then its
// walls from (90, 0) up to (90, 30), across to (60, 30) and down to (60, 0), the floor at
// Z -8, 8 mm below the top (kind 4). dx, dy, dz move the whole pocket (mm); evase moves the
// walls' far corners out, to (90 + evase, 30) and (60 - evase, 30).
void PocheOuverteEssai(rt::ValueCollection& c, double dx = 0, double dy = 0, double dz = 0, double evase = 0) {
  const double z = -0.008 + dz / 1000;
  Add(c, {-2, 4, 5, 1, 0, 0, 0, 0});
  for (double x : {0.06, 0.09}) Add(c, {0, x + dx / 1000, dy / 1000, z, 0.008, 0, 0, 0});
  Add(c, {-2, 4, 4, 1, 0, 0, 0, 0});
  const double e = evase / 1000;
  const double l[4][2] = {{0.09, 0}, {0.09 + e, 0.03}, {0.06 - e, 0.03}, {0.06, 0}};
  for (const auto& p : l) Add(c, {0, p[0] + dx / 1000, p[1] + dy / 1000, z, 0.008, 0, 0, 0});
}

// The open pocket machined as its shipped template does: roughed with a Ø12 cutter leaving
// 0.3 mm on the walls and 0.2 mm on the floor, in levels of 4 mm (7.8 mm: two of 3.9), by passes
// offset from the walls by 6.3 mm (x 66.3 and 83.7 up to y 23.7) and 6.3 + 6 mm (x 72.3 and
// 77.7 up to y 17.7), each plunged and left beyond the opening by R + 2 = 8 mm (y -8); then
// its walls finished with a Ø10 cutter under G42, in one level at the floor, the tool centre
// brought in from (65, -13), 8 + 5 mm beyond the opening, in line with the first wall, and
// taken out to (85, -13). The opening is no wall: nothing runs along it.
// accostage, garde and passe: the finishing contour's lead-in, its distances and its pass depth;
// evase: the walls' lean (PocheOuverteEssai).
std::shared_ptr<ModeleDocument> PocheOuverteUsinee(const fs::path& dir, std::string& texte, short accostage = 0,
                                                   double garde = 8, double passe = 10, double evase = 0) {
  auto d = Document("POCHE.NC");
  d->Outils->Add(Fraise(12));
  auto finition = Fraise(10);
  finition->IdOutil = finition->NumOutil = finition->NumOrdre = 2;
  finition->Cor1 = 2;
  d->Outils->Add(finition);
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NumPhase = 1;
  eu->TypeEU = 4;
  eu->NomEU = "FORME";
  PocheOuverteEssai(*eu->colProfils, 0, 0, 0, evase);
  d->Entites->Add(eu);
  auto ebauche = Operation(23, "POCHE EBAUCHE");
  ebauche->Profondeur = 8;
  ebauche->Passe = 4;
  ebauche->SurepXY = 0.3;
  ebauche->SurepZ = 0.2;
  ebauche->Pas = 50;
  ebauche->GardeAccoste = 2;
  auto contour = Operation(25, "CONTOUR POCHE");
  contour->IDOper = 2;
  contour->NumOutil = 2;
  contour->OrdreOutil = 2;
  contour->Profondeur = 8;
  contour->Passe = passe;
  contour->Deport = -1;
  contour->Accostage = accostage;
  contour->GardeAccoste = garde;
  contour->GardeDegage = garde;
  for (const auto& op : {ebauche, contour}) {
    d->Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
  }
  texte = CalculerEtVerifier(d, dir, "POCHE.ngc");
  return d;
}

TEST(PocheOuverteRs274, EnteredAndLeftBeyondItsOpeningClearOfTheWalls) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("poche_ouverte");
  std::string texte;
  auto d = PocheOuverteUsinee(dossier.p, texte);
  for (const char* bloc : {" X77.7 Y-8\r", " G1 Z-3.9 ", " Y17.7 ", " X72.3\r", " X83.7\r", " Y23.7 ", " X66.3\r",
                           " G1 Z-7.8 ", " G0 X65 Y-13\r", " G42 D2\r", " X90\r", " X85 Y-13\r"})
    EXPECT_NE(texte.find(bloc), std::string::npos) << bloc << "\n" << texte;
  // Every point of the finishing contour's centre path at the floor lies 5 mm inside the walls
  // or beyond the opening; none on the opening (y 0) between them.
  const auto& v = d->Operations->Item(2)->colTrajet2->raw();
  for (size_t i = 0; i + 7 < v.size(); i += 8) {
    if (v[i] <= -2) continue;
    const double x = v[i + 1] * 1000, y = v[i + 2] * 1000;
    EXPECT_TRUE(((std::fabs(x - 65) < 1e-6 || std::fabs(x - 85) < 1e-6) && y <= 25 + 1e-6) ||
                (std::fabs(y - 25) < 1e-6 && x >= 65 - 1e-6 && x <= 85 + 1e-6))
        << x << " " << y;
  }
}

// The pocket wider at its back than across its opening, its walls leaning out to (98, 30) and
// (52, 30): passes offset from the walls and run out through the opening would leave its
// middle uncut, and run on along the walls, as they were, they crossed beyond the opening and
// cut into the walls. It is roughed by two rings, each entered from 8 mm beyond the opening:
// 6.3 mm inside the walls, round the opening's corners (90, 0) and (60, 0) at that radius,
// along the walls (the wall x 90 + 8 y / 30 less 6.3 / cos 14.93° = 6.520: x 89.8 at the back
// pass y 23.7) and 1.7 mm beyond the opening (y -8 + 6.3); then 12.3 mm inside them, from
// y 4.3 (x 78.417 and 71.583) to y 17.7 (x 81.99 and 68.01). The interpreter, with the Ø12's
// real radius, finds every move clear of the walls by 6.3.
TEST(PocheOuverteRs274, WallsLeaningOutRoughedClearOfThem) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("poche_ouverte_evasee");
  std::string texte;
  PocheOuverteUsinee(dossier.p, texte, 0, 8, 4, 8);
  const auto fin = texte.find("(OPERATION FORME CONTOUR POCHE)");
  ASSERT_NE(fin, std::string::npos) << texte;
  const std::string ebauche = texte.substr(0, fin);
  for (const char* bloc : {" G0 X83.7 Y-8\r", " G2 X83.753 Y0.819 I6.3 J0\r", " X89.8 Y23.7\r", " X60.2\r",
                           " X66.3 Y0 I-6.247 J-0.819\r", " G1 Y-1.7\r", " X83.7\r", " G0 X71.583\r", " Y4.3 F",
                           " X78.417\r", " X81.99 Y17.7\r", " X68.01\r", " G1 Z-7.8 "})
    EXPECT_NE(ebauche.find(bloc), std::string::npos) << bloc << "\n" << ebauche;
}

// The leaning pocket with a round island of radius 3 at (75, 12), as tall as the walls, roughed
// with a Ø4 leaving 0.3 on the walls: cleared by rings round the island, each entered by a
// straight line from 4 mm beyond the opening. With the walls leaning in (to (82, 30) and
// (68, 30)) the ring behind the island, straight up from the opening, ran 0.074 mm from the
// island (2.2 mm into it); leaning out by 20 the ring beside it ran 2.13 mm from the wall's end
// (90, 0). The interpreter, with the Ø4's real radius, finds every move 2.3 mm clear of the
// walls and the island.
// An open pocket (FORME, kind 4) whose profiles `profils` writes, roughed with a Ø4 leaving
// 0.3 on the walls and 0.2 on the floor, 8 deep in levels of 4, step 50 %, entered 2 + 2 mm
// beyond the opening; the program, checked by the interpreter.
std::string EbaucheOuverteD4(const fs::path& dir, const std::function<void(rt::ValueCollection&)>& profils) {
  auto d = Document("POCHE.NC");
  d->Outils->Add(Fraise(4));
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NumPhase = 1;
  eu->TypeEU = 4;
  eu->NomEU = "FORME";
  profils(*eu->colProfils);
  d->Entites->Add(eu);
  auto ebauche = Operation(23, "POCHE EBAUCHE");
  ebauche->Profondeur = 8;
  ebauche->Passe = 4;
  ebauche->SurepXY = 0.3;
  ebauche->SurepZ = 0.2;
  ebauche->Pas = 50;
  ebauche->GardeAccoste = 2;
  d->Operations->Add(ebauche);
  eu->colIDOper->Add(1);
  const std::string texte = CalculerEtVerifier(d, dir, "POCHE.ngc");
  EXPECT_EQ(ebauche->Typoper, 23);
  EXPECT_NE(texte.find(" G1 Z-7.8 "), std::string::npos) << texte;
  return texte;
}

TEST(PocheOuverteRs274, IslandBetweenLeaningWallsRoughedClearOfThem) {
  RS274_REQUIRE_OR_SKIP();
  for (double evase : {-8.0, 20.0}) {
    SCOPED_TRACE(evase);
    const Dossier dossier(evase < 0 ? "poche_ouverte_ilot_serree" : "poche_ouverte_ilot_evasee");
    EbaucheOuverteD4(dossier.p, [&](rt::ValueCollection& c) {
      PocheOuverteEssai(c, 0, 0, 0, evase);
      const double z = -0.008;
      Add(c, {-2, 4, 2, 1, 0, 0, 0, 0});
      Add(c, {-1, 0.078, 0.012, z, 0.008, 0.075, 0.012, z});
      Add(c, {-1, 0.072, 0.012, z, 0.008, 0.075, 0.012, z});
      Add(c, {0, 0.078, 0.012, z, 0.008, 0, 0, 0});
    });
  }
}

// A pocket 60 x 40 open on y 0, with a block 50 x 25 standing in it (x 5 to 55, y 5 to 30):
// the thin loop that the Ø4's rings leave behind the block (y 34.3 to 35.7), which no line
// from beyond the opening reaches clear of the block, is entered from the ring along the back
// wall or round the block, 2 mm away (here from (55, 32.3), 2.3 above the block's corner
// (55, 30), up to (55, 34.3)), at each level: nothing goes down into uncut material or comes
// nearer than 2.3 mm to the block or the walls.
TEST(PocheOuverteRs274, LoopBehindABlockEnteredFromACutRing) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("poche_ouverte_bloc");
  const std::string texte = EbaucheOuverteD4(dossier.p, [](rt::ValueCollection& c) {
    const double z = -0.008;
    Add(c, {-2, 4, 5, 1, 0, 0, 0, 0});
    for (double x : {0.0, 0.06}) Add(c, {0, x, 0, z, 0.008, 0, 0, 0});
    Add(c, {-2, 4, 4, 1, 0, 0, 0, 0});
    for (const auto& p : {std::array{0.06, 0.0}, {0.06, 0.04}, {0.0, 0.04}, {0.0, 0.0}})
      Add(c, {0, p[0], p[1], z, 0.008, 0, 0, 0});
    Add(c, {-2, 4, 1, 1, 0, 0, 0, 0});
    for (const auto& p : {std::array{0.005, 0.005}, {0.055, 0.005}, {0.055, 0.03}, {0.005, 0.03}, {0.005, 0.005}})
      Add(c, {0, p[0], p[1], z, 0.008, 0, 0, 0});
  });
  EXPECT_TRUE(texte.find(" Y37.7\r") != std::string::npos || texte.find(" Y32.3\r") != std::string::npos) << texte;
}

// The harness on an open pocket: the same program held against the pocket moved 10 mm out
// through its opening (which then lies 2 mm beyond the plunges at y -8), 20 mm along it (the
// passes at x 66.3 and 72.3 then run through the material beside it) or 1 mm up (the
// finishing contour at z -8 then runs below its floor), and the check says so.
TEST(PocheOuverteRs274, TheCheckSeesPlungesInsideTheOpeningAndPassesInTheMaterial) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("poche_ouverte_deplacee");
  std::string texte;
  auto d = PocheOuverteUsinee(dossier.p, texte);
  struct Cas {
    double dx, dy, dz;
    const char *operation, *faute;
  };
  for (const Cas& c :
       {Cas{0, -10, 0, "POCHE EBAUCHE", "goes down to Z-3.9 at (77.700, -8.000, -3.900), -2 mm beyond the opening"},
        Cas{20, 0, 0, "POCHE EBAUCHE", "is in the material"},
        Cas{0, 0, 1, "CONTOUR POCHE", "is below the pocket's floor (Z-7)"}}) {
    auto& g = *d->Entites->Item(1)->colProfils;
    g.Clear();
    PocheOuverteEssai(g, c.dx, c.dy, c.dz);
    const auto rep = rs274_check::Check(*d, dossier.p / "POCHE.ngc", dossier.p);
    EXPECT_TRUE(std::any_of(rep.faults.begin(), rep.faults.end(),
                            [&](const std::string& f) {
                              return f.find(c.operation) != std::string::npos && f.find(c.faute) != std::string::npos;
                            }))
        << c.faute << "\n" << ::testing::PrintToString(rep.faults);
  }
}

// The open pocket's walls finished with each lead-in an open contour offers (the arc tangent
// one is on the contour's list, not on the pocket contour's), the distances as the panel gives
// them (none for the axial one), in one level or in two of 4 mm. Wherever the tool comes down,
// it comes down wholly beyond the opening, and feeds in from there. The normal lead runs the
// walls on out through the opening: it comes down at (60 + 13, -13), 8 + 5 mm beyond the
// opening and the same beside the first wall, runs to (60, -13) and up the wall, and goes out
// past (90, -13) to (77, -13). The axial approach and the arc lead run at least R = 5 mm out
// past the wall's end: the axial one comes down at (60, -5) after its 1 + 5.01 mm run at the
// clearance height from (60, -11.01) (the move that switches compensation on, a hundredth
// longer than R); the arc lead's centre, where it comes down, stands 2.081 (its clearance
// enlarged for the control) + 5 + 5 mm beside the run's end (60, -5).
// With the walls leaning in by 8 mm over their 30 (the first wall leaves (60, 0) at
// atan2(30, 8) = 75.07°, sin 75.07° = 0.96623 across the opening): the normal lead's run is
// 13 / 0.96623 = 13.454 mm, to (56.533, -13), and the lead, 13 mm at -14.93°, leans further out:
// it comes down at (69.094, -16.350); symmetrically it goes out to (80.906, -16.350). The axial
// approach runs 5 / 0.96623 = 5.175 mm and comes down at (58.667, -5).
struct AccostagePoche {
  const char* nom;
  short code;
  double garde, passe, evase;
  std::vector<const char*> blocs;
};
class PocheOuverteAccostage : public ::testing::TestWithParam<AccostagePoche> {};

TEST_P(PocheOuverteAccostage, ComesDownBeyondTheOpening) {
  RS274_REQUIRE_OR_SKIP();
  const auto& c = GetParam();
  const Dossier dossier(std::string("poche_ouverte_") + c.nom);
  std::string texte;
  PocheOuverteUsinee(dossier.p, texte, c.code, c.garde, c.passe, c.evase);
  const auto debut = texte.find("(OPERATION FORME CONTOUR POCHE)");
  ASSERT_NE(debut, std::string::npos) << texte;
  const std::string contour = texte.substr(debut);
  for (const char* bloc : c.blocs) EXPECT_NE(contour.find(bloc), std::string::npos) << bloc << "\n" << contour;
}

const AccostagePoche kAccostagesPoche[] = {
    {"tangent", 0, 8, 10, 0, {" G0 X65 Y-13\r", " G0 Z-8\r", " G42 D2\r", " X85 Y-13\r"}},
    {"normal", 1, 8, 10, 0, {" G0 X73 Y-13\r", " G0 Z-8\r", " G42 D2\r", " G1 X60 F570\r", " Y-13\r", " X77\r"}},
    {"normal_2_niveaux", 1, 8, 4, 0, {" G0 X73 Y-13\r", " G0 Z-4\r", " X77\r", " G0 X73\r", " G0 Z-8\r"}},
    {"axial", 2, 0, 10, 0, {" G0 X60 Y-11.01\r", " G0 Z2\r", " G1 Y-6 F570\r", " Y-5\r", " Z-8 F200\r"}},
    {"rampe", 3, 8, 10, 0, {" G0 X60 Y-14.01\r", " G1 Y-9 F570\r", " Y-8\r", " Z0 F200\r", " Y0 Z-8\r"}},
    {"arc_tangent", 4, 2, 10, 0, {" G0 X72.081 Y-5\r", " G0 Z-8\r", " G42 D2\r", " X90\r"}},
    {"tangent_evase", 0, 8, 4, -8, {" G42 D2\r"}},
    {"normal_evase", 1, 8, 4, -8, {" G0 X69.094 Y-16.35\r", " G0 Z-4\r", " G1 X56.533 Y-13 F570\r", " X80.906 Y-16.35\r"}},
    {"axial_evase", 2, 0, 4, -8, {" X58.667 Y-5\r", " Z-4 F200\r"}},
    {"rampe_evase", 3, 8, 4, -8, {" G42 D2\r"}},
    {"arc_tangent_evase", 4, 2, 4, -8, {" G42 D2\r"}},
};
INSTANTIATE_TEST_SUITE_P(Rs274, PocheOuverteAccostage, ::testing::ValuesIn(kAccostagesPoche),
                         [](const auto& i) { return std::string(i.param.nom); });

// An open pocket that its roughing cutter cannot enter: a channel 30 mm wide between walls at
// x 60 and x 90, open at both ends (y 0 and y 30), roughed with a Ø32 cutter leaving 0.3 mm.
// The roughing is replaced by a contouring of the walls, whose tool centre runs 16.3 mm from
// one wall, 13.7 mm from the other: it would cut 2.6 mm into the facing wall. The operation is
// refused and says why, and nothing is coded.
TEST(PocheOuverteRepli, ACutterWiderThanThePocketIsRefused) {
  const Dossier dossier("poche_ouverte_repli");
  auto d = Document("POCHE.NC");
  d->Outils->Add(Fraise(32));
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NumPhase = 1;
  eu->TypeEU = 4;
  eu->NomEU = "FORME";
  auto& c = *eu->colProfils;
  const double z = -0.008;
  Add(c, {-2, 4, 5, 1, 0, 0, 0, 0});
  for (double x : {0.06, 0.09}) Add(c, {0, x, 0, z, 0.008, 0, 0, 0});
  Add(c, {-2, 4, 4, 1, 0, 0, 0, 0});
  for (double y : {0.0, 0.03}) Add(c, {0, 0.09, y, z, 0.008, 0, 0, 0});
  Add(c, {-2, 4, 5, 1, 0, 0, 0, 0});
  for (double x : {0.09, 0.06}) Add(c, {0, x, 0.03, z, 0.008, 0, 0, 0});
  Add(c, {-2, 4, 4, 1, 0, 0, 0, 0});
  for (double y : {0.03, 0.0}) Add(c, {0, 0.06, y, z, 0.008, 0, 0, 0});
  d->Entites->Add(eu);
  auto ebauche = Operation(23, "POCHE EBAUCHE");
  ebauche->Profondeur = 8;
  ebauche->Passe = 4;
  ebauche->SurepXY = 0.3;
  ebauche->SurepZ = 0.2;
  ebauche->Pas = 50;
  ebauche->GardeAccoste = 2;
  ebauche->GardeDegage = 2;
  d->Operations->Add(ebauche);
  eu->colIDOper->Add(1);
  app::Messages messages;
  std::vector<std::string> textes;
  {
    rt::MsgBoxRecorder boites;
    app::Recalculer(*d, messages);
    for (const auto& b : boites.calls) textes.push_back(b.text);
  }
  EXPECT_EQ(ebauche->Typoper, 15);
  EXPECT_EQ(ebauche->Etat, -1);
  // The contour that would replace the roughing is refused: nothing is said to replace it.
  EXPECT_NE(std::find(textes.begin(), textes.end(),
                      "USINAGE IMPOSSIBLE\r\nDiamètre de l'outil > Largeur de la poche\r\nOutil D32 : choisir un outil "
                      "plus petit"),
            textes.end())
      << ::testing::PrintToString(textes);
  for (const auto& t : textes) EXPECT_EQ(t.find("remplacée"), std::string::npos) << t;
  app::Coder(d, dossier.p, "essai", messages);
  EXPECT_FALSE(fs::exists(dossier.p / "POCHE.ngc"));
}

}  // namespace

// A pocket roughed with stock left on its floor, then its walls finished: the pocket 10..50 x
// 10..45 mm with corners of 6, its floor at Z -10 (the top at 0), roughed by a Ø12 cutter
// entering by helix in passes of 4, leaving 0.3 mm on the walls and 0.2 mm on the floor, so
// that it stays at Z -9.8; then contoured at Z -10 by a Ø10 under G42 with tangent leads of
// 8 mm in one pass. The contour's lead centre stands inside the pocket, over that 0.2 mm: the
// rapid down to it stops the clearance (2 mm) above the level, at Z -8, and the lead feeds down
// to Z -10. No rapid goes down below what the roughing cut (the rs274 check).
TEST(PocheEbaucheeContour, TheFinishingContourFeedsDownThroughTheFloorStock) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("poche_fond");
  const fs::path& dir = dossier.p;
  auto d = Document("POCHE.NC");
  d->Outils->Add(Fraise(12));
  auto finition = Fraise(10);
  finition->IdOutil = finition->NumOutil = finition->NumOrdre = finition->Cor1 = 2;
  d->Outils->Add(finition);
  auto eu = Forme(*d);
  eu->TypeEU = 3;
  RectangleArrondi(*eu->colProfils, 0.01, 0.01, 0.05, 0.045, 0.006, -0.01, 2, 3, 50);
  auto ebauche = Operation(20, "POCHE EBAUCHE");
  ebauche->Profondeur = 10;
  ebauche->Passe = 4;
  ebauche->Pas = 50;
  ebauche->SurepXY = 0.3;
  ebauche->SurepZ = 0.2;
  ebauche->Accostage = 2;
  auto contour = Operation(25, "CONTOUR POCHE");
  contour->IDOper = 2;
  contour->NumOutil = 2;
  contour->Cor1 = 2;
  contour->Profondeur = 10;
  contour->Passe = 10;
  contour->Deport = -1;
  contour->GardeAccoste = contour->GardeDegage = 8;
  for (const auto& op : {ebauche, contour}) {
    d->Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
  }
  const std::string texte = CalculerEtVerifier(d, dir, "POCHE.ngc");
  std::map<std::string, std::pair<double, double>> bas;  // operation: lowest rapid, lowest feed
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    auto [it, nouveau] = bas.try_emplace(m.operation, 1e9, 1e9);
    double& z = m.kind == rs274_check::Motion::Traverse ? it->second.first : it->second.second;
    z = std::min(z, m.end.z);
  }
  EXPECT_NEAR(bas["OPERATION FORME POCHE EBAUCHE"].second, -9.8, 1e-3) << texte;
  EXPECT_NEAR(bas["OPERATION FORME CONTOUR POCHE"].first, -8, 1e-3) << texte;
  EXPECT_NEAR(bas["OPERATION FORME CONTOUR POCHE"].second, -10, 1e-3) << texte;
}

// A block of ours, its top at Z 0, drilled with a Ø8.5 118° drill (2.554 mm of point): a through
// hole 80 deep at (20, 25) with 2 mm of overrun (its tip at Z -84.554 in one G81), a blind one 62.5
// deep (Z -65.054) and a through one 30 deep (Z -34.554). Its flutes must reach that deep from the
// hole's top: the library's FOCU-8.5 (42.5 mm) and the proposal's drill (3 x 8.5 + 10 = 35.5 mm)
// reach the 30 deep hole only. The recalculation refuses the others; the program refuses them too
// when their toolpath was computed for a longer drill (the hole named where the tip stops, its
// depth and the drill's length), and the hole within its length is coded and runs in rs274.
TEST(TrouProfond, AHoleDeeperThanTheDrillsFlutesIsRefusedAndOneWithinThemRuns) {
  RS274_REQUIRE_OR_SKIP();
  struct Cas {
    const char* nom;
    bool debouchant;
    double H, longUtil;
    const char* profondeur;  // "" when coded
  };
  const Cas cas[] = {
      {"debouchant_80_focu", true, 80, 42.5, "84.554"},
      {"debouchant_80_proposition", true, 80, 35.5, "84.554"},
      {"borgne_62_5", false, 62.5, 42.5, "65.054"},
      {"debouchant_30_proposition", true, 30, 35.5, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const Dossier dossier(std::string("trou_") + c.nom);
    const fs::path& dir = dossier.p;
    auto d = Document("TROU.NC");
    auto foret = Fraise(8.5);
    foret->Designation = "FORET D8.5";
    foret->FamilOutil = "FO";
    foret->SousFamilOutil = "CU";
    foret->AnglePointe = 118;
    foret->LongUtil = c.longUtil;
    d->Outils->Add(foret);
    auto eu = Forme(*d);
    eu->TypeEU = 6;
    eu->NomEU = "TROU";
    Add(*eu->colProfils, {-2, 6, 6, 1, c.debouchant ? 1.0 : 0.0, 0, 0, 0});
    Add(*eu->colProfils, {2, 0.02, 0.025, 0, c.H / 1000, 0.00425, 0, 0});
    auto op = Operation(40, "PERCAGE");
    op->NomEU = "TROU";
    op->NumCyl = 1;
    op->Profondeur = c.H;
    op->Depasse = 2;
    op->Diam = 8.5;
    d->Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
    if (!*c.profondeur) {
      // A drilling cycle's feed runs down the hole's axis onto its path: the check holds it
      // against the part, not the path (no samples), and the interpreter takes it to the bottom.
      app::Messages messages;
      app::Recalculer(*d, messages);
      ASSERT_EQ(op->Etat, 0);
      app::Coder(d, dir, "essai", messages);
      for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
      const fs::path programme = dir / "TROU.ngc";
      ASSERT_TRUE(fs::exists(programme));
      const std::string texte = rt::ReadTextFile(programme);
      EXPECT_NE(texte.find("G0 X20 Y25\r\nN120 G0 Z2\r\nN130 G81 Z-34.554 R2 F"), std::string::npos) << texte;
      const auto rep = rs274_check::Check(*d, programme, dir);
      EXPECT_EQ(rep.status, 0) << rep.log << texte;
      EXPECT_TRUE(rep.ended) << rep.log;
      for (const auto& f : rep.faults) ADD_FAILURE() << f;
      double bas = 1e9;
      for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
        if (m.kind == rs274_check::Motion::Feed) bas = std::min(bas, m.end.z);
      EXPECT_NEAR(bas, -34.554, 1e-3) << texte;
      continue;
    }
    const std::string quoi = std::string("Choisir un outil dont la longueur utile atteint ") + c.profondeur + " mm" +
                             (c.debouchant ? ", ou percer le trou en partie par l'autre face, dans une autre phase" : "");
    char longueur[16];
    std::snprintf(longueur, sizeof longueur, "%g", c.longUtil);
    app::Messages messages;
    {
      rt::MsgBoxRecorder boxes;
      app::Recalculer(*d, messages);
      EXPECT_EQ(op->Etat, -1);
      ASSERT_GE(boxes.Count(), 1u);
      EXPECT_EQ(boxes.calls[0].title, "ARDEL  : PERCAGE TROU");
      EXPECT_EQ(boxes.calls[0].text, std::string("TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non "
                                                 "traitée\r\nProfondeur : ") +
                                         c.profondeur + " mm (de l'entrée du trou à la pointe de l'outil)\r\nLongueur "
                                         "utile de l'outil : " + longueur + " mm\r\n" + quoi);
    }
    // Computed for a drill long enough, coded with this one.
    foret->LongUtil = 90;
    app::Recalculer(*d, messages);
    ASSERT_EQ(op->Etat, 0);
    foret->LongUtil = c.longUtil;
    char longueurCode[16];
    std::snprintf(longueurCode, sizeof longueurCode, "%.3f", c.longUtil);
    rt::MsgBoxRecorder boxes;
    app::Coder(d, dir, "essai", messages);
    EXPECT_FALSE(fs::exists(dir / "TROU.ngc"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "ARDEL SW");
    EXPECT_EQ(boxes.calls[0].text, std::string("OPERATION TROU PERCAGE NON CODEE\r\nTROU PLUS PROFOND QUE LA LONGUEUR "
                                               "UTILE DE L'OUTIL\r\nPosition : X 20 Y 25 Z -") +
                                       c.profondeur + "\r\nProfondeur : " + c.profondeur +
                                       " mm\r\nLongueur utile de l'outil FORET D8.5 : " + longueurCode + " mm\r\n" + quoi +
                                       "\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération "
                                       "de la phase n'est codée");
  }
}

// A plate 100 x 50 x 20 of ours, its top at Z 0, everything 10 deep: a bay x 10..38 open at both
// ends (y 0 and 50), a neck 11 wide (y 18.5..29.5) from x 38 to 58, a closed chamber x 58..88,
// y 10..40; the floor picked alone (an open pocket), roughed by the Ø12 leaving 0.3 mm on the
// walls. The Ø12 needs 12.6 mm: no pass of it goes through the neck, the chamber's passes could
// only be plunged into the stock and are left out. The recalculation says what they leave, in the
// program's frame (G54 at X10 Y-5 of the assembly): the tool's reach in the chamber, x 58 +
// sqrt(6.3² - 5.5²) - 6.3 = 54.772 .. 88, y 10 .. 40, so X44.772..78, Y15..45; the roughing is
// coded and runs clear of the walls.
TEST(PocheOuverteChambre, WhatTheRoughingLeavesBeyondANeckIsNamedAndTheRoughingRuns) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("poche_chambre");
  const fs::path& dir = dossier.p;
  auto d = Document("PLATINE.NC");
  d->Origines->Item(1)->DecalX = 0.01;
  d->Origines->Item(1)->DecalY = -0.005;
  d->Outils->Add(Fraise(12));
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NumPhase = 1;
  eu->TypeEU = 4;
  eu->NomEU = "PLATINE";
  d->Entites->Add(eu);
  auto profil = [&](double kind, std::initializer_list<std::array<double, 2>> points) {
    Add(*eu->colProfils, {-2, 4, kind, 1, 0, 0, 0, 0});
    for (const auto& p : points) Add(*eu->colProfils, {0, p[0] / 1000, p[1] / 1000, -0.01, 0.01, 0, 0, 0});
  };
  profil(4, {{38, 0}, {38, 18.5}, {58, 18.5}, {58, 10}, {88, 10}, {88, 40}, {58, 40}, {58, 29.5}, {38, 29.5}, {38, 50}});
  profil(5, {{38, 50}, {10, 50}});
  profil(4, {{10, 50}, {10, 0}});
  profil(5, {{10, 0}, {38, 0}});
  auto ebauche = Operation(23, "POCHE EBAUCHE");
  ebauche->NomEU = "PLATINE";
  ebauche->Profondeur = 10;
  ebauche->Passe = 4;
  ebauche->SurepXY = 0.3;
  ebauche->Pas = 50;
  ebauche->GardeAccoste = 2;
  d->Operations->Add(ebauche);
  eu->colIDOper->Add(ebauche->IDOper);
  app::Messages messages;
  {
    rt::MsgBoxRecorder boxes;
    app::Recalculer(*d, messages);
    ASSERT_EQ(ebauche->Etat, 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "AVERTISSEMENT ARDEL");
    EXPECT_EQ(boxes.calls[0].text,
              "POCHE EBAUCHE PLATINE\r\nZONE NON EBAUCHEE\r\nDe X 44.772 à X 78, de Y 15 à Y 45\r\nAucune ouverture ne "
              "l'atteint : le passage qui y mène est plus étroit que l'outil D12 avec sa surépaisseur (12.6 mm)\r\n"
              "Choisir un outil d'ébauche plus petit, ou ébaucher cette zone dans une poche à part");
  }
  app::Coder(d, dir, "essai", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  const fs::path programme = dir / "PLATINE.ngc";
  ASSERT_TRUE(fs::exists(programme));
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  EXPECT_GT(rep.samples, 100);
  // Nothing of the roughing goes past the bay's side of the neck: 38 - sqrt(6.3² - 5.5²) = 34.928
  // in the assembly, X24.928 in the program.
  double xMax = -1e9;
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (m.kind != rs274_check::Motion::Traverse) xMax = std::max(xMax, std::max(m.start.x, m.end.x));
  EXPECT_NEAR(xMax, 34.928, 1e-3);
}
