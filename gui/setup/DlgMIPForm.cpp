// The placement dialog's form: load, activation with its proposals, Cancel and "Dec=0".
#include "gui/setup/DlgMIPForm.h"

#include <QFrame>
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
int Px(int twips) { return twips / 15; }

std::string Description(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

void LoadPicture(QLabel* img, const std::string& rel) {
  const std::string path = rt::NativePath(DirInstall + rel).string();
  QPixmap pm;
  if (!path.empty() && pm.load(QString::fromStdString(path))) img->setPixmap(pm.scaled(img->size(), Qt::KeepAspectRatio));
  else img->clear();
}

QLineEdit* Box(QWidget* parent, const char* name, const char* tip) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  b->setToolTip(QString::fromUtf8(tip));
  b->resize(Px(1200), Px(315));
  return b;
}

}  // namespace

DlgMIPForm::DlgMIPForm(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgMIP");
  setWindowTitle(" ARDEL SW - Mise en Place des Composants");
  Label1 = new QLabel("DECALAGES EN POSITION USINAGE  OppOP", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(Px(120), Px(240), Px(6015), Px(300));
  Picture1 = new QFrame(this);
  Picture1->setObjectName("Picture1");
  Picture1->setFrameShape(QFrame::Box);
  Picture1->setGeometry(Px(120), Px(600), Px(6015), Px(3255));
  imgPosUsinage = new QLabel(Picture1);
  imgPosUsinage->setObjectName("imgPosUsinage");
  imgPosUsinage->setGeometry(0, 0, Px(6015), Px(3255));
  picOPp = new QLabel(Picture1);
  picOPp->setObjectName("picOPp");
  picOPp->resize(16, 16);
  picOP = new QLabel(Picture1);
  picOP->setObjectName("picOP");
  picOP->resize(16, 16);
  for (QLabel* m : {picOPp, picOP}) {
    QPixmap pm(16, 16);
    pm.fill(m == picOP ? QColor(0, 0, 200) : QColor(200, 0, 0));
    m->setPixmap(pm);
  }
  tbNomOrigine = Box(Picture1, "tbNomOrigine", "");
  tbNomOrigine->resize(Px(2400), Px(315));
  tbDecX = Box(Picture1, "tbDecX", "");
  tbDecY = Box(Picture1, "tbDecY", "");
  tbDecZ = Box(Picture1, "tbDecZ", "");
  Label2 = new QLabel("POSITION ANGULAIRE INITIALE", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(Px(6360), Px(240), Px(3255), Px(300));
  Picture2 = new QFrame(this);
  Picture2->setObjectName("Picture2");
  Picture2->setFrameShape(QFrame::Box);
  Picture2->setGeometry(Px(6360), Px(600), Px(3255), Px(3255));
  imgB0 = new QLabel(Picture2);
  imgB0->setObjectName("imgB0");
  imgB0->setGeometry(0, 0, Px(3255), Px(3255));
  tbPosB0 = Box(Picture2, "tbPosB0", "");
  tbPosB0->move(Px(1000), Px(2700));
  bDec0 = new QPushButton("Dec=0", this);
  bDec0->setObjectName("bDec0");
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  Logo = new QLabel(this);
  Logo->setObjectName("Logo");
  Logo->setGeometry(Px(120), Px(4080), 1, 1);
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
  struct L {
    int w, h, xl, xt, yl, yt, zl, zt, nl, nt, ppl, ppt, pl, pt, btop, p1w, p1h;
    bool xy;
  };
  static const L k1{9870, 4980, 1480, 120, 180, 1440, 180, 2640, 3480, 2400, 1080, 720, 3120, 1080, 4080, 6015, 3255, true};
  static const L k2{6390, 5685, 1360, 3680, 3480, 3000, 100, 2640, 3240, 1800, 960, 1080, 2760, 480, 4800, 6015, 4095, true};
  static const L kt{6390, 4980, 1480, 120, 180, 1440, 1800, 2880, 3480, 480, 600, 0, 2760, 960, 4080, 6015, 3375, false};
  const L& l = kind == 1 ? k1 : kind == 2 ? k2 : kt;
  setFixedSize(Px(l.w), Px(l.h) - 25);  // less the caption
  if (l.xy) {
    tbDecX->move(Px(l.xl), Px(l.xt));
    tbDecY->move(Px(l.yl), Px(l.yt));
  }
  tbDecX->setVisible(l.xy);
  tbDecY->setVisible(l.xy);
  tbDecZ->move(Px(l.zl), Px(l.zt));
  tbNomOrigine->move(Px(l.nl), Px(l.nt));
  picOPp->move(Px(l.ppl), Px(l.ppt));
  picOP->move(Px(l.pl), Px(l.pt));
  bDec0->setGeometry(Px(1200), Px(l.btop), Px(1215), Px(375));
  bOK->setGeometry(Px(3360), Px(l.btop), Px(1215), Px(375));
  bCancel->setGeometry(Px(5040), Px(l.btop), Px(1215), Px(375));
  Picture1->resize(Px(l.p1w), Px(l.p1h));
  imgPosUsinage->resize(Picture1->size());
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
