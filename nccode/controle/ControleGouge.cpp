// The gouge check: the part's height map, the tool's end, the sampling of the moves.
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/Balayage.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Cone.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <iterator>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <stdlib.h>
#include <sys/mman.h>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "model/modele.h"
#include "nccode/OutilTenu.h"

namespace gouge {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kVide = -std::numeric_limits<float>::infinity();
constexpr int kBloc = 8;            // nodes per side of a block
constexpr int kSuper = 8;           // blocks per side of a super-block
constexpr double kNoeudsMax = 16e6; // nodes of a map at most (64 MB)
constexpr double kBord = 1e-7;      // mm: nodes on a facet's edge belong to the facet
// Chord height of the mesh (metres): the polygons stand off the true surface by at most this,
// so a depth is measured within 0.005 mm and a tool that only touches stays below the check's
// 0.01 mm. The angle between neighbouring facets is left to that chord height.
constexpr double kFleche = 5e-6;
constexpr double kAngle = 0.5;
// The steepest facets facing up are held as they are, beside the nodes: those within 15 degrees
// of Z (the sine of their normal's angle to the plan), a pocket's drafted walls and the top of
// its rounds, whose line at a height the nodes place only to a step.
constexpr double kPente = 0.2588190451;
bool Pentue(const std::array<double, 9>& t) {
  const double ux = t[3] - t[0], uy = t[4] - t[1], uz = t[5] - t[2];
  const double vx = t[6] - t[0], vy = t[7] - t[1], vz = t[8] - t[2];
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  return nz > 1e-12 && nz <= kPente * std::sqrt(nx * nx + ny * ny + nz * nz);
}

// The face's domain in its surface's parameters, when it is the whole rectangle of its bounds:
// one wire of iso-lines, each on a side of the rectangle (a cone or torus cut square to its axis,
// whole or between two meridians).
bool RectangleUV(const TopoDS_Face& f, double& u0, double& u1, double& v0, double& v1) {
  int fils = 0;
  for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) ++fils;
  if (fils != 1) return false;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  const double eu = 1e-9 * std::max(1.0, u1 - u0), ev = 1e-9 * std::max(1.0, std::fabs(v1) + std::fabs(v0));
  if (!(u1 - u0 > eu && v1 - v0 > ev)) return false;
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    double a = 0, b = 0;
    Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), f, a, b);
    while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
      c = Handle(Geom2d_TrimmedCurve)::DownCast(c)->BasisCurve();
    const Handle(Geom2d_Line) l = Handle(Geom2d_Line)::DownCast(c);
    if (l.IsNull()) return false;
    const gp_Pnt2d p = l->Value(a), q = l->Value(b);
    const bool le_long_de_u = std::fabs(p.Y() - q.Y()) <= ev, le_long_de_v = std::fabs(p.X() - q.X()) <= eu;
    if (le_long_de_u && !le_long_de_v) {
      if (std::fabs(p.Y() - v0) > ev && std::fabs(p.Y() - v1) > ev) return false;
    } else if (le_long_de_v && !le_long_de_u) {
      if (std::fabs(p.X() - u0) > eu && std::fabs(p.X() - u1) > eu) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Bounds in plan (mm) of what a map holds: its facets' corners, its flat faces' edges.
struct Bornes {
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  void Ajouter(double x, double y) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  void Ajouter(const std::vector<std::array<double, 9>>& triangles) {
    for (const auto& t : triangles)
      for (int k = 0; k < 3; ++k) Ajouter(t[3 * k], t[3 * k + 1]);
  }
  template <class Plat>
  void AjouterPlat(const Plat& p) {
    for (const auto& g : p.segments)
      for (int k = 0; k < 2; ++k) Ajouter(g[2 * k], g[2 * k + 1]);
  }
  template <class Plats>
  void Ajouter(const Plats& plats) {
    for (const auto& p : plats) AjouterPlat(p);
  }
  bool Contient(double x0, double x1, double y0, double y1) const {
    return x0 >= xmin && x1 <= xmax && y0 >= ymin && y1 <= ymax;
  }
};

// Parameter steps that keep the chords of a circle of radius r within `fleche` of it.
int PasDeCorde(double etendue, double r, double fleche) {
  if (r <= fleche) return 1;
  const double d = 2 * std::acos(1 - fleche / r);
  return std::max(1, static_cast<int>(std::min(1e7, std::ceil(etendue / d))));
}

// Points along an edge within the chord height (none for a degenerated edge), unplaced.
std::vector<gp_Pnt> PointsArete(const TopoDS_Edge& arete) {
  std::vector<gp_Pnt> points;
  if (BRep_Tool::Degenerated(arete)) return points;
  const BRepAdaptor_Curve courbe(arete);
  if (courbe.GetType() == GeomAbs_Line) {
    points = {courbe.Value(courbe.FirstParameter()), courbe.Value(courbe.LastParameter())};
  } else if (courbe.GetType() == GeomAbs_Circle) {
    // Even steps along a circle (its parameter is its angle) within the chord height.
    const double a = courbe.FirstParameter(), b = courbe.LastParameter();
    const int n = PasDeCorde(b - a, courbe.Circle().Radius(), kFleche);
    for (int k = 0; k <= n; ++k) points.push_back(courbe.Value(k == n ? b : a + (b - a) * k / n));
  } else {
    GCPnts_QuasiUniformDeflection d(courbe, kFleche);
    if (d.IsDone())
      for (int k = 1; k <= d.NbPoints(); ++k) points.push_back(d.Value(k));
  }
  return points;
}

}  // namespace

double FormeOutil::Bas(double r) const {
  switch (genre) {
    case Plat: return 0;
    case Bille: return rayon - std::sqrt(std::max(0.0, rayon * rayon - r * r));
    case Torique: {
      const double a = rayon - rayonCoin;
      if (r <= a) return 0;
      const double d = r - a;
      return rayonCoin - std::sqrt(std::max(0.0, rayonCoin * rayonCoin - d * d));
    }
    case Pointe:
      if (pente > 0) return r * pente;
      return demiAngle > 0 ? r / std::tan(demiAngle) : 0;
  }
  return 0;
}

FormeOutil OutilDe(const ModeleOutil& o) {
  FormeOutil f;
  f.rayon = o.Diametre / 2;
  const std::string& fam = o.FamilOutil;
  const std::string& sous = o.SousFamilOutil;
  if (fam == "FM" || fam == "FP") {
    if (sous == "SPH") {
      f.genre = FormeOutil::Bille;
    } else if (o.RayonBec > 0) {
      f.genre = FormeOutil::Torique;
      f.rayonCoin = std::min(o.RayonBec, f.rayon);
    }
  } else if (fam == "FO") {
    const double angle = o.AnglePointe > 0 ? o.AnglePointe : 118;
    if (angle < 180) {
      f.genre = FormeOutil::Pointe;
      f.demiAngle = angle / 2 * kPi / 180;
      f.pente = 1 / std::tan(f.demiAngle);
    }
  }
  return f;
}

// ---- the height map ------------------------------------------------------------------------

namespace {

// Large blocks freed lately, kept for the next map of about their size: a stock's map is made
// for every program and a phase coded again makes the same one, and memory handed back to the
// system comes back as fresh pages, each cleared on its first touch. A few are kept, up to a
// bound; a block is taken for a request of at least half its size.
class BlocsLibres {
public:
  // Never destroyed: maps held by other statics are freed through it at the program's end.
  static BlocsLibres& Tous() {
    static BlocsLibres* const tous = new BlocsLibres;
    return *tous;
  }
  void* Prendre(std::size_t octets) {
    std::lock_guard<std::mutex> verrou(m_);
    for (auto it = blocs_.begin(); it != blocs_.end(); ++it)
      if (it->octets >= octets && it->octets / 2 <= octets) {
        void* p = it->p;
        total_ -= it->octets;
        blocs_.erase(it);
        return p;
      }
    return nullptr;
  }
  // `octets` is what the block holds at the least (it may hold more, which free() knows).
  void Rendre(void* p, std::size_t octets) {
    std::vector<void*> aLiberer;
    {
      std::lock_guard<std::mutex> verrou(m_);
      blocs_.push_back({p, octets});
      total_ += octets;
      while (blocs_.size() > kBlocs || total_ > kOctets) {
        aLiberer.push_back(blocs_.front().p);
        total_ -= blocs_.front().octets;
        blocs_.pop_front();
      }
    }
    for (void* q : aLiberer) std::free(q);
  }
private:
  static constexpr std::size_t kBlocs = 4;
  static constexpr std::size_t kOctets = std::size_t{160} << 20;
  struct Bloc {
    void* p;
    std::size_t octets;
  };
  std::mutex m_;
  std::deque<Bloc> blocs_;
  std::size_t total_ = 0;
};

constexpr std::size_t kGrandePage = std::size_t{2} << 20;

std::size_t EnGrandesPages(std::size_t octets) { return (octets + kGrandePage - 1) / kGrandePage * kGrandePage; }

}  // namespace

template <class T>
T* CartePiece::GrandesPages<T>::allocate(std::size_t n) {
  const std::size_t octets = n * sizeof(T);
  if (octets < kGrandePage) return std::allocator<T>().allocate(n);
  if (void* p = BlocsLibres::Tous().Prendre(EnGrandesPages(octets))) return static_cast<T*>(p);
  void* p = nullptr;
  if (posix_memalign(&p, kGrandePage, EnGrandesPages(octets)) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, EnGrandesPages(octets), MADV_HUGEPAGE);
#endif
  return static_cast<T*>(p);
}

template <class T>
void CartePiece::GrandesPages<T>::deallocate(T* p, std::size_t n) {
  if (n * sizeof(T) < kGrandePage) return std::allocator<T>().deallocate(p, n);
  BlocsLibres::Tous().Rendre(p, EnGrandesPages(n * sizeof(T)));
}

template struct CartePiece::GrandesPages<float>;

void CartePiece::Remplir(const std::vector<std::array<double, 9>>& tri, const std::vector<Plat>& plats,
                         std::vector<Mur> murs, const std::vector<std::array<double, 9>>& pentes) {
  Bornes b;
  b.Ajouter(tri);
  b.Ajouter(plats);
  Grille(b.xmin, b.xmax, b.ymin, b.ymax);
  Tramer(tri, murs);
  for (const auto& p : plats) RemplirPlat(p);
  Finir(std::move(murs), pentes);
}

void CartePiece::Grille(double xmin, double xmax, double ymin, double ymax) {
  if (xmin > xmax) xmin = ymin = xmax = ymax = 0;
  // A large part gets a coarser grid rather than a map beyond memory.
  const double aire = (xmax - xmin + 2 * pas_) * (ymax - ymin + 2 * pas_);
  if (aire / (pas_ * pas_) > kNoeudsMax) pas_ = std::sqrt(aire / kNoeudsMax);
  x0_ = xmin - pas_;
  y0_ = ymin - pas_;
  nx_ = static_cast<int>(std::ceil((xmax - x0_) / pas_)) + 2;
  ny_ = static_cast<int>(std::ceil((ymax - y0_) / pas_)) + 2;
  // Rows laid a whole number of cache lines apart: a column group's nodes in a row are then
  // one line of memory.
  pasLigne_ = (nx_ + kColonnes - 1) / kColonnes * kColonnes;
  h_.assign(static_cast<size_t>(pasLigne_) * ny_, kVide);
}

void CartePiece::Tramer(const std::vector<std::array<double, 9>>& tri, std::vector<Mur>& murs) {
  // Row by row: each row of nodes crosses the triangle's shadow along one interval.
  for (const auto& t : tri) {
    const double ax = t[0], ay = t[1], az = t[2];
    const double bx = t[3], by = t[4], bz = t[5];
    const double cx = t[6], cy = t[7], cz = t[8];
    const double nx = (by - ay) * (cz - az) - (bz - az) * (cy - ay);
    const double ny = (bz - az) * (cx - ax) - (bx - ax) * (cz - az);
    const double nz = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if (std::fabs(nz) < 1e-12) {
      // Seen edge on: a wall, held by its edges.
      for (int k = 0; k < 3; ++k) {
        const int q = (k + 1) % 3;
        murs.push_back({t[3 * k], t[3 * k + 1], t[3 * k + 2], t[3 * q], t[3 * q + 1], t[3 * q + 2]});
      }
      continue;
    }
    const double dzdx = -nx / nz, dzdy = -ny / nz;
    // A node taken on the facet's edge (within kBord) is given no height beyond its corners':
    // the plane of a facet standing nearly on edge would put it far off.
    const double zmin = std::min({az, bz, cz}), zmax = std::max({az, bz, cz});
    const int j0 = std::max(0, static_cast<int>(std::ceil((std::min({ay, by, cy}) - kBord - y0_) / pas_)));
    const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((std::max({ay, by, cy}) + kBord - y0_) / pas_)));
    const double px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
    for (int j = j0; j <= j1; ++j) {
      const double y = y0_ + j * pas_;
      double xa = 1e300, xb = -1e300;
      for (int k = 0; k < 3; ++k) {
        const double x1 = px[k], y1 = py[k], x2 = px[(k + 1) % 3], y2 = py[(k + 1) % 3];
        if (y < std::min(y1, y2) - kBord || y > std::max(y1, y2) + kBord) continue;
        if (std::fabs(y2 - y1) < 1e-12) {
          xa = std::min({xa, x1, x2});
          xb = std::max({xb, x1, x2});
          continue;
        }
        const double u = std::clamp((y - y1) / (y2 - y1), 0.0, 1.0);
        const double x = x1 + u * (x2 - x1);
        xa = std::min(xa, x);
        xb = std::max(xb, x);
      }
      if (xa > xb) continue;
      const int i0 = std::max(0, static_cast<int>(std::ceil((xa - kBord - x0_) / pas_)));
      const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((xb + kBord - x0_) / pas_)));
      float* ligne = &h_[static_cast<size_t>(j) * pasLigne_];
      const double zy = az + dzdy * (y - ay);
      for (int i = i0; i <= i1; ++i) {
        const double z = std::clamp(zy + dzdx * (x0_ + i * pas_ - ax), zmin, zmax);
        ligne[i] = std::max(ligne[i], static_cast<float>(z));
      }
    }
  }
}

void CartePiece::Finir(std::vector<Mur> murs, const std::vector<std::array<double, 9>>& pentes) {
  FairePlages();
  for (const float b : bloc_) sommet_ = std::max(sommet_, static_cast<double>(b));
  RangerMurs(murs);
  RangerPentes(pentes);
}

bool CartePiece::Couvert(double xmin, double xmax, double ymin, double ymax, double z) const {
  // The nodes a facet within the bounds may set, as Tramer takes them.
  const int i0 = std::max(0, static_cast<int>(std::ceil((xmin - kBord - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((xmax + kBord - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((ymin - kBord - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((ymax + kBord - y0_) / pas_)));
  const float haut = static_cast<float>(z);
  for (int j = j0; j <= j1; ++j) {
    const float* ligne = &h_[static_cast<size_t>(j) * pasLigne_];
    for (int i = i0; i <= i1; ++i)
      if (!(ligne[i] >= haut)) return false;
  }
  return true;
}

void CartePiece::Decouper(const float* l, int n, std::vector<Plage>& plages) {
  // Runs of one height shorter than this are taken into a run of varying height, which holds
  // at most kMelange nodes: a face meshed in small facets gives a new height at every node.
  constexpr int kEgaleMin = 4;
  constexpr int kMelange = 16;
  // Length of the run of one height starting at k, up to `max` (0 on an empty node).
  auto egales = [&](int k, int max = 1 << 30) {
    const float v = l[k];
    if (v == kVide) return 0;
    const int lim = static_cast<int>(std::min<long>(n, static_cast<long>(k) + max));
    int e = k + 1;
    // Eight nodes at a time while all are alike: most lines are a few long runs.
    float motif[8];
    std::fill(motif, motif + 8, v);
    while (e + 8 <= lim && std::memcmp(l + e, motif, sizeof motif) == 0) e += 8;
    while (e < lim && l[e] == v) ++e;
    return e - k;
  };
  int k = 0;
  while (k < n) {
    if (l[k] == kVide) {
      ++k;
      continue;
    }
    const int e = egales(k);
    Plage p;
    p.debut = k;
    if (e >= kEgaleMin) {
      p.fin = k + e - 1;
      p.haut = l[k];
      p.egale = true;
      k += e;
    } else {
      p.haut = kVide;
      int f = k;
      while (f < n && f - k < kMelange && l[f] != kVide && (f == k || egales(f, kEgaleMin) < kEgaleMin)) {
        p.haut = std::max(p.haut, l[f]);
        ++f;
      }
      p.fin = f - 1;
      k = f;
    }
    plages.push_back(p);
  }
}

void CartePiece::FairePlages() {
  // The rows' runs, and the blocks' tops taken along the rows while each row is at hand: down
  // the columns first, a row at a time (a plain loop the compiler runs in vector registers),
  // then across each block once per block row.
  bx_ = (nx_ + kBloc - 1) / kBloc;
  by_ = (ny_ + kBloc - 1) / kBloc;
  bloc_.assign(static_cast<size_t>(bx_) * by_, kVide);
  std::vector<float> hautColonnes(static_cast<size_t>(nx_));
  rangees_.plages.clear();
  rangees_.premiere.assign(static_cast<std::size_t>(ny_) + 1, 0);
  for (int ligne = 0; ligne < ny_; ++ligne) {
    rangees_.premiere[static_cast<std::size_t>(ligne)] = static_cast<int>(rangees_.plages.size());
    const float* l = h_.data() + static_cast<std::ptrdiff_t>(ligne) * pasLigne_;
    float* t = hautColonnes.data();
    if (ligne % kBloc == 0) {
      std::copy(l, l + nx_, t);
    } else {
      for (int i = 0; i < nx_; ++i) t[i] = t[i] < l[i] ? l[i] : t[i];
    }
    if (ligne % kBloc == kBloc - 1 || ligne == ny_ - 1) {
      float* b = &bloc_[static_cast<size_t>(ligne / kBloc) * bx_];
      for (int i0 = 0, q = 0; i0 < nx_; i0 += kBloc, ++q) {
        float m = kVide;
        for (int i = i0; i < std::min(nx_, i0 + kBloc); ++i) m = std::max(m, t[i]);
        b[q] = m;
      }
    }
    Decouper(l, nx_, rangees_.plages);
  }
  rangees_.premiere[static_cast<std::size_t>(ny_)] = static_cast<int>(rangees_.plages.size());
  // The blocks' tops by super-blocks; what else each holds, when first asked.
  sx_ = (bx_ + kSuper - 1) / kSuper;
  sy_ = (by_ + kSuper - 1) / kSuper;
  superBloc_.assign(static_cast<std::size_t>(sx_) * sy_, kVide);
  for (int bj = 0; bj < by_; ++bj)
    for (int bi = 0; bi < bx_; ++bi) {
      float& s = superBloc_[static_cast<std::size_t>(bj / kSuper) * sx_ + bi / kSuper];
      s = std::max(s, bloc_[static_cast<std::size_t>(bj) * bx_ + bi]);
    }
  contenu_ = std::make_unique<std::atomic<std::uint64_t>[]>(bloc_.size());
  const int groupes = (nx_ + kColonnes - 1) / kColonnes;
  colonnes_.assign(static_cast<std::size_t>(groupes), {});
  colonnesFaites_ = std::make_unique<std::once_flag[]>(static_cast<std::size_t>(groupes));
  colonnesPretes_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(groupes));
}

const CartePiece::Lignes& CartePiece::Colonnes(int groupe) const {
  std::call_once(colonnesFaites_[static_cast<std::size_t>(groupe)], [&] {
    // The group's columns copied out side by side, a row's nodes of the group together.
    Lignes& g = colonnes_[static_cast<std::size_t>(groupe)];
    const int i0 = groupe * kColonnes, n = std::min(kColonnes, nx_ - i0);
    std::vector<float> paquet(static_cast<std::size_t>(n) * ny_);
    for (int k = 0; k < ny_; ++k) {
      const float* h = h_.data() + static_cast<std::ptrdiff_t>(k) * pasLigne_ + i0;
      for (int c = 0; c < n; ++c) paquet[static_cast<std::size_t>(c) * ny_ + k] = h[c];
    }
    g.premiere.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int c = 0; c < n; ++c) {
      g.premiere[static_cast<std::size_t>(c)] = static_cast<int>(g.plages.size());
      Decouper(paquet.data() + static_cast<std::size_t>(c) * ny_, ny_, g.plages);
    }
    g.premiere[static_cast<std::size_t>(n)] = static_cast<int>(g.plages.size());
    colonnesPretes_[static_cast<std::size_t>(groupe)].store(true, std::memory_order_release);
  });
  return colonnes_[static_cast<std::size_t>(groupe)];
}

std::uint64_t CartePiece::ContenuDe(std::size_t bloc) const {
  // Threads that work out one block together store the same word.
  std::uint64_t mot = contenu_[bloc].load(std::memory_order_relaxed);
  if (mot == 0) {
    const int bi = static_cast<int>(bloc % static_cast<std::size_t>(bx_)), bj = static_cast<int>(bloc / static_cast<std::size_t>(bx_));
    const float top = bloc_[bloc];
    // Row by row, which of its nodes are at its top and which hold material (a bit each), and
    // the highest of the others.
    unsigned hautLignes = 0, pleinLignes = 0, hautColonnes = 0, pleinColonnes = 0;
    float suivant = kVide;
    const int ni = std::min(kBloc, nx_ - bi * kBloc), nj = std::min(kBloc, ny_ - bj * kBloc);
    for (int j = 0; j < nj; ++j) {
      const float* l = h_.data() + static_cast<std::ptrdiff_t>(bj * kBloc + j) * pasLigne_ + bi * kBloc;
      unsigned haut = 0, plein = 0;
      for (int i = 0; i < ni; ++i) {
        haut |= static_cast<unsigned>(l[i] == top) << i;
        plein |= static_cast<unsigned>(l[i] != kVide) << i;
        suivant = std::max(suivant, l[i] < top ? l[i] : kVide);
      }
      hautLignes |= (haut != 0 ? 1u : 0u) << j, pleinLignes |= (plein != 0 ? 1u : 0u) << j;
      hautColonnes |= haut, pleinColonnes |= plein;
    }
    // An empty block is never asked for (its top is below any level); kept whole if it were.
    if (hautLignes == 0) hautLignes = pleinLignes = hautColonnes = pleinColonnes = 1u << (kBloc - 1) | 1u;
    auto bornes = [](unsigned colonnes, unsigned lignes) {
      return static_cast<std::uint64_t>(std::countr_zero(colonnes)) | static_cast<std::uint64_t>(std::bit_width(colonnes) - 1) << 3 |
             static_cast<std::uint64_t>(std::countr_zero(lignes)) << 6 | static_cast<std::uint64_t>(std::bit_width(lignes) - 1) << 9;
    };
    mot = bornes(hautColonnes, hautLignes) | bornes(pleinColonnes, pleinLignes) << 12 |
          static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(suivant)) << 24 | std::uint64_t{1} << 63;
    contenu_[bloc].store(mot, std::memory_order_relaxed);
  }
  return mot;
}

float CartePiece::Depasse(int sens, int ligne, int a, int b, float niveau, bool premier) const {
  const Lignes& lignes = sens == 0 ? rangees_ : Colonnes(ligne / kColonnes);
  const int q = sens == 0 ? ligne : ligne % kColonnes;
  const Plage* p = lignes.plages.data() + lignes.premiere[static_cast<std::size_t>(q)];
  const Plage* fin = lignes.plages.data() + lignes.premiere[static_cast<std::size_t>(q) + 1];
  p = std::partition_point(p, fin, [a](const Plage& q) { return q.fin < a; });
  for (; p != fin && p->debut <= b; ++p) {
    if (p->haut <= niveau) continue;
    // A run of one height, or one wholly between a and b: its highest node is there.
    if (p->egale || (p->debut >= a && p->fin <= b)) {
      niveau = p->haut;
      if (premier) return niveau;
      continue;
    }
    const int k0 = std::max(p->debut, a), k1 = std::min(p->fin, b);
    for (int k = k0; k <= k1; ++k) {
      const float h = sens == 0 ? h_[static_cast<std::size_t>(ligne) * pasLigne_ + k]
                                : h_[static_cast<std::size_t>(k) * pasLigne_ + ligne];
      if (h > niveau) {
        niveau = h;
        if (premier) return niveau;
      }
    }
  }
  return niveau;
}

void CartePiece::RemplirPlat(const Plat& plat) {
  constexpr double kDecale = 3.14159e-7;   // mm
  const float z = static_cast<float>(plat.z);
  auto poser = [&](int i, int j) {
    if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return;
    float& h = h_[static_cast<size_t>(j) * pasLigne_ + i];
    h = std::max(h, z);
  };
  // Crossings of each row with the boundary (a row through a segment's lower end crosses it,
  // through its upper end not: each crossing counted once), and the nodes on the boundary.
  std::vector<std::pair<int, double>> rangs;  // (row, x) of each crossing
  for (const auto& g : plat.segments) {
    const double xa = g[0], ya = g[1], xb = g[2], yb = g[3];
    const double ylo = std::min(ya, yb), yhi = std::max(ya, yb);
    const int j0 = std::max(0, static_cast<int>(std::ceil((ylo - kBord - kDecale - y0_) / pas_)));
    const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((yhi + kBord - y0_) / pas_)));
    for (int j = j0; j <= j1; ++j) {
      const double y = y0_ + j * pas_;
      if (y >= ylo - kBord && y <= yhi + kBord) {
        if (yhi - ylo < 1e-12) {
          for (int i = static_cast<int>(std::ceil((std::min(xa, xb) - kBord - x0_) / pas_));
               i <= static_cast<int>(std::floor((std::max(xa, xb) + kBord - x0_) / pas_)); ++i)
            poser(i, j);
        } else {
          const double x = xa + (std::clamp(y, ylo, yhi) - ya) / (yb - ya) * (xb - xa);
          const int i = static_cast<int>(std::lround((x - x0_) / pas_));
          if (std::fabs(x0_ + i * pas_ - x) <= kBord) poser(i, j);
        }
      }
      // Crossings are taken a hair above the row, so that no vertex lies on it (two chords
      // meeting there would count once or twice as rounding goes); the nodes on the boundary
      // itself are set above.
      const double yc = y + kDecale;
      if (yhi > ylo && yc >= ylo && yc < yhi)
        rangs.push_back({j, xa + (yc - ya) / (yb - ya) * (xb - xa)});
    }
  }
  // Gathered row by row (counted, then placed), each row's few crossings put in order.
  std::vector<int> debut(static_cast<size_t>(ny_) + 1, 0);
  for (const auto& r : rangs) ++debut[static_cast<size_t>(r.first) + 1];
  for (int j = 0; j < ny_; ++j) debut[static_cast<size_t>(j) + 1] += debut[static_cast<size_t>(j)];
  std::vector<double> xs(rangs.size());
  {
    std::vector<int> place(debut.begin(), debut.end() - 1);
    for (const auto& r : rangs) xs[static_cast<size_t>(place[static_cast<size_t>(r.first)]++)] = r.second;
  }
  for (int j = 0; j < ny_; ++j) {
    const int d = debut[static_cast<size_t>(j)], f = debut[static_cast<size_t>(j) + 1];
    if (f - d < 2) continue;
    std::sort(xs.begin() + d, xs.begin() + f);
    float* ligne = &h_[static_cast<size_t>(j) * pasLigne_];
    for (int k = d; k + 1 < f; k += 2) {
      const int i0 = std::max(0, static_cast<int>(std::ceil((xs[static_cast<size_t>(k)] - kBord - x0_) / pas_)));
      const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((xs[static_cast<size_t>(k) + 1] + kBord - x0_) / pas_)));
      for (int i = i0; i <= i1; ++i) ligne[i] = std::max(ligne[i], z);
    }
  }
}

std::shared_ptr<const CartePiece> CartePiece::DepuisTriangles(
    const std::vector<std::array<double, 9>>& triangles, double pas) {
  auto c = std::make_shared<CartePiece>();
  c->pas_ = pas;
  std::vector<std::array<double, 9>> pentes;
  std::copy_if(triangles.begin(), triangles.end(), std::back_inserter(pentes), Pentue);
  c->Remplir(triangles, {}, {}, pentes);
  return c;
}

std::shared_ptr<const CartePiece> CartePiece::DepuisSolide(const TopoDS_Shape& solide,
                                                           const std::vector<double>& x,
                                                           double pas) {
  // The CAD host's transform: rotation rows 0-8 applied as p' = R p (column vectors of the
  // component's axes), translation 9-11, scale 12.
  double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, t[3] = {0, 0, 0}, s = 1;
  if (x.size() >= 12) {
    for (int k = 0; k < 9; ++k) r[k] = x[static_cast<size_t>(k)];
    for (int k = 0; k < 3; ++k) t[k] = x[static_cast<size_t>(9 + k)];
    if (x.size() >= 13 && x[12] > 0) s = x[12];
  }
  auto place = [&](const gp_Pnt& p, double* out) {
    const double v[3] = {p.X() * s, p.Y() * s, p.Z() * s};
    // Same convention as cad::Xform::Apply: row-major rotation applied to the column (x, y, z).
    for (int k = 0; k < 3; ++k)
      out[k] = (v[0] * r[k] + v[1] * r[3 + k] + v[2] * r[6 + k] + t[k]) * 1000;
  };
  // The phase's Z in the part's frame: faces along it (walls, bores) cast no shadow on the
  // map and are not meshed, which is most of the meshing's cost.
  const gp_Dir axe(r[2], r[5], r[8]);
  // The facets of each face cut into them, in the solid's order of faces. A drafted wall's
  // facets (a plane's, a cone's) are its surface: those steep and facing up are held as they
  // are. A round's are not: the top of a round is read from the nodes, as the rest of it.
  struct Facettes {
    std::vector<std::array<double, 9>> tri;
    bool paroi = false;
  };
  std::vector<Facettes> faces;
  std::vector<Plat> plats;
  std::vector<Mur> murs;
  // The faces left to the mesher, meshed once the rest of the map is known: the mesher's fine
  // facets are most of a map's cost, and a face wholly under material already set on the nodes
  // changes none of them (the top of the material over a point is never on a face that has
  // material above it). Only faces whose bounds are known for sure (a plane's, a spline's: within
  // its poles) and that give no steep facet may be left out so.
  struct AMailler {
    TopoDS_Face face;
    std::size_t rang = 0;       // in `faces`
    bool peutAttendre = false;  // may be found under the material and left out
    double boite[6] = {};       // its bounds placed (mm): x, y, z least, then most
  };
  std::vector<AMailler> aMailler;
  auto mailler = [&](const TopoDS_Face& f, std::vector<std::array<double, 9>>& tri) {
    BRepMesh_IncrementalMesh(f, kFleche, false, kAngle, false);
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) pt = BRep_Tool::Triangulation(f, loc);
    if (pt.IsNull()) return;
    const gp_Trsf tr = loc.Transformation();
    const bool retourne = f.Orientation() == TopAbs_REVERSED;
    for (int k = 1; k <= pt->NbTriangles(); ++k) {
      int a, b, c;
      pt->Triangle(k).Get(a, b, c);
      if (retourne) std::swap(b, c);
      std::array<double, 9> v{};
      place(pt->Node(a).Transformed(tr), &v[0]);
      place(pt->Node(b).Transformed(tr), &v[3]);
      place(pt->Node(c).Transformed(tr), &v[6]);
      tri.push_back(v);
    }
  };
  for (TopExp_Explorer ex(solide, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    {
      const BRepAdaptor_Surface surf(f, true);
      if ((surf.GetType() == GeomAbs_Plane && surf.Plane().Axis().Direction().IsNormal(axe, 1e-9)) ||
          (surf.GetType() == GeomAbs_Cylinder && surf.Cylinder().Axis().Direction().IsParallel(axe, 1e-9))) {
        // Along Z: its edges kept as walls.
        for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
          const auto points = PointsArete(TopoDS::Edge(e.Current()));
          for (size_t k = 0; k + 1 < points.size(); ++k) {
            CartePiece::Mur m;
            double a[3], b[3];
            place(points[k], a);
            place(points[k + 1], b);
            m.ax = a[0], m.ay = a[1], m.az = a[2], m.bx = b[0], m.by = b[1], m.bz = b[2];
            murs.push_back(m);
          }
        }
        continue;
      }
      if (surf.GetType() == GeomAbs_Plane && surf.Plane().Axis().Direction().IsParallel(axe, 1e-9)) {
        // Square to Z: filled from its edges, each cut in chords within the chord height.
        Plat plat;
        double p0[3];
        place(surf.Plane().Location(), p0);
        plat.z = p0[2];
        const double sens = f.Orientation() == TopAbs_REVERSED ? -1 : 1;
        plat.dessous = sens * surf.Plane().Axis().Direction().Dot(axe) < 0;
        for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
          const auto points = PointsArete(TopoDS::Edge(e.Current()));
          for (size_t k = 0; k + 1 < points.size(); ++k) {
            double a[3], b[3];
            place(points[k], a);
            place(points[k + 1], b);
            plat.segments.push_back({a[0], a[1], b[0], b[1]});
          }
        }
        plats.push_back(std::move(plat));
        continue;
      }
      const bool paroi = surf.GetType() == GeomAbs_Plane || surf.GetType() == GeomAbs_Cone;
      // Cones, tori and spheres whose face is a whole rectangle of their parameters are cut
      // straight into a grid of triangles within the chord height: their parallels are circles,
      // their meridians lines (cone) or circles (torus, sphere). The mesher's many fine
      // triangles on such a face were most of a map's cost.
      double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
      int nu = 0, nv = 1;
      if ((surf.GetType() == GeomAbs_Cone || surf.GetType() == GeomAbs_Torus || surf.GetType() == GeomAbs_Sphere) &&
          RectangleUV(f, u0, u1, v0, v1)) {
        if (surf.GetType() == GeomAbs_Cone) {
          const gp_Cone cone = surf.Cone();
          const double r = std::max(std::fabs(cone.RefRadius() + v0 * std::sin(cone.SemiAngle())),
                                    std::fabs(cone.RefRadius() + v1 * std::sin(cone.SemiAngle())));
          nu = PasDeCorde(u1 - u0, r, kFleche);
        } else if (surf.GetType() == GeomAbs_Torus) {
          const gp_Torus tore = surf.Torus();
          nu = PasDeCorde(u1 - u0, tore.MajorRadius() + tore.MinorRadius(), kFleche / 2);
          nv = PasDeCorde(v1 - v0, tore.MinorRadius(), kFleche / 2);
        } else {
          const double r = surf.Sphere().Radius();
          nu = PasDeCorde(u1 - u0, r, kFleche / 2);
          nv = PasDeCorde(v1 - v0, r, kFleche / 2);
        }
      }
      // A face too large for its chords to be held in a grid here goes to the mesher instead.
      if (nu > 0 && static_cast<double>(nu + 1) * (nv + 1) <= 1e6) {
        faces.push_back({{}, paroi});
        auto& tri = faces.back().tri;
        std::vector<std::array<double, 3>> noeuds(static_cast<size_t>(nu + 1) * (nv + 1));
        for (int j = 0; j <= nv; ++j)
          for (int i = 0; i <= nu; ++i)
            place(surf.Value(u0 + (u1 - u0) * i / nu, v0 + (v1 - v0) * j / nv),
                  noeuds[static_cast<size_t>(j) * (nu + 1) + i].data());
        // Wound as the surface's parameters turn (its own normal), the other way round on a face
        // turned over: seen from outside the part, counter-clockwise.
        const bool retourne = f.Orientation() == TopAbs_REVERSED;
        for (int j = 0; j < nv; ++j)
          for (int i = 0; i < nu; ++i) {
            const auto& a = noeuds[static_cast<size_t>(j) * (nu + 1) + i];
            const auto& b = noeuds[static_cast<size_t>(j) * (nu + 1) + i + 1];
            const auto& c = noeuds[static_cast<size_t>(j + 1) * (nu + 1) + i];
            const auto& d = noeuds[static_cast<size_t>(j + 1) * (nu + 1) + i + 1];
            const auto& p = retourne ? d : b;
            const auto& q = retourne ? b : d;
            tri.push_back({a[0], a[1], a[2], p[0], p[1], p[2], q[0], q[1], q[2]});
            const auto& r2 = retourne ? c : d;
            const auto& s2 = retourne ? d : c;
            tri.push_back({a[0], a[1], a[2], r2[0], r2[1], r2[2], s2[0], s2[1], s2[2]});
          }
        continue;
      }
      faces.push_back({{}, paroi});
      AMailler a;
      a.face = f;
      a.rang = faces.size() - 1;
      const GeomAbs_SurfaceType genre = surf.GetType();
      if (genre == GeomAbs_BSplineSurface || genre == GeomAbs_BezierSurface) {
        a.peutAttendre = true;
      } else if (genre == GeomAbs_Plane) {
        // A plane's facets all lean as it does: none is steep and facing up when it faces down,
        // or up at less than the steep facets' slope (a margin kept for the facets' rounding).
        const gp_Ax3 repere = surf.Plane().Position();
        const double nz = repere.XDirection().Crossed(repere.YDirection()).Dot(axe) * (f.Orientation() == TopAbs_REVERSED ? -1 : 1);
        a.peutAttendre = nz < -1e-6 || nz > kPente + 1e-6;
      }
      if (a.peutAttendre) {
        Bnd_Box bb;
        BRepBndLib::Add(f, bb, false);
        a.peutAttendre = !bb.IsVoid() && !bb.IsOpen();
        if (a.peutAttendre) {
          double c[6];
          bb.Get(c[0], c[1], c[2], c[3], c[4], c[5]);
          std::fill(a.boite, a.boite + 3, 1e300);
          std::fill(a.boite + 3, a.boite + 6, -1e300);
          for (int k = 0; k < 8; ++k) {
            double q[3];
            place(gp_Pnt(c[k & 1 ? 3 : 0], c[k & 2 ? 4 : 1], c[k & 4 ? 5 : 2]), q);
            for (int d = 0; d < 3; ++d) a.boite[d] = std::min(a.boite[d], q[d]), a.boite[3 + d] = std::max(a.boite[3 + d], q[d]);
          }
        }
      }
      aMailler.push_back(a);
    }
  }
  // A face left to wait changes neither the grid nor which faces the map leaves out: it lies
  // within what the other faces cover in plan, and (when the part's bottoms may be left out, which
  // hangs on the highest facet) no higher than the highest flat face. The others are meshed now.
  const Plat* sommet = nullptr;
  for (const auto& p : plats)
    if (!sommet || p.z > sommet->z) sommet = &p;
  auto haut = [&] {
    double h = -1e300;
    for (const auto& fa : faces)
      for (const auto& t : fa.tri) h = std::max({h, t[2], t[5], t[8]});
    return h;
  };
  {
    Bornes connues;
    for (const auto& fa : faces) connues.Ajouter(fa.tri);
    for (const auto& p : plats)
      if (!p.dessous) connues.AjouterPlat(p);
    const bool sansDessous = sommet && !sommet->dessous && sommet->z >= haut();
    for (auto& a : aMailler) {
      const double* b = a.boite;
      a.peutAttendre = a.peutAttendre && connues.Contient(b[0], b[3], b[1], b[4]) && (!sansDessous || b[5] <= sommet->z);
      if (!a.peutAttendre) mailler(a.face, faces[a.rang].tri);
    }
  }
  // The top of the material over a point is never on a face that has the material above it:
  // the part's bottoms are left out, which spares filling the whole plate twice. Only when the
  // solid shows itself the right way out: its highest flat face, at its very top, faces up.
  if (sommet && !sommet->dessous && sommet->z >= haut())
    plats.erase(std::remove_if(plats.begin(), plats.end(), [](const Plat& p) { return p.dessous; }), plats.end());
  auto c = std::make_shared<CartePiece>();
  c->pas_ = pas;
  Bornes bornes;
  for (const auto& fa : faces) bornes.Ajouter(fa.tri);
  bornes.Ajouter(plats);
  c->Grille(bornes.xmin, bornes.xmax, bornes.ymin, bornes.ymax);
  // Each face's facets seen edge on are walls, after those of the faces along Z, in the faces'
  // order.
  std::vector<std::vector<Mur>> mursDesFaces(faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) c->Tramer(faces[k].tri, mursDesFaces[k]);
  for (const auto& p : plats) c->RemplirPlat(p);
  // The faces left to wait, the highest first (what they set may cover lower ones): those under
  // what the nodes already hold are left out.
  std::vector<AMailler*> attente;
  for (auto& a : aMailler)
    if (a.peutAttendre) attente.push_back(&a);
  std::stable_sort(attente.begin(), attente.end(), [](const AMailler* a, const AMailler* b) { return a->boite[5] > b->boite[5]; });
  for (const AMailler* a : attente) {
    const double* b = a->boite;
    if (c->Couvert(b[0], b[3], b[1], b[4], b[5])) continue;
    mailler(a->face, faces[a->rang].tri);
    c->Tramer(faces[a->rang].tri, mursDesFaces[a->rang]);
  }
  std::vector<std::array<double, 9>> pentes;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    murs.insert(murs.end(), mursDesFaces[k].begin(), mursDesFaces[k].end());
    if (faces[k].paroi) std::copy_if(faces[k].tri.begin(), faces[k].tri.end(), std::back_inserter(pentes), Pentue);
  }
  c->Finir(std::move(murs), pentes);
  return c;
}

double CartePiece::Hauteur(double x, double y) const {
  const int i = static_cast<int>(std::lround((x - x0_) / pas_));
  const int j = static_cast<int>(std::lround((y - y0_) / pas_));
  if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return kVide;
  return h_[static_cast<size_t>(j) * pasLigne_ + i];
}

std::uint64_t CartePiece::Empreinte() const {
  // FNV-1a over the bytes of each part, the nodes row by row (the rows' padding left out).
  std::uint64_t e = 14695981039346656037ull;
  auto octets = [&e](const void* p, std::size_t n) {
    const auto* o = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < n; ++k) e = (e ^ o[k]) * 1099511628211ull;
  };
  auto valeur = [&](const auto& v) { octets(&v, sizeof v); };
  auto suite = [&](const auto& v) {
    valeur(v.size());
    if (!v.empty()) octets(v.data(), v.size() * sizeof v[0]);
  };
  valeur(x0_), valeur(y0_), valeur(pas_), valeur(nx_), valeur(ny_), valeur(sommet_);
  for (int j = 0; j < ny_; ++j) octets(h_.data() + static_cast<std::ptrdiff_t>(j) * pasLigne_, static_cast<std::size_t>(nx_) * sizeof(float));
  valeur(murs_.size());
  for (const Mur& m : murs_) valeur(m.ax), valeur(m.ay), valeur(m.az), valeur(m.bx), valeur(m.by), valeur(m.bz);
  valeur(cx_), valeur(cy_);
  suite(murDebut_), suite(murPieces_), suite(murHaut_), suite(pentes_), suite(penteDebut_), suite(pentePieces_);
  return e;
}

double CartePiece::Profondeur(const FormeOutil& outil, double x, double y, double z,
                              double seuil) const {
  // Above the part's top nothing can be reached (the tool's end rises from its tip).
  if (z + seuil >= sommet_) return 0;
  const double R = outil.rayon;
  const float plafond = static_cast<float>(z + seuil);
  const int i0 = std::max(0, static_cast<int>(std::ceil((x - R - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + R - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((y - R - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + R - y0_) / pas_)));
  if (i0 > i1 || j0 > j1) return 0;
  const double R2 = R * R;
  double pire = 0;
  for (int bj = j0 / kBloc; bj <= j1 / kBloc; ++bj) {
    for (int bi = i0 / kBloc; bi <= i1 / kBloc; ++bi) {
      if (bloc_[static_cast<size_t>(bj) * bx_ + bi] <= plafond) continue;
      const int ia = std::max(i0, bi * kBloc), ib = std::min(i1, bi * kBloc + kBloc - 1);
      const int ja = std::max(j0, bj * kBloc), jb = std::min(j1, bj * kBloc + kBloc - 1);
      // The block's nearest point to the axis outside the tool: nothing of it can reach.
      const double qx = std::clamp(x, x0_ + ia * pas_, x0_ + ib * pas_);
      const double qy = std::clamp(y, y0_ + ja * pas_, y0_ + jb * pas_);
      const double q2 = (qx - x) * (qx - x) + (qy - y) * (qy - y);
      if (q2 >= R2) continue;
      // Nothing of the block lies deeper in the tool's side than what is known already.
      if (R - std::sqrt(q2) <= std::max(pire, seuil)) continue;
      for (int j = ja; j <= jb; ++j) {
        const double dy = y0_ + j * pas_ - y;
        const float* ligne = &h_[static_cast<size_t>(j) * pasLigne_];
        for (int i = ia; i <= ib; ++i) {
          const float h = ligne[i];
          if (h <= plafond) continue;
          const double dx = x0_ + i * pas_ - x;
          const double r2 = dx * dx + dy * dy;
          if (r2 >= R2) continue;
          const double r = std::sqrt(r2);
          const double d = std::min(h - (z + outil.Bas(r)), R - r);
          pire = std::max(pire, d);
        }
      }
    }
  }
  return ProfondeurMurs(outil, x, y, z, seuil, pire);
}

// ---- the moves -----------------------------------------------------------------------------

namespace {

// Calls f(x, y, z) on points of the move at most `pas` apart, both ends included.
template <class F>
void Echantillonner(const nc::MouvementCN& m, double pas, F f) {
  if (m.sens == 1 || m.sens == -1) {
    const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
    const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
    const double s = BalayageArc(m);
    const double longueur = std::max(r * s, std::fabs(m.z1 - m.z0));
    const int n = std::max(1, static_cast<int>(std::ceil(longueur / pas)));
    // Each point turned from the last by the same angle: no sine or cosine per point. The
    // turns are taken afresh every 64 points, so that rounding cannot build up.
    const double d = m.sens * s / n, cd = std::cos(d), sd = std::sin(d);
    double c = 0, sn = 0;
    for (int k = 0; k <= n; ++k) {
      const double u = static_cast<double>(k) / n;
      if (k % 64 == 0) {
        const double a = a0 + m.sens * s * u;
        c = std::cos(a), sn = std::sin(a);
      } else {
        const double c1 = c * cd - sn * sd;
        sn = sn * cd + c * sd, c = c1;
      }
      const bool fin = k == n;
      if (!f(fin ? m.x1 : m.cx + r * c, fin ? m.y1 : m.cy + r * sn, m.z0 + u * (m.z1 - m.z0))) return;
    }
    return;
  }
  const double l = std::sqrt((m.x1 - m.x0) * (m.x1 - m.x0) + (m.y1 - m.y0) * (m.y1 - m.y0) +
                             (m.z1 - m.z0) * (m.z1 - m.z0));
  const int n = std::max(1, static_cast<int>(std::ceil(l / pas)));
  for (int k = 0; k <= n; ++k) {
    const double u = static_cast<double>(k) / n;
    if (!f(m.x0 + u * (m.x1 - m.x0), m.y0 + u * (m.y1 - m.y0), m.z0 + u * (m.z1 - m.z0))) return;
  }
}

// The sweep of one arc: its start angle and how far it turns (radians, whole turns included),
// as the samples take them.
void Balayage(const nc::MouvementCN& m, double& r, double& a0, double& s) {
  r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
  s = BalayageArc(m);
}

// The points of the plane within `rho` of a path: a segment (a capsule), or an arc (the ring
// about its circle within the angles it sweeps, and the discs about its ends). Held in (u, v),
// which is (x, y) or, transposed, (y, x), so that the lines of the map the zone is read along
// (v constant) are the fewer.
constexpr double kMarge = 1e-7;  // mm: zones are taken this much wider, never narrower

// One side of a ray from an arc's centre, along the line at v = centre + d: u - centre at
// least (sens 1) or at most (sens -1) k d + m, or (sens 0) everywhere when k d + m >= 0.
struct Borne {
  int sens = 0;
  double k = 0, m = 0;
  void Appliquer(double d, double& t0, double& t1) const {
    const double b = k * d + m;
    if (sens > 0) t0 = std::max(t0, b);
    else if (sens < 0) t1 = std::min(t1, b);
    else if (b < 0) t1 = t0 - 1;
  }
};

// The side of the ray (du, dv) to its left (gauche) or right, widened by kMarge.
Borne Cote(double du, double dv, bool gauche) {
  // Left: cross(ray, p) = du d - dv t >= -kMarge; right: dv t - du d >= -kMarge.
  const double a = gauche ? -dv : dv, c = gauche ? du : -du;  // a t + c d + kMarge >= 0
  Borne b;
  if (std::fabs(a) < 1e-12) {
    b.sens = 0, b.k = c, b.m = kMarge;
  } else {
    b.sens = a > 0 ? 1 : -1;
    b.k = -c / a, b.m = -kMarge / a;
  }
  return b;
}

// Which of the eight nodes from l stand above the level, a bit each.
inline unsigned Dessus(const float* l, float niveau) {
#ifdef __SSE2__
  const __m128 n = _mm_set1_ps(niveau);
  return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(l), n)) |
                               _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(l + 4), n)) << 4);
#else
  unsigned d = 0;
  for (int i = 0; i < 8; ++i) d |= static_cast<unsigned>(l[i] > niveau) << i;
  return d;
#endif
}

struct Zone {
  double rho = 0;
  bool arc = false;
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // ends
  double cu = 0, cv = 0, rc = 0;          // arc: centre, radius
  double bas = 0, haut = 0;               // arc: the angles swept, counter-clockwise
  bool tour = false;                      // arc: a whole turn or more
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  // arc: the sweep in pieces of less than half a turn, each the wedge between two rays
  Borne pieces[4][2];
  int nPieces = 0;
  // segment: its direction, length and their inverses
  double eu = 0, ev = 0, l = 0, ieu = 0, iev = 0;

  void Preparer() {
    if (!arc) {
      l = std::hypot(u1 - u0, v1 - v0);
      if (l > 1e-12) {
        eu = (u1 - u0) / l, ev = (v1 - v0) / l;
        ieu = std::fabs(eu) > 1e-12 ? 1 / eu : 0;
        iev = std::fabs(ev) > 1e-12 ? 1 / ev : 0;
      }
      return;
    }
    if (tour) return;
    // Pieces of just under half a turn at most: each wedge stays convex.
    nPieces = std::min(4, std::max(1, static_cast<int>(std::ceil((haut - bas) / (0.99 * kPi)))));
    const double pas = (haut - bas) / nPieces;
    for (int p = 0; p < nPieces; ++p) {
      const double a = bas + p * pas, b = p + 1 == nPieces ? haut : a + pas;
      pieces[p][0] = Cote(std::cos(a), std::sin(a), true);
      pieces[p][1] = Cote(std::cos(b), std::sin(b), false);
    }
  }

  // Whether the rectangle [ua, ub] x [va, vb] may hold a point of the zone: it lies nearer the
  // segment than rho, or for an arc nearer its circle (the ring about it holds the arc's zone).
  // Taken wider than the lines are read, by more than their nodes' rounding.
  bool Touche(double ua, double ub, double va, double vb) const {
    constexpr double kLarge = 1e-6;  // mm
    const double r2 = (rho + kLarge) * (rho + kLarge);
    auto versBoite = [&](double u, double v) {
      const double du = u < ua ? ua - u : u > ub ? u - ub : 0, dv = v < va ? va - v : v > vb ? v - vb : 0;
      return du * du + dv * dv;
    };
    if (arc) {
      const double proche = std::sqrt(versBoite(cu, cv));
      const double fu = std::max(std::fabs(ua - cu), std::fabs(ub - cu)), fv = std::max(std::fabs(va - cv), std::fabs(vb - cv));
      const double loin = std::sqrt(fu * fu + fv * fv);
      return proche < rc + rho + kLarge && loin > rc - rho - kLarge;
    }
    if (versBoite(u0, v0) < r2 || versBoite(u1, v1) < r2) return true;
    if (l <= 1e-12) return false;
    // The corners' distances to the segment.
    auto versSegment = [&](double u, double v) {
      const double t = std::clamp((u - u0) * eu + (v - v0) * ev, 0.0, l);
      const double du = u0 + t * eu - u, dv = v0 + t * ev - v;
      return du * du + dv * dv;
    };
    if (versSegment(ua, va) < r2 || versSegment(ua, vb) < r2 || versSegment(ub, va) < r2 || versSegment(ub, vb) < r2)
      return true;
    // Or the segment crosses it (its ends are outside): clipped to the rectangle's slabs.
    double t0 = 0, t1 = l;
    auto couper = [&](double p, double e, double a, double b) {
      if (std::fabs(e) < 1e-15) return p >= a && p <= b;
      double ta = (a - p) / e, tb = (b - p) / e;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
      return t0 <= t1;
    };
    return couper(u0, eu, ua, ub) && couper(v0, ev, va, vb);
  }

  // Touche round an arc or about a point, compared squared: for the rows of a block, often.
  bool ToucheCarre(double ua, double ub, double va, double vb) const {
    constexpr double kLarge = 1e-6;  // mm
    const double pu = arc ? cu : u0, pv = arc ? cv : v0;
    const double du = pu < ua ? ua - pu : pu > ub ? pu - ub : 0, dv = pv < va ? va - pv : pv > vb ? pv - vb : 0;
    if (!arc) return du * du + dv * dv < (rho + kLarge) * (rho + kLarge);
    const double dehors = rc + rho + kLarge, dedans = rc - rho - kLarge;
    if (du * du + dv * dv >= dehors * dehors) return false;
    const double fu = std::max(std::fabs(ua - cu), std::fabs(ub - cu)), fv = std::max(std::fabs(va - cv), std::fabs(vb - cv));
    return dedans <= 0 || fu * fu + fv * fv > dedans * dedans;
  }

  void Transposer() {
    std::swap(u0, v0);
    std::swap(u1, v1);
    std::swap(cu, cv);
    // A point at angle a goes to pi/2 - a: the sweep turns the other way.
    const double b = kPi / 2 - haut, h = kPi / 2 - bas;
    bas = b;
    haut = h;
    std::swap(umin, vmin);
    std::swap(umax, vmax);
  }
};

Zone ZoneDe(const nc::MouvementCN* m, std::size_t n, double rho) {
  Zone z;
  z.rho = rho + kMarge;
  z.u0 = m[0].x0, z.v0 = m[0].y0;
  z.u1 = m[n - 1].x1, z.v1 = m[n - 1].y1;
  z.umin = std::min(z.u0, z.u1), z.umax = std::max(z.u0, z.u1);
  z.vmin = std::min(z.v0, z.v1), z.vmax = std::max(z.v0, z.v1);
  if (m[0].sens == 1 || m[0].sens == -1) {
    z.arc = true;
    z.cu = m[0].cx, z.cv = m[0].cy;
    double a0 = 0, total = 0;
    for (std::size_t k = 0; k < n; ++k) {
      double r = 0, a = 0, s = 0;
      Balayage(m[k], r, a, s);
      if (k == 0) z.rc = r, a0 = a;
      total += s;
    }
    constexpr double kAngle = 1e-9;
    z.tour = total >= 2 * kPi - kAngle;
    z.bas = (m[0].sens > 0 ? a0 : a0 - total) - kAngle;
    z.haut = (m[0].sens > 0 ? a0 + total : a0) + kAngle;
    // Besides its ends, the circle's points due east, north, west and south that the sweep
    // passes. The hair the sweep's angles are widened by beyond the ends is taken in below.
    const double q0 = std::ceil(z.bas / (kPi / 2));
    for (double q = q0; q * (kPi / 2) <= z.haut && q <= q0 + 4; ++q) {
      static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
      const int k = static_cast<int>(((static_cast<long>(q) % 4) + 4) % 4);
      const double u = z.cu + z.rc * kCos[k], v = z.cv + z.rc * kSin[k];
      z.umin = std::min(z.umin, u), z.umax = std::max(z.umax, u);
      z.vmin = std::min(z.vmin, v), z.vmax = std::max(z.vmax, v);
    }
  }
  const double large = z.rho + (z.arc ? 4e-9 * z.rc : 0);
  z.umin -= large, z.umax += large, z.vmin -= large, z.vmax += large;
  return z;
}

// The intervals of u where the line at v crosses the zone, merged; at most 12.
struct Intervalles {
  struct Iv {
    double first, second;
  };
  Iv i[12];  // left unset: filled as found, once per line
  int n = 0;
  void Ajouter(double a, double b) {
    if (a <= b && n < 12) i[n++] = {a, b};
  }
  // In order, those that overlap made one.
  void Fondre() {
    for (int k = 1; k < n; ++k)
      for (int j = k; j > 0 && i[j].first < i[j - 1].first; --j) std::swap(i[j], i[j - 1]);
    int m = 0;
    for (int k = 1; k < n; ++k) {
      if (i[k].first <= i[m].second) i[m].second = std::max(i[m].second, i[k].second);
      else i[++m] = i[k];
    }
    if (n > 0) n = m + 1;
  }
};

void Disque(double cu, double cv, double rho, double v, Intervalles& out) {
  const double d = v - cv;
  if (std::fabs(d) > rho) return;
  const double w = std::sqrt(rho * rho - d * d);
  out.Ajouter(cu - w, cu + w);
}

// The crossing of the line at v with the zone widened by `plus`.
void Couper(const Zone& z, double v, Intervalles& out, double plus = 0) {
  const double rho = z.rho + plus;
  if (!z.arc) {
    // The capsule is convex: the hull of its end discs and its band is its crossing.
    Intervalles parts;
    Disque(z.u0, z.v0, rho, v, parts);
    Disque(z.u1, z.v1, rho, v, parts);
    if (z.l > 1e-12) {
      const double w = v - z.v0;
      double t0 = -1e300, t1 = 1e300;  // t = u - u0
      // Off the segment's line by rho at most: |eu w - ev t| <= rho.
      if (z.iev != 0) {
        const double a = (z.eu * w - rho) * z.iev, b = (z.eu * w + rho) * z.iev;
        t0 = std::min(a, b), t1 = std::max(a, b);
      } else if (std::fabs(w) > rho) {
        t1 = t0 - 1;
      }
      // Between its ends: 0 <= eu t + ev w <= l.
      if (z.ieu != 0) {
        const double a = -z.ev * w * z.ieu, b = (z.l - z.ev * w) * z.ieu;
        t0 = std::max(t0, std::min(a, b)), t1 = std::min(t1, std::max(a, b));
      } else if (z.ev * w < -kMarge || z.ev * w > z.l + kMarge) {
        t1 = t0 - 1;
      }
      if (t0 <= t1) parts.Ajouter(z.u0 + t0, z.u0 + t1);
    }
    if (parts.n == 0) return;
    double a = parts.i[0].first, b = parts.i[0].second;
    for (int k = 1; k < parts.n; ++k) {
      a = std::min(a, parts.i[k].first);
      b = std::max(b, parts.i[k].second);
    }
    out.Ajouter(a, b);
    return;
  }
  Disque(z.u0, z.v0, rho, v, out);
  Disque(z.u1, z.v1, rho, v, out);
  // The ring about the circle: one interval, or two about its hole.
  const double d = v - z.cv, rout = z.rc + rho, rin = z.rc - rho;
  if (std::fabs(d) > rout) return;
  const double wo = std::sqrt(rout * rout - d * d);
  double anneau[2][2];
  int na = 0;
  if (rin > 0 && std::fabs(d) < rin) {
    const double wi = std::sqrt(rin * rin - d * d);
    anneau[0][0] = -wo, anneau[0][1] = -wi;
    anneau[1][0] = wi, anneau[1][1] = wo;
    na = 2;
  } else {
    anneau[0][0] = -wo, anneau[0][1] = wo;
    na = 1;
  }
  if (z.tour) {
    for (int k = 0; k < na; ++k) out.Ajouter(z.cu + anneau[k][0], z.cu + anneau[k][1]);
    return;
  }
  // Within the angles swept: each piece is the wedge between two half-planes.
  for (int p = 0; p < z.nPieces; ++p) {
    double t0 = -1e300, t1 = 1e300;  // t = u - cu
    z.pieces[p][0].Appliquer(d, t0, t1);
    z.pieces[p][1].Appliquer(d, t0, t1);
    if (t0 > t1) continue;
    for (int k = 0; k < na; ++k)
      out.Ajouter(z.cu + std::max(anneau[k][0], t0), z.cu + std::min(anneau[k][1], t1));
  }
}

}  // namespace

std::function<bool(double, double, double, double)> MatiereDe(std::shared_ptr<const CartePiece> carte) {
  if (!carte) return {};
  return [carte](double x, double y, double rayon, double z) {
    if (rayon < 0) return carte->MurTraverse(x, y, -rayon, z) || carte->PenteTraverse(x, y, -rayon, z);
    nc::MouvementCN m;
    m.x0 = m.x1 = x;
    m.y0 = m.y1 = y;
    m.z0 = m.z1 = z;
    return carte->Atteint(&m, 1, rayon, z);
  };
}

bool CartePiece::Atteint(const nc::MouvementCN* mouvements, std::size_t n, double rayon,
                         double niveau, int sens) const {
  if (n == 0 || niveau >= sommet_ || rayon <= 0) return false;
  // Heights are floats: a node above `niveau` is above the float just below it.
  const float niv = std::nextafter(static_cast<float>(niveau), -std::numeric_limits<float>::infinity());
  return PlusHaut(mouvements, n, rayon, niv, true, sens) > niv || MurPlusHaut(mouvements, n, rayon, niveau) > niveau;
}

float CartePiece::PlusHaut(const nc::MouvementCN* mouvements, std::size_t n, double rayon, float depuis,
                           bool premier, int sens) const {
  if (n == 0 || depuis >= sommet_ || rayon <= 0) return depuis;
  Zone z = ZoneDe(mouvements, n, rayon);
  // Along rows (v = y) or columns (v = x), whichever crosses the zone fewer times, counting
  // against the columns the groups of them still to be made (each costs about a quarter of its
  // length in lines read): a single move along Y does not pay for columns no other move reads.
  if (sens < 0 && z.umax - z.umin >= z.vmax - z.vmin) sens = 0;
  if (sens < 0) {
    double colonnes = (z.umax - z.umin) / pas_;
    const int g0 = std::clamp(static_cast<int>(std::floor((z.umin - x0_) / pas_)), 0, nx_ - 1) / kColonnes;
    const int g1 = std::clamp(static_cast<int>(std::ceil((z.umax - x0_) / pas_)), 0, nx_ - 1) / kColonnes;
    for (int g = g0; g <= g1; ++g)
      if (!colonnesPretes_[static_cast<std::size_t>(g)].load(std::memory_order_acquire)) colonnes += ny_ / 4.0;
    sens = colonnes < (z.vmax - z.vmin) / pas_ ? 1 : 0;
  }
  if (sens == 1) z.Transposer();
  z.Preparer();
  const double o = sens == 0 ? y0_ : x0_, ou = sens == 0 ? x0_ : y0_;
  const int lignes = sens == 0 ? ny_ : nx_, noeuds = sens == 0 ? nx_ : ny_;
  const int l0 = std::max(0, static_cast<int>(std::ceil((z.vmin - o) / pas_)));
  const int l1 = std::min(lignes - 1, static_cast<int>(std::floor((z.vmax - o) / pas_)));
  // Raised to each node found higher, so that the blocks not above it are passed by.
  float niv = depuis;
  const double inv = 1 / pas_;
  // The nodes from ua to ub along a line (ceil and floor of positions clamped to the line).
  auto noeudsDe = [&](double ua, double ub, int& a, int& b) {
    const double x = std::min((ua - ou) * inv - 1e-6, static_cast<double>(noeuds));
    const double y = std::min((ub - ou) * inv + 1e-6, static_cast<double>(noeuds));
    if (y < 0 || x > y) return false;
    a = x <= 0 ? 0 : static_cast<int>(x) + (static_cast<int>(x) < x ? 1 : 0);
    b = std::min(noeuds - 1, static_cast<int>(y));
    return a <= b;
  };
  // By strips of one block's height: the zone widened by half the strip's height, crossed at
  // its middle line, holds every point of the zone within the strip. Only the blocks under it
  // standing above the level count, and of each only its nodes above the level: those at its
  // top, when the next height down is not above the level, or any holding material. A block
  // whose such nodes lie out of the zone is passed by; the strip's lines are read only across
  // the others' nodes, and none when there are none.
  // The blocks a strip's crossing can reach lie within the zone's bounds, a block wider each
  // side (the crossing is widened by less than a block); a strip none of whose blocks there
  // stands above the level is passed by before its crossing is worked out.
  const int qa = std::clamp(static_cast<int>(std::floor((z.umin - ou) * inv)) - kBloc, 0, noeuds - 1) / kBloc;
  const int qb = std::clamp(static_cast<int>(std::ceil((z.umax - ou) * inv)) + kBloc, 0, noeuds - 1) / kBloc;
  auto auDessus = [&](int sb) {
    // Super-blocks first, along the strip; the blocks of those standing above the level.
    const std::size_t pasSuper = sens == 0 ? 1 : static_cast<std::size_t>(sx_);
    const std::size_t pasBloc = sens == 0 ? 1 : static_cast<std::size_t>(bx_);
    const int sq = sb / kSuper;
    const float* sup = &superBloc_[sens == 0 ? static_cast<std::size_t>(sq) * sx_ : static_cast<std::size_t>(sq)];
    const float* blocs = &bloc_[sens == 0 ? static_cast<std::size_t>(sb) * bx_ : static_cast<std::size_t>(sb)];
    for (int c = qa / kSuper; c <= qb / kSuper; ++c) {
      if (sup[c * pasSuper] <= niv) continue;
      const int q1 = std::min(qb, c * kSuper + kSuper - 1);
      for (int q = std::max(qa, c * kSuper); q <= q1; ++q)
        if (blocs[q * pasBloc] > niv) return true;
    }
    return false;
  };
  // Round the arcs and about a point, where the blocks' bounds say little, the blocks reaching
  // into the zone are looked at row by row.
  const bool affiner = z.arc || z.l <= 1e-12;
  for (int s0 = l0 - l0 % kBloc; s0 <= l1; s0 += kBloc) {
    const int la = std::max(l0, s0), lb = std::min(l1, s0 + kBloc - 1);
    if (!auDessus(s0 / kBloc)) continue;
    Intervalles large;
    Couper(z, o + 0.5 * (la + lb) * pas_, large, 0.5 * (lb - la) * pas_);
    large.Fondre();
    const int sb = s0 / kBloc;
    // The lines (from the strip's first) and the nodes along them to read.
    int ra = kBloc, rb = -1, ua = noeuds, ub = -1;
    for (int k = 0; k < large.n; ++k) {
      int a = 0, b = 0;
      if (!noeudsDe(large.i[k].first, large.i[k].second, a, b)) continue;
      for (int q = a / kBloc, qf = b / kBloc; q <= qf;) {
        const int bi = sens == 0 ? q : sb, bj = sens == 0 ? sb : q;
        const int finSuper = std::min(qf, q / kSuper * kSuper + kSuper - 1);
        // A super-block none of whose blocks stands above the level is passed by whole.
        if (superBloc_[static_cast<std::size_t>(bj / kSuper) * sx_ + bi / kSuper] <= niv) {
          q = finSuper + 1;
          continue;
        }
        const std::size_t pasBloc = sens == 0 ? 1 : static_cast<std::size_t>(bx_);
        std::size_t bloc = static_cast<std::size_t>(bj) * bx_ + bi;
        for (; q <= finSuper; ++q, bloc += pasBloc) {
          if (bloc_[bloc] <= niv) continue;
          const std::uint64_t c = ContenuDe(bloc);
          const unsigned r = static_cast<unsigned>(niv >= std::bit_cast<float>(static_cast<std::uint32_t>(c >> 24)) ? c : c >> 12);
          const int ci = sens == 0 ? q : sb, cj = sens == 0 ? sb : q;
          const int ia = static_cast<int>(r & 7), ib = static_cast<int>(r >> 3 & 7);
          const int ja = static_cast<int>(r >> 6 & 7), jb = static_cast<int>(r >> 9 & 7);
          const double xa = x0_ + (ci * kBloc + ia) * pas_, xb = x0_ + (ci * kBloc + ib) * pas_;
          const double ya = y0_ + (cj * kBloc + ja) * pas_, yb = y0_ + (cj * kBloc + jb) * pas_;
          if (affiner ? (sens == 0 ? !z.ToucheCarre(xa, xb, ya, yb) : !z.ToucheCarre(ya, yb, xa, xb))
                      : (sens == 0 ? !z.Touche(xa, xb, ya, yb) : !z.Touche(ya, yb, xa, xb)))
            continue;
          if (affiner) {
            // Row by row, the nodes above the level: a block across a round wall the path turns
            // beside holds its material beyond the wall on each row, clear of the zone.
            for (int j = ja; j <= jb; ++j) {
              const int rang = cj * kBloc + j;
              const float* l = h_.data() + static_cast<std::ptrdiff_t>(rang) * pasLigne_ + ci * kBloc;
              const unsigned dessus = Dessus(l, niv);
              if (dessus == 0) continue;
              const int i0 = std::countr_zero(dessus), i1 = std::bit_width(dessus) - 1;
              const double x0 = x0_ + (ci * kBloc + i0) * pas_, x1 = x0_ + (ci * kBloc + i1) * pas_, y = y0_ + rang * pas_;
              if (sens == 0 ? !z.ToucheCarre(x0, x1, y, y) : !z.ToucheCarre(y, y, x0, x1)) continue;
              if (sens == 0) {
                ra = std::min(ra, j), rb = std::max(rb, j);
                ua = std::min(ua, ci * kBloc + i0), ub = std::max(ub, ci * kBloc + i1);
              } else {
                ra = std::min(ra, i0), rb = std::max(rb, i1);
                ua = std::min(ua, rang), ub = std::max(ub, rang);
              }
            }
            continue;
          }
          if (sens == 0) {
            ra = std::min(ra, ja), rb = std::max(rb, jb);
            ua = std::min(ua, ci * kBloc + ia), ub = std::max(ub, ci * kBloc + ib);
          } else {
            ra = std::min(ra, ia), rb = std::max(rb, ib);
            ua = std::min(ua, cj * kBloc + ja), ub = std::max(ub, cj * kBloc + jb);
          }
        }
      }
    }
    for (int l = std::max(la, s0 + ra); l <= std::min(lb, s0 + rb); ++l) {
      Intervalles iv;
      Couper(z, o + l * pas_, iv);
      iv.Fondre();
      for (int k = 0; k < iv.n; ++k) {
        int a = 0, b = 0;
        if (!noeudsDe(iv.i[k].first, iv.i[k].second, a, b)) continue;
        a = std::max(a, ua), b = std::min(b, ub);
        if (a > b) continue;
        const float h = Depasse(sens, l, a, b, niv, premier);
        if (h > niv) {
          if (premier) return h;
          niv = h;
        }
      }
    }
  }
  return niv;
}

namespace {

// Arcs about one centre that follow each other, from k on: how many (1 at least).
std::size_t Enchaines(const std::vector<nc::MouvementCN>& m, std::size_t k) {
  const auto& a = m[k];
  if (a.sens != 1 && a.sens != -1) return 1;
  const double r = std::hypot(a.x0 - a.cx, a.y0 - a.cy);
  std::size_t j = k + 1;
  for (; j < m.size(); ++j) {
    const auto& b = m[j];
    const auto& p = m[j - 1];
    if (b.sens != a.sens || b.cx != a.cx || b.cy != a.cy) break;
    if (std::fabs(b.x0 - p.x1) > 1e-9 || std::fabs(b.y0 - p.y1) > 1e-9) break;
    if (std::fabs(std::hypot(b.x0 - b.cx, b.y0 - b.cy) - r) > 1e-9) break;
  }
  return j - k;
}

}  // namespace

std::optional<nc::Penetration> Verifier(const CartePiece& carte, const FormeOutil& outil,
                                        const std::vector<nc::MouvementCN>& mouvements,
                                        double seuil, double pas) {
  std::optional<nc::Penetration> pire;
  // Moves whose sweep meets nothing higher than their lowest tip (plus the depth allowed) within
  // the radius are clear, whatever the tool's end: the sweep is read along the map's lines once
  // instead of a disc at each sample. A chain of arcs about one centre (a helix, a bore turned
  // round) is read as one sweep.
  // A path run again at another depth (the passes of a contour or a pocket, the pecks of a
  // drilling cycle) sweeps the same nodes: its sweep is read once, for anything higher than the
  // lowest of the levels it is asked at, which tells at every one of them whether the tool can
  // reach anything there. Nothing lower is looked for: the ground well below the tool is passed
  // by block and super-block.
  struct Balayee {
    std::size_t debut = 0, n = 0;  // its moves
    double bas = std::numeric_limits<double>::infinity();  // the lowest level asked
    double haut = 0;    // the highest of the sweep, or what the level read from stands for
    double lue = std::numeric_limits<double>::infinity();  // the level read from
  };
  const std::size_t nm = mouvements.size();
  std::vector<Balayee> balayees;
  // Found again by their moves' plan (ends, sense, centre, turns) through a table of hashes.
  std::size_t taille = 16;
  while (taille < 4 * nm) taille *= 2;
  constexpr std::uint32_t kLibre = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> table(taille, kLibre);
  auto memes = [](const nc::MouvementCN& a, const nc::MouvementCN& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.sens == b.sens && a.cx == b.cx && a.cy == b.cy &&
           a.tours == b.tours;
  };
  auto noter = [&](std::size_t k, std::size_t n, double niveau) {
    std::uint64_t h = n;
    auto melanger = [&h](double v) {
      // -0 and 0 are one value, as they compare.
      h = (h ^ std::bit_cast<std::uint64_t>(v + 0.0)) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    };
    for (std::size_t j = k; j < k + n; ++j) {
      const auto& m = mouvements[j];
      for (const double v : {m.x0, m.y0, m.x1, m.y1, m.cx, m.cy}) melanger(v);
      melanger(m.sens * 1024.0 + m.tours);
    }
    std::size_t i = h & (taille - 1);
    for (; table[i] != kLibre; i = (i + 1) & (taille - 1)) {
      Balayee& b = balayees[table[i]];
      if (b.n != n) continue;
      bool egales = true;
      for (std::size_t j = 0; j < n && egales; ++j) egales = memes(mouvements[b.debut + j], mouvements[k + j]);
      if (egales) {
        b.bas = std::min(b.bas, niveau);
        return table[i];
      }
    }
    table[i] = static_cast<std::uint32_t>(balayees.size());
    balayees.push_back({k, n, niveau, 0, std::numeric_limits<double>::infinity()});
    return table[i];
  };
  // The moves' sweeps, and the chains of arcs read as one, as the check below meets them. The
  // moves of a chain are looked at one by one only when the chain is not cleared: they are noted
  // then.
  std::vector<std::uint32_t> seule(nm, kLibre), chaine(nm, kLibre);
  std::vector<std::size_t> enChaine(nm, 1);
  {
    std::size_t chaineVue = 0;
    for (std::size_t k = 0; k < nm; ++k) {
      const auto& m = mouvements[k];
      if (std::min(m.z0, m.z1) + seuil >= carte.Sommet()) continue;
      if (const std::size_t n = k < chaineVue ? 1 : Enchaines(mouvements, k); n > 1) {
        chaineVue = k + n;
        double zmin = 1e300;
        for (std::size_t j = k; j < k + n; ++j) zmin = std::min({zmin, mouvements[j].z0, mouvements[j].z1});
        enChaine[k] = n;
        if (zmin + seuil < carte.Sommet()) chaine[k] = noter(k, n, zmin + seuil);
      }
      if (k >= chaineVue) seule[k] = noter(k, 1, std::min(m.z0, m.z1) + seuil);
    }
  }
  const double rho = outil.rayon - seuil;
  const float kMoinsInfini = -std::numeric_limits<float>::infinity();
  auto atteint = [&](std::uint32_t i, const nc::MouvementCN* p, std::size_t n, double niveau) {
    if (niveau >= carte.Sommet()) return false;
    Balayee* b = &balayees[i];
    if (niveau < b->lue) {
      // Heights are floats: a node above a level is above the float just below it.
      b->lue = std::min(b->bas, niveau);
      const float depuis = std::nextafter(static_cast<float>(b->lue), kMoinsInfini);
      b->haut = carte.MurPlusHaut(p, n, rho, carte.PlusHaut(p, n, rho, depuis, false));
    }
    return b->haut > std::nextafter(static_cast<float>(niveau), kMoinsInfini);
  };
  std::size_t libresJusque = 0;
  for (std::size_t k = 0; k < nm; ++k) {
    double p = 0;
    double px = 0, py = 0, pz = 0;  // where the tool is deepest in the part
    const auto& m = mouvements[k];
    // A move wholly above the part's top (a rapid at the clearance height): nothing to sample.
    if (std::min(m.z0, m.z1) + seuil >= carte.Sommet()) continue;
    if (k < libresJusque) continue;
    if (const std::size_t n = enChaine[k]; n > 1) {
      double zmin = 1e300;
      for (std::size_t j = k; j < k + n; ++j) zmin = std::min({zmin, mouvements[j].z0, mouvements[j].z1});
      if (chaine[k] == kLibre || !atteint(chaine[k], &mouvements[k], n, zmin + seuil)) {
        libresJusque = k + n;
        continue;
      }
    }
    if (seule[k] == kLibre) seule[k] = noter(k, 1, std::min(m.z0, m.z1) + seuil);
    if (!atteint(seule[k], &m, 1, std::min(m.z0, m.z1) + seuil)) continue;
    if (m.sens == 0 && m.x0 == m.x1 && m.y0 == m.y1) {
      // Straight up or down: the lower the tool, the deeper it is in; its lowest point says all.
      p = carte.Profondeur(outil, m.x0, m.y0, std::min(m.z0, m.z1), seuil);
      px = m.x0, py = m.y0, pz = std::min(m.z0, m.z1);
    } else {
      // The first of the deepest samples says where.
      Echantillonner(m, pas, [&](double x, double y, double z) {
        const double q = carte.Profondeur(outil, x, y, z, seuil);
        if (q > p) p = q, px = x, py = y, pz = z;
        return true;
      });
    }
    if (p > seuil && (!pire || p > pire->profondeur + 1e-6)) {
      pire = nc::Penetration{k, p, false};
      pire->place = true;
      pire->x = px, pire->y = py, pire->z = pz;
    }
  }
  return pire;
}

std::optional<nc::Penetration> VerifierTenu(const CartePiece& carte, const nc::OutilTenu& tenu, double rayon,
                                            const std::vector<nc::MouvementCN>& mouvements, double seuil,
                                            double pas) {
  if (!tenu.longueursConnues || mouvements.empty()) return std::nullopt;
  double bas = std::numeric_limits<double>::infinity();
  for (const auto& m : mouvements) bas = std::min({bas, m.z0, m.z1});
  // The pieces held: above the flutes, wider than the cutter (within its radius the cutter's own
  // check holds the material up to the spindle), and able to come down below the part's top.
  std::vector<const nc::TronconOutil*> pieces;
  for (const auto& t : tenu.troncons)
    if (t.genre != nc::TronconOutil::Goujures && t.rayon > rayon && bas + t.bas + seuil < carte.Sommet())
      pieces.push_back(&t);
  if (pieces.empty()) return std::nullopt;
  std::optional<nc::Penetration> pire;
  const nc::TronconOutil* enPire = nullptr;
  std::vector<nc::MouvementCN> hausses;
  for (const nc::TronconOutil* t : pieces) {
    // The piece is a flat end mill of its radius whose tip is the piece's bottom.
    hausses = mouvements;
    for (auto& m : hausses) m.z0 += t->bas, m.z1 += t->bas;
    FormeOutil cylindre;
    cylindre.rayon = t->rayon;
    auto p = Verifier(carte, cylindre, hausses, seuil, pas);
    if (p && (!pire || p->profondeur > pire->profondeur + 1e-6)) {
      pire = p;
      enPire = t;
    }
  }
  if (!pire) return std::nullopt;
  pire->tenu = nc::Penetration::Tenu::Piece;
  pire->troncon = nc::NomTroncon(tenu, *enPire);
  pire->genreTroncon = enPire->genre;
  pire->z -= enPire->bas;
  pire->horsBroche = tenu.HorsBroche();
  // How far above each piece's bottom the part stands within its radius along the moves (a move
  // taken at its lowest): the length out, or the flutes, would have to grow by as much.
  const float kMoinsInfini = -std::numeric_limits<float>::infinity();
  double surHolder = 0, surCorps = 0;
  for (const nc::TronconOutil* t : pieces) {
    double plus = 0;
    for (const auto& m : mouvements) {
      const double b = std::min(m.z0, m.z1) + t->bas;
      if (b + seuil >= carte.Sommet()) continue;
      const float h = carte.PlusHaut(&m, 1, t->rayon - seuil, static_cast<float>(b), false);
      plus = std::max(plus, carte.MurPlusHaut(&m, 1, t->rayon - seuil, h) - b);
    }
    double& sur = t->genre == nc::TronconOutil::Corps ? surCorps : surHolder;
    sur = std::max(sur, plus);
  }
  if (surHolder > 0 && std::isfinite(pire->horsBroche)) pire->horsBrocheVoulue = pire->horsBroche + surHolder;
  if (surCorps > 0) pire->utileVoulue = tenu.LongueurUtile() + surCorps;
  // The lowest the tip can go along that move with every piece above the part within its radius.
  const auto& m = mouvements[pire->mouvement];
  double z = -std::numeric_limits<double>::infinity();
  for (const nc::TronconOutil* t : pieces) {
    const double h = carte.MurPlusHaut(&m, 1, t->rayon - seuil, carte.PlusHaut(&m, 1, t->rayon - seuil, kMoinsInfini, false));
    if (h > kMoinsInfini) z = std::max(z, h - t->bas);
  }
  if (std::isfinite(z)) {
    pire->atteint = true;
    pire->zAtteint = z;
  }
  return pire;
}

// ---- stock still to be removed -------------------------------------------------------------

namespace {

struct Contour {
  std::vector<std::pair<double, double>> points;  // mm, closed polygon
  double haut = 0;                                 // mm
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  // The outline's edges by slabs of Y (an edge k joins points k - 1 and k): a point is tested
  // against the edges beside it only.
  std::vector<std::vector<std::uint32_t>> tranches;
  double hTranche = 1;

  void Trancher() {
    const std::size_t n = points.size();
    const int nt = static_cast<int>(std::min<std::size_t>(64, std::max<std::size_t>(1, n / 4)));
    hTranche = ymax > ymin ? (ymax - ymin) / nt : 1;
    tranches.assign(static_cast<std::size_t>(nt), {});
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = i == 0 ? n - 1 : i - 1;
      const double lo = std::min(points[i].second, points[j].second);
      const double hi = std::max(points[i].second, points[j].second);
      for (int t = Tranche(lo); t <= Tranche(hi); ++t) tranches[static_cast<std::size_t>(t)].push_back(static_cast<std::uint32_t>(i));
    }
  }
  int Tranche(double y) const {
    const double t = std::floor((y - ymin) / hTranche);
    return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(tranches.size() - 1)));
  }
};

// The closed profiles of an entity as polygons (arcs every 0.5 mm) with their top: the profile
// is the floor when its Hauteur is positive (top = z + Hauteur), the top otherwise.
std::vector<Contour> Contours(const rt::ValueCollection& c) {
  std::vector<Contour> out;
  const auto& v = c.raw();
  std::size_t i = 0;
  while (i + 8 <= v.size()) {
    if (!(v[i] == -2 || v[i] == -4)) {
      i += 8;
      continue;
    }
    std::vector<const double*> rec;
    i += 8;
    while (i + 8 <= v.size() && !(v[i] == -2 || v[i] == -4)) {
      if (v[i] != -3) rec.push_back(&v[i]);
      i += 8;
    }
    if (rec.size() < 3) continue;
    const double* a = rec.front();
    const double* b = rec.back();
    if (std::hypot(a[1] - b[1], a[2] - b[2]) > 1e-6) continue;  // open: no inside
    Contour ct;
    ct.haut = -1e300;
    for (std::size_t k = 0; k < rec.size(); ++k) {
      const double* p = rec[k];
      ct.haut = std::max(ct.haut, std::max(p[3], p[3] + p[4]) * 1000);
      ct.points.push_back({p[1] * 1000, p[2] * 1000});
      if (k + 1 < rec.size() && (p[0] == 1 || p[0] == -1)) {
        nc::MouvementCN m;
        m.x0 = p[1] * 1000, m.y0 = p[2] * 1000;
        m.x1 = rec[k + 1][1] * 1000, m.y1 = rec[k + 1][2] * 1000;
        m.sens = static_cast<int>(p[0]);
        m.cx = p[5] * 1000, m.cy = p[6] * 1000;
        Echantillonner(m, 0.5, [&](double x, double y, double) {
          ct.points.push_back({x, y});
          return true;
        });
      }
    }
    for (const auto& [x, y] : ct.points) {
      ct.xmin = std::min(ct.xmin, x), ct.xmax = std::max(ct.xmax, x);
      ct.ymin = std::min(ct.ymin, y), ct.ymax = std::max(ct.ymax, y);
    }
    ct.Trancher();
    out.push_back(std::move(ct));
  }
  return out;
}

// The outlines of the last entities read, kept by their records: an entity's operations come
// one after another, and each is held against the same outlines.
const std::vector<Contour>& ContoursDe(const rt::ValueCollection& c) {
  struct Entree {
    std::vector<double> valeurs;
    std::vector<Contour> contours;
  };
  thread_local std::deque<Entree> derniers;
  const std::vector<double>& v = c.raw();
  for (const auto& e : derniers)
    if (e.valeurs == v) return e.contours;
  derniers.push_front({v, Contours(c)});
  if (derniers.size() > 8) derniers.pop_back();
  return derniers.front().contours;
}

bool Dedans(const Contour& c, double x, double y) {
  if (x < c.xmin || x > c.xmax || y < c.ymin || y > c.ymax) return false;
  bool in = false;
  const auto& p = c.points;
  for (const std::uint32_t i : c.tranches[static_cast<std::size_t>(c.Tranche(y))]) {
    const std::size_t j = i == 0 ? p.size() - 1 : i - 1;
    if ((p[i].second > y) != (p[j].second > y) &&
        x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
      in = !in;
  }
  return in;
}

}  // namespace

std::optional<nc::Penetration> VerifierMatiere(const ModeleEntite& entite,
                                               const std::vector<nc::MouvementCN>& mouvements,
                                               double& plusBas, double seuil, double pas) {
  if (!entite.colProfils) return std::nullopt;
  const auto& contours = ContoursDe(*entite.colProfils);
  if (contours.empty()) return std::nullopt;
  double haut = -1e300;
  for (const auto& c : contours) haut = std::max(haut, c.haut);
  for (std::size_t k = 0; k < mouvements.size(); ++k) {
    const auto& m = mouvements[k];
    double pire = 0;
    // A point at or above the lowest cut so far changes nothing: a feed there does not cut
    // lower, a rapid there is over cut ground.
    const double zmin = std::min(m.z0, m.z1);
    if (zmin >= std::min(haut, plusBas)) continue;
    {
      // Nor does a move that keeps outside every outline it passes under the top of.
      const bool arc = m.sens == 1 || m.sens == -1;
      const double r = arc ? std::hypot(m.x0 - m.cx, m.y0 - m.cy) : 0;
      const double xmin = std::min({m.x0, m.x1, arc ? m.cx - r : m.x0}), xmax = std::max({m.x0, m.x1, arc ? m.cx + r : m.x0});
      const double ymin = std::min({m.y0, m.y1, arc ? m.cy - r : m.y0}), ymax = std::max({m.y0, m.y1, arc ? m.cy + r : m.y0});
      bool pres = false;
      for (const auto& c : contours)
        pres = pres || (zmin < c.haut && xmax >= c.xmin && xmin <= c.xmax && ymax >= c.ymin && ymin <= c.ymax);
      if (!pres) continue;
    }
    Echantillonner(m, pas, [&](double x, double y, double z) {
      // From here to its end the move stays at or above the lowest cut: nothing more to learn.
      if (std::min(z, m.z1) >= std::min(haut, plusBas)) return false;
      // Nor can a feed lower the cut below its own lowest point.
      if (!m.rapide && plusBas <= zmin) return false;
      if (z >= plusBas) return true;
      for (const auto& c : contours) {
        if (z >= c.haut || !Dedans(c, x, y)) continue;
        if (!m.rapide) {
          plusBas = std::min(plusBas, z);
        } else {
          const double libre = std::min(c.haut, plusBas);
          pire = std::max(pire, libre - z);
        }
      }
      return true;
    });
    if (pire > seuil) return nc::Penetration{k, pire, true};
  }
  return std::nullopt;
}

// ---- the check installed by the host -------------------------------------------------------

ControleInstalle::ControleInstalle(std::shared_ptr<nc::ControleCoupe> c)
    : ancien_(nc::SetControleCoupe(std::move(c))) {}

ControleInstalle::~ControleInstalle() { nc::SetControleCoupe(std::move(ancien_)); }

}  // namespace gouge
