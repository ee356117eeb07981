// Operations confirmed without ever being shown (a template's second line, a copied entity's)
// get what showing them would have given: the tool side of a contour, the final circle, the
// turning overruns and plunge widths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>
#include <filesystem>

#include "gui/operation/DlgOperationForm.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"

using namespace oper;
namespace fs = std::filesystem;

namespace {

struct Derive : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("oper_derive_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<DlgOperationForm> f = std::make_unique<DlgOperationForm>();
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();

  void SetUp() override {
    fs::create_directories(dir);
    rt::SetSettingsFile((dir / "registre.txt").string());
    doc->NumPhaseCour = 1;
    doc->NumOrigineCour = 1;
    auto o = std::make_shared<ModeleOrigine>();
    o->NumOrigine = 1;
    doc->Origines->Add(o);
    f->doc = doc;
    f->ModifEU = 0;
    f->tbEU->setText("POCHE");
    f->chkSimul->setChecked(true);
  }
  void TearDown() override {
    rt::SetSettingsFile("");
    fs::remove_all(dir);
  }

  std::shared_ptr<ModeleOutil> Outil(int id, double diametre) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = id;
    t->NumOutil = id;
    t->NumOrdre = id;
    t->NumPhase = 1;
    t->Diametre = diametre;
    t->FamilOutil = "FR";
    t->Designation = "Fraise " + std::to_string(id);
    // Cutting data a milling operation is fed by (a feed of 0 is refused at OK).
    t->Vc = 120;
    t->Fz = 0.05;
    t->NbDents = 2;
    t->Fb = 3820;
    t->Vf = 382;
    doc->Outils->Add(t);
    return t;
  }
  // A turning phase's tools: T1 a turning tool of nose radius 0.8, T2 a 3 mm grooving blade of
  // nose radius 0.2.
  std::pair<std::shared_ptr<ModeleOutil>, std::shared_ptr<ModeleOutil>> OutilsTournage() {
    f->TypePhase = "T";
    auto tour = Outil(1, 0);
    tour->FamilOutil = "TE";
    tour->RayonBec = 0.8;
    auto lame = Outil(2, 0);
    lame->FamilOutil = "TE";
    lame->SousFamilOutil = "G";
    lame->DimPlaquette = 3;
    lame->RayonBec = 0.2;
    return {tour, lame};
  }
  // A row of the list for op, with the tool at position pos of the document.
  void Ligne(const std::shared_ptr<ModeleOperation>& op, long pos) {
    f->DocOper().Operations->Add(op);
    ClassEU eu = EnregistrementOutil(*doc->Outils->Item(pos), static_cast<std::int32_t>(pos), f->TypePhase == "T");
    eu.OpPos = static_cast<std::int32_t>(f->DocOper().Operations->Count());
    f->LignesOper->Add(eu);
  }
  void Geometrie(const std::vector<double>& v) {
    doc->GeomCour->Clear();
    for (double x : v) doc->GeomCour->Add(x);
  }
};

// A 40 x 40 mm pocket of kind 2, walls from (0, 0) to (0.04, 0.04), top at Z 0.
std::vector<double> Poche40() {
  std::vector<double> g{-2, 3, 2, 0, 0, 0, 0, 0};
  const double pts[][2] = {{0, 0}, {0.04, 0}, {0.04, 0.04}, {0, 0.04}, {0, 0}};
  for (const auto& p : pts) g.insert(g.end(), {0, p[0], p[1], 0, 0, 0, 0, 0});
  return g;
}

std::shared_ptr<ModeleOperation> Contour(const std::string& nom, int sensRot, int aval) {
  auto op = std::make_shared<ModeleOperation>();
  op->Typoper = 25;
  op->NomOper = nom;
  op->SensRot = static_cast<std::int16_t>(sensRot);
  op->Aval = static_cast<std::int16_t>(aval);
  op->Profondeur = 5;
  op->Passe = 5;
  op->GardeZ = 2;
  op->Zsecu = 20;
  // Tangent leads a control's radius compensation can follow with the Ø10 cutter (above
  // 5 √2 = 7.07 mm): a shorter one is enlarged with a warning.
  op->GardeAccoste = 8;
  op->GardeDegage = 8;
  op->Pas = 50;
  op->Deport = 0;  // what a template line holds before anyone shows it
  op->Vf = 382;
  return op;
}

}  // namespace

// Both contours of the pocket, the first shown and the second never, end with the Ø10 cutter's
// centre 5 mm inside every wall: on the floor every point lies in [5, 35] mm and the path
// reaches 5 mm from the wall (with the side 0 of a line never shown it ran on the wall).
TEST_F(Derive, UnshownContourOfAPocketRunsInsideTheWalls) {
  f->TypePhase = "F";
  Outil(1, 10);
  Geometrie(Poche40());
  Ligne(Contour("CONTOUR 1", 1, 0), 1);
  auto deuxieme = Contour("CONTOUR 2", 1, 1);
  deuxieme->TexteLibre1 = "M8";
  deuxieme->ValeurCN1 = 3;
  Ligne(deuxieme, 1);
  std::int16_t row = 1;
  f->InitListeOperations(row);
  f->AfficheOperation();
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  ASSERT_EQ(rec.Count(), 0u) << rec.Last().text;
  ASSERT_EQ(doc->Operations->Count(), 2);
  // Rotation 1, climb 0 gives side 1; rotation 1, conventional 1 gives side -1.
  EXPECT_EQ(doc->Operations->Item(1)->Deport, 1);
  EXPECT_EQ(doc->Operations->Item(2)->Deport, -1);
  // What the controls do not hold stays the line's.
  EXPECT_EQ(doc->Operations->Item(2)->TexteLibre1, "M8");
  EXPECT_EQ(doc->Operations->Item(2)->ValeurCN1, 3);
  for (long k = 1; k <= 2; ++k) {
    const auto& op = *doc->Operations->Item(k);
    ASSERT_EQ(op.Etat, 0) << op.NomOper;
    const auto& v = op.colTrajet2->raw();
    ASSERT_GE(v.size(), 16u);
    // The cutting level is the floor, the profile's Z.
    double plusPres = 1;
    int auNiveau = 0;
    for (size_t i = 0; i + 7 < v.size(); i += 8) {
      if (v[i] <= -2 || std::fabs(v[i + 3]) > 1e-9) continue;
      ++auNiveau;
      const double x = v[i + 1], y = v[i + 2];
      const double mur = std::min(std::min(x, 0.04 - x), std::min(y, 0.04 - y));
      EXPECT_GE(mur, 0.005 - 1e-6) << op.NomOper << " point " << x << ", " << y;
      plusPres = std::min(plusPres, mur);
    }
    EXPECT_GT(auNiveau, 3) << op.NomOper;
    EXPECT_NEAR(plusPres, 0.005, 1e-6) << op.NomOper;
  }
}

// Milling: the values that only the display and the store work out, by hand.
TEST_F(Derive, MillingValuesOfAnUnshownLine) {
  f->TypePhase = "F";
  Outil(1, 10);
  // A through hole (value 5 is 1) of two cylinders; value 8 is the spot face radius 4 mm.
  Geometrie({-2, 6, 1, 1, 1, 0, 0, 0.004});
  f->NbCyl = 2;
  struct Cas {
    int t, sensRot, aval, numCyl;
    double depasse, passe;
    int deport, cercle;
  };
  const Cas table[] = {
      {25, 1, 0, 0, 0, 0, 1, 0},   {16, -1, 0, 0, 0, 0, -1, 0}, {16, -1, 1, 0, 0, 0, 1, 0},
      {12, 1, 0, 0, 0, 0, 0, 0},   {84, -1, 1, 0, 0, 0, 1, 0},  {85, 1, 0, 0, 0, 0, -1, 0},
      {44, 1, 0, 2, 3, 2, 1, 0},   {44, 1, 0, 2, 2, 2, 1, 1},   {44, 1, 0, 1, 3, 2, 1, 1},
      {74, 1, 0, 2, 3, 2, 1, 1},
  };
  ClassEU eu = EnregistrementOutil(*doc->Outils->Item(1), 1, false);
  for (const Cas& c : table) {
    ModeleOperation op;
    op.Typoper = static_cast<std::int16_t>(c.t);
    op.SensRot = static_cast<std::int16_t>(c.sensRot);
    op.Aval = static_cast<std::int16_t>(c.aval);
    op.NumCyl = static_cast<std::int16_t>(c.numCyl);
    op.Depasse = c.depasse;
    op.Passe = c.passe;
    op.Approche = 2;
    op.ProfFilet = 7;
    f->DeriveFromEntityAndTool(op, eu);
    EXPECT_EQ(op.Deport, c.deport) << c.t << " " << c.sensRot << " " << c.aval;
    EXPECT_EQ(op.CercleFinal, c.cercle) << c.t << " cyl " << c.numCyl << " overrun " << c.depasse;
    EXPECT_EQ(op.Degagement, 2);
    // The workpiece was not measured: no roughing to the stock, the depth under it is the hole's.
    EXPECT_EQ(op.TypeEbauche, 0);
    EXPECT_EQ(op.Xsecu, 7);
  }
  ModeleOperation lamage;
  lamage.Typoper = 72;
  f->DeriveFromEntityAndTool(lamage, eu);
  EXPECT_DOUBLE_EQ(lamage.Diam, 8);
  f->ExtremesComp[0] = 1;
  ModeleOperation poche;
  poche.Typoper = 20;
  f->DeriveFromEntityAndTool(poche, eu);
  EXPECT_EQ(poche.TypeEbauche, 1);
}

// Turning: the overrun past the axis by the nose radius, the plunge step of a blade, the
// turning length and the sense that the geometry does not allow.
TEST_F(Derive, TurningValuesOfAnUnshownLine) {
  const auto [tour, lame] = OutilsTournage();
  lame->VcConstante = 1;
  // An outside profile (kind 101) of one point at radius 10 mm, Z 5 mm, then radius 0.
  Geometrie({-2, 101, 101, 0, 1, 0, 0, 0, 0, 0.01, 0, 0.005, 0, 0, 0, 0, 0, 0, 0, -0.02, 0, 0, 0, 0});
  corvane::ZMaxi = 0;
  struct Cas {
    int t, outil;
    double depasse, passe;
    int sens;
    double depasseAttendu, passeAttendue;
    int sensAttendu;
  };
  const Cas table[] = {
      {102, 1, 0, 1, 0, 0.8, 1, 0},    // facing down to a point on the axis: past it by R
      {102, 1, 1.5, 1, 0, 1.5, 1, 0},  // an overrun typed stays
      {103, 1, 0, 1, 0, 0.8, 1, 0},    // parting off at radius 0
      {121, 2, 0, 0, 0, 0, 2.6, 0},    // blade 3 less two radii 0.2
      {121, 2, 0, 1.2, 0, 0, 1.2, 0},  // a step typed stays
      {110, 1, 0, 1, 1, 0, 1, 0},      // profile top at Z 5, stock top at 0: one sense only
  };
  for (const Cas& c : table) {
    ModeleOperation op;
    op.Typoper = static_cast<std::int16_t>(c.t);
    op.Depasse = c.depasse;
    op.Passe = c.passe;
    op.DerPasse = 0.4;
    op.SensFilet = static_cast<std::int16_t>(c.sens);
    ClassEU eu = EnregistrementOutil(*doc->Outils->Item(c.outil), c.outil, true);
    f->DeriveFromEntityAndTool(op, eu);
    EXPECT_DOUBLE_EQ(op.Depasse, c.depasseAttendu) << c.t;
    EXPECT_DOUBLE_EQ(op.Passe, c.passeAttendue) << c.t;
    EXPECT_EQ(op.SensFilet, c.sensAttendu) << c.t;
    EXPECT_DOUBLE_EQ(op.DerPasse, c.t == 102 || c.t == 103 ? 0 : 0.4) << c.t;
    EXPECT_EQ(op.Vcc, c.outil == 2 ? 1 : 0) << c.t;
  }
  // Without a profile the turning length is the operation's: its box gives it back as both.
  Geometrie({-2, 101, 0, 0, 0, 0, 0, 0});
  ModeleOperation chariot;
  chariot.Typoper = 101;
  chariot.Profondeur = 30;
  f->DeriveFromEntityAndTool(chariot, EnregistrementOutil(*tour, 1, true));
  EXPECT_EQ(chariot.AnglePlonge, 30);
}

// What the derivation gives is what showing and storing the line gives, for each kind above.
TEST_F(Derive, SameAsShowingAndStoring) {
  OutilsTournage();
  corvane::ZMaxi = 0;
  // A profile of kind 101, then none (kind 0).
  const std::vector<double> geometries[] = {
      {-2, 101, 101, 0, 1, 0, 0, 0, 0, 0.01, 0, 0.005, 0, 0, 0, 0, 0, 0, 0, -0.02, 0, 0, 0, 0},
      {-2, 101, 0, 0, 0, 0, 0, 0}};
  const int types[] = {101, 102, 103, 110, 121};
  rt::MsgBoxRecorder rec;
  for (const auto& g : geometries) {
    Geometrie(g);
    f->LignesOper->Clear();
    for (int t : types) {
      auto op = std::make_shared<ModeleOperation>();
      op->Typoper = static_cast<std::int16_t>(t);
      op->Profondeur = 12;
      op->SensFilet = 1;
      op->GardeAccoste = 1;
      op->GardeDegage = 1;
      op->Zsecu = 5;
      op->Xsecu = 30;
      Ligne(op, t == 121 ? 2 : 1);
    }
    for (long r = 1; r <= f->LignesOper->Count(); ++r) {
      const ClassEU eu = f->LignesOper->Item(r);
      auto copie = CopieOperation(f->DocOper().Operations->Item(eu.OpPos));
      ModeleOperation& derivee = *copie;
      f->DeriveFromEntityAndTool(derivee, eu);
      f->NumOper = static_cast<std::int16_t>(r);
      f->AfficheOperation();
      f->MemoOperation();
      const auto& montree = *f->DocOper().Operations->Item(eu.OpPos);
      SCOPED_TRACE("kind " + std::to_string(g[2]) + " code " + std::to_string(derivee.Typoper));
      EXPECT_EQ(derivee.Depasse, montree.Depasse);
      EXPECT_EQ(derivee.Passe, montree.Passe);
      EXPECT_EQ(derivee.DerPasse, montree.DerPasse);
      EXPECT_EQ(derivee.SensFilet, montree.SensFilet);
      if (g[2] == 0 && derivee.Typoper == 101) EXPECT_EQ(derivee.AnglePlonge, montree.AnglePlonge);
    }
  }
  EXPECT_EQ(rec.Count(), 0u) << rec.Last().text;
}
