// STEP import and STL export.
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <filesystem>
#include <unistd.h>

#include "cad/cad_internal.h"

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

bool ImportStep(const std::string& nativePath, TopoDS_Shape& solid, std::string& fault) {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  STEPControl_Reader reader;
  if (reader.ReadFile(nativePath.c_str()) != IFSelect_RetDone) {
    fault = "fichier STEP illisible";
    return false;
  }
  reader.TransferRoots();
  const TopoDS_Shape all = reader.OneShape();
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer x(all, TopAbs_SOLID); x.More(); x.Next()) solids.push_back(x.Current());
  if (solids.empty()) {
    fault = "aucun solide dans le fichier STEP";
    return false;
  }
  if (solids.size() == 1) {
    solid = UnifyFaces(solids.front());
  } else {
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    for (const auto& s : solids) b.Add(c, s);
    solid = UnifyFaces(c);
  }
  return true;
}

std::shared_ptr<ModelDoc> ImportStepFile(Application& app, const std::string& path, std::string& why) {
  const std::string native = NativeOf(path);
  TopoDS_Shape solid;
  if (!ImportStep(native, solid, why)) return nullptr;
  auto d = std::make_shared<PartDoc>(&app);
  d->untitled_ = fs::path(native).stem().string();
  d->source_ = native;
  if (!d->SetSolid(ShapeToBlob(solid), "Importer1")) {
    why = "solide illisible";
    return nullptr;
  }
  d->dirty_ = false;
  return d;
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
