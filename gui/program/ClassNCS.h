#pragma once
// The simulator job writer is simbridge::ClassNCS, created through the class registry by
// simbridge::kClassNCSProgId. A class registered under that name may instead offer this
// interface (a job writer of another kind; the tests record the calls through it).

#include <memory>
#include <string>

#include "gui/program/DlgProgCN.h"

namespace progcn {

class IClassNCS {
public:
  virtual ~IClassNCS() = default;
  // fich: the version character followed by the NC path; the simulator's start, empty when
  // no job was prepared.
  virtual LigneCommande GammeNCS(const std::string& fich, const std::shared_ptr<cad::Application>& pap,
                                 const std::shared_ptr<host::IDMAddIns>& padin) = 0;
};

}  // namespace progcn
