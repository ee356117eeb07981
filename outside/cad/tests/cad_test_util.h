#pragma once
// Shared helpers of the CAD host tests: a temporary folder per test, unpacking of packed
// integers, B-rep walks.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cad/cad.h"

namespace cadtest {

// A folder of its own for the running test, removed at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// The two signed 32-bit integers packed in a Double, low half first.
void ExtraitEntiers(double packed, std::int32_t& low, std::int32_t& high);

// Error number raised by f (0 when none).
int ErrorOf(const std::function<void()>& f);

std::vector<std::shared_ptr<cad::Face>> Faces(const std::shared_ptr<cad::Body>& b);
std::vector<std::shared_ptr<cad::Loop>> Loops(const std::shared_ptr<cad::Face>& f);

// Writes the part's body as a STEP file (metres) with Open CASCADE.
void WriteStep(const cad::PartDoc& part, const std::string& path);

// 16 values from rows of R, a translation and a scale.
std::vector<double> Xf(std::vector<double> r, std::vector<double> t, double s = 1);

}  // namespace cadtest
