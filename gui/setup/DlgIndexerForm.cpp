#include "gui/setup/DlgIndexerForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace corvane {

namespace {
std::string Description(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}
}  // namespace

std::string BaseName(const std::string& nom) {
  if (nom.size() < 2 || nom.back() != '>') return nom;
  for (size_t i = nom.size() - 1; i-- > 0;) {
    if (nom[i] != '<') continue;
    size_t end = i;
    if (end > 0 && nom[end - 1] == ' ') --end;
    return end > 0 ? nom.substr(0, end) : nom;
  }
  return nom;
}

// Sizes from the form in twips, 15 a pixel.
DlgIndexerForm::DlgIndexerForm(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgIndexer");
  setWindowTitle(" ARDEL SW - Indéxer Pièce");
  setFixedSize(300, 130);
  Label1 = new QLabel("Rotation Pièce relativement à l'origine courante", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(10, 10, 280, 18);
  tAngle = new QLabel("Angle B", this);
  tAngle->setObjectName("tAngle");
  tAngle->setGeometry(10, 45, 70, 20);
  tbAngle = new QLineEdit(this);
  tbAngle->setObjectName("tbAngle");
  tbAngle->setGeometry(90, 43, 100, 22);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bOK->setGeometry(50, 90, 90, 26);
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  bCancel->setGeometry(160, 90, 90, 26);
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  connect(tbAngle, &QLineEdit::returnPressed, this, [this] { bOK_Click(); });
}

void DlgIndexerForm::Show(int) {
  Form_Activate();
  rt::RunModal(*this);
}

void DlgIndexerForm::Form_Activate() {
  try {
    filtreAide_.Installe();
    HelpFile = DirInstall + "Ardel_sw.chm";
    doc = rt::Obj(rt::Obj(padin).CurrentContext()).Model();
    auto& d = rt::Obj(doc);
    auto active = rt::Obj(pap).ActiveDoc();
    const auto& ref = d.Origines->Item(iOrigRef);
    if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(active)) {
      a->SelectByID(ref->NomComposant + "@" + NomDocument(a->GetPathName()), "COMPONENT", 0, 0, 0);
      if (rt::Val(pap->RevisionNumber()) >= 8.4) a->ShowComponent2();
      else a->ShowComponent();
    }
    typePhase.clear();
    for (const auto& ph : *d.Phases)
      if (ph->NumPhase == d.NumPhaseCour) {
        typePhase = ph->TypePhase;
        break;
      }
    const std::string axe = typePhase == "F" ? "B" : "C";
    tAngle->setText(QString::fromStdString("Angle " + axe));
    tbAngle->setToolTip(QString::fromStdString("Angle " + axe + " d'indéxation relatif à l'origine sélectionnée"));
  } catch (const std::exception& e) {
    rt::ErrorBox("Initialisation dialogue Angle d'indéxation", Description(e));
  }
}

void DlgIndexerForm::bCancel_Click() {
  filtreAide_.Retire();
  reject();
}

void DlgIndexerForm::bOK_Click() {
  try {
    filtreAide_.Retire();
    double a = rt::Val(tbAngle->text().toStdString());
    while (a >= 360) a -= 360;
    while (a < 0) a += 360;
    if (a == 0 || a == 360) {
      rt::MsgBox("L'angle d'indéxation doit être > 0° et < 360°", rt::vbExclamation, "ARDEL");
      return;
    }
    accept();
    Indexer(a);
  } catch (const std::exception& e) {
    rt::ErrorBox("Angle d'indéxation", Description(e));
  }
}

void DlgIndexerForm::Indexer(double a) {
  auto& d = rt::Obj(doc);
  while (d.colAffichage->Count() > 0) d.colAffichage->Remove(1);
  const auto ref = d.Origines->Item(iOrigRef);
  const bool fraisage = typePhase == "F";
  const std::vector<double> R = {ref->Transfo0, ref->Transfo1, ref->Transfo2, ref->Transfo3, ref->Transfo4,
                                 ref->Transfo5, ref->Transfo6, ref->Transfo7, ref->Transfo8};
  const std::vector<double> t = {ref->Transfo9, ref->Transfo10, ref->Transfo11};
  const std::vector<double> dec = {ref->DecalX, ref->DecalY, ref->DecalZ};
  double angle = (fraisage ? ref->AngleB : ref->AngleC) - a;
  if (angle >= 360) angle -= 360;
  if (angle < 0) angle += 360;

  auto active = rt::Obj(pap).ActiveDoc();
  auto& asmDoc = rt::Obj(active);
  asmDoc.SetSaveFlag();
  asmDoc.ClearSelection();
  if (!asmDoc.SelectByID(ref->NomComposant + "@" + NomDocument(asmDoc.GetPathName()), "COMPONENT", 0, 0, 0)) {
    rt::MsgBox("COMPOSANT NON TROUVE", rt::vbExclamation, "ARDEL");
    return;
  }
  asmDoc.ClearSelection();

  // An existing origin of the same base name (its own, not a longer name that starts alike),
  // the same component and the same angle is reused.
  const std::string base = BaseName(ref->Nom);
  long target = 0;
  for (const auto& o : *d.Origines) {
    if (o->NumPhase != d.NumPhaseCour) continue;
    const double oa = typePhase == "T" ? o->AngleC : typePhase == "F" ? o->AngleB : NAN;
    if (std::isnan(oa) || std::abs(oa - angle) > 1e-6) continue;
    const std::string own = o->Nom.substr(0, o->Nom.find(" <"));
    if (own != base || o->NomComposant != ref->NomComposant) continue;
    target = o->NumOrigine;
    break;
  }
  if (!target) {
    long top = 0;
    for (const auto& o : *d.Origines) top = std::max<long>(top, o->NumOrigine);
    target = top + 1;
    const double r = a * 3.14159265358979 / 180, c = std::cos(r), s = std::sin(r);
    const std::vector<double> M = fraisage ? std::vector<double>{c, 0, -s, 0, 1, 0, s, 0, c}
                                           : std::vector<double>{c, s, 0, -s, c, 0, 0, 0, 1};
    const std::vector<double> Mt = {M[0], M[3], M[6], M[1], M[4], M[7], M[2], M[5], M[8]};
    const auto N = ProduitMatrices(R, M);
    const auto nt = ProduitMatriceVecteur(Mt, t);
    const auto nd = ProduitMatriceVecteur(Mt, dec);
    auto o = std::make_shared<ModeleOrigine>();
    o->NomComposant = ref->NomComposant;
    o->NumOrigine = target;
    o->CodeOrigine = ref->CodeOrigine;
    o->NumPhase = d.NumPhaseCour;
    o->Nom = base + (fraisage ? " <B=" : " <C=") + FormatNombre(angle) + ">";
    (fraisage ? o->AngleB : o->AngleC) = angle;
    double* tr[] = {&o->Transfo0, &o->Transfo1, &o->Transfo2, &o->Transfo3, &o->Transfo4, &o->Transfo5,
                    &o->Transfo6, &o->Transfo7, &o->Transfo8};
    for (int i = 0; i < 9; ++i) *tr[i] = N[static_cast<size_t>(i)];
    o->Transfo9 = nt[0];
    o->Transfo10 = nt[1];
    o->Transfo11 = nt[2];
    o->Transfo12 = 1;
    o->DecalX = nd[0];
    o->DecalY = nd[1];
    o->DecalZ = nd[2];
    d.Origines->Add(o);
  }
  RotationComposantC(active, d, target);
}

}  // namespace corvane
