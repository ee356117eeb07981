// The symbol page: tabs and choices, panel state, edit road, Apply and Invert.
#include "setupdoc/symbols/page.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/Util.h"
#include "setupdoc/symbols/constructeurs.h"
#include "setupdoc/symbols/images.h"
#include "setupdoc/symbols/outil.h"

namespace mirel {

namespace {

const char* const kTitre = "MIREL";
const char* const kErreur = "ERREUR ARDEL MIREL";

// Twips of the page's fixed positions to pixels.
int Px(int twips) { return twips / 15; }

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

template <class T>
T* Nomme(T* w, const std::string& nom) {
  w->setObjectName(Q(nom));
  return w;
}

// Designation boxes over the origin preview, by kind and step: left, top in twips.
const int kPosOrigine[3][4][4][2] = {
    {{{120, 1680}}, {{1920, 1680}}, {{1920, 120}}, {{120, 120}}},
    {{{120, 1680}, {1920, 1680}, {120, 120}},
     {{1920, 1680}, {120, 1680}, {1920, 120}},
     {{1920, 120}, {120, 120}, {1920, 1680}},
     {{120, 120}, {1920, 120}, {120, 1680}}},
    {{{600, 960}, {1920, 1680}, {600, 120}, {120, 1680}},
     {{600, 960}, {1920, 480}, {600, 120}, {1920, 1680}},
     {{1065, 1320}, {120, 480}, {600, 120}, {1920, 480}},
     {{1560, 960}, {120, 1680}, {600, 120}, {120, 480}}}};

// Leading number of a code box as a whole number; letters first are an error, as the
// conversion of a text that is not a number is.
int Entier(const std::string& t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i == t.size() || !(std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '-' || t[i] == '+'))
    rt::Raise(rt::errTypeMismatch);
  return static_cast<int>(std::lround(rt::Val(t)));
}

}  // namespace

PageSymboles::PageSymboles(MirelMIP& w) : QObject(&w), w_(w) { Construire(); }

int PageSymboles::Onglet() const { return w_.sstabSymb->currentIndex(); }

bool PageSymboles::AngleVisible(int i) const {
  return tbAngle[i] && tbAngle[i]->isVisibleTo(w_.sstabSymb->widget(i));
}

void PageSymboles::Image(QLabel* l, const std::string& nom) {
  l->setPixmap(QPixmap::fromImage(ImageSymbole(nom)));
  l->setProperty("image", Q(nom));
}

void PageSymboles::Construire() {
  auto* st = w_.sstabSymb;
  auto angle = [&](QWidget* page, QBoxLayout* l, int i) {
    auto* ligne = new QHBoxLayout;
    tAngle[i] = Nomme(new QLabel("Angle d'insertion"), "tAngle_" + std::to_string(i));
    tbAngle[i] = Nomme(new QLineEdit("0"), "tbAngle_" + std::to_string(i));
    ligne->addWidget(tAngle[i]);
    ligne->addWidget(tbAngle[i]);
    l->addLayout(ligne);
    if (i != 4) {
      Slider[i] = Nomme(new QSlider(Qt::Horizontal), "Slider_" + std::to_string(i));
      Slider[i]->setRange(0, 360);
      Slider[i]->setSingleStep(1);
      Slider[i]->setPageStep(15);
      Slider[i]->setTickInterval(15);
      Slider[i]->setTickPosition(QSlider::TicksBelow);
      l->addWidget(Slider[i]);
      connect(Slider[i], &QSlider::valueChanged, this, [this, i](int) { Slider_Change(i); });
      bInverserDir[i] = Nomme(new QPushButton("Inverser la Direction"), "bInverserDir_" + std::to_string(i));
      bInverserDir[i]->hide();
      l->addWidget(bInverserDir[i]);
      connect(bInverserDir[i], &QPushButton::clicked, this, [this] { bInverserDir_Click(); });
    }
    connect(tbAngle[i], &QLineEdit::textChanged, this, [this, i] { tbAngle_Change(i); });
    (void)page;
  };
  // Tab 0.
  {
    auto* page = st->widget(0);
    auto* l = new QVBoxLayout(page);
    auto* boutons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
      bOrigine[i] = Nomme(new QToolButton, "bOrigine_" + std::to_string(i));
      bOrigine[i]->setIcon(QPixmap::fromImage(ImageSymbole(i == 0 ? "ORIG_0" : i == 1 ? "ORIG_10" : "ORIG_20", 32)));
      boutons->addWidget(bOrigine[i]);
      connect(bOrigine[i], &QToolButton::clicked, this, [this, i] { bOrigine_Click(i); });
    }
    bRotOrig = Nomme(new QToolButton, "bRotOrig");
    bRotOrig->setText(QString::fromUtf8("\u21bb"));
    boutons->addWidget(bRotOrig);
    connect(bRotOrig, &QToolButton::clicked, this, [this] { bRotOrig_Click(); });
    l->addLayout(boutons);
    frBroche = Nomme(new QGroupBox("Broche"), "frBroche");
    auto* lb = new QHBoxLayout(frBroche);
    opBroche[0] = Nomme(new QRadioButton("Horizontale"), "opBroche_0");
    opBroche[1] = Nomme(new QRadioButton("Verticale"), "opBroche_1");
    opBroche[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
      lb->addWidget(opBroche[i]);
      connect(opBroche[i], &QRadioButton::toggled, this, [this](bool on) {
        if (on) opBroche_Click();
      });
    }
    l->addWidget(frBroche);
    // The preview with the designation boxes over it, at the twip positions of the picture.
    auto* cadre = Nomme(new QWidget, "frOrigine");
    cadre->setFixedSize(Px(2520), Px(2040));
    imgOrigine = Nomme(new QLabel(cadre), "imgOrigine");
    imgOrigine->setGeometry(Px(240), Px(240), Px(2040), Px(1560));
    imgOrigine->setScaledContents(true);
    const char* textes[4] = {"OP", "X", "Y", "Z"};
    for (int i = 0; i < 4; ++i) {
      tbOrigine[i] = Nomme(new QLineEdit(textes[i], cadre), "tbOrigine_" + std::to_string(i));
      tbOrigine[i]->setFixedWidth(Px(480));
    }
    l->addWidget(cadre);
    tOrigine3D = Nomme(new QLabel("Isométrique"), "tOrigine3D");
    l->addWidget(tOrigine3D);
    l->addStretch(1);
  }
  // Tab 1.
  {
    auto* page = st->widget(1);
    auto* l = new QVBoxLayout(page);
    auto* boutons = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
      bMip1[i] = Nomme(new QToolButton, "bMip1_" + std::to_string(i));
      bMip1[i]->setIcon(QPixmap::fromImage(ImageSymbole("MIP1_" + std::to_string(i), 32)));
      boutons->addWidget(bMip1[i]);
      connect(bMip1[i], &QToolButton::clicked, this, [this, i] { bMip1_Click(i); });
    }
    l->addLayout(boutons);
    tbNormale = Nomme(new QLineEdit("1"), "tbNormale");
    l->addWidget(tbNormale);
    imgMip1 = Nomme(new QLabel, "imgMip1");
    l->addWidget(imgMip1);
    angle(page, l, 1);
    l->addStretch(1);
  }
  // Tab 2.
  {
    auto* page = st->widget(2);
    auto* l = new QVBoxLayout(page);
    auto* boutons = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
      bMip2[i] = Nomme(new QToolButton, "bMip2_" + std::to_string(i));
      bMip2[i]->setIcon(QPixmap::fromImage(ImageSymbole(i == 0 ? "MIP2_P1" : "MIP2_" + std::to_string(i), 32)));
      boutons->addWidget(bMip2[i], i / 4, i % 4);
      connect(bMip2[i], &QToolButton::clicked, this, [this, i] { bMip2_Click(i); });
    }
    l->addLayout(boutons);
    auto* options = new QHBoxLayout;
    frFonction = Nomme(new QGroupBox("Fonction"), "frFonction");
    auto* lf = new QVBoxLayout(frFonction);
    opMIP[0] = Nomme(new QRadioButton("Position"), "opMIP_0");
    opMIP[1] = Nomme(new QRadioButton("Maintien"), "opMIP_1");
    frSurface = Nomme(new QGroupBox("Surface"), "frSurface");
    auto* lsu = new QVBoxLayout(frSurface);
    opSurface[0] = Nomme(new QRadioButton("Brute"), "opSurface_0");
    opSurface[1] = Nomme(new QRadioButton("Usinée"), "opSurface_1");
    opMIP[0]->setChecked(true);
    opSurface[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
      lf->addWidget(opMIP[i]);
      lsu->addWidget(opSurface[i]);
      for (QRadioButton* b : {opMIP[i], opSurface[i]})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
          if (on) AfficherSymboleMIP2();
        });
    }
    options->addWidget(frFonction);
    options->addWidget(frSurface);
    l->addLayout(options);
    cbTechno = Nomme(new QComboBox, "cbTechno");
    cbContact = Nomme(new QComboBox, "cbContact");
    l->addWidget(cbTechno);
    l->addWidget(cbContact);
    connect(cbTechno, &QComboBox::currentIndexChanged, this, [this](int) { AfficherSymboleMIP2(); });
    connect(cbContact, &QComboBox::currentIndexChanged, this, [this](int) { cbContact_Click(); });
    tbDiam = Nomme(new QLineEdit("0"), "tbDiam");
    l->addWidget(tbDiam);
    auto* images = new QHBoxLayout;
    imgMip2C = Nomme(new QLabel, "imgMip2C");
    imgMip2T = Nomme(new QLabel, "imgMip2T");
    images->addWidget(imgMip2C);
    images->addWidget(imgMip2T);
    l->addLayout(images);
    tMessage = Nomme(new QLabel, "tMessage");
    l->addWidget(tMessage);
    angle(page, l, 2);
    l->addStretch(1);
  }
  // Tab 3.
  {
    auto* page = st->widget(3);
    auto* l = new QVBoxLayout(page);
    frSurfus = Nomme(new QGroupBox("Type de Surface"), "frSurfus");
    auto* g = new QGridLayout(frSurfus);
    opSurfus[0] = Nomme(new QRadioButton("Surface Usinée"), "opSurfus_0");
    opSurfus[1] = Nomme(new QRadioButton("Surface Non Usinée"), "opSurfus_1");
    opSurfus[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
      pSurfus[i] = Nomme(new QLabel, "pSurfus_" + std::to_string(i));
      QPixmap trait(60, 12);
      trait.fill(Qt::white);
      QPainter p(&trait);
      p.setPen(QPen(i == 0 ? QColor(255, 0, 0) : QColor(0, 0, 0), i == 0 ? 3 : 1));
      p.drawLine(2, 6, 58, 6);
      p.end();
      pSurfus[i]->setPixmap(trait);
      pSurfus[i]->installEventFilter(this);
      g->addWidget(opSurfus[i], i, 0);
      g->addWidget(pSurfus[i], i, 1);
    }
    l->addWidget(frSurfus);
    l->addStretch(1);
  }
  connect(st, &QTabWidget::currentChanged, this, [this](int t) { sstabSymb_Change(t); });
  connect(w_.bAppliquer, &QPushButton::clicked, this, [this] { bAppliquer_Click(); });
}

void PageSymboles::TextesEtListes() {
  bOrigine[0]->setToolTip("Origine");
  bOrigine[1]->setToolTip("Système d'axes 2D");
  bOrigine[2]->setToolTip("Système d'axes 3D");
  bRotOrig->setToolTip("Changement de position de la désignation de l'origine");
  const char* tipsOrig[4] = {"Désignation de l'Origine", "Désignation du 1° axe", "Désignation du 2° axe",
                             "Désignation du 3° axe"};
  for (int i = 0; i < 4; ++i) tbOrigine[i]->setToolTip(tipsOrig[i]);
  const char* tips1[5] = {"Normale de repérage vue de face", "Normale de repérage vue de bout",
                          "Orienteur vue de face", "Orienteur vue de côté", "Orienteur vue de bout"};
  for (int i = 0; i < 5; ++i) bMip1[i]->setToolTip(tips1[i]);
  tbNormale->setToolTip("Désignation de la normale de repérage");
  const char* tips2[8] = {"Symbole de mise ou maintien en position vue de face",
                          "Symbole de maintien en position vue de bout",
                          "Centreur",
                          "Centreur dégagé",
                          "Zone d'appui circulaire",
                          "Zone d'appui rectangulaire",
                          "Palpeur vu de face",
                          "Palpeur vu de bout"};
  for (int i = 0; i < 8; ++i) bMip2[i]->setToolTip(tips2[i]);
  cbTechno->setToolTip("Choix du type de Technologie");
  cbContact->setToolTip("Choix de la Nature du Contact");
  tbDiam->setToolTip("Diamètre");
  const QSignalBlocker b1(cbTechno), b2(cbContact);
  cbTechno->clear();
  for (const char* t : {"Non définie", "Appui Fixe", "Centrage Fixe", "Centrage Réversible", "Système à Serrage",
                        "Serrage Concentrique", "Soutien Irréversible", "Soutien Réversible"})
    cbTechno->addItem(t);
  cbContact->clear();
  for (const char* t : {"Appui non défini", "Appui Ponctuel", "Appui Surfacique", "Appui Strié", "Pointe Fixe",
                        "Pointe Tournante", "Contact Dégagé", "Cuvette", "Vé", "Palonnier Touches Bombées",
                        "Palonnier Touches Plates", "Palonnier Touches Striées", "Orienteur Touches Bombées",
                        "Orienteur Touches Plates", "Orienteur Touches Striées"})
    cbContact->addItem(t);
}

void PageSymboles::Premiere() { bOrigine_Click(0); }

void PageSymboles::EtatInitial() {
  GererInterface();
  cbTechno->setCurrentIndex(0);
  cbContact->setCurrentIndex(0);
  AfficherSymboleMIP2();
  cbContact_Click();
}

// ---- tabs and choices ------------------------------------------------------------------

void PageSymboles::sstabSymb_Change(int tab) {
  w_.bAppliquer->setEnabled(tab == 3 || (tab == 4 && OutilChoisi(w_)));
  if (tab == 0) bOrigine_Click(0);
  if (tab == 1) bMip1_Click(0);
  if (tab == 2) bMip2_Click(0);
  GererInterface();
}

void PageSymboles::bOrigine_Click(int i) {
  try {
    w_.tbSymbole->setText(Q(NombreTexte(i * 10 + 3)));
    frBroche->setVisible(i == 2);
    const bool vertical = i == 2 && opBroche[1]->isChecked();
    tbOrigine[1]->setText(vertical ? "Y" : "X");
    tbOrigine[2]->setText(vertical ? "Z" : "Y");
    tbOrigine[3]->setText(vertical ? "X" : "Z");
    bRotOrig_Click();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'une origine", e.Description, kErreur);
  }
}

void PageSymboles::bRotOrig_Click() {
  try {
    const int n = Entier(S(w_.tbSymbole->text()));
    const int k = n / 10;
    int s = n % 10 + 1;
    if (s == 4) s = 0;
    w_.tbSymbole->setText(Q(NombreTexte(k * 10 + s)));
    bRotOrig->setToolTip(k != 0 ? "Rotation du système d'axe" : "Changement de position de la désignation de l'origine");
    if (k < 0 || k > 2 || s < 0 || s > 3) rt::Raise(rt::errSubscript);
    for (int j = 0; j <= k + 1 && j < 4; ++j) {
      if (k == 0 && j > 0) break;
      tbOrigine[j]->move(Px(kPosOrigine[k][s][j][0]), Px(kPosOrigine[k][s][j][1]));
    }
    Image(imgOrigine, k == 0 ? "ORIG_0" : "ORIG_" + std::to_string(k * 10 + s));
    tbOrigine[1]->setVisible(k >= 1);
    tbOrigine[2]->setVisible(k >= 1);
    tbOrigine[3]->setVisible(k == 2);
    tOrigine3D->setVisible(k >= 2);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Rotation de l'origine", e.Description, kErreur);
  }
}

void PageSymboles::opBroche_Click() {
  const bool vertical = opBroche[1]->isChecked();
  tbOrigine[1]->setText(vertical ? "Y" : "X");
  tbOrigine[2]->setText(vertical ? "Z" : "Y");
  tbOrigine[3]->setText(vertical ? "X" : "Z");
}

void PageSymboles::bMip1_Click(int i) {
  w_.tbSymbole->setText(Q(std::to_string(i)));
  Image(imgMip1, "MIP1_" + std::to_string(i));
  bInverserDir[1]->hide();
  GererInterface();
}

void PageSymboles::bMip2_Click(int i) {
  try {
    imgMip2C->setVisible(i == 0);
    w_.tbSymbole->setText(Q(std::to_string(i)));
    if (i != 0) {
      std::string nom = "MIP2_" + std::to_string(i);
      if (i >= 2 && i <= 4 && ed.Rayon == 0) nom += "D";
      Image(imgMip2T, nom);
      imgMip2T->setProperty("top", Px(2700));
    } else {
      cbContact->setCurrentIndex(0);
      cbContact_Click();
      cbTechno->setCurrentIndex(0);
      AfficherSymboleMIP2();
      opSurface[0]->setChecked(true);
      opMIP[0]->setChecked(true);
      Image(imgMip2C, "MIP2_P0");
      Image(imgMip2T, "MIP2_B0");
      imgMip2T->setProperty("top", Px(1635));
    }
    if (i == 5) {
      w_.EtapeSaisie = ed.EtapeSaisie = 1;
      tMessage->setText("Pointer le 1° sommet du rectangle");
    } else {
      w_.EtapeSaisie = ed.EtapeSaisie = 0;
      tMessage->clear();
    }
    bInverserDir[2]->hide();
    GererInterface();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'un symbole MIP2", e.Description, kErreur);
  }
}

void PageSymboles::AfficherSymboleMIP2() {
  try {
    const std::string surface = opSurface[0]->isChecked() ? "B" : "U";
    const int t = cbTechno->currentIndex();
    if (t >= 0) Image(imgMip2T, "MIP2_" + surface + std::to_string(t));
    const int c = cbContact->currentIndex();
    if (c >= 12 && opMIP[1]->isChecked()) {
      opMIP[0]->setChecked(true);  // its handler shows the pictures again
      return;
    }
    std::string nom = std::string(opMIP[0]->isChecked() ? "MIP2_P" : "MIP2_M") + std::to_string(c);
    if (c == 4 || c >= 12) nom += surface;
    if (c >= 0) Image(imgMip2C, nom);
    tbDiam->setVisible(c == 6 || c == 7 || c == 8);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Affichage d'un symbole", e.Description, kErreur);
  }
}

void PageSymboles::cbContact_Click() {
  AfficherSymboleMIP2();
  const int c = cbContact->currentIndex();
  if (c == 8) {
    Slider[2]->show();
    tAngle[2]->show();
    tbAngle[2]->show();
    tMessage->clear();
  }
  if (c >= 9) {
    w_.EtapeSaisie = ed.EtapeSaisie = 10;
    tMessage->setText("Pointer le 1° Appui");
  }
}

void PageSymboles::Slider_Change(int i) {
  if (MajSlider) return;
  tbAngle[i]->setText(QString::number(Slider[i]->value()));
}

void PageSymboles::tbAngle_Change(int i) {
  if (i == 4) return;
  try {
    double v = rt::Val(S(tbAngle[i]->text()));
    while (v > 360) v -= 360;
    MajSlider = true;
    const double r = std::nearbyint(v);  // halves to even
    if (r < Slider[i]->minimum() || r > Slider[i]->maximum())
      rt::Raise(380, "Valeur de propriété non valide");
    Slider[i]->setValue(static_cast<int>(r));
    MajSlider = false;
  } catch (const rt::RuntimeError& e) {
    MajSlider = false;
    rt::ErrorBox("Modification de l'angle d'insertion du symbole", e.Description, kErreur);
  }
}

// ---- panel state and the edit road -------------------------------------------------------

void PageSymboles::GererInterface() {
  try {
    const int tab = Onglet();
    if (tab == 2) {
      const int n = Entier(S(w_.tbSymbole->text()));
      const int c = cbContact->currentIndex();
      const bool ve = n == 0 && c == 8;
      if (ve && ed.Rayon > 0) {
        tbDiam->setText(Q(NombreTexte(ed.Rayon * 2000)));
        ed.AngSymb = ed.PtSymb.Angle(ed.PtCentre);
        tbAngle[2]->setText(Q(NombreTexte(ed.AngSymb * 180 / kPiSymb)));
      }
      const bool angle = ((n == 0 || n == 6) && ed.AngLibre) || n == 3 || ve;
      Slider[2]->setVisible(angle);
      tAngle[2]->setVisible(angle);
      tbAngle[2]->setVisible(angle);
      frFonction->setVisible(n == 0);
      frSurface->setVisible(n == 0);
      cbTechno->setVisible(n == 0);
      cbContact->setVisible(n == 0);
      tbDiam->setVisible((ed.Rayon == 0 && ((n >= 2 && n <= 4) || (n == 0 && c >= 6 && c <= 8))) || ve);
      if (n >= 2 && n <= 4) Image(imgMip2T, "MIP2_" + std::to_string(n) + (ed.Rayon == 0 ? "D" : ""));
    }
    if (tab == 4) MajPanneauOutil(w_);
    if (tab == 1) {
      const int n = Entier(S(w_.tbSymbole->text()));
      const bool angle = n != 1 && ed.AngLibre;
      Slider[1]->setVisible(angle);
      tAngle[1]->setVisible(angle);
      tbAngle[1]->setVisible(angle);
    }
    for (auto* b : bOrigine) b->setEnabled(!ed.ModeEdition);
    bRotOrig->setEnabled(!ed.ModeEdition);
    for (auto* b : bMip1) b->setEnabled(!ed.ModeEdition);
    w_.tEchelle->setVisible(tab <= 2);
    w_.tbEchelle->setVisible(tab <= 2);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Gestion de l'interface", e.Description, kErreur);
  }
}

namespace {
// The single selected compound note, or nothing.
std::shared_ptr<cad::DrNote> NoteSelectionnee(cad::DrawingDoc& dwg) {
  auto& sm = rt::Obj(dwg.SelectionManager());
  if (sm.GetSelectedObjectCount() != 1 || sm.GetSelectedObjectType2(1) != cad::kDrSelNote) return nullptr;
  auto note = cad::Cast<cad::DrNote>(sm.GetSelectedObject3(1));
  if (!note || !note->IsCompoundNote()) return nullptr;
  return note;
}
}  // namespace

void PageSymboles::EditerAnnotation() {
  try {
    auto note = NoteSelectionnee(rt::Obj(w_.etat.DwgDoc));
    if (!note) {
      rt::MsgBox("Sélectionner un Symbole MIREL", rt::vbExclamation, kTitre);
      return;
    }
    if (w_.sstabMirel->currentIndex() == 0) w_.sstabMirel->setCurrentIndex(1);
    const std::string nom = note->GetName();
    const std::size_t fin = nom.find('>', 8);
    const int code = Entier(nom.substr(8, fin == std::string::npos ? std::string::npos : fin - 8));
    if (nom.rfind("<VekORIG", 0) == 0) {
      w_.sstabSymb->setCurrentIndex(0);
      tbOrigine[0]->setText(Q(note->GetTextAtIndex(1)));
      if (note->GetTextCount() > 1) tbOrigine[1]->setText(Q(note->GetTextAtIndex(2)));
      if (note->GetTextCount() > 2) tbOrigine[2]->setText(Q(note->GetTextAtIndex(3)));
      if (note->GetTextCount() > 3) tbOrigine[3]->setText(Q(note->GetTextAtIndex(4)));
      const int k = code / 10, s = code % 10;
      w_.tbSymbole->setText(Q(NombreTexte(k * 10 + (s + 3) % 4)));
      bRotOrig_Click();
    } else {
      w_.sstabSymb->setCurrentIndex(1);
      bMip1_Click(code);
      tbNormale->setText(Q(note->GetTextAtIndex(1)));
    }
    ed.ModeEdition = true;
    w_.bAppliquer->setEnabled(true);
    bInverserDir[1]->hide();
    bInverserDir[2]->hide();
    ed.AngLibre = false;
    GererInterface();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Edition d'une Annotation", e.Description, kErreur);
  }
}

void PageSymboles::ModifierAnnotation() {
  try {
    auto note = NoteSelectionnee(rt::Obj(w_.etat.DwgDoc));
    if (!note) {
      rt::MsgBox("Aucun Symbole MIREL n'est sélectionné", rt::vbExclamation, kTitre);
      return;
    }
    const int tab = Onglet();
    if (tab == 1) {
      note->SetTextAtIndex(1, S(tbNormale->text()));
    } else if (tab == 0) {
      note->SetTextAtIndex(1, S(tbOrigine[0]->text()));
      if (note->GetTextCount() > 1) note->SetTextAtIndex(2, S(tbOrigine[1]->text()));
      if (note->GetTextCount() > 2) note->SetTextAtIndex(3, S(tbOrigine[2]->text()));
      if (note->GetTextCount() >= 4) note->SetTextAtIndex(4, S(tbOrigine[3]->text()));
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Modification d'une Annotation", e.Description, kErreur);
  }
}

// ---- Apply and Invert -------------------------------------------------------------------

EntreesSymbole PageSymboles::Entrees() const {
  EntreesSymbole in;
  in.onglet = Onglet();
  in.tbEchelle = S(w_.tbEchelle->text());
  in.tbSymbole = S(w_.tbSymbole->text());
  for (int i = 0; i < 4; ++i) in.tbOrigine[i] = S(tbOrigine[i]->text());
  in.tbNormale = S(tbNormale->text());
  in.tbDiam = S(tbDiam->text());
  const int a = in.onglet == 1 ? 1 : 2;
  in.tbAngle = S(tbAngle[a]->text());
  in.tbAngleVisible = AngleVisible(a);
  in.cbTechno = cbTechno->currentIndex();
  in.cbContact = cbContact->currentIndex();
  in.opSurfaceBrute = opSurface[0]->isChecked();
  in.opPosition = opMIP[0]->isChecked();
  return in;
}

void PageSymboles::Reporter() {
  const int tab = Onglet();
  if (ed.InverserDirVisible >= 0 && (tab == 1 || tab == 2)) bInverserDir[tab]->setVisible(ed.InverserDirVisible == 1);
  ed.InverserDirVisible = -1;
  if (ed.tMessageChange) tMessage->setText(Q(ed.tMessage));
  ed.tMessageChange = false;
  w_.EtapeSaisie = ed.EtapeSaisie;
  if (ed.ContactAZero) {
    ed.ContactAZero = false;
    cbContact->setCurrentIndex(0);
    cbContact_Click();
  }
}

namespace {

// The symbols are drawn in segments whose number grows with the scale (hatching, arcs): a scale
// far beyond any sheet would fill the drawing's memory before anything showed.
constexpr double kEchelleMax = 100;

}  // namespace

void PageSymboles::bAppliquer_Click() {
  if (ed.ModeEdition) {
    ModifierAnnotation();
    return;
  }
  if (Onglet() <= 2) {
    const double s = NombreBoite(S(w_.tbEchelle->text()));
    if (s > kEchelleMax) {
      rt::MsgBox("Echelle des symboles incorrecte\r\nElle ne doit pas dépasser 100", rt::vbExclamation, "MIREL");
      return;
    }
  }
  auto& etat = w_.etat;
  const int tab = Onglet();
  etat.TraceEnCours = true;
  w_.bAppliquer->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    auto& dwg = rt::Obj(etat.DwgDoc);
    dwg.ActivateView(ed.VueCour);
    auto& sm = rt::Obj(dwg.SelectionManager());
    if (sm.GetSelectedObjectCount() == 1 && sm.GetSelectedObjectType2(1) == cad::kDrSelNote) {
      // Replacing a symbol: only a symbol note goes, never a title-block or setup-sheet note.
      auto note = cad::Cast<cad::DrNote>(sm.GetSelectedObject3(1));
      if (note && EstNoteSymbole(*note)) dwg.DeleteSelection(false);
    }
    etat.colAnnot.clear();
    ed.colSeg.clear();
    std::string tag;
    bool ok = false;
    const std::string c = S(w_.tbSymbole->text());
    ed.EtapeSaisie = w_.EtapeSaisie;
    if (tab == 0) {
      const int n = Entier(c);
      tag = "<VekORIG" + c + ">";
      const EntreesSymbole in = Entrees();
      ok = n < 10 ? TraceOrigine(ed, etat.colAnnot, in)
                  : n < 20 ? TraceAxes2D(ed, etat.colAnnot, in) : TraceAxes3D(ed, etat.colAnnot, in);
    } else if (tab == 1) {
      ed.AngSymb = rt::Val(S(tbAngle[1]->text())) * kPiSymb / 180;
      tag = "<VekMIP1" + c + ">";
      const EntreesSymbole in = Entrees();
      ok = c == "0" ? TraceNormale(ed, etat.colAnnot, in)
                    : c == "1" ? TraceNormaleBout(ed, etat.colAnnot, in) : TraceOrienteur(ed, etat.colAnnot, in);
    } else if (tab == 2) {
      ed.AngSymb = rt::Val(S(tbAngle[2]->text())) * kPiSymb / 180;
      const EntreesSymbole in = Entrees();
      if (c == "0") ok = TraceMipMap(ed, etat.colAnnot, in);
      else if (c == "1") ok = TraceNormaleBout(ed, etat.colAnnot, in);
      else if (c == "2") ok = TraceOrigine(ed, etat.colAnnot, in);
      else if (c == "3") ok = TraceCentreurDegage(ed, etat.colAnnot, in);
      else if (c == "4") ok = TraceAppuiCirculaire(ed, etat.colAnnot, in);
      else if (c == "5") ok = TraceAppuiRectangulaire(ed, etat.colAnnot, in);
      else if (c == "6" || c == "7") ok = TracePalpeur(ed, etat.colAnnot, in);
    } else if (tab == 3) {
      TracerSurfacesUsinees();
    } else if (tab == 4) {
      InsererOutil(w_);
    }
    Reporter();
    if (ok) CreerSymbole(dwg, ed, etat.colAnnot, etat.Couleurs, etat.Epaisseurs, tag);
    etat.TraceEnCours = false;
    QApplication::restoreOverrideCursor();
    // A tool symbol is inserted once; the next one waits for a new choice of tool.
    w_.bAppliquer->setEnabled((tab == 2 && AngleVisible(2)) || (tab == 1 && AngleVisible(1)) || tab == 3);
  } catch (const rt::RuntimeError& e) {
    etat.TraceEnCours = false;
    QApplication::restoreOverrideCursor();
    rt::ErrorBox("Tracé du symbole", e.Description, kErreur);
  }
}

void PageSymboles::bInverserDir_Click() {
  try {
    auto& dwg = rt::Obj(w_.etat.DwgDoc);
    auto& app = rt::Obj(w_.etat.AppSW);
    auto& sm = rt::Obj(dwg.SelectionManager());
    const std::string titre = "INVERSION DE LA DIRECTION DU SYMBOLE IMPOSSIBLE";
    const int n = sm.GetSelectedObjectCount();
    if (n == 0) {
      app.SendMsgToUser2(titre + "\r\nSélectionner un symbole", 1, 2);
      return;
    }
    if (n > 1) {
      app.SendMsgToUser2(titre + "\r\nSélectionner un seul symbole", 1, 2);
      return;
    }
    if (sm.GetSelectedObjectType2(1) != cad::kDrSelNote) {
      app.SendMsgToUser2(titre, 1, 2);
      return;
    }
    auto note = cad::Cast<cad::DrNote>(sm.GetSelectedObject3(1));
    if (!note || !EstNoteSymbole(*note)) {
      // A title-block or setup-sheet note is no symbol to turn.
      app.SendMsgToUser2(titre + "\r\nSélectionner un symbole", 1, 2);
      return;
    }
    // The angle is read first, and the deletion runs as a drawing of our own: the selection
    // change it raises must not start a placement, which would reset the angle boxes.
    const std::string t = NombreTexte(rt::Val(S(tbAngle[1]->text())) + 180);
    auto& etat = w_.etat;
    const bool trace = etat.TraceEnCours;
    etat.TraceEnCours = true;
    try {
      dwg.DeleteSelection(false);
    } catch (...) {
      etat.TraceEnCours = trace;
      throw;
    }
    etat.TraceEnCours = trace;
    tbAngle[1]->setText(Q(t));
    tbAngle[2]->setText(Q(t));
    bAppliquer_Click();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Inverser la Direction", e.Description, kErreur);
  }
}

// ---- machined-surface marks --------------------------------------------------------------

void PageSymboles::TracerSurfacesUsinees() {
  auto& etat = w_.etat;
  long couleur = 0;
  int largeur = 1;
  if (opSurfus[0]->isChecked()) {
    couleur = etat.Couleurs[3];
    largeur = ed.echVue < 1 ? etat.Epaisseurs[2] : etat.Epaisseurs[3];
  }
  if (!etat.DwgDoc) return;
  auto& dwg = *etat.DwgDoc;
  auto sel = dwg.SelectionManager();
  if (!sel || sel->GetSelectedObjectCount() == 0) return;
  int i = 1;
  while (i <= sel->GetSelectedObjectCount()) {
    const int type = sel->GetSelectedObjectType2(i);
    try {
      if (type == cad::kDrSelSketchSegment) {
        auto seg = cad::Cast<cad::DrSketchSegment>(sel->GetSelectedObject3(i));
        seg->Color(couleur);
        seg->Width(largeur);
        ++i;
      } else if (type == cad::kDrSelEdge || type == cad::kDrSelSilhouette) {
        ++i;
      } else {
        const auto o = sel->GetSelectedObject3(i);
        bool fait = false;
        if (auto n = std::dynamic_pointer_cast<cad::DrNote>(o)) fait = n->DeSelect();
        else if (auto v = std::dynamic_pointer_cast<cad::DrView>(o)) fait = v->DeSelect();
        else if (auto b = std::dynamic_pointer_cast<cad::DrBlock>(o)) fait = b->DeSelect();
        else if (auto p = std::dynamic_pointer_cast<cad::Vertex>(o)) fait = p->DeSelect();
        if (!fait) sel->items_.erase(sel->items_.begin() + (i - 1));
      }
    } catch (const rt::RuntimeError&) {
      ++i;  // a step that fails is skipped
    }
  }
  try {
    if (sel->GetSelectedObjectCount() > 0) {
      bool aretes = false;
      for (int k = 1; k <= sel->GetSelectedObjectCount(); ++k)
        aretes = aretes || sel->GetSelectedObjectType2(k) != cad::kDrSelSketchSegment;
      if (aretes) {
        dwg.SetLineColor(couleur);
        dwg.SetLineWidth(largeur);
      }
    }
  } catch (const rt::RuntimeError&) {
  }
  try {
    dwg.GraphicsRedraw2();
  } catch (const rt::RuntimeError&) {
  }
}

bool PageSymboles::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress)
    for (int i = 0; i < 2; ++i)
      if (o == pSurfus[i]) opSurfus[i]->setChecked(true);
  return QObject::eventFilter(o, e);
}

}  // namespace mirel
