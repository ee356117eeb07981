// The application: open documents, the active one, preferences and notifications.
#include <OSD.hxx>
#include <Standard_Failure.hxx>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "cad/cad_internal.h"
#include "cad/open_faults.h"
#include "runtime/absolute_path.h"
#include "runtime/errors.h"
#include "runtime/paths.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

// Load errors, as the host reports them.
constexpr int kGenericError = 1;
constexpr int kFileNotFound = 2;
constexpr int kInvalidFileType = 1024;

// User preference toggles of our own: STL output options.
constexpr int kFirstToggle = 69;

bool SameText(const std::string& a, const std::string& b) { return rt::SameNameIgnoringCase(a, b); }

// Open CASCADE's failures as an internal error with the failure's kind and text.
bool TranslateFailure(const std::exception_ptr& p, rt::RuntimeError& out) {
  try {
    std::rethrow_exception(p);
  } catch (const Standard_Failure& f) {
    const char* text = f.GetMessageString();
    std::string what = f.DynamicType()->Name();
    if (text && *text) what += std::string(" : ") + text;
    out = rt::RuntimeError(rt::errInternal, rt::ErrorDescription(rt::errInternal) + " (" + what + ")");
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void CatchLibraryFailures() {
  rt::AddErrorTranslator(&TranslateFailure);
  // Signals become Open CASCADE failures only where nothing else (a sanitizer, a debugger)
  // already handles them; floating-point traps stay off, as the computations expect NaN.
  OSD::SetSignal(OSD_SignalMode_SetUnhandled, Standard_False);
}

int Notify::Connect(std::function<void()> f) {
  handlers_.emplace_back(next_, std::move(f));
  return next_++;
}

void Notify::Disconnect(int id) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == id; }),
                  handlers_.end());
}

void Notify::Fire() const {
  const auto copy = handlers_;  // a handler may disconnect itself
  for (const auto& h : copy) h.second();
}

std::string WindowsPath(const std::string& nativePath) {
  std::string s = nativePath;
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// Absolute once, here: a document opened by a relative path (a window started in another folder)
// would otherwise name its files relative to a folder that is no longer the current one.
std::string NativeOf(const std::string& path) { return rt::AbsoluteNativePath(path).string(); }

std::string LowerExt(const std::string& nativePath) {
  std::string e = fs::path(nativePath).extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

std::shared_ptr<MathTransform> MathUtility::MakeTransform(const std::vector<double>& values) const {
  Xform::From(values);  // checks the count and the scale
  std::vector<double> v(values.begin(), values.begin() + std::min<size_t>(16, values.size()));
  v.resize(16, 0.0);
  return std::make_shared<MathTransform>(v);
}

Application::Application() { rt::AddErrorTranslator(&TranslateFailure); }

namespace {
// Kept beside the applications rather than in them, one list per application. Never destroyed:
// an application that outlives the statics (one held by another static) still erases its own.
std::map<const Application*, std::vector<std::string>>& FaultLists() {
  static auto* lists = new std::map<const Application*, std::vector<std::string>>;
  return *lists;
}
}  // namespace

std::vector<std::string>& OpenFaults(const Application& app) { return FaultLists()[&app]; }

Application::~Application() {
  FaultLists().erase(this);
  DestroyNotify.Fire();
  for (auto& d : docs_) d->life_->closed = true;
  std::error_code ec;
  if (!staging_.empty()) fs::remove_all(staging_, ec);
}

std::string Application::StagingFolder() {
  std::error_code ec;
  if (!staging_.empty() && fs::is_directory(staging_, ec)) return staging_;
  std::string pattern = (fs::temp_directory_path(ec) / "ardel-step-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) rt::Raise(rt::errPathFileAccess, "dossier temporaire impossible à créer");
  staging_ = pattern;
  return staging_;
}

bool Application::InStagingFolder(const std::string& nativePath) const {
  return !staging_.empty() && fs::path(nativePath).parent_path() == fs::path(staging_);
}

std::shared_ptr<ModelDoc> Application::ActiveDoc() const { return active_; }

bool Application::GetUserPreferenceToggle(int pref) const {
  if (pref < kFirstToggle || pref >= kFirstToggle + 4) {
    const auto it = other_toggles_.find(pref);
    return it != other_toggles_.end() && it->second;
  }
  return toggles_[pref - kFirstToggle];
}

void Application::SetUserPreferenceToggle(int pref, bool value) {
  if (pref < kFirstToggle || pref >= kFirstToggle + 4) {
    other_toggles_[pref] = value;
    return;
  }
  toggles_[pref - kFirstToggle] = value;
}

void Application::Activate(const std::shared_ptr<ModelDoc>& d) {
  if (active_ == d) return;
  active_ = d;
  ActiveModelDocChangeNotify.Fire();
}

std::shared_ptr<PartDoc> Application::NewPart() {
  auto d = std::make_shared<PartDoc>(this);
  d->untitled_ = "Pièce" + std::to_string(++untitled_parts_);
  docs_.push_back(d);
  Activate(d);
  return d;
}

std::shared_ptr<AssemblyDoc> Application::NewAssembly() {
  auto d = std::make_shared<AssemblyDoc>(this);
  d->untitled_ = "Assemblage" + std::to_string(++untitled_assemblies_);
  docs_.push_back(d);
  Activate(d);
  return d;
}

std::shared_ptr<ModelDoc> Application::FindOpen(const std::string& nativePath) const {
  for (const auto& d : docs_)
    if ((!d->path_.empty() && d->path_ == nativePath) || (!d->source_.empty() && d->source_ == nativePath)) return d;
  return nullptr;
}

std::shared_ptr<ModelDoc> Application::Load(const std::string& nativePath, int type, std::string& fault) {
  if (auto d = FindOpen(nativePath)) return d;
  auto d = ReadDocFile(*this, nativePath, type, fault);
  if (d) docs_.push_back(d);
  return d;
}

std::shared_ptr<ModelDoc> Application::OpenDoc3(const std::string& path, int type, bool, bool, bool, bool,
                                                int& errors) {
  errors = 0;
  OpenFaults(*this).clear();
  const std::string native = NativeOf(path);
  if (auto d = FindOpen(native)) {
    d->opened_by_user_ = true;
    Activate(d);
    return d;
  }
  auto fail = [&](int code, const std::string& why) -> std::shared_ptr<ModelDoc> {
    errors = code;
    last_error_ = native + " : " + why;
    return nullptr;
  };
  std::error_code ec;
  if (!fs::is_regular_file(native, ec)) return fail(kFileNotFound, "fichier introuvable");
  const std::string ext = LowerExt(native);
  if (ext == ".step" || ext == ".stp") {
    // A part or an assembly, as the file holds it.
    if (type != 1 && type != 2) return fail(kInvalidFileType, "type de document incorrect");
    std::string fault;
    auto d = ImportStepFile(*this, native, fault);
    if (!d) return fail(kGenericError, fault);
    docs_.push_back(d);
    Activate(d);
    return d;
  }
  std::string fault;
  const size_t before = docs_.size();
  auto d = ReadDocFile(*this, native, type, fault);
  if (!d) {
    // Nothing stays open: parts loaded for a failed assembly go too.
    while (docs_.size() > before) {
      docs_.back()->life_->closed = true;
      docs_.pop_back();
    }
    return fail(fault.rfind("type", 0) == 0 ? kInvalidFileType : kGenericError, fault);
  }
  if (!fault.empty()) last_error_ = native + " : " + fault;  // opened with a fault
  docs_.push_back(d);
  Activate(d);
  return d;
}

std::shared_ptr<ModelDoc> Application::ActivateDoc2(const std::string& pathOrTitle, bool, int& errors) {
  errors = 0;
  const std::string native = NativeOf(pathOrTitle);
  for (const auto& d : docs_) {
    if ((!d->path_.empty() && d->path_ == native) || SameText(d->Title(), pathOrTitle)) {
      d->opened_by_user_ = true;
      Activate(d);
      return d;
    }
  }
  errors = kGenericError;
  return nullptr;
}

bool Application::UsedByAnAssembly(const std::shared_ptr<ModelDoc>& d) const {
  for (const auto& other : docs_) {
    auto a = std::dynamic_pointer_cast<AssemblyDoc>(other);
    if (!a || other == d) continue;
    for (const auto& c : a->AllComponents())
      if (c->doc_ == d) return true;
  }
  return false;
}

void Application::Close(std::shared_ptr<ModelDoc> d) {
  auto it = std::find(docs_.begin(), docs_.end(), d);
  if (it == docs_.end()) return;
  if (UsedByAnAssembly(d)) {
    // An open assembly still shows it: it stays loaded, no longer the user's.
    d->opened_by_user_ = false;
  } else {
    docs_.erase(it);
    d->life_->closed = true;
    d->DestroyNotify.Fire();
  }
  // Parts that were loaded only for assemblies go when no open assembly uses them.
  for (bool again = true; again;) {
    again = false;
    for (auto jt = docs_.begin(); jt != docs_.end(); ++jt) {
      auto doc = *jt;
      if (doc->opened_by_user_) continue;
      if (!UsedByAnAssembly(doc)) {
        docs_.erase(jt);
        doc->life_->closed = true;
        doc->DestroyNotify.Fire();
        again = true;
        break;
      }
    }
  }
  if (active_ == d) {
    std::shared_ptr<ModelDoc> next;
    for (auto rit = docs_.rbegin(); rit != docs_.rend(); ++rit)
      if ((*rit)->opened_by_user_) {
        next = *rit;
        break;
      }
    active_ = next;
    ActiveModelDocChangeNotify.Fire();
  }
}

bool Application::CloseDocument(const std::string& pathOrTitle) {
  const std::string native = NativeOf(pathOrTitle);
  for (auto d : docs_) {
    if ((!d->path_.empty() && d->path_ == native) || SameText(d->Title(), pathOrTitle)) {
      Close(d);
      return true;
    }
  }
  return false;
}

}  // namespace cad
