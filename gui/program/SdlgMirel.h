#pragma once
// SdlgMirel: the documentation-phase form (process, designation, machine of a phase that is
// not programmed). The caller presets the variables (Modif True for an existing phase), shows
// it through the modal runner and reads them back.

#include <QDialog>
#include <cstdint>
#include <string>

class QLineEdit;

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

  void bOK_Click();
  void bCancel_Click();

  QLineEdit *tbDesignation, *tbCommentaire, *tbMachine, *tbProcede, *tbTypeMachine;

protected:
  void showEvent(class QShowEvent* e) override;
};

}  // namespace progcn
