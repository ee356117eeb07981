#include <gtest/gtest.h>

#include "gui/operation/OperationChecks.h"
#include "runtime/msgbox.h"

using namespace oper;

namespace {

// One 8-value record.
void Rec(rt::ValueCollection& g, std::initializer_list<double> v) {
  int n = 0;
  for (double x : v) g.Add(x), ++n;
  for (; n < 8; ++n) g.Add(0);
}

struct Liste {
  std::vector<std::shared_ptr<ModeleOperation>> ops;
  std::vector<LigneVerif> lignes;
  ModeleOperation& Ajoute(int t, double d, const char* nom = "Op") {
    ops.push_back(std::make_shared<ModeleOperation>());
    ops.back()->Typoper = t;
    ops.back()->NomOper = nom;
    lignes.push_back({ops.back().get(), d, 0, nullptr});
    return *ops.back();
  }
};

}  // namespace

TEST(VerifOperations, ApproachHeightAgainstSafetyZ) {
  rt::ValueCollection g;
  Rec(g, {-2, 10, 1});
  Rec(g, {1, 0, 0, 0.010, 0.005});
  Liste l;
  auto& op = l.Ajoute(15, 10, "Contour");
  op.GardeZ = 2; op.Zsecu = 10; op.Passe = 1; op.GardeAccoste = 1; op.GardeDegage = 1; op.SurepXY = 0.1;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "Contour\r\nZ sécurité doit être > Z approche\r\n(case 0 « Z de sécurité » de l'onglet OPERATION, case 1 « Garde d'approche en Z » de l'onglet OPERATION)");  // 2 + 15 > 10
  op.Approche = 1;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "");
  op.Approche = 0;
  g.Set(3, 6);  // kind 6: the height is not added, 2 + 10 > 10
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "Contour\r\nZ sécurité doit être > Z approche\r\n(case 0 « Z de sécurité » de l'onglet OPERATION, case 1 « Garde d'approche en Z » de l'onglet OPERATION)");
  op.Zsecu = 12.5;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "");
  rt::ValueCollection court;
  Rec(court, {-2, 10, 1});
  op.Zsecu = 0;
  EXPECT_EQ(VerifOperations(l.lignes, court, "F", 0, 0), "");
}

TEST(VerifOperations, MillingTable) {
  rt::ValueCollection g;
  struct Cas { int t; double passe, der; int acc; double garde; const char* attendu; };
  for (const Cas& c : {Cas{20, 0, 0, 0, 0, "P\r\nProfondeur de passe non définie\r\n(case 2 « Profondeur maxi des passes » de l'onglet OPERATION)"}, Cas{20, 0, 0.5, 0, 0, ""},
                       Cas{55, 0, 0, 0, 0, ""}, Cas{16, 1, 0, 2, 0, ""},
                       Cas{16, 1, 0, 1, 0, "P\r\nLa garde d'accostage doit être > 0\r\n(case A « Distance d'accostage du profil » de l'onglet OPERATION)"},
                       Cas{12, 1, 0, 0, 0, "P\r\nLa garde d'accostage doit être > 0\r\n(case A « Distance d'accostage du profil » de l'onglet OPERATION)"},
                       Cas{44, 1, 0, 1, 0, "P\r\nLa garde d'accostage doit être > 0\r\n(case A « Distance d'accostage du profil » de l'onglet OPERATION)"}, Cas{44, 1, 0, 2, 0, ""}}) {
    Liste l;
    auto& op = l.Ajoute(c.t, 10, "P");
    op.Passe = c.passe; op.DerPasse = c.der; op.Accostage = c.acc; op.GardeAccoste = c.garde;
    op.GardeDegage = 1; op.SurepXY = 0.5;
    EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), c.attendu) << c.t << " " << c.acc;
  }
}

TEST(VerifOperations, DrillWiderThanTheHoleIsQuestioned) {
  rt::ValueCollection g;
  Rec(g, {-2, 30, 1});
  Rec(g, {2, 0, 0, 0, 0, 0.005});
  for (int reponse : {rt::vbYes, rt::vbNo}) {
    Liste l;
    auto& op = l.Ajoute(40, 10.2, "Perçage");
    op.NumCyl = 1;
    op.Zsecu = 100;
    rt::MsgBoxRecorder rec;
    rec.Answer(reponse);
    EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), reponse == rt::vbYes ? "" : "CHANGER L'OUTIL");
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "Perçage\r\nLE DIAMETRE DE L'OUTIL EST > DIAMETRE DU TROU\r\nAcceptez-vous cet outil ?");
    EXPECT_EQ(rec.Last().title, "ARDEL");
    EXPECT_EQ(rec.Last().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
  }
  Liste l;
  auto& op = l.Ajoute(40, 10, "Perçage");
  op.NumCyl = 1;
  op.Zsecu = 100;
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "");
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(VerifOperations, InsideRadiiBelowTheFinishingNose) {
  rt::ValueCollection g;
  Rec(g, {-2, 110, 101});
  Rec(g, {-1, 0.010, 0, 0.0, 0, 0.0105, 0, 0.0});       // radius 0.0005: counts
  Rec(g, {-1, 0.020, 0, 0.0, 0, 0.0205, 0, 0.0});       // counts
  Rec(g, {1, 0.030, 0, 0.0, 0, 0.0305, 0, 0.0});        // turns away from the tool
  Liste l;
  auto& op = l.Ajoute(111, 0, "Finition");
  l.lignes[0].OutRbec = 0.8;
  op.Zsecu = 100;
  op.Fz = 0.1;
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbNo);
  EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0), "CHANGER L'OUTIL DE FINITION");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.substr(0, 2), "2 ");
}

TEST(VerifOperations, ThreadingGetsItsGrooveFlag) {
  rt::ValueCollection g;
  Liste l;
  auto& op = l.Ajoute(130, 0, "Filetage");
  op.Profondeur = 20; op.GardeAccoste = 1; op.GardeDegage = 1; op.ProfFilet = 0.6; op.Pas = 1; op.NbPasse = 4;
  EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0), "");
  EXPECT_EQ(op.UsineGorge, 1);
  op.Pas = 0;
  EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0), "Filetage\r\nLe pas du filet doit être > 0");
}

namespace {

// Turning programs feed per turn: a cutting operation without its feed per turn is refused at
// OK; a thread (its pitch) and the bar stop are not asked for one.
TEST(VerifOperations, TurningOperationWithoutFeedIsRefused) {
  rt::ValueCollection g;
  Rec(g, {-2, 110, 101});
  Rec(g, {0, 0.010, 0, 0.0, 0, 0, 0, 0});
  struct Cas {
    int type;
    double fz;
    bool refus;
  } cas[] = {{111, 0, true}, {111, 0.1, false}, {104, 0, true}, {100, 0, false}};
  for (const Cas& c : cas) {
    Liste l;
    auto& op = l.Ajoute(c.type, 0, "Op");
    op.Zsecu = 100;
    op.Fz = c.fz;
    rt::MsgBoxRecorder rec;
    const std::string r = VerifOperations(l.lignes, g, "T", 0, 0);
    if (c.refus) EXPECT_EQ(r, "Op\r\nL'avance doit être > 0") << c.type;
    else EXPECT_EQ(r.find("avance"), std::string::npos) << c.type << " " << r;
  }
}

}  // namespace
