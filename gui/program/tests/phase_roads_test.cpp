// The two roads out of the phase command, through the host's scripted session on a copy of the
// milling example with its CAM document as "exemple.Vek": the simulator's job written by the
// registered ClassNCS and its command line started; the setup drawing made, the documentation
// program `mirel` run on it for real, and the host reloading the drawing when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QEventLoop>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/cad.h"
#include "cad/cad_drawing.h"
#include "gui/program/FormProgCN.h"
#include "gui/snapins/SnapIns.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "runtime/settings.h"
#include "ui/qt_process.h"

namespace fs = std::filesystem;

namespace {

void Ecrire(const fs::path& p, const std::string& t) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << t;
}

std::string Lire(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// An installation folder (the data, "Mirel\" with the program), the example's assembly and
// parts in "cao\" with its CAM document beside it, and a settings store of the test's own.
class PhaseRoads : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("phase_roads_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir);
    install = dir / "Installation";
    cao = dir / "cao";
    fs::create_directories(install / "Mirel");
    fs::create_directories(cao);
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data", install, fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples"))
      if (e.path().extension() != ".Vek") fs::copy_file(e.path(), cao / e.path().filename());
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.Vek", cao / "exemple.Vek");
    rt::SetDirInstall(install.string() + "/");
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    progcn::RegisterDlgProgCN();
    simbridge::RegisterSimBridge();
  }
  void TearDown() override {
    host::UnregisterClass(kDlgProgCNProgId);
    host::UnregisterClass(simbridge::kClassNCSProgId);
    rt::SetDirInstall("");
    rt::SetSettingsFile("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir, install, cao;
};

// The simulator's folders: REPMAIN in a folder whose name holds a blank, the users folder with
// users.lst and ATELIER's colours, the seven job folders.
std::string PreparerNcsimul(const fs::path& dir) {
  const std::string repmain = (dir / "Ncsimul 8").string() + "/";
  const std::string users = (dir / "users").string() + "/";
  Ecrire(fs::path(repmain) / "Software" / "ncsimul8.exe", "");
  std::string lst = "[element utilisateur]\r\nNAME = ATELIER\r\n";
  const char* cles[][2] = {{"RN Clamp", "Clamps"}, {"RN Rough", "Roughs"}, {"RN Jobs", "Jobs"}, {"RN Model", "Models"},
                           {"RN Tools", "Tools"},  {"RN Parts", "Parts"},  {"RN Tapes", "Tapes"}};
  for (auto& c : cles) {
    fs::create_directories(dir / "ncs" / c[1]);
    lst += std::string(c[0]) + " = " + (dir / "ncs" / c[1]).string() + "/\r\n";
  }
  Ecrire(fs::path(users) / "users.lst", lst);
  Ecrire(fs::path(users) / "ATELIER" / "ATELIER.prf", "[couleurs]\r\ncouleur 6 = 128 64 0\r\ncouleur 16 = 0 255 0\r\n");
  const std::string cle = "SOFTWARE\\SPRING Technologies\\NCSIMUL8";
  rt::WriteSetting(2, cle, "REPUSERS", users);
  rt::WriteSetting(2, cle, "REPMAIN", repmain);
  return repmain;
}

TEST_F(PhaseRoads, TheSimulatorButtonWritesTheJobAndTheCommandStartsTheSimulator) {
  const std::string repmain = PreparerNcsimul(dir);
  // The example's phase on a machine that NCSIMUL.DAT declares, with its NC file, and a tool
  // component for each tool (the shaft stands in for them).
  {
    ModeleDocument doc;
    doc.Charger((cao / "exemple.Vek").string());
    doc.Phases->Item(1)->Machine = "ISO_NGC";
    const fs::path cn = dir / "cn" / "PLAQUE.NC";
    Ecrire(cn, "%\r\nO1000\r\nG0 G90 X0 Y0\r\nM30\r\n%\r\n");
    doc.Phases->Item(1)->FichCN = cn.string();
    cad::Application app;
    int err = 0;
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        app.OpenDoc3((cao / "exemple.SLDASM").string(), 2, false, false, false, true, err));
    ASSERT_TRUE(a) << app.LastError();
    for (long i = 1; i <= doc.Outils->Count(); ++i) {
      auto c = a->AddComponents({(cao / "Arbre.sldprt").string()},
                                {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.2 + 0.05 * i, 0, 0.05, 1, 0, 0, 0});
      ASSERT_EQ(c.size(), 1u);
      doc.Outils->Item(i)->NomComposant = c[0]->Name();
    }
    ASSERT_EQ(a->SaveAs2((cao / "exemple.SLDASM").string(), 0, false, true), 0);
    doc.Sauver((cao / "exemple.Vek").string());
  }
  host::Host h;
  host::HostSession s(h, cao.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n"
                    "dialog button bNcSimul\n"
                    "command Gestion des Phases\n"))
      << s.errorLine << ": " << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  // The job is written, and the command started the simulator from its program and arguments.
  EXPECT_TRUE(fs::exists(dir / "ncs" / "Jobs" / "PLAQUE.ncs"));
  ASSERT_EQ(s.Starts().size(), 1u);
  const std::string programme = rt::NativePath(repmain + "Software\\ncsimul8.exe").string();
  EXPECT_EQ(s.Starts()[0].program, programme);
  EXPECT_EQ(s.Starts()[0].args, (std::vector<std::string>{"-uATELIER", "-jPLAQUE.ncs"}));
  const auto& log = s.Log();
  const std::string depart = "start: " + programme + " \"-uATELIER\" \"-jPLAQUE.ncs\"";
  const auto dialogue = std::find(log.begin(), log.end(), "dialog: DlgProgCN");
  const auto lance = std::find(log.begin(), log.end(), depart);
  ASSERT_NE(dialogue, log.end());
  ASSERT_NE(lance, log.end());
  EXPECT_LT(dialogue, lance);  // after the dialog closed
}

TEST_F(PhaseRoads, TheDocumentationButtonRunsMirelOnTheDrawingAndTheHostReloadsIt) {
  fs::copy_file(MIREL_PROGRAM, install / "Mirel" / "mirel");
  const fs::path dessin = cao / "exemple.SLDDRW";
  const fs::path script = dir / "mirel_session.txt";
  const fs::path journal = dir / "mirel_session.log";
  Ecrire(script, "start\nset cbFondPage=Gamme\npress bEcrireDoc\nclose\n");
  // The program finds its installation beside it unless told otherwise: tell it ours.
  const char* ancien = std::getenv("ARDEL_DIR_INSTALL");
  const std::string dirAvant = ancien ? ancien : "";
  setenv("ARDEL_DIR_INSTALL", install.string().c_str(), 1);

  host::Host h;
  host::HostSession s(h, cao.string());
  // The phase command's start goes to the real program through the QProcess handler, with the
  // scripted session added to its arguments; its end comes back to the host.
  std::vector<rt::ProcessCall> lances;
  int fin = -1;
  QEventLoop boucle;
  auto qt = ui::QtProcessHandler([&](const rt::ProcessCall& c, int code) {
    fin = code;
    h.ProgramEnded(c.args);
    boucle.quit();
  });
  bool demarre = false;
  auto avant = rt::SetProcessHandler([&](const rt::ProcessCall& c) {
    lances.push_back(c);
    rt::ProcessCall x = c;
    for (const auto& a : {std::string("--session"), script.string(), std::string("--log"), journal.string()})
      x.args.push_back(a);
    qt(x);
    demarre = true;  // its end will come back through the event loop
  });
  const bool ok = s.Run("open exemple.SLDASM\n"
                        "dialog SSTab1=PROCESSUS button bMirel\n"
                        "command Gestion des Phases\n");
  if (demarre) boucle.exec();
  rt::SetProcessHandler(std::move(avant));
  if (ancien) setenv("ARDEL_DIR_INSTALL", dirAvant.c_str(), 1); else unsetenv("ARDEL_DIR_INSTALL");
  ASSERT_TRUE(ok) << s.errorLine << ": " << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;

  // The dialog saved the CAM document in the user's folder (the one of the settings), not in
  // the installation; the command made the drawing and started the program on both.
  EXPECT_TRUE(fs::exists(dir / "MirelTemp.Vek"));
  EXPECT_FALSE(fs::exists(install / "Mirel" / "MirelTemp.Vek"));
  ASSERT_EQ(lances.size(), 1u);
  EXPECT_EQ(lances[0].program, (install / "Mirel" / "mirel").string());
  EXPECT_EQ(lances[0].args, (std::vector<std::string>{dessin.string(), (dir / "MirelTemp.Vek").string()}));

  // The program wrote the phase sheet from MirelTemp.Vek, saved and ended.
  EXPECT_EQ(fin, 0);
  const std::string mlog = Lire(journal);
  EXPECT_EQ(mlog.find("box: "), std::string::npos) << mlog;
  EXPECT_NE(mlog.find("end"), std::string::npos) << mlog;

  // The host reloaded the drawing: the open document now holds the program's sheet.
  const auto& log = s.Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "reloaded: " + dessin.string()), log.end());
  auto dwg = std::dynamic_pointer_cast<cad::DrawingDoc>(h.App()->ActiveDoc());
  ASSERT_TRUE(dwg);
  EXPECT_EQ(rt::NativePath(dwg->GetPathName()), dessin);
  EXPECT_EQ(dwg->GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10"}));
}

}  // namespace
