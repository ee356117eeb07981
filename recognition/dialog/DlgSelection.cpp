#include "recognition/dialog/DlgSelection.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include "corvaneutil/FiltreAide.h"
#include "recognition/Global.h"
#include "recognition/internal.h"
#include "runtime/modal.h"
#include "runtime/paths.h"

namespace forme {

namespace {

// Twips of the form designer: 15 a pixel.
QRect Twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

QPushButton* Bouton(QWidget* parent, const char* name, const QRect& r, int) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setGeometry(r);
  b->setIconSize(QSize(32, 32));
  b->setAutoDefault(false);
  return b;
}

void Applique(QPushButton* b, const EtatControle& c) {
  b->setVisible(c.visible);
  b->setEnabled(c.enabled);
  if (!c.picture.empty()) b->setIcon(IconeSelection(c.picture));
  b->setToolTip(QString::fromStdString(c.tooltip));
}

// Runs a handler's work; a failure shows its text and leaves the dialog as it is.
template <class F>
void Piege(const char* step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    rt::ErrorBox(step, Describe(e));
  }
}

}  // namespace

QIcon IconeSelection(const std::string& name) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A face strip in grey, the selected part in blue, an arrow telling the way.
  p.setPen(QPen(Qt::darkGray, 1));
  p.setBrush(QColor(200, 200, 200));
  const QColor bleu(30, 90, 200);
  auto fleche = [&](QPointF from, QPointF to) {
    p.setPen(QPen(bleu, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 2);
    head.lineTo(to - d * 6 + n * 5);
    head.lineTo(to - d * 6 - n * 5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(bleu);
    p.drawPath(head);
  };
  if (name == "SEL_GAUCHE") {
    p.drawRect(14, 8, 14, 16);
    fleche(QPointF(20, 16), QPointF(6, 16));
  } else if (name == "SEL_DROITE") {
    p.drawRect(4, 8, 14, 16);
    fleche(QPointF(12, 16), QPointF(26, 16));
  } else if (name == "SEL_BOUCLE") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(bleu, 3));
    p.drawRoundedRect(6, 6, 20, 20, 5, 5);
  } else if (name == "SEL_HAUT") {
    p.drawRect(8, 18, 16, 10);
    fleche(QPointF(16, 22), QPointF(16, 6));
  } else if (name == "SEL_BAS") {
    p.drawRect(8, 4, 16, 10);
    fleche(QPointF(16, 10), QPointF(16, 26));
  } else if (name == "SEL_ANNULE") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(8, 8, 16, 16), 90 * 16, 270 * 16);
    fleche(QPointF(16, 8), QPointF(10, 8));
  }
  return QIcon(pm);
}

DlgSelection::DlgSelection(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgSelection");
  setWindowTitle("SELECTION DES FACES");
  setFixedSize(3135 / 15, 1455 / 15);
  bSGauche = Bouton(this, "bSGauche", Twips(120, 120, 615, 615), 0);
  bSBoucle = Bouton(this, "bSBoucle", Twips(720, 120, 615, 615), 1);
  bSDroite = Bouton(this, "bSDroite", Twips(1320, 120, 615, 615), 2);
  bSAnnule = Bouton(this, "bSAnnule", Twips(2040, 120, 975, 375), 3);
  bOK = Bouton(this, "bOK", Twips(2040, 970, 975, 375), 4);
  bOK->setText("OK");
  bCancel = Bouton(this, "bCancel", Twips(2040, 547, 975, 375), 5);
  bCancel->setText("Annuler");
  bSBas = Bouton(this, "bSBas", Twips(720, 720, 615, 615), 6);
  setTabOrder(bSGauche, bSBoucle);
  setTabOrder(bSBoucle, bSDroite);
  setTabOrder(bSDroite, bSAnnule);
  setTabOrder(bSAnnule, bOK);
  setTabOrder(bOK, bCancel);
  setTabOrder(bCancel, bSBas);
  connect(bSGauche, &QPushButton::clicked, this, [this] { bSGauche_Click(); });
  connect(bSDroite, &QPushButton::clicked, this, [this] { bSDroite_Click(); });
  connect(bSBoucle, &QPushButton::clicked, this, [this] { bSBoucle_Click(); });
  connect(bSBas, &QPushButton::clicked, this, [this] { bSBas_Click(); });
  connect(bSAnnule, &QPushButton::clicked, this, [this] { bSAnnule_Click(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
}

DlgSelection::~DlgSelection() = default;

void DlgSelection::Form_Activate() {
  try {
    HelpFile = rt::DirInstall() + "Ardel_sw.chm";
    HelpContextID = 6500;
    etat_.TypeSel = TypeSel;
    const auto c = ActivationSelection(etat_);
    Applique(bSGauche, c.bSGauche);
    Applique(bSBoucle, c.bSBoucle);
    Applique(bSDroite, c.bSDroite);
    Applique(bSAnnule, c.bSAnnule);
    Applique(bSBas, c.bSBas);
    filtreAide_.Installe();
  } catch (const std::exception& e) {
    hide();
    rt::ErrorBox("Chargement du dialogue de sélection de faces", Describe(e));
  }
}

void DlgSelection::Fin(bool changed) {
  if (!changed) {
    rt::Beep();
    return;
  }
  AfficheSelection(AssyDoc, compon);
  bSAnnule->setEnabled(true);
}

void DlgSelection::bSGauche_Click() {
  Piege("Propagation sélection avant profil", [&] { Fin(SelectionPrecedente(etat_)); });
}

void DlgSelection::bSDroite_Click() {
  Piege("Propagation sélection après profil", [&] { Fin(SelectionSuivante(etat_)); });
}

void DlgSelection::bSBoucle_Click() {
  Piege("Sélection du profil complet", [&] {
    Fin(SelectionProfil(etat_));
    TypeSel = etat_.TypeSel;
  });
}

void DlgSelection::bSBas_Click() {
  Piege("Sélection du bas", [&] { Fin(SelectionBas(etat_)); });
}

void DlgSelection::bSAnnule_Click() {
  Piege("Annulation de sélection", [&] {
    const bool reste = AnnulationSelection(etat_);
    bSAnnule->setEnabled(reste);
    AfficheSelection(AssyDoc, compon);
  });
}

void DlgSelection::bOK_Click() {
  Piege("Validation de la sélection", [&] {
    filtreAide_.Retire();
    ValidationSelection(etat_);
    TypeSel = etat_.TypeSel;
    Valid = etat_.Valid;
    hide();
    accept();
  });
}

void DlgSelection::bCancel_Click() {
  filtreAide_.Retire();
  Valid.clear();
  etat_.Valid.clear();
  hide();
  reject();
}

void MontreDlgSelection(const std::shared_ptr<cad::ModelDoc>& assyDoc, const std::shared_ptr<cad::Component>& compon,
                        int& typeSel, std::string& valid) {
  DlgSelection dlg;
  dlg.compon = compon;
  dlg.AssyDoc = assyDoc;
  dlg.TypeSel = typeSel;
  dlg.Form_Activate();
  rt::RunModal(dlg);
  typeSel = dlg.TypeSel;
  valid = dlg.Valid;
}

}  // namespace forme
