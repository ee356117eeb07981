// The host steps a person takes before the CAM commands: a new assembly, its components (part
// and assembly documents, STEP files), its coordinate systems, and saving under a new path.
#include <filesystem>
#include <map>

#include "cad/open_faults.h"
#include "host/Host.h"
#include "host/SaveLock.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/absolute_path.h"
#include "runtime/paths.h"
#include "runtime/userfiles.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "ARDEL";

bool IsStep(const std::string& nativePath) {
  std::string e = fs::path(nativePath).extension().string();
  for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e == ".step" || e == ".stp";
}

// The work origins are numbered as the controls number them: G54, G55, ...
constexpr int kFirstOrigin = 54;

}  // namespace

std::shared_ptr<cad::AssemblyDoc> Host::ActiveAssembly(const std::string& what) {
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app_->ActiveDoc());
  if (!a) rt::MsgBox(what + "\r\nAucun assemblage actif", rt::vbExclamation, kTitle);
  return a;
}

std::shared_ptr<cad::AssemblyDoc> Host::NewAssembly() {
  auto a = app_->NewAssembly();
  Log("new assembly: " + a->Title());
  ContextOf(a);
  ActiveChanged();
  return a;
}

bool Host::SaveAs(const std::shared_ptr<cad::ModelDoc>& doc, const std::string& path) {
  if (!doc) return false;
  // Names are matched without regard to case ("EXEMPLE.sldasm" is the file "exemple.SLDASM"),
  // but which file the name is, is decided again under the lock: another window may be writing
  // it under another spelling at this very moment.
  const std::string asGiven = rt::AbsoluteNativePath(path).string();
  auto ctx = ContextOf(doc);
  auto model = ctx ? ctx->Model() : nullptr;
  std::string native, vek;
  std::error_code ec;
  // The files the new path would replace.
  auto takenNow = [&] {
    std::vector<std::string> taken;
    if (native != doc->path_ && fs::exists(native, ec)) taken.push_back(native);
    if (model && vek != rt::NativePath(ctx->VekPath()).string() && fs::exists(vek, ec)) taken.push_back(vek);
    return taken;
  };
  // The name matched, the check and the renames under the lock every save of that name takes,
  // in any case: two windows saving onto one name at the same moment are one after the other,
  // and the second finds the first's files and asks. The lock is not held while a box waits for
  // its answer: the files are found and checked again once it is taken back, and asked about
  // again only if they changed since the answer.
  std::map<std::string, rt::FileStamp> accepted;
  SaveLock lock(asGiven);
  for (;;) {
    lock.Take();
    native = rt::NativePath(asGiven).string();
    vek = model ? rt::NativePath(VekPathOf(native)).string() : "";
    const std::vector<std::string> taken = takenNow();
    bool asked = true;
    for (const auto& f : taken) asked = asked && accepted.count(f) && accepted[f] == rt::StampOf(f);
    if (asked) break;
    lock.Release();
    if (!AskReplace(taken, "existe déjà", "existent déjà")) return false;
    accepted.clear();
    for (const auto& f : taken) accepted[f] = rt::StampOf(f);
  }
  try {
    // The assembly and its CAM document: both written, or neither.
    rt::StagedFiles files;
    doc->StageSave(files, native);
    if (model) model->StageSave(vek, files);
    if (!files.Commit(ec)) rt::Raise(rt::errPathFileAccess, native + " : enregistrement impossible (" + ec.message() + ")");
    if (ctx) {
      ctx->VekPath(VekPathOf(doc->path_));
      if (model) {
        ctx->ClearModified();
        ctx->VekStamp(rt::StampOf(vek));
      }
    }
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::MsgBox(doc->Title() + "\r\n" + (r ? r->Description : std::string(e.what())), rt::vbCritical, kTitle);
    return false;
  }
  Log("saved as: " + doc->path_);
  ActiveChanged();
  return true;
}

std::shared_ptr<cad::Component> Host::InsertComponent(const std::string& path) {
  auto a = ActiveAssembly("Insérer un composant");
  if (!a) return nullptr;
  std::string native = rt::AbsoluteNativePath(path).string();
  std::error_code ec;
  if (!fs::is_regular_file(native, ec)) {
    rt::MsgBox(native + " : fichier introuvable", rt::vbCritical, kTitle);
    return nullptr;
  }
  if (IsStep(native)) {
    // The document of the STEP file (a part, or an assembly with its parts), under its own name
    // beside the assembly; a file there, in any case, is never replaced. An assembly not saved
    // yet has no folder: they wait in ours, and saving it moves them beside it.
    const fs::path folder = a->path_.empty() ? fs::path(app_->StagingFolder()) : fs::path(a->path_).parent_path();
    std::shared_ptr<cad::ModelDoc> open;
    for (const auto& d : app_->docs_)
      if (d->source_ == native && !d->path_.empty() && fs::path(d->path_).parent_path() == folder) open = d;
    std::string part;
    if (open) {
      part = open->path_;  // inserted before: the same document again
    } else {
      std::string why;
      cad::OpenFaults(*app_).clear();
      auto doc = cad::ImportStepFile(*app_, native, why, folder.string());
      if (!doc) {
        rt::MsgBox(native + " : " + why, rt::vbCritical, kTitle);
        Log("insert failed: " + native);
        return nullptr;
      }
      part = cad::FreeDocumentPath(folder.string(), fs::path(native).stem().string(),
                                   doc->GetType() == 1 ? ".sldprt" : ".SLDASM");
      if (doc->SaveAs2(part, 0, false, true) != 0) {
        rt::MsgBox(part + " : enregistrement impossible", rt::vbCritical, kTitle);
        return nullptr;
      }
      // Open for the assembly, as its parts are, so that inserting the file again finds it.
      doc->opened_by_user_ = false;
      app_->docs_.push_back(doc);
      // Inserted without the components whose solid could not be built: each one named.
      TellPartsLeftOut(native, cad::OpenFaults(*app_));
    }
    native = part;
  }
  std::shared_ptr<cad::Component> c;
  Guarded("Insérer un composant", [&] {
    const auto added = a->AddComponents({native}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    c = added.empty() ? nullptr : added.front();
  });
  if (!c) {
    std::string why = app_->LastError();
    if (why.empty()) why = native;
    rt::MsgBox(why, rt::vbCritical, kTitle);
    return nullptr;
  }
  Log("inserted: " + c->Name());
  // An assembly whose parts, at any depth, could not be read is shown without them: named as
  // when it is opened, whether it was read now or was already open.
  TellPartsLeftOut(native, cad::PartsLeftOut(*c));
  a->EditRebuild();
  ActiveChanged();
  return c;
}

std::string Host::NextCoordSysName(const std::shared_ptr<cad::AssemblyDoc>& a) const {
  for (int n = kFirstOrigin;; ++n) {
    const std::string name = "G" + std::to_string(n);
    bool used = false;
    if (a)
      for (const auto& s : a->systems_) used = used || s->name == name;
    if (!used) return name;
  }
}

bool Host::InsertCoordSys(const std::string& name, const std::shared_ptr<cad::Component>& comp,
                          const std::vector<double>& origin, const std::vector<double>& xAxis,
                          const std::vector<double>& yAxis) {
  auto a = ActiveAssembly("Insérer un système de coordonnées");
  if (!a) return false;
  if (name.empty()) {
    rt::MsgBox("Le système de coordonnées doit avoir un nom", rt::vbExclamation, kTitle);
    return false;
  }
  for (const auto& s : a->systems_) {
    if (s->name != name) continue;
    rt::MsgBox("Un système de coordonnées nommé " + name + " existe déjà", rt::vbExclamation, kTitle);
    return false;
  }
  bool done = false;
  Guarded("Insérer un système de coordonnées", [&] {
    done = a->AddCoordinateSystem(name, comp, origin, xAxis, yAxis) != nullptr;
  });
  if (!done) return false;
  Log("coordinate system: " + name);
  a->GraphicsRedraw2();
  if (onDocumentsChanged) onDocumentsChanged();
  RequestTreeChange();
  return true;
}

}  // namespace host
