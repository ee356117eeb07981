#pragma once
// The positioning dialog " ARDEL SW - Positionnement": the origins of the current phase and
// three angles A, B, C. Nothing in the system opens it and nothing reads the angles it keeps.
#include <QDialog>

#include "host/IDMAddIns.h"

class ModeleDocument;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane {

// No signals or slots of its own: its handlers are connected through lambdas.
class SdlgPosition : public QDialog {
public:
  explicit SdlgPosition(QWidget* parent = nullptr);

  host::AddInsRef padin;
  host::AppRef pap;

  // Handlers.
  void Form_Load();
  void Form_Activate();
  void bPosit_Click();
  void bOK_Click();
  void bReInit_Click();
  void bCancel_Click();

  QListWidget* ListOrigine;
  QLabel* tAngA;
  QLabel* tAngB;
  QLabel* tAngC;
  QLineEdit* tbAngA;
  QLineEdit* tbAngB;
  QLineEdit* tbAngC;
  QPushButton* bPosit;
  QPushButton* bReInit;
  QPushButton* bOK;
  QPushButton* bCancel;

  // The angles applied by bPosit (degrees).
  double Applied(int i) const { return applied_[i]; }

private:
  void WriteInitial();
  bool DiffersFrom(const double* v) const;
  std::shared_ptr<ModeleDocument> doc;
  double initial_[3] = {0, 0, 0};  // nothing gives them a value
  double applied_[3] = {0, 0, 0};
  long origineCour_ = 0;
};

}  // namespace corvane
