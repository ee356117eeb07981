#include "gui/setup/SdlgPosition.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace corvane {

namespace {
// Decimal text with a blank before a value that is not negative.
QString AngleText(double v) { return QString::fromStdString(rt::Str(v)); }
}  // namespace

SdlgPosition::SdlgPosition(QWidget* parent) : QDialog(parent) {
  setObjectName("SdlgPosition");
  setWindowTitle(" ARDEL SW - Positionnement");
  setFixedSize(330, 220);
  ListOrigine = new QListWidget(this);
  ListOrigine->setObjectName("ListOrigine");
  ListOrigine->setGeometry(10, 10, 150, 160);
  QLabel** labels[] = {&tAngA, &tAngB, &tAngC};
  QLineEdit** boxes[] = {&tbAngA, &tbAngB, &tbAngC};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    *labels[i] = new QLabel(QString("Angle ") + names[i], this);
    (*labels[i])->setObjectName(QString("tAng") + names[i]);
    (*labels[i])->setGeometry(175, 12 + 32 * i, 60, 20);
    *boxes[i] = new QLineEdit(this);
    (*boxes[i])->setObjectName(QString("tbAng") + names[i]);
    (*boxes[i])->setGeometry(240, 10 + 32 * i, 80, 22);
  }
  auto button = [this](const char* text, const char* name, int x, int y) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    b->setGeometry(x, y, 90, 26);
    return b;
  };
  bPosit = button("Positionner", "bPosit", 175, 110);
  bReInit = button("Réinitialiser", "bReInit", 175, 140);
  bOK = button("OK", "bOK", 60, 185);
  bCancel = button("Annuler", "bCancel", 180, 185);
  connect(bPosit, &QPushButton::clicked, this, [this] { bPosit_Click(); });
  connect(bReInit, &QPushButton::clicked, this, [this] { bReInit_Click(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  Form_Load();
}

void SdlgPosition::Form_Load() {
  tbAngA->setToolTip("Angle A = position angulaire autour de l'axe des X");
  tbAngB->setToolTip("Angle B = position angulaire autour de l'axe des Y");
  tbAngC->setToolTip("Angle C = position angulaire autour de l'axe des Z");
}

void SdlgPosition::WriteInitial() {
  tbAngA->setText(AngleText(initial_[0]));
  tbAngB->setText(AngleText(initial_[1]));
  tbAngC->setText(AngleText(initial_[2]));
}

void SdlgPosition::Form_Activate() {
  try {
    doc = rt::Obj(rt::Obj(padin).CurrentContext()).Model();
    auto& d = rt::Obj(doc);
    origineCour_ = d.NumOrigineCour;
    for (const auto& o : *d.Origines) {
      if (o->NumPhase != d.NumPhaseCour) continue;
      ListOrigine->addItem(QString::fromStdString(o->Nom));
      if (o->NumOrigine == origineCour_) WriteInitial();
    }
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Chargement du dialogue POSITIONNEMENT", r ? r->Description : e.what());
  }
}

bool SdlgPosition::DiffersFrom(const double* v) const {
  const QLineEdit* b[] = {tbAngA, tbAngB, tbAngC};
  for (int i = 0; i < 3; ++i)
    if (rt::Val(b[i]->text().toStdString()) != v[i]) return true;
  return false;
}

void SdlgPosition::bPosit_Click() {
  applied_[0] = rt::Val(tbAngA->text().toStdString());
  applied_[1] = rt::Val(tbAngB->text().toStdString());
  applied_[2] = rt::Val(tbAngC->text().toStdString());
}

void SdlgPosition::bOK_Click() {
  if (DiffersFrom(applied_)) bPosit_Click();
  accept();
}

void SdlgPosition::bReInit_Click() {
  if (!DiffersFrom(initial_)) return;
  WriteInitial();
  bPosit_Click();
}

void SdlgPosition::bCancel_Click() {
  bReInit_Click();
  reject();
}

}  // namespace corvane
