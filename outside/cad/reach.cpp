// Samples of a face and rays against the part's solid, for what a tool reaches.
#include "cad/cad_reach.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt2d.hxx>

#include "cad/cad.h"
#include "cad/cad_internal.h"

namespace cad {

std::vector<double> FaceSamplePoints(const Face& face, int n) {
  face.Context().Check();
  const TopoDS_Face& f = face.TopoData()->faces[face.Index()].face;
  std::vector<double> out;
  if (n < 1) return out;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  BRepClass_FaceClassifier c;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = u0 + (i + 0.5) / n * (u1 - u0), v = v0 + (j + 0.5) / n * (v1 - v0);
      c.Perform(f, gp_Pnt2d(u, v), 1e-9);
      if (c.State() != TopAbs_IN) continue;
      BRepLProp_SLProps pr(s, u, v, 1, 1e-9);
      if (!pr.IsNormalDefined()) continue;
      gp_Dir nd = pr.Normal();
      if (f.Orientation() == TopAbs_REVERSED) nd.Reverse();
      const gp_Pnt p = pr.Value();
      out.insert(out.end(), {p.X(), p.Y(), p.Z(), nd.X(), nd.Y(), nd.Z()});
    }
  return out;
}

std::vector<double> PartRayHits(const PartDoc& part, const std::vector<double>& rays, double from) {
  std::vector<double> out;
  if (!part.topo_ || part.topo_->shape.IsNull()) return std::vector<double>(rays.size() / 6, -1);
  IntCurvesFace_ShapeIntersector ix;
  ix.Load(part.topo_->shape, 1e-9);
  for (size_t k = 0; k + 6 <= rays.size(); k += 6) {
    const gp_Vec d(rays[k + 3], rays[k + 4], rays[k + 5]);
    double best = -1;
    if (d.Magnitude() > 1e-15) {
      ix.Perform(gp_Lin(gp_Pnt(rays[k], rays[k + 1], rays[k + 2]), gp_Dir(d)), from, 1e100);
      if (ix.IsDone())
        for (int i = 1; i <= ix.NbPnt(); ++i)
          if (ix.WParameter(i) > from && (best < 0 || ix.WParameter(i) < best)) best = ix.WParameter(i);
    }
    out.push_back(best);
  }
  return out;
}

}  // namespace cad
