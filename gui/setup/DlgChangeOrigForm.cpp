#include "gui/setup/DlgChangeOrigForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "runtime/modal.h"

namespace corvane {

// 15 twips a pixel.
DlgChangeOrigForm::DlgChangeOrigForm(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgChangeOrig");
  setWindowTitle("ARDEL - Changement d'origine");
  setFixedSize(260, 230);
  Label1 = new QLabel("Sélectionner la nouvelle origine", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(10, 8, 240, 18);
  listOrig = new QListWidget(this);
  listOrig->setObjectName("listOrig");
  listOrig->setGeometry(10, 30, 240, 150);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bOK->setGeometry(30, 192, 90, 26);
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  bCancel->setGeometry(140, 192, 90, 26);
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  connect(listOrig, &QListWidget::itemDoubleClicked, this, [this] { listOrig_DblClick(); });
  iOrig = 0;  // loading the form
}

void DlgChangeOrigForm::listOrigAddItem(const std::string& line) {
  listOrig->addItem(QString::fromStdString(line));
}

void DlgChangeOrigForm::Show(int) {
  iOrig = 0;  // closing the window any other way leaves 0
  rt::RunModal(*this);
}

void DlgChangeOrigForm::bOK_Click() {
  const int row = listOrig->currentItem() && listOrig->currentItem()->isSelected() ? listOrig->currentRow() : -1;
  iOrig = static_cast<short>(row + 1);
  accept();
}

void DlgChangeOrigForm::listOrig_DblClick() { bOK_Click(); }

void DlgChangeOrigForm::bCancel_Click() {
  iOrig = 0;
  reject();
}

}  // namespace corvane
