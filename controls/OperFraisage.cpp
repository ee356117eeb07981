// The milling control: creation, tool picture, field layout by operation type, passes, hole
// cycles and raw-stock extension. The approach and lead-in half is OperFraisage_accostage.cpp.

#include "controls/OperFraisage.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <charconv>
#include <cmath>

#include "controls/FraisageLayout.h"
#include "controls/PetitsControles.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vek {

namespace {

constexpr int kHauteurLegende = 1020;
// The letters of the lead-in distances and of the sweep angle, as the legend names them.
constexpr char kMarquesAcc[4] = {'A', 'D', 'R', 'B'};

QPushButton* BoutonImage(QWidget* parent, const QString& name, int left, int top) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  Place(b, left, top, 615, 615);
  return b;
}

QLabel* Etiquette(QWidget* parent, const QString& name, int left, int top, int width = 1200,
                  int height = 285) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  Place(l, left, top, width, height);
  return l;
}

// The hole-cycle families: caption, tooltip of each button ("" leaves it), enabled buttons and
// buttons carrying an icon.
struct Famille {
  const char* titre;
  const char* tips[6];
  bool actif[6];
};

const Famille* FamilleTrous(int f) {
  static const Famille pointer{"POINTER", {"Pointer", "Pointer-Chanfreiner", "", "", "", ""},
                               {true, true, false, false, false, false}};
  static const Famille percer{"PERCER",
                              {"Percer", "Percer - Chambrer", "Percer avec Brise copeaux",
                               "Percer avec Débourrage", "Percer en plongée hélicoïdale + spirale",
                               "Percer en vidage de poche circulaire"},
                              {true, true, true, true, true, true}};
  static const Famille chanfreiner{
      "CHANFREINER", {"", "Chanfreiner en plongée", "", "", "", "Chanfreiner en contournage"},
      {false, true, false, false, false, true}};
  static const Famille aleser{"ALESER",
                              {"Aléser avec retour rapide", "Aléser avec retour travail",
                               "Aléser avec retour indéxé", "", "Aléser en interpolation hélicoïdale",
                               "Aléser en contournage"},
                              {true, true, true, false, true, true}};
  static const Famille lamer{"LAMER",
                             {"Lamer en plongée", "Lamer en plongée avec Chambrage",
                              "Lamer en plongée", "Lamer en plongée avec Chambrage",
                              "Lamer en plongée hélicoïdale + spirale",
                              "Lamer en vidage de poche circulaire"},
                             {true, true, true, true, true, true}};
  static const Famille tarauder{"TARAUDER",
                                {"Tarauder", "", "", "", "Fileter à la fraise - filet à gauche",
                                 "Fileter à la fraise - filet à droite"},
                                {true, false, false, false, true, true}};
  switch (f) {
    case 3: return &pointer;
    case 4: return &percer;
    case 5: case 9: return &chanfreiner;
    case 6: return &aleser;
    case 7: return &lamer;
    case 8: return &tarauder;
    default: return nullptr;
  }
}

// Whether button i of the current type carries an icon.
bool PorteIcone(int typoper, int i) {
  const int f = typoper / 10;
  if (f == 7) {
    const bool bossage = typoper == 72 || typoper == 73;
    return bossage ? (i == 2 || i == 3) : (i != 2 && i != 3);
  }
  const Famille* fam = FamilleTrous(f);
  return fam && fam->actif[i];
}

// "#0.000" with a point, halves away from zero.
std::string TroisDecimales(double v) {
  const double r = std::trunc(v * 1000 + (v < 0 ? -0.5 : 0.5)) / 1000;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 3);
  return std::string(buf, res.ptr);
}

}  // namespace

OperFraisage::OperFraisage(QWidget* parent) : QWidget(parent) {
  setObjectName("OperFraisage");
  // The parameters' area (9540 x 5070) and, under it, the legend of the callouts.
  Place(this, 0, 0, 9540, 5070 + kHauteurLegende);
  // Its parts are placed at fixed positions: a layout must not squeeze it below them.
  setMinimumSize(size());

  pFraisage = new QWidget(this);
  pFraisage->setObjectName("pFraisage");
  Place(pFraisage, 5280, 0, 4215, 5055);
  pOutil = Etiquette(pFraisage, "pOutil", kPosOutil[0], kPosOutil[1], kPosOutil[2], kPosOutil[3]);
  pOutil->setScaledContents(true);
  pPasses = Etiquette(pFraisage, "pPasses", kPosPasses[0], kPosPasses[1], kPosPasses[2], kPosPasses[3]);
  pPasses->setScaledContents(true);
  for (int i = 0; i < 9; ++i) {
    tbVal[i] = new QLineEdit(pFraisage);
    tbVal[i]->setObjectName(QString("tbVal_%1").arg(i));
    Place(tbVal[i], kPosChamps[i][0], kPosChamps[i][1], 735, 285);
    tbVal[i]->setToolTip(QString::fromUtf8(LegendeChamp(i)));
    connect(tbVal[i], &QLineEdit::textChanged, this, [this, i] { tbVal_Change(i); });
  }
  tProf = Etiquette(pFraisage, "tProf", 120, 3000, 700);
  tProf->setToolTip("Profondeur du trou");
  // tProf shares its place with tbVal_8, which shows the value to the user: the label only keeps
  // it and never shows (it would be drawn beside or over the box, a doubled "8").
  tProf->hide();
  tDiamTrou = Etiquette(pFraisage, "tDiamTrou", 120, 1920, 700);
  tDiamTrou->setToolTip(QString::fromUtf8("Diamètre du trou"));
  tNbPasses = Etiquette(pFraisage, "tNbPasses", 2880, 3045, 1245);
  tNbPasses->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  tNbPasses->setToolTip(QString::fromUtf8("Nombre et profondeur des passes d'ébauche"));
  bExtBrut = BoutonImage(pFraisage, "bExtBrut", 120, 3360);
  bExtBrut->setToolTip("Etendre au brut");
  connect(bExtBrut, &QPushButton::clicked, this, [this] { bExtBrut_Click(); });

  pTrou = new QWidget(this);
  pTrou->setObjectName("pTrou");
  Place(pTrou, 0, 1200, 2440, 3015);
  tTrou = Etiquette(pTrou, "tTrou", 0, 360, 2415);
  tTrou->setAlignment(Qt::AlignCenter);
  QFont gras = tTrou->font();
  gras.setBold(true);
  tTrou->setFont(gras);
  tTrou->setText("PERCAGE");
  // One button's width apart, as the approach buttons: each one's frame clear of its neighbours'.
  const int posTrou[6][2] = {{600, 840}, {1215, 840}, {600, 1455}, {1215, 1455}, {600, 2070}, {1215, 2070}};
  for (int k = 0; k < 6; ++k) {
    bTrou[k] = BoutonImage(pTrou, QString("bTrou_%1").arg(k), posTrou[k][0], posTrou[k][1]);
    connect(bTrou[k], &QPushButton::clicked, this, [this, k] { bTrou_Click(k); });
  }

  Avalant1 = new Avalant(this);
  Avalant1->setObjectName("Avalant1");
  Place(Avalant1, 600, 4440, 2400, 615);

  // Approach, retract, lead-in and facing sweep.
  struct B { QPushButton** b; const char* name; int left; const char* tip; };
  const B appro[5] = {
      {&bApproZsecu, "bApproZsecu", 600, "Dégagement au Z de sécurité,Approche XY puis Plongée en Z"},
      {&bApproXYZ, "bApproXYZ", 1215, "Approche XY puis Plongée en Z"},
      {&bApproZXY, "bApproZXY", 1830, "Plongée en Z puisApproche XY"},
      {&bAppro3D, "bAppro3D", 2445, "Approche XYZ simultanément"},
      {&bDegageZsecu, "bDegageZsecu", 3840, "Dégagement au Z de sécurité en fin d'opération"}};
  for (int m = 0; m < 5; ++m) {
    *appro[m].b = BoutonImage(this, appro[m].name, appro[m].left, 0);
    (*appro[m].b)->setToolTip(QString::fromUtf8(appro[m].tip));
    if (m < 4) connect(*appro[m].b, &QPushButton::clicked, this, [this, m] { bAppro_Click(m); });
  }
  connect(bDegageZsecu, &QPushButton::clicked, this, [this] { bDegageZsecu_Click(); });

  cAccostage = new QComboBox(this);
  cAccostage->setObjectName("cAccostage");
  // Wide enough for its longest choice ("Approche au centre - Accostage Tangent").
  Place(cAccostage, 600, 840, 4620, 315);
  cAccostage->setToolTip(QString::fromUtf8("Définit le mode d'accostage et de dégagement du profil"));
  connect(cAccostage, &QComboBox::currentIndexChanged, this, [this] { cAccostage_Click(); });
  pAccoste = new QWidget(this);
  pAccoste->setObjectName("pAccoste");
  Place(pAccoste, 2640, 1200, 2445, 3015);
  imgAccoste = Etiquette(pAccoste, "imgAccoste", 0, 0, 2445, 2400);
  imgAccoste->setScaledContents(true);
  auto champ = [this](const char* name, int left, int top, const char* tip) {
    auto* t = new QLineEdit(pAccoste);
    t->setObjectName(name);
    Place(t, left, top, 735, 285);
    t->setToolTip(QString::fromUtf8(tip));
    return t;
  };
  tbGardeAcc = champ("tbGardeAcc", 50, 2640, "Distance d'accostage du profil");
  tbGardeDeg = champ("tbGardeDeg", 1680, 2640, "Distance de dégagement du profil");
  tbRecouvre = champ("tbRecouvre", 2250, 2640, "Distance de recouvrement du profil");
  tbAngBal = champ("tbAngBal", 4450, 1320, "Angle de balayage / OX");
  Place(tbAngBal, 4450, 1320, 585, 285);  // ends inside the wide panel, as tbGardeDeg
  connect(tbGardeAcc, &QLineEdit::textChanged, this, [this] { tbGardeAcc_Change(); });
  tbGardeDeg->installEventFilter(this);
  bSurf = BoutonImage(this, "bSurf", 4440, 4440);
  bSurf->setToolTip(QString::fromUtf8("Sens de Surfaçage Unique / ZigZag"));
  connect(bSurf, &QPushButton::clicked, this, [this] { bSurf_Click(); });

  for (int i = 0; i < 9; ++i) tNumChamp[i] = NouvelleMarque(pFraisage, QString("tNumChamp_%1").arg(i), QString::number(i));
  for (int k = 0; k < 4; ++k)
    tMarqueAcc[k] = NouvelleMarque(pAccoste, QString("tMarqueAcc_%1").arg(k), QString(kMarquesAcc[k]));
  for (int k = 0; k < 3; ++k) {
    tLegende[k] = Etiquette(this, QString("tLegende_%1").arg(k), 120 + 3140 * k, 5130, 3080, kHauteurLegende - 90);
    tLegende[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont petite = tLegende[k]->font();
    petite.setPointSizeF(8);
    tLegende[k]->setFont(petite);
    tLegende[k]->hide();
  }
}

std::vector<QString> OperFraisage::LignesLegende() const {
  std::vector<QString> lignes;
  for (int i = 0; i < 9; ++i)
    if (tbVal[i]->isVisibleTo(this)) lignes.push_back(QString("%1  %2").arg(i).arg(tbVal[i]->toolTip()));
  const QLineEdit* distances[4] = {tbGardeAcc, tbGardeDeg, tbRecouvre, tbAngBal};
  for (int k = 0; k < 4; ++k)
    if (distances[k]->isVisibleTo(this))
      lignes.push_back(QString("%1  %2").arg(QChar(kMarquesAcc[k])).arg(distances[k]->toolTip()));
  return lignes;
}

// Each box shown carries its mark, and the legend names the marks shown.
void OperFraisage::MajLegende() {
  for (int i = 0; i < 9; ++i) {
    tNumChamp[i]->setVisible(tbVal[i]->isVisibleTo(this));
    PlaceMarque(tNumChamp[i], tbVal[i]);
  }
  QLineEdit* distances[4] = {tbGardeAcc, tbGardeDeg, tbRecouvre, tbAngBal};
  for (int k = 0; k < 4; ++k) {
    tMarqueAcc[k]->setVisible(!distances[k]->isHidden());
    PlaceMarque(tMarqueAcc[k], distances[k]);
  }
  RemplitLegende(tLegende, 3, LignesLegende());
}

bool OperFraisage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tbGardeDeg && event->type() == QEvent::FocusOut) tbGardeDeg_LostFocus();
  return QWidget::eventFilter(watched, event);
}

// ---- tool picture and loading ---------------------------------------------------------------

void OperFraisage::SetOutil(const std::string& outil) {
  Piege(kTitreRoza, EtapeSeule("Initialisation image outil"), [&] {
    CleOutil_ = outil;
    MontreImage(pOutil, chbmp, "OP_" + outil);
  });
}

void OperFraisage::SetPasses(const std::string& outil, const std::vector<double>& tabval) {
  Piege(kTitreRoza, EtapeSeule("Affectation des passes"), [&] {
    auto element = [&](size_t i) {
      if (i >= tabval.size()) rt::Raise(rt::errSubscript);
      return tabval[i];
    };
    CleOutil_ = outil;
    if (!sZmaxi.empty()) {
      tbVal[0]->setToolTip(tbVal[0]->toolTip() + " > " + QString::fromStdString(sZmaxi));
      sZmaxi.clear();
    }
    MontreImage(pOutil, chbmp, "OP_" + outil);
    for (int i = 0; i < 9; ++i) tbVal[i]->setText(Texte(element(static_cast<size_t>(i))));
    TexteProfBrut_ = FormatNombre(element(9));
    Avalant1->setHidden(!(Typoper % 10 > 3 && Typoper > 14 && Typoper < 80));
    if (Typoper < 30 || Typoper >= 100) {
      pTrou->hide();
      InitPasses();
    } else {
      InitTrous();
    }
    const int t = Typoper;
    const int dizaine = t / 10;
    if (t == 10 || t == 11 || t == 12 || t == 16 || t == 22 || t == 72 || t == 73) {
      tProf->clear();
      tbVal[8]->show();
    } else if (dizaine == 3 || dizaine == 5 || dizaine == 9) {
      tProf->clear();
      tbVal[8]->hide();
    } else {
      tProf->setText(Texte(element(10)));
      tbVal[8]->show();
    }
    tDiamTrou->setText(tbVal[6]->text());
    if (CleExtBrut_.empty() || ExtBrut == 0 || t == 30 || t == 31 || t == 51 || t == 55) {
      bExtBrut->hide();
    } else {
      bExtBrut->show();
      MontreIcone(bExtBrut, CleExtBrut_ + (ExtBrut == 1 ? "OFF" : "ON"));
    }
  });
  MajLegende();
}

void OperFraisage::InitPasses() {
  Piege(kTitreRoza, EtapeSeule("Initialisation des passes"), [&] {
    Disposition d;
    if (!DispositionDuType(Typoper, debouchant, AttrImage, d)) rt::Raise(rt::errSubscript);
    const int t = Typoper;
    CleExtBrut_ = d.cleExt;
    switch (t) {
      case 15: case 16: case 23: tProf->setToolTip("Hauteur du profil"); break;
      case 20: case 21: case 22: case 25: case 45: tProf->setToolTip("Profondeur de la poche"); break;
      case 30: case 31: tbVal[6]->setToolTip(QString::fromUtf8("Diamètre de pointage")); break;
      case 51: case 55: tbVal[6]->setToolTip(QString::fromUtf8("Diamètre de chanfrein")); break;
      case 80: case 84: case 85:
        if (AttrImage == 3) {
          tDiamTrou->setToolTip(QString::fromUtf8("Diamètre du taraudage"));
          tProf->setToolTip("Longueur du taraudage");
        } else {
          tDiamTrou->setToolTip(QString::fromUtf8("Diamètre du trou"));
          if (t == 80) tProf->setToolTip("Profondeur du trou");
        }
        break;
      default: break;
    }
    if (t > 29) {
      if (AttrImage != 3) tProf->setToolTip("Profondeur du trou");
      CleExtBrut_ = "EXTBRUT_TROU_";
    }
    MontreImage(pPasses, chbmp, d.cle);
    bool vis[9];
    ChampsVisibles(t, debouchant, d, vis);
    for (int i = 0; i <= 7; ++i) tbVal[i]->setHidden(!vis[i]);
    tDiamTrou->setHidden(!d.diametre);
    AffPasses_ = d.passes;
    if (AffPasses_) {
      tNbPasses->show();
      CalculPasses();
    } else {
      tNbPasses->hide();
    }
  });
}

void OperFraisage::InitTrous() {
  Piege(kTitreRoza, EtapeSeule("Initialisation des trous"), [&] {
    pTrou->show();
    bTrou_Click(Typoper % 10);
    const Famille* fam = FamilleTrous(Typoper / 10);
    if (!fam) rt::Raise(rt::errSubscript);
    const bool bossage = Typoper == 72 || Typoper == 73;
    for (int i = 0; i < 6; ++i) {
      if (*fam->tips[i]) bTrou[i]->setToolTip(QString::fromUtf8(fam->tips[i]));
      bTrou[i]->setEnabled(Typoper / 10 == 7 ? !bossage : fam->actif[i]);
    }
    tTrou->setText(fam->titre);
  });
}

void OperFraisage::bTrou_Click(int k) {
  int etape = 0;
  Piege(kTitreRoza,
        [&etape](const std::string& d) {
          return "Sélection d'un trou : erreur=" + std::to_string(etape) + "\r\n" + d;
        },
        [&] {
          etape = 1;
          const int f = Typoper / 10;
          etape = 2;
          for (int i = 0; i < 6; ++i) {
            if (PorteIcone(Typoper, i)) {
              const std::string nom = "TROU_" + std::to_string(f) + std::to_string(i);
              MontreIcone(bTrou[i], nom + (i == k ? "_ON" : "_OFF"));
              if (i == k) {
                Typoper = static_cast<short>(f * 10 + k);
                InitPasses();
              }
            } else {
              EffaceIcone(bTrou[i]);
            }
          }
          etape = 3;
          Avalant1->setHidden(!(Typoper % 10 >= 4 && Typoper < 80));
          etape = 4;
          const int t = Typoper;
          if (t == 55 || t == 64 || t == 65 || t == 84 || t == 85) {
            etape = 5;
            const short acc = GetAccostage();
            etape = 6;
            if (acc == -1 && cAccostage->count() > 0) SelectionneAccostage(0);
            etape = 7;
            cAccostage->show();
            pAccoste->show();
          } else {
            cAccostage->hide();
            pAccoste->hide();
          }
        });
  MajLegende();
}

void OperFraisage::CalculPasses() {
  Piege(kTitreRoza, EtapeSeule("Calcul des passes"), [&] {
    const double P = std::fabs(LireChamp(2));
    const double L = std::fabs(LireChamp(3));
    const double S = LireChamp(4);
    const double Ov = LireChamp(7);
    const double Dp = std::fabs(LireChamp(8));
    double T, R;
    const char* message;
    if (debouchant) {
      T = Dp + Ov;
      R = T;
      message = "Dépassement de fond incorrect : USINAGE IMPOSSIBLE";
    } else {
      R = Dp - S;
      T = R - L;
      message = "Surépaisseur de fond incorrecte : USINAGE IMPOSSIBLE";
    }
    std::string texte;
    if (P > 0 && T > 0) {
      const double q = rt::Checked(T / P);
      // Counted in 64 bits: a tiny pass on a deep shape must not overflow the count.
      long long n = static_cast<long long>(rt::Fix(q));
      if (std::fabs(q - rt::Fix(q)) >= 0.01) n += 1;
      if (n == 0) n = 1;
      const double p = T / static_cast<double>(n);
      texte = std::to_string(n) + "*" + TroisDecimales(p);
    }
    if (Dp > 0.0000001 && R <= -0.0000001)
      rt::MsgBox(message, rt::vbExclamation | rt::vbOKOnly, "AVERTISSEMENT ARDEL");
    tNbPasses->setText(QString::fromStdString(texte));
  });
}

double OperFraisage::LireChamp(int i) { return Nombre(tbVal[i]->text()); }

double OperFraisage::ValeurChamp(int i) {
  double v = 0;
  Piege(kTitreRoza, EtapeSeule("Retour de valeur " + std::to_string(i)), [&] {
    v = tbVal[i]->isHidden() ? 0 : LireChamp(i);
  });
  return v;
}

// The safety height, the tool diameter and the depth are read even when their field is hidden,
// and a value that cannot be read goes to the caller, which knows what it was storing.
double OperFraisage::GetZsecu() { return LireChamp(0); }
double OperFraisage::GetGardeZ() { return ValeurChamp(1); }
double OperFraisage::GetPasse() { return ValeurChamp(2); }
double OperFraisage::GetDerpasse() { return ValeurChamp(3); }
double OperFraisage::GetSurepZ() { return ValeurChamp(4); }
double OperFraisage::GetSurepXY() { return ValeurChamp(5); }
double OperFraisage::GetDiam() { return LireChamp(6); }
double OperFraisage::GetDepasse() { return ValeurChamp(7); }
double OperFraisage::GetProfondeur() { return LireChamp(8); }

void OperFraisage::tbVal_Change(int i) {
  Piege(kTitreRoza, EtapeSeule("Changement de valeur"), [&] {
    if (AffPasses_ && (i == 2 || i == 3 || i == 4 || i == 5 || i == 7 || i == 8)) CalculPasses();
  });
}

void OperFraisage::bExtBrut_Click() {
  Piege(kTitreRoza, EtapeSeule("Extension au brut"), [&] {
    if (CleExtBrut_.empty() || ExtBrut == 0) {
      bExtBrut->hide();
      return;
    }
    if (ExtBrut == 1) {
      ExtBrut = 2;
      MontreIcone(bExtBrut, CleExtBrut_ + "ON");
      tbVal[8]->setText(QString::fromStdString(TexteProfBrut_));
    } else {
      ExtBrut = 1;
      MontreIcone(bExtBrut, CleExtBrut_ + "OFF");
      tbVal[8]->setText(tProf->text());
    }
  });
}

}  // namespace vek
