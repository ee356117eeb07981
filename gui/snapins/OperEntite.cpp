// The operation and machining-entity operations of the tree: edit, animate, delete, apply;
// the origin change and the toolpath view.
#include <cmath>

#include "cad/cad.h"
#include "gui/operation/DlgOperation.h"
#include "gui/program/DlgOperMirel.h"
#include "gui/setup/DlgChangeOrig.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "simulation/classSimul.h"

namespace corvane {

void Animer(const host::AppRef& pApp, const host::AddInsRef& pAddIns, int kind, long index, const std::string* dir);

namespace {

void RemplirGeom(ModeleDocument& doc, const ModeleEntite& ent) {
  auto& g = rt::Obj(doc.GeomCour);
  g.Clear();
  const auto& p = rt::Obj(ent.colProfils);
  for (long i = 1; i <= p.Count(); ++i) g.AddVariant(p.ItemVariant(i));
}

// Shows the edit dialog on entity p and animates it when confirmed with the simulation box
// ticked and one of its operations (appended after nAutres) has a valid toolpath.
void EditerEntite(const host::AppRef& pApp, const host::AddInsRef& pAddIns, ModeleDocument& doc,
                  const ModeleEntite& ent, long p, int k) {
  const int nAutres = rt::CInt(static_cast<double>(doc.Operations->Count() - ent.colIDOper->Count()));
  auto dlg = host::CreateObjectAs<DlgOperation>(kDlgOperationProgId);
  dlg->padin = pAddIns;
  dlg->pap = pApp;
  dlg->Composant = ent.NomComposant;
  dlg->ModifEU = p;
  dlg->NumOper = k;
  dlg->Show(1);
  const bool valid = dlg->ValidOK;
  dlg.reset();
  bool trajet = false;
  for (long i = nAutres + 1; i <= doc.Operations->Count() && !trajet; ++i)
    trajet = rt::Obj(doc.Operations->Item(i)).Etat == 0;
  if (valid && trajet) Animer(pApp, pAddIns, 3, p, nullptr);
}

void OuvrirMirel(const host::AppRef& pApp, const host::AddInsRef& pAddIns, const int* numOper) {
  auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
  dlg->padin = pAddIns;
  dlg->pap = pApp;
  if (numOper) dlg->NumOper = *numOper;
  dlg->Show(1);
}

}  // namespace

void SnapInOper::ModifierOper(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    StoreDirInstall();
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    if (SimulationGuard()) return;
    const auto& op = rt::Obj(doc.Operations->Item(Index));
    long p = 0;
    std::shared_ptr<ModeleEntite> ent;
    for (long i = 1; i <= doc.Entites->Count() && !ent; ++i)
      if (rt::Obj(doc.Entites->Item(i)).IDEU == op.IDEU) {
        p = i;
        ent = doc.Entites->Item(i);
      }
    auto& e = rt::Obj(ent);
    int k = 1;
    while (k <= e.colIDOper->Count() && e.colIDOper->Item(k) != op.IDOper) ++k;
    if (InDocumentationPhase(doc)) {
      OuvrirMirel(pApp, pAddIns, &k);
      return;
    }
    auto& list = *doc.colAffichage;
    while (list.Count() > 0) list.Remove(1);
    auto docActif = rt::Obj(pApp).ActiveDoc();
    auto& da = rt::Obj(docActif);
    da.SelectByID(e.NomComposant + "@" + NomDocument(da.GetPathName()), "COMPONENT", 0, 0, 0);
    auto composant = cad::Cast<cad::Component>(da.SelectionManager()->GetSelectedObject3(1));
    auto corps = rt::Obj(composant).GetBody();
    int n = 0;
    for (long i = 1; i <= e.colFace->Count(); ++i) {
      const std::string& nom = e.colFace->Item(i);
      for (auto f = rt::Obj(corps).GetFirstFace(); f; f = f->GetNextFace()) {
        if (da.GetEntityName(f) == nom) {
          f->Select(n != 0);
          ++n;
          break;
        }
      }
    }
    RemplirGeom(doc, e);
    if (!ActiveOrigine(pApp, doc, op.NumOrigine)) return;
    EditerEntite(pApp, pAddIns, doc, e, p, k);
  } catch (const std::exception& e) {
    rt::ErrorBox("Modification d'opération", DescriptionErreur(e));
  }
}

void SnapInOper::ModifierEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    StoreDirInstall();
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    if (SimulationGuard()) return;
    if (InDocumentationPhase(doc)) {
      OuvrirMirel(pApp, pAddIns, nullptr);
      return;
    }
    const auto& e = rt::Obj(doc.Entites->Item(Index));
    RemplirGeom(doc, e);
    std::shared_ptr<ModeleOperation> premiere;
    for (long i = 1; i <= doc.Operations->Count() && !premiere; ++i)
      if (rt::Obj(doc.Operations->Item(i)).IDEU == e.IDEU) premiere = doc.Operations->Item(i);
    if (!premiere || !ActiveOrigine(pApp, doc, premiere->NumOrigine)) return;
    EditerEntite(pApp, pAddIns, doc, e, Index, 1);
  } catch (const std::exception& e) {
    rt::ErrorBox("Modification entité d'usinage", DescriptionErreur(e));
  }
}

namespace {

// Traps nothing, as the tool's animation: a failure goes back to the caller (the tree), which
// reports it.
void SimulerElement(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index, int kind) {
  auto docRef = Document(Context(pAddIns));
  auto& doc = rt::Obj(docRef);
  if (SimulationGuard()) return;
  if (InDocumentationPhase(doc)) {
    rt::MsgBox("PHASE MIREL : Commande Inactive", rt::vbExclamation, "ARDEL");
    return;
  }
  const std::string dir = rt::DirInstall();
  Animer(pApp, pAddIns, kind, Index, &dir);
}

}  // namespace

void SnapInOper::SimulerOper(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  SimulerElement(pApp, pAddIns, Index, 2);
}

void SnapInOper::SimulerEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  SimulerElement(pApp, pAddIns, Index, 3);
}

// The entity's operations are found and removed before the entity itself, so that a failure
// never leaves operations without their entity.
void SnapInOper::SupprimerEU(const host::AppRef&, const host::AddInsRef& pAddIns, long Index) {
  try {
    if (SimulationGuard()) return;
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    auto ent = doc.Entites->Item(Index);
    auto& e = rt::Obj(ent);
    if (InDocumentationPhase(doc)) {
      rt::MsgBox("Phase MIREL: SUPPRESSION IMPOSSIBLE", rt::vbExclamation, "ARDEL SW");
      return;
    }
    if (rt::MsgBox("Etes-vous sûr de vouloir supprimer cette Entité d'Usinage ?\r\n" + e.NomEU, rt::vbYesNo,
                   "ARDEL SW") == rt::vbNo)
      return;
    std::vector<long> positions;
    for (long i = doc.Operations->Count(); i >= 1; --i)
      if (rt::Obj(doc.Operations->Item(i)).IDEU == e.IDEU) positions.push_back(i);
    for (long i : positions) doc.Operations->Remove(i);
    doc.Entites->Remove(Index);
    doc.MiseAJour();
  } catch (const std::exception& e) {
    rt::ErrorBox("Suppression Entité d'usinage", DescriptionErreur(e));
  }
}

void SnapInOper::AppliquerEntus(const host::AppRef&, const host::AddInsRef&, long) {
  try {
    rt::MsgBox("Cette version d'ARDEL_SW ne gère pas cette fonctionnalité", rt::vbExclamation, "ARDEL");
  } catch (const std::exception& e) {
    rt::ErrorBox("Appliquer Entité d'usinage", DescriptionErreur(e));
  }
}

void SnapInOper::ChangerOrig(const host::AppRef&, const host::AddInsRef& pAddIns, long Index) {
  try {
    if (SimulationGuard()) return;
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    const auto& e = rt::Obj(doc.Entites->Item(Index));
    int n = 0;
    for (long i = 1; i <= doc.Origines->Count(); ++i)
      if (rt::Obj(doc.Origines->Item(i)).NumPhase == e.NumPhase) ++n;
    if (n < 2) {
      rt::MsgBox("CHANGEMENT D'ORIGINE IMPOSSIBLE\r\nIl n'y a qu'une origine pour cette phase", rt::vbExclamation,
                 "ARDEL SW");
      return;
    }
    long k = 0;
    for (long i = 1; i <= doc.Operations->Count() && !k; ++i) {
      const auto& op = rt::Obj(doc.Operations->Item(i));
      if (op.IDEU != e.IDEU) continue;
      for (long j = 1; j <= doc.Origines->Count() && !k; ++j)
        if (rt::Obj(doc.Origines->Item(j)).NumOrigine == op.NumOrigine) k = j;
    }
    if (!k) {
      rt::MsgBox("Origine non trouvée", rt::vbExclamation, "ARDEL SW");
      return;
    }
    const auto& present = *doc.Origines->Item(k);
    const double pr[] = {present.Transfo0, present.Transfo1, present.Transfo2, present.Transfo3, present.Transfo4,
                         present.Transfo5, present.Transfo6, present.Transfo7, present.Transfo8};
    std::vector<std::shared_ptr<ModeleOrigine>> candidats;
    for (long j = 1; j <= doc.Origines->Count(); ++j) {
      auto o = doc.Origines->Item(j);
      if (j == k || o->NumPhase != e.NumPhase || o->NomComposant != e.NomComposant) continue;
      const double v[] = {o->Transfo0, o->Transfo1, o->Transfo2, o->Transfo3, o->Transfo4,
                          o->Transfo5, o->Transfo6, o->Transfo7, o->Transfo8};
      bool meme = true;
      for (int i = 0; i < 9; ++i)
        if (std::fabs(v[i] - pr[i]) > 1e-6 + 1e-15) meme = false;
      if (meme) candidats.push_back(o);
    }
    if (candidats.empty()) {
      rt::MsgBox("CHANGEMENT D'ORIGINE IMPOSSIBLE\r\nIl n'y a qu'une origine pour ce composant", rt::vbExclamation,
                 "ARDEL SW");
      return;
    }
    int choix = 1;
    if (candidats.size() > 1) {
      auto dlg = host::CreateObjectAs<DlgChangeOrig>(kDlgChangeOrigProgId);
      for (const auto& c : candidats) dlg->listOrigAddItem(c->Nom);
      dlg->Show(1);
      choix = dlg->iOrig;
      dlg.reset();
      if (choix == 0) return;
    }
    if (choix < 1 || choix > static_cast<int>(candidats.size())) rt::Raise(rt::errSubscript);
    const auto& nouvelle = *candidats[static_cast<size_t>(choix - 1)];
    for (long i = 1; i <= doc.Operations->Count(); ++i) {
      auto& op = rt::Obj(doc.Operations->Item(i));
      if (op.IDEU != e.IDEU) continue;
      op.NumOrigine = nouvelle.NumOrigine;
      op.OrigineCreation = nouvelle.NumOrigine;
    }
    doc.MiseAJour();
    rt::MsgBox("Changement de l'origine " + present.Nom + " par " + nouvelle.Nom + " effectué", rt::vbInformation,
               "ARDEL SW");
  } catch (const std::exception& e) {
    rt::ErrorBox("Changer l'Origine de l'Entité d'usinage", DescriptionErreur(e));
  }
}

void SnapInOper::VoirTrajet(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    if (SimulationOuverte()) return;
    if (InDocumentationPhase(doc)) return;
    AfficheTrajet(pApp, pAddIns, Index, true, 0);
  } catch (const std::exception& e) {
    rt::ErrorBox("Visualisation des trajectoires d'usinage", DescriptionErreur(e));
  }
}

}  // namespace corvane
