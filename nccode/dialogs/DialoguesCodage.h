#pragma once
// The input dialogs of the code generator: Saisie asks for the words of a syntax marked for
// input, LimiteNum for a value that fell outside a word's limits. Both are modal QDialogs
// shown through the runtime's modal runner; the generator reaches them through the handlers
// that InstallerDialoguesCodage installs.

#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "post/PPDefinition.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nc {

// Sets the generator's input and limit handlers to these dialogs.
void InstallerDialoguesCodage();

// Reads a typed decimal number: optional blank and sign, digits, a point or a comma as the
// separator; reading stops at the first character that cannot continue it; nothing gives 0.
double LireSaisie(const std::string& texte);

class Saisie : public QDialog {
public:
  explicit Saisie(QWidget* parent = nullptr);

  // Public variables.
  std::vector<std::shared_ptr<PPWord>> colSaisie;
  bool Retour = false;
  std::string tcontx0, tcontx1, tcontx2, tcontx3, tcontx4, tcontx5;

  // False when loading failed (reported): the dialog is then not shown.
  bool Form_Load();
  void bOK_Click();
  void bCancel_Click();

  // Controls, by their names.
  QFrame* Picture1;
  std::array<QLabel*, 6> lbContexte;
  std::vector<QLabel*> lbSaisie;
  std::vector<QLineEdit*> tbSaisie;
  QPushButton* bOK;
  QPushButton* bCancel;

private:
  void CreerCase(int i);
};

class LimiteNum : public QDialog {
public:
  explicit LimiteNum(QWidget* parent = nullptr);

  bool Retour = false;
  double LimInf = 0, LimSup = 0, Valeur = 0;
  std::string NomMot;
  std::string tcontx0, tcontx1, tcontx2, tcontx3, tcontx4, tcontx5;

  // False when loading failed (reported): the dialog is then not shown.
  bool Form_Load();
  void bOK_Click();
  void bCancel_Click();

  QFrame* Picture1;
  std::array<QLabel*, 6> lbContexte;
  QLabel* lbMot;
  QLabel* lbLimInf;
  QLineEdit* tbSaisie;
  QLabel* lbLimSup;
  QPushButton* bOK;
  QPushButton* bCancel;
};

// Twips of the form designer as pixels (15 twips a pixel at 96 dots per inch).
constexpr int Twips(int t) { return t / 15; }

}  // namespace nc
