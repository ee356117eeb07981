// The animation on the milling example: a tool component inserted for each tool, the dialog
// opened through the snap-in command or the class, the timer stepped by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <filesystem>

#include "cad/cad.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/DocContext.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "simulation/DlgSimul.h"
#include "simulation/VekSimul.h"
#include "simulation/classSimul.h"
#include "util/UtilGeom.h"
#include "wire/Lintra.h"

namespace fs = std::filesystem;
using veksimul::DlgSimul;

namespace {

DlgSimul* OpenDialog() {
  for (auto* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<DlgSimul*>(w); d && !d->unloaded) return d;
  return nullptr;
}

class SimulTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veksimul " + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/examples")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), dir / e.path().filename());
    }
    fs::copy_file(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek", dir / "exemple.Vek");
    corvane::RegisterCorvaneGUI();
    veksimul::RegisterVekSimul();
    corvane::objSimul.reset();
    // The tool parts are sized and saved by the insertion: each test works on its own copy of
    // the installation's parts.
    fs::create_directories(dir / "inst" / "VEKOutil");
    fs::copy(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part", dir / "inst" / "VEKOutil" / "Part",
             fs::copy_options::recursive);
    corvane::DirInstall = (dir / "inst").string() + "/";
    classSimul::ActiveFlag() = false;
    h = std::make_unique<host::Host>();
    s = std::make_unique<host::HostSession>(*h, dir.string());
    ASSERT_TRUE(s->Run("open exemple.SLDASM\n")) << s->error;
    app = h->App();
    doc = h->CurrentContext()->Model();
    ASSERT_TRUE(doc);
    // As the tool command does: a component for each tool.
    for (long i = 1; i <= doc->Outils->Count(); ++i) {
      auto& t = *doc->Outils->Item(i);
      t.NomComposant = corvane::InsereOutil(app, t);
      ASSERT_FALSE(std::string(t.NomComposant).empty()) << i;
    }
    asmDoc = std::dynamic_pointer_cast<cad::AssemblyDoc>(app->ActiveDoc());
    ASSERT_TRUE(asmDoc);
    // The example's operations hold no toolpath yet: a rectangle a little under the plate's
    // top for each, inset by a millimetre more each time.
    auto plaque = asmDoc->ComponentByPath("Plaque-1");
    ASSERT_TRUE(plaque);
    const auto b = plaque->GetBox(false, true);
    for (long i = 1; i <= doc->Operations->Count(); ++i) {
      const double m = 0.01 + 0.001 * i, z = b[5] - 0.002;
      LintraCurve c;
      c.AddLine({b[0] + m, b[1] + m, z}, {b[3] - m, b[1] + m, z});
      c.LineTo({b[3] - m, b[4] - m, z});
      c.LineTo({b[0] + m, b[4] - m, z});
      c.LineTo({b[0] + m, b[1] + m, z});
      auto w = std::make_shared<LintraWire>();
      w->Add(c);
      auto path = std::make_shared<LintraPath>();
      path->SetWire(w);
      doc->Operations->Item(i)->FilTrajet = path;
      doc->Operations->Item(i)->FilTrajet2 = path;
    }
  }
  void TearDown() override {
    if (auto* d = OpenDialog()) d->bCancel_Click();
    QApplication::processEvents();
    s.reset();
    h.reset();
    corvane::objSimul.reset();
    classSimul::ActiveFlag() = false;
    UtilGeom::SetClock(nullptr);
    fs::remove_all(dir);
  }
  std::shared_ptr<cad::Component> Tool(long i) {
    return asmDoc->ComponentByPath(doc->Outils->Item(i)->NomComposant);
  }

  fs::path dir;
  std::unique_ptr<host::Host> h;
  std::unique_ptr<host::HostSession> s;
  std::shared_ptr<cad::Application> app;
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<cad::AssemblyDoc> asmDoc;
};

}  // namespace

TEST(SimulRevision, NumericValueOfTheRevisionText) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"9.0.1", 9}, {"8.4.0", 8.4}, {"10.0.0", 10}, {"12.0", 12}, {"", 0}, {"7", 7}};
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(veksimul::ValeurRevision(text), value) << text;
  // The host's revision keeps its point under a decimal comma locale (the application's own,
  // taken from the environment): "8.4.0" is not revision 8.
  const std::string avant = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(veksimul::ValeurRevision(text), value) << "fr " << text;
  std::setlocale(LC_ALL, avant.c_str());
}

TEST(SimulSlider, DelayAndSamplesPerTick) {
  DlgSimul d;
  EXPECT_EQ(d.Slider1->value(), 50);
  EXPECT_EQ(d.DelaiTimer, 10);
  EXPECT_EQ(d.NbPtsTop, 2);
  EXPECT_FALSE(d.Timer1->isActive());
  struct Case {
    int v;
    int ms;
    int n;
  };
  for (const Case c : {Case{0, 30, 1}, {30, 18, 1}, {31, 18, 2}, {50, 10, 2}, {60, 10, 2}, {61, 10, 3},
                       {81, 10, 4}, {91, 10, 5}, {100, 10, 5}}) {
    d.Slider1->setValue(c.v);
    EXPECT_EQ(static_cast<int>(std::nearbyint(d.DelaiTimer)), c.ms) << c.v;
    EXPECT_EQ(d.NbPtsTop, c.n) << c.v;
  }
  // The tick takes the rounded delay.
  d.Slider1->setValue(31);
  rt::MsgBoxRecorder boxes;
  d.Timer1->start();
  d.Timer1_Timer();
  // Without a tool the tick fails once, and the timer stops rather than failing every 10 ms.
  EXPECT_FALSE(d.Timer1->isActive());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Déplace Outil", 0), 0u);
  EXPECT_EQ(d.Timer1->interval(), 18);
  d.Form_Unload();
}

TEST_F(SimulTest, OrderingOfToolsOperationsAndSteps) {
  // Tools' NumOrdre 3, 1, 2 in document order: groups by rank.
  doc->Outils->Item(1)->NumOrdre = 3;
  doc->Outils->Item(2)->NumOrdre = 1;
  doc->Outils->Item(3)->NumOrdre = 2;
  doc->Outils->Item(4)->NumOrdre = 4;
  // Tool 2's operations (3, 4, 5, 6) with ranks 2, 1, 1, 3.
  const long rangs[4] = {2, 1, 1, 3};
  for (int k = 0; k < 4; ++k) doc->Operations->Item(3 + k)->OrdreOutil = rangs[k];
  DlgSimul d;
  d.pap = app;
  d.docSim = doc;
  d.colOutils = std::make_shared<rt::Collection<std::shared_ptr<veksimul::ClassSim>>>();
  d.TriOutils();
  ASSERT_EQ(d.colOutils->Count(), 4);
  std::vector<long> outils;
  for (auto& g : *d.colOutils) outils.push_back(g->IndexO);
  EXPECT_EQ(outils, (std::vector<long>{2, 3, 1, 4}));
  std::vector<long> ops;
  for (auto& e : *d.colOutils->Item(1)->colop) ops.push_back(e->IndexO);
  EXPECT_EQ(ops, (std::vector<long>{4, 5, 3, 6}));  // ranks 1, 1, 2, 3; equal ranks in document order
  EXPECT_EQ(d.colOutils->Item(1)->colop->Item(1)->Zsecu, 5);
  EXPECT_EQ(d.colOutils->Item(1)->colop->Item(1)->DegZsecu, 1);

  // An invalid operation leaves its tool out.
  doc->Operations->Item(1)->Etat = -1;
  d.colOutils = std::make_shared<rt::Collection<std::shared_ptr<veksimul::ClassSim>>>();
  d.TriOutils();
  EXPECT_EQ(d.colOutils->Count(), 3);

  // Sampling step from the box of the entity's component; an unselectable one gives 1 mm.
  const double pas = d.BoiteComposant(doc->Entites->Item(1)->IDEU);
  auto plaque = asmDoc->ComponentByPath("Plaque-1");
  const auto b = plaque->GetBox(false, true);
  const double m = std::max({b[3] - b[0], b[4] - b[1], b[5] - b[2]});
  EXPECT_DOUBLE_EQ(pas, m <= 0.1 ? 0.0003 : m / 300);
  doc->Entites->Item(1)->NomComposant = "Absent-1";
  EXPECT_EQ(d.BoiteComposant(doc->Entites->Item(1)->IDEU), 0.001);
  d.Form_Unload();
}

TEST_F(SimulTest, EntityScopeGroupsFollowTheToolChanges) {
  // An entity whose operations use tools A, A, B, A: three groups.
  auto eu = doc->Entites->Item(1);
  eu->colIDOper->Clear();
  const long ops[4] = {3, 4, 7, 5};  // tool 2, tool 2, tool 4, tool 2
  for (long k : ops) eu->colIDOper->Add(doc->Operations->Item(k)->IDOper);
  DlgSimul d;
  d.pap = app;
  d.padin = h->AddIns();
  d.TypSimul = 3;
  d.IndexS = 1;
  rt::MsgBoxRecorder boxes;
  d.Form_Activate();
  ASSERT_EQ(d.colOutils->Count(), 3);
  EXPECT_EQ(d.colOutils->Item(1)->IndexO, 2);
  EXPECT_EQ(d.colOutils->Item(1)->colop->Count(), 2);
  EXPECT_EQ(d.colOutils->Item(2)->IndexO, 4);
  EXPECT_EQ(d.colOutils->Item(3)->IndexO, 2);
  EXPECT_EQ(d.colOutils->Item(3)->colop->Item(1)->IndexO, 5);
  d.Form_Unload();
}

TEST_F(SimulTest, RefusedScopesCloseTheDialog) {
  app->SetRevisionNumber("10.0.0");
  for (long i = 1; i <= doc->Operations->Count(); ++i)
    if (doc->Operations->Item(i)->NumOutil == 1) doc->Operations->Item(i)->Etat = -1;
  doc->Outils->Item(1)->Designation = "FRAISE";
  rt::MsgBoxRecorder boxes;
  auto c = host::CreateObjectAs<classSimul>(kClassSimulProgId);
  c->pap(app);
  c->padin(h->AddIns());
  c->TypSimul(1);
  c->IndexS(1);
  c->DlgSimul();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "SIMULATION IMPOSSIBLE : Aucune opération intègre");
  EXPECT_EQ(boxes.Last().title, "ARDEL : FRAISE");
  EXPECT_FALSE(c->SimulIsActive());
  EXPECT_FALSE(OpenDialog());
  EXPECT_GT(doc->NumPhaseCour, 0);

  c->TypSimul(2);
  c->IndexS(1);
  c->DlgSimul();
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text, "SIMULATION IMPOSSIBLE : Opération non intègre");
  EXPECT_FALSE(c->SimulIsActive());
  EXPECT_GT(doc->NumPhaseCour, 0);
}

TEST_F(SimulTest, ModalBelowRevisionNine) {
  app->SetRevisionNumber("8.4.0");
  bool activeMeanwhile = true;
  long phaseMeanwhile = 0;
  std::string aide;
  QWidget* filtre = nullptr;
  rt::ScopedModalRunner runner([&](QDialog& dlg) {
    activeMeanwhile = classSimul::ActiveFlag();
    phaseMeanwhile = doc->NumPhaseCour;
    EXPECT_TRUE(dynamic_cast<DlgSimul&>(dlg).CompOutil);
    aide = dynamic_cast<DlgSimul&>(dlg).HelpFile;
    filtre = corvane::hWndDlg;
    return 0;
  });
  auto c = host::CreateObjectAs<classSimul>(kClassSimulProgId);
  c->pap(app);
  c->padin(h->AddIns());
  c->TypSimul(0);
  c->IndexS(0);
  c->DirSld("C:\\Ardel\\");
  c->DlgSimul();
  // The help file is taken from the installation folder; F1 is kept away while it is open.
  EXPECT_EQ(aide, "C:\\Ardel\\Ardel_sw.chm");
  EXPECT_TRUE(filtre);
  EXPECT_FALSE(corvane::hWndDlg);
  EXPECT_FALSE(activeMeanwhile);
  EXPECT_LT(phaseMeanwhile, 0);
  EXPECT_GT(doc->NumPhaseCour, 0);
  EXPECT_FALSE(c->SimulIsActive());
}

// The command opens the modeless dialog; the timer is stepped through the first operation.
TEST_F(SimulTest, CommandAnimatesTheToolAlongTheFirstOperation) {
  app->SetRevisionNumber("10.0.0");
  const long phase = doc->NumPhaseCour;
  ASSERT_TRUE(s->Run("command Simulation\n")) << s->errorLine << ": " << s->error;
  DlgSimul* d = OpenDialog();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(host::CreateObjectAs<classSimul>(kClassSimulProgId)->SimulIsActive());
  EXPECT_EQ(doc->NumPhaseCour, -phase);
  ASSERT_TRUE(d->CompOutil);
  EXPECT_EQ(d->CompOutil->Name(), std::string(doc->Outils->Item(d->colOutils->Item(1)->IndexO)->NomComposant));
  for (const auto& b : s->Boxes()) ADD_FAILURE() << b.text;
  // One tool with one operation each... the first tool's group.
  EXPECT_FALSE(d->bSim[1]->isEnabled());
  EXPECT_FALSE(d->bSim[2]->isEnabled());
  EXPECT_TRUE(d->bSim[8]->isEnabled());

  // The samples: approach from above the safe plane (Zsecu 5 mm), the toolpath, the retract.
  const auto& op = *doc->Operations->Item(d->colOutils->Item(1)->colop->Item(1)->IndexO);
  const double zs = op.Zsecu / 1000 + d->DecZ, xs = op.Xsecu / 1000 + d->DecX;
  ASSERT_GE(d->TabPts.size(), 8u);
  EXPECT_NEAR(d->TabPts[0], xs + 0.1, 1e-12);
  EXPECT_NEAR(d->TabPts[1], 0, 1e-12);
  EXPECT_NEAR(d->TabPts[2], zs + 0.1, 1e-12);
  EXPECT_EQ(d->TabPts[3], -1);
  const auto traj = UtilGeom().DiscretiserWire(d->FilSim, d->PasSim);
  ASSERT_EQ(traj, d->PtsTrajet);
  // Approach mode 0 from above: across then down, Fix(L / 10 step) + 1 samples each.
  const double s0 = traj[0], s1 = traj[1], s2 = traj[2];
  const double pas = 10 * d->PasSim;
  const double across = std::hypot(s0 - xs - 0.1, s1);
  const long nAcross = static_cast<long>(across / pas + 1e-6) + 1;
  const long nDown = static_cast<long>((zs + 0.1 - s2) / pas + 1e-6) + 1;
  const size_t debut = static_cast<size_t>(4 * (nAcross + nDown));
  ASSERT_GE(d->TabPts.size(), debut + traj.size());
  EXPECT_EQ(d->TabPts[4 * nAcross + 3], -1);  // the down move starts with a stop
  EXPECT_NEAR(d->TabPts[4 * nAcross + 2], zs + 0.1, 1e-12);
  EXPECT_TRUE(std::equal(traj.begin(), traj.end(), d->TabPts.begin() + static_cast<long>(debut)));
  // DegageZ 1: up to the safe plane, ending with a stop.
  const double zEnd = traj[traj.size() - 2];
  const long nUp = zs > zEnd ? static_cast<long>((zs - zEnd) / pas + 1e-6) + 1 : 0;
  EXPECT_EQ(d->TabPts.size(), debut + traj.size() + 4 * static_cast<size_t>(nUp));
  if (nUp) {
    EXPECT_EQ(d->TabPts.back(), -1);
    EXPECT_NEAR(d->TabPts[d->TabPts.size() - 2], zs, 1e-12);
  }
  // The red linking wire beside the toolpath.
  auto lien = doc->colAffichage->Item(doc->colAffichage->Count());
  ASSERT_TRUE(lien->Display());
  EXPECT_EQ(lien->Display()->Width(), 7);
  EXPECT_EQ(lien->Display()->Pattern(), 21845);
  EXPECT_EQ(lien->Display()->Color()[0], 1);
  EXPECT_EQ(lien->Display()->Color()[1], 0);

  // Commands are refused meanwhile: nothing runs and no box is shown; the animation window,
  // put behind another one, comes back to the front.
  QWidget autre;
  autre.show();
  autre.activateWindow();
  QApplication::processEvents();
  ASSERT_NE(QApplication::activeWindow(), d);
  const size_t logged = s->Log().size();
  ASSERT_TRUE(s->Run("command Gestion des Phases\ncommand Simulation\n"));
  QApplication::processEvents();
  EXPECT_EQ(s->Log().size(), logged + 2);
  EXPECT_TRUE(s->Boxes().empty());
  EXPECT_EQ(QApplication::activeWindow(), d);

  // Step mode: the first stops are the approach's corners, then the first toolpath point.
  const auto rot0 = d->CompOutil->GetXform();
  d->bSim_Click(4);
  EXPECT_TRUE(d->Timer1->isActive());
  std::vector<std::string> stops;
  for (int i = 0; i < 2000 && stops.size() < 3; ++i) {
    d->Timer1_Timer();
    const auto x = d->CompOutil->GetXform();
    EXPECT_NEAR(x[9], d->Xcour, 1e-12);
    EXPECT_NEAR(x[11], d->Zcour, 1e-12);
    EXPECT_TRUE(std::equal(x.begin(), x.begin() + 9, rot0.begin()));
    if (!d->Timer1->isActive()) {
      stops.push_back(d->tCoord->text().toStdString());
      d->bSim_Click(4);
    }
  }
  auto mm = [&](double v) { return corvane::FormatNombre(std::nearbyint(v * 1e6) / 1000); };
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_EQ(stops[0], "X=" + mm(xs + 0.1 - d->DecX) + "  Y=" + mm(-d->DecY) + "  Z=" + mm(zs + 0.1 - d->DecZ));
  EXPECT_EQ(stops[1], "X=" + mm(s0 - d->DecX) + "  Y=" + mm(s1 - d->DecY) + "  Z=" + mm(zs + 0.1 - d->DecZ));
  EXPECT_EQ(stops[2].substr(0, stops[2].find("  Z=")), "X=" + mm(s0 - d->DecX) + "  Y=" + mm(s1 - d->DecY));

  // Continuous to the end of the operation: the tool stands at the end of the retract.
  d->bSim_Click(3);
  const long group = d->IndexOut;
  const long nOps = d->colOutils->Item(group)->colop->Count();
  std::vector<double> last;
  for (int i = 0; i < 200000 && d->Timer1->isActive(); ++i) {
    const auto before = d->TabPts;
    const long op0 = d->IndexOp;
    d->Timer1_Timer();
    if (d->IndexOp == op0) last = before;
  }
  EXPECT_FALSE(d->Timer1->isActive());
  EXPECT_EQ(d->IndexOp, nOps);  // the tool's last operation: the animation stops there
  const auto x = d->CompOutil->GetXform();
  EXPECT_NEAR(x[9], d->Xcour, 1e-12);
  EXPECT_NEAR(x[10], d->Ycour, 1e-12);
  EXPECT_NEAR(x[11], d->Zcour, 1e-12);
  ASSERT_TRUE(s->Run("png fin.png 640 480\n")) << s->error;
  if (const char* keep = std::getenv("VEKSIMUL_PNG")) fs::copy_file(dir / "fin.png", keep, fs::copy_options::overwrite_existing);

  // Closing while running: the tool hidden, the phase positive, the flag down.
  d->bSim_Click(0);
  d->bSim_Click(3);
  auto outil = d->CompOutil;
  d->bCancel_Click();
  QApplication::processEvents();
  EXPECT_FALSE(classSimul::ActiveFlag());
  EXPECT_EQ(doc->NumPhaseCour, phase);
  EXPECT_FALSE(outil->IsShown());
}

TEST_F(SimulTest, ToolDisplayMessages) {
  DlgSimul d;
  d.pap = app;
  d.docSim = doc;
  rt::MsgBoxRecorder boxes;
  doc->Outils->Item(1)->NomComposant = "";
  d.Timer1->start();
  d.AfficheOutil(1);
  EXPECT_FALSE(d.CompOutil);
  EXPECT_FALSE(d.Timer1->isActive());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Outil non trouvé");
  EXPECT_EQ(boxes.Last().title, "");
  EXPECT_EQ(boxes.Last().style, rt::vbOKOnly);

  auto t2 = Tool(2);
  t2->fixed_ = true;
  d.AfficheOutil(2);
  EXPECT_EQ(d.CompOutil, t2);
  EXPECT_FALSE(t2->IsFixed());
  EXPECT_TRUE(t2->IsShown());
  // The milling tools share the generic cutter component; another tool's own component is
  // hidden when tool 2 is shown.
  auto arbre = asmDoc->AddComponents({(dir / "Arbre.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.1, 1, 0, 0, 0});
  ASSERT_EQ(arbre.size(), 1u);
  doc->Outils->Item(3)->NomComposant = arbre[0]->Name();
  ASSERT_TRUE(arbre[0]->IsShown());
  d.AfficheOutil(2);
  EXPECT_FALSE(arbre[0]->IsShown());
  EXPECT_TRUE(t2->IsShown());
  // A model that is not a generic cutter is shown as it is.
  d.AfficheOutil(3);
  EXPECT_EQ(d.CompOutil, arbre[0]);
  EXPECT_TRUE(arbre[0]->IsShown());
  EXPECT_FALSE(t2->IsShown());

  t2->SetSuppression(0);
  d.AfficheOutil(2);
  EXPECT_FALSE(d.CompOutil);
  EXPECT_EQ(boxes.Last().text,
            "SIMULATION IMPOSSIBLE\r\nLe composant outil " + std::string(doc->Outils->Item(2)->NomComposant) +
                " est supprimé");
  d.Form_Unload();
}

// The setup turned onto another origin with a clock that does not move: one degree a pass the
// short way, the workpiece placed exactly, fixed components fixed again.
TEST_F(SimulTest, RotationOntoAnotherOrigin) {
  UtilGeom::SetClock([] { return 100.0; });
  veksimul::RevisionSW() = "10.0";
  auto& o1 = *doc->Origines->Item(1);
  auto etau = asmDoc->ComponentByPath("Etau-1");
  ASSERT_TRUE(etau);
  auto plaque = asmDoc->ComponentByPath("Plaque-1");
  struct Case {
    double c, t, turn;  // origin angles and the expected turn in degrees (sign: the step's)
  };
  for (const Case k : {Case{0, 270, 90}, Case{10, 200, 170}, Case{270, 0, -90}, Case{30, 30.0000001, 0}}) {
    auto o2 = std::make_shared<ModeleOrigine>();
    o2->NumOrigine = 7;
    o2->NumPhase = 1;
    o2->NomComposant = "Plaque-1";
    o2->AngleB = k.t;
    const double tr[16] = {0, 0, 1, 0, 1, 0, -1, 0, 0, 0.01, 0.02, 0.03, 1, 0, 0, 0};
    o2->Transfo0 = tr[0]; o2->Transfo1 = tr[1]; o2->Transfo2 = tr[2]; o2->Transfo3 = tr[3];
    o2->Transfo4 = tr[4]; o2->Transfo5 = tr[5]; o2->Transfo6 = tr[6]; o2->Transfo7 = tr[7];
    o2->Transfo8 = tr[8]; o2->Transfo9 = tr[9]; o2->Transfo10 = tr[10]; o2->Transfo11 = tr[11];
    o2->Transfo12 = tr[12]; o2->Transfo13 = tr[13]; o2->Transfo14 = tr[14]; o2->Transfo15 = tr[15];
    while (doc->Origines->Count() > 1) doc->Origines->Remove(2);
    doc->Origines->Add(o2);
    o1.AngleB = k.c;
    doc->OrigineCour = 1;
    etau->SetXform({1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1, 0.2, 0.3, 1, 0, 0, 0});
    etau->fixed_ = true;
    int redraws = 0;
    const int id = asmDoc->RedrawNotify.Connect([&] { ++redraws; });
    rt::MsgBoxRecorder boxes;
    veksimul::RotationComposant(asmDoc, *doc, 7);
    asmDoc->RedrawNotify.Disconnect(id);
    EXPECT_EQ(boxes.Count(), 0u) << k.c;
    EXPECT_EQ(doc->OrigineCour, 7);
    EXPECT_TRUE(etau->IsFixed()) << k.c;
    const auto x = etau->GetXform();
    // M1 for a milling turn by a about Y: (cos a, 0, -sin a; 0, 1, 0; sin a, 0, cos a).
    const double a = k.turn * M_PI / 180;
    if (k.turn == 0) {
      EXPECT_EQ(redraws, 0);
      EXPECT_NEAR(x[0], 1, 1e-12);
      continue;
    }
    EXPECT_NEAR(x[0], std::cos(a), 1e-9) << k.c;
    EXPECT_NEAR(x[2], -std::sin(a), 1e-9) << k.c;
    EXPECT_NEAR(x[6], std::sin(a), 1e-9) << k.c;
    // The translation turned by M2 = (cos a, 0, sin a; 0, 1, 0; -sin a, 0, cos a).
    EXPECT_NEAR(x[9], std::cos(a) * 0.1 + std::sin(a) * 0.3, 1e-9) << k.c;
    EXPECT_NEAR(x[10], 0.2, 1e-12);
    EXPECT_NEAR(x[11], -std::sin(a) * 0.1 + std::cos(a) * 0.3, 1e-9) << k.c;
    // One degree a pass, the last pass covering the rest (two steps or less).
    const int degres = static_cast<int>(std::fabs(k.turn));
    EXPECT_GE(redraws, degres - 1) << k.c;
    EXPECT_LE(redraws, degres + 1) << k.c;
    const auto p = plaque->GetXform();
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(p[i], tr[i], 1e-12) << i;
  }

  // No workpiece among the listed components: the error, and the turn stops where it stands,
  // the components unfixed for it fixed again, as the user had them.
  for (long i = 1; i <= doc->Composants->Count(); ++i)
    if (std::string(doc->Composants->Item(i)->NomComposant) == "Plaque-1") doc->Composants->Item(i)->TypeComposant = 0;
  o1.AngleB = 0;
  doc->Origines->Item(2)->AngleB = 90;
  doc->OrigineCour = 1;
  etau->fixed_ = true;
  rt::MsgBoxRecorder boxes;
  veksimul::RotationComposant(asmDoc, *doc, 7);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Simulation de rotation d'un composant\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_TRUE(etau->IsFixed());
  EXPECT_EQ(doc->OrigineCour, 1);

  // No target origin.
  veksimul::RotationComposant(asmDoc, *doc, 99);
  EXPECT_EQ(boxes.Last().text, "ORIGINE NON TROUVEE");
}

// The linking moves of the worked case: step 0.0003 m, moves sampled every 3 mm.
TEST(SimulSegments, WorkedLinkingMoves) {
  DlgSimul d;
  d.PasSim = 0.0003;
  long i = d.AjoutSegment(0.1, 0, 0.135, 0.02, 0.02, 0.135, 0, true);  // across 0.0824621 m
  EXPECT_EQ(i, 4 * 28);
  const long across = i;
  i = d.AjoutSegment(0.02, 0.02, 0.135, 0.02, 0.02, 0.025, i, true);  // down 0.11 m
  EXPECT_EQ(i - across, 4 * 37);
  EXPECT_EQ(d.TabPts[3], -1);
  EXPECT_EQ(d.TabPts[across + 3], -1);
  EXPECT_EQ(d.TabPts[7], 0);
  EXPECT_NEAR(d.TabPts[4], 0.1 - 0.08 / 0.0824621 * 0.003, 1e-7);
  // The end point is not written: the next move starts there.
  EXPECT_NEAR(d.TabPts[i - 2], 0.025 + 0.003 * (0.11 / 0.003 - 36), 0.003);
  const long avant = i;
  i = d.AjoutSegment(0.02, 0.02, 0.025, 0.02, 0.02, 0.035, i, false);  // up 0.01 m
  EXPECT_EQ(i - avant, 4 * 4);
  EXPECT_EQ(d.TabPts[i - 1], -1);
  EXPECT_NEAR(d.TabPts[i - 2], 0.035, 1e-12);
  EXPECT_NEAR(d.TabPts[avant + 2], 0.025, 1e-12);  // the retract's first sample repeats its start
  EXPECT_EQ(d.TabPts[avant + 3], 0);
  // Shorter than 1e-6 m: nothing; exactly one step (10 x PasSim): two samples.
  EXPECT_EQ(d.AjoutSegment(0, 0, 0, 0, 0, 5e-7, i, true), i);
  EXPECT_EQ(d.AjoutSegment(0, 0, 0, 0.003, 0, 0, i, true), i + 8);
  d.Form_Unload();
}

namespace {

// A dialog on the fixture's document with one tool group of one operation, the tool shown.
struct Groupe {
  std::shared_ptr<veksimul::ClassSim> outil = std::make_shared<veksimul::ClassSim>();
  std::shared_ptr<veksimul::ClassSim> op = std::make_shared<veksimul::ClassSim>();
  Groupe(long indexOutil, long indexOp, double pas) {
    outil->IndexO = indexOutil;
    outil->colop = std::make_shared<rt::Collection<std::shared_ptr<veksimul::ClassSim>>>();
    op->IndexO = indexOp;
    op->pas = pas;
    outil->colop->Add(op);
  }
};

}  // namespace

// Each position shown skips NbPtsTop samples (NbPtsTop + 1 further on) unless a marked sample
// comes first, which is shown next; NbPtsTop positions a tick; the last sample ends the
// operation, the last of the tool silently.
TEST_F(SimulTest, SamplesShownPerTickFollowTheSlider) {
  struct Cas {
    int curseur;
    std::vector<std::vector<int>> ticks;  // the samples shown, tick by tick
  };
  const Cas cas[] = {
      {50, {{0, 3}, {5, 8}, {11}}},           // NbPtsTop 2: three samples on, the mark at 5 reached
      {61, {{0, 4, 5}, {9}}},                 // 3
      {0, {{0}, {2}, {4}, {5}, {7}, {9}, {11}}},  // 1
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.curseur);
    DlgSimul d;
    d.pap = app;
    d.padin = h->AddIns();
    d.docSim = doc;
    Groupe g(2, 3, 0.001);
    d.colOutils = std::make_shared<rt::Collection<std::shared_ptr<veksimul::ClassSim>>>();
    d.colOutils->Add(g.outil);
    d.IndexOut = d.IndexOp = 1;
    d.CompOutil = Tool(2);
    ASSERT_TRUE(d.CompOutil);
    const auto rot0 = d.CompOutil->GetXform();
    // Twelve samples, x = n mm; the approach's start (0) and a linking start (5) marked.
    for (int n = 0; n < 12; ++n) d.TabPts.insert(d.TabPts.end(), {n * 0.001, 0.002, 0.05, (n == 0 || n == 5) ? -1.0 : 0.0});
    d.Slider1->setValue(c.curseur);
    d.ModeSim = 1;
    std::vector<int> montres;
    const int id = asmDoc->RedrawNotify.Connect([&] {
      montres.push_back(static_cast<int>(std::nearbyint(d.CompOutil->GetXform()[9] * 1000)));
    });
    rt::MsgBoxRecorder boxes;
    d.Timer1->start();
    for (size_t t = 0; t < c.ticks.size(); ++t) {
      montres.clear();
      d.Timer1_Timer();
      EXPECT_EQ(montres, c.ticks[t]) << t;
      const auto x = d.CompOutil->GetXform();
      EXPECT_TRUE(std::equal(x.begin(), x.begin() + 9, rot0.begin()));
      EXPECT_NEAR(x[10], 0.002, 1e-12);
      EXPECT_NEAR(x[11], 0.05, 1e-12);
    }
    // The samples used up: the timer stops, in the same tick or the next, showing nothing more.
    if (d.Timer1->isActive()) {
      montres.clear();
      d.Timer1_Timer();
      EXPECT_TRUE(montres.empty());
    }
    EXPECT_FALSE(d.Timer1->isActive());
    EXPECT_EQ(boxes.Count(), 0u);
    asmDoc->RedrawNotify.Disconnect(id);
    d.Form_Unload();
  }
}

// The worked plate: origin offset (0, 0, 0.03), Zsecu 5, Xsecu 0, step 0.0003 m, a toolpath
// starting with a line at (0.02, 0.02, 0.025), Approche 0. The tool starts at (0.1, 0, 0.135)
// and the step mode stops at the approach's two corners, then at the first toolpath point.
TEST_F(SimulTest, StepModeCoordinatesOnTheWorkedPlate) {
  auto& op = *doc->Operations->Item(1);
  long outil = 0;
  for (long i = 1; i <= doc->Outils->Count(); ++i)
    if (doc->Outils->Item(i)->IdOutil == op.NumOutil) outil = i;
  ASSERT_GT(outil, 0);
  std::shared_ptr<ModeleOrigine> origine;
  for (const auto& o : *doc->Origines)
    if (o->NumOrigine == doc->NumOrigineCour) origine = o;
  ASSERT_TRUE(origine);
  origine->DecalX = 0;
  origine->DecalY = 0;
  origine->DecalZ = 0.03;
  op.NumOrigine = doc->NumOrigineCour;
  op.Etat = 0;
  op.Zsecu = 5;
  op.Xsecu = 0;
  op.Approche = 0;
  op.DegageZ = 1;
  LintraCurve c;
  c.AddLine({0.02, 0.02, 0.025}, {0.05, 0.02, 0.025});
  c.LineTo({0.05, 0.05, 0.025});
  auto w = std::make_shared<LintraWire>();
  w->Add(c);
  auto path = std::make_shared<LintraPath>();
  path->SetWire(w);
  op.FilTrajet = path;
  op.FilTrajet2 = path;

  DlgSimul d;
  d.pap = app;
  d.padin = h->AddIns();
  d.docSim = doc;
  Groupe g(outil, 1, 0.0003);
  d.colOutils = std::make_shared<rt::Collection<std::shared_ptr<veksimul::ClassSim>>>();
  d.colOutils->Add(g.outil);
  d.IndexOut = d.IndexOp = 1;
  rt::MsgBoxRecorder boxes;
  d.CalculSimulation();
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  ASSERT_TRUE(d.CompOutil);
  ASSERT_GE(d.TabPts.size(), 4u);
  EXPECT_NEAR(d.TabPts[0], 0.1, 1e-12);
  EXPECT_NEAR(d.TabPts[1], 0, 1e-12);
  EXPECT_NEAR(d.TabPts[2], 0.135, 1e-12);
  EXPECT_EQ(d.TabPts[3], -1);
  // Across 0.0824621 m in 28 samples, down 0.11 m in 37.
  EXPECT_EQ(d.TabPts[4 * 28 + 3], -1);
  EXPECT_NEAR(d.TabPts[4 * 28], 0.02, 1e-12);
  EXPECT_NEAR(d.TabPts[4 * 28 + 2], 0.135, 1e-12);
  EXPECT_NEAR(d.TabPts[4 * 65], 0.02, 1e-12);
  EXPECT_NEAR(d.TabPts[4 * 65 + 2], 0.025, 1e-12);

  d.bSim_Click(4);
  std::vector<std::string> arrets;
  for (int i = 0; i < 1000 && arrets.size() < 3; ++i) {
    d.Timer1_Timer();
    if (!d.Timer1->isActive()) {
      arrets.push_back(d.tCoord->text().toStdString());
      d.bSim_Click(4);
    }
  }
  EXPECT_EQ(arrets, (std::vector<std::string>{"X=100  Y=0  Z=105", "X=20  Y=20  Z=105", "X=20  Y=20  Z=-5"}));
  EXPECT_EQ(boxes.Count(), 0u);
  d.Form_Unload();
}

// Showing a tool sizes the generic end mill's part (VEKoutilF1) from the tool; a centre drill's
// part (VEKoutilF3) keeps its own dimensions.
TEST_F(SimulTest, GenericCutterResizedCentreDrillNot) {
  long f1 = 0;
  for (long i = 1; i <= doc->Outils->Count(); ++i)
    if (std::string(doc->Outils->Item(i)->NomComposant).rfind("VEKoutilF1", 0) == 0) f1 = i;
  ASSERT_GT(f1, 0);
  auto& t = *doc->Outils->Item(f1);
  t.FamilOutil = "FR";
  t.SousFamilOutil = "";
  t.Diametre = 14;
  t.diam2 = 0;
  t.LongUtil = 30;
  t.AnglePointe = 0;
  auto cote = [&](const std::string& comp, const std::string& dim) {
    return asmDoc->ComponentByPath(comp)->GetModelDoc()->Parameter(dim + "@Esquisse1")->Value();
  };
  auto f3 = asmDoc->AddComponents({(dir / "inst" / "VEKOutil" / "Part" / "VEKoutilF3.sldprt").string()},
                                  {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.1, 1, 0, 0, 0});
  ASSERT_EQ(f3.size(), 1u);
  ASSERT_TRUE(f3[0]);
  const std::string nomF3 = f3[0]->Name();
  ASSERT_EQ(nomF3.rfind("VEKoutilF3", 0), 0u);
  long autre = f1 == 1 ? 2 : 1;
  auto& t3 = *doc->Outils->Item(autre);
  t3.NomComposant = nomF3;
  t3.FamilOutil = "FR";
  t3.Diametre = 30;
  t3.diam2 = 10;
  t3.LongUtil = 50;
  const char* cotesF3[] = {"Diametre", "Diam2", "Longueur", "LongCorps"};
  std::vector<double> avant;
  for (const char* n : cotesF3) avant.push_back(cote(nomF3, n));

  DlgSimul d;
  d.pap = app;
  d.docSim = doc;
  rt::MsgBoxRecorder boxes;
  d.AfficheOutil(f1);
  ASSERT_TRUE(d.CompOutil);
  EXPECT_NEAR(cote(t.NomComposant, "Rayon1"), 7, 1e-9);
  EXPECT_NEAR(cote(t.NomComposant, "Rayon2"), 7, 1e-9);
  EXPECT_NEAR(cote(t.NomComposant, "Longueur"), 30, 1e-9);
  d.AfficheOutil(autre);
  EXPECT_EQ(d.CompOutil, f3[0]);
  for (size_t k = 0; k < avant.size(); ++k) EXPECT_EQ(cote(nomF3, cotesF3[k]), avant[k]) << cotesF3[k];
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  d.Form_Unload();
}

// The control bar stands in the window's bottom-right corner, inside it, off the middle where
// the model is.
TEST(DlgSimulPlace, ControlBarAtTheWindowsEdge) {
  QWidget fenetre;
  fenetre.setGeometry(100, 80, 1000, 700);
  fenetre.show();
  veksimul::DlgSimul barre;
  veksimul::PlaceAuBord(barre, fenetre);
  const QRect f = fenetre.frameGeometry(), b = barre.frameGeometry();
  EXPECT_TRUE(f.contains(b)) << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
  EXPECT_EQ(b.right(), f.right() - 8);
  EXPECT_EQ(b.bottom(), f.bottom() - 8);
  EXPECT_FALSE(b.contains(f.center()));
}
