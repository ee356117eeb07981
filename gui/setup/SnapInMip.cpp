// The setup snap-in: the placement command on a selected component and coordinate system, and
// the origin operations of the machining tree.
#include "gui/setup/SnapInMip.h"

#include <QPainter>

#include "cad/cad.h"
#include "gui/setup/DlgChangeOrig.h"
#include "gui/setup/SetupDialogs.h"
#include "gui/snapins/CommonStart.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace corvane {

namespace {

constexpr const char* kAbandon = "ARDEL : abandon de procédure";

void Warn(const std::string& text, const std::string& title) { rt::MsgBox(text, rt::vbExclamation, title); }

std::string Description(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

std::shared_ptr<ModelePhase> CurrentPhase(ModeleDocument& doc) {
  for (const auto& ph : *doc.Phases)
    if (ph && ph->NumPhase == doc.NumPhaseCour) return ph;
  return nullptr;
}

bool MirelRefused(ModeleDocument& doc) {
  auto ph = CurrentPhase(doc);
  if (ph && ph->TypePhase == "P") {
    Warn("PHASE MIREL : Commande Inactive", "ARDEL");
    return true;
  }
  return false;
}

}  // namespace

// A blue and white quartered disc with a small axis cross: the origin.
QImage SnapInMip::GetBitmap() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 200));
  p.drawEllipse(QRectF(2, 2, 12, 12));
  p.setBrush(Qt::white);
  p.drawPie(QRectF(2, 2, 12, 12), 90 * 16, 90 * 16);
  p.drawPie(QRectF(2, 2, 12, 12), 270 * 16, 90 * 16);
  p.setPen(QPen(Qt::red, 1));
  p.drawLine(8, 8, 15, 8);
  p.drawLine(8, 8, 8, 1);
  return img;
}

void SnapInMip::OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) {
  try {
    if (SimulationGuard()) return;
    StoreDirInstall();
    auto active = rt::Obj(pApp).ActiveDoc();
    auto& ad = rt::Obj(active);
    if (ad.GetPathName().empty()) {
      Warn("ENREGISTRER LE FICHIER SVP", "CorvaneGUI");
      return;
    }
    auto ctx = Context(pAddIns);
    if (!ctx) return;
    auto docRef = DocumentOrRefuse(ctx, "ERREUR ARDEL");
    if (!docRef) return;
    auto& doc = *docRef;
    RepairPhaseNumber(doc);
    if (doc.NumPhaseCour == 0) {
      Warn("PHASE NON INITIALISEE", "ERREUR ARDEL");
      return;
    }
    if (MirelRefused(doc)) return;

    auto sel = ad.SelectionManager();
    std::shared_ptr<cad::Object> coordSys;
    int compIndex = 0;
    if (sel && sel->GetSelectedObjectCount() == 2) {
      if (sel->GetSelectedObjectType2(1) == 61) {
        coordSys = sel->GetSelectedObject3(1);
        compIndex = 2;
      } else if (sel->GetSelectedObjectType2(2) == 61) {
        coordSys = sel->GetSelectedObject3(2);
        compIndex = 1;
      }
    }
    if (coordSys && rt::Val(pApp->RevisionNumber()) >= 9) {
      // The coordinate system must be a feature of the assembly itself.
      const auto f = std::dynamic_pointer_cast<cad::Feature>(coordSys);
      const std::string name = f ? f->Name() : "";
      bool again = false;
      for (auto feat = ad.FirstFeature(); feat; feat = feat->GetNextFeature()) {
        if (feat->GetTypeName() != "CoordSys" || feat->Name() != name) continue;
        if (!feat->DeSelect()) continue;
        if (feat->Select(true)) coordSys = sel->GetSelectedObject3(2);
        again = true;
        break;
      }
      compIndex = 1;
      if (!again) {
        Warn("LE SYSTEME DE COORDONNEES DOIT APPARTENIR A L'ASSEMBLAGE", "ARDEL - Erreur de Sélection");
        return;
      }
    }
    std::shared_ptr<cad::Component> comp;
    if (coordSys && compIndex) {
      const int type = sel->GetSelectedObjectType2(compIndex);
      auto o = sel->GetSelectedObject3(compIndex);
      if (type == 20) comp = std::dynamic_pointer_cast<cad::Component>(o);
      else if (type == 2)
        if (auto face = std::dynamic_pointer_cast<cad::Face>(o)) comp = face->GetComponent();
    }
    if (!comp || !coordSys) {
      ad.ClearSelection();
      Warn("SELECTIONNER UN COMPOSANT ET UNE ORIGINE, SVP", "ARDEL");
      return;
    }
    auto dlg = host::CreateObjectAs<DlgMIP>(kDlgMIPProgId);
    dlg->Composant = comp;
    dlg->Origine = coordSys;
    dlg->padin = pAddIns;
    dlg->pap = pApp;
    dlg->Show(1);
  } catch (const std::exception& e) {
    rt::ErrorBox("Mise en place composant", Description(e));
  }
}

void SnapInMip::OrigineCour(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    if (SimulationGuard()) return;
    StoreDirInstall();
    auto& doc = rt::Obj(Document(Context(pAddIns)));
    if (MirelRefused(doc)) return;
    while (doc.colAffichage->Count() > 0) doc.colAffichage->Remove(1);
    RotationComposantC(rt::Obj(pApp).ActiveDoc(), doc, Index);
  } catch (const std::exception& e) {
    rt::ErrorBox("Origine courante", Description(e));
  }
}

void SnapInMip::IndexerOrigine(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    if (SimulationGuard()) return;
    auto& doc = rt::Obj(Document(Context(pAddIns)));
    if (auto ph = CurrentPhase(doc)) {
      if (ph->TypePhase == "P") return Warn("PHASE MIREL : Commande Inactive", "ARDEL");
      const int code = static_cast<std::int16_t>(ph->TypeMachine);
      if (ph->TypePhase == "F" && (code % 10000) / 1000 == 0)
        return Warn("INDEXATION IMPOSSIBLE\r\nLa machine " + ph->Machine + " ne gère pas l'axe B", "ARDEL");
      if (ph->TypePhase == "T" && (code % 1000) / 100 == 0)
        return Warn("INDEXATION IMPOSSIBLE\r\nLa machine " + ph->Machine + " ne gère pas l'axe C", "ARDEL");
    }
    long pos = 0;
    for (long i = 1; i <= doc.Origines->Count(); ++i)
      if (doc.Origines->Item(i)->NumOrigine == Index) {
        pos = i;
        break;
      }
    if (!pos) return Warn("ORIGINE NON TROUVEE", kAbandon);
    StoreDirInstall();
    auto dlg = host::CreateObjectAs<DlgIndexer>(kDlgIndexerProgId);
    dlg->pap = pApp;
    dlg->padin = pAddIns;
    dlg->iOrigRef = static_cast<short>(rt::CInt(static_cast<double>(pos)));
    dlg->Show(1);
  } catch (const std::exception& e) {
    rt::ErrorBox("Indéxer autour de l'origine", Description(e));
  }
}

void SnapInMip::SupprimerOrigine(const host::AppRef&, const host::AddInsRef& pAddIns, long Index) {
  try {
    if (SimulationGuard()) return;
    auto& doc = rt::Obj(Document(Context(pAddIns)));
    if (MirelRefused(doc)) return;
    long inPhase = 0, pos = 0;
    for (long i = 1; i <= doc.Origines->Count(); ++i) {
      const auto& o = doc.Origines->Item(i);
      if (o->NumPhase == doc.NumPhaseCour) ++inPhase;
      if (o->NumOrigine == Index) pos = i;
    }
    if (!pos) return Warn("ORIGINE NON TROUVEE", kAbandon);
    const bool current = Index == doc.NumOrigineCour;
    if (current && inPhase >= 2) return Warn("IMPOSSIBLE DE SUPPRIMER L'ORIGINE COURANTE", kAbandon);
    for (const auto& op : *doc.Operations)
      if (op->NumOrigine == Index || op->OrigineCreation == Index)
        return Warn("ORIGINE UTILISEE : suppression impossible", "ARDEL");
    const std::string nom = doc.Origines->Item(pos)->Nom;
    if (rt::MsgBox("ETES VOUS SUR DE VOULOIR SUPPRIMER CETTE ORIGINE ?\r\n" + nom,
                   rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2,
                   "ARDEL : confirmation de suppression") != rt::vbYes)
      return;
    doc.Origines->Remove(pos);
    // Deleting the current origin leaves no origin current, even when other phases hold
    // origins: the number would name a deleted origin.
    if (doc.Origines->Count() == 0 || current) doc.NumOrigineCour = 0;
    doc.MiseAJour();
  } catch (const std::exception& e) {
    rt::ErrorBox("Suppression Origine", Description(e));
  }
}

}  // namespace corvane
