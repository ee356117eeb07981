#pragma once
// A temporary installation folder for the turning control: the detail pictures it must find
// and thread tables written by the test.

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace fixture {

inline void Bmp(const std::filesystem::path& p) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(QColor(200, 100, 50));
  ASSERT_TRUE(img.save(QString::fromStdString(p.string()), "BMP")) << p;
}

struct Installation {
  std::filesystem::path dir;
  explicit Installation(const std::string& test) {
    dir = std::filesystem::temp_directory_path() /
          ("vekroza_" + std::to_string(getpid()) + "_" + test);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "VekOper" / "Tournage");
    std::filesystem::create_directories(dir / "User");
    for (const char* n : {"Filet_M_Xm.bmp", "Filet_M_O3.bmp", "Filet_M.bmp", "Filet_G_Xm.bmp",
                          "T_POCHE_P0.bmp", "T_POCHE_P1.bmp", "Filet_T_Xm.bmp", "Filet_R_Xm.bmp"})
      Bmp(dir / "VekOper" / "Tournage" / n);
  }
  ~Installation() { std::filesystem::remove_all(dir); }
  std::string chbmp() const { return dir.string() + "/VekOper\\Tournage\\"; }
  std::string DirSld() const { return dir.string() + "/"; }
  void Table(const char side, const std::string& text) const {
    std::ofstream f(dir / "User" / (std::string("Filet_") + side + ".dat"), std::ios::binary);
    f << text;
  }
  void Picture(const std::string& name) const { Bmp(dir / "VekOper" / "Tournage" / name); }
};

// A record of a thread table, CR LF ended, followed by its separator line.
inline std::string Record(const std::string& nom, const char* pas, const char* prof, const char* n,
                          const char* der, const char* dmin, const char* dmax, bool sep = true) {
  std::string s = nom + "\r\n" + pas + "\r\n" + prof + "\r\n" + n + "\r\n" + der + "\r\n" + dmin +
                  "\r\n" + dmax + "\r\n";
  if (sep) s += "----\r\n";
  return s;
}

inline std::string Header() { return ";comment one\r\n;comment two\r\nNOM PAS PROF\r\n"; }

}  // namespace fixture
