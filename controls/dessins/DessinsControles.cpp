// Draws the installed pictures of the operation controls into the installation folder:
//   VekOper/jpeg/      milling tool, passes and lead-in pictures
//   VekOper/Tournage/  turning operation pictures, drilling-cycle pictures, thread and groove
//                      details
//   VekOper/Tournage/Outils/  turning-tool pictures (PNG) that the tool picture classes load
// Usage: vekroza_dessins <installation folder> <data folder of the sources>
// Each picture is a schematic of our own: the part's section, the tool, the passes and a
// dimension mark where each field of the control sits.

#include <QDir>
#include <QFont>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <string>

#include "controls/FraisageLayout.h"
#include "controls/ImagesListe.h"
#include "controls/TourneLayout.h"
#include "controls/dessins/DessinsImages.h"
#include "controls/dessins/DessinsOutilsTour.h"
#include "controls/dessins/EtatsTournage.h"
#include "controls/OperTournage.h"
#include "runtime/msgbox.h"

namespace {

using namespace vek::dessins;

bool Ecrit(const QImage& img, const QString& chemin, const char* format) {
  if (!img.save(chemin, format)) {
    std::fprintf(stderr, "vekroza_dessins: cannot write %s\n", chemin.toLocal8Bit().constData());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vekroza_dessins <installation folder> <data folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The turning pictures are drawn around the control's own widgets: it is loaded in each
  // picture's state to see where they stand.
  QApplication app(argc, argv);
  rt::MsgBoxRecorder boites;
  const QString dist = QString::fromLocal8Bit(argv[1]);
  const QString jpeg = dist + "/VekOper/jpeg", tour = dist + "/VekOper/Tournage";
  const QString outils = tour + "/Outils";
  if (!QDir().mkpath(jpeg) || !QDir().mkpath(tour) || !QDir().mkpath(outils)) return 1;
  bool ok = true;
  // Each passes picture numbers the fields its types show.
  std::map<std::string, std::array<bool, 9>> champs;
  for (int t : vek::kTypesFraisage)
    for (bool deb : {false, true})
      for (int attr : {0, 3, 4}) {
        vek::Disposition d;
        if (!vek::DispositionDuType(t, deb, attr, d) || champs.count(d.cle)) continue;
        std::array<bool, 9> vis{};
        vek::ChampsVisibles(t, deb, d, vis.data());
        champs[d.cle] = vis;
      }
  const auto marques = MarquesAccostage();
  for (const auto& nom : vek::NomsImagesFraisage()) {
    const auto c = champs.find(nom);
    const auto m = marques.find(nom);
    const QImage img = c != champs.end() ? DessinFraisage(nom, c->second.data())
                                         : DessinAccostage(nom, m == marques.end() ? "" : m->second);
    ok &= Ecrit(img, jpeg + "/" + QString::fromStdString(nom) + ".jpg", "JPG");
  }
  const std::string lst = std::string(argv[2]) + "/VEKOutil/Outil.lst";
  for (const auto& nom : vek::NomsImagesOutils(lst))
    ok &= Ecrit(DessinOutilFraisage(nom), jpeg + "/" + QString::fromStdString(nom) + ".jpg", "JPG");
  // The details first: the control loads them with the thread and pocket operations.
  const auto tournage = vek::NomsImagesTournage();
  for (const auto& im : tournage)
    if (im.type == 0)
      ok &= Ecrit(DessinDetail(im.nom).convertToFormat(QImage::Format_Indexed8),
                  tour + "/" + QString::fromStdString(im.nom) + ".bmp", "BMP");
  for (const auto& im : tournage) {
    if (im.type == 0) continue;
    vek::OperTournage c;
    c.chbmp = dist.toStdString() + "/VekOper\\Tournage\\";
    c.DirSld = dist.toStdString() + "/";
    ChargeEtat(c, im);
    // The picture follows the control's state; a key the control never forms keeps its own.
    vek::ImageTournage vue = im;
    if (vek::MiseEnPageTournage(EtatDe(c)).cle == im.nom) vue.etat = EtatDe(c);
    const QImage img = DessinTournage(vue, PlacesOccupees(c));
    const QString base = tour + "/" + QString::fromStdString(im.nom);
    ok &= im.bmp ? Ecrit(img.convertToFormat(QImage::Format_Indexed8), base + ".bmp", "BMP")
                 : Ecrit(img, base + ".jpg", "JPG");
  }
  for (const auto& o : vek::NomsImagesOutilsTour(lst))
    ok &= Ecrit(vek::DessinOutilTour(o), outils + "/" + QString::fromStdString(o.nom) + ".png", "PNG");
  return ok ? 0 : 1;
}
