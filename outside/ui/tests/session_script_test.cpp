// The pieces of a scripted session shared by the programs: a window's controls set and pressed
// as a user would, and the queued answers of the message boxes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "runtime/modal.h"
#include "ui/session_script.h"

namespace {

struct Fenetre {
  QWidget w;
  QComboBox* choix = new QComboBox;
  QPushButton* ecrire = new QPushButton("Ecrire");
  QPushButton* cache = new QPushButton("Caché");
  QLineEdit* texte = new QLineEdit;
  std::vector<int> actives;
  int clics = 0;
  Fenetre() {
    w.setObjectName("Fenetre");
    auto* l = new QVBoxLayout(&w);
    choix->setObjectName("cbChoix");
    choix->addItems({"Gamme", "Outils"});
    choix->setCurrentIndex(-1);
    ecrire->setObjectName("bEcrire");
    ecrire->setEnabled(false);
    cache->setObjectName("bCache");
    cache->hide();
    texte->setObjectName("tbTexte");
    for (QWidget* c : std::initializer_list<QWidget*>{choix, ecrire, cache, texte}) l->addWidget(c);
    QObject::connect(choix, &QComboBox::activated, [this](int i) {
      actives.push_back(i);
      ecrire->setEnabled(true);
    });
    QObject::connect(ecrire, &QPushButton::clicked, [this] { ++clics; });
    QObject::connect(cache, &QPushButton::clicked, [this] { ++clics; });
  }
};

}  // namespace

TEST(SessionScript, ControlsAreSetAndPressedAsAUserWould) {
  Fenetre f;  // never shown: visibility counts from the window
  EXPECT_EQ(ui::PressButton(f.w, "bEcrire"), "bEcrire is disabled");
  EXPECT_EQ(ui::SetWidget(f.w, "cbChoix", "Outils", true), "");
  EXPECT_EQ(f.actives, std::vector<int>{1});
  EXPECT_EQ(ui::PressButton(f.w, "bEcrire"), "");
  EXPECT_EQ(f.clics, 1);
  // Refused, with nothing done.
  EXPECT_EQ(ui::PressButton(f.w, "bCache"), "bCache is hidden");
  EXPECT_EQ(ui::PressButton(f.w, "bAbsent"), "no button bAbsent in Fenetre");
  EXPECT_EQ(ui::SetWidget(f.w, "cbChoix", "Inconnu", true), "no entry Inconnu in cbChoix");
  f.choix->setEnabled(false);
  EXPECT_EQ(ui::SetWidget(f.w, "cbChoix", "Gamme", true), "cbChoix is disabled");
  EXPECT_EQ(f.clics, 1);
  EXPECT_EQ(f.actives, std::vector<int>{1});
  EXPECT_EQ(f.choix->currentText(), "Outils");
  // A dialog's controls are filled without the user's signals, enabled or not.
  EXPECT_EQ(ui::SetWidget(f.w, "cbChoix", "Gamme", false), "");
  EXPECT_EQ(f.choix->currentText(), "Gamme");
  EXPECT_EQ(f.actives, std::vector<int>{1});
  EXPECT_EQ(ui::SetWidget(f.w, "tbTexte", "pièce 1", true), "");
  EXPECT_EQ(f.texte->text(), "pièce 1");
}

TEST(SessionScript, ATabIsChosenByItsCaptionAndItsButtonsBecomeReachable) {
  QWidget w;
  w.setObjectName("Dialogue");
  auto* tabs = new QTabWidget(&w);
  tabs->setObjectName("SSTab1");
  tabs->addTab(new QWidget, "CODE ISO");
  auto* page = new QWidget;
  auto* b = new QPushButton("MIREL", page);
  b->setObjectName("bMirel");
  tabs->addTab(page, "PROCESSUS");
  int clics = 0;
  QObject::connect(b, &QPushButton::clicked, [&] { ++clics; });
  EXPECT_EQ(ui::PressButton(w, "bMirel"), "bMirel is hidden");
  EXPECT_EQ(ui::SetWidget(w, "SSTab1", "PLAN", true), "no tab PLAN in SSTab1");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(ui::SetWidget(w, "SSTab1", "PROCESSUS", true), "");
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(ui::PressButton(w, "bMirel"), "");
  EXPECT_EQ(clics, 1);
}

TEST(SessionScript, QueuedAnswersGoToTheNextBoxesAndEveryBoxIsLogged) {
  std::vector<std::string> log;
  {
    ui::ScriptedBoxes boxes([&](const std::string& l) { log.push_back(l); });
    std::string error;
    EXPECT_FALSE(boxes.Step("answer", {"Peut-etre"}, 1, error));
    EXPECT_EQ(error, "not an answer: Peut-etre");
    ASSERT_TRUE(boxes.Step("answer", {"No", "retry"}, 2, error));
    EXPECT_EQ(rt::MsgBox("Valider ?", rt::vbYesNo, "Essai"), rt::vbNo);
    int line = 0;
    EXPECT_FALSE(boxes.AllUsed(9, line, error));
    EXPECT_EQ(line, 9);
    EXPECT_EQ(rt::MsgBox("Relire ?", rt::vbRetryCancel + rt::vbCritical, "Essai"), rt::vbRetry);
    // Then the default button.
    EXPECT_EQ(rt::MsgBox("Fin", rt::vbYesNoCancel + rt::vbDefaultButton2, "Essai"), rt::vbNo);
    EXPECT_TRUE(boxes.AllUsed(9, line, error));
    EXPECT_EQ(boxes.Boxes().size(), 3u);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"box: Valider ? | 4 | Essai", "box: Relire ? | 21 | Essai",
                                           "box: Fin | 259 | Essai"}));
  // The previous handler is back: nothing more reaches the log.
  rt::MsgBoxRecorder after;
  rt::MsgBox("Autre");
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(after.Count(), 1u);
}

TEST(SessionScript, ADialogIsFilledAndPressedInTheOrderOfItsLine) {
  QDialog d;
  d.setObjectName("DlgLignes");
  auto* l = new QVBoxLayout(&d);
  auto* choix = new QListWidget;
  choix->setObjectName("lbChoix");
  choix->addItems({"Montage", QString::fromUtf8("Contrôle pièce")});
  auto* nom = new QLineEdit;
  nom->setObjectName("tbNom");
  auto* ajout = new QPushButton("+");
  ajout->setObjectName("bAjout");
  auto* ok = new QPushButton("OK");
  ok->setObjectName("bOK");
  for (QWidget* c : std::initializer_list<QWidget*>{choix, nom, ajout, ok}) l->addWidget(c);
  std::vector<std::string> lignes;
  QObject::connect(ajout, &QPushButton::clicked, [&] {
    lignes.push_back(choix->currentItem()->text().toStdString() + ":" + nom->text().toStdString());
  });
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  std::vector<std::string> log;
  ui::ScriptedBoxes boxes([&](const std::string& x) { log.push_back(x); });
  std::string error;
  ASSERT_TRUE(boxes.Step("dialog",
                         {"lbChoix=Contrôle pièce", "tbNom=a", "button", "bAjout", "lbChoix=Montage", "tbNom=b",
                          "button", "bAjout", "button", "bOK"},
                         3, error));
  EXPECT_EQ(rt::RunModal(d), QDialog::Accepted);
  EXPECT_EQ(lignes, (std::vector<std::string>{"Contrôle pièce:a", "Montage:b"}));
  EXPECT_EQ(boxes.TakeFault(), "");
  // A line the list lacks is named, and the dialog is still pressed as scripted.
  ASSERT_TRUE(boxes.Step("dialog", {"lbChoix=Perçage", "button", "bAjout"}, 4, error));
  rt::RunModal(d);
  EXPECT_EQ(boxes.TakeFault(), "line 4: no line Perçage in lbChoix");
  EXPECT_EQ(lignes.size(), 3u);
  EXPECT_EQ(log, (std::vector<std::string>{"dialog: DlgLignes", "dialog: DlgLignes"}));
}

TEST(SessionScript, ADialogIsPicturedAsShownAtItsPlaceInTheLine) {
  QDialog d;
  d.setObjectName("DlgImage");
  d.resize(120, 80);
  auto* l = new QVBoxLayout(&d);
  auto* nom = new QLineEdit;
  nom->setObjectName("tbNom");
  auto* ok = new QPushButton("OK");
  ok->setObjectName("bOK");
  l->addWidget(nom);
  l->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  const QString dir = QDir::temp().filePath(QString("session_grab_%1").arg(QCoreApplication::applicationPid()));
  QDir().mkpath(dir);
  const std::string png = (dir + "/dlg.png").toStdString();
  ui::ScriptedBoxes boxes([](const std::string&) {});
  std::string error;
  ASSERT_TRUE(boxes.Step("dialog", {"tbNom=abc", "grab", png, "button", "bOK"}, 2, error));
  EXPECT_EQ(rt::RunModal(d), QDialog::Accepted);
  EXPECT_EQ(boxes.TakeFault(), "");
  const QImage image(QString::fromStdString(png));
  EXPECT_EQ(image.size(), d.size());
  // A picture that cannot be written is the dialog's fault; the dialog is still pressed.
  ASSERT_TRUE(boxes.Step("dialog", {"grab", (dir + "/absent/dlg.png").toStdString(), "button", "bOK"}, 3, error));
  EXPECT_EQ(rt::RunModal(d), QDialog::Accepted);
  EXPECT_EQ(boxes.TakeFault(), "line 3: cannot write " + (dir + "/absent/dlg.png").toStdString());
  QDir(dir).removeRecursively();
}

// A table's row is clicked by the text of its first column, as a user clicks it.
TEST(SessionScript, ATableRowIsClickedByTheTextOfItsFirstColumn) {
  QWidget w;
  w.setObjectName("Dialogue");
  auto* table = new QTableWidget(2, 2, &w);
  table->setObjectName("grille");
  table->setItem(0, 0, new QTableWidgetItem("CONTOUR EBAUCHE"));
  table->setItem(1, 0, new QTableWidgetItem("CONTOUR FINITION"));
  std::vector<int> clics;
  QObject::connect(table, &QTableWidget::cellClicked, [&](int r, int) { clics.push_back(r); });
  EXPECT_EQ(ui::SetWidget(w, "grille", "CONTOUR FINITION", true), "");
  EXPECT_EQ(table->currentRow(), 1);
  EXPECT_EQ(clics, std::vector<int>{1});
  EXPECT_EQ(ui::SetWidget(w, "grille", "SURFACAGE", true), "no row SURFACAGE in grille");
  EXPECT_EQ(ui::SetWidget(w, "grille", "CONTOUR EBAUCHE", false), "");
  EXPECT_EQ(table->currentRow(), 0);
  EXPECT_EQ(clics, std::vector<int>{1});
}

// In a dialog a table's row is set without the user's signal, or clicked ("click").
TEST(SessionScript, ADialogsTableRowIsClickedWhenTheLineSaysSo) {
  QDialog d;
  d.setObjectName("DlgGrille");
  auto* l = new QVBoxLayout(&d);
  auto* table = new QTableWidget(2, 1);
  table->setObjectName("grille");
  table->setItem(0, 0, new QTableWidgetItem("CONTOUR EBAUCHE"));
  table->setItem(1, 0, new QTableWidgetItem("CONTOUR FINITION"));
  auto* ok = new QPushButton("OK");
  ok->setObjectName("bOK");
  l->addWidget(table);
  l->addWidget(ok);
  std::vector<int> clics;
  QObject::connect(table, &QTableWidget::cellClicked, [&](int r, int) { clics.push_back(r); });
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  ui::ScriptedBoxes boxes([](const std::string&) {});
  std::string error;
  ASSERT_TRUE(boxes.Step("dialog", {"grille=CONTOUR FINITION", "click", "grille=CONTOUR EBAUCHE", "button", "bOK"}, 2,
                         error));
  EXPECT_EQ(rt::RunModal(d), QDialog::Accepted);
  EXPECT_EQ(boxes.TakeFault(), "");
  EXPECT_EQ(clics, std::vector<int>{0});
}
