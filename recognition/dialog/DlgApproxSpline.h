#pragma once
// The approximation settings of sketch curves: arcs or straight segments, maximum deviation and
// minimum element length (millimetres on screen, metres in the library's state).
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forme {

class DlgApproxSpline : public QDialog {
  Q_OBJECT
public:
  explicit DlgApproxSpline(QWidget* parent = nullptr);

  void bOK_Click();
  void bCancel_Click();

  QGroupBox* frApprox = nullptr;
  QRadioButton* opApprox[2] = {nullptr, nullptr};
  QLabel* tTol = nullptr;
  QLineEdit* tbTol = nullptr;
  QLabel* tLong = nullptr;
  QLineEdit* tbLong = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;
};

// The number at the start of a text, a point as decimal separator; no number gives 0.
double ValeurTexte(const std::string& text);

}  // namespace forme
