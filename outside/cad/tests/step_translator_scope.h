#pragma once
// The build's STEP translator program, run in a child process, installed for the life of the
// object (the previous translator comes back after it).
#include "cad/cad.h"
#include "cad/steprun/step_process.h"

namespace cadtest {

class ScopedStepTranslator {
public:
  explicit ScopedStepTranslator(int timeoutMs = cad::kStepTranslatorTimeoutMs)
      : previous_(cad::SetStepTranslator(cad::ProcessStepTranslator(ARDEL_DIST_DIR "/bin/ardelstep", timeoutMs, true))) {}
  ~ScopedStepTranslator() { cad::SetStepTranslator(previous_); }
  ScopedStepTranslator(const ScopedStepTranslator&) = delete;
  ScopedStepTranslator& operator=(const ScopedStepTranslator&) = delete;

private:
  cad::StepTranslator previous_;
};

}  // namespace cadtest
