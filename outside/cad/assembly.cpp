// Assemblies: components, their transforms, the selection commands on components and the
// coordinate systems.
#include <algorithm>
#include <filesystem>

#include "cad/cad_internal.h"
#include "cad/cad_systems.h"
#include "cad/open_faults.h"
#include "runtime/errors.h"
#include "runtime/paths.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

// A rotation is accepted when R.Rt is the identity within this.
constexpr double kOrthonormal = 1e-6;

}  // namespace

// ---- transforms --------------------------------------------------------------------------------

Xform Xform::From(const std::vector<double>& v) {
  if (v.size() < 13) rt::Raise(rt::errSubscript);
  Xform x;
  for (int i = 0; i < 9; ++i) x.r[i] = rt::Checked(v[i]);
  for (int i = 0; i < 3; ++i) x.t[i] = rt::Checked(v[9 + i]);
  x.s = v[12];
  if (!(x.s > 0) || !std::isfinite(x.s)) rt::Raise(rt::errInvalidCall);
  return x;
}

std::vector<double> Xform::Values() const {
  return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], t[0], t[1], t[2], s, 0, 0, 0};
}

gp_Pnt Xform::Apply(const gp_Pnt& p) const {
  const double q[3] = {p.X(), p.Y(), p.Z()};
  double o[3];
  for (int j = 0; j < 3; ++j) o[j] = s * (q[0] * r[j] + q[1] * r[3 + j] + q[2] * r[6 + j]) + t[j];
  return gp_Pnt(o[0], o[1], o[2]);
}

gp_Vec Xform::ApplyDir(const gp_Vec& v) const {
  const double q[3] = {v.X(), v.Y(), v.Z()};
  double o[3];
  for (int j = 0; j < 3; ++j) o[j] = q[0] * r[j] + q[1] * r[3 + j] + q[2] * r[6 + j];
  return gp_Vec(o[0], o[1], o[2]);
}

Xform Xform::Then(const Xform& outer) const {
  // outer(this(p)) = so.((s.(p.R) + t).Ro) + to
  Xform x;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int k = 0; k < 3; ++k) v += r[3 * i + k] * outer.r[3 * k + j];
      x.r[3 * i + j] = v;
    }
  x.s = s * outer.s;
  for (int j = 0; j < 3; ++j) {
    double v = 0;
    for (int k = 0; k < 3; ++k) v += t[k] * outer.r[3 * k + j];
    x.t[j] = outer.s * v + outer.t[j];
  }
  return x;
}

Xform Xform::Inverse() const {
  // p = ((q - t) / s).R^-1; R orthonormal: R^-1 = Rt.
  Xform x;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) x.r[3 * i + j] = r[3 * j + i];
  x.s = 1 / s;
  for (int j = 0; j < 3; ++j) {
    double v = 0;
    for (int k = 0; k < 3; ++k) v += t[k] * x.r[3 * k + j];
    x.t[j] = -v / s;
  }
  return x;
}

bool Xform::Orthonormal() const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int k = 0; k < 3; ++k) v += r[3 * i + k] * r[3 * j + k];
      if (std::fabs(v - (i == j ? 1 : 0)) > kOrthonormal) return false;
    }
  return true;
}

// ---- components --------------------------------------------------------------------------------

AssemblyDoc* Component::Owner() const {
  if (!owner_ || !owner_life_ || owner_life_->closed) rt::Raise(rt::errObjectNotSet);
  return owner_;
}

std::string Component::Name() const {
  const Component* up = Up();
  if (up && !up->is_root_) return up->Name() + "/" + name_;
  return name_;
}

std::vector<double> Component::GetXform() const {
  Owner();
  Xform x = Xform::From(local_);
  for (const Component* p = Up(); p && !p->is_root_; p = p->Up()) x = x.Then(Xform::From(p->local_));
  return x.Values();
}

bool Component::SetXform(const std::vector<double>& values) {
  AssemblyDoc* owner = Owner();
  const Xform target = Xform::From(values);
  if (!target.Orthonormal()) return false;
  Xform parent;
  for (const Component* p = Up(); p && !p->is_root_; p = p->Up()) parent = parent.Then(Xform::From(p->local_));
  local_ = target.Then(parent.Inverse()).Values();
  owner->dirty_ = true;
  return true;
}

bool Component::SetXformAndSolve(const std::vector<double>& values) {
  if (fixed_) {
    Xform::From(values);
    return false;
  }
  if (!SetXform(values)) return false;
  Owner()->UpdateSystems();
  return true;
}

bool Component::SetTransformAndSolve2(const std::shared_ptr<MathTransform>& t) {
  if (!t) rt::Raise(rt::errObjectNotSet);
  return SetXformAndSolve(t->Values());
}

int Component::SetSuppression(int state) {
  AssemblyDoc* owner = Owner();
  if (state < 0 || state > 2) rt::Raise(rt::errInvalidCall);
  if (state > 0 && !doc_) return 0;  // a missing file cannot be resolved
  suppression_ = state;
  owner->dirty_ = true;
  return 1;
}

std::vector<std::shared_ptr<Component>> Component::GetChildren() const { return children_; }

std::shared_ptr<ModelDoc> Component::GetModelDoc() const { return suppression_ == 2 ? doc_ : nullptr; }

std::shared_ptr<Body> Component::GetBody() {
  AssemblyDoc* owner = Owner();
  auto part = std::dynamic_pointer_cast<PartDoc>(doc_);
  if (suppression_ != 2 || !part || !part->topo_) return nullptr;
  EntityContext c{part->life_, part->life_->generation,
                  std::static_pointer_cast<ModelDoc>(owner->shared_from_this()),
                  std::static_pointer_cast<Component>(shared_from_this()), owner->life_};
  return std::make_shared<Body>(part->topo_, c);
}

std::vector<double> Component::GetBox(bool, bool) const {
  // Extreme points of every resolved body along the assembly's axes, brought into the assembly.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  std::vector<const Component*> stack{this};
  bool any = false;
  while (!stack.empty()) {
    const Component* c = stack.back();
    stack.pop_back();
    for (const auto& k : c->children_) stack.push_back(k.get());
    auto part = std::dynamic_pointer_cast<PartDoc>(c->doc_);
    if (c->suppression_ != 2 || !part || !part->topo_) continue;
    const Xform x = Xform::From(c->GetXform());
    Body body(part->topo_, EntityContext{part->life_, part->life_->generation, {}, nullptr, nullptr});
    for (int axis = 0; axis < 3; ++axis)
      for (int sign : {-1, 1}) {
        // The assembly axis in the component's frame: row i of R dotted with it.
        double d[3];
        for (int i = 0; i < 3; ++i) d[i] = sign * x.r[3 * i + axis];
        double px, py, pz;
        if (!body.GetExtremePoint(d[0], d[1], d[2], px, py, pz)) continue;
        const gp_Pnt q = x.Apply(gp_Pnt(px, py, pz));
        lo[axis] = std::min(lo[axis], q.Coord(axis + 1));
        hi[axis] = std::max(hi[axis], q.Coord(axis + 1));
        any = true;
      }
  }
  if (!any) return {0, 0, 0, 0, 0, 0};
  return {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
}

bool Component::Select(bool append) { return Owner()->SelectObject(shared_from_this(), append, {}); }

bool Component::DeSelect() { return Owner()->DeSelectObject(shared_from_this()); }

bool Component::IsShown() const {
  for (const Component* c = this; c && !c->is_root_; c = c->Up())
    if (!c->visible_) return false;
  return true;
}

bool Component::IsResolvedToTop() const {
  for (const Component* c = this; c && !c->is_root_; c = c->Up())
    if (c->suppression_ != 2) return false;
  return true;
}

void Component::BuildChildren() {
  children_.clear();
  auto sub = std::dynamic_pointer_cast<AssemblyDoc>(doc_);
  if (!sub) return;
  for (const auto& k : sub->root_->children_) {
    auto c = std::make_shared<Component>();
    c->name_ = k->name_;
    c->path_ = k->path_;
    c->doc_ = k->doc_;
    c->fault_ = k->fault_;
    c->local_ = k->local_;
    c->fixed_ = k->fixed_;
    c->suppression_ = k->suppression_;
    c->visible_ = k->visible_;
    c->parent_ = std::static_pointer_cast<Component>(shared_from_this());
    c->owner_ = owner_;
    c->owner_life_ = owner_life_;
    c->BuildChildren();
    children_.push_back(c);
  }
}

std::vector<std::string> PartsLeftOut(const Component& top) {
  std::vector<std::string> out;
  std::vector<const Component*> stack{&top};
  while (!stack.empty()) {
    const Component* c = stack.back();
    stack.pop_back();
    if (!c->doc_ && !c->fault_.empty()) {
      const std::string line = c->path_ + " : " + c->fault_;
      if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    }
    for (auto it = c->children_.rbegin(); it != c->children_.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

std::vector<std::string> PartsLeftOut(const ModelDoc& doc) {
  auto a = dynamic_cast<const AssemblyDoc*>(&doc);
  return a ? PartsLeftOut(*a->root_) : std::vector<std::string>{};
}

// ---- assembly ----------------------------------------------------------------------------------

AssemblyDoc::AssemblyDoc(Application* app) : ModelDoc(app, 2), root_(std::make_shared<Component>()) {
  root_->is_root_ = true;
  root_->owner_ = this;
  root_->owner_life_ = life_;
  root_->local_ = Xform().Values();
  AddFeature("Contraintes", "Mates");
}

std::vector<std::shared_ptr<Component>> AssemblyDoc::AllComponents() const {
  std::vector<std::shared_ptr<Component>> out;
  std::vector<std::shared_ptr<Component>> stack(root_->children_.rbegin(), root_->children_.rend());
  while (!stack.empty()) {
    auto c = stack.back();
    stack.pop_back();
    out.push_back(c);
    for (auto it = c->children_.rbegin(); it != c->children_.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

std::shared_ptr<Component> AssemblyDoc::ComponentByPath(const std::string& name) const {
  std::shared_ptr<Component> cur = root_;
  size_t start = 0;
  while (cur) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::shared_ptr<Component> next;
    for (const auto& c : cur->children_)
      if (rt::SameNameIgnoringCase(c->name_, part)) next = c;
    cur = next;
    if (slash == std::string::npos) return cur;
    start = slash + 1;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Component>> AssemblyDoc::AddComponents(const std::vector<std::string>& paths,
                                                                   const std::vector<double>& transforms) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (transforms.size() < 16 * paths.size()) rt::Raise(rt::errSubscript);
  std::vector<std::shared_ptr<Component>> out;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::vector<double> x(transforms.begin() + 16 * i, transforms.begin() + 16 * i + 16);
    Xform::From(x);
    const std::string native = NativeOf(paths[i]);
    const std::string ext = LowerExt(native);
    std::string fault;
    auto doc = app_->FindOpen(native);
    if (!doc) {
      doc = app_->Load(native, ext == ".sldasm" ? 2 : 1, fault);
      if (doc) doc->opened_by_user_ = false;
    }
    // An assembly placed in itself, or in an assembly that holds it, could never be opened again.
    bool cycle = doc.get() == this;
    if (auto a = std::dynamic_pointer_cast<AssemblyDoc>(doc))
      for (const auto& k : a->AllComponents()) cycle = cycle || k->doc_.get() == this;
    if (cycle) fault = "assemblage circulaire : " + native + " contient " + path_;
    if (!doc || cycle) {
      app_->last_error_ = native + " : " + fault;
      out.push_back(nullptr);
      continue;
    }
    const std::string base = fs::path(native).stem().string();
    int n = 0;
    for (const auto& c : root_->children_) {
      const size_t dash = c->name_.rfind('-');
      if (dash == std::string::npos || !rt::SameNameIgnoringCase(c->name_.substr(0, dash), base)) continue;
      try {
        n = std::max(n, std::stoi(c->name_.substr(dash + 1)));
      } catch (...) {
      }
    }
    auto c = std::make_shared<Component>();
    c->name_ = base + "-" + std::to_string(n + 1);
    c->path_ = native;
    c->doc_ = doc;
    c->local_ = x;
    c->parent_ = root_;
    c->owner_ = this;
    c->owner_life_ = life_;
    c->BuildChildren();
    root_->children_.push_back(c);
    auto f = AddFeature(c->name_, "Reference");
    f->component_ = c;
    dirty_ = true;
    out.push_back(c);
  }
  return out;
}

std::vector<std::shared_ptr<Component>> AssemblyDoc::SelectedComponents() const {
  std::vector<std::shared_ptr<Component>> out;
  for (const auto& i : selection_->items_)
    if (auto c = std::dynamic_pointer_cast<Component>(i.object)) out.push_back(c);
  return out;
}

bool AssemblyDoc::DeleteSelection(bool) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  bool any = false;
  for (const auto& i : selection_->items_) {
    if (auto c = std::dynamic_pointer_cast<Component>(i.object)) {
      auto& kids = root_->children_;
      auto it = std::find(kids.begin(), kids.end(), c);
      if (it == kids.end()) continue;  // only top-level components are deleted
      kids.erase(it);
      features_.erase(std::remove_if(features_.begin(), features_.end(),
                                     [&](const auto& f) { return f->component_.lock() == c; }),
                      features_.end());
      any = true;
    } else if (auto f = std::dynamic_pointer_cast<Feature>(i.object)) {
      if (f->GetTypeName() != "CoordSys") continue;
      systems_.erase(std::remove(systems_.begin(), systems_.end(), f->coordsys_), systems_.end());
      features_.erase(std::remove(features_.begin(), features_.end(), f), features_.end());
      any = true;
    }
  }
  if (any) dirty_ = true;
  SetSelection({});
  return any;
}

void AssemblyDoc::FixComponent() {
  for (auto& c : SelectedComponents()) c->fixed_ = true;
  dirty_ = true;
}

void AssemblyDoc::UnfixComponent() {
  for (auto& c : SelectedComponents()) c->fixed_ = false;
  dirty_ = true;
}

void AssemblyDoc::HideComponent() { HideComponent2(); }
void AssemblyDoc::ShowComponent() { ShowComponent2(); }

bool AssemblyDoc::HideComponent2() {
  auto cs = SelectedComponents();
  for (auto& c : cs) c->visible_ = false;
  dirty_ = dirty_ || !cs.empty();
  return !cs.empty();
}

bool AssemblyDoc::ShowComponent2() {
  auto cs = SelectedComponents();
  for (auto& c : cs) c->visible_ = true;
  dirty_ = dirty_ || !cs.empty();
  return !cs.empty();
}

std::vector<double> AssemblyDoc::GetCoordinateSystemXformByName(const std::string& name) const {
  for (const auto& s : systems_) {
    if (s->name != name) continue;
    const gp_Vec o(s->placed[0], s->placed[1], s->placed[2]);
    const gp_Vec x(s->placed[3], s->placed[4], s->placed[5]);
    const gp_Vec y(s->placed[6], s->placed[7], s->placed[8]);
    const gp_Vec z = x.Crossed(y);
    // p_cs = p.R + t: R's columns are the axes, t = -o.R.
    return {x.X(), y.X(), z.X(), x.Y(), y.Y(), z.Y(), x.Z(), y.Z(), z.Z(),
            -o.Dot(x), -o.Dot(y), -o.Dot(z), 1, 0, 0, 0};
  }
  return {};
}

std::shared_ptr<Feature> AssemblyDoc::AddCoordinateSystem(const std::string& name, const std::shared_ptr<Component>& comp,
                                                          const std::vector<double>& origin,
                                                          const std::vector<double>& xAxis,
                                                          const std::vector<double>& yAxis) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (origin.size() < 3 || xAxis.size() < 3 || yAxis.size() < 3) rt::Raise(rt::errSubscript);
  gp_Vec x(xAxis[0], xAxis[1], xAxis[2]), y(yAxis[0], yAxis[1], yAxis[2]);
  if (name.empty() || x.Magnitude() < 1e-12 || y.Magnitude() < 1e-12) rt::Raise(rt::errInvalidCall);
  x.Normalize();
  y.Normalize();
  if (std::fabs(x.Dot(y)) > kOrthonormal) rt::Raise(rt::errInvalidCall);
  for (const auto& s : systems_)
    if (s->name == name) rt::Raise(rt::errInvalidCall);
  auto s = std::make_shared<CoordSysData>();
  s->name = name;
  s->placed = {origin[0], origin[1], origin[2], x.X(), x.Y(), x.Z(), y.X(), y.Y(), y.Z()};
  s->local = s->placed;
  if (comp) {
    s->component = comp;
    const Xform inv = Xform::From(comp->GetXform()).Inverse();
    const gp_Pnt o = inv.Apply(gp_Pnt(origin[0], origin[1], origin[2]));
    const gp_Vec lx = inv.ApplyDir(x).Normalized(), ly = inv.ApplyDir(y).Normalized();
    s->local = {o.X(), o.Y(), o.Z(), lx.X(), lx.Y(), lx.Z(), ly.X(), ly.Y(), ly.Z()};
  }
  systems_.push_back(s);
  auto f = AddFeature(name, "CoordSys");
  f->coordsys_ = s;
  dirty_ = true;
  return f;
}

std::shared_ptr<Feature> AssemblyDoc::InsertCoordinateSystem(double, double, double) {
  const std::string prefix = "Système de coordonnées";
  int n = 0;
  for (const auto& s : systems_) {
    if (s->name.rfind(prefix, 0) != 0) continue;
    try {
      n = std::max(n, std::stoi(s->name.substr(prefix.size())));
    } catch (...) {
    }
  }
  return AddCoordinateSystem(prefix + std::to_string(n + 1), nullptr, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
}

bool AttachCoordinateSystem(AssemblyDoc& a, const std::string& name, const std::shared_ptr<Component>& comp) {
  if (!comp) rt::Raise(rt::errObjectNotSet);
  for (auto& s : a.systems_) {
    if (s->name != name) continue;
    if (s->component.lock()) return false;
    const Xform inv = Xform::From(comp->GetXform()).Inverse();
    const auto& p = s->placed;
    const gp_Pnt o = inv.Apply(gp_Pnt(p[0], p[1], p[2]));
    const gp_Vec lx = inv.ApplyDir(gp_Vec(p[3], p[4], p[5])).Normalized();
    const gp_Vec ly = inv.ApplyDir(gp_Vec(p[6], p[7], p[8])).Normalized();
    s->local = {o.X(), o.Y(), o.Z(), lx.X(), lx.Y(), lx.Z(), ly.X(), ly.Y(), ly.Z()};
    s->component = comp;
    a.SetSaveFlag();
    return true;
  }
  return false;
}

void AssemblyDoc::UpdateSystems() {
  const auto all = AllComponents();
  for (auto& s : systems_) {
    auto c = s->component.lock();
    if (!c || std::find(all.begin(), all.end(), c) == all.end()) continue;
    const Xform x = Xform::From(c->GetXform());
    const gp_Pnt o = x.Apply(gp_Pnt(s->local[0], s->local[1], s->local[2]));
    const gp_Vec lx = x.ApplyDir(gp_Vec(s->local[3], s->local[4], s->local[5])).Normalized();
    const gp_Vec ly = x.ApplyDir(gp_Vec(s->local[6], s->local[7], s->local[8])).Normalized();
    s->placed = {o.X(), o.Y(), o.Z(), lx.X(), lx.Y(), lx.Z(), ly.X(), ly.Y(), ly.Z()};
  }
}

void AssemblyDoc::OnRebuild() {
  UpdateSystems();
  NoteReferencedConfigurations(*this);
}

}  // namespace cad
