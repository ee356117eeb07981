// Where a long computation stands (progress.h).
#include "toolpath/progress.h"

#include <utility>

namespace vektrajet {

namespace {
thread_local Avancement tAvancement;
}  // namespace

AvancementInstalle::AvancementInstalle(Avancement a) : precedent_(std::exchange(tAvancement, std::move(a))) {}

AvancementInstalle::~AvancementInstalle() { tAvancement = std::move(precedent_); }

void Avancer(const std::string& etape) {
  if (tAvancement) tAvancement(etape);
}

bool AvancementSuivi() { return static_cast<bool>(tAvancement); }

}  // namespace vektrajet
