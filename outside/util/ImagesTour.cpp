#include "util/ImagesTour.h"

#include <cctype>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/errors.h"

namespace {

// A small RGB canvas written out as a 24-bit BMP.
struct Toile {
  int w, h;
  std::vector<std::uint8_t> px;  // RGB rows, top first
  Toile(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 3), 255) {}
  void Point(int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    auto* p = &px[static_cast<size_t>((y * w + x) * 3)];
    p[0] = (c >> 16) & 255, p[1] = (c >> 8) & 255, p[2] = c & 255;
  }
  void Rectangle(int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Point(x, y, c);
  }
  // Filled triangle by the sign of the three edge functions.
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, std::uint32_t c) {
    auto e = [](double x0, double y0, double x1, double y1, double x, double y) {
      return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double px_ = x + 0.5, py_ = y + 0.5;
        const double e0 = e(ax, ay, bx, by, px_, py_), e1 = e(bx, by, cx, cy, px_, py_),
                     e2 = e(cx, cy, ax, ay, px_, py_);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Point(x, y, c);
      }
  }
  std::string Bmp() const {
    const int ligne = (w * 3 + 3) & ~3;
    const std::uint32_t taille = 54 + static_cast<std::uint32_t>(ligne * h);
    std::string b(taille, '\0');
    auto u32 = [&](size_t at, std::uint32_t v) {
      for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 255);
    };
    b[0] = 'B', b[1] = 'M';
    u32(2, taille);
    u32(10, 54);
    u32(14, 40);
    u32(18, static_cast<std::uint32_t>(w));
    u32(22, static_cast<std::uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y) {
      const size_t dst = 54 + static_cast<size_t>((h - 1 - y) * ligne);
      for (int x = 0; x < w; ++x) {
        const auto* p = &px[static_cast<size_t>((y * w + x) * 3)];
        b[dst + x * 3] = static_cast<char>(p[2]);
        b[dst + x * 3 + 1] = static_cast<char>(p[1]);
        b[dst + x * 3 + 2] = static_cast<char>(p[0]);
      }
    }
    return b;
  }
};

// A holder and its insert: the shank runs along the picture, the insert's point angle and
// colour follow the code so that different tools look different.
std::string DessineOutil(const std::string& code, bool interieur) {
  Toile t(64, 48);
  const unsigned h = static_cast<unsigned>(std::hash<std::string>{}(code));
  const std::uint32_t teinte = 0x204080u + (h & 0x3F3F3Fu);
  if (interieur) {
    t.Rectangle(4, 20, 50, 27, 0x606060);  // boring bar
    t.Triangle(50, 18, 60, 23.5, 50, 29, teinte);
  } else {
    t.Rectangle(24, 4, 39, 34, 0x606060);  // square shank
    const double pointe = 6 + (h % 7);
    t.Triangle(24, 34, 39, 34, 31.5 - pointe / 2 + (h % 5), 44, teinte);
  }
  return t.Bmp();
}

bool Famille(const std::string& code, const char* f) {
  return code.size() >= 2 && code.compare(0, 2, f) == 0;
}

}  // namespace

std::optional<std::string> ImagesTour50::ChargeImage(std::string& code) {
  if (!Famille(code, "50")) return std::nullopt;
  return DessineOutil(code, false);
}

std::optional<std::string> ImagesTour55::ChargeImage(std::string& code) {
  if (!Famille(code, "55")) return std::nullopt;
  return DessineOutil(code, true);
}

std::optional<std::string> ImagesTourAutres::ChargeImage(std::string& code) {
  if (code.size() < 2 || !std::isdigit(static_cast<unsigned char>(code[0])) ||
      !std::isdigit(static_cast<unsigned char>(code[1])))
    return std::nullopt;
  const int n = (code[0] - '0') * 10 + (code[1] - '0');
  static const int exterieurs[] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 32, 40, 41, 42, 43, 50, 52};
  bool ext = false;
  for (int e : exterieurs) ext = ext || e == n;
  return DessineOutil(code, !ext);
}

std::unique_ptr<ImagesTour> CreeImagesTour(const std::string& className) {
  if (className == "ImagesTour50") return std::make_unique<ImagesTour50>();
  if (className == "ImagesTour55") return std::make_unique<ImagesTour55>();
  if (className == "ImagesTourAutres") return std::make_unique<ImagesTourAutres>();
  rt::Raise(429, "Un composant ActiveX ne peut pas créer d'objet : " + className);
}
