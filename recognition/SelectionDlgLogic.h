#pragma once
// What the face-selection dialog does, without Qt: its variables, the state of its controls
// at activation, and each button's work on the selection state of the faces (Etat) of the
// shared collections. The dialog's handlers call these and then redraw or beep.

#include <memory>
#include <string>

namespace cad {
class ModelDoc;
class Component;
}  // namespace cad

namespace forme {

struct DlgSelectionEtat {
  // Public variables of the dialog.
  std::string Valid;
  int TypeSel = 0;
  // Private ones.
  int Etape = 1;
  int NivTroncon = 0;
  bool ProfilFerme = false;
  bool ProfilComplet = false;
  bool FondSel = false;
  bool BoucleSel = false;
};

// One control as activation leaves it.
struct EtatControle {
  bool visible = true;
  bool enabled = true;
  std::string picture;  // resource name, "" for a text button
  std::string tooltip;
};

struct ControlesDlgSelection {
  EtatControle bSGauche, bSBoucle, bSDroite, bSAnnule, bOK, bCancel, bSBas;
};

// Activation: sets Etape, NivTroncon, ProfilFerme, ProfilComplet; gives the controls.
ControlesDlgSelection ActivationSelection(DlgSelectionEtat& s);

// Buttons: True when a face was selected or unselected (the caller then redraws and enables
// the undo button); False when the button could do nothing (the caller beeps).
bool SelectionPrecedente(DlgSelectionEtat& s);  // bSGauche
bool SelectionSuivante(DlgSelectionEtat& s);    // bSDroite
bool SelectionProfil(DlgSelectionEtat& s);      // bSBoucle
bool SelectionBas(DlgSelectionEtat& s);         // bSBas
// bSAnnule: True when the undo button stays enabled.
bool AnnulationSelection(DlgSelectionEtat& s);
void ValidationSelection(DlgSelectionEtat& s);  // bOK

// Shows the selection dialog modally through the runtime's runner (defined with the dialog).
// TypeSel in and out; Valid out.
void MontreDlgSelection(const std::shared_ptr<cad::ModelDoc>& assyDoc, const std::shared_ptr<cad::Component>& compon,
                        int& typeSel, std::string& valid);

}  // namespace forme
