#pragma once
// A step of the tool dialog that traps its own errors: an error ends the step and is reported in
// the system's error box, the step's name above the error's description.

#include <exception>

#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vekoutil {

template <class F>
void Piege(const char* etape, F&& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox(etape, e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox(etape, e.what());
  }
}

}  // namespace vekoutil
