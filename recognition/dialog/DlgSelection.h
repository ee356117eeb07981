#pragma once
// The face-selection dialog: picture buttons that widen or narrow the recognised faces step
// by step, undo, OK and Annuler. The work is in SelectionDlgLogic; the handlers call it and
// then have the assembly show the selected faces, or beep.

#include <QDialog>
#include <QIcon>
#include <memory>
#include <string>

#include "corvaneutil/FiltreAide.h"
#include "recognition/SelectionDlgLogic.h"

class QPushButton;

namespace forme {

class DlgSelection : public QDialog {
  Q_OBJECT
public:
  explicit DlgSelection(QWidget* parent = nullptr);
  ~DlgSelection() override;

  // Public variables.
  std::string Valid;
  std::shared_ptr<cad::ModelDoc> AssyDoc;
  std::shared_ptr<cad::Component> compon;
  int TypeSel = 0;
  // Help of the dialog (the key itself is kept away while the dialog is open).
  std::string HelpFile;
  int HelpContextID = 0;

  QPushButton* bSGauche;
  QPushButton* bSBoucle;
  QPushButton* bSDroite;
  QPushButton* bSAnnule;
  QPushButton* bOK;
  QPushButton* bCancel;
  QPushButton* bSBas;

  // Named handlers.
  void Form_Activate();
  void bSGauche_Click();
  void bSDroite_Click();
  void bSBoucle_Click();
  void bSBas_Click();
  void bSAnnule_Click();
  void bOK_Click();
  void bCancel_Click();

  // The dialog's own variables (read by tests).
  const DlgSelectionEtat& Etat() const { return etat_; }

private:
  // Ends a button: redraw and enable undo after a change, else beep.
  void Fin(bool changed);
  DlgSelectionEtat etat_;
  corvane::FiltreAide filtreAide_{this};
};

// The 32 x 32 pictures of the dialog's buttons, drawn by us ("SEL_GAUCHE" ...).
QIcon IconeSelection(const std::string& name);

}  // namespace forme
