// What every document does (selection, features, rebuild, views, saving) and the part
// document (body, entity names).
#include <algorithm>
#include <filesystem>

#include "cad/cad_internal.h"
#include "runtime/errors.h"
#include "runtime/paths.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

// Selection types of the host.
constexpr int kSelEdge = 1, kSelFace = 2, kSelVertex = 3, kSelPlane = 4, kSelBodyFeature = 22,
              kSelComponent = 20, kSelCoordSys = 61,
              kSelSketch = 9, kSelSketchSegment = 10, kSelSketchPoint = 11;

bool SameObject(const std::shared_ptr<Object>& a, const std::shared_ptr<Object>& b) {
  if (a == b) return true;
  if (auto fa = std::dynamic_pointer_cast<Face>(a)) {
    auto fb = std::dynamic_pointer_cast<Face>(b);
    return fb && fa->TopoData() == fb->TopoData() && fa->Index() == fb->Index() &&
           fa->GetComponent() == fb->GetComponent();
  }
  if (auto ea = std::dynamic_pointer_cast<Edge>(a)) {
    auto eb = std::dynamic_pointer_cast<Edge>(b);
    return eb && ea->TopoData() == eb->TopoData() && ea->Index() == eb->Index() &&
           ea->Context().component == eb->Context().component;
  }
  if (auto va = std::dynamic_pointer_cast<Vertex>(a)) {
    auto vb = std::dynamic_pointer_cast<Vertex>(b);
    return vb && va->TopoData() == vb->TopoData() && va->Index() == vb->Index() &&
           va->Context().component == vb->Context().component;
  }
  return false;
}

bool SameItems(const std::vector<SelectionMgr::Item>& a, const std::vector<SelectionMgr::Item>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameObject(a[i].object, b[i].object) || a[i].point != b[i].point) return false;
  return true;
}

// Name of an entity kind in a part: 1 edge, 2 face, 3 vertex; 0 for other objects.
int EntityKind(const std::shared_ptr<Object>& o, std::shared_ptr<Topo>& topo, int& index,
               std::shared_ptr<Component>& comp) {
  if (auto f = std::dynamic_pointer_cast<Face>(o)) {
    f->Context().Check();
    topo = f->TopoData(), index = f->Index(), comp = f->GetComponent();
    return 2;
  }
  if (auto e = std::dynamic_pointer_cast<Edge>(o)) {
    e->Context().Check();
    topo = e->TopoData(), index = e->Index(), comp = e->Context().component;
    return 1;
  }
  if (auto v = std::dynamic_pointer_cast<Vertex>(o)) {
    topo = v->TopoData(), index = v->Index();
    return 3;
  }
  return 0;
}

}  // namespace

// ---- selection manager -----------------------------------------------------------------------

std::shared_ptr<Object> SelectionMgr::GetSelectedObject3(int i) const {
  if (i < 1 || i > static_cast<int>(items_.size())) return nullptr;
  return items_[i - 1].object;
}

int SelectionMgr::GetSelectedObjectType2(int i) const {
  if (i < 1 || i > static_cast<int>(items_.size())) return 0;
  return items_[i - 1].type;
}

std::vector<double> SelectionMgr::GetSelectionPoint(int i) const {
  if (i < 1 || i > static_cast<int>(items_.size())) return {};
  return items_[i - 1].point;
}

// ---- model view, configuration ---------------------------------------------------------------

void ModelView::Orientation2(const std::vector<double>& v) {
  if (v.size() < 9) rt::Raise(rt::errSubscript);
  orientation_ = v;
  orientation_.resize(16, 0.0);
}

Configuration::Configuration(ModelDoc* d) : doc_(d), life_(d->life_) {}

std::shared_ptr<Component> Configuration::GetRootComponent() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (auto a = dynamic_cast<AssemblyDoc*>(doc_)) return a->root_;
  return nullptr;
}

// ---- features --------------------------------------------------------------------------------

Feature::Feature(ModelDoc* owner, std::string name, std::string type)
    : owner_(owner), life_(owner->life_), name_(std::move(name)), type_(std::move(type)) {}

Feature::~Feature() {
  // A chain of sub-features thousands deep would release itself one destructor inside the
  // other until the stack overflows: the chain is taken apart here, level by level.
  std::vector<std::shared_ptr<Feature>> pending;
  pending.swap(subs_);
  while (!pending.empty()) {
    std::shared_ptr<Feature> f = std::move(pending.back());
    pending.pop_back();
    if (f.use_count() == 1)
      for (auto& s : f->subs_) pending.push_back(std::move(s));
  }
}

ModelDoc* Feature::Owner() const {
  if (!life_ || life_->closed) rt::Raise(rt::errObjectNotSet);
  return owner_;
}

void Feature::Name(const std::string& n) {
  ModelDoc* owner = Owner();
  name_ = n;
  if (coordsys_) coordsys_->name = n;
  owner->dirty_ = true;
}

std::shared_ptr<Feature> Feature::GetNextFeature() const {
  if (parent_) return nullptr;
  auto& fs = Owner()->features_;
  for (size_t i = 0; i + 1 < fs.size(); ++i)
    if (fs[i].get() == this) return fs[i + 1];
  return nullptr;
}

std::shared_ptr<Feature> Feature::GetNextSubFeature() const {
  if (!parent_) return nullptr;
  auto& fs = parent_->subs_;
  for (size_t i = 0; i + 1 < fs.size(); ++i)
    if (fs[i].get() == this) return fs[i + 1];
  return nullptr;
}

std::shared_ptr<Object> Feature::GetSpecificFeature() const {
  if (type_ == "Reference") return component_.lock();
  if (specific_) return specific_;
  return std::const_pointer_cast<Object>(shared_from_this());
}

bool Feature::Select(bool append) {
  ModelDoc* owner = Owner();
  if (type_ == "Reference") {
    auto c = component_.lock();
    return c && c->Select(append);
  }
  return owner->SelectObject(shared_from_this(), append, {});
}

bool Feature::DeSelect() {
  if (type_ == "Reference") {
    auto c = component_.lock();
    return c && c->DeSelect();
  }
  return Owner()->DeSelectObject(shared_from_this());
}

// ---- model document --------------------------------------------------------------------------

ModelDoc::ModelDoc(Application* app, int type)
    : life_(std::make_shared<Lifetime>()),
      app_(app),
      type_(type),
      selection_(std::make_shared<SelectionMgr>()),
      config_(std::make_shared<Configuration>(this)),
      view_(std::make_shared<ModelView>()) {
  AddStandardFeatures();
}

ModelDoc::~ModelDoc() { life_->closed = true; }

void ModelDoc::AddStandardFeatures() {
  AddFeature("Plan de face", "Plane");
  AddFeature("Plan de dessus", "Plane");
  AddFeature("Plan de droite", "Plane");
  AddFeature("Origine", "Origin");
}

std::shared_ptr<Feature> ModelDoc::AddFeature(const std::string& name, const std::string& type) {
  auto f = std::make_shared<Feature>(this, name, type);
  // The mates stay last.
  auto it = std::find_if(features_.begin(), features_.end(), [](const auto& g) { return g->GetTypeName() == "Mates"; });
  features_.insert(it, f);
  return f;
}

std::string ModelDoc::GetPathName() const { return path_.empty() ? "" : WindowsPath(path_); }

std::string ModelDoc::Title() const { return path_.empty() ? untitled_ : fs::path(path_).filename().string(); }

std::shared_ptr<Feature> ModelDoc::FirstFeature() const { return features_.empty() ? nullptr : features_.front(); }

int ModelDoc::DocSelectType(const std::shared_ptr<Object>& o) const {
  if (const int t = DrawingSelectType(o)) return t;
  if (std::dynamic_pointer_cast<Edge>(o)) return kSelEdge;
  if (std::dynamic_pointer_cast<Face>(o)) return kSelFace;
  if (std::dynamic_pointer_cast<Vertex>(o)) return kSelVertex;
  if (std::dynamic_pointer_cast<Component>(o)) return kSelComponent;
  if (std::dynamic_pointer_cast<SketchSegment>(o)) return kSelSketchSegment;
  if (std::dynamic_pointer_cast<SketchPoint>(o)) return kSelSketchPoint;
  if (auto f = std::dynamic_pointer_cast<Feature>(o)) {
    if (f->GetTypeName() == "CoordSys") return kSelCoordSys;
    if (f->GetTypeName() == "ProfileFeature") return kSelSketch;
    if (f->GetTypeName() == "Plane") return kSelPlane;
    return kSelBodyFeature;
  }
  return 0;
}

void ModelDoc::SetSelection(std::vector<SelectionMgr::Item> items) {
  const bool changed = !SameItems(items, selection_->items_);
  selection_->items_ = std::move(items);
  if (changed) NewSelectionNotify.Fire();
}

bool ModelDoc::SelectObject(const std::shared_ptr<Object>& o, bool append, std::vector<double> point) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (point.empty()) point = {0, 0, 0};
  SelectionMgr::Item item{o, DocSelectType(o), point};
  if (!append) {
    SetSelection({item});
    return true;
  }
  auto items = selection_->items_;
  for (const auto& i : items)
    if (SameObject(i.object, o)) return true;
  items.push_back(item);
  SetSelection(std::move(items));
  return true;
}

bool ModelDoc::DeSelectObject(const std::shared_ptr<Object>& o) {
  auto items = selection_->items_;
  auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return SameObject(i.object, o); });
  if (it == items.end()) return false;
  items.erase(it);
  SetSelection(std::move(items));
  return true;
}

bool ModelDoc::Pick(const std::shared_ptr<Object>& object, const std::vector<double>& point, bool append) {
  if (!object) return false;
  return SelectObject(object, append, point);
}

void ModelDoc::ClearSelection() { SetSelection({}); }

bool ModelDoc::SelectByID(const std::string& name, const std::string& kind, double x, double y, double z) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (auto d = dynamic_cast<DrawingDoc*>(this)) return d->SelectDrawingByID(name, kind, x, y, z, false);
  std::shared_ptr<Object> found;
  const size_t at = name.rfind('@');
  const std::string head = at == std::string::npos ? name : name.substr(0, at);
  const std::string docName = fs::path(Title()).stem().string();
  const bool docMatches = at == std::string::npos || rt::SameNameIgnoringCase(name.substr(at + 1), docName);
  if (kind == "COMPONENT") {
    auto a = dynamic_cast<AssemblyDoc*>(this);
    if (a && at != std::string::npos && docMatches) found = a->ComponentByPath(head);
  } else if (kind == "COORDSYS") {
    if (docMatches)
      for (const auto& f : features_)
        if (f->GetTypeName() == "CoordSys" && f->Name() == head) found = f;
  } else if (kind == "SKETCH") {
    if (docMatches) found = FindSketchFeature(*this, head);
  }
  if (!found) {
    SetSelection({});
    return false;
  }
  SetSelection({{found, DocSelectType(found), {x, y, z}}});
  return true;
}

std::string ModelDoc::GetEntityName(const std::shared_ptr<Object>& entity) const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  std::shared_ptr<Topo> topo;
  int index = 0;
  std::shared_ptr<Component> comp;
  const int kind = EntityKind(entity, topo, index, comp);
  if (kind == 0) return "";
  // The names live in the part: through a component, its part's names.
  const PartDoc* part = comp ? dynamic_cast<const PartDoc*>(comp->doc_.get()) : dynamic_cast<const PartDoc*>(this);
  if (!part || part->topo_ != topo) return "";
  return part->EntityNameOf(kind, index);
}

bool ModelDoc::Save2(bool) {
  if (path_.empty() || life_->closed) return false;
  try {
    WriteFile(path_);
  } catch (const rt::RuntimeError& e) {
    app_->last_error_ = path_ + " : " + e.Description;
    return false;
  }
  dirty_ = false;
  stamp_ = rt::StampOf(path_);
  return true;
}

int ModelDoc::SaveAs2(const std::string& path, int, bool asCopy, bool) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  const std::string native = NativeOf(path);
  const std::string ext = LowerExt(native);
  std::error_code ec;
  const fs::path folder = fs::path(native).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) return 1;
  if (ext == ".stl") return ExportStl(*this, native);
  const std::string own = type_ == 1 ? ".sldprt" : type_ == 2 ? ".sldasm" : ".slddrw";
  if (ext != own) return 1;
  try {
    WriteFile(native);
  } catch (const rt::RuntimeError& e) {
    app_->last_error_ = native + " : " + e.Description;
    return 1;
  }
  if (!asCopy) {
    path_ = native;
    dirty_ = false;
    stamp_ = rt::StampOf(path_);
  }
  return 0;
}

void ModelDoc::Rebuilt() {
  ++life_->generation;  // B-rep entities handed out before are gone
  OnRebuild();
  RegenPostNotify.Fire();
}

bool ModelDoc::EditRebuild() {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (!RegenerateBody(*this)) return false;  // the previous body stays
  Rebuilt();
  return true;
}

bool ModelDoc::ForceRebuild() { return EditRebuild(); }
bool ModelDoc::ForceRebuild2(bool) { return EditRebuild(); }

void ModelDoc::GraphicsRedraw2() {
  ++redraws_;
  RedrawNotify.Fire();
}

bool ModelDoc::NameView(const std::string& name) {
  if (name.empty()) return false;
  for (auto& v : views_)
    if (v.first == name) {
      v.second = view_->Orientation2();
      return true;
    }
  views_.emplace_back(name, view_->Orientation2());
  return true;
}

std::vector<std::string> ModelDoc::GetModelViewNames() const {
  std::vector<std::string> out;
  for (const auto& v : views_) out.push_back(v.first);
  return out;
}

std::string ModelDoc::GetCustomProperty(const std::string& name) const {
  for (const auto& p : properties_)
    if (p.first == name) return p.second;
  return "";
}

void ModelDoc::SetCustomProperty(const std::string& name, const std::string& value) {
  dirty_ = true;
  for (auto& p : properties_)
    if (p.first == name) {
      p.second = value;
      return;
    }
  properties_.emplace_back(name, value);
}

// ---- part document ---------------------------------------------------------------------------

PartDoc::PartDoc(Application* app) : ModelDoc(app, 1) {}

std::shared_ptr<Body> PartDoc::body() {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (!topo_) return nullptr;
  EntityContext c{life_, life_->generation, std::static_pointer_cast<ModelDoc>(shared_from_this()), nullptr, nullptr};
  return std::make_shared<Body>(topo_, c);
}

void PartDoc::ReverseLoopOrder(bool on) {
  reverse_loops_ = on;
  if (topo_) topo_->reverse_loops = on;
}

bool PartDoc::SetSolid(const std::string& blob, const std::string& featureName) {
  TopoDS_Shape s;
  if (!BlobToShape(blob, s)) return false;
  SetSolid(s, featureName);
  return true;
}

void PartDoc::SetSolid(const TopoDS_Shape& s, const std::string& featureName) {
  topo_ = BuildTopo(s);
  topo_->reverse_loops = reverse_loops_;
  names_.clear();
  if (!featureName.empty()) AddFeature(featureName, "Solid");
  dirty_ = true;
}

std::string PartDoc::SolidBlob() const { return topo_ ? ShapeToBlob(topo_->shape) : std::string(); }

std::string PartDoc::EntityNameOf(int kind, int index) const {
  for (const auto& n : names_)
    if (n.kind == kind && n.index == index) return n.name;
  return "";
}

std::shared_ptr<Object> PartDoc::GetEntityByName(const std::string& name, int kind) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  for (const auto& n : names_) {
    if (n.kind != kind || n.name != name || !topo_) continue;
    EntityContext c{life_, life_->generation, std::static_pointer_cast<ModelDoc>(shared_from_this()), nullptr, nullptr};
    if (kind == 1) return std::make_shared<Edge>(topo_, n.index, c);
    if (kind == 2) return std::make_shared<Face>(topo_, n.index, c);
    if (kind == 3) return std::make_shared<Vertex>(topo_, n.index, c);
  }
  return nullptr;
}

bool PartDoc::SetEntityName(const std::shared_ptr<Object>& entity, const std::string& name) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (refuse_names_ > 0) {
    --refuse_names_;
    return false;
  }
  std::shared_ptr<Topo> topo;
  int index = 0;
  std::shared_ptr<Component> comp;
  const int kind = EntityKind(entity, topo, index, comp);
  if (kind == 0 || name.empty() || !topo_ || topo != topo_) return false;
  for (const auto& n : names_)
    if (n.name == name && !(n.kind == kind && n.index == index)) return false;
  names_.erase(std::remove_if(names_.begin(), names_.end(), [&](const Name& n) { return n.kind == kind && n.index == index; }),
               names_.end());
  names_.push_back({kind, index, name});
  dirty_ = true;
  return true;
}

}  // namespace cad
