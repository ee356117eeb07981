#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTest>
#include <QVBoxLayout>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "corvaneutil/Aide.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "runtime/process.h"

using namespace corvane;

namespace {

// A dialog with a child that counts F1 presses and a shortcut on F1.
class Dlg : public QDialog {
public:
  Dlg() {
    auto* lay = new QVBoxLayout(this);
    edit = new F1Edit(this);
    lay->addWidget(edit);
    shortcut = new QShortcut(QKeySequence(Qt::Key_F1), this);
    QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
    show();
    QApplication::setActiveWindow(this);  // shortcuts of a window act only while it is active
    edit->setFocus();
  }
  struct F1Edit : QLineEdit {
    using QLineEdit::QLineEdit;
    void keyPressEvent(QKeyEvent* e) override {
      if (e->key() == Qt::Key_F1) ++presses;
      QLineEdit::keyPressEvent(e);
    }
    int presses = 0;
  };
  F1Edit* edit;
  QShortcut* shortcut;
  int shortcuts = 0;
};

int Presses(Dlg& d) { return d.edit->presses; }

}  // namespace

TEST(FiltreAide, F1ReachesNeitherHandlerNorShortcutWhileInstalled) {
  Dlg d;
  // Without the filter: the shortcut takes F1 (the override is not accepted).
  QTest::keyClick(d.edit, Qt::Key_F1);
  const int shortcutsBefore = d.shortcuts;
  EXPECT_EQ(shortcutsBefore, 1);
  EXPECT_EQ(Presses(d), 0);

  hWndDlg = &d;
  InstalleProcFenetre();
  InstalleProcFenetre();  // a second installation does nothing
  QTest::keyClick(d.edit, Qt::Key_F1);
  QTest::keyClick(&d, Qt::Key_F1);
  EXPECT_EQ(d.shortcuts, shortcutsBefore);
  EXPECT_EQ(Presses(d), 0);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(d.edit, &press);
  EXPECT_EQ(Presses(d), 0);
  // Other keys still work.
  QTest::keyClicks(d.edit, "ab");
  EXPECT_EQ(d.edit->text(), "ab");

  RetireProcFenetre();
  QTest::keyClick(d.edit, Qt::Key_F1);
  EXPECT_EQ(d.shortcuts, shortcutsBefore + 1);
  // Without a shortcut on F1 the key handler gets it.
  delete d.shortcut;
  QTest::keyClick(d.edit, Qt::Key_F1);
  EXPECT_EQ(Presses(d), 1);
  hWndDlg = nullptr;
}

TEST(FiltreAide, DestroyedWindowDropsItsFilter) {
  auto d = std::make_unique<Dlg>();
  hWndDlg = d.get();
  InstalleProcFenetre();
  d.reset();
  hWndDlg = nullptr;
  RetireProcFenetre();  // nothing to remove, no crash
  Dlg other;
  delete other.shortcut;
  QTest::keyClick(other.edit, Qt::Key_F1);
  EXPECT_EQ(Presses(other), 1);  // no filter of the destroyed window left behind
}

// A dialog that owns its filter, as the snap-ins' dialogs do.
struct Owner : Dlg {
  FiltreAide filtre{this};
};

TEST(FiltreAide, EachDialogFiltersItselfWhateverTheOrderTheyClose) {
  auto a = std::make_unique<Owner>();
  a->filtre.Installe();
  EXPECT_EQ(hWndDlg, a.get());
  {
    // A dialog opened from the first one takes the window slot, then gives it up at its OK.
    Owner b;
    b.filtre.Installe();
    EXPECT_EQ(hWndDlg, &b);
    EXPECT_TRUE(a->filtre.Actif());
    EXPECT_TRUE(b.filtre.Actif());
    b.filtre.Retire();
    EXPECT_FALSE(b.filtre.Actif());
    EXPECT_EQ(hWndDlg, nullptr);
    // The first dialog still eats F1 and lets its shortcut sleep.
    QApplication::setActiveWindow(a.get());
    QTest::keyClick(a->edit, Qt::Key_F1);
    EXPECT_EQ(a->shortcuts, 0);
  }
  // The first dialog's Cancel takes its own filter off although the slot no longer names it.
  a->filtre.Retire();
  a->filtre.Retire();  // a second removal does nothing
  EXPECT_FALSE(a->filtre.Actif());
  QTest::keyClick(a->edit, Qt::Key_F1);
  EXPECT_EQ(a->shortcuts, 1);

  // A dialog destroyed with its filter in place frees the slot: the next dialog's installation
  // finds no window left behind.
  a->filtre.Installe();
  a.reset();
  EXPECT_EQ(hWndDlg, nullptr);
  Owner c;
  c.filtre.Installe();
  EXPECT_EQ(hWndDlg, &c);
  c.filtre.Retire();
}

TEST(FiltreAide, ClosingTheWindowRemovesTheFilter) {
  // Escape, the window's close button and done() all finish a dialog: none leaves F1 eaten.
  for (int way = 0; way < 3; ++way) {
    Owner d;
    d.filtre.Installe();
    ASSERT_TRUE(d.filtre.Actif());
    if (way == 0) QTest::keyClick(d.edit, Qt::Key_Escape);
    else if (way == 1) d.close();
    else d.done(QDialog::Accepted);
    EXPECT_FALSE(d.filtre.Actif()) << way;
    EXPECT_EQ(hWndDlg, nullptr) << way;
  }
}

TEST(FiltreAide, WindowSlotForgetsADestroyedWindow) {
  // A caller that stores its window and never clears it leaves no dangling window: the next
  // installation and removal act on nothing.
  auto d = std::make_unique<Dlg>();
  hWndDlg = d.get();
  d.reset();
  EXPECT_EQ(hWndDlg, nullptr);
  InstalleProcFenetre();
  RetireProcFenetre();
}

// F1 in a filtered dialog opens no help, neither the browser nor the help window of ours,
// although the help is installed; the help itself still opens (as the "Aide ARDEL SW" command
// opens it) while the dialog is up.
TEST(FiltreAide, F1InAFilteredDialogOpensNoHelp) {
  const auto dir = std::filesystem::temp_directory_path() / ("aide " + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Aide");
  for (const char* page : {"index.html", "operations.html"})
    std::ofstream(dir / "Aide" / page) << "<html><head><title>Aide ARDEL SW</title></head><body>Aide</body></html>";
  const std::string avant = DirInstall;
  DirInstall = dir.string() + "/";
  auto fenetres = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FenetreAide" && w->isVisible()) ++n;
    return n;
  };
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  {
    rt::ProcessRecorder lances;
    lances.fail = true;  // no browser: help, if asked for, would come up in a window of ours
    Dlg d;
    d.setObjectName("DlgOperation");
    FiltreAide f(&d);
    f.Installe();
    QTest::keyClick(d.edit, Qt::Key_F1);
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_TRUE(lances.calls.empty());
    EXPECT_EQ(fenetres(), 0);
    EXPECT_EQ(Presses(d), 0);
    EXPECT_EQ(d.shortcuts, 0);
    lances.fail = false;
    EXPECT_TRUE(OuvreAide("index.html"));
    ASSERT_EQ(lances.calls.size(), 1u);
    EXPECT_EQ(lances.calls[0].args, std::vector<std::string>{(dir / "Aide" / "index.html").string()});
  }
  DirInstall = avant;
  std::filesystem::remove_all(dir);
}

// Without a browser to start, the page opens in a help window of ours.
TEST(FiltreAide, WithoutABrowserTheHelpWindowShowsThePage) {
  const auto dir = std::filesystem::temp_directory_path() / ("aide fenetre " + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Aide");
  std::ofstream(dir / "Aide" / "codage.html")
      << "<html lang=\"fr\"><head><title>Codage</title></head><body><h1>Codage du programme CN</h1></body></html>";
  const std::string avant = DirInstall;
  DirInstall = dir.string() + "/";
  rt::ProcessRecorder lances;
  lances.fail = true;
  EXPECT_TRUE(OuvreAide("codage.html"));
  QTextBrowser* fenetre = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FenetreAide") fenetre = qobject_cast<QTextBrowser*>(w);
  ASSERT_TRUE(fenetre);
  EXPECT_TRUE(fenetre->isVisible());
  EXPECT_EQ(fenetre->windowTitle(), "Aide ARDEL SW - Codage");
  EXPECT_NE(fenetre->toPlainText().indexOf("Codage du programme CN"), -1);
  fenetre->close();
  DirInstall = avant;
  std::filesystem::remove_all(dir);
}

// F1 in a modal dialog: the help window comes over the dialog and takes the reader's keys and
// wheel while the dialog stays open (the dialog blocks every window that is not its own); its
// title names the page once.
TEST(FiltreAide, TheHelpWindowOfAModalDialogCanBeRead) {
  const auto dir = std::filesystem::temp_directory_path() / ("aide modale " + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Aide");
  {
    std::ofstream f(dir / "Aide" / "phases.html");
    f << "<html lang=\"fr\"><head><title>Aide ARDEL SW - Phases</title></head><body><h1>Phases</h1>";
    for (int i = 0; i < 200; ++i) f << "<p>Ligne " << i << "</p>";
    f << "</body></html>";
  }
  const std::string avant = DirInstall;
  DirInstall = dir.string() + "/";
  rt::ProcessRecorder lances;
  lances.fail = true;
  // A help window closed by an earlier test goes first, as the event loop would have done it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QDialog modal;
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  EXPECT_TRUE(OuvreAide("phases.html"));
  QTextBrowser* fenetre = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "FenetreAide") fenetre = qobject_cast<QTextBrowser*>(w);
  ASSERT_TRUE(fenetre);
  ASSERT_TRUE(fenetre->isVisible());
  EXPECT_EQ(fenetre->windowTitle().toStdString(), "Aide ARDEL SW - Phases");
  // The keys go through the window system, which drops those of a blocked window.
  QApplication::setActiveWindow(fenetre);
  fenetre->setFocus();
  QTest::keyClick(fenetre->windowHandle(), Qt::Key_End);
  QApplication::processEvents();
  EXPECT_GT(fenetre->verticalScrollBar()->value(), 0);
  // A link followed inside the window retitles it.
  std::ofstream(dir / "Aide" / "codage.html") << "<html><head><title>Aide ARDEL SW - Codage</title></head><body>C</body></html>";
  fenetre->setSource(QUrl::fromLocalFile(QString::fromStdString((dir / "Aide" / "codage.html").string())));
  EXPECT_EQ(fenetre->windowTitle().toStdString(), "Aide ARDEL SW - Codage");
  fenetre->close();
  modal.close();
  DirInstall = avant;
  std::filesystem::remove_all(dir);
}
