// STEP import (through the translator run in a child process) and STL export.
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <StlAPI_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "cad/cad_internal.h"
#include "cad/open_faults.h"
#include "runtime/paths.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

// STL chord: 0.05 mm, 0.01 mm under the fine option.
constexpr double kChordMm = 0.05, kFineChordMm = 0.01;
constexpr double kMmPerMetre = 1000;

gp_Trsf TrsfOf(const Xform& x) {
  // p' = s.(p.R) + t in column form: p' = s.Rt.p + t. Uniform scale kept apart.
  gp_Trsf t;
  t.SetValues(x.r[0], x.r[3], x.r[6], x.t[0] / x.s,  //
              x.r[1], x.r[4], x.r[7], x.t[1] / x.s,  //
              x.r[2], x.r[5], x.r[8], x.t[2] / x.s);
  if (x.s != 1) {
    gp_Trsf sc;
    sc.SetScale(gp_Pnt(0, 0, 0), x.s);
    t = sc * t;
  }
  return t;
}

}  // namespace

namespace {

StepTranslator& Translator() {
  static StepTranslator t;
  return t;
}

// The result folder of one translation, removed with what it holds when done.
struct ResultFolder {
  fs::path path;
  ResultFolder() {
    static int count = 0;
    std::error_code ec;
    for (;;) {
      path = fs::temp_directory_path(ec) / ("ardelstep-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
      if (fs::create_directory(path, ec)) break;
      if (ec) throw std::runtime_error("dossier temporaire impossible");
    }
  }
  ~ResultFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A name from the file, fit to be a file name and an instance name: no folder separators, no
// "@" (selection names), no control characters; "" stays "".
std::string Clean(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    const bool bad = c < 0x20 || c == '/' || c == '\\' || c == '@' || c == ':' || c == '*' || c == '?' || c == '"' ||
                     c == '<' || c == '>' || c == '|';
    out += bad ? '_' : static_cast<char>(c);
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  while (!out.empty() && (out.front() == ' ' || out.front() == '.')) out.erase(out.begin());
  // Room left in a file name (255 bytes) for a "-n" suffix and the extension; cut between
  // characters.
  constexpr size_t kLongest = 200;
  if (out.size() > kLongest) {
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// What the translator wrote: the parts' shapes, the assemblies and their instances, the root.
struct Structure {
  struct Part {
    std::string name;
    TopoDS_Shape shape;
  };
  struct Instance {
    bool assembly = false;
    int index = 0;
    std::vector<double> xform;  // 16 values
    std::string name;
  };
  struct Assembly {
    std::string name;
    std::vector<Instance> instances;
  };
  std::vector<Part> parts;
  std::vector<std::string> omitted;  // components left out, "<name> : <why>"
  std::vector<Assembly> assemblies;
  bool rootIsAssembly = false;
  int root = -1;
};

std::string RestOfLine(std::istringstream& ls) {
  std::string r;
  std::getline(ls, r);
  if (!r.empty() && r[0] == ' ') r.erase(0, 1);
  return r;
}

bool ReadStructure(const fs::path& folder, Structure& s, std::string& why) {
  std::istringstream in(ReadFile(folder / "structure.txt"));
  std::string line;
  bool sound = true;
  while (sound && std::getline(in, line)) {
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    if (kind == "part") {
      int i = -1;
      std::string file;
      ls >> i >> file;
      sound = ls && i == static_cast<int>(s.parts.size()) && file.find('/') == std::string::npos;
      if (!sound) break;
      Structure::Part p;
      p.name = RestOfLine(ls);
      if (!BlobToShape(ReadFile(folder / file), p.shape)) {
        why = "pièce illisible : " + p.name;
        return false;
      }
      s.parts.push_back(std::move(p));
    } else if (kind == "assembly") {
      int i = -1;
      ls >> i;
      sound = ls && i == static_cast<int>(s.assemblies.size());
      if (sound) s.assemblies.push_back({RestOfLine(ls), {}});
    } else if (kind == "component") {
      int a = -1;
      std::string what;
      Structure::Instance k;
      ls >> a >> what >> k.index;
      k.assembly = what == "assembly";
      std::vector<double> v(12);
      for (auto& x : v) ls >> x;
      sound = ls && a >= 0 && a < static_cast<int>(s.assemblies.size());
      if (!sound) break;
      k.xform = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], 1, 0, 0, 0};
      k.name = RestOfLine(ls);
      s.assemblies[a].instances.push_back(std::move(k));
    } else if (kind == "omis") {
      // A component the translator left out: "<why>\t<name>".
      const std::string rest = RestOfLine(ls);
      const size_t tab = rest.find('\t');
      s.omitted.push_back(tab == std::string::npos ? rest : rest.substr(tab + 1) + " : " + rest.substr(0, tab));
    } else if (kind == "root") {
      std::string what;
      ls >> what >> s.root;
      s.rootIsAssembly = what == "assembly";
    } else {
      sound = false;
    }
  }
  const int count = static_cast<int>(s.rootIsAssembly ? s.assemblies.size() : s.parts.size());
  sound = sound && s.root >= 0 && s.root < count;
  for (const auto& a : s.assemblies)
    for (const auto& k : a.instances)
      sound = sound && k.index >= 0 && k.index < static_cast<int>(k.assembly ? s.assemblies.size() : s.parts.size());
  if (!sound) why = "résultat de traduction incohérent";
  return sound;
}

}  // namespace

std::string FreeDocumentPath(const std::string& folder, const std::string& name, const std::string& ext,
                             const std::vector<std::string>& taken) {
  // Names are matched without regard to case when files are opened, so a name that differs
  // from a file's only by case would replace that file.
  auto used = [&](const fs::path& p) {
    if (!rt::ExistingIgnoringCase(p).empty()) return true;
    for (const auto& t : taken)
      if (fs::path(t).parent_path() == p.parent_path() && rt::SameNameIgnoringCase(fs::path(t).filename().string(), p.filename().string()))
        return true;
    return false;
  };
  const bool assembly = LowerExt("x" + ext) == ".sldasm";
  for (int n = 1;; ++n) {
    const std::string base = name + (n == 1 ? "" : "-" + std::to_string(n));
    const fs::path p = fs::path(folder) / (base + ext);
    // An assembly's CAM document lies beside it under its name: one left there is not taken over.
    if (!used(p) && !(assembly && used(fs::path(folder) / (base + ".Vek")))) return p.string();
  }
}

namespace {

// The documents of a translated assembly: each distinct part saved once as a part document in
// `folder`, each sub-assembly as an assembly document, under their names (a free file name: a
// file already there is never overwritten); the root assembly unsaved. Nothing stays written
// when one fails.
class AssemblyBuilder {
public:
  AssemblyBuilder(Application& app, const Structure& st, fs::path folder, std::string native, std::string stem)
      : app_(app), st_(st), folder_(std::move(folder)), native_(std::move(native)), stem_(std::move(stem)),
        parts_(st.parts.size()), subs_(st.assemblies.size()), state_(st.assemblies.size(), 0) {}
  ~AssemblyBuilder() {
    if (done_) return;
    std::error_code ec;
    for (const auto& f : written_) fs::remove(f, ec);
  }

  std::shared_ptr<AssemblyDoc> Build(std::string& why) {
    for (size_t i = 0; i < st_.parts.size(); ++i) {
      std::string name = Clean(st_.parts[i].name);
      if (name.empty()) name = stem_ + "-pièce" + std::to_string(i + 1);
      // The assembly alone answers to the STEP file's path.
      auto d = NewPart(app_, st_.parts[i].shape, name, "");
      const std::string file = FreeDocumentPath(folder_.string(), name, ".sldprt", written_);
      if (d->SaveAs2(file, 0, false, true) != 0) {
        why = "écriture impossible : " + file;
        return nullptr;
      }
      written_.push_back(file);
      d->opened_by_user_ = false;
      parts_[i] = d;
    }
    auto top = Make(st_.root, true, why);
    if (!top) return nullptr;
    // The parts and sub-assemblies are open for the assembly, as when it is read from its file.
    for (const auto& d : parts_) app_.docs_.push_back(d);
    for (const auto& d : subs_)
      if (d) app_.docs_.push_back(d);
    done_ = true;
    return top;
  }

  static std::shared_ptr<PartDoc> NewPart(Application& app, const TopoDS_Shape& shape, const std::string& untitled,
                                          const std::string& source) {
    auto d = std::make_shared<PartDoc>(&app);
    d->untitled_ = untitled;
    d->source_ = source;
    d->SetSolid(shape, "Importer1");
    d->dirty_ = false;
    return d;
  }

private:
  std::shared_ptr<AssemblyDoc> Make(int a, bool root, std::string& why) {
    if (state_[a] == 1) {
      why = "un assemblage se contient lui-même";
      return nullptr;
    }
    state_[a] = 1;
    auto doc = std::make_shared<AssemblyDoc>(&app_);
    std::vector<std::string> names;
    for (const auto& k : st_.assemblies[a].instances) {
      if (k.assembly && state_[k.index] != 2 && !Make(k.index, false, why)) return nullptr;
      const std::shared_ptr<ModelDoc> target = k.assembly ? subs_[k.index] : parts_[k.index];
      std::string base = Clean(k.name);
      if (base.empty()) base = target->Title().substr(0, target->Title().find_last_of('.')) + "-1";
      std::string name = base;
      for (int n = 2; std::find(names.begin(), names.end(), name) != names.end(); ++n)
        name = base + "-" + std::to_string(n);
      names.push_back(name);
      Xform::From(k.xform);
      auto c = std::make_shared<Component>();
      c->name_ = name;
      c->path_ = target->path_;
      c->doc_ = target;
      c->local_ = k.xform;
      c->parent_ = doc->root_;
      c->owner_ = doc.get();
      c->owner_life_ = doc->life_;
      c->BuildChildren();
      doc->root_->children_.push_back(c);
      doc->AddFeature(c->name_, "Reference")->component_ = c;
    }
    if (root) {
      doc->untitled_ = stem_;
      doc->source_ = native_;
      doc->dirty_ = true;  // never saved: "Enregistrer sous" gives it a path
    } else {
      std::string name = Clean(st_.assemblies[a].name);
      if (name.empty()) name = stem_ + "-ensemble" + std::to_string(a + 1);
      const std::string file = FreeDocumentPath(folder_.string(), name, ".SLDASM", written_);
      if (doc->SaveAs2(file, 0, false, true) != 0) {
        why = "écriture impossible : " + file;
        return nullptr;
      }
      written_.push_back(file);
      doc->opened_by_user_ = false;
      subs_[a] = doc;
    }
    state_[a] = 2;
    return doc;
  }

  Application& app_;
  const Structure& st_;
  fs::path folder_;
  std::string native_, stem_;
  std::vector<std::shared_ptr<ModelDoc>> parts_, subs_;
  std::vector<int> state_;  // 0 not made, 1 being made, 2 made
  std::vector<std::string> written_;
  bool done_ = false;
};

}  // namespace

StepTranslator SetStepTranslator(StepTranslator t) {
  StepTranslator previous = std::move(Translator());
  Translator() = std::move(t);
  return previous;
}

StepTranslator GetStepTranslator() { return Translator(); }

std::shared_ptr<ModelDoc> ImportStepFile(Application& app, const std::string& path, std::string& why,
                                         const std::string& folder) {
  const std::string native = NativeOf(path);
  const std::string stem = fs::path(native).stem().string();
  auto refuse = [&](const std::string& reason) -> std::shared_ptr<ModelDoc> {
    why = "fichier STEP illisible : " + reason;
    return nullptr;
  };
  if (!Translator()) return refuse("aucun traducteur STEP");
  Structure st;
  try {
    ResultFolder out;
    std::string printed;
    const std::string failed = Translator()(native, out.path.string(), printed);
    if (app.step_printing_) {
      std::istringstream lines(printed);
      for (std::string l; std::getline(lines, l);)
        if (!l.empty()) app.step_printing_(l);
    }
    std::string refusal = ReadFile(out.path / "refus.txt");
    while (!refusal.empty() && (refusal.back() == '\n' || refusal.back() == '\r')) refusal.pop_back();
    if (!refusal.empty()) return refuse(refusal);
    if (!failed.empty()) return refuse(failed);
    std::string bad;
    if (!ReadStructure(out.path, st, bad)) return refuse(bad);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  // Components left out are named in the box the host shows for what was not read.
  for (const auto& o : st.omitted) OpenFaults(app).push_back("composant " + o);
  if (!st.rootIsAssembly) return AssemblyBuilder::NewPart(app, st.parts[st.root].shape, stem, native);
  // Never beside the STEP file unasked: without a folder, ours until the assembly is saved.
  AssemblyBuilder b(app, st, folder.empty() ? fs::path(app.StagingFolder()) : fs::path(folder), native, stem);
  std::string bad;
  std::shared_ptr<AssemblyDoc> top;
  try {
    top = b.Build(bad);
  } catch (const std::exception& e) {
    bad = e.what();
  }
  if (!top) return refuse(bad);
  top->EditRebuild();
  return top;
}

int ExportStl(ModelDoc& doc, const std::string& nativePath) {
  Application& app = *doc.app_;
  const bool binary = app.GetUserPreferenceToggle(69);
  const bool ownFrame = app.GetUserPreferenceToggle(70);
  const bool fine = app.GetUserPreferenceToggle(71);
  const bool shownOnly = app.GetUserPreferenceToggle(72);
  std::vector<TopoDS_Shape> shapes;
  if (auto part = dynamic_cast<PartDoc*>(&doc)) {
    if (part->topo_) shapes.push_back(part->topo_->shape);
  } else if (auto a = dynamic_cast<AssemblyDoc*>(&doc)) {
    for (const auto& c : a->AllComponents()) {
      auto p = std::dynamic_pointer_cast<PartDoc>(c->doc_);
      // A lightweight or suppressed parent leaves its children out.
      if (!p || !p->topo_ || !c->IsResolvedToTop()) continue;
      if (shownOnly && !c->IsShown()) continue;
      if (ownFrame) shapes.push_back(p->topo_->shape);
      else shapes.push_back(BRepBuilderAPI_Transform(p->topo_->shape, TrsfOf(Xform::From(c->GetXform())), true).Shape());
    }
  }
  if (shapes.empty()) return 1;
  TopoDS_Compound all;
  BRep_Builder b;
  b.MakeCompound(all);
  gp_Trsf mm;
  mm.SetScale(gp_Pnt(0, 0, 0), kMmPerMetre);
  for (const auto& s : shapes) b.Add(all, BRepBuilderAPI_Transform(s, mm, true).Shape());
  BRepMesh_IncrementalMesh mesh(all, fine ? kFineChordMm : kChordMm, false, 0.5, false);
  const std::string tmp = nativePath + ".tmp" + std::to_string(::getpid());
  StlAPI_Writer w;
  w.ASCIIMode() = !binary;
  bool ok = false;
  try {
    ok = w.Write(all, tmp.c_str());
  } catch (...) {
    ok = false;
  }
  std::error_code ec;
  if (ok) fs::rename(tmp, nativePath, ec);
  if (!ok || ec) {
    fs::remove(tmp, ec);
    return 1;
  }
  return 0;
}

}  // namespace cad
