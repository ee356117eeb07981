/*
 * Drives host::HostSession with short scripts, one step to a line, and checks what Run() returns,
 * the line blamed in errorLine, and the log of commands, boxes, calls and windows. Two small
 * commands, registered as host classes while their test runs, give the scripts a modal dialog and
 * a window left open to act on. They hand back what they read through static vectors. One test
 * does without a session and checks the host's context and its Window menu directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "host_fixture.h"
#include "tools/classOutil.h"

using namespace hosttest;

TEST_F(HostTest, SessionStepThatDoesNotHappenFailsWithItsLine) {
  MakeAssembly("essai", "");
  NewHost();
  struct Case {
    const char* script;
    int line;
  } cases[] = {
      {"open essai.SLDASM\n# comment\n\nselect component Absent-1\n", 4},
      {"open essai.SLDASM\ncommand Inconnue\n", 2},
      {"command Simulation\n", 1},  // disabled without a document
      {"open absent.SLDASM\n", 1},
      {"open essai.SLDASM\nfrobnicate\n", 2},
      {"dialog a=1 button OK\nopen essai.SLDASM\n", 1},  // never shown
      {"answer Peut-etre\n", 1},
      {"open essai.SLDASM\ntransform Plaque-1 1 0 0\n", 2},
      // Picture sizes a picture cannot have.
      {"open essai.SLDASM\npng a.png 2147483648 480\n", 2},
      {"open essai.SLDASM\npng a.png 640 0\n", 2},
      {"open essai.SLDASM\npng a.png 16385 480\n", 2},
      {"open essai.SLDASM\npng a.png 640 -1e308\n", 2},
      {"open essai.SLDASM\npng a.png 640.5 480\n", 2},
  };
  // A fresh host for each case: a document left open by one script would change the next, and
  // Simulation has to find none.
  for (const auto& c : cases) {
    NewHost();
    host::HostSession s(*host, dir.string());
    EXPECT_FALSE(s.Run(c.script)) << c.script;
    EXPECT_EQ(s.errorLine, c.line) << c.script << s.error;
  }
}

TEST_F(HostTest, SessionLogsBoxesStartsAndCommands) {
  MakeAssembly("essai", "");
  NewHost();
  host::HostSession s(*host, dir.string());
  // No answer is queued for the box, and the run must still succeed: a message box goes into the
  // log without failing its step.
  ASSERT_TRUE(s.Run("open essai.SLDASM\n"
                    "select component Plaque-1\n"
                    "command Simulation\n"
                    "command Aide ARDEL SW\n"
                    "png vue.png 320 200\n"))
      << s.errorLine << " " << s.error;
  const auto& log = s.Log();
  // Matches a whole log entry, wherever it stands; the order of the entries is not checked here.
  auto has = [&](const std::string& l) { return std::find(log.begin(), log.end(), l) != log.end(); };
  EXPECT_TRUE(has("command: Simulation"));
  EXPECT_TRUE(has("box: PHASE NON INITIALISEE | 48 | ERREUR ARDEL"));
  EXPECT_TRUE(has("command: Aide ARDEL SW"));
  EXPECT_TRUE(has("start: xdg-open \"" + dir.string() + "/ARDEL_SW.chm\""));
  EXPECT_TRUE(std::filesystem::exists(dir / "vue.png"));
  ASSERT_EQ(s.Starts().size(), 1u);
}

namespace {

// A command that opens a modal dialog through the runtime and writes what it read into the log.
struct Dialogue : host::Creatable, host::IDMSnapIn {
  // Static because the instances come from the registered factory and the test holds none of them.
  // The test clears it before its script runs.
  static inline std::vector<std::string> seen;
  std::string GetMenuText() override { return "Dialogue"; }
  std::string GetMessageText() override { return "Dialogue"; }
  std::string GetMenuPlace() override { return ""; }
  std::string GetMenuPos() override { return "7"; }
  QImage GetBitmap() override { return QImage(); }
  std::string GetToolbarPlace() override { return "ARDEL"; }
  std::string GetToolbarPos() override { return "7"; }
  void SupportsInterface(const host::ObjectRef&) override {}
  void OnStateChange(const host::ObjectRef&) override {}
  long IsEnabled(const host::AppRef&, const host::AddInsRef&) override { return 1; }
  void OnCommand(const host::AppRef&, const host::AddInsRef&) override {
    QDialog d;
    // The script names controls by their object names, so tbNom, chkSimul and bOK must stay the
    // same here and in the dialog step.
    d.setObjectName("DlgEssai");
    auto* nom = new QLineEdit(&d);
    nom->setObjectName("tbNom");
    auto* coche = new QCheckBox(&d);
    coche->setObjectName("chkSimul");
    auto* ok = new QPushButton("OK", &d);
    ok->setObjectName("bOK");
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    // Blocks until the dialog is closed; accept() makes the result 1. The dialog lives on the
    // stack of this method, so its fields can still be read afterwards: "pièce 1" with the box
    // ticked gives "1 pièce 1 1".
    const int r = rt::RunModal(d);
    seen.push_back(std::to_string(r) + " " + nom->text().toStdString() + " " + (coche->isChecked() ? "1" : "0"));
    // Shown only after an accepted dialog, to give the script's queued answer a box to meet.
    if (r == 1) rt::MsgBox("Valider ?", rt::vbYesNo, "Essai");
  }
  void OnUndo(const host::ObjectRef&, const host::ObjectRef&) override {}
  void OnRedo(const host::ObjectRef&, const host::ObjectRef&) override {}
  std::string GetMacroString(const host::ObjectRef&, const host::ObjectRef&) override { return ""; }
};

}  // namespace

TEST_F(HostTest, SessionScriptsTheNextDialogAndQueuedAnswers) {
  host::RegisterClass({"{DIALOGUE}", "Test.Dialogue", true, [] { return std::make_shared<Dialogue>(); }});
  Dialogue::seen.clear();
  NewHost();
  host::HostSession s(*host, dir.string());
  // The dialog and answer steps come before the command because the command does not return until
  // both boxes are dealt with; a later line would come too late.
  const bool ok = s.Run("dialog tbNom=\"pièce 1\" chkSimul=1 button bOK\n"
                        "answer No\n"
                        "command Dialogue\n"
                        "expect box: Valider ? | 4 | Essai\n");
  // Unregistered before the assertion, since a failed ASSERT leaves the test at once and the class
  // would stay registered for the tests that follow.
  host::UnregisterClass("Test.Dialogue");
  ASSERT_TRUE(ok) << s.errorLine << ": " << s.error;
  EXPECT_EQ(Dialogue::seen, std::vector<std::string>{"1 pièce 1 1"});
  // The box is last: the command is logged ahead of what it shows, and the expect step adds no
  // entry of its own.
  EXPECT_EQ(s.Log().end()[-1], "box: Valider ? | 4 | Essai");
  // A dialog nobody scripted fails the step that showed it; a control that is not there too.
  host::RegisterClass({"{DIALOGUE}", "Test.Dialogue", true, [] { return std::make_shared<Dialogue>(); }});
  NewHost();
  host::HostSession s2(*host, dir.string());
  EXPECT_FALSE(s2.Run("command Dialogue\n"));
  EXPECT_EQ(s2.errorLine, 1);
  NewHost();
  host::HostSession s3(*host, dir.string());
  EXPECT_FALSE(s3.Run("dialog tbAbsent=1 button bOK\ncommand Dialogue\n"));
  EXPECT_EQ(s3.errorLine, 2);
  host::UnregisterClass("Test.Dialogue");
}

namespace {

// A command that leaves a window open beside the host, as the animation does: it keeps what its
// field holds when its button closes it.
struct Fenetre : host::Creatable, host::IDMSnapIn {
  static inline std::vector<std::string> seen;
  std::string GetMenuText() override { return "Fenetre"; }
  std::string GetMessageText() override { return "Fenetre"; }
  std::string GetMenuPlace() override { return ""; }
  std::string GetMenuPos() override { return "8"; }
  QImage GetBitmap() override { return QImage(); }
  std::string GetToolbarPlace() override { return "ARDEL"; }
  std::string GetToolbarPos() override { return "8"; }
  void SupportsInterface(const host::ObjectRef&) override {}
  void OnStateChange(const host::ObjectRef&) override {}
  long IsEnabled(const host::AppRef&, const host::AddInsRef&) override { return 1; }
  void OnCommand(const host::AppRef&, const host::AddInsRef&) override {
    // On the heap, because the window outlives this call: show() returns at once and the script
    // goes on to its next step. WA_DeleteOnClose then frees it, with its children, when it is
    // closed.
    auto* d = new QDialog;
    d->setObjectName("DlgFenetre");
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* nom = new QLineEdit(d);
    nom->setObjectName("tbNom");
    auto* fermer = new QPushButton("Fermer", d);
    fermer->setObjectName("bFermer");
    QObject::connect(fermer, &QPushButton::clicked, d, [d, nom] {
      // The text is read before close(), which sets off the deletion of the field along with its
      // window.
      seen.push_back(nom->text().toStdString());
      d->close();
    });
    d->show();
  }
  void OnUndo(const host::ObjectRef&, const host::ObjectRef&) override {}
  void OnRedo(const host::ObjectRef&, const host::ObjectRef&) override {}
  std::string GetMacroString(const host::ObjectRef&, const host::ObjectRef&) override { return ""; }
};

bool FenetreOuverte() {
  // Visibility counts as well as the name, because Qt defers the deletion on close and a closed
  // window can still be in this list for a while.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "DlgFenetre" && w->isVisible()) return true;
  return false;
}

}  // namespace

TEST_F(HostTest, SessionUsesAWindowLeftOpenAsAUserWould) {
  host::RegisterClass({"{FENETRE}", "Test.Fenetre", true, [] { return std::make_shared<Fenetre>(); }});
  Fenetre::seen.clear();
  NewHost();
  {
    host::HostSession s(*host, dir.string());
    ASSERT_TRUE(s.Run("command Fenetre\nwindow DlgFenetre tbNom=\"pièce 2\" button bFermer\n"))
        << s.errorLine << ": " << s.error;
    EXPECT_EQ(Fenetre::seen, std::vector<std::string>{"pièce 2"});
    EXPECT_EQ(s.Log().end()[-1], "window: DlgFenetre");
    EXPECT_FALSE(FenetreOuverte());
  }
  // Steps that cannot happen: nothing open, the window closed by a button before the next, a
  // control that is not there, a value without its name.
  const struct {
    const char* script;
    int line;
  } cases[] = {
      {"window DlgFenetre button bFermer\n", 1},
      {"command Fenetre\nwindow DlgFenetre button bFermer\nwindow DlgFenetre button bFermer\n", 3},
      {"command Fenetre\nwindow DlgFenetre button bFermer button bFermer\n", 2},
      {"command Fenetre\nwindow DlgFenetre button bAbsent\n", 2},
      {"command Fenetre\nwindow DlgFenetre tbNom\n", 2},
      {"command Fenetre\nwindow DlgFenetre button\n", 2},
      {"command Fenetre\nwindow\n", 2},
  };
  for (const auto& c : cases) {
    NewHost();
    host::HostSession s(*host, dir.string());
    EXPECT_FALSE(s.Run(c.script)) << c.script;
    EXPECT_EQ(s.errorLine, c.line) << c.script << s.error;
    // A script that fails before its click, as with bAbsent, leaves the window open; the next case
    // would find it and could act on the wrong one.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "DlgFenetre") w->close();
  }
  host::UnregisterClass("Test.Fenetre");
}

TEST_F(HostTest, DocumentsOpenedBehindTheHostGetAContextAndAWindowEntry) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  // Made before any document is open, so the menu entry checked below has to come from the opening
  // that follows.
  host::HostWindow w(*host);
  int errors = 0;
  // As a command would: straight through the CAD application.
  auto a = host->App()->OpenDoc3(asmPath, 2, false, false, false, true, errors);
  ASSERT_TRUE(a);
  ASSERT_TRUE(host->CurrentContext());
  EXPECT_TRUE(host->CurrentContext()->Model());
  QStringList windows;
  for (auto* act : w.WindowMenu()->actions()) windows << act->text();
  EXPECT_TRUE(windows.contains("essai.SLDASM"));
  auto part = host->App()->ActivateDoc2((dir / "Plaque.sldprt").string(), true, errors);
  ASSERT_TRUE(part);
  // The actions are fetched again after each switch instead of being kept from the first listing,
  // and activating the part must have taken the check mark off the assembly.
  for (auto* act : w.WindowMenu()->actions()) {
    if (act->text() == "essai.SLDASM") {
      EXPECT_FALSE(act->isChecked());
    }
  }
  // Switching back through the Fenêtre menu.
  for (auto* act : w.WindowMenu()->actions())
    if (act->text() == "essai.SLDASM") act->trigger();
  EXPECT_EQ(host->App()->ActiveDoc(), a);
}

TEST_F(HostTest, SessionCallsOperationsAsTheTreeDoes) {
  // The tool library's dialog, closed at once: the edit then changes nothing.
  struct CancelledOutil : classOutil {
    void DialOutil() override {}
  };
  // Registered under the id of the real tool class, so that the edit gets a tool whose DialOutil()
  // returns at once and no dialog waits for a script.
  host::RegisterClass({"{OUTIL-CANCEL}", kClassOutilProgId, false, [] { return std::make_shared<CancelledOutil>(); }});
  // Its destructor unregisters the class on every way out of the test, a failed ASSERT included.
  struct Unregister {
    ~Unregister() { host::UnregisterClass(kClassOutilProgId); }
  } unregister;
  MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  host::HostSession s(*host, dir.string());
  // The first call uses the short class name and the second the full one; the log gives both with
  // the CorvaneGUI prefix, which is what the expect steps look for.
  ASSERT_TRUE(s.Run("open essai.SLDASM\n"
                    "call SnapInOper VoirTrajet 1\n"
                    "call CorvaneGUI.SnapInOutil ModifierOutil 2\n"
                    "expect call: CorvaneGUI.SnapInOper VoirTrajet 1\n"
                    "expect call: CorvaneGUI.SnapInOutil ModifierOutil 2\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_TRUE(s.Boxes().empty());
  // An operation the class does not have: its report, and the host goes on.
  ASSERT_TRUE(s.Run("call SnapInOutil VoirTrajet 1\n")) << s.error;
  ASSERT_EQ(s.Boxes().size(), 1u);
  EXPECT_EQ(s.Boxes()[0].title, "ERREUR ARDEL");
  // rfind() from position 0 only tests the start of the text: the operation's name and a line
  // break are fixed, the rest of the report is free.
  EXPECT_EQ(s.Boxes()[0].text.rfind("VoirTrajet\r\n", 0), 0u);
}
