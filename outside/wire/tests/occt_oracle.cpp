/*
 * Converts lintra chains into Open CASCADE wires and faces, offsets them there with round joins,
 * and either reads the result back as lintra chains or just reports whether the offset succeeded.
 * OcctOffset does the whole trip in one call. The two runner classes split it: the constructor
 * builds the shape and the offset value, and Run repeats only the offset on that stored shape and
 * discards the result. Everything happens at z = 0, so source heights are dropped.
 */
#include "occt_oracle.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeCircle.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <cmath>

namespace wiretest {
namespace {

gp_Pnt P(const lintra::XYZ& p) { return gp_Pnt(p.x, p.y, 0); }

// Signed area, positive when counter-clockwise: the shoelace sum over the chords plus, for arcs,
// the circular segment between chord and arc. A full circle of radius 1 has a zero chord term and
// sw = 2*pi, which gives 0.5 * (2*pi - 0) = pi.
double AreaOf(const lintra::Chain& c) {
  double a = 0;
  for (const auto& e : c.elements) {
    a += (e.start.x * e.end.y - e.end.x * e.start.y) / 2;
    if (e.IsArc()) {
      double sw = e.SenseXY() * e.Sweep();
      a += 0.5 * e.radius * e.radius * (sw - std::sin(sw));
    }
  }
  return a;
}

TopoDS_Wire WireOf(const lintra::Chain& c) {
  BRepBuilderAPI_MakeWire mw;
  for (const auto& e : c.elements) {
    if (!e.IsArc()) {
      mw.Add(BRepBuilderAPI_MakeEdge(P(e.start), P(e.end)).Edge());
    } else if (e.IsFullCircle()) {
      // Two halves: Open CASCADE's offset does not take a closed one-edge circle well.
      Handle(Geom_TrimmedCurve) h1 = GC_MakeArcOfCircle(P(e.start), P(e.At(0.25)), P(e.At(0.5))).Value();
      Handle(Geom_TrimmedCurve) h2 = GC_MakeArcOfCircle(P(e.At(0.5)), P(e.At(0.75)), P(e.end)).Value();
      mw.Add(BRepBuilderAPI_MakeEdge(h1).Edge());
      mw.Add(BRepBuilderAPI_MakeEdge(h2).Edge());
    } else {
      // The midpoint selects which of the two arcs between the ends is meant, so sense and sweep
      // need not be passed.
      Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(P(e.start), P(e.At(0.5)), P(e.end)).Value();
      mw.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
    }
  }
  return mw.Wire();
}

// Our sign convention against Open CASCADE's: it offsets a face outwards for a positive value.
double OcctValue(const lintra::Chain& outer, double d) {
  // A positive d lies to the left of travel, which is inside a counter-clockwise boundary. With d
  // = 2 such a boundary gets -2 and shrinks, while a clockwise one gets +2 and grows.
  bool ccw = AreaOf(outer) > 0;
  return ccw ? -d : d;
}

// The first chain is the outer boundary and must exist; the rest become holes. Wires keep the
// direction of their chains, as nothing is reversed here.
TopoDS_Face FaceOf(const std::vector<lintra::Chain>& chains) {
  // The boundary counter-clockwise, holes clockwise, as a face expects.
  BRepBuilderAPI_MakeFace mf(WireOf(chains[0]), Standard_True);
  for (size_t i = 1; i < chains.size(); ++i) mf.Add(WireOf(chains[i]));
  return mf.Face();
}

// Appends one closed chain per non-empty wire, with elements in the order and direction of travel.
void ReadResult(const TopoDS_Shape& shape, std::vector<lintra::Chain>& out) {
  for (TopExp_Explorer wx(shape, TopAbs_WIRE); wx.More(); wx.Next()) {
    lintra::Chain chain;
    chain.closed = true;
    for (BRepTools_WireExplorer ex(TopoDS::Wire(wx.Current())); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = ex.Current();
      BRepAdaptor_Curve c(edge);
      double u0 = c.FirstParameter(), u1 = c.LastParameter();
      bool rev = edge.Orientation() == TopAbs_REVERSED;
      // A reversed edge is travelled from its last parameter to its first, so the ends swap.
      gp_Pnt a = c.Value(rev ? u1 : u0), b = c.Value(rev ? u0 : u1);
      if (c.GetType() == GeomAbs_Line) {
        lintra::Element e;
        e.start = {a.X(), a.Y(), 0};
        e.end = {b.X(), b.Y(), 0};
        chain.elements.push_back(e);
      } else if (c.GetType() == GeomAbs_Circle) {
        gp_Circ circ = c.Circle();
        lintra::Element e;
        e.kind = lintra::ElementKind::Arc;
        e.start = {a.X(), a.Y(), 0};
        e.end = {b.X(), b.Y(), 0};
        e.centre = {circ.Location().X(), circ.Location().Y(), 0};
        e.radius = circ.Radius();
        bool ccwParam = circ.Axis().Direction().Z() > 0;
        // Travel is clockwise when exactly one of two flips applies: a circle axis pointing down
        // or a reversed edge. Axis up and reversed gives true == true, clockwise; both flips
        // cancel out.
        e.clockwise = (ccwParam == rev);
        chain.elements.push_back(e);
      } else {
        // Other curve types are approximated by 200 chords, evenly spaced in parameter.
        const int n = 200;
        for (int k = 0; k < n; ++k) {
          double t0 = u0 + (u1 - u0) * k / n, t1 = u0 + (u1 - u0) * (k + 1) / n;
          if (rev) {
            // Walks down from u1: for the range 0 to 10, the first chord runs from 10 to 9.95.
            t0 = u1 - (u1 - u0) * k / n;
            t1 = u1 - (u1 - u0) * (k + 1) / n;
          }
          gp_Pnt p0 = c.Value(t0), p1 = c.Value(t1);
          lintra::Element e;
          e.start = {p0.X(), p0.Y(), 0};
          e.end = {p1.X(), p1.Y(), 0};
          chain.elements.push_back(e);
        }
      }
    }
    if (!chain.elements.empty()) out.push_back(std::move(chain));
  }
}

}  // namespace

// Returns false for an empty source, an offset that is not done or a Standard_Failure. Old
// contents of out are dropped in every case.
bool OcctOffset(const LintraWire& src, double d, std::vector<lintra::Chain>& out) {
  out.clear();
  auto chains = src.Chains();
  if (chains.empty()) return false;
  try {
    TopoDS_Face face = FaceOf(chains);
    BRepOffsetAPI_MakeOffset mo(face, GeomAbs_Arc);
    mo.Perform(OcctValue(chains[0], d));
    if (!mo.IsDone()) return false;
    ReadResult(mo.Shape(), out);
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

struct OcctOffsetRunner::Impl {
  TopoDS_Face face;
  double value = 0;
};

OcctOffsetRunner::OcctOffsetRunner(const LintraWire& src, double d) : impl_(new Impl) {
  auto chains = src.Chains();
  impl_->face = FaceOf(chains);
  impl_->value = OcctValue(chains[0], d);
}

OcctOffsetRunner::~OcctOffsetRunner() = default;

bool OcctOffsetRunner::Run() {
  try {
    BRepOffsetAPI_MakeOffset mo(impl_->face, GeomAbs_Arc);
    mo.Perform(impl_->value);
    return mo.IsDone();
  } catch (const Standard_Failure&) {
    return false;
  }
}

struct OcctOpenOffsetRunner::Impl {
  TopoDS_Wire wire;
  double value = 0;
};

OcctOpenOffsetRunner::OcctOpenOffsetRunner(const LintraWire& src, double d) : impl_(new Impl) {
  auto chains = src.Chains();
  impl_->wire = WireOf(chains[0]);
  // Only the first chain is used, and d goes in without the sign conversion of OcctValue.
  impl_->value = d;
}

OcctOpenOffsetRunner::~OcctOpenOffsetRunner() = default;

bool OcctOpenOffsetRunner::Run() {
  try {
    // The last argument asks for an open result instead of a closed contour around the wire.
    BRepOffsetAPI_MakeOffset mo(impl_->wire, GeomAbs_Arc, Standard_True);
    mo.Perform(impl_->value);
    return mo.IsDone();
  } catch (const Standard_Failure&) {
    return false;
  }
}

}  // namespace wiretest
