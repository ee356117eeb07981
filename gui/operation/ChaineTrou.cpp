#include "gui/operation/ChaineTrou.h"

#include <cmath>

#include "runtime/errors.h"

namespace oper {

namespace {

long NbRecords(const rt::ValueCollection& g) { return g.Count() / 8; }

// Value k (1 to 8) of record p (from 1).
double V(const rt::ValueCollection& g, long p, int k) { return g((p - 1) * 8 + k); }

// Type of record p; 0 past the end, so that "past a record of type x" stops there.
double Type(const rt::ValueCollection& g, long p) { return p >= 1 && p <= NbRecords(g) ? V(g, p, 1) : 0; }

// The record that follows cylinder m with its companion records (groove, chamfer, thread).
long PositionApres(const rt::ValueCollection& g, int m) {
  if (m <= 0) return 2;
  int n = 0;
  for (long p = 2; p <= NbRecords(g); ++p) {
    if (Type(g, p) != 2) continue;
    if (++n < m) continue;
    long q = p + 1;
    if (Type(g, q) == 4) ++q;
    if (Type(g, q) == 3) ++q;
    if (Type(g, q) == 7) ++q;
    return q;
  }
  rt::Raise(rt::errSubscript);
}

int Decade(int t) { return t / 10; }

}  // namespace

double ProfondeurTrou(const rt::ValueCollection& g, int t, int n, const std::vector<OperTrou>& avant,
                      double zHautBrut, double& profTrou, double& profSousBrut) {
  const double kind = g.Count() >= 3 ? g(3) : 0;
  if (t == 30 || t == 31 || t == 51 || t == 55 || (t > 100 && kind != 105)) {
    profTrou = 0;
    profSousBrut = 0;
    return 0;
  }
  int m = 0;
  for (const OperTrou& o : avant) {
    const int d = Decade(o.Typoper);
    if ((d == 4 || d == 6 || d == 7) && o.NumCyl < n && o.NumCyl > m) m = o.NumCyl;
  }
  const long P = PositionApres(g, m);
  const double z0 = V(g, P, 4);
  long C = P;
  if (n > m) {
    int count = m;
    C = 0;
    for (long q = P; q <= NbRecords(g) && !C; ++q)
      if (Type(g, q) == 2 && ++count == n) C = q;
    if (!C) rt::Raise(rt::errSubscript);
  }
  const double depth = z0 - V(g, C, 4) + V(g, C, 5);
  profTrou = depth * 1000;
  if (t < 29) profSousBrut = (zHautBrut - V(g, C, 4)) * 1000;
  else if (t < 100) profSousBrut = (zHautBrut - V(g, C, 4) + V(g, C, 5)) * 1000;
  return depth * 1000;
}

double DiamTrou(const rt::ValueCollection& g, int t, int n) {
  if (t == 30) return 0;
  long P = PositionApres(g, n - 1);
  double r = 0;
  switch (Decade(t) % 10) {
    case 3:
    case 5:
      r = V(g, P, 6);
      break;
    case 4:
    case 6:
    case 7:
      if (Type(g, P) == 4) ++P;
      r = V(g, P, 6);
      break;
    case 8:
      if (Type(g, P) == 4) ++P;
      r = V(g, P, 6);
      ++P;
      if (P <= NbRecords(g)) {
        if (Type(g, P) == 4) ++P;
        if (Type(g, P) == 3) ++P;
        if (Type(g, P) == 7) r = V(g, P, 6);
      }
      break;
    default:
      r = 0;
  }
  return r * 2000;
}

double DiamAlesageTourne(const rt::ValueCollection& g) {
  constexpr double kSurAxe = 1e-6;  // m: a point this close to the axis closes the bore
  double r = 0;
  for (long p = 2; p <= NbRecords(g); ++p) {
    const double x = std::fabs(V(g, p, 2));
    if (x > kSurAxe && (r == 0 || x < r)) r = x;
  }
  return r * 2000;
}

double DiamTaraudage(const rt::ValueCollection& g, int n, double diamTaraud, double pas) {
  const double d = DiamTrou(g, 80, n);
  // Past the cylinder's chamfer and floor records, a thread record describes its thread.
  long q = PositionApres(g, n - 1);
  if (Type(g, q) == 4) ++q;
  ++q;
  if (Type(g, q) == 4) ++q;
  if (Type(g, q) == 3) ++q;
  if (Type(g, q) == 7) return d;
  // The tap cuts its full thread in a hole drilled at D - P (8.5 mm for M10 x 1.5); a hole
  // much wider or narrower is not that tap's.
  if (pas > 0 && std::fabs(d - (diamTaraud - pas)) <= 0.15 * pas + 1e-9) return diamTaraud;
  return d;
}

bool CylindreSurPlat(const rt::ValueCollection& g, int n) {
  int k = 0;
  for (long p = 2; p <= NbRecords(g); ++p)
    if (Type(g, p) == 2 && ++k == n) return Type(g, p + 1) == 3;
  return false;
}

int LamageSansPercage(const std::vector<OperTrou>& avant, int lignes, int n) {
  if (lignes < 2) return 4;
  for (const OperTrou& o : avant)
    if (o.NumCyl > n) return 2;
  return 4;
}

}  // namespace oper
