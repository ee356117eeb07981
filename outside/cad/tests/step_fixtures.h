#pragma once
// STEP files of our own making, written with Open CASCADE for the tests and the benchmarks of
// the STEP import: a machining plate whose round faces are stored as B-splines, a small
// assembly with a sub-assembly, large parts and assemblies, and the broken files a user may
// hand over. Lengths in metres; the files are written in millimetres, as CAD systems write them.

#include <array>
#include <string>
#include <vector>

class TopoDS_Shape;

namespace stepfix {

// The plate, 120 x 80 x 20 mm, its top at z 0: a pocket 10..70 x 10..70 mm, 8 mm deep,
// with R5 corners and a round island of radius 8 mm at (35, 40) up to the top; a counterbored
// hole at (90, 20) for an M8 screw (diameter 9 through, counterbore diameter 14, 5 deep); a boss
// of radius 8 mm at (90, 60), 10 mm high on the top. With `bspline`, every face and edge is written as a
// B-spline surface or curve.
void WritePlate(const std::string& path, bool bspline);
// The plate's dimensions, for checks (metres).
constexpr double kPlateTop = 0, kPocketFloor = -0.008, kBossTop = 0.010;
// A file as some CAD systems write a part: an assembly holding the plate of WritePlate (unless
// `withSolid` is false) and, beside it, a product "COMPOUND" of construction geometry alone (two
// lines and a circle 30 mm over the top, two points).
void WriteSolidWithWireframe(const std::string& path, bool withSolid);
// One product "Bride" as two commercial CAD systems write a part with what else it holds: its
// shape representation holds only its placement and is related to the representations of its
// pieces, each of which Open CASCADE reads as a shape of its own.
// - SolidAndCurves: the plate of WritePlate, and a wireframe of two lines and a circle 30 mm over
//   the top, and two points.
// - TwoSolids: the plate and, apart, a block 20 x 20 x 10 mm at x 130..150, y 0..20 mm, its top
//   at z 0, each in a representation of its own.
// - TwoSolidsOneRepresentation: the same two solids in the product's one representation.
// With `inAssembly`, the product is the component "Bride-1" of an assembly "Ensemble".
enum class Product { SolidAndCurves, TwoSolids, TwoSolidsOneRepresentation };
void WriteOneProduct(const std::string& path, Product what, bool inAssembly);
// A part as CAD systems write it in AP203 (CONFIG_CONTROL_DESIGN), written by hand: the product
// "Bloc" whose SHAPE_REPRESENTATION holds its placement and is tied by a
// SHAPE_REPRESENTATION_RELATIONSHIP to an ADVANCED_BREP_SHAPE_REPRESENTATION holding one
// MANIFOLD_SOLID_BREP, the box x 0..40, y 0..20, z 0..10 (6 plane faces), and by another to a
// GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION of supplemental curves 30 mm over the box
// (a GEOMETRIC_CURVE_SET of two TRIMMED_CURVEs, a line along the box's x and an arc R5 about the
// top's centre, and a POLYLINE of two segments round its far corner). Lengths in millimetres, or
// inches when `inches` (the same numbers); the uncertainty 1E-5 of them.
struct Ap203Part {
  bool curves = true;                 // the wireframe's representation and its relationship
  bool productRepFirst = true;        // the product's representation is each relationship's rep_1
  bool wireframeFirst = false;        // the wireframe's entities written before the solid's
  bool emptyProductRep = false;       // the product's representation holds nothing at all
  bool curvesNamedAsProduct = true;   // the wireframe's representation named "Bloc" too, else "Courbes"
  bool separateContexts = false;      // each representation in a context of its own
  bool inches = false;
  // The solid's relationship carries a transformation (a complex entity with
  // REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION): the solid's representation is rep_1, its
  // origin item_1; item_2 the product representation's placement, at x `solidAt` (file units).
  bool placedSolid = false;
  double solidAt = 0;
  // The product's shape defined by the wireframe's representation, to which the product's
  // representation is tied, itself tied to the solid's.
  bool definedByCurves = false;
  // The box's far side (y 20) broken at x 20 by a step of this size out to (20 + notch, 20 +
  // notch), a side face notch x 10 across the step: the solid a prism of 8 faces.
  double notch = 0;
};
void WriteAp203Part(const std::string& path, const Ap203Part& how);

// An assembly "Ensemble" of two components: "Bloc-1", a box 40 x 20 x 10 mm, and "Tole-1", a part
// "Tole" whose shape is one face 50 x 30 mm with no solid (a solid its CAD system could not build).
void WriteAssemblyWithFaceOnlyPart(const std::string& path);
// A cone Ø0.01 mm and 0.01 mm high, "Pointe", in a file whose uncertainty is as large (0.01
// mm): Open CASCADE's reader builds its solid without its base, a face beside it. With
// `inAssembly`, it is the component "Pointe-1" of an assembly "Ensemble" beside "Bloc-1", a box
// 40 x 20 x 10 mm.
void WriteTinyCone(const std::string& path, bool inAssembly);

// One node of an assembly as written: its instance name, its part ("" for a sub-assembly, named
// by `sub`), and its placement in its parent (row-major 3x4: rotation rows then translation).
struct Instance {
  std::string name, part, sub;
  std::array<double, 12> place;
};

// Two parts ("Bloc", a box 40 x 20 x 10 mm, and "Axe", a cylinder r 5 mm, 30 mm long), "Axe"
// used twice, and a sub-assembly "Sous-ensemble" holding "Bloc" and "Axe", placed turned.
void WriteAssembly(const std::string& path);
// An assembly named `root` holding one instance of each part of `parts` (the k-th a box
// (k + 1) x 10 x 10 mm from its origin, instance "<name>-1") and, when `sub` is not empty, one
// instance of a sub-assembly of that name holding a part `subPart` (a box 5 x 5 x 5 mm).
void WriteNamedParts(const std::string& path, const std::string& root, const std::vector<std::string>& parts,
                     const std::string& sub, const std::string& subPart);
// `count` instances of one box part, side by side, flat under the root.
void WriteManyComponents(const std::string& path, int count);
// A plate with a grid of counterbored holes of about `faces` faces; gives their number.
int WriteManyFaces(const std::string& path, int faces);
// The same plate of counterbored holes, every other hole written as B-spline faces and edges
// (as a part from another CAD system comes), the rest as planes and cylinders; gives the number
// of faces.
int WriteMixedFaces(const std::string& path, int faces);
// A solid whose top and bottom faces are bounded by a wire that crosses itself: a prism 5 mm
// high on the bow tie (0, 0), (20, 10), (20, 0), (0, 10) mm, its first and third edges crossing
// at (10, 5). Open CASCADE's repair splits both faces in two triangles at the crossing.
void WriteCrossedWire(const std::string& path);
// A block 20 x 10 x 5 mm whose hole, of radius 3 mm, is centred on its right side (20, 5): the
// top and bottom faces' outer wire and hole wire cross twice. Open CASCADE's repair splits both
// faces where they cross.
void WriteCrossingWires(const std::string& path);
TopoDS_Shape CrossingWires();  // the block itself
// A block 20 x 10 x 10 mm made of two cubes side by side: its top, bottom, front and back each
// in two faces on one plane (10 faces).
void WriteSplitBlock(const std::string& path);
// The same block with its hole at (10, 5), well inside, but the hole's wire running the same way
// round as the outer wire. Open CASCADE's repair turns the hole's wire round.
void WriteWrongWayHole(const std::string& path);
TopoDS_Shape WrongWayHole();  // the block itself

// Turned parts of our own, as other CAD systems hand them over: a profile in (radius, z) with
// the part's front face at z 0 and the part towards -z, turned about its axis, then laid in the
// file with its front face's centre at `front` and running from it along `along` (a unit
// vector), the profile's radius along `radial` there (metres).
// - Screw: a Ø10 shank with a 45° chamfer of 1 at its end (front face Ø8), to z -30; a 45° cone
//   out to Ø20 at z -35; a Ø20 band to z -37; a domed head, a torus arc of radius 8 centred at
//   (radius 2, z -37), ending on a Ø4 flat end at z -45.
// - Rod: Ø10, 200 long.
// - Shaft: a centre hole Ø4, 4 deep with a 118° point, in the front face; a 45° chamfer of 1 to
//   the Ø16 cylinder to thread, z -1 to -16; a groove Ø13 from z -16 to -19; Ø16 again to z -22;
//   a shoulder up to Ø24 to the end at z -50.
// - SlottedScrew: a countersunk screw as another CAD system hands it over: a Ø10 shank with a
//   0.92 x 45° chamfer at its end (front face Ø8.16), to z -35; a cone out to Ø20 at z -40; a
//   domed head, an arc of radius kDomeRadius centred across the axis at (radius -8.25, z 11.75),
//   i.e. a torus face whose major radius (8.25) is smaller than its minor radius, written as such
//   (TOROIDAL_SURFACE); the head split by a slot 2.5 wide down to z -39.5, so the dome ends at the
//   slot's edges (radius 1.25, z kDomeSlotEdge).
// - DomedScrew: the same screw without its slot, its dome closed on the axis at z kDomePole.
// - SmallShaft: a small turned shaft: a Ø1.9 pin to z -3, Ø3 to z -17.1, a Ø4 collar to z
//   -21.6, a Ø5 head to the end at z -24.1, the head split across by a slot 1 wide and 1 deep.
// - SmallShaftFromHead: the same shaft with its head's end at z 0 (the slot in that face), the
//   pin's end at z -24.1.
// - SmallShaftSplitHead: the small shaft with its slot (1 wide) through the whole head, down
//   to the Ø4/Ø5 shoulder: the head's cylinder and the shoulder each two faces.
// - Flange: a tube Ø70 with a Ø50 bore from its end at z 0 to z -30, a flange Ø100 from there to
//   the back at z -45.
enum class Turned { Screw, Rod, Shaft, SlottedScrew, DomedScrew, SmallShaft, SmallShaftFromHead, SmallShaftSplitHead, Flange };
// The screws' dome (mm): the arc through the cone's end (10, -40) about (-8.25, 11.75).
constexpr double kDomeRadius = 54.87371866385583;  // hypot(18.25, 51.75)
constexpr double kDomeCentreR = -8.25, kDomeCentreZ = 11.75;
constexpr double kDomeSlotEdge = -42.2951200387;  // 11.75 - sqrt(r^2 - 9.5^2), at radius 1.25
constexpr double kDomePole = -42.5;             // 11.75 - sqrt(r^2 - 8.25^2)
void WriteTurnedPart(const std::string& path, Turned part, const std::array<double, 3>& front,
                     const std::array<double, 3>& along, const std::array<double, 3>& radial);
// The profile's points (radius, z; metres) from the front face's centre round to the axis at the
// far end, without the screws' arcs (the Screw's ends are the band's end and the flat end's rim,
// the other screws' the cone's end and the dome's pole; the slot is not in it).
std::vector<std::array<double, 2>> TurnedProfile(Turned part);

// Broken files made from a sound one (`sound`, a STEP file): cut at the middle of its data
// section and left so (truncated), or cut there and closed with the section's and the file's
// ends (its references to the lost entities left dangling); its schema changed to another;
// random bytes; nothing.
void WriteTruncated(const std::string& sound, const std::string& path);
void WriteCutAndClosed(const std::string& sound, const std::string& path);
void WriteWrongSchema(const std::string& sound, const std::string& path, const std::string& schema);
void WriteRandom(const std::string& path, int bytes);
void WriteEmpty(const std::string& path);

// Open CASCADE's own reading of an assembly file: every leaf part instance with its path of
// instance names ("a/b") and its placement in the root (16 values, the host's layout).
struct Placed {
  std::string path;
  std::vector<double> xform;
};
std::vector<Placed> ReadPlacements(const std::string& path);

}  // namespace stepfix
