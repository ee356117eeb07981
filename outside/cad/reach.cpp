// Samples of a face and rays against the part's solid, for what a tool reaches.
//
// The rays of one question all run one way (the tool's axis), and a part may hold thousands of
// faces: each ray is tried only against the faces whose box it crosses, found in a grid of the
// boxes seen along that direction. The faces' boxes, their intersectors (built when a ray first
// meets a face's box) and the grids are kept per solid, so that every face a selection looks at
// shares them; a solid made again by the host is a new index of its own.
//
// A pick asks the same questions twice (the reach check, then the writer's overhang probe): the
// samples of each face and the answer of each ray are kept with the index too, so the second
// asking costs nothing.
#include "cad/cad_reach.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepBndLib.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Line.hxx>
#include <IntCurveSurface_HInter.hxx>
#include <Standard_Failure.hxx>
#include <IntCurveSurface_IntersectionPoint.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "cad/cad.h"
#include "cad/cad_internal.h"

namespace cad {

namespace {

// A ray meets a face within this distance of its surface (metres).
constexpr double kTolIntersection = 1e-9;
// Boxes are widened by this much, so that a ray grazing a face's bound still tries it.
constexpr double kMargeBoite = 1e-6;
// Directions closer than this (cosine from 1) share a grid.
constexpr double kMemeDirection = 1e-12;
// About this many faces per grid cell, for a part of evenly spread faces.
constexpr double kFacesParCellule = 2;
// Solids whose index is kept: the parts of the phase being worked on.
constexpr size_t kSolidesGardes = 4;
// Ray answers kept per solid (a pick of a whole outline asks some 40,000); past this many they
// are forgotten and asked again.
constexpr size_t kReponsesGardees = 1 << 16;
// Faces whose samples are kept per solid, likewise.
constexpr size_t kEchantillonsGardes = 256;

// A ray and the distance it starts from, bit for bit: only the very same question shares an
// answer.
using Question = std::array<double, 7>;
struct HachageQuestion {
  size_t operator()(const Question& q) const {
    size_t h = 1469598103934665603ull;
    for (double v : q) {
      std::uint64_t b;
      std::memcpy(&b, &v, sizeof b);
      h = (h ^ static_cast<size_t>(b ^ (b >> 29))) * 1099511628211ull;
    }
    return h;
  }
};

// A plane face read from another system often holds no curves of its edges on its plane: Open
// CASCADE projects them again at every exact classification (a point near an edge), which costs
// more than all the rest. The face classified is then a copy holding them, each projected once,
// the very curves that projection gives.
TopoDS_Face AvecCourbesSurLePlan(const TopoDS_Face& f) {
  bool manque = false;
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More() && !manque; e.Next()) {
    double a, b;
    Standard_Boolean gardee = Standard_True;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), f, a, b, &gardee);
    manque = !c.IsNull() && !gardee;
  }
  if (!manque) return f;
  const TopoDS_Face copie = TopoDS::Face(BRepBuilderAPI_Copy(f, false).Shape());
  const BRep_Builder bb;
  for (TopExp_Explorer e(copie, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& arete = TopoDS::Edge(e.Current());
    double a, b;
    Standard_Boolean gardee = Standard_True;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(arete, copie, a, b, &gardee);
    if (!c.IsNull() && !gardee) bb.UpdateEdge(arete, c, copie, BRep_Tool::Tolerance(arete));
  }
  return copie;
}

// A face's boundary in its parameters as a fine polygon, its segments sorted into bands across
// v: a point is placed inside or outside by the segments of its band that a line from it along
// +u crosses, in a few steps. Open CASCADE's classifier holds a coarse polygon (its arcs some
// 30 µm off at a few points each) and asks its exact classifier about any point nearer than that
// to it: the rays of a reach question run 10 µm beside a wall, up past the edges of the faces
// over it, and nearly all came there. Only a point this polygon cannot tell, within a hair of
// it, still goes to the exact classifier.
class ContourFin {
 public:
  explicit ContourFin(const TopoDS_Face& f, const BRepAdaptor_Surface& s) {
    try {
      Construire(f, s);
    } catch (const Standard_Failure&) {
      // Left unready: every point goes to the exact classifier.
      pret_ = false;
    }
  }

  void Construire(const TopoDS_Face& f, const BRepAdaptor_Surface& s) {
    BRepTools::UVBounds(f, u0_, u1_, v0_, v1_);
    if (s.IsUPeriodic()) periodeU_ = s.UPeriod();
    if (s.IsVPeriodic()) periodeV_ = s.VPeriod();
    std::vector<std::array<double, 4>> segments;
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
      double a, b;
      const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), f, a, b);
      if (c.IsNull()) return;
      const Geom2dAdaptor_Curve ac(c, a, b);
      std::vector<gp_Pnt2d> pts;
      if (ac.GetType() == GeomAbs_Line) {
        pts = {ac.Value(a), ac.Value(b)};
      } else {
        const GCPnts_TangentialDeflection d(ac, kAngle, kFleche, 2);
        for (int i = 1; i <= d.NbPoints(); ++i) pts.push_back(gp_Pnt2d(d.Value(i).X(), d.Value(i).Y()));
        if (pts.size() < 2) return;
      }
      for (size_t i = 0; i + 1 < pts.size(); ++i)
        segments.push_back({pts[i].X(), pts[i].Y(), pts[i + 1].X(), pts[i + 1].Y()});
    }
    if (segments.empty() || !(v1_ > v0_)) return;
    bandes_.resize(kBandes);
    for (size_t i = 0; i < segments.size(); ++i) {
      const auto& q = segments[i];
      const int b0 = Bande(std::min(q[1], q[3]) - kDoute), b1 = Bande(std::max(q[1], q[3]) + kDoute);
      for (int b = b0; b <= b1; ++b) bandes_[static_cast<size_t>(b)].push_back(q);
    }
    pret_ = true;
  }

  // 1 inside, 0 outside, -1 too near the boundary to tell (or no polygon made).
  int Dedans(double u, double v) const {
    if (!pret_) return -1;
    if (!Recadre(u, u0_, u1_, periodeU_) || !Recadre(v, v0_, v1_, periodeV_)) return 0;
    bool dedans = false;
    for (const auto& q : bandes_[static_cast<size_t>(Bande(v))]) {
      // Too near a segment: the true boundary may pass either side.
      const double du = q[2] - q[0], dv = q[3] - q[1], l2 = du * du + dv * dv;
      const double t = l2 > 0 ? std::clamp(((u - q[0]) * du + (v - q[1]) * dv) / l2, 0.0, 1.0) : 0;
      if (std::hypot(u - q[0] - t * du, v - q[1] - t * dv) <= kDoute) return -1;
      if ((q[1] > v) != (q[3] > v) && q[0] + (v - q[1]) * du / dv > u) dedans = !dedans;
    }
    return dedans ? 1 : 0;
  }

 private:
  // The polygon strays no further than this from the boundary (in the parameters: metres on a
  // plane, radians and metres on a surface of revolution; the least Open CASCADE's sampling
  // takes), nor turns more than kAngle at once; points nearer to it than kDoute are not told.
  static constexpr double kFleche = 1.5e-7;
  static constexpr double kAngle = 0.1;
  static constexpr double kDoute = 3e-7;
  static constexpr int kBandes = 64;

  int Bande(double v) const {
    return std::clamp(static_cast<int>(std::floor((v - v0_) / (v1_ - v0_) * kBandes)), 0, kBandes - 1);
  }
  // The parameter brought into the face's range, a period at a time; false when it lies outside.
  static bool Recadre(double& x, double lo, double hi, double periode) {
    if (periode > 0) {
      const double k = std::floor((x - lo + kDoute) / periode);
      x -= k * periode;
    }
    return x >= lo - kDoute && x <= hi + kDoute;
  }

  double u0_ = 0, u1_ = 0, v0_ = 0, v1_ = 0, periodeU_ = 0, periodeV_ = 0;
  std::vector<std::vector<std::array<double, 4>>> bandes_;
  bool pret_ = false;
};

// A face as rays meet it, made when a ray first crosses its box. An analytic surface is met by
// its equation and the point placed inside or outside the face by a classifier of its outline
// made once (Open CASCADE's own face intersector makes that classifier again at every ray,
// which on a face of a thousand edges costs more than all the rest); another surface through
// Open CASCADE's face intersector, which keeps the surface's sampling from ray to ray.
struct FaceRayons {
  Bnd_Box boite;
  bool prete = false;
  Handle(BRepAdaptor_Surface) surface;
  TopoDS_Face classee;
  std::unique_ptr<ContourFin> fin;
  std::unique_ptr<BRepTopAdaptor_FClass2d> contour;  // made when the fine polygon cannot tell
  std::unique_ptr<IntCurvesFace_Intersector> inter;

  void Preparer(const TopoDS_Face& f) {
    prete = true;
    surface = new BRepAdaptor_Surface(f, true);
    switch (surface->GetType()) {
      case GeomAbs_Plane: case GeomAbs_Cylinder: case GeomAbs_Cone: case GeomAbs_Sphere: case GeomAbs_Torus:
        classee = AvecCourbesSurLePlan(f);
        fin = std::make_unique<ContourFin>(classee, *surface);
        break;
      default:
        // Open CASCADE's face intersector places a point by the same coarse polygon: on a
        // B-spline face it answers points some 50 µm past the edge as on the face (the edge of
        // a blend over a round beside a wall, which would then cover the wall). Its points are
        // placed again by the fine polygon.
        classee = f;
        fin = std::make_unique<ContourFin>(f, *surface);
        surface.Nullify();
        inter = std::make_unique<IntCurvesFace_Intersector>(f, kTolIntersection);
    }
  }

  // Whether the point of parameters (u, v) of the surface lies on the face: by the fine polygon,
  // by the exact classifier within a hair of it.
  bool SurLaFace(double u, double v) {
    const int d = fin->Dedans(u, v);
    if (d >= 0) return d == 1;
    if (!contour) contour = std::make_unique<BRepTopAdaptor_FClass2d>(classee, kTolIntersection);
    const TopAbs_State e = contour->Perform(gp_Pnt2d(u, v));
    return e == TopAbs_IN || e == TopAbs_ON;
  }

  // The parameters along the line (from `de` to `a`) where it meets the face.
  template <class F>
  void Rencontres(const gp_Lin& l, double de, double a, F&& garde) {
    if (inter) {
      inter->Perform(l, de, a);
      if (!inter->IsDone()) return;
      for (int p = 1; p <= inter->NbPnt(); ++p)
        if (SurLaFace(inter->UParameter(p), inter->VParameter(p))) garde(inter->WParameter(p));
      return;
    }
    Handle(GeomAdaptor_Curve) c = new GeomAdaptor_Curve(new Geom_Line(l), de, a);
    IntCurveSurface_HInter hi;
    hi.Perform(c, surface);
    if (!hi.IsDone()) return;
    for (int p = 1; p <= hi.NbPoints(); ++p) {
      const IntCurveSurface_IntersectionPoint& q = hi.Point(p);
      if (q.W() < de || q.W() > a) continue;
      if (SurLaFace(q.U(), q.V())) garde(q.W());
    }
  }
};

// The faces' boxes as seen along one direction: their rectangles in the plane across it (axes
// e1, e2) and their extent along it, in a grid of cells over the plane.
struct Grille {
  gp_Dir d, e1, e2;
  double u0 = 0, v0 = 0, pas = 1;
  int nu = 1, nv = 1;
  std::vector<std::array<double, 2>> le_long;  // per face: min and max along d
  std::vector<std::vector<int>> cellules;

  int Cellule(double u, double v) const {
    const int i = std::clamp(static_cast<int>(std::floor((u - u0) / pas)), 0, nu - 1);
    const int j = std::clamp(static_cast<int>(std::floor((v - v0) / pas)), 0, nv - 1);
    return j * nu + i;
  }
};

struct IndexRayons {
  std::mutex garde;
  std::vector<FaceRayons> faces;
  std::deque<Grille> grilles;  // the last directions asked
  std::map<std::pair<int, int>, std::vector<double>> echantillons;  // by face and count
  std::unordered_map<Question, double, HachageQuestion> reponses;

  explicit IndexRayons(const Topo& t) : faces(t.faces.size()) {
    for (size_t i = 0; i < t.faces.size(); ++i) {
      BRepBndLib::Add(t.faces[i].face, faces[i].boite, false);
      if (!faces[i].boite.IsVoid()) faces[i].boite.Enlarge(kMargeBoite);
    }
  }

  const Grille& GrillePour(const gp_Dir& d) {
    for (const auto& g : grilles)
      if (g.d.Dot(d) > 1 - kMemeDirection) return g;
    Grille g;
    g.d = d;
    const gp_Dir a = std::fabs(d.X()) < 0.9 ? gp_Dir(1, 0, 0) : gp_Dir(0, 1, 0);
    g.e1 = d.Crossed(a);
    g.e2 = d.Crossed(g.e1);
    struct Rect {
      double u0, v0, u1, v1;
    };
    std::vector<Rect> rects(faces.size(), Rect{1, 1, 0, 0});  // empty when the face has no box
    g.le_long.assign(faces.size(), {1, 0});
    double U0 = 1e300, V0 = 1e300, U1 = -1e300, V1 = -1e300;
    for (size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].boite.IsVoid()) continue;
      double x0, y0, z0, x1, y1, z1;
      faces[i].boite.Get(x0, y0, z0, x1, y1, z1);
      Rect r{1e300, 1e300, -1e300, -1e300};
      double w0 = 1e300, w1 = -1e300;
      for (int k = 0; k < 8; ++k) {
        const gp_XYZ p(k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0);
        const double u = p.Dot(g.e1.XYZ()), v = p.Dot(g.e2.XYZ()), w = p.Dot(d.XYZ());
        r = {std::min(r.u0, u), std::min(r.v0, v), std::max(r.u1, u), std::max(r.v1, v)};
        w0 = std::min(w0, w);
        w1 = std::max(w1, w);
      }
      rects[i] = r;
      g.le_long[i] = {w0, w1};
      U0 = std::min(U0, r.u0);
      V0 = std::min(V0, r.v0);
      U1 = std::max(U1, r.u1);
      V1 = std::max(V1, r.v1);
    }
    if (U0 <= U1) {
      const double aire = std::max((U1 - U0) * (V1 - V0), 1e-12);
      g.pas = std::max(std::sqrt(aire * kFacesParCellule / std::max<double>(1, faces.size())), 1e-6);
      g.u0 = U0;
      g.v0 = V0;
      g.nu = std::clamp(static_cast<int>(std::ceil((U1 - U0) / g.pas)), 1, 4096);
      g.nv = std::clamp(static_cast<int>(std::ceil((V1 - V0) / g.pas)), 1, 4096);
    }
    g.cellules.assign(static_cast<size_t>(g.nu) * g.nv, {});
    for (size_t i = 0; i < faces.size(); ++i) {
      const Rect& r = rects[i];
      if (r.u0 > r.u1) continue;
      const int a0 = g.Cellule(r.u0, r.v0), a1 = g.Cellule(r.u1, r.v1);
      for (int j = a0 / g.nu; j <= a1 / g.nu; ++j)
        for (int k = a0 % g.nu; k <= a1 % g.nu; ++k) g.cellules[static_cast<size_t>(j * g.nu + k)].push_back(static_cast<int>(i));
    }
    grilles.push_front(std::move(g));
    if (grilles.size() > 4) grilles.pop_back();
    return grilles.front();
  }
};

struct Entree {
  std::weak_ptr<Topo> topo;
  std::shared_ptr<IndexRayons> index;
};
std::mutex gardeIndex;
std::deque<Entree> cacheIndex;

// The index of a solid, made once and shared while the solid lasts.
std::shared_ptr<IndexRayons> IndexDe(const std::shared_ptr<Topo>& t) {
  auto& garde = gardeIndex;
  auto& cache = cacheIndex;
  std::lock_guard<std::mutex> l(garde);
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (!it->topo.owner_before(t) && !t.owner_before(it->topo) && !it->topo.expired()) {
      Entree e = *it;
      cache.erase(it);
      cache.push_front(e);
      return e.index;
    }
  auto index = std::make_shared<IndexRayons>(*t);
  cache.push_front({t, index});
  while (cache.size() > kSolidesGardes || (!cache.empty() && cache.back().topo.expired())) cache.pop_back();
  return index;
}

}  // namespace

void ForgetReachAnswers() {
  std::lock_guard<std::mutex> l(gardeIndex);
  for (auto& e : cacheIndex) {
    std::lock_guard<std::mutex> li(e.index->garde);
    e.index->echantillons.clear();
    e.index->reponses.clear();
  }
}

std::vector<double> FaceSamplePoints(const Face& face, int n) {
  face.Context().Check();
  std::vector<double> out;
  if (n < 1 || !face.TopoData()) return out;
  const auto index = IndexDe(face.TopoData());
  std::lock_guard<std::mutex> l(index->garde);
  const auto deja = index->echantillons.find({face.Index(), n});
  if (deja != index->echantillons.end()) return deja->second;
  const TopoDS_Face& f = face.TopoData()->faces[face.Index()].face;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  // The outline classified once: its polygon places most samples, and those near an edge go to
  // the exact classifier.
  const BRepTopAdaptor_FClass2d c(AvecCourbesSurLePlan(f), 1e-9);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = u0 + (i + 0.5) / n * (u1 - u0), v = v0 + (j + 0.5) / n * (v1 - v0);
      if (c.Perform(gp_Pnt2d(u, v)) != TopAbs_IN) continue;
      BRepLProp_SLProps pr(s, u, v, 1, 1e-9);
      if (!pr.IsNormalDefined()) continue;
      gp_Dir nd = pr.Normal();
      if (f.Orientation() == TopAbs_REVERSED) nd.Reverse();
      const gp_Pnt p = pr.Value();
      out.insert(out.end(), {p.X(), p.Y(), p.Z(), nd.X(), nd.Y(), nd.Z()});
    }
  if (index->echantillons.size() >= kEchantillonsGardes) index->echantillons.clear();
  index->echantillons[{face.Index(), n}] = out;
  return out;
}

std::vector<double> PartRayHits(const PartDoc& part, const std::vector<double>& rays, double from) {
  std::vector<double> out;
  if (!part.topo_ || part.topo_->shape.IsNull()) return std::vector<double>(rays.size() / 6, -1);
  const auto index = IndexDe(part.topo_);
  const Topo& topo = *part.topo_;
  std::lock_guard<std::mutex> l(index->garde);
  if (index->reponses.size() > kReponsesGardees) index->reponses.clear();
  for (size_t k = 0; k + 6 <= rays.size(); k += 6) {
    const Question q{rays[k], rays[k + 1], rays[k + 2], rays[k + 3], rays[k + 4], rays[k + 5], from};
    const auto deja = index->reponses.find(q);
    if (deja != index->reponses.end()) {
      out.push_back(deja->second);
      continue;
    }
    const gp_Vec v(rays[k + 3], rays[k + 4], rays[k + 5]);
    double best = -1;
    if (v.Magnitude() > 1e-15) {
      const gp_Dir d(v);
      const Grille& g = index->GrillePour(d);
      const gp_Pnt o(rays[k], rays[k + 1], rays[k + 2]);
      const double w = o.XYZ().Dot(d.XYZ());
      const gp_Lin ligne(o, d);
      for (int i : g.cellules[static_cast<size_t>(g.Cellule(o.XYZ().Dot(g.e1.XYZ()), o.XYZ().Dot(g.e2.XYZ())))]) {
        const auto& le = g.le_long[static_cast<size_t>(i)];
        if (le[1] - w <= from || (best >= 0 && le[0] - w >= best)) continue;
        FaceRayons& f = index->faces[static_cast<size_t>(i)];
        if (f.boite.IsOut(ligne)) continue;
        if (!f.prete) f.Preparer(topo.faces[static_cast<size_t>(i)].face);
        // Up to the face's far side along the ray, or the nearest point met so far.
        const double a = best >= 0 ? best : le[1] - w + kMargeBoite;
        f.Rencontres(ligne, from, a, [&](double t) {
          if (t > from && (best < 0 || t < best)) best = t;
        });
      }
    }
    index->reponses.emplace(q, best);
    out.push_back(best);
  }
  return out;
}

}  // namespace cad
