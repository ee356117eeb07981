// The commands end to end through the host program: the example assemblies opened in the
// host, commands picked by their text and operations called as the tree calls them, with the
// dialogs and classes of later issues as scripted stand-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>

#include "cad/cad.h"
#include "gui/program/DlgProgCN.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "runtime/paths.h"
#include "session_fixture.h"
#include "standins.h"
#include "wire/Lintra.h"

namespace fs = std::filesystem;
using standins::Courant;
using standins::RedPixels;
using standins::Tree;

namespace {

class HostSessions : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("sessions " + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "VEKOutil");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy(e.path(), dir);
    }
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.Vek", dir / "exemple.Vek");
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple_tournage.Vek", dir / "exemple_tournage.Vek");
    fs::copy(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    rt::SetDirInstall(dir.string());
    corvane::RegisterCorvaneGUI();
    standins::Register();
    tree = std::make_shared<Tree>();
    auto t = tree;
    host::RegisterClass({"{TREE-SESSION}", host::kTreeControlProgId, false,
                         [t]() -> std::shared_ptr<host::Creatable> { return t; }});
    corvane::objSimul.reset();
    h = std::make_unique<host::Host>();
  }
  void TearDown() override {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(host::kTreeControlProgId);
    corvane::objSimul.reset();
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }
  QImage Png(const std::string& name) { return QImage((dir / name).string().c_str()); }

  fs::path dir;
  std::shared_ptr<Tree> tree;
  std::unique_ptr<host::Host> h;
};

TEST_F(HostSessions, TurningExampleNewEntityRecalculationToolsOriginsAndPhases) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple_tournage.SLDASM\nselect none\npng vide.png 640 480\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  const int rouge = RedPixels(Png("vide.png"));  // the coordinate system's X axis
  const long entites = doc->Entites->Count(), operations = doc->Operations->Count();

  // 1. Nothing selected, the dialog confirmed without simulation: a new entity and its
  // operation, the tree told, the wire in red.
  const int changes = tree->changes;
  Courant().typesOper = {102};  // facing, from the stock's diameter to the axis
  Courant().regler = [](ModeleOperation& op) {
    op.GardeAccoste = 2;
    op.GardeDegage = 3;
    op.Passe = 1.2;
    op.SurepZ = 0.2;
    op.Depasse = 0.5;
  };
  ASSERT_TRUE(s.Run("command Opérations d'usinage\npng un.png 640 480\n")) << s.errorLine << s.error;
  EXPECT_TRUE(s.Boxes().empty()) << s.Boxes().front().text;
  ASSERT_EQ(doc->Entites->Count(), entites + 1);
  ASSERT_EQ(doc->Operations->Count(), operations + 1);
  EXPECT_GT(tree->changes, changes);
  EXPECT_EQ(doc->Operations->Item(operations + 1)->Etat, 0);
  EXPECT_GT(RedPixels(Png("un.png")), rouge + 10);
  // Ticked: no wire, the animation of the new entity.
  doc->colAffichage->Clear();
  Courant().operSimul = true;
  ASSERT_TRUE(s.Run("command Opérations d'usinage\npng deux.png 640 480\n")) << s.errorLine << s.error;
  EXPECT_EQ(RedPixels(Png("deux.png")), rouge);
  ASSERT_EQ(Courant().appels.back().classe, "classSimul");
  EXPECT_EQ(Courant().appels.back().TypSimul, 3);
  EXPECT_EQ(Courant().appels.back().IndexS, entites + 2);

  // 2. The workpiece moved, everything recalculated: placed back, the new entities modified,
  // the toolpath view draws the new wire; a second run modifies them again.
  for (int run = 0; run < 2; ++run) {
    const size_t boxes = s.Boxes().size();
    ASSERT_TRUE(s.Run("transform Arbre-1 1 0 0 0 1 0 0 0 1 0 0 0.004 1 0 0 0\n"
                      "call SnapInOper RecalculerTout 0\n"))
        << s.errorLine << s.error;
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
    EXPECT_NEAR(a->ComponentByPath("Arbre-1")->GetXform()[11], 0, 1e-12);
    ASSERT_GT(s.Boxes().size(), boxes);
    EXPECT_NE(s.Boxes()[boxes].text.find("\r\n2 entité(s) d'usinage modifiée(s)\r\n"), std::string::npos)
        << s.Boxes()[boxes].text;
  }
  doc->colAffichage->Clear();
  ASSERT_TRUE(s.Run("call SnapInOper VoirTrajet " + std::to_string(operations + 2) + "\npng trois.png 640 480\n"));
  EXPECT_GT(RedPixels(Png("trois.png")), rouge + 10);
  if (const char* keep = std::getenv("ARDEL_KEEP_PNG")) fs::copy_file(dir / "un.png", fs::path(keep) / "un.png", fs::copy_options::overwrite_existing);
  EXPECT_EQ(doc->colAffichage->Item(1), doc->Operations->Item(operations + 2)->FilTrajet->Wire());

  // 4. A new tool through the tool library, whose component the dialog inserts; its copy
  // shares it: deleting the copy keeps it, deleting the tool removes it.
  auto app = h->App();
  Courant().nouvelOutil = [app](ModeleDocument& d) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = 900;
    t->NumPhase = d.NumPhaseCour;
    t->FamilOutil = "FR";
    t->Diametre = 10;
    t->CodeTour = 55;
    t->Designation = "FRAISE D10";
    t->NomComposant = corvane::InsereOutil(app, *t);
    d.Outils->Add(t);
  };
  ASSERT_TRUE(s.Run("command Nouvel Outil\n")) << s.errorLine << s.error;
  EXPECT_EQ(Courant().appels.back().classe, "classOutil");
  EXPECT_EQ(Courant().appels.back().Modif, 0);
  const long n = doc->Outils->Count();
  ASSERT_EQ(doc->Outils->Item(n)->NomComposant, "VEKoutilF1-1");
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app->ActiveDoc());
  ASSERT_TRUE(a->ComponentByPath("VEKoutilF1-1"));
  const int before = tree->changes;
  ASSERT_TRUE(s.Run("call SnapInOutil CopierOutil " + std::to_string(n) + "\nanswer Yes\ncall SnapInOutil SupprimerOutil " +
                    std::to_string(n + 1) + "\n"))
      << s.errorLine << s.error;
  EXPECT_EQ(doc->Outils->Count(), n);
  EXPECT_TRUE(a->ComponentByPath("VEKoutilF1-1"));
  ASSERT_TRUE(s.Run("answer Yes\ncall SnapInOper SupprimerEU " + std::to_string(entites + 2) +
                    "\nanswer Yes\ncall SnapInOutil SupprimerOutil " + std::to_string(n) + "\npng quatre.png 640 480\n"))
      << s.errorLine << s.error;
  EXPECT_EQ(doc->Entites->Count(), entites + 1);
  EXPECT_EQ(doc->Outils->Count(), n - 1);
  EXPECT_FALSE(a->ComponentByPath("VEKoutilF1-1"));
  EXPECT_GE(tree->changes, before + 4);

  // 5. Two more origins of the shaft: the change offers both, line 2 is taken.
  for (long k : {7, 8}) {
    auto o = std::make_shared<ModeleOrigine>();
    model::CopyFields(*doc->Origines->Item(1), *o);
    o->NumOrigine = static_cast<model::Long>(k);
    o->Nom = "G5" + std::to_string(k);
    doc->Origines->Add(o);
  }
  Courant().iOrig = 2;
  ASSERT_TRUE(s.Run("call SnapInOper ChangerOrig " + std::to_string(entites + 1) + "\n")) << s.errorLine << s.error;
  EXPECT_EQ(Courant().appels.back().lignes, (std::vector<std::string>{"G57", "G58"}));
  EXPECT_EQ(doc->Operations->Item(doc->Operations->Count())->NumOrigine, 8);
  EXPECT_EQ(s.Boxes().back().text, "Changement de l'origine G54 par G58 effectué");

  // 6. The phases on a saved drawing: mirel starts on it.
  auto d = app->NewDrawing2(13, "", 7, 0.21, 0.297);
  ASSERT_EQ(d->SaveAs2((dir / "Montage.SLDDRW").string(), 0, false, true), 0);
  ASSERT_TRUE(s.Run("command Gestion des Phases\n")) << s.errorLine << s.error;
  ASSERT_FALSE(s.Starts().empty());
  EXPECT_EQ(s.Starts().back().program, (dir / "Mirel" / "mirel").string());
  // Its second argument: the CAM document of the phase dialog, in the user's folder.
  EXPECT_EQ(s.Starts().back().args,
            (std::vector<std::string>{(dir / "Montage.SLDDRW").string(), DocumentPourMirel()}));
}

// 3. The milling example, a face of the plate picked in the view: the face road with the
// recognition's result; the dialog inserts the tool's component, which the view shows and the
// tool names.
TEST_F(HostSessions, MillingExampleFacePickedInTheView) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\npng avant.png 640 480\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  // The cutter body the example carries taken out: the dialog has to insert one of its own.
  ASSERT_TRUE(a->SelectByID("VEKoutilF1-1@exemple", "COMPONENT", 0, 0, 0));
  ASSERT_TRUE(a->DeleteSelection(false));
  ASSERT_FALSE(a->ComponentByPath("VEKoutilF1-1"));
  auto face = a->ComponentByPath("Plaque-1")->GetBody()->GetFirstFace();
  ASSERT_TRUE(a->Pick(face, {0.06, 0.04, 0}, false));
  Courant().facesReconnues = {"Face-Dessus"};
  Courant().geomReconnue = {-2, 3, 4, 1, 0, 0, 0, 0, 2, 0.01, 0.01, 0, 0.005, 0, 0, 0};
  Courant().typesOper = {};
  Courant().insereOutil = true;
  const long entites = doc->Entites->Count();
  const size_t lignes = a->Scene().size();
  ASSERT_TRUE(s.Run("command Opérations d'usinage\npng apres.png 640 480\n")) << s.errorLine << s.error;
  EXPECT_TRUE(s.Boxes().empty()) << s.Boxes().front().text;
  ASSERT_GE(Courant().appels.size(), 2u);
  EXPECT_EQ(Courant().appels[0].classe, "ClasRfSel");
  EXPECT_EQ(Courant().appels[0].phase, "F");
  EXPECT_EQ(Courant().appels[1].Composant, "Plaque-1");
  EXPECT_EQ(Courant().appels[1].colFace, std::vector<std::string>{"Face-Dessus"});
  EXPECT_EQ(doc->Entites->Count(), entites + 1);
  EXPECT_EQ(doc->Outils->Item(1)->NomComposant, "VEKoutilF1-1");
  auto outil = a->ComponentByPath("VEKoutilF1-1");
  ASSERT_TRUE(outil);
  EXPECT_NEAR(outil->GetXform()[9], 0.2, 1e-12);
  // The cutter's edges join what the view draws.
  EXPECT_GT(a->Scene().size(), lignes);
}

}  // namespace
