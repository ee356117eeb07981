#pragma once
// The toolpath animation as the snap-ins call it. The animation library implements the class
// and registers it under kClassSimulProgId; callers create a new one for each animation.

#include <memory>
#include <string>

#include "host/ClassRegistry.h"

namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

inline constexpr const char* kClassSimulProgId = "VekSimul.classSimul";

class classSimul : public host::Creatable {
public:
  virtual void pap(const std::shared_ptr<cad::Application>& app) = 0;
  virtual void padin(const std::shared_ptr<host::IDMAddIns>& addIns) = 0;
  // 0 the current phase, 1 a tool, 2 an operation, 3 a machining entity.
  virtual void TypSimul(int kind) = 0;
  virtual void IndexS(long index) = 0;  // position from 1; 0 with kind 0
  virtual void DirSld(const std::string& folder) = 0;
  // Shows the animation dialog: modal below revision 9, otherwise modeless with the library's
  // flag raised while it is open.
  virtual void DlgSimul() = 0;

  // True while a modeless animation dialog is open. The flag belongs to the library, not to
  // one instance: a new instance answers for a dialog opened through an older one.
  bool SimulIsActive() const { return ActiveFlag(); }
  static bool& ActiveFlag() {
    static bool open = false;
    return open;
  }
};
