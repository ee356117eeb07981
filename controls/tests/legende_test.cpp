// What a newcomer reads on the operation tab: the pictures write no internal name, only the
// callouts' marks; every box shown carries a mark or a caption; the legend under the control
// names each mark shown, whole, in words.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <set>

#include "controls/FraisageLayout.h"
#include "controls/ImagesListe.h"
#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "controls/dessins/DessinsImages.h"
#include "controls/dessins/EtatsTournage.h"
#include "controls/dessins/Trace.h"
#include "runtime/msgbox.h"

namespace {

// Every text the pictures of the controls write.
std::vector<QString> TextesDesImages() {
  std::vector<QString> textes;
  vek::dessins::EnregistreTextes(&textes);
  for (int t : vek::kTypesFraisage)
    for (bool deb : {false, true})
      for (int attr : {0, 3, 4}) {
        vek::Disposition d;
        if (!vek::DispositionDuType(t, deb, attr, d)) continue;
        bool vis[9];
        vek::ChampsVisibles(t, deb, d, vis);
        vek::dessins::DessinFraisage(d.cle, vis);
      }
  for (const auto& [nom, marques] : vek::dessins::MarquesAccostage()) vek::dessins::DessinAccostage(nom, marques);
  for (const auto& nom : vek::NomsImagesOutils(std::string(ARDEL_DIST_DIR) + "/VEKOutil/Outil.lst"))
    vek::dessins::DessinOutilFraisage(nom);
  for (const auto& im : vek::NomsImagesTournage())
    im.type == 0 ? vek::dessins::DessinDetail(im.nom) : vek::dessins::DessinTournage(im);
  vek::dessins::EnregistreTextes(nullptr);
  return textes;
}

TEST(Legende, PicturesWriteOnlyCalloutMarks) {
  const auto textes = TextesDesImages();
  ASSERT_FALSE(textes.empty());
  const QRegularExpression marque("^([0-8]|[ADR])$");
  std::set<QString> vus;
  for (const QString& t : textes) {
    vus.insert(t);
    EXPECT_TRUE(marque.match(t).hasMatch()) << "a picture writes \"" << t.toStdString() << "\"";
  }
  // The milling pictures number every field at least once.
  for (const char* m : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "A", "D", "R"})
    EXPECT_TRUE(vus.count(m)) << m;
}

// The mark beside a box: a shown label of the same page, touching the box's side, on its row.
const QLabel* MarqueDe(const QWidget* boite, const QWidget* controle) {
  for (auto* l : boite->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QString n = l->objectName();
    if (!(n.startsWith("tNumChamp_") || n.startsWith("tMarque")) || !l->isVisibleTo(controle)) continue;
    const QRect m = l->geometry(), b = boite->geometry();
    const bool accole = std::abs(m.left() - b.right()) <= 2 || std::abs(b.left() - m.right()) <= 2;
    if (accole && m.top() < b.bottom() && b.top() < m.bottom()) return l;
  }
  return nullptr;
}

// The legend's columns: each shown, each line whole in its column, the column's lines within
// its height; returned as lines.
std::vector<std::string> Legende(QLabel* const* colonnes, int n, std::vector<std::string>& fautes) {
  std::vector<std::string> lignes;
  for (int k = 0; k < n; ++k) {
    const QLabel* c = colonnes[k];
    if (c->isHidden()) continue;
    const QStringList l = c->text().split('\n');
    const QFontMetrics fm(c->font());
    if (l.size() * fm.lineSpacing() > c->height()) fautes.push_back("legend column " + std::to_string(k) + " too short");
    for (const QString& s : l) {
      if (fm.horizontalAdvance(s) > c->width()) fautes.push_back("legend line cut: " + s.toStdString());
      lignes.push_back(s.toStdString());
    }
  }
  return lignes;
}

std::string Liste(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "; ";
  return s;
}

bool Contient(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Every box the milling control shows, for every type, blind and through, and every lead-in.
TEST(Legende, EveryMillingBoxCarriesItsMarkAndTheLegendNamesIt) {
  rt::MsgBoxRecorder boites;
  int vus = 0;
  for (int type : vek::kTypesFraisage)
    for (bool debouchant : {false, true}) {
      vek::OperFraisage c;
      c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\";
      c.debouchant = debouchant;
      c.Typoper = static_cast<short>(type);
      c.ExtBrut = 1;
      c.SetPasses("20", {50, 2, 4, 0.5, 0.2, 0.3, 8, 1, 12, 15, 8});
      c.SetAccostage(0, 2, 3, 1, 45, 1, 0);
      for (int i = -1; i < c.cAccostage->count(); ++i) {
        if (i >= 0) c.cAccostage->setCurrentIndex(i);
        std::vector<std::string> fautes;
        const auto lignes = Legende(c.tLegende, 3, fautes);
        for (auto* e : c.findChildren<QLineEdit*>()) {
          if (!e->isVisibleTo(&c)) continue;
          ++vus;
          const QLabel* m = MarqueDe(e, &c);
          if (!m) {
            fautes.push_back(e->objectName().toStdString() + " has no mark");
            continue;
          }
          const std::string ligne = (m->text() + "  " + e->toolTip()).toStdString();
          if (!Contient(lignes, ligne)) fautes.push_back("legend lacks \"" + ligne + "\"");
        }
        EXPECT_EQ(Liste(fautes), "") << "type " << type << (debouchant ? " through" : " blind") << " lead-in " << i;
      }
    }
  EXPECT_GT(vus, 300);
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
}

// A turning box: its number beside it (the fields over the picture), its letter beside it (the
// clearances, the pitch), or its caption on its left (the thread's details).
TEST(Legende, EveryTurningBoxCarriesANumberALetterOrACaption) {
  rt::MsgBoxRecorder boites;
  std::vector<int> types = {100, 101, 102, 103, 104, 105, 110, 111, 112, 113, 120, 121, 122, 123, 124, 130, 150, 170, 180};
  for (int t = 140; t <= 149; ++t) types.push_back(t);
  for (int type : types)
    for (const char* profil : {"E", "I", "B", "F"})
      for (short degage : {0, 2}) {
        vek::OperTournage c;
        c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
        c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
        std::vector<double> td = {2, 1, 40, 0.2, 1.5, 0.1, 0.5, 3, 0, 0, 0, 60, 50, 8, 20, 4};
        std::vector<short> ti = {static_cast<short>(type), 11, degage, 3, 0, 0, 0, 1};
        c.SetOperTour(std::string(profil) == "I" ? "15_TIEBR" : "10_TETRP", profil, "", td, ti);
        const bool refuse = boites.Count() > 0;
        boites.Clear();
        if (refuse) continue;
        for (int page = 0; page < (type == 130 ? 2 : 1); ++page) {
          if (page == 1) c.bFiletage->click();
          std::vector<std::string> fautes;
          const auto lignes = Legende(c.tLegende, 3, fautes);
          std::vector<QWidget*> boitesVues;
          for (auto* e : c.findChildren<QLineEdit*>())
            if (e->isVisibleTo(&c) && e->parentWidget() == &c) boitesVues.push_back(e);
          if (c.cbPas->isVisibleTo(&c)) boitesVues.push_back(c.cbPas);
          for (QWidget* e : boitesVues) {
            const std::string nom = e->objectName().toStdString();
            if (nom.rfind("tbPara_", 0) == 0 && !c.picOper->isHidden()) {
              const QLabel* m = MarqueDe(e, &c);
              if (!m || m->text().toStdString() != nom.substr(7)) fautes.push_back(nom + " has no mark of its number");
              const std::string ligne = nom.substr(7) + "  " + e->toolTip().toStdString();
              if (!Contient(lignes, ligne)) fautes.push_back("legend lacks \"" + ligne + "\"");
              continue;
            }
            if (const QLabel* m = MarqueDe(e, &c)) {
              const std::string ligne = (m->text() + "  " + e->toolTip()).toStdString();
              if (!Contient(lignes, ligne)) fautes.push_back("legend lacks \"" + ligne + "\"");
              continue;
            }
            bool legende = false;
            for (auto* l : c.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
              const QRect g = l->geometry(), b = e->geometry();
              if (l->isVisibleTo(&c) && !l->text().isEmpty() && l->pixmap().isNull() && g.right() < b.left() &&
                  b.left() - g.right() < 200 && std::abs(g.center().y() - b.center().y()) <= 4)
                legende = true;
            }
            if (!legende) fautes.push_back(nom + " has no number, letter or caption");
          }
          EXPECT_EQ(Liste(fautes), "") << "type " << type << profil << " retract " << degage << " page " << page;
        }
      }
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
}

// Every turning picture, in the state of the control that shows it: the picture draws the
// dimension of each box shown, once, with the box's number in a ring, and no ring for a hidden
// box; every ring is inside the picture, left of the separator. Where each ring and the middle
// of its dimension lie is read from the drawing; whether they can be read is judged on the
// control as it is rendered: the picture it shows holds the ring there (its red outline on
// white), and no box, mark, button, label or tool picture of the control is drawn over the
// ring or over the middle of its dimension. VEKROZA_CAPTURE names a folder that keeps each
// page, to look at.
TEST(Legende, EveryTurningPictureNumbersTheDimensionOfEachBoxShown) {
  rt::MsgBoxRecorder boites;
  int vus = 0;
  std::vector<std::string> jamais;
  for (const auto& im : vek::NomsImagesTournage()) {
    if (im.type == 0) continue;
    vek::OperTournage c;
    c.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
    c.DirSld = std::string(ARDEL_DIST_DIR) + "/";
    vek::dessins::ChargeEtat(c, im);
    std::vector<std::string> fautes;
    // A few keys are listed that the control never forms (a direction its side does not offer):
    // no page shows them.
    if (c.picOper->property("image").toString().toStdString() != im.nom) {
      jamais.push_back(im.nom);
      continue;
    }
    // The rings as the picture's drawing placed them.
    std::vector<vek::dessins::RenvoiDessine> renvois;
    vek::dessins::EnregistreRenvois(&renvois);
    vek::ImageTournage vue = im;
    vue.etat = vek::dessins::EtatDe(c);
    vek::dessins::DessinTournage(vue, vek::dessins::PlacesOccupees(c));
    vek::dessins::EnregistreRenvois(nullptr);

    // The control as it is drawn, and the picture it shows at the picture's own size.
    c.show();
    const QImage rendu = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origine = c.picOper->pos();
    const QImage image =
        c.picOper->pixmap().toImage().scaled(c.picOper->size()).convertToFormat(QImage::Format_RGB32);
    c.hide();
    auto pres = [](QRgb p, const QColor& q) {
      return std::abs(qRed(p) - q.red()) + std::abs(qGreen(p) - q.green()) + std::abs(qBlue(p) - q.blue()) < 120;
    };
    // Pixels of the rectangle where the rendered control is not the picture: something is drawn
    // over it there.
    auto recouverts = [&](const QRect& r) {
      int n = 0;
      const QRect dedans = r.intersected(image.rect());
      for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x)
          if (rendu.pixel(origine + QPoint(x, y)) != image.pixel(x, y)) ++n;
      return n;
    };

    std::multiset<QString> marques;
    for (const auto& r : renvois) {
      const std::string nom = "ring " + r.marque.toStdString();
      marques.insert(r.marque);
      if (!QRectF(0, 44, 488, 269).contains(r.ou)) fautes.push_back(nom + " outside");
      const QRect anneau = r.ou.toAlignedRect();
      int rouges = 0, blancs = 0;
      for (int y = anneau.top(); y <= anneau.bottom(); ++y)
        for (int x = anneau.left(); x <= anneau.right(); ++x) {
          if (!image.rect().contains(x, y)) continue;
          rouges += pres(image.pixel(x, y), vek::dessins::trace::kCote) ? 1 : 0;
          blancs += pres(image.pixel(x, y), Qt::white) ? 1 : 0;
        }
      // The outline, 2 pixels wide round a ring of radius 12, and its white inside.
      if (rouges < 40 || blancs < 100)
        fautes.push_back(nom + " not in the picture shown (" + std::to_string(rouges) + " red, " +
                         std::to_string(blancs) + " white pixels)");
      if (const int n = recouverts(anneau); n > 0)
        fautes.push_back(nom + " covered (" + std::to_string(n) + " pixels)");
      if (recouverts(QRect(r.cote.toPoint(), QSize(1, 1))) > 0)
        fautes.push_back("dimension " + r.marque.toStdString() + " covered");
    }
    std::multiset<QString> attendues;
    for (int i = 0; i < 8; ++i)
      if (!c.tbPara[i]->isHidden()) attendues.insert(QString::number(i));
    if (marques != attendues) {
      std::string m, a;
      for (const auto& x : marques) m += x.toStdString();
      for (const auto& x : attendues) a += x.toStdString();
      fautes.push_back("rings " + m + ", boxes " + a);
    }
    if (const char* garde = std::getenv("VEKROZA_CAPTURE")) {
      QDir().mkpath(garde);
      QImage(rendu).save(QString("%1/image_%2%3.png").arg(garde, QString::fromStdString(im.nom), im.bmp ? "_bmp" : ""));
    }
    ++vus;
    EXPECT_EQ(Liste(fautes), "") << im.nom;
  }
  EXPECT_GT(vus, 150);
  EXPECT_EQ(Liste(jamais), "T_EBAUCHER_EZG1; T_EBAUCHER_A_EZG1; T_EBAUCHER_FZ; T_EBAUCHER_A_FZ; T_EBAUCHER_FZG0; "
                           "T_EBAUCHER_A_FZG0; T_EBAUCHER_FZG1; T_EBAUCHER_A_FZG1; ");
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
}

}  // namespace
