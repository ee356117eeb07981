// Applying an entity to the coded faces of "Pivra-1": the fixed tables, the opening on a small
// assembly of ours (a plate whose faces carry coded names, and a tool component), OK's entities
// and copied operations, and the failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "cad/cad.h"
#include "gui/operation/DlgAppliquerEntus.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "wire/Lintra.h"

using namespace oper;
namespace fs = std::filesystem;

namespace {

// ---- the fixed tables ----------------------------------------------------------------------

TEST(AppliquerTables, PickedCodeGivesEntriesAndWorkedCode) {
  // One row drives both functions: EntreesListe gives the list's texts for the picked code, and
  // CodeApresOuverture gives the code the dialog goes on with.
  struct Cas {
    const char* choisi;
    std::vector<std::string> entrees;
    const char* apres;
  };
  const std::vector<std::string> trous = {"Trou 1", "Trou 2", "Trou 3"};
  // Contours and pockets swap with their counterpart, so CI becomes CE and PD becomes PG, and each
  // gets a single entry. Hole codes keep their own code and get three entries, because the user
  // chooses among the others. An unknown or empty code passes through unchanged with an empty
  // list, and the lower-case "la" shows that matching is case-sensitive.
  const Cas cas[] = {{"CI", {"Contour 1"}, "CE"}, {"CE", {"Contour 1"}, "CI"}, {"PD", {"Poche 1"}, "PG"},
                     {"PG", {"Poche 1"}, "PD"},   {"LA", trous, "LA"},         {"LD", trous, "LD"},
                     {"XZ", {}, "XZ"},            {"", {}, ""},                {"la", {}, "la"}};
  for (const auto& c : cas) {
    EXPECT_EQ(EntreesListe(c.choisi), c.entrees) << c.choisi;
    EXPECT_EQ(CodeApresOuverture(c.choisi), c.apres) << c.choisi;
  }
}

// The list shows only "Trou 1" to "Trou 3", so an entry's rank is what leads back to a code.
// AutreCodeTrou counts from 1 and skips the picked code: for LB, rank 1 is LA, rank 2 is LC and
// rank 3 is LD.
TEST(AppliquerTables, HoleEntriesStandForTheOtherCodesInOrder) {
  const std::pair<const char*, std::array<const char*, 3>> cas[] = {
      {"LA", {"LB", "LC", "LD"}}, {"LB", {"LA", "LC", "LD"}}, {"LC", {"LA", "LB", "LD"}}, {"LD", {"LA", "LB", "LC"}}};
  for (const auto& [code, autres] : cas)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(AutreCodeTrou(code, k), autres[k - 1]) << code << k;
  // A rank past the third and a code that is not a hole both give an empty string rather than an
  // error.
  EXPECT_EQ(AutreCodeTrou("LA", 4), "");
  EXPECT_EQ(AutreCodeTrou("CE", 1), "");
}

TEST(AppliquerTables, FaceNumbersAndEntityType) {
  struct Cas {
    const char* code;
    int premier, dernier, type;
  };
  // Both bounds are inclusive, and the pocket codes start at 0 where the contours and holes start
  // at 1. An unknown code gives the range 0 to 0, which still holds one number, and type -1.
  // CodeOutsideTheTablesAppliesItselfWithFaceZero depends on both.
  const Cas cas[] = {{"CE", 1, 23, 1}, {"CI", 1, 6, 1}, {"PG", 0, 10, 3}, {"PD", 0, 6, 3}, {"LA", 1, 3, 6},
                     {"LB", 1, 3, 6},  {"LC", 1, 3, 6}, {"LD", 1, 3, 6},  {"XZ", 0, 0, -1}};
  for (const auto& c : cas) {
    const auto f = FacesCode(c.code);
    EXPECT_EQ(f.premier, c.premier) << c.code;
    EXPECT_EQ(f.dernier, c.dernier) << c.code;
    EXPECT_EQ(f.type, c.type) << c.code;
  }
}

TEST(AppliquerTables, HoleTemplatesAndPreviewPositions) {
  // x, y, value 6 of the first element (LB's is 0.04), and the preview's position in mm.
  struct Cas {
    const char* code;
    double x, y, v6, px, py;
  };
  // For LA, LB and LC the preview position is the template's centre times 1000. For LD the two
  // differ (-0.07333 against -72.444), so neither table can be computed from the other.
  const Cas cas[] = {{"LA", 0.019411, 0.072444, 0.0065, 19.411, 72.444},
                     {"LB", 0.072444, -0.019411, 0.04, 72.444, -19.411},
                     {"LC", -0.019411, -0.072444, 0.0065, -19.411, -72.444},
                     {"LD", -0.07333, 0.01965, 0.0065, -72.444, 19.411}};
  for (const auto& c : cas) {
    // Two cylinders (type 2): top Z, height, radius.
    const std::vector<double> attendu = {-2, 8, 6, 1, 1, 0, 0, 0,                                   //
                                         2, c.x, c.y, 0.02, 0.006, c.v6, c.v6, 0,                   //
                                         2, c.x, c.y, 0.014, 0.014, 0.00325, 0.00325, 0};
    // The comparison is exact, so the template's numbers must be the same doubles as these. The
    // second cylinder starts where the first ends: 0.02 - 0.006 = 0.014. The radius stands twice
    // in each cylinder record, in values 6 and 7.
    EXPECT_EQ(GabaritTrou(c.code), attendu) << c.code;
    EXPECT_EQ(PositionApercu(c.code), (std::array<double, 2>{c.px, c.py})) << c.code;
  }
  // A contour or pocket code has no template and previews at the origin.
  EXPECT_TRUE(GabaritTrou("CE").empty());
  EXPECT_EQ(PositionApercu("PG"), (std::array<double, 2>{0, 0}));
}

// ---- the dialog on a small assembly ----------------------------------------------------------

struct Ctx : host::IDMDocContext {
  // The document that the dialog reaches through the add-in. It is the same object as the
  // fixture's doc, so the tests read the dialog's changes straight from doc.
  std::shared_ptr<ModeleDocument> m;
  std::shared_ptr<ModeleDocument> Model() const override { return m; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { m = d; }
};
// Returns one and the same context at each call, so that a document set on ctx is the one the
// dialog finds.
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Ctx> ctx = std::make_shared<Ctx>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

// Coded names of the plate's first faces, in face order; the faces after them keep no name.
const char* const kNoms[] = {"CE1", "CE2", "CI1", "PG1", "PD1", "LA1", "LA2", "LB1", "LC1", "LD1", "LD2", "XZ1"};

// Montage.SLDASM: the plate as "Pivra-1" and the first tool's part as "VEKoutilF1-1". The CAM
// document: entity 7 (position 2) with operations 38, 12, 40 in that order; entity 3 with 20.
class Appliquer : public ::testing::Test {
protected:
  // The process number and the test's name keep runs in parallel from sharing, and deleting, each
  // other's files.
  fs::path dir = fs::temp_directory_path() /
                 ("oper_appliquer_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<cad::Application> app = std::make_shared<cad::Application>();
  std::shared_ptr<cad::AssemblyDoc> montage;
  std::shared_ptr<cad::Component> pivra, outilComp;
  // The component's faces, not the part's, in face order. The position here is the number that
  // Ouvre takes and FacesChoisies returns, and below the size of kNoms it is also the position of
  // the face's name.
  std::vector<std::shared_ptr<cad::Face>> faces;
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  // Counts the calls of the document's OnMiseAJour, which tells a finished OK (1) from a cancelled
  // or broken-off one (0).
  int miseAJour = 0;

  // Builds the files, the assembly, the coded names and then the CAM document. A failed ASSERT
  // here leaves SetUp at once and Google Test then skips the test's body, so the tests can rely on
  // the assembly and names being there.
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto plaque = cad::NewSamplePart(*app, "Plaque");
    ASSERT_EQ(plaque->SaveAs2((dir / "Pivra.sldprt").string(), 0, false, true), 0);
    auto outil = cad::NewSamplePart(*app, "Arbre");
    ASSERT_EQ(outil->SaveAs2((dir / "VEKoutilF1.sldprt").string(), 0, false, true), 0);
    montage = app->NewAssembly();
    // Sixteen numbers for each of the two components, with ones at 0, 4, 8 and 12 and again 16
    // further on, so both get the same placement.
    std::vector<double> x(32, 0);
    for (int k : {0, 4, 8, 12}) x[k] = x[16 + k] = 1;
    auto comps = montage->AddComponents({(dir / "Pivra.sldprt").string(), (dir / "VEKoutilF1.sldprt").string()}, x);
    ASSERT_EQ(comps.size(), 2u);
    pivra = comps[0];
    outilComp = comps[1];
    // The component names follow from the file names. The entity's and the tool's NomComposant
    // below must match them, so renaming a file means changing those strings too.
    ASSERT_EQ(pivra->Name(), "Pivra-1");
    ASSERT_EQ(outilComp->Name(), "VEKoutilF1-1");
    ASSERT_EQ(montage->SaveAs2((dir / "Montage.SLDASM").string(), 0, false, true), 0);
    // The dialog is handed the application and the add-in but not the assembly, so the assembly
    // has to be the active document.
    ASSERT_EQ(app->ActiveDoc(), montage);
    auto part = std::dynamic_pointer_cast<cad::PartDoc>(pivra->GetModelDoc());
    ASSERT_TRUE(part);
    auto pf = part->body()->GetFirstFace();
    // The name is set on the part's face while the component's face is kept for selection. The two
    // lists are walked in step, which relies on the part and its component giving their faces in
    // the same order.
    for (auto f = pivra->GetBody()->GetFirstFace(); f; f = f->GetNextFace(), pf = pf->GetNextFace()) {
      if (faces.size() < std::size(kNoms)) {
        ASSERT_TRUE(part->SetEntityName(pf, kNoms[faces.size()]));
      }
      faces.push_back(f);
    }
    // At least one face must remain without a name, so that the dialog also meets faces it cannot
    // read a code from.
    ASSERT_GT(faces.size(), std::size(kNoms));

    doc->NumPhaseCour = 1;
    for (int i = 1; i <= 2; ++i) {
      auto t = std::make_shared<ModeleOutil>();
      t->IdOutil = i;
      t->NumOutil = i;
      t->NumPhase = 1;
      t->AnglePointe = 118;
      // Only tool 1 names a component. Tool 2 has an empty name, so a tool without a component in
      // the assembly is present in each opening.
      t->NomComposant = i == 1 ? "VEKoutilF1-1" : "";
      doc->Outils->Add(t);
    }
    // Identifiers differ from positions on purpose of the checks: entity 3 is at position 1 and
    // entity 7 at position 2. Mixing up the two would pick the wrong source or find none.
    auto e3 = std::make_shared<ModeleEntite>();
    e3->IDEU = 3;
    e3->colIDOper->Add(20);
    doc->Entites->Add(e3);
    auto e7 = std::make_shared<ModeleEntite>();
    e7->IDEU = 7;
    e7->NomEU = "LAMAGE M6";
    e7->NomComposant = "Pivra-1";
    e7->TypeEU = 6;
    // This order is not that of the identifiers, nor the order in which the document holds the
    // operations, so copies made in another order would be noticed.
    for (int id : {38, 12, 40}) e7->colIDOper->Add(id);
    doc->Entites->Add(e7);
    struct Op {
      int id, eu, type, outil, ordre;
    };
    // The ranks in the last column give tool 1 a highest rank of 5 and tool 2 one of 4. Tool 2's
    // highest belongs to operation 20 of the other entity, so ranks must be looked up over the
    // whole document and not just the source entity.
    for (const Op& o : {Op{12, 7, 30, 1, 5}, Op{20, 3, 15, 2, 4}, Op{38, 7, 40, 1, 2}, Op{40, 7, 15, 2, 1}}) {
      auto op = std::make_shared<ModeleOperation>();
      op->IDOper = o.id;
      op->IDEU = o.eu;
      op->Typoper = o.type;
      op->NumOutil = o.outil;
      op->OrdreOutil = o.ordre;
      op->NomOper = "Op " + std::to_string(o.id);
      // The values from here on differ from what a reset copy holds. The OK test can then tell
      // what is carried over (NumOrigine, Passe) from what is cleared (both free texts, Vcc,
      // Xsecu, the toolpath).
      op->Etat = 0;
      op->NumCyl = 1;
      op->NumOrigine = 2;
      op->Passe = 1.5;
      op->TexteLibre1 = "libre";
      op->TexteLibre2 = "libre 2";
      op->Vcc = 3;
      op->Xsecu = 2;
      op->colTrajet->Add(0.5);
      doc->Operations->Add(op);
    }
    doc->OnMiseAJour = [this] { ++miseAJour; };
    addIns->ctx->m = doc;
    app->SetRevisionNumber("10.0");
  }
  // Lets go of the assembly, components and faces before the application, and deletes the
  // directory last, once the documents saved in it have been released.
  void TearDown() override {
    montage.reset();
    pivra.reset();
    outilComp.reset();
    faces.clear();
    app.reset();
    fs::remove_all(dir);
  }

  // Selects a face, gives the dialog its inputs and runs the opening by a direct call. The order
  // matters: Form_Activate reads the selection and the three members. IndexEU is a position
  // counted from 1, here entity 7. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  std::unique_ptr<DlgAppliquerEntus> Ouvre(int faceChoisie) {
    EXPECT_TRUE(faces[static_cast<size_t>(faceChoisie)]->Select(false));
    auto d = std::make_unique<DlgAppliquerEntus>();
    d->IndexEU = 2;
    d->padin = addIns;
    d->pap = app;
    d->Form_Activate();
    return d;
  }

  // Indexes of the plate's faces selected in the assembly, in selection order.
  std::vector<int> FacesChoisies() const {
    // Selection positions count from 1 and the results from 0. A selected object that is not a
    // face is skipped, and a face is recognised with IsSame, not by comparing pointers.
    std::vector<int> out;
    auto sel = montage->SelectionManager();
    for (int i = 1; i <= sel->GetSelectedObjectCount(); ++i) {
      auto f = std::dynamic_pointer_cast<cad::Face>(sel->GetSelectedObject3(i));
      if (!f) continue;
      for (size_t k = 0; k < faces.size(); ++k)
        if (faces[k]->IsSame(f)) out.push_back(static_cast<int>(k));
    }
    return out;
  }

  // Puts the texts and the selection into one comparable value, a star marking a selected entry.
  static std::vector<std::string> Liste(const DlgAppliquerEntus& d) {
    std::vector<std::string> out;
    for (int k = 0; k < d.ListEntus->count(); ++k)
      out.push_back(d.ListEntus->item(k)->text().toStdString() + (d.ListEntus->item(k)->isSelected() ? "*" : ""));
    return out;
  }
};

TEST_F(Appliquer, OpeningOnAnInnerContourSelectsTheOuterFacesAndHidesTheTool) {
  // The result must be the same under each of these application revisions.
  for (const char* revision : {"10.0", "8.4.0", "8.3"}) {
    SCOPED_TRACE(revision);
    app->SetRevisionNumber(revision);
    // Shows the tool again, since the round before hid it. Without this the visibility check below
    // would pass from the second round on even if the opening hid nothing.
    outilComp->Visible(1);
    rt::MsgBoxRecorder rec;
    auto d = Ouvre(2);  // "CI1"
    EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
    EXPECT_EQ(Liste(*d), (std::vector<std::string>{"Contour 1*"}));
    EXPECT_EQ(d->CodeFace, "CE");
    // The picked CI1 (face 2) is no longer selected; CE1 and CE2 have taken its place.
    EXPECT_EQ(FacesChoisies(), (std::vector<int>{0, 1}));
    EXPECT_EQ(outilComp->Visible(), 0);
    EXPECT_EQ(pivra->Visible(), 1);
    EXPECT_EQ(d->doc, doc);
    // Twelve is the length of "Ardel_sw.chm", so only the end of the path is compared. A shorter
    // HelpFile would make substr throw.
    EXPECT_EQ(d->HelpFile.substr(d->HelpFile.size() - 12), "Ardel_sw.chm");
  }
}

TEST_F(Appliquer, OpeningOnAHoleListsTheOtherHolesAndTheUserChoosesTwo) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(7);  // "LB1"
  EXPECT_EQ(Liste(*d), (std::vector<std::string>{"Trou 1*", "Trou 2*", "Trou 3*"}));
  EXPECT_EQ(d->CodeFace, "LB");
  // The three other codes: LA, LC, LD.
  EXPECT_EQ(FacesChoisies(), (std::vector<int>{5, 6, 8, 9, 10}));
  // Row 1 is the second entry, "Trou 2", which stands for LC when LB was picked. Its only face,
  // number 8, leaves the selection at once, without a click on OK.
  d->ListEntus->item(1)->setSelected(false);
  EXPECT_EQ(FacesChoisies(), (std::vector<int>{5, 6, 9, 10}));
  EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Appliquer, OkOnOuterContourCreatesOneEntityWithCopiedOperations) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(2);
  // Drops what the opening may have reported, so that the count below concerns OK alone.
  rec.Clear();
  d->show();
  d->bOK->click();
  EXPECT_FALSE(d->isVisible());
  ASSERT_EQ(doc->Entites->Count(), 3);
  const auto& e = *doc->Entites->Item(3);
  // The new identifier is one above the highest in the document, 7. The type comes from the code
  // CE (1) and not from the source entity, which is a 6, whereas the name and component are the
  // source's.
  EXPECT_EQ(e.IDEU, 8);
  EXPECT_EQ(e.TypeEU, 1);
  EXPECT_EQ(e.NomEU, "LAMAGE M6");
  EXPECT_EQ(e.NomComposant, "Pivra-1");
  EXPECT_EQ(e.NumPhase, 1);
  EXPECT_EQ(e.Indicateur, 0);
  // The plate has only CE1 and CE2, yet 23 names are written: they come from the range FacesCode
  // gives, not from the faces found in the part.
  ASSERT_EQ(e.colFace->Count(), 23);
  EXPECT_EQ(e.colFace->Item(1), "CE1");
  EXPECT_EQ(e.colFace->Item(23), "CE23");
  EXPECT_EQ(e.colProfils->Count(), 0);  // not a hole: the geometry was emptied
  EXPECT_EQ(doc->GeomCour->Count(), 0);
  ASSERT_EQ(e.colIDOper->Count(), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.colIDOper->Item(k), 40 + k);

  // Copies of 38, 12, 40 in the entity's order; ranks after the tool's highest (T1: 5, T2: 4).
  ASSERT_EQ(doc->Operations->Count(), 7);
  struct Attendu {
    long id;
    int type, outil, ordre;
    const char* nom;
  };
  // Tool 1's highest rank is 5, so its two copies get 6 and 7; tool 2's is 4, so its copy gets 5.
  // The identifiers go on from 40, and the rows follow the source's order 38, 12, 40.
  const Attendu attendus[] = {{41, 40, 1, 6, "Op 38"}, {42, 30, 1, 7, "Op 12"}, {43, 15, 2, 5, "Op 40"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Positions 1 to 4 hold the original operations, so the copies start at 5.
    const auto& op = *doc->Operations->Item(5 + i);
    EXPECT_EQ(op.IDOper, attendus[i].id);
    EXPECT_EQ(op.IDEU, 8);
    EXPECT_EQ(op.Typoper, attendus[i].type);
    EXPECT_EQ(op.NumOutil, attendus[i].outil);
    EXPECT_EQ(op.OrdreOutil, attendus[i].ordre);
    EXPECT_EQ(op.NomOper, attendus[i].nom);
    EXPECT_EQ(op.NumOrigine, 2);
    EXPECT_EQ(op.Passe, 1.5);
    EXPECT_EQ(op.TexteLibre1, "");
    EXPECT_EQ(op.TexteLibre2, "");
    EXPECT_EQ(op.Vcc, 0);
    EXPECT_EQ(op.Xsecu, 0);
    // No toolpath on an emptied geometry, and so no valid status.
    EXPECT_EQ(op.colTrajet->Count(), 0);
    EXPECT_EQ(op.Etat, -1);
  }
  // The two hole copies reached the drilling strategy, which found no cylinder to drill.
  ASSERT_EQ(rec.Count(), 2u);
  for (const auto& c : rec.calls)
    EXPECT_NE(c.text.find("ABSENT DE LA DESCRIPTION DU TROU"), std::string::npos) << c.text;
  EXPECT_EQ(miseAJour, 1);
}

TEST_F(Appliquer, OkOnTwoHoleEntriesCreatesTwoEntitiesInOrder) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(7);  // "LB1"
  // Leaves "Trou 1" and "Trou 3", which are LA and LD for a picked LB.
  d->ListEntus->item(1)->setSelected(false);
  rec.Clear();
  d->bOK_Click();
  ASSERT_EQ(doc->Entites->Count(), 4);
  const auto& la = *doc->Entites->Item(3);
  const auto& ld = *doc->Entites->Item(4);
  EXPECT_EQ(la.IDEU, 8);
  EXPECT_EQ(ld.IDEU, 9);
  for (const auto& [e, code] : {std::pair{&la, "LA"}, std::pair{&ld, "LD"}}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(e->TypeEU, 6);
    ASSERT_EQ(e->colFace->Count(), 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(e->colFace->Item(k), code + std::to_string(k));
    const auto gabarit = GabaritTrou(code);
    // Three records of eight values. Item counts from 1 and the vector from 0, hence the k - 1.
    ASSERT_EQ(e->colProfils->Count(), 24);
    for (long k = 1; k <= 24; ++k) EXPECT_EQ(e->colProfils->Item(k), gabarit[static_cast<size_t>(k - 1)]) << k;
  }
  EXPECT_EQ(ld.colIDOper->Item(1), 44);
  EXPECT_EQ(ld.colIDOper->Item(3), 46);
  ASSERT_EQ(doc->Operations->Count(), 10);
  // T1's ranks go on across the two codes: 6, 7, then 8, 9.
  const long ids[] = {41, 42, 43, 44, 45, 46};
  const long eus[] = {8, 8, 8, 9, 9, 9};
  const long ordres[] = {6, 7, 5, 8, 9, 6};
  for (int i = 0; i < 6; ++i) {
    const auto& op = *doc->Operations->Item(5 + i);
    EXPECT_EQ(op.IDOper, ids[i]) << i;
    EXPECT_EQ(op.IDEU, eus[i]) << i;
    EXPECT_EQ(op.OrdreOutil, ordres[i]) << i;
  }
  // The current geometry holds the last code's template.
  const auto gabaritLD = GabaritTrou("LD");
  // A count of 24 and not 48 shows that each code replaces the current geometry. Item 10 is the
  // first cylinder's x, which differs between LA and LD.
  ASSERT_EQ(doc->GeomCour->Count(), 24);
  EXPECT_EQ(doc->GeomCour->Item(10), gabaritLD[9]);
  EXPECT_EQ(miseAJour, 1);
}

// The copied drilling (40) and spotting (30) of the counterbore compute on the template's first
// cylinder (top Z 20, 6 high, over the narrower through hole) at the hole LA (19.411, 72.444)
// mm: drilling from 20 - 6 + 6 + 2 = 22 down to the shoulder at 20 - 6 = 14 (the overrun is
// for the last cylinder only), spotting from the top 20 + 2 down to 20 - 0.5.
TEST_F(Appliquer, OkOnAHoleComputesTheCopiedHoleOperations) {
  // The lengths are set on the source operations before OK, because the copies take them from
  // there. Operation 38 is the drilling (type 40) and 12 the spotting (type 30).
  for (const auto& op : *doc->Operations) {
    if (op->IDOper == 38) {
      op->Profondeur = 6;
      op->GardeZ = 2;
      op->Depasse = 1;
    } else if (op->IDOper == 12) {
      op->GardeZ = 2;
      op->Depasse = 0.5;
    }
  }
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(7);  // "LB1"
  d->ListEntus->item(1)->setSelected(false);
  d->ListEntus->item(2)->setSelected(false);  // LA alone
  rec.Clear();
  d->bOK_Click();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  ASSERT_EQ(doc->Operations->Count(), 7);
  struct Attendu {
    int type;
    double zs, zb;
  };
  // Heights in metres: 0.022 is the 22 mm start of both, 0.014 the shoulder and 0.0195 the 20 -
  // 0.5 of the spotting.
  const Attendu attendus[] = {{40, 0.022, 0.014}, {30, 0.022, 0.0195}};
  for (int i = 0; i < 2; ++i) {
    const auto& op = *doc->Operations->Item(5 + i);
    SCOPED_TRACE(op.NomOper);
    EXPECT_EQ(op.Typoper, attendus[i].type);
    EXPECT_EQ(op.Etat, 0);
    // Four records of eight: a leading one, then the points at the start, at the bottom and back
    // at the start. In the index below, k = 0 and j = 0 give item 10, the x of the second record.
    ASSERT_EQ(op.colTrajet->Count(), 32);
    const double xyz[][3] = {{0.019411, 0.072444, attendus[i].zs},
                             {0.019411, 0.072444, attendus[i].zb},
                             {0.019411, 0.072444, attendus[i].zs}};
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(op.colTrajet->Item(8 * (k + 1) + 2 + j), xyz[k][j], 1e-12) << k << j;
  }
}

// The copied drilling goes 22 - 2 - 14 = 6 mm into its hole (from its start less its clearance to
// its tip): with 5 mm of flutes on the tool it is refused as the operation dialog refuses it, the
// copied spotting (0.5 mm) computed.
TEST_F(Appliquer, OkOnAHoleRefusesACopiedDrillingPastItsToolsFlutes) {
  for (const auto& op : *doc->Operations) {
    if (op->IDOper == 38) {
      op->Profondeur = 6;
      op->GardeZ = 2;
      op->Depasse = 1;
    } else if (op->IDOper == 12) {
      op->GardeZ = 2;
      op->Depasse = 0.5;
    }
  }
  // Tool 1 serves both the drilling and the spotting, so one short flute length refuses the first
  // and still leaves room for the second.
  doc->Outils->Item(1)->LongUtil = 5;
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(7);  // "LB1"
  d->ListEntus->item(1)->setSelected(false);
  d->ListEntus->item(2)->setSelected(false);  // LA alone
  rec.Clear();
  d->bOK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  // rfind from position 0 that returns 0 means "starts with", so text after this beginning is left
  // open.
  EXPECT_EQ(rec.Last().text.rfind("TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non traitée\r\n"
                                  "Profondeur : 6 mm (de l'entrée du trou à la pointe de l'outil)\r\nLongueur utile "
                                  "de l'outil : 5 mm\r\n",
                                  0),
            0u)
      << rec.Last().text;
  ASSERT_EQ(doc->Operations->Count(), 7);
  // The refused drilling is still added to the document, with status -1 and no toolpath, and the
  // operation after it is computed as usual.
  EXPECT_EQ(doc->Operations->Item(5)->Typoper, 40);
  EXPECT_EQ(doc->Operations->Item(5)->Etat, -1);
  EXPECT_EQ(doc->Operations->Item(5)->colTrajet->Count(), 0);
  EXPECT_EQ(doc->Operations->Item(6)->Typoper, 30);
  EXPECT_EQ(doc->Operations->Item(6)->Etat, 0);
}

TEST_F(Appliquer, HoleWithNoEntrySelectedCreatesNothing) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(5);  // "LA1"
  // With the three entries off there is no code to apply. OK still closes the dialog and runs the
  // update once, which is what sets it apart from Cancel.
  for (int k = 0; k < 3; ++k) d->ListEntus->item(k)->setSelected(false);
  d->show();
  d->bOK_Click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(doc->Entites->Count(), 2);
  EXPECT_EQ(doc->Operations->Count(), 4);
  EXPECT_EQ(miseAJour, 1);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Appliquer, CodeOutsideTheTablesAppliesItselfWithFaceZero) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(11);  // "XZ1"
  EXPECT_TRUE(Liste(*d).empty());
  EXPECT_EQ(d->CodeFace, "XZ");
  EXPECT_EQ(FacesChoisies(), (std::vector<int>{11}));
  // The list is empty here, so OK does not need a selected entry when the code is not a hole: it
  // applies CodeFace itself.
  d->bOK_Click();
  ASSERT_EQ(doc->Entites->Count(), 3);
  const auto& e = *doc->Entites->Item(3);
  ASSERT_EQ(e.colFace->Count(), 1);
  // The name is the code followed by the single number of the range 0 to 0, although the picked
  // face was XZ1.
  EXPECT_EQ(e.colFace->Item(1), "XZ0");
  // Neither the -1 that FacesCode returns for this code nor the source's type 6 reaches the
  // entity.
  EXPECT_EQ(e.TypeEU, 0);  // a fresh dialog's type
}

TEST_F(Appliquer, CancelLeavesTheDocument) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(2);
  d->show();
  d->bCancel->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(doc->Entites->Count(), 2);
  EXPECT_EQ(doc->Operations->Count(), 4);
  EXPECT_EQ(miseAJour, 0);
}

// A second activation of the same showing would read the faces the opening selected ("CE")
// as the picked face and turn the code back to "CI": the opening runs once per showing.
TEST_F(Appliquer, OpeningRunsOncePerShowing) {
  rt::MsgBoxRecorder rec;
  // Ouvre is not used because it runs the opening itself; here the opening has to come from the
  // activation events.
  ASSERT_TRUE(faces[2]->Select(false));
  DlgAppliquerEntus d;
  d.IndexEU = 2;
  d.padin = addIns;
  d.pap = app;
  for (int i = 0; i < 2; ++i) {
    QEvent activation(QEvent::WindowActivate);
    // sendEvent delivers the event before it returns, so both activations are over when the checks
    // start, without an event loop.
    QCoreApplication::sendEvent(&d, &activation);
  }
  EXPECT_EQ(d.CodeFace, "CE");
  EXPECT_EQ(Liste(d), (std::vector<std::string>{"Contour 1*"}));
  d.bOK_Click();
  ASSERT_EQ(doc->Entites->Count(), 3);
  EXPECT_EQ(doc->Entites->Item(3)->colFace->Item(1), "CE1");
}

// A failed SauveEntite adds no entity: its code stops there, instead of copying the operations
// into the last entity of the document. The other codes and MiseAJour go on.
TEST_F(Appliquer, FailedEntityStopsItsCodeOnly) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(7);  // "LB1": LA, LC, LD
  rec.Clear();
  // The large identifier goes on the first entity while the last one stays at 7, so the next
  // identifier is taken from the highest and not from the last. 32767 + 1 is out of range.
  doc->Entites->Item(1)->IDEU = 32767;  // the next identifier does not fit 16 bits
  d->bOK_Click();
  EXPECT_EQ(doc->Entites->Count(), 2);
  EXPECT_EQ(doc->Operations->Count(), 4);
  // One message for each of LA, LC and LD: the failure of one code does not keep the next from
  // being tried.
  ASSERT_EQ(rec.Count(), 3u);
  for (const auto& c : rec.calls) {
    EXPECT_EQ(c.text.rfind("Sauvegarde Entité d'usinage\r\n", 0), 0u) << c.text;
    EXPECT_EQ(c.title, "ERREUR ARDEL");
  }
  EXPECT_EQ(miseAJour, 1);
}

TEST_F(Appliquer, SourceWithoutOperationsEndsOkAfterItsEntity) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(2);
  rec.Clear();
  // Emptied after the opening, so only OK meets the missing operations.
  doc->Entites->Item(2)->colIDOper->Clear();
  d->bOK_Click();
  EXPECT_EQ(doc->Entites->Count(), 3);
  EXPECT_EQ(doc->Entites->Item(3)->colIDOper->Count(), 0);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Sauvegarde opérations", 0), 0u);
  EXPECT_EQ(rec.Last().text.find("\r\n"), std::string::npos);  // description without a separator
  // Here the error ends OK before the update, unlike a failed entity, after which MiseAJour still
  // runs. The entity created before the error stays in the document.
  EXPECT_EQ(miseAJour, 0);
}

TEST_F(Appliquer, DocumentWithoutToolEndsTheOpeningWithItsMessage) {
  doc->Outils->Clear();
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(2);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Dialogue Appliquer Entité d'usinage\r\n", 0), 0u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  // The list was filled before; the last selection step did not run.
  EXPECT_EQ(d->CodeFace, "CE");
  // The code has already turned to CE, but the picked CI1 is still the selected face and the tool
  // is still shown.
  EXPECT_EQ(FacesChoisies(), (std::vector<int>{2}));
  EXPECT_EQ(outilComp->Visible(), 1);
}

TEST_F(Appliquer, HoleToolpathPreview) {
  rt::MsgBoxRecorder rec;
  auto d = Ouvre(2);
  struct Cas {
    const char* code;
    int type;
    double x, y, z;
  };
  // The position comes from the code passed in, not from the dialog's own CE. LD lies at its
  // preview position of -72.444 mm and not at its template's centre, and PG, which is not a hole,
  // at the origin. The type sets only the lowest height.
  const Cas cas[] = {{"LA", 40, 0.019411, 0.072444, -0.003}, {"LD", 30, -0.072444, 0.019411, 0.017},
                     {"LB", 71, 0.072444, -0.019411, 0.0135}, {"PG", 80, 0, 0, 0}};
  int n = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    // Read before the call, so that each preview must cause exactly one redraw.
    const int redraws = montage->RedrawCount();
    auto w = d->CreeTrajetTrou(c.code, static_cast<std::int16_t>(c.type));
    ASSERT_TRUE(w);
    // Each wire is added after the earlier ones, which stay in the collection.
    EXPECT_EQ(doc->colAffichage->Count(), ++n);
    EXPECT_EQ(doc->colAffichage->Item(n), w);
    EXPECT_EQ(montage->RedrawCount(), redraws + 1);
    const auto chaines = w->Chains();
    ASSERT_EQ(chaines.size(), 1u);
    const auto& el = chaines[0].elements;
    // One line down from 0.025 to the height in the table and one back up to the start.
    ASSERT_EQ(el.size(), 2u);
    EXPECT_NEAR(el[0].start.x, c.x, 1e-12);
    EXPECT_NEAR(el[0].start.y, c.y, 1e-12);
    EXPECT_NEAR(el[0].start.z, 0.025, 1e-12);
    EXPECT_NEAR(el[0].end.z, c.z, 1e-12);
    EXPECT_NEAR(el[1].end.x, el[0].start.x, 1e-12);
    EXPECT_NEAR(el[1].end.z, 0.025, 1e-12);
  }
  EXPECT_EQ(rec.Count(), 0u);
}

}  // namespace
