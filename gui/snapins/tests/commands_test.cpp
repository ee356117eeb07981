// The snap-in commands on the turning example assembly, with scripted stand-ins of the dialogs
// and classes they create.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>

#include "cad/cad.h"
#include "gui/program/DlgProgCN.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "standins.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"
#include "wire/Lintra.h"
#include "util/UtilGeom.h"

using namespace corvane;
namespace fs = std::filesystem;
using standins::Courant;

namespace corvane {
double ProfondeurTrou(const rt::ValueCollection& g, int typoper, int n, int reached);
void ReporteMarqueurs(rt::ValueCollection& geom, const rt::ValueCollection& ancien);
}

namespace {

struct Context : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};

struct AddIns : host::IDMAddIns {
  std::shared_ptr<Context> ctx = std::make_shared<Context>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

std::vector<double> Identite() { return {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; }

class Commandes : public ::testing::Test {
protected:
  void SetUp() override {
    standins::Register();
    objSimul.reset();
    dir = fs::temp_directory_path() /
          ("commandes_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples"))
      if (e.path().extension() == ".sldprt" || e.path().extension() == ".SLDASM") fs::copy(e.path(), dir);
    rt::SetDirInstall(dir.string());
    app = std::make_shared<cad::Application>();
    addIns = std::make_shared<AddIns>();
    doc = std::make_shared<ModeleDocument>();
    addIns->ctx->doc = doc;
  }
  void TearDown() override {
    standins::Unregister();
    objSimul.reset();
    app.reset();
    rt::SetDirInstall("");
    DirInstall.clear();
    fs::remove_all(dir);
  }
  std::shared_ptr<cad::AssemblyDoc> Open(const std::string& name) {
    int err = 0;
    auto d = app->OpenDoc3((dir / name).string(), 2, false, false, false, true, err);
    EXPECT_TRUE(d) << app->LastError();
    return std::dynamic_pointer_cast<cad::AssemblyDoc>(d);
  }
  // The turning example's CAM document: phase 1 "T", origin G54 on the shaft, a tool.
  std::shared_ptr<cad::AssemblyDoc> Tournage() {
    auto a = Open("exemple_tournage.SLDASM");
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "T";
    doc->Phases->Add(ph);
    doc->NumPhaseCour = 1;
    auto o = Origine(1, "G54", "Arbre-1");
    doc->Origines->Add(o);
    doc->NumOrigineCour = 1;
    auto arbre = std::make_shared<ModeleComposant>();
    arbre->NomComposant = "Arbre-1";
    arbre->NumPhase = 1;
    arbre->TypeComposant = 2;
    doc->Composants->Add(arbre);
    doc->Outils->Add(Outil(1, "OUTIL EBAUCHE", ""));
    return a;
  }
  static std::shared_ptr<ModeleOrigine> Origine(long num, const std::string& nom, const std::string& comp) {
    auto o = std::make_shared<ModeleOrigine>();
    o->NumOrigine = static_cast<model::Long>(num);
    o->NumPhase = 1;
    o->Nom = nom;
    o->NomComposant = comp;
    o->Transfo0 = o->Transfo4 = o->Transfo8 = o->Transfo12 = 1;
    return o;
  }
  static std::shared_ptr<ModeleOutil> Outil(long id, const std::string& designation, const std::string& comp) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = static_cast<model::Long>(id);
    t->NumPhase = 1;
    t->NumOrdre = static_cast<model::Long>(id);
    t->Designation = designation;
    t->FamilOutil = "TE";
    t->NomComposant = comp;
    t->Diametre = 10;
    return t;
  }
  std::vector<std::string> Classes() const {
    std::vector<std::string> v;
    for (const auto& a : Courant().appels) v.push_back(a.classe);
    return v;
  }

  fs::path dir;
  std::shared_ptr<cad::Application> app;
  std::shared_ptr<AddIns> addIns;
  std::shared_ptr<ModeleDocument> doc;
  rt::MsgBoxRecorder boxes;
  rt::ProcessRecorder processes;
};

// ---- phases ----------------------------------------------------------------------------------

TEST_F(Commandes, PhasesOnADrawingStartMirelWithTheDrawing) {
  auto a = Tournage();
  auto d = app->NewDrawing2(13, "", 7, 0.21, 0.297);
  ASSERT_TRUE(d);
  SnapInProg().OnCommand(app, addIns);
  EXPECT_EQ(boxes.Last().text, "ENREGISTRER LE FICHIER SVP");
  EXPECT_EQ(boxes.Last().title, "CorvaneGUI");
  const std::string drawing = (dir / "Montage.SLDDRW").string();
  ASSERT_EQ(d->SaveAs2(drawing, 0, false, true), 0);
  SnapInProg().OnCommand(app, addIns);
  ASSERT_EQ(processes.calls.size(), 1u);
  EXPECT_EQ(processes.calls[0].program, (dir / "Mirel" / "mirel").string());
  EXPECT_EQ(processes.calls[0].args, (std::vector<std::string>{drawing, DocumentPourMirel()}));
  EXPECT_TRUE(Classes().empty());
}

TEST_F(Commandes, PhasesOnAnAssemblyOpenTheDialogThenTheSimulatorOrMirel) {
  Tournage();
  // Without a context: nothing.
  auto none = std::make_shared<AddIns>();
  none->ctx = nullptr;
  SnapInProg().OnCommand(app, none);
  EXPECT_TRUE(Classes().empty());
  // The simulator's command line wins over the documentation.
  Courant().mirel = true;
  Courant().exeNCS = {"ncsimul", {"job dir/a b.job", "-x"}};
  SnapInProg().OnCommand(app, addIns);
  ASSERT_EQ(Classes(), std::vector<std::string>{"DlgProgCN"});
  // The dialog names files with this system's separators.
  EXPECT_EQ(Courant().appels[0].nomfich, (dir / "exemple_tournage").string());
  ASSERT_EQ(processes.calls.size(), 1u);
  EXPECT_EQ(processes.calls[0].program, "ncsimul");
  EXPECT_EQ(processes.calls[0].args, (std::vector<std::string>{"job dir/a b.job", "-x"}));
  // A simulator that cannot start is named, with the setting that points to it.
  processes.fail = true;
  SnapInProg().OnCommand(app, addIns);
  processes.fail = false;
  ASSERT_FALSE(boxes.calls.empty());
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().text.rfind("Définition du processus\r\n", 0), 0u);
  EXPECT_NE(boxes.Last().text.find("Programme de simulation : ncsimul"), std::string::npos);
  EXPECT_NE(boxes.Last().text.find("REPMAIN"), std::string::npos);
  boxes.Clear();
  // The documentation only: the drawing beside the assembly is made, saved, and mirel starts.
  Courant().exeNCS = {};
  SnapInProg().OnCommand(app, addIns);
  const fs::path drawing = dir / "exemple_tournage.SLDDRW";
  EXPECT_TRUE(fs::exists(drawing));
  ASSERT_EQ(processes.calls.size(), 2u);
  EXPECT_EQ(processes.calls[1].args, (std::vector<std::string>{drawing.string(), DocumentPourMirel()}));
  EXPECT_EQ(app->ActiveDoc()->GetType(), 3);
  EXPECT_TRUE(boxes.calls.empty());
}

// ---- tools -------------------------------------------------------------------------------------

TEST_F(Commandes, CopyNumbersTheCopyAfterTheCurrentPhase) {
  Tournage();
  auto autre = Outil(5, "FORET", "VEKoutilF1-1");
  autre->NumPhase = 2;
  autre->NumOrdre = 9;
  doc->Outils->Add(autre);
  // The copied tool stands 62 out of an HSK63A holder whose nose is Ø16 for 60, then Ø63 for 32.
  auto& source = *doc->Outils->Item(2);
  source.LongUtil = 22, source.LongOutil = 62, source.LongTotale = 92;
  source.Attachement = "HSK63A", source.OptAttache = 1;
  source.AttacheD2 = 16, source.AttacheL2 = 60, source.AttacheD1 = 63, source.AttacheL1 = 32;
  int changes = 0;
  doc->OnMiseAJour = [&] { ++changes; };
  SnapInOutil().CopierOutil(app, addIns, 2);
  ASSERT_EQ(doc->Outils->Count(), 3);
  const auto& c = *doc->Outils->Item(3);
  EXPECT_EQ(c.IdOutil, 6);
  EXPECT_EQ(c.NumOrdre, 2);
  EXPECT_EQ(c.NumPhase, 1);
  EXPECT_EQ(c.Designation, "FORET *");
  EXPECT_EQ(c.NomComposant, "VEKoutilF1-1");
  // Held as the tool it copies: the same lengths and holder.
  EXPECT_EQ(c.LongOutil, 62);
  EXPECT_EQ(c.LongTotale, 92);
  EXPECT_EQ(c.Attachement, "HSK63A");
  EXPECT_EQ(c.OptAttache, 1);
  EXPECT_EQ(c.AttacheD2, 16);
  EXPECT_EQ(c.AttacheL2, 60);
  EXPECT_EQ(c.AttacheD1, 63);
  EXPECT_EQ(c.AttacheL1, 32);
  EXPECT_EQ(changes, 1);
  // Outside the collection: error 9 in the step's report, nothing changed.
  SnapInOutil().CopierOutil(app, addIns, 4);
  EXPECT_EQ(boxes.Last().text.rfind("Erreur Appel Copie Outil\r\n", 0), 0u);
  EXPECT_EQ(doc->Outils->Count(), 3);
}

TEST_F(Commandes, DeleteKeepsASharedComponentAndNeverDeletesAnotherSelection) {
  auto a = Tournage();
  auto outil = Outil(2, "FRAISE", "Mandrin-1");
  doc->Outils->Add(outil);
  SnapInOutil().CopierOutil(app, addIns, 2);  // tool 3 shares the component
  auto op = std::make_shared<ModeleOperation>();
  op->NumOutil = 1;
  doc->Operations->Add(op);
  // Used: refused before the question.
  SnapInOutil().SupprimerOutil(app, addIns, 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Outil utilisé: SUPPRESSION IMPOSSIBLE");
  // No: nothing.
  boxes.Answer(rt::vbNo);
  SnapInOutil().SupprimerOutil(app, addIns, 3);
  EXPECT_EQ(boxes.Last().text, "Etes-vous sûr de vouloir supprimer cet outil ?\r\nFRAISE *");
  EXPECT_EQ(boxes.Last().title, "ARDEL SW");
  EXPECT_EQ(doc->Outils->Count(), 3);
  // The copy goes, the shared component stays; then the last user goes, and so does it.
  boxes.Answer(rt::vbYes);
  SnapInOutil().SupprimerOutil(app, addIns, 3);
  EXPECT_EQ(doc->Outils->Count(), 2);
  EXPECT_TRUE(a->ComponentByPath("Mandrin-1"));
  boxes.Answer(rt::vbYes);
  SnapInOutil().SupprimerOutil(app, addIns, 2);
  EXPECT_EQ(doc->Outils->Count(), 1);
  EXPECT_FALSE(a->ComponentByPath("Mandrin-1"));
  // A component that is gone: whatever else is selected stays.
  doc->Operations->Remove(1);
  doc->Outils->Item(1)->NomComposant = "Absent-1";
  ASSERT_TRUE(a->SelectByID("Brut_Arbre-1@exemple_tournage", "COMPONENT", 0, 0, 0));
  boxes.Answer(rt::vbYes);
  SnapInOutil().SupprimerOutil(app, addIns, 1);
  EXPECT_EQ(doc->Outils->Count(), 0);
  EXPECT_TRUE(a->ComponentByPath("Brut_Arbre-1"));
}

TEST_F(Commandes, NewToolEditAndToolAnimation) {
  Tournage();
  Courant().nouvelOutil = [](ModeleDocument& d) { d.Outils->Add(Outil(2, "NEUF", "")); };
  SnapInOutil().OnCommand(app, addIns);
  ASSERT_EQ(Classes(), std::vector<std::string>{"classOutil"});
  EXPECT_EQ(Courant().appels[0].Modif, 0);
  EXPECT_EQ(Courant().appels[0].DirSW, dir.string() + "/");
  EXPECT_EQ(doc->Outils->Count(), 2);
  doc->Outils->Item(2)->FamilOutil = "";
  SnapInOutil().ModifierOutil(app, addIns, 2);
  EXPECT_EQ(boxes.Last().text,
            "Outil de phase MIREL non défini par la bibliothèque\r\nEDITER L'OPERATION ASSOCIEE POUR TOUTE MODIFICATION");
  SnapInOutil().ModifierOutil(app, addIns, 1);
  EXPECT_EQ(Courant().appels.back().Modif, 1);
  SnapInOutil().SimulerOutil(app, addIns, 1);
  EXPECT_EQ(Courant().appels.back().classe, "classSimul");
  EXPECT_EQ(Courant().appels.back().TypSimul, 1);
  EXPECT_EQ(Courant().appels.back().IndexS, 1);
  // The animation traps nothing: its failure goes back to the caller, without a box of its own,
  // and so does a tool position outside the document's tools.
  host::UnregisterClass(kClassSimulProgId);
  boxes.Clear();
  EXPECT_THROW(SnapInOutil().SimulerOutil(app, addIns, 1), rt::RuntimeError);
  EXPECT_EQ(boxes.Count(), 0u);
  doc->Phases->Item(1)->TypePhase = "P";
  SnapInOutil().SimulerOutil(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text, "PHASE MIREL : Commande Inactive");
}

// ---- new operation -------------------------------------------------------------------------------

TEST_F(Commandes, WholePartInTurningOpensTheDialogOnTheMarker) {
  auto a = Tournage();
  a->ClearSelection();
  Courant().operSimul = true;
  SnapInOper().OnCommand(app, addIns);
  EXPECT_TRUE(boxes.calls.empty()) << boxes.Last().text;
  ASSERT_EQ(Classes(), (std::vector<std::string>{"DlgOperation", "classSimul"}));
  const auto& d = Courant().appels[0];
  EXPECT_EQ(d.ModifEU, -1);
  EXPECT_EQ(d.NumOper, 0);
  EXPECT_EQ(d.Composant, "Arbre-1");
  EXPECT_EQ(d.Sketch, "");
  EXPECT_TRUE(d.colFace.empty());
  ASSERT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(rt::Obj(doc->Entites->Item(1)->colProfils).raw(), (std::vector<double>{-2, 100, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Courant().appels[1].TypSimul, 3);
  EXPECT_EQ(Courant().appels[1].IndexS, 1);
  EXPECT_EQ(doc->Operations->Item(1)->Etat, 0);
  // Milling and nothing selected: refused before the geometry is touched.
  doc->Phases->Item(1)->TypePhase = "F";
  doc->GeomCour->Clear();
  doc->GeomCour->Add(7);
  a->ClearSelection();
  SnapInOper().OnCommand(app, addIns);
  EXPECT_EQ(boxes.Last().text, "Sélectionner une face à usiner ou une esquisse, SVP");
  EXPECT_EQ(boxes.Last().title, "ARDEL Avertissement");
  EXPECT_EQ(doc->GeomCour->raw(), std::vector<double>{7});
}

TEST_F(Commandes, WholePartPutsTheMovedPartBackAndKeepsFixedComponentsFixed) {
  auto a = Tournage();
  auto arbre = a->ComponentByPath("Arbre-1");
  auto x = Identite();
  x[11] = 0.005;
  arbre->SetXform(x);
  arbre->fixed_ = true;
  a->ComponentByPath("Mandrin-1")->fixed_ = true;
  Courant().operOK = false;
  SnapInOper().OnCommand(app, addIns);
  EXPECT_NEAR(arbre->GetXform()[11], 0, 1e-12);
  EXPECT_TRUE(arbre->IsFixed());
  EXPECT_TRUE(a->ComponentByPath("Mandrin-1")->IsFixed());
  EXPECT_EQ(Classes(), std::vector<std::string>{"DlgOperation"});  // cancelled: no animation
}

TEST_F(Commandes, WholePartOriginRules) {
  auto a = Tournage();
  Courant().operOK = false;
  // None current: one is made for the part, from its placement, and made current.
  doc->NumOrigineCour = 0;
  SnapInOper().OnCommand(app, addIns);
  EXPECT_TRUE(boxes.calls.empty());
  ASSERT_EQ(doc->Origines->Count(), 2);
  EXPECT_EQ(doc->Origines->Item(2)->Nom, "OP0 - Arbre-1");
  EXPECT_EQ(doc->Origines->Item(2)->Transfo12, 1);
  EXPECT_EQ(doc->NumOrigineCour, 2);
  // A current number of no origin of the phase.
  doc->NumOrigineCour = 7;
  a->ClearSelection();
  SnapInOper().OnCommand(app, addIns);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "ORIGINE COURANTE NON TROUVEE\r\nSéléctionner une autre origine");
  EXPECT_EQ(boxes.Last().title, "ARDEL : abandon de procédure");
  // The current origin on another component with origins of the part at other angles.
  doc->Origines->Clear();
  doc->Origines->Add(Origine(1, "G54", "Mandrin-1"));
  auto g55 = Origine(2, "G55", "Arbre-1");
  g55->AngleC = 90;
  doc->Origines->Add(g55);
  doc->NumOrigineCour = 1;
  a->ClearSelection();
  SnapInOper().OnCommand(app, addIns);
  EXPECT_EQ(boxes.Last().text,
            "Origine courante = G54\r\nCETTE ORIGINE N'EST PAS LIEE AU COMPOSANT A USINER\r\nSéléctionner une nouvelle origine");
  g55->AngleC = 0;  // the same angle: it becomes current
  a->ClearSelection();
  SnapInOper().OnCommand(app, addIns);
  EXPECT_EQ(doc->NumOrigineCour, 2);
}

TEST_F(Commandes, FaceRoadRecognisesAndAddsThePartToMachine) {
  auto a = Open("exemple.SLDASM");
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = "F";
  doc->Phases->Add(ph);
  doc->NumPhaseCour = 1;
  doc->Outils->Add(Outil(1, "FRAISE", ""));
  auto plaque = a->ComponentByPath("Plaque-1");
  auto face = plaque->GetBody()->GetFirstFace();
  ASSERT_TRUE(a->Pick(face, {0, 0, 0}, false));
  Courant().facesReconnues = {"Face1"};
  Courant().geomReconnue = {-2, 3, 4, 0, 0, 0, 0, 0, 2, 0.01, 0.01, 0, 0.005, 0, 0, 0};
  Courant().typesOper = {};
  SnapInOper().OnCommand(app, addIns);
  EXPECT_TRUE(boxes.calls.empty()) << boxes.Last().text;
  ASSERT_EQ(Classes(), (std::vector<std::string>{"ClasRfSel", "DlgOperation"}));
  EXPECT_EQ(Courant().appels[0].phase, "F");
  EXPECT_EQ(Courant().appels[1].Composant, "Plaque-1");
  EXPECT_EQ(Courant().appels[1].colFace, std::vector<std::string>{"Face1"});
  ASSERT_EQ(doc->Composants->Count(), 1);
  EXPECT_EQ(doc->Composants->Item(1)->TypeComposant, 2);
  ASSERT_EQ(doc->Origines->Count(), 1);  // none before: "OP0 - Plaque-1", current
  EXPECT_EQ(doc->Origines->Item(1)->Nom, "OP0 - Plaque-1");
  EXPECT_EQ(doc->NumOrigineCour, 1);
  // A component recorded with another role is refused.
  doc->Composants->Item(1)->TypeComposant = 1;
  a->Pick(face, {0, 0, 0}, false);
  SnapInOper().OnCommand(app, addIns);
  EXPECT_EQ(boxes.Last().text, "LA PIECE SELECTIONNEE N'EST PAS UNE PIECE A USINER");
}

TEST_F(Commandes, SketchOfAPartDrawnDownwardIsOneDrillingPoint) {
  auto a = Open("exemple.SLDASM");
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = "F";
  doc->Phases->Add(ph);
  doc->NumPhaseCour = 1;
  doc->Outils->Add(Outil(1, "FORET", ""));
  ASSERT_TRUE(a->SelectByID("Esquisse3@Plaque-1@exemple", "SKETCH", 0, 0, 0));
  // The axis (0.015, 0.04, 0) to (0.015, 0.04, -0.012), read in the part's frame.
  Courant().esquisse = {-2, 1, 0, 0, 0, 0, 0, 0, 0, 0.015, 0.04, 0, 0, 0, 0, 0, 0, 0.015, 0.04, -0.012, 0, 0, 0, 0};
  Courant().typesOper = {};
  SnapInOper().OnCommand(app, addIns);
  EXPECT_TRUE(boxes.calls.empty()) << boxes.Last().text;
  ASSERT_EQ(Classes(), (std::vector<std::string>{"SelectEsquisse", "DlgOperation"}));
  EXPECT_EQ(Courant().appels[1].Sketch, "Esquisse3@Plaque-1@exemple");
  const auto g = rt::Obj(doc->Entites->Item(1)->colProfils).raw();
  ASSERT_EQ(g.size(), 16u);
  const std::vector<double> want{-2, 6, 6, 1, 1, 0, 0, 0, 2, 0.015, 0.04, 0, 0.012, 0, 0, 0};
  for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(g[i], want[i], 1e-12) << i;
  // A current origin number that names no origin: refused as rule A does.
  doc->NumOrigineCour = 9;
  a->SelectByID("Esquisse3@Plaque-1@exemple", "SKETCH", 0, 0, 0);
  SnapInOper().OnCommand(app, addIns);
  EXPECT_EQ(boxes.Last().text, "ORIGINE COURANTE NON TROUVEE\r\nSéléctionner une autre origine");
}

// ---- operations and entities ------------------------------------------------------------------

// An entity with operations at the given positions of the document's operations.
void Entite(ModeleDocument& d, long ideu, const std::vector<long>& ops, long total) {
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = static_cast<model::Long>(ideu);
  e->NumPhase = 1;
  e->NomEU = "EU" + std::to_string(ideu);
  e->NomComposant = "Arbre-1";
  e->TypeEU = 100;
  for (double v : {-2.0, 100.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}) e->colProfils->Add(v);
  d.Entites->Add(e);
  while (d.Operations->Count() < total) {
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = static_cast<model::Long>(d.Operations->Count() + 1);
    op->IDEU = 99;
    op->NumOutil = 1;
    op->NumOrigine = 1;
    op->Typoper = 100;
    d.Operations->Add(op);
  }
  for (long p : ops) {
    d.Operations->Item(p)->IDEU = static_cast<model::Long>(ideu);
    e->colIDOper->Add(d.Operations->Item(p)->IDOper);
  }
}

TEST_F(Commandes, ModifierOperOnTheThirdOperationOfAnEntity) {
  Tournage();
  Entite(*doc, 1, {1}, 1);
  Entite(*doc, 2, {2, 3, 4}, 4);
  Courant().operOK = false;
  SnapInOper().ModifierOper(app, addIns, 4);
  EXPECT_TRUE(boxes.calls.empty()) << boxes.Last().text;
  ASSERT_GE(Courant().appels.size(), 1u);
  EXPECT_EQ(Courant().appels[0].NumOper, 3);
  EXPECT_EQ(Courant().appels[0].ModifEU, 2);
  // Documentation phase: DlgOperMirel with the number only.
  doc->Phases->Item(1)->TypePhase = "P";
  Courant().appels.clear();
  SnapInOper().ModifierOper(app, addIns, 3);
  ASSERT_EQ(Classes(), std::vector<std::string>{"DlgOperMirel"}) << (boxes.calls.empty() ? "" : boxes.Last().text);
  EXPECT_EQ(Courant().appels[0].NumOper, 2);
  SnapInOper().ModifierOper(app, addIns, 9);
  EXPECT_EQ(boxes.Last().text.rfind("Modification d'opération\r\n", 0), 0u);
}

TEST_F(Commandes, SupprimerEURemovesItsOperationsThenItself) {
  Tournage();
  Entite(*doc, 1, {1, 3, 4}, 4);
  Entite(*doc, 2, {2, 5}, 6);
  boxes.Answer(rt::vbNo);
  SnapInOper().SupprimerEU(app, addIns, 2);
  EXPECT_EQ(boxes.Last().text, "Etes-vous sûr de vouloir supprimer cette Entité d'Usinage ?\r\nEU2");
  EXPECT_EQ(doc->Operations->Count(), 6);
  boxes.Answer(rt::vbYes);
  SnapInOper().SupprimerEU(app, addIns, 2);
  ASSERT_EQ(doc->Operations->Count(), 4);
  std::vector<long> ids;
  for (long i = 1; i <= 4; ++i) ids.push_back(doc->Operations->Item(i)->IDOper);
  EXPECT_EQ(ids, (std::vector<long>{1, 3, 4, 6}));
  EXPECT_EQ(doc->Entites->Count(), 1);
  boxes.Clear();
  SnapInOper().SupprimerEU(app, addIns, 5);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Suppression Entité d'usinage\r\n", 0), 0u);
  EXPECT_EQ(doc->Entites->Count(), 1);
  doc->Phases->Item(1)->TypePhase = "P";
  SnapInOper().SupprimerEU(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text, "Phase MIREL: SUPPRESSION IMPOSSIBLE");
  SnapInOper().AppliquerEntus(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text, "Cette version d'ARDEL_SW ne gère pas cette fonctionnalité");
}

// ---- origins ----------------------------------------------------------------------------------

TEST_F(Commandes, ChangerOrigCandidatesAndChoice) {
  Tournage();
  Entite(*doc, 1, {1, 2}, 2);
  doc->Operations->Item(2)->NumOrigine = 3;
  SnapInOper().ChangerOrig(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text, "CHANGEMENT D'ORIGINE IMPOSSIBLE\r\nIl n'y a qu'une origine pour cette phase");
  auto indexee = Origine(2, "G54 <C=90>", "Arbre-1");
  indexee->Transfo0 = 0;
  indexee->Transfo1 = -1;
  doc->Origines->Add(indexee);
  SnapInOper().ChangerOrig(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text, "CHANGEMENT D'ORIGINE IMPOSSIBLE\r\nIl n'y a qu'une origine pour ce composant");
  // One candidate, its rotation off by exactly 1e-6: no dialog, every operation moves.
  auto g55 = Origine(3, "G55", "Arbre-1");
  g55->Transfo0 = 1 - 1e-6;
  doc->Origines->Add(g55);
  int changes = 0;
  doc->OnMiseAJour = [&] { ++changes; };
  SnapInOper().ChangerOrig(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text, "Changement de l'origine G54 par G55 effectué");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbInformation);
  EXPECT_EQ(doc->Operations->Item(1)->NumOrigine, 3);
  EXPECT_EQ(doc->Operations->Item(2)->OrigineCreation, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Classes().empty());
  // Two candidates: the dialog lists them; no choice changes nothing.
  doc->Origines->Add(Origine(4, "G56", "Arbre-1"));
  Courant().iOrig = 0;
  SnapInOper().ChangerOrig(app, addIns, 1);
  ASSERT_EQ(Classes(), std::vector<std::string>{"DlgChangeOrig"});
  EXPECT_EQ(Courant().appels[0].lignes, (std::vector<std::string>{"G54", "G56"}));
  EXPECT_EQ(doc->Operations->Item(1)->NumOrigine, 3);
  Courant().iOrig = 2;
  SnapInOper().ChangerOrig(app, addIns, 1);
  EXPECT_EQ(doc->Operations->Item(1)->NumOrigine, 4);
}

// ---- recalculation ----------------------------------------------------------------------------

TEST_F(Commandes, ProfondeurTrouWalksAndStopsInsideTheGeometry) {
  // A hole: marker, cylinder 1 (top z 0, height 0.01), a section (type 4), cylinder 2 (top
  // z -0.01, height 0.005).
  rt::ValueCollection g{-2, 5, 4, 1, 0, 0, 0, 0,  2, 0, 0, 0,     0.01, 0, 0, 0,
                        4,  0, 0, -0.01, 0, 0, 0, 0, 2, 0, 0, -0.01, 0.005, 0, 0, 0};
  EXPECT_NEAR(ProfondeurTrou(g, 40, 2, 0), 15, 1e-9);
  EXPECT_NEAR(ProfondeurTrou(g, 40, 2, 1), 5, 1e-9);
  for (int code : {30, 31, 51, 55, 110}) EXPECT_EQ(ProfondeurTrou(g, code, 2, 0), 0) << code;
  // Above 100 only a turned profile (geometry type 105) is measured.
  rt::ValueCollection tourne = g;
  tourne.Set(3, 105);
  EXPECT_NEAR(ProfondeurTrou(tourne, 140, 2, 0), 15, 1e-9);
  EXPECT_TRUE(boxes.calls.empty());
  // Asked past the last cylinder reached: the walk stops at the geometry's end.
  EXPECT_NEAR(ProfondeurTrou(g, 40, 2, 3), 5, 1e-9);
  // A third cylinder the hole does not have: reported, and the depth is 0.
  EXPECT_EQ(ProfondeurTrou(g, 40, 3, 0), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Calcul de la profondeur du trou\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
}

// The recalculation keeps what the user chose on each profile (the approach start, element and
// percentage, and the reversal) and takes from the fresh recognition what it marks itself.
TEST_F(Commandes, RecalculationKeepsTheUsersApproachAndTakesFreshEndMarks) {
  // One marker record: kind 3 or 5 (value 3), values 6 to 8.
  auto marqueur = [](double kind, double v6, double v7, double v8) {
    return rt::ValueCollection{-2, 4, kind, 1, 0, v6, v7, v8, 1, 0, 0, 0, 0.01, 0, 0, 0};
  };
  struct Cas {
    const char* nom;
    rt::ValueCollection ancien, frais, attendu;
  } cas[] = {
      {"closed: the user's start and reversal", marqueur(1, 3, 40, 1), marqueur(1, 0, 0, 0.002),
       marqueur(1, 3, 40, 1)},
      // Recognised before the ends were marked: the fresh marks win, the reversal stays.
      {"open: ends marked since", marqueur(3, 0, 0, 1), marqueur(3, -1, -1.004, 0), marqueur(3, -1, -1.004, 1)},
      {"open: one end marked since", marqueur(3, 2, 30, 0), marqueur(3, 0, -1, 0), marqueur(3, 0, -1, 0)},
      {"open: marks no longer called for", marqueur(3, -1, -1, 0), marqueur(3, 0, 0, 0), marqueur(3, 0, 0, 0)},
      {"open, unmarked: the user's start", marqueur(3, 2, 30, 1), marqueur(3, 0, 0, 0), marqueur(3, 2, 30, 1)},
      {"neighbouring outline marked since", marqueur(5, 0, 0, 0), marqueur(5, -9, 0, 0), marqueur(5, -9, 0, 0)},
  };
  for (auto& c : cas) {
    ReporteMarqueurs(c.frais, c.ancien);
    for (long i = 1; i <= 16; ++i) EXPECT_EQ(c.frais.Item(i), c.attendu.Item(i)) << c.nom << " value " << i;
  }
  // Markers pair in order; a fresh marker beyond the old ones keeps its own values.
  rt::ValueCollection ancien = marqueur(1, 3, 40, 1), frais = marqueur(1, 0, 0, 0);
  for (double v : {-2.0, 4.0, 3.0, 1.0, 0.0, -1.0, 0.0, 0.0}) frais.Add(v);
  ReporteMarqueurs(frais, ancien);
  EXPECT_EQ(frais.Item(6), 3);
  EXPECT_EQ(frais.Item(22), -1);
}

TEST_F(Commandes, RecalculerToutCountsAndNeverLeavesKind100Unchanged) {
  auto a = Tournage();
  ZMaxi = 0;
  Entite(*doc, 1, {1}, 1);
  doc->Origines->Item(1)->Nom = "G54";
  int changes = 0;
  doc->OnMiseAJour = [&] { ++changes; };
  SnapInOper().RecalculerTout(app, addIns);
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "\r\n0 erreur(s)\r\n1 entité(s) d'usinage modifiée(s)\r\n0 entité(s) d'usinage inchangée(s)");
  EXPECT_EQ(boxes.Last().title, "ARDEL - Recalcul des trajectoires");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
  ASSERT_EQ(Classes().back(), "classSimul");
  EXPECT_EQ(Courant().appels.back().TypSimul, 0);
  EXPECT_FALSE(Courant().appels.back().dirSldSet);
  // The toolpath is what the dispatch gives for the same operation.
  ModeleOperation attendu;
  attendu.Typoper = 100;
  vektrajet::ClassTraj traj;
  vektrajet::ContexteCalcul ctx;
  ctx.ZMaxiPiece = ZMaxi;
  ctx.ZMiniPiece = ZMini;
  ctx.DiamBrut = DiamBrut;
  rt::Values g = rt::NewValues();
  for (double v : rt::Obj(doc->Entites->Item(1)->colProfils).raw()) g->Add(v);
  vektrajet::CalculerTrajet(traj, attendu, g, *doc->Outils->Item(1), 10, ctx);
  EXPECT_EQ(*doc->Operations->Item(1)->colTrajet, *attendu.colTrajet);
  EXPECT_GT(attendu.colTrajet->Count(), 0);
  // A second run modifies it again.
  boxes.Clear();
  SnapInOper().RecalculerTout(app, addIns);
  EXPECT_EQ(boxes.calls.at(0).text,
            "\r\n0 erreur(s)\r\n1 entité(s) d'usinage modifiée(s)\r\n0 entité(s) d'usinage inchangée(s)");
  (void)a;
}

TEST_F(Commandes, RecalculationRefusalsAreErrorsAndAnimateNothing) {
  Tournage();
  Entite(*doc, 1, {1}, 1);
  doc->Entites->Item(1)->TypeEU = 2;  // from a sketch
  doc->Origines->Item(1)->Nom = "G54";
  SnapInOper().RecalculerEntus(app, addIns, 1);
  EXPECT_EQ(boxes.Last().text,
            "Entité d'usinage : EU1\r\n       RECALCUL DE TRAJECTOIRE SUR ESQUISSE NON REALISE DANS CETTE VERSION");
  EXPECT_EQ(boxes.Last().title, "ARDEL - ERREUR DE RECALCUL DES TRAJECTOIRES");
  // A run-time failure inside (the operation's tool gone) is an error too.
  doc->Entites->Item(1)->TypeEU = 100;
  doc->Outils->Clear();
  boxes.Clear();
  Courant().appels.clear();
  SnapInOper().RecalculerTout(app, addIns);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Recalcul des trajectoires d'usinage - erreur=19\r\n", 0), 0u);
  EXPECT_EQ(boxes.calls[1].text.rfind("\r\n1 erreur(s)\r\n0 entité(s) d'usinage modifiée(s)\r\n0 entité(s) d'usinage "
                                      "inchangée(s)\r\nEntité d'usinage : EU1\r\n       ",
                                      0),
            0u);
  EXPECT_EQ(boxes.calls[1].title, "ARDEL - ERREUR DE RECALCUL DES TRAJECTOIRES");
  EXPECT_EQ(boxes.calls[1].Icon(), rt::vbExclamation);
  // The phase's other valid operations are still animated; one entity's failure animates
  // nothing.
  EXPECT_EQ(Classes(), std::vector<std::string>{"classSimul"});
  Courant().appels.clear();
  boxes.Clear();
  SnapInOper().RecalculerEntus(app, addIns, 1);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[1].text.rfind("Entité d'usinage : EU1\r\n       ", 0), 0u);
  EXPECT_TRUE(Classes().empty());
}

TEST_F(Commandes, RecalculationBringsTheComponentBackFromEitherSide) {
  auto a = Tournage();
  Entite(*doc, 1, {1}, 1);
  doc->Origines->Item(1)->Nom = "G54";
  doc->Phases->Item(1)->TypePhase = "F";
  // The workpiece moved towards -X: G54 at (-0.01, 0, 0); the stored origin has it there too,
  // so ActiveOrigine puts it back there first.
  auto o = doc->Origines->Item(1);
  o->Transfo9 = -0.01;
  SnapInOper().RecalculerEntus(app, addIns, 1);
  EXPECT_NEAR(a->ComponentByPath("Arbre-1")->GetXform()[9], 0, 1e-9);
  EXPECT_NEAR(o->Transfo9, 0, 1e-9);
}

// A code that has no strategy gets no new toolpath: its lists are emptied, it stays valid and
// keeps the wires it had.
TEST_F(Commandes, RecalculationLeavesACodeWithoutStrategyItsWires) {
  Tournage();
  Entite(*doc, 1, {1, 2}, 2);
  auto sans = doc->Operations->Item(2);
  sans->Typoper = 106;
  sans->Etat = -1;
  sans->colTrajet->Add(1.0);
  sans->colTrajet2->Add(2.0);
  auto fil = std::make_shared<LintraPath>(), fil2 = std::make_shared<LintraPath>();
  sans->FilTrajet = fil;
  sans->FilTrajet2 = fil2;
  SnapInOper().RecalculerEntus(app, addIns, 1);
  EXPECT_EQ(sans->Etat, 0);
  EXPECT_EQ(sans->colTrajet->Count(), 0);
  EXPECT_EQ(sans->colTrajet2->Count(), 0);
  EXPECT_EQ(sans->FilTrajet, fil);
  EXPECT_EQ(sans->FilTrajet2, fil2);
  // The bar stop beside it is computed anew.
  EXPECT_GT(doc->Operations->Item(1)->colTrajet->Count(), 0);
}

// The part is brought back from its origin's point p only without offsets, or in X and Y on a
// lathe; an offset that is set takes p's coordinate.
TEST_F(Commandes, RecalculationMovesThePartBackOnlyWhereTheOffsetsLetIt) {
  struct C {
    const char* phase;
    double decalX, x, decalApres;
  };
  // G54 at (0.01, 0, 0): a milling origin with an X offset stays where it is; a turning one is
  // brought back onto the axis.
  const C cases[] = {{"F", 0.005, 0.01, 0.01}, {"T", 0.005, 0, 0.01}, {"F", 0, 0, 0}};
  for (const auto& c : cases) {
    doc = std::make_shared<ModeleDocument>();
    addIns->ctx->doc = doc;
    auto a = Tournage();
    Entite(*doc, 1, {1}, 1);
    doc->Phases->Item(1)->TypePhase = c.phase;
    auto o = doc->Origines->Item(1);
    o->Transfo9 = 0.01;
    o->DecalX = c.decalX;
    SnapInOper().RecalculerEntus(app, addIns, 1);
    EXPECT_NEAR(a->ComponentByPath("Arbre-1")->GetXform()[9], c.x, 1e-9) << c.phase << " " << c.decalX;
    EXPECT_NEAR(o->Transfo9, c.x, 1e-9) << c.phase << " " << c.decalX;
    EXPECT_NEAR(o->DecalX, c.decalApres, 1e-9) << c.phase << " " << c.decalX;
    app->CloseDocument(a->GetPathName());
  }
}

TEST_F(Commandes, VoirTrajetShowsOneOperationInRed) {
  auto a = Tournage();
  Entite(*doc, 1, {1}, 1);
  SnapInOper().RecalculerEntus(app, addIns, 1);
  doc->colAffichage->Add(std::make_shared<LintraWire>());
  SnapInOper().VoirTrajet(app, addIns, 1);
  ASSERT_EQ(doc->colAffichage->Count(), 1);
  EXPECT_EQ(doc->colAffichage->Item(1), doc->Operations->Item(1)->FilTrajet->Wire());
  EXPECT_EQ(doc->colAffichage->Item(1)->Display()->Color()[0], 1);
  doc->Phases->Item(1)->TypePhase = "P";
  doc->colAffichage->Add(std::make_shared<LintraWire>());
  SnapInOper().VoirTrajet(app, addIns, 1);
  EXPECT_EQ(doc->colAffichage->Count(), 2);
  (void)a;
}

}  // namespace

namespace {

// A turning profile (code 105) whose first point lies at 90 degrees about Z: an origin of
// that angle is made from the current one and the part turned onto it.
TEST_F(Commandes, TurningProfileTurnedAboutZBringsThePartOntoItsOrigin) {
  auto a = Tournage();
  auto face = a->ComponentByPath("Arbre-1")->GetBody()->GetFirstFace();
  ASSERT_TRUE(a->Pick(face, {0, 0, 0}, false));
  Courant().facesReconnues = {"F1"};
  Courant().geomReconnue = {-2, 101, 105, 1, 0, 0, 0, 0, 0, 0.00000004, 0.02, 0, 0, 0, 0, 0};
  Courant().typesOper = {};
  UtilGeom::SetClock([] { return 0.0; });
  SnapInOper().OnCommand(app, addIns);
  UtilGeom::SetClock(nullptr);
  EXPECT_TRUE(boxes.calls.empty()) << boxes.Last().text;
  ASSERT_EQ(doc->Origines->Count(), 2);
  EXPECT_EQ(doc->Origines->Item(2)->Nom, "G54 <C=90>");
  EXPECT_EQ(doc->NumOrigineCour, 2);
  // The shaft lies on the new origin's placement: turned by -90 degrees about Z.
  const auto x = a->ComponentByPath("Arbre-1")->GetXform();
  EXPECT_NEAR(x[0], 0, 1e-9);
  EXPECT_NEAR(x[1], -1, 1e-9);
  // A first point on +X: no turn.
  Courant().geomReconnue = {-2, 101, 105, 2, 0, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, 0, 0};
  a->Pick(face, {0, 0, 0}, false);
  SnapInOper().OnCommand(app, addIns);
  EXPECT_EQ(doc->Origines->Count(), 2);
  EXPECT_EQ(doc->NumOrigineCour, 2);
}

// A turning phase whose part no placement put on an origin of the phase: a pick of one of its
// faces, or nothing picked, is refused at once with one box naming the placement command, before
// the selection is read and with nothing added to the document (no origin made from where the
// part lies, no component record, no entity). Once placed (an origin of the phase on a
// coordinate system, tied to the part), the same pick goes on to the operation dialog.
TEST_F(Commandes, TurningPickOfAPartNotPlacedIsRefusedNamingThePlacement) {
  struct Cas {
    const char* nom;
    std::vector<std::tuple<const char*, const char*, long>> origines;  // name, component, phase
    bool face;
  };
  const Cas cases[] = {
      {"no origin, a face", {}, true},
      {"no origin, nothing picked", {}, false},
      {"only the origin the command made itself", {{"OP0 - Arbre-1", "Arbre-1", 1}}, true},
      {"an origin of another phase", {{"G54", "Arbre-1", 2}}, true},
      {"an origin of another component", {{"G54", "Mandrin-1", 1}}, false},
  };
  const std::string attendu =
      "PIECE NON MISE EN PLACE\r\nLa pièce Arbre-1 n'a pas d'origine dans cette phase de tournage : sélectionner son "
      "système de coordonnées et la pièce, puis lancer \"Mise en place des composants\" avant les opérations d'usinage";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nom);
    auto a = Tournage();
    doc->Origines->Clear();
    long n = 0;
    for (const auto& [nom, comp, phase] : c.origines) {
      auto o = Origine(++n, nom, comp);
      o->NumPhase = static_cast<model::Long>(phase);
      doc->Origines->Add(o);
    }
    doc->NumOrigineCour = static_cast<model::Long>(n);
    // The face road adds the part's record itself: none before.
    if (c.face) doc->Composants->Clear();
    const long composants = doc->Composants->Count();
    auto face = a->ComponentByPath("Arbre-1")->GetBody()->GetFirstFace();
    if (c.face) ASSERT_TRUE(a->Pick(face, {0, 0, 0}, false));
    else a->ClearSelection();
    Courant().appels.clear();
    boxes.calls.clear();
    SnapInOper().OnCommand(app, addIns);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, attendu);
    EXPECT_EQ(boxes.Last().title, "ARDEL : abandon de procédure");
    EXPECT_EQ(boxes.Last().style, rt::vbExclamation);
    EXPECT_TRUE(Classes().empty());  // neither the selection nor the operation dialog
    EXPECT_EQ(doc->Origines->Count(), n);
    EXPECT_EQ(doc->NumOrigineCour, n);
    EXPECT_EQ(doc->Composants->Count(), composants);
    EXPECT_EQ(doc->Entites->Count(), 0);
    EXPECT_EQ(doc->Operations->Count(), 0);
    // Placed: the same pick reaches the operation dialog.
    doc->Origines->Add(Origine(++n, "G54", "Arbre-1"));
    doc->NumOrigineCour = static_cast<model::Long>(n);
    if (c.face) {
      a->Pick(face, {0, 0, 0}, false);
      Courant().facesReconnues = {"F1"};
      Courant().geomReconnue = {-2, 101, 105, static_cast<double>(n), 0, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, 0, 0};
    }
    Courant().operOK = false;
    boxes.calls.clear();
    SnapInOper().OnCommand(app, addIns);
    EXPECT_TRUE(boxes.calls.empty()) << boxes.Last().text;
    EXPECT_EQ(Classes().back(), "DlgOperation");
    doc = std::make_shared<ModeleDocument>();
    addIns->ctx->doc = doc;
  }
}

// An origin made without a coordinate system keeps its offsets; the hole chamfer's diameter.
TEST_F(Commandes, OriginWithoutCoordinateSystemKeepsItsOffsets) {
  auto a = Tournage();
  Entite(*doc, 1, {1}, 1);
  auto o = doc->Origines->Item(1);
  o->Nom = "OP0 - Arbre-1";
  o->DecalX = 5;
  o->DecalZ = 0.002;
  SnapInOper().RecalculerEntus(app, addIns, 1);
  EXPECT_EQ(o->DecalX, 5);
  EXPECT_EQ(o->DecalZ, 0.002);
  ModeleOutil t;
  t.diam2 = 10;
  t.JaugeX = 6;
  t.Diametre = 20;
  EXPECT_EQ(vektrajet::DiametreChanfreinTrou(t), 12);
  t.JaugeX = 0;
  EXPECT_EQ(vektrajet::DiametreChanfreinTrou(t), 15);
  (void)a;
}

}  // namespace

// An operation whose toolpath fails at the recalculation (a roughing with a depth of cut of 0)
// is counted among the errors and named, its entity neither modified nor unchanged: the summary
// no longer says "0 erreur(s)" over a failure.
TEST_F(Commandes, RecalculationCountsAFailedOperationAsAnError) {
  Tournage();
  ZMaxi = 0;
  Entite(*doc, 1, {1}, 1);
  doc->Origines->Item(1)->Nom = "G54";
  auto& op = *doc->Operations->Item(1);
  op.Typoper = 110;
  op.Passe = 0;
  op.NomOper = "EBAUCHE";
  SnapInOper().RecalculerTout(app, addIns);
  ASSERT_GE(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "Tracé des passes d'ébauche\r\nLa profondeur de passe doit être > 0");
  EXPECT_EQ(boxes.Last().text, "\r\n1 erreur(s)\r\n0 entité(s) d'usinage modifiée(s)\r\n0 entité(s) d'usinage "
                               "inchangée(s)\r\nEntité d'usinage : EU1\r\n       TRAJECTOIRE NON CALCULEE\r\n       "
                               "Opération EBAUCHE : Tracé des passes d'ébauche - La profondeur de passe doit être > 0");
  EXPECT_EQ(boxes.Last().title, "ARDEL - ERREUR DE RECALCUL DES TRAJECTOIRES");
  EXPECT_NE(op.Etat, 0);
}
