#include "nccode/Profils.h"

#include <cmath>
#include <vector>

#include "nccode/Codage.h"
#include "nccode/EtatCodage.h"
#include "nccode/FormeOutil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

bool EstMarqueur(double t) { return t == -2 || t == -4; }

}  // namespace

bool Reverse(rt::ValueCollection& colgeom) {
  try {
    // End of the first profile: e is the position of its last value.
    long e = 8;
    while (e <= colgeom.Count() - 1) {
      if (EstMarqueur(colgeom.Item(e + 1))) break;
      e += 8;
    }
    // A profile without a point record is its own reversal; reading on would take the next
    // profile's values for its last record.
    if (e < 16) return true;

    double v = colgeom.Item(3);
    if (v == 1) v = 2;
    else if (v == 2) v = 1;
    else if (v == 3) v = 4;
    else if (v == 4) v = 3;

    // Read everything first, so that a list that ends inside a record is refused unchanged.
    std::vector<double> inverse;
    inverse.reserve(static_cast<size_t>(e - 8));
    for (long j = e; j >= 24; j -= 8) {
      const double t = colgeom.Item(j - 15);
      inverse.push_back(t == 0 ? 0.0 : -t);
      for (long d : {6L, 5L, 4L, 3L, 10L, 9L, 8L}) inverse.push_back(colgeom.Item(j - d));
    }
    inverse.push_back(0);
    for (long i = 10; i <= 13; ++i) inverse.push_back(colgeom.Item(i));
    inverse.insert(inverse.end(), {0.0, 0.0, 0.0});

    std::vector<double> tout;
    tout.reserve(static_cast<size_t>(colgeom.Count()));
    for (long i = 1; i <= 8; ++i) tout.push_back(colgeom.Item(i));
    if (v < 5) tout[2] = v;
    tout.insert(tout.end(), inverse.begin(), inverse.end());
    for (long i = e + 1; i <= colgeom.Count(); ++i) tout.push_back(colgeom.Item(i));
    colgeom.Clear();
    colgeom.Append(tout.data(), tout.size());
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Retournement de profil", err.Description);
    return false;
  }
}

std::int16_t InterDroiteProfil(rt::ValueCollection& colgeom, const point& p1, const point& p2,
                               point& f, long ideb) {
  try {
    long i = ideb;
    point a, b, c, q;
    while (true) {
      if (i > colgeom.Count() - 8) return 0;
      if (EstMarqueur(colgeom.Item(i + 8))) return 0;
      a = point(colgeom.Item(i + 1), colgeom.Item(i + 2), colgeom.Item(i + 3));
      b = point(colgeom.Item(i + 9), colgeom.Item(i + 10), colgeom.Item(i + 11));
      const double t = colgeom.Item(i);
      std::int16_t code;
      if (t == 0) {
        code = f.InterLL(p1, p2, a, b);
      } else {
        c = point(colgeom.Item(i + 5), colgeom.Item(i + 6), colgeom.Item(i + 7));
        code = f.InterLA(q, p1, p2, a, b, c, rt::CInt(t));
      }
      if (code == 11 || code == 21) {
        if (p1.Distance3D(f) > 0.000001) return rt::CInt(static_cast<double>(i));
      } else if (code == 22) {
        f = q;
        return rt::CInt(static_cast<double>(i));
      } else if (code == 23) {
        if (p1.Distance3D(f) < 0.000001) f = q;
        return rt::CInt(static_cast<double>(i));
      }
      i += 8;
    }
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Calcul 1° Intersection droite-profil", err.Description);
    return -1;
  }
}

namespace {

// One pass of the groove bridging. In the first pass (axial) a groove dips across the axis
// (in x) and is bridged along it; in the second the roles of x and z are exchanged.
// Reads `src` (splitting its elements where a bridge lands) and appends to `dst`. Returns
// false when the groove left open at the end; the caller then adds no closing point.
struct PasseGorge {
  bool axiale;   // first pass
  double sX, sZ;
  double angleRayon;
  // The roughing tool whose reach decides which dips are bridged; none: every dip.
  const FormeOutil* outil = nullptr;
};

void Record(rt::ValueCollection& l, double t, double x, double z, double cx, double cz) {
  const double r[8] = {t, x, 0, z, 0, cx, 0, cz};
  l.Append(r, 8);
}

double Val(const rt::ValueCollection& l, long k, int j) { return l.Item(8 * (k - 1) + j); }

// Whether the roughing tool follows the element from a to b (an arc of sense t about c), as
// the profile runs: in a frame where the profile runs towards -z with the air towards +r (z
// turned by sZ, r by sX), the element's direction at every point of it leaves both edges of the
// insert out of the part. The insert is the one the check holds: an outside tool's edges as they
// stand, an inside tool's across the axis, whichever way the profile runs. A tool without known
// angles goes down only what runs on along the axis (never a square wall) and climbs what does
// not run back (never an overhang).
bool OutilSuit(const FormeOutil& f, double sX, double sZ, const point& a, const point& b, double t, const point& c) {
  constexpr double kTol = 1e-9;
  auto suit = [&](double dz, double dr) {
    const double n = std::hypot(dz, dr);
    if (!(n > 0)) return true;
    dz /= n, dr /= n;
    if (!f.connue) return dr < -kTol ? dz < -kTol : dz <= kTol;
    // The air lies on the left of the direction (dz, dr) in (z, r): each edge must point there.
    for (const double* e : {f.coupe, f.arriere})
      if (sZ * e[1] * dr - e[0] * dz < -kTol) return false;
    return true;
  };
  const double az = sZ * a.z, ar = sX * a.x, bz = sZ * b.z, br = sX * b.x;
  if (t == 0) return suit(bz - az, br - ar);
  // The tool's frame mirrors the profile once when only one of the signs is negative.
  const double sens = t * sX * sZ > 0 ? 1 : -1;
  const double cz = sZ * c.z, cr = sX * c.x;
  const double f0 = std::atan2(ar - cr, az - cz);
  double balayage = std::atan2(br - cr, bz - cz) - f0;
  if (sens > 0 && balayage <= 0) balayage += 2 * kPi;
  if (sens < 0 && balayage >= 0) balayage -= 2 * kPi;
  constexpr int kPas = 64;
  for (int i = 0; i <= kPas; ++i) {
    const double phi = f0 + balayage * i / kPas;
    // Counter-clockwise in (z, r), the tangent is a quarter turn ahead of the radius.
    if (!suit(-sens * std::sin(phi), sens * std::cos(phi))) return false;
  }
  return true;
}

// Whether the pass's tool follows the element of src leaving record j, from `depuis` on (its
// start, or the top of an arc that bulges out first), the second pass's read end for end.
bool OutilSuitLElement(const PasseGorge& p, const rt::ValueCollection& src, long j, const point& depuis) {
  const double t = Val(src, j, 1);
  const point b(Val(src, j + 1, 2), 0, Val(src, j + 1, 4));
  const point c(Val(src, j, 6), 0, Val(src, j, 8));
  return p.axiale ? OutilSuit(*p.outil, p.sX, p.sZ, depuis, b, t, c) : OutilSuit(*p.outil, p.sX, p.sZ, b, depuis, -t, c);
}

// Whether the pass's tool follows every element of src from record k to record km (the one
// where the contour comes back to the dip's level).
bool OutilSuitLeCreux(const PasseGorge& p, const rt::ValueCollection& src, long k, long km) {
  for (long j = k; j <= km; ++j)
    if (!OutilSuitLElement(p, src, j, point(Val(src, j, 2), 0, Val(src, j, 4)))) return false;
  return true;
}

// Returns the groove flag at the end of the pass.
bool Passe(const PasseGorge& p, rt::ValueCollection& src, rt::ValueCollection& dst) {
  long nrec = src.Count() / 8;
  bool gorge = false;
  long k = 2;
  point a, b, c, f, p1, p2;
  const double tol = 1e-6;
  while (k < nrec) {
    const double t = Val(src, k, 1);
    a = point(Val(src, k, 2), 0, Val(src, k, 4));
    b = point(Val(src, k + 1, 2), 0, Val(src, k + 1, 4));
    c = point(Val(src, k, 6), 0, Val(src, k, 8));
    gorge = false;
    auto copie = [&] { Record(dst, t, Val(src, k, 2), Val(src, k, 4), c.x, c.z); };
    // Level coordinate (x in the first pass, z in the second) and run coordinate.
    auto niv = [&](const point& pt) { return p.axiale ? p.sX * pt.x : p.sZ * pt.z; };
    auto run = [&](const point& pt) { return p.axiale ? p.sZ * pt.z : p.sX * pt.x; };
    bool sommet = false;  // an arc that bulges out first: followed to its top
    if (t == 0) {
      gorge = niv(a) > niv(b) + tol;
    } else if (run(b) + tol < run(c) && run(c) < run(a) - tol) {
      const double typeCoupe = p.axiale ? p.sZ * p.sX : -(p.sZ * p.sX);
      sommet = t == typeCoupe;
      gorge = true;
    } else {
      gorge = p.axiale ? p.sX * a.x > p.sX * (b.x + tol) : niv(a) > niv(b) + tol;
    }
    point haut = a;
    if (gorge && sommet) {
      const double rayon = a.Distance3D(c);
      const double ang = p.axiale ? p.sX * kPi / 2 : kPi / 2 - p.sZ * kPi / 2;
      haut.Polar(c, ang, rayon);
    }
    std::int16_t m = 0;
    if (gorge) {
      p1.Polar(haut, p.angleRayon, 0.0001);
      p2.Polar(haut, p.angleRayon, 10);
      m = InterDroiteProfil(src, p1, p2, f, 8 * (k - 1) + 1);
      // A contour judged by its tool keeps a dip whose every element its tool follows, down and
      // up again. A fall that never comes back to its level (a dome or a chamfer down to the end
      // face, a step down) it follows element by element as far as its tool does: from the first
      // its insert cannot go down (its edges would go into the part), the contour runs on at the
      // level that element starts from to the profile's end, as over a dip. What it passes over
      // no insert reaches from this end.
      if (p.outil && ((m == 0 && OutilSuitLElement(p, src, k, haut)) ||
                      (m > 0 && OutilSuitLeCreux(p, src, k, (m - 1) / 8 + 1))))
        gorge = false;
    }
    if (!gorge) {
      copie();
      ++k;
      continue;
    }
    if (sommet) copie();
    a = haut;
    Record(dst, 0, a.x, a.z, 0, 0);

    if (m == 0) {
      if (p.axiale) Record(dst, 0, a.x, Val(src, nrec, 4), 0, 0);
      else Record(dst, 0, Val(src, nrec, 2), a.z, 0, 0);
      return true;
    }
    if (m == -1) {
      copie();
      ++k;
      continue;
    }
    const long km = (m - 1) / 8 + 1;
    a = point(Val(src, km, 2), Val(src, km, 3), Val(src, km, 4));
    b = point(Val(src, km + 1, 2), Val(src, km + 1, 3), Val(src, km + 1, 4));
    if (f.Distance3D(a) < tol) {
      // Never back onto the same record: that would open the same groove again.
      k = km > k ? km : k + 1;
      continue;
    }
    if (f.Distance3D(b) >= tol) {
      const double r[8] = {Val(src, km, 1), f.x, 0, f.z, 0, Val(src, km, 6), 0, Val(src, km, 8)};
      const long pos = 8 * km;  // last value of record km
      for (int j = 7; j >= 0; --j) src.Add(r[j], rt::After{pos});
      ++nrec;
    }
    gorge = false;
    k = km + 1;
  }
  return gorge;
}

void Orientation(double code, double& sX, double& sZ, double& axial, double& travers) {
  sX = sZ = axial = travers = 0;
  if (code == 101) sX = 1, sZ = 1, axial = kPi, travers = k3Pi / 2;
  else if (code == 102) sX = 1, sZ = -1, axial = 0, travers = k3Pi / 2;
  else if (code == 103) sX = -1, sZ = 1, axial = kPi, travers = kPi / 2;
  // Bored profiles that run toward +z bridge their grooves like their counterparts.
  else if (code == 104) sX = -1, sZ = -1, axial = 0, travers = kPi / 2;
}

}  // namespace

bool ProfilSansGorge(rt::ValueCollection& colgeom, rt::ValueCollection& cgSG, const FormeOutil* outil) {
  try {
    auto& etat = Etat();
    const double genre = colgeom.Item(2);
    // Without the post-processor's bridging, a roughing contour still passes over the dips
    // its tool cannot go down: the control would take the insert into the part there.
    const FormeOutil* juge = etat.L(8568) == 0 ? outil : nullptr;
    if (genre < 112 || genre == 115 || (etat.L(8568) == 0 && !juge)) {
      for (long i = 1; i <= colgeom.Count(); ++i) cgSG.Add(colgeom.Item(i));
      return true;
    }
    rt::ValueCollection travail;
    for (long i = 1; i <= 8; ++i) {
      travail.Add(colgeom.Item(i));
      cgSG.Add(colgeom.Item(i));
    }
    double sX, sZ, axial, travers;
    Orientation(colgeom.Item(3), sX, sZ, axial, travers);

    PasseGorge p1{true, sX, sZ, axial, juge};
    if (!Passe(p1, colgeom, travail)) {
      const long n = colgeom.Count() / 8;
      Record(travail, 0, Val(colgeom, n, 2), Val(colgeom, n, 4), 0, 0);
    }
    if (!Reverse(travail)) {
      rt::ErrorBox("Profil sans gorge", "Le profil de travail n'a pu être retourné : le profil sans gorge n'est pas construit");
      return false;
    }

    const double code = travail.Item(3);
    PasseGorge p2{false, sX, sZ, (code >= 101 && code <= 104) ? travers : axial, juge};
    if (!Passe(p2, travail, cgSG)) {
      const long n = travail.Count() / 8;
      Record(cgSG, 0, Val(travail, n, 2), Val(travail, n, 4), 0, 0);
    }
    return Reverse(cgSG);
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Profil sans gorge", err.Description);
    return false;
  }
}

}  // namespace nc

bool Codage::Reverse(const rt::Values& colgeom) {
  if (!colgeom) {
    rt::ErrorBox("Retournement de profil", rt::ErrorDescription(rt::errObjectNotSet));
    return false;
  }
  return nc::Reverse(*colgeom);
}

bool Codage::ProfilSansGorge(const rt::Values& colgeom, const rt::Values& cgSG) {
  if (!colgeom || !cgSG) {
    rt::ErrorBox("Profil sans gorge", rt::ErrorDescription(rt::errObjectNotSet));
    return false;
  }
  return nc::ProfilSansGorge(*colgeom, *cgSG);
}
