// The host view's content: edges of the shown bodies as polylines, and the add-in host's wires.
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>

#include "cad/cad_internal.h"

namespace cad {

namespace {

constexpr double kSceneChord = 1e-4;  // 0.1 mm
constexpr long kEdgeColour = 0;       // black

void AddEdges(const Topo& t, const Xform& x, std::vector<ScenePolyline>& out) {
  for (const auto& e : t.edges) {
    if (e.degenerate || e.seam || e.curve.IsNull()) continue;
    GeomAdaptor_Curve a(e.curve, e.first, e.last);
    GCPnts_QuasiUniformDeflection q(a, kSceneChord);
    ScenePolyline pl;
    pl.colour = kEdgeColour;
    if (q.IsDone() && q.NbPoints() >= 2) {
      for (int i = 1; i <= q.NbPoints(); ++i) {
        const gp_Pnt p = x.Apply(q.Value(i));
        pl.points.insert(pl.points.end(), {p.X(), p.Y(), p.Z()});
      }
    } else {
      for (double u : {e.first, e.last}) {
        const gp_Pnt p = x.Apply(e.curve->Value(u));
        pl.points.insert(pl.points.end(), {p.X(), p.Y(), p.Z()});
      }
    }
    out.push_back(std::move(pl));
  }
}

}  // namespace

std::vector<ScenePolyline> ModelDoc::Scene() const {
  std::vector<ScenePolyline> out;
  if (auto part = dynamic_cast<const PartDoc*>(this)) {
    if (part->topo_) AddEdges(*part->topo_, Xform(), out);
  } else if (auto a = dynamic_cast<const AssemblyDoc*>(this)) {
    for (const auto& c : a->AllComponents()) {
      auto p = std::dynamic_pointer_cast<PartDoc>(c->doc_);
      if (p && p->topo_ && c->IsShown() && c->IsResolvedToTop()) AddEdges(*p->topo_, Xform::From(c->GetXform()), out);
    }
  }
  if (provider_) {
    // The add-in's wires come on top of the bodies: a display list it cannot give now (a
    // document being edited under a dialog) leaves the bodies shown.
    try {
      auto more = provider_();
      out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    } catch (const std::exception&) {
    }
  }
  return out;
}

}  // namespace cad
