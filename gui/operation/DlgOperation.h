#pragma once
// The operation dialog as the snap-in commands reach it: its public variables, set before it
// is shown and read after it closes. The operation editor implements it and registers it
// under kDlgOperationProgId; callers create a new one each time.
#include <memory>
#include <string>

#include "host/ClassRegistry.h"
#include "runtime/collection.h"

namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

inline constexpr const char* kDlgOperationProgId = "CorvaneGUI.DlgOperation";

class DlgOperation : public host::Creatable {
public:
  std::string Sketch;                            // reference name of the entity's sketch, or ""
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;
  std::string Composant;                         // the part's component
  bool ValidOK = false;                          // read back: confirmed with simulation asked
  long ModifEU = -1;                             // -1 a new entity, else its position from 1
  int NumOper = 0;                               // 0 a new entity, else the operation shown first
  std::shared_ptr<rt::Collection<std::string>> colFace = std::make_shared<rt::Collection<std::string>>();
  // A new entity whose face another entity already machines: that entity's name, which the
  // new one is not proposed under ("" when none).
  std::string NomEUPris;

  // Shows the dialog (1: modally, through the modal runner) and returns once it is closed.
  virtual void Show(int modal) = 0;
};
