// Nothing is drawn over a box of the operation controls: for every type, each box shown reads
// in the control's picture exactly as it reads alone (a label or a button drawn over it would
// change its pixels). VEKROZA_CAPTURE names a folder that keeps the pictures, to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/FraisageLayout.h"
#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "controls/ImagesListe.h"
#include "controls/dessins/EtatsTournage.h"
#include "runtime/msgbox.h"

namespace {

// Names of the boxes shown whose place in the control's picture differs from the box alone.
std::vector<std::string> BoitesCouvertes(QWidget& controle, const QString& capture) {
  controle.show();
  const QImage tout = controle.grab().toImage();
  if (const char* garde = std::getenv("VEKROZA_CAPTURE")) {
    QDir().mkpath(garde);
    tout.save(QString("%1/%2.png").arg(garde, capture));
  }
  std::vector<std::string> couvertes;
  for (auto* e : controle.findChildren<QLineEdit*>()) {
    if (!e->isVisibleTo(&controle) || e->width() <= 0 || e->height() <= 0) continue;
    const QImage seule = e->grab().toImage().convertToFormat(tout.format());
    // Inside the frame: the frame's rounded corners show what lies behind the box.
    const QRect dedans = QRect(QPoint(0, 0), e->size()).adjusted(3, 3, -3, -3);
    const QRect r = dedans.translated(e->mapTo(&controle, QPoint(0, 0)));
    if (tout.copy(r) != seule.copy(dedans)) couvertes.push_back(e->objectName().toStdString());
  }
  controle.hide();
  return couvertes;
}

// Pairs of shown widgets of one page that cover one another, and widgets that stand partly
// outside their page (cut off at its edge). A page is the control or one of its panels; the
// page's picture and its separator lines lie under everything by design, and a tool picture
// lies on the picture's tool: the turning tool's picture (drawn only when the installation
// folder holds the tool pictures) lies under the boxes and buttons too, but stays whole inside
// its page. Labels are measured by their text, not their box.
std::vector<std::string> Chevauchements(QWidget& controle) {
  controle.show();
  std::vector<std::string> fautes;
  auto fond = [](const QWidget* w) {
    const QString n = w->objectName();
    return w->metaObject() == &QFrame::staticMetaObject || n == "picOper" || n == "pOutil" || n == "imgAccoste" || n == "pPasses";
  };
  auto place = [](const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->pixmap().isNull()) {
      const QRect t = l->fontMetrics().boundingRect(l->rect(), static_cast<int>(l->alignment()) | Qt::TextWordWrap,
                                                    l->text());
      return t.intersected(l->rect()).translated(l->pos());
    }
    return w->geometry();
  };
  std::vector<QWidget*> pages{&controle};
  for (auto* w : controle.findChildren<QWidget*>())
    if (w->isVisibleTo(&controle) && w->metaObject() == &QWidget::staticMetaObject) pages.push_back(w);
  for (QWidget* page : pages) {
    std::vector<QWidget*> enfants;
    for (auto* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisibleTo(&controle) && !w->isWindow() && !fond(w) && !(qobject_cast<QLabel*>(w) &&
          static_cast<QLabel*>(w)->text().isEmpty() && static_cast<QLabel*>(w)->pixmap().isNull()))
        enfants.push_back(w);
    for (size_t i = 0; i < enfants.size(); ++i) {
      const QRect a = place(enfants[i]);
      const std::string na = enfants[i]->objectName().toStdString();
      if (!page->rect().contains(a)) fautes.push_back(na + " cut off");
      if (auto* c = qobject_cast<QComboBox*>(enfants[i]); c && c->width() < c->sizeHint().width())
        fautes.push_back(na + " clipped");
      // A caption on one line longer than its label loses its end.
      if (auto* l = qobject_cast<QLabel*>(enfants[i]); l && l->pixmap().isNull() && !l->wordWrap())
        for (const QString& ligne : l->text().split('\n'))
          if (l->fontMetrics().horizontalAdvance(ligne) > l->contentsRect().width())
            fautes.push_back(na + " clipped");
      auto dessous = [](const QWidget* w) { return w->objectName() == "picOutilTE" || w->objectName() == "picOutilTI"; };
      for (size_t j = i + 1; j < enfants.size(); ++j)
        if (!dessous(enfants[i]) && !dessous(enfants[j]) && a.intersects(place(enfants[j])))
          fautes.push_back(na + " on " + enfants[j]->objectName().toStdString());
    }
  }
  controle.hide();
  return fautes;
}

std::string Liste(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + " ";
  return s;
}

TEST(Recouvrement, MillingBoxesAreNeverCovered) {
  rt::MsgBoxRecorder boites;
  for (int type : vek::kTypesFraisage) {
    for (bool debouchant : {false, true}) {
      vek::OperFraisage c;
      c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\";
      c.debouchant = debouchant;
      c.Typoper = static_cast<short>(type);
      c.ExtBrut = 1;
      // Values with distinct widths, the depth of the shape unlike the stock's.
      c.SetPasses("20", {50, 2, 4, 0.5, 0.2, 0.3, 8, 1, 12, 15, 8});
      // The approach as the operation dialog sets it: its first choice, clearances shown, a
      // one-way sweep for a facing.
      c.SetAccostage(0, 2, 3, 1, 45, 1, 0);
      const auto couvertes =
          BoitesCouvertes(c, QString("fraisage_%1%2").arg(type).arg(debouchant ? "D" : "B"));
      EXPECT_EQ(Liste(Chevauchements(c)), "") << "type " << type << (debouchant ? " through" : " blind");
      for (const auto& b : boites.calls) ADD_FAILURE() << "type " << type << ": " << b.text;
      boites.Clear();
      EXPECT_TRUE(couvertes.empty()) << "type " << type << (debouchant ? " through" : " blind") << ": "
                                     << Liste(couvertes);
    }
  }
}

// Each lead-in choice rearranges the approach panel: none of them brings widgets together.
TEST(Recouvrement, MillingWidgetsStandApartForEveryLeadIn) {
  rt::MsgBoxRecorder boites;
  int vus = 0;
  for (int type : vek::kTypesFraisage) {
    vek::OperFraisage c;
    c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\";
    c.Typoper = static_cast<short>(type);
    c.ExtBrut = 1;
    c.SetPasses("20", {50, 2, 4, 0.5, 0.2, 0.3, 8, 1, 12, 15, 8});
    c.SetAccostage(0, 2, 3, 1, 45, 1, 0);
    for (int i = 0; i < c.cAccostage->count(); ++i) {
      c.cAccostage->setCurrentIndex(i);
      ++vus;
      EXPECT_EQ(Liste(Chevauchements(c)), "") << "type " << type << " lead-in " << i;
    }
  }
  EXPECT_GT(vus, 0);
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
}

TEST(Recouvrement, TurningBoxesAreNeverCovered) {
  rt::MsgBoxRecorder boites;
  const int types[] = {101, 102, 103, 104, 105, 110, 111, 112, 113, 120, 121, 122, 123, 124, 130};
  for (int type : types) {
    for (const char* profil : {"E", "I", "B"})
    for (short axe : {0, 3}) {  // ti(3) from 3 on: the axis button shows
      vek::OperTournage c;
      c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
      c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
      std::vector<double> td = {2, 1, 40, 0.2, 1.5, 0.1, 0.5, 3, 0, 0, 0, 60, 50, 8, 20, 4};
      std::vector<short> ti = {static_cast<short>(type), 11, 0, axe, 0, 0, 0, 1};
      c.SetOperTour(std::string(profil) == "I" ? "15_TIEBR" : "10_TETRP", profil, "", td, ti);
      for (const auto& b : boites.calls) ADD_FAILURE() << "type " << type << profil << ": " << b.text;
      boites.Clear();
      const auto couvertes = BoitesCouvertes(c, QString("tournage_%1%2_%3").arg(type).arg(profil).arg(axe));
      EXPECT_EQ(Liste(Chevauchements(c)), "") << "type " << type << profil << " ti(3) " << axe;
      EXPECT_TRUE(couvertes.empty()) << "type " << type << profil << " ti(3) " << axe << ": " << Liste(couvertes);
    }
  }
}

// Every turning type on every side, the face and the drilling cycles included, and the thread's
// detail page: no two widgets of a page cover one another and none is cut off at its edge.
TEST(Recouvrement, TurningWidgetsStandApartOnEveryPage) {
  rt::MsgBoxRecorder boites;
  std::vector<int> types = {100, 101, 102, 103, 104, 105, 110, 111, 112, 113, 120, 121, 122, 123, 124, 130, 150, 170, 180};
  for (int t = 140; t <= 149; ++t) types.push_back(t);
  for (int type : types)
    for (const char* profil : {"E", "I", "B", "F"})
      for (short variante : {0, 1}) {
        vek::OperTournage c;
        c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
        c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
        std::vector<double> td = {2, 1, 40, 0.2, 1.5, 0.1, 0.5, 3, 0, 0, 0, 60, 50, 8, 20, 4};
        std::vector<short> ti = {static_cast<short>(type), 11, 0, 3, 0, variante, 0, 1};
        c.SetOperTour(std::string(profil) == "I" ? "15_TIEBR" : "10_TETRP", profil, "", td, ti);
        // A side the type has no picture for is refused with a message: nothing to look at.
        const bool refuse = boites.Count() > 0;
        boites.Clear();
        if (refuse) continue;
        const std::string cas = std::to_string(type) + profil + " " + std::to_string(variante);
        EXPECT_EQ(Liste(Chevauchements(c)), "") << cas;
        if (type == 130 && !c.bFiletage->isHidden()) {
          c.show();
          c.bFiletage->click();
          if (const char* garde = std::getenv("VEKROZA_CAPTURE"))
            c.grab().save(QString("%1/filetage_%2.png").arg(garde, QString::fromStdString(cas).remove(' ')));
          EXPECT_EQ(Liste(Chevauchements(c)), "") << cas << " thread details";
        }
      }
}

// A click on a box shown reaches that box, whatever stands near it: no label, mark or button
// lies over any part of it, its text drawn or not (a stock label's box over the through drill's
// "Dépassement" took the click, and what was typed next went into the box that had the focus).
TEST(Recouvrement, TurningBoxesTakeTheClickAllOver) {
  rt::MsgBoxRecorder boites;
  std::vector<int> types = {100, 101, 102, 103, 104, 105, 110, 111, 112, 113, 120, 121, 122, 123, 124, 130, 150, 170, 180};
  for (int t = 140; t <= 149; ++t) types.push_back(t);
  int vues = 0;
  for (int type : types)
    for (const char* profil : {"E", "I", "B", "F"})
      // ti(7): the variants, a drilling's "through" (last digit 0) and "blind" (1) among them.
      for (short variante : {0, 1, 2, 110, 111}) {
        vek::OperTournage c;
        c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
        c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
        std::vector<double> td = {2, 1, 40, 0.2, 1.5, 0.1, 0.5, 3, 0, 0, 0, 60, 50, 8, 20, 4};
        std::vector<short> ti = {static_cast<short>(type), 11, 1, 3, 0, 0, 0, variante};
        c.SetOperTour(std::string(profil) == "I" ? "15_TIEBR" : "10_TETRP", profil, "", td, ti);
        const bool refuse = boites.Count() > 0;
        boites.Clear();
        if (refuse) continue;
        c.show();
        // The control's own boxes (a drop-down's edit box is its own).
        for (auto* e : c.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
          if (!e->isVisibleTo(&c) || e->width() <= 0) continue;
          ++vues;
          const QRect r = e->geometry();
          for (const QPoint p : {r.center(), QPoint(r.left() + 2, r.center().y()), QPoint(r.right() - 2, r.center().y())}) {
            QWidget* w = c.childAt(p);
            while (w && w != e && w->parentWidget() != &c) w = w->parentWidget();
            EXPECT_EQ(w, e) << type << profil << " " << variante << ": " << e->objectName().toStdString() << " under "
                            << (w ? w->objectName().toStdString() : "nothing");
          }
        }
      }
  EXPECT_GT(vues, 500);
}

// The numbers the picture writes under the boxes are explained under it, in words; on the
// thread's detail page, where the boxes have their captions beside them, the legend names only
// the pitch's letter.
TEST(Recouvrement, TurningLegendNamesTheNumberedBoxes) {
  rt::MsgBoxRecorder boites;
  auto charge = [](vek::OperTournage& c, short type) {
    c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
    c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
    std::vector<double> td = {2, 1, 40, 0.2, 1.5, 0.1, 0.5, 3, 0, 0, 0, 60, 50, 8, 20, 4};
    std::vector<short> ti = {type, 11, 0, 0, 0, 0, 0, 1};
    c.SetOperTour("10_TETRP", "E", "", td, ti);
  };
  auto legende = [](const vek::OperTournage& c) {
    QStringList l;
    for (auto* col : c.tLegende)
      if (col->isVisible()) l << col->text();
    return l.join('\n').toStdString();
  };
  vek::OperTournage ebauche;
  charge(ebauche, 110);
  ebauche.show();
  EXPECT_EQ(legende(ebauche),
            "0  Garde Radiale\n1  Garde Axiale\n2  Profondeur de Passe\n4  Surépaisseur Radiale\n"
            "5  Surépaisseur Axiale\n6  Dépassement");
  vek::OperTournage filetage;
  charge(filetage, 130);
  filetage.show();
  EXPECT_NE(legende(filetage), "");
  filetage.bFiletage->click();
  EXPECT_EQ(legende(filetage), "P  Pas du Filetage");
  EXPECT_EQ(boites.Count(), 0u);
}

// Every turning picture in the state of the control that shows it, every variant and direction
// included: no widget covers a box and none stands cut off at the page's edge.
TEST(Recouvrement, TurningWidgetsStandApartForEveryPicture) {
  rt::MsgBoxRecorder boites;
  int vus = 0;
  for (const auto& im : vek::NomsImagesTournage()) {
    if (im.type == 0) continue;
    vek::OperTournage c;
    c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
    c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
    vek::dessins::ChargeEtat(c, im);
    if (c.picOper->property("image").toString().toStdString() != im.nom) continue;
    ++vus;
    EXPECT_EQ(Liste(Chevauchements(c)), "") << im.nom;
    EXPECT_EQ(Liste(BoitesCouvertes(c, QString::fromStdString("image_" + im.nom))), "") << im.nom;
  }
  EXPECT_GT(vus, 150);
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
}

}  // namespace
