// Views of parts and assemblies on a drawing sheet: placement, the visible lines of each body
// (drawing_lines.cpp), and the sheet projections of the model edges kept for picking.
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cad/drawing_internal.h"
#include "cad/drawing_lines.h"
#include "runtime/errors.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

// Rows of R before the view's angle: model axes in the sheet's axes.
bool BaseRows(const std::string& o, double r[9]) {
  // Row i holds model axis i, its columns being sheet X, sheet Y and depth, which grows towards
  // the viewer. In "front", model y is (0, 0, -1), so it runs away from the viewer.
  if (o == "top") {
    const double v[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(v, v + 9, r);
  } else if (o == "front") {
    const double v[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    std::copy(v, v + 9, r);
  } else if (o == "right") {
    const double v[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    std::copy(v, v + 9, r);
  } else if (o == "iso") {
    // Seen from (1, -1, 1): model z up the sheet, x and y at 30 degrees either side.
    const double a = 1 / std::sqrt(2.0), b = 1 / std::sqrt(6.0), c = 1 / std::sqrt(3.0);
    const double v[9] = {a, -b, c, a, b, -c, 0, 2 * b, c};
    std::copy(v, v + 9, r);
  } else {
    // r is left unwritten here, so callers must test the result before reading it.
    return false;
  }
  return true;
}

}  // namespace

// A document already open is reused with its flags unchanged; only one loaded here is marked as
// not opened by the user. Null means the load failed.
std::shared_ptr<ModelDoc> ViewModel(Application& app, const std::string& nativePath, std::string& fault) {
  const bool assembly = LowerExt(nativePath) == ".sldasm";
  if (auto d = app.FindOpen(nativePath)) return d;
  auto d = app.Load(nativePath, assembly ? 2 : 1, fault);
  if (d) d->opened_by_user_ = false;
  return d;
}

// Rebuilds all that is derived from the view's model, orientation, angle, scale and position. The
// lists are appended to below, so they are emptied first, or a second call would double them.
void DrawingDoc::ComputeView(DrViewData& v) {
  v.bodies.clear();
  v.edges.clear();
  v.visible.clear();
  v.silhouettes.clear();
  v.vertices.clear();
  v.vertex_points.clear();
  v.vertex_depth.clear();
  double base[9];
  if (!BaseRows(v.orientation, base)) rt::Raise(rt::errInvalidCall, "orientation de vue inconnue : " + v.orientation);
  const double c = std::cos(v.angle), s = std::sin(v.angle);
  for (int i = 0; i < 3; ++i) {
    const double x = base[3 * i], y = base[3 * i + 1];
    // The angle turns the sheet X and Y columns counterclockwise and leaves depth alone: at 90
    // degrees in "front", model x goes from (1, 0) to (0, 1), up the sheet.
    v.R[3 * i] = x * c - y * s;
    v.R[3 * i + 1] = x * s + y * c;
    v.R[3 * i + 2] = base[3 * i + 2];
  }
  // A point at the view's position, kept when the model is absent or nothing is drawn.
  v.outline = {v.x, v.y, v.x, v.y};
  if (v.model.empty()) return;
  std::string fault;
  auto model = ViewModel(*app_, v.model, fault);
  if (!model) return;
  // Bodies in the model frame.
  if (auto part = std::dynamic_pointer_cast<PartDoc>(model)) {
    if (part->topo_) v.bodies.push_back(std::make_shared<DrBody>(DrBody{part->topo_}));
  } else if (auto a = std::dynamic_pointer_cast<AssemblyDoc>(model)) {
    for (const auto& comp : a->AllComponents()) {
      auto p = std::dynamic_pointer_cast<PartDoc>(comp->doc_);
      if (!p || !p->topo_ || !comp->IsShown() || !comp->IsResolvedToTop()) continue;
      const Xform xf = Xform::From(comp->GetXform());
      gp_Trsf t;
      // Xform multiplies row vectors while gp_Trsf takes column form, hence the transposed order
      // r[0], r[3], r[6]. The scale goes into the rotation terms only; the translation is already
      // final.
      t.SetValues(xf.r[0] * xf.s, xf.r[3] * xf.s, xf.r[6] * xf.s, xf.t[0], xf.r[1] * xf.s, xf.r[4] * xf.s,
                  xf.r[7] * xf.s, xf.t[1], xf.r[2] * xf.s, xf.r[5] * xf.s, xf.r[8] * xf.s, xf.t[2]);
      // The last argument copies the geometry, so the part's own shape stays where it is.
      BRepBuilderAPI_Transform moved(p->topo_->shape, t, true);
      v.bodies.push_back(std::make_shared<DrBody>(DrBody{BuildTopo(moved.Shape())}));
    }
  }
  // Sheet point of a model point.
  auto toSheet = [&](double px, double py, double pz, double& X, double& Y) {
    X = (px * v.R[0] + py * v.R[3] + pz * v.R[6]) * v.scale + v.x;
    Y = (px * v.R[1] + py * v.R[4] + pz * v.R[7]) * v.scale + v.y;
  };
  // Starts inverted, so the first point sets all four sides.
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  auto grow = [&](const std::vector<double>& p) {
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      box[0] = std::min(box[0], p[i]), box[1] = std::min(box[1], p[i + 1]);
      box[2] = std::max(box[2], p[i]), box[3] = std::max(box[3], p[i + 1]);
    }
  };
  // Chord error in model metres: at scale 0.5 it is 4e-5, which shrinks back to 2e-5 on the sheet.
  // The scale must not be zero.
  const double deflection = 2e-5 / v.scale;  // 0.02 mm on the sheet
  ViewFrame frame;
  frame.R = v.R;
  frame.scale = v.scale, frame.x = v.x, frame.y = v.y;
  for (size_t b = 0; b < v.bodies.size(); ++b) {
    const Topo& topo = *v.bodies[b]->topo;
    ViewLines lines;
    bool exact = HiddenLinesFor(topo) == HiddenLines::Exact;
    if (!exact) {
      try {
        lines = MeshViewLines(topo, frame);
      } catch (const Standard_Failure&) {
        exact = true;  // a face the mesher cannot take: the exact lines, slower but sure
      }
    }
    // Reached both when exact lines were chosen and when meshing failed.
    if (exact) lines = ExactViewLines(topo.shape, frame, false);
    for (auto& p : lines.visible) {
      // The box must grow before the move, which gives the points away.
      grow(p);
      v.visible.push_back(std::move(p));
    }
    for (auto& p : lines.outlines) {
      grow(p);
      v.silhouettes.push_back(std::move(p));
    }
    for (size_t e = 0; e < topo.edges.size(); ++e) {
      const EdgeData& ed = topo.edges[e];
      // Skipped edges make positions in v.edges differ from those in topo.edges; me.edge keeps the
      // topology's index.
      if (ed.degenerate || ed.seam) continue;
      DrModelEdge me;
      me.body = static_cast<int>(b);
      me.edge = static_cast<int>(e);
      const auto p3 = DiscretiseEdge(ed.edge, deflection);
      me.depth = -1e300;
      for (size_t i = 0; i + 2 < p3.size(); i += 3) {
        // Depth of the edge's point nearest the viewer, in model units: in "top", its highest z.
        me.depth = std::max(me.depth, p3[i] * v.R[2] + p3[i + 1] * v.R[5] + p3[i + 2] * v.R[8]);
        double X, Y;
        toSheet(p3[i], p3[i + 1], p3[i + 2], X, Y);
        me.pts.push_back(X);
        me.pts.push_back(Y);
      }
      me.box = {1e300, 1e300, -1e300, -1e300};
      for (size_t i = 0; i + 1 < me.pts.size(); i += 2) {
        me.box[0] = std::min(me.box[0], me.pts[i]), me.box[1] = std::min(me.box[1], me.pts[i + 1]);
        me.box[2] = std::max(me.box[2], me.pts[i]), me.box[3] = std::max(me.box[3], me.pts[i + 1]);
      }
      v.edges.push_back(std::move(me));
    }
    // The three vertex lists run in step across bodies: entry n has its point at 2n and 2n + 1 in
    // vertex_points, and its depth at n.
    for (size_t k = 0; k < topo.vertices.size(); ++k) {
      double X, Y;
      const gp_Pnt& p = topo.vertices[k];
      toSheet(p.X(), p.Y(), p.Z(), X, Y);
      v.vertices.emplace_back(static_cast<int>(b), static_cast<int>(k));
      v.vertex_points.push_back(X);
      v.vertex_points.push_back(Y);
      v.vertex_depth.push_back(p.X() * v.R[2] + p.Y() * v.R[5] + p.Z() * v.R[8]);
    }
  }
  // Still inverted if no line gave a point. Only drawn lines count, not the picking edges.
  if (box[0] <= box[2]) v.outline = {box[0], box[1], box[2], box[3]};
}

std::shared_ptr<DrView> DrawingDoc::CreateView(const std::string& modelPath, const std::string& orientation,
                                               double x, double y, double scale, double angle) {
  DrSheetData* s = Current();
  if (!s) return nullptr;
  // Written this way round so that NaN is refused as well as zero and negatives.
  if (!(scale > 0)) rt::Raise(rt::errInvalidCall);
  double base[9];
  if (!BaseRows(orientation, base)) rt::Raise(rt::errInvalidCall, "orientation de vue inconnue : " + orientation);
  const std::string native = NativeOf(modelPath);
  std::string fault;
  // Loaded here so a failure is raised with its reason; ComputeView would just leave the view
  // empty.
  if (!ViewModel(*app_, native, fault))
    rt::Raise(rt::errFileNotFound, native + " : " + (fault.empty() ? "fichier introuvable" : fault));
  auto v = std::make_shared<DrViewData>();
  v->name = "Vue" + std::to_string(next_view_number_++);
  v->model = native;
  v->orientation = orientation;
  v->x = x, v->y = y, v->scale = scale, v->angle = angle;
  // Computed before joining the sheet, so a view whose computation throws is never added.
  ComputeView(*v);
  s->views.push_back(v);
  dirty_ = true;
  return ViewObject(s, v);
}

}  // namespace cad
