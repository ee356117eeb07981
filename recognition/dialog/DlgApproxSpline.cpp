#include "recognition/dialog/DlgApproxSpline.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cctype>
#include <charconv>

#include "corvaneutil/CorvaneUtil.h"
#include "recognition/Esquisse.h"
#include "recognition/Global.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace forme {

double ValeurTexte(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string n;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n += text[i++];
  bool point = false, chiffre = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      n += c;
      chiffre = true;
    } else if (c == '.' && !point) {
      n += c;
      point = true;
    } else {
      break;
    }
  }
  if (!chiffre) return 0;
  // from_chars never looks at the locale: under a decimal comma stod would stop at the point.
  if (n[0] == '+') n.erase(0, 1);
  double v = 0;
  std::from_chars(n.data(), n.data() + n.size(), v);
  return v;
}

DlgApproxSpline::DlgApproxSpline(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgApproxSpline");
  setWindowTitle(QString::fromUtf8("Approximation des Splines"));
  frApprox = new QGroupBox(QString::fromUtf8("Approximation par"), this);
  frApprox->setObjectName("frApprox");
  auto* fl = new QVBoxLayout(frApprox);
  const char* captions[2] = {"Arcs de cercle", "Segments de droite"};
  for (int k = 0; k < 2; ++k) {
    opApprox[k] = new QRadioButton(QString::fromUtf8(captions[k]), frApprox);
    opApprox[k]->setObjectName(QString("opApprox_%1").arg(k));
    fl->addWidget(opApprox[k]);
  }
  tTol = new QLabel(QString::fromUtf8("Déviation maximale"), this);
  tTol->setObjectName("tTol");
  tbTol = new QLineEdit(this);
  tbTol->setObjectName("tbTol");
  tLong = new QLabel(QString::fromUtf8("Longueur minimale des segments"), this);
  tLong->setObjectName("tLong");
  tbLong = new QLineEdit(this);
  tbLong->setObjectName("tbLong");
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  auto* g = new QGridLayout;
  g->addWidget(tTol, 0, 0);
  g->addWidget(tbTol, 0, 1);
  g->addWidget(tLong, 1, 0);
  g->addWidget(tbLong, 1, 1);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(bOK);
  b->addWidget(bCancel);
  auto* v = new QVBoxLayout(this);
  v->addWidget(frApprox);
  v->addLayout(g);
  v->addLayout(b);
  setFixedSize(sizeHint());
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });

  // Load: the defaults while no deviation is stored; the option always starts on arcs.
  auto& st = Global();
  if (st.TolApprox == 0) {
    st.TolApprox = 0.0005;
    st.LongMinApprox = 0.002;
  }
  opApprox[0]->setChecked(true);
  tbTol->setText(QString::fromStdString(corvane::FormatNombre(st.TolApprox * 1000)));
  tbLong->setText(QString::fromStdString(corvane::FormatNombre(st.LongMinApprox * 1000)));
}

// A deviation not above 0 or a negative length would be refused by the approximation and the
// curve would drop out of the profile: refused here, the dialog stays.
void DlgApproxSpline::bOK_Click() {
  const double tol = ValeurTexte(tbTol->text().toStdString());
  const double lg = ValeurTexte(tbLong->text().toStdString());
  if (!(tol > 0)) {
    rt::MsgBox("Déviation maximale : valeur incorrecte", rt::vbExclamation, "ARDEL");
    tbTol->setFocus();
    return;
  }
  if (lg < 0) {
    rt::MsgBox("Longueur minimale des segments : valeur incorrecte", rt::vbExclamation, "ARDEL");
    tbLong->setFocus();
    return;
  }
  auto& st = Global();
  st.TolApprox = tol / 1000;
  st.LongMinApprox = lg / 1000;
  st.ModeApprox = opApprox[0]->isChecked() ? 0 : 1;
  hide();
  accept();
}

void DlgApproxSpline::bCancel_Click() {
  hide();
  reject();
}

void MontreApproxSpline() {
  DlgApproxSpline d;
  rt::RunModal(d);
}

}  // namespace forme
