// Dimensions and configurations of parts, and the regeneration of a parametric part's body.
#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace cad {

namespace {

// "Dim@Sketch" of a name that may carry more after a second '@'.
std::string DimKey(const std::string& name, std::string* rest) {
  const size_t a = name.find('@');
  if (a == std::string::npos) return "";
  const size_t b = name.find('@', a + 1);
  if (rest) *rest = b == std::string::npos ? std::string() : name.substr(b + 1);
  return name.substr(0, b);
}

void ApplyConfig(PartDoc& part, int index) {
  auto& p = *part.params_;
  const auto& values = p.configs[index].values;
  for (size_t i = 0; i < p.dims.size() && i < values.size(); ++i) p.dims[i].metres = values[i];
  p.active = index;
}

}  // namespace

std::string Configuration::Name() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  const auto& p = doc_->params_;
  if (p && p->active >= 0 && p->active < static_cast<int>(p->configs.size())) return p->configs[p->active].name;
  return "Défaut";
}

std::shared_ptr<Dimension> ModelDoc::Parameter(const std::string& name) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  std::string rest;
  const std::string key = DimKey(name, &rest);
  if (key.empty()) return nullptr;
  if (auto a = dynamic_cast<AssemblyDoc*>(this)) {
    auto comp = a->ComponentByPath(rest);
    if (!comp || !comp->doc_ || comp->doc_->GetType() != 1) return nullptr;
    return comp->doc_->Parameter(key);
  }
  if (!params_) return nullptr;
  for (size_t i = 0; i < params_->dims.size(); ++i)
    if (params_->dims[i].name == key) return std::make_shared<Dimension>(this, life_, static_cast<int>(i));
  return nullptr;
}

int ModelDoc::GetConfigurationCount() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return params_ && !params_->configs.empty() ? static_cast<int>(params_->configs.size()) : 1;
}

bool ModelDoc::ShowConfiguration2(const std::string& name) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  auto part = dynamic_cast<PartDoc*>(this);
  if (!part || !params_) return false;
  for (size_t i = 0; i < params_->configs.size(); ++i) {
    if (params_->configs[i].name != name) continue;
    const PartParams before = *params_;
    ApplyConfig(*part, static_cast<int>(i));
    if (!RegenerateBody(*this)) {
      *params_ = before;
      return false;
    }
    dirty_ = true;
    Rebuilt();
    return true;
  }
  return false;
}

ParamDim& Dimension::Dim() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  auto& dims = part_->params_->dims;
  if (index_ < 0 || index_ >= static_cast<int>(dims.size())) rt::Raise(rt::errObjectNotSet);
  return dims[index_];
}

double Dimension::Value() const { return Dim().metres * 1000.0; }
double Dimension::Metres() const { return Dim().metres; }

void Dimension::Metres(double value) {
  ParamDim& d = Dim();
  if (!std::isfinite(value)) rt::Raise(rt::errInvalidCall);
  d.metres = value;
  auto& p = *part_->params_;
  if (p.active >= 0) {
    auto& values = p.configs[p.active].values;
    values.resize(p.dims.size());
    values[index_] = value;
  }
  part_->dirty_ = true;
}

bool RegenerateBody(ModelDoc& doc) {
  auto part = dynamic_cast<PartDoc*>(&doc);
  if (!part || !doc.params_ || doc.params_->generator.empty()) return true;
  TopoDS_Shape solid;
  if (!GenerateBody(doc.params_->generator, doc.params_->dims, solid)) return false;
  part->topo_ = BuildTopo(solid);
  part->topo_->reverse_loops = part->reverse_loops_;
  part->names_.clear();
  DrawGeneratedSketch(*part);
  return true;
}

void NoteReferencedConfigurations(AssemblyDoc& a) {
  for (const auto& c : a.AllComponents())
    c->referenced_config_ = c->doc_ ? c->doc_->GetActiveConfiguration()->Name() : std::string();
}

std::string Component::ReferencedConfiguration() const {
  Owner();
  if (!referenced_config_.empty() || !doc_) return referenced_config_;
  return doc_->GetActiveConfiguration()->Name();  // not rebuilt since it was placed
}

}  // namespace cad
