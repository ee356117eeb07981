// Axial drilling: point length, depth rules, positions per hole kind, peck tables, refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

// A hole description of the given kind with its entry point (x, y, z) and first Hauteur.
rt::Values Hole(double kind, double x, double y, double z, double h = 0) {
  auto g = rt::NewValues();
  for (double v : {-2.0, 0.0, kind, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, x, y, z, h, 0.0, 0.0, 0.0})
    g->Add(v);
  return g;
}

// The path as (radius, z) points; every record a straight point with y 0.
std::vector<std::pair<double, double>> Path(const rt::ValueCollection& c) {
  std::vector<std::pair<double, double>> p;
  EXPECT_EQ(c.Item(1), -2);
  for (long i = 9; i + 7 <= c.Count(); i += 8) {
    EXPECT_EQ(c.Item(i), 0);
    EXPECT_EQ(c.Item(i + 2), 0);
    p.push_back({c.Item(i + 1), c.Item(i + 3)});
  }
  return p;
}

void ExpectPath(const rt::ValueCollection& c, const std::vector<std::pair<double, double>>& want) {
  const auto p = Path(c);
  ASSERT_EQ(p.size(), want.size());
  for (size_t k = 0; k < p.size(); ++k) {
    EXPECT_NEAR(p[k].first, want[k].first, 1e-12) << k;
    EXPECT_NEAR(p[k].second, want[k].second, 1e-12) << k;
  }
}

// Peck drilling on the axis from z 0, no clearance, a flat tool: travel 10 mm.
struct PeckCase {
  const char* name;
  int type;
  double Passe, DerPasse;
  std::vector<double> z;  // mm, the points after the start
};

TEST(TurningPercer, PeckTables) {
  const std::vector<PeckCase> cases = {
      {"q 3.33: four equal pecks", 142, 3, 0, {-2.5, -5, -7.5, -10, 0}},
      {"q 3.03: the remainder adds no peck", 142, 3.3, 0, {-10.0 / 3, -20.0 / 3, -10, 0}},
      {"last pass kept apart", 142, 4, 2, {-4, -8, -10, 0}},
      {"full retract after each peck", 143, 3, 0, {-2.5, 0, -5, 0, -7.5, 0, -10, 0}},
      {"plain drilling", 141, 3, 0, {-10, 0}},
  };
  for (const PeckCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Case c;
    c.op->Typoper = static_cast<model::Integer>(pc.type);
    c.op->ProfFilet = 10;
    c.op->Passe = pc.Passe;
    c.op->DerPasse = pc.DerPasse;
    c.out->Diametre = 10;
    ClassTraj().TPercer(*c.op, Hole(103, 0, 0, 0), 0, *c.out);
    EXPECT_EQ(c.op->Etat, 0);
    std::vector<std::pair<double, double>> want = {{0, 0}};
    for (double z : pc.z) want.push_back({0, z / 1000});
    ExpectPath(*c.op->colTrajet, want);
    for (const auto& f : toolpath_check::CheckStructure(*c.op)) ADD_FAILURE() << f;
    ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
    ASSERT_TRUE(c.op->FilTrajet && c.op->FilTrajet2);
    EXPECT_NE(c.op->FilTrajet, c.op->FilTrajet2);
  }
}

TEST(TurningPercer, PointLengthAndDepthRules) {
  const double hP = 5 / std::tan(59 * M_PI / 180);  // D 10, D2 0, 118 degrees
  struct D {
    const char* name;
    int type;
    double angle;
    double zEnd;  // m
  };
  const std::vector<D> cases = {
      {"118 degree drill", 141, 118, -(10 - 0.5 + hP + 1) / 1000},
      {"point angle 180: no point", 141, 180, -(10 - 0.5 + 1) / 1000},
      {"point angle 0", 141, 0, -(10 - 0.5 + 1) / 1000},
      {"point angle 360", 141, 360, -(10 - 0.5 + 1) / 1000},
      {"negative angle", 141, -118, -(10 - 0.5 + 1) / 1000},
      {"type 180 takes Profondeur", 180, 118, -(12 + hP + 1) / 1000},
      {"type 170 takes the Hauteur as it is", 170, 118, -0.007},
  };
  for (const D& d : cases) {
    SCOPED_TRACE(d.name);
    Case c;
    c.op->Typoper = static_cast<model::Integer>(d.type);
    c.op->ProfFilet = 10;
    c.op->Profondeur = 12;
    c.op->SurepZ = 0.5;
    c.op->Depasse = 1;
    c.op->GardeZ = 2;
    c.out->Diametre = 10;
    c.out->AnglePointe = d.angle;
    ClassTraj().TPercer(*c.op, Hole(103, 0, 0, 0, 0.007), 0, *c.out);
    EXPECT_EQ(c.op->Etat, 0);
    ExpectPath(*c.op->colTrajet, {{0, 0.002}, {0, d.zEnd}, {0, 0.002}});
  }
}

TEST(TurningPercer, PositionsPerHoleKind) {
  {
    SCOPED_TRACE("parallel to the axis: at the radius of the entry point");
    Case c;
    c.op->Typoper = 141;
    c.op->ProfFilet = 10;
    c.op->GardeZ = 2;
    ClassTraj().TPercer(*c.op, Hole(105, 0.006, 0.008, -0.005), 0, *c.out);
    ExpectPath(*c.op->colTrajet, {{0.010, -0.003}, {0.010, -0.015}, {0.010, -0.003}});
  }
  {
    SCOPED_TRACE("radial: pecked along x, z unchanged");
    Case c;
    c.op->Typoper = 142;
    c.op->ProfFilet = 10;
    c.op->GardeZ = 2;
    c.op->Passe = 5;
    ClassTraj().TPercer(*c.op, Hole(106, 0.020, 0, -0.010), 0, *c.out);
    // Travel 12 mm from r 22: q 2.4, three pecks of 4 mm, the last one the bottom.
    ExpectPath(*c.op->colTrajet,
               {{0.022, -0.010}, {0.018, -0.010}, {0.014, -0.010}, {0.010, -0.010},
                {0.022, -0.010}});
  }
  {
    SCOPED_TRACE("type 104 ignores the geometry");
    Case c;
    c.op->Typoper = 104;
    c.op->GardeZ = 2;
    c.op->SurepZ = 0.5;
    c.out->LongUtil = 30;
    ClassTraj().TPercer(*c.op, Hole(0, 0, 0, 0), 100, *c.out);
    ExpectPath(*c.op->colTrajet, {{0, 0.102}, {0, 0.0705}, {0, 0.102}});
  }
  {
    SCOPED_TRACE("type 105 spots to the diameter; without geometry at zCompMax");
    Case c;
    c.op->Typoper = 105;
    c.op->GardeZ = 2;
    c.op->Diam = 6;
    c.out->AnglePointe = 90;
    c.out->Diametre = 10;
    ClassTraj().TPercer(*c.op, Hole(0, 0, 0, 0), 100, *c.out);
    ExpectPath(*c.op->colTrajet, {{0, 0.102}, {0, 0.097}, {0, 0.102}});
  }
}

// Without a usable hole kind every point would lie at the origin; a point angle between 180
// and 360 degrees gives a negative point length (a hole 200 degrees, D 10: -0.88 mm short).
// Both are refused with what to correct.
TEST(TurningPercer, Refusals) {
  struct R {
    const char* name;
    double kind;
    double angle;
    const char* description;
  };
  const char* pasUnTrou =
      "L'entité n'est pas un trou sur l'axe, parallèle à l'axe ou radial : sélectionner un tel "
      "trou pour ce perçage.";
  for (const R& r : std::vector<R>{
           {"hole kind 0", 0, 118, pasUnTrou},
           {"hole kind 101", 101, 118, pasUnTrou},
           {"point angle 270", 103, 270,
            "Angle de pointe de l'outil de 270° : au-delà de 180° la pointe serait creuse. "
            "Corriger l'angle de pointe de l'outil."},
           {"point angle 200", 103, 200,
            "Angle de pointe de l'outil de 200° : au-delà de 180° la pointe serait creuse. "
            "Corriger l'angle de pointe de l'outil."}}) {
    SCOPED_TRACE(r.name);
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->Typoper = 141;
    c.op->ProfFilet = 10;
    c.out->Diametre = 10;
    c.out->AnglePointe = r.angle;
    ClassTraj().TPercer(*c.op, Hole(r.kind, 0.01, 0, 0), 0, *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              std::string("Tracé de la trajectoire de perçage\r\n") + r.description);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
  }
  // A peck depth of 0 divides by zero.
  rt::MsgBoxRecorder boxes;
  Case c;
  c.op->Typoper = 143;
  c.op->ProfFilet = 10;
  ClassTraj().TPercer(*c.op, Hole(103, 0, 0, 0), 0, *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Tracé de la trajectoire de perçage\r\nDivision par zéro");
}

}  // namespace

// A drill goes into the hole from its clearance in front of the entry to its tip: a Ø10 118°
// drill 10 deep, 0.5 left at the bottom, 1 past it: 10 - 0.5 + 5 / tan 59° + 1 = 13.504 mm. Its
// flutes must reach that far, as a milling drill's do: refused with 13.5, drilled with 13.51 or
// with no useful length known; the advice to drill partly from the other end is given for a hole
// that goes through only. A radial hole is not held so.
TEST(TurningPercer, ADrillIsRefusedPastItsUsefulLength) {
  struct L {
    const char* name;
    double kind, longUtil, debouchant;
    bool refuse;
  };
  const std::string texte = "TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non traitée\r\nProfondeur : "
                            "13.504 mm (de l'entrée du trou à la pointe de l'outil)\r\nLongueur utile de l'outil : 13.5 mm"
                            "\r\nChoisir un outil dont la longueur utile atteint 13.504 mm";
  for (const L& l : std::vector<L>{{"blind, 13.5", 103, 13.5, 0, true},
                                   {"through, 13.5", 103, 13.5, 1, true},
                                   {"13.51", 103, 13.51, 1, false},
                                   {"no useful length", 103, 0, 1, false},
                                   {"radial, 13.5", 106, 13.5, 1, false}}) {
    SCOPED_TRACE(l.name);
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->Typoper = 142;
    c.op->NomOper = "PERCAGE";
    c.op->NomEU = "TROU";
    c.op->ProfFilet = 10;
    c.op->SurepZ = 0.5;
    c.op->Depasse = 1;
    c.op->GardeZ = 2;
    c.op->Passe = 4;
    c.out->Diametre = 10;
    c.out->AnglePointe = 118;
    c.out->LongUtil = l.longUtil;
    auto g = Hole(l.kind, l.kind == 106 ? 0.03 : 0, 0, 0);
    g->Set(5, l.debouchant);
    ClassTraj().TPercer(*c.op, g, 0, *c.out);
    EXPECT_EQ(c.op->Etat, l.refuse ? -1 : 0);
    if (!l.refuse) {
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_GT(c.op->colTrajet->Count(), 0);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().title, "ARDEL  : PERCAGE TROU");
    EXPECT_EQ(boxes.Last().text,
              texte + (l.debouchant == 1 ? ", ou percer le trou en partie depuis l'autre bout de la pièce, dans une autre phase"
                                         : ""));
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
  }
}

// A drill whose record gives a maximum depth of pass of 4 into the same hole, 13.504 mm from its
// mouth to the tip: a drilling (140), fed down in one pass, is computed and said, naming the
// depth, the tool's pass and the cycles that peck; a peck drilling (142, 143) of passes no deeper
// than 4 says nothing, one of 5 is said with its passes; a hole no deeper than the pass (a
// drill's ApMaxi of 14) or a tool that gives none says nothing.
TEST(TurningPercer, AHoleDeeperThanTheDrillsPassIsSaid) {
  struct P {
    int type;
    double passe, apMaxi;
    const char* descend;  // how the warning says it goes down, empty when none
  };
  for (const P& p : std::vector<P>{{140, 0, 4, "en une seule passe"},
                                   {142, 4, 4, ""},
                                   {143, 3, 4, ""},
                                   {143, 5, 4, "par passes de 5 mm"},
                                   {140, 0, 14, ""},
                                   {140, 0, 0, ""}}) {
    SCOPED_TRACE(std::to_string(p.type) + " " + std::to_string(p.passe) + " " + std::to_string(p.apMaxi));
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->Typoper = p.type;
    c.op->NomOper = "PERCAGE";
    c.op->NomEU = "TROU";
    c.op->ProfFilet = 10;
    c.op->SurepZ = 0.5;
    c.op->Depasse = 1;
    c.op->GardeZ = 2;
    c.op->Passe = p.passe;
    c.out->Diametre = 10;
    c.out->AnglePointe = 118;
    c.out->ApMaxi = p.apMaxi;
    ClassTraj().TPercer(*c.op, Hole(103, 0, 0, 0), 0, *c.out);
    EXPECT_EQ(c.op->Etat, 0);
    EXPECT_GT(c.op->colTrajet->Count(), 0);
    if (!*p.descend) {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().title, "AVERTISSEMENT ARDEL");
    EXPECT_EQ(boxes.Last().text, "OPERATION TROU PERCAGE : TROU PLUS PROFOND QUE LA PASSE DE L'OUTIL\r\nProfondeur : 13.504 mm "
                                 "(de l'entrée du trou à la pointe de l'outil)\r\nProfondeur de passe maxi de l'outil : 4 mm\r\n"
                                 "Le perçage descend " + std::string(p.descend) +
                                     " : choisir un perçage débourrage ou brise-copeaux, de 4 mm de passe au plus");
  }
}
