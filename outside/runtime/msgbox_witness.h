#pragma once
// Sees every box shown while it lives, whatever handler answers it: a caller learns what a
// computation told the user (its failure's step and description, or its refusal). Witnesses
// nest; each sees the boxes shown during its own life.

#include <vector>

#include "runtime/msgbox.h"

namespace rt {

class MsgBoxWitness {
public:
  MsgBoxWitness();
  ~MsgBoxWitness();
  MsgBoxWitness(const MsgBoxWitness&) = delete;
  MsgBoxWitness& operator=(const MsgBoxWitness&) = delete;

  std::vector<MessageBoxCall> calls;
};

}  // namespace rt
