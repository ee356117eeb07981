// The tool dialog as a machinist reads it: every text box has a caption and a tooltip in
// French, and no control name is ever shown. VEKOUTIL_CAPTURE names a folder that keeps a
// picture of each tab, to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"

namespace {

// The caption shown beside a box: left of it in its grid, or its row's label in a form.
QString Legende(QLineEdit* e) {
  QWidget* p = e->parentWidget();
  if (!p) return {};
  for (auto* g : p->findChildren<QGridLayout*>()) {
    const int i = g->indexOf(e);
    if (i < 0) continue;
    int r = 0, c = 0, rs = 0, cs = 0;
    g->getItemPosition(i, &r, &c, &rs, &cs);
    auto* it = c > 0 ? g->itemAtPosition(r, c - 1) : nullptr;
    auto* l = it ? qobject_cast<QLabel*>(it->widget()) : nullptr;
    return l ? l->text() : QString();
  }
  for (auto* f : p->findChildren<QFormLayout*>())
    if (auto* l = qobject_cast<QLabel*>(f->labelForField(e))) return l->text();
  return {};
}

class Legendes : public ::testing::Test {
protected:
  void SetUp() override {
    // The installation of the build, with the pictures the boxes stand on.
    corvane::DirInstall = std::string(ARDEL_DIST_DIR) + "/";
    d.Form_Load();
    d.TypePhase = "F";
    d.bFamille_Click(0);
  }
  rt::MsgBoxRecorder rec;
  DlgOutil d;
};

TEST_F(Legendes, CaptionsAMachinistReads) {
  const struct {
    const char* champ;
    const char* legende;
  } cas[] = {{"tbNomOutil", "Désignation"},
             {"tbDecCor2X", "Décalage correcteur 2 en X"},
             {"tbDecCor2Z", "Décalage correcteur 2 en Z"},
             {"tbVfPlonge", "Avance de plongée"},
             {"tbFRugo", "Avance pour la rugosité"},
             {"tbTypePlaq", "Type de plaquette"},
             {"tbVc", "Vc m/min"},                    // the cutting fields keep their captions
             {"tbNbDent", "Nombre de dents"},
             {"tbTirette", "Tirette"}};                // second tab, a form row
  for (const auto& c : cas) EXPECT_EQ(Legende(d.Champ(c.champ)).toStdString(), c.legende) << c.champ;
  EXPECT_EQ(d.Champ("tbDecCor2X")->toolTip().toStdString(), "Décalage du second correcteur en X, en mm");
}

// A caption is shown and hidden with its box, whichever family hides it.
TEST_F(Legendes, CaptionFollowsItsBox) {
  d.show();
  for (const char* n : {"tbRayonBec", "tbRayPlaq", "tbNbDent", "tbDecCor2X"}) {
    QLineEdit* e = d.Champ(n);
    QWidget* l = nullptr;
    for (auto* x : d.findChildren<QLabel*>())
      if (x->buddy() == e) l = x;
    ASSERT_TRUE(l) << n;
    for (bool montre : {false, true, false}) {
      e->setVisible(montre);
      EXPECT_EQ(l->isVisible(), e->isVisible()) << n;
    }
  }
  d.TypePhase = "T";
  d.bFamille_Click(7);  // a turning tool: its own boxes
  for (auto* x : d.findChildren<QLabel*>())
    if (auto* e = x->buddy()) EXPECT_EQ(x->isVisible(), e->isVisible()) << e->objectName().toStdString();
}

TEST_F(Legendes, NoControlNameIsShown) {
  // A text that looks like a control or field name: one word, capitals inside, no blank.
  const QRegularExpression interne("^(tb|b|t|op)?[A-Z][a-z]+[A-Z0-9][A-Za-z0-9]*$");
  QStringList montres;
  for (auto* l : d.findChildren<QLabel*>()) montres << l->text();
  for (auto* a : d.findChildren<QAction*>()) montres << a->text();
  for (auto* e : d.findChildren<QLineEdit*>()) {
    const QString nom = e->objectName();
    if (!nom.startsWith("tb")) continue;
    EXPECT_FALSE(e->toolTip().isEmpty()) << nom.toStdString() << " has no tooltip";
    const QString l = Legende(e);
    EXPECT_FALSE(interne.match(l).hasMatch()) << nom.toStdString() << ": " << l.toStdString();
  }
  for (const QString& t : montres) EXPECT_FALSE(interne.match(t).hasMatch()) << t.toStdString();
  QStringList barre;
  for (auto* a : d.Toolbar1->actions())
    if (!a->isSeparator()) barre << a->text();
  EXPECT_EQ(barre, (QStringList{"Nouvelle bibliothèque", "Copier dans…", "Enregistrer", "Supprimer"}));

  if (const char* garde = std::getenv("VEKOUTIL_CAPTURE")) {
    QDir().mkpath(garde);
    d.resize(1100, 800);
    d.show();
    for (int i = 0; i < d.SSTab1->count(); ++i) {
      d.SSTab1->setCurrentIndex(i);
      d.grab().save(QString("%1/outil_onglet%2.png").arg(garde).arg(i));
    }
  }
}

}  // namespace
