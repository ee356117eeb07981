#pragma once
// "Insérer un système de coordonnées" of the host window: a name, then either a planar face
// picked in the view (origin at its centre or one of its corners, Z out of the material, X along
// one of its straight edges), or the axis of a picked round face or circular edge (origin on the
// axis at either end face of the part, Z along the axis out of the part, as a turned part's work
// origin stands, X square to it along the assembly's X, or its Y when the axis is the X), or a
// position typed in millimetres with three rotations in degrees (about X, then Y, then Z of the
// assembly).

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace host {

class Host;

class CoordSysDialog : public QDialog {
  Q_OBJECT
public:
  // `face`: the picked face's frame (nothing when no planar face is picked).
  // `taken`: the names of the assembly's systems, refused while the dialog stays open.
  // `axis`: the picked round face's or circular edge's axis (nothing when none is picked).
  CoordSysDialog(const std::string& name, const cad::PlanarFaceFrame* face, std::vector<std::string> taken,
                 QWidget* parent = nullptr, const cad::AxisFrame* axis = nullptr);

  // Read after OK: the name and the system in the assembly frame (metres, unit axes), and
  // whether it rests on the picked face.
  std::string nom;
  std::vector<double> origin, xAxis, yAxis;
  bool onFace = false;  // on the picked face or on the picked axis

  // The entries of the picked face's vertex and straight edge a person picked with it, chosen
  // in the lists: a vertex at `point`, an edge running along `direction` (in the assembly). False,
  // the choice unchanged, when the face has no such vertex or edge.
  bool ChooseOrigin(const std::vector<double>& point);
  bool ChooseXAxis(const std::vector<double>& direction);

  void bOK_Click();
  void Mode_Changed();
  bool AxisChosen() const;

private:
  bool FromFace();
  bool FromAxis();
  bool FromTyped();
  cad::PlanarFaceFrame face_;
  cad::AxisFrame axis_;
  bool hasAxis_ = false;
  double ends_[2] = {0, 0};  // positions of the listed end faces along the axis
  std::vector<std::string> taken_;
  bool hasFace_ = false;
  QLineEdit* tbNom_;
  QRadioButton *optFace_, *optAxe_, *optSaisie_;
  QComboBox *cbOrigine_, *cbAxeX_, *cbExtremite_;
  QLineEdit* tb_[6];  // X, Y, Z (mm), A, B, C (degrees)
};

// The whole command: the picked face of the active assembly (when there is one) with a vertex
// and a straight edge of it picked too (the origin and the X axis proposed), or the picked round
// face or circular edge, the dialog, the system inserted. A system on a face or an axis belongs
// to that face's component: it moves with it. False when cancelled or refused.
bool InsertCoordSysCommand(Host& host, QWidget* parent);

}  // namespace host
