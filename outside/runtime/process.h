#pragma once
// Starting outside programs: always a program and an argument list, never a shell. The start
// itself comes from a swappable handler, like the message box: posix_spawnp by default (the
// program runs on its own, nobody waits for it), the Qt handler of the user interface (which
// reports the program's end), or a recorder in tests.

#include <functional>
#include <string>
#include <vector>

namespace rt {

struct ProcessCall {
  std::string program;              // a name looked up on PATH, or a path
  std::vector<std::string> args;    // without the program itself
};

// Starts the program and returns at once; a program that cannot be started raises error 53.
using ProcessHandler = std::function<void(const ProcessCall&)>;

void StartProcess(const std::string& program, const std::vector<std::string>& args = {});
// Installs a handler; returns the previous one. An empty handler restores the default.
ProcessHandler SetProcessHandler(ProcessHandler h);

// The default handler: posix_spawnp, the child reaped in the background.
void SpawnProcess(const ProcessCall& call);

// Test helper: records every start instead of running it; `fail` makes the next starts raise
// error 53. Installs itself on construction and restores the previous handler on destruction.
class ProcessRecorder {
public:
  ProcessRecorder();
  ~ProcessRecorder();
  ProcessRecorder(const ProcessRecorder&) = delete;
  ProcessRecorder& operator=(const ProcessRecorder&) = delete;

  std::vector<ProcessCall> calls;
  bool fail = false;

private:
  ProcessHandler previous_;
};

}  // namespace rt
