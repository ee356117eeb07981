// The STEP translator's second half (step_document.h), loaded by ardelstep as a module.
#include "step_document.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepData_StepModel.hxx>
#include <StepRepr_CharacterizedDefinition.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationRelationship.hxx>
#include <StepRepr_RepresentedDefinition.hxx>
#include <StepRepr_ShapeRepresentationRelationship.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "cad/cad_internal.h"
#include "step_analytic.h"
#include "step_repair.h"

namespace fs = std::filesystem;

namespace {

// Faces and edges within this of a plane, cylinder, cone, sphere, torus, line or circle become
// one (metres).
constexpr double kAnalyticTolerance = 1e-6;

struct Refusal {
  std::string why;
};

std::string NameOf(const TDF_Label& l) {
  Handle(TDataStd_Name) n;
  if (!l.FindAttribute(TDataStd_Name::GetID(), n)) return "";
  // UTF-8, as the rest of the host keeps its text.
  std::string out;
  const TCollection_ExtendedString& e = n->Get();
  for (int i = 1; i <= e.Length(); ++i) {
    const unsigned c = e.Value(i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // Names Open CASCADE makes up for unnamed instances ("=>[0:1:1:2]") name nothing.
  if (out.rfind("=>", 0) == 0) return "";
  for (auto& ch : out)
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  return out;
}

std::string Entry(const TDF_Label& l) {
  TCollection_AsciiString e;
  TDF_Tool::Entry(l, e);
  return e.ToCString();
}

std::string Number(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0);
  return std::string(buf, r.ptr);
}

bool HasSolid(const TopoDS_Shape& s) {
  return !s.IsNull() && TopExp_Explorer(s, TopAbs_SOLID).More();
}

// Curves or points alone (construction geometry a CAD system writes beside its solids): left
// out with a line of the log. Anything else without a solid is a part that could not be built.
bool OnlyCurves(const TopoDS_Shape& s) {
  return !s.IsNull() && !TopExp_Explorer(s, TopAbs_FACE).More() &&
         (TopExp_Explorer(s, TopAbs_EDGE).More() || TopExp_Explorer(s, TopAbs_VERTEX).More());
}

// Why a component without a solid is left out, for the box the host shows.
std::string WhyNoSolid(const TopoDS_Shape& s) {
  if (s.IsNull() || !TopExp_Explorer(s, TopAbs_VERTEX).More()) return "forme vide, solide impossible à construire";
  return "faces sans solide, solide impossible à construire";
}

// What a part leaves out beside its solids (curves, points, faces), said in the log: "3 courbes,
// 2 points"; "" when nothing.
std::string LeftOut(const TopoDS_Shape& s) {
  int curves = 0, points = 0, faces = 0;
  std::function<void(const TopoDS_Shape&)> walk = [&](const TopoDS_Shape& x) {
    if (x.ShapeType() == TopAbs_COMPOUND) {
      for (TopoDS_Iterator i(x); i.More(); i.Next()) walk(i.Value());
    } else if (x.ShapeType() != TopAbs_SOLID && x.ShapeType() != TopAbs_COMPSOLID) {
      if (TopExp_Explorer(x, TopAbs_FACE).More())
        for (TopExp_Explorer f(x, TopAbs_FACE); f.More(); f.Next()) ++faces;
      else if (TopExp_Explorer(x, TopAbs_EDGE).More())
        for (TopExp_Explorer e(x, TopAbs_EDGE); e.More(); e.Next()) ++curves;
      else
        ++points;
    }
  };
  if (!s.IsNull()) walk(s);
  std::string out;
  auto say = [&](int n, const char* one, const char* many) {
    if (n == 0) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(n) + " " + (n == 1 ? one : many);
  };
  say(curves, "courbe", "courbes");
  say(points, "point", "points");
  say(faces, "face", "faces");
  return out;
}

void LogLeftOut(const std::string& name, const TopoDS_Shape& s) {
  const std::string what = LeftOut(s);
  if (what.empty()) return;
  std::cout << "élément sans solide laissé de côté : " << (name.empty() ? "" : name + " : ") << what << "\n";
}

// A length (m) in millimetres, three significant figures.
std::string Mm(double m) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, m * 1000, std::chars_format::general, 3);
  return std::string(buf, r.ptr);
}

// The solids of the file the reader could not build whole, known by their faces: a solid read as
// a solid and faces beside it, or as faces alone, or holding a face with no edge (a part too small
// for the file's precision loses its faces so, the smallest first). A part holding one is no part
// to show: the host names it, with why.
class SolidesIncomplets {
public:
  SolidesIncomplets(const Handle(Interface_InterfaceModel)& model, const Handle(Transfer_TransientProcess)& tp) {
    if (model.IsNull() || tp.IsNull()) return;
    for (int i = 1; i <= model->NbEntities(); ++i) {
      const Handle(Standard_Transient) e = model->Value(i);
      if (!e->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep))) continue;
      const int index = tp->MapIndex(e);
      if (index <= 0) continue;
      const TopoDS_Shape s = TransferBRep::ShapeResult(tp->MapItem(index));
      if (s.IsNull() || Entier(s)) continue;
      const std::string why = Pourquoi(s);
      for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) faces_[f.Current().TShape().get()] = why;
    }
  }
  // Why the shape holds a solid the reader could not build whole; "" when it holds none.
  std::string Dans(const TopoDS_Shape& s) const {
    if (faces_.empty() || s.IsNull()) return "";
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
      if (auto it = faces_.find(f.Current().TShape().get()); it != faces_.end()) return it->second;
    return "";
  }

private:
  // Solids only (as the repair may leave them, several in a compound), each face bounded.
  static bool Entier(const TopoDS_Shape& s) {
    if (!TopExp_Explorer(s, TopAbs_SOLID).More()) return false;
    if (TopExp_Explorer(s, TopAbs_FACE, TopAbs_SOLID).More()) return false;
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
      if (!TopExp_Explorer(f.Current(), TopAbs_EDGE).More()) return false;
    return true;
  }
  // The solid's size against the tolerance its points were read with, when it has points.
  static std::string Pourquoi(const TopoDS_Shape& s) {
    std::string why = "solide incomplet à la lecture, solide impossible à construire";
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(s, TopAbs_VERTEX, vertices);
    if (vertices.IsEmpty()) return why;
    gp_XYZ lo = BRep_Tool::Pnt(TopoDS::Vertex(vertices(1))).XYZ(), hi = lo;
    double tolerance = 0;
    for (int i = 1; i <= vertices.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(vertices(i));
      const gp_XYZ p = BRep_Tool::Pnt(v).XYZ();
      for (int k = 1; k <= 3; ++k) {
        lo.SetCoord(k, std::min(lo.Coord(k), p.Coord(k)));
        hi.SetCoord(k, std::max(hi.Coord(k), p.Coord(k)));
      }
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(v));
    }
    const gp_XYZ d = hi - lo;
    const double size = std::max({d.X(), d.Y(), d.Z()});
    return why + " (pièce de " + Mm(size) + " mm, lue à " + Mm(tolerance) + " mm près)";
  }
  std::unordered_map<const TopoDS_TShape*, std::string> faces_;
};

// Open CASCADE makes an assembly of a product whose representation is related to others (its
// solid's, its curves'), as some CAD systems write one part: one component per representation.
// Such a product is one part. Its components are told from those of a true assembly by their
// shapes: made from a representation, never from a product.
class ProductPieces {
public:
  ProductPieces(const Handle(Interface_InterfaceModel)& model, const Handle(Transfer_TransientProcess)& tp) {
    if (model.IsNull() || tp.IsNull()) return;
    for (int i = 1; i <= model->NbEntities(); ++i) {
      const Handle(Standard_Transient) e = model->Value(i);
      const bool product = e->IsKind(STANDARD_TYPE(StepBasic_ProductDefinition));
      if (!product && !e->IsKind(STANDARD_TYPE(StepShape_ShapeRepresentation))) continue;
      const int index = tp->MapIndex(e);
      if (index <= 0) continue;
      TopoDS_Shape s = TransferBRep::ShapeResult(tp->MapItem(index));
      if (s.IsNull()) continue;
      s.Location(TopLoc_Location());
      (product ? products_ : representations_).Add(s);
    }
  }
  // An assembly label whose every component is such a piece.
  bool OnePart(const TDF_Label& l) const {
    if (!XCAFDoc_ShapeTool::IsAssembly(l)) return false;
    TDF_LabelSequence comps;
    XCAFDoc_ShapeTool::GetComponents(l, comps, false);
    if (comps.IsEmpty()) return false;
    for (int k = 1; k <= comps.Length(); ++k) {
      TDF_Label ref;
      if (!XCAFDoc_ShapeTool::GetReferredShape(comps.Value(k), ref) || XCAFDoc_ShapeTool::IsAssembly(ref)) return false;
      TopoDS_Shape s = XCAFDoc_ShapeTool::GetShape(ref);
      s.Location(TopLoc_Location());
      if (s.IsNull() || !representations_.Contains(s) || products_.Contains(s)) return false;
    }
    return true;
  }
  bool IsAssembly(const TDF_Label& l) const { return XCAFDoc_ShapeTool::IsAssembly(l) && !OnePart(l); }

private:
  TopTools_MapOfShape products_, representations_;
};

// The solids of the representations tied to a product's own by representation relationships,
// directly or through other representations, that the reader's transfer of the product leaves
// out: a relationship that places one representation in the other (a shape representation
// relationship with a transformation), or one that reaches the solid's representation only
// through another related representation (the product's shape defined by its curves'). Each
// relationship transferred as the reader transfers one, placed as it says; an assembly's
// placements (relationships of a component's occurrence) are not followed.
TopoDS_Shape RelatedSolids(const Handle(Interface_InterfaceModel)& model, const Handle(XSControl_TransferReader)& reader) {
  TopoDS_Compound solids;
  BRep_Builder b;
  b.MakeCompound(solids);
  const Handle(Transfer_TransientProcess) tp = reader.IsNull() ? nullptr : reader->TransientProcess();
  if (model.IsNull() || tp.IsNull() || !tp->HasGraph()) return solids;
  const Interface_Graph& graph = tp->Graph();
  std::vector<Handle(StepRepr_Representation)> reps;
  std::set<const Standard_Transient*> seen;
  auto reach = [&](const Handle(StepRepr_Representation)& r) {
    if (!r.IsNull() && seen.insert(r.get()).second) reps.push_back(r);
  };
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const auto sdr = Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(model->Value(i));
    if (sdr.IsNull()) continue;
    const Handle(StepRepr_PropertyDefinition) property = sdr->Definition().PropertyDefinition();
    if (!property.IsNull() && !property->Definition().ProductDefinition().IsNull()) reach(sdr->UsedRepresentation());
  }
  std::vector<Handle(StepRepr_RepresentationRelationship)> relations;
  for (size_t k = 0; k < reps.size(); ++k) {
    const Handle(StepRepr_Representation) rep = reps[k];
    for (Interface_EntityIterator it = graph.Sharings(rep); it.More(); it.Next()) {
      const auto rel = Handle(StepRepr_RepresentationRelationship)::DownCast(it.Value());
      if (rel.IsNull() || !seen.insert(rel.get()).second) continue;
      bool occurrence = false;
      for (Interface_EntityIterator up = graph.Sharings(rel); up.More() && !occurrence; up.Next())
        occurrence = up.Value()->IsKind(STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation));
      if (occurrence) continue;
      relations.push_back(rel);
      reach(rel->Rep1() == rep ? rel->Rep2() : rel->Rep1());
    }
  }
  TopTools_MapOfShape taken;
  for (const auto& rel : relations) {
    // A shape representation relationship is transferred whole, placement and all; any other
    // relationship ties representations without placing them.
    std::vector<Handle(Standard_Transient)> what;
    if (rel->IsKind(STANDARD_TYPE(StepRepr_ShapeRepresentationRelationship))) {
      what.push_back(rel);
    } else {
      for (const Handle(StepRepr_Representation)& r : {rel->Rep1(), rel->Rep2()})
        if (!r.IsNull() && r->IsKind(STANDARD_TYPE(StepShape_ShapeRepresentation))) what.push_back(r);
    }
    for (const auto& e : what) {
      reader->TransferOne(e);
      const TopoDS_Shape s = TransferBRep::ShapeResult(tp, e);
      if (s.IsNull()) continue;
      for (TopExp_Explorer x(s, TopAbs_SOLID); x.More(); x.Next())
        if (taken.Add(x.Current())) b.Add(solids, x.Current());
    }
  }
  return solids;
}

// The file's products as Open CASCADE's reader reads them in its own unit, the millimetre, brought
// to metres; nothing when that reading finds no whole solid either. The reader takes points
// nearer than a fixed distance, 1e-7 of its unit, for one point: 0.1 µm read in metres, as this
// translator reads, 0.1 nm in millimetres. A part with an edge or a face narrower than that, true
// to the file's own precision, loses it read in metres and its solid with it. Read so only for a
// part left without a solid in metres: a part read whole in metres stays as it was read.
TopoDS_Shape InMillimetres(const Handle(Interface_InterfaceModel)& model, const char* step) {
  const Handle(StepData_StepModel) stepModel = Handle(StepData_StepModel)::DownCast(model);
  if (stepModel.IsNull()) return TopoDS_Shape();
  const TCollection_AsciiString unit = Interface_Static::CVal("xstep.cascade.unit");
  const double localUnit = stepModel->LocalLengthUnit();
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  stepModel->SetLocalLengthUnit(1);
  // Never freed, as the document reader (see Translate).
  STEPControl_Reader& reader = *new STEPControl_Reader;
  const Handle(XSControl_WorkSession) session = reader.WS();
  session->SetModel(model);
  session->SetLoadedFile(step);
  session->InitTransferReader(4);
  TopoDS_Shape read;
  try {
    reader.TransferRoots();
    read = reader.OneShape();
    if (!HasSolid(read)) read = RelatedSolids(model, session->TransferReader());
  } catch (const Standard_Failure&) {
    read.Nullify();
  }
  Interface_Static::SetCVal("xstep.cascade.unit", unit.ToCString());
  stepModel->SetLocalLengthUnit(localUnit);
  if (!HasSolid(read) || !SolidesIncomplets(model, session->TransferReader()->TransientProcess()).Dans(read).empty())
    return TopoDS_Shape();
  gp_Trsf toMetres;
  toMetres.SetScale(gp_Pnt(0, 0, 0), 0.001);
  return BRepBuilderAPI_Transform(read, toMetres, true).Shape();
}

class Translation {
public:
  Translation(Handle(XCAFDoc_ShapeTool) tool, fs::path out, const ProductPieces& pieces,
              const SolidesIncomplets& incomplets)
      : tool_(std::move(tool)), out_(std::move(out)), pieces_(pieces), incomplets_(incomplets) {}

  // The solids of a shape, as one part: converted to analytic faces and edges, faces of one
  // surface merged.
  int Part(const TDF_Label& label, const TopoDS_Shape& shape, const std::string& name) {
    if (!label.IsNull()) {
      auto it = parts_.find(Entry(label));
      if (it != parts_.end()) return it->second;
    }
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer x(shape, TopAbs_SOLID); x.More(); x.Next()) solids.push_back(x.Current());
    if (solids.empty()) throw Refusal{name.empty() ? "aucun solide" : "la pièce " + name + " n'a aucun solide"};
    if (const std::string why = incomplets_.Dans(shape); !why.empty())
      throw Refusal{name.empty() ? why : "la pièce " + name + " : " + why};
    TopoDS_Shape s = solids.front();
    if (solids.size() > 1) {
      TopoDS_Compound c;
      BRep_Builder b;
      b.MakeCompound(c);
      for (const auto& x : solids) b.Add(c, x);
      s = c;
    }
    s = stepanalytic::ToAnalytic(s, kAnalyticTolerance);
    if (stepanalytic::MayMerge(s)) s = cad::UnifyFaces(s);
    const int i = partCount_++;
    const std::string file = "part-" + std::to_string(i) + ".brep";
    std::ofstream f(out_ / file, std::ios::binary);
    f << cad::ShapeToBlob(s);
    if (!f) throw Refusal{"écriture impossible dans " + out_.string()};
    lines_ << "part " << i << " " << file << " " << name << "\n";
    if (!label.IsNull()) parts_[Entry(label)] = i;
    return i;
  }

  int Assembly(const TDF_Label& label) {
    auto it = assemblies_.find(Entry(label));
    if (it != assemblies_.end()) return it->second;
    const int i = assemblyCount_++;
    assemblies_[Entry(label)] = i;
    lines_ << "assembly " << i << " " << NameOf(label) << "\n";
    TDF_LabelSequence comps;
    XCAFDoc_ShapeTool::GetComponents(label, comps, false);
    for (int k = 1; k <= comps.Length(); ++k) {
      const TDF_Label c = comps.Value(k);
      TDF_Label ref;
      if (!XCAFDoc_ShapeTool::GetReferredShape(c, ref)) throw Refusal{"composant sans pièce"};
      std::string kind;
      int index;
      if (pieces_.IsAssembly(ref)) {
        kind = "assembly";
        index = Assembly(ref);
      } else {
        // Curves, points or surfaces beside the solids (construction geometry a CAD system
        // writes with the part) are left out, and the log says so.
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(ref);
        if (!HasSolid(shape)) {
          std::cout << "élément sans solide laissé de côté : " << NameOf(ref) << "\n";
          // A component whose solid could not be built is named to the user, not only logged.
          if (!OnlyCurves(shape)) {
            std::string name = NameOf(c);
            if (name.empty()) name = NameOf(ref);
            lines_ << "omis " << WhyNoSolid(shape) << "\t" << name << "\n";
          }
          continue;
        }
        // A part one of whose solids the reader could not build whole is left out and named too.
        if (const std::string why = incomplets_.Dans(shape); !why.empty()) {
          std::string name = NameOf(c);
          if (name.empty()) name = NameOf(ref);
          lines_ << "omis " << why << "\t" << name << "\n";
          continue;
        }
        kind = "part";
        if (parts_.find(Entry(ref)) == parts_.end()) LogLeftOut(NameOf(ref), shape);
        index = Part(ref, shape, NameOf(ref));
      }
      const gp_Trsf t = XCAFDoc_ShapeTool::GetLocation(c).Transformation();
      std::string name = NameOf(c);
      if (name.empty()) name = NameOf(ref);
      lines_ << "component " << i << " " << kind << " " << index;
      // Row i of the host's rotation is column i of Open CASCADE's matrix.
      for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col) lines_ << " " << Number(t.Value(col, row));
      for (int r = 1; r <= 3; ++r) lines_ << " " << Number(t.Value(r, 4));
      lines_ << " " << name << "\n";
    }
    return i;
  }

  void Root(const std::string& kind, int i) {
    if (partCount_ == 0) throw Refusal{"aucun solide"};
    lines_ << "root " << kind << " " << i << "\n";
  }
  std::string Text() const { return lines_.str(); }

private:
  Handle(XCAFDoc_ShapeTool) tool_;
  fs::path out_;
  // Labels by their entry ("0:1:1:3"), which names them uniquely.
  std::map<std::string, int> parts_, assemblies_;
  const ProductPieces& pieces_;
  const SolidesIncomplets& incomplets_;
  int partCount_ = 0, assemblyCount_ = 0;
  std::ostringstream lines_;
};

void Translate(const Handle(Interface_InterfaceModel)& model, const char* step, const fs::path& out) {
  steprepair::Install();
  // The reader and the document are never freed: the process ends as soon as the result is
  // written, and freeing their hundreds of thousands of objects one by one takes longer than the
  // system's freeing them at once.
  Handle(TDocStd_Document)& doc = *new Handle(TDocStd_Document);
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
  STEPCAFControl_Reader& reader = *new STEPCAFControl_Reader;
  reader.SetNameMode(true);
  reader.SetColorMode(false);
  reader.SetLayerMode(false);
  // Nor what the result never holds: validation properties, tolerances and views, materials,
  // assembly usage overrides (each a pass over every entity of the file).
  reader.SetPropsMode(false);
  reader.SetSHUOMode(false);
  reader.SetGDTMode(false);
  reader.SetMatMode(false);
  reader.SetViewMode(false);
  // The entities the program read, given to the reader's session as the session's own reading
  // leaves it: the entities, the file's name (for references to other files), the transfer begun.
  const Handle(XSControl_WorkSession) session = reader.Reader().WS();
  session->SetModel(model);
  session->SetLoadedFile(step);
  session->InitTransferReader(4);
  if (!reader.Transfer(doc)) throw Refusal{"transfert impossible"};

  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TDF_LabelSequence roots;
  tool->GetFreeShapes(roots);
  if (roots.IsEmpty()) throw Refusal{"aucun solide"};
  const ProductPieces pieces(model, session->TransferReader()->TransientProcess());
  bool anyAssembly = false;
  for (int i = 1; i <= roots.Length(); ++i) anyAssembly = anyAssembly || pieces.IsAssembly(roots.Value(i));
  // One part: every solid of every free shape.
  TopoDS_Compound all;
  if (!anyAssembly) {
    BRep_Builder b;
    b.MakeCompound(all);
    bool anySolid = false;
    for (int i = 1; i <= roots.Length(); ++i) anySolid = anySolid || HasSolid(XCAFDoc_ShapeTool::GetShape(roots.Value(i)));
    // A part whose solid the reader's transfer of the product left out: its solid taken from the
    // representations tied to the product's, what the product's shape holds besides left aside;
    // else, a part whose solid the reading in metres could not build: read in millimetres.
    TopoDS_Shape related, millimetres;
    if (!anySolid) related = RelatedSolids(model, session->TransferReader());
    if (!anySolid && !HasSolid(related)) millimetres = InMillimetres(model, step);
    if (HasSolid(millimetres)) {
      LogLeftOut(roots.Length() == 1 ? NameOf(roots.Value(1)) : "", millimetres);
      b.Add(all, millimetres);
    } else {
      const bool rescued = HasSolid(related);
      for (int i = 1; i <= roots.Length(); ++i) {
        const TopoDS_Shape s = XCAFDoc_ShapeTool::GetShape(roots.Value(i));
        if (!HasSolid(s) && !rescued && roots.Length() > 1)
          std::cout << "élément sans solide laissé de côté : " << NameOf(roots.Value(i)) << "\n";
        else if (HasSolid(s) || rescued)
          LogLeftOut(NameOf(roots.Value(i)), s);
        b.Add(all, s);
      }
      if (rescued) b.Add(all, related);
    }
  }
  const SolidesIncomplets incomplets(model, session->TransferReader()->TransientProcess());
  Translation t(tool, out, pieces, incomplets);
  if (!anyAssembly) {
    t.Root("part", t.Part(TDF_Label(), all, roots.Length() == 1 ? NameOf(roots.Value(1)) : ""));
  } else if (roots.Length() == 1) {
    t.Root("assembly", t.Assembly(roots.Value(1)));
  } else {
    throw Refusal{"plusieurs assemblages de tête"};
  }
  const fs::path tmp = out / "structure.txt.tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f << t.Text();
    if (!f) throw Refusal{"écriture impossible dans " + out.string()};
  }
  fs::rename(tmp, out / "structure.txt");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::string ArdelStepDocument(Interface_InterfaceModel* model,
                                                                                const char* step, const char* out) {
  try {
    Translate(model, step, out);
    return "";
  } catch (const Refusal& r) {
    return r.why;
  } catch (const Standard_Failure& e) {
    return std::string("erreur du lecteur STEP : ") + e.GetMessageString();
  } catch (const std::exception& e) {
    return e.what();
  }
}
static_assert(std::is_same_v<decltype(&ArdelStepDocument), StepDocumentEntry>);
static_assert(std::string_view(kStepDocumentEntry) == "ArdelStepDocument");
