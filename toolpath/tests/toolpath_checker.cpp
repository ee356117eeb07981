// Toolpath checks, written from the record layout alone (no library code), so that they judge
// the strategies independently.
#include "toolpath/tests/toolpath_checker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "model/modele.h"

namespace toolpath_check {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool IsMarker(double t) { return t <= -2; }

struct Rec {
  long pos;  // 1-based position of the type value
  Record v;
};

// The records, with points and centres in the plane's own (u, v, w) coordinates.
std::vector<Rec> Records(const rt::ValueCollection& c, Plan plan = Plan::XY) {
  std::vector<Rec> out;
  const auto& raw = c.raw();
  for (size_t i = 0; i + 8 <= raw.size(); i += 8) {
    Rec r{static_cast<long>(i + 1), {}};
    std::copy(raw.begin() + i, raw.begin() + i + 8, r.v.begin());
    if (plan == Plan::ZX && !IsMarker(r.v[0])) {
      const Record s = r.v;
      r.v[1] = s[3];
      r.v[2] = s[1];
      r.v[3] = s[2];
      r.v[5] = s[7];
      r.v[6] = s[5];
      r.v[7] = s[6];
    }
    out.push_back(r);
  }
  return out;
}

// Counter-clockwise angle from direction a to direction b, in [0, 2pi).
double Ccw(double a, double b) {
  double d = std::fmod(b - a, kTwoPi);
  if (d < 0) d += kTwoPi;
  return d;
}

struct Elem {
  const Rec* from;
  const Rec* to;
};

std::vector<Elem> Elements(const std::vector<Rec>& recs) {
  std::vector<Elem> out;
  for (size_t i = 0; i + 1 < recs.size(); ++i) {
    if (IsMarker(recs[i].v[0]) || IsMarker(recs[i + 1].v[0])) continue;
    out.push_back({&recs[i], &recs[i + 1]});
  }
  return out;
}

// Signed sweep of an arc element (positive counter-clockwise); a start on the end is a full
// turn.
double Sweep(const Elem& e) {
  const Record& a = e.from->v;
  const Record& b = e.to->v;
  const double a0 = std::atan2(a[2] - a[6], a[1] - a[5]);
  const double a1 = std::atan2(b[2] - a[6], b[1] - a[5]);
  double s = Ccw(a0, a1);
  if (std::hypot(b[1] - a[1], b[2] - a[2]) < 1e-9) s = kTwoPi;
  return a[0] > 0 ? s : -(s == kTwoPi ? kTwoPi : (s == 0 ? 0 : kTwoPi - s));
}

double SegDist(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double ElemDist(const Elem& e, double px, double py) {
  const Record& a = e.from->v;
  const Record& b = e.to->v;
  if (a[0] == 1 || a[0] == -1) {
    const double cx = a[5], cy = a[6];
    const double r = std::hypot(a[1] - cx, a[2] - cy);
    const double sw = Sweep(e);
    const double a0 = std::atan2(a[2] - cy, a[1] - cx);
    const double ap = std::atan2(py - cy, px - cx);
    // Inside the swept range: distance to the circle; else to the nearer end.
    const double off = sw >= 0 ? Ccw(a0, ap) : Ccw(ap, a0);
    if (off <= std::fabs(sw) + 1e-12) return std::fabs(std::hypot(px - cx, py - cy) - r);
    return std::min(std::hypot(px - a[1], py - a[2]), std::hypot(px - b[1], py - b[2]));
  }
  return SegDist(px, py, a[1], a[2], b[1], b[2]);
}

std::string Where(long pos) {
  std::ostringstream s;
  s << "record at " << pos << ": ";
  return s.str();
}

// Helix elements (type 7): about the centre (values 6, 7) from the start's angle, turning
// (start z - end z) / drop turns, counter-clockwise for a positive drop, linearly down to the
// end's z. A zero drop describes no helix.
bool IsHelix(const Record& a) { return a[0] == 7 && a[4] != 0; }
double HelixSweep(const Record& a, const Record& b) { return kTwoPi * (a[3] - b[3]) / a[4]; }

std::vector<Sample> SampleHelix(const Record& a, const Record& b, double step) {
  std::vector<Sample> out;
  const double r = std::hypot(a[1] - a[5], a[2] - a[6]);
  const double a0 = std::atan2(a[2] - a[6], a[1] - a[5]);
  const double sw = HelixSweep(a, b);
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sw) * r / step)));
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    out.push_back({a[5] + r * std::cos(a0 + t * sw), a[6] + r * std::sin(a0 + t * sw),
                   a[3] + t * (b[3] - a[3])});
  }
  return out;
}

// The helix must end where its turns bring it: on its circle, at the start angle plus the sweep.
void HelixFaults(const Elem& e, double tol, std::vector<std::string>& faults) {
  const Record& a = e.from->v;
  const Record& b = e.to->v;
  if (!IsHelix(a)) return;
  const double r = std::hypot(a[1] - a[5], a[2] - a[6]);
  const double ang = std::atan2(a[2] - a[6], a[1] - a[5]) + HelixSweep(a, b);
  const double d = std::hypot(a[5] + r * std::cos(ang) - b[1], a[6] + r * std::sin(ang) - b[2]);
  if (d > tol) {
    std::ostringstream s;
    s << Where(e.from->pos) << "helix ends " << d << " away from its next record";
    faults.push_back(s.str());
  }
}

}  // namespace

rt::Values Build(const std::vector<Record>& records) {
  auto c = rt::NewValues();
  for (const Record& r : records)
    for (double d : r) c->Add(d);
  return c;
}

std::vector<Record> Profile(int kind, const std::vector<Record>& vertices) {
  std::vector<Record> out;
  out.push_back({-2, 0, static_cast<double>(kind), 0, 0, 0, 0, 0});
  out.insert(out.end(), vertices.begin(), vertices.end());
  return out;
}

std::vector<std::string> CheckStructure(const rt::ValueCollection& c, double tol, Plan plan) {
  std::vector<std::string> faults;
  if (c.Count() % 8 != 0) faults.push_back("the values do not make whole records");
  const auto recs = Records(c, plan);
  if (recs.empty()) {
    faults.push_back("no record");
    return faults;
  }
  if (!IsMarker(recs.front().v[0])) faults.push_back("the toolpath does not open with a marker");
  for (const Rec& r : recs) {
    const double t = r.v[0];
    if (!(IsMarker(t) && t >= -6) && t != 0 && t != 1 && t != -1 && t != 7)
      faults.push_back(Where(r.pos) + "unknown type " + std::to_string(t));
    for (double d : r.v)
      if (!std::isfinite(d)) faults.push_back(Where(r.pos) + "a value is not finite");
  }
  for (const Elem& e : Elements(recs)) {
    const Record& a = e.from->v;
    const Record& b = e.to->v;
    HelixFaults(e, tol, faults);
    if (a[0] != 1 && a[0] != -1) continue;
    const double ra = std::hypot(a[1] - a[5], a[2] - a[6]);
    const double rb = std::hypot(b[1] - a[5], b[2] - a[6]);
    if (std::fabs(ra - rb) > tol) {
      std::ostringstream s;
      s << Where(e.from->pos) << "arc centre " << ra << " from its start, " << rb
        << " from its end";
      faults.push_back(s.str());
    }
    if (ra < tol) faults.push_back(Where(e.from->pos) + "arc of no radius");
    if (std::fabs(Sweep(e)) > kTwoPi / 2 + 1e-9)
      faults.push_back(Where(e.from->pos) + "arc beyond a half turn");
  }
  return faults;
}

std::vector<std::string> CheckJoins(const rt::ValueCollection& c, double tol, Plan plan) {
  std::vector<std::string> faults;
  const auto recs = Records(c, plan);
  for (size_t i = 1; i + 1 < recs.size(); ++i) {
    if (recs[i].v[0] != -3) continue;
    const Record& before = recs[i - 1].v;
    const Record& after = recs[i + 1].v;
    if (IsMarker(before[0]) || IsMarker(after[0])) continue;
    const double d =
        std::sqrt(std::pow(after[1] - before[1], 2) + std::pow(after[2] - before[2], 2) +
                  std::pow(after[3] - before[3], 2));
    if (d > tol) {
      std::ostringstream s;
      s << Where(recs[i].pos) << "piece starts " << d << " away from the path's end";
      faults.push_back(s.str());
    }
  }
  return faults;
}

std::vector<double> ExpectedLevels(const PassInput& in) {
  double z0 = in.zProfil, p = in.profondeur, last;
  if (p < 0) {
    z0 += p / 1000;
    p = -p;
  }
  if (in.through) {
    z0 -= in.depasse / 1000;
    p += in.depasse;
    last = 0;
  } else {
    z0 += in.surepZ / 1000;
    last = in.derPasse;
    p -= in.surepZ + last;
  }
  int n = 0;
  if (in.passe != 0) {
    const double q = p / in.passe;
    n = static_cast<int>(std::trunc(q));
    if (std::fabs(q - std::trunc(q)) >= 0.01) ++n;
  }
  const double step = n > 0 ? p / n : 0;
  if (last == 0) {
    last = step;
    --n;
  }
  std::vector<double> levels;
  double zs = (n - 1) * step + last;
  for (int k = 1; k <= n; ++k, zs -= step) levels.push_back(z0 + zs / 1000);
  levels.push_back(z0);
  return levels;
}

std::vector<double> DistinctZ(const rt::ValueCollection& c, double tol) {
  std::vector<double> zs;
  for (const Rec& r : Records(c)) {
    if (IsMarker(r.v[0])) continue;
    const double z = r.v[3];
    if (std::none_of(zs.begin(), zs.end(), [&](double u) { return std::fabs(u - z) <= tol; }))
      zs.push_back(z);
  }
  std::sort(zs.begin(), zs.end(), std::greater<>());
  return zs;
}

std::vector<Sample> SamplePath(const rt::ValueCollection& c, double step, Plan plan) {
  std::vector<Sample> out;
  const auto recs = Records(c, plan);
  for (const Elem& e : Elements(recs)) {
    const Record& a = e.from->v;
    const Record& b = e.to->v;
    if (IsHelix(a)) {
      const auto h = SampleHelix(a, b, step);
      out.insert(out.end(), h.begin(), h.end());
    } else if (a[0] == 1 || a[0] == -1) {
      const double r = std::hypot(a[1] - a[5], a[2] - a[6]);
      const double sw = Sweep(e);
      const double a0 = std::atan2(a[2] - a[6], a[1] - a[5]);
      const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sw) * r / step)));
      for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        out.push_back({a[5] + r * std::cos(a0 + t * sw), a[6] + r * std::sin(a0 + t * sw),
                       a[3] + t * (b[3] - a[3])});
      }
    } else {
      const double l = std::hypot(b[1] - a[1], b[2] - a[2]);
      const int n = std::max(1, static_cast<int>(std::ceil(l / step)));
      for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        out.push_back({a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]),
                       a[3] + t * (b[3] - a[3])});
      }
    }
  }
  return out;
}

double DistanceToPath(const rt::ValueCollection& c, double x, double y, Plan plan) {
  double best = INFINITY;
  const auto recs = Records(c, plan);
  for (const Elem& e : Elements(recs)) best = std::min(best, ElemDist(e, x, y));
  return best;
}

std::vector<std::string> CheckNoGouge(const rt::ValueCollection& centre,
                                      const rt::ValueCollection& machined, double clearance,
                                      double zMax, double step, double tol, Plan plan) {
  std::vector<std::string> faults;
  for (const Sample& s : SamplePath(centre, step, plan)) {
    if (s.z >= zMax) continue;
    const double d = DistanceToPath(machined, s.x, s.y, plan);
    if (d < clearance - tol) {
      std::ostringstream o;
      o << "centre (" << s.x << ", " << s.y << ", " << s.z << ") is " << d
        << " from the profile, less than " << clearance;
      faults.push_back(o.str());
      if (faults.size() > 5) break;
    }
  }
  return faults;
}

double MaxGap(const rt::ValueCollection& profile, const rt::ValueCollection& centre,
              double clearance, double step, Plan plan) {
  double worst = 0;
  for (const Sample& s : SamplePath(profile, step, plan))
    worst = std::max(worst, DistanceToPath(centre, s.x, s.y, plan) - clearance);
  return worst;
}

bool SameValues(const rt::ValueCollection& a, const rt::ValueCollection& b) {
  return a.raw() == b.raw();
}

// ---- Both toolpaths of an operation ----

namespace {

void Named(std::vector<std::string>& faults, const char* name,
           const std::vector<std::string>& found) {
  for (const std::string& f : found) faults.push_back(std::string(name) + ": " + f);
}

// Operation types whose colTrajet is the contour and colTrajet2 the tool-centre path:
// contouring, interpolated holes, helical interpolation.
bool ContourEtCentre(int typoper) {
  for (int t : {15, 16, 25, 55, 65, 64, 84, 85})
    if (typoper == t) return true;
  return false;
}

int ProfileCount(const rt::ValueCollection& c) {
  int n = 0;
  const auto& v = c.raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] == -2 || v[i] == -4) ++n;
  return n;
}

}  // namespace

std::vector<std::string> CheckStructure(const ModeleOperation& op, double tol, Plan plan) {
  std::vector<std::string> faults;
  const struct {
    const char* name;
    const rt::Values& c;
  } paths[] = {{"colTrajet", op.colTrajet}, {"colTrajet2", op.colTrajet2}};
  for (const auto& p : paths) {
    if (!p.c || p.c->Count() == 0) {
      faults.push_back(std::string(p.name) + ": empty");
      continue;
    }
    Named(faults, p.name, CheckStructure(*p.c, tol, plan));
    Named(faults, p.name, CheckJoins(*p.c, tol, plan));
  }
  if (faults.empty() && ProfileCount(*op.colTrajet) != ProfileCount(*op.colTrajet2)) {
    std::ostringstream s;
    s << "colTrajet opens " << ProfileCount(*op.colTrajet) << " profiles, colTrajet2 "
      << ProfileCount(*op.colTrajet2);
    faults.push_back(s.str());
  }
  return faults;
}

std::vector<std::string> CheckNoGouge(const ModeleOperation& op,
                                      const rt::ValueCollection& machined, double clearance,
                                      double zMax, double step, double tol, Plan plan) {
  std::vector<std::string> faults;
  if (!op.colTrajet2 || op.colTrajet2->Count() == 0) {
    faults.push_back("colTrajet2: empty");
    return faults;
  }
  Named(faults, "colTrajet2",
        CheckNoGouge(*op.colTrajet2, machined, clearance, zMax, step, tol, plan));
  if (!ContourEtCentre(op.Typoper) && op.colTrajet && !SameValues(*op.colTrajet, *op.colTrajet2))
    Named(faults, "colTrajet",
          CheckNoGouge(*op.colTrajet, machined, clearance, zMax, step, tol, plan));
  return faults;
}

}  // namespace toolpath_check
