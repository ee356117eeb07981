// The simulation and help commands.
#include "corvaneutil/Aide.h"
#include "cad/cad.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "simulation/classSimul.h"

namespace corvane {

namespace {

std::string Description(const std::exception& e) {
  if (auto r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

}  // namespace

void SnapInSimul::OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) {
  const std::string title = "ERREUR ARDEL";
  try {
    if (SimulationGuard()) return;
    StoreDirInstall();
    auto ctx = Context(pAddIns);
    if (!ctx) return;
    auto doc = DocumentOrRefuse(ctx, title);
    if (!doc) return;
    RepairPhaseNumber(*doc);
    if (!PhasesPresent(*doc, title)) return;
    const long cur = doc->NumPhaseCour;

    // An operation belongs to the current phase through its tool.
    bool found = false, valid = false;
    for (long i = 1; i <= doc->Outils->Count() && !valid; ++i) {
      const auto& outil = rt::Obj(doc->Outils->Item(i));
      if (outil.NumPhase != cur) continue;
      for (long j = 1; j <= doc->Operations->Count() && !valid; ++j) {
        const auto& oper = rt::Obj(doc->Operations->Item(j));
        if (oper.NumOutil != outil.IdOutil) continue;
        found = true;
        valid = oper.Etat == 0;
      }
    }
    if (!found) {
      rt::MsgBox("Aucune opération à simuler dans la phase courante", rt::vbExclamation, "ARDEL");
      return;
    }
    if (!valid) {
      rt::MsgBox("Aucune opération valide à simuler dans la phase courante", rt::vbExclamation, "ARDEL");
      return;
    }
    objSimul = host::CreateObjectAs<classSimul>(kClassSimulProgId);
    objSimul->pap(pApp);
    objSimul->padin(pAddIns);
    objSimul->TypSimul(0);
    objSimul->IndexS(0);
    objSimul->DirSld(DirInstall);
    objSimul->DlgSimul();
  } catch (const std::exception& e) {
    rt::ErrorBox("Simulation", Description(e), title);
  }
}

void SnapInSimul::Test() {
  try {
    OnCommand(nullptr, nullptr);
  } catch (const std::exception& e) {
    rt::MsgBox(Description(e), rt::vbOKOnly, "CorvaneGUI");
  }
}

// The viewer opens the help file of the installation folder: one argument, so a folder with
// spaces in its name works. The system opener shows nothing for a missing file: the user is
// told which file is missing, as this system writes its path.
void SnapInHelp::OnCommand(const host::AppRef&, const host::AddInsRef&) {
  try {
    StoreDirInstall();
    const std::string aide = rt::NativePath(DirInstall + "ARDEL_SW.chm").string();
    if (FichierExiste(aide, 0) == 1) {
      rt::StartProcess("xdg-open", {aide});
      return;
    }
    // The help this installation ships: HTML pages, opened on their first page.
    if (OuvreAide("index.html")) return;
    rt::MsgBox("Fichier d'aide introuvable : " + aide, rt::vbExclamation, "Aide ARDEL SW");
  } catch (...) {
    rt::ErrorBox("Aide", rt::CurrentError().Description);
  }
}

}  // namespace corvane
