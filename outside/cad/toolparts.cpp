// The parametric tool parts: generic cutters (revolved profiles sized by their dimensions),
// turning inserts and turning holders with their configurations.
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <map>

#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-7;  // shorter profile edges are left out

using Dims = std::map<std::string, double>;

// A point of a revolved profile (radius, height); `arc`: the edge to the next point is an arc
// through `mid` about `centre`, counter-clockwise seen from -Y.
struct ProfilePt {
  double r, z;
  bool arc = false;
  double mr = 0, mz = 0, cr = 0, cz = 0;
};
using Profile = std::vector<ProfilePt>;

gp_Pnt XZ(double x, double z) { return gp_Pnt(x, 0, z); }

bool OneSolid(const TopoDS_Shape& s, TopoDS_Shape& solid) {
  int n = 0;
  for (TopExp_Explorer x(s, TopAbs_SOLID); x.More(); x.Next()) {
    solid = x.Current();
    ++n;
  }
  return n == 1 && BRepCheck_Analyzer(solid).IsValid();
}

// The closed profile (the axis closes it) revolved a full turn about Z.
bool Revolve(const std::vector<ProfilePt>& pts, TopoDS_Shape& solid) {
  BRepBuilderAPI_MakeWire w;
  for (size_t i = 0; i < pts.size(); ++i) {
    const ProfilePt& a = pts[i];
    const ProfilePt& b = pts[(i + 1) % pts.size()];
    if (std::hypot(a.r - b.r, a.z - b.z) < kTiny) continue;
    if (a.arc)
      w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(XZ(a.r, a.z), XZ(a.mr, a.mz), XZ(b.r, b.z)).Value()).Edge());
    else
      w.Add(BRepBuilderAPI_MakeEdge(XZ(a.r, a.z), XZ(b.r, b.z)).Edge());
    if (!w.IsDone()) return false;
  }
  BRepBuilderAPI_MakeFace f(w.Wire(), true);
  if (!f.IsDone()) return false;
  BRepPrimAPI_MakeRevol rev(f.Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * kPi);
  return rev.IsDone() && OneSolid(rev.Shape(), solid);
}

double Shank(double body) { return std::max(0.02, 4 * body); }

// End mill or drill: Rayon1 tip radius, Chanfrein height of the tip cone up to Rayon2, the body
// radius, over the useful length Longueur; the shank above.
bool CutterF1(const Dims& d, Profile& p) {
  const double r1 = d.at("Rayon1"), l = d.at("Longueur"), r2 = d.at("Rayon2"), c = d.at("Chanfrein");
  if (!(r2 > kTiny) || r1 < 0 || r1 > r2 || !(c > 0) || !(l > c)) return false;
  const double top = l + Shank(r2);
  p = {{0, 0}, {r1, 0}, {r2, c}, {r2, l}, {r2, top}, {0, top}};
  return true;
}

// Ball or bull-nose cutter: Rayon1 radius, Rayon2 corner radius, Longueur useful length.
bool CutterF2(const Dims& d, Profile& p) {
  const double r1 = d.at("Rayon1"), l = d.at("Longueur"), r2 = d.at("Rayon2");
  if (!(r1 > kTiny) || r2 < 0 || r2 > r1 || !(l > r2)) return false;
  const double top = l + Shank(r1);
  const double a = std::sqrt(0.5);
  ProfilePt corner{r1 - r2, 0, r2 > kTiny, r1 - r2 + r2 * a, r2 - r2 * a, r1 - r2, r2};
  p = {{0, 0}, corner, {r1, r2}, {r1, l}, {r1, top}, {0, top}};
  return true;
}

// Centre drill: Diam2 pilot radius over Longueur, Diametre body radius over LongCorps.
bool CutterF3(const Dims& d, Profile& p) {
  const double rb = d.at("Diametre"), rp = d.at("Diam2"), l = d.at("Longueur"), lc = d.at("LongCorps");
  if (!(rp > kTiny) || !(rb > rp) || !(l > 0) || !(lc > 0)) return false;
  const double top = l + lc + Shank(rb);
  p = {{0, 0}, {rp, 0}, {rp, l}, {rb, l}, {rb, l + lc}, {rb, top}, {0, top}};
  return true;
}

// The profile of a generic cutter; false for another generator or dimensions that give none.
bool CutterProfile(const std::string& generator, const Dims& d, Profile& p) {
  if (generator == "VEKoutilF1") return CutterF1(d, p);
  if (generator == "VEKoutilF2") return CutterF2(d, p);
  if (generator == "VEKoutilF3") return CutterF3(d, p);
  return false;
}

// The outline of an insert in the XZ plane, its cutting corner at the origin, first edge along
// +X and the insert towards +Z (right hand); inscribed circle `ic`.
std::vector<std::pair<double, double>> InsertOutline(const std::string& shape, double ic) {
  auto dir = [](double deg) { return std::make_pair(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)); };
  auto poly = [&](const std::vector<std::pair<double, double>>& sides) {  // (length, direction in degrees)
    std::vector<std::pair<double, double>> p{{0, 0}};
    for (size_t i = 0; i + 1 < sides.size(); ++i) {
      const auto e = dir(sides[i].second);
      p.emplace_back(p.back().first + sides[i].first * e.first, p.back().second + sides[i].first * e.second);
    }
    return p;
  };
  auto rhombus = [&](double angle, double ratio) {
    const double s = ic / std::sin(angle * kPi / 180);
    return poly({{ratio * s, 0}, {s, angle}, {ratio * s, 180}, {s, 180 + angle}});
  };
  if (shape == "C") return rhombus(80, 1);
  if (shape == "S") return rhombus(90, 1);
  if (shape == "D") return rhombus(55, 1);
  if (shape == "V") return rhombus(35, 1);
  if (shape == "B") return rhombus(82, 1);
  if (shape == "K") return rhombus(55, 1.5);
  if (shape == "T" || shape == "F") return poly({{ic * std::sqrt(3.0), 0}, {ic * std::sqrt(3.0), 120}, {0, 240}});
  if (shape == "GR") return poly({{ic, 0}, {4 * ic, 90}, {ic, 180}, {0, 270}});
  if (shape == "W") {
    // Trigon: equal sides, corners of 80 and 160 degrees; the inscribed circle of the unit
    // trigon is 1 / (2 tan 40) + ... worked out from its centre.
    auto unit = poly({{1, 0}, {1, 20}, {1, 120}, {1, 140}, {1, 240}, {1, 260}});
    double cx = 0, cz = 0;
    for (const auto& p : unit) cx += p.first / 6, cz += p.second / 6;
    double in = 1e9;
    for (size_t i = 0; i < unit.size(); ++i) {
      const auto& a = unit[i];
      const auto& b = unit[(i + 1) % unit.size()];
      const double ex = b.first - a.first, ez = b.second - a.second, l = std::hypot(ex, ez);
      in = std::min(in, std::fabs((cx - a.first) * ez - (cz - a.second) * ex) / l);
    }
    for (auto& p : unit) p.first *= ic / (2 * in), p.second *= ic / (2 * in);
    return unit;
  }
  return {};
}

bool Round(const std::string& shape) { return shape == "R" || shape == "RN"; }

// The inscribed circle and thickness of an insert part: 1 mm (the insertion scales by the
// insert size), F at its real size.
void InsertSize(const std::string& shape, double& ic, double& thickness) {
  ic = shape == "F" ? 0.009525 : 0.001;
  thickness = shape == "F" ? 0.0035 : 0.0004;
}

bool InsertSolid(const std::string& shape, bool left, double ic, double thickness, TopoDS_Shape& s) {
  TopoDS_Face face;
  const double m = left ? -1 : 1;
  if (Round(shape)) {
    const double c = ic / 2 * std::sqrt(0.5);
    const gp_Circ circ(gp_Ax2(XZ(m * c, c), gp_Dir(0, 1, 0)), ic / 2);
    face = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circ).Edge()).Wire()).Face();
  } else {
    const auto outline = InsertOutline(shape, ic);
    if (outline.size() < 3) return false;
    BRepBuilderAPI_MakePolygon p;
    for (const auto& q : outline) p.Add(XZ(m * q.first, q.second));
    p.Close();
    if (!p.IsDone()) return false;
    BRepBuilderAPI_MakeFace f(p.Wire(), true);
    if (!f.IsDone()) return false;
    face = f.Face();
  }
  BRepPrimAPI_MakePrism prism(face, gp_Vec(0, -thickness, 0));
  return prism.IsDone() && OneSolid(prism.Shape(), s);
}

// Turning holder with a C insert: "PCLN" a square shank along X, "SCLC" a round bar along Z.
bool Holder(bool boring, bool left, const Dims& d, TopoDS_Shape& s) {
  const double section = d.at("Section"), ic = d.at("DimPlaquette");
  if (!(section > kTiny) || !(ic > kTiny)) return false;
  TopoDS_Shape insert;
  if (!InsertSolid("C", left, ic, 0.4 * ic, insert)) return false;
  const double m = left ? -1 : 1;
  TopoDS_Shape body;
  if (boring) {
    gp_Ax2 axis(gp_Pnt(m * section / 2, 0, 0.6 * ic), gp_Dir(0, 0, 1));
    body = BRepPrimAPI_MakeCylinder(axis, section / 2, 0.15).Shape();
  } else {
    const double x0 = 0.6 * ic, x1 = 0.125;
    body = BRepPrimAPI_MakeBox(gp_Pnt(left ? -x1 : x0, -section, 0), gp_Pnt(left ? -x0 : x1, 0, section)).Shape();
  }
  BRepAlgoAPI_Fuse fuse(body, insert);
  if (!fuse.IsDone()) return false;
  TopoDS_Shape one;
  if (!OneSolid(fuse.Shape(), one)) return false;
  s = UnifyFaces(one);
  return OneSolid(s, s);
}

const char* const kInsertShapes[] = {"C", "S", "T", "D", "K", "W", "B", "V", "R", "RN", "F", "GR"};

struct Model {
  std::string feature;               // the solid feature holding "Esquisse1"
  std::vector<ParamDim> dims;
  std::vector<ParamConfig> configs;
};

// The starting dimensions and configurations of each generated part; false when unknown.
bool ModelOf(const std::string& name, Model& m) {
  auto dims = [](std::vector<std::pair<std::string, double>> v) {
    std::vector<ParamDim> out;
    for (auto& [n, x] : v) out.push_back({n + "@Esquisse1", x});
    return out;
  };
  if (name == "VEKoutilF1") {
    m = {"Révolution1", dims({{"Rayon1", 0.005}, {"Longueur", 0.015}, {"Rayon2", 0.005}, {"Chanfrein", 0.00001}}), {}};
    return true;
  }
  if (name == "VEKoutilF2") {
    m = {"Révolution1", dims({{"Rayon1", 0.005}, {"Longueur", 0.015}, {"Rayon2", 0.001}}), {}};
    return true;
  }
  if (name == "VEKoutilF3") {
    m = {"Révolution1", dims({{"Diametre", 0.004}, {"Diam2", 0.001}, {"Longueur", 0.004}, {"LongCorps", 0.016}}), {}};
    return true;
  }
  const bool hand = !name.empty() && (name.back() == 'R' || name.back() == 'L');
  const std::string base = hand ? name.substr(0, name.size() - 1) : name;
  if (hand && (base == "PCLN" || base == "SCLC")) {
    m.feature = "Extrusion1";
    m.dims = dims({{"Section", 0}, {"DimPlaquette", 0}});
    const std::vector<std::pair<std::string, std::vector<double>>> configs =
        base == "PCLN" ? std::vector<std::pair<std::string, std::vector<double>>>{
                             {"20-12", {0.020, 0.012}}, {"25-12", {0.025, 0.012}}, {"25-16", {0.025, 0.016}}}
                       : std::vector<std::pair<std::string, std::vector<double>>>{{"16-9.525", {0.016, 0.009525}},
                                                                                   {"20-12", {0.020, 0.012}}};
    for (const auto& [n, v] : configs) m.configs.push_back({n, v});
    m.dims[0].metres = m.configs[0].values[0];
    m.dims[1].metres = m.configs[0].values[1];
    return true;
  }
  if (hand && base.rfind("Plaquette_", 0) == 0)
    for (const char* s : kInsertShapes)
      if (base.substr(10) == s) {
        m = {"Extrusion1", {}, {}};
        return true;
      }
  return false;
}

}  // namespace

bool GenerateBody(const std::string& generator, const std::vector<ParamDim>& dims, TopoDS_Shape& solid) {
  Dims d;
  for (const auto& x : dims) d[x.name.substr(0, x.name.find('@'))] = x.metres;
  try {
    Profile profile;
    if (generator.rfind("VEKoutil", 0) == 0) return CutterProfile(generator, d, profile) && Revolve(profile, solid);
    if (generator.size() < 2) return false;
    const bool left = generator.back() == 'L';
    const std::string base = generator.substr(0, generator.size() - 1);
    if (base == "PCLN" || base == "SCLC") return Holder(base == "SCLC", left, d, solid);
    if (base.rfind("Plaquette_", 0) == 0) {
      const std::string shape = base.substr(10);
      double ic, thickness;
      InsertSize(shape, ic, thickness);
      return InsertSolid(shape, left, ic, thickness, solid);
    }
  } catch (const Standard_Failure&) {
    return false;
  } catch (const std::out_of_range&) {
    return false;  // a dimension the generator needs is missing
  }
  return false;
}

void DrawGeneratedSketch(PartDoc& part) {
  if (!part.params_) return;
  const std::string& generator = part.params_->generator;
  std::shared_ptr<Sketch> sketch;
  for (const auto& f : part.features_)
    for (const auto& sub : f->subs_)
      if (sub->Name() == "Esquisse1") sketch = std::dynamic_pointer_cast<Sketch>(sub->specific_);
  if (!sketch) return;
  Dims d;
  for (const auto& x : part.params_->dims) d[x.name.substr(0, x.name.find('@'))] = x.metres;
  auto at = [](double x, double z) { return std::vector<double>{x, 0, z}; };
  std::vector<SegmentData> before;
  before.swap(sketch->segments_);
  try {
    Profile p;
    if (CutterProfile(generator, d, p)) {
      for (size_t i = 0; i < p.size(); ++i) {
        const ProfilePt& a = p[i];
        const ProfilePt& b = p[(i + 1) % p.size()];
        if (std::hypot(a.r - b.r, a.z - b.z) < kTiny) continue;
        if (a.arc) sketch->AddArc(at(a.cr, a.cz), at(a.r, a.z), at(b.r, b.z), 1);
        else sketch->AddLine(at(a.r, a.z), at(b.r, b.z));
      }
    } else if (generator.size() > 11 && generator.rfind("Plaquette_", 0) == 0) {
      const std::string shape = generator.substr(10, generator.size() - 11);
      const double m = generator.back() == 'L' ? -1 : 1;
      double ic, thickness;
      InsertSize(shape, ic, thickness);
      if (Round(shape)) {
        const double c = ic / 2 * std::sqrt(0.5);
        sketch->AddArc(at(m * c, c), at(0, 0), at(0, 0), 1);
      } else {
        const auto o = InsertOutline(shape, ic);
        for (size_t i = 0; i < o.size(); ++i)
          sketch->AddLine(at(m * o[i].first, o[i].second), at(m * o[(i + 1) % o.size()].first, o[(i + 1) % o.size()].second));
      }
    }
  } catch (const rt::RuntimeError&) {
    sketch->segments_.swap(before);  // the body stays the reference; the old drawing too
  }
}

std::vector<std::string> GeneratedPartNames() {
  std::vector<std::string> out{"VEKoutilF1", "VEKoutilF2", "VEKoutilF3"};
  for (const char* s : kInsertShapes)
    for (const char* h : {"R", "L"}) out.push_back(std::string("Plaquette_") + s + h);
  for (const char* b : {"PCLN", "SCLC"})
    for (const char* h : {"R", "L"}) out.push_back(std::string(b) + h);
  return out;
}

std::shared_ptr<PartDoc> NewGeneratedPart(Application& app, const std::string& name) {
  Model m;
  if (!ModelOf(name, m)) return nullptr;
  auto params = std::make_shared<PartParams>();
  params->generator = name;
  params->dims = m.dims;
  params->configs = m.configs;
  params->active = m.configs.empty() ? -1 : 0;
  TopoDS_Shape solid;
  if (!GenerateBody(name, params->dims, solid)) rt::Raise(rt::errInvalidCall, "pièce " + name + " : corps impossible");
  auto part = app.NewPart();
  if (!part->SetSolid(ShapeToBlob(solid), m.feature)) rt::Raise(rt::errInvalidCall, "pièce " + name + " : corps illisible");
  part->params_ = params;
  // The sketch that names the dimensions, under the solid feature; XZ plane.
  NewSketch(*part, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}, part->features_.back());
  DrawGeneratedSketch(*part);
  part->dirty_ = true;
  return part;
}

}  // namespace cad
