// The animation dialog: load, activation, buttons, speed slider, timer and unload.
#include "simulation/DlgSimul.h"

#include <algorithm>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "simulation/classSimul.h"

namespace veksimul {

namespace {

const char* const kTips[9] = {"Retour au début de programme",
                              "Simulation des opérations de l'outil précédent",
                              "Simulation de l'opération précédente",
                              "Simulation en continu de l'opération courante",
                              "Simulation en pas à pas",
                              "Pause",
                              "Arrêt de la Simulation",
                              "Simulation de l'opération suivante",
                              "Simulation des opérations de l'outil suivant"};

// Our own button pictures: bars and triangles drawn on a 24-pixel square.
QIcon Picture(int k) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(k == 6 ? QColor(200, 30, 30) : QColor(30, 90, 160));
  auto tri = [&](double x0, bool right) {
    QPainterPath path;
    if (right) {
      path.moveTo(x0, 5);
      path.lineTo(x0 + 9, 12);
      path.lineTo(x0, 19);
    } else {
      path.moveTo(x0 + 9, 5);
      path.lineTo(x0, 12);
      path.lineTo(x0 + 9, 19);
    }
    path.closeSubpath();
    p.drawPath(path);
  };
  switch (k) {
    case 0: p.drawRect(4, 5, 3, 14); tri(8, false); tri(14, false); break;
    case 1: tri(3, false); tri(11, false); p.drawRect(20, 5, 2, 14); break;
    case 2: tri(7, false); p.drawRect(17, 5, 3, 14); break;
    case 3: tri(8, true); break;
    case 4: p.drawRect(5, 5, 3, 14); tri(11, true); break;
    case 5: p.drawRect(6, 5, 4, 14); p.drawRect(14, 5, 4, 14); break;
    case 6: p.drawRect(6, 6, 12, 12); break;
    case 7: p.drawRect(4, 5, 3, 14); tri(8, true); break;
    case 8: p.drawRect(2, 5, 2, 14); tri(5, true); tri(13, true); break;
  }
  return QIcon(pm);
}

}  // namespace

DlgSimul::DlgSimul(QWidget* parent) : QDialog(parent) {
  // Load.
  try {
    setObjectName("DlgSimul");
    setWindowTitle(QString::fromUtf8(" ARDEL SW - Simulation"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    filtreAide_.Installe();
    auto* haut = new QHBoxLayout;
    for (int k = 0; k < 9; ++k) {
      auto* b = new QPushButton(this);
      b->setIcon(Picture(k));
      b->setIconSize(QSize(24, 24));
      b->setFixedSize(33, 33);
      b->setToolTip(QString::fromUtf8(kTips[k]));
      b->setAutoDefault(false);
      haut->addWidget(b);
      if (k == 6) {
        bCancel = b;
        b->setObjectName("bCancel");
        connect(b, &QPushButton::clicked, this, [this] { bCancel_Click(); });
      } else {
        bSim[k] = b;
        b->setObjectName(QString("bSim_%1").arg(k));
        connect(b, &QPushButton::clicked, this, [this, k] { bSim_Click(k); });
      }
    }
    auto* droite = new QVBoxLayout;
    tVSimul = new QLabel(QString::fromUtf8("Vitesse de Simulation"), this);
    tVSimul->setObjectName("tVSimul");
    tVSimul->setAlignment(Qt::AlignCenter);
    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName("Slider1");
    Slider1->setRange(0, 100);
    Slider1->setTickInterval(10);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setToolTip(QString::fromUtf8("Réglage de la vitesse de simulation"));
    Slider1->setValue(50);
    connect(Slider1, &QSlider::valueChanged, this, [this] { Slider1_Change(); });
    droite->addWidget(tVSimul);
    droite->addWidget(Slider1);
    haut->addLayout(droite);
    tCoord = new QLabel(this);
    tCoord->setObjectName("tCoord");
    QFont f = tCoord->font();
    f.setBold(true);
    tCoord->setFont(f);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(tCoord);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->stop();
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    PasSim = 0.001;
    DelaiTimer = 10;
    NbPtsTop = 2;
    Xcour = Ycour = 0;
    Zcour = 1.0;
  } catch (const std::exception& e) {
    rt::ErrorBox("Chargement du dialogue simulation", corvane::DescriptionErreur(e));
  }
}

DlgSimul::~DlgSimul() { Form_Unload(); }

void PlaceAuBord(QWidget& barre, const QWidget& fenetre) {
  constexpr int kMarge = 8;
  barre.adjustSize();
  const QRect f = fenetre.frameGeometry();
  // right() and bottom() are the last pixels inside: the bar's last pixels stand kMarge inside.
  barre.move(std::max(f.left(), f.right() + 1 - barre.frameGeometry().width() - kMarge),
             std::max(f.top(), f.bottom() + 1 - barre.frameGeometry().height() - kMarge));
}

std::shared_ptr<cad::ModelDoc> DlgSimul::DocActif() const { return rt::Obj(pap).ActiveDoc(); }

void DlgSimul::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!activated) Form_Activate();
}

void DlgSimul::done(int r) {
  Form_Unload();
  QDialog::done(r);
}

void DlgSimul::closeEvent(QCloseEvent* e) {
  Form_Unload();
  QDialog::closeEvent(e);
}

void DlgSimul::Form_Activate() {
  if (activated) return;
  activated = true;
  try {
    HelpFile = DirSimul() + "Ardel_sw.chm";
    docSim = rt::Obj(rt::Obj(padin).CurrentContext()).Model();
    rt::Obj(docSim);
    ChangeOrig = true;
    colOutils = std::make_shared<rt::Collection<std::shared_ptr<ClassSim>>>();
    auto& doc = *docSim;
    bool refus = false;
    if (TypSimul == 0) {
      TriOutils();
    } else if (TypSimul == 1) {
      auto outil = doc.Outils->Item(IndexS);
      auto g = std::make_shared<ClassSim>();
      g->IndexO = IndexS;
      g->OrdreO = outil->NumOrdre;
      g->colop = TriOperations(outil->IdOutil);
      colOutils->Add(g);
      if (!g->colop || g->colop->Count() == 0) {
        rt::MsgBox("SIMULATION IMPOSSIBLE : Aucune opération intègre", rt::vbExclamation,
                   "ARDEL : " + std::string(outil->Designation));
        refus = true;
      }
    } else if (TypSimul == 2) {
      auto op = doc.Operations->Item(IndexS);
      if (op->Etat == 0) {
        auto g = std::make_shared<ClassSim>();
        g->IndexO = RechercheOutil(op->NumOutil);
        g->OrdreO = doc.Outils->Item(g->IndexO)->NumOrdre;
        g->colop = std::make_shared<rt::Collection<std::shared_ptr<ClassSim>>>();
        auto e = std::make_shared<ClassSim>();
        e->IndexO = IndexS;
        e->pas = BoiteComposant(op->IDEU);
        g->colop->Add(e);
        colOutils->Add(g);
      } else {
        rt::MsgBox("SIMULATION IMPOSSIBLE : Opération non intègre", rt::vbExclamation,
                   "ARDEL : " + std::string(op->NomOper) + " " + std::string(op->NomEU));
        refus = true;
      }
    } else if (TypSimul == 3) {
      auto eu = doc.Entites->Item(IndexS);
      PasSim = BoiteComposant(eu->IDEU);
      std::shared_ptr<ClassSim> groupe;
      long outil = 0;
      auto ferme = [&] {
        if (groupe && outil && groupe->colop->Count() > 0) colOutils->Add(groupe);
      };
      for (long i = 1; i <= eu->colIDOper->Count(); ++i) {
        const long k = RechercheOperation(eu->colIDOper->Item(i));
        auto op = doc.Operations->Item(k);
        if (op->Etat != 0) continue;
        const long t = RechercheOutil(op->NumOutil);
        if (!groupe || t != outil) {
          ferme();
          outil = t;
          groupe = std::make_shared<ClassSim>();
          groupe->IndexO = t;
          groupe->OrdreO = doc.Outils->Item(t)->NumOrdre;
          groupe->colop = std::make_shared<rt::Collection<std::shared_ptr<ClassSim>>>();
        }
        auto e = std::make_shared<ClassSim>();
        e->IndexO = k;
        e->OrdreO = op->OrdreOutil;
        e->pas = PasSim;
        groupe->colop->Add(e);
      }
      ferme();
      if (colOutils->Count() == 0) {
        rt::MsgBox("SIMULATION IMPOSSIBLE : Aucune opération intègre", rt::vbExclamation,
                   "ARDEL : " + std::string(eu->NomEU));
        refus = true;
      }
    }
    if (refus) {
      hide();
      Form_Unload();
      close();
      return;
    }
    IndexOut = 1;
    IndexOp = 1;
    CalculSimulation();
    if (!CompOutil) {
      hide();
      Form_Unload();
      close();
      return;
    }
    EtatBoutons();
    doc.NumPhaseCour = -std::labs(static_cast<long>(doc.NumPhaseCour));
  } catch (const std::exception& e) {
    rt::ErrorBox("Initialisation du dialogue simulation", corvane::DescriptionErreur(e));
  }
}

void DlgSimul::Demarre() {
  if (CompOutil) Timer1->start();
}

void DlgSimul::bSim_Click(int i) {
  try {
    IndexOpPrec = IndexOp;
    IndexOutPrec = IndexOut;
    const long nbOp = colOutils && IndexOut >= 1 && IndexOut <= colOutils->Count()
                          ? colOutils->Item(IndexOut)->colop->Count()
                          : 0;
    const long nbOut = colOutils ? colOutils->Count() : 0;
    switch (i) {
      case 0:
        Timer1->stop();
        if (IndexOut > 1) {
          IndexOut = 1;
          IndexOp = 1;
          CalculSimulation();
        } else if (IndexOp > 1) {
          IndexOp = 1;
          CalculSimulation();
        }
        IndexPt = 0;
        break;
      case 1:
        if (IndexOut >= 2) {
          Timer1->stop();
          --IndexOut;
          IndexOp = 1;
          CalculSimulation();
          Demarre();
        } else rt::Beep();
        break;
      case 2:
        if (IndexOp >= 2) {
          Timer1->stop();
          --IndexOp;
          CalculSimulation();
          Demarre();
        } else rt::Beep();
        break;
      case 3:
        ModeSim = 1;
        Demarre();
        tCoord->setText("");
        break;
      case 4:
        ModeSim = 2;
        Demarre();
        break;
      case 5: Timer1->stop(); break;
      case 7:
        if (IndexOp < nbOp) {
          Timer1->stop();
          ++IndexOp;
          CalculSimulation();
          Demarre();
        } else rt::Beep();
        break;
      case 8:
        if (IndexOut < nbOut) {
          Timer1->stop();
          ++IndexOut;
          IndexOp = 1;
          CalculSimulation();
          Demarre();
        } else rt::Beep();
        break;
      default: break;
    }
    EtatBoutons();
  } catch (const std::exception& e) {
    rt::ErrorBox("Sélection simulation", corvane::DescriptionErreur(e));
  }
}

void DlgSimul::EtatBoutons() {
  try {
    const long nbOut = colOutils ? colOutils->Count() : 0;
    const long nbOp = IndexOut >= 1 && IndexOut <= nbOut ? colOutils->Item(IndexOut)->colop->Count() : 0;
    bSim[7]->setEnabled(IndexOp != nbOp);
    bSim[8]->setEnabled(IndexOut != nbOut);
    bSim[0]->setEnabled(nbOut != 1);
    bSim[2]->setEnabled(IndexOp != 1);
    bSim[1]->setEnabled(IndexOut != 1);
  } catch (const std::exception& e) {
    rt::ErrorBox("Gestion des boutons", corvane::DescriptionErreur(e));
  }
}

void DlgSimul::bCancel_Click() {
  try {
    hide();
    close();
    Form_Unload();
  } catch (...) {
  }
}

void DlgSimul::Slider1_Change() {
  try {
    const int v = Slider1->value();
    DelaiTimer = v < 51 ? 30 - 0.4 * v : 10;
    NbPtsTop = v < 31 ? 1 : v < 61 ? 2 : v < 81 ? 3 : v < 91 ? 4 : 5;
  } catch (const std::exception& e) {
    rt::ErrorBox("Modification de la vitesse de simulation", corvane::DescriptionErreur(e));
  }
}

void DlgSimul::Timer1_Timer() {
  try {
    Timer1->setInterval(static_cast<int>(std::nearbyint(DelaiTimer)));
    PasSimulation();
  } catch (const std::exception& e) {
    Timer1->stop();
    rt::ErrorBox("Timer simulation", corvane::DescriptionErreur(e));
  }
}

void DlgSimul::Form_Unload() {
  if (unloaded) return;
  unloaded = true;
  try {
    classSimul::ActiveFlag() = false;
    if (Timer1) Timer1->stop();
    filtreAide_.Retire();
    if (docSim) docSim->NumPhaseCour = std::labs(static_cast<long>(docSim->NumPhaseCour));
    if (CompOutil) {
      auto d = DocActif();
      auto a = cad::Cast<cad::AssemblyDoc>(d);
      auto& ad = rt::Obj(a);
      if (ad.SelectByID(CompOutil->Name() + "@" + corvane::NomDocument(ad.GetPathName()), "COMPONENT", 0, 0, 0)) {
        if (ValeurRevision(RevisionSW()) < 8.4) ad.HideComponent();
        else ad.HideComponent2();
      }
      ad.EditRebuild();
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Fin du dialogue simulation", corvane::DescriptionErreur(e));
  }
}

}  // namespace veksimul
