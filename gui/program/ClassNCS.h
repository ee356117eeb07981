#pragma once
// The simulator job writer as the phase dialog calls it, created through the class registry by
// kClassNCS: fich is the version character followed by the NC path; the result is the
// simulator's start, empty when no job was prepared.

#include <memory>
#include <string>

#include "gui/program/DlgProgCN.h"

namespace progcn {

class IClassNCS {
public:
  virtual ~IClassNCS() = default;
  virtual LigneCommande GammeNCS(const std::string& fich, const std::shared_ptr<cad::Application>& pap,
                                 const std::shared_ptr<host::IDMAddIns>& padin) = 0;
};

inline constexpr const char* kClassNCS = "SimBridge.ClassNCS";

}  // namespace progcn
