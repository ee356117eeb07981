// The context menu and the tree commands: each creates its snap-in object by class identifier
// through the registry and calls one operation with Param2 as pApp and Param1 as pAddIns.
#include <QMenu>

#include "corvaneutil/AnimationOuverte.h"
#include "host/SnapInInterfaces.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "model/modele.h"
#include "treeview/CorvaneTreeView.h"

namespace treeview {

namespace {

int DefaultPopup(const std::vector<MenuEntry>& entries, QPoint global) {
  QMenu menu;
  for (const auto& [id, text] : entries) {
    if (id == 0) menu.addSeparator();
    else menu.addAction(QString::fromStdString(text))->setData(id);
  }
  QAction* a = menu.exec(global);
  return a ? a->data().toInt() : 0;
}

PopupRunner g_popup = DefaultPopup;

// The error of a command reaches the user, never Qt.
template <class F>
void Guard(const std::string& step, F&& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox(step + "\r\n" + e.Description, rt::vbCritical, "ARDEL");
  } catch (const std::exception& e) {
    rt::MsgBox(step + "\r\n" + e.what(), rt::vbCritical, "ARDEL");
  }
}

template <class I>
std::shared_ptr<I> Make(const host::SnapInClassIds& ids) {
  return host::CreateObjectAs<I>(ids.clsid);
}

}  // namespace

PopupRunner SetPopupRunner(PopupRunner r) {
  if (!r) r = DefaultPopup;
  std::swap(g_popup, r);
  return r;
}

std::vector<MenuEntry> CorvaneTreeView::MenuFor(long data) const {
  std::vector<MenuEntry> m;
  if (data == 0) {
    m = {{ID_RECALCULER_TOUT, "Recalculer toutes les trajectoires d'usinage"}};
  } else if (data == 2) {
    m = {{ID_INDEXER_ORIGINE, "Indéxer autour de l'origine"},
         {ID_ORIGINE_COUR, "Rendre l'origine courante"},
         {0, ""},
         {ID_SUPPRIMER_ORIGINE, "Supprimer l'origine"}};
  } else if (data > 3 && data < 2000000) {
    m = {{ID_MODIFIER_OUTIL, "Modifier l'outil"}, {ID_COPIER_OUTIL, "Copier l'outil"}, {0, ""},
         {ID_SUPPRIMER_OUTIL, "Supprimer l'outil"}};
    if (!docPhase_) {
      m.insert(m.end(), {{0, ""}, {ID_OPTIMISER, "Optimiser les opérations"}, {0, ""},
                         {ID_SIMULER_OUTIL, "Simuler les opérations"}});
    }
  } else if (data >= 2000000 && data < 3000000) {
    m = {{ID_MODIFIER_OPER, "Modifier l'opération"}};
    if (!docPhase_) m.push_back({ID_SIMULER_OPER, "Simuler l'opération"});
  } else if (data >= 3000000) {
    m = {{ID_MODIFIER_ENTUS, "Modifier l'entité d'usinage"},
         {ID_CHANGER_ORIG, "Changer l'Origine de l'entité d'usinage"},
         {ID_APPLIQUER_ENTUS, "Appliquer l'entité d'usinage"},
         {ID_RECALCULER_ENTUS, "Recalculer les trajectoirs d'usinage"},
         {0, ""},
         {ID_SUPPRIMER_EU, "Supprimer l'entité d'usinage"},
         {0, ""},
         {ID_SIMULER_ENTUS, "Simuler l'entité d'usinage"}};
  }
  return m;
}

void CorvaneTreeView::OnRButtonDown(QPoint point) {
  if (AnimationOpen()) return corvane::RefusAnimationOuverte();
  // The whole row counts, not only the label.
  QTreeWidgetItem* hit = nullptr;
  for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
    QTreeWidgetItem* item = *it;
    bool visible = true;
    for (auto* p = item->parent(); p; p = p->parent())
      if (!p->isExpanded()) visible = false;
    if (!visible) continue;
    const QRect r = visualItemRect(item);
    if (r.isValid() && point.y() >= r.top() && point.y() <= r.bottom()) {
      hit = item;
      break;
    }
  }
  if (!hit) return;
  setCurrentItem(hit);  // raises OnSelChanged at once
  const long data = Data(hit);
  if (data == 1 || data == 3) return;
  const auto entries = MenuFor(data);
  if (entries.empty()) return;
  const int id = g_popup(entries, viewport()->mapToGlobal(point));
  if (id) OnCommand(id);
}

// The index a command passes for the selected item: T, O, E as positions, N as the origin's
// number; 0 when no record matches.
long CorvaneTreeView::IndexOf(long data, const std::string& label) const {
  for (const auto& r : records_) {
    if (data == 2) {
      if (r.Kind == 10 && r.Text == label) return r.Key;
    } else if (data >= 3000000) {
      if (r.Kind == 2 && r.EntityId == data - 3000000) return r.Position;
    } else if (data >= 2000000) {
      if (r.Kind == 1 && r.Key == data - 2000000) return r.Position;
    } else if (data >= 1000000) {
      if (r.Kind == 0 && r.ToolId == data - 1000000) return r.Position;
    }
  }
  return 0;
}

void CorvaneTreeView::CallOper(const std::string& op, long index) {
  auto o = Make<host::_SnapInOper>(host::kSnapInOper);
  if (op == "RecalculerTout") o->RecalculerTout(app_, addIns_);
  else if (op == "ChangerOrig") o->ChangerOrig(app_, addIns_, index);
  else if (op == "AppliquerEntus") o->AppliquerEntus(app_, addIns_, index);
  else if (op == "ModifierOper") o->ModifierOper(app_, addIns_, index);
  else if (op == "RecalculerEntus") o->RecalculerEntus(app_, addIns_, index);
  else if (op == "SimulerOper") o->SimulerOper(app_, addIns_, index);
  else if (op == "ModifierEntus") o->ModifierEntus(app_, addIns_, index);
  else if (op == "SupprimerEU") o->SupprimerEU(app_, addIns_, index);
  else if (op == "SimulerEntus") o->SimulerEntus(app_, addIns_, index);
  else if (op == "VoirTrajet") o->VoirTrajet(app_, addIns_, index);
}

void CorvaneTreeView::CallOutil(const std::string& op, long index) {
  auto o = Make<host::_SnapInOutil>(host::kSnapInOutil);
  if (op == "CopierOutil") o->CopierOutil(app_, addIns_, index);
  else if (op == "ModifierOutil") o->ModifierOutil(app_, addIns_, index);
  else if (op == "SupprimerOutil") o->SupprimerOutil(app_, addIns_, index);
  else if (op == "SimulerOutil") o->SimulerOutil(app_, addIns_, index);
}

void CorvaneTreeView::CallMip(const std::string& op, long index) {
  auto o = Make<host::_SnapInMip>(host::kSnapInMip);
  if (op == "IndexerOrigine") o->IndexerOrigine(app_, addIns_, index);
  else if (op == "OrigineCour") o->OrigineCour(app_, addIns_, index);
  else if (op == "SupprimerOrigine") o->SupprimerOrigine(app_, addIns_, index);
}

void CorvaneTreeView::OnCommand(int id) {
  QTreeWidgetItem* item = currentItem();
  if (!item) return;
  const long data = Data(item);
  const std::string label = item->text(0).toStdString();
  Guard("Commande de l'arbre", [&] {
    if (id == ID_RECALCULER_TOUT) {
      if (data == 0) CallOper("RecalculerTout", 0);
      return;
    }
    if (id == ID_OPTIMISER) return;  // the command has no effect
    const long index = IndexOf(data, label);
    if (index == 0) return;
    const bool tool = data > 1000000 - 1 && data < 2000000;
    const bool oper = data >= 2000000 && data < 3000000;
    const bool ent = data >= 3000000;
    const bool orig = data == 2;
    switch (id) {
      case ID_CHANGER_ORIG: if (ent) CallOper("ChangerOrig", index); break;
      case ID_APPLIQUER_ENTUS: if (ent) CallOper("AppliquerEntus", index); break;
      case ID_RECALCULER_ENTUS: if (ent) CallOper("RecalculerEntus", index); break;
      case ID_MODIFIER_ENTUS: if (ent) CallOper("ModifierEntus", index); break;
      case ID_SUPPRIMER_EU: if (ent) CallOper("SupprimerEU", index); break;
      case ID_SIMULER_ENTUS: if (ent) CallOper("SimulerEntus", index); break;
      case ID_MODIFIER_OPER: if (oper) CallOper("ModifierOper", index); break;
      case ID_SIMULER_OPER: if (oper) CallOper("SimulerOper", index); break;
      case ID_COPIER_OUTIL: if (tool) CallOutil("CopierOutil", index); break;
      case ID_MODIFIER_OUTIL: if (tool) CallOutil("ModifierOutil", index); break;
      case ID_SUPPRIMER_OUTIL: if (tool) CallOutil("SupprimerOutil", index); break;
      case ID_SIMULER_OUTIL:
        if (tool) {
          bool any = false;
          for (const auto& r : records_)
            if (r.Kind == 1 && r.ToolId == data - 1000000) any = true;
          if (!any) {
            rt::MsgBox("Simulation impossible: aucune opération", rt::vbInformation, "ARDEL");
            return;
          }
          CallOutil("SimulerOutil", index);
        }
        break;
      case ID_INDEXER_ORIGINE: if (orig) CallMip("IndexerOrigine", index); break;
      case ID_ORIGINE_COUR: if (orig) CallMip("OrigineCour", index); break;
      case ID_SUPPRIMER_ORIGINE: if (orig) CallMip("SupprimerOrigine", index); break;
      default: break;
    }
  });
}

}  // namespace treeview
