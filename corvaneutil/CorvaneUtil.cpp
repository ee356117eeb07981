#include "CorvaneUtil.h"

#include <charconv>
#include <cmath>

#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace corvane {

namespace {

// Largest magnitude of the decimal type the number text goes through.
constexpr double kDecimalMax = 79228162514264337593543950335.0;

// Plain decimal text of a non-negative value: at most fifteen significant digits, no exponent,
// no trailing zeros, no digit before the point below 1.
std::string PlainText(double v) {
  if (v < 1e15) return rt::CStr(v);  // the runtime's text has no exponent in this range
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);  // d.dddddddddddddde+XX
  const size_t e = s.find('e');
  const int exp = std::stoi(s.substr(e + 1));
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  digits.resize(static_cast<size_t>(exp) + 1, '0');
  return digits;
}

}  // namespace

std::string FormatNombre(double x) {
  if (std::isnan(x) || std::fabs(x) > kDecimalMax) rt::Raise(rt::errOverflow);
  const double r = rt::Fix(x * 1000 + 0.5 * rt::Sgn(x)) / 1000;
  std::string s = PlainText(std::fabs(r));
  if (r != 0 && std::fabs(r) < 1) s = "0" + s;
  const size_t point = s.find('.');
  if (point != std::string::npos && s.size() > point + 4) s.resize(point + 4);
  if (r < 0) s = "-" + s;
  return s;
}

double Borne(double& valeur, double& mini, double& maxi) {
  if (valeur > maxi) valeur = maxi;
  if (valeur < mini) valeur = mini;
  return valeur;
}

bool BitActif(int flag, int value) {
  int k = 0;
  while ((1LL << k) < flag) ++k;
  if (value <= 0) return false;
  long long v = value;
  for (;;) {
    if (flag > v) return false;
    int p = 0;
    while ((2LL << p) <= v) ++p;
    v -= 1LL << p;
    if (p == k) return true;
    if (v == 0) return false;
  }
}

double AngleVecteur(double dx, double dy) {
  constexpr double pi = 3.14159265358979;
  if (dy == 0) return dx > 0 ? 0 : pi;
  if (dx == 0) return dy > 0 ? pi / 2 : 4.712388980384685;
  const double a = std::atan(std::fabs(dy / dx));
  if (dx < 0 && dy < 0) return a + pi;
  if (dy < 0) return 6.28318530717958 - a;
  if (dx < 0) return pi - a;
  return a;
}

}  // namespace corvane
