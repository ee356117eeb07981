// The phase command of the host program opens the real phase dialog: "Gestion des Phases" on an
// assembly without a CAM document, a new milling phase, OK; the context then holds the document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "cad/cad.h"
#include "gui/program/FormProgCN.h"
#include "gui/snapins/SnapIns.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/paths.h"

namespace fs = std::filesystem;

TEST(PhaseSession, NewPhaseGivesTheContextItsDocument) {
  const fs::path dir = fs::temp_directory_path() / ("progcn_session_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Installation");
  fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data", dir / "Installation", fs::copy_options::recursive);
  rt::SetDirInstall((dir / "Installation").string() + "/");
  {
    cad::Application app;
    auto p = cad::NewSamplePart(app, "Plaque");
    ASSERT_EQ(p->SaveAs2((dir / "Bride.sldprt").string(), 0, false, true), 0);
    auto a = app.NewAssembly();
    a->AddComponents({(dir / "Bride.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(a->SaveAs2((dir / "Ens.SLDASM").string(), 0, false, true), 0);
  }
  corvane::RegisterCorvaneGUI();
  progcn::RegisterDlgProgCN();
  std::vector<std::string> vus;
  {
    host::Host h;
    host::HostSession s(h, dir.string());
    ASSERT_TRUE(s.Run("open Ens.SLDASM\n")) << s.errorLine << ": " << s.error;
    // The session's own dialog verb presses one button; the phase needs two.
    rt::ScopedModalRunner script([&](QDialog& d) {
      vus.push_back(d.objectName().toStdString());
      QMetaObject::invokeMethod(d.findChild<QPushButton*>("bPhase_0"), "click");
      QMetaObject::invokeMethod(d.findChild<QPushButton*>("bOK"), "click");
      return d.result();
    });
    ASSERT_TRUE(s.Run("command Gestion des Phases\n")) << s.errorLine << ": " << s.error;
    auto ctx = h.CurrentContext();
    ASSERT_TRUE(ctx);
    auto doc = ctx->Model();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Phases->Count(), 1);
    EXPECT_EQ(doc->Phases->Item(1)->Designation, "FRAISAGE CN");
    EXPECT_EQ(doc->Phases->Item(1)->Machine, "ISO_NGC");
    ASSERT_EQ(doc->Composants->Count(), 1);
    EXPECT_EQ(doc->Composants->Item(1)->NomComposant, "Bride-1");
  }
  EXPECT_EQ(vus, std::vector<std::string>{"DlgProgCN"});
  host::UnregisterClass(kDlgProgCNProgId);
  fs::remove_all(dir);
}

// A window started on a relative path ("cd work; ardel ex/exemple.SLDASM"): the document's path
// is made absolute when it is opened, so coding twice writes the same file, the box names it
// once and whole, and nothing is refused the second time.
TEST(PhaseSession, RelativePathCodesTwiceBesideTheAssembly) {
  const fs::path dir = fs::temp_directory_path() / ("progcn_relatif_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Installation");
  fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data", dir / "Installation", fs::copy_options::recursive);
  rt::SetDirInstall((dir / "Installation").string() + "/");
  fs::create_directories(dir / "ex");
  for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples"))
    if (e.path().filename().string().rfind("exemple_tournage", 0) != 0) fs::copy(e.path(), dir / "ex" / e.path().filename());
  const fs::path avant = fs::current_path();
  fs::current_path(dir);
  corvane::RegisterCorvaneGUI();
  progcn::RegisterDlgProgCN();
  std::vector<std::string> fichiers, boites;
  {
    host::Host h;
    host::HostSession s(h);
    ASSERT_TRUE(s.Run("open ex/exemple.SLDASM\n")) << s.errorLine << ": " << s.error;
    rt::ScopedModalRunner script([&](QDialog& d) {
      for (int i = 0; i < 2; ++i) {
        QMetaObject::invokeMethod(d.findChild<QPushButton*>("bCode"), "click");
        fichiers.push_back(d.findChild<QLineEdit*>("tbFichCN")->text().toStdString());
      }
      QMetaObject::invokeMethod(d.findChild<QPushButton*>("bCancel"), "click");
      return d.result();
    });
    ASSERT_TRUE(s.Run("command Gestion des Phases\n")) << s.errorLine << ": " << s.error;
    for (const auto& b : s.Boxes()) boites.push_back(b.title + ": " + b.text);
  }
  fs::current_path(avant);
  const std::string programme = (dir / "ex" / "PLAQUE.ngc").string();
  EXPECT_TRUE(fs::exists(programme));
  EXPECT_FALSE(fs::exists(dir / "ex" / "ex"));
  EXPECT_EQ(fichiers, (std::vector<std::string>{programme, programme}));
  EXPECT_EQ(boites, std::vector<std::string>{});
  host::UnregisterClass(kDlgProgCNProgId);
  rt::SetDirInstall("");
  fs::remove_all(dir);
}
