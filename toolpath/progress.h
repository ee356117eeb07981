#pragma once
// A long computation tells how it goes on: the window that waits for it shows the step, keeps
// painting and may stop it. The strategies call Avancer at each level or pass they start; the
// window installs what shows it for the time of the computation.
#include <functional>
#include <string>

namespace vektrajet {

// Shown the step the computation starts; throws CalculArrete to stop it there.
using Avancement = std::function<void(const std::string& etape)>;

// Thrown through a computation its user stopped: nothing it computed is kept. Not a
// std::exception: the strategies' own handlers, which turn an error into a refusal and go on,
// let it through; whoever silences message boxes over a computation puts them back on its way.
struct CalculArrete {};

// Installs `a` on this thread until the object goes out of scope.
class AvancementInstalle {
 public:
  explicit AvancementInstalle(Avancement a);
  ~AvancementInstalle();
  AvancementInstalle(const AvancementInstalle&) = delete;
  AvancementInstalle& operator=(const AvancementInstalle&) = delete;

 private:
  Avancement precedent_;
};

// Tells the installed Avancement, if any, that `etape` starts.
void Avancer(const std::string& etape);
// Whether one is installed (a step's text need not be built otherwise).
bool AvancementSuivi();

}  // namespace vektrajet
