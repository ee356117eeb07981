// A washer: a flat annular floor between two half-round beads, R0.1 rounds at the beads' feet.
// Each of its rounds picked alone: a concave round at a bead's foot, whichever side of the
// bead, gets the round's own answer; a bead (a convex round) is named as what it is.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gp_Ax1.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cad/cad_internal.h"
#include "fixtures.h"
#include "piece_choisie.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "recognition/dialog/DlgSelection.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

using formetest::TempDir;

namespace {

constexpr double mm = 0.001;

// The profile in the XZ plane (x the radius), revolved about Z: a plate from R10 to R40, 2 thick,
// its top at Z0; on it two half-round beads of radius 3 centred on R13 and R37; between them
// the floor, joined to each bead by a round of R0.1. The round's centre lies 3.1 from the bead's
// centre and 0.1 above the floor: at R13 + sqrt(3.1² - 0.1²) = R16.0984 and R37 - 3.0984 =
// R33.9016.
const double kDecal = std::sqrt(3.1 * 3.1 - 0.1 * 0.1);

gp_Pnt P(double x, double z) { return gp_Pnt(x * mm, 0, z * mm); }

// The arc from a to b about c, through the point of it halfway between them.
TopoDS_Edge Arc(double cx, double cz, double ax, double az, double bx, double bz) {
  const double r = std::hypot(ax - cx, az - cz);
  double mx = (ax - cx) + (bx - cx), mz = (az - cz) + (bz - cz);
  const double n = std::hypot(mx, mz);
  return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(P(ax, az), P(cx + r * mx / n, cz + r * mz / n), P(bx, bz)).Value());
}

// The points where a round of centre (x, 0.1) touches the bead of centre (xb, 0).
void Contact(double x, double xb, double& px, double& pz) {
  px = xb + 3 * (x - xb) / 3.1;
  pz = 3 * 0.1 / 3.1;
}

std::string Rondelle() {
  const double bi = 13, be = 37;
  const double ci = bi + kDecal, ce = be - kDecal;
  double aix, aiz, aex, aez;
  Contact(ci, bi, aix, aiz);
  Contact(ce, be, aex, aez);
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(P(bi - 3, -2), P(be + 3, -2)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(P(be + 3, -2), P(be + 3, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(P(be + 3, 0), P(be, 3), P(aex, aez)).Value()).Edge());
  w.Add(Arc(ce, 0.1, aex, aez, ce, 0));
  w.Add(BRepBuilderAPI_MakeEdge(P(ce, 0), P(ci, 0)).Edge());
  w.Add(Arc(ci, 0.1, ci, 0, aix, aiz));
  w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(P(aix, aiz), P(bi, 3), P(bi - 3, 0)).Value()).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(P(bi - 3, 0), P(bi - 3, -2)).Edge());
  const TopoDS_Face profil = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  return cad::ShapeToBlob(BRepPrimAPI_MakeRevol(profil, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * M_PI).Shape());
}

struct Montage : formetest::PieceChoisie {
  explicit Montage(const TempDir& dir, const std::string& blob = Rondelle())
      : PieceChoisie(dir, blob, "rondelle", "Rondelle") {}
  using PieceChoisie::Clic;
  // The face through the point of the profile (x, z) turned a quarter about Z (off the seam).
  void Clic(double x, double z) { Clic(0, x * mm, z * mm); }
};

// A point of the round about (x, 0.1) halfway along it.
void MilieuConge(double x, double xb, double& px, double& pz) {
  double ax, az;
  Contact(x, xb, ax, az);
  double mx = (ax - x) + 0, mz = (az - 0.1) + (0 - 0.1);
  const double n = std::hypot(mx, mz);
  px = x + 0.1 * mx / n;
  pz = 0.1 + 0.1 * mz / n;
}

}  // namespace

const char* const kCongeSeul =
    "ERREUR D'ANALYSE DE LA SELECTION\r\nUn congé ne s'usine pas seul : sélectionner le fond ou la paroi verticale "
    "qu'il raccorde";
const char* const kBourrelet =
    "ARDEL SW ne peut pas traiter cette sélection de faces\r\nLa face choisie est un arrondi convexe (un bourrelet, "
    "l'arête arrondie d'un bossage), qu'une fraise à bout plat ne fait pas, et n'est ni un fond (une face horizontale "
    "tournée vers l'outil), ni une paroi verticale, ni un trou vertical : sélectionner l'une de celles-ci";

// Each face picked alone. The floor is a pocket's (the dialog on a floor, mode 1). The two foot
// rounds are the same geometry on either side of a bead: the one at R16.1 faces away from the
// axis (a boss's foot), the one at R33.9 towards it, where the hole analysis read a hole Ø68
// 0.097 deep made of the round alone; both are refused as a round alone. The beads (tori whose
// tube is material) are named convex rounds.
TEST(Rondelle, EachRoundAloneGetsItsOwnAnswer) {
  TempDir dir;
  Montage m(dir);
  double xi, zi, xe, ze;
  MilieuConge(13 + kDecal, 13, xi, zi);
  MilieuConge(37 - kDecal, 37, xe, ze);
  struct Cas {
    const char* nom;
    double x, z;
    const char* texte;  // the one box, or nullptr when the pick is written
  };
  for (const Cas c : {Cas{"floor", 25, 0, nullptr}, Cas{"inner foot", xi, zi, kCongeSeul},
                      Cas{"outer foot", xe, ze, kCongeSeul}, Cas{"inner bead", 13, 3, kBourrelet},
                      Cas{"outer bead", 37, 3, kBourrelet}}) {
    m.Clic(c.x, c.z);
    rt::MsgBoxRecorder boxes;
    int mode = -1;
    ModeleDocument doc;
    const bool ecrit = m.Confirme(doc, mode);
    if (!c.texte) {
      EXPECT_TRUE(ecrit) << c.nom;
      EXPECT_EQ(mode, 1) << c.nom;
      EXPECT_EQ(boxes.Count(), 0u) << c.nom;
      continue;
    }
    EXPECT_FALSE(ecrit) << c.nom;
    EXPECT_EQ(mode, -1) << c.nom;  // no dialog
    EXPECT_EQ(boxes.Count(), 1u) << c.nom;
    if (boxes.Count() > 0) EXPECT_EQ(boxes.Last().text, c.texte) << c.nom;
  }
}

// A blind hole Ø20, 10 deep, rounded R1 at its floor, in a block 60 x 60 x 30 (its axis at
// (30, 30), its mouth at Z30): the round picked alone is kept with the hole's own wall, a hole as
// before (the dialog on holes, mode 5), and no box.
TEST(Rondelle, TheRoundInAHolesBottomStaysWithItsHole) {
  TempDir dir;
  // The hole's profile about its axis (x the radius from it, z from the floor at Z20).
  auto Q = [](double x, double z) { return gp_Pnt((30 + x) * mm, 30 * mm, (20 + z) * mm); };
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(Q(0, 0), Q(9, 0)).Edge());
  const double c = std::sqrt(0.5);
  w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(Q(9, 0), Q(9 + c, 1 - c), Q(10, 1)).Value()).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(Q(10, 1), Q(10, 15)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(Q(10, 15), Q(0, 15)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(Q(0, 15), Q(0, 0)).Edge());
  const TopoDS_Shape trou = BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(w.Wire(), true).Face(),
                                                  gp_Ax1(Q(0, 0), gp_Dir(0, 0, 1)), 2 * M_PI)
                                .Shape();
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.06, 0.06, 0.03)).Shape());
  tools.Append(trou);
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  Montage m(dir, cad::ShapeToBlob(cad::UnifyFaces(cut.Shape())));
  // The round's middle, a quarter turn about the axis: (30, 30 + 9 + c, 20 + 1 - c).
  m.assembly->ClearSelection();
  bool vu = false;
  for (auto f = m.comp->GetBody()->GetFirstFace(); f && !vu; f = f->GetNextFace()) {
    const gp_Pnt p((30) * mm, (39 + c) * mm, (21 - c) * mm);
    const auto q = f->GetClosestPointOn(p.X(), p.Y(), p.Z());
    if (q.size() >= 3 && std::hypot(q[0] - p.X(), q[1] - p.Y(), q[2] - p.Z()) < 1e-7) {
      f->Select(false);
      vu = true;
    }
  }
  ASSERT_TRUE(vu);
  rt::MsgBoxRecorder boxes;
  int mode = -1;
  ModeleDocument doc;
  EXPECT_TRUE(m.Confirme(doc, mode));
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(boxes.Count(), 0u);
}
