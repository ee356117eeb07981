/*
 * Builds a solid with Open CASCADE, serialises it to a binary string and hands it to a new part
 * document, which is saved under the given path and then closed. The outline wire becomes a planar
 * face, the face is extruded into the plate, and the boss is fused onto the plate, so each step
 * works on the shape of the step before.
 */
#include "piece_essai.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BinTools.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <sstream>

namespace mireltest {

void SauverPieceEssai(cad::Application& app, const std::string& path) {
  Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, 5);
  pts->SetValue(1, gp_Pnt(0.02, 0.02, 0));
  pts->SetValue(2, gp_Pnt(0.035, 0.008, 0));
  pts->SetValue(3, gp_Pnt(0.05, 0.005, 0));
  pts->SetValue(4, gp_Pnt(0.065, 0.008, 0));
  pts->SetValue(5, gp_Pnt(0.08, 0.02, 0));
  GeomAPI_Interpolate interp(pts, false, 1e-9);
  interp.Perform();
  Handle(Geom_BSplineCurve) c = interp.Curve();
  BRepBuilderAPI_MakeWire w;
  // Each edge starts where the previous one ended and the fourth returns to (0.02, 0.02): the wire
  // has to be closed to bound a face.
  w.Add(BRepBuilderAPI_MakeEdge(c).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.08, 0.02, 0), gp_Pnt(0.08, 0.08, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.08, 0.08, 0), gp_Pnt(0.02, 0.08, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.02, 0.08, 0), gp_Pnt(0.02, 0.02, 0)).Edge());
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  const TopoDS_Shape plaque = BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, 0.01)).Shape();
  const TopoDS_Shape bossage =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05, 0.05, 0.01), gp_Dir(0, 0, 1)), 0.01, 0.01).Shape();
  // The boss starts at z 0.01, exactly on the plate's top, so the two solids share that plane and
  // fuse into one body.
  const TopoDS_Shape piece = BRepAlgoAPI_Fuse(plaque, bossage).Shape();
  std::ostringstream out(std::ios::binary);
  BinTools::Write(piece, out);
  auto part = app.NewPart();
  part->SetSolid(out.str(), "Essai");
  part->SaveAs2(path, 0, false, true);
  app.CloseDocument(path);
}

}  // namespace mireltest
