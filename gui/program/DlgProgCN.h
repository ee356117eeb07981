#pragma once
// The phase dialog as the phase command reaches it: its public variables. The phase dialog
// implements it and registers it under kDlgProgCNProgId.
#include <memory>
#include <string>
#include <vector>

#include "host/ClassRegistry.h"

namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

inline constexpr const char* kDlgProgCNProgId = "CorvaneGUI.DlgProgCN";

// A program and its arguments, started without a shell; an empty program means none.
struct LigneCommande {
  std::string programme;
  std::vector<std::string> arguments;
};

// The CAM document the phase dialog saves for the setup documentation program, which reads it
// (its second argument): in the user's folder, the installation folder being read-only.
std::string DocumentPourMirel();

class DlgProgCN : public host::Creatable {
public:
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;
  std::string nomfich;      // the assembly's path without its extension
  bool Mirel = false;       // read back: the documentation was asked for
  LigneCommande exeNCS;     // read back: the simulator's command line, or none

  virtual void Show(int modal) = 0;
};
