// The turning check: the part's section through its axis, what is left of the bar, and the
// coded moves of each turning operation held against both.
#include "nccode/controle/ControleTournage.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/EtatCodage.h"
#include "nccode/FormeOutil.h"
#include "nccode/controle/ControleTrajet.h"

namespace gouge {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half-planes the solid is cut by: a slot or a flat of the part opens some of them only.
constexpr int kAngles = 8;
// Chord height of the section's outline (m): curves are followed within it.
constexpr double kFleche = 1e-6;
// An outline's edge this near the axis all along (mm) lies on it.
constexpr double kSurAxe = 1e-6;

double DistanceSegment(double r, double z, double r0, double z0, double r1, double z1) {
  const double er = r1 - r0, ez = z1 - z0, l2 = er * er + ez * ez;
  const double t = l2 > 0 ? std::clamp(((r - r0) * er + (z - z0) * ez) / l2, 0.0, 1.0) : 0;
  return std::hypot(r - r0 - t * er, z - z0 - t * ez);
}

// The placed solid's section by the half-plane at angle a about the Z axis, as outlines in
// (r, z) mm.
std::vector<SectionTournee::Contour> Couper(const TopoDS_Shape& placee, double a, double rMax, double zMin,
                                            double zMax) {
  std::vector<SectionTournee::Contour> out;
  const gp_Dir u(std::cos(a), std::sin(a), 0), n(-std::sin(a), std::cos(a), 0);
  // The plane's own axes: u along the radius, v = n ^ u = -Z.
  const gp_Pln plan(gp_Ax3(gp_Pnt(0, 0, 0), n, u));
  const TopoDS_Face demi = BRepBuilderAPI_MakeFace(plan, 0, rMax, -zMax, -zMin).Face();
  BRepAlgoAPI_Common common(placee, demi);
  if (!common.IsDone()) return out;
  for (TopExp_Explorer f(common.Shape(), TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face face = TopoDS::Face(f.Current());
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
      SectionTournee::Contour c;
      for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current()), face); e.More(); e.Next()) {
        const BRepAdaptor_Curve courbe(e.Current());
        GCPnts_QuasiUniformDeflection d(courbe, kFleche);
        if (!d.IsDone() || d.NbPoints() < 2) continue;
        std::vector<std::array<double, 2>> pts;
        for (int k = 1; k <= d.NbPoints(); ++k) {
          const gp_Pnt p = d.Value(k);
          pts.push_back({std::hypot(p.X(), p.Y()) * 1000, p.Z() * 1000});
        }
        if (e.Current().Orientation() == TopAbs_REVERSED) std::reverse(pts.begin(), pts.end());
        // Each edge's points after the last one's: its first is that one's last.
        for (std::size_t k = c.empty() ? 0 : 1; k < pts.size(); ++k) c.push_back(pts[k]);
      }
      if (c.size() >= 3) out.push_back(std::move(c));
    }
  }
  return out;
}

// Whether every face of the placed solid is turned about the Z axis: planes square to it,
// cylinders, cones, spheres and tori about it. Such a solid is the same in every half-plane
// through the axis (a flat, a slot or an off-axis hole brings a face of another kind), so one
// cut says all.
bool DeRevolution(const TopoDS_Shape& placee) {
  constexpr double kAxe = 1e-7;  // m off the axis, radians off Z
  const gp_Ax1 z(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  auto surAxe = [&](const gp_Ax1& a) {
    return a.Direction().IsParallel(z.Direction(), kAxe) && std::hypot(a.Location().X(), a.Location().Y()) < kAxe;
  };
  bool vu = false;
  for (TopExp_Explorer f(placee, TopAbs_FACE); f.More(); f.Next()) {
    vu = true;
    const BRepAdaptor_Surface s(TopoDS::Face(f.Current()), false);
    switch (s.GetType()) {
      case GeomAbs_Plane:
        if (!s.Plane().Axis().Direction().IsParallel(z.Direction(), kAxe)) return false;
        break;
      case GeomAbs_Cylinder:
        if (!surAxe(s.Cylinder().Axis())) return false;
        break;
      case GeomAbs_Cone:
        if (!surAxe(s.Cone().Axis())) return false;
        break;
      case GeomAbs_Sphere:
        if (std::hypot(s.Sphere().Location().X(), s.Sphere().Location().Y()) >= kAxe) return false;
        break;
      case GeomAbs_Torus:
        if (!surAxe(s.Torus().Axis())) return false;
        break;
      default:
        return false;
    }
  }
  return vu;
}

// The CAD host's transform (rotation rows 0-8 applied as p' = R p to the column of the
// component's axes, translation 9-11, scale 12).
gp_Trsf Placement(const std::vector<double>& x) {
  const double s = x.size() >= 13 && x[12] > 0 ? x[12] : 1;
  gp_Trsf t;
  if (x.size() >= 12)
    t.SetValues(x[0] * s, x[3] * s, x[6] * s, x[9], x[1] * s, x[4] * s, x[7] * s, x[10], x[2] * s, x[5] * s,
                x[8] * s, x[11]);
  return t;
}

// What is worked out of a placed solid, kept for the next programs: a part is made again by the
// CAD host as a new shape, so a shape still the same (and placed the same) gives the same.
template <class T, class F>
T EnCache(const TopoDS_Shape& forme, const std::vector<double>& placement, F faire) {
  struct Entree {
    TopoDS_Shape forme;  // held, so that no other shape takes its place in memory
    std::vector<double> placement;
    T valeur;
  };
  static std::mutex garde;
  static std::deque<Entree> cache;
  {
    std::lock_guard<std::mutex> l(garde);
    for (const auto& e : cache)
      if (e.forme.IsSame(forme) && e.placement == placement) return e.valeur;
  }
  T valeur = faire();
  std::lock_guard<std::mutex> l(garde);
  cache.push_front({forme, placement, valeur});
  if (cache.size() > 4) cache.pop_back();
  return valeur;
}

// The part [u0, u1] of the segment from (pr, pz) along (dr, dz) (u from 0 to 1) that lies
// within rho of the edge from (ar, az) to (br, bz); false when none does. The points within rho
// of an edge make a convex set, its two end discs and the strip between them: the segment's part
// in it is one interval, the hull of its parts in the three.
bool Proche(double pr, double pz, double dr, double dz, double ar, double az, double br, double bz, double rho,
            double& u0, double& u1) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lo = kInf, hi = -kInf;
  const double dd = dr * dr + dz * dz, rho2 = rho * rho;
  auto disque = [&](double cr, double cz) {
    const double fr = pr - cr, fz = pz - cz;
    const double b = dr * fr + dz * fz, c = fr * fr + fz * fz - rho2;
    if (dd == 0) {
      if (c < 0) lo = -kInf, hi = kInf;
      return;
    }
    const double delta = b * b - dd * c;
    if (!(delta > 0)) return;
    const double q = std::sqrt(delta);
    lo = std::min(lo, (-b - q) / dd);
    hi = std::max(hi, (-b + q) / dd);
  };
  disque(ar, az);
  disque(br, bz);
  // The strip: along the edge between its ends, across it less than rho from it.
  const double er = br - ar, ez = bz - az, ee = er * er + ez * ez;
  const double fr = pr - ar, fz = pz - az;
  double slo = -kInf, shi = kInf;
  auto entre = [&](double g0, double g1, double bas, double haut) {  // bas <= g0 + u g1 <= haut
    if (g1 == 0) {
      if (!(g0 >= bas && g0 <= haut)) slo = kInf, shi = -kInf;
      return;
    }
    const double t0 = (bas - g0) / g1, t1 = (haut - g0) / g1;
    slo = std::max(slo, std::min(t0, t1));
    shi = std::min(shi, std::max(t0, t1));
  };
  entre(fr * er + fz * ez, dr * er + dz * ez, 0, ee);
  const double l = rho * std::sqrt(ee);
  entre(er * fz - ez * fr, er * dz - ez * dr, -l, l);
  if (slo <= shi) {
    lo = std::min(lo, slo);
    hi = std::max(hi, shi);
  }
  u0 = std::max(lo, 0.0);
  u1 = std::min(hi, 1.0);
  return u0 <= u1;
}

}  // namespace

// Points along a move from its start, `pas` apart at most: a straight line, or the arc about its
// centre (the turning coders split arcs at their quadrants: the shorter way round). The check's
// points, the bar's cuts and what the section's depths skip all come from Point.
struct Trajet {
  bool arc = false;
  int n = 1;                                 // the points are k = 0..n
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;     // its ends
  double cx = 0, cz = 0, rc = 0, a0 = 0, da = 0;  // an arc: centre, radius, start and sweep
  // decalage: added to the move's x at both ends (a tool in the axis cuts out to its radius).
  Trajet(const nc::MouvementCN& m, double pas, double decalage = 0)
      : arc(m.sens != 0), x0(m.x0 + decalage), z0(m.z0), x1(m.x1 + decalage), z1(m.z1), cx(m.cx), cz(m.cy) {
    if (!arc) {
      n = std::max(1, static_cast<int>(std::ceil(std::hypot(x1 - x0, z1 - z0) / pas)));
      return;
    }
    rc = std::hypot(x0 - cx, z0 - cz);
    a0 = std::atan2(z0 - cz, x0 - cx);
    da = std::remainder(std::atan2(z1 - cz, x1 - cx) - a0, 2 * kPi);
    n = std::max(2, static_cast<int>(std::ceil(std::fabs(da) * rc / pas)));
  }
  std::array<double, 2> Point(int k) const {
    if (!arc) {
      const double t = static_cast<double>(k) / n;
      return {x0 + t * (x1 - x0), z0 + t * (z1 - z0)};
    }
    return PointArc(k);
  }
  // Out of line: the straight moves' points, by far the most, are worked in place.
  [[gnu::noinline]] std::array<double, 2> PointArc(int k) const {
    const double a = a0 + da * k / n;
    return {cx + rc * std::cos(a), cz + rc * std::sin(a)};
  }
};

SectionTournee::SectionTournee(std::vector<std::vector<Contour>> coupes) {
  for (auto& contours : coupes) {
    Coupe c;
    double zMin = std::numeric_limits<double>::infinity(), zMax = -zMin;
    for (const auto& k : contours)
      for (std::size_t i = 0; i < k.size(); ++i) {
        const auto &a = k[i], &b = k[(i + 1) % k.size()];
        if (a == b) continue;
        c.aretes.push_back({a[0], a[1], b[0], b[1], std::max(std::fabs(a[0]), std::fabs(b[0])) < kSurAxe});
        zMin = std::min({zMin, a[1], b[1]});
        zMax = std::max({zMax, a[1], b[1]});
      }
    if (c.aretes.empty()) continue;
    c.zMin = zMin;
    c.zMax = zMax;
    for (const auto& a : c.aretes) c.rMax = std::max({c.rMax, a.r0, a.r1});
    arriere_ = coupes_.empty() ? zMin : std::min(arriere_, zMin);
    avant_ = coupes_.empty() ? zMax : std::max(avant_, zMax);
    c.bandes.resize(static_cast<std::size_t>((zMax - zMin) / kBande) + 1);
    c.debuts.resize(c.bandes.size());
    for (int i = 0; i < static_cast<int>(c.aretes.size()); ++i) {
      const auto& a = c.aretes[static_cast<std::size_t>(i)];
      const auto b0 = static_cast<std::size_t>((std::min(a.z0, a.z1) - zMin) / kBande);
      const auto b1 = static_cast<std::size_t>((std::max(a.z0, a.z1) - zMin) / kBande);
      for (std::size_t b = b0; b <= b1 && b < c.bandes.size(); ++b) c.bandes[b].push_back(i);
      if (b0 < c.debuts.size()) c.debuts[b0].push_back(i);
      etendue_ = std::max({etendue_, std::fabs(a.r0), std::fabs(a.r1), std::fabs(a.z0), std::fabs(a.z1)});
    }
    coupes_.push_back(std::move(c));
  }
}

std::shared_ptr<const SectionTournee> SectionTournee::DepuisSolide(const TopoDS_Shape& solide,
                                                                   const std::vector<double>& x) {
  try {
    // The CAD host's transform (rotation rows 0-8 applied as p' = R p to the column of the
    // component's axes, translation 9-11, scale 12).
    const TopoDS_Shape placee = BRepBuilderAPI_Transform(solide, Placement(x), true).Shape();
    Bnd_Box boite;
    BRepBndLib::Add(placee, boite);
    if (boite.IsVoid()) return nullptr;
    double x0, y0, z0, x1, y1, z1;
    boite.Get(x0, y0, z0, x1, y1, z1);
    const double rMax = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}) * 1.5 + 0.001;
    std::vector<std::vector<Contour>> coupes;
    std::vector<std::vector<Contour>> vues;
    const int angles = DeRevolution(placee) ? 1 : kAngles;
    for (int k = 0; k < angles; ++k) {
      auto c = Couper(placee, 2 * kPi * k / kAngles, rMax, z0 - 0.001, z1 + 0.001);
      if (c.empty()) continue;
      // The same section again (a part turned all round) adds nothing.
      bool deja = false;
      for (const auto& v : vues) {
        if (v.size() != c.size()) continue;
        bool pareil = true;
        for (std::size_t i = 0; i < v.size() && pareil; ++i) {
          pareil = v[i].size() == c[i].size();
          for (std::size_t j = 0; j < v[i].size() && pareil; ++j)
            pareil = std::fabs(v[i][j][0] - c[i][j][0]) < 1e-4 && std::fabs(v[i][j][1] - c[i][j][1]) < 1e-4;
        }
        deja = deja || pareil;
      }
      if (deja) continue;
      vues.push_back(c);
      coupes.push_back(std::move(c));
    }
    if (coupes.empty()) return nullptr;
    return std::make_shared<SectionTournee>(std::move(coupes));
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

namespace {

// The section of a placed solid, kept for the next programs.
std::shared_ptr<const SectionTournee> SectionEnCache(const TopoDS_Shape& forme, const std::vector<double>& placement) {
  return EnCache<std::shared_ptr<const SectionTournee>>(
      forme, placement, [&] { return SectionTournee::DepuisSolide(forme, placement); });
}

}  // namespace

bool SectionTournee::Dedans(const Coupe& c, double r, double z) const {
  // Past the axis: the same point of the part, turned half a turn.
  r = std::fabs(r);
  const double b = (z - c.zMin) / kBande;
  if (b < 0 || b >= static_cast<double>(c.bandes.size())) return false;
  bool dedans = false;
  for (const int i : c.bandes[static_cast<std::size_t>(b)]) {
    const auto& a = c.aretes[static_cast<std::size_t>(i)];
    // The axis is crossed by no point of the half-plane (a point a hair behind it is on it).
    if (a.axe) continue;
    if ((a.z0 > z) != (a.z1 > z) && r < a.r0 + (a.r1 - a.r0) * (z - a.z0) / (a.z1 - a.z0)) dedans = !dedans;
  }
  return dedans;
}

double SectionTournee::Distance(const Coupe& c, double r, double z, double jusqua) const {
  double d = jusqua;
  const double lo = (z - jusqua - c.zMin) / kBande, hi = (z + jusqua - c.zMin) / kBande;
  const auto n = static_cast<double>(c.bandes.size());
  if (std::isinf(jusqua) || lo < 0 || hi >= n) {
    for (const auto& a : c.aretes)
      if (!a.axe) d = std::min(d, DistanceSegment(r, z, a.r0, a.z0, a.r1, a.z1));
    return d;
  }
  for (auto b = static_cast<std::size_t>(lo); b <= static_cast<std::size_t>(hi); ++b)
    for (const int i : c.bandes[b]) {
      const auto& a = c.aretes[static_cast<std::size_t>(i)];
      if (!a.axe) d = std::min(d, DistanceSegment(r, z, a.r0, a.z0, a.r1, a.z1));
    }
  return d;
}

template <class F>
void SectionTournee::RayonsEn(double z, F f) const {
  for (const auto& c : coupes_) {
    const double b = (z - c.zMin) / kBande;
    if (b < 0 || b >= static_cast<double>(c.bandes.size())) continue;
    for (const int i : c.bandes[static_cast<std::size_t>(b)]) {
      const auto& a = c.aretes[static_cast<std::size_t>(i)];
      if (std::min(a.z0, a.z1) > z || std::max(a.z0, a.z1) < z) continue;
      if (a.z1 == a.z0) {
        f(std::min(a.r0, a.r1), std::max(a.r0, a.r1));
      } else {
        const double r = a.r0 + (a.r1 - a.r0) * (z - a.z0) / (a.z1 - a.z0);
        f(r, r);
      }
    }
  }
}

double SectionTournee::RayonInterieur(double z) const {
  double r = std::numeric_limits<double>::infinity();
  RayonsEn(z, [&r](double pres, double) { r = std::min(r, pres); });
  return std::max(r, 0.0);
}

double SectionTournee::RayonExterieur(double z) const {
  double r = 0;
  RayonsEn(z, [&r](double, double loin) { r = std::max(r, loin); });
  return r;
}

bool SectionTournee::Hors(const Boite& b) const {
  // Outside an outline's span along z, or beyond its largest radius, no crossing lies further
  // out along the radius: the point is outside (Dedans).
  for (const auto& c : coupes_)
    if (!(b.z1 < c.zMin || b.z0 > c.zMax || b.r0 > c.rMax)) return false;
  return true;
}

double SectionTournee::Profondeur(double r, double z, double seuil) const {
  r = std::fabs(r);
  double pire = 0;
  for (const auto& c : coupes_) {
    if (!Dedans(c, r, z)) continue;
    if (Distance(c, r, z, seuil) < seuil) continue;
    pire = std::max(pire, Distance(c, r, z, std::numeric_limits<double>::infinity()));
  }
  return pire;
}

template <class F>
void SectionTournee::AretesEntre(const Coupe& c, double z0, double z1, F f) const {
  if (z1 < c.zMin || z0 > c.zMax) return;
  const auto n = c.bandes.size();
  // The band of z as the edges were put in theirs (the same rounding, so an edge reaching z is
  // in z's band).
  auto bande = [&](double z) -> std::size_t {
    const double b = (z - c.zMin) / kBande;
    if (!(b > 0)) return 0;
    if (b >= static_cast<double>(n - 1)) return n - 1;
    return static_cast<std::size_t>(b);
  };
  const std::size_t b0 = bande(z0), b1 = bande(z1);
  // Those reaching into the first band, then those beginning in each next.
  for (const int i : c.bandes[b0]) f(c.aretes[static_cast<std::size_t>(i)]);
  for (std::size_t b = b0 + 1; b <= b1; ++b)
    for (const int i : c.debuts[b]) f(c.aretes[static_cast<std::size_t>(i)]);
}

// A move is held against an outline along its whole length at once. The parts of it within
// rho (a hair less than the allowance) of some edge have their points passed: they are within
// the allowance of the outline, in the part or not. The parts between lie farther than that from
// every edge: nothing of the outline crosses them, so each lies wholly in the part or wholly out
// of it, and one point of it tells which. Only the points of a part lying in it are followed.
// An arc is held so by its chords, each close enough to the arc that a point of the arc and the
// point of the chord in the same proportion along it stand `ecart` apart at most.
void SectionTournee::PointsProfonds(const Trajet& t, double seuil, Brouillon& br) const {
  auto& plages = br.plages;
  plages.clear();
  const int n = t.n;
  auto tout = [&] { plages.assign(1, {0, n}); };
  double etendue = etendue_;
  if (t.arc)
    etendue = std::max(etendue, std::max(std::fabs(t.cx), std::fabs(t.cz)) + t.rc);
  else
    etendue = std::max({etendue, std::fabs(t.x0), std::fabs(t.z0), std::fabs(t.x1), std::fabs(t.z1)});
  // Far above what the rounding of the points, the chords and the crossings can reach.
  const double marge = 1e-6 * (1 + etendue * etendue * 1e-4);
  const double base = seuil - marge;
  if (!std::isfinite(etendue) || !std::isfinite(seuil) || !(base > marge)) return tout();
  auto& cordes = br.cordes;
  cordes.clear();
  double ecart = 0;
  if (!t.arc) {
    cordes.push_back({t.x0, t.z0});
    cordes.push_back({t.x1, t.z1});
  } else {
    // A chord of angle th stands rc th^2 / 8 at most from its arc, and the points in the same
    // proportion along each rc th^3 / 48 more: kept within a quarter of the allowance.
    const double th = std::min(0.5, std::sqrt(4 * base / (3 * t.rc)));
    const double pieces = std::ceil(std::fabs(t.da) / th);
    // As many chords as points: follow the points.
    if (!(pieces < n)) return tout();
    const int m = std::max(1, static_cast<int>(pieces));
    for (int j = 0; j <= m; ++j) {
      const double a = t.a0 + t.da * j / m;
      cordes.push_back({t.cx + t.rc * std::cos(a), t.cz + t.rc * std::sin(a)});
    }
    const double thm = std::fabs(t.da) / m;
    ecart = t.rc * thm * thm / 8 * (1 + thm) + 1e-12 * (1 + etendue);
  }
  const double rho = base - ecart;
  const int m = static_cast<int>(cordes.size()) - 1;
  double r0 = std::numeric_limits<double>::infinity(), r1 = -r0, z0 = r0, z1 = -r0;
  for (const auto& p : cordes) {
    r0 = std::min(r0, p[0]), r1 = std::max(r1, p[0]);
    z0 = std::min(z0, p[1]), z1 = std::max(z1, p[1]);
  }
  // A move past the axis meets the part turned half a turn there, which the outline's edges do
  // not show: its points are followed.
  if (r0 - ecart - marge < 0) return tout();
  auto& proches = br.proches;
  for (const auto& c : coupes_) {
    // Beyond the outline's extent every point is out of it (Hors).
    if (z1 + ecart + marge < c.zMin || z0 - ecart - marge > c.zMax || r0 - ecart - marge > c.rMax) continue;
    proches.clear();
    for (int j = 0; j < m; ++j) {
      const auto &p = cordes[static_cast<std::size_t>(j)], &q = cordes[static_cast<std::size_t>(j) + 1];
      const double pr0 = std::min(p[0], q[0]) - rho, pr1 = std::max(p[0], q[0]) + rho;
      const double pz0 = std::min(p[1], q[1]) - rho, pz1 = std::max(p[1], q[1]) + rho;
      AretesEntre(c, pz0 - marge, pz1 + marge, [&](const Arete& a) {
        if (a.axe) return;
        if (std::max(a.r0, a.r1) < pr0 || std::min(a.r0, a.r1) > pr1 || std::max(a.z0, a.z1) < pz0 ||
            std::min(a.z0, a.z1) > pz1)
          return;
        double u0, u1;
        if (Proche(p[0], p[1], q[0] - p[0], q[1] - p[1], a.r0, a.z0, a.r1, a.z1, rho, u0, u1))
          proches.push_back({j + u0, j + u1});
      });
    }
    std::sort(proches.begin(), proches.end());
    // The points of a stretch between s0 and s1 (chords along the move): in the part when one is.
    auto entre = [&](double s0, double s1) {
      const int k0 = std::max(0, static_cast<int>(std::ceil(s0 * n / m)));
      const int k1 = std::min(n, static_cast<int>(std::floor(s1 * n / m)));
      if (k0 > k1) return;
      const auto p = t.Point(k0);
      if (Dedans(c, p[0], p[1])) plages.push_back({k0, k1});
    };
    double s = 0;
    for (const auto& [s0, s1] : proches) {
      if (s0 > s) entre(s, s0);
      s = std::max(s, s1);
    }
    if (s < m) entre(s, m);
  }
  // In order, overlaps joined (several half-planes).
  if (plages.size() < 2) return;
  std::sort(plages.begin(), plages.end());
  std::size_t k = 0;
  for (std::size_t i = 1; i < plages.size(); ++i)
    if (plages[i].first <= plages[k].second + 1)
      plages[k].second = std::max(plages[k].second, plages[i].second);
    else
      plages[++k] = plages[i];
  plages.resize(k + 1);
}

BarreEntamee::BarreEntamee(const Barre& b, double pas) : b_(b), pas_(pas), z0_(b.zArriere) {
  const auto n = static_cast<std::size_t>(std::max(0.0, (b.zAvant - b.zArriere) / pas)) + 2;
  dehors_.assign(n, std::numeric_limits<double>::infinity());
  dedans_.assign(n, -std::numeric_limits<double>::infinity());
}

int BarreEntamee::Rang(double z) const {
  // The step below z, within the bar's steps (a positive value's integer part is its floor).
  const double k = (z - z0_) / pas_;
  const double dernier = static_cast<double>(dehors_.size() - 1);
  if (!(k > 0)) return 0;
  if (k >= dernier) return static_cast<int>(dernier);
  return static_cast<int>(k);
}

void BarreEntamee::CouperDehors(std::size_t k, double r, double z) {
  const auto n = dehors_.size();
  dehors_[k] = std::min(dehors_[k], r);
  // The step in front already cut at r or below: nothing more in front.
  if (k + 1 < n && dehors_[k + 1] <= r) return;
  // In front: the layer up to what is cut already at r, or to the front face, when the insert
  // can take it.
  const auto prise = static_cast<std::size_t>(kPriseAvant / pas_);
  std::size_t j = k + 1;
  while (j < n && j - k <= prise && dehors_[j] > r) ++j;
  const bool coupe = j < n && dehors_[j] <= r;
  if (coupe || b_.zAvant - z <= kPriseAvant + 1e-9)
    for (std::size_t i = k + 1; i < (coupe ? j : n); ++i) dehors_[i] = std::min(dehors_[i], r);
}

void BarreEntamee::Couper(double r, double z, bool exterieur, bool versAvant) {
  if (z > b_.zAvant) return;
  // A cut below the bar's back takes the whole length in front of it.
  const int k0 = z < z0_ ? 0 : Rang(z);
  const auto n = dehors_.size();
  if (exterieur) {
    if (versAvant) return;
    if (z < z0_) {
      for (auto& d : dehors_) d = std::min(d, r);
      return;
    }
    CouperDehors(static_cast<std::size_t>(k0), r, z);
    return;
  }
  // Inside, each step holds the most of the cuts at or behind it: along z the radii only rise,
  // and once a step holds r or more every step in front of it does too.
  for (std::size_t k = static_cast<std::size_t>(k0); k < n; ++k) {
    if (dedans_[k] >= r) break;
    dedans_[k] = r;
  }
}

void BarreEntamee::Couper(const Trajet& t, bool exterieur) {
  const int n = t.n;
  if (!t.arc && exterieur) {
    // Every step towards the front (by more than its points' rounding): an outside tool cuts
    // nothing going there.
    const double arrondi = 1e-14 * (1 + std::fabs(t.z0) + std::fabs(t.z1));
    if ((t.z1 - t.z0) / n > 1e-9 + arrondi) return;
    if (t.z1 == t.z0) return CouperPalier(t, t.z0);
  }
  if (CouperLong(t, exterieur)) return;
  if (!exterieur) {
    auto p = t.Point(0);
    for (int k = 1; k <= n; ++k) {
      const auto q = t.Point(k);
      Couper(p[0], p[1], false);
      p = q;
    }
    Couper(p[0], p[1], false);
    return;
  }
  // Couper(r, z, true, versAvant) point by point, its common case (the step in front already cut
  // at r: the point's own step only) worked here.
  const auto taille = dehors_.size();
  const double dernier = static_cast<double>(taille - 1);
  auto p = t.Point(0);
  bool versAvant = false;
  for (int k = 1; k <= n + 1; ++k) {
    std::array<double, 2> q{};
    if (k <= n) {
      q = t.Point(k);
      versAvant = q[1] > p[1] + 1e-9;
    }
    const double r = p[0], z = p[1];
    p = q;
    if (versAvant || z > b_.zAvant) continue;
    if (z < z0_) {
      for (auto& d : dehors_) d = std::min(d, r);
      continue;
    }
    const double x = (z - z0_) / pas_;  // Rang(z)
    const std::size_t i = !(x > 0) ? 0 : x >= dernier ? taille - 1 : static_cast<std::size_t>(x);
    dehors_[i] = std::min(dehors_[i], r);
    if (i + 1 < taille && dehors_[i + 1] <= r) continue;
    CouperDehors(i, r, z);
  }
}

// A turned diameter, or a drill going in: every point at one radius r. Inside, each point raises
// the steps from its own on (along z they only rise): the deepest point's cut holds every other.
// Outside, going back by at most a step and a half from point to point: the first point in the
// bar's reach is cut as any; each later one lowers its own step to r, the step in front of it
// holding r already (or, skipped between two points, being what its scan fills); behind the
// bar's back every step is lowered to r.
bool BarreEntamee::CouperLong(const Trajet& t, bool exterieur) {
  if (t.arc || t.x1 != t.x0) return false;
  const int n = t.n;
  const auto a = t.Point(0), b = t.Point(n);
  const double r = a[0];
  if (!exterieur) {
    const double z = std::min(a[1], b[1]);
    if (z > b_.zAvant) return true;
    for (auto k = static_cast<std::size_t>(z < z0_ ? 0 : Rang(z)); k < dedans_.size(); ++k) {
      if (dedans_[k] >= r) break;
      dedans_[k] = r;
    }
    return true;
  }
  const auto prise = static_cast<std::size_t>(kPriseAvant / pas_);
  if (!(b[1] < a[1]) || (a[1] - b[1]) / n > 1.5 * pas_ || prise < 1) return false;
  // The first point for which f holds (f holds from some point on).
  auto premier = [&](auto f) {
    int bas = 0, haut = n + 1;
    while (bas < haut) {
      const int mi = (bas + haut) / 2;
      if (f(t.Point(mi)[1])) haut = mi;
      else bas = mi + 1;
    }
    return bas;
  };
  const int ia = premier([&](double z) { return !(z > b_.zAvant); });
  const int ib = premier([&](double z) { return z < z0_; });
  if (ia < ib) {
    const double za = t.Point(ia)[1];
    const auto ka = static_cast<std::size_t>(Rang(za));
    CouperDehors(ka, r, za);
    for (auto k = static_cast<std::size_t>(Rang(t.Point(ib - 1)[1])); k < ka; ++k) dehors_[k] = std::min(dehors_[k], r);
  }
  if (ib <= n)
    for (auto& d : dehors_) d = std::min(d, r);
  return true;
}

// A facing, a plunge or a retreat along the radius at one z: its cuts all fall in one step k.
// Of cuts whose radius falls, the last that reaches what is cut in front (a radius at or above
// the least of the layer's steps, W) takes the layer as far as any before it did, and lower;
// those after it lower step k only. Near the front face the last takes the whole layer. Of cuts
// whose radius rises, the first cuts as low as any; a later one first reaching W takes the layer
// in front, and those after it find it cut.
void BarreEntamee::CouperPalier(const Trajet& t, double z) {
  if (z > b_.zAvant) return;
  const int n = t.n;
  const double ra = t.Point(0)[0], rb = t.Point(n)[0];
  if (z < z0_) {
    const double r = std::min(ra, rb);
    for (auto& d : dehors_) d = std::min(d, r);
    return;
  }
  const auto k = static_cast<std::size_t>(Rang(z));
  const bool avant = b_.zAvant - z <= kPriseAvant + 1e-9;
  const auto prise = static_cast<std::size_t>(kPriseAvant / pas_);
  double w = std::numeric_limits<double>::infinity();
  for (std::size_t j = k + 1; j < dehors_.size() && j - k <= prise + 1; ++j) w = std::min(w, dehors_[j]);
  auto rayon = [&](int i) { return t.Point(i)[0]; };
  if (rb <= ra) {
    if (!avant && ra >= w) {
      // The last point at or above w (the radii fall along the move).
      int bas = 0, haut = n;
      while (bas < haut) {
        const int mi = (bas + haut + 1) / 2;
        if (rayon(mi) >= w) bas = mi;
        else haut = mi - 1;
      }
      CouperDehors(k, rayon(bas), z);
    }
    CouperDehors(k, rb, z);
    return;
  }
  CouperDehors(k, ra, z);
  if (avant || ra >= w || !(rb >= w)) return;
  // The first point at or above w.
  int bas = 0, haut = n;
  while (bas < haut) {
    const int mi = (bas + haut) / 2;
    if (rayon(mi) >= w) haut = mi;
    else bas = mi + 1;
  }
  CouperDehors(k, rayon(bas), z);
}

bool BarreEntamee::Hors(const Boite& b) const {
  return b.z0 >= b_.zAvant || b.z1 <= b_.zArriere || b.r0 >= b_.rayon;
}

double BarreEntamee::Profondeur(double r, double z) const {
  if (z >= b_.zAvant || z <= b_.zArriere || r >= b_.rayon) return 0;
  // The step's cuts count from its own front: a cut a hair behind z clears z too.
  const auto k = static_cast<std::size_t>(Rang(z));
  const double dehors = dehors_[k], dedans = dedans_[k];
  if (r >= dehors || r <= dedans) return 0;
  double d = std::min({b_.rayon - r, b_.zAvant - z, z - b_.zArriere});
  if (std::isfinite(dehors)) d = std::min(d, dehors - r);
  if (std::isfinite(dedans)) d = std::min(d, r - dedans);
  // Along z, to the nearest step cleared at r (a step either side counts as touching: the
  // steps are as fine as the points the moves are followed by).
  const auto n = static_cast<std::ptrdiff_t>(dehors_.size());
  const auto ki = static_cast<std::ptrdiff_t>(k);
  for (std::ptrdiff_t e = 1; ki - e >= 0 || ki + e < n; ++e) {
    const double loin = static_cast<double>(e - 1) * pas_;
    if (loin >= d) break;
    if ((ki - e >= 0 && dehors_[static_cast<std::size_t>(ki - e)] <= r) ||
        (ki + e < n && dehors_[static_cast<std::size_t>(ki + e)] <= r))
      d = loin;
  }
  return std::max(0.0, d);
}

double BarreEntamee::Prise(double r, double z, bool exterieur) const {
  if (z >= b_.zAvant || z <= b_.zArriere || r >= b_.rayon) return 0;
  const auto k = static_cast<std::size_t>(Rang(z));
  if (!exterieur && r >= dehors_[k]) return 0;
  // How far across the axis from r the air begins at step j (not above 0: r is in the air there).
  auto air = [&](std::size_t j) { return exterieur ? std::min(b_.rayon, dehors_[j]) - r : r - dedans_[j]; };
  double d = air(k);
  if (!(d > 0)) return 0;
  d = std::min(d, b_.zAvant - z);
  // In front, step by step while a step can still be nearer: the nearest corner of air.
  for (std::size_t j = k + 1; j < dehors_.size(); ++j) {
    const double dz = std::max(0.0, z0_ + static_cast<double>(j) * pas_ - z);
    if (dz >= d) break;
    d = std::min(d, std::hypot(std::max(0.0, air(j)), dz));
  }
  return std::max(0.0, d);
}

double BarreEntamee::Creuse(double z) const {
  if (z >= b_.zAvant || z <= b_.zArriere) return -std::numeric_limits<double>::infinity();
  return dedans_[static_cast<std::size_t>(Rang(z))];
}

double BarreEntamee::Reste(double z) const {
  if (z >= b_.zAvant || z <= b_.zArriere) return 0;
  return std::min(b_.rayon, dehors_[static_cast<std::size_t>(Rang(z))]);
}

namespace {

// What holds every point of a move in (r, z), a hair wider (the points' rounding).
Boite BoiteDuMouvement(const nc::MouvementCN& m) {
  Boite b;
  if (m.sens == 0) {
    b = {std::min(m.x0, m.x1), std::max(m.x0, m.x1), std::min(m.z0, m.z1), std::max(m.z0, m.z1)};
  } else {
    const double rc = std::hypot(m.x0 - m.cx, m.z0 - m.cy);
    b = {m.cx - rc, m.cx + rc, m.cy - rc, m.cy + rc};
  }
  const double e = 1e-9 * (1 + std::max({std::fabs(b.r0), std::fabs(b.r1), std::fabs(b.z0), std::fabs(b.z1)}));
  b.r0 -= e, b.r1 += e, b.z0 -= e, b.z1 += e;
  return b;
}

// One move held against the part (section) and the bar as VerifierTournage holds each.
std::optional<nc::Penetration> VerifierMouvement(const SectionTournee* section, BarreEntamee* barre,
                                                 const nc::MouvementCN& m, std::size_t i, bool exterieur,
                                                 double seuil, double pas, Brouillon& brouillon) {
  // A move wholly beside the part (beside the bar) has no point in it: only the points of a
  // move that may reach in are looked at.
  const Boite boite = BoiteDuMouvement(m);
  const SectionTournee* s = section && !section->Hors(boite) ? section : nullptr;
  const bool dansBarre = m.rapide && barre && !barre->Hors(boite);
  const bool coupe = !m.rapide && barre;
  if (!s && !dansBarre && !coupe) {
    if (0 > seuil) {
      nc::Penetration piece;
      piece.mouvement = i;
      piece.place = true;
      return piece;
    }
    return std::nullopt;
  }
  const Trajet t(m, pas);
  // The deepest point of the move in the part; else, for a rapid, in what is left of the bar.
  nc::Penetration piece, matiere;
  piece.mouvement = matiere.mouvement = i;
  piece.place = matiere.place = matiere.matiere = true;
  if (s) {
    s->PointsProfonds(t, seuil, brouillon);
    for (const auto& [k0, k1] : brouillon.plages)
      for (int k = k0; k <= k1; ++k) {
        const auto p = t.Point(k);
        if (const double d = s->Profondeur(p[0], p[1], seuil); d > piece.profondeur) {
          piece.profondeur = d;
          piece.x = p[0], piece.z = p[1];
        }
      }
  }
  if (dansBarre)
    for (int k = 0; k <= t.n; ++k) {
      const auto p = t.Point(k);
      if (const double d = barre->Profondeur(p[0], p[1]); d > matiere.profondeur) {
        matiere.profondeur = d;
        matiere.x = p[0], matiere.z = p[1];
      }
    }
  if (piece.profondeur > seuil) return piece;
  if (matiere.profondeur > seuil) return matiere;
  // Each point cut with the way the tool goes from it (the last, the way it came).
  if (coupe) barre->Couper(t, exterieur);
  return std::nullopt;
}

}  // namespace

std::optional<nc::Penetration> VerifierTournage(const SectionTournee* section, BarreEntamee* barre,
                                                const std::vector<nc::MouvementCN>& mouvements, bool exterieur,
                                                double seuil, double pas) {
  Brouillon brouillon;
  for (std::size_t i = 0; i < mouvements.size(); ++i)
    if (auto p = VerifierMouvement(section, barre, mouvements[i], i, exterieur, seuil, pas, brouillon)) return p;
  return std::nullopt;
}

namespace {

// An entity machined from inside the part (a bore, an inside profile or groove, a hole).
bool EntiteInterieure(int typeEU) {
  for (int t : {103, 105, 106, 108, 111, 113, 115})
    if (typeEU == t) return true;
  return false;
}

// Cycles whose block stands for moves the control makes itself, not one straight feed to the
// point it names: their feeds are not held against the part (a thread goes below the modelled
// cylinder by design), their rapids are.
bool CycleSansTrajet(int typoper) { return typoper == 130; }

// A profile's roughing or finishing that starts cutting behind the bar's back, beside the bar:
// there the bar is held in the chuck (the part is turned from its other end). Where its first
// cut starts; nothing for one that starts in front of it.
std::optional<nc::Penetration> DepuisLeMandrin(const Barre& b, const std::vector<nc::MouvementCN>& m, double seuil) {
  std::size_t i0 = 0;
  while (i0 < m.size() && m[i0].rapide) ++i0;
  if (i0 == m.size() || !(m[i0].z0 < b.zArriere - seuil) || !(std::min(m[i0].x0, m[i0].x1) < b.rayon))
    return std::nullopt;
  nc::Penetration p;
  p.mouvement = i0 > 0 ? i0 - 1 : 0;
  p.mandrin = p.place = true;
  p.profondeur = b.zArriere - m[i0].z0;
  p.x = m[i0].x0, p.z = m[i0].z0;
  if (i0 > 0) p.x = m[i0 - 1].x1, p.z = m[i0 - 1].z1;
  return p;
}

// A roughing's passes run from its stock outline down: started under the skin of the bar still
// standing there (in front of the bar's face or beside it), they leave a ring of it above them
// that the finishing would take in one cut. The ring found, from where the first cut starts;
// nothing for a roughing that starts clear of the bar or behind its back.
std::optional<nc::Penetration> AnneauLaisse(const BarreEntamee& barre, const std::vector<nc::MouvementCN>& m,
                                            double seuil) {
  std::size_t i0 = 0;
  while (i0 < m.size() && m[i0].rapide) ++i0;
  if (i0 == m.size()) return std::nullopt;
  const Barre& b = barre.Brute();
  const double zDepart = m[i0].z0;
  if (zDepart <= b.zArriere) return std::nullopt;
  // A cycle's passes run from its start point down, whatever its contour's blocks reach (their
  // end goes out to the stock outline): the ring stands over the start. Passes written out run
  // each up the contour to the level before: the ring stands over the highest.
  bool cycle = false;
  for (std::size_t i = i0; i < m.size(); ++i) cycle = cycle || m[i].contourCycle;
  double haut = m[i0].x0, zMin = m[i0].z0, zMax = m[i0].z0;
  for (std::size_t i = i0; i < m.size(); ++i) {
    if (m[i].rapide) continue;
    if (!cycle) haut = std::max({haut, m[i].x0, m[i].x1});
    zMin = std::min({zMin, m[i].z0, m[i].z1});
    zMax = std::max({zMax, m[i].z0, m[i].z1});
  }
  nc::Penetration p;
  for (double z = std::max(zMin, b.zArriere); z <= std::min(zMax, b.zAvant); z += 0.05)
    if (const double d = barre.Reste(z) - haut; d > p.profondeur) p.profondeur = d;
  if (!(p.profondeur > seuil)) return std::nullopt;
  p.mouvement = i0 > 0 ? i0 - 1 : 0;
  p.anneau = p.place = p.matiere = true;
  p.x = m[i0].x0, p.z = m[i0].z0;
  if (i0 > 0) p.x = m[i0 - 1].x1, p.z = m[i0 - 1].z1;
  return p;
}

// A roughing's contour that starts behind a stretch of the part standing higher in front of it
// (further out; nearer the axis for a bore): the cycle has to go through that stretch to reach
// the start. The profile's start and the part's farthest point in front of it, on `p`; false
// when nothing in front of the start stands above it.
bool DepartDerriereLaPiece(const SectionTournee& section, const ModeleEntite& entite, bool exterieur,
                           nc::Penetration& p) {
  const auto& c = entite.colProfils;
  if (!c || c->Count() < 16) return false;
  const double code = c->Item(3);
  const double sZ = (code == 102 || code == 104) ? -1 : 1;
  const double r0 = c->Item(10) * 1000, z0 = c->Item(12) * 1000;
  const double fin = sZ > 0 ? section.Avant() : section.Arriere();
  constexpr double kPas = 0.05, kSeuil = 0.01;
  double pire = 0;
  for (double d = kPas / 2; d < sZ * (fin - z0); d += kPas) {
    const double z = z0 + sZ * d;
    const double r = exterieur ? section.RayonExterieur(z) : section.RayonInterieur(z);
    if (!std::isfinite(r)) continue;
    if (const double h = exterieur ? r - r0 : r0 - r; h > pire) {
      pire = h;
      p.rDevant = r, p.zDevant = z;
    }
  }
  if (!(pire > kSeuil)) return false;
  // Where the part first reaches that height, nearest the start (a shoulder's face), from the
  // sample before it.
  auto atteint = [&](double z) {
    const double r = exterieur ? section.RayonExterieur(z) : section.RayonInterieur(z);
    return exterieur ? r >= p.rDevant - 1e-9 : r <= p.rDevant + 1e-9;
  };
  double za = std::fabs(p.zDevant - z0) > kPas ? p.zDevant - sZ * kPas : z0, zb = p.zDevant;
  for (int k = 0; k < 40; ++k) {
    const double zm = (za + zb) / 2;
    (atteint(zm) ? zb : za) = zm;
  }
  p.zDevant = zb;
  p.devant = true;
  p.rDepart = r0, p.zDepart = z0;
  // Widening the profile to that height works where the part rises to it again behind the
  // start (a groove); where it never does, the start is on the back of the part's highest
  // stretch.
  const double debut = sZ > 0 ? section.Arriere() : section.Avant();
  p.autreBout = true;
  for (double d = kPas / 2; d < sZ * (z0 - debut) && p.autreBout; d += kPas) {
    const double r = exterieur ? section.RayonExterieur(z0 - sZ * d) : section.RayonInterieur(z0 - sZ * d);
    if (std::isfinite(r) && (exterieur ? r >= p.rDevant - kSeuil : r <= p.rDevant + kSeuil)) p.autreBout = false;
  }
  return true;
}

// A hole drilled on the axis whose moves reach the part's back (its mouth on the chuck's side)
// while the part stands solid on the axis in front of where the drill starts cutting: from this
// end the drill goes through the part to it.
bool TrouDuCoteMandrin(const SectionTournee& section, const std::vector<nc::MouvementCN>& m) {
  constexpr double kAxe = 1e-6, kSeuil = 0.01, kPas = 0.05;
  double zDebut = 0, zBas = std::numeric_limits<double>::infinity();
  bool coupe = false;
  for (const auto& x : m) {
    if (std::fabs(x.x0) > kAxe || std::fabs(x.x1) > kAxe) return false;
    if (!x.rapide && !coupe) coupe = true, zDebut = x.z0;
    zBas = std::min({zBas, x.z0, x.z1});
  }
  if (!coupe || zBas > section.Arriere() + kSeuil) return false;
  for (double z = zDebut + kPas / 2; z < section.Avant(); z += kPas)
    if (section.RayonInterieur(z) < kAxe && section.RayonExterieur(z) > kSeuil) return true;
  return false;
}

}  // namespace

std::optional<nc::Penetration> AretesDansLaPiece(const SectionTournee& section, const nc::MouvementCN& m,
                                                 const nc::FormeOutil& forme, bool exterieur, double seuil) {
  if (!forme.connue || m.rapide) return std::nullopt;
  // Only a move whose insert may reach the part is followed.
  Boite b = BoiteDuMouvement(m);
  b.r0 -= forme.longueur, b.r1 += forme.longueur, b.z0 -= forme.longueur, b.z1 += forme.longueur;
  if (section.Hors(b)) return std::nullopt;
  const double sr = exterieur ? 1 : -1;
  constexpr double kPasMouvement = 0.25, kPasArete = 0.1;
  const Trajet t(m, kPasMouvement);
  nc::Penetration pire;
  for (int k = 0; k <= t.n; ++k) {
    const auto p = t.Point(k);
    for (int a = 1; a <= 2; ++a) {
      const double* d = a == 1 ? forme.coupe : forme.arriere;
      const int n = std::max(1, static_cast<int>(std::ceil((forme.longueur - forme.debut) / kPasArete)));
      for (int j = 0; j <= n; ++j) {
        const double s = forme.debut + (forme.longueur - forme.debut) * j / n;
        const double r = p[0] + sr * d[0] * s, z = p[1] + d[1] * s;
        // An inside insert's edge stops at the axis: beyond it is the bar's, not the bore's.
        if (r < 0) break;
        if (const double prof = section.Profondeur(r, z, seuil); prof > pire.profondeur) {
          pire.profondeur = prof;
          pire.x = p[0], pire.z = p[1];
          pire.arete = a;
        }
      }
    }
  }
  if (!(pire.profondeur > seuil)) return std::nullopt;
  pire.place = true;
  return pire;
}

std::optional<nc::Penetration> PriseDansLaBarre(const BarreEntamee& barre, const nc::MouvementCN& m, bool exterieur,
                                                double admise, double pas) {
  if (m.rapide || barre.Hors(BoiteDuMouvement(m))) return std::nullopt;
  const Trajet t(m, pas);
  nc::Penetration pire;
  for (int k = 0; k <= t.n; ++k) {
    const auto p = t.Point(k);
    if (const double d = barre.Prise(p[0], p[1], exterieur); d > pire.profondeur) {
      pire.profondeur = d;
      pire.x = p[0], pire.z = p[1];
    }
  }
  if (!(pire.profondeur > admise)) return std::nullopt;
  pire.prise = pire.place = pire.matiere = true;
  pire.admise = admise;
  return pire;
}

double PriseDevantLaFace(const BarreEntamee& barre, const nc::MouvementCN& m, double zFace, double pas) {
  if (m.rapide || (m.sens == 0 && std::max(m.z0, m.z1) <= zFace)) return 0;
  const Trajet t(m, pas);
  double pire = 0;
  int kPire = -1;
  for (int k = 0; k <= t.n; ++k)
    if (const auto p = t.Point(k); p[1] > zFace)
      if (const double d = barre.Prise(p[0], p[1], true); d > pire) pire = d, kPire = k;
  if (kPire < 0) return 0;
  // The deepest lies between the samples either side of the deepest one: read there a fiftieth
  // of a step apart.
  constexpr int kFin = 50;
  const Trajet fin(m, pas / kFin);
  const int debut = std::max(0, (kPire - 1) * fin.n / t.n), bout = std::min(fin.n, (kPire + 1) * fin.n / t.n + 1);
  for (int k = debut; k <= bout; ++k)
    if (const auto p = fin.Point(k); p[1] > zFace) pire = std::max(pire, barre.Prise(p[0], p[1], true));
  return pire;
}

CorpsOutil CorpsDe(const ModeleOutil& o) {
  CorpsOutil c;
  if (!(o.DiamCorps > 0)) return c;
  c.connu = true;
  c.diametre = o.DiamCorps;
  c.deport = std::max(o.JaugeX, o.DiamCorps / 2);
  c.debut = 0;
  c.fin = o.LongOutil > 0    ? o.LongOutil
          : o.LongTotale > 0 ? o.LongTotale
                             : std::numeric_limits<double>::infinity();
  return c;
}

std::optional<nc::Penetration> CorpsDansLaPiece(const SectionTournee& section, const nc::MouvementCN& m,
                                                const CorpsOutil& corps, double seuil) {
  if (!corps.connu) return std::nullopt;
  constexpr double kPasMouvement = 0.25, kPasCorps = 0.1;
  const Trajet t(m, kPasMouvement);
  nc::Penetration pire;
  for (int k = 0; k <= t.n; ++k) {
    const auto p = t.Point(k);
    // How far the body reaches from the lathe's axis, wherever its own axis stands.
    const double portee = std::fabs(p[0] - corps.deport) + corps.diametre / 2;
    const double z0 = std::max(p[1] + corps.debut, section.Arriere()) + kPasCorps / 2;
    const double z1 = std::min(p[1] + corps.fin, section.Avant());
    for (double z = z0; z < z1; z += kPasCorps) {
      const double paroi = section.RayonInterieur(z);
      if (!std::isfinite(paroi)) continue;
      if (const double d = portee - paroi; d > pire.profondeur) {
        pire.profondeur = d;
        pire.x = p[0], pire.z = p[1];
        pire.rParoi = paroi, pire.zParoi = z;
      }
    }
  }
  if (!(pire.profondeur > seuil)) return std::nullopt;
  pire.corps = pire.place = true;
  pire.diamCorps = corps.diametre;
  return pire;
}

namespace {

// The move as the control runs it: a roughing cycle's contour block shifted by the cycle's
// allowances, its start where the block before it ends as run.
nc::MouvementCN Decale(const nc::MouvementCN& m, const nc::MouvementCN* avant) {
  nc::MouvementCN d = m;
  if (m.contourCycle) {
    d.x1 += m.decalageX, d.z1 += m.decalageZ;
    d.cx += m.decalageX, d.cy += m.decalageZ;
  }
  if (avant && avant->contourCycle) d.x0 += avant->decalageX, d.z0 += avant->decalageZ;
  else if (m.contourCycle && m.sens != 0) d.x0 += m.decalageX, d.z0 += m.decalageZ;
  return d;
}

// A bore's roughing or finishing (inside cuts) held against the bore as the bar stands: the
// points of its cuts in the bar where no inside cut has opened it yet (a drilling, a smaller
// bore): the bar is solid to its axis there, and a boring bar cannot go into it. The first such
// point, with the length of solid bar its cuts reach along the axis (from the bar's face or the
// opened bore's end, back to the deepest) and the widest diameter they cut there.
std::optional<nc::Penetration> AlesagePlein(const BarreEntamee& barre, const std::vector<nc::MouvementCN>& mouvements,
                                            double seuil, double pas) {
  const Barre& b = barre.Brute();
  nc::Penetration p;
  bool vu = false;
  for (std::size_t i = 0; i < mouvements.size(); ++i) {
    const nc::MouvementCN m = Decale(mouvements[i], i > 0 ? &mouvements[i - 1] : nullptr);
    if (m.rapide) continue;
    const Trajet t(m, pas);
    for (int k = 0; k <= t.n; ++k) {
      const auto [r, z] = t.Point(k);
      if (!(z < b.zAvant - seuil) || !(z > b.zArriere) || !(r > seuil) || !(r < b.rayon)) continue;
      if (barre.Creuse(z) > 0 || barre.Reste(z) <= r) continue;
      if (!vu) {
        vu = true;
        p.mouvement = i, p.place = true, p.x = r, p.z = z;
        p.zPlein0 = z, p.zPlein1 = z;
      }
      p.zPlein0 = std::max(p.zPlein0, z), p.zPlein1 = std::min(p.zPlein1, z);
      p.diamAlesage = std::max(p.diamAlesage, 2 * r);
    }
  }
  if (!vu) return std::nullopt;
  // The solid bar from the nearest air in front of the first point: the bar's face, or where an
  // inside cut has opened it.
  double z0 = p.zPlein0;
  while (z0 + pas < b.zAvant && !(barre.Creuse(z0 + pas) > 0)) z0 += pas;
  p.zPlein0 = std::min(b.zAvant, z0 + pas);
  // Its points a step apart: the last within a step of the bar's back goes to the back.
  if (p.zPlein1 - pas < b.zArriere + 1e-9) p.zPlein1 = b.zArriere;
  p.profondeur = p.zPlein0 - p.zPlein1;
  p.plein = true;
  return p;
}

// A bore's roughing cycle held against the bore as it stands: the control takes the bore from
// the cycle's start (rDepart) outwards, a depth of cut at a time, and holds what lies between
// the bore's opened radius and the start for air. Its first pass, or its contour's where that
// stands nearer, takes from the opened bore out to one depth of cut past the start: no more
// than `admise`.
std::optional<nc::Penetration> PremierePasseAlesage(const BarreEntamee& barre,
                                                    const std::vector<nc::MouvementCN>& mouvements, double passe,
                                                    double admise, double pas) {
  const Barre& b = barre.Brute();
  std::optional<double> depart;
  nc::Penetration pire;
  // The narrowest the bore is opened where the contour stands farther out than a pass can take:
  // a start no farther out than that takes one depth of cut there.
  std::optional<double> ouvertMini;
  // Where the contour ends: its last block, the radial clearance inside the profile's end.
  double fin = 0;
  for (std::size_t i = 0; i < mouvements.size(); ++i) {
    if (!mouvements[i].contourCycle) continue;
    const nc::MouvementCN m = Decale(mouvements[i], i > 0 ? &mouvements[i - 1] : nullptr);
    if (!depart) depart = mouvements[i].x0;
    fin = mouvements[i].x1;
    const Trajet t(m, pas);
    for (int k = 0; k <= t.n; ++k) {
      const auto [r, z] = t.Point(k);
      if (!(z < b.zAvant) || !(z > b.zArriere) || !(r < b.rayon)) continue;
      const double ouvert = std::max(0.0, barre.Creuse(z));
      if (!(r > ouvert)) continue;
      if (r - ouvert > admise) ouvertMini = std::min(ouvertMini.value_or(ouvert), ouvert);
      const double prise = std::min(r, *depart + passe) - ouvert;
      if (prise > pire.profondeur) {
        pire.profondeur = prise;
        pire.mouvement = i, pire.place = true, pire.x = r, pire.z = z;
        pire.rOuvert = ouvert, pire.rDepart = *depart;
      }
    }
  }
  if (!(pire.profondeur > admise)) return std::nullopt;
  pire.prise = pire.alesage = true;
  pire.admise = admise;
  // How much nearer the axis the start must come to stand in the bore as opened: the radial
  // clearance it wants over the one it has (the caller adds that one). The cycle's first level
  // stands one depth of cut out from its stock outline, which stands where the contour ends;
  // each mm more of clearance brings both a mm nearer the axis. (Where that level would stand
  // beyond the bore's mouth the strategy starts on the contour itself, farther in than the level:
  // the start then does not follow the clearance, the level does.)
  if (ouvertMini && *ouvertMini > 0 && fin + passe > *ouvertMini) pire.gardeVoulue = fin + passe - *ouvertMini;
  return pire;
}

// A roughing whose phase declares no bar for its part: where its first cut starts.
nc::Penetration RoughingSansBarre(const std::vector<nc::MouvementCN>& mouvements) {
  nc::Penetration p;
  p.sansBarre = true;
  for (std::size_t i = 0; i < mouvements.size(); ++i)
    if (!mouvements[i].rapide) {
      p.mouvement = i;
      break;
    }
  p.place = true;
  p.x = p.mouvement > 0 ? mouvements[p.mouvement - 1].x1 : mouvements.empty() ? 0 : mouvements[0].x0;
  p.z = p.mouvement > 0 ? mouvements[p.mouvement - 1].z1 : mouvements.empty() ? 0 : mouvements[0].z0;
  return p;
}

// Whether the current phase declares a bar for the component `nom` (a cylinder of a diameter
// and a length, confirmed in the phase dialog).
bool BarreDeclaree(const ModeleDocument& doc, const std::string& nom) {
  if (!doc.Composants) return false;
  for (const auto& c : doc.Composants->raw())
    if (c && c->NumPhase == doc.NumPhaseCour && MemeNom(c->NomComposant, nom) && c->TypeBrut == "C" && c->DimBrutY > 0 &&
        c->DimBrutZ > 0)
      return true;
  return false;
}

// Whether the phase roughs a profile of the part `entite` is on (a roughing of any of its
// entities).
bool EbaucheDuComposant(const ModeleDocument& doc, const ModeleEntite& entite) {
  if (!doc.Operations || !doc.Entites) return false;
  for (const auto& o : doc.Operations->raw()) {
    if (!o || o->Typoper != 110) continue;
    for (const auto& e : doc.Entites->raw())
      if (e && e->IDEU == o->IDEU && e->NumPhase == entite.NumPhase && MemeNom(e->NomComposant, entite.NomComposant))
        return true;
  }
  return false;
}

// Whether an operation of the phase other than the bore's own roughing and finishing may open
// the bore of `entite` before them: a drilling, or any cut from inside on the same part.
bool OuvertureAvant(const ModeleDocument& doc, const ModeleEntite& entite, const ModeleOperation& op) {
  if (!doc.Operations || !doc.Entites) return false;
  for (const auto& o : doc.Operations->raw()) {
    if (!o || o.get() == &op) continue;
    std::shared_ptr<ModeleEntite> e;
    for (const auto& x : doc.Entites->raw())
      if (x && x->IDEU == o->IDEU) e = x;
    if (!e || e->NumPhase != entite.NumPhase || !MemeNom(e->NomComposant, entite.NomComposant)) continue;
    if (o->Typoper >= 140) return true;
    if (e->IDEU != entite.IDEU && EntiteInterieure(e->TypeEU)) return true;
  }
  return false;
}

// The toolpath collection of an operation as moves (defined below).
std::vector<nc::MouvementCN> MouvementsTour(const rt::ValueCollection& c, double dx);

// The bar of `entite`'s part opened by the phase's drillings on it (their feeds, the drill's
// radius about them), as the program opens it before the bore is turned.
void OuvrirParLesPercages(const ModeleDocument& doc, const ModeleEntite& entite, const ModeleOperation& op,
                          BarreEntamee& barre) {
  if (!doc.Operations || !doc.Entites) return;
  constexpr double kPas = 0.05;
  for (const auto& o : doc.Operations->raw()) {
    if (!o || o.get() == &op || o->Typoper < 140 || o->Etat != 0 || !o->colTrajet || o->colTrajet->HasTexts()) continue;
    std::shared_ptr<ModeleEntite> e;
    for (const auto& x : doc.Entites->raw())
      if (x && x->IDEU == o->IDEU) e = x;
    if (!e || e->NumPhase != entite.NumPhase || !MemeNom(e->NomComposant, entite.NomComposant)) continue;
    double rayon = 0;
    for (const auto& t : doc.Outils->raw())
      if (t && t->IdOutil == o->NumOutil) rayon = std::max(0.0, t->Diametre / 2);
    double dx = 0;
    if (doc.Origines)
      for (const auto& g : doc.Origines->raw())
        if (g && g->NumOrigine == o->NumOrigine) dx = g->DecalX * 1000;
    for (const auto& m : MouvementsTour(*o->colTrajet, dx))
      if (!m.rapide) barre.Couper(Trajet(m, kPas, rayon), false);
  }
}

// The radial clearance that starts a bore's roughing cycle in the bore as opened, said in tenths
// rounded up; 0 when none does. The cycle starts one depth of cut inside its stock outline, which
// stands the radial clearance inside the profile's end: each mm more of clearance starts it a mm
// nearer the axis.
double GardeQuiOuvre(const nc::Penetration& p, const ModeleOperation& op) {
  if (!(p.gardeVoulue > 0)) return 0;
  return std::ceil((op.GardeAccoste + p.gardeVoulue) * 10 - 1e-6) / 10;
}

}  // namespace

bool PhaseTournage(const ModeleDocument& doc) {
  if (!doc.Phases) return false;
  for (const auto& p : doc.Phases->raw())
    if (p && p->NumPhase == doc.NumPhaseCour) return p->TypePhase == "T";
  return false;
}

double ControleTournage::PriseFinition(const SectionTournee* section, double surepaisseur, double passeOutil) {
  double s = std::max(0.0, surepaisseur);
  // Where nothing roughed it the bar stands whole: the insert takes it up to its own depth of cut,
  // however the bar stands over the part (over a chamfer's corner it stands deeper than on the
  // radius or the face).
  if (section) s = std::max(s, passeOutil > 0 ? passeOutil : kFinitionSansEbauche);
  return s + kTolerancePrise;
}

ControleTournage::ControleTournage(SourceSection sections, SourceBarre barres)
    : sourceSection_(std::move(sections)), sourceBarre_(std::move(barres)) {}

ControleTournage::ControleTournage(std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage) {
  sourceSection_ = [assemblage](const std::string& nom) -> std::shared_ptr<const SectionTournee> {
    TopoDS_Shape forme;
    std::vector<double> placement;
    try {
      if (SolideDuComposant(assemblage ? assemblage() : nullptr, nom, forme, placement))
        return SectionEnCache(forme, placement);
    } catch (const rt::RuntimeError&) {
    }
    return nullptr;
  };
  sourceBarre_ = [assemblage](const ModeleDocument& doc, const std::string& nom) -> std::optional<Barre> {
    std::shared_ptr<ModeleComposant> rec;
    if (doc.Composants)
      for (const auto& c : doc.Composants->raw())
        if (c && c->NumPhase == doc.NumPhaseCour && MemeNom(c->NomComposant, nom)) rec = c;
    if (!rec || rec->TypeBrut != "C" || !(rec->DimBrutY > 0) || !(rec->DimBrutZ > 0)) return std::nullopt;
    TopoDS_Shape forme;
    std::vector<double> x;
    try {
      if (!SolideDuComposant(assemblage ? assemblage() : nullptr, nom, forme, x)) return std::nullopt;
      // The part's front (mm), from its exact extent.
      const std::optional<double> avant = EnCache<std::optional<double>>(forme, x, [&]() -> std::optional<double> {
        const TopoDS_Shape placee = BRepBuilderAPI_Transform(forme, Placement(x), false).Shape();
        // A part turned all round has its front in its section.
        if (DeRevolution(placee))
          if (const auto s = SectionEnCache(forme, x); s && !s->Vide()) return s->Avant();
        Bnd_Box boite;
        BRepBndLib::AddOptimal(placee, boite, false, false);
        if (boite.IsVoid()) return std::nullopt;
        double x0, y0, z0, x1, y1, z1;
        boite.Get(x0, y0, z0, x1, y1, z1);
        return z1 * 1000;
      });
      if (!avant) return std::nullopt;
      // The bar about the axis, its front face the allowance in front of the part's.
      Barre b;
      b.rayon = rec->DimBrutY / 2;
      b.zAvant = *avant + rec->SurepZp;
      b.zArriere = b.zAvant - rec->DimBrutZ;
      return b;
    } catch (const Standard_Failure&) {
    } catch (const rt::RuntimeError&) {
    }
    return std::nullopt;
  };
}

void ControleTournage::DebutProgramme(const ModeleDocument&) {
  sections_.clear();
  barres_.clear();
  profils_.clear();
  surepaisseurs_.clear();
  surepEbauche_.clear();
  priseDevant_.clear();
}

const SectionTournee* ControleTournage::Section(const std::string& nom) {
  if (nom.empty()) return nullptr;
  auto it = sections_.find(nom);
  if (it == sections_.end()) it = sections_.emplace(nom, sourceSection_ ? sourceSection_(nom) : nullptr).first;
  return it->second && !it->second->Vide() ? it->second.get() : nullptr;
}

BarreEntamee* ControleTournage::BarreDe(const ModeleDocument& doc, const std::string& nom) {
  auto it = barres_.find(nom);
  if (it == barres_.end()) {
    std::shared_ptr<BarreEntamee> barre;
    if (sourceBarre_)
      if (const auto b = sourceBarre_(doc, nom)) barre = std::make_shared<BarreEntamee>(*b);
    it = barres_.emplace(nom, barre).first;
  }
  return it->second.get();
}

std::optional<nc::Penetration> ControleTournage::Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                                           const std::vector<nc::MouvementCN>& mouvements) {
  std::shared_ptr<ModeleEntite> entite;
  if (doc.Entites)
    for (const auto& e : doc.Entites->raw())
      if (e && e->IDEU == op.IDEU) entite = e;
  if (!entite) return std::nullopt;
  std::shared_ptr<ModeleOutil> outil;
  for (const auto& o : doc.Outils->raw())
    if (o && o->IdOutil == op.NumOutil) outil = o;
  const SectionTournee* section = Section(entite->NomComposant);
  BarreEntamee* barre = BarreDe(doc, entite->NomComposant);
  const bool exterieur = !EntiteInterieure(entite->TypeEU) && op.Typoper != 104 && op.Typoper < 140;
  // The program's point is the insert's theoretical tip; where its nose touches a slope or an
  // arc, that point stands inside the outline by up to (sqrt 2 - 1) of the nose radius.
  const double bec = outil ? std::max(0.0, outil->RayonBec) : 0;
  constexpr double kSeuil = 0.01;
  const double seuilCoupe = kSeuil + 0.42 * bec;
  // A drill or a boring tool in the middle of its hole: its cuts clear out to its radius.
  const double rayonOutil = outil && !exterieur ? outil->Diametre / 2 : 0;
  // The insert's edges are held against the part as well as its tip: its shape decides what it
  // reaches.
  const nc::FormeOutil forme = outil ? nc::FormeDe(*outil) : nc::FormeOutil{};
  // Rapids and feeds apart: the feeds get the nose's allowance.
  constexpr double kPas = 0.05;
  if (exterieur && (op.Typoper == 110 || op.Typoper == 111)) profils_.insert(entite->NomComposant);
  // What a feed may take of the bar still standing: a roughing its depth of cut, a finishing the
  // allowance the roughings before it left or the bar's own over the part up to a finishing's
  // depth (a part finished straight from its bar), each a hair more (the bar is followed by
  // steps of kPas). The control's own passes of a roughing cycle are not written: its contour is
  // held against the part only. Facings, grooves, threads and drills take what their tools are made for and are
  // not held so.
  std::optional<double> admise;
  if (barre && op.Typoper == 110 && op.Passe > 0) admise = op.Passe + kTolerancePrise;
  const double passeOutil = outil ? std::max(0.0, outil->ApMaxi) : 0;
  if (barre && op.Typoper == 111)
    admise = PriseFinition(section, surepaisseurs_[entite->NomComposant], passeOutil);
  const bool finitionApresEbauche = barre && section && exterieur && op.Typoper == 111 &&
                                    surepaisseurs_[entite->NomComposant] > 0;
  // A boring bar's body, held in the bore.
  const CorpsOutil corps = outil && !exterieur && op.Typoper < 140 && op.Typoper != 104 && op.Typoper != 105
                               ? CorpsDe(*outil)
                               : CorpsOutil{};
  // A roughing in a phase that declares no bar for its part: computed without one, it starts at
  // its clearance over the profile, wherever the bar stands.
  if (!barre && section && op.Typoper == 110 && !BarreDeclaree(doc, entite->NomComposant))
    return RoughingSansBarre(mouvements);
  if (barre && exterieur && (op.Typoper == 110 || op.Typoper == 111))
    if (auto p = DepuisLeMandrin(barre->Brute(), mouvements, kSeuil)) return p;
  if (barre && exterieur && op.Typoper == 110)
    if (auto p = AnneauLaisse(*barre, mouvements, kSeuil)) return p;
  // A bore is taken from the bore as the bar stands: opened by what was coded before it. Where
  // the tool would cut the part as well, that is said first.
  if (barre && !exterieur && (op.Typoper == 110 || op.Typoper == 111)) {
    if (auto plein = AlesagePlein(*barre, mouvements, kSeuil, kPas)) {
      for (std::size_t i = 0; i < mouvements.size(); ++i) {
        const nc::MouvementCN m = Decale(mouvements[i], i > 0 ? &mouvements[i - 1] : nullptr);
        if (m.rapide) continue;
        const bool droit = m.sens == 0 && (std::fabs(m.x1 - m.x0) < 1e-9 || std::fabs(m.z1 - m.z0) < 1e-9);
        auto p = section ? VerifierMouvement(section, nullptr, m, 0, exterieur, droit ? kSeuil : seuilCoupe, kPas, brouillon_)
                         : std::nullopt;
        if (!p && section) p = AretesDansLaPiece(*section, m, forme, exterieur, seuilCoupe);
        if (!p && section && corps.connu) p = CorpsDansLaPiece(*section, m, corps, kSeuil);
        if (p) {
          p->mouvement = i;
          return p;
        }
      }
      return plein;
    }
    if (op.Typoper == 110 && op.Passe > 0)
      if (auto p = PremierePasseAlesage(*barre, mouvements, op.Passe, op.Passe + kTolerancePrise, kPas)) {
        p->gardeVoulue = GardeQuiOuvre(*p, op);
        return p;
      }
  }
  for (std::size_t i = 0; i < mouvements.size(); ++i) {
    // A roughing cycle's contour is run by the control shifted by the cycle's allowances: held
    // there, from where the move before it left the tool.
    const nc::MouvementCN m = Decale(mouvements[i], i > 0 ? &mouvements[i - 1] : nullptr);
    const bool rapide = m.rapide;
    const bool juge = rapide || !CycleSansTrajet(op.Typoper);
    // A straight feed along the axis or square to it: the nose reaches the tip's diameter (or
    // face) all along it, so a point inside the outline there is cut in, slope or not.
    const bool droit = !rapide && m.sens == 0 && (std::fabs(m.x1 - m.x0) < 1e-9 || std::fabs(m.z1 - m.z0) < 1e-9);
    auto p = VerifierMouvement(juge ? section : nullptr, nullptr, m, 0, exterieur, rapide || droit ? kSeuil : seuilCoupe,
                               kPas, brouillon_);
    if (!p && section && juge && !rapide) p = AretesDansLaPiece(*section, m, forme, exterieur, seuilCoupe);
    if (!p && section && corps.connu) p = CorpsDansLaPiece(*section, m, corps, kSeuil);
    if (!p && barre && rapide) p = VerifierMouvement(nullptr, barre, m, 0, exterieur, kSeuil, kPas, brouillon_);
    if (!p && admise && !rapide && !mouvements[i].contourCycle) {
      p = PriseDansLaBarre(*barre, m, exterieur, *admise, kPas);
      if (p && op.Typoper == 111) p->passeOutil = passeOutil;
    }
    if (p) {
      p->mouvement = i;
      // A roughing into the part: where its contour starts behind the part, that is why.
      if (section && !p->matiere && op.Typoper == 110) DepartDerriereLaPiece(*section, *entite, exterieur, *p);
      if (section && !exterieur) p->trouMandrin = TrouDuCoteMandrin(*section, mouvements);
      return p;
    }
    if (!rapide && barre && exterieur && op.Typoper == 130 && op.Pas > 0) {
      // A thread's cycle runs from its start down to the root it names: along that length
      // the bar must be turned to the thread's diameter already. Its depth is well under a
      // pitch; more bar than that above the root is a diameter never turned. Where the
      // thread's own diameter is known (its path's first point), the bar may stand no more than
      // kAuDessusDuFilet above it: a crest left higher would not go into the nut (1 mm of bar
      // over an M30 × 3.5 is less than a pitch above its root, and still no thread).
      constexpr double kAuDessusDuFilet = 0.1;
      const double zHaut = std::max(m.z0, m.z1), zBas = std::min(m.z0, m.z1), racine = std::min(m.x0, m.x1);
      double seuil = op.Pas;
      if (op.colTrajet && op.colTrajet->Count() >= 24) {
        const double diametre = std::fabs(op.colTrajet->Item(18)) * 1000;
        if (diametre > racine) seuil = std::min(seuil, diametre - racine + kAuDessusDuFilet);
      }
      nc::Penetration pire;
      for (double z = zBas; z <= zHaut; z += 0.05)
        if (const double d = barre->Reste(z) - racine; d > pire.profondeur) {
          pire.profondeur = d;
          pire.x = racine, pire.z = z;
        }
      if (pire.profondeur > seuil) {
        pire.mouvement = i;
        pire.nonTourne = pire.place = true;
        return pire;
      }
    }
    // A finishing after a roughing led in along its profile's first element through the bar
    // still standing in front of the part's face (nothing faced it): within its tool's depth of
    // cut it is coded, but there it takes more than the allowance the roughing left; kept to be
    // said with the face.
    if (finitionApresEbauche && !rapide && !mouvements[i].contourCycle) {
      const double d = PriseDevantLaFace(*barre, m, section->Avant(), kPas);
      if (d > surepaisseurs_[entite->NomComposant] + kTolerancePrise) {
        double& pris = priseDevant_[entite->NomComposant];
        pris = std::max(pris, d);
      }
    }
    // What the feed cut of the bar, the tool's radius around it for a tool in the axis.
    if (!rapide && barre) barre->Couper(Trajet(m, kPas, exterieur ? 0 : rayonOutil), exterieur);
  }
  if (op.Typoper == 110) {
    double& s = surepaisseurs_[entite->NomComposant];
    s = std::max(s, std::max(0.0, op.SurepXY) + std::max(0.0, op.SurepZ));
    double& e = surepEbauche_[entite->NomComposant];
    e = std::max({e, op.SurepXY, op.SurepZ});
  }
  return std::nullopt;
}

std::optional<nc::Penetration> ControleTournage::ControlerTrajet(const ModeleDocument& doc, const ModeleEntite& entite,
                                                                const ModeleOperation& op, const ModeleOutil* outil,
                                                                const std::vector<nc::MouvementCN>& mouvements) {
  const SectionTournee* section = Section(entite.NomComposant);
  BarreEntamee* barre = BarreDe(doc, entite.NomComposant);
  const bool exterieur = !EntiteInterieure(entite.TypeEU) && op.Typoper != 104 && op.Typoper < 140;
  // The same allowances as the coding's check (Controler).
  const double bec = outil ? std::max(0.0, outil->RayonBec) : 0;
  constexpr double kSeuil = 0.01, kPas = 0.05;
  const double seuilCoupe = kSeuil + 0.42 * bec;
  const nc::FormeOutil forme = outil ? nc::FormeDe(*outil) : nc::FormeOutil{};
  const CorpsOutil corps = outil && !exterieur && op.Typoper < 140 && op.Typoper != 104 && op.Typoper != 105
                               ? CorpsDe(*outil)
                               : CorpsOutil{};
  // A roughing computed in a phase that declares no bar: refused here as the coding refuses it.
  if (!barre && section && op.Typoper == 110 && !BarreDeclaree(doc, entite.NomComposant))
    return RoughingSansBarre(mouvements);
  if (barre && exterieur && (op.Typoper == 110 || op.Typoper == 111))
    if (auto p = DepuisLeMandrin(barre->Brute(), mouvements, kSeuil)) return p;
  // A bore in the bar that no other operation of the phase may open (the bar is solid); where the
  // tool would cut the part as well, that is said first.
  std::optional<nc::Penetration> plein;
  if (barre && !exterieur && (op.Typoper == 110 || op.Typoper == 111) && !OuvertureAvant(doc, entite, op))
    plein = AlesagePlein(*barre, mouvements, kSeuil, kPas);
  // A bore's roughing cycle held against the bore as the phase's drillings open it, as coding
  // holds it: its first pass takes no more than its depth of cut from it.
  if (barre && !plein && !exterieur && op.Typoper == 110 && op.Passe > 0) {
    OuvrirParLesPercages(doc, entite, op, *barre);
    if (auto p = PremierePasseAlesage(*barre, mouvements, op.Passe, op.Passe + kTolerancePrise, kPas)) {
      p->gardeVoulue = GardeQuiOuvre(*p, op);
      return p;
    }
  }
  if (!section) return plein;
  // An outside finishing on a part that no roughing of the phase turns: it takes the bar as it
  // stands, a finishing's depth at most.
  if (barre && exterieur && op.Typoper == 111 && !EbaucheDuComposant(doc, entite)) {
    const double passeOutil = outil ? std::max(0.0, outil->ApMaxi) : 0;
    const double admise = PriseFinition(section, 0, passeOutil);
    for (std::size_t i = 0; i < mouvements.size(); ++i) {
      const nc::MouvementCN m = Decale(mouvements[i], i > 0 ? &mouvements[i - 1] : nullptr);
      if (m.rapide) continue;
      if (auto p = PriseDansLaBarre(*barre, m, exterieur, admise, kPas)) {
        p->mouvement = i;
        p->passeOutil = passeOutil;
        return p;
      }
      barre->Couper(Trajet(m, kPas), exterieur);
    }
  }
  for (std::size_t i = 0; i < mouvements.size(); ++i) {
    const nc::MouvementCN m = Decale(mouvements[i], i > 0 ? &mouvements[i - 1] : nullptr);
    // Only the feeds: the rapids join the toolpath's runs as the program's own blocks may not.
    if (m.rapide || CycleSansTrajet(op.Typoper)) continue;
    const bool droit = m.sens == 0 && (std::fabs(m.x1 - m.x0) < 1e-9 || std::fabs(m.z1 - m.z0) < 1e-9);
    auto p = VerifierMouvement(section, nullptr, m, 0, exterieur, droit ? kSeuil : seuilCoupe, kPas, brouillon_);
    if (!p) p = AretesDansLaPiece(*section, m, forme, exterieur, seuilCoupe);
    if (!p && corps.connu) p = CorpsDansLaPiece(*section, m, corps, kSeuil);
    if (p) {
      p->mouvement = i;
      if (!p->matiere && op.Typoper == 110) DepartDerriereLaPiece(*section, entite, exterieur, *p);
      return p;
    }
  }
  return plein;
}

namespace {

// A toolpath collection (metres; x the radius, z along the axis, the assembly's frame) as moves
// (mm, radius `dx` further out): its cutting runs (-2) as feeds, its positioning runs (-5) and
// the joins between runs as rapids, up to the stock outline (-6). A record's type and centre (x
// at 5, z at 7) describe the element leaving its point, as the coder reads them.
std::vector<nc::MouvementCN> MouvementsTour(const rt::ValueCollection& c, double dx) {
  std::vector<nc::MouvementCN> out;
  const auto& v = c.raw();
  const double* precedent = nullptr;
  bool rapide = false, joint = false;
  for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
    const double* r = &v[i];
    if (r[0] <= -2) {
      if (r[0] == -6) break;
      rapide = r[0] == -5;
      joint = true;
      continue;
    }
    if (precedent) {
      nc::MouvementCN m;
      m.x0 = precedent[1] * 1000 + dx, m.z0 = precedent[3] * 1000;
      m.x1 = r[1] * 1000 + dx, m.z1 = r[3] * 1000;
      m.rapide = rapide || joint;
      const int t = static_cast<int>(precedent[0]);
      if (!joint && (t == 1 || t == -1)) {
        m.sens = t;
        m.cx = precedent[5] * 1000 + dx, m.cy = precedent[7] * 1000;
      }
      if (m.x0 != m.x1 || m.z0 != m.z1) out.push_back(m);
    }
    joint = false;
    precedent = r;
  }
  return out;
}

// The moves of a paraxial roughing as its cycle is coded: from where its first pass starts (the
// cycle's start point), its contour as the coder writes it (nc::ContourDuCycle), each block
// shifted by the cycle's allowances as the control runs it: across the axis (inwards for a bore)
// and along it towards the back of a contour that runs to the front, none along it for a contour
// with a pocket. Empty when the toolpath holds no pass.
std::vector<nc::MouvementCN> MouvementsCycle(const ModeleEntite& entite, const ModeleOperation& op,
                                             const ModeleOutil& outil, double dx) {
  std::vector<nc::MouvementCN> out;
  if (!op.colTrajet || !entite.colProfils || entite.colProfils->Count() < 16) return out;
  // The cycle starts where the roughing's first pass does, as the program comes to it.
  const auto& traj = *op.colTrajet;
  std::optional<std::array<double, 2>> depart;
  for (long k = 1; k + 7 <= traj.Count(); k += 8) {
    if (traj.Item(k) == -6) break;
    if (traj.Item(k) > -2) {
      depart = std::array<double, 2>{traj.Item(k + 1) * 1000 + dx, traj.Item(k + 3) * 1000};
      break;
    }
  }
  if (!depart) return out;
  rt::ValueCollection pt;
  {
    // The profile's geometry is worked in the lathe's plane, as the coder works it.
    auto& procede = nc::Etat().procede;
    const std::string avant = std::exchange(procede, std::string("T"));
    const std::int16_t n = nc::ContourDuCycle(entite, op, outil, 1, pt);
    procede = avant;
    if (n < 1 || pt.Count() < 16) return out;
  }
  const double code = pt.Item(3);
  const bool interieur = code == 103 || code == 104;
  const double u = std::round(op.SurepXY * 2 * 1000) / 1000 / 2;
  double w = std::round(op.SurepZ * 1000) / 1000;
  if (pt.Item(12) < pt.Item(pt.Count() - 4)) w = -w;
  if (nc::ContourCycleAvecPoche(pt)) w = 0;
  double x = (*depart)[0], z = (*depart)[1];
  double type = 0, cx = 0, cz = 0;
  for (long k = 9; k + 7 <= pt.Count(); k += 8) {
    nc::MouvementCN m;
    m.x0 = x, m.z0 = z;
    m.x1 = pt.Item(k + 1) * 1000 + dx, m.z1 = pt.Item(k + 3) * 1000;
    if (type == 1 || type == -1) {
      m.sens = static_cast<int>(type);
      m.cx = cx, m.cy = cz;
    }
    m.contourCycle = true;
    m.decalageX = interieur ? -u : u, m.decalageZ = w;
    if (m.x0 != m.x1 || m.z0 != m.z1) out.push_back(m);
    x = m.x1, z = m.z1;
    type = pt.Item(k);
    cx = pt.Item(k + 5) * 1000 + dx, cz = pt.Item(k + 7) * 1000;
  }
  // The cycle's start reached at rapid: a move of its own, as the program's block before the cycle.
  if (!out.empty()) {
    nc::MouvementCN r;
    r.rapide = true;
    r.x0 = r.x1 = (*depart)[0], r.z0 = r.z1 = (*depart)[1];
    out.insert(out.begin(), r);
  }
  return out;
}

}  // namespace

std::string RefuserTournageIntenable(const std::shared_ptr<cad::AssemblyDoc>& assemblage, const ModeleDocument& doc,
                                     const ModeleEntite& entite, const std::string& nomEU, ModeleOperation& op,
                                     const ModeleOutil& outil) {
  if (op.Etat != 0 || (op.Typoper != 110 && op.Typoper != 111) || !op.colTrajet) return "";
  // The lathe's program writes X as a diameter, from the work origin's shift.
  constexpr double kFx = 2;
  double dx = 0, dz = 0;
  if (doc.Origines)
    for (const auto& o : doc.Origines->raw())
      if (o && o->NumOrigine == op.NumOrigine) {
        dx = o->DecalX * 1000, dz = o->DecalZ * 1000;
        break;
      }
  std::vector<nc::MouvementCN> mouvements;
  if (op.Typoper == 110 && op.TypeEbauche == 0) mouvements = MouvementsCycle(entite, op, outil, dx);
  if (mouvements.empty()) mouvements = MouvementsTour(*op.colTrajet, dx);
  if (mouvements.empty()) return "";
  ControleTournage controle(std::function<std::shared_ptr<cad::AssemblyDoc>()>([assemblage] { return assemblage; }));
  controle.DebutProgramme(doc);
  std::optional<nc::Penetration> p;
  try {
    p = controle.ControlerTrajet(doc, entite, op, &outil, mouvements);
  } catch (const Standard_Failure&) {
  } catch (const rt::RuntimeError&) {
  }
  if (!p) return "";
  op.Etat = -1;
  nc::CadreRefusTournage cadre;
  cadre.nonFait = "NON TRAITEE";
  cadre.blocs = false;
  cadre.fx = kFx, cadre.dx = dx * kFx, cadre.dz = dz;
  // Named by the entity as the dialog names it, whatever the operation held before.
  const std::string nom = std::exchange(op.NomEU, nomEU);
  std::string refus = nc::RefusTournage(op, mouvements, *p, cadre);
  op.NomEU = nom;
  return refus;
}

namespace {

// Whether a stretch of the outside left at the bar's diameter lies behind a higher stretch of the
// part that nothing behind it rises to again (nc::BrutLaisse::horsDAtteinte): its highest point in
// front, found as a roughing's start behind the part is (DepartDerriereLaPiece).
void HorsDAtteinteDeLAvant(const SectionTournee& section, nc::BrutLaisse& l) {
  constexpr double kPas = 0.05, kSeuil = 0.01;
  double haut = l.rayonPiece + kSeuil;
  bool devant = false;
  for (double z = l.z0 + kPas / 2; z < section.Avant(); z += kPas)
    if (const double r = section.RayonExterieur(z); r > haut) {
      haut = r, devant = true;
      l.rayonDevant = r;
    }
  if (!devant) return;
  for (double z = l.z1 - kPas / 2; z > section.Arriere(); z -= kPas)
    if (section.RayonExterieur(z) >= l.rayonDevant - kSeuil) return;
  l.horsDAtteinte = true;
}

}  // namespace

std::vector<nc::BrutLaisse> ControleTournage::BarreLaissee(const ModeleDocument&) {
  std::vector<nc::BrutLaisse> out;
  for (const auto& [nom, barre] : barres_) {
    const SectionTournee* section = barre ? Section(nom) : nullptr;
    if (!section) continue;
    const Barre& b = barre->Brute();
    const double avant = section->Avant();
    constexpr double kPas = 0.05;
    // The front face runs out from its inner edge (a bore's, or the axis): bar left in front of
    // a bore that nothing has drilled is the bore's, not the face's.
    const double rFace = section->RayonInterieur(avant - kPas / 2);
    // In front of the face, step by step: the bar turned down there (under its own radius) but
    // still standing over the face's inner edge and over what was taken out from inside.
    nc::BrutLaisse laisse{b.zAvant, avant, 0};
    double longueur = 0;
    for (double z = b.zAvant - kPas / 2; z > avant; z -= kPas) {
      const double reste = barre->Reste(z);
      if (reste < b.rayon - kBrutLaisse && reste - std::max(rFace, barre->Creuse(z)) > kBrutLaisse) {
        longueur += kPas;
        laisse.rayonBarre = std::max(laisse.rayonBarre, reste);
      }
    }
    if (longueur >= kLongueurLaissee - 1e-9) {
      if (const auto f = priseDevant_.find(nom); f != priseDevant_.end()) {
        laisse.priseFinition = f->second;
        laisse.surepaisseur = surepEbauche_[nom];
      }
      out.push_back(laisse);
    }
    // The part's outside along its length, within the bar: where the bar still stands whole over
    // a smaller diameter of the part, no operation turned it. Only said of a program that turned
    // a profile of the part's outside: one that makes a groove or a thread alone leaves the
    // rest to others.
    bool tourne = profils_.count(nom) > 0;
    const double zBas = std::max(section->Arriere(), b.zArriere);
    if (!tourne) continue;
    constexpr double kEpaulement = 1.5 * kPas, kSaut = 1e-5;
    std::optional<nc::BrutLaisse> d;
    // Whether the stretch begins where the cuts stop over a part already under the bar.
    bool finDeCoupe = false;
    auto fermer = [&] {
      // The cut's own step may hide up to a step of such a stretch.
      if (d && d->z0 - d->z1 >= kLongueurLaissee - (finDeCoupe ? kPas : 0) - 1e-9) {
        HorsDAtteinteDeLAvant(*section, *d);
        out.push_back(*d);
      }
      d.reset();
    };
    // Between a sample outside the stretch (za) and one in it at the radius r (zb): where the
    // part's radius becomes r (a shoulder's face, a round's end); where it never does (a slope),
    // at zb.
    auto bord = [&](double za, double zb, double r) {
      for (int k = 0; k < 40; ++k) {
        const double zm = (za + zb) / 2;
        (std::fabs(section->RayonExterieur(zm) - r) < 1e-9 ? zb : za) = zm;
      }
      return zb;
    };
    // Between a sample where the bar is cut (za) and one where it stands whole (zb): where the
    // cuts end (the bar is followed by steps: a step's edge).
    auto finDesCoupes = [&](double za, double zb) {
      for (int k = 0; k < 40; ++k) {
        const double zm = (za + zb) / 2;
        (barre->Reste(zm) >= b.rayon - 1e-9 ? zb : za) = zm;
      }
      return zb;
    };
    double rDernier = 0;
    for (double z = avant - kPas / 2; z > zBas; z -= kPas) {
      const double rp = section->RayonExterieur(z), reste = barre->Reste(z);
      if (rp > 0 && reste >= b.rayon - 1e-9 && b.rayon - rp > kBrutLaisse) {
        // A shoulder inside the stretch (the radius steps there, a face square to the axis; a
        // slope or a round runs on) ends a diameter: each is said with its own, not all with the
        // largest of them.
        const double zEpaule = d && std::fabs(rp - rDernier) > kEpaulement ? bord(z + kPas, z, rp) : 0;
        if (d && std::fabs(rp - rDernier) > kEpaulement &&
            std::fabs(section->RayonExterieur(zEpaule + kSaut) - section->RayonExterieur(zEpaule - kSaut)) > kEpaulement) {
          d->z1 = zEpaule;
          fermer();
          d = nc::BrutLaisse{zEpaule, z, b.rayon, true, rp};
          finDeCoupe = false;
        }
        if (!d) {
          // A cut at a shoulder marks the whole step of the bar it falls in: at the same
          // diameter one sample in front, the stretch begins in front of that one.
          double z0 = z;
          if (z0 + kPas < avant && std::fabs(section->RayonExterieur(z0 + kPas) - rp) < 1e-9) z0 += kPas;
          d = nc::BrutLaisse{z0 + kPas > avant ? avant : bord(z0 + kPas, z0, rp), z, b.rayon, true, rp};
          // Where the part in front is as far under the bar and the cuts stop there (a pass
          // ending where a round starts), the stretch begins where they stop, the part's
          // diameter from there: a round at the part's back, as long as a stretch must be, is
          // no less left for the samples' falling a step behind its start.
          finDeCoupe = z0 == z && z0 + kPas < avant && barre->Reste(z0 + kPas) < b.rayon - 1e-9 &&
                       b.rayon - section->RayonExterieur(z0 + kPas) > kBrutLaisse;
          if (finDeCoupe) {
            d->z0 = finDesCoupes(z0 + kPas, z0);
            d->rayonPiece = std::max(rp, section->RayonExterieur(d->z0 - 1e-6));
          }
        }
        d->z1 = z - kPas < zBas ? zBas : z;
        d->rayonPiece = std::max(d->rayonPiece, rp);
        rDernier = rp;
      } else {
        if (d && d->z1 > zBas) d->z1 = bord(z, d->z1, rDernier);
        fermer();
      }
    }
    fermer();
  }
  return out;
}

namespace {

class Installe : public nc::ControleCoupe {
public:
  explicit Installe(std::shared_ptr<ControleTournage> c) : c_(std::move(c)) {}
  void DebutProgramme(const ModeleDocument& doc) override { c_->DebutProgramme(doc); }
  std::vector<nc::BrutLaisse> BarreLaissee(const ModeleDocument& doc) override { return c_->BarreLaissee(doc); }
  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& mouvements) override {
    return c_->Controler(doc, op, mouvements);
  }

private:
  std::shared_ptr<ControleTournage> c_;
};

}  // namespace

std::shared_ptr<nc::ControleCoupe> ControleDeTournage(std::shared_ptr<ControleTournage> c) {
  return std::make_shared<Installe>(std::move(c));
}

}  // namespace gouge
