// The tool dialog's cutting conditions: Vc, N, f, Z and Vf kept consistent while the user types,
// the speed mode and its calculator, the roughness, the linked identification fields, the
// workpiece material of the bank tab and the Taylor-law dialog.
//
// A text set by code raises a field's change handling as typing does; ChampActif (the focus
// code of the field being edited) confines each recomputation to that field.
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "tools/BanqueCoupe.h"
#include "tools/DlgOutil.h"
#include "tools/DlgTaylor.h"
#include "tools/Piege.h"

using vekoutil::Piege;

namespace {

// Builds the cutting-conditions tab and holds the handlers that recompute its figures. The dialog
// connects textChanged of the fields to these handlers, and a focus filter records in ChampActif
// which group of fields is being edited. A handler that finds its own code there writes the
// dependent fields; their handlers run at once but see a foreign code and do not write back, which
// ends the cascade. The copies on the bank tab are refreshed outside that test.
// ConstruitConditions has to run first, since the other methods use the widgets and label names it
// sets up.
constexpr double kPi = 3.14159265358979;

std::string S(const QString& q) { return q.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Fn(double v) { return Q(corvane::FormatNombre(v)); }

// Focus entering a line edit, reported by its name.
class FiltreFocus : public QObject {
public:
  FiltreFocus(QObject* parent, std::function<void(const std::string&)> f) : QObject(parent), f_(std::move(f)) {}
  // The filter runs before the field handles the event itself; returning false lets the event go
  // on to the field, which would otherwise not take the focus normally.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) f_(S(o->objectName()));
    return false;
  }

private:
  std::function<void(const std::string&)> f_;
};

// The label left of a field in its grid, if any.
QLabel* EtiquetteDe(QWidget* champ) {
  if (!champ->parentWidget()) return nullptr;
  // A page can hold several grids, nested layouts included, so each one is asked; indexOf gives -1
  // for a grid that does not hold the field directly.
  for (auto* g : champ->parentWidget()->findChildren<QGridLayout*>()) {
    const int i = g->indexOf(champ);
    if (i < 0) continue;
    int r = 0, c = 0, rs = 0, cs = 0;
    g->getItemPosition(i, &r, &c, &rs, &cs);
    // A field in column 0 has nothing on its left. The cell beside it may also be empty or hold
    // something other than a label; both cases give null as well.
    if (c < 1) return nullptr;
    auto* it = g->itemAtPosition(r, c - 1);
    return it ? qobject_cast<QLabel*>(it->widget()) : nullptr;
  }
  return nullptr;
}

}  // namespace

// Fields read by the recomputations: the leading number of the text, as its absolute value.
static double Lu(const DlgOutil& d, const char* nom) { return std::fabs(rt::Val(S(d.Champ(nom)->text()))); }

// Works on the second page of SSTab1, which must already have a box layout because the cast below
// is unchecked. Widgets come first and connections last, so nothing set during construction
// reaches the handlers connected here.
void DlgOutil::ConstruitConditions() {
  QWidget* t1 = SSTab1->widget(1);
  // Captions of the cutting fields; the labels that the speed mode hides get their names.
  const struct {
    const char* champ;
    const char* nom;
    const char* texte;
  } etiquettes[] = {{"tbVc", "tVc", "Vc m/min"},        {"tbFb", "tFb", "N tr/min"},
                    {"tbVf", "tVf", "Vf mm/min"},       {"tbDiamPiece", "tDiamPiece", "Diamètre pièce"},
                    {"tbNbDent", "tNbDent", "Nombre de dents"}, {"tbRayPlaq", "tRayPlaq", "Rayon plaquette"},
                    {"tbFreqMax", "tFreqMax", "Fréquence Maxi tr/min"},
                    {"tbApMaxi", "tApMaxi", "Profondeur de Passe Maxi"},
                    {"tbNumOut", "tNumOut", "Numéro d'outil"}, {"tbCor1", "tCor1", "Correcteur"}};
  for (const auto& e : etiquettes)
    if (QLabel* l = EtiquetteDe(Champ(e.champ))) {
      // bVcc_Click later finds tFb, tVf and tDiamPiece by these names to hide or show them with
      // their fields.
      l->setObjectName(e.nom);
      l->setText(QString::fromUtf8(e.texte));
    }
  Champ("tbRayonBec")->setToolTip(QString::fromUtf8("Rayon du bec de l'outil"));

  // The constant-cutting-speed calculator, the Taylor button and the roughness captions.
  auto* rangee = new QHBoxLayout;
  static_cast<QBoxLayout*>(t1->layout())->addLayout(rangee);
  pFreqVcc = new QGroupBox(QString::fromUtf8("Vitesse de coupe constante"), t1);
  pFreqVcc->setObjectName("pFreqVcc");
  pFreqVcc->setToolTip(QString::fromUtf8("Calcule de la fréquence de broche en Vitesse de Coupe Constante"));
  auto* g = new QGridLayout(pFreqVcc);
  auto* img = new QLabel(pFreqVcc);
  img->setObjectName("imgFreqVcc");
  img->setToolTip(pFreqVcc->toolTip());
  const std::string vcc = corvane::DirInstall + "vekoutil\\jpeg\\vcc.jpg";
  if (corvane::FichierExiste(vcc, 0) >= 1) img->setPixmap(QPixmap(Q(rt::NativePath(vcc).string())));
  g->addWidget(img, 0, 0, 3, 1);
  // Adds one captioned line to the calculator. The field enters champs under its object name
  // before the handler table below asks Champ for it.
  auto champ = [&](const char* nom, const char* tip, const char* texte, int ligne) {
    auto* e = new QLineEdit(pFreqVcc);
    e->setObjectName(nom);
    e->setToolTip(QString::fromUtf8(tip));
    e->setFixedWidth(70);
    champs[nom] = e;
    g->addWidget(new QLabel(QString::fromUtf8(texte), pFreqVcc), ligne, 1);
    g->addWidget(e, ligne, 2);
  };
  champ("tbDvcc", "Diamètre de la pièce en mm", "Diamètre", 0);
  champ("tbFreqVcc", "Fréquence de la broche en tr/min", "N tr/min", 1);
  tNLimite = new QLabel(pFreqVcc);
  tNLimite->setObjectName("tNLimite");
  tNLimite->setToolTip(QString::fromUtf8("Fréquence de broche maxi en tr/min"));
  tDLimite = new QLabel(pFreqVcc);
  tDLimite->setObjectName("tDLimite");
  tDLimite->setToolTip(QString::fromUtf8("Diamètre limite entre VCC et Fréquence constante"));
  g->addWidget(new QLabel("N maxi / D limite", pFreqVcc), 2, 1);
  auto* lim = new QHBoxLayout;
  lim->addWidget(tNLimite);
  lim->addWidget(tDLimite);
  g->addLayout(lim, 2, 2);
  // Stays hidden until bVcc_Click switches to constant cutting speed.
  pFreqVcc->setVisible(false);
  rangee->addWidget(pFreqVcc);
  imgRugo = new QLabel(t1);
  imgRugo->setObjectName("imgRugo");
  imgRugo->setToolTip(QString::fromUtf8("Rugosité Théorique"));
  rangee->addWidget(imgRugo);
  auto* rugo = new QLabel("Rt", t1);
  rugo->setObjectName("tRugo");
  rugo->setToolTip(QString::fromUtf8("Rugosité totale en micron"));
  auto* rugoF = new QLabel(QString::fromUtf8("Avec Faux-rond\r\nSans Faux-rond\r\nAvalant\r\nOpposition"), t1);
  rugoF->setObjectName("tRugoF");
  rugoF->setToolTip(rugo->toolTip());
  // The values stand beside their captions.
  for (QLabel* l : {tRugoT, tRugoFval}) {
    // Both value labels already exist when this runs; each leaves whichever box layout holds it
    // before joining the new row.
    for (auto* lay : t1->findChildren<QBoxLayout*>())
      if (lay->indexOf(l) >= 0) lay->removeWidget(l);
  }
  rangee->addWidget(rugo);
  rangee->addWidget(tRugoT);
  rangee->addWidget(rugoF);
  rangee->addWidget(tRugoFval);
  bTaylor = new QPushButton("Usure Outil...", t1);
  bTaylor->setObjectName("bTaylor");
  rangee->addWidget(bTaylor);
  rangee->addStretch();
  connect(bTaylor, &QPushButton::clicked, this, [this] { bTaylor_Click(); });

  // Change handlers on textChanged: a text set by code raises them as typing does.
  const std::pair<const char*, void (DlgOutil::*)()> changes[] = {
      {"tbVc", &DlgOutil::tbVc_Change},           {"tbFb", &DlgOutil::tbFb_Change},
      {"tbFz", &DlgOutil::tbFz_Change},           {"tbVf", &DlgOutil::tbVf_Change},
      {"tbFRugo", &DlgOutil::tbFRugo_Change},     {"tbNbDent", &DlgOutil::tbNbDent_Change},
      {"tbDiam", &DlgOutil::tbDiam_Change},       {"tbDiamPiece", &DlgOutil::tbDiamPiece_Change},
      {"tbRayonBec", &DlgOutil::tbRayonBec_Change}, {"tbDimPlaquette", &DlgOutil::tbDimPlaquette_Change},
      {"tbFreqVcc", &DlgOutil::tbFreqVcc_Change}, {"tbDvcc", &DlgOutil::tbDvcc_Change},
      {"tbFreqMax", &DlgOutil::tbFreqMax_Change}, {"tbApMaxi", &DlgOutil::tbApMaxi_Change},
      {"tbNumOut", &DlgOutil::tbNumOut_Change},   {"tbCor1", &DlgOutil::tbCor1_Change},
      {"tbJaugeZ", &DlgOutil::tbJaugeZ_Change},   {"tbJaugeZ2", &DlgOutil::tbJaugeZ2_Change}};
  for (const auto& [nom, h] : changes) {
    // A plain copy, because a structured binding cannot be captured by a lambda in C++17.
    auto m = h;
    connect(Champ(nom), &QLineEdit::textChanged, this, [this, m] { (this->*m)(); });
  }
  auto* filtre = new FiltreFocus(this, [this](const std::string& nom) { Champ_GotFocus(nom); });
  // Fields left out, such as tbRayonBec or tbFreqMax, keep the ChampActif of the field edited
  // before them.
  for (const char* nom : {"tbDiam", "tbDiamPiece", "tbVc", "tbFb", "tbFz", "tbNbDent", "tbVf", "tbFRugo",
                          "tbFreqVcc", "tbDvcc", "tbNumOut", "tbCor1", "tbJaugeZ", "tbJaugeZ2"})
    Champ(nom)->installEventFilter(filtre);
}

void DlgOutil::Champ_GotFocus(const std::string& nom) {
  // Fields that share a code drive the same recomputation: a new diameter keeps Vc and recomputes
  // N as typing Vc does, and a new number of teeth keeps f and recomputes Vf. tbNumOut, tbCor1 and
  // the two gauges have no code, so entering them leaves ChampActif unchanged.
  static const std::pair<const char*, int> codes[] = {
      {"tbVc", 1},   {"tbDiam", 1},    {"tbDiamPiece", 1}, {"tbFb", 2},        {"tbFz", 3},
      {"tbNbDent", 3}, {"tbVf", 4},    {"tbFRugo", 5},     {"tbFreqVcc", 10},  {"tbDvcc", 11}};
  QLineEdit* e = Champ(nom);
  // Emptied first: the change this raises runs under the previous focus code.
  if (e->text() == "0") e->clear();
  // The gauge last entered becomes the source and the other one its copy.
  if (nom == "tbJaugeZ") SaisieJaugeZ = true;
  if (nom == "tbJaugeZ2") SaisieJaugeZ = false;
  for (const auto& [n, c] : codes)
    if (nom == n) ChampActif = c;
}

namespace {

// The diameter of the cutting-speed formula: the workpiece's for the turning families.
const char* ChampDiametre(const std::string& famille) {
  return famille == "TE" || famille == "TI" ? "tbDiamPiece" : "tbDiam";
}

}  // namespace

// Computes N = 1000 Vc / (pi D), then Vf = f Z N. With Vc 120, D 10, f 0.05 and 4 teeth, N is
// 3819.72 and shows as 3820, and Vf shows as 764. The two diameter handlers call it too, which is
// why their fields share code 1. An empty or zero diameter leaves N and Vf as they were.
void DlgOutil::tbVc_Change() {
  Piege("Modification de la Vitesse de coupe", [&] {
    if (ChampActif == 1) {
      const double d = Lu(*this, ChampDiametre(FamilleCour));
      if (d > 0) {
        const double n = rt::Div(Lu(*this, "tbVc") * 1000, d * kPi);
        // Lu never gives a negative number, so adding 0.5 and dropping the decimals rounds to the
        // nearest integer, halves upward.
        Champ("tbFb")->setText(Fn(rt::Fix(n + 0.5)));
        const double z = std::trunc(Lu(*this, "tbNbDent"));
        // Uses the unrounded N. With Vc 50, D 100, f 0.2 and 8 teeth, N is 159.155 and Vf is 255;
        // tbFz_Change, which reads the displayed 159, would give 254.
        Champ("tbVf")->setText(Fn(rt::Fix(rt::Checked(Lu(*this, "tbFz") * z * n) + 0.5)));
      }
    }
    // Outside the test, so the bank tab follows a Vc written by code as well as a typed one.
    tbBCVc->setText(Champ("tbVc")->text());
  });
}

// The inverse of tbVc_Change: Vc = pi D N / 1000, the constant being pi / 1000. D 10 and N 3820
// give 120.01. Writing tbVc runs tbVc_Change under code 2, which then only refreshes the bank's
// copy and leaves the typed N alone.
void DlgOutil::tbFb_Change() {
  Piege("Modification de la Fréquence de broche", [&] {
    if (ChampActif != 2) return;
    const double n = Lu(*this, "tbFb");
    const double d = Lu(*this, ChampDiametre(FamilleCour));
    Champ("tbVc")->setText(Fn(vekoutil::ArrondiPair(d * 0.0031415926535897903 * n, 2)));
    const double z = std::trunc(Lu(*this, "tbNbDent"));
    Champ("tbVf")->setText(Fn(rt::Fix(rt::Checked(Lu(*this, "tbFz") * z * n) + 0.5)));
  });
}

// Serves the typed feed and number of teeth (code 3) and the feed typed beside the roughness (code
// 5). Under another code, for instance when tbVf_Change writes f, it only refreshes the roughness
// and the bank's copy.
void DlgOutil::tbFz_Change() {
  Piege("Modification de l'avance", [&] {
    const double f = Lu(*this, "tbFz");
    if (ChampActif == 3 || ChampActif == 5) {
      const double z = std::trunc(Lu(*this, "tbNbDent"));
      Champ("tbVf")->setText(Fn(rt::Fix(rt::Checked(f * z * Lu(*this, "tbFb")) + 0.5)));
    }
    // Not done under code 5, where tbFRugo is the field being typed: 0.083 would turn into 0.08
    // under the user's hands.
    if (ChampActif == 3) Champ("tbFRugo")->setText(Fn(vekoutil::ArrondiPair(f, 2)));
    CalculRugosite();
    tbBCf->setText(Champ("tbFz")->text());
  });
}

// Deduces f = Vf / (N Z), so 764 with N 3820 and 4 teeth gives 0.05. The typed Vf is not
// recomputed from the rounded feed: 1000 with N 3000 and 4 teeth shows f 0.08, although 0.08 would
// give 960.
void DlgOutil::tbVf_Change() {
  Piege("Modification de la Vitesse d'avance", [&] {
    if (ChampActif != 4) return;
    const double nz = Lu(*this, "tbFb") * std::trunc(Lu(*this, "tbNbDent"));
    // Without a spindle speed or at least one whole tooth there is no divisor, and the feeds keep
    // their text.
    if (!(nz > 0)) return;
    const QString f = Fn(vekoutil::ArrondiPair(rt::Div(Lu(*this, "tbVf"), nz), 2));
    Champ("tbFz")->setText(f);
    Champ("tbFRugo")->setText(f);
  });
}

void DlgOutil::tbFRugo_Change() {
  Piege("Modification de l'avance dans rugosité", [&] {
    // The text is passed on unrounded; tbFz_Change then recomputes Vf, as it accepts code 5.
    if (ChampActif == 5) Champ("tbFz")->setText(Champ("tbFRugo")->text());
  });
}

void DlgOutil::tbNbDent_Change() {
  Piege("Modification du nombre de dents", [&] {
    tbFz_Change();
    if (TypePhase == "F") CalculRugosite();
  });
}

// For the turning families N depends on tbDiamPiece, so a new tool diameter does not alter it, and
// the X gauge is left alone.
void DlgOutil::tbDiam_Change() {
  Piege("Modification du diamètre", [&] {
    tbVc_Change();
    if (TypePhase == "F") CalculRugosite();
    if (FamilleCour != "TI" && FamilleCour != "TE") {
      BCEnAttente = true;
      // The gauge is the radius: 12 gives 6. The number is read without Lu, so a minus sign is
      // kept.
      Champ("tbJaugeX")->setText(Fn(rt::Val(S(Champ("tbDiam")->text())) / 2));
    }
  });
}

void DlgOutil::tbDiamPiece_Change() {
  Piege("Modification du diamètre", [&] { tbVc_Change(); });
}

void DlgOutil::tbRayonBec_Change() {
  Piege("Modification du rayon de bec", [&] {
    Champ("tbRayPlaq")->setText(Champ("tbRayonBec")->text());
    CalculRugosite();
  });
}

void DlgOutil::tbDimPlaquette_Change() { BCEnAttente = true; }

// Gives the diameter at which the typed N yields the current Vc: Vc 200 and N 1000 give 63.66. An
// empty or zero N empties the diameter instead of dividing by zero.
void DlgOutil::tbFreqVcc_Change() {
  Piege("Modification de la Fréquence de broche en VCC", [&] {
    if (ChampActif != 10) return;
    const double nv = Lu(*this, "tbFreqVcc");
    if (nv == 0)
      Champ("tbDvcc")->setText("");
    else
      Champ("tbDvcc")->setText(Fn(vekoutil::ArrondiPair(rt::Div(Lu(*this, "tbVc") * 1000, nv * kPi), 2)));
  });
}

// The opposite direction, rounded to a whole speed: Vc 200 and diameter 50 give 1273. Codes 10 and
// 11 keep the two fields from rewriting each other.
void DlgOutil::tbDvcc_Change() {
  Piege("Modification du Diamètre de pièce en VCC", [&] {
    if (ChampActif != 11) return;
    const double dv = Lu(*this, "tbDvcc");
    if (dv == 0)
      Champ("tbFreqVcc")->setText("");
    else
      Champ("tbFreqVcc")->setText(Fn(vekoutil::ArrondiPair(rt::Div(Lu(*this, "tbVc") * 1000, dv * kPi), 0)));
  });
}

// Gives the diameter below which constant Vc would need more than the maximum speed: Vc 200 and
// 3000 tr/min give 21.22. In constant N mode both labels stay as they are.
void DlgOutil::tbFreqMax_Change() {
  Piege("Modification de la Fréquence de broche maxi", [&] {
    if (VcConstante != 1) return;
    tNLimite->setText(Champ("tbFreqMax")->text());
    const double nl = rt::Val(S(tNLimite->text()));
    if (nl == 0)
      tDLimite->setText("");
    else
      tDLimite->setText(Fn(vekoutil::ArrondiPair(rt::Div(Lu(*this, "tbVc") * 1000, nl * kPi), 2)));
  });
}

void DlgOutil::tbApMaxi_Change() { tbBCap->setText(Champ("tbApMaxi")->text()); }

void DlgOutil::tbNumOut_Change() {
  if (!CorDistinct) Champ("tbCor1")->setText(Champ("tbNumOut")->text());
}

// The corrector follows the tool number until the two differ. With tool 5, typing corrector 15
// sets CorDistinct, and changing the tool to 6 then leaves 15; typing the tool's own number links
// them again. The copy made by tbNumOut_Change ends with equal texts, so it keeps the link.
void DlgOutil::tbCor1_Change() { CorDistinct = Champ("tbCor1")->text() != Champ("tbNumOut")->text(); }

void DlgOutil::tbJaugeZ_Change() {
  if (SaisieJaugeZ) Champ("tbJaugeZ2")->setText(Champ("tbJaugeZ")->text());
}

void DlgOutil::tbJaugeZ2_Change() {
  if (!SaisieJaugeZ) Champ("tbJaugeZ")->setText(Champ("tbJaugeZ2")->text());
}

// Toggles the speed mode. Constant Vc hides N, Vf and the workpiece diameter with their captions;
// constant N brings them back, the workpiece diameter for the turning families only.
void DlgOutil::bVcc_Click() {
  Piege("Vitesse de coupe constante", [&] {
    const bool tour = FamilleCour == "TI" || FamilleCour == "TE";
    QWidget* tFb = findChild<QWidget*>("tFb");
    QWidget* tVf = findChild<QWidget*>("tVf");
    QWidget* tDiamPiece = findChild<QWidget*>("tDiamPiece");
    QWidget* vitesses[] = {tFb, Champ("tbFb"), tVf, Champ("tbVf")};
    QString cap;
    if (VcConstante != 1) {
      VcConstante = 1;
      cap = "Vc constante";
      pFreqVcc->setVisible(SousFamilleCour != "BUTE");
      for (QWidget* w : vitesses)
        if (w) w->setVisible(false);
      if (tDiamPiece) tDiamPiece->setVisible(false);
      Champ("tbDiamPiece")->setVisible(false);
    } else {
      VcConstante = 0;
      cap = "N constante";
      pFreqVcc->setVisible(false);
      for (QWidget* w : vitesses)
        if (w) w->setVisible(true);
      if (tDiamPiece) tDiamPiece->setVisible(tour);
      Champ("tbDiamPiece")->setVisible(tour);
      const double vc = Lu(*this, "tbVc"), n = Lu(*this, "tbFb");
      // Deduces the workpiece diameter that agrees with the Vc and N now shown, to one decimal: Vc
      // 120 and N 3820 give 10. Without N the old diameter stays.
      if (n > 0) Champ("tbDiamPiece")->setText(Fn(vekoutil::ArrondiPair(rt::Div(vc * 1000, n * kPi), 1)));
    }
    Icone(bVcc, QString("VCC_%1").arg(VcConstante));
    bVcc->setText(cap);
    tVcc->setText(cap);
  });
}

// Copies the Taylor values into the dialog, runs it, then takes them back however it was closed.
void DlgOutil::bTaylor_Click() {
  try {
    SdlgTaylor t;
    t.k = rt::Val(S(Champ("tbK")->text()));
    t.T0 = rt::Val(S(Champ("tbT")->text()));
    t.Vc0 = rt::Val(S(Champ("tbVc")->text()));
    t.Nature = rt::CInt(rt::Val(S(Champ("tbNature")->text())));
    // Only the two milling families pass F; the others, drills included, pass T.
    t.Fam = FamilleCour == "FM" || FamilleCour == "FP" ? "F" : "T";
    SauterActivation = true;
    t.Form_Load();
    rt::RunModal(t);
    // Whatever button closed it.
    ChampActif = 1;
    // Code 1 makes this write recompute N and Vf as typing would. An unchanged text raises no
    // change, so nothing is recomputed then.
    Champ("tbVc")->setText(Fn(t.Vc0));
    // No field has code 0, so the recomputations stay off until a field that has a code takes the
    // focus.
    ChampActif = 0;
    Champ("tbT")->setText(Q(rt::Str(t.T0)));
    Champ("tbK")->setText(Q(rt::Str(t.k)));
    Champ("tbNature")->setText(Q(rt::Str(t.Nature)));
    if (RsBanque && RsBanque->rowCount() > 0 && DataGridBC->currentIndex().isValid()) {
      DataGridBC->scrollTo(DataGridBC->currentIndex());
      DataGridBC->setFocus();
    }
  } catch (const std::exception& e) {
    SauterActivation = false;
    rt::ErrorBox("Appel du dialogue Usure d'outil", corvane::DescriptionErreur(e));
  }
}

// The roughness of the family: the milling or the turning picture and captions, and the Taylor
// button for the tools whose life the dialog shows.
void DlgOutil::AfficheRugosite(bool fraise, bool tour) {
  const std::string image = corvane::DirInstall + (fraise ? "VEKOutil\\Jpeg\\Rugo_F.jpg" : "VEKOutil\\Jpeg\\Rugo_T.jpg");
  imgRugo->setVisible(fraise || tour);
  // Another family hides the picture and leaves it as it was.
  if (fraise || tour) {
    // Without the file the label is emptied, so the other family's picture cannot remain.
    if (corvane::FichierExiste(image, 0) >= 1)
      imgRugo->setPixmap(QPixmap(Q(rt::NativePath(image).string())).scaledToHeight(60, Qt::SmoothTransformation));
    else
      imgRugo->clear();
  }
  findChild<QLabel*>("tRugoF")->setVisible(fraise);
  findChild<QLabel*>("tRugo")->setVisible(tour);
  bTaylor->setVisible(fraise || tour);
}

void DlgOutil::AfficheMatiere(const ModeleComposant& c) {
  tBCmatiere[1]->setText(Q(c.Matiere));
  // Keeps the last two digits of the type: 203 shows as 3.
  tBCTypeMat->setText(Fn(c.TypeMatiere % 100));
  // A hardness or strength of zero counts as unknown and leaves the previous text in its field.
  if (c.Durete > 0) tBChb[1]->setText(Fn(c.Durete));
  if (c.Rm > 0) tBCrm[1]->setText(Fn(c.Rm));
  tBCiso->setText(Q(c.MatISO));
  tBCiso->setAutoFillBackground(true);
  QString fond;
  if (c.MatISO == "P")
    fond = "#0000FF";
  else if (c.MatISO == "M")
    fond = "#FFFF00";
  else if (c.MatISO == "K")
    fond = "#FF0000";
  // A group other than P, M or K shows neither letter nor colour.
  if (fond.isEmpty()) tBCiso->clear();
  tBCiso->setStyleSheet(fond.isEmpty() ? QString() : "background-color: " + fond);
  tBCiso->setProperty("fond", fond);
}
