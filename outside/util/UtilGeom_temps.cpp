#include <chrono>

#include "util/UtilGeom.h"

namespace {

std::function<double()>& InjectedClock() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

void UtilGeom::SetClock(std::function<double()> clock) { InjectedClock() = std::move(clock); }

double UtilGeom::Temps() const {
  if (const auto& c = InjectedClock()) return c();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
