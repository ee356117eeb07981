#pragma once
// "Usure d'outil": the Taylor-law sub-dialog of the tool dialog. From the reference point (Vc0,
// T0), the exponent k and the tool material, the user asks for a life and reads the speed, or
// the other way round. OK hands the wanted point back as the new reference; Cancel, Escape and
// the title bar hand back the values that came in.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class SdlgTaylor : public QDialog {
  Q_OBJECT
public:
  explicit SdlgTaylor(QWidget* parent = nullptr);

  // Public variables, set before the dialog is shown and read after it closes.
  double T0 = 0;
  double Vc0 = 0;
  double k = 0;
  int Nature = 0;  // 0 undefined, 1 high-speed steel, 2 carbide, 3 ceramic
  std::string Fam;  // "F" for milling cutters

  // Events.
  void Form_Load();
  void tbOK_Click();
  void tbCancel_Click();
  void cbNature_Click();
  void Champ_GotFocus(int champ);  // 1 tbVc0, 2 tbVc1, 3 tbT0, 4 tbT1, 5 tbK, 6 cbNature
  void tbVc0_Change();
  void tbVc1_Change();
  void tbT0_Change();
  void tbT1_Change();
  void tbK_Change();
  void CalculVitesseCoupe();
  void CalculDureeVie();

  int ChampActif = 0;

  QWidget* pTaylor = nullptr;
  QLabel* imgTaylor = nullptr;
  QLineEdit* tbT0 = nullptr;
  QLineEdit* tbT1 = nullptr;
  QLineEdit* tbVc0 = nullptr;
  QLineEdit* tbVc1 = nullptr;
  QLineEdit* tbK = nullptr;
  QLabel* tK = nullptr;
  QComboBox* cbNature = nullptr;
  QPushButton* tbOK = nullptr;
  QPushButton* tbCancel = nullptr;

private:
  void Restaure();
  double k_ = 0, T0_ = 0, Vc0_ = 0;
  int Nature_ = 0;
};
