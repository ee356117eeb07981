// Copying an existing entity into the operation dialog: the kind rules, the approach carried
// onto closed contours, the entity's order, the tool rows, the failures, and the double-click
// on ListEUins with an entity that has no operation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>

#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

using namespace oper;

namespace {

// A record of eight values.
void Rec(rt::ValueCollection& g, std::initializer_list<double> v) {
  for (double x : v) g.Add(x);
}

// A milling phase with tools T1, T2, T3; entity 7 (position 2) lists 38, 12, 40, which the
// document holds in the order 12, 20 (entity 3), 38, 40.
class CopieEntite : public ::testing::Test {
protected:
  std::unique_ptr<DlgOperationForm> f = std::make_unique<DlgOperationForm>();
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  std::shared_ptr<ModeleEntite> source;

  void SetUp() override {
    doc->NumPhaseCour = 1;
    for (int i = 1; i <= 3; ++i) {
      auto t = std::make_shared<ModeleOutil>();
      t->IdOutil = i;
      t->NumOutil = i;
      t->NumPhase = 1;
      t->FamilOutil = "FR";
      t->Diametre = 4 * i;
      t->Designation = "Outil " + std::to_string(i);
      doc->Outils->Add(t);
      f->colOutils->Add(EnregistrementOutil(*t, i, false));
      f->ListOut->addItem(QString::fromStdString(f->colOutils->Item(i).OutNom));
    }
    auto e3 = std::make_shared<ModeleEntite>();
    e3->IDEU = 3;
    e3->colIDOper->Add(20);
    doc->Entites->Add(e3);
    source = std::make_shared<ModeleEntite>();
    source->IDEU = 7;
    source->NomEU = "POCHE A";
    for (int id : {38, 12, 40}) source->colIDOper->Add(id);
    for (double v : {-2.0, 3.0, 1.0, 0.0, 0.0, 0.0, 40.0, 0.0}) source->colProfils->Add(v);
    doc->Entites->Add(source);
    struct Op {
      int id, eu, type, outil;
    };
    for (const Op& o : {Op{12, 7, 20, 2}, Op{20, 3, 20, 1}, Op{38, 7, 22, 1}, Op{40, 7, 21, 3}}) {
      auto op = std::make_shared<ModeleOperation>();
      op->IDOper = o.id;
      op->IDEU = o.eu;
      op->Typoper = o.type;
      op->NumOutil = o.outil;
      op->NomOper = "Op " + std::to_string(o.id);
      op->Ferme = 7;
      op->Depasse = 2.5;
      doc->Operations->Add(op);
    }
    f->doc = doc;
    f->TypePhase = "F";
    f->TypeEUCour = 3;
    f->IndexEUins = {2};
    f->ListEUins->addItem("POCHE A");
    Geometrie(3, {1});
  }

  // The current geometry: kind K, one profile per kind given, each of three lines, the second
  // record at z -0.008 with height 0.008.
  void Geometrie(double K, std::initializer_list<double> profils) {
    auto& g = *doc->GeomCour;
    g.Clear();
    bool premier = true;
    for (double kind : profils) {
      Rec(g, {-2, premier ? K : 0, kind, 0, 0, 0, 0, 0});
      premier = false;
      for (int k = 0; k < 3; ++k) Rec(g, {0, 0.01 * k, 0, -0.008, 0.008, 0, 0, 0});
    }
  }

  int Copie() {
    f->ChargementEU = true;
    f->CopieEU(0);
    f->ChargementEU = false;
    return f->DocOper().Operations->Count();
  }

  ModeleOperation& Copiee(long i) { return *f->DocOper().Operations->Item(i); }
};

// Ferme and Depasse of the copies by the current geometry's kind K (value 2).
TEST_F(CopieEntite, KindRules) {
  struct Cas {
    double K;
    std::vector<double> profils;  // value 3 of each marker
    double v5;                    // value 5 of the first marker
    int ferme;
    double depasse;
  };
  const Cas cas[] = {
      {1, {3, 4}, 0, 0, 2.5},    // every profile open
      {1, {3, 2, 4}, 0, 1, 2.5}, // one closed anywhere
      {4, {1}, 0, 1, 2.5},       {4, {5}, 0, 0, 2.5},  {2, {4}, 0, 1, 2.5},   {3, {4}, 0, 1, 2.5},
      {5, {4}, 0, 1, 2.5},       {10, {1}, 0, 0, 2.5}, {130, {1}, 0, 7, 0}, {130, {1}, 1, 7, 2.5},
      {20, {1}, 0, 7, 2.5},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.K);
    auto& g = *doc->GeomCour;
    g.Clear();
    bool premier = true;
    for (double kind : c.profils) {
      Rec(g, {-2, premier ? c.K : 0, kind, 0, premier ? c.v5 : 0, 0, 0, 0});
      premier = false;
      for (int k = 0; k < 3; ++k) Rec(g, {0, 0.01 * k, 0, -0.008, 0.008, 0, 0, 0});
    }
    rt::MsgBoxRecorder rec;
    ASSERT_EQ(Copie(), 3);
    EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
    for (long i = 1; i <= 3; ++i) {
      EXPECT_EQ(Copiee(i).Ferme, c.ferme) << i;
      EXPECT_EQ(Copiee(i).Depasse, c.depasse) << i;
    }
  }
}

// Rows in the entity's order (38, 12, 40) over copies kept in document order (12, 38, 40).
TEST_F(CopieEntite, RowsFollowTheEntityOrder) {
  rt::MsgBoxRecorder rec;
  ASSERT_EQ(Copie(), 3);
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  EXPECT_EQ(Copiee(1).NomOper, "Op 12");
  EXPECT_EQ(Copiee(2).NomOper, "Op 38");
  EXPECT_EQ(Copiee(3).NomOper, "Op 40");
  EXPECT_EQ(Copiee(1).IDOper, 0);  // detached copies
  ASSERT_EQ(f->LignesOper->Count(), 3);
  const int opPos[] = {2, 1, 3};
  const int outils[] = {1, 2, 3};
  for (int k = 1; k <= 3; ++k) {
    const ClassEU& eu = f->LignesOper->Item(k);
    EXPECT_EQ(eu.OpPos, opPos[k - 1]) << k;
    EXPECT_EQ(eu.OutID, outils[k - 1]) << k;
    EXPECT_EQ(eu.OutPos, outils[k - 1]) << k;
    EXPECT_EQ(eu.OutDiam, 4 * outils[k - 1]) << k;
    EXPECT_EQ(eu.OutEu, 0) << k;
  }
  EXPECT_EQ(f->tbEU->text().toStdString(), "POCHE A");
  EXPECT_EQ(f->NumOper, 1);
  EXPECT_EQ(f->tbNomOper->text().toStdString(), "Op 38");  // row 1 shown
}

// Step 8: value 6 := 1 and value 7 := P on each profile of three elements or more whose kind
// is below 3; the last profile is closed after the walk.
TEST_F(CopieEntite, ApproachCarriedOntoClosedContours) {
  struct Profil {
    double kind;
    int elements;
  };
  // Marker positions 1, 33, 57, 97, 129: kinds 1 (3 el.), 2 (2 el.), 3 (4 el.), 1 (3 el.), 2 (3 el.).
  const Profil profils[] = {{1, 3}, {2, 2}, {3, 4}, {1, 3}, {2, 3}};
  struct Cas {
    double K;
    double P;
    std::vector<bool> changes;
  };
  const Cas cas[] = {{1, 40, {true, false, false, true, true}},
                     {4, 40, {true, false, false, true, true}},
                     {5, 40, {false, false, false, false, false}},
                     {1, 0, {false, false, false, false, false}}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.K) + " " + std::to_string(c.P));
    auto& g = *doc->GeomCour;
    g.Clear();
    std::vector<long> marqueurs;
    bool premier = true;
    for (const auto& p : profils) {
      marqueurs.push_back(g.Count() + 1);
      Rec(g, {-2, premier ? c.K : 0, p.kind, 0, 0, 5, 9, 0});
      premier = false;
      for (int k = 0; k < p.elements; ++k) Rec(g, {k == 1 ? 1.0 : 0.0, 0.01 * k, 0, -0.008, 0.008, 0, 0, 0});
    }
    source->colProfils->Set(7, c.P);
    rt::MsgBoxRecorder rec;
    Copie();
    EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
    for (size_t i = 0; i < marqueurs.size(); ++i) {
      EXPECT_EQ(g.Item(marqueurs[i] + 5), c.changes[i] ? 1 : 5) << i;
      EXPECT_EQ(g.Item(marqueurs[i] + 6), c.changes[i] ? c.P : 9) << i;
    }
  }
}

// TypeEbauche and Profondeur after the copy. The chain gives every pocket depth 8 (value 5 of
// record 2) and Xsecu = (top of stock - z of record 2) in mm.
TEST_F(CopieEntite, RoughingKindAndDepthInMilling) {
  struct Cas {
    const char* phase;
    double mesure, zHaut;  // ExtremesComp elements 0 and 6
    int te12, te38, te40;  // TypeEbauche of the sources 0, 0, 2
    double p12, p38, p40;  // types 20, 22, 21
  };
  const Cas cas[] = {
      {"F", 1, 0.01, 1, 1, 2, 8, 18, 18},  // measured: 0 -> 1; 22 and TypeEbauche 2 take Xsecu 18
      // Not measured: 0; showing row 1 (operation 38) sets its Xsecu to its hole depth 8.
      {"F", 0, 0.01, 0, 0, 0, 8, 8, 8},
      {"F", 1, -0.008, 1, 1, 1, 8, 8, 8},  // Xsecu 0: TypeEbauche 2 -> 1, depths from the chain
      {"T", 1, 0.01, 0, 0, 2, 8, 8, 8},    // turning: kinds kept, no Xsecu depth
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.phase) + " " + std::to_string(c.mesure) + " " + std::to_string(c.zHaut));
    doc->Operations->Item(4)->TypeEbauche = 2;
    f->TypePhase = c.phase;
    f->ExtremesComp[0] = c.mesure;
    f->ExtremesComp[6] = c.zHaut;
    rt::MsgBoxRecorder rec;
    ASSERT_EQ(Copie(), 3);
    EXPECT_EQ(Copiee(1).TypeEbauche, c.te12);
    EXPECT_EQ(Copiee(2).TypeEbauche, c.te38);
    EXPECT_EQ(Copiee(3).TypeEbauche, c.te40);
    EXPECT_DOUBLE_EQ(Copiee(1).Profondeur, c.p12);
    EXPECT_DOUBLE_EQ(Copiee(2).Profondeur, c.p38);
    EXPECT_DOUBLE_EQ(Copiee(3).Profondeur, c.p40);
  }
}

// A template's tool row goes with its ListOut entry; the document's rows stay in order.
TEST_F(CopieEntite, TemplateToolRowsRemoved) {
  ClassEU modele;
  modele.OutNom = "T001 - MODELE";
  modele.OutID = 9;
  modele.OutEu = 1;
  f->colOutils->Add(modele, rt::Before{2});
  f->ListOut->insertItem(1, "T001 - MODELE");
  f->DocOper().Outils->Add(std::make_shared<ModeleOutil>());
  rt::MsgBoxRecorder rec;
  ASSERT_EQ(Copie(), 3);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(f->DocOper().Outils->Count(), 0);
  ASSERT_EQ(f->colOutils->Count(), 3);
  ASSERT_EQ(f->ListOut->count(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(f->colOutils->Item(i).OutID, i);
    EXPECT_EQ(f->ListOut->item(i - 1)->text().toStdString(), f->colOutils->Item(i).OutNom);
  }
}

// The entity's list and its operations disagree: the reorder cannot finish, the copy ends with
// its message after n rotations and keeps what it copied; so do the other failures.
TEST_F(CopieEntite, FailuresEndTheCopyWithItsMessage) {
  struct Cas {
    const char* nom;
    std::vector<int> liste;  // the entity's colIDOper
    int outil12;             // tool of operation 12
    long copiees;            // operations copied before the stop
  };
  const Cas cas[] = {
      {"identifier of no operation", {38, 99, 12, 40}, 2, 3},
      {"identifier listed twice", {38, 38, 12}, 2, 3},
      {"more operations than listed", {38, 12}, 2, 2},
      {"tool without a row", {38, 12, 40}, 9, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    source->colIDOper->Clear();
    for (int id : c.liste) source->colIDOper->Add(id);
    doc->Operations->Item(1)->NumOutil = c.outil12;
    rt::MsgBoxRecorder rec;
    EXPECT_EQ(Copie(), c.copiees);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text.rfind("Copie entité d'usinage\r\n", 0), 0u) << rec.Last().text;
    EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  }
}

// An entity without operations: nothing copied, no row shown, the grid disabled and blank.
TEST_F(CopieEntite, DoubleClickOnAnEntityWithoutOperations) {
  f->IndexEUins = {2, 1};
  f->ListEUins->addItem("VIDE");
  rt::MsgBoxRecorder rec;
  f->ListEUins->setCurrentRow(0);
  f->ListEUins_DblClick();
  EXPECT_TRUE(f->flexLop->isEnabled());
  EXPECT_EQ(f->flexLop->Rows(), 4);
  EXPECT_EQ(f->flexLop->TextMatrix(1, 0), "Op 38");
  EXPECT_FALSE(f->ChargementEU);

  for (const auto& o : *doc->Operations)
    if (o->IDEU == 3) o->IDEU = 5;  // entity 3 keeps its identifier 20 but owns nothing
  doc->Entites->Item(1)->colIDOper->Clear();
  f->ListEUins->setCurrentRow(1);
  f->ListEUins_DblClick();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  EXPECT_EQ(f->DocOper().Operations->Count(), 0);
  EXPECT_EQ(f->LignesOper->Count(), 0);
  EXPECT_FALSE(f->flexLop->isEnabled());
  EXPECT_EQ(f->flexLop->TextMatrix(1, 0), "");
  EXPECT_FALSE(f->ChargementEU);

  // Nothing selected: nothing changes.
  f->ListEUins->clearSelection();
  f->ListEUins_DblClick();
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_FALSE(f->ChargementEU);
}

}  // namespace
