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
// A file named in the program's arguments was written (replaced or changed) while it runs.
using FileWritten = std::function<void(const rt::ProcessCall& call, const std::string& file)>;

// Installs the QProcess handler as the runtime's process start; `ended` is called on the event
// loop's thread when a started program ends, `written` each time the program writes a file its
// arguments name (the host shows a drawing as soon as the program has saved it). A program that
// cannot be started raises 53.
void InstallQtProcessStarter(ProcessEnded ended, FileWritten written = nullptr);

// The handler itself, for callers that chain it with their own.
rt::ProcessHandler QtProcessHandler(ProcessEnded ended, FileWritten written = nullptr);

}  // namespace ui
