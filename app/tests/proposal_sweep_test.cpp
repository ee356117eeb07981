// Every face of a part that the tool can see, picked alone and taken through the operation
// dialog as proposed: the program cuts nothing of the part. Each fixture is a part of the
// shapes that go wrong (inner corners, an overhang over an open pocket, fillets no larger than
// the cutter, a hole opening on the far side, a counterbore smaller than the pocket cutters),
// built with Open CASCADE, written as STEP and read back as the user's part. For each face
// facing the tool side (+Z) the selection dialog and the operation dialog are confirmed as
// proposed (the first template listed when nothing is proposed), the toolpaths computed again
// and the phase coded under the product's gouge check, as the proposal check does; the program
// runs through rs274 at the real tool radii and every interpreted move is held against the
// part's solid by that same check (the part seen from the tool side as a height map, the tool
// as a flat, ball, torus or pointed cutter of its real radius): no feed move deeper than
// 0.01 mm into the part, no rapid inside it. A face may also be refused, by a message. The
// test reports each face's result.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <ElSLib.hxx>
#include <gp_Pln.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/installation_copy.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "gui/snapins/tests/standins.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTrajet.h"
#include "recognition/ClasRfSel.h"
#include "runtime/numtext.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"
#include "step_fixtures.h"
#include "toolpath/dispatch.h"
#include "toolpath/tests/floor_coverage.h"

namespace fs = std::filesystem;
using namespace oper;

namespace {

// ---- fixtures (metres, the top of the block at Z 0) ----------------------------------------

TopoDS_Shape Boite(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}
TopoDS_Shape Bloc() { return Boite(0, 0, -0.02, 0.1, 0.08, 0); }
TopoDS_Shape Unir(const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Fuse(a, b).Shape(); }

// A prism standing on the polygon (x, z) of the XZ plane, from y0 to y1.
TopoDS_Shape PrismeXZ(const std::vector<std::pair<double, double>>& xz, double y0, double y1) {
  BRepBuilderAPI_MakePolygon p;
  for (const auto& [x, z] : xz) p.Add(gp_Pnt(x, y0, z));
  p.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
  return BRepPrimAPI_MakePrism(f, gp_Vec(0, y1 - y0, 0)).Shape();
}

// A slot along X from x0 to x1 (its ends' centres), width 2r about y, from z0 up to z1, its ends
// round.
TopoDS_Shape Oblong(double x0, double x1, double y, double r, double z0, double z1) {
  return Unir(Unir(Boite(x0, y - r, z0, x1, y + r, z1), cad::Cylinder(x0, y, r, z0, z1)), cad::Cylinder(x1, y, r, z0, z1));
}

// The edges of s lying wholly inside the box (x0, y0, z0)..(x1, y1, z1), rounded to radius r or,
// for a chamfer, bevelled by r on both faces.
TopoDS_Shape Arrondir(const TopoDS_Shape& s, double r, bool chanfrein, double x0, double y0, double z0, double x1,
                      double y1, double z1) {
  TopTools_IndexedMapOfShape aretes;
  TopExp::MapShapes(s, TopAbs_EDGE, aretes);
  BRepFilletAPI_MakeFillet conge(s);
  BRepFilletAPI_MakeChamfer biseau(s);
  int n = 0;
  for (int i = 1; i <= aretes.Extent(); ++i) {
    Bnd_Box b;
    BRepBndLib::Add(aretes(i), b);
    double a0, b0, c0, a1, b1, c1;
    b.Get(a0, b0, c0, a1, b1, c1);
    if (a0 < x0 || b0 < y0 || c0 < z0 || a1 > x1 || b1 > y1 || c1 > z1) continue;
    ++n;
    if (chanfrein) biseau.Add(r, TopoDS::Edge(aretes(i)));
    else conge.Add(r, TopoDS::Edge(aretes(i)));
  }
  if (n == 0) throw std::runtime_error("no edge to round");
  BRepBuilderAPI_MakeShape& m = chanfrein ? static_cast<BRepBuilderAPI_MakeShape&>(biseau) : conge;
  m.Build();
  if (!m.IsDone()) throw std::runtime_error("edges not rounded");
  return m.Shape();
}

// What a face must give besides no fault: a message holding `texte`, or, for "", a program;
// for a floor cleared by a pocket's roughing, `couverture` (when above 0) is the least
// fraction of the floor within the roughing tool's reach that the program's moves at the floor
// must sweep.
struct Attendu {
  int face;
  const char* texte;
  double couverture = 0;
};

struct Fixture {
  const char* nom;
  TopoDS_Shape (*forme)();
  std::vector<Attendu> attendus = {};
};

const char* const kHorsDePortee = "ENTITE HORS DE PORTEE DE L'OUTIL";
// An inner corner's round picked alone that the proposed cutter, wider, never touches.
const char* const kCongeTropPetit = "CONGE PLUS PETIT QUE L'OUTIL";
// A toolpath that would cut the part, refused by the proposal and the recalculation.
const char* const kEntaille = "NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE";
// A finishing contour after its roughing contour was refused: refused with it.
const char* const kFinitionSansEbauche = "EBAUCHE CONTOUR EBAUCHE NON TRAITEE\r\nOpération non traitée";
// What that refusal says to do, for a contour of the Ø10 cutter round a wall or an island picked
// alone: a smaller cutter fits, and the pocket's floor gives the island with the walls.
const char* const kEntailleQueFaire = "\r\nOutil D10 : choisir un outil plus petit, limiter la profondeur, ou "
                                      "sélectionner le fond de la poche pour que ses îlots et ses parois soient évités";
const char* const kSansEntree = "AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA PIECE";
const char* const kPasTraitee = "ne peut pas traiter cette sélection de faces";
const char* const kQueChoisir = "ni un fond (une face horizontale tournée vers l'outil), ni une paroi verticale, ni "
                                "un trou vertical : sélectionner l'une de celles-ci";
const char* const kCongeSeul = "ERREUR D'ANALYSE DE LA SELECTION\r\nUn congé ne s'usine pas seul : sélectionner le fond "
                                "ou la paroi verticale qu'il raccorde";
// A closed contour too narrow for the tangent lead asked, led in along the normal instead.
const char* const kNormale = "ACCOSTAGE NORMAL AU LIEU DE TANGENT";
// A top picked alone (the plate's, a boss's, a rib's or a pad's) is faced by the shipped Ø50
// face mill, sweeping 30 mm past its outline at its height: the whole face swept. A top whose
// sweep meets material standing above it is refused, saying so and what to do.
const char* const kSurfaceDominee = "Outil D50 : de la matière se dresse au-dessus de la face";
// A wall picked alone whose contour stops above the wall's foot says so, naming the height.
// A hole proposed with a drilling whose tool of that diameter the library lacks.
const char* const kSansOutil = "Outil Non Défini";
const char* const kPiedNonAtteint = "PAROI USINEE AU-DESSUS DE SON PIED";
// A roughing's warning that a region no opening reaches is left ("ZONE NON EBAUCHEE", "ZONES NON
// EBAUCHEES").
const char* const kZoneNonEbauchee = " NON EBAUCHEE";


const Fixture kFixtures[] = {
    // A closed pocket 20..60 x 20..50 with square corners, its floor at Z -10: each wall meets
    // the next ones at inner corners.
    {"PocheAngles", [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.02, 0.02, -0.01, 0.06, 0.05, 0.01)})); },
     {{3, "", 0.99},
      {6, ""}, {7, ""}, {8, ""}, {9, ""}, {1, ""}, {2, ""}, {4, ""}, {5, ""}, {10, ""}}},
    // A low step (x 0..60, y 0..30 down to Z -10) beside a higher one (x 60..100, y 0..30 down
    // to Z -4): the low step's wall at X 60 ends at an inner corner under the wall Y 30, which
    // stands higher beyond it.
    {"Marche",
     [] {
       return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(-0.01, -0.01, -0.01, 0.06, 0.03, 0.01),
                                                Boite(0.06, -0.01, -0.004, 0.11, 0.03, 0.01)}));
     },
     {{5, "", 0.99},
      {9, ""}, {1, ""}, {2, ""}, {3, ""}, {6, ""}, {7, ""}, {8, ""}, {4, ""}, {4, kPiedNonAtteint}}},
    // Two pockets open on their -Y side, floors at Z -8: one with a round boss r 5 standing on its
    // floor up to Z 5, the other under a round boss r 8 on the top whose half overhangs it.
    {"PocheOuverteBossage",
     [] {
       TopoDS_Shape s = cad::Cut(Bloc(), {Boite(0.01, -0.01, -0.008, 0.04, 0.03, 0.01),
                                          Boite(0.06, -0.01, -0.008, 0.09, 0.03, 0.01)});
       s = Unir(s, cad::Cylinder(0.025, 0.015, 0.005, -0.008, 0.005));
       s = Unir(s, cad::Cylinder(0.075, 0.03, 0.008, 0, 0.012));
       return cad::UnifyFaces(s);
     },
     // The floor under the overhanging boss, and the walls of that pocket, which the boss
     // overhangs too: out of the tool's reach. The floor round the standing boss: a pocket.
     // A wall of the pocket round the standing boss, picked alone, is contoured along the three
     // walls; the boss stands 10 mm from each. The Ø10 roughing contour leaves 0.3 mm on the
     // walls: its centre runs 5.3 mm from them, 9.7 mm from the boss's axis, and the cutter would
     // take 0.3 mm off the boss. It is refused when it is computed, naming its entity; the
     // finishing contour, which would then take the whole wall at its one level, is refused with
     // it. The boss picked alone: the roughing contour runs round it touching the walls at best,
     // its leads starting in the walls: refused, and the finishing with it. Each refusal says
     // what to do: a smaller cutter, or the floor picked, which gives the pocket with its boss.
     // The standing boss's top (Z 5) is faced by a tool that reaches 60 mm from its axis, 52 mm
     // off the overhanging boss's, which rises to Z 12: refused. The top round the pockets, an
     // open pocket whose wall is the overhanging boss's side, is roughed off that boss at Z 0,
     // where the standing boss, rising to Z 5 in the pocket beside it, is not among its walls:
     // the path would cut it, refused. The floor round the standing boss: the Ø12 keeping 0.3 mm
     // needs 12.6 mm, and the boss stands 10 mm from the side walls, so the two corners behind
     // it (the centre's room there: x 16.3 .. 17.79 and 32.21 .. 33.7 up to Y 23.7) are said
     // left, each grown back by 6.3 mm.
     {{3, "", 0.99}, {17, kSurfaceDominee},
      {4, kHorsDePortee}, {7, kHorsDePortee}, {8, kHorsDePortee}, {14, kHorsDePortee}, {15, ""},
      {15, "ZONES NON EBAUCHEES\r\nDe X 25.911 à X 40, de Y 15.911 à Y 30\r\nDe X 10 à X 24.089, de Y 15.911 à Y 30"},
      {9, kEntaille}, {10, kEntaille}, {11, kEntaille}, {9, kEntailleQueFaire}, {10, kEntailleQueFaire},
      {11, kEntailleQueFaire}, {9, kFinitionSansEbauche}, {10, kFinitionSansEbauche}, {11, kFinitionSansEbauche},
      {16, "CONTOUR EBAUCHE NON TRAITEE"}, {16, kFinitionSansEbauche}, {16, kEntailleQueFaire}, {1, ""}, {5, ""}, {6, ""}, {12, ""}, {13, ""}, {2, kEntaille}}},
    // A closed pocket 20..70 x 20..60 with R5 corners, its floor at Z -10: the pocket templates'
    // Ø10 finishing cutter fits the corners with nothing to spare.
    {"CongesR5",
     [] {
       const TopoDS_Shape poche =
           BRepPrimAPI_MakePrism(cad::RoundedRect(0.02, 0.02, 0.07, 0.06, 0.005, -0.01), gp_Vec(0, 0, 0.02)).Shape();
       return cad::UnifyFaces(cad::Cut(Bloc(), {poche}));
     },
     // A side or a corner round picked alone runs on tangent into the next: the profile is
     // widened to the whole outline, contoured round its corners.
     {{3, "", 0.99},
      {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}, {13, ""}, {1, ""}, {2, ""}, {4, ""}, {5, ""}, {14, ""}}},
    // A Ø8 blind hole drilled from the underside at (30, 40), up to Z -8: its mouth faces away
    // from the tool.
    {"TrouDessous", [] { return cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.03, 0.04, 0.004, -0.03, -0.008)})); },
     {{3, "", 0.99},
      {6, kHorsDePortee}, {1, ""}, {2, ""}, {4, ""}, {5, ""}}},
    // A Ø11 counterbore 5 deep over a Ø6 through hole at (50, 40).
    {"Lamage",
     [] {
       return cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.05, 0.04, 0.0055, -0.005, 0.01),
                                                cad::Cylinder(0.05, 0.04, 0.003, -0.03, 0.01)}));
     },
     // The counterbore's floor: the Ø12 roughing does not go in, and says to choose a smaller
     // cutter; the contour that would finish after it is refused with it, saying the same.
     {{3, "", 0.99},
      {8, "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D12 : choisir un outil plus petit"},
      {8, "EBAUCHE POCHE EBAUCHE NON TRAITEE\r\nOpération non traitée\r\n(POCHE - POCHE EBAUCHE : DIAMETRE OUTIL TROP "
          "GRAND POUR LA POCHE - Opération non traitée - Outil D12 : choisir un outil plus petit)"}, {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, kSansOutil}, {7, kSansOutil}}},
    // A closed pocket 20..70 x 20..60, floor at Z -10, rounded R2 between its floor and its
    // walls.
    {"PocheFondConge",
     [] {
       const TopoDS_Shape s = cad::Cut(Bloc(), {Boite(0.02, 0.02, -0.01, 0.07, 0.06, 0.01)});
       return cad::UnifyFaces(Arrondir(s, 0.002, false, 0.0199, 0.0199, -0.0101, 0.0701, 0.0601, -0.0099));
     },
     // A wall picked alone is finished down to where the R2 round at its foot begins, Z -10 + 2 =
     // -8, and contoured round the outline, 8 deep, the Ø10 finishing cutter's centre 5 mm off the
     // walls (25..65 x 25..55). Below -8 the round lies under the flat cutter's bottom wherever it
     // stands: nothing cut. (Taken on down to the floor, the cutter's edge would stand in the
     // round, which rises 2 - √(4 - (2 - d)²) above the floor d from the wall: 0.59 mm deep at
     // d = 2 - √2.) A round picked alone is no selection the system handles; the floor makes a
     // pocket of its own outline, 2 mm inside the walls.
     {{4, "", 0.99},
      {1, ""}, {2, ""}, {5, ""}, {7, ""}, {3, kPasTraitee}, {6, kPasTraitee}, {8, kPasTraitee},
      {14, kPasTraitee}, {9, ""}, {10, ""}, {11, ""}, {12, ""}, {13, ""}}},
    // A slot 20 wide along X (y 20..40, floor at Z -8), open at both ends, beside a rib 10 high on
    // the top (y 40..50): the slot's wall at Y 40 runs on up the rib's side to Z 10.
    {"RainureNervure",
     [] {
       TopoDS_Shape s = cad::Cut(Bloc(), {Boite(-0.01, 0.02, -0.008, 0.11, 0.04, 0.01)});
       return cad::UnifyFaces(Unir(s, Boite(0, 0.04, 0, 0.1, 0.05, 0.01)));
     },
     // The rib's top is faced. The top beside the slot (y 0..20) takes one pass of the Ø50,
     // centred at Y 20 (5 mm over its edge Y 0), which reaches Y 45, into the rib: refused.
     {{3, "", 0.99}, {7, kSurfaceDominee},
      {2, ""}, {4, ""}, {6, ""}, {8, ""}, {9, ""}, {1, ""}, {5, ""}, {10, ""}, {11, ""}}},
    // A round boss r 10 on the top at (50, 40), 10 high, its top edge chamfered 1 mm.
    {"BossageChanfrein",
     [] {
       const TopoDS_Shape s = cad::UnifyFaces(Unir(Bloc(), cad::Cylinder(0.05, 0.04, 0.01, 0, 0.01)));
       return cad::UnifyFaces(Arrondir(s, 0.001, true, 0.0399, 0.0299, 0.0099, 0.0601, 0.0501, 0.0101));
     },
     // The chamfer, a cone round the boss's top: no contour of an upright cutter makes it.
     {{4, "", 0.99},
      {1, ""}, {2, kQueChoisir}, {3, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}}},
    // A Ø12 counterbore 6 deep over a Ø6.6 through hole at (50, 40), its mouth chamfered 1 mm.
    {"LamageChanfrein",
     [] {
       const TopoDS_Shape s = cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.05, 0.04, 0.006, -0.006, 0.01),
                                                               cad::Cylinder(0.05, 0.04, 0.0033, -0.03, 0.01)}));
       return cad::UnifyFaces(Arrondir(s, 0.001, true, 0.0439, 0.0339, -0.0001, 0.0561, 0.0461, 0.0001));
     },
     // The counterbore's floor: the Ø12 roughing does not go in, so the clearing takes the
     // template's Ø10 finishing cutter, which does; the pocket contour after it finds no lead-in
     // (its centre path, r 1, lies within the tool's radius of the through hole's edge, which
     // the pocket holds as an island) and is refused by its own message.
     {{1, "", 0.99},
      {8, ""}, {8, kSansEntree}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {2, kSansOutil}, {7, kSansOutil}, {9, kSansOutil}}},
    // A closed pocket 20..70 x 20..60 with R3 corners, floor at Z -10: the corners are tighter
    // than every cutter the pocket templates hold (Ø12 roughing, Ø10 finishing).
    {"CoinsR3",
     [] {
       const TopoDS_Shape poche =
           BRepPrimAPI_MakePrism(cad::RoundedRect(0.02, 0.02, 0.07, 0.06, 0.003, -0.01), gp_Vec(0, 0, 0.02)).Shape();
       return cad::UnifyFaces(cad::Cut(Bloc(), {poche}));
     },
     // Every side contours the outline, leaving the corners' stock; the floor is a pocket. A
     // corner picked alone is refused: the Ø10 contour turns in it at its radius of 5 and never
     // touches the R3 round (it was coded so, the round left as it stood).
     {{3, "", 0.99},
      {6, kCongeTropPetit}, {7, ""}, {8, kCongeTropPetit}, {9, ""}, {10, kCongeTropPetit}, {11, ""},
      {12, kCongeTropPetit}, {13, ""}, {14, ""}, {1, ""}, {2, ""}, {4, ""}, {5, ""}}},
    // A closed pocket 20..80 x 20..60, floor at Z -10, round a standing island r 6 at (35, 40) up
    // to the top: 9 mm between the island and the wall X 20, less than the Ø10 finishing cutter.
    {"IlotProche",
     [] {
       const TopoDS_Shape s = cad::Cut(Bloc(), {Boite(0.02, 0.02, -0.01, 0.08, 0.06, 0.01)});
       return cad::UnifyFaces(Unir(s, cad::Cylinder(0.035, 0.04, 0.006, -0.01, 0)));
     },
     // A wall picked alone contours the outline, round which nothing of the island is known: the
     // Ø10 finishing cutter's centre 5 mm off X 20 passes 10 mm from the island's axis, 1 mm into
     // it (the roughing, 0.3 mm further off the wall, 1.3 mm). The island picked alone: its
     // contour at 11 mm (11.3) from the axis reaches X 19 (18.7), 1 mm (1.3) into the wall. Both
     // refused when computed, saying what to do: a smaller cutter (Ø8, 0.3 mm off the wall,
     // reaches 8.3 mm of the 9), or the floor picked, whose pocket holds the island. The floor:
     // its roughing clears what its cutter reaches; its contour finds no entry clear of the
     // island and is refused.
     {{3, "", 0.99}, {12, "", 0.99},
      {6, kEntaille}, {7, kEntaille}, {8, kEntaille}, {9, kEntaille}, {11, kEntaille}, {6, kEntailleQueFaire},
      {7, kEntailleQueFaire}, {8, kEntailleQueFaire}, {9, kEntailleQueFaire}, {11, kEntailleQueFaire}, {10, ""},
      {10, "AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA PIECE"}, {1, ""}, {2, ""}, {4, ""}, {5, ""}}},
    // A pocket 20..80 x 20..60, 5 deep, with a pocket 35..65 x 30..50 down to Z -12 in its floor.
    {"PocheEtagee",
     [] {
       return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.02, 0.02, -0.005, 0.08, 0.06, 0.01),
                                                Boite(0.035, 0.03, -0.012, 0.065, 0.05, 0.01)}));
     },
     {{3, "", 0.99},
      {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}, {13, ""}, {14, ""}, {15, ""}, {1, ""}, {2, ""}, {4, ""}, {5, ""}}},
    // A lever: a hub r 20 at (30, 40) from Z -80 to the top, an arm (a slab x 30..140, y 20..60,
    // Z -70..-10) joining it, and on the slab a web (y 37..43) and a rim (y 54..60) rising from
    // the hub to the arm's end, up to the top. The hub's wall is one face, whose foot below the
    // slab (Z -80..-70, facing the arm) the slab covers. Beside the web, the slab's top is an
    // open step (open at Y 20 and at the end); between the web and the rim, an open pocket
    // (open at the end). Nothing stands above either floor.
    {"Levier",
     [] {
       TopoDS_Shape s = Unir(cad::Cylinder(0.03, 0.04, 0.02, -0.08, 0), Boite(0.03, 0.02, -0.07, 0.14, 0.06, -0.01));
       s = Unir(s, Boite(0.03, 0.037, -0.01, 0.14, 0.043, 0));
       s = Unir(s, Boite(0.03, 0.054, -0.01, 0.14, 0.06, 0));
       return cad::UnifyFaces(s);
     },
     // The hub picked alone stands on the slab's top (Z -10) and is contoured down to it; there
     // the web and the rim join it on its +X side: it is contoured over its bare side, from the
     // web (351.4°) clockwise round to the rim's outer side (90°), and the tool stops short of
     // both. The slab's sides, the web's side and the open step beside it are coded. Nothing of
     // these is out of the tool's reach.
     {{1, "", 0.99},
      {2, ""}, {4, ""}, {7, ""}, {8, ""}, {9, ""}, {3, ""}, {5, ""}, {6, ""}, {11, ""}, {2, kPiedNonAtteint}, {8, kPiedNonAtteint}, {10, "TRAJECTOIRE D'EBAUCHE VIDE"}}},
    // A pad open on one side: a notch 20 wide (x 30..50) and 37 deep (y 0..37) cut from the
    // block's edge Y 0 down to Z -6, its floor 740 mm².
    // The floor: roughed by passes along the walls, 99 % or more of what the Ø12 keeping its
    // 0.3 mm allowance can reach swept at the floor.
    {"PatinOuvert", [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.03, -0.01, -0.006, 0.05, 0.037, 0.01)})); },
     {{3, "", 0.99},
      {7, "", 0.99}, {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {8, ""}, {9, ""}}},
    // Two open pockets on a plate, each narrower than the template's Ø12 roughing cutter and
    // its 0.3 mm allowance: a notch 11 wide (x 10..21) and 25 deep from the edge Y 0, floor at
    // Z -5, open on one side; and a corner cut 11 x 11 (x 89..100, y 69..80), floor at Z -8,
    // open on two sides.
    {"DeuxPochesOuvertes",
     [] {
       return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.01, -0.01, -0.005, 0.021, 0.025, 0.01),
                                                Boite(0.089, 0.069, -0.008, 0.11, 0.09, 0.01)}));
     },
     // The notch's floor: its roughing finds no pass and says why and what to do; the wall
     // contour after it is refused with that reason, and the failure count names both
     // operations of the entity. The corner's floor is cleared from its two open sides.
     {{3, "", 0.99},
      {7, "Aucune passe de l'outil D12 ne tient entre les parois"},
      {7, "EBAUCHE POCHE EBAUCHE NON TRAITEE\r\nOpération non traitée\r\n(POCHE OUVERTE - POCHE EBAUCHE : "
          "TRAJECTOIRE D'EBAUCHE VIDE"},
      {7, "POCHE OUVERTE - CONTOUR POCHE : EBAUCHE POCHE EBAUCHE NON TRAITEE"},
      {12, "", 0.99}, {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}}},
    // ---- walls at inner corners, closed grooves, cylindrical walls and planes beside fillets ----
    // A pocket 20..60 x 20..50, floor at Z -10, whose wall at X 60 leans out by 2 mm over its
    // height: the upright walls meet it at inner corners along edges that are not vertical.
    {"CoinDepouille",
     [] {
       return cad::UnifyFaces(cad::Cut(
           Bloc(), {PrismeXZ({{0.02, -0.01}, {0.058, -0.01}, {0.062, 0.01}, {0.02, 0.01}}, 0.02, 0.05)}));
     },
     // An upright wall picked alone: the walk does not take the leaning wall in, and the
     // profile's ends run into it, and into an upright wall the widening leaves out. Each end is
     // ended where the part's material starts along it, at any height of the cut (the leaning
     // wall's foot, 2 mm short of its top edge), and the contours stop short of it by the tool's
     // radius and the allowance: all three walls coded. The floor: its outline is closed across
     // the leaning wall's foot, which the roughing and the contour keep off at every height.
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {7, ""}, {8, ""}, {9, ""}, {10, "", 0.99}, {6, kQueChoisir}}},
    // A pocket 20..80 x 20..60, floor at Z -10, crossed from its wall X 20 by a rib 4 wide
    // (y 38..42) to X 50, standing up to Z -5: the rib's sides meet the wall at inner corners.
    {"NervureBasse",
     [] {
       const TopoDS_Shape s = cad::Cut(Bloc(), {Boite(0.02, 0.02, -0.01, 0.08, 0.06, 0.01)});
       return cad::UnifyFaces(Unir(s, Boite(0.02, 0.038, -0.01, 0.05, 0.042, -0.005)));
     },
     // The chain meets the wall X 20 twice and stops: the pocket's walls and the rib's sides
     // picked alone end against a wall (the rib's sides at X 20 too). Those ends stop the tool
     // short of it, and it comes in and out across the wall, barely off it (the rib stands 18 mm
     // in front of the pocket's walls): all coded. The pocket's floor: its loop meets the wall X 20
     // either side of the rib, two stretches of one outline that runs round the rib's sides and
     // end; the pocket is roughed over all the floor the tool reaches and contoured.
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, "", 0.99}, {11, ""}, {12, ""},
      {13, ""}, {14, ""}}},
    // A groove 11.2 wide and 1.27 deep on the top, closed at both ends by half circles, from
    // X 30 to X 70 (its ends' centres 35.6 and 64.4) about Y 40.
    {"RainureFermee",
     [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Oblong(0.0356, 0.0644, 0.04, 0.0056, -0.00127, 0.01)})); },
     // A wall picked alone is widened to the groove's closed outline and contoured inside it.
     // The Ø10 cutter's centre runs 0.3 mm (roughing, at the 0.3 allowance) or 0.6 mm
     // (finishing) either side of the groove's axis: no tangent lead the control follows fits
     // there, so each contour comes in along the normal, shortened until the tool clears the
     // far wall (0.5 and 1 mm), and says so.
     // The floor: the template's Ø12 roughing does not go into 11.2 mm, so the clearing takes
     // the template's Ø10 finishing cutter, which does (centre 0.3 mm either side of the axis
     // at the 0.3 allowance); the pocket contour after it comes in along the normal too.
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {6, kNormale}, {7, kNormale},
      {8, kNormale}, {9, kNormale}, {10, ""}, {10, kNormale}}},
    // The same groove with square ends: x 30..70, y 34.4..45.6.
    {"RainureFermeeDroite",
     [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.03, 0.034, -0.00127, 0.07, 0.0456, 0.01)})); },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {6, kNormale}, {7, kNormale},
      {8, kNormale}, {9, kNormale}, {10, ""}, {10, kNormale}}},
    // A closed slot 12.7 wide and 10 deep with square ends, x 30..70, y 33.65..46.35. A wall
    // picked alone (its end wall X 70 among them) is widened to the slot's outline, as in the
    // groove above; the Ø10 cutter's centre runs 6.35 - 5 - 0.3 = 1.05 mm (roughing) or 1.35 mm
    // (finishing) either side of the slot's axis, Y 38.95..41.05 or 38.65..41.35. Each contour
    // comes in along the normal, shortened to 2 mm (its start at Y 39.05 or 39.35), and says
    // so. The roughing's levels (Z -5, Z -10) were refused as joined at the lead's end, where
    // the control would turn the tool a radius on, its centre to Y 34.05, 4.6 mm into the wall
    // Y 33.65: each is now left up its lead-out and entered down its lead-in from above.
    {"RainureFermeeProfonde",
     [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.03, 0.03365, -0.01, 0.07, 0.04635, 0.01)})); },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {6, kNormale}, {7, kNormale},
      {8, kNormale}, {9, kNormale}, {10, ""}, {10, kNormale}}},
    // The same slot with its upright corners rounded R1: its sides and ends are coded as above;
    // a corner picked alone is smaller than the cutter, which never touches it.
    {"RainureFermeeProfondeR1",
     [] {
       const TopoDS_Shape rainure =
           BRepPrimAPI_MakePrism(cad::RoundedRect(0.03, 0.03365, 0.07, 0.04635, 0.001, -0.01), gp_Vec(0, 0, 0.02)).Shape();
       return cad::UnifyFaces(cad::Cut(Bloc(), {rainure}));
     },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {7, ""}, {9, ""}, {11, ""}, {13, ""}, {7, kNormale}, {9, kNormale},
      {11, kNormale}, {13, kNormale}, {6, kCongeTropPetit}, {8, kCongeTropPetit}, {10, kCongeTropPetit},
      {12, kCongeTropPetit}, {14, ""}, {14, kNormale}}},
    // The same slot open at its end X 30 (x -10..70): its end wall X 70 and its sides are coded.
    // Its floor: the Ø12 roughing keeping 0.3 mm (12.6 mm) has 0.1 mm of play in the slot's
    // 12.7: one pass along its middle, from the opening to X 63.7, and nothing said left.
    {"RainureOuverteProfonde",
     [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(-0.01, 0.03365, -0.01, 0.07, 0.04635, 0.01)})); },
     {{2, "", 0.99}, {4, "", 0.99},
      {1, ""}, {3, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}}},
    // The same slot with round ends R6.35 about X 35.6 and 64.4: its round end picked alone is
    // contoured as its sides are.
    {"RainureRondeProfonde",
     [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Oblong(0.0356, 0.0644, 0.04, 0.00635, -0.01, 0.01)})); },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {6, kNormale}, {7, kNormale},
      {8, kNormale}, {9, kNormale}, {10, ""}, {10, kNormale}}},
    // The same slot 3 deep: one level, entered and left along the normal as before.
    {"RainureFermee3",
     [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.03, 0.03365, -0.003, 0.07, 0.04635, 0.01)})); },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {6, kNormale}, {7, kNormale},
      {8, kNormale}, {9, kNormale}, {10, ""}, {10, kNormale}}},
    // A round pocket r 30 about (50, 40), floor at Z -8: one cylindrical wall. The wall picked
    // alone is a Ø60 hole, whose drilling finds no tool of that diameter and says what to do;
    // the pocket is machined by picking its floor.
    {"PocheRonde", [] { return cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.05, 0.04, 0.03, -0.008, 0.01)})); },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, kSansOutil}, {7, ""}}},
    // A pocket x 30..70 from Y 20, ended at Y 50 by a half circle r 20 about (50, 50), floor at
    // Z -8: its side walls run on into the round on their tangents.
    {"PocheBoutRond",
     [] {
       return cad::UnifyFaces(
           cad::Cut(Bloc(), {Boite(0.03, 0.02, -0.008, 0.07, 0.05, 0.01), cad::Cylinder(0.05, 0.05, 0.02, -0.008, 0.01)}));
     },
     {{3, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}}},
    // A step along -Y (y 0..30 down to Z -8) rounded R1 between its wall and its floor, and one
    // along +Y (y 50..80 down to Z -8) rounded R6.
    {"MarchesCongees",
     [] {
       TopoDS_Shape s = cad::Cut(Bloc(), {Boite(-0.01, -0.01, -0.008, 0.11, 0.03, 0.01),
                                          Boite(-0.01, 0.05, -0.008, 0.11, 0.09, 0.01)});
       s = Arrondir(s, 0.001, false, -0.001, 0.0299, -0.0081, 0.101, 0.0301, -0.0079);
       return cad::UnifyFaces(Arrondir(s, 0.006, false, -0.001, 0.0499, -0.0081, 0.101, 0.0501, -0.0079));
     },
     // A wall picked alone is finished down to where the round at its foot begins: the wall Y 30
     // to Z -8 + 1 = -7 (7 deep), the wall Y 50 to -8 + 6 = -2 (2 deep); each round lies wholly
     // below its contour's flat cutter. (Taken on down to the floor through the round, the Ø10
     // cutter's edge would stand in the R1 round 1 - 1/√2 = 0.29 mm deep, in the R6 round
     // 1.76 mm.) A round alone is no selection the system handles.
     {{4, "", 0.99},
      {1, ""}, {5, ""}, {7, ""}, {9, ""}, {10, ""}, {11, ""}, {2, ""}, {6, ""}, {3, kPasTraitee}, {8, kPasTraitee}}},
    // A round boss r 12 on the top at (50, 40), 10 high, rounded R3 at its foot.
    {"BossageCongeR3",
     [] {
       const TopoDS_Shape s = cad::UnifyFaces(Unir(Bloc(), cad::Cylinder(0.05, 0.04, 0.012, 0, 0.01)));
       return cad::UnifyFaces(Arrondir(s, 0.003, false, 0.0379, 0.0279, -0.0001, 0.0621, 0.0521, 0.0001));
     },
     // The round picked alone is no wall nor floor: refused, saying what to pick instead.
     {{8, "", 0.99},
      {1, ""}, {2, kCongeSeul}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}}},
    // The same boss with a hole Ø6 in its top, 5 deep, on the boss's axis: the round picked alone
    // is refused as it is without the hole (the hole analysis finds the hole on its axis, and
    // nothing of the round); the hole's wall is drilled (no drill Ø6 in the library), its floor
    // picked alone is a pocket too narrow for the D12 roughing cutter.
    {"BossagePerceCongeR3",
     [] {
       const TopoDS_Shape s = cad::UnifyFaces(Unir(Bloc(), cad::Cylinder(0.05, 0.04, 0.012, 0, 0.01)));
       const TopoDS_Shape r = cad::UnifyFaces(Arrondir(s, 0.003, false, 0.0379, 0.0279, -0.0001, 0.0621, 0.0521, 0.0001));
       return cad::UnifyFaces(cad::Cut(r, {cad::Cylinder(0.05, 0.04, 0.003, 0.005, 0.02)}));
     },
     {{1, ""}, {2, kCongeSeul}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, kSansOutil},
      {10, "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D12 : choisir un outil plus petit"}}},
    // A pad 40 x 30 (x 30..70, y 25..55) standing 10 high on the top, its upright corners
    // rounded R5 and the edges of its top rounded R2: planes beside fillets, upright and lying.
    {"PatinArrondi",
     [] {
       const TopoDS_Shape patin =
           BRepPrimAPI_MakePrism(cad::RoundedRect(0.03, 0.025, 0.07, 0.055, 0.005, 0), gp_Vec(0, 0, 0.01)).Shape();
       const TopoDS_Shape s = cad::UnifyFaces(Unir(Bloc(), patin));
       return cad::UnifyFaces(Arrondir(s, 0.002, false, 0.0299, 0.0249, 0.0099, 0.0701, 0.0551, 0.0101));
     },
     // Each side and upright round of the pad is contoured round it; the plate's top round it
     // is coded. A round of its top picked alone is refused, saying what can be picked.
     {{8, "", 0.99},
      {1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {14, ""}, {15, ""}, {16, ""}, {17, ""}, {3, kQueChoisir},
      {7, kQueChoisir}, {9, kQueChoisir}, {18, kQueChoisir}, {22, kQueChoisir}, {10, ""}, {11, ""}, {12, ""}, {13, ""}, {19, kQueChoisir}, {20, kQueChoisir}, {21, kQueChoisir}}},
    // A pocket 20..70 x 20..60, floor at Z -10, its upright corners rounded R5 and the edges of
    // its mouth rounded R2: its walls meet lying rounds at their tops.
    {"PocheBordArrondi",
     [] {
       const TopoDS_Shape poche =
           BRepPrimAPI_MakePrism(cad::RoundedRect(0.02, 0.02, 0.07, 0.06, 0.005, -0.01), gp_Vec(0, 0, 0.02)).Shape();
       const TopoDS_Shape s = cad::UnifyFaces(cad::Cut(Bloc(), {poche}));
       return cad::UnifyFaces(Arrondir(s, 0.002, false, 0.0199, 0.0199, -0.0001, 0.0701, 0.0601, 0.0001));
     },
     // Each wall and upright round is contoured round the pocket, the floor cleared; a round of
     // the mouth picked alone is refused, saying what can be picked.
     {{1, "", 0.99},
      {14, ""}, {15, ""}, {16, ""}, {17, ""}, {18, ""}, {19, ""}, {20, ""}, {21, ""}, {22, ""}, {2, kQueChoisir},
      {3, kQueChoisir}, {4, kQueChoisir}, {9, kQueChoisir}, {10, ""}, {11, ""}, {12, ""}, {13, ""}, {5, kQueChoisir}, {6, kQueChoisir}, {7, kQueChoisir}, {8, kQueChoisir}}},
    // ---- outer walls ----
    // A block 100 x 80, 40 high (Z -40..0): its four outer walls stand upright with nothing
    // over them and air in front of them down to their feet.
    {"BlocHaut", [] { return cad::UnifyFaces(Boite(0, 0, -0.04, 0.1, 0.08, 0)); }, {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, "", 0.99}}},
    // A tall block (x 0..60, y 0..80, Z -40..0) beside a low slab (x 60..100, Z -40..-30) whose
    // front stands 3 mm back from the block's (y 3..80): the block's front wall Y 0 ends at a
    // corner past which the slab's front runs 3 mm behind its line.
    {"EpauleeRentrante",
     [] { return cad::UnifyFaces(Unir(Boite(0, 0, -0.04, 0.06, 0.08, 0), Boite(0.06, 0.003, -0.04, 0.1, 0.08, -0.03))); },
     {{1, ""}, {2, ""}, {3, "", 0.99}, {4, ""}, {5, ""}, {5, kPiedNonAtteint}, {6, "", 0.99}, {7, ""}, {8, ""}}},
    // The same with the slab's front 3 mm proud of the block's (y -3..80): past the end of the
    // block's front wall, the slab's shoulder stands across its line below Z -30.
    {"EpauleeSaillante",
     [] { return cad::UnifyFaces(Unir(Boite(0, 0, -0.04, 0.06, 0.08, 0), Boite(0.06, -0.003, -0.04, 0.1, 0.08, -0.03))); },
     {{1, ""}, {2, ""}, {3, "", 0.99}, {4, ""}, {5, ""}, {6, ""}, {7, "", 0.99}, {8, ""}, {9, ""}}},
    // A block 100 x 80, 40 high, whose front steps back 4 mm at X 50 over its whole height
    // (y 0 for x 0..50, y 4 for x 50..100): the front wall X 0..50 meets the step's shoulder at
    // an outer corner and the shoulder the wall Y 4 at an inner corner.
    {"Epaulement",
     [] { return cad::UnifyFaces(cad::Cut(Boite(0, 0, -0.04, 0.1, 0.08, 0), {Boite(0.05, -0.01, -0.05, 0.11, 0.004, 0.01)})); },
     {{1, ""}, {2, ""}, {3, "", 0.99}, {4, ""}, {5, ""}, {6, ""}, {7, ""}}},
    // A block (x 0..60, y 0..80, Z -40..0) with an arm 2 thick (Z -31..-29) standing out of its
    // wall X 60 over y 60..80, 30 long: the wall's lowest 9 mm stand under the arm there.
    {"Surplomb",
     [] { return cad::UnifyFaces(Unir(Boite(0, 0, -0.04, 0.06, 0.08, 0), Boite(0.06, 0.06, -0.031, 0.09, 0.08, -0.029))); },
     // The wall X 60 picked alone is contoured down to the arm's top (Z -29), where a tool coming
     // down beside it stops, and says so; it is not refused as out of reach.
     {{1, ""}, {2, ""}, {3, "", 0.99}, {4, ""}, {5, ""}, {5, kPiedNonAtteint}, {6, "", 0.99}, {7, ""}, {8, ""}}},
    // An L-shaped block 40 high (x 0..60 for y 0..40, x 0..100 for y 40..80) whose inner corner
    // at (60, 40) is rounded R30 (centre (90, 10)), with air in front of it down to its foot
    // but where a flange 5 thick (Z -35..-30, x 75..100, y 20..40) joins the round (from 90° to
    // 120° about its centre) and the wall Y 40.
    {"CoinR30",
     [] {
       const TopoDS_Shape l = cad::UnifyFaces(Unir(Boite(0, 0, -0.04, 0.06, 0.08, 0), Boite(0.06, 0.04, -0.04, 0.1, 0.08, 0)));
       const TopoDS_Shape r = Arrondir(l, 0.03, false, 0.0599, 0.0399, -0.0401, 0.0601, 0.0401, 0.0001);
       return cad::UnifyFaces(Unir(r, Boite(0.075, 0.02, -0.035, 0.1, 0.04, -0.03)));
     },
     // The round and the wall Y 40 are contoured down to the flange's top (Z -30), which stands
     // over their foot, and say so. The wall Y 40 under the flange is out of reach. The flange's
     // front picked alone: the round stands 13.3 mm beyond its end at X 75, beside its line,
     // further than the tool's radius and allowance: its run-on stops the tool that much short
     // of the round and leaves the wall across it. Its foot (Z -35) is deeper than the phase's Ø10
     // reaches as held (30 mm out of a holder it does not give: the default nose, Ø16, 30 over its
     // tip, comes within 7 mm of the block's wall X 60, whose top is Z 0, at X 67): refused, the
     // box saying what enters and what to do.
     {{1, ""}, {2, "", 0.99}, {3, ""}, {3, kPiedNonAtteint}, {4, "LE PORTE-OUTIL ENTRE DANS LA PIECE"}, {5, ""},
      {5, kPiedNonAtteint}, {6, ""}, {7, ""}, {8, "", 0.99}, {9, kHorsDePortee}, {10, ""}, {11, ""}, {12, ""}}},
    // The same L-shaped block without the slab.
    {"CoinR30Seul",
     [] {
       const TopoDS_Shape l = cad::UnifyFaces(Unir(Boite(0, 0, -0.04, 0.06, 0.08, 0), Boite(0.06, 0.04, -0.04, 0.1, 0.08, 0)));
       return cad::UnifyFaces(Arrondir(l, 0.03, false, 0.0599, 0.0399, -0.0401, 0.0601, 0.0401, 0.0001));
     },
     // The round picked alone is contoured down to its foot, Z -40.
     {{1, "", 0.99}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}}},
    // A tall block (x 0..60, Z -40..0) and a low slab (Z -40..-30) whose front stands 3 mm
    // proud of the block's (y -3) but starts 3 mm past the block's end (x 63..100), joined to
    // the block behind (y 10..80): past the end of the block's front wall Y 0, material stands
    // 3 mm off its line, in the tool's way but not on the line itself.
    {"EpauleeEcartee",
     [] {
       return cad::UnifyFaces(Unir(Boite(0, 0, -0.04, 0.06, 0.08, 0),
                                   Unir(Boite(0.06, 0.01, -0.04, 0.1, 0.08, -0.03), Boite(0.063, -0.003, -0.04, 0.1, 0.08, -0.03))));
     },
     // The front wall picked alone: its contour stops short of the slab, the tool's radius and
     // the allowance before where the slab starts (X 63), and is coded. The gap's walls, 3 mm
     // apart, are narrower than the tool.
     {{1, ""}, {2, ""}, {3, "", 0.99}, {4, ""}, {5, ""}, {5, kPiedNonAtteint}, {6, "", 0.99},
      {7, "PROFIL PLUS PETIT QUE L'OUTIL"}, {8, "PROFIL PLUS PETIT QUE L'OUTIL"}, {9, ""}, {10, ""}}},
    // A block along the back (x 0..75, y 65..80, Z -40..0) with a slab standing out of its
    // front Y 65 between Z -30 and Z -5 (x 10..60 for y 35..65, x 10..65 for y 20..35), and a
    // block beside the slab's end X 10 (x 0..10, y 20..50, to the top): the slab's end X 60 steps
    // out 5 mm at Y 35 to X 65. The back block's front is one face round the slab, its foot at
    // Z -40, air in front of it beside the slab; the slab's top is an open floor with two walls
    // rising from it, apart.
    {"Dalle",
     [] {
       const TopoDS_Shape dalle = Unir(Boite(0.01, 0.035, -0.03, 0.06, 0.065, -0.005), Boite(0.01, 0.02, -0.03, 0.065, 0.035, -0.005));
       const TopoDS_Shape blocs = Unir(Boite(0, 0.065, -0.04, 0.075, 0.08, 0), Boite(0, 0.02, -0.04, 0.01, 0.05, 0));
       return cad::UnifyFaces(Unir(blocs, dalle));
     },
     // The back block's front picked alone: the walk finds it standing on the slab's top, given
     // as the floor's pocket; written as a contour, it is cut down to the slab's top (Z -5),
     // which borders it along part of its length, and says so (it said nothing, though air
     // stands in front of it beside the slab down to its foot, Z -40). The slab's end X 60 and
     // its shoulder, widened to the back block's front at the inner corner: the shoulder, 5 mm
     // long, is eaten by the offset; the tool stops on the wall X 60 where it touches the
     // shoulder's far corner (65, 35) and leaves across the wall (it ran on along X 65.3 into
     // the step beyond the shoulder, 4.7 mm into it, and was refused). The left block's side
     // under the slab is out of reach. The left block's wall Y 50, x 0..10: the offset leaves
     // 4.7 mm of it from the slab's end X 10, shorter than the tool's radius, run on in line past
     // X 0; led in across it, straight, the run-on one element with it (a half circle there took
     // the tool 10.1 mm off the wall, into the back block 15 mm in front, and was refused).
     {{3, "", 0.99}, {14, "", 0.99},
      {1, ""}, {2, ""}, {2, kPiedNonAtteint}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""},
      {11, kHorsDePortee}, {12, ""}, {13, ""}, {15, ""}, {16, ""}}},
    // A plate (Z -30..-20) under an L-shaped block standing on it to the top (x 80..100 for
    // y 20..80, x 10..100 for y 65..80), and a bar r 5 lying along X (x 50..80, about y 45,
    // Z -10) standing out of the block's side X 80: the plate's top is a floor round the block,
    // open on its outline.
    {"Socle",
     [] {
       const TopoDS_Shape l = Unir(Boite(0.08, 0.02, -0.02, 0.1, 0.08, 0), Boite(0.01, 0.065, -0.02, 0.1, 0.08, 0));
       const TopoDS_Shape barre =
           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05, 0.045, -0.01), gp_Dir(1, 0, 0)), 0.005, 0.03).Shape();
       return cad::UnifyFaces(Unir(Unir(Boite(0, 0, -0.03, 0.1, 0.08, -0.02), l), barre));
     },
     // The first block's front Y 20 picked alone stands on the plate's top: the floor's loop is
     // the plate's outline, which it is no part of, and OK no longer puts that loop in the wall
     // chain's place (nothing was left to write: "Aucun profil à usiner…"). It is contoured down
     // to its foot. The plate's top lies under the bar. The back block's front Y 65 is contoured
     // to its foot short of the bar; the side X 80 the bar stands out of is cut down to the bar's
     // top, and says so (both were refused as out of reach, though the tool reaches them).
     {{10, "", 0.99},
      {1, ""}, {2, ""}, {3, kHorsDePortee}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, kPiedNonAtteint}, {9, ""},
      {11, ""}}},
    // A rib 5 wide (y 27.5..32.5) standing 5 high (Z -10..-5) on a plate (Z -20..-10), from x 10
    // to x 60, and beyond its end, 9.5 mm on, a block (x 69.5..100) rising to Z 0.
    {"NervureButee",
     [] {
       const TopoDS_Shape s = Unir(Boite(0, 0, -0.02, 0.1, 0.06, -0.01), Boite(0.01, 0.0275, -0.01, 0.06, 0.0325, -0.005));
       return cad::UnifyFaces(Unir(s, Boite(0.0695, 0, -0.01, 0.1, 0.06, 0)));
     },
     // The rib's top is faced by the Ø50, which reaches the block: refused, saying to take a
     // smaller tool. The 9.5 mm between the rib's end and the block is narrower than the Ø10 and
     // its allowance: the block's wall X 69.5 and the rib's end X 60 picked alone, whose contours
     // pass there down to the plate, are refused, as is the plate's contour round the rib (its
     // roughing clears what the Ø12 reaches).
     {{3, "", 0.99}, {5, "", 0.99}, {5, kEntaille}, {12, kSurfaceDominee}, {1, kEntaille}, {11, kEntaille},
      {2, ""}, {4, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}}},
};

void Unites() {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
}

// Written as a STEP file, and read back as the user's part is.
TopoDS_Shape ParStep(const TopoDS_Shape& s, const fs::path& fichier) {
  Unites();
  STEPControl_Writer w;
  if (w.Transfer(s, STEPControl_AsIs) != IFSelect_RetDone || w.Write(fichier.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("STEP not written: " + fichier.string());
  STEPControl_Reader r;
  if (r.ReadFile(fichier.c_str()) != IFSelect_RetDone || r.TransferRoots() == 0)
    throw std::runtime_error("STEP not read: " + fichier.string());
  return r.OneShape();
}

// ---- the part seen from the tool side -------------------------------------------------------


// A point inside a face and the face's normal there, out of the material.
bool PointDeFace(const TopoDS_Face& f, gp_Pnt& p, gp_Dir& n) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  for (double a : {0.5, 0.3, 0.7, 0.1, 0.9})
    for (double b : {0.5, 0.3, 0.7, 0.1, 0.9}) {
      const gp_Pnt2d uv(u0 + a * (u1 - u0), v0 + b * (v1 - v0));
      BRepClass_FaceClassifier c(f, uv, 1e-9);
      if (c.State() != TopAbs_IN) continue;
      BRepLProp_SLProps pr(s, uv.X(), uv.Y(), 1, 1e-9);
      if (!pr.IsNormalDefined()) continue;
      p = pr.Value();
      n = pr.Normal();
      if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
      return true;
    }
  return false;
}

// The lowest feed point of the program within each tool's reach of (x, y) in millimetres: the
// tool's radius, its operation's allowance and half a millimetre. 1e300 when none comes near.
double PlusBasPres(const ModeleDocument& doc, const fs::path& canon, double x, double y) {
  std::map<std::string, double> rayons;
  for (const auto& op : *doc.Operations)
    for (const auto& t : *doc.Outils)
      if (t->IdOutil == op->NumOutil)
        rayons["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = t->Diametre / 2 + op->SurepXY + 0.5;
  double bas = 1e300;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(canon))) {
    if (mv.kind == rs274_check::Motion::Traverse) continue;
    const auto r = rayons.find(mv.operation);
    if (r == rayons.end()) continue;
    for (const auto& q : rs274_check::Sample(mv, 0.5))
      if (std::hypot(q.x - x, q.y - y) <= r->second) bas = std::min(bas, q.z);
  }
  return bas;
}

// The foot of the upright wall `face` below its point p (metres), air side n (mm): going down
// from p, where the face stops, or where material stands in front of it 1 mm off (a floor, a
// slab).
double PiedDeParoi(const TopoDS_Face& face, const gp_Pnt& p, const gp_Dir& n, const TopoDS_Shape& solide) {
  constexpr double pas = 1e-4;
  BRepClass3d_SolidClassifier devant(solide);
  double z = p.Z();
  for (; z - pas > -1; z -= pas) {
    BRepClass_FaceClassifier c(face, gp_Pnt(p.X(), p.Y(), z - pas), 1e-7);
    if (c.State() != TopAbs_IN && c.State() != TopAbs_ON) break;
    devant.Perform(gp_Pnt(p.X() + 1e-3 * n.X(), p.Y() + 1e-3 * n.Y(), z - pas), 1e-7);
    if (devant.State() != TopAbs_OUT) break;
  }
  return z * 1000;
}

// The floor `face` (horizontal, at z mm) and the program's moves at it: how much of the floor
// that the pocket's roughing tool, keeping its wall allowance (or the facing's tool), can
// reach, the moves sweep. The
// floor is the face itself, the material what the part's height map holds above it, the moves
// the interpreter's feeds at the floor's height (each swept by its own tool's radius).
// Nothing is measured (sol 0) without a roughing of a pocket or a facing in the document.
couverture::Mesure CouvertureDuSol(const ModeleDocument& d, const fs::path& canon, const gouge::CartePiece& carte,
                                   const TopoDS_Face& face, double z) {
  double rayon = 0, surep = 0;
  std::map<std::string, double> rayons;
  for (const auto& op : *d.Operations)
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) {
        rayons["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = t->Diametre / 2;
        // A facing leaves nothing on the face's edges: its whole tool reaches.
        const bool surfacage = op->Typoper == 12;
        if ((vektrajet::EbaucheDePoche(op->Typoper) || surfacage) && op->Etat == 0) {
          rayon = t->Diametre / 2;
          surep = surfacage ? 0 : op->SurepXY;
        }
      }
  if (rayon <= 0) return {};
  std::vector<couverture::Trait> traits;
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(canon))) {
    if (m.kind == rs274_check::Motion::Traverse) continue;
    if (std::fabs(m.start.z - z) > 0.02 || std::fabs(m.end.z - z) > 0.02) continue;
    const auto r = rayons.find(m.operation);
    if (r == rayons.end()) continue;
    const auto pts = rs274_check::Sample(m, 0.2);
    for (size_t k = 0; k + 1 < pts.size(); ++k)
      traits.push_back({pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, r->second});
  }
  Bnd_Box bb;
  BRepBndLib::Add(face, bb);
  double a0, b0, c0, a1, b1, c1;
  bb.Get(a0, b0, c0, a1, b1, c1);
  const double marge = 2 * rayon + surep + 1;
  const couverture::Boite boite{a0 * 1000 - marge, b0 * 1000 - marge, a1 * 1000 + marge, b1 * 1000 + marge};
  // A plane face is classified in its own parameters by a classifier built once: a top faced is
  // as large as the part, hundreds of thousands of cells.
  BRepAdaptor_Surface surface(face);
  const bool plan = surface.GetType() == GeomAbs_Plane;
  const gp_Pln pln = plan ? surface.Plane() : gp_Pln();
  const BRepTopAdaptor_FClass2d classe(face, 1e-7);
  auto sol = [&](double x, double y) {
    if (x < a0 * 1000 || x > a1 * 1000 || y < b0 * 1000 || y > b1 * 1000) return false;
    if (std::fabs(carte.Hauteur(x, y) - z) > 0.05) return false;
    const gp_Pnt p(x / 1000, y / 1000, z / 1000);
    if (plan) {
      double u, v;
      ElSLib::Parameters(pln, p, u, v);
      return classe.Perform(gp_Pnt2d(u, v)) == TopAbs_IN;
    }
    BRepClass_FaceClassifier c(face, p, 1e-7);
    return c.State() == TopAbs_IN;
  };
  auto matiere = [&](double x, double y) { return carte.Hauteur(x, y) > z + 0.05; };
  return couverture::Mesurer(boite, 0.1, sol, matiere, rayon, surep, traits);
}

// ---- the host ----------------------------------------------------------------------------

// The host with a fixture's part inserted into the milling example's assembly.
class Hote : public ::testing::Test {
protected:
  void Monter(const Fixture& fx) {
    dir = fs::temp_directory_path() / ("ardel_balayage_" + std::to_string(getpid()) + "_" + fx.nom);
    proposaltest::CopyExamplesAndInstallation(dir, ARDEL_SOURCE_DIR, ARDEL_DIST_DIR);
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    standins::Register();
    RegisterCorvaneOperation();
    forme::RegisterVekForme();
    corvane::objSimul.reset();
    h = std::make_unique<host::Host>();
    forme = ParStep(fx.forme(), dir / (std::string(fx.nom) + ".step"));
    cad::Application app;
    auto part = app.NewPart();
    part->SetSolid(forme, "Piece");
    ASSERT_EQ(part->SaveAs2((dir / "Piece.sldprt").string(), 0, false, true), 0);
  }
  // The fixture named `nom` set up, its part inserted into the example's assembly: the CAM
  // document, or null with the failure reported.
  std::shared_ptr<ModeleDocument> Inserer(const std::string& nom) {
    const Fixture* fx = nullptr;
    for (const auto& f : kFixtures)
      if (nom == f.nom) fx = &f;
    if (!fx) {
      ADD_FAILURE() << "no fixture " << nom;
      return nullptr;
    }
    Monter(*fx);
    if (HasFatalFailure()) return nullptr;
    host::HostSession s(*h, dir.string());
    if (!s.Run("open exemple.SLDASM\ninsert component Piece.sldprt\n")) {
      ADD_FAILURE() << s.errorLine << s.error;
      return nullptr;
    }
    return h->CurrentContext()->Model();
  }
  void TearDown() override {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(kDlgOperationProgId);
    host::UnregisterClass(kClasRfSelProgId);
    corvane::objSimul.reset();
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    if (!std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }

  // The face through p picked alone, the operation command run and both dialogs confirmed as
  // proposed; every box shown is returned.
  std::vector<std::string> Proposer(const gp_Pnt& p, const std::shared_ptr<ModeleDocument>& doc) {
    std::vector<std::string> boites;
    doc->Operations->Clear();
    doc->Entites->Clear();
    auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
    auto composant = assemblage->ComponentByPath("Piece-1");
    assemblage->ClearSelection();
    bool choisie = false;
    for (auto f = composant->GetBody()->GetFirstFace(); f && !choisie; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(p.X(), p.Y(), p.Z());
      if (q.size() >= 3 && std::hypot(q[0] - p.X(), q[1] - p.Y(), q[2] - p.Z()) < 1e-7) choisie = f->Select(false);
    }
    if (!choisie) return {"no face at the point"};
    host::HostSession s(*h, dir.string());
    rt::ScopedModalRunner runner([&](QDialog& d) {
      d.show();
      auto* f = dynamic_cast<DlgOperationForm*>(&d);
      if (!f) {
        if (auto* b = d.findChild<QPushButton*>("bOK")) b->click();
        return d.result();
      }
      if (f->LignesOper->Count() == 0 && f->ListEU->count() > 0) {
        f->ListEU->setCurrentRow(0);
        f->ListEU->item(0)->setSelected(true);
        f->ListEU_DblClick();
      }
      f->findChild<QPushButton*>("OK")->click();
      return d.result();
    });
    if (!s.Run("command Opérations d'usinage\n")) ADD_FAILURE() << "session: " << s.error;
    for (const auto& b : s.Boxes()) boites.push_back(b.text);
    return boites;
  }

  fs::path dir;
  std::unique_ptr<host::Host> h;
  TopoDS_Shape forme;
};

class Balayage : public Hote, public ::testing::WithParamInterface<Fixture> {
protected:
  void SetUp() override { Monter(GetParam()); }
};

TEST_P(Balayage, EveryFaceSeenFromTheToolIsMachinedCleanOrRefused) {
  RS274_REQUIRE_OR_SKIP();
  const Fixture& fx = GetParam();
  {
    host::HostSession s(*h, dir.string());
    ASSERT_TRUE(s.Run("open exemple.SLDASM\ninsert component Piece.sldprt\n")) << s.errorLine << s.error;
  }
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  // The faces are judged against the fixture's part alone: the example's plate it is inserted
  // over declares a block of its own (122 x 82 x 22 from x -2 to 120), which in this scene would
  // stand uncut round the fixture, where no operation of a face picked alone cuts it. The stock
  // of a phase, and what a face picked alone may take of it, have tests of their own.
  for (const auto& c : *doc->Composants)
    if (c->NumPhase == doc->NumPhaseCour && c->TypeComposant == 2) c->TypeBrut = "";
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  std::ostringstream rapport;
  std::vector<std::string> fautes;
  int n = 0;
  for (TopExp_Explorer ex(forme, TopAbs_FACE); ex.More(); ex.Next()) {
    gp_Pnt p;
    gp_Dir nrm;
    if (!PointDeFace(TopoDS::Face(ex.Current()), p, nrm) || nrm.Z() < -1e-6) continue;  // faces away from the tool
    std::ostringstream nom;
    nom << std::fixed << std::setprecision(1) << "face " << ++n << " at (" << p.X() * 1000 << ", " << p.Y() * 1000
        << ", " << p.Z() * 1000 << ") normal (" << nrm.X() << ", " << nrm.Y() << ", " << nrm.Z() << ")";
    const auto boites = Proposer(p, doc);
    std::vector<std::string> ici;
    std::vector<std::string> messages = boites;
    std::vector<std::string> mesures;
    double couverture = -1;
    bool ecrit = false;
    if (doc->Operations->Count() > 0) {
      app::Messages m;
      auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
      {
        // Recomputed as the recalculation command does: each path held against the part.
        rt::MsgBoxRecorder r;
        app::Recalculer(*doc, m, [assemblage](const ModeleEntite& eu, ModeleOperation& op, const ModeleOutil& o) {
          return gouge::RefuserTrajetEntaillant(assemblage, eu.NomComposant, eu.NomEU, op, o);
        });
        for (const auto& b : r.calls) messages.push_back(b.text);
      }
      fs::remove(dir / "PLAQUE.ngc");
      {
        // The program is coded as the user's would be: under the product's check against the
        // part of the assembly, which refuses an operation that would cut it.
        gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
        rt::MsgBoxRecorder r;
        app::Coder(doc, dir, "essai", m);
        for (const auto& b : r.calls) messages.push_back(b.text);
      }
      ecrit = fs::exists(dir / "PLAQUE.ngc");
      if (ecrit) {
        const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
        if (rep.status != 0 || !rep.ended) ici.push_back("rs274 stops: " + rep.log);
        for (const auto& e : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ici.push_back(e);
        if (std::fabs(nrm.Z()) > 1 - 1e-9) {
          const auto c = CouvertureDuSol(*doc, dir / "canon.txt", *carte, TopoDS::Face(ex.Current()), p.Z() * 1000);
          if (c.sol > 0) {
            couverture = c.Fraction();
            std::ostringstream t;
            t << std::fixed << std::setprecision(1) << "floor swept: " << 100 * c.Fraction() << " % of the "
              << c.atteignable / 100.0 << " mm² within the roughing tool's reach (" << 100 * c.FractionDuSol()
              << " % of the floor's " << c.sol / 100.0 << " mm²)";
            mesures.push_back(t.str());
          }
        }
      }
    }
    // The program runs and cuts nothing of the part.
    const bool propre = ici.empty();
    // Every face has its expectation: a face missing from the table could never fail.
    bool attendue = false, codee = false, refusDit = false;
    for (const Attendu& a : fx.attendus)
      if (a.face == n) {
        attendue = true;
        codee = codee || *a.texte == 0;
        refusDit = refusDit || *a.texte != 0;
      }
    if (!attendue) ici.push_back("no expectation for this face");
    if (codee && ecrit) {
      // Each operation of a face expected coded is in the program, but one whose refusal the
      // table expects and a box names.
      std::set<std::string> codees;
      for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
        if (mv.kind != rs274_check::Motion::Traverse) codees.insert(mv.operation);
      for (const auto& op : *doc->Operations) {
        if (codees.count("OPERATION " + Majuscules(op->NomEU + " " + op->NomOper))) continue;
        const bool nommee = refusDit && std::any_of(messages.begin(), messages.end(), [&](const std::string& t) {
          return t.find(op->NomOper) != std::string::npos;
        });
        if (!nommee) ici.push_back("operation " + op->NomEU + " " + op->NomOper + " left out of the program");
      }
      // An upright wall is cut down to its foot, or the box says where it stops.
      if (std::fabs(nrm.Z()) < 1e-6) {
        const double pied = PiedDeParoi(TopoDS::Face(ex.Current()), p, nrm, forme);
        const double bas = PlusBasPres(*doc, dir / "canon.txt", p.X() * 1000, p.Y() * 1000);
        const bool dit = std::any_of(messages.begin(), messages.end(), [](const std::string& t) {
          return t.find(kPiedNonAtteint) != std::string::npos;
        });
        std::ostringstream t;
        t << std::fixed << std::setprecision(3) << "wall cut down to Z " << bas << ", its foot at Z " << pied;
        // No cut near the point: a corner tighter than the tool, which no contour reaches.
        if (bas < 1e299 && pied < p.Z() * 1000) {
          mesures.push_back(t.str());
          if (bas > pied + 0.05 && !dit) ici.push_back(t.str() + ", without a word");
        }
      }
    }
    // A roughing says it leaves a region only where the table expects it: a false warning sends
    // the user to a smaller cutter, or to a pocket of its own, for nothing.
    const auto zoneLaissee = [](const std::string& t) { return t.find(kZoneNonEbauchee) != std::string::npos; };
    const bool zoneAttendue = std::any_of(fx.attendus.begin(), fx.attendus.end(), [&](const Attendu& a) {
      return a.face == n && zoneLaissee(a.texte);
    });
    if (!zoneAttendue && std::any_of(messages.begin(), messages.end(), zoneLaissee))
      ici.push_back("a region said unroughed where none is expected");
    for (const Attendu& a : fx.attendus) {
      if (a.face != n) continue;
      const bool vu = *a.texte == 0 ? ecrit && propre : std::any_of(messages.begin(), messages.end(), [&](const std::string& t) {
        return t.find(a.texte) != std::string::npos;
      });
      if (!vu) ici.push_back(*a.texte == 0 ? std::string("no program written") : std::string("no message ") + a.texte);
      if (a.couverture > 0 && couverture < a.couverture)
        ici.push_back("floor swept " + std::to_string(couverture) + ", below " + std::to_string(a.couverture));
    }
    // The selection confirmed, then neither an operation nor a box: the user is left with nothing
    // to act on.
    if (doc->Operations->Count() == 0 && boites.empty()) ici.push_back("no operation and no message");
    std::string resultat = std::string(ecrit && propre ? "coded clean" : ecrit ? "coded" : "refused") +
                           (!ici.empty() ? ": FAULT" : "");
    for (auto& t : messages) std::replace(t.begin(), t.end(), '\r', ' '), std::replace(t.begin(), t.end(), '\n', ' ');
    rapport << nom.str() << ": " << resultat;
    for (const auto& t : messages) rapport << "\n    message: " << t;
    for (const auto& t : mesures) rapport << "\n    " << t;
    for (const auto& t : ici) rapport << "\n    " << t;
    rapport << "\n";
    for (const auto& t : ici) fautes.push_back(nom.str() + ": " + t);
  }
  std::cout << fx.nom << "\n" << rapport.str();
  EXPECT_GT(n, 0);
  for (const auto& f : fautes) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Pieces, Balayage, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& i) { return std::string(i.param.nom); });

// The recalculation command holds each toolpath against the part, as the proposal does. A wall
// of the open pocket beside the standing boss, proposed, then every entity recomputed: the Ø10
// roughing contour, its centre 5.3 mm off the walls and so 9.7 mm from the r 5 boss's axis, would
// take 10 - 9.7 = 0.3 mm off the boss; the finishing contour after it is refused with it.
class Recalcul : public Hote {};

TEST_F(Recalcul, TheContourThatWouldCutTheBossIsRefusedAgainNamingItsDepth) {
  auto doc = Inserer("PocheOuverteBossage");
  ASSERT_TRUE(doc);
  auto etats = [&] {
    std::map<std::string, int> e;
    for (const auto& op : *doc->Operations) e[op->NomOper] = op->Etat;
    return e;
  };
  // The finishing, which would take the whole wall at its one level, is refused with its
  // roughing.
  const std::map<std::string, int> attendus = {{"CONTOUR EBAUCHE", -1}, {"CONTOUR FINITION", -1}};
  const auto proposees = Proposer(gp_Pnt(0.04, 0.015, -0.004), doc);
  EXPECT_TRUE(std::any_of(proposees.begin(), proposees.end(), [](const std::string& t) {
    return t.find("CONTOUR EBAUCHE NON TRAITEE") != std::string::npos;
  })) << ::testing::PrintToString(proposees);
  EXPECT_EQ(etats(), attendus);

  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("call SnapInOper RecalculerTout 0\n")) << s.errorLine << s.error;
  const std::string tete = "OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nProfondeur : ";
  int refus = 0;
  for (const auto& b : s.Boxes()) {
    if (b.text.rfind(tete, 0) != 0) continue;
    ++refus;
    EXPECT_NEAR(rt::Val(b.text.substr(tete.size())), 0.3, 0.01) << b.text;
    // Where: the roughing's centre nearest the boss's axis (25, 15), 9.7 mm from it, on one of
    // the three walls' passes, x 15.3, x 34.7 or y 24.7, at a level of the pocket (Z -8 to 0),
    // within a sample's half step (0.25 mm) along the pass. Then what to do.
    double x = 0, y = 0, z = 0;
    const auto p = b.text.find("\r\nPosition : X ");
    ASSERT_NE(p, std::string::npos) << b.text;
    ASSERT_TRUE(ardel_session::LirePosition(b.text, x, y, z)) << b.text;
    const double ecart = std::min({std::hypot(x - 15.3, y - 15), std::hypot(x - 34.7, y - 15), std::hypot(x - 25, y - 24.7)});
    EXPECT_LE(ecart, 0.25) << b.text;
    EXPECT_GE(z, -8 - 1e-9) << b.text;
    EXPECT_LE(z, 0) << b.text;
    EXPECT_NE(b.text.find(kEntailleQueFaire), std::string::npos) << b.text;
  }
  EXPECT_EQ(refus, 1);
  EXPECT_EQ(etats(), attendus);
}

// An R3 corner of the closed pocket (CoinsR3) picked alone: the Ø10 contour would turn in the
// corner at its radius of 5 and never touch the round; refused when proposed, and again, by the
// same box, when every entity is recomputed (the entity's geometry, read again from its faces'
// names, keeps the mark of the round picked).
TEST_F(Recalcul, ACornerTheCutterIsTooWideForIsRefusedAgain) {
  auto doc = Inserer("CoinsR3");
  ASSERT_TRUE(doc);
  auto etats = [&] {
    std::map<std::string, int> e;
    for (const auto& op : *doc->Operations) e[op->NomOper] = op->Etat;
    return e;
  };
  const std::map<std::string, int> attendus = {{"CONTOUR EBAUCHE", -1}, {"CONTOUR FINITION", -1}};
  const double c = 0.003 * std::sqrt(0.5);
  const auto proposees = Proposer(gp_Pnt(0.067 + c, 0.023 - c, -0.005), doc);
  const std::string texte =
      "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 3 mm : l'outil D10 tourne dans le coin à "
      "son rayon de 5 mm et ne la touche pas\r\nOpération non traitée\r\nSélectionner le fond ou la paroi que le congé "
      "raccorde, ou choisir un outil de rayon 3 mm au plus";
  EXPECT_TRUE(std::any_of(proposees.begin(), proposees.end(), [&](const std::string& t) { return t == texte; }))
      << ::testing::PrintToString(proposees);
  EXPECT_EQ(etats(), attendus);

  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("call SnapInOper RecalculerTout 0\n")) << s.errorLine << s.error;
  int refus = 0;
  for (const auto& b : s.Boxes()) refus += b.text == texte;
  EXPECT_EQ(refus, 1);
  EXPECT_EQ(etats(), attendus);
}

// The 4 mm shoulder of the stepped block (Epaulement) picked alone: its chain is the shoulder
// and the wall Y 4 it meets at an inner corner (x 50..100), and it ends at the outer corner
// (50, 0), where the wall Y 0 runs on to -X. The Ø10 finishing contour's centre runs Y 4 - 5 =
// -1 and cannot reach the shoulder's end: it stops where the tool touches that corner, x = 50 +
// √(5² - 1²) = 54.899, and comes in across the wall, 0.05 mm out (Y -1.05). Before, the run-on
// along the shoulder, turned by the pivot about that end, took the tool into the block
// (refused 4.998 mm deep at X 47.101 Y 10.798).
// The phase's Ø10 that the proposal takes gives only its useful length, 30 mm: it is held to it
// in the default holder, whose nose (Ø16) then stands 30 mm above the tip, over the block's top
// (Z 0) beside the wall: the contour stops at 0 - 30 = -30 above the wall's foot, Z -40, and
// says why, and that a tool 30 + 10 = 40 mm out of its holder reaches the foot; the path's plan
// is the same.
TEST_F(Recalcul, AShortShoulderAtTheChainsEndIsLedAcrossItsWallWhereTheToolStops) {
  auto doc = Inserer("Epaulement");
  ASSERT_TRUE(doc);
  const auto boites = Proposer(gp_Pnt(0.05, 0.002, -0.02), doc);
  EXPECT_EQ(boites, std::vector<std::string>{
                        "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -30, "
                        "son pied est à Z -40 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -30 : plus bas, "
                        "le nez du porte-outil (Ø16), porte-outil par défaut, à 30 mm au-dessus de sa pointe, rencontrerait "
                        "la matière qui s'élève jusqu'à Z 0 au-dessus.\r\nPour finir la paroi jusqu'à son pied, prenez un "
                        "outil qui sort d'au moins 40 mm de son porte-outil."});
  bool vu = false;
  for (const auto& op : *doc->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    if (op->NomOper != "CONTOUR FINITION") continue;
    const auto& v = op->colTrajet2->raw();
    ASSERT_GE(v.size(), 24u);
    EXPECT_EQ(v[0], -2);
    EXPECT_NEAR(v[9], 0.054899, 1e-6);
    EXPECT_NEAR(v[10], -0.00105, 1e-6);
    EXPECT_NEAR(v[17], 0.054899, 1e-6);
    EXPECT_NEAR(v[18], -0.001, 1e-6);
    vu = true;
  }
  EXPECT_TRUE(vu);
}

// The phase's "FRAISE 2T D10" held 40 mm out of its holder: false when the phase has none.
bool TenirD10A40(ModeleDocument& doc) {
  bool vu = false;
  for (const auto& o : *doc.Outils)
    if (o && o->Designation == "FRAISE 2T D10") {
      o->LongOutil = 40;
      vu = true;
    }
  return vu;
}

// The flange's front Y 20 of the R30 corner (CoinR30) picked alone: its contours run from its
// end X 75 towards +X, the tool on the -Y side. Before that end, the round (centre (90, 10),
// r 30) stands beside the front's line: the end's probe, its rays 0.01 mm off the wall, meets
// it at X 90 - √(30² - 9.99²) = 61.712, 13.288 mm on. The Ø10 contours' run-ons (8 mm asked)
// come no nearer to it than 5 mm and their allowance: the roughing (0.3) from X 75 - (13.288 -
// 5.3) = 67.012, the finishing its whole 8 mm, from X 67; each enters across the wall there,
// its lead starting 5.05 mm off the contour (Y 20 - allowance - 5.05). Before, the run-on and
// its side step of one radius took the tool's centre to X 62, 3.4 mm into the round (refused).
// The phase's Ø10 gives only its useful length, 30 mm: held 30 mm out of the default holder, its
// nose (Ø16) stands at Z -35 + 30 = -5 at the foot, beside the block, which rises to Z 0: at the
// roughing's run-on start (67.012, 14.7), √(22.988² + 4.7²) = 23.464 from the round's centre,
// 6.536 off the round, the nose, r 8, is 1.464 mm in it (1.468 on the map). Refused, saying that
// the tool must stand 0 + 35 = 35 mm out, or the cut stop at 0 - 30 = -30, the flange's top.
// Held 40 mm out as the box asks, the nose's bottom (Z +5) passes over the block: the paths
// above.
TEST_F(Recalcul, TheFlangesRunOnStopsShortOfTheRoundBesideItsLine) {
  auto doc = Inserer("CoinR30");
  ASSERT_TRUE(doc);
  const auto refus = Proposer(gp_Pnt(0.0875, 0.02, -0.0325), doc);
  ASSERT_FALSE(refus.empty());
  EXPECT_EQ(refus[0],
            "OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON TRAITEE\r\nLE PORTE-OUTIL ENTRE DANS LA PIECE\r\nLe nez du "
            "porte-outil (Ø16), porte-outil par défaut entre dans la pièce\r\nProfondeur : 1.468 mm\r\nPosition : X 67.012 "
            "Y 14.7 Z -35\r\nOutil D10 sorti de 30 mm : choisir un outil sorti d'au moins 35 mm de son porte-outil "
            "(Longueur de l'outil hors broche), ou limiter la profondeur à Z-30 à cet endroit\r\nL'outil ne donne ni "
            "attachement ni adaptateur : il est tenu dans un porte-outil Ø16 sur 60 mm puis Ø63 ; donner à l'outil les "
            "siens");
  ASSERT_TRUE(TenirD10A40(*doc));
  const auto boites = Proposer(gp_Pnt(0.0875, 0.02, -0.0325), doc);
  EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
  ASSERT_EQ(doc->Operations->Count(), 2);
  const std::map<std::string, double> departs = {{"CONTOUR EBAUCHE", 0.067012}, {"CONTOUR FINITION", 0.067}};
  for (const auto& op : *doc->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    ASSERT_EQ(departs.count(op->NomOper), 1u) << op->NomOper;
    const double depart = departs.at(op->NomOper);
    const double yLead = 0.02 - op->SurepXY / 1000 - 0.00505;
    double xMin = 1;
    bool lead = false;
    const auto& v = op->colTrajet2->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2) continue;
      xMin = std::min(xMin, v[i + 1]);
      lead = lead || (std::fabs(v[i + 1] - depart) < 1e-6 && std::fabs(v[i + 2] - yLead) < 1e-6);
    }
    EXPECT_NEAR(xMin, depart, 1e-6) << op->NomOper;
    EXPECT_TRUE(lead) << op->NomOper;
  }
}

// The same front with each lead of an open contour instead of the proposal's: straight runs
// (0), along the normal (1), arcs after runs (4) and ramps (2, 3). Coded under the check against
// the part and run through rs274 at the real radius: nothing of the part cut, and the contours
// come no nearer the round than the tool's radius and allowance along the front's line, their
// moves below the block's top included. Before, the ramps' approach pair at that end, 2 mm over
// the flange, ran 1 mm and a radius on along the line: refused, 5 mm into the round at X 61.002
// Y 19.7 Z -28. The phase's Ø10 is held 40 mm out of the default holder, its nose's bottom 5 mm
// over the block at the foot (30 mm out, it would meet the round: the test above). The front is
// judged against the part alone, as the sweep judges it: the example plate's block would stand
// uncut round the fixture (35 mm of it over the tip where the contour starts at X 67.5).
TEST_F(Recalcul, TheFlangesFrontIsCodedCleanWithEveryLeadOfAnOpenContour) {
  RS274_REQUIRE_OR_SKIP();
  auto doc = Inserer("CoinR30");
  ASSERT_TRUE(doc);
  ASSERT_TRUE(TenirD10A40(*doc));
  for (const auto& c : *doc->Composants)
    if (c->NumPhase == doc->NumPhaseCour && c->TypeComposant == 2) c->TypeBrut = "";
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  for (const int accost : {0, 1, 4, 2, 3}) {
    SCOPED_TRACE(::testing::Message() << "lead " << accost);
    const auto boites = Proposer(gp_Pnt(0.0875, 0.02, -0.0325), doc);
    EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
    ASSERT_EQ(doc->Operations->Count(), 2);
    for (const auto& op : *doc->Operations) op->Accostage = accost;
    app::Messages m;
    std::vector<std::string> refus;
    {
      rt::MsgBoxRecorder r;
      app::Recalculer(*doc, m, [assemblage](const ModeleEntite& eu, ModeleOperation& op, const ModeleOutil& o) {
        return gouge::RefuserTrajetEntaillant(assemblage, eu.NomComposant, eu.NomEU, op, o);
      });
      for (const auto& b : r.calls) refus.push_back(b.text);
    }
    EXPECT_TRUE(refus.empty()) << ::testing::PrintToString(refus);
    for (const auto& op : *doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
    fs::remove(dir / "PLAQUE.ngc");
    {
      gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
      rt::MsgBoxRecorder r;
      app::Coder(doc, dir, "essai", m);
    }
    ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc"));
    const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended);
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
    for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
    // Below the round's top, beside the front, each contour's centre keeps 5 mm and its
    // allowance off the round's nearest point along the line, X 61.712: X 67.012 for the
    // roughing (0.3), X 66.712 for the finishing (to the program's thousandths, less the ramps'
    // pair's 0.002 mm step along the line).
    std::map<std::string, double> limites;
    for (const auto& op : *doc->Operations)
      limites["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = 61.712 + 5 + op->SurepXY;
    int vus = 0;
    for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
      const auto l = limites.find(mv.operation);
      if (l == limites.end()) continue;
      for (const auto& q : rs274_check::Sample(mv, 0.1)) {
        if (q.y > 20 || q.z >= 0) continue;
        ++vus;
        EXPECT_GE(q.x, l->second - 0.005) << mv.operation << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
      }
    }
    EXPECT_GT(vus, 0);
  }
}

// The low rib's pocket (NervureBasse) picked by its floor, proposed, coded and run through rs274:
// above the rib's top the pocket is cleared across the rib's footprint, the whole 20..80 x
// 20..60. The Ø12 roughing keeping 0.3 mm, 6 mm a ring, runs its rings 6.3, 12.3 and 18.3 mm
// inside the walls at Z -3.333 and on the rib's top, Z -5: the first two's sides X 26.3 and 32.3
// over Y 26.3..53.7 and 32.3..47.7, the third's X 38.3 over Y 38.3..41.7 and its sides Y 38.3 and
// 41.7 over X 38.3..61.7. Within the tool's radius of them lies every point of X 25..45, Y 38..42.
// Round the rib at those levels (as before), the rings ran Y 31.7 and 48.3 beside it, and the
// rib's middle, (35, 40), lay 8.3 mm from them.
class Nervure : public Hote {};

TEST_F(Nervure, ThePocketIsRoughedAcrossTheLowRibAboveItsTop) {
  RS274_REQUIRE_OR_SKIP();
  auto doc = Inserer("NervureBasse");
  ASSERT_TRUE(doc);
  const auto boites = Proposer(gp_Pnt(0.05, 0.032, -0.01), doc);
  ASSERT_GT(doc->Operations->Count(), 0) << ::testing::PrintToString(boites);
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  app::Messages m;
  std::vector<std::string> messages;
  {
    gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
    rt::MsgBoxRecorder r;
    app::Coder(doc, dir, "essai", m);
    for (const auto& b : r.calls) messages.push_back(b.text);
  }
  ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
  const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
  ASSERT_EQ(rep.status, 0) << rep.log;
  for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *gouge::CartePiece::DepuisSolide(forme, {})))
    ADD_FAILURE() << f;
  // The roughing's cuts above the rib (Z -5 and higher), sampled.
  std::vector<rs274_check::Point3> points;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    if (mv.kind == rs274_check::Motion::Traverse || mv.operation.find("EBAUCHE") == std::string::npos) continue;
    if (mv.start.z < -5.02 || mv.end.z < -5.02 || mv.start.z > -1 || mv.end.z > -1) continue;
    for (const auto& p : rs274_check::Sample(mv, 0.2)) points.push_back(p);
  }
  ASSERT_FALSE(points.empty());
  int manques = 0;
  for (double x = 25; x <= 45 + 1e-9; x += 0.5)
    for (double y = 38; y <= 42 + 1e-9; y += 0.5) {
      const bool balaye = std::any_of(points.begin(), points.end(),
                                      [&](const rs274_check::Point3& p) { return std::hypot(p.x - x, p.y - y) <= 6 + 0.1; });
      if (!balaye && ++manques <= 5) ADD_FAILURE() << "(" << x << ", " << y << ") not swept above Z -5";
    }
  EXPECT_EQ(manques, 0);
}

// The refusal of a facing says to choose a smaller tool, and a smaller one does: the top beside
// the slot (x 0..100, y 0..20 at Z 0), 20 mm from the rib (y 40..50, up to Z 10), proposed with
// the Ø50 face mill, whose single pass at Y 20 reaches Y 45, is refused. Its tool made a Ø16
// (as "Remplacer" gives the row another), the facing is computed again under the check and
// coded: 70 % of 16 is 11.2 mm; across the 20 mm the centres span 20 + 2 x 5 - 16 = 14 mm, two
// steps of 7: passes at Y 17, 10 and 3, which reach Y 25, and run past the outline by 8 + 5 mm,
// X -13 to 113, at each level from the part's top (the rib's, Z 10) down to the face, 2 mm at
// most apart: Z 8, 6, 4, 2 and 0. The face is swept whole and nothing of the part is cut.
TEST_F(Recalcul, AFacingRefusedBesideARibIsCodedWithTheSmallerToolItsRefusalAsksFor) {
  RS274_REQUIRE_OR_SKIP();
  auto doc = Inserer("RainureNervure");
  ASSERT_TRUE(doc);
  const auto boites = Proposer(gp_Pnt(0.05, 0.01, 0), doc);
  EXPECT_TRUE(std::any_of(boites.begin(), boites.end(), [](const std::string& t) {
    return t.find(kSurfaceDominee) != std::string::npos && t.find("choisir un outil plus petit") != std::string::npos;
  })) << ::testing::PrintToString(boites);
  ASSERT_EQ(doc->Operations->Count(), 1);
  const auto& op = *doc->Operations->Item(1);
  EXPECT_EQ(op.Etat, -1);
  for (const auto& t : *doc->Outils)
    if (t->IdOutil == op.NumOutil) t->Diametre = 16;

  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  app::Messages m;
  std::vector<std::string> messages;
  {
    rt::MsgBoxRecorder r;
    app::Recalculer(*doc, m, [assemblage](const ModeleEntite& eu, ModeleOperation& o, const ModeleOutil& t) {
      return gouge::RefuserTrajetEntaillant(assemblage, eu.NomComposant, eu.NomEU, o, t);
    });
    fs::remove(dir / "PLAQUE.ngc");
    gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
    app::Coder(doc, dir, "essai", m);
    for (const auto& b : r.calls) messages.push_back(b.text);
  }
  EXPECT_EQ(op.Etat, 0);
  ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
  const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  std::set<long> passes, niveaux;
  int longues = 0;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind == rs274_check::Motion::Feed && std::fabs(mv.start.z - mv.end.z) < 1e-6 &&
        std::fabs(mv.end.y - mv.start.y) < 1e-6 && std::fabs(mv.end.x - mv.start.x) > 100) {
      ++longues;
      EXPECT_NEAR(std::min(mv.start.x, mv.end.x), -13, 1e-3);
      EXPECT_NEAR(std::max(mv.start.x, mv.end.x), 113, 1e-3);
      passes.insert(std::lround(mv.end.y * 1000));
      niveaux.insert(std::lround(mv.end.z * 1000));
    }
  // Three passes at each of five levels.
  EXPECT_EQ(longues, 15);
  EXPECT_EQ(passes, (std::set<long>{3000, 10000, 17000}));
  EXPECT_EQ(niveaux, (std::set<long>{0, 2000, 4000, 6000, 8000}));
  TopoDS_Face dessus;
  for (TopExp_Explorer ex(forme, TopAbs_FACE); ex.More(); ex.Next()) {
    gp_Pnt p;
    gp_Dir n;
    if (PointDeFace(TopoDS::Face(ex.Current()), p, n) && n.Z() > 1 - 1e-9 && std::fabs(p.Z()) < 1e-9 &&
        p.Y() < 0.02)
      dessus = TopoDS::Face(ex.Current());
  }
  ASSERT_FALSE(dessus.IsNull());
  const auto c = CouvertureDuSol(*doc, dir / "canon.txt", *carte, dessus, 0);
  EXPECT_GT(c.sol, 0);
  EXPECT_EQ(c.Fraction(), 1.0) << c.balaye << " of " << c.atteignable;
}

// The rib's top (NervureButee: 5 wide, x 10..60 at Z -5, the block rising to Z 0 from X 69.5)
// faced with a Ø10 once the Ø50 is refused: the tool standing anywhere on the top touches
// nothing, its edge reaching X 65 at most. Its passes, along the rib's edges Y 27.5 and 32.5,
// ran on past each end by the tool's radius and the approach clearance (5): past the end X 60 to
// X 70, the cutter 5.5 mm into the block. Drawn back where the block stands within the radius
// and 0.05 mm of the cutter: the passes end at X 69.5 - 5.05 = 64.45 at most, within a 0.05 mm
// step of the draw-back and the part's map's 0.1 mm, and the program cuts nothing of the part;
// at X 10, where nothing stands beyond the rib at its height, they run on as before, to X 0.
TEST_F(Recalcul, ANarrowTopsFacingStopsItsPassShortOfTheBlockBeyondItsEnd) {
  RS274_REQUIRE_OR_SKIP();
  auto doc = Inserer("NervureButee");
  ASSERT_TRUE(doc);
  // Judged against the part alone, as the sweep judges it: the example's plate declares a block
  // of its own round the scene, which no operation of a face picked alone cuts.
  for (const auto& c : *doc->Composants)
    if (c->NumPhase == doc->NumPhaseCour && c->TypeComposant == 2) c->TypeBrut = "";
  const auto boites = Proposer(gp_Pnt(0.035, 0.03, -0.005), doc);
  EXPECT_TRUE(std::any_of(boites.begin(), boites.end(), [](const std::string& t) {
    return t.find(kSurfaceDominee) != std::string::npos;
  })) << ::testing::PrintToString(boites);
  ASSERT_EQ(doc->Operations->Count(), 1);
  const auto& op = *doc->Operations->Item(1);
  for (const auto& t : *doc->Outils)
    if (t->IdOutil == op.NumOutil) t->Diametre = 10;
  // The approach clearance the pass runs on by past the face besides the radius.
  const double garde = op.Accostage != 0 ? op.GardeAccoste : 0;
  {
    host::HostSession s(*h, dir.string());
    ASSERT_TRUE(s.Run("call SnapInOper RecalculerTout 0\n")) << s.errorLine << s.error;
    for (const auto& b : s.Boxes()) EXPECT_EQ(b.text.find("ENTAILLE"), std::string::npos) << b.text;
  }
  EXPECT_EQ(op.Etat, 0);
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  app::Messages m;
  std::vector<std::string> messages;
  {
    rt::MsgBoxRecorder r;
    fs::remove(dir / "PLAQUE.ngc");
    gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
    app::Coder(doc, dir, "essai", m);
    for (const auto& b : r.calls) messages.push_back(b.text);
  }
  ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
  const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  double xMin = 1e300, xMax = -1e300;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind == rs274_check::Motion::Feed && std::fabs(mv.start.z + 5) < 1e-6 && std::fabs(mv.end.z + 5) < 1e-6) {
      EXPECT_TRUE(std::fabs(mv.start.y - 27.5) < 1e-3 || std::fabs(mv.start.y - 32.5) < 1e-3) << mv.start.y;
      xMin = std::min({xMin, mv.start.x, mv.end.x});
      xMax = std::max({xMax, mv.start.x, mv.end.x});
    }
  EXPECT_LE(xMax, 64.45 + 1e-3);
  EXPECT_GE(xMax, 64.4 - 1e-3);
  EXPECT_NEAR(xMin, 10 - 5 - garde, 1e-3);
}

// The top beside the slot (RainureNervure: x 0..100, y 0..20 at Z 0, the rib y 40..50 rising to
// Z 10) faced by a spiral with a Ø20: the approach clearance (5) keeps the cutter's edge 5 mm
// past the outline, so the one loop is the outline drawn in by 10 - 5: x 5..95, y 5..15 (the
// next, 14 mm further in, leaves nothing), the cutter reaching Y 25 at most. Its lead, square to
// its first side from (5, 15), ran out by the diameter, the approach and less the clearance,
// 20 + 5 - 5 = 20 mm, to Y 35, the cutter reaching Y 45: 5 mm into the rib, refused as cutting
// the part though a Ø20 standing on the face touches nothing. Drawn back where the rib stands
// within the radius and 0.05 mm: the lead starts at Y 40 - 10.05 = 29.95 at most (within the
// draw-back's 0.05 mm step and the part's map's 0.1 mm), and the face is coded whole, cutting
// nothing of the part.
TEST_F(Recalcul, ASpiralFacingsLeadStopsShortOfTheRibBesideTheFace) {
  RS274_REQUIRE_OR_SKIP();
  auto doc = Inserer("RainureNervure");
  ASSERT_TRUE(doc);
  Proposer(gp_Pnt(0.05, 0.01, 0), doc);
  ASSERT_EQ(doc->Operations->Count(), 1);
  auto& op = *doc->Operations->Item(1);
  for (const auto& t : *doc->Outils)
    if (t->IdOutil == op.NumOutil) t->Diametre = 20;
  op.Balayage = 3;
  ASSERT_EQ(op.GardeDegage, 5);
  {
    host::HostSession s(*h, dir.string());
    ASSERT_TRUE(s.Run("call SnapInOper RecalculerTout 0\n")) << s.errorLine << s.error;
    for (const auto& b : s.Boxes()) EXPECT_EQ(b.text.find("ENTAILLE"), std::string::npos) << b.text;
  }
  EXPECT_EQ(op.Etat, 0);
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  app::Messages m;
  std::vector<std::string> messages;
  {
    rt::MsgBoxRecorder r;
    fs::remove(dir / "PLAQUE.ngc");
    gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
    app::Coder(doc, dir, "essai", m);
    for (const auto& b : r.calls) messages.push_back(b.text);
  }
  ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
  const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  // The feeds at the face's height: the lead down X 5 from its start to Y 15, then the loop.
  double yMax = -1e300, xMin = 1e300, xMax = -1e300, yMin = 1e300;
  int amorces = 0;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    if (mv.kind != rs274_check::Motion::Feed || std::fabs(mv.start.z) > 1e-6 || std::fabs(mv.end.z) > 1e-6) continue;
    if (std::max(mv.start.y, mv.end.y) > 15 + 1e-3) {
      ++amorces;
      EXPECT_NEAR(mv.start.x, 5, 1e-3);
      EXPECT_NEAR(mv.end.x, 5, 1e-3);
      EXPECT_NEAR(mv.end.y, 15, 1e-3);
      yMax = std::max(yMax, mv.start.y);
    } else {
      xMin = std::min({xMin, mv.start.x, mv.end.x});
      xMax = std::max({xMax, mv.start.x, mv.end.x});
      yMin = std::min({yMin, mv.start.y, mv.end.y});
    }
  }
  EXPECT_EQ(amorces, 1);
  EXPECT_LE(yMax, 29.95 + 1e-3);
  EXPECT_GE(yMax, 29.85 - 1e-3);
  EXPECT_NEAR(xMin, 5, 1e-3);
  EXPECT_NEAR(xMax, 95, 1e-3);
  EXPECT_NEAR(yMin, 5, 1e-3);
  TopoDS_Face dessus;
  for (TopExp_Explorer ex(forme, TopAbs_FACE); ex.More(); ex.Next()) {
    gp_Pnt p;
    gp_Dir n;
    if (PointDeFace(TopoDS::Face(ex.Current()), p, n) && n.Z() > 1 - 1e-9 && std::fabs(p.Z()) < 1e-9 &&
        p.Y() < 0.02)
      dessus = TopoDS::Face(ex.Current());
  }
  ASSERT_FALSE(dessus.IsNull());
  const auto c = CouvertureDuSol(*doc, dir / "canon.txt", *carte, dessus, 0);
  EXPECT_GT(c.sol, 0);
  EXPECT_EQ(c.Fraction(), 1.0) << c.balaye << " of " << c.atteignable;
}

// ---- a stock declared for the phase -------------------------------------------------------

// The plate (100 x 80, top at Z 0, 20 high) with a groove 12 wide and 8 deep across it along X
// (y 30..42), in a block stock the phase declares round it: 110 x 90 x 22 with 5 mm on the +X
// and +Y sides and 2 on top, so x -5..105, y -5..85, top at Z 2. Each face picked alone (the
// outside wall at X 100, the groove's floor and its wall at Y 30), the proposal confirmed, the
// phase coded under the check: a program (the groove's faces may be refused with a reason), which runs through rs274 at the real radii, cuts
// nothing of the part, and sends no rapid into the stock still uncut (the interpreted moves
// replayed against the block: each feed cuts it, each rapid is held against what is left).
class BrutDeclare : public Hote {
protected:
  // The fixture's part inserted beside the example's, in the current phase, its component
  // declared as the part with a stock of type "P" (the caller gives its sizes).
  std::shared_ptr<ModeleComposant> PieceBrutePosee(const Fixture& fx) {
    Monter(fx);
    {
      host::HostSession s(*h, dir.string());
      EXPECT_TRUE(s.Run("open exemple.SLDASM\ninsert component Piece.sldprt\n")) << s.errorLine << s.error;
    }
    auto doc = h->CurrentContext()->Model();
    if (!doc) {
      ADD_FAILURE() << "no CAM document";
      return std::make_shared<ModeleComposant>();
    }
    std::shared_ptr<ModeleComposant> piece;
    for (const auto& c : *doc->Composants)
      if (c->NomComposant == "Piece-1" && c->NumPhase == doc->NumPhaseCour) piece = c;
    if (!piece) {
      piece = std::make_shared<ModeleComposant>();
      piece->NomComposant = "Piece-1";
      piece->NumPhase = doc->NumPhaseCour;
      doc->Composants->Add(piece);
    }
    piece->TypeComposant = 2;
    piece->TypeBrut = "P";
    return piece;
  }
};

TopoDS_Shape PlaqueRainure() {
  return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(-0.01, 0.03, -0.008, 0.11, 0.042, 0.01)}));
}

TEST_F(BrutDeclare, RapidsKeepOutOfTheStockStillUncut) {
  RS274_REQUIRE_OR_SKIP();
  const Fixture fx{"BrutRainure", PlaqueRainure, {}};
  std::shared_ptr<ModeleComposant> piece;
  ASSERT_NO_FATAL_FAILURE(piece = PieceBrutePosee(fx));
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  piece->DimBrutX = 110, piece->DimBrutY = 90, piece->DimBrutZ = 22;
  piece->SurepXp = 5, piece->SurepYp = 5, piece->SurepZp = 2;
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  const gp_Pnt faces[] = {gp_Pnt(0.1, 0.015, -0.01), gp_Pnt(0.05, 0.036, -0.008), gp_Pnt(0.05, 0.03, -0.004)};
  std::ostringstream rapport;
  for (const gp_Pnt& p : faces) {
    std::ostringstream nom;
    nom << std::fixed << std::setprecision(1) << "face at (" << p.X() * 1000 << ", " << p.Y() * 1000 << ", "
        << p.Z() * 1000 << ")";
    SCOPED_TRACE(nom.str());
    std::vector<std::string> messages = Proposer(p, doc);
    // The outside wall is coded; the groove's faces may be refused by their proposal (a reason
    // in a box), which is reported.
    const bool mur = &p == &faces[0];
    if (!mur && doc->Operations->Count() == 0) {
      rapport << nom.str() << ": refused: " << ::testing::PrintToString(messages) << "\n";
      continue;
    }
    ASSERT_GT(doc->Operations->Count(), 0) << ::testing::PrintToString(messages);
    auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
    app::Messages m;
    fs::remove(dir / "PLAQUE.ngc");
    {
      gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
      rt::MsgBoxRecorder r;
      app::Coder(doc, dir, "essai", m);
      for (const auto& b : r.calls) messages.push_back(b.text);
    }
    if (!mur && !fs::exists(dir / "PLAQUE.ngc")) {
      EXPECT_FALSE(messages.empty());
      rapport << nom.str() << ": not coded: " << ::testing::PrintToString(messages) << "\n";
      continue;
    }
    ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
    const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended);
    EXPECT_GT(rep.feedMoves, 5);
    for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
    const auto fautes =
        part_check::RapidsIntoStock(*doc, dir / "canon.txt", gouge::CarteBrut::Bloc(-5, -5, 105, 85, 2));
    for (const auto& f : fautes) ADD_FAILURE() << f;
    // The feeds written in place of rapids: the plunges at the plunge feed.
    int plongees = 0;
    for (const auto& l : rt::ReadLines(dir / "PLAQUE.ngc")) plongees += l.find(" G1 Z") != std::string::npos ? 1 : 0;
    rapport << nom.str() << ": " << doc->Operations->Count() << " operations coded, " << plongees
            << " straight plunges at feed, " << fautes.size() << " rapids into the stock\n";
  }
  std::cout << rapport.str();
}

// A Ø8.5 hole through the plate at (20, 60), in a block stock round it: 110 x 90 with 5 mm on
// the +X and +Y sides, its top `dessus` mm over the part's top. The hole picked alone, proposed
// as the drilling template (spot drill, then the Ø8.5 drill, each cycle's clearance plane R at
// 2 mm over the hole's top, Z 2, from the safety Z 5) and coded under the check: both cycles are
// coded, and the program, replayed against the block, sends no rapid into it. With the stock's
// top at Z 2 each cycle comes down at rapid to R, on the stock's top. With it at Z 5, R lies
// 3 mm inside the stock still uncut: the spot drill comes down at rapid to 2 mm over the stock
// (Z 7), then at its plunge feed to R (G1 Z2), where its cycle starts; the drill after it comes
// down at rapid into the cone the spot drill has cut (90°, down to Z -2: 4 mm wide at Z 2, 7 at
// Z 5), wider than the Ø8.5 drill's point there.
TEST_F(BrutDeclare, ADrillingCycleIsCodedWhenItsClearancePlaneIsOverTheStock) {
  RS274_REQUIRE_OR_SKIP();
  const Fixture fx{"BrutTrou",
                   [] { return cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.02, 0.06, 0.00425, -0.03, 0.01)})); },
                   {}};
  std::shared_ptr<ModeleComposant> piece;
  ASSERT_NO_FATAL_FAILURE(piece = PieceBrutePosee(fx));
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  piece->DimBrutX = 110, piece->DimBrutY = 90;
  piece->SurepXp = 5, piece->SurepYp = 5;
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  for (const double dessus : {2.0, 5.0}) {
    SCOPED_TRACE(dessus);
    piece->DimBrutZ = 20 + dessus, piece->SurepZp = dessus;
    const auto boites = Proposer(gp_Pnt(0.02425, 0.06, -0.01), doc);
    ASSERT_GT(doc->Operations->Count(), 0) << ::testing::PrintToString(boites);
    auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
    app::Messages m;
    fs::remove(dir / "PLAQUE.ngc");
    std::vector<std::string> messages;
    {
      gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
      rt::MsgBoxRecorder r;
      app::Coder(doc, dir, "essai", m);
      for (const auto& b : r.calls) messages.push_back(b.text);
    }
    ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    int cycles = 0, avances = 0;
    for (const auto& l : rt::ReadLines(dir / "PLAQUE.ngc")) {
      cycles += l.find(" R2 ") != std::string::npos &&
                        (l.find("G81") != std::string::npos || l.find("G83") != std::string::npos)
                    ? 1
                    : 0;
      avances += l.find(" G1 Z2 ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(avances, dessus > 2 ? 1 : 0);
    const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended);
    for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
    for (const auto& f :
         part_check::RapidsIntoStock(*doc, dir / "canon.txt", gouge::CarteBrut::Bloc(-5, -5, 105, 85, dessus)))
      ADD_FAILURE() << f;
  }
}

// The plate's top (100 x 80 at Z 0) in a block stock whose top stands 5 mm over it (110 x 90,
// x -5..105, y -5..85, top at Z 5). The top picked alone is proposed faced by the shipped
// template: the depth is the stock over the face, 5 mm, taken in levels of 2 mm at most, three
// of 5/3 mm: the passes run at Z 3.333, 1.667 and 0, each level over the whole face and past
// it. The program cuts nothing of the part and sends no rapid into the stock still uncut; the
// face is swept whole.
TEST_F(BrutDeclare, ATopIsFacedDownThroughTheStockOverIt) {
  RS274_REQUIRE_OR_SKIP();
  const Fixture fx{"BrutDessus", [] { return cad::UnifyFaces(Bloc()); }, {}};
  std::shared_ptr<ModeleComposant> piece;
  ASSERT_NO_FATAL_FAILURE(piece = PieceBrutePosee(fx));
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  piece->DimBrutX = 110, piece->DimBrutY = 90, piece->DimBrutZ = 25;
  piece->SurepXp = 5, piece->SurepYp = 5, piece->SurepZp = 5;
  const auto boites = Proposer(gp_Pnt(0.05, 0.04, 0), doc);
  ASSERT_EQ(doc->Operations->Count(), 1) << ::testing::PrintToString(boites);
  EXPECT_EQ(doc->Operations->Item(1)->Typoper, 12);
  EXPECT_NEAR(doc->Operations->Item(1)->Profondeur, 5, 1e-6);
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  app::Messages m;
  fs::remove(dir / "PLAQUE.ngc");
  std::vector<std::string> messages;
  {
    gouge::ControleInstalle controle(gouge::ControleAssemblage([assemblage] { return assemblage; }));
    rt::MsgBoxRecorder r;
    app::Coder(doc, dir, "essai", m);
    for (const auto& b : r.calls) messages.push_back(b.text);
  }
  ASSERT_TRUE(fs::exists(dir / "PLAQUE.ngc")) << ::testing::PrintToString(messages);
  const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  for (const auto& f : part_check::Gouges(*doc, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  for (const auto& f : part_check::RapidsIntoStock(*doc, dir / "canon.txt", gouge::CarteBrut::Bloc(-5, -5, 105, 85, 5)))
    ADD_FAILURE() << f;
  // The heights of the passes: feeds along X longer than the face.
  std::set<long> niveaux;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind == rs274_check::Motion::Feed && std::fabs(mv.start.z - mv.end.z) < 1e-6 &&
        std::fabs(mv.end.x - mv.start.x) > 100)
      niveaux.insert(std::lround(mv.end.z * 1000));
  EXPECT_EQ(niveaux, (std::set<long>{0, 1667, 3333}));
  TopoDS_Face dessus;
  for (TopExp_Explorer ex(forme, TopAbs_FACE); ex.More(); ex.Next()) {
    gp_Pnt p;
    gp_Dir n;
    if (PointDeFace(TopoDS::Face(ex.Current()), p, n) && n.Z() > 1 - 1e-9 && std::fabs(p.Z()) < 1e-9)
      dessus = TopoDS::Face(ex.Current());
  }
  ASSERT_FALSE(dessus.IsNull());
  const auto c = CouvertureDuSol(*doc, dir / "canon.txt", *carte, dessus, 0);
  EXPECT_GT(c.sol, 0);
  EXPECT_EQ(c.Fraction(), 1.0) << c.balaye << " of " << c.atteignable;
}

// An entity out of the tool's reach is refused naming it as the operation dialog would (its
// designation), its faces left selected in the window, and what can be done; never by an
// internal face number. The floor of the open pocket under the overhanging boss.
class HorsDePortee : public Hote {};

TEST_F(HorsDePortee, TheRefusalNamesTheEntityShowsItsFacesAndSaysWhatToDo) {
  auto doc = Inserer("PocheOuverteBossage");
  ASSERT_TRUE(doc);
  const gp_Pnt fond(0.075, 0.015, -0.008);
  const auto boites = Proposer(fond, doc);
  ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
  EXPECT_EQ(boites[0],
            "ENTITE HORS DE PORTEE DE L'OUTIL\r\nPOCHE OUVERTE (faces sélectionnées) : de la matière la recouvre du "
            "côté de l'outil (+Z), elle ne peut être usinée dans cette phase.\r\nUsinez-la dans une autre phase, la "
            "pièce posée sur une autre face, ou limitez sa profondeur au-dessus de cette matière.");
  EXPECT_EQ(doc->Entites->Count(), 0);
  // The floor is among the faces left selected.
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  auto& sm = *assemblage->SelectionManager();
  bool vu = false;
  for (int i = 1; i <= sm.GetSelectedObjectCount(); ++i) {
    auto f = cad::Cast<cad::Face>(sm.GetSelectedObject3(i));
    const auto q = f ? f->GetClosestPointOn(fond.X(), fond.Y(), fond.Z()) : std::vector<double>{};
    vu = vu || (q.size() >= 3 && std::hypot(q[0] - fond.X(), q[1] - fond.Y(), q[2] - fond.Z()) < 1e-7);
  }
  EXPECT_TRUE(vu) << sm.GetSelectedObjectCount() << " faces selected";
}

// ---- the same fixtures through ardel's scripted session ------------------------------------

// One face of a fixture picked in ardel as a person does it in the window: a new assembly, the
// STEP part inserted, G54 on a corner of its top with X along the part's X, a milling phase, the
// placement, the face picked, the selection and the proposal confirmed, the phase coded. The
// face is named by a point of it (mm); `attendu` is the message its refusal must show, or ""
// for a program that runs through rs274 at the real radii and cuts nothing of the part.
struct CasSession {
  const char* fixture;
  double x, y, z;
  const char* attendu;
  double origineY = 0;  // G54 on the top's corner (0, origineY, 0) mm, X along the part's X
  // For a program: a warning the proposal shows on the way (an operation of it refused, or the
  // wall cut above its foot), or "".
  const char* avertissement = "";
  // A point of the top (x mm at Y 75) that names it for the origin.
  double dessusX = 95;
  // For a wall: the lowest cut of the program beside the picked point (mm), hand-worked: its
  // foot, or the height the warning names. NaN: not looked at.
  double bas = std::nan("");
};

void PrintTo(const CasSession& c, std::ostream* os) { *os << c.fixture; }

const CasSession kSessions[] = {
    // A closed pocket's wall picked alone: the whole pocket's outline contoured.
    {"PocheAngles", 40, 20, -5, ""},
    // An outer wall of a block 40 high, standing on nothing: contoured down to its foot.
    {"BlocHaut", 100, 40, -20, ""},
    // A chain ending at a 4 mm shoulder narrower than the tool: the stepped block's shoulder.
    {"Epaulement", 50, 2, -20, ""},
    // The low step's wall, which ends at an inner corner under a higher wall.
    {"Marche", 60, 15, -7, "", 80},
    // A pocket's wall whose profile runs into a leaning wall and an upright one: both ends stop
    // the tool short of them.
    {"CoinDepouille", 40, 50, -5, ""},
    // A low rib's side, which ends against the pocket's wall.
    {"NervureBasse", 35, 42, -7.5, ""},
    // The floor of the open pocket under the overhanging boss.
    {"PocheOuverteBossage", 75, 15, -8, kHorsDePortee},
    // A corner round of the R5 pocket with the Ø10 contour template: the outline contoured.
    {"CongesR5", 68.5355339, 21.4644661, -5, ""},
    // A wall of the open pocket beside the standing boss: the roughing contour, which would take
    // 0.3 mm off the boss, refused at the proposal, and the finishing contour with it.
    {"PocheOuverteBossage", 40, 15, -4, kFinitionSansEbauche},
    // The standing boss picked alone: the roughing contour's leads start in the pocket's walls;
    // the finishing refused with it.
    {"PocheOuverteBossage", 20, 15, -1.5, kFinitionSansEbauche},
    // The blind hole opening downwards, picked from the top.
    {"TrouDessous", 26, 40, -14, kHorsDePortee},
    // The Ø11 counterbore's floor: its roughing refused, and the contour after it.
    {"Lamage", 50, 35.6, -5, "EBAUCHE POCHE EBAUCHE NON TRAITEE"},
    // A STEP file holding the plate beside curves and points of its own: the plate's pocket floor
    // (R5 corners, a round island) with its templates.
    {"Filaire", 20, 20, -8, ""},
    // The block's wall X 60 whose foot the arm overhangs: cut down to the arm's top, Z -29, and
    // said so.
    {"Surplomb", 60, 30, -20, "", 0, kPiedNonAtteint, 55, -29},
    // The concave R30 round of the L-shaped block, at 135° about its centre (90, 10): cut down to
    // its foot, Z -40.
    {"CoinR30Seul", 68.7867966, 31.2132034, -20, "", 0, "", 95, -40},
    // The flange's front Y 20 of the R30 corner, whose run-on past its end X 75 stops short of
    // the round beside its line: cut down to its foot, the flange's underside, Z -35.
    {"CoinR30", 87.5, 20, -32.5, "", 0, "", 95, -35},
    // The front wall past whose end the slab stands 3 mm off its line: cut down to its foot.
    {"EpauleeEcartee", 30, 0, -20, "", 0, "", 55, -40},
    // The L-shaped wall Y 30 of the steps: cut down to the high step's floor, Z -4, and said so.
    {"Marche", 50, 30, -2, "", 80, kPiedNonAtteint, 95, -4},
};

// A fixture's name, followed by the case's place for its later cases.
std::string NomDeCas(size_t index) {
  const std::string f = kSessions[index].fixture;
  for (size_t k = 0; k < index; ++k)
    if (f == kSessions[k].fixture) return f + "_" + std::to_string(index);
  return f;
}

std::string Nombre(double v) {
  std::ostringstream o;
  o.precision(10);
  o << v;
  return o.str();
}

class SessionArdel : public ::testing::TestWithParam<CasSession> {};

TEST_P(SessionArdel, TheFacePickedInTheWindowIsCodedCleanOrRefused) {
  RS274_REQUIRE_OR_SKIP();
  const CasSession& c = GetParam();
  // The case's name, after the test's.
  std::string cas = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  cas = cas.substr(cas.rfind('/') + 1);
  const fs::path dir = fs::temp_directory_path() / ("ardel_session_gouge_" + std::to_string(getpid()) + "_" + cas);
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  TopoDS_Shape forme;
  if (std::string(c.fixture) == "Filaire") {
    stepfix::WriteSolidWithWireframe((dir / "piece.step").string(), true);
    Unites();
    STEPControl_Reader r;
    ASSERT_EQ(r.ReadFile((dir / "piece.step").c_str()), IFSelect_RetDone);
    ASSERT_GT(r.TransferRoots(), 0);
    forme = r.OneShape();
  } else {
    const Fixture* fx = nullptr;
    for (const auto& f : kFixtures)
      if (std::string(f.nom) == c.fixture) fx = &f;
    ASSERT_NE(fx, nullptr);
    forme = ParStep(fx->forme(), dir / "piece.step");
  }
  // The file of construction geometry is an assembly: its plate is a component inside it.
  const std::string comp = std::string(c.fixture) == "Filaire" ? "piece-1/Plaque-1" : "piece-1";
  const bool refus = *c.attendu != 0;
  const bool dialogues = !refus || std::string(c.attendu) != kHorsDePortee;
  std::ostringstream s;
  s << "new assembly\n"
    << "insert component piece.step\n"
    << "name face " << comp << " " << Nombre(c.dessusX / 1000) << " 0.075 0 Dessus\n"
    << "select face " << comp << " Dessus\n"
    << "dialog optFace=1 \"cbOrigine=Sommet (0, " << c.origineY << ", 0)\" \"cbAxeX=Arête (1, 0, 0)\" button bOK\n"
    << "insert coordsys\n"
    << "save as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\n"
    << "command Gestion des Phases\n"
    << "select coordsys G54\n"
    << "select component " << comp << " append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n"
    << "name face " << comp << " " << Nombre(c.x / 1000) << " " << Nombre(c.y / 1000) << " " << Nombre(c.z / 1000)
    << " Choisie\n"
    << "select face " << comp << " Choisie\n";
  if (dialogues) s << "dialog button bOK\ndialog button OK\n";
  s << "command Opérations d'usinage\n";
  if (!refus) s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n";
  s << "save\n";
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << s.str();
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  if (refus) {
    EXPECT_NE(log.find(c.attendu), std::string::npos) << log;
  } else {
    // No failure told on the way (a critical box, or a warning but the one awaited).
    EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
    if (*c.avertissement == 0) EXPECT_EQ(log.find(" | 48 | "), std::string::npos) << log;
    else EXPECT_NE(log.find(c.avertissement), std::string::npos) << log;
    if (std::string(c.fixture) == "Filaire") EXPECT_NE(log.find("sans solide"), std::string::npos) << log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / "essai.Vek").string());
    fs::path programme;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".ngc") programme = e.path();
    ASSERT_FALSE(programme.empty()) << log;
    app::Messages messages;
    app::Recalculer(*d, messages);
    for (const auto& op : *d->Operations)
      if (*c.avertissement == 0 || std::string(c.avertissement).find(op->NomOper) == std::string::npos)
        EXPECT_EQ(op->Etat, 0) << op->NomOper;
    const auto rep = rs274_check::Check(*d, programme, dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended);
    // The interpreter runs under the origin's offset: its moves are in the assembly's frame, where
    // the toolpaths were computed and the part stands.
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
    EXPECT_GT(rep.feedMoves, 5);
    const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
    for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
    if (!std::isnan(c.bas)) {
      EXPECT_NEAR(PlusBasPres(*d, dir / "canon.txt", c.x, c.y), c.bas, 1e-3);
    }
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pieces, SessionArdel, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<CasSession>& i) { return NomDeCas(i.index); });

}  // namespace
