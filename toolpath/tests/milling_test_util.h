#pragma once
// Fixtures shared by the tests of the face-milling, pocket and hole strategies.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/values.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/tests/toolpath_checker.h"
#include "wire/Lintra.h"

namespace vektrajet {

struct MillingTestAccess {
  static int PocherRainure(ClassTraj& t, ClassGeom& g, ClassGeom& p, double approche,
                           double surep, double diametre, double pas) {
    return t.PocherRainure(g, p, approche, surep, diametre, pas);
  }
  static int PocherPasseUnique(ClassTraj& t, ClassGeom& g, ClassGeom& p, double surep,
                               double diametre) {
    return t.PocherPasseUnique(g, p, surep, diametre);
  }
  static void PlongeHelice(ClassTraj& t, ClassGeom& p, double h, double a, double w,
                           ClassGeom* poche = nullptr, double garde = 0) {
    t.PlongeHelice(p, h, a, w, poche, garde);
  }
  static void PlongeZigzag(ClassTraj& t, ClassGeom& p, double h, double g, ClassGeom* poche = nullptr,
                           double garde = 0) {
    t.PlongeZigzag(p, h, g, poche, garde);
  }
  static int PocheOuverturesMultiples(ClassTraj& t, ClassGeom& o, ClassGeom& w, GeomPtr& v,
                                      double garde, double surep, double D, double pas) {
    return t.PocheOuverturesMultiples(o, w, v, garde, surep, D, pas);
  }
  static int PocheOuvertureTotale(ClassTraj& t, ClassGeom& o, ClassGeom& w, GeomPtr& v,
                                  double garde, double surep, double D, double pas) {
    return t.PocheOuvertureTotale(o, w, v, garde, surep, D, pas);
  }
};

}  // namespace vektrajet

namespace milling_test {

using toolpath_check::Record;

// Records of a collection, 8 values each.
inline std::vector<Record> Records(const rt::ValueCollection& c) {
  std::vector<Record> out;
  const auto& v = c.raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    Record r;
    for (int k = 0; k < 8; ++k) r[k] = v[i + k];
    out.push_back(r);
  }
  return out;
}

// Vertex records only (markers left out).
inline std::vector<Record> Vertices(const rt::ValueCollection& c) {
  std::vector<Record> out;
  for (const Record& r : Records(c))
    if (r[0] > -2 || r[0] == 7) out.push_back(r);
  return out;
}

inline std::shared_ptr<ModeleOperation> NewOperation(int typoper) {
  auto op = std::make_shared<ModeleOperation>();
  op->Typoper = typoper;
  op->NomOper = "OP";
  op->NomEU = "EU";
  op->NumCyl = 1;
  return op;
}

// A hole description: a marker whose fifth value is the through flag, then for each cylinder
// an optional top-edge record (type 4) and the cylinder record (type 2): axis x, y, top z,
// length, radius.
struct Cyl {
  double x = 0, y = 0, ztop = 0, H = 0, R = 0;
  bool arete = false;
  double zArete = 0;
};
inline rt::Values Trou(bool debouchant, const std::vector<Cyl>& cyls) {
  auto g = rt::NewValues();
  for (double v : {-2.0, 0.0, 1.0, 0.0, debouchant ? 1.0 : 0.0, 0.0, 0.0, 0.0}) g->Add(v);
  for (const Cyl& c : cyls) {
    if (c.arete)
      for (double v : {4.0, c.x, c.y, c.zArete, 0.0, c.x, c.y, c.zArete}) g->Add(v);
    for (double v : {2.0, c.x, c.y, c.ztop, c.H, c.R, 0.0, 0.0}) g->Add(v);
  }
  return g;
}

// A full circle of radius R about (cx, cy) as a profile (two half arcs).
inline rt::Values Cercle(double cx, double cy, double R, double z = 0) {
  using namespace toolpath_check;
  return Build(Profile(1, {Arc(1, cx + R, cy, cx, cy, z), Arc(1, cx - R, cy, cx, cy, z),
                           Line(cx + R, cy, z)}));
}

// Every point of the wire below zMax keeps at least clearance - tol from the profile.
inline double MinDistanceOfWire(const LintraWire& w, const rt::ValueCollection& profile,
                                double zMax, double step = 2e-4) {
  double best = INFINITY;
  for (const auto& chain : w.Sample(step))
    for (const auto& p : chain)
      if (p.z < zMax) best = std::min(best, toolpath_check::DistanceToPath(profile, p.x, p.y));
  return best;
}

// The pieces of the path that lie at height z (vertices within 1e-9), each as a profile of its
// own: what the tool cuts at that level.
inline rt::Values Niveau(const rt::ValueCollection& c, double z) {
  auto out = rt::NewValues();
  bool open = false;
  for (const Record& r : Records(c)) {
    const bool at = r[0] > -2 && std::fabs(r[3] - z) < 1e-9;
    if (!at) {
      open = false;
      continue;
    }
    if (!open) {
      for (double v : {-2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) out->Add(v);
      open = true;
    }
    for (double v : r) out->Add(v);
  }
  return out;
}

// Largest distance from a point of the region (grid of the given step over the box, points
// for which inside() holds) to the path, less the tool radius: at most 0 when the tool
// sweeps the whole region.
template <class F>
double Couverture(const rt::ValueCollection& path, double xmin, double ymin, double xmax,
                  double ymax, double r, F inside, double step = 5e-4) {
  double worst = -INFINITY;
  for (double x = xmin; x <= xmax + 1e-12; x += step)
    for (double y = ymin; y <= ymax + 1e-12; y += step)
      if (inside(x, y))
        worst = std::max(worst, toolpath_check::DistanceToPath(path, x, y) - r);
  return worst;
}

// Z of the cutting levels: the vertices of each profile but its first (plunge) and last
// (retract) records, highest first.
inline std::vector<double> Levels(const rt::ValueCollection& c) {
  std::vector<double> zs;
  const auto recs = Records(c);
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i][0] != -2) continue;
    size_t j = i + 1;
    while (j < recs.size() && recs[j][0] != -2) ++j;
    for (size_t k = i + 2; k + 1 < j; ++k) {
      if (recs[k][0] == 7) continue;
      const double z = recs[k][3];
      bool seen = false;
      for (double u : zs) seen = seen || std::fabs(u - z) < 1e-9;
      if (!seen) zs.push_back(z);
    }
  }
  std::sort(zs.begin(), zs.end(), std::greater<>());
  return zs;
}

inline std::string Join(const std::vector<std::string>& faults) {
  std::string s;
  for (const auto& f : faults) s += f + "\n";
  return s;
}

}  // namespace milling_test
