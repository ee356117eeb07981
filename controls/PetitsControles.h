#pragma once
// The three small controls of VEK_Roza: climb or conventional milling, rotation sense of the
// spindle and of the rotating tool, and coolant. Each is a push button with a 32 x 32 icon and
// a label beside it (SensRot has two such pairs); the host drives them through their members.

#include <QWidget>

class QLabel;
class QPushButton;

namespace vek {

class Avalant : public QWidget {
public:
  explicit Avalant(QWidget* parent = nullptr);
  void SetAvalant(short newaval);
  short GetAvalant() const { return mode_; }
  void bAval_Click();

  QPushButton* bAval;
  QLabel* lAval;

private:
  short mode_ = 1;
};

class SensRot : public QWidget {
public:
  explicit SensRot(QWidget* parent = nullptr);
  void SetSensRot(short sens, short OutilTournant);
  short GetSensRot() const { return sens_; }
  short GetTournant() const { return mode_; }
  void bSens_Click(int i);

  QPushButton* bSens[2];
  QLabel* lSens[2];

private:
  void MontreSens(int i, const char* prefixe);
  short sens_ = 0;
  short mode_ = 0;
  QString tipBroche_, tipOutil_;
};

class Arrosage : public QWidget {
public:
  explicit Arrosage(QWidget* parent = nullptr);
  void SetArrosage(short Arrose);
  short GetArrosage() const { return etat_; }
  void bArro_Click();

  QPushButton* bArro;
  QLabel* lArro;

private:
  void Montre();
  short etat_ = 0;
};

}  // namespace vek
