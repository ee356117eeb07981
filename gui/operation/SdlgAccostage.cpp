// The approach dialog: profiles drawn in the view, the current one in blue with its previews
// in red, the others grey; the approach point stored in each profile's marker record.
#include "gui/operation/SdlgAccostage.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "controls/VekUtil.h"
#include "geometry/marqueur.h"
#include "gui/operation/ApercuAccostage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "ui/VEKview.h"
#include "corvaneutil/CorvaneUtil.h"

namespace oper {

using vektrajet::ClassGeom;
using vektrajet::ClassPoint;
using vektrajet::k2Pi;

namespace {

constexpr int kTwips = 15;  // twips per pixel
constexpr float kGris = 0.7f;
// Below this the two ends of a picked arc are one point: the arc is a whole circle.
constexpr double kMemePoint = 1e-6;

// The dialog's error box: the description, a line break, then the step text.
void Erreur(const std::string& step, const std::string& description) {
  rt::MsgBox(description + "\r\n" + step, rt::vbCritical, "ERREUR ARDEL");
}

// Runs body; a run-time error is reported under step.
template <class F>
bool Piege(const char* step, F&& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    Erreur(step, corvane::DescriptionErreur(e));
    return false;
  }
}

QPushButton* Bouton(QWidget* parent, const char* name, const QString& caption, int left, int top, int w, int h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  vek::Place(b, left, top, w, h);
  return b;
}

// Marker value 6 read as the approach segment: 0 is segment 1. An open profile whose start
// stands against material holds no segment there: it shows its first.
int SegmentLu(double v) {
  const int s = rt::CInt(v);
  return s <= 0 ? 1 : s;
}

// Marker value 7 read as the approach position: an open profile whose end stands against
// material holds none there, and shows the segment's start.
double PositionLue(double v) { return vektrajet::MarqueContreMatiere(v) ? 0 : v; }

// An open profile's marks of its ends against material, which its approach values give way to.
bool BoutsMarques(ClassGeom& g, long m) {
  const double kind = g.item(m + 2);
  return (kind == 3 || kind == 4) &&
         (vektrajet::MarqueContreMatiere(g.item(m + 5)) || vektrajet::MarqueContreMatiere(g.item(m + 6)));
}

}  // namespace

SdlgAccostage::SdlgAccostage(QWidget* parent) : QDialog(parent) {
  setObjectName("SdlgAccostage");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Choix du Point d'Accostage"));

  barreMenu = new QMenuBar(this);
  barreMenu->setObjectName("MenuBar");
  mnuZoom = barreMenu->addMenu("&ZOOM");
  mnuZoom->setObjectName("mnuZoom");
  smnuZoom = mnuZoom->addMenu("&smZOOM");
  smnuZoom->setObjectName("smnuZoom");
  auto action = [&](const char* name, const char* text) {
    QAction* a = smnuZoom->addAction(QString::fromUtf8(text));
    a->setObjectName(name);
    a->setCheckable(true);
    return a;
  };
  mcSelect = action("mcSelect", "&Sélection");
  smnuZoom->addSeparator();
  mcZoomD = action("mcZoomD", "&Zoom Dynamique");
  mcZoomW = action("mcZoomW", "&Zoom Fenêtre");
  mcZoomP = action("mcZoomP", "&Zoom Précédent");
  mcZoomT = action("mcZoomT", "&Zoom Total");
  smnuZoom->addSeparator();
  mcPan = action("mcPan", "&Panoramique");

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setMenuBar(barreMenu);
  auto* zone = new QWidget(this);
  zone->setObjectName("zone");
  lay->addWidget(zone, 1);

  // The strip of controls along the top (twips of the form designer).
  bProfPrec = Bouton(zone, "bProfPrec", QString::fromUtf8("◄◄"), 120, 120, 615, 615);
  bSegPrec = Bouton(zone, "bSegPrec", QString::fromUtf8("◄"), 720, 120, 615, 615);
  bSegSuiv = Bouton(zone, "bSegSuiv", QString::fromUtf8("►"), 4680, 120, 615, 615);
  bProfSuiv = Bouton(zone, "bProfSuiv", QString::fromUtf8("►►"), 5280, 120, 615, 615);
  bInvDeport = Bouton(zone, "bInvDeport", QString::fromUtf8("⇄"), 6120, 120, 615, 615);
  Slider1 = new QSlider(Qt::Horizontal, zone);
  Slider1->setObjectName("Slider1");
  Slider1->setRange(0, 100);
  Slider1->setTickPosition(QSlider::TicksBelow);
  Slider1->setTickInterval(10);
  vek::Place(Slider1, 1560, 240, 2895, 375);
  bOK = Bouton(zone, "bOK", "OK", 6960, 240, 1455, 375);
  bCancel = Bouton(zone, "bCancel", "Annuler", 8640, 240, 1455, 375);
  Picture1 = new QFrame(zone);
  Picture1->setObjectName("Picture1");
  Picture1->setFrameShape(QFrame::Panel);
  Picture1->setFrameShadow(QFrame::Sunken);
  vek::Place(Picture1, 120, 840, 9900, 7380);
  VEKview1 = new ui::VEKview(Picture1);
  VEKview1->setGeometry(Picture1->contentsRect());

  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  connect(bProfPrec, &QPushButton::clicked, this, [this] { bProfPrec_Click(); });
  connect(bProfSuiv, &QPushButton::clicked, this, [this] { bProfSuiv_Click(); });
  connect(bSegPrec, &QPushButton::clicked, this, [this] { bSegPrec_Click(); });
  connect(bSegSuiv, &QPushButton::clicked, this, [this] { bSegSuiv_Click(); });
  connect(bInvDeport, &QPushButton::clicked, this, [this] { bInvDeport_Click(); });
  connect(Slider1, &QSlider::valueChanged, this, [this] {
    if (!reglage_) Slider1_Scroll();
  });
  connect(mcSelect, &QAction::triggered, this, [this] { mcSelect_Click(); });
  connect(mcZoomD, &QAction::triggered, this, [this] { mcZoomD_Click(); });
  connect(mcZoomW, &QAction::triggered, this, [this] { mcZoomW_Click(); });
  connect(mcZoomP, &QAction::triggered, this, [this] { mcZoomP_Click(); });
  connect(mcZoomT, &QAction::triggered, this, [this] { mcZoomT_Click(); });
  connect(mcPan, &QAction::triggered, this, [this] { mcPan_Click(); });
  VEKview1->PointSaisi = [this](double x, double y, double z, double r, double i) { VEKview1_PointSaisi(x, y, z, r, i); };
  VEKview1->MenuDemande = [this](double v) { VEKview1_MenuDemande(v); };

  resize(10230 / kTwips, 8370 / kTwips + barreMenu->sizeHint().height());
  Form_Load();
}

SdlgAccostage::~SdlgAccostage() = default;

ClassGeom& SdlgAccostage::Cg() {
  if (!cg) cg = std::make_shared<ClassGeom>();
  return *cg;
}

void SdlgAccostage::Form_Load() {
  auto tip = [](QWidget* w, const char* t) { w->setToolTip(QString::fromUtf8(t)); };
  tip(bProfSuiv, "Sélection du profil suivant");
  tip(bSegSuiv, "Sélection du segment de profil suivant");
  tip(bProfPrec, "Sélection du profil précédent");
  tip(bSegPrec, "Sélection du segment de profil précédent");
  tip(Slider1, "Position du point d'accostage en % du segment");
  tip(bInvDeport, "Inversion du côté du déport");
}

void SdlgAccostage::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The initialisation draws the profiles once; the dialog is shown once.
  if (!active_) {
    active_ = true;
    Form_Activate();
  }
}

void SdlgAccostage::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void SdlgAccostage::RegleSlider(double value) {
  if (!(value >= Slider1->minimum() && value <= Slider1->maximum())) rt::Raise(380);
  reglage_ = true;
  Slider1->setValue(static_cast<int>(value));
  reglage_ = false;
}

void SdlgAccostage::Coche(QAction* checked) {
  for (QAction* a : {mcSelect, mcZoomD, mcZoomW, mcZoomP, mcZoomT, mcPan}) a->setChecked(a == checked);
}

// ---- initialisation ----

void SdlgAccostage::Form_Activate() {
  active_ = true;
  Piege("Initialisation du dialogue Accostage", [&] {
    Valid = false;
    ClassGeom& g = Cg();
    const int n = g.NbProfil();
    bProfPrec->setVisible(n >= 2);
    bProfSuiv->setVisible(n >= 2);
    bSegPrec->setVisible(Accost < 10);
    bSegSuiv->setVisible(Accost < 10);
    Slider1->setVisible(Accost < 10);
    bInvDeport->setVisible(Accost == 10);
    if (Accost != 10) {
      HelpContextID = 6140;
    } else {
      setWindowTitle("CHOIX DU COTE DU DEPORT");
      HelpContextID = 6150;
    }
    profCour = 1;
    nbProf = n;
    tabObjets.assign(static_cast<size_t>(4 * nbProf + 1), 0);
    alignReversed.assign(static_cast<size_t>(nbProf + 1), 0);
    userInverted.assign(static_cast<size_t>(nbProf + 1), 0);
    VEKview1->ReglageVue(48);
    VEKview1->ModeSouris(3);
    InitProfilCourant();
    Coche(mcSelect);
  });
}

int SdlgAccostage::Ajout(bool drawn) { return drawn ? static_cast<int>(VEKview1->NbObjets()) : 0; }

void SdlgAccostage::InitProfilCourant() {
  Piege("Initialisation du profil courant", [&] {
    ClassGeom& g = Cg();
    // The first profile that takes an approach, unless none does.
    for (int k = 0; k < nbProf && g.typegeom(profCour) == 5; ++k) profCour = profCour >= nbProf ? 1 : profCour + 1;

    for (int p = 1; p <= nbProf; ++p) {
      const long m = g.IndexProfil(p);
      const int kind = static_cast<int>(g.item(m + 2));
      int s = SegmentLu(g.item(m + 5));
      double d = PositionLue(g.item(m + 6));

      // Side alignment: the kind's parity goes with the offset side.
      int inv = 0;
      if ((kind % 2 != 0 && deport == 1) || (kind % 2 == 0 && deport == -1)) {
        if (!g.Reverse(p)) rt::Raise(0, "Le profil " + std::to_string(p) + " n'a pu être retourné du côté de son déport");
        inv = 1;
      }
      g.Modif(m + 7, inv);
      alignReversed[static_cast<size_t>(p)] = inv;
      const int nbPoints = g.NbPoints(p);
      if (inv == 1) {
        s = nbPoints - s;
        d = 100 - d;
      }
      const int dr = rt::CInt(d);
      const auto fin = g.FinRecouvre(s, dr, recouvre, p);
      const int s2 = static_cast<int>(fin[0]), d2 = static_cast<int>(fin[1]);

      // Outline, grey.
      std::vector<double> contour;
      for (long i = m; i <= m + 8L * nbPoints + 7; ++i) contour.push_back(g.item(i));
      VEKview1->AjouteObjet(contour);
      const long c = VEKview1->NbObjets();
      VEKview1->CouleurObjet(c, kGris, kGris, kGris);
      tabObjets[static_cast<size_t>(4 * p - 4)] = static_cast<int>(c);

      if (p == profCour) {
        segCour = s;
        profInverse = inv;
        RegleSlider(rt::Fix(d));
      }
      if (kind == 5) continue;  // drawn, no preview

      int& approche = tabObjets[static_cast<size_t>(4 * p - 3)];
      int& degage = tabObjets[static_cast<size_t>(4 * p - 2)];
      int& outil = tabObjets[static_cast<size_t>(4 * p - 1)];
      if (Accost == 0) {
        approche = Ajout(WAccostTg(g, s, dr, garde, diam, deport, p, 0));
        degage = Ajout(WDegageTg(g, s2, d2, garde, diam, deport, p, 0));
      } else if (Accost >= 1 && Accost <= 3) {
        approche = Ajout(WAccostNormal(g, s, dr, garde, diam, deport, p, true, 0));
        degage = Ajout(WAccostNormal(g, s2, d2, garde, diam, deport, p, false, 0));
      } else if (Accost == 10) {
        outil = Ajout(WOutil(g, diam, deport, p, 0));
      }
    }

    Couleurs(profCour, true);
    VEKview1->ActiveObjet(Entree(4 * profCour - 4));
    VEKview1->ZoomTotal();
  });
}

int SdlgAccostage::Entree(int k) const {
  return k >= 0 && k < static_cast<int>(tabObjets.size()) ? tabObjets[static_cast<size_t>(k)] : 0;
}

void SdlgAccostage::Couleurs(int profil, bool courant) {
  const int b = 4 * profil - 4;
  if (Entree(b) > 0) {
    if (courant) VEKview1->CouleurObjet(Entree(b), 0, 0.6f, 1);
    else VEKview1->CouleurObjet(Entree(b), kGris, kGris, kGris);
  }
  for (int k = b + 1; k <= b + 3; ++k) {
    if (Entree(k) <= 0) continue;
    if (courant) VEKview1->CouleurObjet(Entree(k), 1, 0, 0);
    else VEKview1->CouleurObjet(Entree(k), kGris, kGris, kGris);
  }
}

// ---- storing and moving between profiles ----

void SdlgAccostage::MemoPointAccostage() {
  ClassGeom& g = Cg();
  const long m = g.IndexProfil(profCour);
  // Without a profile there is no marker to write into.
  if (m == 0) rt::Raise(rt::errSubscript);
  int seg = segCour, pos = Slider1->value();
  if (profInverse == 1) {
    seg = g.NbPoints(profCour) - seg;
    pos = 100 - pos;
  }
  // An open profile takes no approach point of its own: the marks of its ends stay.
  if (!BoutsMarques(g, m)) {
    g.Modif(m + 5, seg);
    g.Modif(m + 6, pos);
  }
  g.Modif(m + 7, profInverse);
}

void SdlgAccostage::ChangeProfil(int depart, int sens) {
  ClassGeom& g = Cg();
  const int avant = profCour;
  int p = depart;
  auto pas = [&] {
    p += sens;
    if (p < 1) p = nbProf;
    if (p > nbProf) p = 1;
  };
  pas();
  for (int k = 0; k < nbProf && g.typegeom(p) == 5; ++k) pas();
  if (VEKview1->ActiveObjet(Entree(4 * p - 4)) == 0) {
    profCour = avant;
    return;
  }
  profCour = p;
  const long m = g.IndexProfil(p);
  profInverse = rt::CInt(g.item(m + 7));
  int s = SegmentLu(g.item(m + 5));
  int d = rt::CInt(PositionLue(g.item(m + 6)));
  if (profInverse == 1) {
    s = g.NbPoints(p) - s;
    d = 100 - d;
  }
  segCour = s;
  RegleSlider(d);
  // Each profile keeps the previews drawn for its own point.
  Couleurs(avant, false);
  Couleurs(p, true);
}

void SdlgAccostage::bProfPrec_Click() {
  Piege("Sélection du profil précédent", [&] {
    MemoPointAccostage();
    if (nbProf <= 1) return;
    ChangeProfil(profCour, -1);
  });
}

void SdlgAccostage::bProfSuiv_Click() {
  Piege("Sélection du profil suivant", [&] {
    MemoPointAccostage();
    if (nbProf <= 1) return;
    ChangeProfil(profCour, 1);
  });
}

void SdlgAccostage::bSegPrec_Click() {
  try {
    const int n = Cg().NbPoints(profCour);
    segCour = segCour <= 1 ? n - 1 : segCour - 1;
    AfficheAccostage();
  } catch (const std::exception&) {
    // These commands end without a message.
  }
}

void SdlgAccostage::bSegSuiv_Click() {
  try {
    const int n = Cg().NbPoints(profCour);
    segCour = segCour == n - 1 ? 1 : segCour + 1;
    AfficheAccostage();
  } catch (const std::exception&) {
  }
}

void SdlgAccostage::Slider1_Scroll() { AfficheAccostage(); }

void SdlgAccostage::AfficheAccostage() {
  Piege("Affichage accostage/dégagement", [&] {
    ClassGeom& g = Cg();
    const int pos = Slider1->value();
    const auto fin = g.FinRecouvre(segCour, pos, recouvre, profCour);
    const int s2 = static_cast<int>(fin[0]), d2 = static_cast<int>(fin[1]);
    const int b = 4 * profCour - 4;
    if (Accost == 0) {
      WAccostTg(g, segCour, pos, garde, diam, deport, profCour, Entree(b + 1));
      WDegageTg(g, s2, d2, garde, diam, deport, profCour, Entree(b + 2));
    } else if (Accost >= 1 && Accost <= 3) {
      WAccostNormal(g, segCour, pos, garde, diam, deport, profCour, true, Entree(b + 1));
      WAccostNormal(g, s2, d2, garde, diam, deport, profCour, false, Entree(b + 2));
    } else if (Accost == 10) {
      WOutil(g, diam, deport, profCour, Entree(b + 3));
    }
  });
}

// ---- pick, side inversion, closing ----

void SdlgAccostage::VEKview1_PointSaisi(double x, double y, double, double record, double indicator) {
  if (!mcSelect->isChecked()) return;
  Piege("Saisie graphique du point d'accostage", [&] {
    if (indicator == 0) {
      MemoPointAccostage();
      if (nbProf <= 1) return;
      ChangeProfil(2, -1);
      return;
    }
    ClassGeom& g = Cg();
    const int s = rt::CInt(record - 1);
    ClassPoint P1, P2, C;
    g.Point(P1, s, profCour);
    g.Point(P2, s + 1, profCour);
    g.Centre(C, s, profCour);
    P1.z = P2.z = C.z = 0;
    const ClassPoint Pm(x, y, 0);
    const int k = g.TypeElem(s, profCour);
    double pct = 0;
    if (k == 0) {
      pct = rt::Div(100 * P1.Distance(Pm), P1.Distance(P2));
    } else if (k == 1) {
      const double total = P1.Distance(P2) < kMemePoint ? k2Pi : C.AngleSommet(P1, P2);
      pct = rt::Div(100 * C.AngleSommet(P1, Pm), total);
    } else if (k == -1) {
      const double total = P1.Distance(P2) < kMemePoint ? -k2Pi : C.AngleSommet(P1, P2) - k2Pi;
      const double a = C.AngleSommet(P1, Pm);
      // A pick on the start point is 0 %, not a whole turn back from it.
      pct = a == 0 ? 0 : rt::Div(100 * (a - k2Pi), total);
    }
    // The slider refuses a percentage outside 0 to 100 before the segment changes.
    RegleSlider(rt::Fix(pct));
    segCour = s;
    AfficheAccostage();
  });
}

void SdlgAccostage::bInvDeport_Click() {
  Piege("Inversion du côté du déport", [&] {
    ClassGeom& g = Cg();
    const long m = g.IndexProfil(profCour);
    const int kind = static_cast<int>(g.item(m + 2));
    // Only an open profile has a side to change; a closed one (or one without approach)
    // keeps its kind and direction.
    if ((kind != 3 && kind != 4) || profCour < 1 || profCour > nbProf) return;
    g.Modif(m + 2, kind == 3 ? 4 : 3);
    if (!g.Reverse(profCour))
      rt::Raise(0, "Le profil " + std::to_string(profCour) + " n'a pu être retourné du côté de son déport");
    profInverse = 1 - profInverse;
    userInverted[static_cast<size_t>(profCour)] ^= 1;
    WOutil(g, diam, deport, profCour, Entree(4 * profCour - 1));
  });
}

void SdlgAccostage::bOK_Click() {
  if (Accost < 10) {
    try {
      MemoPointAccostage();
    } catch (const std::exception&) {
      // OK has no message of its own; the point stays as last stored.
    }
  }
  Valid = true;
  done(1);
}

void SdlgAccostage::bCancel_Click() { done(0); }

// ---- view menu and layout ----

void SdlgAccostage::VEKview1_MenuDemande(double value) {
  if (value == 1) smnuZoom->popup(QCursor::pos());
}

void SdlgAccostage::mcSelect_Click() {
  Coche(mcSelect);
  VEKview1->ModeSouris(3);
}

void SdlgAccostage::mcZoomD_Click() {
  Coche(mcZoomD);
  VEKview1->ModeSouris(2);
}

void SdlgAccostage::mcZoomW_Click() {
  Coche(mcSelect);
  VEKview1->ModeSouris(4);
}

void SdlgAccostage::mcZoomP_Click() {
  Coche(mcSelect);
  VEKview1->ZoomPrecedent();
  VEKview1->ModeSouris(3);
}

void SdlgAccostage::mcZoomT_Click() {
  Coche(mcSelect);
  VEKview1->ZoomTotal();
  VEKview1->ModeSouris(3);
}

void SdlgAccostage::mcPan_Click() {
  Coche(mcPan);
  VEKview1->ModeSouris(1);
}

void SdlgAccostage::Form_Resize() {
  Piege("Dimensionnement de la fenêtre", [&] {
    int w = width() * kTwips, h = height() * kTwips;
    if (w < 10305 || h < 1500) {
      w = std::max(w, 10305);
      h = std::max(h, 1500);
      // The resize comes back here; a window system that refuses it must not loop.
      if (!redim_) {
        redim_ = true;
        resize(w / kTwips, h / kTwips);
        redim_ = false;
      }
    }
    vek::Place(bOK, w - 3345, vek::TwipsTop(bOK), 1455, 375);
    vek::Place(bCancel, w - 1665, vek::TwipsTop(bCancel), 1455, 375);
    vek::Place(Picture1, vek::TwipsLeft(Picture1), vek::TwipsTop(Picture1), w - 330, h - 1350);
    VEKview1->setGeometry(Picture1->contentsRect());
  });
}

// ---- previews ----

bool SdlgAccostage::WOutil(ClassGeom& g, double d, int dep, int profil, int numObjet) {
  return Piege("Affichage de l'outil", [&] {
    const auto objet = ObjetOutil(g, d, dep, profil);
    long n = numObjet;
    if (numObjet == 0) {
      VEKview1->AjouteObjet(objet);
      n = VEKview1->NbObjets();
      VEKview1->CouleurObjet(n, kGris, kGris, kGris);
    } else {
      VEKview1->RemplaceObjet(numObjet, objet);
      VEKview1->CouleurObjet(numObjet, 1, 0, 0);
    }
    VEKview1->TraitObjet(n, 3.0f, 0, 1);
  });
}

namespace {

template <class V>
void Remettre(V* view, const std::vector<double>& objet, int numObjet) {
  if (numObjet == 0) {
    view->AjouteObjet(objet);
    view->CouleurObjet(view->NbObjets(), kGris, kGris, kGris);
  } else {
    view->RemplaceObjet(numObjet, objet);
    view->CouleurObjet(numObjet, 1, 0, 0);
  }
}

}  // namespace

bool SdlgAccostage::WAccostNormal(ClassGeom& g, int segment, int posit, double gd, double d, int dep, int profil,
                                  bool Accostage, int numObjet) {
  return Piege("Création de l'accostage normal", [&] {
    Remettre(VEKview1, ObjetAccostNormal(g, segment, posit, gd, d, dep, profil, Accostage), numObjet);
  });
}

bool SdlgAccostage::WAccostTg(ClassGeom& g, int segment, int posit, double gd, double d, int dep, int profil,
                              int numObjet) {
  return Piege("Création de l'accostage tangent", [&] {
    Remettre(VEKview1, ObjetAccostTg(g, segment, posit, gd, d, dep, profil), numObjet);
  });
}

bool SdlgAccostage::WDegageTg(ClassGeom& g, int segment, int posit, double gd, double d, int dep, int profil,
                              int numObjet) {
  return Piege("Création de l'accostage tangent", [&] {
    Remettre(VEKview1, ObjetDegageTg(g, segment, posit, gd, d, dep, profil), numObjet);
  });
}

}  // namespace oper
