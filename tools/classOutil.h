#pragma once
// The tool library's entry as the tool commands reach it: created new for each call through
// the registry (kClassOutilProgId).
#include <memory>
#include <string>

#include "host/ClassRegistry.h"

namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

inline constexpr const char* kClassOutilProgId = "VekOutil.classOutil";

class classOutil : public host::Creatable {
public:
  long Modif = 0;                          // 0 a new tool, n the edit of the tool at position n
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;
  std::string DirSW;                       // the installation folder, ending with its separator
  bool Valid = false;                      // read back: the dialog closed by OK
  std::string FamilleProposee;             // a new tool's family shown first ("FO", ...); "" milling cutters

  // Shows the tool dialog modally; returns when it is closed.
  virtual void DialOutil() = 0;
};
