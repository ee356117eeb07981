// Sketches: the sketch feature, its frame, segments (lines, arcs, ellipses, splines, texts) and
// their curves, and the sketch search of the selection.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Standard_Failure.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include <cmath>
#include <regex>

#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace cad {

namespace {

constexpr double kZero = 1e-9;  // shorter lengths and radii are refused

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Unit(const std::vector<double>& v, double* out) {
  if (v.size() < 3) rt::Raise(rt::errInvalidCall);
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > kZero)) rt::Raise(rt::errInvalidCall);
  for (int i = 0; i < 3; ++i) out[i] = v[i] / l;
}

void Set(double* to, const std::vector<double>& v) {
  for (int i = 0; i < 3; ++i) to[i] = v[i];
}

gp_Pnt Pnt(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }

double Dist(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

Handle(Geom_BSplineCurve) Interpolate(const std::vector<double>& pts) {
  const int n = static_cast<int>(pts.size() / 3);
  Handle(TColgp_HArray1OfPnt) a = new TColgp_HArray1OfPnt(1, n);
  for (int i = 0; i < n; ++i) a->SetValue(i + 1, gp_Pnt(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]));
  GeomAPI_Interpolate interp(a, false, kZero);
  interp.Perform();
  if (!interp.IsDone()) rt::Raise(rt::errInvalidCall);
  Handle(Geom_BSplineCurve) c = interp.Curve();
  if (c->Degree() < 3) c->IncreaseDegree(3);  // always the cubic
  return c;
}

// The segment's edge (sketch frame), or the text's outline face (model frame), indexed.
std::shared_ptr<Topo> BuildSegment(const SegmentData& d) {
  TopoDS_Shape s;
  switch (d.type) {
    case 0:
      s = BRepBuilderAPI_MakeEdge(Pnt(d.start), Pnt(d.end)).Edge();
      break;
    case 1: {
      const gp_Circ c(gp_Ax2(Pnt(d.centre), gp_Dir(0, 0, d.dir > 0 ? 1 : -1)), Dist(d.start, d.centre));
      s = Dist(d.start, d.end) < kZero ? BRepBuilderAPI_MakeEdge(c).Edge()
                                        : BRepBuilderAPI_MakeEdge(c, Pnt(d.start), Pnt(d.end)).Edge();
      break;
    }
    case 2: {
      const gp_Dir xd(d.major[0] - d.centre[0], d.major[1] - d.centre[1], 0);
      const gp_Elips e(gp_Ax2(Pnt(d.centre), gp_Dir(0, 0, 1), xd), Dist(d.major, d.centre), Dist(d.minor, d.centre));
      s = Dist(d.start, d.end) < kZero ? BRepBuilderAPI_MakeEdge(e).Edge()
                                        : BRepBuilderAPI_MakeEdge(e, Pnt(d.start), Pnt(d.end)).Edge();
      break;
    }
    case 3:
      s = BRepBuilderAPI_MakeEdge(Interpolate(d.through)).Edge();
      break;
    case 4: {
      BRepBuilderAPI_MakeWire w;
      for (const auto& e : d.outline) {
        const size_t n = e.points.size() / 3;
        if (n < 2) rt::Raise(rt::errInvalidCall);
        if (e.spline) {
          w.Add(BRepBuilderAPI_MakeEdge(Interpolate(e.points)).Edge());
        } else {
          for (size_t k = 1; k < n; ++k) {
            const double* a = &e.points[3 * (k - 1)];
            const double* b = &e.points[3 * k];
            if (Dist(a, b) < kZero) rt::Raise(rt::errInvalidCall);
            w.Add(BRepBuilderAPI_MakeEdge(Pnt(a), Pnt(b)).Edge());
          }
        }
        if (!w.IsDone()) rt::Raise(rt::errInvalidCall, "contour de texte discontinu");
      }
      BRepBuilderAPI_MakeFace f(w.Wire(), true);
      if (!f.IsDone()) rt::Raise(rt::errInvalidCall, "contour de texte non plan ou ouvert");
      s = f.Face();
      break;
    }
    default:
      rt::Raise(rt::errInvalidCall);
  }
  return BuildTopo(s);
}

std::shared_ptr<SketchPoint> Point(const double* p) { return std::make_shared<SketchPoint>(p[0], p[1], p[2]); }

std::shared_ptr<Feature> Search(const std::vector<std::shared_ptr<Feature>>& fs, const std::string& name, int level) {
  for (const auto& f : fs) {
    if (f->GetTypeName() == "ProfileFeature" && f->Name() == name) return f;
    if (level < 3)
      if (auto g = Search(f->subs_, name, level + 1)) return g;
  }
  return nullptr;
}

int HighestSketchNumber(const std::vector<std::shared_ptr<Feature>>& fs) {
  static const std::regex number("Esquisse([0-9]{1,9})");
  int n = 0;
  // Its own stack: a chain of sub-features may be thousands deep.
  std::vector<const Feature*> stack;
  for (const auto& f : fs) stack.push_back(f.get());
  while (!stack.empty()) {
    const Feature* f = stack.back();
    stack.pop_back();
    std::smatch m;
    const std::string name = f->Name();
    if (f->GetTypeName() == "ProfileFeature" && std::regex_match(name, m, number)) n = std::max(n, std::stoi(m[1]));
    for (const auto& s : f->subs_) stack.push_back(s.get());
  }
  return n;
}

}  // namespace

// ---- sketch ----------------------------------------------------------------------------------

Sketch::Sketch(ModelDoc* doc, const std::vector<double>& origin, const std::vector<double>& xAxis,
               const std::vector<double>& normal)
    : doc_(doc), life_(doc->life_) {
  if (origin.size() < 3) rt::Raise(rt::errInvalidCall);
  Set(origin_, origin);
  Unit(normal, n_);
  double x[3];
  Unit(xAxis, x);
  // x made square to the normal, y = normal x x.
  const double d = Dot(x, n_);
  const std::vector<double> xs{x[0] - d * n_[0], x[1] - d * n_[1], x[2] - d * n_[2]};
  Unit(xs, x_);
  y_[0] = n_[1] * x_[2] - n_[2] * x_[1];
  y_[1] = n_[2] * x_[0] - n_[0] * x_[2];
  y_[2] = n_[0] * x_[1] - n_[1] * x_[0];
}

ModelDoc* Sketch::Doc() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return doc_;
}

EntityContext Sketch::Context() const {
  ModelDoc* d = Doc();
  return EntityContext{life_, life_->generation, std::static_pointer_cast<ModelDoc>(d->shared_from_this()), nullptr,
                       nullptr};
}

std::vector<double> Sketch::ModelToSketchXform() const {
  Doc();
  return {x_[0], y_[0], n_[0], x_[1], y_[1], n_[1], x_[2], y_[2], n_[2],
          -Dot(origin_, x_), -Dot(origin_, y_), -Dot(origin_, n_), 1, 0, 0, 0};
}

std::vector<double> Sketch::ToSketch(const std::vector<double>& p) const {
  if (p.size() < 3) rt::Raise(rt::errInvalidCall);
  const double q[3] = {p[0] - origin_[0], p[1] - origin_[1], p[2] - origin_[2]};
  return {Dot(q, x_), Dot(q, y_), 0.0};
}

std::vector<std::shared_ptr<SketchSegment>> Sketch::GetSketchSegments() {
  Doc();
  std::vector<std::shared_ptr<SketchSegment>> out;
  auto self = std::static_pointer_cast<Sketch>(shared_from_this());
  for (size_t i = 0; i < segments_.size(); ++i) out.push_back(std::make_shared<SketchSegment>(self, static_cast<int>(i)));
  return out;
}

std::shared_ptr<SketchSegment> Sketch::Add(SegmentData d) {
  ModelDoc* doc = Doc();
  try {
    d.topo = BuildSegment(d);
  } catch (const Standard_Failure&) {
    rt::Raise(rt::errInvalidCall);  // no curve through these points
  }
  segments_.push_back(std::move(d));
  doc->dirty_ = true;
  return std::make_shared<SketchSegment>(std::static_pointer_cast<Sketch>(shared_from_this()),
                                         static_cast<int>(segments_.size() - 1));
}

std::shared_ptr<SketchSegment> Sketch::AddLine(const std::vector<double>& p0, const std::vector<double>& p1) {
  SegmentData d;
  d.type = 0;
  Set(d.start, ToSketch(p0));
  Set(d.end, ToSketch(p1));
  if (Dist(d.start, d.end) < kZero) rt::Raise(rt::errInvalidCall);
  return Add(std::move(d));
}

std::shared_ptr<SketchSegment> Sketch::AddArc(const std::vector<double>& centre, const std::vector<double>& start,
                                              const std::vector<double>& end, int dir) {
  SegmentData d;
  d.type = 1;
  d.dir = dir >= 0 ? 1 : -1;
  Set(d.centre, ToSketch(centre));
  Set(d.start, ToSketch(start));
  Set(d.end, ToSketch(end));
  const double r = Dist(d.start, d.centre);
  if (r < kZero || std::fabs(Dist(d.end, d.centre) - r) > 1e-7) rt::Raise(rt::errInvalidCall);
  return Add(std::move(d));
}

std::shared_ptr<SketchSegment> Sketch::AddEllipse(const std::vector<double>& centre, const std::vector<double>& major,
                                                  const std::vector<double>& minor, const std::vector<double>& start,
                                                  const std::vector<double>& end) {
  SegmentData d;
  d.type = 2;
  d.dir = 1;
  Set(d.centre, ToSketch(centre));
  Set(d.major, ToSketch(major));
  Set(d.minor, ToSketch(minor));
  Set(d.start, ToSketch(start));
  Set(d.end, ToSketch(end));
  const double a = Dist(d.major, d.centre), b = Dist(d.minor, d.centre);
  if (a < kZero || b < kZero || b > a + kZero) rt::Raise(rt::errInvalidCall);
  const double ma[2] = {d.major[0] - d.centre[0], d.major[1] - d.centre[1]};
  const double mi[2] = {d.minor[0] - d.centre[0], d.minor[1] - d.centre[1]};
  if (std::fabs(ma[0] * mi[0] + ma[1] * mi[1]) > 1e-9 * a * b + 1e-15) rt::Raise(rt::errInvalidCall);
  // Start and end on the ellipse.
  for (const double* p : {d.start, d.end}) {
    const double q[2] = {p[0] - d.centre[0], p[1] - d.centre[1]};
    const double u = (q[0] * ma[0] + q[1] * ma[1]) / (a * a), v = (q[0] * mi[0] + q[1] * mi[1]) / (b * b);
    if (std::fabs(std::hypot(u, v) - 1) > 1e-6) rt::Raise(rt::errInvalidCall);
  }
  return Add(std::move(d));
}

std::shared_ptr<SketchSegment> Sketch::AddSpline(const std::vector<double>& points) {
  SegmentData d;
  d.type = 3;
  if (points.size() < 6 || points.size() % 3 != 0) rt::Raise(rt::errInvalidCall);
  for (size_t k = 0; k < points.size(); k += 3) {
    const auto q = ToSketch({points[k], points[k + 1], points[k + 2]});
    if (k > 0 && Dist(q.data(), &d.through[d.through.size() - 3]) < kZero) rt::Raise(rt::errInvalidCall);
    d.through.insert(d.through.end(), q.begin(), q.end());
  }
  Set(d.start, {d.through[0], d.through[1], d.through[2]});
  Set(d.end, {d.through[d.through.size() - 3], d.through[d.through.size() - 2], d.through.back()});
  return Add(std::move(d));
}

std::shared_ptr<SketchSegment> Sketch::AddText(const std::string& text, const std::vector<TextEdge>& outline) {
  SegmentData d;
  d.type = 4;
  d.text = text;
  d.outline = outline;
  if (outline.empty()) rt::Raise(rt::errInvalidCall);
  return Add(std::move(d));
}

std::shared_ptr<Sketch> NewSketch(ModelDoc& doc, const std::vector<double>& origin, const std::vector<double>& xAxis,
                                  const std::vector<double>& normal, const std::shared_ptr<Feature>& under) {
  if (doc.life_->closed) rt::Raise(rt::errObjectNotSet);
  auto sketch = std::make_shared<Sketch>(&doc, origin, xAxis, normal);
  const std::string name = "Esquisse" + std::to_string(HighestSketchNumber(doc.features_) + 1);
  std::shared_ptr<Feature> f;
  if (under) {
    f = std::make_shared<Feature>(&doc, name, "ProfileFeature");
    f->parent_ = under.get();
    under->subs_.push_back(f);
  } else {
    f = doc.AddFeature(name, "ProfileFeature");
  }
  f->specific_ = sketch;
  doc.dirty_ = true;
  return sketch;
}

std::shared_ptr<Feature> FindSketchFeature(ModelDoc& doc, const std::string& name) {
  const size_t at = name.find('@');
  if (at == std::string::npos) return Search(doc.features_, name, 1);
  auto a = dynamic_cast<AssemblyDoc*>(&doc);
  if (!a) return nullptr;
  auto comp = a->ComponentByPath(name.substr(at + 1));
  if (!comp || !comp->doc_) return nullptr;
  auto f = Search(comp->doc_->features_, name.substr(0, at), 1);
  if (!f) return nullptr;
  // The part's feature as reached through the component.
  auto seen = std::make_shared<Feature>(f->owner_, f->Name(), f->GetTypeName());
  seen->specific_ = f->specific_;
  seen->in_component_ = comp;
  return seen;
}

// ---- segments --------------------------------------------------------------------------------

const SegmentData& SketchSegment::Data() const {
  sketch_->Doc();
  return sketch_->segments_.at(index_);
}

int SketchSegment::GetType() const { return Data().type; }

std::shared_ptr<SketchPoint> SketchSegment::GetStartPoint2() const {
  const auto& d = Data();
  return d.type == 4 ? nullptr : Point(d.start);
}

std::shared_ptr<SketchPoint> SketchSegment::GetEndPoint2() const {
  const auto& d = Data();
  return d.type == 4 ? nullptr : Point(d.end);
}

std::shared_ptr<SketchPoint> SketchSegment::GetCenterPoint2() const {
  const auto& d = Data();
  return d.type == 1 || d.type == 2 ? Point(d.centre) : nullptr;
}

std::shared_ptr<SketchPoint> SketchSegment::GetMajorPoint2() const {
  const auto& d = Data();
  return d.type == 2 ? Point(d.major) : nullptr;
}

std::shared_ptr<SketchPoint> SketchSegment::GetMinorPoint2() const {
  const auto& d = Data();
  return d.type == 2 ? Point(d.minor) : nullptr;
}

int SketchSegment::GetRotationDir() const {
  const auto& d = Data();
  return d.type == 1 ? d.dir : 0;
}

std::vector<std::shared_ptr<SketchPoint>> SketchSegment::GetPoints2() const {
  const auto& d = Data();
  std::vector<std::shared_ptr<SketchPoint>> out;
  for (size_t k = 0; k + 2 < d.through.size(); k += 3) out.push_back(Point(&d.through[k]));
  return out;
}

std::shared_ptr<Curve> SketchSegment::GetCurve() const {
  const auto& d = Data();
  if (d.type == 4) return nullptr;
  return std::make_shared<Curve>(d.topo, 0, sketch_->Context());
}

std::vector<double> SketchSegment::GetStartPoint() const {
  const auto& d = Data();
  return d.type == 4 ? std::vector<double>{} : std::vector<double>{d.start[0], d.start[1], d.start[2]};
}

std::vector<double> SketchSegment::GetEndPoint() const {
  const auto& d = Data();
  return d.type == 4 ? std::vector<double>{} : std::vector<double>{d.end[0], d.end[1], d.end[2]};
}

std::vector<double> SketchSegment::GetCenterPoint() const {
  const auto& d = Data();
  if (d.type != 1 && d.type != 2) return {};
  return {d.centre[0], d.centre[1], d.centre[2]};
}

double SketchSegment::GetRadius() const {
  const auto& d = Data();
  return d.type == 1 ? Dist(d.start, d.centre) : 0.0;
}

std::vector<std::shared_ptr<Edge>> SketchSegment::GetEdges() const {
  const auto& d = Data();
  std::vector<std::shared_ptr<Edge>> out;
  if (d.type != 4) return out;
  const EntityContext c = sketch_->Context();
  for (size_t i = 0; i < d.topo->edges.size(); ++i) out.push_back(std::make_shared<Edge>(d.topo, static_cast<int>(i), c));
  return out;
}

bool SketchSegment::Select(bool append) { return sketch_->Doc()->SelectObject(shared_from_this(), append, {}); }

}  // namespace cad
