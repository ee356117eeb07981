// Toolpath display: the operation's wire added to the document's display list, which the host
// draws in its view.
#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "wire/Lintra.h"

namespace corvane {

std::vector<double> CouleurTrajet(int colour) {
  static const double rows[5][3] = {{1, 0, 0}, {0, 0.6, 0}, {1, 0.5, 1}, {0, 0.8, 0.8}, {1, 0, 1}};
  const int k = colour >= 0 ? colour % 5 : 0;
  return {rows[k][0], rows[k][1], rows[k][2], 0};
}

std::shared_ptr<LintraWire> AfficheTrajet(const std::shared_ptr<cad::Application>& app,
                                          const std::shared_ptr<host::IDMAddIns>& addIns, long index,
                                          bool clear, int colour) {
  try {
    auto doc = rt::Obj(rt::Obj(addIns).CurrentContext()).Model();
    auto& d = rt::Obj(doc);
    auto op = d.Operations->Item(index);
    auto& list = *d.colAffichage;
    while (list.Count() >= 1 && clear) list.Remove(1);
    auto view = rt::Obj(app).ActiveDoc();
    rt::Obj(view).GraphicsRedraw2();
    if (rt::Obj(op).NumOrigine != d.NumOrigineCour || op->Etat != 0) return nullptr;
    // A valid operation without a toolpath object is a failure of the display, reported.
    auto wire = rt::Obj(op->FilTrajet).Wire();
    rt::Obj(wire);
    auto display = std::make_shared<LintraDisplay>();
    display->Color(CouleurTrajet(colour));
    wire->Display(display);
    list.Add(wire);
    view->GraphicsRedraw2();
    return op->FilTrajet2 ? op->FilTrajet2->Wire() : nullptr;
  } catch (const std::exception&) {
    rt::ErrorBox("Affichage de la Trajectoire de l'opération", rt::CurrentError().Description);
    return nullptr;
  }
}

}  // namespace corvane
