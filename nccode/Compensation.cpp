// A control's radius compensation run over the moves of a program, as the RS274/NGC interpreter
// runs it (Compensation.h).
#include "nccode/Compensation.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPiSur2 = kPi / 2;
// Radians: a change of direction smaller than this is no corner.
constexpr double kAngleCoin = 0.05;
// Radians: an arc brought round further than its own sweep by more than this is turned back.
constexpr double kTourEnTrop = 0.001;
// Millimetres: what a length or a sine may pass its bound by and still be met, as the interpreter
// meets it with the tool table's radius written to the nanometre (a lead whose offset just touches
// the tool's circle, an entry exactly the radius long).
constexpr double kJeu = 1e-6;

// A sine or cosine the offsets' meeting needs, brought within [-1, 1] when it passes by no more
// than the play; false when the offsets do not meet.
bool DansLesBornes(double& l) {
  if (l > 1 + kJeu || l < -1 - kJeu) return false;
  l = std::max(-1.0, std::min(1.0, l));
  return true;
}

// Angle from (x1, y1) to (x2, y2) about (cx, cy) in the sense `tour` (1 counter-clockwise, -1
// clockwise): counter-clockwise positive, the end reached after the start (a whole turn when
// they meet).
double Tour(double x1, double y1, double cx, double cy, int tour, double x2, double y2) {
  double a = std::atan2(y1 - cy, x1 - cx), b = std::atan2(y2 - cy, x2 - cx);
  if (tour > 0) {
    if (b <= a) b += 2 * kPi;
    return b - a;
  }
  if (a <= b) a += 2 * kPi;
  return b - a;
}

// The tool runs inside an arc: on its left and the arc counter-clockwise, or the mirror.
bool Dedans(bool gauche, int tour) { return (gauche && tour > 0) || (!gauche && tour < 0); }

// The move the control holds until the next one says where it ends, as compensated.
struct EnAttente {
  bool arc = false;
  double sx = 0, sy = 0;  // its start
  double dx = 0, dy = 0;  // a straight move: its direction as programmed (the first: the side's)
  double cx = 0, cy = 0;  // an arc: its centre, its sense and its sweep as programmed
  int tour = 0;
  double balayage = 0;
  double ex = 0, ey = 0;  // its end
  std::size_t indice = 0;  // the programmed move it makes
  double z0 = 0, z1 = 0;
};

// The held move made to end at (x, y): false when that turns it back (a straight move ending
// behind its start, an arc going round further than it turns).
bool Ramener(EnAttente& a, double x, double y) {
  if (a.arc) {
    const double l = Tour(a.sx, a.sy, a.cx, a.cy, a.tour, x, y);
    if (a.balayage != 0 && std::fabs(l) > std::fabs(a.balayage) + kTourEnTrop) return false;
  } else if (a.dx * (x - a.sx) + a.dy * (y - a.sy) < 0) {
    return false;
  }
  a.ex = x, a.ey = y;
  return true;
}

bool DansLePlan(const MouvementCN& m) { return m.sens != 0 || std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 1e-9; }

}  // namespace

namespace {

// What the control has made of the moves so far, move by move (CheminSousCompensation).
struct Trace {
  std::vector<std::vector<MouvementCN>>* chemin = nullptr;
  std::vector<std::size_t> enSuspens;  // moves out of the plane made once the held move ends

  void Ajouter(std::size_t i, const MouvementCN& m) {
    if (chemin) (*chemin)[i].push_back(m);
  }
  // The held move, ended, then the rises and plunges that waited for its end, made there.
  void Finir(const EnAttente& a, const std::vector<MouvementCN>& mv) {
    if (!chemin) return;
    MouvementCN m = mv[a.indice];
    m.x0 = a.sx, m.y0 = a.sy, m.z0 = a.z0;
    m.x1 = a.ex, m.y1 = a.ey, m.z1 = a.z1;
    m.sens = a.arc ? a.tour : 0;
    m.cx = a.arc ? a.cx : 0, m.cy = a.arc ? a.cy : 0;
    m.tours = 0;
    Ajouter(a.indice, m);
    for (const std::size_t k : enSuspens) {
      MouvementCN z = mv[k];
      z.x0 = z.x1 = a.ex, z.y0 = z.y1 = a.ey;
      Ajouter(k, z);
    }
    enSuspens.clear();
  }
  // The arc of the radius about the programmed corner (ox, oy) that takes the centre round it,
  // made with the move after the corner, at its start's height.
  void Coin(std::size_t i, double x0, double y0, double x1, double y1, double ox, double oy, double z, bool gauche) {
    if (std::hypot(x1 - x0, y1 - y0) < 1e-9) return;
    MouvementCN a;
    a.x0 = x0, a.y0 = y0, a.z0 = z, a.x1 = x1, a.y1 = y1, a.z1 = z;
    a.sens = gauche ? -1 : 1;
    a.cx = ox, a.cy = oy;
    Ajouter(i, a);
  }
};

// The control's run over `mv`: where it stops, if it does; the centre's moves it makes, move by
// move, into `chemin` when given (see CheminSousCompensation).
std::optional<ArretCompensation> Courir(const std::vector<MouvementCN>& mv, double R, int cote,
                                        std::vector<std::vector<MouvementCN>>* chemin) {
  Trace trace{chemin, {}};
  const bool gauche = cote > 0;
  std::size_t i = 0;
  while (i < mv.size() && !DansLePlan(mv[i])) {
    // Before the move that switches it on, the centre stands on the programmed point.
    trace.Ajouter(i, mv[i]);
    ++i;
  }
  if (i == mv.size() || mv[i].sens != 0) return std::nullopt;

  // The first move: from where the tool stands to one radius square to its end.
  double cx = mv[i].x0, cy = mv[i].y0;  // the tool's centre
  double ox = mv[i].x1, oy = mv[i].y1;  // the programmed point
  if (std::hypot(ox - cx, oy - cy) <= R - kJeu) return ArretCompensation{ArretCompensation::Entree, i};
  const double normale = std::atan2(oy - cy, ox - cx) + (gauche ? kPiSur2 : -kPiSur2);
  EnAttente att;
  att.sx = cx, att.sy = cy;
  att.dx = std::cos(normale), att.dy = std::sin(normale);
  cx = ox + R * std::cos(normale), cy = oy + R * std::sin(normale);
  att.ex = cx, att.ey = cy;
  att.indice = i, att.z0 = mv[i].z0, att.z1 = mv[i].z1;

  for (++i; i < mv.size(); ++i) {
    const MouvementCN& m = mv[i];
    if (!DansLePlan(m)) {
      trace.enSuspens.push_back(i);
      continue;
    }
    if (m.tours != 0) return std::nullopt;  // a helix of whole turns: not judged
    const double px = m.x1, py = m.y1;
    const ArretCompensation coin{ArretCompensation::Coin, i};
    if (m.sens == 0) {
      if (px == ox && py == oy) continue;
      double theta = std::atan2(cy - oy, cx - ox);
      double alpha = std::atan2(py - oy, px - ox);
      double beta = 0, gamma = 0;
      if (gauche) {
        if (theta < alpha) theta += 2 * kPi;
        beta = theta - alpha - kPiSur2;
        gamma = kPiSur2;
      } else {
        if (alpha < theta) alpha += 2 * kPi;
        beta = alpha - theta - kPiSur2;
        gamma = -kPiSur2;
      }
      const double fx = px + R * std::cos(alpha + gamma), fy = py + R * std::sin(alpha + gamma);
      bool rentrant = beta < -kAngleCoin || beta > kPi + kAngleCoin;
      // Back past a round the tool runs outside of: the control stays on that side.
      if (!rentrant && beta > kPi - kAngleCoin && att.arc && !Dedans(gauche, att.tour)) rentrant = true;
      double sx = cx, sy = cy;
      bool arrondi = false;
      if (!rentrant && beta > kAngleCoin) {
        // Round the corner on an arc of the radius.
        if (!Ramener(att, cx, cy)) return coin;
        sx = ox + R * std::cos(alpha + gamma), sy = oy + R * std::sin(alpha + gamma);
        arrondi = true;
      } else if (rentrant) {
        double mx = 0, my = 0;
        if (!att.arc) {
          // Back along the move before by the radius over the tangent of half the corner.
          const double demi = (beta + kPi) / 2;
          if (demi == 0) return coin;
          const double recul = R / std::tan(demi);
          mx = cx + recul * std::cos(theta + gamma), my = cy + recul * std::sin(theta + gamma);
        } else {
          // Where this move's offset meets the arc's.
          const double r = std::hypot(att.cy - att.ey, att.cx - att.ex);
          const double base = std::atan2(py - oy, px - ox);
          const double t = att.tour > 0 ? base + kPiSur2 : base - kPiSur2;
          const double phi = std::atan2(att.cy - oy, att.cx - ox);
          const bool dedans = Dedans(gauche, att.tour);
          const double d = (dedans ? r + R : r - R) * std::cos(t - phi);
          double l = (dedans ? d - R : d + R) / r;
          if (!DansLesBornes(l)) return coin;
          const double a = dedans ? (att.tour > 0 ? -std::acos(l) : std::acos(l)) + t + kPi
                                  : (att.tour > 0 ? std::acos(l) : -std::acos(l)) + t + kPi;
          mx = att.cx + r * std::cos(a), my = att.cy + r * std::sin(a);
        }
        if (!Ramener(att, mx, my)) return coin;
        sx = mx, sy = my;
      }
      trace.Finir(att, mv);
      if (arrondi) trace.Coin(i, att.ex, att.ey, sx, sy, ox, oy, m.z0, gauche);
      att = EnAttente{};
      att.sx = sx, att.sy = sy;
      att.dx = px - ox, att.dy = py - oy;
      att.ex = fx, att.ey = fy;
      att.indice = i, att.z0 = m.z0, att.z1 = m.z1;
      cx = fx, cy = fy;
    } else {
      const int tour = m.sens > 0 ? 1 : -1;
      const double rArc = std::hypot(m.cx - px, m.cy - py);
      double theta = std::atan2(cy - oy, cx - ox);
      theta = gauche ? theta - kPiSur2 : theta + kPiSur2;
      double delta = std::atan2(m.cy - oy, m.cx - ox);
      const double alpha = tour > 0 ? delta - kPiSur2 : delta + kPiSur2;
      double beta = gauche ? theta - alpha : alpha - theta;
      beta = beta > 1.5 * kPi ? beta - 2 * kPi : beta < -kPiSur2 ? beta + 2 * kPi : beta;
      const bool dedans = Dedans(gauche, tour);
      double gamma = 0;
      if (dedans) {
        gamma = std::atan2(m.cy - py, m.cx - px);
        if (rArc <= R - kJeu) return ArretCompensation{ArretCompensation::ArcTropPetit, i};
      } else {
        gamma = std::atan2(py - m.cy, px - m.cx);
        delta += kPi;
      }
      const double fx = px + R * std::cos(gamma), fy = py + R * std::sin(gamma);
      const bool rentrant =
          beta < -kAngleCoin || beta > kPi + kAngleCoin || (std::fabs(beta - kPi) < kAngleCoin && !dedans);
      double sx = cx, sy = cy;
      bool arrondi = false;
      if (rentrant) {
        double mx = 0, my = 0;
        if (!att.arc) {
          const double h = rArc * std::sin(beta - kPiSur2);
          const double dist = dedans ? rArc - R : rArc + R;
          double l = (dedans ? h + R : h - R) / dist;
          if (!DansLesBornes(l)) return coin;
          const double a = dedans ? (tour > 0 ? theta + std::asin(l) : theta - std::asin(l))
                                  : (tour > 0 ? theta + kPi - std::asin(l) : theta + kPi + std::asin(l));
          mx = m.cx + dist * std::cos(a), my = m.cy + dist * std::sin(a);
        } else {
          const double r = std::hypot(att.cy - att.ey, att.cx - att.ex);
          const double rNouveau = dedans ? rArc - R : rArc + R;
          const double entre = std::hypot(att.cy - m.cy, att.cx - m.cx);
          if (r == 0 || entre == 0) return coin;
          double a = (r * r + entre * entre - rNouveau * rNouveau) / (2 * r * entre);
          if (!DansLesBornes(a)) return coin;
          const double recul = std::acos(a), versCentre = std::atan2(m.cy - att.cy, m.cx - att.cx);
          const double dir = Dedans(gauche, att.tour) ? (tour > 0 ? versCentre + recul : versCentre - recul)
                                                      : (tour > 0 ? versCentre - recul : versCentre + recul);
          mx = att.cx + r * std::cos(dir), my = att.cy + r * std::sin(dir);
        }
        if (!Ramener(att, mx, my)) return coin;
        sx = mx, sy = my;
      } else if (beta > kAngleCoin) {
        sx = ox + R * std::cos(delta), sy = oy + R * std::sin(delta);
        arrondi = true;
      }
      trace.Finir(att, mv);
      if (arrondi) trace.Coin(i, att.ex, att.ey, sx, sy, ox, oy, m.z0, gauche);
      att = EnAttente{};
      att.arc = true;
      att.sx = sx, att.sy = sy;
      att.cx = m.cx, att.cy = m.cy;
      att.tour = tour;
      att.balayage = Tour(ox, oy, m.cx, m.cy, tour, px, py);
      att.ex = fx, att.ey = fy;
      att.indice = i, att.z0 = m.z0, att.z1 = m.z1;
      cx = fx, cy = fy;
    }
    ox = px, oy = py;
  }
  // The compensation cancelled after the last move: it ends one radius square to its end.
  trace.Finir(att, mv);
  return std::nullopt;
}

}  // namespace

std::optional<ArretCompensation> ArretSousCompensation(const std::vector<MouvementCN>& mv, double R, int cote) {
  return Courir(mv, R, cote, nullptr);
}

std::optional<std::vector<std::vector<MouvementCN>>> CheminSousCompensation(const std::vector<MouvementCN>& mv,
                                                                            double R, int cote) {
  std::size_t i = 0;
  while (i < mv.size() && !DansLePlan(mv[i])) ++i;
  if (i == mv.size() || mv[i].sens != 0) return std::nullopt;
  for (const auto& m : mv)
    if (m.tours != 0) return std::nullopt;
  std::vector<std::vector<MouvementCN>> chemin(mv.size());
  if (Courir(mv, R, cote, &chemin)) return std::nullopt;
  return chemin;
}

}  // namespace nc
