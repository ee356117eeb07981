#include "controls/PetitsControles.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "controls/VekUtil.h"

namespace vek {

namespace {
QPushButton* Bouton(QWidget* parent, const QString& name, int left, int top) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  Place(b, left, top, 615, 615);
  return b;
}
QLabel* Etiquette(QWidget* parent, const QString& name, int left, int top) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  Place(l, left, top, 1500, 615);
  return l;
}
// Its children stand where their twips put them: the control asks for room for all of them,
// or a layout would give it less and cut its caption.
void Enveloppe(QWidget* w) {
  QRect r(0, 0, 0, 0);
  for (auto* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) r = r.united(c->geometry());
  w->setMinimumSize(r.right() + 1, r.bottom() + 1);
}
}  // namespace

// ---- Avalant -------------------------------------------------------------------------------

Avalant::Avalant(QWidget* parent) : QWidget(parent) {
  setObjectName("Avalant");
  bAval = Bouton(this, "bAval", 0, 0);
  lAval = Etiquette(this, "lAval", 660, 0);
  const QString tip = "Choisit le mode de travail en Avalant ou en Opposition";
  bAval->setToolTip(tip);
  lAval->setToolTip(tip);
  MontreIcone(bAval, "AVALANT");
  lAval->setText("Avalant");
  connect(bAval, &QPushButton::clicked, this, [this] { bAval_Click(); });
  Enveloppe(this);
}

void Avalant::bAval_Click() {
  if (mode_ != 1) {
    mode_ = 1;
    MontreIcone(bAval, "AVALANT");
    lAval->setText("Avalant");
  } else {
    mode_ = 0;
    MontreIcone(bAval, "OPPOSITION");
    lAval->setText("Opposition");
  }
}

void Avalant::SetAvalant(short v) {
  if (v == -1) {
    bAval->hide();
    lAval->hide();
  } else if (v == 0 || v == 1) {
    bAval->show();
    lAval->show();
    mode_ = v == 0 ? 1 : 0;  // the click then toggles it to the value asked
    bAval_Click();
  }
}

// ---- SensRot -------------------------------------------------------------------------------

namespace {
const char* Lettre(short s) { return s < 0 ? "H" : (s == 0 ? "A" : "T"); }
const char* Mot(short s) { return s < 0 ? "Horaire" : (s == 0 ? "Arrêt" : "Trigo"); }
}  // namespace

SensRot::SensRot(QWidget* parent) : QWidget(parent) {
  setObjectName("SensRot");
  tipBroche_ = "Sens de Rotation de la broche";
  tipOutil_ = "Sens de Rotation de l'outil";
  for (int i = 0; i < 2; ++i) {
    bSens[i] = Bouton(this, QString("bSens_%1").arg(i), 0, i * 660);
    lSens[i] = Etiquette(this, QString("lSens_%1").arg(i), 660, i * 660);
    lSens[i]->setText("Horaire");
    connect(bSens[i], &QPushButton::clicked, this, [this, i] { bSens_Click(i); });
  }
  Enveloppe(this);
}

void SensRot::MontreSens(int i, const char* prefixe) {
  MontreIcone(bSens[i], std::string(prefixe) + Lettre(sens_));
  lSens[i]->setText(QString::fromUtf8(Mot(sens_)));
}

void SensRot::SetSensRot(short sens, short OutilTournant) {
  sens_ = std::clamp<short>(sens, -1, 1);
  mode_ = std::clamp<short>(OutilTournant, -1, 3);
  int actif = 0;
  const char* prefixe = "SROT_T_";
  switch (mode_) {
    case -1:
      for (int i = 0; i < 2; ++i) bSens[i]->hide(), lSens[i]->hide();
      break;
    case 0:
    case 1:
      bSens[0]->show(), lSens[0]->show();
      bSens[1]->hide(), lSens[1]->hide();
      bSens[0]->setToolTip(mode_ == 0 ? tipBroche_ : tipOutil_);
      prefixe = mode_ == 0 ? "SROT_T_" : "SROT_F_";
      break;
    case 2:
      for (int i = 0; i < 2; ++i) bSens[i]->show(), lSens[i]->show();
      bSens[0]->setToolTip(tipBroche_);
      bSens[1]->setToolTip(tipOutil_);
      MontreIcone(bSens[1], "SROT_F_OFF");
      lSens[1]->setText("Fixe");
      break;
    case 3:
      for (int i = 0; i < 2; ++i) bSens[i]->show(), lSens[i]->show();
      bSens[0]->setToolTip(tipBroche_);
      bSens[1]->setToolTip(tipOutil_);
      MontreIcone(bSens[0], "SROT_T_OFF");
      lSens[0]->setText(QString::fromUtf8("Arrêt"));
      actif = 1;
      prefixe = "SROT_F_";
      break;
  }
  if (mode_ != -1 && sens > -2) MontreSens(actif, prefixe);
}

void SensRot::bSens_Click(int i) {
  const int actif = mode_ == 3 ? 1 : 0;
  if (i == actif) {
    sens_ = sens_ >= 1 ? -1 : static_cast<short>(sens_ + 1);
  } else if (i == 0) {
    MontreIcone(bSens[1], "SROT_F_OFF");
    lSens[1]->setText("Fixe");
    mode_ = 2;
  } else {
    MontreIcone(bSens[0], "SROT_T_OFF");
    lSens[0]->setText(QString::fromUtf8("Arrêt"));
    mode_ = 3;
  }
  MontreSens(i, (mode_ == 0 || mode_ == 2) ? "SROT_T_" : "SROT_F_");
}

// ---- Arrosage ------------------------------------------------------------------------------

Arrosage::Arrosage(QWidget* parent) : QWidget(parent) {
  setObjectName("Arrosage");
  bArro = Bouton(this, "bArro", 0, 0);
  lArro = Etiquette(this, "lArro", 660, 0);
  bArro->setToolTip(QString::fromUtf8("Active ou désactive l'arrosage"));
  lArro->setText(QString::fromUtf8("Arrêt Arrosage"));
  connect(bArro, &QPushButton::clicked, this, [this] { bArro_Click(); });
  Enveloppe(this);
}

void Arrosage::Montre() {
  static const char* textes[] = {"Arrêt arrosage", "Arrosage 1", "Arrosage 2", "Arrosage 1 et 2"};
  MontreIcone(bArro, "ARRO_" + std::to_string(etat_));
  lArro->setText(QString::fromUtf8(textes[etat_]));
}

void Arrosage::bArro_Click() {
  etat_ = static_cast<short>(etat_ + 1);
  if (etat_ >= 4 || etat_ < 0) etat_ = 0;
  Montre();
}

void Arrosage::SetArrosage(short v) {
  etat_ = std::clamp<short>(v, -1, 3);
  if (etat_ == -1) {
    bArro->hide();
    lArro->hide();
    return;
  }
  bArro->show();
  lArro->show();
  Montre();
}

}  // namespace vek
