#include "host/CoordSysDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "host/Host.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace host {

namespace {

constexpr double kMmPerMetre = 1000;
constexpr double kRadPerDegree = std::numbers::pi / 180;
// An edge this close to the normal gives no X direction (sine of the angle); two directions this
// close (1 - cosine) are the same.
constexpr double kParallel = 1e-9;
// A picked vertex this close to one of the face's (metres) is that one.
constexpr double kSamePoint = 1e-7;

// Shortest text of a value rounded to `digits` decimals, whatever the locale ("0.5", "-12", "0").
std::string Rounded(double v, double digits) {
  const double scale = std::pow(10.0, digits);
  const double r = std::round(v * scale) / scale + 0.0;  // no "-0"
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, r);
  return std::string(buf, res.ptr);
}
std::string Mm(double metres) { return Rounded(metres * kMmPerMetre, 3); }
std::string Dir(double v) { return Rounded(v, 6); }

std::vector<double> Cross(const std::vector<double>& a, const std::vector<double>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Norm(const std::vector<double>& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

}  // namespace

CoordSysDialog::CoordSysDialog(const std::string& name, const cad::PlanarFaceFrame* face,
                               std::vector<std::string> taken, QWidget* parent, const cad::AxisFrame* axis)
    : QDialog(parent), taken_(std::move(taken)), hasFace_(face != nullptr), hasAxis_(axis != nullptr) {
  if (face) face_ = *face;
  if (axis) axis_ = *axis;
  setObjectName("DlgSystemeCoordonnees");
  setWindowTitle("Insérer un système de coordonnées");
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  tbNom_ = new QLineEdit(QString::fromStdString(name), this);
  tbNom_->setObjectName("tbNom");
  form->addRow("Nom :", tbNom_);
  top->addLayout(form);

  optFace_ = new QRadioButton("Sur la face plane sélectionnée", this);
  optFace_->setObjectName("optFace");
  top->addWidget(optFace_);
  auto* faceForm = new QFormLayout;
  cbOrigine_ = new QComboBox(this);
  cbOrigine_->setObjectName("cbOrigine");
  cbAxeX_ = new QComboBox(this);
  cbAxeX_->setObjectName("cbAxeX");
  if (hasFace_) {
    cbOrigine_->addItem("Centre de la face");
    // Named by their place (mm) and direction: what a person sees, and what a script picks.
    for (const auto& v : face_.vertices)
      cbOrigine_->addItem(QString::fromStdString("Sommet (" + Mm(v[0]) + ", " + Mm(v[1]) + ", " + Mm(v[2]) + ")"));
    for (const auto& d : face_.edges) {
      const QString text = QString::fromStdString("Arête (" + Dir(d[0]) + ", " + Dir(d[1]) + ", " + Dir(d[2]) + ")");
      if (cbAxeX_->findText(text) < 0) cbAxeX_->addItem(text, static_cast<int>(&d - face_.edges.data()));
    }
    if (face_.edges.empty()) cbAxeX_->addItem("Axe X de l'assemblage projeté");
  }
  faceForm->addRow("Origine :", cbOrigine_);
  faceForm->addRow("Axe X le long de :", cbAxeX_);
  top->addLayout(faceForm);

  optAxe_ = new QRadioButton("Sur l'axe de la face de révolution ou de l'arête circulaire sélectionnée", this);
  optAxe_->setObjectName("optAxe");
  top->addWidget(optAxe_);
  auto* axisForm = new QFormLayout;
  cbExtremite_ = new QComboBox(this);
  cbExtremite_->setObjectName("cbExtremite");
  if (hasAxis_) {
    // The end face nearer the pick first: the one a person most likely points at.
    const bool highFirst = axis_.high - axis_.at <= axis_.at - axis_.low;
    ends_[0] = highFirst ? axis_.high : axis_.low;
    ends_[1] = highFirst ? axis_.low : axis_.high;
    for (double t : ends_) {
      const auto& p = axis_.point;
      const auto& d = axis_.direction;
      cbExtremite_->addItem(QString::fromStdString("Face d'extrémité (" + Mm(p[0] + t * d[0]) + ", " +
                                                   Mm(p[1] + t * d[1]) + ", " + Mm(p[2] + t * d[2]) + ")"));
    }
  }
  axisForm->addRow("Origine :", cbExtremite_);
  top->addLayout(axisForm);

  optSaisie_ = new QRadioButton("Position et rotations saisies", this);
  optSaisie_->setObjectName("optSaisie");
  top->addWidget(optSaisie_);
  auto* typed = new QFormLayout;
  const char* names[6] = {"tbX", "tbY", "tbZ", "tbA", "tbB", "tbC"};
  const char* labels[6] = {"X (mm) :", "Y (mm) :", "Z (mm) :", "Rotation autour de X (°) :",
                           "puis autour de Y (°) :", "puis autour de Z (°) :"};
  for (int i = 0; i < 6; ++i) {
    tb_[i] = new QLineEdit("0", this);
    tb_[i]->setObjectName(names[i]);
    typed->addRow(labels[i], tb_[i]);
  }
  top->addLayout(typed);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("bOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Annuler", this);
  cancel->setObjectName("bAnnuler");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CoordSysDialog::bOK_Click);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(optFace_, &QRadioButton::toggled, this, &CoordSysDialog::Mode_Changed);
  connect(optAxe_, &QRadioButton::toggled, this, &CoordSysDialog::Mode_Changed);

  // A picked planar face is what the user most likely means; an axis is chosen by its button.
  optFace_->setEnabled(hasFace_);
  optAxe_->setEnabled(hasAxis_);
  (hasFace_ ? optFace_ : optSaisie_)->setChecked(true);
  Mode_Changed();
}

void CoordSysDialog::Mode_Changed() {
  const bool f = optFace_->isChecked(), a = optAxe_->isChecked();
  cbOrigine_->setEnabled(f);
  cbAxeX_->setEnabled(f);
  cbExtremite_->setEnabled(a);
  for (auto* t : tb_) t->setEnabled(!f && !a);
}

bool CoordSysDialog::ChooseOrigin(const std::vector<double>& point) {
  if (!hasFace_ || point.size() < 3) return false;
  for (size_t i = 0; i < face_.vertices.size(); ++i) {
    const auto& v = face_.vertices[i];
    if (std::hypot(v[0] - point[0], v[1] - point[1], v[2] - point[2]) > kSamePoint) continue;
    cbOrigine_->setCurrentIndex(static_cast<int>(i) + 1);
    return true;
  }
  return false;
}

bool CoordSysDialog::ChooseXAxis(const std::vector<double>& direction) {
  if (!hasFace_ || face_.edges.empty() || direction.size() < 3 || Norm(direction) < kParallel) return false;
  for (int i = 0; i < cbAxeX_->count(); ++i) {
    const auto& d = face_.edges[static_cast<size_t>(cbAxeX_->itemData(i).toInt())];
    const double c = (d[0] * direction[0] + d[1] * direction[1] + d[2] * direction[2]) / (Norm(d) * Norm(direction));
    if (c < 1 - kParallel) continue;
    cbAxeX_->setCurrentIndex(i);
    return true;
  }
  return false;
}

bool CoordSysDialog::FromFace() {
  if (!hasFace_) return false;
  const auto& z = face_.normal;
  const int o = cbOrigine_->currentIndex();
  origin = o <= 0 ? face_.centre : face_.vertices[static_cast<size_t>(o - 1)];
  std::vector<double> x;
  const int e = cbAxeX_->currentIndex();
  if (!face_.edges.empty()) {
    x = face_.edges[static_cast<size_t>(cbAxeX_->itemData(std::max(e, 0)).toInt())];
  } else {
    // No straight edge: the assembly's X laid on the face (its Y when X is the normal).
    x = std::fabs(z[0]) < 1 - kParallel ? std::vector<double>{1, 0, 0} : std::vector<double>{0, 1, 0};
  }
  // In the face's plane, whatever the edge's small deviations.
  const double along = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
  for (int k = 0; k < 3; ++k) x[k] -= along * z[k];
  const double n = Norm(x);
  if (n < kParallel) return false;
  for (auto& v : x) v /= n;
  xAxis = x;
  yAxis = Cross(z, x);
  onFace = true;
  return true;
}

bool CoordSysDialog::AxisChosen() const { return optAxe_->isChecked(); }

bool CoordSysDialog::FromAxis() {
  if (!hasAxis_) return false;
  const double t = ends_[std::max(cbExtremite_->currentIndex(), 0)];
  // Z out of the part at that end: the part lies on the minus side, as a turned part on its
  // work origin.
  const double sense = t >= 0.5 * (axis_.low + axis_.high) ? 1 : -1;
  std::vector<double> o(3), z(3);
  for (int k = 0; k < 3; ++k) {
    o[k] = axis_.point[k] + t * axis_.direction[k];
    z[k] = sense * axis_.direction[k];
  }
  std::vector<double> x = std::fabs(z[0]) < 1 - kParallel ? std::vector<double>{1, 0, 0} : std::vector<double>{0, 1, 0};
  const double along = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
  for (int k = 0; k < 3; ++k) x[k] -= along * z[k];
  const double n = Norm(x);
  if (n < kParallel) return false;
  for (auto& v : x) v /= n;
  origin = o;
  xAxis = x;
  yAxis = Cross(z, x);
  onFace = true;
  return true;
}

bool CoordSysDialog::FromTyped() {
  double v[6];
  for (int i = 0; i < 6; ++i) {
    const std::string t = tb_[i]->text().trimmed().toStdString();
    if (!rt::ParseNumber(t, v[i]) || !std::isfinite(v[i])) {
      rt::MsgBox("Valeur incorrecte : " + t, rt::vbExclamation, "ARDEL");
      tb_[i]->setFocus();
      return false;
    }
  }
  // The assembly's axes turned about X by A, then about the fixed Y by B, then about Z by C.
  const double a = v[3] * kRadPerDegree, b = v[4] * kRadPerDegree, c = v[5] * kRadPerDegree;
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
               sc = std::sin(c);
  // Columns of Rz(c).Ry(b).Rx(a).
  xAxis = {cc * cb, sc * cb, -sb};
  yAxis = {cc * sb * sa - sc * ca, sc * sb * sa + cc * ca, cb * sa};
  origin = {v[0] / kMmPerMetre, v[1] / kMmPerMetre, v[2] / kMmPerMetre};
  onFace = false;
  return true;
}

void CoordSysDialog::bOK_Click() {
  nom = tbNom_->text().trimmed().toStdString();
  if (nom.empty()) {
    rt::MsgBox("Le système de coordonnées doit avoir un nom", rt::vbExclamation, "ARDEL");
    return;
  }
  if (std::find(taken_.begin(), taken_.end(), nom) != taken_.end()) {
    rt::MsgBox("Un système de coordonnées nommé " + nom + " existe déjà", rt::vbExclamation, "ARDEL");
    return;
  }
  if (optFace_->isChecked() ? !FromFace() : optAxe_->isChecked() ? !FromAxis() : !FromTyped()) return;
  accept();
}

namespace {

std::vector<double> Placed(const std::shared_ptr<cad::Component>& comp, const std::vector<double>& p, bool direction) {
  if (!comp) return p;
  const auto x = comp->GetXform();
  if (x.size() < 13) return p;
  std::vector<double> out(3);
  for (int c = 0; c < 3; ++c)
    out[c] = x[12] * (p[0] * x[c] + p[1] * x[3 + c] + p[2] * x[6 + c]) + (direction ? 0 : x[9 + c]);
  return out;
}

// The vertex and the straight edge picked with the face, in the assembly: the edge along the sense
// the face's loop runs it (as the dialog lists them), or its own when it is not the face's.
void PickedWithFace(const std::vector<cad::SelectionMgr::Item>& items, const std::shared_ptr<cad::Face>& face,
                    std::vector<double>& vertex, std::vector<double>& edge) {
  for (const auto& item : items) {
    if (auto v = std::dynamic_pointer_cast<cad::Vertex>(item.object)) {
      vertex = Placed(v->Context().component, v->GetPoint(), false);
    } else if (auto e = std::dynamic_pointer_cast<cad::Edge>(item.object)) {
      if (!e->GetCurve() || !e->GetCurve()->IsLine()) continue;
      const auto cp = e->GetCurveParams2();
      std::vector<double> d{cp[3] - cp[0], cp[4] - cp[1], cp[5] - cp[2]};
      if (e->TopoData() == face->TopoData() && e->Context().component == face->GetComponent()) {
        bool onFace = false;
        for (auto loop = face->GetFirstLoop(); loop && !onFace; loop = loop->GetNext())
          for (const auto& u : loop->GetEdges()) onFace = onFace || u->Index() == e->Index();
        if (onFace && !e->EdgeInFaceSense(face))
          for (auto& c : d) c = -c;
      }
      edge = Placed(e->Context().component, d, true);
    }
  }
}

}  // namespace

bool InsertCoordSysCommand(Host& host, QWidget* parent) {
  auto a = host.ActiveAssembly("Insérer un système de coordonnées");
  if (!a) return false;
  // The last picked face that is planar, through its component; a vertex and an edge picked too.
  // The last picked round face or circular edge gives an axis.
  std::shared_ptr<cad::Component> comp, axisComp;
  cad::PlanarFaceFrame frame;
  cad::AxisFrame axis;
  bool hasFace = false, hasAxis = false;
  std::vector<double> vertex, edge;
  host.Guarded("Insérer un système de coordonnées", [&] {
    const auto& items = a->SelectionManager()->items_;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      auto f = std::dynamic_pointer_cast<cad::Face>(it->object);
      auto e = std::dynamic_pointer_cast<cad::Edge>(it->object);
      std::string why;
      if (!hasFace && f && f->GetComponent() && cad::PlanarFaceFrameOf(*f, frame, why)) {
        comp = f->GetComponent();
        hasFace = true;
        PickedWithFace(items, f, vertex, edge);
      } else if (!hasAxis && f && f->GetComponent() && cad::AxisFrameOfFace(*f, axis, why)) {
        axisComp = f->GetComponent();
        hasAxis = true;
      } else if (!hasAxis && e && e->Context().component && cad::AxisFrameOfEdge(*e, axis, why)) {
        axisComp = e->Context().component;
        hasAxis = true;
      }
    }
  });
  std::vector<std::string> taken;
  for (const auto& cs : a->systems_) taken.push_back(cs->name);
  CoordSysDialog d(host.NextCoordSysName(a), hasFace ? &frame : nullptr, taken, parent, hasAxis ? &axis : nullptr);
  if (!vertex.empty()) d.ChooseOrigin(vertex);
  if (!edge.empty()) d.ChooseXAxis(edge);
  if (rt::RunModal(d) != QDialog::Accepted) return false;
  const auto owner = !d.onFace ? nullptr : d.AxisChosen() ? axisComp : comp;
  return host.InsertCoordSys(d.nom, owner, d.origin, d.xAxis, d.yAxis);
}

}  // namespace host
