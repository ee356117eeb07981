#pragma once
// The origin-choice dialog "ARDEL - Changement d'origine": the caller fills listOrig, shows it
// modally and reads iOrig (the chosen line + 1, 0 for none).
#include <QDialog>

#include "gui/setup/DlgChangeOrig.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace corvane {

class DlgChangeOrigForm : public QDialog, public DlgChangeOrig {
  Q_OBJECT
public:
  explicit DlgChangeOrigForm(QWidget* parent = nullptr);

  void listOrigAddItem(const std::string& line) override;
  void Show(int modal) override;

  // Handlers.
  void bOK_Click();
  void bCancel_Click();
  void listOrig_DblClick();

  QLabel* Label1;
  QListWidget* listOrig;
  QPushButton* bOK;
  QPushButton* bCancel;
};

}  // namespace corvane
