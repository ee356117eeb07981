// The tool library's entry class: opens the tool dialog for a new or a modified tool.
#include <memory>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/modal.h"
#include "tools/DlgOutil.h"
#include "tools/classOutil.h"
#include "tools/vekoutil.h"

namespace {

class ClassOutilImpl : public classOutil {
public:
  void DialOutil() override {
    DlgOutil dlg;
    dlg.padin = padin;
    dlg.pap = pap;
    dlg.Modif = Modif;
    dlg.FamilleProposee = FamilleProposee;
    corvane::DirInstall = DirSW;
    dlg.Form_Load();
    dlg.Form_Activate();
    rt::RunModal(dlg);
    Valid = dlg.Valid;
  }
};

}  // namespace

namespace vekoutil {

void RegisterVekOutil() {
  host::RegisterClass({"{VEKOUTIL-CLASSOUTIL}", kClassOutilProgId, false,
                       [] { return std::make_shared<ClassOutilImpl>(); }});
}

}  // namespace vekoutil
