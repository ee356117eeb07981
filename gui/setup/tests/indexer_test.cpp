// The indexing dialog on the milling example: the derived origin's transform and offsets, the
// reuse of an existing origin, the angle refusals.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <unistd.h>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/setup/DlgIndexerForm.h"
#include "gui/setup/SnapInMip.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "util/UtilGeom.h"

namespace fs = std::filesystem;

namespace {

struct Ctx : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> m;
  std::shared_ptr<ModeleDocument> Model() const override { return m; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { m = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Ctx> ctx = std::make_shared<Ctx>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

class IndexerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("setup_indexer_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/examples")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), dir / e.path().filename());
    }
    int err = 0;
    asmDoc = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        app->OpenDoc3((dir / "exemple.SLDASM").string(), 2, false, false, false, true, err));
    ASSERT_TRUE(asmDoc);
    corvane::RegisterSetup();
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    ph->TypeMachine = 1110;
    cam->Phases->Add(ph);
    cam->NumPhaseCour = 1;
    auto plate = std::make_shared<ModeleComposant>();
    plate->NomComposant = "Plaque-1";
    plate->NumPhase = 1;
    plate->TypeComposant = 2;
    cam->Composants->Add(plate);
    auto o = std::make_shared<ModeleOrigine>();
    o->NumOrigine = 1;
    o->NumPhase = 1;
    o->Nom = "Orig1";
    o->NomComposant = "Plaque-1";
    const double x[] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0.1, 0.17, 0.02, 1, 0, 0, 0};
    double* t[] = {&o->Transfo0, &o->Transfo1, &o->Transfo2,  &o->Transfo3,  &o->Transfo4,  &o->Transfo5,
                   &o->Transfo6, &o->Transfo7, &o->Transfo8,  &o->Transfo9,  &o->Transfo10, &o->Transfo11,
                   &o->Transfo12, &o->Transfo13, &o->Transfo14, &o->Transfo15};
    for (int i = 0; i < 16; ++i) *t[i] = x[i];
    o->DecalX = 0.1;
    o->DecalY = 0.05;
    o->DecalZ = 0.02;
    cam->Origines->Add(o);
    // A longer name that starts alike must not be taken for Orig1's own origin.
    auto decoy = std::make_shared<ModeleOrigine>();
    decoy->NumOrigine = 5;
    decoy->NumPhase = 1;
    decoy->Nom = "Orig12 <B=270>";
    decoy->NomComposant = "Plaque-1";
    decoy->AngleB = 270;
    cam->Origines->Add(decoy);
    cam->NumOrigineCour = 1;
    addIns->ctx->m = cam;
    double now = 0;
    UtilGeom::SetClock([now]() mutable { return now += 0.05; });
  }
  void TearDown() override {
    UtilGeom::SetClock(nullptr);
    asmDoc.reset();
    app.reset();
    fs::remove_all(dir);
  }
  // IndexerOrigine on origin `num` with the angle typed.
  void Index(long num, const std::string& text) {
    rt::ScopedModalRunner run([&](QDialog& d) {
      auto& f = dynamic_cast<corvane::DlgIndexerForm&>(d);
      f.tbAngle->setText(QString::fromStdString(text));
      f.bOK_Click();
      return d.result();
    });
    corvane::SnapInMip().IndexerOrigine(app, addIns, num);
  }
  fs::path dir;
  std::shared_ptr<cad::Application> app = std::make_shared<cad::Application>();
  std::shared_ptr<cad::AssemblyDoc> asmDoc;
  std::shared_ptr<ModeleDocument> cam = std::make_shared<ModeleDocument>();
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  rt::MsgBoxRecorder boxes;
};

std::vector<double> Transfo(const ModeleOrigine& o) {
  return {o.Transfo0, o.Transfo1, o.Transfo2, o.Transfo3, o.Transfo4,  o.Transfo5,
          o.Transfo6, o.Transfo7, o.Transfo8, o.Transfo9, o.Transfo10, o.Transfo11};
}

TEST(BaseNameTest, Suffixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"Orig1 <B=90>", "Orig1"}, {"Orig1<B=90>", "Orig1"}, {"<B=90>", "<B=90>"}, {"Orig1", "Orig1"},
      {"Orig1 B=90>", "Orig1 B=90>"}, {"A <x> <B=90>", "A <x>"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(corvane::BaseName(in), want) << in;
}

// Each activation sets the application's help file: the installation folder (as the snap-in
// sets it) + "Ardel_sw.chm".
TEST_F(IndexerTest, ActivationSetsTheHelpFile) {
  std::string aide;
  rt::ScopedModalRunner run([&](QDialog& d) {
    aide = dynamic_cast<corvane::DlgIndexerForm&>(d).HelpFile;
    return static_cast<int>(QDialog::Rejected);
  });
  corvane::SnapInMip().IndexerOrigine(app, addIns, 1);
  ASSERT_FALSE(corvane::DirInstall.empty());
  EXPECT_EQ(aide, corvane::DirInstall + "Ardel_sw.chm");
}

TEST_F(IndexerTest, IndexingBy90DerivesTheOriginAndMovesThePlate) {
  Index(1, "90");
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_EQ(cam->Origines->Count(), 3);
  const auto& n = *cam->Origines->Item(3);
  EXPECT_EQ(n.Nom, "Orig1 <B=270>");
  EXPECT_EQ(n.NumOrigine, 6);
  EXPECT_EQ(n.AngleB, 270);
  const std::vector<double> want = {0, -1, 0, 0, 0, -1, 1, 0, 0, 0.02, 0.17, -0.1};
  const auto got = Transfo(n);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
  EXPECT_EQ(n.Transfo12, 1);
  EXPECT_NEAR(n.DecalX, 0.02, 1e-12);
  EXPECT_NEAR(n.DecalY, 0.05, 1e-12);
  EXPECT_NEAR(n.DecalZ, -0.1, 1e-12);
  EXPECT_EQ(cam->NumOrigineCour, 6);
  const auto x = asmDoc->ComponentByPath("Plaque-1")->GetXform();
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(x[i], want[i], 1e-12) << i;

  // Back by 270: Orig1 itself is reused and the plate goes back.
  Index(6, "270");
  EXPECT_EQ(cam->Origines->Count(), 3);
  EXPECT_EQ(cam->NumOrigineCour, 1);
  const auto back = asmDoc->ComponentByPath("Plaque-1")->GetXform();
  const std::vector<double> orig = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0.1, 0.17, 0.02};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(back[i], orig[i], 1e-12) << i;
  // Orig1 by 90 again finds its derived origin.
  Index(1, "90");
  EXPECT_EQ(cam->Origines->Count(), 3);
  EXPECT_EQ(cam->NumOrigineCour, 6);
}

TEST_F(IndexerTest, AnglesAreNormalisedOrRefused) {
  for (const char* bad : {"0", "360", "720", "-360", "", "abc"}) {
    boxes.calls.clear();
    rt::ScopedModalRunner run([&](QDialog& d) {
      auto& f = dynamic_cast<corvane::DlgIndexerForm&>(d);
      f.tbAngle->setText(bad);
      f.bOK_Click();
      EXPECT_EQ(d.result(), 0);  // still open
      EXPECT_EQ(f.tbAngle->text().toStdString(), bad);
      f.bCancel_Click();
      return d.result();
    });
    corvane::SnapInMip().IndexerOrigine(app, addIns, 1);
    ASSERT_EQ(boxes.calls.size(), 1u) << bad;
    EXPECT_EQ(boxes.calls[0].text, "L'angle d'indéxation doit être > 0° et < 360°");
    EXPECT_EQ(cam->Origines->Count(), 2);
  }
  Index(1, "450");  // 90: new angle 270
  EXPECT_EQ(cam->Origines->Item(3)->Nom, "Orig1 <B=270>");
  Index(1, "-90");  // 270: new angle 90
  EXPECT_EQ(cam->Origines->Item(4)->Nom, "Orig1 <B=90>");
}

}  // namespace
