#include "corvaneutil/AnimationOuverte.h"

#include <QApplication>
#include <QWidget>

#include "runtime/msgbox.h"

namespace corvane {

void RefusAnimationOuverte() {
  rt::MsgBox(kAnimationOuverte, rt::vbExclamation, "ARDEL");
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "DlgSimul" && w->isVisible()) {
      w->raise();
      w->activateWindow();
    }
}

}  // namespace corvane
