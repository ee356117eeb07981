#include "runtime/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "runtime/errors.h"

extern char** environ;

namespace rt {

namespace {

ProcessHandler& Handler() {
  static ProcessHandler h;
  return h;
}

}  // namespace

void SpawnProcess(const ProcessCall& call) {
  std::vector<std::string> argv_text;
  argv_text.push_back(call.program);
  argv_text.insert(argv_text.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, call.program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) Raise(errFileNotFound, ErrorDescription(errFileNotFound) + " : " + call.program);
  // Nobody waits for the program; a background thread reaps it so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void StartProcess(const std::string& program, const std::vector<std::string>& args) {
  const ProcessCall call{program, args};
  if (Handler())
    Handler()(call);
  else
    SpawnProcess(call);
}

ProcessHandler SetProcessHandler(ProcessHandler h) {
  ProcessHandler previous = std::move(Handler());
  Handler() = std::move(h);
  return previous;
}

ProcessRecorder::ProcessRecorder() {
  previous_ = SetProcessHandler([this](const ProcessCall& c) {
    if (fail) Raise(errFileNotFound, ErrorDescription(errFileNotFound) + " : " + c.program);
    calls.push_back(c);
  });
}

ProcessRecorder::~ProcessRecorder() { SetProcessHandler(std::move(previous_)); }

}  // namespace rt
