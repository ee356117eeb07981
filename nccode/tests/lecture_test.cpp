// Reading of the turning profiles from the document's roughing and groove operations.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/EtatCodage.h"
#include "nccode/tests/banc.h"
#include "runtime/msgbox.h"

using banc::R;

namespace {

class Lecture : public banc::Banc {
protected:
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  std::shared_ptr<ModeleEntite> entite = std::make_shared<ModeleEntite>();

  void SetUp() override {
    Banc::SetUp();
    doc->NumPhaseCour = 1;
    auto outil = std::make_shared<ModeleOutil>();
    outil->IdOutil = 5;
    outil->NumPhase = 1;
    doc->Outils->Add(outil);
    auto autre = std::make_shared<ModeleOutil>();
    autre->IdOutil = 6;
    autre->NumPhase = 2;
    doc->Outils->Add(autre);
    auto o = std::make_shared<ModeleOrigine>();
    o->NumOrigine = 1;
    o->DecalZ = 0.1;
    doc->Origines->Add(o);
    entite->IDEU = 7;
    entite->colIDOper->Add(31);
    entite->colIDOper->Add(32);
    // A contour of kind 110, orientation 101: radius 20 from z 0 to z -30, then out to 30.
    auto& p = *entite->colProfils;
    for (double v : {-2.0, 110.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) p.Add(v);
    R(p, 0, 20, 0);
    R(p, 0, 20, -30);
    R(p, 0, 30, -30);
    doc->Entites->Add(entite);
    nc::Etat().doc = doc;
    V(8145) = 2;  // diameter programming
  }
  void TearDown() override {
    nc::Etat().doc.reset();
    Banc::TearDown();
  }

  std::shared_ptr<ModeleOperation> Operation(int type, long outil = 5) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = static_cast<std::int16_t>(type);
    op->IDEU = 7;
    op->NumOutil = outil;
    op->NumOrigine = 1;
    doc->Operations->Add(op);
    return op;
  }
};

std::vector<double> Valeurs(const rt::ValueCollection& l) { return l.raw(); }

void ExpectRecords(const rt::ValueCollection& l, const std::vector<std::vector<double>>& attendu) {
  ASSERT_EQ(l.Count(), static_cast<long>(8 * attendu.size()));
  for (size_t r = 0; r < attendu.size(); ++r)
    for (size_t j = 0; j < attendu[r].size(); ++j)
      EXPECT_NEAR(l.Item(static_cast<long>(8 * r + j + 1)), attendu[r][j], 1e-12)
          << "record " << r + 1 << " value " << j + 1;
}

}  // namespace

TEST_F(Lecture, RoughingProfileWithLeadInOverrunAndClosing) {
  auto op = Operation(110);
  op->GardeDegage = 2;
  op->Depasse = 1;
  op->GardeAccoste = 3;
  auto& t = *op->colTrajet;
  R(t, -2, 0, 0);
  R(t, 0, 30, 5);
  R(t, -6, 35, 0);
  R(t, 0, 40, 1);
  R(t, 1, 40, -5, 30, -5);
  nc::LectureProfils();
  auto& e = nc::Etat();
  ASSERT_EQ(e.profils.Count(), 1);
  const auto& p = *e.profils(1);
  EXPECT_EQ(p.IDProfil, 1);
  EXPECT_EQ(p.IDEU, 7);
  EXPECT_EQ(p.decZ, 100);
  EXPECT_EQ(p.NbrePoints, 6);
  ASSERT_EQ(p.colIDOper->Count(), 2);
  EXPECT_EQ((*p.colIDOper)(2), 32);
  ExpectRecords(*p.colPt, {{-2, 110, 101},
                           {0, 0.040, 0, 0.002},      // lead-in, clear by GardeDegage
                           {0, 0.040, 0, 0},
                           {0, 0.040, 0, -0.030},
                           {0, 0.060, 0, -0.030},
                           {0, 0.060, 0, -0.031},     // overrun
                           {0, 0.066, 0, -0.031}});   // closing, out by GardeAccoste
  ExpectRecords(*p.colBrut, {{-6, 0.070, 0, 0},
                             {0, 0.080, 0, 0.001},
                             {1, 0.080, 0, -0.005, 0, 0.060, 0, -0.005}});
}

TEST_F(Lecture, GrooveFirstThenRoughingOfTheSameEntity) {
  Operation(112);
  auto rough = Operation(110);
  Operation(110, 6);  // its tool belongs to another phase: no profile from it
  nc::LectureProfils();
  auto& e = nc::Etat();
  ASSERT_EQ(e.profils.Count(), 1);
  const auto& p = *e.profils(1);
  EXPECT_EQ(p.Inverse, 0);
  // Rebuilt by the roughing: its lead-in and closing (no overrun: Depasse 0) fall on the
  // contour's first and last points (its clearances 0) and take their places: a block that moves
  // nowhere is not written, and the cycle counts its contour's blocks from NbrePoints.
  EXPECT_EQ(p.NbrePoints, 3);
  ExpectRecords(*p.colPt, {{-2, 110, 101}, {0, 0.040, 0, 0}, {0, 0.040, 0, -0.030}, {0, 0.060, 0, -0.030}});
  EXPECT_EQ(p.colIDOper->Count(), 4);  // appended by both operations
  EXPECT_TRUE(p.colBrut->Count() == 0);
  (void)rough;
}

TEST_F(Lecture, GroovesWithoutProfileOption) {
  Operation(112);
  L(8568) = -1;
  nc::LectureProfils();
  EXPECT_EQ(nc::Etat().profils.Count(), 0);
}

// Bridging the grooves of a profile leaves the document's contour as it was.
TEST_F(Lecture, DocumentContourIsLeftUnchanged) {
  auto& p = *entite->colProfils;
  p.Clear();
  for (double v : {-2.0, 112.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) p.Add(v);
  R(p, 0, 20, 0);
  R(p, 0, 20, -10);
  R(p, 0, 15, -10);
  R(p, 0, 15, -20);
  R(p, 0, 25, -20);
  R(p, 0, 25, -30);
  const auto avant = Valeurs(p);
  {
    auto op = Operation(110);
    op->GardeDegage = 2;
    op->GardeAccoste = 3;
  }
  L(8568) = -1;
  nc::Etat().procede = "T";
  rt::MsgBoxRecorder boxes;
  nc::LectureProfils();
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Valeurs(p), avant);
  // The profile holds the bridged contour: lead-in, five points, closing.
  ASSERT_EQ(nc::Etat().profils.Count(), 1);
  EXPECT_EQ(nc::Etat().profils(1)->NbrePoints, 7);
  EXPECT_NEAR(nc::Etat().profils(1)->colPt->Item(8 * 4 + 2), 0.040, 1e-12);  // bridge at Ø40
  EXPECT_NEAR(nc::Etat().profils(1)->colPt->Item(8 * 4 + 4), -0.020, 1e-12);
}

// ---- dispatch of the bar feed and the groove coders ----------------------------------------

namespace {

// A turning operation coded through the dispatch, X in diameter: syntax p writes "S<p> X Z"
// (banc), with the corrector D (8090) and the offset side G (8083) on syntax 8 and the groove
// bottom U (8014) and W (8016) on syntax 22.
class DispatchTournage : public banc::Banc {
protected:
  void SetUp() override { Definir(); }
  void Definir() {
    Preparer({{8, {6090, 6083}}, {22, {6014, 6016}}});
    for (auto [numero, adresse, variable] :
         {std::tuple{6014, " U", 8014}, std::tuple{6016, " W", 8016}}) {
      auto w = std::make_shared<PPWord>();
      w->Numero = static_cast<std::int16_t>(numero);
      w->Adresse = adresse;
      w->Decimales = 3;
      PPToken t;
      t.Code = static_cast<std::int16_t>(variable);
      w->Expression.Add(t);
      nc::Etat().pp.MotsNumeriques.Add(w);
    }
    nc::Etat().pp.TempsTour1 = 0.05;
    V(8145) = 2;
  }
  void TearDown() override {
    nc::Etat().doc.reset();
    Banc::TearDown();
  }
};

// Records in millimetres (x as a radius, z); a -2 marker opens each profile.
using Points = std::vector<std::pair<double, double>>;
void Profils(rt::ValueCollection& c, const std::vector<Points>& profils) {
  for (const auto& p : profils) {
    R(c, -2, 0.5, 0);  // a marker keeps its x: never doubled, never written
    for (auto [x, z] : p) R(c, 0, x, z);
  }
}

}  // namespace

TEST_F(DispatchTournage, BarFeedAndGrooveCoders) {
  // A plunged groove: in at Z -10 and at Z -14 (records 3 to 7 after the start).
  const Points plonge = {{12, 2}, {12, -10}, {10, -10}, {12, -10}, {12, -14}, {10, -14}, {12, -14}};
  struct Cas {
    int type;
    std::int16_t cycle;  // logical 8557
    double cor2;         // 8042
    std::vector<Points> trajet, trajet2;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {100, 0, 0, {}, {}, {"S10 X0 Z0", "S32 X0 Z0", "S11 X0 Z0"}},
      // Plunging as a cycle: bottom from record 6, end at the last record but one, reached by a
      // rapid block first.
      {121, -1, 0, {plonge}, {}, {"S10 X0 Z0", "S12 X20 Z-14", "S22 X20 Z-14 U24 W-14", "S11 X20 Z-14"}},
      // Move by move without a second corrector: the second list.
      {122, 0, 0, {plonge}, {{{10, -2}, {10, -5}, {12, -5}}},
       {"S10 X0 Z0", "S13 X20 Z-5", "S13 X24 Z-5", "S11 X24 Z-5"}},
      // With a second corrector: records 1 to 7 on corrector 2, then record 4 (the start) and
      // records 7 to the end on corrector 1.
      {122, 0, 3, {plonge}, {},
       {"S10 X0 Z0", "S8 X0 Z0 D3 G1", "S13 X24 Z-10", "S13 X20 Z-10", "S13 X24 Z-10",
        "S13 X24 Z-14", "S13 X20 Z-14", "S8 X20 Z-14 D1 G1", "S13 X20 Z-14", "S13 X24 Z-14",
        "S11 X24 Z-14"}},
      // Finishing one flank: no corrector change.
      {123, 0, 3, {{{12, 2}, {12, -10}, {10, -10}}}, {},
       {"S10 X0 Z0", "S14 X24 Z-10", "S14 X20 Z-10", "S11 X20 Z-10"}},
      // Two flanks: the first on corrector 2 with the offset side reversed, both in force before
      // the operation's start; its end without retract after the first flank, corrector 1, and
      // the operation's start again for the second flank, with the side restored.
      {124, 0, 3, {{{12, 2}, {12, -10}, {10, -10}}, {{12, -20}, {12, -14}, {10, -14}}}, {},
       {"S8 X0 Z0 D3 G-1", "S10 X0 Z0", "S14 X24 Z-10", "S14 X20 Z-10", "S11 X20 Z-10",
        "S8 X20 Z-10 D1 G-1", "S10 X20 Z-10", "S14 X24 Z-14", "S14 X20 Z-14", "S11 X20 Z-14"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.type * 10 + c.cor2);
    Definir();
    auto doc = std::make_shared<ModeleDocument>();
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = static_cast<std::int16_t>(c.type);
    Profils(*op->colTrajet, c.trajet);
    Profils(*op->colTrajet2, c.trajet2);
    doc->Operations->Add(op);
    nc::Etat().doc = doc;
    L(8557) = c.cycle;
    V(8041) = 1;
    V(8042) = c.cor2;
    V(8083) = 1;
    V(8144) = 1;
    rt::MsgBoxRecorder boxes;
    ASSERT_TRUE(nc::CodageTrajet(1));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Lignes(), c.attendu);
    EXPECT_EQ(V(8083), 1);
    EXPECT_EQ(L(8521), 0);
    if (c.type == 100) EXPECT_NEAR(nc::Etat().tempsHorsCoupeOutil, 0.05, 1e-12);
  }
}

// Without the post-processor's bridging, the roughing's contour passes over the groove its C
// insert (80° on a Kr 95° holder) cannot go down: the same bridge at Ø40 as with it. The
// groove pocketing's contour of the same profile keeps the groove: the floor at Ø30.
TEST_F(Lecture, RoughingContourPassesOverTheGrooveItsInsertCannotGoDown) {
  auto& p = *entite->colProfils;
  p.Clear();
  for (double v : {-2.0, 112.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) p.Add(v);
  R(p, 0, 20, 0);
  R(p, 0, 20, -10);
  R(p, 0, 15, -10);
  R(p, 0, 15, -20);
  R(p, 0, 25, -20);
  R(p, 0, 25, -30);
  auto& o = *doc->Outils->Item(1);
  o.TypePlaquette = "C";
  o.AnglePointe = 80;
  o.Kr = 95;
  o.RayonBec = 0.8;
  L(8568) = 0;
  nc::Etat().procede = "T";
  rt::MsgBoxRecorder boxes;
  for (const int type : {110, 112}) {
    SCOPED_TRACE(type);
    doc->Operations->Clear();
    Operation(type);
    nc::LectureProfils();
    ASSERT_EQ(nc::Etat().profils.Count(), 1);
    const auto& c = *nc::Etat().profils(1)->colPt;
    std::vector<std::array<double, 2>> points;
    for (long k = 9; k + 7 <= c.Count(); k += 8) points.push_back({c.Item(k + 1) * 1000, c.Item(k + 3) * 1000});
    // The roughing's: the bridged contour, its lead-in and closing (clearances 0) falling on its
    // first and last points and taking their places.
    const std::vector<std::array<double, 2>> attendu =
        type == 110 ? std::vector<std::array<double, 2>>{{40, 0}, {40, -10}, {40, -20}, {50, -20}, {50, -30}}
                    : std::vector<std::array<double, 2>>{{40, 0}, {40, -10}, {30, -10}, {30, -20}, {50, -20}, {50, -30}};
    ASSERT_EQ(points.size(), attendu.size());
    for (size_t i = 0; i < attendu.size(); ++i) {
      EXPECT_NEAR(points[i][0], attendu[i][0], 1e-9) << i;
      EXPECT_NEAR(points[i][1], attendu[i][1], 1e-9) << i;
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

// The roughing's stock outline stands in front of the bar's face by the operation's clearance
// (at least 1 mm), or in front of the contour's start by it when no bar is known. A contour that
// starts behind the bar's face (picked behind the part's front) begins at the outline's front,
// along the axis at its start's Ø40; one whose lead-in point is clear of the bar keeps it.
TEST_F(Lecture, AContourStartingInsideTheBarBeginsAtTheFrontOfItsStockOutline) {
  struct Cas {
    const char* nom;
    double depart, avantBrut, garde, entree;  // mm
  };
  const Cas cas[] = {
      {"behind the part's front", -15, 3, 2, 3},
      {"from the front face", 0, 3, 2, 2},
      {"no bar known", -15, -13, 2, -13},
      {"clearance under 1 mm", -15, 3, 0.5, 3},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    while (doc->Operations->Count() > 0) doc->Operations->Remove(1);
    auto& p = *entite->colProfils;
    p.Clear();
    for (double v : {-2.0, 110.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) p.Add(v);
    R(p, 0, 20, c.depart);
    R(p, 0, 20, -30);
    R(p, 0, 30, -30);
    auto op = Operation(110);
    op->GardeDegage = c.garde;
    auto& t = *op->colTrajet;
    R(t, -2, 0, 0);
    R(t, 0, 30, 5);
    R(t, -6, 0, 0);
    R(t, 0, 20, c.avantBrut);
    R(t, 0, 32, c.avantBrut);
    nc::LectureProfils();
    const auto& pt = *nc::Etat().profils(1)->colPt;
    EXPECT_NEAR(pt.Item(10), 0.040, 1e-12);
    EXPECT_NEAR(pt.Item(12), c.entree / 1000, 1e-12);
    EXPECT_NEAR(pt.Item(20), c.depart / 1000, 1e-12);
  }
}
