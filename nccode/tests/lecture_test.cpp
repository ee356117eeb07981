// Reading of the turning profiles from the document's roughing and groove operations.

#include <gtest/gtest.h>

#include <cmath>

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
  // Rebuilt by the roughing: lead-in and closing (no overrun: Depasse 0).
  EXPECT_EQ(p.NbrePoints, 5);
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
  Operation(110);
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
