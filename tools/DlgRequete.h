#pragma once
// The tool query dialog: designation and reference contain a text, limits on four dimensions,
// a choice of insert shapes. It reads no database: OK turns the entries into `Requete` (the
// condition text) and `Critere` (what the library query binds); Cancel leaves "Cancel".
#include <QDialog>
#include <string>

#include "tools/OutilLogique.h"

class QLabel;
class QLineEdit;
class QPushButton;

class SdlgRequete : public QDialog {
  Q_OBJECT
public:
  explicit SdlgRequete(QWidget* parent = nullptr);

  // Public variables.
  std::string Requete;
  vekoutil::RequeteBiblio Critere;

  // Events.
  void Form_Load();
  void bOK_Click();
  void bCancel_Click();
  void bLimMin_Click(int index);
  void bLimMax_Click(int index);
  void bPlaquette_Click(int index);

  // Form state.
  std::string LettrePlaquette[9];
  int ChoixPlaquette[9] = {};

  // Controls.
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* tbLimMin[4] = {};
  QLineEdit* tbLimMax[4] = {};
  QPushButton* bLimMin[4] = {};
  QPushButton* bLimMax[4] = {};
  QLabel* tLigne[4] = {};  // tDiam, tLong, tDimPlaq, tSection
  QPushButton* bPlaquette[9] = {};
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;

private:
  void IconePlaquette(int index);
};
