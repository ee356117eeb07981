// ardelstep: the STEP translator of the CAD host, run in a child process of its own so that a
// file that makes Open CASCADE's reader fail, loop or crash never takes the host down.
//   ardelstep <STEP file> <result folder>
//   ardelstep --attendre      started ahead: loads what it needs, then reads the STEP file's
//                             path and the result folder's from its standard input, each ended
//                             by a NUL byte; nothing there (the host gone) ends it quietly
// Exit code 0: the folder holds "structure.txt" and one B-rep file per distinct part. Exit code 2:
// refused, the reason in "refus.txt" (UTF-8, one line). Anything else (a crash) is a failure
// the host reports itself. What the reader prints goes to the standard output, which the host
// keeps in its log.
//
// structure.txt, one record per line, names last (they may hold blanks):
//   part <i> <file> <name>                      a distinct part, its B-rep file
//   assembly <i> <name>                         an assembly or sub-assembly
//   component <assembly i> part|assembly <i> <12 values> <name>
//                                               an instance: rotation rows then translation
//                                               (metres), p' = p.R + t, as the host keeps it
//   root part|assembly <i>
//
// This program checks the file's text and reads it; the rest (step_document.h) is a module
// beside it, loaded meanwhile on a thread of its own.
#include <IFSelect_WorkLibrary.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Protocol.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Controller.hxx>
#include <Standard_Failure.hxx>
#include <XSControl_Controller.hxx>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <thread>

#include "step_document.h"
#include "step_precheck.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRefused = 2;
constexpr const char* kModule = "libardelstep_document.so";

struct Refusal {
  std::string why;
};

// A plain file's text mapped from the system's cache rather than copied: the check below reads
// a file of a few megabytes once, and a fresh copy of it costs more than that reading.
class MappedFile {
public:
  explicit MappedFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (p == MAP_FAILED) return;
    data_ = p;
    size_ = static_cast<size_t>(st.st_size);
  }
  ~MappedFile() {
    if (data_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool Mapped() const { return data_ != nullptr; }
  std::string_view Text() const { return {static_cast<const char*>(data_), size_}; }

private:
  int fd_ = -1;
  void* data_ = nullptr;
  size_t size_ = 0;
};

// The module, from the folder of this program, loaded on a thread of its own from the start.
class Module {
public:
  explicit Module(const char* argv0)
      : loading_([this, argv0] {
          std::error_code ec;
          fs::path self = fs::read_symlink("/proc/self/exe", ec);
          if (ec) self = fs::absolute(argv0, ec);
          const fs::path path = self.parent_path() / kModule;
          handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
          if (!handle_) error_ = ::dlerror();
        }) {}
  ~Module() {
    if (loading_.joinable()) loading_.join();
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  StepDocumentEntry Entry() {
    loading_.join();
    void* entry = handle_ ? ::dlsym(handle_, kStepDocumentEntry) : nullptr;
    if (!entry) throw Refusal{"traducteur incomplet : " + (handle_ ? std::string(kStepDocumentEntry) + " absent" : error_)};
    return reinterpret_cast<StepDocumentEntry>(entry);
  }

private:
  void* handle_ = nullptr;
  std::string error_;
  std::thread loading_;  // last: starts once the rest is made
};

// The STEP reader's set-up, in metres as the host keeps its parts.
void ReadyReader() {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
}

void Translate(const std::string& step, const fs::path& out, Module& module) {
  const MappedFile mapped(step);
  std::string read;
  if (!mapped.Mapped()) {
    // Empty, not a plain file, or not mappable: read as a stream.
    std::ifstream f(step, std::ios::binary);
    if (!f) throw Refusal{"fichier illisible"};
    std::stringstream ss;
    ss << f.rdbuf();
    read = ss.str();
  }
  const std::string_view text = mapped.Mapped() ? mapped.Text() : std::string_view(read);
  if (const std::string why = stepcheck::Refusal(text); !why.empty()) throw Refusal{why};

  ReadyReader();
  // The file's entities, read as the reader's session reads them (the session itself is the
  // module's: making one twice costs more than the reading's first steps).
  const Handle(XSControl_Controller) norm = XSControl_Controller::Recorded("STEP");
  Handle(Interface_InterfaceModel) model;
  int status = 1;
  try {
    status = norm->WorkLibrary()->ReadFile(step.c_str(), model, norm->Protocol());
  } catch (const Standard_Failure& e) {
    Message_Messenger::StreamBuffer sout = Message::SendInfo();
    sout << "    ****    Interruption ReadFile par Exception :   ****\n" << e.GetMessageString() << "\n    Abandon" << std::endl;
  }
  if (status != 0 || model.IsNull()) throw Refusal{"le lecteur STEP refuse le fichier"};
  const std::string why = module.Entry()(model.get(), step.c_str(), out.c_str());
  if (!why.empty()) throw Refusal{why};
}

// The request of a translator started ahead: the two paths, each ended by a NUL byte. False
// when there is none (the host went, or gave nothing); a request that is not two paths is
// refused.
bool Request(std::string& step, std::string& out) {
  std::string in;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) in.append(buffer, n);
  if (in.empty()) return false;
  const size_t a = in.find('\0');
  const size_t b = a == std::string::npos ? a : in.find('\0', a + 1);
  if (a == 0 || b == std::string::npos || b == a + 1 || b + 1 != in.size()) throw Refusal{"demande illisible"};
  step = in.substr(0, a);
  out = in.substr(a + 1, b - a - 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ahead = argc == 2 && std::string_view(argv[1]) == "--attendre";
  if (argc != 3 && !ahead) {
    std::cerr << "ardelstep <fichier STEP> <dossier du résultat>\n";
    return kRefused;
  }
  Module module(argv[0]);
  std::string step = ahead ? std::string() : argv[1];
  std::string folder = ahead ? std::string() : argv[2];
  if (ahead) {
    // What every file needs, made while the host has none to give yet.
    ReadyReader();
    try {
      if (!Request(step, folder)) std::_Exit(0);
    } catch (const Refusal& r) {
      std::cout << "refus : " << r.why << "\n";
      std::cout.flush();
      std::_Exit(kRefused);
    }
  }
  const fs::path out = folder;
  std::string why;
  try {
    Translate(step, out, module);
    // Nothing more to do: no destructors (see step_document.cpp).
    std::cout.flush();
    std::_Exit(0);
  } catch (const Refusal& r) {
    why = r.why;
  } catch (const Standard_Failure& e) {
    why = std::string("erreur du lecteur STEP : ") + e.GetMessageString();
  } catch (const std::exception& e) {
    why = e.what();
  }
  std::ofstream f(out / "refus.txt", std::ios::binary);
  f << why << "\n";
  std::cout << "refus : " << why << "\n";
  return kRefused;
}
