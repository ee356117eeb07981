// The placement dialog's form: load, activation with its proposals, Cancel and "Dec=0".
#include "gui/setup/DlgMIPForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

#include "cad/cad.h"
#include "gui/snapins/CommonStart.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "util/UtilGeom.h"

namespace corvane {

namespace {

constexpr double kPi = 3.14159265358979;

std::string Description(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

void LoadPicture(QLabel* img, const std::string& rel) {
  const std::string path = rt::NativePath(DirInstall + rel).string();
  QPixmap pm;
  if (!path.empty() && pm.load(QString::fromStdString(path)))
    img->setPixmap(pm.size() == img->size() ? pm : pm.scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else img->clear();
}

QLineEdit* Box(QWidget* parent, const char* name, const char* tip) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  b->setToolTip(QString::fromUtf8(tip));
  // Wide enough for an offset of a metre and more, with its decimals.
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance("-00000.000") + 12);
  return b;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  return l;
}

// A marker of an origin over the picture: a ring of the origin's colour on the picture's own
// drawing of that origin.
QLabel* Marker(QWidget* parent, const char* name, QColor c) {
  auto* m = new QLabel(parent);
  m->setObjectName(name);
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(c, 2));
  p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
  p.end();
  m->setPixmap(pm);
  m->resize(14, 14);
  return m;
}

// Where the pictures draw the workholding origin and the part origin (pixels in the picture):
// turning, then milling (both machine kinds).
constexpr QPoint kOppTour(60, 110), kOPTour(236, 110), kOppFraisage(40, 150), kOPFraisage(130, 84);
constexpr QSize kImage(300, 200);

}  // namespace

DlgMIPForm::DlgMIPForm(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgMIP");
  setWindowTitle(" ARDEL SW - Mise en Place des Composants");
  Label1 = new QLabel("DECALAGES EN POSITION USINAGE  OppOP", this);
  Label1->setObjectName("Label1");
  Label1->setToolTip(QString::fromUtf8("Décalages de l'Origine Porte-Pièce (Opp) à l'Origine Pièce (OP)"));
  Picture1 = new QFrame(this);
  Picture1->setObjectName("Picture1");
  Picture1->setFrameShape(QFrame::Box);
  imgPosUsinage = new QLabel(Picture1);
  imgPosUsinage->setObjectName("imgPosUsinage");
  imgPosUsinage->setFixedSize(kImage);
  picOPp = Marker(imgPosUsinage, "picOPp", QColor(200, 0, 0));
  picOP = Marker(imgPosUsinage, "picOP", QColor(0, 0, 200));
  tbNomOrigine = Box(Picture1, "tbNomOrigine", "");
  tbDecX = Box(Picture1, "tbDecX", "");
  tbDecY = Box(Picture1, "tbDecY", "");
  tbDecZ = Box(Picture1, "tbDecZ", "");
  // Captions beside the picture: the name, and each offset by the letter the picture draws.
  tNomOrigine = Caption(Picture1, "tNomOrigine", "Nom de l'origine pièce (OP)");
  tDecX = Caption(Picture1, "tDecX", "Décalage X (mm)");
  tDecY = Caption(Picture1, "tDecY", "Décalage Y (mm)");
  tDecZ = Caption(Picture1, "tDecZ", "Décalage Z (mm)");
  tOrigines = Caption(Picture1, "tOrigines", "Opp : Origine Porte-Pièce\nOP : Origine Pièce");
  {
    auto* g = new QGridLayout(Picture1);
    g->addWidget(imgPosUsinage, 0, 0, 6, 1);
    g->addWidget(tNomOrigine, 0, 1);
    g->addWidget(tbNomOrigine, 0, 2);
    g->addWidget(tDecX, 1, 1);
    g->addWidget(tbDecX, 1, 2);
    g->addWidget(tDecY, 2, 1);
    g->addWidget(tbDecY, 2, 2);
    g->addWidget(tDecZ, 3, 1);
    g->addWidget(tbDecZ, 3, 2);
    g->addWidget(tOrigines, 4, 1, 1, 2);
    g->setRowStretch(5, 1);
  }
  Label2 = new QLabel("POSITION ANGULAIRE INITIALE", this);
  Label2->setObjectName("Label2");
  Picture2 = new QFrame(this);
  Picture2->setObjectName("Picture2");
  Picture2->setFrameShape(QFrame::Box);
  imgB0 = new QLabel(Picture2);
  imgB0->setObjectName("imgB0");
  imgB0->setFixedSize(160, 160);
  tbPosB0 = Box(Picture2, "tbPosB0", "");
  tPosB0 = Caption(Picture2, "tPosB0", "Angle B (degrés)");
  {
    auto* g = new QGridLayout(Picture2);
    g->addWidget(imgB0, 0, 0, 1, 2, Qt::AlignHCenter);
    g->addWidget(tPosB0, 1, 0);
    g->addWidget(tbPosB0, 1, 1);
    g->setRowStretch(2, 1);
  }
  bDec0 = new QPushButton("Dec=0", this);
  bDec0->setObjectName("bDec0");
  tDec0 = Caption(this, "tDec0", "Remise à zéro des décalages");
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  Logo = new QLabel(this);
  Logo->setObjectName("Logo");
  Logo->hide();
  {
    auto* racine = new QVBoxLayout(this);
    auto* panneaux = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(Label1);
    gauche->addWidget(Picture1);
    auto* droite = new QVBoxLayout;
    droite->addWidget(Label2);
    droite->addWidget(Picture2);
    droite->addStretch();
    panneaux->addLayout(gauche);
    panneaux->addLayout(droite);
    racine->addLayout(panneaux);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(bDec0);
    boutons->addWidget(tDec0);
    boutons->addStretch();
    boutons->addWidget(bOK);
    boutons->addWidget(bCancel);
    racine->addLayout(boutons);
    // The dialog takes the size its content needs, whatever the machine kind shows.
    racine->setSizeConstraint(QLayout::SetFixedSize);
  }
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  connect(bDec0, &QPushButton::clicked, this, [this] { bDec0_Click(); });
  Form_Load();
  Layout(0);
}

void DlgMIPForm::Show(int) {
  Form_Activate();
  if (!activationRefused_) rt::RunModal(*this);
}

void DlgMIPForm::Form_Load() {
  try {
    filtreAide_.Installe();
    picOPp->setToolTip("Origine Porte-Pièce");
    picOP->setToolTip("Origine Pièce");
    tbNomOrigine->setToolTip("Nom de l'Origine Pièce");
    tbDecX->setToolTip("Décalage en X");
    tbDecY->setToolTip("Décalage en Y");
    tbDecZ->setToolTip("Décalage en Z");
    tbPosB0->setToolTip("Position angulaire initiale");
    bDec0->setToolTip("Remise à Zéro des décalages");
  } catch (const std::exception& e) {
    rt::MsgBox("Chargement Dialogue Mise en place composant\r\n" + Description(e), rt::vbCritical, "ERREUR ARDEL");
  }
}

void DlgMIPForm::Layout(int kind) {
  // Milling shows the offsets in X, Y and Z, turning only along the axis (Z); the angle about B
  // is seen and typed on a horizontal milling machine only.
  const bool xy = kind == 1 || kind == 2;
  for (QWidget* w : {static_cast<QWidget*>(tbDecX), static_cast<QWidget*>(tbDecY),
                     static_cast<QWidget*>(tDecX), static_cast<QWidget*>(tDecY)})
    w->setVisible(xy);
  Label2->setVisible(kind == 1);
  Picture2->setVisible(kind == 1);
  picOPp->move((xy ? kOppFraisage : kOppTour) - QPoint(7, 7));
  picOP->move((xy ? kOPFraisage : kOPTour) - QPoint(7, 7));
}

std::string DlgMIPForm::OriginName() const {
  auto f = std::dynamic_pointer_cast<cad::Feature>(Origine);
  return rt::Obj(f).Name();
}

void DlgMIPForm::Form_Activate() {
  int step = 1;
  activationRefused_ = false;
  try {
    StoreDirInstall();
    step = 2;
    auto active = std::dynamic_pointer_cast<cad::AssemblyDoc>(rt::Obj(pap).ActiveDoc());
    doc = rt::Obj(rt::Obj(padin).CurrentContext()).Model();
    auto& d = rt::Obj(doc);
    int kind = 0;
    typePhase.clear();
    for (long i = 1; i <= d.Phases->Count(); ++i) {
      const auto& ph = d.Phases->Item(i);
      if (ph->NumPhase == d.NumPhaseCour) {
        kind = (static_cast<int>(ph->TypeMachine) % 100) / 10;
        typePhase = ph->TypePhase;
        break;
      }
    }
    step = 3;
    Layout(kind);
    const std::string pic = kind == 1 ? "VekOper\\jpeg\\MIP_FH.jpg" : kind == 2 ? "VekOper\\jpeg\\MIP_FV.jpg"
                                                                                : "VekOper\\jpeg\\MIP_T.jpg";
    if (kind == 1) LoadPicture(imgB0, "VekOper\\jpeg\\MIP_B0.jpg");
    step = 4;
    LoadPicture(imgPosUsinage, pic);
    step = 5;
    const std::string comp = rt::Obj(Composant).Name(), orig = OriginName();
    iOrigNom = iOrigComp = 0;
    for (long i = 1; i <= d.Origines->Count(); ++i) {
      const auto& o = d.Origines->Item(i);
      if (o->NomComposant != comp || o->NumPhase != d.NumPhaseCour) continue;
      if (typePhase == "F" && iOrigComp == 0) iOrigComp = static_cast<short>(i);
      if (o->Nom == orig) {
        iOrigNom = static_cast<short>(i);
        break;
      }
    }
    step = 6;
    auto& a = rt::Obj(active);
    UtilGeom u;
    auto show = [](QLineEdit* b, double v) { b->setText(QString::fromStdString(FormatNombre(v))); };
    if (iOrigNom == 0 && iOrigComp == 0) {
      step = 14;
      const auto O = a.GetCoordinateSystemXformByName(orig);
      const auto P0 = u.Transformer(O, {0, 0, 0}, 1);
      const auto Ri = u.InverserMatrice(std::vector<double>(O.begin(), O.begin() + 9));
      const auto V = ProduitMatriceVecteur(Ri, P0);
      step = 15;
      if (typePhase != "T") {
        show(tbDecX, 1000 * V[0]);
        show(tbDecY, 1000 * V[1]);
        if (std::abs(O[1]) < 1e-6 && std::abs(O[4] - 1) < 1e-6 && std::abs(O[7]) < 1e-6) {
          double b = -AngleVecteur(O[0], O[6]) * 180 / kPi;
          if (d.NumOrigineCour >= 1)
            for (const auto& o : *d.Origines)
              if (o->NumOrigine == d.NumOrigineCour) {
                b += o->AngleB;
                break;
              }
          while (b >= 360) b -= 360;
          while (b < 0) b += 360;
          show(tbPosB0, b);
        } else {
          tbPosB0->setText("0");
        }
      } else {
        tbDecX->setText("0");
        tbDecY->setText("0");
        tbPosB0->setText("0");
      }
      show(tbDecZ, 1000 * V[2]);
    } else if (iOrigNom == 0) {
      step = 8;
      const auto& R = *d.Origines->Item(iOrigComp);
      const std::vector<double> X = {R.Transfo0,  R.Transfo1,  R.Transfo2,  R.Transfo3,  R.Transfo4,  R.Transfo5,
                                     R.Transfo6,  R.Transfo7,  R.Transfo8,  R.Transfo9,  R.Transfo10, R.Transfo11,
                                     R.Transfo12, R.Transfo13, R.Transfo14, R.Transfo15};
      step = 9;
      if (rt::Val(pap->RevisionNumber()) >= 11) {
        step = 93;
        auto mu = rt::Obj(pap->GetMathUtility());
        step = 94;
        auto t = mu.MakeTransform(X);
        step = 95;
        if (!Composant->SetTransformAndSolve2(t)) {
          step = 96;
          rt::MsgBox("IMPOSSIBLE DE METTRE EN PLACE LE COMPOSANT", rt::vbExclamation, "ARDEL");
          activationRefused_ = true;
          hide();
          return;
        }
      } else {
        step = 91;
        Composant->SetXformAndSolve(X);
      }
      a.EditRebuild();
      step = 10;
      a.UpdateBox();
      step = 11;
      const auto O = a.GetCoordinateSystemXformByName(orig);
      step = 12;
      if (std::abs(O[1]) > 1e-6 || std::abs(O[4] - 1) > 1e-6 || std::abs(O[7]) > 1e-6) {
        rt::MsgBox("CETTE ORIGINE N'EST PAS COMPATIBLE AVEC " + R.Nom, rt::vbExclamation, "ARDEL");
        activationRefused_ = true;
        hide();
        return;
      }
      step = 13;
      const auto P0 = u.Transformer(O, {0, 0, 0}, 1), P1 = u.Transformer(O, {0, 0, 1}, 1);
      const double b = AngleVecteur(P1[2] - P0[2], P1[0] - P0[0]);
      const std::vector<double> M = {std::cos(b), 0, -std::sin(b), 0, 1, 0, std::sin(b), 0, std::cos(b)};
      const auto V = ProduitMatriceVecteur(M, P0);
      show(tbDecX, 1000 * V[0]);
      show(tbDecY, 1000 * V[1]);
      show(tbDecZ, 1000 * V[2]);
      double ang = b * 180 / kPi + 360 - R.AngleB;
      if (ang >= 360) ang -= 360;
      show(tbPosB0, ang);
    } else {
      step = 7;
      const auto& E = *d.Origines->Item(iOrigNom);
      show(tbDecX, 1000 * E.DecalX);
      show(tbDecY, 1000 * E.DecalY);
      show(tbDecZ, 1000 * E.DecalZ);
      show(tbPosB0, E.AngleB == 360 ? 0 : E.AngleB);
    }
    step = 16;
    const bool xy = iOrigNom == iOrigComp || iOrigComp == 0;
    const bool z = typePhase == "T" || xy;
    tbDecX->setEnabled(xy);
    tbDecY->setEnabled(xy);
    tbDecZ->setEnabled(z);
    tbPosB0->setEnabled(iOrigNom == 0 && iOrigComp == 0);
    bDec0->setVisible(z);
    tbNomOrigine->setText(QString::fromStdString(orig));
  } catch (const std::exception& e) {
    rt::MsgBox("Initialisation Dialogue Mise en place composant - erreur=" + std::to_string(step) + "\r\n" +
                   Description(e),
               rt::vbCritical, "ERREUR ARDEL");
  }
}

void DlgMIPForm::bCancel_Click() {
  filtreAide_.Retire();
  reject();
}

void DlgMIPForm::bDec0_Click() {
  tbDecX->setText("0");
  tbDecY->setText("0");
  tbDecZ->setText("0");
}

}  // namespace corvane
