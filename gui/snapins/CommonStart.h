#pragma once
// The common start of the commands and public snap-in operations: one routine per step, which
// each command calls in its own order (G, D, C, C+, M, M+, N, Q, T).

#include <memory>
#include <string>

#include "host/IDMAddIns.h"

class ModeleDocument;

namespace corvane {

// G: true while a modeless animation dialog is open (the command then returns at once, without a
// box, with that window brought forward). References objSimul, creating it on first use.
bool SimulationGuard();
// The same test leaving the windows as they are: for what is no command of the user's (the
// toolpath a selection shows) or runs inside a command already guarded.
bool SimulationOuverte();
// D: DirInstall := the installation folder.
void StoreDirInstall();
// C: the context of pAddIns; a missing pAddIns raises 91; the context may be empty.
std::shared_ptr<host::IDMDocContext> Context(const host::AddInsRef& pAddIns);
// M: the context's CAM document; a missing context raises 91; the document may be empty.
std::shared_ptr<ModeleDocument> Document(const std::shared_ptr<host::IDMDocContext>& ctx);
// M+: the document, or nothing after "PHASE NON INITIALISEE" (warning icon, the given title).
std::shared_ptr<ModeleDocument> DocumentOrRefuse(const std::shared_ptr<host::IDMDocContext>& ctx,
                                                 const std::string& title);
// N: the current phase number made positive.
void RepairPhaseNumber(ModeleDocument& doc);
// Q: false after "PHASE NON INITIALISEE" (warning icon, the given title) when there is no phase.
bool PhasesPresent(ModeleDocument& doc, const std::string& title);
// T: true when the current phase is a documentation phase ("P").
bool InDocumentationPhase(ModeleDocument& doc);

}  // namespace corvane
