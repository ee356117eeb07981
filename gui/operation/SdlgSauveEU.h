#pragma once
// The template save dialog: names the template, sets each operation's ordering rule and imposed
// tool parameters, writes the template file and records it in the template list.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class ModeleDocument;

namespace oper {

class SdlgSauveEU : public QDialog {
public:
  SdlgSauveEU();

  // Public variables, set before it is shown.
  std::shared_ptr<ModeleDocument> docEU;
  std::string NomEU;
  std::string nomfich;
  std::int16_t Typeu = 0;

  QLineEdit* tbNomFich;
  QCheckBox* cbDefaut;
  QListWidget* ListOper;
  QRadioButton* obOrdre[3];
  QComboBox* cbOrdre;
  QCheckBox* cParaImpos[6];
  QPushButton *OK, *Annuler;

  void Form_Activate();
  void ListOper_Click();
  void obOrdre_Click(int index);
  void SauveOperation(int i);
  void OK_Click();
  void Annuler_Click();

protected:
  void showEvent(QShowEvent* e) override;

private:
  int IndexOperCour = -1;
  bool active_ = false;
};

}  // namespace oper
