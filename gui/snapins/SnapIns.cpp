// The command classes' answers to the host, their registration, and the commands that wait
// for their own work (phases, tools, operations).
#include "gui/snapins/SnapIns.h"

#include "cad/cad.h"

namespace corvane {

long SnapInBase::IsEnabled(const host::AppRef& pApp, const host::AddInsRef&) {
  if (!pApp) return 0;
  auto doc = pApp->ActiveDoc();
  if (!doc) return 0;
  if (doc->GetType() == 2) return 1;
  return doc->GetType() == 3 && EnabledOnDrawing() ? 1 : 0;
}

QImage SnapInBase::GetBitmap() { return SnapInPicture(Picture()); }

// The work of these commands comes with their dialogs.

namespace {

template <class C>
void Register(const host::SnapInClassIds& ids) {
  host::RegisterClass({ids.clsid, ids.progid, true, [] { return std::make_shared<C>(); }});
}

}  // namespace

void RegisterCorvaneGUI() {
  Register<SnapInProg>(host::kSnapInProg);
  Register<SnapInOutil>(host::kSnapInOutil);
  Register<SnapInOper>(host::kSnapInOper);
  Register<SnapInSimul>(host::kSnapInSimul);
  Register<SnapInHelp>(host::kSnapInHelp);
}

}  // namespace corvane
