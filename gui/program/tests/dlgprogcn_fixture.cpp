#include "gui/program/tests/dlgprogcn_fixture.h"

#include <unistd.h>

#include <fstream>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/paths.h"
#include "runtime/settings.h"

namespace fs = std::filesystem;

namespace progcntest {

namespace {
std::vector<double> Xf(double x, double y, double z) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z, 1, 0, 0, 0}; }
}  // namespace

std::string LitOctets(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void DlgTest::SetUp() {
  dir = fs::temp_directory_path() /
        ("dlgprogcn_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  install = dir / "Installation";
  fs::create_directories(install);
  fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data", install, fs::copy_options::recursive);
  // The tool pictures are drawn into the installation folder at build time.
  fs::create_directories(install / "VEKOutil" / "Jpeg");
  if (fs::exists(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Jpeg"))
    fs::copy(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Jpeg", install / "VEKOutil" / "Jpeg",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  corvane::DirInstall = install.string() + "/";
  rt::SetDirInstall(corvane::DirInstall);  // the folder the commands and dialogs take it from
  // The user's folder (settings, documents for other programs) is the test's own.
  rt::SetSettingsFile((dir / "registre.txt").string());
  app = std::make_shared<cad::Application>();
  const fs::path pieces = dir / "Pieces ateliers";
  fs::create_directories(pieces);
  auto bride = cad::NewSamplePart(*app, "Plaque");
  ASSERT_EQ(bride->SaveAs2(cad::WindowsPath((pieces / "Bride.sldprt").string()), 0, false, true), 0);
  auto socle = cad::NewSamplePart(*app, "Arbre");
  ASSERT_EQ(socle->SaveAs2(cad::WindowsPath((pieces / "Socle.sldprt").string()), 0, false, true), 0);
  auto outil = cad::NewSamplePart(*app, "Arbre");
  ASSERT_EQ(outil->SaveAs2(cad::WindowsPath((pieces / "VEKoutilF1.sldprt").string()), 0, false, true), 0);
  ensemble = app->NewAssembly();
  std::vector<double> t = Xf(0, 0, 0), t2 = Xf(0, 0, 0), t3 = Xf(0, 0, 0.1);
  t.insert(t.end(), t2.begin(), t2.end());
  t.insert(t.end(), t3.begin(), t3.end());
  ensemble->AddComponents({(pieces / "Bride.sldprt").string(), (pieces / "Socle.sldprt").string(),
                           (pieces / "VEKoutilF1.sldprt").string()},
                          t);
  ASSERT_EQ(ensemble->SaveAs2(cad::WindowsPath((pieces / "Ens.SLDASM").string()), 0, false, true), 0);
  nomfich = (pieces / "Ens").string();
  modal = std::make_unique<rt::ScopedModalRunner>([](QDialog&) { return 0; });
}

void DlgTest::TearDown() {
  modal.reset();
  rt::SetSettingsFile("");
  rt::SetDirInstall("");
  fs::remove_all(dir);
}

std::unique_ptr<progcn::DlgProgCN> DlgTest::Ouvre() {
  auto d = std::make_unique<progcn::DlgProgCN>();
  d->padin = addins;
  d->pap = app;
  d->nomfich = nomfich;
  d->Form_Load();
  d->Form_Activate();
  return d;
}

std::shared_ptr<ModeleDocument> DlgTest::Document(const std::vector<std::string>& phases) {
  auto doc = std::make_shared<ModeleDocument>();
  long n = 0;
  for (const auto& p : phases) {
    auto ph = std::make_shared<ModelePhase>();
    ph->IDPhase = ++n;
    ph->TypePhase = "F";
    ph->Designation = p;
    ph->Machine = "ISO_NGC";
    doc->Phases->Add(ph);
  }
  doc->NumPhaseCour = 1;
  addins->ctx->m = doc;
  return doc;
}

}  // namespace progcntest
