// The stock of a phase as the program cuts it: its height map, lowered by the cutting moves.
#include "nccode/controle/ControleBrut.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <tuple>

#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/Balayage.h"

// The loops over rows of nodes are worked several nodes at a time, and their bounds rounded in
// one instruction, where the processor can (the values are the same).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define ARDEL_PLUSIEURS_NOEUDS __attribute__((target_clones("avx2", "default")))
#else
#define ARDEL_PLUSIEURS_NOEUDS
#endif

namespace gouge {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kVide = -std::numeric_limits<float>::infinity();
constexpr double kNoeudsMax = 16e6;  // nodes of a map at most (64 MB)

// Points of a move at most `pas` apart, both ends included, with their fraction of the move;
// f returns false to stop.
template <class F>
void Points(const nc::MouvementCN& m, double pas, F f) {
  if (m.sens == 1 || m.sens == -1) {
    const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
    const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
    const double s = BalayageArc(m);
    const int n = std::max(1, static_cast<int>(std::ceil(std::max(r * s, std::fabs(m.z1 - m.z0)) / pas)));
    for (int k = 0; k <= n; ++k) {
      const double u = static_cast<double>(k) / n, a = a0 + m.sens * s * u;
      const bool fin = k == n;
      if (!f(fin ? m.x1 : m.cx + r * std::cos(a), fin ? m.y1 : m.cy + r * std::sin(a), m.z0 + u * (m.z1 - m.z0), u))
        return;
    }
    return;
  }
  const double l = std::sqrt((m.x1 - m.x0) * (m.x1 - m.x0) + (m.y1 - m.y0) * (m.y1 - m.y0) + (m.z1 - m.z0) * (m.z1 - m.z0));
  const int n = std::max(1, static_cast<int>(std::ceil(l / pas)));
  for (int k = 0; k <= n; ++k) {
    const double u = static_cast<double>(k) / n;
    if (!f(m.x0 + u * (m.x1 - m.x0), m.y0 + u * (m.y1 - m.y0), m.z0 + u * (m.z1 - m.z0), u)) return;
  }
}

}  // namespace

void CarteBrut::Grille(double x0, double y0, double x1, double y1, double pas) {
  const double aire = (x1 - x0 + 2 * pas) * (y1 - y0 + 2 * pas);
  if (aire / (pas * pas) > kNoeudsMax) pas = std::sqrt(aire / kNoeudsMax);
  pas_ = pas;
  x0_ = x0;
  y0_ = y0;
  nx_ = static_cast<int>(std::ceil((x1 - x0) / pas - 1e-9)) + 1;
  ny_ = static_cast<int>(std::ceil((y1 - y0) / pas - 1e-9)) + 1;
  // Unset until a tile is first used.
  h_.resize(static_cast<std::size_t>(nx_) * ny_);
  tx_ = (nx_ + kTuile - 1) / kTuile;
  ty_ = (ny_ + kTuile - 1) / kTuile;
  faite_.assign(static_cast<std::size_t>(tx_) * ty_, 0);
  borne_.assign(static_cast<std::size_t>(tx_) * ty_, std::numeric_limits<float>::infinity());
  temoin_.assign(static_cast<std::size_t>(tx_) * ty_, 0);
  sousTemoin_.assign(static_cast<std::size_t>(tx_) * ty_, -std::numeric_limits<float>::infinity());
  tete_.assign(static_cast<std::size_t>(tx_) * ty_, kFin);
  maillons_.clear();
  coupes_.clear();
}

ARDEL_PLUSIEURS_NOEUDS
void CarteBrut::Remplir(int t) const {
  faite_[static_cast<std::size_t>(t)] = 1;
  const int i0 = t % tx_ * kTuile, j0 = t / tx_ * kTuile;
  borne_[static_cast<std::size_t>(t)] = depart_.haut;
  temoin_[static_cast<std::size_t>(t)] = static_cast<std::size_t>(j0) * nx_ + i0;
  sousTemoin_[static_cast<std::size_t>(t)] = -std::numeric_limits<float>::infinity();
  const int i1 = std::min(nx_ - 1, i0 + kTuile - 1), j1 = std::min(ny_ - 1, j0 + kTuile - 1);
  const float haut = depart_.haut;
  // A whole tile's rows within a block: filled a tile's width at a time.
  const bool pleine = depart_.genre == Depart::Bloc && i1 - i0 + 1 == kTuile && i1 < depart_.ni;
  for (int j = j0; j <= j1; ++j) {
    float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    if (pleine) {
      const float v = j < depart_.nj ? haut : kVide;
      for (int i = 0; i < kTuile; ++i) ligne[i0 + i] = v;
    } else if (depart_.genre == Depart::Bloc) {
      const int fin = j < depart_.nj ? std::min(i1 + 1, std::max(i0, depart_.ni)) : i0;
      std::fill(ligne + i0, ligne + fin, haut);
      std::fill(ligne + fin, ligne + i1 + 1, kVide);
    } else if (depart_.genre == Depart::Cylindre) {
      for (int i = i0; i <= i1; ++i)
        ligne[i] = std::hypot(x0_ + i * pas_ - depart_.cx, y0_ + j * pas_ - depart_.cy) <= depart_.lim ? haut : kVide;
    }
  }
}

template <class F>
void CarteBrut::Tuiles(const Cadre& c, F f) const {
  if (c.i0 > c.i1 || c.j0 > c.j1) return;
  for (int tj = c.j0 / kTuile; tj <= c.j1 / kTuile; ++tj)
    for (int ti = c.i0 / kTuile; ti <= c.i1 / kTuile; ++ti) f(tj * tx_ + ti);
}

namespace {

// How many nodes of the row i0..i1 stand above z (a loop the compiler works several nodes at a
// time).
inline int AuDessus(const float* ligne, int i0, int i1, float z) {
  int n = 0;
  for (int i = i0; i <= i1; ++i) n += ligne[i] > z ? 1 : 0;
  return n;
}

// How many nodes of the row i0..i1 stand at or below z (as AuDessus).
inline int AuPlus(const float* ligne, int i0, int i1, float z) {
  int n = 0;
  for (int i = i0; i <= i1; ++i) n += ligne[i] <= z ? 1 : 0;
  return n;
}

// Whether a node of a tile's width (i0 and the kTuile - 1 nodes after it) in the rows j0..j1
// stands above z: the rows' answers gathered and looked at once.
inline bool DessusRangees(const float* h, int pasLigne, int j0, int j1, int i0, float z) {
  unsigned n = 0;
  for (int j = j0; j <= j1; ++j) {
    const float* ligne = h + static_cast<std::size_t>(j) * pasLigne + i0;
    for (int i = 0; i < 32; ++i) n |= ligne[i] > z ? 1u : 0u;
  }
  return n != 0;
}

// The nodes i0..i1 of a row less those at either end that stand at or below z: passed by
// packets of nodes at first, while whole packets are.
inline void Resserrer(const float* ligne, int& i0, int& i1, float z) {
  constexpr int kPaquet = 32;
  for (int b = std::min(i1, i0 + kPaquet - 1); b - i0 + 1 == kPaquet && AuPlus(ligne, i0, b, z) == kPaquet;
       b = std::min(i1, i0 + kPaquet - 1))
    i0 = b + 1;
  while (i0 <= i1 && ligne[i0] <= z) ++i0;
  while (i1 >= i0 && ligne[i1] <= z) --i1;
}

}  // namespace

// Whether a node i0..i1 of row j stands above z: the tiles known to stand no higher are passed.
inline bool CarteBrut::DessusDansLaLigne(int j, int i0, int i1, float z) const {
  const float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
  const float* bornes = &borne_[static_cast<std::size_t>(j / kTuile) * tx_];
  for (int a = i0; a <= i1;) {
    int t = a / kTuile;
    if (bornes[t] <= z) {
      a = (t + 1) * kTuile;
      continue;
    }
    while ((t + 1) * kTuile <= i1 && bornes[t + 1] > z) ++t;
    const int b = std::min(i1, t * kTuile + kTuile - 1);
    if (AuDessus(ligne, a, b, z)) return true;
    a = b + 1;
  }
  return false;
}

ARDEL_PLUSIEURS_NOEUDS
bool CarteBrut::Degage(int& j, int j1, int i0, int i1, double x, double y, double R, float z) const {
  for (; j <= j1; ++j) {
    int a = i0, b = i1;
    Corde(j, x, y, R, a, b);
    if (DessusDansLaLigne(j, a, b, z)) return false;
  }
  return true;
}

ARDEL_PLUSIEURS_NOEUDS
bool CarteBrut::Abaissable(int t, float plancher) const {
  const auto k = static_cast<std::size_t>(t);
  if (borne_[k] <= plancher) return false;
  if (h_[temoin_[k]] > plancher) return true;
  const int i0 = t % tx_ * kTuile, j0 = t / tx_ * kTuile;
  const int i1 = std::min(nx_ - 1, i0 + kTuile - 1), j1 = std::min(ny_ - 1, j0 + kTuile - 1);
  // The rows before the witness's stand at or below sousTemoin_ (nodes only go down): they are
  // looked at again only for a cut that leaves nodes lower than that.
  const int jt = static_cast<int>(temoin_[k] / static_cast<std::size_t>(nx_));
  const int js = sousTemoin_[k] <= plancher ? jt : j0;
  if (i1 - i0 + 1 == kTuile && !DessusRangees(h_.data(), nx_, js, j1, i0, plancher)) {
    borne_[k] = plancher;
    return false;
  }
  for (int j = js; j <= j1; ++j) {
    const float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    if (AuDessus(ligne, i0, i1, plancher) == 0) continue;
    for (int i = i0; i <= i1; ++i)
      if (ligne[i] > plancher) {
        temoin_[k] = static_cast<std::size_t>(j) * nx_ + i;
        sousTemoin_[k] = plancher;
        break;
      }
    return true;
  }
  borne_[k] = plancher;
  return false;
}

bool CarteBrut::Rattraper(int i0, int i1, int j0, int j1, double sous, const Disque* disque) const {
  bool assez = false;
  return RattraperJusqua(i0, i1, j0, j1, sous, disque, [](int, int) { return false; }, assez);
}

template <class F>
bool CarteBrut::RattraperJusqua(int i0, int i1, int j0, int j1, double sous, const Disque* disque, F suffit,
                                bool& assez) const {
  assez = false;
  const Cadre c{std::max(0, i0), std::min(nx_ - 1, i1), std::max(0, j0), std::min(ny_ - 1, j1)};
  bool reste = false;
  // The cuts waiting in the tiles of the frame, each with the tiles it waits in.
  auto& attentes = attentes_;
  attentes.clear();
  liens_.clear();
  if (vu_.size() < coupes_.size()) vu_.resize(coupes_.size(), 0), place_.resize(coupes_.size(), 0);
  if (++lecture_ == 0) {
    std::fill(vu_.begin(), vu_.end(), 0);
    lecture_ = 1;
  }
  Tuiles(c, [&](int t) {
    const int ti = t % tx_, tj = t / tx_;
    if (disque) {
      // A tile none of whose nodes is within the disc is not read.
      const double xa = x0_ + ti * kTuile * pas_, xb = x0_ + (ti * kTuile + kTuile - 1) * pas_;
      const double ya = y0_ + tj * kTuile * pas_, yb = y0_ + (tj * kTuile + kTuile - 1) * pas_;
      const double dx = std::max({xa - disque->x, disque->x - xb, 0.0});
      const double dy = std::max({ya - disque->y, disque->y - yb, 0.0});
      if (dx * dx + dy * dy > disque->r * disque->r) return;
    }
    const auto k = static_cast<std::size_t>(t);
    if (!faite_[k]) Remplir(t);
    // The tile's chain, the cuts kept waiting chained again.
    std::uint32_t m = tete_[k], garde = kFin;
    while (m != kFin) {
      Maillon& l = maillons_[m];
      const std::uint32_t suivant = l.suivant;
      if (const Coupe& c = coupes_[l.coupe]; c.bas < sous) {
        if (vu_[l.coupe] != lecture_) {
          vu_[l.coupe] = lecture_;
          place_[l.coupe] = static_cast<std::uint32_t>(attentes.size());
          attentes.push_back({c.rang, static_cast<std::uint64_t>(!c.aplat) << 32 | l.coupe, kFin});
        }
        Attente& a = attentes[place_[l.coupe]];
        liens_.push_back({t, m, a.dernier});
        a.dernier = static_cast<std::uint32_t>(liens_.size() - 1);
      } else {
        l.suivant = garde;
        garde = m;
      }
      m = suivant;
    }
    tete_[k] = garde;
    reste = reste || garde != kFin;
  });
  // The deepest cuts first, each made once over the rectangle of the tiles that wait for it: a
  // move is set up once, and a row of nodes worked out once, however many tiles it crosses
  // (making a cut again where it was made changes nothing). A tile whose nodes all stand at or
  // below the lowest a cut can take them already is left by it: once a pocket's last level has
  // gone over a tile, the levels above it have nothing left to do there.
  // Of cuts equally deep, the level ones of a flat end first (a pocket's passes): quickly made,
  // they leave the tile at their level, where the sloped ones (its entry) have less left to do.
  std::sort(attentes.begin(), attentes.end(), [](const Attente& a, const Attente& b) {
    return a.plancher < b.plancher || (a.plancher == b.plancher && a.suite < b.suite);
  });
  auto& tuiles = tuilesCoupe_;
  int faitJ0 = ny_, faitJ1 = -1;  // the rows cuts went over since the caller last looked
  for (std::size_t n = 0; n < attentes.size(); ++n) {
    const Attente& a = attentes[n];
    // Whether what the caller wants to know is known already: the cuts left wait again in
    // their tiles.
    if (faitJ0 <= faitJ1) {
      const bool oui = suffit(faitJ0, faitJ1);
      faitJ0 = ny_, faitJ1 = -1;
      if (oui) {
        for (std::size_t r = n; r < attentes.size(); ++r)
          for (std::uint32_t l = attentes[r].dernier; l != kFin; l = liens_[l].suivant) {
            const auto k = static_cast<std::size_t>(liens_[l].tuile);
            maillons_[liens_[l].maillon].suivant = tete_[k];
            tete_[k] = liens_[l].maillon;
          }
        assez = true;
        return true;
      }
    }
    const Coupe& coupe = coupes_[static_cast<std::uint32_t>(a.suite)];
    // What the cut leaves a node at, at the least, in the map's own precision.
    const auto plancher = static_cast<float>(coupe.plancher);
    tuiles.clear();
    for (std::uint32_t l = a.dernier; l != kFin; l = liens_[l].suivant) {
      const int t = liens_[l].tuile;
      if (borne_[static_cast<std::size_t>(t)] > plancher && Abaissable(t, plancher)) tuiles.push_back(t);
    }
    // Made over runs of those tiles along their rows, runs alike in rows one above another taken
    // together: a tile it can lower nothing in is not gone over (all were filled above).
    std::sort(tuiles.begin(), tuiles.end());
    Cadre cadre{0, -1, 0, -1};
    for (std::size_t a = 0; a < tuiles.size();) {
      std::size_t b = a + 1;
      while (b < tuiles.size() && tuiles[b] == tuiles[b - 1] + 1 && tuiles[b] % tx_ != 0) ++b;
      const int tj = tuiles[a] / tx_, ti0 = tuiles[a] % tx_, ti1 = tuiles[b - 1] % tx_;
      const Cadre run{ti0 * kTuile, std::min(nx_ - 1, ti1 * kTuile + kTuile - 1), tj * kTuile,
                      std::min(ny_ - 1, tj * kTuile + kTuile - 1)};
      faitJ0 = std::min(faitJ0, run.j0), faitJ1 = std::max(faitJ1, run.j1);
      if (run.i0 == cadre.i0 && run.i1 == cadre.i1 && run.j0 == cadre.j1 + 1) {
        cadre.j1 = run.j1;
      } else {
        if (cadre.i0 <= cadre.i1) Appliquer(coupe, cadre);
        cadre = run;
      }
      a = b;
    }
    if (cadre.i0 <= cadre.i1) Appliquer(coupe, cadre);
    Borner(coupe, tuiles);
  }
  return reste;
}

// A flat end's line at one height (or straight down) leaves every node well within its sweep at
// or below its tip: a tile all of whose corners are a node's step within it stands no higher.
void CarteBrut::Borner(const Coupe& c, const std::vector<int>& tuiles) const {
  if (c.helice || c.outil.genre != FormeOutil::Plat || !(c.az == c.bz || (c.ax == c.bx && c.ay == c.by))) return;
  const double dx = c.bx - c.ax, dy = c.by - c.ay, l2 = dx * dx + dy * dy, r = c.outil.rayon - pas_;
  if (r <= 0) return;
  auto dedans = [&](double x, double y) {
    const double s = l2 > 0 ? std::clamp(((x - c.ax) * dx + (y - c.ay) * dy) / l2, 0.0, 1.0) : 0.0;
    const double ex = x - (c.ax + s * dx), ey = y - (c.ay + s * dy);
    return ex * ex + ey * ey <= r * r;
  };
  const float z = static_cast<float>(std::min(c.az, c.bz));
  for (const int t : tuiles) {
    const auto k = static_cast<std::size_t>(t);
    if (borne_[k] <= z) continue;
    const int i0 = t % tx_ * kTuile, j0 = t / tx_ * kTuile;
    const double xa = x0_ + i0 * pas_, xb = x0_ + std::min(nx_ - 1, i0 + kTuile - 1) * pas_;
    const double ya = y0_ + j0 * pas_, yb = y0_ + std::min(ny_ - 1, j0 + kTuile - 1) * pas_;
    if (dedans(xa, ya) && dedans(xb, ya) && dedans(xa, yb) && dedans(xb, yb)) borne_[k] = z;
  }
}

// A node stands for the square about it: one within half a step of the stock holds it, so the
// stock is never taken smaller than it is.
CarteBrut CarteBrut::Bloc(double x0, double y0, double x1, double y1, double haut, double pas) {
  CarteBrut c;
  if (!(x1 >= x0 && y1 >= y0)) return c;
  c.Grille(x0, y0, x1 + 0.5 * pas, y1 + 0.5 * pas, pas);
  const double xl = x1 + 0.5 * c.pas_, yl = y1 + 0.5 * c.pas_;
  // The nodes of a row within the block, and the rows.
  c.depart_.genre = Depart::Bloc;
  while (c.depart_.ni < c.nx_ && c.x0_ + c.depart_.ni * c.pas_ <= xl) ++c.depart_.ni;
  while (c.depart_.nj < c.ny_ && c.y0_ + c.depart_.nj * c.pas_ <= yl) ++c.depart_.nj;
  c.depart_.haut = static_cast<float>(haut);
  c.sommet_ = haut;
  return c;
}

CarteBrut CarteBrut::Cylindre(double cx, double cy, double r, double haut, double pas) {
  CarteBrut c;
  if (!(r > 0)) return c;
  c.Grille(cx - r, cy - r, cx + r, cy + r, pas);
  c.depart_.genre = Depart::Cylindre;
  c.depart_.cx = cx, c.depart_.cy = cy, c.depart_.lim = r + 0.5 * c.pas_;
  c.depart_.haut = static_cast<float>(haut);
  c.sommet_ = haut;
  return c;
}

CarteBrut CarteBrut::DepuisCarte(const CartePiece& p) {
  CarteBrut c;
  c.x0_ = p.x0_, c.y0_ = p.y0_, c.pas_ = p.pas_, c.nx_ = p.nx_, c.ny_ = p.ny_;
  c.h_.resize(static_cast<std::size_t>(c.nx_) * c.ny_);
  c.tx_ = (c.nx_ + kTuile - 1) / kTuile;
  c.ty_ = (c.ny_ + kTuile - 1) / kTuile;
  c.faite_.assign(static_cast<std::size_t>(c.tx_) * c.ty_, 1);
  c.borne_.assign(static_cast<std::size_t>(c.tx_) * c.ty_, std::numeric_limits<float>::infinity());
  c.temoin_.assign(static_cast<std::size_t>(c.tx_) * c.ty_, 0);
  c.sousTemoin_.assign(static_cast<std::size_t>(c.tx_) * c.ty_, -std::numeric_limits<float>::infinity());
  for (int t = 0; t < c.tx_ * c.ty_; ++t)
    c.temoin_[static_cast<std::size_t>(t)] = static_cast<std::size_t>(t / c.tx_ * kTuile) * c.nx_ + t % c.tx_ * kTuile;
  c.tete_.assign(static_cast<std::size_t>(c.tx_) * c.ty_, kFin);
  for (int j = 0; j < c.ny_; ++j)
    std::copy_n(p.h_.data() + static_cast<std::ptrdiff_t>(j) * p.pasLigne_, c.nx_,
                c.h_.begin() + static_cast<std::ptrdiff_t>(j) * c.nx_);
  c.sommet_ = p.Sommet();
  return c;
}

double CarteBrut::Hauteur(double x, double y) const {
  const long i = std::lround((x - x0_) / pas_), j = std::lround((y - y0_) / pas_);
  if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return kVide;
  Rattraper(static_cast<int>(i), static_cast<int>(i), static_cast<int>(j), static_cast<int>(j));
  return h_[static_cast<std::size_t>(j) * nx_ + i];
}

namespace {

constexpr double kTour = 2 * kPi;
constexpr double kInfini = std::numeric_limits<double>::infinity();

// The least of f over [a, b] by golden section, f convex (or nearly so) there: its value at the
// points tried, each a real position of the tool, so never below what the tool reaches.
template <class F>
double MoindreDoree(F f, double a, double b, double finesse) {
  constexpr double g = 0.6180339887498949;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  double moindre = std::min({f(a), f(b), fc, fd});
  for (int k = 0; k < 60 && b - a > finesse; ++k) {
    if (fc < fd) {
      b = d, d = c, fd = fc;
      c = b - g * (b - a);
      fc = f(c);
      moindre = std::min(moindre, fc);
    } else {
      a = c, c = d, fc = fd;
      d = a + g * (b - a);
      fd = f(d);
      moindre = std::min(moindre, fd);
    }
  }
  return moindre;
}

// The lowest the tool's end comes over a node along a straight move of plan length L whose tip
// goes z0 + k t at t along it (t in 0..L): the node at s along the move and p off it. +infinity
// when the tool does not reach it.
inline double BasDroite(const FormeOutil& o, double s, double p, double L, double z0, double k) {
  const double R = o.rayon, w2 = R * R - p * p;
  if (w2 < 0) return kInfini;
  const double w = std::sqrt(w2), lo = std::max(0.0, s - w), hi = std::min(L, s + w);
  if (lo > hi) return kInfini;
  if (o.genre == FormeOutil::Plat) return z0 + k * (k < 0 ? hi : lo);
  if (k == 0) {
    const double d = std::clamp(0.0, lo - s, hi - s);
    return z0 + o.Bas(std::min(R, std::sqrt(p * p + d * d)));
  }
  if (o.genre == FormeOutil::Bille) {
    // k d - sqrt(w2 - d^2) is least where d = -k w / sqrt(1 + k^2), and convex.
    const double d = std::clamp(-k * w / std::sqrt(1 + k * k), lo - s, hi - s);
    return z0 + k * (s + d) + R - std::sqrt(std::max(0.0, w2 - d * d));
  }
  return MoindreDoree(
      [&](double t) { return z0 + k * t + o.Bas(std::min(R, std::sqrt(p * p + (t - s) * (t - s)))); }, lo, hi,
      1e-5);
}

// The odd polynomial of atan on [0, 1] that the rows below fold to the whole turn is within
// kEcartAtan of it.
constexpr double kEcartAtan = 2e-6;  // radians

// Whether the direction (vx, vy) from the centre of an arc lies within its sweep.
struct Secteur {
  bool tout = false;   // a whole turn or more
  bool petit = false;  // half a turn or less
  int sens = 1;
  double e0x = 1, e0y = 0, e1x = 1, e1y = 0, mx = 1, my = 0;  // start, end and middle directions
  Secteur(double a0, double balayage, int s) : sens(s) {
    tout = balayage >= kTour;
    petit = balayage <= kPi;
    e0x = std::cos(a0), e0y = std::sin(a0);
    e1x = std::cos(a0 + s * balayage), e1y = std::sin(a0 + s * balayage);
    mx = std::cos(a0 + s * balayage / 2), my = std::sin(a0 + s * balayage / 2);
  }
  bool Contient(double vx, double vy) const {
    if (tout) return true;
    const double apres0 = sens * (e0x * vy - e0y * vx), avant1 = sens * (vx * e1y - vy * e1x);
    if (petit) return apres0 >= 0 && avant1 >= 0 && vx * mx + vy * my >= 0;
    // More than half a turn: outside only strictly within the rest of the turn.
    return !(apres0 < 0 && avant1 < 0);
  }
};

// An arc's extent in plan: its ends, and the points of the circle at its axes within its sweep.
void EtendueArc(const Secteur& secteur, double cx, double cy, double r, double& bx0, double& bx1, double& by0,
                double& by1) {
  const double p0x = cx + r * secteur.e0x, p0y = cy + r * secteur.e0y;
  const double p1x = cx + r * secteur.e1x, p1y = cy + r * secteur.e1y;
  bx0 = std::min(p0x, p1x), bx1 = std::max(p0x, p1x), by0 = std::min(p0y, p1y), by1 = std::max(p0y, p1y);
  for (const auto& [vx, vy] : {std::pair{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}})
    if (secteur.Contient(vx, vy)) {
      bx0 = std::min(bx0, cx + r * vx), bx1 = std::max(bx1, cx + r * vx);
      by0 = std::min(by0, cy + r * vy), by1 = std::max(by1, cy + r * vy);
    }
}

// A row of nodes under a flat end on a helix, each lowered to the tip's height where the tool
// last leaves it going down (first reaches it going up): where the circle of the move crosses
// the circle of radius R about the node, at cos c = (rho^2 + r^2 - R^2) / (2 rho r) from the
// node's direction, ahead of it (behind going up), its angle `delta` from the lower end (e)
// taken a little short so that the height is one the tool reaches. Nodes out of reach (c out
// of -1..1, or the crossing beyond the move) are left. Few branches: a node costs about a
// hundred instructions.
struct HelicePlate {
  double cx, vy, r2mR2, deuxR, sg, ex, ey, S, base, pente;
};
// Four nodes at a time where the processor can.
ARDEL_PLUSIEURS_NOEUDS
void RangeeHelicePlate(float* ligne, int i0, int i1, double x0, double pas, const HelicePlate& h) {
  const double vy = h.vy, vy2 = vy * vy;
  for (int i = i0; i <= i1; ++i) {
    const double vx = x0 + i * pas - h.cx, rho2 = vx * vx + vy2, rho = std::sqrt(rho2);
    const double c = (rho2 + h.r2mR2) / std::max(h.deuxR * rho, 1e-300);
    const double cc = std::min(1.0, std::max(-1.0, c));
    const double sn = h.sg * std::sqrt(1 - cc * cc);
    // The crossing's direction, rho times over (an angle needs no unit vector).
    const double dx = cc * vx - sn * vy, dy = cc * vy + sn * vx;
    const double Y = h.sg * (dx * h.ey - dy * h.ex), X = dx * h.ex + dy * h.ey;
    const double ax = std::fabs(X), ay = std::fabs(Y);
    const double a = std::min(ax, ay) / std::max(std::max(ax, ay), 1e-300), s2 = a * a;
    double t = (((((-0.01172120 * s2 + 0.05265332) * s2 - 0.11643287) * s2 + 0.19354346) * s2 - 0.33262347) * s2 +
                0.99997726) * a;
    t = ay > ax ? kPi / 2 - t : t;
    t = X < 0 ? kPi - t : t;
    t = Y < 0 ? kTour - t : t;
    const double delta = t + kEcartAtan;
    constexpr double kLoin = std::numeric_limits<double>::infinity();
    double bas = h.base + h.pente * delta;
    bas = c < -1 ? kLoin : bas;
    bas = c > 1 ? kLoin : bas;
    bas = delta > h.S ? kLoin : bas;
    bas = rho > 1e-12 ? bas : kLoin;
    const float f = static_cast<float>(bas);
    ligne[i] = std::min(ligne[i], f);
  }
}

}  // namespace

ARDEL_PLUSIEURS_NOEUDS
void CarteBrut::AbaisserDroite(const FormeOutil& outil, double ax, double ay, double az, double bx, double by,
                               double bz, const Cadre& cadre, float plancher) const {
  const double R = outil.rayon;
  if (R <= 0 || h_.empty()) return;
  const double dx = bx - ax, dy = by - ay, L = std::hypot(dx, dy);
  const bool droite = L > 1e-9;
  const double ux = droite ? dx / L : 1, uy = droite ? dy / L : 0;
  const double k = droite ? (bz - az) / L : 0;
  const double zBas = std::min(az, bz);
  const bool plat = outil.genre == FormeOutil::Plat && (az == bz || !droite);
  const int j0 = std::max(cadre.j0, static_cast<int>(std::ceil((std::min(ay, by) - R - y0_) / pas_)));
  const int j1 = std::min(cadre.j1, static_cast<int>(std::floor((std::max(ay, by) + R - y0_) / pas_)));
  for (int j = j0; j <= j1; ++j) {
    const double y = y0_ + j * pas_;
    // The row's crossing with the tool's sweep in plan (the capsule about the segment): the
    // hull of its crossings with the discs at the ends and with the band between them.
    double xa = 1e300, xb = -1e300;
    for (const double* c : {&ax, &bx}) {
      const double cy = c == &ax ? ay : by, e = R * R - (y - cy) * (y - cy);
      if (e < 0) continue;
      xa = std::min(xa, *c - std::sqrt(e));
      xb = std::max(xb, *c + std::sqrt(e));
    }
    if (droite) {
      // Along the row, s = (x - ax) ux + (y - ay) uy in [0, L] and p = (y - ay) ux - (x - ax) uy
      // in [-R, R].
      double t0 = -1e300, t1 = 1e300;
      auto borne = [&](double pente, double base, double lo, double hi) {
        // lo <= base + pente (x - ax) <= hi
        if (std::fabs(pente) < 1e-12) {
          if (base < lo || base > hi) t1 = t0 - 1;
          return;
        }
        const double a = (lo - base) / pente, b = (hi - base) / pente;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
      };
      borne(ux, (y - ay) * uy, 0, L);
      borne(-uy, (y - ay) * ux, -R, R);
      if (t0 <= t1) {
        xa = std::min(xa, ax + t0);
        xb = std::max(xb, ax + t1);
      }
    }
    if (xa > xb) continue;
    int i0 = std::max(cadre.i0, static_cast<int>(std::ceil((xa - x0_) / pas_)));
    int i1 = std::min(cadre.i1, static_cast<int>(std::floor((xb - x0_) / pas_)));
    float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    if (plat) {
      const float z = static_cast<float>(zBas);
      for (int i = i0; i <= i1; ++i) ligne[i] = std::min(ligne[i], z);
      continue;
    }
    Resserrer(ligne, i0, i1, plancher);
    const double qy = y - ay;
    if (droite && k == 0 && outil.genre == FormeOutil::Bille) {
      // A level ball: its end at the node's distance d from the segment, R - sqrt(R^2 - d^2) up.
      const double R2 = R * R;
      for (int i = i0; i <= i1; ++i) {
        const double qx = x0_ + i * pas_ - ax, s = qx * ux + qy * uy, p = qy * ux - qx * uy;
        const double e = s < 0 ? s : (s > L ? s - L : 0.0), d2 = p * p + e * e;
        if (d2 > R2) continue;
        const double bas = az + R - std::sqrt(R2 - d2);
        if (bas < ligne[i]) ligne[i] = static_cast<float>(bas);
      }
      continue;
    }
    for (int i = i0; i <= i1; ++i) {
      if (ligne[i] == kVide) continue;
      const double qx = x0_ + i * pas_ - ax;
      double bas;
      if (droite) {
        bas = BasDroite(outil, qx * ux + qy * uy, qy * ux - qx * uy, L, az, k);
      } else {
        const double r2 = qx * qx + qy * qy;
        bas = r2 <= R * R ? zBas + outil.Bas(std::sqrt(r2)) : kInfini;
      }
      if (bas < ligne[i]) ligne[i] = static_cast<float>(bas);
    }
  }
}

ARDEL_PLUSIEURS_NOEUDS
void CarteBrut::AbaisserHelice(const FormeOutil& outil, const Helice& hel, const Cadre& cadre, float plancher) const {
  const double R = outil.rayon, r = hel.r, S = hel.balayage;
  if (R <= 0 || h_.empty()) return;
  const double cx = hel.cx, cy = hel.cy, a0 = hel.a0;
  const int sens = hel.sens;
  const double k = (hel.z1 - hel.z0) / S;  // per radian along the move
  const double z0 = hel.z0;
  const bool niveau = hel.z1 == hel.z0;
  const Secteur secteur(a0, S, sens);
  const double p0x = cx + r * secteur.e0x, p0y = cy + r * secteur.e0y;
  const double p1x = cx + r * secteur.e1x, p1y = cy + r * secteur.e1y;
  double bx0, bx1, by0, by1;
  EtendueArc(secteur, cx, cy, r, bx0, bx1, by0, by1);
  const double ext2 = (r + R) * (r + R), int2 = r > R ? (r - R) * (r - R) : -1.0, R2 = R * R;
  // The end where the tip is lowest, and its height.
  const double zBas = std::min(hel.z0, hel.z1);
  const double fx = k < 0 ? p1x : p0x, fy = k < 0 ? p1y : p0y;
  const double A0 = R2 - r * r;
  const int j0 = std::max(cadre.j0, static_cast<int>(std::ceil((by0 - R - y0_) / pas_)));
  const int j1 = std::min(cadre.j1, static_cast<int>(std::floor((by1 + R - y0_) / pas_)));

  // The lowest the tool's end comes over a node in one window [lo, hi] of the move (radians
  // along it), about the node's own angle tc (rho off the centre).
  auto fenetre = [&](double rho2, double B, double tc, double lo, double hi) {
    if (outil.genre == FormeOutil::Plat) return z0 + k * (k < 0 ? hi : lo);
    const double A = A0 - rho2;  // R^2 - rho^2 - r^2: the ball's end is R - sqrt(A + B cos x) above the tip
    auto f = [&](double t) {
      const double d2 = rho2 + r * r - B * std::cos(t - tc);
      return z0 + k * t + outil.Bas(std::min(R, std::sqrt(std::max(0.0, d2))));
    };
    double moindre = std::min(f(lo), f(hi));
    const double tp = std::clamp(tc, lo, hi);
    moindre = std::min(moindre, f(tp));
    if (k == 0) return moindre;
    if (outil.genre == FormeOutil::Bille) {
      // k + B sin x / (2 sqrt(A + B cos x)) = 0: B^2 c^2 + 4 k^2 B c + 4 k^2 A - B^2 = 0 in c = cos x.
      if (B > 1e-12) {
        const double k2 = k * k, disc = 4 * k2 * k2 - 4 * k2 * A + B * B;
        if (disc >= 0)
          for (const double c : {(-2 * k2 + std::sqrt(disc)) / B, (-2 * k2 - std::sqrt(disc)) / B}) {
            if (c < -1 || c > 1) continue;
            const double x = std::acos(c);
            for (const double t : {tc + x, tc - x})
              if (t > lo && t < hi) moindre = std::min(moindre, f(t));
          }
      }
      return moindre;
    }
    return std::min(moindre, MoindreDoree(f, lo, hi, 1e-5 / std::max(r, 1.0)));
  };

  if (niveau && outil.genre == FormeOutil::Plat) {
    // A level arc with a flat end: every node within reach goes down to the tip. Along a row
    // the reach changes only where the row crosses the ring's circles, the end discs' circles
    // or the sweep's bounding rays: between those crossings one node says for all.
    const float z = static_cast<float>(z0);
    auto atteint = [&](double x, double y) {
      const double vx = x - cx, vy = y - cy, rho2 = vx * vx + vy * vy;
      if (rho2 <= ext2 && rho2 >= int2 && secteur.Contient(vx, vy)) return true;
      return (x - p0x) * (x - p0x) + (y - p0y) * (y - p0y) <= R2 ||
             (x - p1x) * (x - p1x) + (y - p1y) * (y - p1y) <= R2;
    };
    for (int j = j0; j <= j1; ++j) {
      const double y = y0_ + j * pas_, vy = y - cy;
      float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
      {
        // A row whose nodes within the ring's outer circle and the arc's reach in plan (a node to
        // spare each side) all stand at the tip already.
        const double e = ext2 - vy * vy;
        const double w = std::sqrt(std::max(0.0, e)) + pas_;
        const double xa = std::max(cx - w, bx0 - R - pas_), xb = std::min(cx + w, bx1 + R + pas_);
        const int a = std::max(cadre.i0, static_cast<int>(std::ceil((xa - x0_) / pas_)));
        const int b = std::min(cadre.i1, static_cast<int>(std::floor((xb - x0_) / pas_)));
        if (AuDessus(ligne, a, b, plancher) == 0) continue;
      }
      double coupures[10];
      int n = 0;
      auto cercle = [&](double ccx, double ccy, double rr2) {
        const double e = rr2 - (y - ccy) * (y - ccy);
        if (e < 0) return;
        const double w = std::sqrt(e);
        coupures[n++] = ccx - w;
        coupures[n++] = ccx + w;
      };
      cercle(cx, cy, ext2);
      if (int2 > 0) cercle(cx, cy, int2);
      cercle(p0x, p0y, R2);
      cercle(p1x, p1y, R2);
      if (!secteur.tout)
        for (const auto& [ex, ey] : {std::pair{secteur.e0x, secteur.e0y}, {secteur.e1x, secteur.e1y}})
          if (std::fabs(ey) > 1e-12 && vy / ey >= 0) coupures[n++] = cx + vy / ey * ex;
      if (n < 2) continue;
      // A few values: in order by insertion.
      for (int a = 1; a < n; ++a)
        for (int b = a; b > 0 && coupures[b] < coupures[b - 1]; --b) std::swap(coupures[b], coupures[b - 1]);
      for (int c = 0; c + 1 < n; ++c) {
        const double xa = coupures[c], xb = coupures[c + 1];
        if (xb < xa + 1e-12 || !atteint(0.5 * (xa + xb), y)) continue;
        const int i0 = std::max(cadre.i0, static_cast<int>(std::ceil((xa - x0_) / pas_)));
        const int i1 = std::min(cadre.i1, static_cast<int>(std::floor((xb - x0_) / pas_)));
        for (int i = i0; i <= i1; ++i) ligne[i] = std::min(ligne[i], z);
      }
    }
    return;
  }

  // A flat end on a slope, by rows: from the lower end (e1 going down, e0 going up), in the
  // move's sense going down and against it going up.
  HelicePlate hp{};
  hp.cx = cx, hp.r2mR2 = r * r - R2, hp.deuxR = 2 * r, hp.sg = k < 0 ? sens : -sens;
  hp.ex = k < 0 ? secteur.e1x : secteur.e0x, hp.ey = k < 0 ? secteur.e1y : secteur.e0y;
  hp.S = S;
  hp.base = k < 0 ? z0 + k * S : z0;
  hp.pente = k < 0 ? -k : k;

  for (int j = j0; j <= j1; ++j) {
    const double y = y0_ + j * pas_, vy = y - cy, vy2 = vy * vy;
    if (vy2 > ext2) continue;
    const double xo = std::sqrt(ext2 - vy2), xi = vy2 < int2 ? std::sqrt(int2 - vy2) : -1.0;
    float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    // A flat end on a slope: the nodes under the tool where its tip ends lowest go down to it at
    // once, along the row.
    int e0 = 1, e1 = 0;
    if (!niveau && outil.genre == FormeOutil::Plat && (y - fy) * (y - fy) <= R2) {
      const double w = std::sqrt(R2 - (y - fy) * (y - fy));
      e0 = std::max(cadre.i0, static_cast<int>(std::ceil((fx - w - x0_) / pas_)));
      e1 = std::min(cadre.i1, static_cast<int>(std::floor((fx + w - x0_) / pas_)));
      const float z = static_cast<float>(zBas);
      for (int i = e0; i <= e1; ++i) ligne[i] = std::min(ligne[i], z);
    }
    // The row within the ring about the circle (its hole left out) and the arc's extent.
    const double bornes[2][2] = {{cx - xo, xi >= 0 ? cx - xi : cx + xo}, {xi >= 0 ? cx + xi : 1e300, cx + xo}};
    for (const auto& b : bornes) {
      const double xa = std::max(b[0], bx0 - R), xb = std::min(b[1], bx1 + R);
      if (xa > xb) continue;
      int i0 = std::max(cadre.i0, static_cast<int>(std::ceil((xa - x0_) / pas_)));
      int i1 = std::min(cadre.i1, static_cast<int>(std::floor((xb - x0_) / pas_)));
      Resserrer(ligne, i0, i1, plancher);
      if (!niveau && outil.genre == FormeOutil::Plat) {
        // Each side of the nodes lowered already.
        hp.vy = vy;
        if (e1 < e0) {
          RangeeHelicePlate(ligne, i0, i1, x0_, pas_, hp);
        } else {
          RangeeHelicePlate(ligne, i0, std::min(i1, e0 - 1), x0_, pas_, hp);
          RangeeHelicePlate(ligne, std::max(i0, e1 + 1), i1, x0_, pas_, hp);
        }
        continue;
      }
      for (int i = i0; i <= i1; ++i) {
        if (i >= e0 && i <= e1) {
          i = e1;
          continue;
        }
        if (ligne[i] == kVide) continue;
        const double x = x0_ + i * pas_, vx = x - cx, rho2 = vx * vx + vy2;
        if (rho2 > ext2 || rho2 < int2) continue;
        double bas = kInfini;
        const bool dedans = secteur.Contient(vx, vy);
        double dFin2 = 0;
        if (!dedans) {
          // Beside the sweep the nearest of the arc is an end, within reach or not at all.
          const double d0 = (x - p0x) * (x - p0x) + (y - p0y) * (y - p0y);
          const double d1 = (x - p1x) * (x - p1x) + (y - p1y) * (y - p1y);
          dFin2 = std::min(d0, d1);
          if (dFin2 > R2) continue;
        }
        if (niveau) {
          // Level: the tool's end at the node's least distance from the arc (within the ring
          // about the circle, in reach).
          if (outil.genre == FormeOutil::Plat) {
            bas = z0;
          } else {
            const double d = dedans ? std::fabs(std::sqrt(rho2) - r) : std::sqrt(dFin2);
            if (d > R) continue;
            bas = z0 + outil.Bas(d);
          }
        } else {
          const double rho = std::sqrt(rho2), B = 2 * rho * r;
          double beta;
          if (B < 1e-12) {
            if (r * r + rho2 > R2) continue;
            beta = kPi;
          } else {
            const double c = (rho2 + r * r - R2) / B;
            if (c > 1) continue;
            beta = c <= -1 ? kPi : std::acos(c);
          }
          double psi = sens * (std::atan2(vy, vx) - a0);
          psi -= kTour * std::floor(psi / kTour);
          // The windows about the node's angle, one a turn: the last two towards the lower end
          // (those before are the same, higher by the pitch).
          const double n1 = k < 0 ? std::floor((S - psi + beta) / kTour) : std::ceil((-psi - beta) / kTour);
          for (int w = 0; w < 2; ++w) {
            const double tc = psi + kTour * (k < 0 ? n1 - w : n1 + w);
            const double lo = std::max(0.0, tc - beta), hi = std::min(S, tc + beta);
            if (lo > hi) continue;
            bas = std::min(bas, fenetre(rho2, B, tc, lo, hi));
          }
        }
        if (bas < ligne[i]) ligne[i] = static_cast<float>(bas);
      }
    }
  }
}

namespace {

// Whether the arc b continues the arc a as the same helix: one centre, radius, sense and pitch,
// b starting where a ends.
bool Continue(const CarteBrut::Helice& a, const CarteBrut::Helice& b) {
  constexpr double kEcart = 1e-6;  // mm
  if (a.sens != b.sens || std::fabs(a.cx - b.cx) > kEcart || std::fabs(a.cy - b.cy) > kEcart ||
      std::fabs(a.r - b.r) > kEcart || std::fabs(a.z1 - b.z0) > kEcart)
    return false;
  const double fin = a.a0 + a.sens * a.balayage;
  const double ecart = std::remainder(b.a0 - fin, kTour);
  if (std::fabs(ecart) * std::max(a.r, 1.0) > kEcart) return false;
  const double ka = (a.z1 - a.z0) / a.balayage, kb = (b.z1 - b.z0) / b.balayage;
  return std::fabs(ka - kb) * kTour <= kEcart;
}

}  // namespace

namespace {

// The least height a cut whose tip comes down to `bas` may leave a node at: its tool's end at its
// lowest (the tip, for the tools whose end rises off the axis), less what the rounding of the
// heights worked out along the move may take off (far below the map's own precision).
double Plancher(const FormeOutil& outil, double bas) {
  const double pied = std::min({0.0, outil.Bas(0), outil.Bas(outil.rayon)});
  return bas + pied - 1e-9 * (1 + std::fabs(bas));
}

// The bits of a value (not NaN) as an unsigned number in the same order as the values: those of
// the negative ones turned over, the sign bit set in the others (-0 taken as +0).
std::uint64_t Rang(double v) {
  const auto b = std::bit_cast<std::uint64_t>(v + 0.0);
  return b >> 63 ? ~b : b | std::uint64_t{1} << 63;
}

}  // namespace

template <class F>
void CarteBrut::Coupes(const FormeOutil& outil, const nc::MouvementCN* mouvements, std::size_t n, F f) const {
  if (h_.empty() || outil.rayon <= 0) return;
  std::optional<Helice> helice;
  auto finir = [&] {
    if (helice && std::min(helice->z0, helice->z1) < sommet_) {
      Coupe c;
      c.outil = outil, c.helice = true, c.h = *helice;
      c.bas = std::min(helice->z0, helice->z1);
      c.plancher = Plancher(outil, c.bas);
      c.rang = Rang(c.plancher);
      c.aplat = outil.genre == FormeOutil::Plat && helice->z0 == helice->z1;
      f(c);
    }
    helice.reset();
  };
  for (std::size_t k = 0; k < n; ++k) {
    const nc::MouvementCN& m = mouvements[k];
    const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
    const double s = (m.sens == 1 || m.sens == -1) && r > 1e-9 ? BalayageArc(m) : 0;
    if (s < 1e-12) {
      // A line (or an arc that turns through nothing: from its start to its end).
      finir();
      if (std::min(m.z0, m.z1) < sommet_) {
        Coupe c;
        c.outil = outil;
        c.ax = m.x0, c.ay = m.y0, c.az = m.z0, c.bx = m.x1, c.by = m.y1, c.bz = m.z1;
        c.bas = std::min(m.z0, m.z1);
        c.plancher = Plancher(outil, c.bas);
        c.rang = Rang(c.plancher);
        c.aplat = outil.genre == FormeOutil::Plat && m.z0 == m.z1;
        f(c);
      }
      continue;
    }
    Helice h;
    h.cx = m.cx, h.cy = m.cy, h.r = r, h.a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), h.balayage = s;
    h.sens = m.sens, h.z0 = m.z0, h.z1 = m.z1;
    if (helice && Continue(*helice, h)) {
      helice->balayage += s;
      helice->z1 = h.z1;
      continue;
    }
    finir();
    helice = h;
  }
  finir();
}

// The nodes a cut may reach: its ends, or its circle, and the tool's radius about them.
CarteBrut::Cadre CarteBrut::Etendue(const Coupe& c) const {
  const double R = c.outil.rayon;
  double xa, xb, ya, yb;
  if (c.helice) {
    // The arc's own extent (its sweep, not its whole circle), a node to spare.
    const Secteur secteur(c.h.a0, c.h.balayage, c.h.sens);
    EtendueArc(secteur, c.h.cx, c.h.cy, c.h.r, xa, xb, ya, yb);
    xa -= R + pas_, xb += R + pas_, ya -= R + pas_, yb += R + pas_;
  } else {
    xa = std::min(c.ax, c.bx) - R, xb = std::max(c.ax, c.bx) + R;
    ya = std::min(c.ay, c.by) - R, yb = std::max(c.ay, c.by) + R;
  }
  auto noeud = [&](double v, double o, bool haut) {
    const double k = haut ? std::floor((v - o) / pas_) : std::ceil((v - o) / pas_);
    return static_cast<int>(std::clamp(k, -1.0, 1e9));
  };
  Cadre k{noeud(xa, x0_, false), noeud(xb, x0_, true), noeud(ya, y0_, false), noeud(yb, y0_, true)};
  k.i0 = std::max(k.i0, 0), k.i1 = std::min(k.i1, nx_ - 1);
  k.j0 = std::max(k.j0, 0), k.j1 = std::min(k.j1, ny_ - 1);
  return k;
}

void CarteBrut::Appliquer(const Coupe& c, const Cadre& cadre) const {
  if (c.helice)
    AbaisserHelice(c.outil, c.h, cadre, static_cast<float>(c.plancher));
  else
    AbaisserDroite(c.outil, c.ax, c.ay, c.az, c.bx, c.by, c.bz, cadre, static_cast<float>(c.plancher));
}

void CarteBrut::Abaisser(const FormeOutil& outil, const nc::MouvementCN* mouvements, std::size_t n) {
  Coupes(outil, mouvements, n, [&](const Coupe& c) {
    const Cadre cadre = Etendue(c);
    std::vector<int>& tuiles = tuilesCoupe_;
    tuiles.clear();
    Tuiles(cadre, [&](int t) {
      if (!faite_[static_cast<std::size_t>(t)]) Remplir(t);
      tuiles.push_back(t);
    });
    Appliquer(c, cadre);
    // The tiles it leaves no higher than its tip are known so, as when cuts made late are.
    Borner(c, tuiles);
  });
}

void CarteBrut::Abaisser(const FormeOutil& outil, const nc::MouvementCN& m) { Abaisser(outil, &m, 1); }

void CarteBrut::AbaisserPasAPas(const FormeOutil& outil, const nc::MouvementCN& m, double pas, double retard,
                                const std::function<void(double, double, double)>& f) {
  const bool arc = m.sens == 1 || m.sens == -1;
  std::vector<std::array<double, 3>> points;
  Points(m, pas, [&](double x, double y, double z, double) {
    points.push_back({x, y, z});
    return true;
  });
  // The move cut from one point to the next: a piece of the arc about the same centre (a step
  // of it turns through far less than a turn), or of the line.
  std::size_t fait = 0;
  auto couper = [&](std::size_t jusqua) {
    for (; fait < jusqua; ++fait) {
      const auto& a = points[fait];
      const auto& b = points[fait + 1];
      nc::MouvementCN bout = m;
      bout.tours = 0;
      bout.x0 = a[0], bout.y0 = a[1], bout.z0 = a[2], bout.x1 = b[0], bout.y1 = b[1], bout.z1 = b[2];
      bout.sens = arc && std::hypot(b[0] - a[0], b[1] - a[1]) > 1e-9 ? m.sens : 0;
      Abaisser(outil, bout);
    }
  };
  double depuis = 0;  // the length of the move from the point cut to, to the point asked about
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0)
      depuis += std::sqrt((points[k][0] - points[k - 1][0]) * (points[k][0] - points[k - 1][0]) +
                          (points[k][1] - points[k - 1][1]) * (points[k][1] - points[k - 1][1]) +
                          (points[k][2] - points[k - 1][2]) * (points[k][2] - points[k - 1][2]));
    std::size_t jusqua = fait;
    double reste = depuis;
    while (jusqua + 1 < k) {
      const auto& a = points[jusqua];
      const auto& b = points[jusqua + 1];
      const double l = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
      if (reste - l < retard) break;
      reste -= l;
      ++jusqua;
    }
    couper(jusqua);
    depuis = reste;
    f(points[k][0], points[k][1], points[k][2]);
  }
  if (!points.empty()) couper(points.size() - 1);
}

void CarteBrut::Differer(const FormeOutil& outil, const nc::MouvementCN* mouvements, std::size_t n) {
  Coupes(outil, mouvements, n, [&](const Coupe& c) {
    const auto k = static_cast<std::uint32_t>(coupes_.size());
    // A program's cuts wait in some thousands of tiles: room made at once rather than by steps.
    if (coupes_.empty()) {
      coupes_.reserve(256);
      maillons_.reserve(8192);
    }
    coupes_.push_back(c);
    Tuiles(Etendue(c), [&](int t) {
      std::uint32_t& tete = tete_[static_cast<std::size_t>(t)];
      maillons_.push_back({k, tete});
      tete = static_cast<std::uint32_t>(maillons_.size() - 1);
    });
  });
}

// The nodes of row j within R of (x, y), a node to spare each side (those beyond R are left by
// the callers): within i0..i1, and empty when i1 < i0 is returned.
inline void CarteBrut::Corde(int j, double x, double y, double R, int& i0, int& i1) const {
  const double dy = y0_ + j * pas_ - y, w = std::sqrt(std::max(0.0, R * R - dy * dy)) + pas_;
  i0 = std::max(i0, static_cast<int>(std::ceil((x - w - x0_) / pas_)));
  i1 = std::min(i1, static_cast<int>(std::floor((x + w - x0_) / pas_)));
}

ARDEL_PLUSIEURS_NOEUDS
double CarteBrut::Profondeur(const FormeOutil& outil, double x, double y, double z, double seuil) const {
  return ProfondeurPoint(outil, x, y, z, seuil, false);
}

ARDEL_PLUSIEURS_NOEUDS
double CarteBrut::ProfondeurPoint(const FormeOutil& outil, double x, double y, double z, double seuil,
                                  bool auDela) const {
  if (z + seuil >= sommet_ || h_.empty()) return 0;
  const double R = outil.rayon;
  const int i0 = std::max(0, static_cast<int>(std::ceil((x - R - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + R - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((y - R - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + R - y0_) / pas_)));
  const float plafond = static_cast<float>(z + seuil);
  auto profondeur = [&] {
    double pire = 0;
    for (int j = j0; j <= j1; ++j) {
      const double dy = y0_ + j * pas_ - y;
      const float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
      int a = i0, b = i1;
      Corde(j, x, y, R, a, b);
      if (!DessusDansLaLigne(j, a, b, plafond)) continue;
      for (int i = a; i <= b; ++i) {
        if (ligne[i] <= plafond) continue;
        const double dx = x0_ + i * pas_ - x, r = std::sqrt(dx * dx + dy * dy);
        if (r >= R) continue;
        pire = std::max(pire, std::min(ligne[i] - (z + outil.Bas(r)), R - r));
      }
    }
    return pire;
  };
  // The cuts that came below the tip first: the others leave the nodes only higher, so the
  // depth found is never less than the true one. Only the tiles the rows above read.
  const Disque disque{x, y, R + 2 * pas_};
  // Asked only for a depth beyond `seuil`: once no node under the tool stands above its tip and
  // `seuil` (the depth is 0), the cuts left are not made. Rows found so are not looked at again
  // (nodes only go down), nor the first row found otherwise until a cut goes over it.
  int clair = j0;
  bool vu = false, assez = false;
  const bool reste = RattraperJusqua(
      i0, i1, j0, j1, z + seuil, &disque,
      [&](int faitJ0, int faitJ1) {
        if (!auDela || (vu && (clair < faitJ0 || clair > faitJ1))) return false;
        vu = true;
        return Degage(clair, j1, i0, i1, x, y, R, plafond);
      },
      assez);
  const double pire = assez ? 0 : profondeur();
  if (pire <= seuil || !reste) return pire;
  Rattraper(i0, i1, j0, j1, std::numeric_limits<double>::infinity(), &disque);
  return profondeur();
}

ARDEL_PLUSIEURS_NOEUDS
bool CarteBrut::Atteint(const nc::MouvementCN& m, double rayon, double niveau) const {
  if (h_.empty() || niveau >= sommet_ || rayon <= 0) return false;
  const double rho = rayon, r2 = rho * rho;
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  const double balayage = (m.sens == 1 || m.sens == -1) && r > 1e-9 ? BalayageArc(m) : 0;
  const bool arc = balayage >= 1e-12;
  // The frame: the line's ends, or the arc's own extent, and the radius about them.
  double xa, xb, ya, yb;
  if (arc) {
    EtendueArc(Secteur(std::atan2(m.y0 - m.cy, m.x0 - m.cx), balayage, m.sens), m.cx, m.cy, r, xa, xb, ya, yb);
  } else {
    xa = std::min(m.x0, m.x1), xb = std::max(m.x0, m.x1), ya = std::min(m.y0, m.y1), yb = std::max(m.y0, m.y1);
  }
  xa -= rho, xb += rho, ya -= rho, yb += rho;
  const int i0 = std::max(0, static_cast<int>(std::ceil((xa - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((xb - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((ya - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((yb - y0_) / pas_)));
  if (i0 > i1 || j0 > j1) return false;
  // Only the cuts that came below the level can bring a node from above it to below.
  Rattraper(i0, i1, j0, j1, niveau);
  const float z = static_cast<float>(niveau);
  // The rows of a band of tiles none of which, across the frame, may stand above z are passed
  // whole: a holder's disc spans a few dozen tiles a row, read again on each of their rows.
  const int tj0 = j0 / kTuile, tj1 = j1 / kTuile, ti0 = i0 / kTuile, ti1 = i1 / kTuile;
  bandes_.assign(static_cast<std::size_t>(tj1 - tj0 + 1), 0);
  bool aucune = true;
  for (int tj = tj0; tj <= tj1; ++tj) {
    const float* bornes = &borne_[static_cast<std::size_t>(tj) * tx_];
    bool dessus = false;
    for (int ti = ti0; ti <= ti1 && !dessus; ++ti) dessus = bornes[ti] > z;
    bandes_[static_cast<std::size_t>(tj - tj0)] = dessus;
    aucune = aucune && !dessus;
  }
  if (aucune) return false;
  auto passee = [&](int j) { return !bandes_[static_cast<std::size_t>(j / kTuile - tj0)]; };
  auto lire = [&](int j, double a, double b) {
    const int ia = std::max(i0, static_cast<int>(std::ceil((a - x0_) / pas_)));
    const int ib = std::min(i1, static_cast<int>(std::floor((b - x0_) / pas_)));
    return ia <= ib && DessusDansLaLigne(j, ia, ib, z);
  };
  if (arc) {
    // Within the ring about the circle (the arc's extent, a little more than the points nearer
    // the arc than the radius: enough to clear what it clears).
    const double ro = r + rho, ri = r - rho;
    for (int j = j0; j <= j1; ++j) {
      if (passee(j)) continue;
      const double dy = y0_ + j * pas_ - m.cy;
      if (dy * dy >= ro * ro) continue;
      const double wo = std::sqrt(ro * ro - dy * dy);
      if (ri > 0 && dy * dy < ri * ri) {
        const double wi = std::sqrt(ri * ri - dy * dy);
        if (lire(j, m.cx - wo, m.cx - wi) || lire(j, m.cx + wi, m.cx + wo)) return true;
      } else if (lire(j, m.cx - wo, m.cx + wo)) {
        return true;
      }
    }
    return false;
  }
  const double dx = m.x1 - m.x0, dy = m.y1 - m.y0, l = std::hypot(dx, dy);
  const double nx = l > 1e-12 ? -dy / l * rho : 0, ny = l > 1e-12 ? dx / l * rho : 0;
  const double coins[4][2] = {{m.x0 + nx, m.y0 + ny}, {m.x1 + nx, m.y1 + ny}, {m.x1 - nx, m.y1 - ny}, {m.x0 - nx, m.y0 - ny}};
  for (int j = j0; j <= j1; ++j) {
    if (passee(j)) continue;
    // The row across the capsule about the segment: its two discs and the band between them.
    const double y = y0_ + j * pas_;
    double a = 1e300, b = -1e300;
    for (const auto& [cx, cy] : {std::pair{m.x0, m.y0}, std::pair{m.x1, m.y1}}) {
      const double d = y - cy;
      if (d * d >= r2) continue;
      const double w = std::sqrt(r2 - d * d);
      a = std::min(a, cx - w), b = std::max(b, cx + w);
    }
    if (l > 1e-12)
      for (int k = 0; k < 4; ++k) {
        const double* p = coins[k];
        const double* q = coins[(k + 1) % 4];
        if ((p[1] - y) * (q[1] - y) > 0 || p[1] == q[1]) continue;
        const double x = p[0] + (y - p[1]) / (q[1] - p[1]) * (q[0] - p[0]);
        a = std::min(a, x), b = std::max(b, x);
      }
    if (a <= b && lire(j, a, b)) return true;
  }
  return false;
}

double CarteBrut::Dessus(const FormeOutil& outil, double x, double y, double seuil, double depuis) const {
  double haut = depuis;
  if (h_.empty()) return haut;
  const double R = outil.rayon - seuil;
  const int i0 = std::max(0, static_cast<int>(std::ceil((x - R - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + R - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((y - R - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + R - y0_) / pas_)));
  const Disque disque{x, y, R + 2 * pas_};
  // The highest of the nodes within R, each less the tool's end there: read a tile at a time,
  // the tiles that may stand highest first, so that once the highest found is over what a
  // tile's nodes may stand at, it and those after it are passed (a holder's disc holds a few
  // hundred tiles, most of them cut lower than the stock left beside them).
  std::vector<std::pair<float, int>> tuiles;
  auto lesTuiles = [&] {
    tuiles.clear();
    Tuiles(Cadre{i0, i1, j0, j1}, [&](int t) {
      const int ti = t % tx_, tj = t / tx_;
      const double xa = x0_ + ti * kTuile * pas_, xb = x0_ + (ti * kTuile + kTuile - 1) * pas_;
      const double ya = y0_ + tj * kTuile * pas_, yb = y0_ + (tj * kTuile + kTuile - 1) * pas_;
      const double dx = std::max({xa - x, x - xb, 0.0}), dy = std::max({ya - y, y - yb, 0.0});
      if (dx * dx + dy * dy <= disque.r * disque.r) tuiles.push_back({borne_[static_cast<std::size_t>(t)], t});
    });
  };
  // The tiles' bounds hold whatever cuts still wait (they only lower the nodes): where none is
  // over what is asked from, nothing under the tool is, and the cuts may wait.
  if (std::isfinite(depuis)) {
    lesTuiles();
    if (std::all_of(tuiles.begin(), tuiles.end(), [&](const auto& t) { return t.first - seuil <= haut; })) return haut;
  }
  Rattraper(i0, i1, j0, j1, std::numeric_limits<double>::infinity(), &disque);
  lesTuiles();
  std::sort(tuiles.begin(), tuiles.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [borne, t] : tuiles) {
    // No node of it, less the tool's end (never below its tip), stands over the highest found.
    if (borne - seuil <= haut) break;
    const int ta = t % tx_ * kTuile, tb = ta + kTuile - 1, tc = t / tx_ * kTuile;
    for (int j = std::max(j0, tc); j <= std::min(j1, tc + kTuile - 1); ++j) {
      const double dy = y0_ + j * pas_ - y;
      const float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
      int a = i0, b = i1;
      Corde(j, x, y, R, a, b);
      a = std::max(a, ta), b = std::min(b, tb);
      for (int i = a; i <= b; ++i) {
        if (ligne[i] == kVide || ligne[i] - seuil <= haut) continue;
        const double dx = x0_ + i * pas_ - x, r = std::sqrt(dx * dx + dy * dy);
        if (r >= R) continue;
        haut = std::max(haut, ligne[i] - outil.Bas(r) - seuil);
      }
    }
  }
  return haut;
}

double CarteBrut::Profondeur(const FormeOutil& outil, const nc::MouvementCN& m, double seuil, double* premier,
                             double pas) const {
  if (premier) *premier = 1;
  if (h_.empty() || std::min(m.z0, m.z1) + seuil >= sommet_) return 0;
  if (m.sens != 1 && m.sens != -1 && m.x0 == m.x1 && m.y0 == m.y1) {
    // Straight up from where the tool stands: nothing to go into.
    if (m.z1 > m.z0) return 0;
    // Straight down: the lowest point says how deep, the stock's top where it goes in.
    const double p = ProfondeurPoint(outil, m.x0, m.y0, m.z1, seuil, true);
    if (p <= seuil) return 0;
    if (premier) {
      const double dessus = Dessus(outil, m.x0, m.y0, seuil);
      *premier = m.z0 > m.z1 && dessus < m.z0 ? std::clamp((m.z0 - dessus) / (m.z0 - m.z1), 0.0, 1.0) : 0;
    }
    return p;
  }
  double pire = 0;
  Points(m, pas, [&](double x, double y, double z, double u) {
    const double p = ProfondeurPoint(outil, x, y, z, seuil, true);
    if (p > seuil && pire == 0 && premier) *premier = u;
    pire = std::max(pire, p);
    return true;
  });
  return pire > seuil ? pire : 0;
}

}  // namespace gouge
