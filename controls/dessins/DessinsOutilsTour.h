#pragma once
// The turning-tool pictures that the tool picture classes load (VekOper/Tournage/Outils).

#include <QImage>

#include "controls/ImagesListe.h"

namespace vek {

// A schematic of the tool at its position: the holder or the tool body, the insert's shape, and
// the work piece beyond the cutting corner. Sized for the control's tool picture holders.
QImage DessinOutilTour(const ImageOutilTour& outil);

}  // namespace vek
