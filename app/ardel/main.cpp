// ardel: the CAD host stand-in with the CAM add-in. `ardel [files...]` opens the window;
// `ardel --session <script> [--log <file>]` runs a scripted session offscreen.
#include <QApplication>
#include <filesystem>

#include "gui/operation/DlgOperationForm.h"
#include "gui/program/FormOperMirel.h"
#include "gui/program/FormProgCN.h"
#include "gui/snapins/SnapIns.h"
#include "gui/setup/SnapInMip.h"
#include "treeview/CorvaneTreeView.h"
#include "cad/cad.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "nccode/dialogs/DialoguesCodage.h"
#include "ncsimul/ClassNCS.h"
#include "recognition/ClasRfSel.h"
#include "tools/vekoutil.h"
#include "simulation/VekSimul.h"
#include "ui/guarded_application.h"
#include "ui/qt_process.h"
#include "ui/qt_services.h"
#include "ui/session_script.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
  cad::CatchLibraryFailures();
  const ui::SessionArguments args = ui::ReadSessionArguments(argc, argv);
  ui::GuardedApplication qapp(argc, argv, "ARDEL");
  try {
  ui::InstallFrenchQtTranslations();
  corvane::RegisterCorvaneGUI();
  progcn::RegisterDlgProgCN();
  progcn::RegisterDlgOperMirel();
  forme::RegisterVekForme();
  simbridge::RegisterSimBridge();
  vekoutil::RegisterVekOutil();
  oper::RegisterCorvaneOperation();
  corvane::RegisterSetup();
  treeview::RegisterCorvaneTreeView();
  veksimul::RegisterVekSimul();

  if (!args.script.empty()) {
    host::Host h;
    host::HostSession session(h);
    return ui::RunSessionScript(session, args);
  }

  ui::InstallQtServices();
  // In the window the coder asks for the words a definition marks for input and for a value
  // outside its word's limits; a scripted session keeps the values shown by default.
  nc::InstallerDialoguesCodage();
  host::Host h;
  // A drawing a program names is shown again when the program saves it, and when it ends.
  ui::InstallQtProcessStarter([&h](const rt::ProcessCall& call, int) { h.ProgramEnded(call.args); },
                              [&h](const rt::ProcessCall&, const std::string& file) { h.ProgramEnded({file}); });
  host::HostWindow w(h);
  for (const auto& f : args.files) h.Open(f);
  w.show();
  return qapp.exec();
  } catch (...) {
    // The last line of defence: what no member trapped is reported, not a crash.
    ui::ReportUncaught("ARDEL");
    return 1;
  }
}
