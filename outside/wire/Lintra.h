#pragma once
// The wire library: points, axes, curves of lines and arcs, wires of curves and loops, display
// attributes, sub-item access and the toolpath object.
//
// The system reaches one library object through several interfaces (a wire is also its
// "core" and its "shown" face, a point is also its "3D" and "value" face); here each object
// is one class and the interface names are aliases of it. Objects are held by std::shared_ptr.
//
// Geometry is kept exactly as given: lines and circular arcs in metres, arcs described by their
// circle (centre, axis direction, radius) and a sense flag. The read-back API at the end of
// the file (Chains, Sample) walks the geometry for tests, display, animation and the offset
// engine.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lintra {

struct XYZ {
  double x = 0, y = 0, z = 0;
};

enum class ElementKind { Line, Arc };

// One element of a curve as the library stores it.
struct Element {
  ElementKind kind = ElementKind::Line;
  XYZ start, end;
  // Arcs: the circle and the sense. clockwise is the sense flag of AddArc/ArcTo: false runs
  // counter-clockwise about the axis direction. An arc whose start equals its end is a full
  // circle.
  XYZ centre;
  XYZ axis{0, 0, 1};
  double radius = 0;
  bool clockwise = false;
  // Set by the offset engine on the first half of a round corner split at its bisector, so
  // that cleaning keeps the two halves apart (the middle of the corner is a vertex).
  bool cornerMiddle = false;

  bool IsArc() const { return kind == ElementKind::Arc; }
  bool IsFullCircle() const;
  // Sense of an arc seen from +Z: +1 counter-clockwise, -1 clockwise (0 for a line).
  int SenseXY() const;
  // Swept angle of an arc in radians (0 < sweep <= 2*pi), measured in the arc's plane.
  double Sweep() const;
  double Length() const;
  // Point at parameter t in [0, 1] along the element (by length).
  XYZ At(double t) const;
};

// A chain of elements, end of each at the start of the next; closed chains are loops.
struct Chain {
  std::vector<Element> elements;
  bool closed = false;
};

}  // namespace lintra

class LintraWire;

// A 3-D point. Its value form (LintraPointValue.Value) is what curves and axes take.
class LintraPoint {
public:
  LintraPoint() = default;
  LintraPoint(double x, double y, double z) : X(x), Y(y), Z(z) {}
  double X = 0, Y = 0, Z = 0;
  lintra::XYZ Value() const { return {X, Y, Z}; }
};
using LintraPoint3D = LintraPoint;
using LintraPointValue = LintraPoint;

// The circle on which an arc lies: origin, direction (normalised when used) and radius.
class LintraAxis {
public:
  double OriginX = 0, OriginY = 0, OriginZ = 0;
  double DirectionX = 0, DirectionY = 0, DirectionZ = 1;
  double Radius = 0;
  void Origin(const lintra::XYZ& p) {
    OriginX = p.x;
    OriginY = p.y;
    OriginZ = p.z;
  }
  lintra::XYZ Origin() const { return {OriginX, OriginY, OriginZ}; }
};

class LintraSubCurve;

// A curve under construction. AddLine/AddArc start it, LineTo/ArcTo continue from its end.
// A wire takes it through LintraWire.Add, or closed through Loop and LintraWire.AddLoop.
class LintraCurve {
public:
  void AddLine(const lintra::XYZ& start, const lintra::XYZ& end);
  void LineTo(const lintra::XYZ& end);
  // Arc on the axis's circle from start to end; clockwise = the sense flag (false runs
  // counter-clockwise about the axis direction). Start equal to end gives a full circle.
  void AddArc(const LintraAxis& axis, const lintra::XYZ& start, const lintra::XYZ& end,
              bool clockwise);
  void ArcTo(const LintraAxis& axis, const lintra::XYZ& end, bool clockwise);
  // The loop item of the finished curve (the curve closed from its end to its start).
  std::shared_ptr<LintraSubCurve> Loop() const;

  // Read-back.
  const std::vector<lintra::Element>& Elements() const { return elements_; }
  bool Empty() const { return elements_.empty(); }
  // Appends a ready-made element (the offset engine builds curves this way).
  void Append(const lintra::Element& e);

private:
  // Continuing a curve that was never started raises error 91 (no current point).
  const lintra::XYZ& CurrentEnd() const;
  std::vector<lintra::Element> elements_;
};

// Display attributes of a shown wire. The colour is four Doubles; the strategies pass 0-255
// components and the display code 0-1 components: both read back as 0-1.
class LintraDisplay {
public:
  void Color(const std::vector<double>& rgba);
  void Colour(const std::vector<double>& rgba) { Color(rgba); }
  void Couleur(const std::vector<double>& rgba) { Color(rgba); }
  std::array<double, 4> Color() const { return color_; }

  void Width(double w) { width_ = w; }
  void Epaisseur(double w) { width_ = w; }
  double Width() const { return width_; }
  void Tolerance(double t) { tolerance_ = t; }
  double Tolerance() const { return tolerance_; }
  void Motif(long pattern) { pattern_ = pattern; }
  void Pattern(long pattern) { pattern_ = pattern; }
  long Pattern() const { return pattern_; }

private:
  std::array<double, 4> color_{1, 0, 0, 0};
  double width_ = 1;
  double tolerance_ = 5e-05;
  long pattern_ = 0;  // 0: solid
};

// Sub-items of a wire. Curves and loops are LintraSubCurve items, nested wires LintraSubWire.
class LintraWireItem {
public:
  enum class Kind { SubCurve, SubWire, Other };
  virtual ~LintraWireItem() = default;
  virtual Kind ItemKind() const { return Kind::Other; }
  // Records a standard-plane vector on the item (as LintraWire.Translate does on the wire);
  // the item's geometry does not move.
  void Move(const LintraPoint& v) { moves_.push_back(v.Value()); }
  void Move(const std::shared_ptr<LintraPoint>& v);
  const std::vector<lintra::XYZ>& Moves() const { return moves_; }

private:
  std::vector<lintra::XYZ> moves_;
};

class LintraSubCurve : public LintraWireItem {
public:
  Kind ItemKind() const override { return Kind::SubCurve; }
  lintra::Chain chain;
};

class LintraSubWire : public LintraWireItem {
public:
  Kind ItemKind() const override { return Kind::SubWire; }
  std::shared_ptr<LintraWire> wire;
};

// The container of a wire's sub-items, in the order they were added.
class LintraItems {
public:
  std::vector<std::shared_ptr<LintraWireItem>> items;
};

// An ordered set of curves and loops: the result of every profile conversion, the input and
// output of the offset engine, and what the display draws.
class LintraWire {
public:
  LintraWire();

  void Add(const LintraCurve& curve);
  void AddLoop(const std::shared_ptr<LintraSubCurve>& loop);
  // Appends any sub-item (a nested wire goes in as a LintraSubWire).
  void AddItem(const std::shared_ptr<LintraWireItem>& item);
  void AddWire(const std::shared_ptr<LintraWire>& wire);

  // The library's standard-plane call: the vector holds rotation angles (radians about X, Y,
  // Z) recorded on the wire for its display; the geometry is not moved. A turning wire built
  // in (radius, 0, axial) coordinates and a drilling wire built from the same ZX point thus
  // coincide.
  void Translate(const LintraPoint& v);
  void Translate(const std::shared_ptr<LintraPoint>& v);
  lintra::XYZ StdPlane() const { return stdPlane_; }

  // Prepares the wire for the offset engine; the wire keeps no derived state, so this only
  // checks that it can be read.
  void Update();

  // LintraWireCore: the container of sub-items.
  std::shared_ptr<LintraItems> Items() const { return items_; }

  // LintraShown: display attributes (none until set).
  void Display(const std::shared_ptr<LintraDisplay>& d) { display_ = d; }
  std::shared_ptr<LintraDisplay> Display() const { return display_; }

  // Read-back: every curve and loop in order, nested wires flattened in place.
  std::vector<lintra::Chain> Chains() const;
  // The same walk without copies.
  void VisitChains(const std::function<void(const lintra::Chain&)>& f) const;
  bool Empty() const;
  // Points along the wire, a chain after another, at most `step` apart (ends of elements
  // always included; a chain's points start at its first vertex).
  std::vector<std::vector<lintra::XYZ>> Sample(double step) const;

private:
  std::shared_ptr<LintraItems> items_;
  std::shared_ptr<LintraDisplay> display_;
  lintra::XYZ stdPlane_;
};
using LintraWireCore = LintraWire;
using LintraShown = LintraWire;

// Counting and fetching the sub-items of a container, from 1.
class LintraMove {
public:
  long Count(const std::shared_ptr<LintraItems>& container) const;
  // Error 9 outside 1..Count, 91 for a missing container.
  std::shared_ptr<LintraWireItem> Item(const std::shared_ptr<LintraItems>& container,
                                       long index) const;
};

// The toolpath object of an operation: it gives its wire. LintraPathEdit is the face through
// which a strategy puts the wire in.
class LintraPath {
public:
  std::shared_ptr<LintraWire> Wire() const { return wire_; }
  void SetWire(const std::shared_ptr<LintraWire>& w) { wire_ = w; }

private:
  std::shared_ptr<LintraWire> wire_;
};
using LintraPathEdit = LintraPath;
