#include "gui/snapins/CommonStart.h"

#include "corvaneutil/AnimationOuverte.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "simulation/classSimul.h"

namespace corvane {

bool SimulationOuverte() {
  if (!objSimul && host::IsRegistered(kClassSimulProgId))
    objSimul = host::CreateObjectAs<classSimul>(kClassSimulProgId);
  // Without the animation library no dialog can be open: its flag answers.
  return objSimul ? objSimul->SimulIsActive() : classSimul::ActiveFlag();
}

bool SimulationGuard() {
  if (!SimulationOuverte()) return false;
  RefusAnimationOuverte();
  return true;
}

void StoreDirInstall() { DirInstall = rt::DirInstall(); }

std::shared_ptr<host::IDMDocContext> Context(const host::AddInsRef& pAddIns) {
  return rt::Obj(pAddIns).CurrentContext();
}

std::shared_ptr<ModeleDocument> Document(const std::shared_ptr<host::IDMDocContext>& ctx) {
  return rt::Obj(ctx).Model();
}

std::shared_ptr<ModeleDocument> DocumentOrRefuse(const std::shared_ptr<host::IDMDocContext>& ctx,
                                                 const std::string& title) {
  auto doc = Document(ctx);
  if (!doc) rt::MsgBox("PHASE NON INITIALISEE", rt::vbExclamation, title);
  return doc;
}

void RepairPhaseNumber(ModeleDocument& doc) {
  if (doc.NumPhaseCour < 0) doc.NumPhaseCour = -doc.NumPhaseCour;
}

bool PhasesPresent(ModeleDocument& doc, const std::string& title) {
  if (doc.Phases->Count() > 0) return true;
  rt::MsgBox("PHASE NON INITIALISEE", rt::vbExclamation, title);
  return false;
}

bool InDocumentationPhase(ModeleDocument& doc) {
  for (long i = 1; i <= doc.Phases->Count(); ++i) {
    const auto& ph = doc.Phases->Item(i);
    if (ph && ph->NumPhase == doc.NumPhaseCour) return ph->TypePhase == "P";
  }
  return false;
}

}  // namespace corvane
