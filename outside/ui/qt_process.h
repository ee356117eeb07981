#pragma once
// The runtime's process start through QProcess: the program runs on its own and, when it ends,
// the handler reports the program and its arguments (the host reloads the drawings a program
// named in its arguments).

#include <functional>
#include <string>
#include <vector>

#include "runtime/process.h"

namespace ui {

using ProcessEnded = std::function<void(const rt::ProcessCall& call, int exitCode)>;

// Installs the QProcess handler as the runtime's process start; `ended` is called on the event
// loop's thread when a started program ends. A program that cannot be started raises 53.
void InstallQtProcessStarter(ProcessEnded ended);

// The handler itself, for callers that chain it with their own.
rt::ProcessHandler QtProcessHandler(ProcessEnded ended);

}  // namespace ui
