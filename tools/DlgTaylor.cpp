/*
 * Lets the user work out a cutting speed or a tool life from a reference point and the exponent k.
 * The caller sets Vc0, T0, k, Nature and Fam, then calls Form_Load, which the constructor does not
 * do. ChampActif holds the number of the field in use, and the change handlers compute only when
 * it is their own, so a box written by the code does not set off another calculation. OK returns
 * the wanted point in Vc0 and T0; Cancel puts back the values saved at loading.
 */
#include "tools/DlgTaylor.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "tools/BanqueCoupe.h"

namespace {

// The dialog reports the step and the error's description.
template <class F>
void Piege(const char* etape, F&& f) {
  // The callers are slots and event handlers, and an exception must not pass from them into Qt.
  try {
    f();
  } catch (const std::exception&) {
    rt::ErrorBox(etape, rt::CurrentError().Description);
  }
}

double Lu(const QLineEdit* e) { return rt::Val(e->text().toStdString()); }
QString Texte(double v) { return QString::fromStdString(rt::CStr(v)); }

// Reports which object got the focus through a callback, and returns false so that the object
// still handles the event.
class FiltreFocus : public QObject {
public:
  FiltreFocus(QObject* parent, std::function<void(QObject*)> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) f_(o);
    return false;
  }

private:
  std::function<void(QObject*)> f_;
};

// The position in the list is the value of Nature, 0 to 3, the range Form_Load checks.
const char* const kNatures[4] = {"Nature Outil non définie", "Acier Rapide", "Carbure", "Céramique"};

}  // namespace

SdlgTaylor::SdlgTaylor(QWidget* parent) : QDialog(parent) {
  setObjectName("SdlgTaylor");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Usure d'outil"));
  auto* top = new QVBoxLayout(this);
  // The graph of the law with the value boxes over it: lives on the vertical axis, speeds on
  // the horizontal one, the reference point in yellow, the wanted point in light green.
  pTaylor = new QWidget(this);
  pTaylor->setObjectName("pTaylor");
  pTaylor->setFixedSize(360, 270);
  top->addWidget(pTaylor);
  imgTaylor = new QLabel(pTaylor);
  imgTaylor->setObjectName("imgTaylor");
  imgTaylor->setGeometry(0, 0, 360, 270);
  // Boxes are children of the graph area at fixed positions. The picture label was created before
  // them, so they appear on top of it.
  auto boite = [&](const char* nom, int x, int y, const char* fond) {
    auto* e = new QLineEdit(pTaylor);
    e->setObjectName(nom);
    e->setGeometry(x, y, 50, 22);
    e->setStyleSheet(QString("background-color: %1").arg(fond));
    return e;
  };
  tbT1 = boite("tbT1", 4, 70, "#C0FFC0");
  tbT0 = boite("tbT0", 4, 150, "#FFFF80");
  tbVc1 = boite("tbVc1", 120, 244, "#C0FFC0");
  tbVc0 = boite("tbVc0", 240, 244, "#FFFF80");
  tK = new QLabel("k=", pTaylor);
  tK->setObjectName("tK");
  tK->setGeometry(170, 120, 20, 22);
  tbK = new QLineEdit(pTaylor);
  tbK->setObjectName("tbK");
  tbK->setGeometry(190, 120, 50, 22);
  cbNature = new QComboBox(pTaylor);
  cbNature->setObjectName("cbNature");
  cbNature->setGeometry(150, 4, 200, 24);
  auto* boutons = new QHBoxLayout;
  top->addLayout(boutons);
  boutons->addStretch();
  tbOK = new QPushButton("OK", this);
  tbOK->setObjectName("tbOK");
  tbCancel = new QPushButton("Annuler", this);
  tbCancel->setObjectName("tbCancel");
  boutons->addWidget(tbOK);
  boutons->addWidget(tbCancel);
  // Without this, Enter in a value box would press a button and could close the dialog.
  tbOK->setAutoDefault(false);
  tbCancel->setAutoDefault(false);
  connect(tbOK, &QPushButton::clicked, this, [this] { tbOK_Click(); });
  connect(tbCancel, &QPushButton::clicked, this, [this] { tbCancel_Click(); });
  // activated comes only from the user's choice, not from setCurrentIndex, so Form_Load has to
  // call the handler itself.
  connect(cbNature, &QComboBox::activated, this, [this](int) { cbNature_Click(); });
  // textChanged also fires on setText, which is why each handler checks ChampActif before
  // computing.
  connect(tbVc0, &QLineEdit::textChanged, this, [this] { tbVc0_Change(); });
  connect(tbVc1, &QLineEdit::textChanged, this, [this] { tbVc1_Change(); });
  connect(tbT0, &QLineEdit::textChanged, this, [this] { tbT0_Change(); });
  connect(tbT1, &QLineEdit::textChanged, this, [this] { tbT1_Change(); });
  connect(tbK, &QLineEdit::textChanged, this, [this] { tbK_Change(); });
  // Numbers the fields 1 to 6 in the order of this array; Champ_GotFocus and the change handlers
  // depend on that order.
  auto* filtre = new FiltreFocus(this, [this](QObject* o) {
    const QObject* champs[6] = {tbVc0, tbVc1, tbT0, tbT1, tbK, cbNature};
    for (int i = 0; i < 6; ++i)
      if (o == champs[i]) Champ_GotFocus(i + 1);
  });
  for (QWidget* w : std::initializer_list<QWidget*>{tbVc0, tbVc1, tbT0, tbT1, tbK, cbNature})
    w->installEventFilter(filtre);
}

void SdlgTaylor::Form_Load() {
  Piege("Chargement du dialogue Usure Outil", [&] {
    // Saved before anything below changes them, so Restaure returns the caller's k with its
    // original sign.
    k_ = k;
    T0_ = T0;
    Vc0_ = Vc0;
    Nature_ = Nature;
    // 0 matches no field, so filling the boxes triggers no calculation.
    ChampActif = 0;
    tbT0->setText(Texte(vekoutil::ArrondiPair(T0, 0)));
    tbVc0->setText(Texte(vekoutil::ArrondiPair(Vc0, 0)));
    // The exponent is kept negative throughout the dialog: 0.25 from the caller becomes -0.25.
    if (k > 0) k = -k;
    // If the text changes, tbK_Change runs at once and reads k back, so k takes the rounded value.
    tbK->setText(Texte(vekoutil::ArrondiPair(k, 2)));
    tbVc1->clear();
    tbT1->clear();
    // A reference value supplied by the caller is locked; one left at zero can be typed in.
    if (T0 > 0) tbT0->setEnabled(false);
    if (Vc0 > 0) tbVc0->setEnabled(false);
    const std::string image = corvane::DirInstall + "VEKOutil\\jpeg\\Taylor.jpg";
    if (corvane::FichierExiste(image, 0) >= 1)
      imgTaylor->setPixmap(QPixmap(QString::fromStdString(rt::NativePath(image).string())));
    cbNature->blockSignals(true);
    cbNature->clear();
    for (const char* n : kNatures) cbNature->addItem(QString::fromUtf8(n));
    // Adding the first item to an empty combo box selects it, so the selection is removed again.
    cbNature->setCurrentIndex(-1);
    cbNature->blockSignals(false);
    ChampActif = 6;
    // A nature outside the list cannot be selected: the opening stops here. -1 selects
    // nothing, which is no change of the list: k stays as its box shows it.
    if (Nature < -1 || Nature > 3) rt::Raise(380, "Valeur de propriété non valide");
    if (Nature >= 0) {
      cbNature->setCurrentIndex(Nature);
      // Replaces the k shown above with the exponent for this nature and Fam.
      cbNature_Click();
    }
    ChampActif = 0;
  });
}

void SdlgTaylor::cbNature_Click() {
  Piege("Choix de la nature de l'Outil", [&] {
    Nature = cbNature->currentIndex();
    k = vekoutil::ExposantTaylor(Nature, Fam);
    // Acts as if the user had typed in the k box, so that the new text recalculates the speed. It
    // goes back to 0 afterwards.
    ChampActif = 5;
    // An exponent that is not negative counts as none, and the box is left empty.
    tbK->setText(k < 0 ? Texte(k) : QString());
    ChampActif = 0;
  });
}

void SdlgTaylor::Champ_GotFocus(int champ) {
  QLineEdit* boites[5] = {tbVc0, tbVc1, tbT0, tbT1, tbK};
  // Runs before ChampActif changes. Coming from tbT1 into a tbVc0 that shows "0", the clearing is
  // seen with field 4 active, so tbVc0_Change computes nothing.
  if (champ >= 1 && champ <= 5 && boites[champ - 1]->text() == "0") boites[champ - 1]->clear();
  ChampActif = champ;
}

void SdlgTaylor::tbVc0_Change() {
  if (ChampActif == 1) CalculVitesseCoupe();
}
// The only edit that solves for the life; changes to the other four boxes solve for the speed.
void SdlgTaylor::tbVc1_Change() {
  if (ChampActif == 2) CalculDureeVie();
}
void SdlgTaylor::tbT0_Change() {
  if (ChampActif == 3) CalculVitesseCoupe();
}
void SdlgTaylor::tbT1_Change() {
  if (ChampActif == 4) CalculVitesseCoupe();
}

void SdlgTaylor::tbK_Change() {
  k = Lu(tbK);
  // A positive entry is turned round: 0.25 is rewritten as -0.25. The rewrite calls this handler
  // again, and as the value is then negative, it goes no deeper.
  if (k > 0) {
    k = -k;
    tbK->setText(Texte(vekoutil::ArrondiPair(k, 2)));
  }
  if (ChampActif == 5) CalculVitesseCoupe();
}

void SdlgTaylor::CalculVitesseCoupe() {
  Piege("Calcul de la Vitesse de coupe", [&] {
    const double vc0 = std::fabs(Lu(tbVc0)), t0 = std::fabs(Lu(tbT0)), t1 = std::fabs(Lu(tbT1));
    // Signs are forced rather than refused: k negative, speeds and lives positive.
    const double kk = -std::fabs(Lu(tbK));
    Vc0 = vc0;
    T0 = t0;
    k = kk;
    const auto vc1 = vekoutil::VitesseTaylor(vc0, t0, t1, kk);
    // No result from VitesseTaylor empties the box instead of leaving an old speed there. Writing
    // it does not start CalculDureeVie, since that needs field 2 active.
    tbVc1->setText(vc1 ? Texte(*vc1) : QString());
  });
}

// The reverse of CalculVitesseCoupe: the wanted speed is given and the life is found. Field 2 is
// active here, so writing tbT1 does not start the speed calculation.
void SdlgTaylor::CalculDureeVie() {
  Piege("Calcul de la durée de vie de l'Outil", [&] {
    const double vc0 = std::fabs(Lu(tbVc0)), t0 = std::fabs(Lu(tbT0)), vc1 = std::fabs(Lu(tbVc1));
    const double kk = -std::fabs(Lu(tbK));
    Vc0 = vc0;
    T0 = t0;
    k = kk;
    const auto t1 = vekoutil::DureeVieTaylor(vc0, t0, vc1, kk);
    tbT1->setText(t1 ? Texte(*t1) : QString());
  });
}

void SdlgTaylor::tbOK_Click() {
  Piege("Validation de dialogue Usure Outil", [&] {
    Vc0 = std::fabs(Lu(tbVc0));
    const double vc1 = std::fabs(Lu(tbVc1));
    T0 = std::fabs(Lu(tbT0));
    const double t1 = std::fabs(Lu(tbT1));
    k = -std::fabs(Lu(tbK));
    Nature = cbNature->currentIndex();
    // Both coordinates of the wanted point must be above zero; otherwise the dialog stays open.
    if (vc1 <= 0 || t1 <= 0) {
      rt::MsgBox("VALEURS INCORRECTES", rt::vbExclamation, "ARDEL");
      return;
    }
    // The wanted point replaces the reference in the results. With a reference of 200 for 15 and a
    // wanted point of 250 for 8, the caller gets Vc0 = 250 and T0 = 8.
    Vc0 = vc1;
    T0 = t1;
    accept();
  });
}

// Needed because the handlers write k, T0, Vc0 and Nature while the user is still editing. Only
// meaningful after Form_Load has saved them.
void SdlgTaylor::Restaure() {
  k = k_;
  T0 = T0_;
  Vc0 = Vc0_;
  Nature = Nature_;
}

void SdlgTaylor::tbCancel_Click() {
  Restaure();
  reject();
}
