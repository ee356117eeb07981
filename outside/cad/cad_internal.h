#pragma once
// Private to the CAD host's .cpp files: the Open CASCADE side of a part's B-rep and its index.

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cad/cad.h"

struct sqlite3;

namespace cad {

struct Lifetime {
  bool closed = false;
  int generation = 0;
};

// One use of an edge by a loop: the edge (index into Topo::edges) and whether the loop runs it
// its own way.
struct EdgeUse {
  int edge;
  bool forward;
};

struct LoopData {
  bool outer = false;
  bool pole = false;  // edge-less loop of an apex or pole
  std::vector<EdgeUse> uses;
};

enum class SurfKind { Plane, Cylinder, Cone, Sphere, Torus, Revolved, Parametric, Other };

// What answers "which point of the face is nearest" quickly for a point on its surface, built on
// first use (see Face::GetClosestPointOn) and shared by the copies of the index.
struct FaceProjector;
struct FaceProjectorSlot {
  std::once_flag once;
  std::shared_ptr<FaceProjector> projector;
};

struct FaceData {
  TopoDS_Face face;  // oriented as in the solid: its normal points out of the material
  Handle(Geom_Surface) surface;  // basis surface, untrimmed, in the part frame
  SurfKind kind = SurfKind::Other;
  // The analytic surface of a torus or a sphere, also when the file holds it as a circular arc
  // revolved about an axis in its plane (as some CAD systems write a turned part's round).
  gp_Torus torus;
  gp_Sphere sphere;
  std::vector<LoopData> loops;
  // +1 when the surface's natural normal (Du x Dv) is the system's surface sense, else -1.
  int natural_sense = 1;
  std::shared_ptr<FaceProjectorSlot> projection = std::make_shared<FaceProjectorSlot>();
};

enum class CurveKind { Line = 3001, Circle = 3002, Ellipse = 3003, Other = 3005 };

struct EdgeData {
  TopoDS_Edge edge;               // forward: the edge's own direction runs with Open CASCADE's curve
  Handle(Geom_Curve) curve;       // basis curve, untrimmed, part frame (nothing for a degenerate edge)
  double first = 0, last = 0;     // range on `curve`
  CurveKind kind = CurveKind::Other;
  bool reversed = false;          // the system's curve is Open CASCADE's reversed
  bool degenerate = false;
  bool seam = false;              // a seam of some face: never in a loop
  gp_Ax2 conic;                   // circle or ellipse: its frame and radii (extreme points)
  double ra = 0, rb = 0;
  int v0 = -1, v1 = -1;           // vertices at the start and end in the edge's direction
  std::vector<int> faces;         // faces whose loops use it, in face order
};

struct Topo {
  TopoDS_Shape shape;
  TopTools_IndexedMapOfShape faceMap, edgeMap, vertexMap;
  std::vector<FaceData> faces;
  std::vector<EdgeData> edges;  // index = edgeMap index - 1
  std::vector<gp_Pnt> vertices;
  bool reverse_loops = false;

  // Edge parameter (Open CASCADE) on the system's curve and back.
  double ToOurs(int e, double t) const;
  Handle(Geom_Curve) OurCurve(int e) const;
  int LoopCount(int f) const { return static_cast<int>(faces[f].loops.size()); }
  const LoopData& LoopAt(int f, int i) const;
};

// Builds the index of a solid (faces in stored order, loops, edges, vertices).
std::shared_ptr<Topo> BuildTopo(const TopoDS_Shape& shape);

// The direction rule: the first non-zero of (z, y, x) positive.
bool FollowsDirectionRule(const gp_Vec& v);
gp_Vec ByDirectionRule(const gp_Vec& v);

// Open CASCADE binary format of a shape, and back (false when the blob does not decode).
std::string ShapeToBlob(const TopoDS_Shape& s);
bool BlobToShape(const std::string& blob, TopoDS_Shape& s);
// Why a stored solid cannot be handed to Open CASCADE's reader (an enumerated value out of its
// range, an index past its table, a count past the data...), or "" when it can.
std::string CheckSolidBlob(const std::string& blob);

// Faces of one surface merged, as the CAD host keeps its solids.
TopoDS_Shape UnifyFaces(const TopoDS_Shape& s);

// Solids for sample and test parts: a rounded rectangle x0..x1, y0..y1 (corner radius r) at height
// z as a face; a vertical cylinder on (x, y) from z0 to z1; a shape with tools cut away.
TopoDS_Face RoundedRect(double x0, double y0, double x1, double y1, double r, double z);
TopoDS_Shape Cylinder(double x, double y, double r, double z0, double z1);
TopoDS_Shape Cut(const TopoDS_Shape& a, const std::vector<TopoDS_Shape>& tools);

// The transform of 16 values as a point mapping (rotation and scale may not be a rigid move).
struct Xform {
  double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double t[3] = {0, 0, 0};
  double s = 1;
  static Xform From(const std::vector<double>& v);  // fewer than 13 values: 9; scale <= 0: 5
  std::vector<double> Values() const;
  gp_Pnt Apply(const gp_Pnt& p) const;
  gp_Vec ApplyDir(const gp_Vec& v) const;  // rotation only
  Xform Then(const Xform& outer) const;    // this, then outer
  Xform Inverse() const;
  bool Orthonormal() const;
};

// Native path of a path given by a caller; '\' separators accepted.
std::string NativeOf(const std::string& path);
std::string LowerExt(const std::string& nativePath);

// STL export (0 when written).
int ExportStl(ModelDoc& doc, const std::string& nativePath);

// Document file.
void WriteDocFile(ModelDoc& doc, const std::string& nativePath);
std::shared_ptr<ModelDoc> ReadDocFile(Application& app, const std::string& nativePath, int type,
                                      std::string& fault);

// ---- sketches, dimensions, configurations, generated parts (sketch.cpp, configuration.cpp,
// toolparts.cpp) ---------------------------------------------------------------------------------

// The sketch feature of that name (3 levels of sub-features), or through "sketch@comp" the
// component's one, as the selection gives it (GetComponent answers the component).
std::shared_ptr<Feature> FindSketchFeature(ModelDoc& doc, const std::string& name);
// A parametric part's body made again from its dimensions: false (nothing changed) when they
// give no valid solid; true for any other document.
bool RegenerateBody(ModelDoc& doc);
void NoteReferencedConfigurations(AssemblyDoc& a);
// Extra tables of the document file; "" when done, else the fault.
std::string WriteSketchTables(sqlite3* db, ModelDoc& doc);
std::string ReadSketchTables(sqlite3* db, ModelDoc& doc);
// The solid of a generator from its dimensions; false when they give no valid solid.
bool GenerateBody(const std::string& generator, const std::vector<ParamDim>& dims, TopoDS_Shape& solid);
// The generated part's "Esquisse1" drawn again from its dimensions (profile or outline).
void DrawGeneratedSketch(PartDoc& part);

}  // namespace cad
