#include "host_fixture.h"

#include "cad/steprun/step_process.h"

#include <unistd.h>

#include <fstream>

#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
#include "runtime/paths.h"

namespace hosttest {

namespace fs = std::filesystem;

std::string ExamplePath(const std::string& name) { return std::string(ARDEL_SOURCE_DIR) + "/examples/" + name; }

void ScriptedSimul::DlgSimul() {
  ++shown;
  ActiveFlag() = true;
  auto doc = addIns->CurrentContext()->Model();
  // The minus sign marks the animation as open. Taking abs first makes a repeated call harmless:
  // 10 and -10 both give -10, and Close turns either back into 10.
  doc->NumPhaseCour = -std::abs(doc->NumPhaseCour);
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app->ActiveDoc());
  // With an empty toolMove, or no component under that path, the tool stays where it is.
  if (auto c = a->ComponentByPath(tool); c && !toolMove.empty()) c->SetXform(toolMove);
  a->GraphicsRedraw2();
}

void ScriptedSimul::Close() {
  if (addIns && addIns->CurrentContext() && addIns->CurrentContext()->Model()) {
    auto doc = addIns->CurrentContext()->Model();
    doc->NumPhaseCour = std::abs(doc->NumPhaseCour);
  }
  ActiveFlag() = false;
}

void ScriptedSimul::Reset() {
  app.reset();
  addIns.reset();
  typ = -1;
  index = -1;
  dir.clear();
  shown = 0;
  toolMove.clear();
  ActiveFlag() = false;
}

void HostTest::SetUp() {
  // Process id and test name keep parallel runs out of one another's folders.
  dir = fs::temp_directory_path() / ("host test " + std::to_string(getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  rt::SetDirInstall(dir.string() + "/");
  // The build's STEP translator (the installation folder of the tests holds no programs).
  previousTranslator_ = cad::SetStepTranslator(cad::ProcessStepTranslator(ARDEL_DIST_DIR "/bin/ardelstep", cad::kStepTranslatorTimeoutMs, true));
  std::ofstream(dir / "ARDEL_SW.chm") << "aide";  // the installation's help file
  corvane::RegisterCorvaneGUI();
  host::RegisterClass({"{SIMUL-SCRIPT}", kClassSimulProgId, false, [] { return std::make_shared<ScriptedSimul>(); }});
  tree = std::make_shared<FakeTree>();
  // The factory holds its own reference and hands out this same object every time, so calls the
  // host makes on it show up in the test's tree.
  auto t = tree;
  host::RegisterClass({"{TREE-FAKE}", host::kTreeControlProgId, false, [t]() -> std::shared_ptr<host::Creatable> { return t; }});
  ScriptedSimul::Reset();
  corvane::objSimul.reset();
}

void HostTest::NewHost() {
  // Destroys the old host before building the new one; assignment alone would have both alive for
  // a moment.
  host.reset();
  host = std::make_unique<host::Host>();
}

void HostTest::TearDown() {
  host.reset();
  ScriptedSimul::Reset();
  corvane::objSimul.reset();
  host::UnregisterClass(kClassSimulProgId);
  host::UnregisterClass(host::kTreeControlProgId);
  rt::SetDirInstall("");
  cad::SetStepTranslator(previousTranslator_);
  fs::remove_all(dir);
}

void HostTest::CopyExamples() {
  for (const auto& e : fs::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/examples")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".sldprt" || ext == ".SLDASM")
      fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::copy_file(ExamplePath("exemple.Vek"), dir / "exemple.Vek", fs::copy_options::overwrite_existing);
  fs::copy_file(ExamplePath("exemple_tournage.Vek"), dir / "exemple_tournage.Vek",
                fs::copy_options::overwrite_existing);
}

std::string HostTest::MakeAssembly(const std::string& name, const std::string& vek) {
  cad::Application app;
  const std::string plaque = (dir / "Plaque.sldprt").string(), arbre = (dir / "Arbre.sldprt").string();
  // Both parts are written together, so finding the first means a previous call already made the
  // pair.
  if (!fs::exists(plaque)) {
    auto p = cad::NewSamplePart(app, "Plaque");
    EXPECT_EQ(p->SaveAs2(plaque, 0, false, true), 0);
    auto s = cad::NewSamplePart(app, "Arbre");
    EXPECT_EQ(s->SaveAs2(arbre, 0, false, true), 0);
  }
  int errors = 0;
  app.OpenDoc3(plaque, 1, false, false, false, true, errors);
  app.OpenDoc3(arbre, 1, false, false, false, true, errors);
  auto a = app.NewAssembly();
  // Sixteen numbers per component, in the order of the paths: rotation in 0 to 8, translation in 9
  // to 11, scale in 12. The second set shifts Arbre by (0.06, 0.04, 0.05).
  std::vector<double> x = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<double> up = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.06, 0.04, 0.05, 1, 0, 0, 0};
  x.insert(x.end(), up.begin(), up.end());
  a->AddComponents({plaque, arbre}, x);
  const std::string path = (dir / (name + ".SLDASM")).string();
  EXPECT_EQ(a->SaveAs2(path, 0, false, true), 0);
  if (!vek.empty()) fs::copy_file(vek, dir / (name + ".Vek"), fs::copy_options::overwrite_existing);
  return path;
}

}  // namespace hosttest
