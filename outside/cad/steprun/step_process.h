#pragma once
// The STEP translator run in a child process through QProcess (Qt Core only, kept out of the
// library cad, which stays free of Qt): the program and its argument list, a time limit, its
// exit checked, what it printed handed back for the log.

#include <string>

#include "cad/cad.h"

namespace cad {

// The translator program beside the running program ("ardelstep"), else in the installation
// folder's "bin".
std::string DefaultStepTranslatorProgram();

// How long a file's translation may take before it is stopped (milliseconds).
constexpr int kStepTranslatorTimeoutMs = 120000;

// A translator that runs `program <STEP file> <result folder>` and waits at most `timeoutMs`.
// Started ahead (`ahead`, for the translator of this system only): each translation also starts
// the next one's process, `program --attendre`, which loads what it needs meanwhile and is given
// its file on its standard input; a file then waits for no start.
StepTranslator ProcessStepTranslator(const std::string& program, int timeoutMs = kStepTranslatorTimeoutMs, bool ahead = false);

// Installs the process translator of the default program when none is installed yet.
void InstallDefaultStepTranslator();

}  // namespace cad
