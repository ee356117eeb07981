// The documentation-phase form: the values in plain fields; OK and Cancel only hide it.
#include "gui/program/SdlgMirel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace progcn {

SdlgMirel::SdlgMirel(QWidget* parent) : QDialog(parent) {
  setObjectName("SdlgMirel");
  setWindowTitle("PHASE HORS CN");
  auto* f = new QFormLayout(this);
  auto champ = [&](const char* nom, const char* et) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nom);
    f->addRow(QString::fromUtf8(et), e);
    return e;
  };
  tbProcede = champ("tbProcede", "Procédé");
  tbDesignation = champ("tbDesignation", "Désignation");
  tbMachine = champ("tbMachine", "Machine");
  tbTypeMachine = champ("tbTypeMachine", "Type machine");
  tbCommentaire = champ("tbCommentaire", "Commentaire");
  auto* b = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("bOK");
  auto* annule = new QPushButton("Annuler", this);
  annule->setObjectName("bCancel");
  b->addWidget(ok);
  b->addWidget(annule);
  f->addRow(b);
  connect(ok, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(annule, &QPushButton::clicked, this, [this] { bCancel_Click(); });
}

void SdlgMirel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (Modif) {
    tbProcede->setText(QString::number(Procede));
    tbDesignation->setText(QString::fromStdString(Designation));
    tbMachine->setText(QString::fromStdString(Machine));
    tbTypeMachine->setText(QString::number(TypeMachine));
    tbCommentaire->setText(QString::fromStdString(Commentaire));
  }
}

void SdlgMirel::bOK_Click() {
  Designation = tbDesignation->text().toStdString();
  Commentaire = tbCommentaire->text().toStdString();
  Machine = tbMachine->text().toStdString();
  Procede = rt::CInt(std::trunc(rt::Val(tbProcede->text().toStdString())));
  TypeMachine = rt::CInt(std::trunc(rt::Val(tbTypeMachine->text().toStdString())));
  Modif = !Designation.empty();
  hide();
  accept();
}

void SdlgMirel::bCancel_Click() {
  Modif = false;
  hide();
  reject();
}

}  // namespace progcn
