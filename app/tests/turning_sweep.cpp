// Every face of a turned part's section picked alone, as a turner does it in ardel's scripted
// session (the part inserted, an origin typed on its axis at one end, a turning phase, the part
// placed, the bar set, the face picked, the selection and the proposal confirmed, the phase
// coded), then the whole outside profile (the selection dialog's middle button), one line each:
// coded (the program run through rs274 in lathe mode to its end, every move held against the
// part's turned section with the tool's insert and every rapid against the bar still uncut),
// refused (the box that said so), or stopped by the control.
//
//   turning_sweep <part.step> <x> <y> <z> <a> <b> <c> [options]
//     --back            the origin moved to the part's other end (its Z turned round)
//     --bar R F         the bar's allowance on the radius and on the front face (mm; 1 1)
//     --jobs N          sessions run side by side (2)
//     --only I          only the face of index I (-1: the whole profile)
//     --profile-from I  the whole profile widened from face I (else from the longest outside face)
//     --presses N       the middle button pressed N times for it (2; fewer where it is disabled)
//     --fixtures DIR    writes our own turned parts as STEP files into DIR and stops
//
// x y z (mm) and a b c (degrees, about X then Y then Z) are the origin as typed in the
// coordinate-system dialog: its Z the turning axis, pointing out of the part at its front.
// Lines go to standard output after "SWEEP", tab-separated:
//   face  x y z (mm)  r z (mm, the section)  side  verdict  detail
// side: OUT or IN (a bore), PROFILE for the whole outside profile.
// verdict: CODED, CODED-WARNED, REFUSED, NO-PROGRAM (no program and no box), RS274-STOP,
// FAULT (a move into the part or a rapid into the uncut bar, or a word fault), UNCUT (the face
// left under material with no box saying so), SESSION-FAILED.
// Not a test: a tool to see a build's answers face by face.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/rs274_tour.h"
#include "app/tests/turning_words.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/FormeOutil.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"
#include "step_fixtures.h"

namespace fs = std::filesystem;
using ardel_session::Num;
using P2 = std::array<double, 2>;  // (r, z) in mm

namespace {

// A cut deeper than this into the part, or a rapid deeper into the bar, is a fault (mm).
constexpr double kTolPart = 0.02, kTolBar = 0.06;

gp_Trsf OriginFrame(const double o[6]) {
  gp_Trsf rx, ry, rz, t;
  rx.SetRotation(gp::OX(), o[3] * M_PI / 180);
  ry.SetRotation(gp::OY(), o[4] * M_PI / 180);
  rz.SetRotation(gp::OZ(), o[5] * M_PI / 180);
  t.SetTranslation(gp_Vec(o[0] / 1000, o[1] / 1000, o[2] / 1000));
  return t * rz * ry * rx;
}

// A number of the interpreter's output, read with a point whatever the locale.
double Lu(const std::string& t) {
  double v = 0;
  if (!rt::ParseNumber(t, v)) throw std::invalid_argument("not a number: " + t);
  return v;
}

std::string Plain(const std::string& t, size_t n = 300) { return ardel_session::UneLigne(t, n); }

// ---------------------------------------------------------------------------------------------
// The turned section: the part cut by half-planes through its axis at several angles, each cut
// a set of loops in (r, z); a point is in the turned part when it is in any of them (a slot
// leaves material at other angles, and the part turns).
class Section {
 public:
  explicit Section(const TopoDS_Shape& local) {
    Bnd_Box b;
    BRepBndLib::Add(local, b);
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    const double R = 2 * std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}) + 0.01;
    std::vector<double> signatures;
    for (int k = 0; k < 8; ++k) {
      const double t = k * M_PI / 4;
      const double c = std::cos(t), s = std::sin(t);
      BRepBuilderAPI_MakePolygon poly(gp_Pnt(0, 0, z0 - 0.001), gp_Pnt(R * c, R * s, z0 - 0.001),
                                      gp_Pnt(R * c, R * s, z1 + 0.001), gp_Pnt(0, 0, z1 + 0.001), true);
      BRepBuilderAPI_MakeFace face(poly.Wire(), true);
      BRepAlgoAPI_Common common(local, face.Face());
      if (!common.IsDone()) continue;
      std::vector<std::vector<P2>> loops;
      for (TopExp_Explorer w(common.Shape(), TopAbs_WIRE); w.More(); w.Next()) {
        std::vector<P2> loop;
        for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current())); e.More(); e.Next()) {
          BRepAdaptor_Curve cu(e.Current());
          GCPnts_QuasiUniformDeflection d(cu, 2e-7);
          if (!d.IsDone()) continue;
          std::vector<P2> pts;
          for (int i = 1; i <= d.NbPoints(); ++i) {
            const gp_Pnt p = d.Value(i);
            pts.push_back({(p.X() * c + p.Y() * s) * 1000, p.Z() * 1000});
          }
          if (e.Orientation() == TopAbs_REVERSED) std::reverse(pts.begin(), pts.end());
          for (const auto& p : pts)
            if (loop.empty() || std::hypot(loop.back()[0] - p[0], loop.back()[1] - p[1]) > 1e-6) loop.push_back(p);
        }
        if (loop.size() >= 3) loops.push_back(loop);
      }
      if (loops.empty()) continue;
      // The same section at another angle adds nothing.
      double sig = 0;
      for (const auto& l : loops)
        for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) sig += l[j][0] * l[i][1] - l[i][0] * l[j][1];
      sig = std::fabs(sig);
      bool same = false;
      for (double s2 : signatures) same = same || std::fabs(s2 - sig) < 1e-6 * std::max(1.0, sig);
      if (same) continue;
      signatures.push_back(sig);
      AddCut(loops);
    }
    if (cuts_.empty()) throw std::runtime_error("no section of the part through its axis");
    // A cut the boolean made short of the part: the bounding box reaches further.
    complete_ = rMax_ >= std::hypot(std::max(std::fabs(x0), std::fabs(x1)), 0.0) * 1000 - 0.05 &&
                zMin_ <= z0 * 1000 + 0.05 && zMax_ >= z1 * 1000 - 0.05;
  }

  // Positive: how deep inside the turned part; negative: how far outside (mm).
  double Signed(double r, double z) const {
    double best = -1e9;
    for (const auto& c : cuts_) best = std::max(best, c.Signed(std::fabs(r), z));
    return best;
  }
  double rMax() const { return rMax_; }
  double zMin() const { return zMin_; }
  double zMax() const { return zMax_; }
  bool Bore() const { return bore_; }
  bool Complete() const { return complete_; }

 private:
  struct Seg {
    P2 a, b;
  };
  struct Cut {
    std::vector<Seg> segs;
    double z0 = 0, h = 1;
    std::vector<std::vector<int>> buckets;
    double Signed(double r, double z) const {
      const int nb = static_cast<int>(buckets.size());
      const int k = std::clamp(static_cast<int>((z - z0) / h), 0, nb - 1);
      bool in = false;
      if (z >= z0 && z <= z0 + nb * h)
        for (int i : buckets[static_cast<size_t>(k)]) {
          const auto& s = segs[static_cast<size_t>(i)];
          if ((s.a[1] > z) != (s.b[1] > z) && r < (s.b[0] - s.a[0]) * (z - s.a[1]) / (s.b[1] - s.a[1]) + s.a[0]) in = !in;
        }
      double d = 1e9;
      for (int ring = 0; ring <= nb; ++ring) {
        if (ring > 0 && (ring - 1) * h > d) break;
        const int ks[2] = {k - ring, k + ring};
        for (int q = 0; q < (ring == 0 ? 1 : 2); ++q) {
          const int kk = ks[q];
          if (kk < 0 || kk >= nb) continue;
          for (int i : buckets[static_cast<size_t>(kk)]) {
            const auto& s = segs[static_cast<size_t>(i)];
            const double er = s.b[0] - s.a[0], ez = s.b[1] - s.a[1], l2 = er * er + ez * ez;
            const double t = l2 > 0 ? std::clamp(((r - s.a[0]) * er + (z - s.a[1]) * ez) / l2, 0.0, 1.0) : 0;
            d = std::min(d, std::hypot(r - s.a[0] - t * er, z - s.a[1] - t * ez));
          }
        }
      }
      return in ? d : -d;
    }
  };
  void AddCut(const std::vector<std::vector<P2>>& loops) {
    Cut c;
    double zlo = 1e9, zhi = -1e9;
    for (const auto& l : loops)
      for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
        c.segs.push_back({l[j], l[i]});
        zlo = std::min(zlo, l[i][1]);
        zhi = std::max(zhi, l[i][1]);
        rMax_ = std::max(rMax_, l[i][0]);
      }
    zMin_ = std::min(zMin_, zlo);
    zMax_ = std::max(zMax_, zhi);
    c.h = 0.5;
    c.z0 = zlo - c.h;
    const int nb = static_cast<int>((zhi - c.z0) / c.h) + 2;
    c.buckets.assign(static_cast<size_t>(nb), {});
    for (size_t i = 0; i < c.segs.size(); ++i) {
      const auto& s = c.segs[i];
      const int a = static_cast<int>((std::min(s.a[1], s.b[1]) - c.z0) / c.h);
      const int b = static_cast<int>((std::max(s.a[1], s.b[1]) - c.z0) / c.h);
      for (int k = std::max(0, a); k <= std::min(nb - 1, b); ++k) c.buckets[static_cast<size_t>(k)].push_back(static_cast<int>(i));
    }
    cuts_.push_back(std::move(c));
    // A bore: the axis outside the part somewhere along it.
    for (double z = zlo + 0.05; z < zhi; z += 0.1)
      if (cuts_.back().Signed(0.001, z) < 0) {
        // Inside the part's length, with material further out at that Z.
        for (double r = 0.01; r < rMax_; r += 0.1)
          if (cuts_.back().Signed(r, z) > 0) {
            bore_ = true;
            break;
          }
      }
  }
  std::vector<Cut> cuts_;
  double rMax_ = 0, zMin_ = 1e9, zMax_ = -1e9;
  bool bore_ = false, complete_ = true;
};

// ---------------------------------------------------------------------------------------------
// The bar as it is cut: cells of (r, z) still holding material.
class Barre {
 public:
  Barre(double rBar, double zFront, double zBack) : rBar_(rBar), zFront_(zFront) {
    z0_ = zBack - 3;
    nr_ = static_cast<int>(rBar / kH) + 2;
    nz_ = static_cast<int>((zFront - z0_) / kH) + 2;
    m_.assign(static_cast<size_t>(nr_) * static_cast<size_t>(nz_), 0);
    for (int j = 0; j < nz_; ++j)
      for (int i = 0; i < nr_; ++i)
        if (R(i) <= rBar && Z(j) <= zFront) At(i, j) = 1;
  }
  static constexpr double kH = 0.025;
  bool Full(double r, double z) const {
    r = std::fabs(r);
    if (r > rBar_ || z > zFront_) return false;
    if (z < z0_) return true;  // the bar goes on into the chuck
    const int i = static_cast<int>(r / kH), j = static_cast<int>((z - z0_) / kH);
    if (i >= nr_ || j >= nz_) return false;
    return m_[Idx(i, j)] != 0;
  }
  // Cells within `rad` of (r, z) emptied.
  void Clear(double r, double z, double rad) {
    Each(r, z, rad, [&](int i, int j, double) { At(i, j) = 0; });
  }
  // How deep a disc of radius rad at (r, z) goes into the material (mm; 0 none).
  double Depth(double r, double z, double rad) const {
    double d = 0;
    if (z - rad < z0_ && std::fabs(r) - rad < rBar_) d = std::max(d, std::min(rBar_ - std::fabs(r) + rad, z0_ - z + rad));
    const_cast<Barre*>(this)->Each(r, z, rad, [&](int i, int j, double dist) {
      if (m_[Idx(i, j)]) d = std::max(d, rad - dist + kH / 2);
    });
    return d;
  }
  // Every cell with r beyond the profile rc(z) (outside, `outside`) or within it, inside z0..z1.
  template <class F>
  void ClearBeyond(double za, double zb, F rc, bool outside) {
    for (int j = 0; j < nz_; ++j) {
      const double z = Z(j);
      if (z < za || z > zb) continue;
      const double lim = rc(z);
      for (int i = 0; i < nr_; ++i)
        if (outside ? R(i) >= lim : R(i) <= lim) At(i, j) = 0;
    }
  }
  double rBar() const { return rBar_; }

 private:
  double R(int i) const { return (i + 0.5) * kH; }
  double Z(int j) const { return z0_ + (j + 0.5) * kH; }
  size_t Idx(int i, int j) const { return static_cast<size_t>(j) * static_cast<size_t>(nr_) + static_cast<size_t>(i); }
  uint8_t& At(int i, int j) { return m_[Idx(i, j)]; }
  template <class F>
  void Each(double r, double z, double rad, F f) {
    r = std::fabs(r);
    const int i0 = std::max(0, static_cast<int>((r - rad) / kH) - 1), i1 = std::min(nr_ - 1, static_cast<int>((r + rad) / kH) + 1);
    const int j0 = std::max(0, static_cast<int>((z - rad - z0_) / kH) - 1),
              j1 = std::min(nz_ - 1, static_cast<int>((z + rad - z0_) / kH) + 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const double dist = std::hypot(R(i) - r, Z(j) - z);
        if (dist <= rad) f(i, j, dist);
      }
  }
  double rBar_, zFront_, z0_ = 0;
  int nr_ = 0, nz_ = 0;
  std::vector<uint8_t> m_;
};

// ---------------------------------------------------------------------------------------------
// The faces of the section, each with points of it in (r, z) and its normal there.
struct Face {
  int index = 0;
  gp_Pnt p;       // a point inside it, the part's frame (m)
  P2 rz{};        // that point in the section
  std::vector<std::array<double, 4>> samples;  // r, z, nr, nz
  std::vector<gp_Pnt> points;                  // the same in the part's frame (m)
  bool inside = false;
  std::vector<std::string> buttons;  // the selection dialog's, before OK
  std::string side() const { return buttons.empty() ? (inside ? "IN" : "OUT") : "PROFILE"; }
};

std::vector<Face> SectionFaces(const TopoDS_Shape& part, const gp_Trsf& toLocal, const Section& sec) {
  std::vector<Face> out;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(part, TopAbs_FACE, faces);
  const gp_Ax1 axis = gp::OZ().Transformed(toLocal.Inverted());
  const gp_Lin axisLine(axis);
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face f = TopoDS::Face(faces(i));
    BRepAdaptor_Surface s(f);
    bool turned = false;
    auto onAxis = [&](const gp_Ax1& a) {
      return a.Direction().IsParallel(axis.Direction(), 1e-6) && axisLine.Distance(a.Location()) < 1e-7;
    };
    switch (s.GetType()) {
      case GeomAbs_Plane: turned = s.Plane().Axis().Direction().IsParallel(axis.Direction(), 1e-6); break;
      case GeomAbs_Cylinder: turned = onAxis(s.Cylinder().Axis()); break;
      case GeomAbs_Cone: turned = onAxis(s.Cone().Axis()); break;
      case GeomAbs_Torus: turned = onAxis(s.Torus().Axis()); break;
      case GeomAbs_Sphere: turned = axisLine.Distance(s.Sphere().Location()) < 1e-7; break;
      case GeomAbs_SurfaceOfRevolution: turned = onAxis(s.AxeOfRevolution()); break;
      default: break;
    }
    if (!turned) continue;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    Face fa;
    fa.index = i;
    bool first = true;
    for (int a = 0; a <= 16; ++a)
      for (int b = 0; b <= 16; ++b) {
        // The middle first: the point the face is named by.
        const double ta = a == 0 ? 0.5 : (a - 0.5) / 16, tb = b == 0 ? 0.5 : (b - 0.5) / 16;
        const gp_Pnt2d uv(u0 + ta * (u1 - u0), v0 + tb * (v1 - v0));
        BRepClass_FaceClassifier c(f, uv, 1e-9);
        if (c.State() != TopAbs_IN) continue;
        BRepLProp_SLProps pr(s, uv.X(), uv.Y(), 1, 1e-9);
        if (!pr.IsNormalDefined()) continue;
        gp_Dir n = pr.Normal();
        if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
        const gp_Pnt q = pr.Value().Transformed(toLocal);
        const gp_Dir nl = n.Transformed(toLocal);
        const double r = std::hypot(q.X(), q.Y());
        double nr = 0;
        if (r > 1e-9) nr = (nl.X() * q.X() + nl.Y() * q.Y()) / r;
        const std::array<double, 4> smp = {r * 1000, q.Z() * 1000, nr, nl.Z()};
        if (first) {
          fa.p = pr.Value();
          fa.rz = {smp[0], smp[1]};
          fa.samples.insert(fa.samples.begin(), smp);
          fa.points.insert(fa.points.begin(), pr.Value());
          first = false;
        } else {
          fa.samples.push_back(smp);
          fa.points.push_back(pr.Value());
        }
      }
    if (first) continue;
    // Outside when air runs from just off it out to beyond the part; inside when it runs to
    // the axis; neither (a slot's floor, a face under others): not a face of the section.
    const auto& m = fa.samples.front();
    const double r = m[0] + 0.05 * m[2], z = m[1] + 0.05 * m[3];
    auto clear = [&](double from, double to) {
      const double step = from < to ? 0.05 : -0.05;
      for (double x = from; step > 0 ? x <= to : x >= to; x += step)
        if (sec.Signed(x, z) > 0.001) return false;
      return true;
    };
    if (sec.Signed(r, z) > 0.001) continue;
    if (clear(r, sec.rMax() + 1))
      fa.inside = false;
    else if (clear(r, 0))
      fa.inside = true;
    else
      continue;
    out.push_back(fa);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The program against the section and the bar, as rs274 ran it.

struct Block {
  std::string op;
  bool contour = false;  // a roughing cycle's contour block (the control roughs down to it)
  double u = 0, w = 0;   // that cycle's allowances (U on the diameter)
  int cycle = -1;        // which cycle
};

struct Tool {
  double nose = 0;
  nc::FormeOutil shape;
  double drill = 0;  // a drill's radius
  double pointe = 118;  // its point's angle (degrees)
};

struct Verdict {
  std::vector<std::string> faults;
  std::map<std::string, int> cutsInto;  // operation -> count, for the summary
  double left = -1;                     // the most material left over the picked faces (mm)
  std::string leftWhere;
};

// (r, z) of the nose's centre from the point the control drives: under compensation the centre
// itself; otherwise the insert's imaginary tip, whose nose touches a diameter and a face.
Verdict Hold(const ModeleDocument& d, const fs::path& programme, const fs::path& canon, const Section& sec,
             double rBar, double zFront, const std::vector<const Face*>& faces) {
  Verdict v;
  // Blocks by number: their operation, and whether in a roughing cycle's contour.
  std::map<long, Block> blocks;
  struct Cycle {
    long p = 0, q = 0;
    double u = 0, w = 0;
  };
  std::vector<Cycle> cycles;
  {
    std::string op;
    std::ifstream in(programme);
    std::vector<std::pair<long, std::string>> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.size() < 2 || l[0] != 'N') continue;
      lines.push_back({std::atol(l.c_str() + 1), l});
    }
    for (const auto& [n, l] : lines) {
      if (const auto p = l.find("(OPERATION "); p != std::string::npos) op = l.substr(p + 11, l.find(')', p) - p - 11);
      blocks[n].op = op;
      const std::string mots = l.substr(0, l.find('('));
      const auto g = mots.find("G71");
      double P = 0, Q = 0, U = 0, W = 0;
      if (g != std::string::npos && ardel_session::Mot(mots.substr(g + 3), 'P', P) &&
          ardel_session::Mot(mots.substr(g + 3), 'Q', Q)) {
        ardel_session::Mot(mots.substr(g + 3), 'U', U);
        ardel_session::Mot(mots.substr(g + 3), 'W', W);
        cycles.push_back({static_cast<long>(P), static_cast<long>(Q), U, W});
      }
    }
    for (size_t c = 0; c < cycles.size(); ++c)
      for (auto& [n, b] : blocks)
        if (n >= cycles[c].p && n <= cycles[c].q) {
          b.contour = true;
          b.u = cycles[c].u, b.w = cycles[c].w;
          b.cycle = static_cast<int>(c);
        }
  }
  std::map<int, Tool> tools;
  for (const auto& t : *d.Outils) {
    if (!t) continue;
    Tool o;
    o.nose = std::max(0.0, t->RayonBec);
    o.shape = nc::FormeDe(*t);
    const std::string& sf = t->SousFamilOutil;
    if (!o.shape.connue && t->TypePlaquette.empty() && sf.rfind("G", 0) != 0 && sf.rfind("TR", 0) != 0 &&
        sf.rfind("FI", 0) != 0)
      o.drill = t->Diametre / 2, o.pointe = t->AnglePointe > 0 && t->AnglePointe < 180 ? t->AnglePointe : 118;
    tools[t->NumOutil] = o;
  }
  // Which operations work from inside the part.
  std::set<std::string> insideOps;
  for (const auto& op : *d.Operations) {
    if (!op) continue;
    int type = 0;
    for (const auto& e : *d.Entites)
      if (e && e->IDEU == op->IDEU) type = e->TypeEU;
    bool in = false;
    for (int t : {103, 105, 106, 108, 111, 113, 115}) in = in || type == t;
    if (in || op->Typoper >= 140) insideOps.insert(Majuscules(op->NomEU + " " + op->NomOper));
  }

  Barre barre(rBar, zFront, sec.zMin());
  static const std::regex rn(R"(^\s*\d+\s+N(\d+))");
  Tool tool;
  bool comp = false;
  std::vector<rs274_tour::Mouvement> contour;  // the current cycle's contour, as run
  int cycle = -1;
  auto endCycle = [&] {
    if (contour.empty()) return;
    const Cycle& c = cycles[static_cast<size_t>(cycle)];
    const bool outside = c.u >= 0;
    std::vector<P2> pts;
    for (const auto& m : contour)
      for (const auto& p : rs274_tour::Echantillons(m)) pts.push_back({p[0] + c.u / 2, p[1] + c.w});
    double za = 1e9, zb = -1e9;
    for (const auto& p : pts) za = std::min(za, p[1]), zb = std::max(zb, p[1]);
    // The cycle roughs everything beyond its contour, pockets included, from its start.
    barre.ClearBeyond(za, zb, [&](double z) {
      double lim = outside ? -1e9 : 1e9;
      for (size_t i = 1; i < pts.size(); ++i) {
        const auto &a = pts[i - 1], &b = pts[i];
        if ((a[1] - z) * (b[1] - z) > 0) continue;
        const double r = std::fabs(b[1] - a[1]) < 1e-12 ? (outside ? std::max(a[0], b[0]) : std::min(a[0], b[0]))
                                                        : a[0] + (b[0] - a[0]) * (z - a[1]) / (b[1] - a[1]);
        lim = outside ? std::max(lim, r) : std::min(lim, r);
      }
      return lim;
    }, outside);
    contour.clear();
  };
  std::string lastOp;
  int faultsHere = 0;
  std::ifstream in(canon);
  std::vector<std::string> canonLines;
  for (std::string l; std::getline(in, l);) canonLines.push_back(l);
  // Parsed motions, one per canonical line that moves.
  double r0 = 0, z0 = 0;
  for (const std::string& l : canonLines) {
    if (l.find("cutter radius compensation on") != std::string::npos) comp = true;
    if (l.find("cutter radius compensation off") != std::string::npos) comp = false;
    if (const auto p = l.find("CHANGE_TOOL("); p != std::string::npos && l.find("START_CHANGE") == std::string::npos) {
      const int n = std::atoi(l.c_str() + p + 12);
      tool = tools.count(n) ? tools[n] : Tool{};
    }
    const bool moves = l.find("STRAIGHT_") != std::string::npos || l.find("ARC_FEED") != std::string::npos;
    if (!moves) continue;
    std::smatch m;
    long n = -1;
    if (std::regex_search(l, m, rn)) n = std::stol(m[1]);
    const Block b = n >= 0 && blocks.count(n) ? blocks[n] : Block{};
    rs274_tour::Mouvement mo;
    {
      static const std::regex droit(R"((STRAIGHT_FEED|STRAIGHT_TRAVERSE)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
      static const std::regex arc(R"(ARC_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+), (-?\d+),)");
      std::smatch x;
      mo.r0 = r0, mo.z0 = z0, mo.ligne = l;
      if (std::regex_search(l, x, droit)) {
        mo.rapide = x[1] == "STRAIGHT_TRAVERSE";
        mo.r1 = Lu(x[2]);
        mo.z1 = Lu(x[4]);
      } else if (std::regex_search(l, x, arc)) {
        mo.arc = true;
        mo.z1 = Lu(x[1]);
        mo.r1 = Lu(x[2]);
        mo.zc = Lu(x[3]);
        mo.rc = Lu(x[4]);
        mo.sens = std::stoi(x[5]);
      } else {
        continue;
      }
      r0 = mo.r1, z0 = mo.z1;
    }
    if (b.cycle != cycle && cycle >= 0) endCycle();
    if (b.contour) {
      cycle = b.cycle;
      contour.push_back(mo);
    } else {
      cycle = -1;
    }
    if (b.op != lastOp) faultsHere = 0, lastOp = b.op;
    // The tool change's own travel to the turret's place, far from everything, and the turret's
    // first move home from where the interpreter starts (a block of no number).
    if (mo.r1 >= 400 || mo.r0 >= 400 || n < 0) continue;
    const bool inside = insideOps.count(b.op) > 0;
    const double s = inside ? -1 : 1;
    const double nose = tool.nose;
    const auto samples = rs274_tour::Echantillons(mo);
    double worstPart = 0, worstBar = 0, worstEdge = 0;
    P2 wherePart{}, whereBar{}, whereEdge{};
    for (size_t k = 0; k < samples.size(); k += 2) {
      double r = samples[k][0], z = samples[k][1];
      if (b.contour) r += b.u / 2, z += b.w;  // U is negative in a bore
      // The nose's centre.
      double cr = r, cz = z;
      if (!comp && tool.shape.connue) cr = r + s * nose, cz = z + nose;
      const double rad = tool.drill > 0 ? 0 : (tool.shape.connue ? nose : 0);
      const double into = sec.Signed(cr, cz) + rad;
      if (into > worstPart) worstPart = into, wherePart = {r, z};
      // A drill on the axis: its point's cone from its tip, then its body.
      if (tool.drill > 0 && k % 4 == 0) {
        const double cot = 1 / std::tan(tool.pointe * M_PI / 360);
        const int nq = std::max(1, static_cast<int>(tool.drill / 0.05));
        for (int iq = 0; iq <= nq; ++iq) {
          const double q = tool.drill * iq / nq;
          for (double up = 0; up <= 5; up += iq < nq ? 10 : 0.1) {
            const double pz = z + q * cot + up;
            if (const double dd = sec.Signed(q, pz); dd > worstEdge) worstEdge = dd, whereEdge = {q, pz};
            if (!mo.rapide) barre.Clear(q, pz, 0.06);
          }
        }
      }
      // The insert's edges, from its sharp tip.
      if (tool.shape.connue && k % 4 == 0) {
        const auto& f = tool.shape;
        double br = f.coupe[0] + f.arriere[0], bz = f.coupe[1] + f.arriere[1];
        const double bl = std::hypot(br, bz);
        br /= bl, bz /= bl;
        const double half = std::acos(std::clamp(f.coupe[0] * f.arriere[0] + f.coupe[1] * f.arriere[1], -1.0, 1.0)) / 2;
        const double back = nose / std::sin(half);
        const double tr = cr - s * br * back, tz = cz - bz * back;
        for (const double* e : {f.coupe, f.arriere})
          for (double t = f.debut + 0.05; t <= f.longueur; t += 0.1) {
            const double pr = tr + s * e[0] * t, pz = tz + e[1] * t;
            if (const double dd = sec.Signed(pr, pz); dd > worstEdge) worstEdge = dd, whereEdge = {pr, pz};
            // What the insert's edges pass through is cut (or crashed into) as well.
            if (!mo.rapide && !b.contour) barre.Clear(pr, pz, 0.06);
          }
      }
      if (mo.rapide) {
        // A pointed tool: its point more than the tolerance inside the bar every way.
        const double t = kTolBar;
        const double bar = rad > t ? barre.Depth(cr, cz, rad - t)
                                   : (barre.Full(cr, cz) && barre.Full(cr + t, cz) && barre.Full(cr - t, cz) &&
                                              barre.Full(cr, cz + t) && barre.Full(cr, cz - t)
                                          ? t
                                          : 0.0);
        if (bar > worstBar) worstBar = bar, whereBar = {r, z};
      } else if (!b.contour) {
        barre.Clear(cr, cz, std::max(rad, 0.03));
      }
    }
    auto where = [](const P2& p) { return " at X" + Num(std::round(p[0] * 2000) / 1000) + " Z" + Num(std::round(p[1] * 1000) / 1000); };
    const std::string block = n >= 0 ? "N" + std::to_string(n) : "?";
    const std::string kind = b.contour ? "roughing contour (with its allowance)" : (mo.rapide ? "rapid" : "cut");
    if (faultsHere < 3) {
      if (worstPart > kTolPart) {
        v.faults.push_back(b.op + " " + block + ": " + kind + " " + Num(std::round(worstPart * 1000) / 1000) +
                           " mm into the part (nose)" + where(wherePart));
        ++faultsHere;
      } else if (worstEdge > kTolPart) {
        v.faults.push_back(b.op + " " + block + ": " + kind + " " + Num(std::round(worstEdge * 1000) / 1000) +
                           (tool.drill > 0 ? " mm into the part (drill's point or body)" : " mm into the part (insert's edge)") + where(whereEdge));
        ++faultsHere;
      } else if (worstBar > 0) {
        v.faults.push_back(b.op + " " + block + ": rapid " + Num(std::round(worstBar * 1000) / 1000) +
                           " mm into the uncut bar" + where(whereBar));
        ++faultsHere;
      }
    }
  }
  if (cycle >= 0) endCycle();
  // What is left over the picked faces: along the normal, from their points clear of their ends
  // by more than a nose (an inner corner keeps the nose's round).
  double nose = 0;
  for (const auto& [n, t] : tools) nose = std::max(nose, t.nose);
  for (const Face* face : faces) {
    double zlo = 1e9, zhi = -1e9, rlo = 1e9, rhi = -1e9;
    for (const auto& s : face->samples)
      zlo = std::min(zlo, s[1]), zhi = std::max(zhi, s[1]), rlo = std::min(rlo, s[0]), rhi = std::max(rhi, s[0]);
    const bool alongZ = zhi - zlo > rhi - rlo;
    const double lo = alongZ ? zlo : rlo, hi = alongZ ? zhi : rhi, m = std::min(nose + 0.1, (hi - lo) / 3);
    double most = -1, least = 1e9;
    std::string where;
    for (const auto& s : face->samples) {
      const double x = alongZ ? s[1] : s[0];
      if (x < lo + m || x > hi - m) continue;
      double t = 0.02;
      while (t < 6 && barre.Full(s[0] + t * s[2], s[1] + t * s[3])) t += Barre::kH / 2;
      least = std::min(least, t - 0.02);
      if (t - 0.02 > most) {
        most = t - 0.02;
        where = "face " + std::to_string(face->index) + " at r " + Num(std::round(s[0] * 1000) / 1000) + " z " +
                Num(std::round(s[1] * 1000) / 1000);
      }
    }
    // Of a whole profile, the faces its program worked on (the others lie outside the loop
    // picked, or are left whole, which its boxes say).
    if (faces.size() > 1 && least > 0.3) continue;
    if (most > v.left) v.left = most, v.leftWhere = where;
  }
  return v;
}

// The program for rs274 as the lathe tests give it, and the cycles LinuxCNC writes otherwise:
// an axial peck drilling (G74 R / G74 Z Q F) becomes its feed to the bottom and its rapid back
// to where it started; a thread's cycle (G76) is left out, its passes are the control's own.
std::string LatheProgram(const fs::path& programme) {
  // The drilling cycles are turned into moves before the shared conversion, which leaves every
  // cycle's block out.
  std::ostringstream brut;
  double z = 0;
  for (const std::string& l : rt::ReadLines(programme)) {
    const std::string mots = l.substr(0, l.find('('));
    const std::string n = mots.rfind('N', 0) == 0 ? mots.substr(0, mots.find(' ')) : "";
    if (mots.find("G74") != std::string::npos) {
      double zb = 0, f = 0;
      if (!ardel_session::Mot(mots, 'Z', zb)) continue;
      const bool feed = ardel_session::Mot(mots, 'F', f);
      brut << n << " G1 Z" << Num(zb) << (feed ? " F" + Num(f) : "") << "\n" << n << " G0 Z" << Num(z) << "\n";
      continue;
    }
    double v = 0;
    if (mots.find("G76") == std::string::npos && ardel_session::Mot(mots, 'Z', v)) z = v;
    brut << l << "\n";
  }
  const fs::path converti = fs::path(programme).replace_extension(".cycles.nc");
  {
    std::ofstream f(converti, std::ios::binary);
    f << brut.str();
  }
  return rs274_tour::VersLinuxCnc(converti);
}

// The interpreter's tool table for a lathe: each tool's nose (its diameter twice the nose
// radius, what the control compensates by), a drill's own diameter.
void WriteLatheTable(const ModeleDocument& d, const fs::path& file, double scale = 1) {
  std::map<int, double> diam;
  for (const auto& t : *d.Outils) {
    if (!t) continue;
    const double dd = t->RayonBec > 0 ? 2 * t->RayonBec * scale : t->Diametre;
    diam.emplace(t->NumOutil, dd);
  }
  std::ofstream table(file);
  table << std::fixed << std::setprecision(9);
  int pocket = 0;
  for (const auto& [n, dd] : diam) table << "T" << n << " P" << ++pocket << " Z0 D" << dd / 25.4 << " ;\n";
}


struct Setup {
  fs::path step;
  double o[6];
  double surepR = 1, surepZ = 1;
  const std::vector<Face>* faces = nullptr;  // every face of the section
};

std::string SweepOnce(const Setup& su, const Face& f, const fs::path& work, const Section& sec);

// The session again where the script, not the system, stood in the way: the face named at a
// point that lies on two faces (another of its points then), the middle button pressed once
// more than the loop allows.
std::string Sweep(const Setup& su, Face f, const fs::path& work, const Section& sec) {
  std::string r = SweepOnce(su, f, work, sec);
  if (r.find("lies on 2 faces") != std::string::npos) {
    // Its points from the middle of its section outwards.
    double cr = 0, cz = 0;
    for (const auto& s : f.samples) cr += s[0] / f.samples.size(), cz += s[1] / f.samples.size();
    std::vector<size_t> order(f.samples.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return std::hypot(f.samples[a][0] - cr, f.samples[a][1] - cz) < std::hypot(f.samples[b][0] - cr, f.samples[b][1] - cz);
    });
    for (size_t k = 0; k < order.size() && k < 60 && r.find("lies on 2 faces") != std::string::npos; k += 3) {
      f.p = f.points[order[k]];
      f.rz = {f.samples[order[k]][0], f.samples[order[k]][1]};
      r = SweepOnce(su, f, work, sec);
    }
  }
  while (r.find("bSBoucle is disabled") != std::string::npos && !f.buttons.empty()) {
    f.buttons.pop_back();
    r = SweepOnce(su, f, work, sec);
    // The verdict's own words after it, the presses told in front of them.
    const size_t tab = r.find('\t');
    if (tab != std::string::npos && r.find("bSBoucle is disabled") == std::string::npos)
      r.insert(tab + 1, "(the middle button widens " + std::to_string(f.buttons.size()) + " time(s)) ");
  }
  return r;
}

std::string SweepOnce(const Setup& su, const Face& f, const fs::path& work, const Section& sec) {
  const fs::path dir = work / ("face" + std::to_string(f.index) + (f.buttons.empty() ? "" : "p"));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy_file(su.step, dir / "piece.step");
  const std::string comp = "piece-1";
  const double* o = su.o;
  std::ostringstream s;
  s << "new assembly\n"
    << "insert component piece.step\n"
    << "name face " << comp << " " << Num(f.p.X()) << " " << Num(f.p.Y()) << " " << Num(f.p.Z()) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(o[0]) << " tbY=" << Num(o[1]) << " tbZ=" << Num(o[2]) << " tbA=" << Num(o[3])
    << " tbB=" << Num(o[4]) << " tbC=" << Num(o[5]) << " button bOK\n"
    << "insert coordsys\n"
    << "save as essai.SLDASM\n"
    << "dialog button bPhase_1 button bOK\n"
    << "command Gestion des Phases\n"
    << "select coordsys G54\n"
    << "select component " << comp << " append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=" << comp << " button bBrut_1 tbSurepYm=" << Num(su.surepR)
    << " tbSurepZp=" << Num(su.surepZ) << " button bOK\n"
    << "command Gestion des Phases\n"
    << "select face " << comp << " Choisie\n"
    << "dialog";
  for (const auto& b : f.buttons) s << " button " << b;
  s << " button bOK\ndialog button OK\n"
    << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n"
    << "save\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  if (!fin.finie || !fin.normale || fin.code != 0)
    return "SESSION-FAILED\tcode " + std::to_string(fin.code) + " " + Plain(fin.erreurs, 200) + " " +
           Plain(fin.log.substr(fin.log.size() > 300 ? fin.log.size() - 300 : 0));
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".nc" || e.path().extension() == ".ngc") programme = e.path();
  const std::string critical = ardel_session::PremiereBoite(fin.log, {16}, 400), warning = ardel_session::PremiereBoite(fin.log, {48}, 400), any = ardel_session::PremiereBoite(fin.log, {}, 400);
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  std::string ops;
  for (const auto& op : *d->Operations)
    if (op) ops += (ops.empty() ? "" : ", ") + op->NomEU + " " + op->NomOper + (op->Etat != 0 ? " (Etat " + std::to_string(op->Etat) + ")" : "");
  if (programme.empty()) {
    if (any.empty()) return "NO-PROGRAM\tno box; operations: " + (ops.empty() ? "none" : ops);
    return "REFUSED\t" + any + "; operations: " + (ops.empty() ? "none" : ops);
  }
  const double rBar = sec.rMax() + su.surepR;
  std::vector<std::string> faults;
  for (const auto& w : turning_words::Check(*d, programme, 2 * rBar)) faults.push_back("words: " + w);
  {
    std::ofstream t(dir / "tour.ngc", std::ios::binary);
    t << LatheProgram(programme);
  }
  WriteLatheTable(*d, dir / "outils.tbl");
  int status = rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt");
  std::string stop;
  if (status != 0 || ardel_session::Read(dir / "canon.txt").find("PROGRAM_END") == std::string::npos) {
    stop = Plain(ardel_session::Read(dir / "rs274.txt"));
    // A concave round of exactly the nose's radius under compensation: the control stops, yet
    // the path is whole; the moves are held at 0.99 of the nose so that the rest is judged.
    if (stop.find("Tool radius not less than arc radius") == std::string::npos)
      return "RS274-STOP\t" + stop + "; operations: " + ops;
    WriteLatheTable(*d, dir / "outils.tbl", 0.99);
    status = rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt");
    if (status != 0 || ardel_session::Read(dir / "canon.txt").find("PROGRAM_END") == std::string::npos)
      return "RS274-STOP\t" + stop + "; at 0.99 of the nose too: " + Plain(ardel_session::Read(dir / "rs274.txt")) +
             "; operations: " + ops;
  }
  // The faces the pick is to turn: itself, or every face on its side for the whole profile.
  std::vector<const Face*> picked;
  if (f.buttons.empty())
    picked.push_back(&f);
  else if (su.faces)
    for (const auto& g : *su.faces)
      // Not the back face: the bar goes on behind it into the chuck, it is parted later.
      if (g.buttons.empty() && g.inside == f.inside &&
          !(g.samples.front()[3] < -0.9 && g.samples.front()[1] < sec.zMin() + 1e-3))
        picked.push_back(&g);
  const Verdict v = Hold(*d, programme, dir / "canon.txt", sec, rBar, su.surepZ, picked);
  std::string left;
  if (v.left >= 0)
    left = "left " + Num(std::round(v.left * 1000) / 1000) + " mm over " + (f.buttons.empty() ? "the face" : v.leftWhere);
  for (const auto& x : v.faults) faults.push_back(x);
  if (!stop.empty()) {
    std::string rest = faults.empty() ? "moves clean, " + left : "";
    for (size_t i = 0; i < faults.size() && i < 3; ++i) rest += (i ? " | " : "") + faults[i];
    const std::string boxes = critical.empty() ? warning : critical;
    return "RS274-STOP\t" + stop + "; at 0.99 of the nose it runs to its end: " + rest +
           (boxes.empty() ? "" : " || box " + boxes) + "; operations: " + ops;
  }
  const std::string boxes = critical.empty() ? warning : critical;
  if (!faults.empty()) {
    std::string t;
    for (size_t i = 0; i < faults.size() && i < 4; ++i) t += (i ? " | " : "") + faults[i];
    if (faults.size() > 4) t += " | (" + std::to_string(faults.size()) + " faults)";
    return "FAULT\t" + t + (boxes.empty() ? "" : " || box " + boxes) + "; operations: " + ops;
  }
  if (v.left >= std::min(su.surepR, su.surepZ) - 0.05 && boxes.empty())
    return "UNCUT\t" + left + ", no box; operations: " + ops;
  if (!boxes.empty()) return "CODED-WARNED\t" + boxes + (left.empty() ? "" : "; " + left) + "; operations: " + ops;
  return "CODED\t" + left + "; operations: " + ops;
}

// Our own turned parts as STEP files, front face at the origin, the part along -Z.
void WriteFixtures(const fs::path& dir) {
  fs::create_directories(dir);
  using stepfix::Turned;
  const std::pair<const char*, Turned> parts[] = {
      {"screw", Turned::Screw},           {"rod", Turned::Rod},
      {"shaft", Turned::Shaft},           {"slotted_screw", Turned::SlottedScrew},
      {"domed_screw", Turned::DomedScrew}, {"small_shaft", Turned::SmallShaft},
      {"small_shaft_split_head", Turned::SmallShaftSplitHead}, {"flange", Turned::Flange}};
  for (const auto& [name, t] : parts)
    stepfix::WriteTurnedPart((dir / (std::string(name) + ".step")).string(), t, {0, 0, 0}, {0, 0, -1}, {1, 0, 0});
  userparts::WriteStep(userparts::Pin(), (dir / "pin.step").string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--fixtures") {
    WriteFixtures(argv[2]);
    return 0;
  }
  if (argc < 8) {
    std::cerr << "turning_sweep <part.step> <x> <y> <z> <a> <b> <c> [--back] [--bar R F] [--jobs N] [--only I]\n"
                 "turning_sweep --fixtures DIR\n";
    return 2;
  }
  Setup su;
  su.step = fs::absolute(argv[1]);
  for (int i = 0; i < 6; ++i) su.o[i] = std::atof(argv[2 + i]);
  int jobs = 2;
  bool back = false, only = false;
  int onlyIndex = 0, profileFrom = 0, presses = 2;
  for (int i = 8; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--back") back = true;
    else if (a == "--bar" && i + 2 < argc) su.surepR = std::atof(argv[++i]), su.surepZ = std::atof(argv[++i]);
    else if (a == "--jobs" && i + 1 < argc) jobs = std::atoi(argv[++i]);
    else if (a == "--only" && i + 1 < argc) only = true, onlyIndex = std::atoi(argv[++i]);
    else if (a == "--profile-from" && i + 1 < argc) profileFrom = std::atoi(argv[++i]);
    else if (a == "--presses" && i + 1 < argc) presses = std::atoi(argv[++i]);
  }
  const TopoDS_Shape part = part_check::ReadStep(su.step);
  if (back) {
    // The origin at the far end of the part, its Z turned round (a half turn about its own X).
    const gp_Trsf toLocal = OriginFrame(su.o).Inverted();
    const Section sec(part.Moved(TopLoc_Location(toLocal)));
    const gp_Pnt far = gp_Pnt(0, 0, sec.zMin() / 1000).Transformed(OriginFrame(su.o));
    su.o[0] = far.X() * 1000, su.o[1] = far.Y() * 1000, su.o[2] = far.Z() * 1000;
    su.o[3] += 180;
    for (int i = 0; i < 3; ++i) su.o[i] = std::round(su.o[i] * 1e6) / 1e6;
  }
  const gp_Trsf toLocal = OriginFrame(su.o).Inverted();
  const Section sec(part.Moved(TopLoc_Location(toLocal)));
  std::cerr << "origin " << Num(su.o[0]) << " " << Num(su.o[1]) << " " << Num(su.o[2]) << " " << Num(su.o[3]) << " "
            << Num(su.o[4]) << " " << Num(su.o[5]) << "; section r <= " << Num(sec.rMax()) << ", z " << Num(sec.zMin())
            << " to " << Num(sec.zMax()) << (sec.Bore() ? ", bored" : "")
            << (sec.Complete() ? "" : "; THE SECTION IS SHORT OF THE PART'S BOX: its verdicts are not to be trusted") << "\n";
  std::vector<Face> faces = SectionFaces(part, toLocal, sec);
  // The whole outside profile from its longest outside face, widened with the middle button
  // until the loop is whole; the same inside for a bored part.
  for (bool inside : {false, true}) {
    const Face* best = nullptr;
    double longest = -1;
    for (const auto& f : faces) {
      if (f.inside != inside || std::fabs(f.samples.front()[3]) > 0.1) continue;
      if (profileFrom > 0 && f.index != profileFrom) continue;
      double zlo = 1e9, zhi = -1e9;
      for (const auto& s : f.samples) zlo = std::min(zlo, s[1]), zhi = std::max(zhi, s[1]);
      if (zhi - zlo > longest) longest = zhi - zlo, best = &f;
    }
    if (!best) continue;
    Face whole = *best;
    whole.index = -1 - (inside ? 1 : 0);
    whole.buttons.assign(static_cast<size_t>(std::max(presses, 1)), "bSBoucle");
    faces.push_back(whole);
  }
  const std::vector<Face> all = faces;
  su.faces = &all;
  if (only) std::erase_if(faces, [&](const Face& f) { return f.index != onlyIndex; });
  const fs::path work = fs::temp_directory_path() / ("turning_sweep " + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<std::string> lines(faces.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int j = 0; j < jobs; ++j)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < faces.size();) {
        const Face& f = faces[i];
        std::string r;
        try {
          r = Sweep(su, f, work, sec);
        } catch (const std::exception& e) {
          r = std::string("SESSION-FAILED\t") + e.what();
        }
        std::ostringstream l;
        auto mm = [](double v) { return Num(std::round(v * 1000) / 1000); };
        l << f.index << "\t" << mm(f.p.X() * 1000) << " " << mm(f.p.Y() * 1000) << " " << mm(f.p.Z() * 1000) << "\t"
          << mm(f.rz[0]) << " " << mm(f.rz[1]) << "\t" << f.side() << "\t" << r;
        lines[i] = l.str();
        static std::mutex m;
        std::lock_guard<std::mutex> g(m);
        std::cerr << lines[i] << "\n";
      }
    });
  for (auto& th : pool) th.join();
  for (const auto& l : lines) std::cout << "SWEEP\t" << l << "\n";
  if (!std::getenv("ARDEL_GARDE")) fs::remove_all(work);
  return 0;
}
