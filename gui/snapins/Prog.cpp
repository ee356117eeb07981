// "Gestion des Phases": the phase dialog on an assembly, then the simulator or the setup
// documentation program; on a drawing, the documentation program at once.
#include "cad/cad.h"
#include "gui/program/DlgProgCN.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "runtime/settings.h"

namespace corvane {

// The setup drawing of the document (path without extension): created on an A4 upright sheet
// when missing, else made active; then "mirel" starts on it, the drawing and the CAM document
// the phase dialog saved for it as its arguments.
void LanceMirel(const host::AppRef& pApp, const std::string& path) {
  try {
    auto& app = rt::Obj(pApp);
    const std::string drawing = path + ".SLDDRW";
    if (FichierExiste(drawing, 0) != 1) {
      if (!app.NewDrawing2(13, "", 7, 0.21, 0.297)) return;
      rt::Obj(app.ActiveDoc()).SaveAs2(drawing, 0, false, true);
    } else {
      int errors = 0;
      auto d = app.ActivateDoc2(drawing, true, errors);
      if (!d) d = app.OpenDoc3(drawing, 3, false, false, false, true, errors);
      if (!d) return;
    }
    rt::StartProcess(rt::NativePath(DirInstall + "Mirel\\mirel").string(),
                     {rt::NativePath(drawing).string(), DocumentPourMirel()});
  } catch (const std::exception& e) {
    rt::ErrorBox("Appel MIREL", DescriptionErreur(e));
  }
}

void SnapInProg::OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) {
  try {
    if (SimulationGuard()) return;
    auto active = rt::Obj(pApp).ActiveDoc();
    if (!active) return;
    StoreDirInstall();
    if (!rt::Obj(pAddIns).CurrentContext() && active->GetType() == 2) return;
    std::string path = active->GetPathName();
    if (path.empty()) {
      rt::MsgBox("ENREGISTRER LE FICHIER SVP", rt::vbExclamation, "CorvaneGUI");
      return;
    }
    if (path.size() < 7) rt::Raise(rt::errInvalidCall);
    path.resize(path.size() - 7);
    if (active->GetType() == 3) {
      LanceMirel(pApp, path);
      return;
    }
    auto dlg = host::CreateObjectAs<DlgProgCN>(kDlgProgCNProgId);
    dlg->padin = pAddIns;
    dlg->pap = pApp;
    // The dialog names files with this system's separators.
    dlg->nomfich = rt::NativePath(path).string();
    dlg->Show(1);
    const bool mirel = dlg->Mirel;
    const LigneCommande exe = dlg->exeNCS;
    dlg.reset();
    if (!exe.programme.empty()) {
      // The job is written; a simulator that does not start is named, with the setting that
      // points to it, rather than failing without a cause.
      try {
        rt::StartProcess(exe.programme, exe.arguments);
      } catch (const std::exception& e) {
        rt::MsgBox("Définition du processus\r\n" + DescriptionErreur(e) + "\r\nProgramme de simulation : " +
                       exe.programme +
                       "\r\nLe dossier d'installation de NCSIMUL est la valeur REPMAIN de la clé "
                       "HKEY_LOCAL_MACHINE\\SOFTWARE\\SPRING Technologies\\NCSIMUL8 (ou NCSIMUL2000\\2.0) dans " +
                       rt::SettingsFile() + " ; le programme y est attendu sous Software\\.",
                   rt::vbCritical, "ERREUR ARDEL");
      }
    } else if (mirel) {
      LanceMirel(pApp, path);
    }
  } catch (const std::exception& e) {
    rt::MsgBox("Définition du processus\r\n" + DescriptionErreur(e), rt::vbCritical, "ERREUR ARDEL");
  }
}

}  // namespace corvane
