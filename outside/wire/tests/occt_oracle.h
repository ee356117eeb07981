#pragma once
// Open CASCADE as an independent oracle for the offset engine (tests and benchmarks only).
// Kept free of Open CASCADE headers so that only occt_oracle.cpp sees them.

#include <memory>
#include <vector>

#include "wire/Lintra.h"

namespace wiretest {

// Offset of the closed loops of `src` (the first the boundary, the others holes) by d in the
// engine's convention (positive to the left of travel), with round joins, by
// BRepOffsetAPI_MakeOffset. Returns false when Open CASCADE fails. The result's loops are read
// back as lines and arcs (other curves as fine chords).
bool OcctOffset(const LintraWire& src, double d, std::vector<lintra::Chain>& out);

// The same offset prepared once and run many times (benchmarks).
class OcctOffsetRunner {
public:
  OcctOffsetRunner(const LintraWire& src, double d);
  ~OcctOffsetRunner();
  bool Run();  // one offset; false when Open CASCADE fails

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One-sided offset of an open chain by Open CASCADE (an open wire offset with an open result),
// prepared once and run many times (benchmarks).
class OcctOpenOffsetRunner {
public:
  OcctOpenOffsetRunner(const LintraWire& src, double d);
  ~OcctOpenOffsetRunner();
  bool Run();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wiretest
