// "Nouvel Outil" and the tool operations of the tree: edit, copy, delete, animate.
#include "cad/cad.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "nccode/OutilTenu.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "simulation/classSimul.h"
#include "tools/classOutil.h"

namespace corvane {

namespace {

void AppelOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long modif) {
  auto c = host::CreateObjectAs<classOutil>(kClassOutilProgId);
  c->Modif = modif;
  c->padin = pAddIns;
  c->pap = pApp;
  c->DirSW = DirInstall;
  c->DialOutil();
}

}  // namespace

// Animations of a tool, an operation or an entity through a new animation object; the folder
// of its help file only when the command hands one over.
void Animer(const host::AppRef& pApp, const host::AddInsRef& pAddIns, int kind, long index, const std::string* dir) {
  objSimul = host::CreateObjectAs<classSimul>(kClassSimulProgId);
  objSimul->pap(pApp);
  objSimul->padin(pAddIns);
  objSimul->TypSimul(kind);
  objSimul->IndexS(index);
  if (dir) objSimul->DirSld(*dir);
  objSimul->DlgSimul();
}

void SnapInOutil::OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) {
  int step = 1;
  try {
    if (SimulationGuard()) return;
    StoreDirInstall();
    step = 2;
    auto ctx = Context(pAddIns);
    if (!ctx) return;
    auto doc = DocumentOrRefuse(ctx, "ERREUR ARDEL");
    if (!doc) return;
    step = 3;
    RepairPhaseNumber(*doc);
    step = 4;
    if (!PhasesPresent(*doc, "ERREUR ARDEL")) return;
    step = 6;
    AppelOutil(pApp, pAddIns, 0);
  } catch (const std::exception& e) {
    if (step == 6) rt::ErrorBox("Appel Outil - erreur=" + std::to_string(step), DescriptionErreur(e));
  }
}

void SnapInOutil::ModifierOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    auto doc = Document(Context(pAddIns));
    auto& d = rt::Obj(doc);
    if (SimulationGuard()) return;
    const auto& outil = rt::Obj(d.Outils->Item(Index));
    if (outil.FamilOutil.empty()) {
      rt::MsgBox("Outil de phase MIREL non défini par la bibliothèque\r\nEDITER L'OPERATION ASSOCIEE POUR TOUTE MODIFICATION",
                 rt::vbExclamation, "ARDEL");
      return;
    }
    StoreDirInstall();
    AppelOutil(pApp, pAddIns, Index);
  } catch (const std::exception& e) {
    rt::ErrorBox("Erreur Appel Outil en modification", DescriptionErreur(e));
  }
}

void SnapInOutil::CopierOutil(const host::AppRef&, const host::AddInsRef& pAddIns, long Index) {
  try {
    auto doc = Document(Context(pAddIns));
    auto& d = rt::Obj(doc);
    if (SimulationGuard()) return;
    const auto& s = rt::Obj(d.Outils->Item(Index));
    auto t = std::make_shared<ModeleOutil>();
    t->AnglePlonge = s.AnglePlonge;
    t->AnglePointe = s.AnglePointe;
    t->AngleRemonte = s.AngleRemonte;
    t->ApMaxi = s.ApMaxi;
    t->Arrosage = s.Arrosage;
    t->Bibliotheque = s.Bibliotheque;
    t->NomComposant = s.NomComposant;
    t->Cor1 = s.Cor1;
    t->Cor2 = s.Cor2;
    t->DecCor2X = s.DecCor2X;
    t->DecCor2Z = s.DecCor2Z;
    t->diam2 = s.diam2;
    t->Diametre = s.Diametre;
    t->DimPlaquette = s.DimPlaquette;
    t->T = s.T;
    t->FamilOutil = s.FamilOutil;
    t->FichOutil = s.FichOutil;
    t->Fb = s.Fb;
    t->FreqMax = s.FreqMax;
    t->Fz = s.Fz;
    t->NumPhase = d.NumPhaseCour;
    t->Index = s.Index;
    t->JaugeX = s.JaugeX;
    t->JaugeZ = s.JaugeZ;
    t->Kr = s.Kr;
    t->Objet = s.Objet;
    t->LongUtil = s.LongUtil;
    nc::CopierTenue(*t, s);  // the same tool in the same holder
    t->Nature = s.Nature;
    t->NbDents = s.NbDents;
    t->Designation = s.Designation + " *";
    t->NumPot = s.NumPot;
    t->NumOutil = s.NumOutil;
    t->TypePlaquette = s.TypePlaquette;
    t->PorteOutil = s.PorteOutil;
    t->CodeTour = s.CodeTour;
    t->RayonBec = s.RayonBec;
    t->Reference = s.Reference;
    t->Section = s.Section;
    t->SensRot = s.SensRot;
    t->SousFamilOutil = s.SousFamilOutil;
    t->K = s.K;
    t->OutilTournant = s.OutilTournant;
    t->VcConstante = s.VcConstante;
    t->Vc = s.Vc;
    t->Vf = s.Vf;
    t->VfAccost = s.VfAccost;
    t->VfMaxi = s.VfMaxi;
    t->VfPlonge = s.VfPlonge;
    long maxId = 0;
    int maxOrdre = 0;
    for (long i = 1; i <= d.Outils->Count(); ++i) {
      const auto& o = rt::Obj(d.Outils->Item(i));
      if (o.IdOutil > maxId) maxId = o.IdOutil;
      if (o.NumPhase == d.NumPhaseCour && o.NumOrdre > maxOrdre) maxOrdre = rt::CInt(o.NumOrdre);
    }
    t->NumOrdre = rt::CInt(static_cast<double>(maxOrdre) + 1);
    t->IdOutil = rt::CLng(static_cast<double>(maxId) + 1);
    d.Outils->Add(t);
    d.MiseAJour();
  } catch (const std::exception& e) {
    rt::ErrorBox("Erreur Appel Copie Outil", DescriptionErreur(e));
  }
}

// The tool's component leaves the assembly only when no other tool uses it, and only when it
// is found: a failed selection deletes nothing.
void SnapInOutil::SupprimerOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    auto doc = Document(Context(pAddIns));
    auto& d = rt::Obj(doc);
    if (SimulationGuard()) return;
    auto outil = d.Outils->Item(Index);
    auto& t = rt::Obj(outil);
    for (long i = 1; i <= d.Operations->Count(); ++i) {
      if (rt::Obj(d.Operations->Item(i)).NumOutil == t.IdOutil) {
        rt::MsgBox("Outil utilisé: SUPPRESSION IMPOSSIBLE", rt::vbExclamation, "ARDEL");
        return;
      }
    }
    if (rt::MsgBox("Etes-vous sûr de vouloir supprimer cet outil ?\r\n" + t.Designation, rt::vbYesNo, "ARDEL SW") ==
        rt::vbNo)
      return;
    d.Outils->Remove(Index);
    bool partage = false;
    for (long i = 1; i <= d.Outils->Count(); ++i) {
      const auto& o = rt::Obj(d.Outils->Item(i));
      if (o.NomComposant == t.NomComposant && o.IdOutil != t.IdOutil) partage = true;
    }
    if (!partage && !t.NomComposant.empty()) {
      auto active = rt::Obj(pApp).ActiveDoc();
      auto& a = rt::Obj(active);
      if (a.SelectByID(t.NomComposant + "@" + NomDocument(a.GetPathName()), "COMPONENT", 0, 0, 0))
        rt::Obj(cad::Cast<cad::AssemblyDoc>(active)).DeleteSelection(false);
    }
    d.MiseAJour();
  } catch (const std::exception& e) {
    rt::ErrorBox("Suppression Outil", DescriptionErreur(e));
  }
}

// Traps nothing: a failure goes back to the caller (the tree), which reports it.
void SnapInOutil::SimulerOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  auto doc = Document(Context(pAddIns));
  auto& d = rt::Obj(doc);
  if (SimulationGuard()) return;
  if (InDocumentationPhase(d)) {
    rt::MsgBox("PHASE MIREL : Commande Inactive", rt::vbExclamation, "ARDEL");
    return;
  }
  const std::string dir = rt::DirInstall();
  Animer(pApp, pAddIns, 1, Index, &dir);
}

}  // namespace corvane
