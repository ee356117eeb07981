#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cad/cad.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "simulation/classSimul.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

struct Context : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};

struct AddIns : host::IDMAddIns {
  std::shared_ptr<Context> ctx;
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

struct Drawing : cad::ModelDoc {
  explicit Drawing(cad::Application* a) : ModelDoc(a, 3) {}
  void WriteFile(const std::string&) override {}
};

// What the animation received; its dialog opens modelessly.
struct SimulCall {
  host::AppRef app;
  host::AddInsRef addIns;
  int typ = -1;
  long index = -1;
  std::string dir;
};
std::vector<SimulCall> gSimulations;

class RecordingSimul : public classSimul {
public:
  void pap(const std::shared_ptr<cad::Application>& a) override { call_.app = a; }
  void padin(const std::shared_ptr<host::IDMAddIns>& a) override { call_.addIns = a; }
  void TypSimul(int k) override { call_.typ = k; }
  void IndexS(long i) override { call_.index = i; }
  void DirSld(const std::string& d) override { call_.dir = d; }
  void DlgSimul() override {
    gSimulations.push_back(call_);
    ActiveFlag() = true;
  }

private:
  SimulCall call_;
};

std::shared_ptr<ModelePhase> Phase(long n, const std::string& type = "F") {
  auto p = std::make_shared<ModelePhase>();
  p->NumPhase = n;
  p->TypePhase = type;
  return p;
}
std::shared_ptr<ModeleOutil> Outil(long id, long phase) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = id;
  t->NumPhase = phase;
  return t;
}
std::shared_ptr<ModeleOperation> Operation(int outil, int etat) {
  auto o = std::make_shared<ModeleOperation>();
  o->NumOutil = static_cast<model::Long>(outil);
  o->Etat = static_cast<model::Integer>(etat);
  return o;
}

class SnapInsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCorvaneGUI();
    host::RegisterClass({"{SIMUL-TEST}", kClassSimulProgId, false, [] { return std::make_shared<RecordingSimul>(); }});
    classSimul::ActiveFlag() = false;
    objSimul.reset();
    gSimulations.clear();
    app = std::make_shared<cad::Application>();
    addIns = std::make_shared<AddIns>();
    dir = fs::temp_directory_path() / ("snapins dir " + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    rt::SetDirInstall(dir.string() + "/");
    std::ofstream(dir / "ARDEL_SW.chm") << "aide";  // the installation's help file
  }
  void TearDown() override {
    classSimul::ActiveFlag() = false;
    objSimul.reset();
    host::UnregisterClass(kClassSimulProgId);
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }
  // An assembly active, with a context holding doc (or none).
  void WithAssembly(std::shared_ptr<ModeleDocument> doc) {
    app->NewAssembly();
    addIns->ctx = std::make_shared<Context>();
    addIns->ctx->doc = std::move(doc);
  }
  std::shared_ptr<ModeleDocument> DocWithPhase(long cur) {
    auto d = std::make_shared<ModeleDocument>();
    d->Phases->Add(Phase(1));
    d->Phases->Add(Phase(2));
    d->NumPhaseCour = static_cast<model::Long>(cur);
    return d;
  }
  void Simulate() { SnapInSimul().OnCommand(app, addIns); }

  std::shared_ptr<cad::Application> app;
  std::shared_ptr<AddIns> addIns;
  fs::path dir;
};

}  // namespace

TEST_F(SnapInsTest, AnswersToTheHostAndEnabledStatesForEachKindOfDocument) {
  struct Row {
    const char* progid;
    const char* text;
    const char* pos;
    QSize picture;
    long none, part, assembly, drawing;
  } rows[] = {
      {"CorvaneGUI.SnapInProg", "Gestion des Phases", "1", {16, 16}, 0, 0, 1, 1},
      {"CorvaneGUI.SnapInOutil", "Nouvel Outil", "3", {16, 15}, 0, 0, 1, 0},
      {"CorvaneGUI.SnapInOper", "Opérations d'usinage", "4", {16, 15}, 0, 0, 1, 0},
      {"CorvaneGUI.SnapInSimul", "Simulation", "5", {16, 15}, 0, 0, 1, 0},
      {"CorvaneGUI.SnapInHelp", "Aide ARDEL SW", "6", {16, 16}, 0, 0, 1, 0},
  };
  auto part = app->NewPart();
  auto assembly = app->NewAssembly();
  auto drawing = std::make_shared<Drawing>(app.get());
  for (const auto& r : rows) {
    auto s = host::CreateObjectAs<host::IDMSnapIn>(r.progid);
    EXPECT_EQ(s->GetMenuText(), r.text);
    EXPECT_EQ(s->GetMessageText(), r.text);
    EXPECT_EQ(s->GetMenuPos(), r.pos);
    EXPECT_EQ(s->GetToolbarPos(), r.pos);
    EXPECT_EQ(s->GetMenuPlace(), "");
    EXPECT_EQ(s->GetToolbarPlace(), "ARDEL");
    EXPECT_EQ(s->GetMacroString(nullptr, nullptr), "");
    const QImage img = s->GetBitmap();
    EXPECT_EQ(img.size(), r.picture) << r.progid;
    EXPECT_EQ(img.pixelColor(0, img.height() - 1), QColor(192, 192, 192));  // light grey field
    EXPECT_EQ(s->IsEnabled(nullptr, addIns), 0);
    app->active_ = nullptr;
    EXPECT_EQ(s->IsEnabled(app, addIns), r.none) << r.progid;
    app->active_ = part;
    EXPECT_EQ(s->IsEnabled(app, addIns), r.part) << r.progid;
    app->active_ = assembly;
    EXPECT_EQ(s->IsEnabled(app, nullptr), r.assembly) << r.progid;
    app->active_ = drawing;
    EXPECT_EQ(s->IsEnabled(app, addIns), r.drawing) << r.progid;
  }
  // The same classes by their identifiers, through their default interfaces.
  EXPECT_NE(host::CreateObjectAs<host::_SnapInOper>("{252ED156-5464-11D7-A4CE-000000000000}"), nullptr);
  EXPECT_NE(host::CreateObjectAs<host::_SnapInOutil>("corvanegui.snapinoutil"), nullptr);
  app->active_ = nullptr;
}

TEST_F(SnapInsTest, UnregisteredClassRaises429AndAWrongInterface13) {
  try {
    host::CreateObject("CorvaneGUI.SnapInMip");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 429);
  }
  try {
    host::CreateObjectAs<host::_SnapInOper>("CorvaneGUI.SnapInHelp");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 13);
  }
}

TEST_F(SnapInsTest, SimulationRefusals) {
  struct Case {
    const char* name;
    bool context;
    std::shared_ptr<ModeleDocument> doc;
    std::string text;  // "" : silent
    const char* title;
  };
  auto noPhase = std::make_shared<ModeleDocument>();
  auto noOperation = DocWithPhase(1);
  noOperation->Outils->Add(Outil(7, 1));
  noOperation->Operations->Add(Operation(8, 0));  // a tool of no phase
  auto otherPhase = DocWithPhase(1);
  otherPhase->Outils->Add(Outil(7, 2));
  otherPhase->Operations->Add(Operation(7, 0));
  auto failed = DocWithPhase(1);
  failed->Outils->Add(Outil(7, 1));
  failed->Operations->Add(Operation(7, -1));
  failed->Operations->Add(Operation(7, -2));
  const Case cases[] = {
      {"no context", false, nullptr, "", ""},
      {"no document", true, nullptr, "PHASE NON INITIALISEE", "ERREUR ARDEL"},
      {"no phase", true, noPhase, "PHASE NON INITIALISEE", "ERREUR ARDEL"},
      {"no operation", true, noOperation, "Aucune opération à simuler dans la phase courante", "ARDEL"},
      {"other phase", true, otherPhase, "Aucune opération à simuler dans la phase courante", "ARDEL"},
      {"all failed", true, failed, "Aucune opération valide à simuler dans la phase courante", "ARDEL"},
  };
  for (const auto& c : cases) {
    WithAssembly(c.doc);
    if (!c.context) addIns->ctx.reset();
    rt::MsgBoxRecorder boxes;
    Simulate();
    if (c.text.empty()) {
      EXPECT_EQ(boxes.Count(), 0u) << c.name;
    } else {
      ASSERT_EQ(boxes.Count(), 1u) << c.name;
      EXPECT_EQ(boxes.Last().text, c.text) << c.name;
      EXPECT_EQ(boxes.Last().style, rt::vbExclamation) << c.name;
      EXPECT_EQ(boxes.Last().title, c.title) << c.name;
    }
    EXPECT_TRUE(gSimulations.empty()) << c.name;
  }
}

TEST_F(SnapInsTest, SimulationOfTheCurrentPhaseRepairsItsNumberAndThenIsGuarded) {
  auto doc = DocWithPhase(-2);
  doc->Outils->Add(Outil(4, 1));
  doc->Operations->Add(Operation(4, 0));  // phase 1: not counted
  doc->Outils->Add(Outil(5, 2));
  doc->Operations->Add(Operation(5, -1));
  doc->Operations->Add(Operation(5, 0));  // one valid among failed ones
  WithAssembly(doc);
  rt::MsgBoxRecorder boxes;
  Simulate();
  EXPECT_EQ(doc->NumPhaseCour, 2);
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(gSimulations.size(), 1u);
  EXPECT_EQ(gSimulations[0].typ, 0);
  EXPECT_EQ(gSimulations[0].index, 0);
  EXPECT_EQ(gSimulations[0].dir, dir.string() + "/");
  EXPECT_EQ(DirInstall, dir.string() + "/");
  EXPECT_EQ(gSimulations[0].app, app);
  EXPECT_EQ(gSimulations[0].addIns, addIns);

  // While it is open: another simulation does nothing and shows nothing, even without a
  // document; help still runs.
  rt::ProcessRecorder starts;
  Simulate();
  addIns->ctx->doc.reset();
  Simulate();
  EXPECT_EQ(gSimulations.size(), 1u);
  EXPECT_EQ(boxes.Count(), 0u);
  SnapInHelp().OnCommand(nullptr, nullptr);
  EXPECT_EQ(starts.calls.size(), 1u);
  // A new instance answers for the dialog opened by the old one.
  objSimul.reset();
  Simulate();
  EXPECT_EQ(gSimulations.size(), 1u);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SnapInsTest, HelpOpensTheFileOfAFolderWithSpacesAsOneArgument) {
  rt::ProcessRecorder starts;
  rt::MsgBoxRecorder boxes;
  auto helpObject = host::CreateObjectAs<host::IDMSnapIn>("CorvaneGUI.SnapInHelp");
  host::IDMSnapIn& help = *helpObject;
  help.OnCommand(nullptr, nullptr);  // no document needed
  host::CreateObjectAs<host::_SnapInHelp>("CorvaneGUI.SnapInHelp")->Test();
  ASSERT_EQ(starts.calls.size(), 2u);
  for (const auto& c : starts.calls) {
    EXPECT_EQ(c.program, "xdg-open");
    ASSERT_EQ(c.args.size(), 1u);
    EXPECT_EQ(c.args[0], dir.string() + "/ARDEL_SW.chm");
  }
  EXPECT_NE(dir.string().find(' '), std::string::npos);
  starts.fail = true;
  help.OnCommand(nullptr, nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Aide\r\nFichier introuvable : xdg-open");
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  // Without its help file the installation says which file is missing, its path as this
  // system writes it; no viewer starts.
  starts.fail = false;
  fs::remove(dir / "ARDEL_SW.chm");
  const size_t lances = starts.calls.size();
  help.OnCommand(nullptr, nullptr);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text, "Fichier d'aide introuvable : " + dir.string() + "/ARDEL_SW.chm");
  EXPECT_EQ(boxes.Last().title, "Aide ARDEL SW");
  EXPECT_EQ(boxes.Last().style, rt::vbExclamation);
  EXPECT_EQ(starts.calls.size(), lances);
  // The installation's own HTML help opens on its first page instead, without a box.
  fs::create_directories(dir / "Aide");
  std::ofstream(dir / "Aide" / "index.html") << "<html></html>";
  help.OnCommand(nullptr, nullptr);
  EXPECT_EQ(boxes.Count(), 2u);
  ASSERT_EQ(starts.calls.size(), lances + 1);
  EXPECT_EQ(starts.calls.back().args, std::vector<std::string>{(dir / "Aide" / "index.html").string()});
}

TEST_F(SnapInsTest, SimulationTestWithoutHostObjectsReportsTheFailure) {
  rt::MsgBoxRecorder boxes;
  SnapInSimul().Test();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Simulation\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
}

TEST_F(SnapInsTest, WithoutTheAnimationLibraryTheGuardReadsTheLibraryFlag) {
  host::UnregisterClass(kClassSimulProgId);
  auto doc = DocWithPhase(1);
  doc->Outils->Add(Outil(4, 1));
  doc->Operations->Add(Operation(4, 0));
  WithAssembly(doc);
  rt::MsgBoxRecorder boxes;
  Simulate();  // reaches the creation, which fails into the command's report
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Simulation\r\nUn composant ActiveX ne peut pas créer un objet");
}

TEST_F(SnapInsTest, CommonStartSteps) {
  // C and M on missing objects fail with 91 into the caller's report.
  for (auto f : {std::function<void()>([] { corvane::Context(nullptr); }), std::function<void()>([] { corvane::Document(nullptr); })}) {
    try {
      f();
      ADD_FAILURE();
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, 91);
    }
  }
  WithAssembly(nullptr);
  EXPECT_EQ(corvane::Context(addIns), addIns->ctx);
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(DocumentOrRefuse(addIns->ctx, "ARDEL : abandon de procédure"), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ARDEL : abandon de procédure");

  // T: the phase carrying the current number decides; none carrying it passes.
  struct Case {
    long cur;
    const char* type1;
    const char* type2;
    bool documentation;
  } cases[] = {{1, "P", "F", true}, {2, "P", "F", false}, {2, "F", "P", true}, {3, "P", "P", false}};
  for (const auto& c : cases) {
    ModeleDocument d;
    d.Phases->Add(Phase(1, c.type1));
    d.Phases->Add(Phase(2, c.type2));
    d.NumPhaseCour = static_cast<model::Long>(c.cur);
    EXPECT_EQ(InDocumentationPhase(d), c.documentation) << c.cur;
  }
  // N and Q.
  ModeleDocument d;
  d.NumPhaseCour = -3;
  RepairPhaseNumber(d);
  EXPECT_EQ(d.NumPhaseCour, 3);
  EXPECT_FALSE(PhasesPresent(d, "ERREUR ARDEL"));
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text, "PHASE NON INITIALISEE");
  d.Phases->Add(Phase(3));
  EXPECT_TRUE(PhasesPresent(d, "ERREUR ARDEL"));
  EXPECT_EQ(boxes.Count(), 2u);
}
