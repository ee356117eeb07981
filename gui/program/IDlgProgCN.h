#pragma once
// The phase dialog as its callers see it: the public variables the phase command sets before
// showing it and reads after it closes. Created through the class registry by kDlgProgCN, so
// the snap-in commands need no link to the dialog itself.

#include <memory>
#include <string>
#include <vector>

namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

namespace progcn {

// The simulator's start: a program and its arguments (never a shell line); an empty program
// means nothing to run.
struct LigneCommande {
  std::string programme;
  std::vector<std::string> arguments;
  bool Vide() const { return programme.empty(); }
};

class IDlgProgCN {
public:
  virtual ~IDlgProgCN() = default;

  // Set by the caller before Show.
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;
  std::string nomfich;  // the assembly's path less ".SLDASM"
  // Read by the caller after Show.
  LigneCommande exeNCS;
  bool Mirel = false;

  // Shows the dialog modally through the runtime's modal runner; 1 after OK, 0 after Cancel.
  virtual int Show() = 0;
};

inline constexpr const char* kDlgProgCN = "CorvaneGUI.DlgProgCN";

// The simulator job writer as the dialog calls it, created by kClassNCS: fich is the version
// character followed by the NC path; the result is the simulator's start, empty when no job.
class IClassNCS {
public:
  virtual ~IClassNCS() = default;
  virtual LigneCommande GammeNCS(const std::string& fich, const std::shared_ptr<cad::Application>& pap,
                                 const std::shared_ptr<host::IDMAddIns>& padin) = 0;
};

inline constexpr const char* kClassNCS = "SimBridge.ClassNCS";

// Fills the class registry with the dialog.
void RegisterDlgProgCN();

}  // namespace progcn
