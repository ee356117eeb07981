#pragma once
// SdlgMirel: the documentation-phase form (designation, comment, and the process, phase and
// machine of the installed catalogue). The caller presets the variables (Modif True for an
// existing phase), shows it through the modal runner and reads them back when Modif is True.

#include <QDialog>
#include <cstdint>
#include <string>

#include "gui/program/Mirel.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace progcn {

class SdlgMirel : public QDialog {
public:
  explicit SdlgMirel(QWidget* parent = nullptr);

  bool Modif = false;
  int16_t Procede = 0;
  std::string Designation;
  std::string Machine;
  int16_t TypeMachine = 0;
  std::string Commentaire;

  void Form_Load();
  // Loads the form once, with the variables as the caller preset them. The callers load it before
  // the modal display, so that a runner that never shows it (a scripted session) finds the lists
  // filled; showing it loads it otherwise.
  void Charge();
  void cbProcede_Click();
  void lbPhase_Click();
  void lbMachine_Click();
  void OKButton_Click();
  void CancelButton_Click();

  QComboBox* cbProcede;
  QListWidget *lbPhase, *lbMachine;
  QLineEdit *tbPhase, *tbMachine, *tbComment;
  QPushButton *OKButton, *CancelButton;

  CatalogueProcessus colMachines;

protected:
  void showEvent(class QShowEvent* e) override;

private:
  bool charge_ = false;
  bool remplissage_ = false;  // the form fills a list itself: Qt's own selection is no choice
};

}  // namespace progcn
