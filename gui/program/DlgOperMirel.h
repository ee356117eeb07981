#pragma once
// The operation dialog of a documentation phase as the snap-in commands reach it. Registered
// under kDlgOperMirelProgId by its builder.
#include <memory>

#include "host/ClassRegistry.h"

namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

inline constexpr const char* kDlgOperMirelProgId = "CorvaneGUI.DlgOperMirel";

class DlgOperMirel : public host::Creatable {
public:
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;
  int NumOper = 0;   // the operation's number within its entity (the operation editor only)
  long ModifEU = 0;  // not set by the snap-in commands

  virtual void Show(int modal) = 0;
};
