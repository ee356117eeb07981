// Profile-to-wire conversions of the toolpath class: profile record collections become wires
// of the wire library (open curves, closed loops, turning wires) and helices become runs of
// short segments.
#include <cmath>

#include "geometry/ClassPoint.h"
#include "geometry/wire_routines.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"

namespace vektrajet {
namespace {

bool IsWireMarker(double t) { return t == -2 || t == -3 || t == -4 || t == -5; }

// Reads records of a collection strictly: a position outside it raises error 9, so a profile
// cut short fails the conversion instead of inventing points.
struct RecordReader {
  rt::ValueCollection& c;
  bool turning;  // record (x, y, z) read as wire (y, z, x)

  double v(long i) const { return c.Item(i); }
  // Point of the record whose type stands at i (values i+1 .. i+3).
  LintraPoint Pt(long i) const { return Make(i + 1); }
  // Centre of that record (values i+5 .. i+7).
  LintraPoint Ctr(long i) const { return Make(i + 5); }

  LintraPoint Make(long first) const {
    const double x = v(first), y = v(first + 1), z = v(first + 2);
    return turning ? LintraPoint(y, z, x) : LintraPoint(x, y, z);
  }
};

// Axis of an arc from centre K to its end E: about +Z in the milling plane; about wire Y
// through (K.X, 0, K.Z) for a turning wire. The radius is measured to the end point.
std::shared_ptr<LintraAxis> ArcAxis(const LintraPoint& K, const LintraPoint& E, bool turning) {
  if (!turning) {
    double r = rt::Checked(std::hypot(E.X - K.X, E.Y - K.Y));
    return CreeAxeZ(K, r);
  }
  auto axis = std::make_shared<LintraAxis>();
  axis->DirectionX = 0;
  axis->DirectionY = 1;
  axis->DirectionZ = 0;
  axis->OriginX = K.X;
  axis->OriginY = 0;
  axis->OriginZ = K.Z;
  axis->Radius = rt::Checked(std::hypot(E.X - K.X, E.Z - K.Z));
  return axis;
}

}  // namespace

GeomPtr ClassTraj::CreeCGeom(const std::vector<double>& vpoint) {
  try {
    auto cg = std::make_shared<ClassGeom>();
    for (double d : vpoint) cg->Add(d);
    return cg;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création d'une classe Geom", e.Description);
    return nullptr;
  }
}

void ClassTraj::ArcEnPoints(LintraCurve& C, const LintraPoint& S, const LintraPoint& K,
                            const LintraPoint& E, double h, double s, int& first) {
  try {
    double z = S.Z;
    const ClassPoint k(K.X, K.Y, z), p(S.X, S.Y, z);
    const double r = k.Distance(p);
    double a = k.Angle(p);
    const double turns = rt::Div(z - E.Z, h);
    double delta = 2 * rt::Atn(rt::Div(rt::Sqr((2 * r - s) * s), r - s));
    if (h < 0) delta = -delta;
    const int n = rt::CInt(rt::Fix(rt::Div(k2Pi * turns, delta)) + 1);
    const double dz = rt::Div(z - E.Z, n);
    delta = rt::Div(k2Pi * turns, n);
    for (int i = 1; i <= n; ++i) {
      a += delta;
      z -= dz;
      const lintra::XYZ P{K.X + r * std::cos(a), K.Y + r * std::sin(a), z};
      if (first != 0) {
        C.AddLine(S.Value(), P);
        first = 0;
      } else {
        C.LineTo(P);
      }
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Hélice", e.Description);
  }
}

namespace {

// The open-curve walk shared by CreeWire and CreeWireTour.
// An arc element that has shrunk to a point (its end on its start and on its centre, as a
// lead-in of length 0 leaves it) has no circle to stand on: it is drawn as the zero-length
// line it is, so that the path goes on from that point.
bool PointArc(const LintraPoint& S, const LintraPoint& K, const LintraPoint& E) {
  const auto d = [](const LintraPoint& a, const LintraPoint& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y, a.Z - b.Z);
  };
  return d(S, E) < 1e-9 && d(K, E) < 1e-9;
}

void WalkOpenCurves(ClassTraj& traj, ClassGeom& cg, LintraWire& wire, bool turning) {
  RecordReader rd{rt::Obj(cg.colGeom), turning};
  const long n = rd.c.Count();
  auto C = std::make_shared<LintraCurve>();
  for (long i = 9; i <= n; i += 8) {
    if (IsWireMarker(rd.v(i))) i += 8;
    const double t = rd.v(i - 8);
    if (IsWireMarker(t)) {
      // First vertex of a profile: the previous profile's curve is finished.
      if (i > 9) {
        wire.Add(*C);
        C = std::make_shared<LintraCurve>();
      }
      const LintraPoint S = rd.Pt(i), K = rd.Ctr(i), E = rd.Pt(i + 8);
      const double u = rd.v(i);
      if (u == 0 || ((u == 1 || u == -1) && PointArc(S, K, E))) {
        C->AddLine(S.Value(), E.Value());
      } else if (u == 7) {
        int first = 1;
        traj.ArcEnPoints(*C, S, K, E, rd.v(i + 4), 0.0001, first);
      } else {
        C->AddArc(*ArcAxis(K, E, turning), S.Value(), E.Value(), u != 1);
      }
      i += 8;
    } else {
      const LintraPoint S = rd.Pt(i - 8), K = rd.Ctr(i - 8), E = rd.Pt(i);
      if (t == 0 || ((t == 1 || t == -1) && PointArc(S, K, E))) {
        C->LineTo(E.Value());
      } else if (t == 1 || t == -1) {
        C->ArcTo(*ArcAxis(K, E, turning), E.Value(), t != 1);
      } else if (t == 7) {
        int first = 0;
        traj.ArcEnPoints(*C, S, K, E, rd.v(i - 4), 0.0001, first);
      }
      // Any other type adds nothing: the next element goes on from the previous end.
    }
  }
  wire.Add(*C);
}

}  // namespace

bool ClassTraj::CreeWire(ClassGeom& cg, LintraWire& wire) {
  try {
    WalkOpenCurves(*this, cg, wire, false);
    CouleurWire(wire, 255, 0, 0, 0);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création du Wire", e.Description);
    return false;
  }
}

bool ClassTraj::CreeWireTour(ClassGeom& cg, LintraWire& wire) {
  try {
    WalkOpenCurves(*this, cg, wire, true);
    DeplaceWire(wire, 0, 3.14159265358979 / 2, 3.14159265358979 / 2);
    CouleurWire(wire, 255, 0, 0, 0);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création du Wire", e.Description);
    return false;
  }
}

bool ClassTraj::CreeLoop(ClassGeom& cg, LintraWire& wire) {
  try {
    RecordReader rd{rt::Obj(cg.colGeom), false};
    const long n = rd.c.Count();
    auto C = std::make_shared<LintraCurve>();
    bool first = true;
    LintraPoint S;
    for (long i = 9; i <= n; i += 8) {
      if (first) {
        S = rd.Pt(i);
        i += 8;
      }
      // Only a -2 marker ends a loop; other markers read as vertices.
      if (rd.v(i) == -2) {
        wire.AddLoop(C->Loop());
        C = std::make_shared<LintraCurve>();
        first = true;
        continue;
      }
      const LintraPoint K = rd.Ctr(i - 8), E = rd.Pt(i);
      const double t = rd.v(i - 8);
      if (t == 0) {
        if (first)
          C->AddLine(S.Value(), E.Value());
        else
          C->LineTo(E.Value());
      } else {
        const auto axis = ArcAxis(K, E, false);
        if (first)
          C->AddArc(*axis, S.Value(), E.Value(), t != 1);
        else
          C->ArcTo(*axis, E.Value(), t != 1);
      }
      first = false;
    }
    wire.AddLoop(C->Loop());
    CouleurWire(wire, 255, 0, 0, 0);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création d'une Loop", e.Description);
    return false;
  }
}

}  // namespace vektrajet
