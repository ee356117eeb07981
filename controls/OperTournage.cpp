// The turning control: creation, loading an operation (SetOperTour) with its layout by type,
// the editing rules of the parameter fields, the pass display and the getters. The option
// buttons are in OperTournage_boutons.cpp, pictures and thread tables in
// OperTournage_images.cpp.

#include "controls/OperTournage.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "controls/TourneLayout.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"

namespace vek {

namespace {

// Builds the turning widgets once at fixed positions, then loads one operation at a time from two
// arrays, doubles and shorts. SetOperTourEtapes stores the state and fills the boxes, Disposition
// places and shows what the type needs, and MajLegende then numbers the visible boxes. Both
// loading steps also write corrected values back into the caller's arrays. User edits go through
// tbPara_Change, which EnChargement_ silences while code writes the boxes. The getters read the
// boxes back, and the same box can mean different things depending on NumOp.
constexpr int kHautImage = 4695;
constexpr int kHauteurLegende = 1020;
// Same order as the boites arrays in LignesLegende and MajLegende, which pair letter k with box k.
constexpr char kMarques[3] = {'X', 'Z', 'P'};

QLabel* Etiquette(QWidget* parent, const char* name, int left, int top, int width = 900,
                  int height = 285, const char* caption = "") {
  auto* l = new QLabel(QString::fromUtf8(caption), parent);
  l->setObjectName(name);
  Place(l, left, top, width, height);
  return l;
}

QLineEdit* Champ(QWidget* parent, const QString& name, int left, int top, int width = 735) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  Place(t, left, top, width, 285);
  return t;
}

QPushButton* BoutonImage(QWidget* parent, const QString& name, int left, int top) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  Place(b, left, top, 540, 540);
  return b;
}

// Checked access to the caller's arrays: a short array raises 9, as indexing past its end did.
template <class T>
T& At(std::vector<T>& v, size_t i) {
  if (i >= v.size()) rt::Raise(rt::errSubscript);
  return v[i];
}

std::string Debut(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }
// Characters from position p (counted from 1), n of them, as Mid does.
std::string Mid(const std::string& s, size_t p, size_t n) {
  // A start past the end gives an empty string, where substr alone would throw. Mid("10_TEGAP", 4,
  // 2) gives "TE".
  return p - 1 >= s.size() ? std::string() : s.substr(p - 1, n);
}
// An empty string gives a null character, so comparisons with a digit or letter simply fail and
// back() is not called on nothing.
char Dernier(const std::string& s) { return s.empty() ? '\0' : s.back(); }

}  // namespace

// An unknown type gives 0, which makes DiametreFilete return the diameter unchanged.
double FacteurFilet(const std::string& t) {
  if (t == "M") return 1.0825;
  if (t == "G") return 1.280654;
  if (t == "T") return 1.0;
  if (t == "R") return 0.9;
  return 0;
}

// The product and the sum are computed in long double and rounded to double once, at the end. With
// d = 10, k = 1.0825 and pas = 1.5 the result is 11.62375.
double DiametreFilete(double d, double k, double pas) {
  return static_cast<double>(static_cast<long double>(d) +
                             static_cast<long double>(k) * static_cast<long double>(pas));
}

OperTournage::OperTournage(QWidget* parent) : QWidget(parent) {
  setObjectName("OperTournage");
  // The picture's area and, under it, the legend of the marks.
  Place(this, 0, 0, 9615, kHautImage + kHauteurLegende);
  // Its parts are placed at fixed positions: a layout must not squeeze it below them.
  setMinimumSize(size());
  // Created first, so the sibling widgets made after it are stacked above the picture.
  picOper = Etiquette(this, "picOper", 0, 0, 9615, 4695);
  picOper->setScaledContents(true);
  picOutilTE = Etiquette(this, "picOutilTE", 4710, 2570, 1200, 900);
  picOutilTI = Etiquette(this, "picOutilTI", 4710, 2570, 1200, 900);
  // Must match the top given to the two tool pictures just above, because hauteurOutil falls back
  // on this value when the tool has no height of its own.
  topOutil_ = 2570;
  picFilet = Etiquette(this, "picFilet", 5760, 2040, 3660, 1980);
  picFilet->setScaledContents(true);
  tbXsecu = Champ(this, "tbXsecu", 7440, 120);
  tbZsecu = Champ(this, "tbZsecu", 8520, 120);
  for (int i = 0; i < 8; ++i) {
    tbPara[i] = Champ(this, QString("tbPara_%1").arg(i), 0, 0);
    // textChanged also fires when code calls setText, which is why loading and the linked-field
    // rules raise EnChargement_.
    connect(tbPara[i], &QLineEdit::textChanged, this, [this, i] { tbPara_Change(i); });
  }
  // Only this box needs the focus event: leaving it is what breaks the link between boxes 0 and 1
  // for type 111.
  tbPara[1]->installEventFilter(this);
  for (int k = 0; k < 3; ++k) {
    // Three columns start at 120, 3280 and 6440; the last ends at 9540, inside the control's width
    // of 9615.
    tLegende[k] = Etiquette(this, "", 120 + 3160 * k, kHautImage + 60, 3100, kHauteurLegende - 90);
    tLegende[k]->setObjectName(QString("tLegende_%1").arg(k));
    tLegende[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont petite = tLegende[k]->font();
    petite.setPointSizeF(8);
    tLegende[k]->setFont(petite);
    tLegende[k]->hide();
  }
  tbSensFilet = Champ(this, "tbSensFilet", 0, 0);
  tbSensFilet->hide();
  tDiamBrut = Etiquette(this, "tDiamBrut", 0, 0, 900, 285, "DiamB");
  tZBrut = Etiquette(this, "tZBrut", 0, 0, 900, 285, "ZB");
  tXBrut = Etiquette(this, "tXBrut", 0, 0, 900, 285, "XB");
  tPasses = Etiquette(this, "tPasses", 5760, 2460, 3000, 285, "Passes");
  static const char* tipsAppro[4] = {"Approche rapide Z puis X", "Approche rapide X puis Z",
                                     "Approche rapide XZ",
                                     "Dégagement rapide X sécurité, Approche Z puis X"};
  // Button i stands for approach code 10 + i, as the load subtracts 10 before calling the same
  // handler.
  for (int i = 0; i < 4; ++i) {
    bAppro[i] = BoutonImage(this, QString("bAppro_%1").arg(i), 120 + 600 * i, 60);
    bAppro[i]->setToolTip(QString::fromUtf8(tipsAppro[i]));
    connect(bAppro[i], &QPushButton::clicked, this, [this, i] { bAppro_Click(i); });
  }
  bDegage = BoutonImage(this, "bDegage", 2640, 60);
  bDegage->setToolTip(QString::fromUtf8("Dégagement rapide en fin d'opération"));
  connect(bDegage, &QPushButton::clicked, this, [this] { bDegage_Click(); });
  bSens = BoutonImage(this, "bSens", 0, 0);
  bSens->setToolTip(QString::fromUtf8("Sens d'usinage"));
  connect(bSens, &QPushButton::clicked, this, [this] { bSens_Click(); });
  bUsAxe = BoutonImage(this, "bUsAxe", 0, 0);
  connect(bUsAxe, &QPushButton::clicked, this, [this] { bUsAxe_Click(); });
  bGorge = BoutonImage(this, "bGorge", 0, 0);
  connect(bGorge, &QPushButton::clicked, this, [this] { bGorge_Click(); });
  static const char* tipsTrou[4] = {"Perçage", "Perçage Chambrage", "Perçage Brise-Copeaux",
                                    "Perçage Débourrage"};
  for (int i = 0; i < 4; ++i) {
    bTrou[i] = BoutonImage(this, QString("bTrou_%1").arg(i), 3360 + 600 * i, 60);
    bTrou[i]->setToolTip(QString::fromUtf8(tipsTrou[i]));
    connect(bTrou[i], &QPushButton::clicked, this, [this, i] { bTrou_Click(i); });
  }
  bFiletage = new QPushButton(QString::fromUtf8("Détails Filetage >>"), this);
  bFiletage->setObjectName("bFiletage");
  // Wide enough for either caption ("<< Généralités Opération" the longer).
  Place(bFiletage, 6960, 4260, 2580, 375);
  connect(bFiletage, &QPushButton::clicked, this, [this] { bFiletage_Click(); });
  cbPas = new QComboBox(this);
  cbPas->setObjectName("cbPas");
  cbPas->setEditable(true);
  Place(cbPas, 7440, 1560, 1200, 315);
  cbPas->setToolTip(kLegendePas);
  // Qt reports -1 when the combo is emptied or loses its selection, and that is not a choice by
  // the user.
  connect(cbPas, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) cbPas_Click();
  });
  tFiletage = Etiquette(this, "tFiletage", 5580, 660, 3900, 285, "FILETAGE ISO Métrique");
  tSensFilet = Etiquette(this, "tSensFilet", 5580, 1020, 1800, 285, "Sens filet");
  lPasFilet = new QListWidget(this);
  lPasFilet->setObjectName("lPasFilet");
  Place(lPasFilet, 120, 1560, 5400, 2985);
  lPasFilet->hide();
  connect(lPasFilet, &QListWidget::itemClicked, this, [this] { lPasFilet_Click(); });
  // The detail page's captions, each whole, between the list and their boxes.
  tbNbFilet = Champ(this, "tbNbFilet", 7620, 2400);
  tbNbPasseFilet = Champ(this, "tbNbPasseFilet", 7620, 2880);
  tNbFilet = Etiquette(this, "tNbFilet", 5580, 2400, 2000, 285, "Nombre de Filets");
  tAngPlonge = Etiquette(this, "tAngPlonge", 5580, 3360, 2000, 285, "Angle de Pénétration");
  tNbPasseFilet = Etiquette(this, "tNbPasseFilet", 5580, 2880, 2000, 285, "Nombre de Passes");
  tPasseFinition = Etiquette(this, "tPasseFinition", 5580, 3840, 2000, 285, "Dernière Passe");
  // These belong to the thread's detail page and start hidden. The casts give the braces one
  // element type, without which the loop would not compile.
  for (QWidget* w : {static_cast<QWidget*>(tbNbFilet), static_cast<QWidget*>(tbNbPasseFilet),
                     static_cast<QWidget*>(tNbFilet), static_cast<QWidget*>(tAngPlonge),
                     static_cast<QWidget*>(tNbPasseFilet), static_cast<QWidget*>(tPasseFinition)})
    w->hide();
  Line1 = new QFrame(this);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Place(Line1, 0, 660, 9615, 15);
  Line2 = new QFrame(this);
  Line2->setObjectName("Line2");
  Line2->setFrameShape(QFrame::VLine);
  Place(Line2, 7320, 0, 15, 4695);
  tbXsecu->setToolTip(QString::fromUtf8(kLegendeXsecu));
  tbZsecu->setToolTip(QString::fromUtf8(kLegendeZsecu));
  for (int i = 0; i < 8; ++i) tNumChamp[i] = NouvelleMarque(this, QString("tNumChamp_%1").arg(i), QString::number(i));
  for (int k = 0; k < 3; ++k)
    tMarque[k] = NouvelleMarque(this, QString("tMarque_%1").arg(k), QString(kMarques[k]));
  tDiamBrut->setToolTip(QString::fromUtf8("Diamètre du brut"));
  tXBrut->setToolTip(QString::fromUtf8("Distance Radiale au brut"));
  tPasses->clear();
  // The boxes stand above everything drawn over the picture: a stock label's box or a mark made
  // after them would take the clicks meant for a box it reaches over, its text drawn or not.
  for (QWidget* w : {static_cast<QWidget*>(tbXsecu), static_cast<QWidget*>(tbZsecu), static_cast<QWidget*>(cbPas),
                     static_cast<QWidget*>(tbNbFilet), static_cast<QWidget*>(tbNbPasseFilet)})
    w->raise();
  for (auto* t : tbPara) t->raise();
}

std::vector<QString> OperTournage::LignesLegende() const {
  std::vector<QString> lignes;
  // The numbered boxes stand over the operation picture: on the thread's detail page its boxes
  // have their captions beside them.
  for (int i = 0; i < 8; ++i)
    if (!picOper->isHidden() && tbPara[i]->isVisibleTo(this)) lignes.push_back(QString("%1  %2").arg(i).arg(tbPara[i]->toolTip()));
  const QWidget* boites[3] = {tbXsecu, tbZsecu, cbPas};
  for (int k = 0; k < 3; ++k)
    if (boites[k]->isVisibleTo(this)) lignes.push_back(QString("%1  %2").arg(QChar(kMarques[k])).arg(boites[k]->toolTip()));
  return lignes;
}

// Each box carries its number or letter beside it.
void OperTournage::MajLegende() {
  // A mark follows its box, so this must run after the layout has moved and hidden the boxes.
  for (int i = 0; i < 8; ++i) {
    tNumChamp[i]->setVisible(!picOper->isHidden() && !tbPara[i]->isHidden());
    PlaceMarque(tNumChamp[i], tbPara[i]);
  }
  QWidget* boites[3] = {tbXsecu, tbZsecu, cbPas};
  for (int k = 0; k < 3; ++k) {
    tMarque[k]->setVisible(!boites[k]->isHidden());
    PlaceMarque(tMarque[k], boites[k]);
  }
  // The lines are taken from the boxes' tooltips, which therefore have to be set before this call.
  RemplitLegende(tLegende, 3, LignesLegende());
}

bool OperTournage::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed; it still goes to the base class, so the box handles its loss of
  // focus normally.
  if (watched == tbPara[1] && event->type() == QEvent::FocusOut) tbPara1_LostFocus();
  return QWidget::eventFilter(watched, event);
}

void OperTournage::SetTopOutil(double top) {
  topOutil_ = top;
  for (QLabel* p : {picOutilTE, picOutilTI}) {
    // The property keeps the exact twips while move takes pixels, at 15 twips each, cut to a whole
    // number: 2570 gives 171.
    p->setProperty("twipsTop", top);
    p->move(p->x(), static_cast<int>(top / 15));
  }
}

void OperTournage::DeplaceOutils(double left, double top) {
  for (QLabel* p : {picOutilTE, picOutilTI}) {
    // A 0 means leave that coordinate alone, so a picture cannot be sent to 0 by this route.
    if (left != 0) {
      p->setProperty("twipsLeft", left);
      p->move(static_cast<int>(left / 15), p->y());
    }
  }
  if (top != 0) SetTopOutil(top);
}

void OperTournage::MontreBitmap(QPushButton* b, const std::string& name) { MontreIcone(b, name); }

double OperTournage::Lire(int i) { return Nombre(tbPara[i]->text()); }

void OperTournage::Ecrit(int i, const QString& text) { tbPara[i]->setText(text); }

// Compares the key text, not an index. With no direction offered both strings are empty and the
// test is true.
bool OperTournage::PremierSens() const { return SensCourant_ == SensChoix_[0]; }
bool OperTournage::SecondSens() const { return SensCourant_ == SensChoix_[1]; }

// ---- loading ------------------------------------------------------------------------------

void OperTournage::SetOperTour(const std::string& outil, const std::string& profil,
                               const std::string& TypeFilet, std::vector<double>& td,
                               std::vector<short>& ti) {
  Piege(kTitreArdel, EtapeEtDescription("Initialisation opération Tournage"),
        [&] { SetOperTourEtapes(outil, profil, TypeFilet, td, ti); });
  MajLegende();
}

void OperTournage::SetOperTourEtapes(const std::string& outil, const std::string& profil,
                                     const std::string& typeFilet, std::vector<double>& td,
                                     std::vector<short>& ti) {
  auto D = [&](size_t i) -> double& { return At(td, i); };
  auto I = [&](size_t i) -> short& { return At(ti, i); };
  // Arrays shorter than the layout are refused before anything changes.
  D(15);
  // 15 and 7 are the highest indexes used by the loading steps. Arrays of at least 16 doubles and
  // 8 shorts pass both probes, and the fixed indexes below then stay in range.
  I(7);

  tPasses->clear();
  tPasses->hide();
  NumOp = I(0);
  Profil_ = profil;
  // A thread operation loaded without a type is treated as "M"; other operations keep the empty
  // string.
  TypeFilet_ = typeFilet.empty() && NumOp == 130 ? "M" : typeFilet;

  TypeAppro_ = I(1);
  // The loaded code is lowered by one before the click handler runs on it: 1 gives 0, 2 gives 1,
  // and 3 gives 2, which is brought back to 0.
  TypeDegage_ = static_cast<short>(I(2) - 1);
  if (TypeDegage_ == 2) TypeDegage_ = 0;
  bDegage_Click();

  tbXsecu->setText(Texte(D(0)));
  tbZsecu->setText(Texte(D(1)));

  // A new load closes the thread detail page: what the page hid comes back.
  picOper->show();
  bDegage->show();
  Line1->show();
  Line2->show();
  // Approach codes start at 10, so 10 to 13 become buttons 0 to 3.
  bAppro_Click(TypeAppro_ - 10);

  DiamBrut_ = D(2);
  tDiamBrut->setText(Texte(D(2)));
  tZBrut->setText(Texte(D(3)));

  const int t = NumOp;
  // Radial distance from the stock to the turned diameter: stock 50 and D(12) = 46 give 2. The
  // small tolerance keeps two equal diameters that differ by rounding from counting as stock to
  // remove.
  if ((t == 101 || t == 102 || t == 110) && D(12) + 0.0000001 < DiamBrut_)
    tXBrut->setText(Texte((DiamBrut_ - D(12)) / 2));
  else
    tXBrut->clear();

  // The boxes are filled one by one while NumOp already names the new operation. Without the flag,
  // the editing rules would run on a mix of old and new values and overwrite some of them.
  EnChargement_ = true;
  // Box i holds D(4 + i); the zero tests in Disposition rely on this, such as D(8) for box 4.
  for (int i = 0; i < 8; ++i) Ecrit(i, Texte(D(static_cast<size_t>(4 + i))));
  EnChargement_ = false;

  tbSensFilet->setText(Texte(I(3)));

  Variante_.clear();
  std::string codeOutil = outil;
  if (t == 100) {
    // The given tool code is replaced for types 100 and 103; the picture and the layout both use
    // the replacement.
    codeOutil = "55_BUTE";
  } else if (t == 101 || t == 102) {
    Variante_ = FormatNombre(I(7));
  } else if (t == 103) {
    codeOutil = "10_TETRP";
    Variante_ = FormatNombre(I(7));
  } else if (t == 104) {
    // This type takes boxes 2, 4 and 6 from other entries, replacing what the loop above wrote.
    Ecrit(2, Texte(D(15)));
    Ecrit(4, Texte(D(14)));
    Ecrit(6, Texte(D(13)));
    // Corrected in the caller's array as well. It must come before the tangent: an angle of 0
    // would make k zero, and one near 180 would make it enormous.
    if (D(11) <= 0 || D(11) > 179) D(11) = 60;
    // Growth of the diameter per unit of depth, from the full angle in degrees; dividing by 360
    // halves it and completes the conversion to radians. 60 degrees gives 2 x tan(30), about
    // 1.1547.
    const double k = 2 * std::tan(D(11) * 3.14159265358979 / 360);
    Ecrit(7, Texte(k));
    // Length of the cone between the two diameters: with D(14) = 10 and D(13) = 4 it is 6 /
    // 1.1547, about 5.196.
    Ecrit(0, Texte(rt::Div(D(14) - D(13), k)));
  } else if (t == 105) {
    tDiamBrut->setText(Texte(D(12)));
    Ecrit(3, Texte(D(14)));
  } else if (t == 110 || t == 111) {
    // Left empty when I(7) is 0, and for type 111 an empty variant is what hides the groove
    // button.
    if (I(7) != 0) Variante_ = "G" + FormatNombre(I(6));
  } else if (t == 130) {
    Variante_ = FormatNombre(I(7));
    tbNbFilet->setText(Texte(I(6)));
  } else if ((t >= 140 && t <= 149) || t == 150 || t == 170 || t == 180) {
    Variante_ = FormatNombre(I(7));
  }

  ImageOutil(codeOutil);

  // MajLegende copies these tooltips into the legend, so they have to be in place before
  // SetOperTour calls it.
  for (int i = 0; i < 8; ++i)
    tbPara[i]->setToolTip(QString::fromUtf8(LegendeChampTour(t, I(7), DiamBrut_ > 0, i)));
  // Back to the general wording first, because Disposition replaces it for some types and the text
  // of the previous operation would otherwise remain.
  tDiamBrut->setToolTip(QString::fromUtf8("Diamètre du Brut"));
  tZBrut->setToolTip("Distance Axiale au brut");
  bGorge->setToolTip("Usinage Avec ou Sans Gorge");

  Disposition(codeOutil, td, ti);
}

// The layout step of the type, then the closing step.
void OperTournage::Disposition(const std::string& outil, std::vector<double>& td,
                               std::vector<short>& ti) {
  auto D = [&](size_t i) -> double& { return At(td, i); };
  auto I = [&](size_t i) -> short& { return At(ti, i); };
  // The cases below raise these flags, and the closing step turns them into visibility. That way a
  // widget is hidden by default for a type that does not ask for it.
  bool brut = false, axial = false, diametre = false, option = false, axe = false;
  sensLeft_ = 0, sensTop_ = 0;
  const int t = NumOp;
  const bool avecSens =
      t == 101 || t == 110 || t == 111 || t == 112 || t == 113 || t == 123 || t == 124 || t == 130;
  // Clears the keys left by the previous operation for types outside this list. Type 102 is
  // outside it and sets its own keys below for variant 1.
  if (!avecSens)
    for (auto& s : SensChoix_) s.clear();
  // Fills the slots from 0 and leaves the rest empty. The position matters, since I(5) selects the
  // slot by number; three keys at most.
  auto cles = [&](std::initializer_list<const char*> k, int left, int top) {
    int n = 0;
    for (auto& s : SensChoix_) s.clear();
    for (const char* c : k) SensChoix_[n++] = c;
    sensLeft_ = left, sensTop_ = top;
  };
  auto tip = [](QWidget* w, const char* text) { w->setToolTip(QString::fromUtf8(text)); };
  auto boutonAxe = [&](const std::string& bitmap, int left, int top) {
    MontreBitmap(bUsAxe, bitmap);
    Place(bUsAxe, left, top);
    axe = true;
  };
  // Sets the icon only. The button shows if the case also raises option, or for type 111 with a
  // variant.
  auto gorge = [&](const std::string& bitmap) {
    MontreBitmap(bGorge, bitmap);
  };
  const std::string deux = Debut(outil, 2);
  // The height depends on the first two characters of the tool code and on whether a pocket is
  // cut. "10_TEGAP" gives 1500 for a pocket and 450 otherwise. A code with no entry leaves the
  // pictures where they are.
  auto hauteurOutil = [&](bool poche) {
    double top = 0;
    if (deux == "10") top = poche ? (outil == "10_TEGAP" ? 1500 : 1080) : 450;
    else if (deux == "15") top = poche ? 2055 : 990;
    else if (deux == "17") top = poche ? 2550 : 1485;
    else if (deux == "25" && poche) top = 2550;
    SetTopOutil(top != 0 ? top : topOutil_);  // the outside picture follows the inside one
  };

  switch (t) {
    case 100:
      if (D(3) > 0) {
        axial = true;
        Place(tZBrut, 4920, 2280);
      }
      break;
    case 101:
      // For variant 2 the tool decides the profile: "11" forces B, and "10" turns a B into E. This
      // has to precede the profile tests that place the labels.
      if (Variante_ == "2") {
        if (deux == "11") Profil_ = "B";
        if (Profil_ == "B" && deux == "10") Profil_ = "E";
      }
      if (Profil_ == "E") {
        cles({"Sens_ZmO1", "Sens_ZmXp"}, 2940, 1100);
        Place(tZBrut, 4920, 3480);
        Place(tXBrut, 20, 2400);
      } else if (Profil_ == "B") {
        cles({"Sens_ZpO2", "Sens_ZpXp"}, 2080, 1100);
        Place(tZBrut, 990, 3360);
        Place(tXBrut, 4920, 2400);
        tXBrut->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      } else {
        cles({"Sens_ZmO4", "Sens_ZmXm"}, 2200, 2300);
      }
      // Done after the keys were set, so the direction button ends up hidden for this variant
      // whatever the profile.
      if (Variante_ == "2") {
        for (auto& s : SensChoix_) s.clear();
      }
      if (DiamBrut_ > 0) brut = true;
      break;
    case 102:
      Place(tZBrut, 3620, Profil_ == "E" ? 3900 : 390);
      Place(tXBrut, 1440, 1800);
      if (Variante_ == "1") {
        if (Profil_ == "E") cles({"Sens_XmO1", "Sens_XmZp"}, 4980, 2940);
        else if (Profil_ == "I") cles({"Sens_XpO4", "Sens_XpZp"}, 4980, 1560);
        else cles({"Sens_XmO2", "Sens_XmZm"}, 300, 2040);
      } else if (Variante_ == "3" || Variante_ == "4") {
        boutonAxe("T_DRESSER_" + Variante_, 4980, 2940);
      }
      if (DiamBrut_ > 0) {
        // Variant 0 with a known stock diameter becomes "0B", which shows the diameter label and
        // makes the closing step hide tXBrut.
        if (Variante_ == "0") {
          Variante_ = "0B";
          diametre = true;
        }
        if (Profil_ != "B") brut = true;
        Place(tDiamBrut, 20, 3580);
      }
      break;
    case 103:
      Place(tZBrut, 900, 4380);
      if (D(3) > 0.0000001) axial = true;
      if (DiamBrut_ > 0) {
        if (Variante_ == "0") {
          // Same change of variant as for type 102.
          Variante_ = "0B";
          diametre = true;
        }
        Place(tDiamBrut, 20, 3580);
      }
      if (Variante_ == "2" || Variante_ == "3") boutonAxe("T_TRONCONNER_" + Variante_, 4980, 3360);
      break;
    case 104:
      Place(tDiamBrut, 2550, 3960);
      tip(tDiamBrut, "Diamètre Centrage mini-maxi");
      // Label built from the two box texts: 4 in box 6 and 10 in box 4 read "4-10".
      if (Lire(4) > 0) {
        tDiamBrut->setText(tbPara[6]->text() + "-" + tbPara[4]->text());
        diametre = true;
      }
      break;
    case 105:
      Ecrit(3, Texte(D(14)));
      // Without a hole diameter the variant is 0 and the diameter label stays hidden.
      if (D(12) <= 0) {
        Variante_ = "0";
      } else {
        diametre = true;
        tip(tDiamBrut, "Diamètre du Trou");
        if (Profil_ == "E") Place(tDiamBrut, 1560, 3450);
        else Place(tDiamBrut, 2700, 4200);
      }
      break;
    case 110:
      brut = true;
      if (Profil_ == "E") {
        cles({"Sens_Zm", "Sens_Xm"}, 2720, 1900);
        Place(tXBrut, 20, 1350);
        Place(tZBrut, 4800, 4200);
        // I(7) is reset in the caller's array and no direction is offered, while Variante_ keeps
        // "G1", so GetUsineGorge still answers 1.
        if (Variante_ == "G1") {
          I(7) = 0;
          for (auto& s : SensChoix_) s.clear();
        }
        if (I(3) >= 3) boutonAxe("T_DRESSER_" + FormatNombre(I(3)), 5040, 3000);
      } else if (Profil_ == "I") {
        cles({"Sens_Zm", "Sens_Xp"}, 2460, 2185);
      } else if (Profil_ == "B") {
        cles({"Sens_Zp", "Sens_Xm"}, 2350, 1900);
        Place(tXBrut, 4930, 1350);
      }
      break;
    case 111:
      if (Profil_ == "E") {
        // The direction button moves aside when the groove button is shown. The groove button
        // covers 2640 to 3180, so at 2900 the two would overlap, and 3400 clears it.
        cles({"Sens_ZmXp", "Sens_XmZp"}, Variante_.empty() ? 2900 : 3400, 1680);
        Place(bGorge, 2640, 1680);
        if (I(3) > 2) boutonAxe("T_DRESSER_" + FormatNombre(I(3)), 5040, 3960);
      } else if (Profil_ == "I") {
        cles({"Sens_ZmXm", "Sens_XpZp"}, Variante_.empty() ? 2700 : 3000, 2185);
        Place(bGorge, 2180, 2185);
      } else if (Profil_ == "B") {
        cles({"Sens_ZpXp", "Sens_XmZm"}, Variante_.empty() ? 2160 : 1620, 1680);
        Place(bGorge, 2400, 1680);
      }
      if (!Variante_.empty()) gorge("T_GORGE_" + Variante_);
      // Box 0 was filled from D(4) and box 1 from D(5). If they were loaded equal, editing box 0
      // also updates box 1, until the user leaves box 1.
      GardesLiees_ = std::fabs(D(4) - D(5)) < 0.0000001;
      break;
    case 112:
    case 113:
      if (Profil_ == "B") Profil_ = "E";
      if (Profil_ == "E") {
        cles({"Sens_Zm", "Sens_Zp"}, 2400, 1860);
      } else if (Profil_ == "I") {
        cles({"Sens_Zm", "Sens_Zp"}, 2240, 2070);
        Place(tXBrut, 4930, 1600);
      } else if (Profil_ == "F") {
        cles({"Sens_Xp", "Sens_Xm"}, 1500, 1560);
        hauteurOutil(true);
      }
      // Right of the separator, below the detail picture.
      Place(bGorge, 8640, 3840);
      option = true;
      // For pockets this member is reused as the 0 or 1 of the option button. GetUsineGorge reads
      // it as a number and GetTypeFilet returns an empty string instead.
      TypeFilet_ = I(6) != 0 ? "1" : "0";
      gorge("T_POCHE_" + TypeFilet_);
      tip(bGorge, "Pénétration suivant une droite ou au plus près du profil");
      if (D(12) != 0) {
        // Negative angles are brought into the positive turn, in the caller's array too: -150
        // becomes 210.
        if (D(12) < 0) D(12) = D(12) + 360;
        axial = true;
        Place(tZBrut, 8520, 2220);
        tip(tZBrut, "Angle de pénétration maxi de l'outil");
        // Characters 4 and 5 of the tool code choose the side measured from 180: with "TE", 210
        // shows 30; otherwise 150 shows 30.
        tZBrut->setText(Mid(outil, 4, 2) == "TE" ? Texte(D(12) - 180) : Texte(180 - D(12)));
        // The limit also becomes the value of box 7 when none was loaded.
        if (D(11) == 0) Ecrit(7, tZBrut->text());
      }
      break;
    case 120:
      if (Profil_ == "E") {
        const int left = deux == "10" ? 3480 : 2700;
        // Moved by hand because SetTopOutil handles the vertical position alone. Property and
        // pixel position are changed together.
        picOutilTE->setProperty("twipsLeft", left);
        picOutilTE->move(left / 15, picOutilTE->y());
      } else if (Profil_ == "F") {
        hauteurOutil(false);
      }
      break;
    case 121:
    case 122:
      if (Profil_ == "B") Profil_ = "E";
      if (Profil_ == "F") hauteurOutil(false);
      break;
    case 123:
    case 124: {
      if (Profil_ == "B") Profil_ = "E";
      if (Profil_ == "E") {
        cles({"Sens_2Xm", "Sens_XmZmXp", "Sens_XmZpXp"}, 2840, 3360);
        const int left = (deux == "13" || deux == "11") ? 2610 : 2640;
        picOutilTE->setProperty("twipsTop", 940);
        picOutilTE->setProperty("twipsLeft", left);
        picOutilTE->move(left / 15, 940 / 15);
      } else if (Profil_ == "I") {
        // On the part, clear of the retract button above it.
        cles({"Sens_2Xp", "Sens_XpZmXm", "Sens_XpZpXm"}, 2760, 1560);
      } else if (Profil_ == "F") {
        cles({"Sens_2Zm", "Sens_ZmXmZp", "Sens_ZmXpZp"}, 2580, 1320);
        hauteurOutil(false);
      }
      const std::string c6 = Mid(outil, 6, 1), c67 = Mid(outil, 6, 2);
      // Characters 6 and 7 of the tool code decide which directions remain. "10_TEGAP" has G in
      // sixth place and does not end in R, so only the first stays. A G code ending in R, or "PR",
      // keeps the three and the loaded I(5).
      if ((c6 == "G" && Dernier(outil) != 'R') || c67 == "TR") {
        SensChoix_[1].clear(), SensChoix_[2].clear();
        // I(5) must point at the slot that was kept, or the closing step would select an empty
        // key. The two branches below do the same with 1 and 2.
        I(5) = 0;
      } else if (c6 == "G" || c67 == "PR") {
        // all three stay
      } else if (deux == "12" || deux == "10" || deux == "15" || deux == "17" || deux == "20" ||
                 deux == "22" || deux == "25" || deux == "26") {
        SensChoix_[0].clear(), SensChoix_[2].clear();
        I(5) = 1;
      } else {
        SensChoix_[0].clear(), SensChoix_[1].clear();
        I(5) = 2;
      }
      break;
    }
    case 130: {
      if (Profil_ == "B") Profil_ = "E";
      // Under the thread's detail picture, clear of it.
      cles({"Sens_Xm", "Sens_O3"}, 6140, 4140);
      tip(bSens, "Sens de Pénétration");
      tDiamBrut->setText(Texte(D(12)));
      tZBrut->setText(Texte(D(15)));
      Place(tZBrut, 3140, Profil_ == "E" ? 3400 : 1620);
      ChargeFilets(Profil_, D(13), D(6), 0);
      // A zero leaves the combo's text as it stands, and the defaults further down read that text.
      if (D(13) > 0) cbPas->setEditText(Texte(D(13)));
      if (I(4) > 0) tbNbPasseFilet->setText(Texte(I(4)));
      diametre = true;
      axial = true;
      tip(tDiamBrut, "Diamètre du Filetage");
      tip(tZBrut, "Longueur Totale du Cylindre");
      Place(tDiamBrut, 20, Profil_ == "E" ? 3580 : 3780);
      // Closes the detail page that the previous operation may have left open, and the button
      // caption returns to its matching state.
      for (QWidget* w : {static_cast<QWidget*>(lPasFilet), static_cast<QWidget*>(tNbFilet),
                         static_cast<QWidget*>(tAngPlonge), static_cast<QWidget*>(tPasseFinition),
                         static_cast<QWidget*>(tNbPasseFilet), static_cast<QWidget*>(tbNbFilet),
                         static_cast<QWidget*>(tbNbPasseFilet)})
        w->hide();
      bFiletage->setText(QString::fromUtf8("Détails Filetage >>"));
      tSensFilet->setText(QString::fromUtf8(I(3) != 0 ? "Filet à GAUCHE" : "Filet à DROITE"));
      // Zeros loaded for boxes 4, 0 and 1 are replaced by defaults: D(15), the combo's value and
      // twice that value. With 1.5 in the combo, box 0 gets 1.5 and box 1 gets 3. The combo must
      // be set before this.
      if (D(8) == 0) Ecrit(4, Texte(D(15)));
      if (D(4) == 0) Ecrit(0, cbPas->currentText());
      if (D(5) == 0) Ecrit(1, Texte(2 * Nombre(cbPas->currentText())));
      break;
    }
    case 150:
      Ecrit(3, Texte(D(14)));
      tDiamBrut->setText(Texte(D(12)));
      tip(tDiamBrut, "Diamètre du Trou");
      if (Profil_ == "E") Place(tDiamBrut, 1440, 3450);
      else Place(tDiamBrut, 1320, 4320);
      diametre = true;
      break;
    case 170:
      tDiamBrut->setText(Texte(D(12)));
      tZBrut->setText(Texte(D(15)));
      if (Profil_ == "E") {
        Place(tDiamBrut, 1440, 1860);
        Place(tZBrut, 5040, 1860);
      } else {
        Place(tDiamBrut, 1650, 2640);
        Place(tZBrut, 3690, 1680);
      }
      diametre = axial = true;
      tip(tDiamBrut, "Diamètre du Lamage");
      tip(tZBrut, "Profondeur du Lamage");
      break;
    case 180:
      tDiamBrut->setText(Texte(D(12)));
      tZBrut->setText(Texte(D(15)));
      ChargeFilets("I", D(13), 0, D(14));
      if (Profil_ == "E") {
        Place(tDiamBrut, 1800, 3450);
        Place(tZBrut, 120, Variante_ == "0" ? 2400 : 2700);
        Place(bGorge, 2370, 3960);
      } else {
        Place(tDiamBrut, 1320, 4320);
        Place(tZBrut, Variante_ == "0" ? 3240 : 2400, 1080);
        Place(bGorge, 60, 3360);
      }
      diametre = axial = true;
      // Variant 0 has no option button; tbPara_Change instead ties its boxes 4 and 5 to the hole
      // depth.
      if (Variante_ != "0") {
        option = true;
        tip(bGorge, "Taraudage Borgne/Débouchant");
        // Variant 1 takes the D icon here, whereas in the drilling cycles below it is a final 0
        // that does.
        gorge("T_TARAUDER_" + Profil_ + (Variante_ == "1" ? "D" : "B"));
      }
      tip(tDiamBrut, "Diamètre du trou");
      tip(tZBrut, "Profondeur du Trou");
      break;
    default:
      // Reached by drilling types 140 to 149 and by higher numbers without a case of their own;
      // lower unknown types get no labels.
      if (t >= 140) {
        diametre = axial = true;
        tip(tXBrut, "Longueur Totale de la Pièce");
        // Drilling variants are told apart by their last character, and the getters make the same
        // test.
        const char last = Dernier(Variante_);
        if (last == '0' || last == '1') {
          option = true;
          tip(bGorge, "Perçage Borgne/Débouchant");
          gorge("T_PERCER_" + Profil_ + (last == '0' ? "D" : "B"));
        }
        if (Profil_ == "E") {
          Place(tDiamBrut, 1590, 3450);
          Place(tZBrut, 20, 2400);
          Place(bGorge, 2370, 3960);
        } else {
          Place(tDiamBrut, 1320, 4360);
          Place(tZBrut, 3180, 2100);
          // Where the first field would stand: the cycles with a last pass show field 3 lower.
          Place(bGorge, 60, 2040);
        }
        tip(tDiamBrut, "Diamètre du trou");
        tip(tZBrut, "Profondeur du Trou");
        // Button number from the operation number: 142 and 147 both give 2.
        bTrou_Click(NumOp % 5);
      }
      break;
  }

  // Closing step.
  SensCourant_ = SensChoix_[static_cast<size_t>([&] {
    const short k = I(5);
    if (k < 0 || k > 2) rt::Raise(rt::errSubscript);
    return k;
  }())];
  const bool unSens = !SensChoix_[0].empty() || !SensChoix_[1].empty() || !SensChoix_[2].empty();
  bSens->setHidden(!unSens);
  Place(bSens, sensLeft_, sensTop_);
  if (!SensCourant_.empty()) MontreBitmap(bSens, "T_" + SensCourant_);
  bGorge->setHidden(!((t == 111 && !Variante_.empty()) || option));
  bUsAxe->setHidden(!axe);
  // tXBrut needs a case that raised brut, a profile other than I, and a variant other than "0B",
  // which shows the diameter instead.
  tXBrut->setHidden(!(Variante_ != "0B" && Profil_ != "I" && brut));
  tZBrut->setHidden(!((Profil_ == "E" && brut) || axial));
  tFiletage->setHidden(t != 130);
  bFiletage->setHidden(t != 130);
  tSensFilet->setHidden(t != 130);
  cbPas->setHidden(t != 130 && t != 180);
  tDiamBrut->setHidden(!diametre);
  picFilet->setHidden(!(t == 112 || t == 113 || t == 130 || t == 180));
  // The detail picture keeps clear of the boxes' column and, for a pocket, of the separator:
  // the pocket's stands in the right-hand column above its option button.
  if (t == 112 || t == 113) {
    Place(picFilet, 7440, 2640, 2100, 1050);
    ChargeFiletImage("T_POCHE_P" + TypeFilet_ + ".bmp");
  } else if (t == 130 || t == 180) {
    Place(picFilet, 5760, 2040, 3660, 1980);
    // The last three characters of the key complete the picture name: type M with "Sens_Xm" gives
    // "Filet_M_Xm.bmp". Type 180 has no direction key, so its name has no suffix.
    const std::string suffixe =
        SensCourant_.size() >= 3 ? SensCourant_.substr(SensCourant_.size() - 3) : SensCourant_;
    ChargeFiletImage("Filet_" + TypeFilet_ + suffixe + ".bmp");
  }
  for (int i = 0; i < 4; ++i) bTrou[i]->setHidden(!(t >= 140 && t <= 149));
  DessineOperation();
}

// ---- editing rules -------------------------------------------------------------------------

void OperTournage::AffichePasses(double R, double P) {
  QString s;
  // R is the thickness to remove and P the depth of a pass; zero or negative values for either
  // also avoid the division below.
  if (R <= 0 || P <= 0) {
    s = "0 passe";
  } else if (R <= P + 0.001) {
    s = "1 passe=" + Texte(R);
  } else {
    // A whole quotient means equal passes: R = 6 and P = 2 give 3 passes of 2.
    const double q = R / P;
    // Counts are whole numbers of 64 bits: beyond 32767 passes the text stays right.
    if (q - std::trunc(q) < 0.001) {
      s = QString::number(static_cast<long long>(std::trunc(q))) + " passes=" + Texte(P);
    } else {
      // Otherwise the first pass takes P and the rest is shared out. With R = 3 and P = 2, one
      // more pass of 1 remains.
      const double R2 = R - P;
      const QString premier = QString::fromUtf8("1° passe=") + tbPara[2]->text();
      if (R2 <= P + 0.001) {
        s = premier + " + 1 passe=" + Texte(R2);
      } else {
        const double q2 = R2 / P;
        long long n = static_cast<long long>(std::trunc(q2));
        // Rounded up so that the shared passes stay within P: R = 5.5 and P = 2 leave 3.5, hence 2
        // passes of 1.75 after the first. R2 is above P here, so n is at least 1.
        if (q2 - std::trunc(q2) >= 0.001) n += 1;
        s = premier + " + " + QString::number(n) + " passes=" + Texte(R2 / static_cast<double>(n));
      }
    }
  }
  tPasses->setText(s);
}

void OperTournage::CentrageRegle(int i) {
  // Boxes 3 and 5 are computed from each other; without the flag, writing one would start the rule
  // of the other.
  EnChargement_ = true;
  if (i == 5) {
    // Diameter at a given depth. Depth 0 gives the large diameter of box 4, a depth past the
    // length in box 2 gives 0, and one past the cone length in box 0 gives the small diameter of
    // box 6.
    const double d5 = Lire(5);
    if (d5 < 0.0000001) Ecrit(3, tbPara[4]->text());
    else if (Lire(2) < d5 + 0.0000001) Ecrit(3, "0");
    else if (Lire(0) < d5 + 0.0000001) Ecrit(3, tbPara[6]->text());
    else {
      // On the cone the diameter shrinks by box 7 per unit of depth: 10 - 1.1547 x 2 is about
      // 7.69. It is not allowed below box 6.
      const double x = Lire(4) - Lire(7) * d5;
      Ecrit(3, Lire(6) > x ? tbPara[6]->text() : Texte(x));
    }
  } else if (i == 3) {
    // The reverse computation: a diameter of 7.69 gives back a depth of about 2. A diameter
    // outside the range from box 6 to box 4 has no depth, and box 5 shows the error mark.
    const double d3 = Lire(3);
    // A growth of 0 leaves no distance to compute: the rule's own mark, not a division by 0.
    if (Lire(6) > d3 || Lire(4) < d3 || Lire(7) == 0) Ecrit(5, "erreur");
    else Ecrit(5, Texte((Lire(4) - d3) / Lire(7)));
  }
  EnChargement_ = false;
}

void OperTournage::tbPara_Change(int i) {
  if (EnChargement_) return;
  try {
    const int t = NumOp;
    if (t == 101) {
      if (i == 0 || i == 2 || i == 3 || i == 4) {
        // Editing the diameter in box 3 recomputes the radial distance: stock 50 and 46 typed give
        // 2. Writing box 0 re-enters this handler with i = 0, which only refreshes the passes.
        if (i == 3 && DiamBrut_ > 0) {
          const QString x = Texte((DiamBrut_ - Lire(3)) / 2);
          tXBrut->setText(x);
          Ecrit(0, x);
        }
        // The thickness to cut is the distance in box 0 less the allowance in box 4, taken in
        // passes of box 2.
        AffichePasses(Lire(0) - Lire(4), Lire(2));
      }
    } else if (t == 102) {
      if (i == 1 || i == 2 || i == 5) AffichePasses(Lire(1) - Lire(5), Lire(2));
    } else if (t == 104) {
      if (i == 3 || i == 5) CentrageRegle(i);
    } else if (t == 111) {
      // The copy goes one way: typing in box 1 does not change box 0.
      if (i == 0 && GardesLiees_) Ecrit(1, tbPara[0]->text());
      if (Variante_ == "G1") {
        // The two boxes mirror each other without the flag. The exchange ends by itself because
        // setText with identical text emits no textChanged.
        if (i == 4) Ecrit(5, tbPara[4]->text());
        else if (i == 5) Ecrit(4, tbPara[5]->text());
      }
    } else if (t >= 140 && t <= 149) {
      // Boxes 5 and 7 add up to box 0: with 30 in box 0, typing 28 in box 7 puts 2 in box 5. A
      // change of box 0 itself adjusts neither.
      if (i == 5 || i == 7) {
        const double a = Lire(0);
        EnChargement_ = true;
        if (i == 7) Ecrit(5, Texte(a - Lire(7)));
        else Ecrit(7, Texte(a - Lire(5)));
        EnChargement_ = false;
      }
    } else if (t == 180 && Variante_ == "0") {
      // Boxes 4 and 5 share the depth shown in tZBrut: 30 with 25 in box 4 gives 5. An edit to
      // another box recomputes box 4 from box 5.
      const double Z = Nombre(tZBrut->text());
      EnChargement_ = true;
      if (i == 4) Ecrit(5, Texte(Z - Lire(4)));
      else Ecrit(4, Texte(Z - Lire(5)));
      EnChargement_ = false;
    }
  } catch (const std::exception&) {
    // The rules trap nothing; a failure (a number beyond the text's range) leaves the fields.
    EnChargement_ = false;
  }
}

void OperTournage::tbPara1_LostFocus() {
  if (NumOp == 111) GardesLiees_ = false;
}

// ---- getters -------------------------------------------------------------------------------

double OperTournage::ValeurPara(int i) {
  double v = 0;
  Piege(kTitreRoza, EtapeSeule("Retour de valeur " + std::to_string(i)), [&] {
    // A hidden box counts as 0, so a value left in a field the type does not use is not returned.
    // Type 130 is exempt because its detail page can hide boxes whose values still apply.
    v = (!tbPara[i]->isHidden() || NumOp == 130) ? Lire(i) : 0;
  });
  return v;
}

namespace {
bool Percage(int t) { return t >= 140 && t <= 149; }
// The whole part of a number as the 16-bit result the getters give; beyond its range, error 6.
short Entier(double v) { return rt::CInt(rt::Fix(v)); }
}  // namespace

// The getters trap nothing: a value that cannot be read (error 6 for a number beyond range)
// goes to the caller, which knows what it was storing; ValeurPara reports its own.
double OperTournage::GetXsecu() { return Nombre(tbXsecu->text()); }
double OperTournage::GetZsecu() { return Nombre(tbZsecu->text()); }
double OperTournage::GetGardeAccost() { return ValeurPara(0); }
double OperTournage::GetGardeDeg() { return ValeurPara(1); }
double OperTournage::GetGardeZ() { return ValeurPara(1); }
double OperTournage::GetPasseZ() { return ValeurPara(2); }
double OperTournage::GetProfFilet() {
  // Drilling reads box 0 directly, so the value comes back even when the box is hidden.
  return Percage(NumOp) ? Nombre(tbPara[0]->text()) : ValeurPara(2);
}
double OperTournage::GetDerPasseZ() {
  return (NumOp == 102 || NumOp == 103) ? 0 : ValeurPara(3);
}
double OperTournage::GetSurepXY() { return ValeurPara(4); }
double OperTournage::GetPas() {
  // The combo can keep text from an earlier thread operation, so other types answer 0 instead of
  // reading it.
  return (NumOp == 130 || NumOp == 180) ? Nombre(cbPas->currentText()) : 0;
}
double OperTournage::GetSurepZ() {
  // For a drilling variant ending in 1 the result is the hole depth less box 7; the others use box
  // 5.
  if (Percage(NumOp) && Dernier(Variante_) == '1') return Nombre(tZBrut->text()) - ValeurPara(7);
  return ValeurPara(5);
}
double OperTournage::GetSurepPlonge() {
  // Box 3 also serves GetDerPasseZ; for types 112 and 113 both getters return it.
  return (NumOp == 112 || NumOp == 113) ? ValeurPara(3) : 0;
}
double OperTournage::GetDepasseZ() {
  if (Percage(NumOp) && Dernier(Variante_) != '0') return 0;
  return ValeurPara(6);
}
double OperTournage::GetAnglePlonge() { return ValeurPara(7); }
double OperTournage::GetProfondeur() {
  const int t = NumOp;
  if (t == 130) return ValeurPara(4);
  // Tapping variant 1 takes its depth from the tZBrut label, the other variants from box 4.
  if (t == 180) return Variante_ == "1" ? Nombre(tZBrut->text()) : ValeurPara(4);
  if (Percage(t)) return Nombre(tZBrut->text());
  if (t == 101) return ValeurPara(7);
  return 0;
}
double OperTournage::GetDiamChanf() {
  const int t = NumOp;
  if (t == 104 || t == 105) return ValeurPara(3);
  if (Percage(t)) return Nombre(tDiamBrut->text());
  return Nombre(tbXsecu->text());
}
short OperTournage::GetNbPasse() {
  return Entier(Nombre(tbNbPasseFilet->text()));
}
short OperTournage::GetTypeEbauche() const {
  // Recovers the slot number by comparing texts, in slot order. With no direction offered the
  // empty strings match at once and the answer is 0.
  if (SensCourant_ == SensChoix_[0]) return 0;
  if (SensCourant_ == SensChoix_[1]) return 1;
  return 2;
}
short OperTournage::GetUsineGorge() {
  // Tested before the type, so a "G1" variant answers 1 for types 110 and 111 alike.
  if (Variante_ == "G1") return 1;
  if (NumOp == 112 || NumOp == 113) return Entier(Nombre(QString::fromStdString(TypeFilet_)));
  if (NumOp == 130) {
    const short n = Entier(Nombre(tbNbFilet->text()));
    // A count below 1, such as 0 in the box, is returned as a single thread.
    return n < 1 ? short{1} : n;
  }
  return 0;
}
std::string OperTournage::GetTypeFilet() const {
  return (NumOp == 112 || NumOp == 113) ? std::string() : TypeFilet_;
}
short OperTournage::GetSensFilet() {
  const QString s = tbSensFilet->text();
  const short v = s.isEmpty() ? short{0} : Entier(Nombre(s));
  const int t = NumOp;
  // The box holds I(3) as loaded, and its meaning depends on the type: 3 is the value that gives 1
  // for type 103, and 4 for types 102, 110 and 111. Other types return the number itself.
  if (t == 103) return v == 3 ? 1 : 0;
  if (t == 102 || t == 110 || t == 111) return v == 4 ? 1 : 0;
  return v;
}

}  // namespace vek
