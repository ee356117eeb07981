#include "gui/setup/DlgChangeOrigForm.h"
#include "gui/setup/DlgIndexerForm.h"
#include "gui/setup/DlgMIPForm.h"
#include "gui/setup/SnapInMip.h"

namespace corvane {

void RegisterSetup() {
  host::RegisterClass({host::kSnapInMip.clsid, host::kSnapInMip.progid, true,
                       [] { return std::make_shared<SnapInMip>(); }});
  host::RegisterClass({"{CorvaneGUI-DlgChangeOrig}", kDlgChangeOrigProgId, false,
                       [] { return std::make_shared<DlgChangeOrigForm>(); }});
  host::RegisterClass({"{CorvaneGUI-DlgIndexer}", kDlgIndexerProgId, false,
                       [] { return std::make_shared<DlgIndexerForm>(); }});
  host::RegisterClass({"{CorvaneGUI-DlgMIP}", kDlgMIPProgId, false, [] { return std::make_shared<DlgMIPForm>(); }});
}

}  // namespace corvane
