#include "setupdoc/Util.h"

#include <cmath>
#include <string>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace mirel {

namespace {

constexpr double kSingulier = 1e-6;  // determinant below which a matrix counts as singular

// Text of a non-negative number as the runtime writes it, without the sign blank.
std::string TexteAbsolu(double v) {
  std::string s = rt::CStr(std::fabs(v));
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

bool PointVersLocal(const double p[3], const double T[13], double r[3]) {
  try {
    double out[3];
    for (int k = 0; k < 3; ++k) {
      double s = 0;
      for (int j = 0; j < 3; ++j) s += (rt::Div(p[j], T[12]) - T[9 + j]) * T[3 * k + j];
      out[k] = rt::Checked(s);
    }
    for (int k = 0; k < 3; ++k) r[k] = out[k];
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Transformation d'un point : général vers pièce", e.Description, "ERREUR ARDEL");
    return false;
  }
}

bool PointVersGeneral(const double p[3], const double T[13], double r[3]) {
  try {
    double R[9], Rinv[9];
    for (int i = 0; i < 9; ++i) R[i] = T[i];
    if (!Inverse3x3(R, Rinv)) return false;
    for (int k = 0; k < 3; ++k) {
      double s = 0;
      for (int j = 0; j < 3; ++j) s += p[j] * Rinv[3 * k + j];
      r[k] += s;
    }
    for (int k = 0; k < 3; ++k) r[k] = rt::Checked(r[k] * T[12] + T[9 + k]);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Transformation d'un point : pièce vers général", e.Description, "ERREUR ARDEL");
    return false;
  }
}

double Determinant3x3(const double M[9]) {
  return M[0] * (M[4] * M[8] - M[7] * M[5]) - M[1] * (M[3] * M[8] - M[5] * M[6]) +
         M[2] * (M[3] * M[7] - M[4] * M[6]);
}

bool Resoudre3x3(const double M[9], const double b[3], double x[3]) {
  const double d = Determinant3x3(M);
  if (std::fabs(d) < kSingulier) return false;
  double out[3];
  for (int k = 0; k < 3; ++k) {
    double Mk[9];
    for (int i = 0; i < 9; ++i) Mk[i] = M[i];
    for (int r = 0; r < 3; ++r) Mk[3 * r + k] = b[r];
    out[k] = Determinant3x3(Mk) / d;
  }
  for (int k = 0; k < 3; ++k) x[k] = out[k];
  return true;
}

bool Inverse3x3(const double M[9], double Minv[9]) {
  try {
    for (int j = 0; j < 3; ++j) {
      const double e[3] = {j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0};
      double y[3];
      if (!Resoudre3x3(M, e, y)) return false;
      for (int k = 0; k < 3; ++k) Minv[3 * k + j] = y[k];
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Inversion de matrice 3*3", e.Description, "ERREUR ARDEL");
    return false;
  }
}

std::string NombreTexte(double x) {
  rt::Checked(x);
  const double t = std::trunc(x * 1000 + 0.5 * rt::Sgn(x)) / 1000;
  std::string s = TexteAbsolu(t);
  if (std::fabs(t) < 1 && t != 0) s = "0" + s;
  const size_t dot = s.find('.');
  if (dot != std::string::npos && s.size() > dot + 4) s.resize(dot + 4);
  if (t < 0) s = "-" + s;
  return s;
}

double ArrondiPair(double x, int decimals) {
  const double f = std::pow(10.0, decimals);
  return rt::Checked(std::nearbyint(x * f) / f);  // the default rounding mode keeps halves even
}

std::string NombreFormate(double x, const std::string& format, const std::string& kind) {
  const std::string f = format.empty() ? "0" : format;
  if (kind == "P" && x < 1e-6) return "";
  try {
    auto chiffre = [](char c) {
      if (c < '0' || c > '9') rt::Raise(rt::errTypeMismatch);
      return c - '0';
    };
    const int W = chiffre(f[0]);
    const int D = f.size() >= 3 ? chiffre(f[2]) : 0;
    x = ArrondiPair(x, D);
    std::string A = TexteAbsolu(x);
    if (std::fabs(x) < 1 && x != 0) A = "0" + A;
    const std::string I = TexteAbsolu(std::trunc(std::fabs(x)));
    if (W >= 1 && static_cast<int>(I.size()) < W)
      A = std::string("000000").substr(0, static_cast<size_t>(W) - I.size()) + A;
    if (x < 0) A = "-" + A;
    return A;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Formatage nombre", e.Description, "ERREUR MIREL");
    return "";
  }
}

}  // namespace mirel
