// Selection feedback in the CAD host: an operation's toolpath, an entity's component and faces.
#include "cad/cad.h"
#include "host/SnapInInterfaces.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "treeview/CorvaneTreeView.h"

namespace treeview {

void CorvaneTreeView::OnSelChanged() {
  if (AnimationOpen()) return;
  QTreeWidgetItem* item = currentItem();
  if (!item) return;
  const long data = Data(item);
  if (data < 3) return;
  try {
    if (data < 2000000) {
      ClearDisplay();
    } else if (data < 3000000) {
      auto active = app_ ? app_->ActiveDoc() : nullptr;
      if (!active) {
        rt::MsgBox("pas de modeldoc", rt::vbOKOnly, kModuleName);
        return;
      }
      active->ClearSelection();
      ClearDisplay();
      for (const auto& r : records_)
        if (r.Kind == 1 && r.Key == data - 2000000) {
          CallOper("VoirTrajet", r.Position);
          break;
        }
    } else {
      ClearDisplay();
      SelectEntity(data - 3000000);
    }
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Sélection\r\n" + e.Description, rt::vbCritical, "ARDEL");
  } catch (const std::exception& e) {
    rt::MsgBox(std::string("Sélection\r\n") + e.what(), rt::vbCritical, "ARDEL");
  }
}

void CorvaneTreeView::ClearDisplay() {
  auto doc = Doc();
  if (!doc) {
    rt::MsgBox("Erreur dans le modèle CORVANE", rt::vbOKOnly, "ARDEL");
    return;
  }
  while (doc->colAffichage->Count() > 0) doc->colAffichage->Remove(1);
  if (auto active = app_ ? app_->ActiveDoc() : nullptr) active->GraphicsRedraw2();
}

void CorvaneTreeView::SelectEntity(long id) {
  auto active = app_ ? app_->ActiveDoc() : nullptr;
  if (!active) {
    rt::MsgBox("pas de modeldoc", rt::vbOKOnly, kModuleName);
    return;
  }
  auto doc = Doc();
  if (!doc) {
    rt::MsgBox("Erreur dans le modèle CORVANE", rt::vbOKOnly, kModuleName);
    return;
  }
  std::shared_ptr<ModeleEntite> ent;
  for (const auto& e : *doc->Entites)
    if (e && e->IDEU == id) ent = e;
  if (!ent) return;
  std::string title = active->Title().substr(0, 999);
  title = title.substr(0, title.find('.'));
  const std::string name = (ent->NomComposant + "@" + title).substr(0, 1023);
  active->SelectByID(name, "COMPONENT", 0, 0, 0);
  auto sel = active->SelectionManager();
  if (!sel || sel->GetSelectedObjectCount() == 0) {
    rt::MsgBox("Erreur en sélection du Component", rt::vbOKOnly, "ARDEL");
    return;
  }
  auto comp = std::dynamic_pointer_cast<cad::Component>(sel->GetSelectedObject3(1));
  active->ClearSelection();
  if (!comp) return;
  auto body = comp->GetBody();
  if (!body) return;
  for (const auto& faceName : *ent->colFace) {
    bool found = false;
    for (auto f = body->GetFirstFace(); f; f = f->GetNextFace())
      if (active->GetEntityName(f) == faceName) {
        f->Select(true);
        found = true;
        break;
      }
    if (!found) {
      active->SelectByID(faceName, "SKETCH", 0, 0, 0);
      break;
    }
  }
}

}  // namespace treeview
