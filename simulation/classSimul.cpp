// The animation class the commands create by name: it hands its properties to a new dialog and
// shows it, modal below revision 9, modeless from 9 on with the library's flag raised.
#include <cctype>
#include <charconv>

#include <QApplication>
#include <QMainWindow>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "corvaneutil/CorvaneUtil.h"
#include "simulation/DlgSimul.h"
#include "simulation/VekSimul.h"
#include "simulation/classSimul.h"

namespace veksimul {

std::string& RevisionSW() {
  static std::string r;
  return r;
}
std::string& DirSimul() {
  static std::string d;
  return d;
}

double ValeurRevision(const std::string& text) {
  std::string n;
  bool point = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) n += c;
    else if (c == '.' && !point) {
      point = true;
      n += c;
    } else break;
  }
  if (n.empty() || n == ".") return 0;
  // from_chars never looks at the locale: under a decimal comma stod would stop at the point.
  double v = 0;
  std::from_chars(n.data(), n.data() + n.size(), v);
  return v;
}

namespace {

class Simul : public classSimul {
public:
  void pap(const std::shared_ptr<cad::Application>& app) override { pap_ = app; }
  void padin(const std::shared_ptr<host::IDMAddIns>& addIns) override { padin_ = addIns; }
  void TypSimul(int kind) override { typ_ = kind; }
  void IndexS(long index) override { index_ = index; }
  void DirSld(const std::string& folder) override { dir_ = folder; }
  void DlgSimul() override {
    try {
      auto* dlg = new veksimul::DlgSimul();
      dlg->padin = padin_;
      dlg->pap = pap_;
      dlg->TypSimul = typ_;
      dlg->IndexS = index_;
      DirSimul() = dir_;
      RevisionSW() = rt::Obj(pap_).RevisionNumber();
      if (ValeurRevision(RevisionSW()) < 9) {
        dlg->Form_Activate();
        if (!dlg->unloaded) rt::RunModal(*dlg);
        dlg->Form_Unload();
        delete dlg;
        return;
      }
      // Modeless: the dialog deletes itself when it closes.
      dlg->setAttribute(Qt::WA_DeleteOnClose);
      // At the edge of the host's window, not over the model it animates.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
          PlaceAuBord(*dlg, *w);
          break;
        }
      dlg->show();
      if (!dlg->unloaded) ActiveFlag() = true;
      dlg->Form_Activate();
      if (dlg->unloaded) {
        ActiveFlag() = false;
        dlg->close();
      }
    } catch (const std::exception& e) {
      rt::ErrorBox("Simulation ", corvane::DescriptionErreur(e));
    }
  }

private:
  std::shared_ptr<cad::Application> pap_;
  std::shared_ptr<host::IDMAddIns> padin_;
  int typ_ = 0;
  long index_ = 0;
  std::string dir_;
};

}  // namespace

void RegisterVekSimul() {
  host::RegisterClass({"{6D3B7C1E-52A4-4F0B-9E37-0A5C2B8E71D4}", kClassSimulProgId, false,
                       [] { return std::make_shared<Simul>(); }});
}

}  // namespace veksimul
