#include "host/Host.h"

#include <QTimer>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <filesystem>
#include <utility>
#include <map>
#include <cmath>

#include "cad/steprun/step_process.h"
#include "cad/open_faults.h"
#include "host/SaveLock.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/absolute_path.h"
#include "runtime/paths.h"
#include "wire/Lintra.h"

namespace host {

namespace {

class HostAddIns : public IDMAddIns {
public:
  explicit HostAddIns(Host* h) : host_(h) {}
  std::shared_ptr<IDMDocContext> CurrentContext() const override { return host_->CurrentContext(); }

private:
  Host* host_;
};

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int TypeOfPath(const std::string& path) {
  const std::string l = Lower(path);
  auto ends = [&](const std::string& e) { return l.size() >= e.size() && l.compare(l.size() - e.size(), e.size(), e) == 0; };
  if (ends(".sldasm")) return 2;
  if (ends(".slddrw")) return 3;
  return 1;
}

double PositionValue(const std::string& pos) {
  // from_chars never looks at the locale: under a decimal comma stod would read "1.5" as 1.
  size_t i = pos.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return 1e9;
  if (pos[i] == '+') ++i;
  double v = 0;
  const auto r = std::from_chars(pos.data() + i, pos.data() + pos.size(), v);
  return r.ec == std::errc() ? v : 1e9;
}

std::string Describe(const std::exception& e) {
  if (auto r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

}  // namespace

std::string VekPathOf(const std::string& nativeAssemblyPath) {
  std::string p = nativeAssemblyPath;
  const size_t slash = p.find_last_of('/');
  const size_t dot = p.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
  return p + ".Vek";
}

std::vector<cad::ScenePolyline> DisplayListPolylines(const ModeleDocument& doc) {
  std::vector<cad::ScenePolyline> out;
  const auto& list = *doc.colAffichage;
  for (long i = 1; i <= list.Count(); ++i) {
    const auto& wire = list.Item(i);
    if (!wire) continue;
    long colour = 0x0000FF;  // red, the library's default
    if (auto d = wire->Display()) {
      const auto c = d->Color();
      auto byte = [](double v) { return static_cast<long>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      colour = byte(c[0]) | (byte(c[1]) << 8) | (byte(c[2]) << 16);
    }
    // The recorded standard plane names the plane the wire was built in: the lathe's ZX plane
    // (0, pi/2, pi/2) for turning wires, built as (radius, 0, axial), which is the turned
    // part's own XZ plane; the XY plane (0, 0, 0) for the others. The library never moves the
    // geometry for it, so both kinds already lie in the part's frame and are drawn as they are.
    // A wire that cannot be sampled is left out; the others are drawn.
    std::vector<std::vector<lintra::XYZ>> chains;
    try {
      chains = wire->Sample(5e-4);
    } catch (const std::exception&) {
      continue;
    }
    for (const auto& chain : chains) {
      cad::ScenePolyline pl;
      pl.colour = colour;
      pl.points.reserve(chain.size() * 3);
      for (const auto& p : chain) pl.points.insert(pl.points.end(), {p.x, p.y, p.z});
      out.push_back(std::move(pl));
    }
  }
  return out;
}

// ---- context ---------------------------------------------------------------------------------

DocContext::~DocContext() {
  if (model_) model_->OnMiseAJour = nullptr;  // the document may outlive its context
}

void DocContext::Attach(const std::shared_ptr<ModeleDocument>& m) {
  if (model_ && model_ != m) model_->OnMiseAJour = nullptr;
  model_ = m;
  if (model_) {
    model_->OnMiseAJour = [this] {
      modified_ = true;
      host_->RequestTreeChange();
      if (host_->onRedraw) host_->onRedraw();
    };
  }
}

void DocContext::Model(const std::shared_ptr<ModeleDocument>& m) {
  Attach(m);
  modified_ = true;  // a new document to save with the assembly
  auto d = doc_.lock();
  if (d && d == host_->app_->ActiveDoc()) {
    host_->shown_ = host_->TreeOf(*this);
    host_->BindTree(m);
  }
}

// ---- host --------------------------------------------------------------------------------------

Host::Host() : app_(std::make_shared<cad::Application>()), addIns_(std::make_shared<HostAddIns>(this)) {
  activeWatch_ = app_->ActiveModelDocChangeNotify.Connect([this] { ActiveChanged(); });
  // STEP files are translated in a child process; what it prints goes to the log.
  cad::InstallDefaultStepTranslator();
  app_->step_printing_ = [this](const std::string& line) { Log("STEP : " + line); };
  LoadSnapIns();
  // The tree shown while no assembly is: the first assembly shown takes it.
  spare_ = shown_ = MakeTree();
  RefreshEnabled();
}

std::shared_ptr<ITreeControl> Host::MakeTree() {
  std::shared_ptr<ITreeControl> t;
  if (!IsRegistered(kTreeControlProgId)) return t;
  Guarded("Arbre", [this, &t] {
    auto made = CreateObjectAs<ITreeControl>(kTreeControlProgId);
    made->Param1(addIns_);
    made->Param2(app_);
    if (!param3Given_) made->Param3(app_);  // once, to the CAD application
    param3Given_ = true;
    t = made;
  });
  return t;
}

std::shared_ptr<ITreeControl> Host::TreeOf(DocContext& ctx) {
  if (!ctx.tree_) ctx.tree_ = spare_ ? std::exchange(spare_, nullptr) : MakeTree();
  return ctx.tree_;
}

std::vector<std::shared_ptr<ITreeControl>> Host::Trees() const {
  std::vector<std::shared_ptr<ITreeControl>> out;
  auto add = [&out](const std::shared_ptr<ITreeControl>& t) {
    if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  add(shown_);
  add(spare_);
  for (const auto& [key, ctx] : contexts_) add(ctx->tree_);
  return out;
}

Host::~Host() {
  // The application may outlive the host (a command kept it): leave no call into it behind.
  app_->ActiveModelDocChangeNotify.Disconnect(activeWatch_);
  for (auto& [key, w] : watched_)
    if (auto d = w.doc.lock()) d->SetDisplayProvider(nullptr);
  while (!watched_.empty()) Unwatch(watched_.begin()->first);
  contexts_.clear();
  app_.reset();
}

void Host::Log(const std::string& line) { log.push_back(line); }

void Host::LoadSnapIns() {
  for (const auto& e : RegisteredClasses()) {
    if (!e.snapIn) continue;
    Guarded(e.progid, [&] {
      SnapInSlot s;
      s.progid = e.progid;
      s.snapIn = CreateObjectAs<IDMSnapIn>(e.progid);
      s.text = s.snapIn->GetMenuText();
      s.tip = s.snapIn->GetMessageText();
      s.position = s.snapIn->GetToolbarPos();
      snapIns_.push_back(std::move(s));
    });
  }
  std::stable_sort(snapIns_.begin(), snapIns_.end(), [](const SnapInSlot& a, const SnapInSlot& b) {
    return PositionValue(a.position) < PositionValue(b.position);
  });
}

void Host::Guarded(const std::string& what, const std::function<void()>& call) {
  std::string fault;
  try {
    call();
    return;
  } catch (const std::exception& e) {
    fault = Describe(e);
  } catch (...) {
    fault = "exception inconnue";
  }
  Log("fault: " + what + ": " + fault);
  rt::MsgBox(what + "\r\n" + fault, rt::vbCritical, "ERREUR ARDEL");
}

std::shared_ptr<DocContext> Host::ContextOf(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc || doc->GetType() != 2) return nullptr;
  // Entries are keyed by address: one left by a document closed behind the host goes.
  auto det = detached_.find(doc.get());
  if (det != detached_.end()) {
    if (det->second.lock() == doc) return nullptr;
    detached_.erase(det);
  }
  auto it = contexts_.find(doc.get());
  if (it != contexts_.end()) {
    if (it->second->Of(doc)) return it->second;
    contexts_.erase(it);
  }
  auto ctx = std::make_shared<DocContext>(this, doc, doc->path_.empty() ? "" : VekPathOf(doc->path_));
  contexts_[doc.get()] = ctx;
  if (!ctx->VekPath().empty()) ctx->VekStamp(rt::StampOf(rt::NativePath(ctx->VekPath())));
  if (!ctx->VekPath().empty() && std::filesystem::exists(ctx->VekPath())) {
    auto m = std::make_shared<ModeleDocument>();
    try {
      m->Charger(ctx->VekPath());
      ctx->VekStamp(rt::StampOf(rt::NativePath(ctx->VekPath())));
      ctx->Attach(m);
    } catch (const std::exception& e) {
      // The assembly stays open, without a model.
      rt::MsgBox(ctx->VekPath() + "\r\n" + Describe(e), rt::vbCritical, "ARDEL");
    }
  }
  std::weak_ptr<DocContext> weak = ctx;
  doc->SetDisplayProvider([weak] {
    auto c = weak.lock();
    auto m = c ? c->Model() : nullptr;
    return m ? DisplayListPolylines(*m) : std::vector<cad::ScenePolyline>{};
  });
  return ctx;
}

std::shared_ptr<IDMDocContext> Host::CurrentContext() { return ContextOf(app_->ActiveDoc()); }

void Host::DetachContext(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc) return;
  detached_[doc.get()] = doc;
  contexts_.erase(doc.get());
  doc->SetDisplayProvider(nullptr);
}

std::shared_ptr<cad::ModelDoc> Host::Open(const std::string& path) {
  std::string native = rt::NativePath(path).string();
  // A CAM document opens with the assembly it lies beside ("<assembly>.Vek"), which loads it.
  if (const std::string l = Lower(native); l.size() > 4 && l.compare(l.size() - 4, 4, ".vek") == 0)
    native = rt::NativePath(native.substr(0, native.size() - 4) + ".SLDASM").string();
  int errors = 0;
  auto doc = app_->OpenDoc3(native, TypeOfPath(native), false, false, false, true, errors);
  if (!doc) {
    std::string fault = app_->LastError();
    if (fault.empty()) fault = native;
    rt::MsgBox(fault, rt::vbCritical, "ARDEL");
    Log("open failed: " + native);
    return nullptr;
  }
  // Opened, but not whole: each part left out is named, and what is shown without it; the parts
  // of sub-assemblies already open (loaded by another assembly, or inserted) as well.
  std::vector<std::string> leftOut = cad::OpenFaults(*app_);
  for (const auto& f : cad::PartsLeftOut(*doc)) leftOut.push_back(f);
  TellPartsLeftOut(rt::AbsoluteNativePath(native).string(), leftOut);
  ContextOf(doc);
  ActiveChanged();
  return doc;
}


void Host::TellPartsLeftOut(const std::string& file, const std::vector<std::string>& parts) {
  if (parts.empty()) return;
  std::vector<std::string> seen;
  std::string text = file + "\r\nPièces illisibles, laissées de côté (l'assemblage est affiché sans elles) :";
  for (const auto& f : parts) {
    if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
    seen.push_back(f);
    text += "\r\n" + f;
    Log("part left out: " + f);
  }
  rt::MsgBox(text, rt::vbExclamation, "ARDEL");
}

bool Host::AskReplace(const std::vector<std::string>& files, const std::string& one, const std::string& many) {
  if (files.empty()) return true;
  std::string text;
  if (files.size() == 1) {
    text = files[0] + " " + one + ".\r\nLe remplacer ?";
  } else {
    for (const auto& f : files) text += f + "\r\n";
    text += many + ".\r\nLes remplacer ?";
  }
  if (rt::MsgBox(text, rt::vbYesNo + rt::vbQuestion + rt::vbDefaultButton2, "ARDEL") == rt::vbYes) return true;
  Log("not replaced: " + files[0]);
  return false;
}

bool Host::Save(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc) return false;
  try {
    auto ctx = ContextOf(doc);
    auto model = ctx ? ctx->Model() : nullptr;
    std::string vek;
    if (model) vek = rt::NativePath(ctx->VekPath()).string();
    // Another window on the same document, or another program, saved since these were read.
    auto changedOnDisk = [&] {
      std::vector<std::string> changed = doc->ChangedOnDisk();
      if (model) {
        const rt::FileStamp now = rt::StampOf(vek);
        if (now.exists && now != ctx->VekStamp()) changed.push_back(vek);
      }
      return changed;
    };
    // The check and the renames under one lock beside the document: two windows saving at the
    // same moment are one after the other, and the second sees the first's files and asks. The
    // lock is not held while a box waits for its answer: the files are checked again once it is
    // taken back, and asked about again only if they changed since the answer.
    std::map<std::string, rt::FileStamp> accepted;
    SaveLock lock(doc->path_);
    for (;;) {
      lock.Take();
      const std::vector<std::string> changed = changedOnDisk();
      bool asked = true;
      for (const auto& f : changed) asked = asked && accepted.count(f) && accepted[f] == rt::StampOf(f);
      if (asked) break;
      lock.Release();
      if (!AskReplace(changed, "a été modifié depuis son ouverture (par une autre fenêtre ou un autre programme)",
                      "ont été modifiés depuis leur ouverture (par une autre fenêtre ou un autre programme)"))
        return false;
      accepted.clear();
      for (const auto& f : changed) accepted[f] = rt::StampOf(f);
    }
    // The assembly, its changed parts and its CAM document: all replaced, or none.
    rt::StagedFiles files;
    doc->StageSave(files);
    if (model) model->StageSave(vek, files);
    std::error_code ec;
    if (!files.Commit(ec)) rt::Raise(rt::errPathFileAccess, "Enregistrement impossible : " + ec.message());
    if (model) {
      ctx->ClearModified();
      ctx->VekStamp(rt::StampOf(vek));
    }
    return true;
  } catch (const std::exception& e) {
    rt::MsgBox(doc->Title() + "\r\n" + Describe(e), rt::vbCritical, "ARDEL");
    return false;
  }
}

bool Host::Changed(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc) return false;
  auto it = contexts_.find(doc.get());
  if (it != contexts_.end() && it->second->Of(doc) && it->second->Model() && it->second->Modified()) return true;
  // An assembly's own changes; parts and drawings are not asked about (as before).
  if (doc->GetType() != 2) return false;
  if (doc->dirty_) return true;
  // A part changed inside the assembly (a face named) is saved with it, and lost with it.
  if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc))
    for (const auto& c : a->AllComponents())
      if (c->doc_ && c->doc_ != doc && c->doc_->dirty_) return true;
  return false;
}

bool Host::Close(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc) return false;
  if (Changed(doc)) {
    const int r = rt::MsgBox("Enregistrer les modifications de " + doc->Title() + " ?",
                             rt::vbYesNoCancel + rt::vbQuestion, "ARDEL");
    if (r == rt::vbCancel) return false;
    if (r == rt::vbYes) {
      const bool saved = doc->path_.empty() && onSaveNew ? onSaveNew(doc) : Save(doc);
      if (!saved) return false;
    }
  }
  contexts_.erase(doc.get());
  detached_.erase(doc.get());
  Unwatch(doc.get());
  doc->SetDisplayProvider(nullptr);
  const std::string key = doc->path_.empty() ? doc->Title() : doc->path_;
  app_->CloseDocument(key);
  ActiveChanged();
  return true;
}

bool Host::CloseAll() {
  for (const auto& d : Documents()) {
    if (d->GetType() == 1) continue;
    if (!Close(d)) return false;
  }
  return true;
}

bool Host::Activate(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc) return false;
  int errors = 0;
  auto d = app_->ActivateDoc2(doc->path_.empty() ? doc->Title() : doc->path_, true, errors);
  return d != nullptr;
}

void Host::Unwatch(const cad::ModelDoc* key) {
  auto it = watched_.find(key);
  if (it == watched_.end()) return;
  if (auto d = it->second.doc.lock()) {
    d->NewSelectionNotify.Disconnect(it->second.selection);
    d->RegenPostNotify.Disconnect(it->second.regen);
    d->RedrawNotify.Disconnect(it->second.redraw);
  }
  watched_.erase(it);
}

void Host::WatchDocument(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc) return;
  auto it = watched_.find(doc.get());
  if (it != watched_.end()) {
    if (it->second.doc.lock() == doc) return;
    watched_.erase(it);  // a document closed behind the host, its address reused
  }
  auto redraw = [this] {
    if (onRedraw) onRedraw();
  };
  Watch w;
  w.doc = doc;
  w.selection = doc->NewSelectionNotify.Connect([this, redraw] {
    redraw();
    RefreshEnabled();
  });
  w.regen = doc->RegenPostNotify.Connect([this, redraw] {
    redraw();
    RefreshEnabled();
    RequestTreeChange();
  });
  w.redraw = doc->RedrawNotify.Connect([this, redraw] {
    redraw();
    RefreshEnabled();
  });
  watched_[doc.get()] = w;
}

void Host::ActiveChanged() {
  auto doc = app_->ActiveDoc();
  WatchDocument(doc);
  auto ctx = ContextOf(doc);
  // Each document shows its own tree; without an assembly, one that never showed a document.
  if (ctx) {
    shown_ = TreeOf(*ctx);
  } else {
    if (!spare_) spare_ = MakeTree();
    shown_ = spare_;
  }
  if (shown_) BindTree(ctx ? ctx->Model() : nullptr);
  RefreshEnabled();
  if (onDocumentsChanged) onDocumentsChanged();
  if (onRedraw) onRedraw();
}

void Host::BindTree(const std::shared_ptr<ModeleDocument>& m) {
  if (!shown_) return;
  Guarded("Arbre", [&] { shown_->Model(m); });
  RequestTreeChange();
}

void Host::RefreshEnabled() {
  for (auto& s : snapIns_) {
    long e = 0;
    Guarded(s.text, [&] { e = s.snapIn->IsEnabled(app_, addIns_); });
    s.enabled = e != 0;
  }
  if (onEnabledChanged) onEnabledChanged();
}

bool Host::RunCommand(const std::string& text) {
  RefreshEnabled();
  auto it = std::find_if(snapIns_.begin(), snapIns_.end(), [&](const SnapInSlot& s) { return s.text == text; });
  if (it == snapIns_.end() || !it->enabled) return false;
  Log("command: " + text);
  auto snapIn = it->snapIn;
  Guarded(text, [&] { snapIn->OnCommand(app_, addIns_); });
  RequestTreeChange();
  RefreshEnabled();
  if (onRedraw) onRedraw();
  return true;
}

void Host::CallOperation(const std::string& cls, const std::string& operation, long index) {
  const std::string progid = cls.find('.') == std::string::npos ? "CorvaneGUI." + cls : cls;
  Log("call: " + progid + " " + operation + " " + std::to_string(index));
  Guarded(operation, [&] {
    auto o = CreateObject(progid);
    const AppRef pApp = app_;
    const AddInsRef pAddIns = addIns_;
    if (auto t = std::dynamic_pointer_cast<_SnapInOutil>(o)) {
      if (operation == "ModifierOutil") return t->ModifierOutil(pApp, pAddIns, index);
      if (operation == "CopierOutil") return t->CopierOutil(pApp, pAddIns, index);
      if (operation == "SupprimerOutil") return t->SupprimerOutil(pApp, pAddIns, index);
      if (operation == "SimulerOutil") return t->SimulerOutil(pApp, pAddIns, index);
    }
    if (auto t = std::dynamic_pointer_cast<_SnapInOper>(o)) {
      if (operation == "ModifierOper") return t->ModifierOper(pApp, pAddIns, index);
      if (operation == "SimulerOper") return t->SimulerOper(pApp, pAddIns, index);
      if (operation == "ModifierEntus") return t->ModifierEntus(pApp, pAddIns, index);
      if (operation == "SupprimerEU") return t->SupprimerEU(pApp, pAddIns, index);
      if (operation == "SimulerEntus") return t->SimulerEntus(pApp, pAddIns, index);
      if (operation == "AppliquerEntus") return t->AppliquerEntus(pApp, pAddIns, index);
      if (operation == "RecalculerTout") return t->RecalculerTout(pApp, pAddIns);
      if (operation == "RecalculerEntus") return t->RecalculerEntus(pApp, pAddIns, index);
      if (operation == "ChangerOrig") return t->ChangerOrig(pApp, pAddIns, index);
      if (operation == "VoirTrajet") return t->VoirTrajet(pApp, pAddIns, index);
    }
    rt::Raise(rt::errNotSupported);
  });
  RequestTreeChange();
  RefreshEnabled();
  if (onRedraw) onRedraw();
}

void Host::RequestTreeChange() {
  if (!shown_ || treePending_) return;
  treePending_ = true;
  QTimer::singleShot(0, this, [this] {
    treePending_ = false;
    ++treeChanges_;
    if (auto t = shown_) Guarded("Arbre", [&t] { t->OnChange(); });
  });
}

void Host::ProgramEnded(const std::vector<std::string>& args) {
  auto previous = app_->ActiveDoc();
  bool reloaded = false;
  for (const auto& a : args) {
    const std::string native = rt::AbsoluteNativePath(a).string();
    for (const auto& d : std::vector<std::shared_ptr<cad::ModelDoc>>(app_->docs_)) {
      if (d->GetType() != 3 || d->path_.empty() || !rt::SameNameIgnoringCase(d->path_, native)) continue;
      const std::string path = d->path_;
      const bool wasActive = d == previous;
      Unwatch(d.get());
      app_->CloseDocument(path);
      int errors = 0;
      auto again = app_->OpenDoc3(path, 3, false, false, false, true, errors);
      if (!again) {
        rt::MsgBox(app_->LastError(), rt::vbCritical, "ARDEL");
        continue;
      }
      Log("reloaded: " + path);
      reloaded = true;
      if (wasActive) previous = again;
    }
  }
  if (reloaded && previous && previous != app_->ActiveDoc()) Activate(previous);
  if (reloaded) ActiveChanged();
}

}  // namespace host
