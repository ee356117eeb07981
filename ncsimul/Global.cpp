#include "ncsimul/Global.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "util/UtilGeom.h"

namespace simbridge {

ModuleNCS& Module() {
  static ModuleNCS m;
  return m;
}

std::string TexteNombre(double v) {
  rt::Checked(v);
  const double s = rt::Sgn(v);
  const double r = std::trunc(v * 1000 + s * 0.5) / 1000;
  if (r == 0) return "0";
  // to_chars never looks at the locale (a Qt application sets the C locale from the
  // environment, and printf would then write a decimal comma).
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::general, 15).ptr;
  std::string t(buf, end);
  if (t.find('e') != std::string::npos) {
    // Magnitudes beyond 15 digits: the exponent text of the standard conversion.
    return (r < 0 ? "-" : "") + t;
  }
  const size_t point = t.find('.');
  if (point != std::string::npos && t.size() > point + 4) t.resize(point + 4);
  while (point != std::string::npos && !t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return (r < 0 ? "-" : "") + t;
}

std::string ExtraireNom(const std::string& path) {
  if (path.empty()) return "";
  // "/" separates too: paths of this platform reach the job writer as well.
  const size_t sep = path.find_last_of("\\:/");
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep) && dot != path.size() - 1 && dot != 0)
    name.resize(name.size() - (path.size() - dot));
  return name;
}

namespace {
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}
}  // namespace

std::string ExtraireValeur(const std::string& line, int position) {
  if (position < 1) return "";
  std::string v = position > static_cast<int>(line.size()) ? "" : Trim(line.substr(position - 1));
  if (!v.empty() && v[0] == '=') v = Trim(v.substr(1));
  return v;
}

double NombreDebut(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits = true;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (!digits) return 0;
  // from_chars never looks at the locale: under a decimal comma strtod would stop at the point.
  std::string n = s.substr(start, i - start);
  if (n[0] == '+') n.erase(0, 1);
  double v = 0;
  std::from_chars(n.data(), n.data() + n.size(), v);
  return v;
}

std::string Plain(double v) { return rt::Str(v); }

void VecteurGeneralVersPiece(double x, double y, double z, double& rx, double& ry, double& rz) {
  try {
    const auto& t = Module().TransfoComposant;
    // A short transform fails at its first missing value: the results before it are kept.
    auto m = [&](size_t i) {
      if (i >= t.size()) rt::Raise(rt::errSubscript);
      return t[i];
    };
    rx = m(0) * x + m(1) * y + m(2) * z;
    ry = m(3) * x + m(4) * y + m(5) * z;
    rz = m(6) * x + m(7) * y + m(8) * z;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Transformation d'un vecteur : général vers pièce", e.Description);
  }
}

void PointPieceVersGeneral(double x, double y, double z, double& rx, double& ry, double& rz) {
  try {
    UtilGeom u;
    const auto p = u.Transformer(Module().TransfoComposant, {x, y, z}, 0);
    if (p.size() < 3) rt::Raise(rt::errSubscript);
    rx = p[0];
    ry = p[1];
    rz = p[2];
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Transformation d'un point : pièce vers général", e.Description);
  }
}

std::string Natif(const std::string& path) { return rt::NativePath(path).string(); }

}  // namespace simbridge
