#include "runtime/numtext.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/errors.h"

namespace rt {

namespace {

// Locale-independent conversion of a well-formed decimal text; a leading '+' is allowed.
double FromChars(std::string t) {
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double v = 0.0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large: keep the sign and the magnitude class as the original did (overflow to the
    // largest value rather than a crash); too small: zero.
    const bool neg = !t.empty() && t[0] == '-';
    const auto e = t.find_first_of("eE");
    const bool tiny = e != std::string::npos && t.find('-', e) != std::string::npos;
    v = tiny ? 0.0 : (neg ? -1.0 : 1.0) * 1.7976931348623157e308;
  }
  return v;
}

// Digits of |v| rounded to 15 significant digits, trailing zeros removed, and the decimal
// exponent of the first digit.
void Digits15(double a, std::string& digits, int& exp10) {
  // to_chars never looks at the locale (a Qt application sets it from the environment).
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 14);
  *r.ptr = '\0';
  std::string_view s(buf);
  const auto epos = s.find('e');
  digits.clear();
  for (char c : s.substr(0, epos))
    if (c >= '0' && c <= '9') digits.push_back(c);
  exp10 = std::atoi(buf + epos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string Unsigned(double a) {
  if (a == 0.0) return "0";
  std::string d;
  int e;
  Digits15(a, d, e);
  std::string out;
  if (e <= -5 || e >= 15) {
    out.push_back(d[0]);
    if (d.size() > 1) {
      out.push_back('.');
      out.append(d, 1, std::string::npos);
    }
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    out += eb;
  } else if (e < 0) {
    out = ".";
    out.append(static_cast<size_t>(-e - 1), '0');
    out += d;
  } else {
    const size_t intLen = static_cast<size_t>(e) + 1;
    if (d.size() <= intLen) {
      out = d;
      out.append(intLen - d.size(), '0');
    } else {
      out = d.substr(0, intLen) + "." + d.substr(intLen);
    }
  }
  return out;
}

}  // namespace

std::string Str(double v) {
  if (std::isnan(v)) return " NaN";
  if (std::isinf(v)) return v > 0 ? " Inf" : "-Inf";
  return (std::signbit(v) ? "-" : " ") + Unsigned(std::fabs(v));
}

std::string CStr(double v) {
  std::string s = Str(v);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

std::string TexteNombre(double v) {
  std::string s = CStr(std::round(v * 1000) / 1000 + 0.0);
  if (s.rfind(".", 0) == 0) s.insert(0, "0");
  else if (s.rfind("-.", 0) == 0) s.insert(1, "0");
  return s;
}

double Val(const std::string& s) {
  // Gather the significant characters first: blanks, tabs and line feeds vanish.
  std::string t;
  t.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t.push_back(c);

  // "&H" and "&O" read a hexadecimal or octal whole number, 16-bit when it fits in four hex
  // digits, else 32-bit, as the original's literals; a larger one overflows.
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const bool hex = t[1] == 'H' || t[1] == 'h';
    unsigned long long v = 0;
    for (size_t k = 2; k < t.size(); ++k) {
      int d;
      const char c = t[k];
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else break;
      if (!hex && d > 7) break;
      v = v * (hex ? 16 : 8) + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFull) Raise(errOverflow);
    }
    if (v <= 0xFFFF) return v > 0x7FFF ? static_cast<double>(v) - 65536.0 : static_cast<double>(v);
    return v > 0x7FFFFFFF ? static_cast<double>(v) - 4294967296.0 : static_cast<double>(v);
  }

  size_t i = 0;
  std::string num;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) num.push_back(t[i++]);
  bool any = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') num.push_back(t[i++]), any = true;
  if (i < t.size() && t[i] == '.') {
    num.push_back(t[i++]);
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') num.push_back(t[i++]), any = true;
  }
  if (!any) return 0.0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    std::string ex = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex.push_back(t[j++]);
    bool digits = false;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ex.push_back(t[j++]), digits = true;
    if (digits) num += ex;
  }
  return FromChars(num);
}

bool ParseNumber(const std::string& s, double& out) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  size_t e = s.find_last_not_of(" \t");
  std::string t = s.substr(b, e - b + 1);
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'e';
  // Only decimal forms: no hexadecimal, no infinity or NaN words.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
      return false;
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  auto r = std::from_chars(first, last, out);
  return r.ec == std::errc() && r.ptr == last;
}

}  // namespace rt
