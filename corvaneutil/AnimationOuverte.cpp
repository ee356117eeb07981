/*
 * Looks through the top-level windows by object name, skipping hidden ones, and brings the match
 * forward.
 */
#include "corvaneutil/AnimationOuverte.h"

#include <QApplication>
#include <QWidget>

namespace corvane {

void RefusAnimationOuverte() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "DlgSimul" && w->isVisible()) {
      w->raise();
      w->activateWindow();
    }
}

}  // namespace corvane
