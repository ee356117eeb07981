// ardelstep: the STEP translator of the CAD host, run in a child process of its own so that a
// file that makes Open CASCADE's reader fail, loop or crash never takes the host down.
//   ardelstep <STEP file> <result folder>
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
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <XSControl_WorkSession.hxx>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  // Never freed, as the rest (see step_document.cpp).
  STEPControl_Reader& reader = *new STEPControl_Reader;
  if (reader.ReadFile(step.c_str()) != IFSelect_RetDone) throw Refusal{"le lecteur STEP refuse le fichier"};
  const std::string why = module.Entry()(reader.WS()->Model().get(), step.c_str(), out.c_str());
  if (!why.empty()) throw Refusal{why};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "ardelstep <fichier STEP> <dossier du résultat>\n";
    return kRefused;
  }
  const fs::path out = argv[2];
  std::string why;
  Module module(argv[0]);
  try {
    Translate(argv[1], out, module);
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
