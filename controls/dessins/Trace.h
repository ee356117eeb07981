#pragma once
// The drawing pieces the operation pictures share: every text goes through Ecris (so that a test
// reads what the pictures say), a callout is a ring with its box's mark, a dimension is a line
// with its arrows.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace vek::dessins::trace {

inline const QColor kMatiere(190, 190, 200);
inline const QColor kOutil(60, 90, 170);
inline const QColor kCote(200, 40, 40);

void Ecris(QPainter& g, const QRectF& r, int drapeaux, const QString& t);
void Ecris(QPainter& g, const QPointF& p, const QString& t);
// A callout: the mark of a box in a ring centred on c.
void Renvoi(QPainter& g, QPointF c, const QString& marque, double taille = 22);
// The middle of the dimension the last callout marks, for the record of the callouts.
void MilieuCote(QPointF milieu);
// A dimension line between two points, its arrows at both ends; a dimension too short for its
// arrows inside has them outside, pointing at its ends.
void Cote(QPainter& g, QPointF a, QPointF b);

}  // namespace vek::dessins::trace
