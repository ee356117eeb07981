#pragma once
// The turning control in the state that shows a given operation picture, and the places its
// widgets take over that picture: what the picture's callouts must keep clear of.

#include <QRectF>
#include <string>
#include <vector>

#include "controls/ImagesListe.h"

namespace vek {
class OperTournage;
}

namespace vek::dessins {

// Loads `c` (its chbmp and DirSld set) with an operation of the picture's type, side, variant
// and direction.
void ChargeEtat(OperTournage& c, const ImageTournage& im);
// The state the control's picture and layout follow, as it stands.
EtatDessin EtatDe(const OperTournage& c);
// The widgets shown over the picture: boxes and their marks, buttons, stock labels, the tool's
// picture.
std::vector<QRectF> PlacesOccupees(const OperTournage& c);

}  // namespace vek::dessins
