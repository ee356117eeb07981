#include "controls/dessins/EtatsTournage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "controls/OperTournage.h"

namespace vek::dessins {

void ChargeEtat(OperTournage& c, const ImageTournage& im) {
  const EtatDessin& e = im.etat;
  const int t = e.NumOp;
  const std::string& v = e.Variante;
  std::vector<double> td = {2, 1, 40, 0.2, 1.5, 0.1, 0.5, 3, 0, 0, 0, 60, 50, 8, 20, 4};
  std::vector<short> ti = {static_cast<short>(t), 11, 0, 0, 0, 0, 0, 0};
  if (v == "G0" || v == "G1") {
    ti[7] = 1;
    ti[6] = v == "G1" ? 1 : 0;
  } else if (!v.empty() && v != "0B") {
    ti[7] = static_cast<short>(std::stoi(v));
  }
  // A facing or parting "0" is the one without stock; spot drilling's "0" the one without a hole.
  if (v == "0" && (t == 102 || t == 103)) td[2] = 0;
  if (t == 105 && v == "0") td[12] = 0;
  if (e.sensFilet == "4") ti[3] = 4;
  ti[5] = e.premier ? 0 : 1;
  const std::string outil = e.Profil == "I" ? "15_TIEBR" : e.Profil == "B" ? "11_TETRP" : "10_TETRP";
  c.SetOperTour(outil, e.Profil, t == 130 || t == 180 ? "M" : "", td, ti);
}

EtatDessin EtatDe(const OperTournage& c) {
  EtatDessin e;
  e.NumOp = c.NumOp;
  e.Profil = c.Profil();
  e.Variante = c.Variante();
  e.premier = c.SensCourant() == c.SensChoix(0);
  e.second = c.SensCourant() == c.SensChoix(1);
  e.sensFilet = c.tbSensFilet->text().toStdString();
  e.listeFilets = !c.lPasFilet->isHidden();
  e.topOutil = c.TopOutil();
  return e;
}

std::vector<QRectF> PlacesOccupees(const OperTournage& c) {
  std::vector<QRectF> places;
  for (auto* w : c.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisibleTo(&c) || w == c.picOper || w == c.Line1 || w == c.Line2) continue;
    if (w->objectName().startsWith("tLegende")) continue;
    const auto* l = qobject_cast<const QLabel*>(w);
    const bool outil = w == c.picOutilTE || w == c.picOutilTI;
    if (l && !outil && l->text().isEmpty() && l->pixmap().isNull()) continue;
    // A caption takes the place of its text, not of its label; a box's mark paints its whole
    // label (white, framed in red).
    const bool peinte = l && (l->autoFillBackground() || l->frameShape() != QFrame::NoFrame ||
                              l->styleSheet().contains("background") || l->styleSheet().contains("border"));
    if (l && !outil && !peinte && l->pixmap().isNull()) {
      const QRect t = l->fontMetrics().boundingRect(l->rect(), static_cast<int>(l->alignment()) | Qt::TextWordWrap, l->text());
      places.push_back(QRectF(t.intersected(l->rect()).translated(l->pos())));
      continue;
    }
    places.push_back(QRectF(w->geometry()));
  }
  return places;
}

}  // namespace vek::dessins
