// The placement dialog on the milling example: the proposals, OK's component transform and
// origin record, the shift of a derived origin, renaming, refusals that leave components fixed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "cad/cad.h"
#include "gui/setup/DlgIndexerForm.h"
#include "gui/setup/DlgMIPForm.h"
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

int g_recalculs = 0;
struct OperRecorder : host::Creatable, host::_SnapInOper {
  void Test() override {}
#define NOP(n) \
  void n(const host::AppRef&, const host::AddInsRef&, long) override {}
  NOP(ModifierOper) NOP(SimulerOper) NOP(ModifierEntus) NOP(SupprimerEU) NOP(SimulerEntus) NOP(AppliquerEntus)
  NOP(RecalculerEntus) NOP(ChangerOrig) NOP(VoirTrajet)
#undef NOP
  void RecalculerTout(const host::AppRef&, const host::AddInsRef&) override { ++g_recalculs; }
};

class PlacementTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("setup_placement_" + std::to_string(getpid()) + "_" +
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
    g_recalculs = 0;
    host::RegisterClass({host::kSnapInOper.clsid, host::kSnapInOper.progid, false,
                         [] { return std::make_shared<OperRecorder>(); }});
    plate = asmDoc->ComponentByPath("Plaque-1");
    ASSERT_TRUE(plate);
    plate->fixed_ = false;
    ASSERT_TRUE(plate->SetXform({1, 0, 0, 0, 1, 0, 0, 0, 1, 0.2, 0.1, 0, 1, 0, 0, 0}));
    orig1 = asmDoc->AddCoordinateSystem("Orig1", plate, {0.32, 0.1, 0}, {0, 1, 0}, {-1, 0, 0});
    asmDoc->EditRebuild();
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    ph->TypeMachine = 1110;
    cam->Phases->Add(ph);
    cam->NumPhaseCour = 1;
    auto c = std::make_shared<ModeleComposant>();
    c->NomComposant = "Plaque-1";
    c->NumPhase = 1;
    c->TypeComposant = 2;
    cam->Composants->Add(c);
    addIns->ctx->m = cam;
    double now = 0;
    UtilGeom::SetClock([now]() mutable { return now += 0.05; });
  }
  void TearDown() override {
    UtilGeom::SetClock(nullptr);
    host::UnregisterClass(host::kSnapInOper.clsid);
    asmDoc.reset();
    app.reset();
    fs::remove_all(dir);
  }
  // The placement dialog on the plate and Orig1: `fill` sees it shown, then OK.
  void Place(const std::function<void(corvane::DlgMIPForm&)>& fill) {
    rt::ScopedModalRunner run([&](QDialog& d) {
      auto& f = dynamic_cast<corvane::DlgMIPForm&>(d);
      fill(f);
      f.bOK_Click();
      return d.result();
    });
    corvane::DlgMIPForm f;
    f.Composant = plate;
    f.Origine = orig1;
    f.padin = addIns;
    f.pap = app;
    f.Show(1);
  }
  fs::path dir;
  std::shared_ptr<cad::Application> app = std::make_shared<cad::Application>();
  std::shared_ptr<cad::AssemblyDoc> asmDoc;
  std::shared_ptr<cad::Component> plate;
  std::shared_ptr<cad::Feature> orig1;
  std::shared_ptr<ModeleDocument> cam = std::make_shared<ModeleDocument>();
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  rt::MsgBoxRecorder boxes;
};

std::vector<double> Transfo(const ModeleOrigine& o) {
  return {o.Transfo0, o.Transfo1, o.Transfo2,  o.Transfo3,  o.Transfo4,  o.Transfo5,  o.Transfo6,  o.Transfo7,
          o.Transfo8, o.Transfo9, o.Transfo10, o.Transfo11, o.Transfo12, o.Transfo13, o.Transfo14, o.Transfo15};
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_GE(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST_F(PlacementTest, PlacementByHandThenIndexingAndShift) {
  Place([](corvane::DlgMIPForm& f) {
    EXPECT_EQ(f.tbDecX->text().toStdString(), "100");
    EXPECT_EQ(f.tbDecY->text().toStdString(), "-320");
    EXPECT_EQ(f.tbDecZ->text().toStdString(), "0");
    EXPECT_EQ(f.tbPosB0->text().toStdString(), "0");
    EXPECT_EQ(f.tbNomOrigine->text().toStdString(), "Orig1");
    EXPECT_TRUE(f.tbPosB0->isEnabled());
    if (const char* grab = std::getenv("ARDEL_GRAB_DIR")) f.grab().save(QString(grab) + "/DlgMIP.png");
    f.tbDecX->setText("100");
    f.tbDecY->setText("50");
    f.tbDecZ->setText("20");
  });
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  const std::vector<double> X = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0.1, 0.17, 0.02, 1, 0, 0, 0};
  ExpectNear(plate->GetXform(), X);
  ASSERT_EQ(cam->Origines->Count(), 1);
  const auto& o = *cam->Origines->Item(1);
  EXPECT_EQ(o.Nom, "Orig1");
  EXPECT_EQ(o.NumOrigine, 1);
  EXPECT_EQ(o.NomComposant, "Plaque-1");
  ExpectNear(Transfo(o), X);
  EXPECT_NEAR(o.DecalX, 0.1, 1e-12);
  EXPECT_NEAR(o.DecalY, 0.05, 1e-12);
  EXPECT_NEAR(o.DecalZ, 0.02, 1e-12);
  EXPECT_EQ(cam->NumOrigineCour, 1);
  // Orig1 now lies at the offsets along the assembly's axes.
  const auto O = asmDoc->GetCoordinateSystemXformByName("Orig1");
  ExpectNear(UtilGeom().Transformer(O, {0, 0, 0}, 1), {0.1, 0.05, 0.02});
  ExpectNear(std::vector<double>(O.begin(), O.begin() + 9), {1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(g_recalculs, 0);

  // Indexing by 90 derives "Orig1 <B=270>".
  {
    rt::ScopedModalRunner run([](QDialog& d) {
      auto& f = dynamic_cast<corvane::DlgIndexerForm&>(d);
      f.tbAngle->setText("90");
      f.bOK_Click();
      return d.result();
    });
    corvane::SnapInMip().IndexerOrigine(app, addIns, 1);
  }
  ASSERT_EQ(cam->Origines->Count(), 2);
  EXPECT_EQ(cam->Origines->Item(2)->Nom, "Orig1 <B=270>");
  EXPECT_EQ(cam->NumOrigineCour, 2);

  // Back on Orig1, confirm it 10 mm further in X: the derived origin shifts as indexing the new
  // base would give, and the phase is recalculated once.
  {
    rt::ScopedModalRunner run([](QDialog&) { return 0; });
    corvane::SnapInMip().OrigineCour(app, addIns, 1);
  }
  EXPECT_EQ(cam->NumOrigineCour, 1);
  const auto before = Transfo(*cam->Origines->Item(2));
  Place([](corvane::DlgMIPForm& f) {
    EXPECT_EQ(f.tbDecX->text().toStdString(), "100");
    EXPECT_FALSE(f.tbPosB0->isEnabled());
    f.tbDecX->setText("110");
  });
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  const auto& derived = *cam->Origines->Item(2);
  EXPECT_NEAR(derived.Transfo9 - before[9], 0, 1e-12);
  EXPECT_NEAR(derived.Transfo10 - before[10], 0, 1e-12);
  EXPECT_NEAR(derived.Transfo11 - before[11], -0.01, 1e-12);
  EXPECT_NEAR(derived.DecalZ, -0.1 - 0.01, 1e-12);
  EXPECT_EQ(g_recalculs, 1);

  // Renaming Orig1 renames its derived origin, not a longer name that starts alike.
  auto decoy = std::make_shared<ModeleOrigine>();
  decoy->NumOrigine = 9;
  decoy->NumPhase = 1;
  decoy->Nom = "Orig12 <B=90>";
  cam->Origines->Add(decoy);
  Place([](corvane::DlgMIPForm& f) { f.tbNomOrigine->setText("Bride"); });
  EXPECT_EQ(cam->Origines->Item(1)->Nom, "Bride");
  EXPECT_EQ(cam->Origines->Item(2)->Nom, "Bride <B=270>");
  EXPECT_EQ(cam->Origines->Item(3)->Nom, "Orig12 <B=90>");
  EXPECT_EQ(orig1->Name(), "Bride");
  EXPECT_EQ(asmDoc->GetCoordinateSystemXformByName("Bride").size(), 16u);
}

// A system typed in the assembly (it belongs to no part), chosen with the plate: the plate
// goes where a system made on it would take it, and the system goes with the plate, along the
// assembly's axes at the offsets, instead of staying where it was typed.
TEST_F(PlacementTest, ATypedSystemChosenWithThePartMovesWithIt) {
  orig1 = asmDoc->AddCoordinateSystem("Tape", nullptr, {0.32, 0.1, 0}, {0, 1, 0}, {-1, 0, 0});
  Place([](corvane::DlgMIPForm& f) {
    f.tbDecX->setText("100");
    f.tbDecY->setText("50");
    f.tbDecZ->setText("20");
  });
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ExpectNear(plate->GetXform(), {0, -1, 0, 1, 0, 0, 0, 0, 1, 0.1, 0.17, 0.02, 1, 0, 0, 0});
  auto O = asmDoc->GetCoordinateSystemXformByName("Tape");
  ExpectNear(UtilGeom().Transformer(O, {0, 0, 0}, 1), {0.1, 0.05, 0.02});
  ExpectNear(std::vector<double>(O.begin(), O.begin() + 9), {1, 0, 0, 0, 1, 0, 0, 0, 1});
  // From now on it is the plate's: placed again 10 mm higher, both move.
  Place([](corvane::DlgMIPForm& f) { f.tbDecZ->setText("30"); });
  EXPECT_NEAR(plate->GetXform()[11], 0.03, 1e-12);
  O = asmDoc->GetCoordinateSystemXformByName("Tape");
  ExpectNear(UtilGeom().Transformer(O, {0, 0, 0}, 1), {0.1, 0.05, 0.03});
}

TEST_F(PlacementTest, RefusalsKeepComponentsFixed) {
  auto etau = asmDoc->ComponentByPath("Etau-1");
  ASSERT_TRUE(etau);
  etau->fixed_ = true;
  // "<" is refused with the dialog still shown.
  Place([&](corvane::DlgMIPForm& f) {
    f.tbNomOrigine->setText("Orig<1");
    f.bOK_Click();
    EXPECT_EQ(f.result(), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Le caractère < est interdit pour le nom de l'origine");
    // Then the name of another coordinate system of the assembly.
    f.tbNomOrigine->setText("G54");
  });
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, "Une origine de même nom existe déjà");
  EXPECT_TRUE(etau->IsFixed());
  EXPECT_EQ(cam->Origines->Count(), 0);
}

}  // namespace

namespace {

// Texts a person reads on the placement dialog, as laid out: every line whole in its label or
// box, every widget inside the dialog, every box with its caption on its left, the origin
// markers clear of any text.
std::vector<std::string> Lecture(QDialog& d) {
  std::vector<std::string> fautes;
  d.show();
  QApplication::processEvents();
  const QRect cadre = d.rect();
  auto dans = [&](const QWidget* w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
  std::vector<const QLabel*> textes;
  for (auto* w : d.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&d)) continue;
    const std::string nom = w->objectName().toStdString();
    if (!cadre.contains(dans(w))) fautes.push_back(nom + " outside the dialog");
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
      textes.push_back(l);
      for (const QString& ligne : l->text().split('\n'))
        if (l->fontMetrics().horizontalAdvance(ligne) > l->contentsRect().width()) fautes.push_back(nom + " cut");
    }
    if (auto* e = qobject_cast<QLineEdit*>(w);
        e && e->fontMetrics().horizontalAdvance(e->text()) > e->contentsRect().width() - 6)
      fautes.push_back(nom + " too narrow for " + e->text().toStdString());
  }
  for (auto* e : d.findChildren<QLineEdit*>()) {
    if (!e->isVisibleTo(&d)) continue;
    const QRect b = dans(e);
    bool legende = false;
    for (const QLabel* l : textes) {
      const QRect r = dans(l);
      legende = legende || (r.right() < b.left() && std::abs(r.center().y() - b.center().y()) <= 4);
    }
    if (!legende) fautes.push_back(e->objectName().toStdString() + " without a caption");
  }
  auto* f = dynamic_cast<corvane::DlgMIPForm*>(&d);
  for (const QLabel* m : {f->picOPp, f->picOP})
    for (const QLabel* l : textes)
      if (dans(m).intersects(dans(l))) fautes.push_back(m->objectName().toStdString() + " on " + l->objectName().toStdString());
  return fautes;
}

}  // namespace

// Horizontal and vertical milling, and turning: the heading names the origin, each box its
// caption, and the dialog is as large as what it holds.
TEST_F(PlacementTest, EveryBoxReadsWithItsCaption) {
  for (auto [machine, type] : {std::pair{1110, "F"}, std::pair{1120, "F"}, std::pair{1105, "T"}}) {
    cam->Phases->Item(1)->TypeMachine = machine;
    cam->Phases->Item(1)->TypePhase = type;
    std::vector<std::string> fautes;
    std::string titre;
    bool angle = false;
    rt::ScopedModalRunner run([&](QDialog& d) {
      auto& f = dynamic_cast<corvane::DlgMIPForm&>(d);
      f.tbDecX->setText("-1234.567");
      fautes = Lecture(d);
      // ARDEL_CAPTURE names a folder that keeps the dialog's picture, to look at.
      if (const char* garde = std::getenv("ARDEL_CAPTURE"))
        d.grab().save(QString("%1/placement_%2.png").arg(garde).arg(machine));
      titre = f.Label1->text().toStdString();
      angle = f.tbPosB0->isVisibleTo(&f);
      f.bCancel_Click();
      return d.result();
    });
    corvane::DlgMIPForm f;
    f.Composant = plate;
    f.Origine = orig1;
    f.padin = addIns;
    f.pap = app;
    f.Show(1);
    std::string s;
    for (const auto& x : fautes) s += x + "; ";
    EXPECT_EQ(s, "") << machine;
    EXPECT_EQ(titre, "DECALAGES EN POSITION USINAGE  OppOP") << machine;
    EXPECT_EQ(angle, machine == 1110) << machine;
  }
  EXPECT_EQ(boxes.Count(), 0u);
}
