#include "step_fixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax3.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

namespace stepfix {

namespace {

void Units() {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
}

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

void WriteShape(const TopoDS_Shape& s, const std::string& path) {
  Units();
  STEPControl_Writer w;
  Check(w.Transfer(s, STEPControl_AsIs) == IFSelect_RetDone, "transfer " + path);
  Check(w.Write(path.c_str()) == IFSelect_RetDone, "write " + path);
}

// A rounded rectangle at height z, swept up by h.
TopoDS_Shape RoundedBlock(double x0, double y0, double x1, double y1, double r, double z, double h) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& p : {gp_Pnt(x0, y0, z), gp_Pnt(x1, y0, z), gp_Pnt(x1, y1, z), gp_Pnt(x0, y1, z)}) poly.Add(p);
  poly.Close();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  BRepFilletAPI_MakeFillet2d fillet(face);
  TopTools_IndexedMapOfShape corners;
  TopExp::MapShapes(face, TopAbs_VERTEX, corners);
  for (int i = 1; i <= corners.Extent(); ++i) fillet.AddFillet(TopoDS::Vertex(corners(i)), r);
  fillet.Build();
  Check(fillet.IsDone(), "rounded corners");
  return BRepPrimAPI_MakePrism(fillet.Shape(), gp_Vec(0, 0, h)).Shape();
}

TopoDS_Shape Cyl(double x, double y, double r, double z0, double z1) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z0), gp::DZ()), r, z1 - z0).Shape();
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  Check(static_cast<bool>(f), "write " + path);
}

// Where the data section's middle line starts.
size_t MiddleOfData(const std::string& text) {
  const size_t data = text.find("DATA;");
  const size_t end = text.find("ENDSEC;", data);
  Check(data != std::string::npos && end != std::string::npos, "no data section");
  const size_t mid = text.find("\n#", data + (end - data) / 2);
  Check(mid != std::string::npos && mid < end, "no middle line");
  return mid + 1;
}

gp_Trsf TrsfOf(const std::array<double, 12>& p) {
  gp_Trsf t;
  t.SetValues(p[0], p[1], p[2], p[9], p[3], p[4], p[5], p[10], p[6], p[7], p[8], p[11]);
  return t;
}

Handle(TDocStd_Document) NewXcafDocument() {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
  return doc;
}

void WriteXcaf(const Handle(TDocStd_Document)& doc, const std::string& path) {
  Units();
  STEPCAFControl_Writer w;
  w.SetNameMode(true);
  Check(w.Transfer(doc, STEPControl_AsIs), "transfer " + path);
  Check(w.Write(path.c_str()) == IFSelect_RetDone, "write " + path);
}

TopoDS_Solid PlateSolid() {
  const double mm = 0.001;
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, kPlateTop - 20 * mm), 120 * mm, 80 * mm, 20 * mm).Shape();
  // The boss first, so that the cuts leave it whole.
  plate = BRepAlgoAPI_Fuse(plate, Cyl(90 * mm, 60 * mm, 8 * mm, kPlateTop, kBossTop)).Shape();
  const TopoDS_Shape pocket = RoundedBlock(10 * mm, 10 * mm, 70 * mm, 70 * mm, 5 * mm, kPocketFloor, 20 * mm);
  plate = BRepAlgoAPI_Cut(plate, BRepAlgoAPI_Cut(pocket, Cyl(35 * mm, 40 * mm, 8 * mm, kPocketFloor - mm, kPlateTop)).Shape()).Shape();
  plate = BRepAlgoAPI_Cut(plate, Cyl(90 * mm, 20 * mm, 4.5 * mm, kPlateTop - 21 * mm, kPlateTop + mm)).Shape();
  plate = BRepAlgoAPI_Cut(plate, Cyl(90 * mm, 20 * mm, 7 * mm, kPlateTop - 5 * mm, kPlateTop + mm)).Shape();
  TopoDS_Solid solid;
  for (TopExp_Explorer x(plate, TopAbs_SOLID); x.More(); x.Next()) solid = TopoDS::Solid(x.Current());
  Check(!solid.IsNull(), "plate solid");
  return solid;
}

// Construction geometry over the plate: a sketch's two lines and circle 30 mm over the top, and
// two points.
TopoDS_Compound PlateWireframe() {
  TopoDS_Compound wire;
  BRep_Builder b;
  b.MakeCompound(wire);
  b.Add(wire, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0.03), gp_Pnt(0.12, 0, 0.03)).Edge());
  b.Add(wire, BRepBuilderAPI_MakeEdge(gp_Pnt(0.12, 0, 0.03), gp_Pnt(0.12, 0.08, 0.03)).Edge());
  b.Add(wire, BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0.06, 0.04, 0.03), gp::DZ()), 0.01)).Edge());
  b.Add(wire, BRepBuilderAPI_MakeVertex(gp_Pnt(0.01, 0.01, 0.05)).Vertex());
  b.Add(wire, BRepBuilderAPI_MakeVertex(gp_Pnt(0.11, 0.07, 0.05)).Vertex());
  return wire;
}

}  // namespace

void WritePlate(const std::string& path, bool bspline) {
  const TopoDS_Solid solid = PlateSolid();
  if (bspline) {
    BRepBuilderAPI_NurbsConvert nurbs(solid, true);
    WriteShape(nurbs.Shape(), path);
  } else {
    WriteShape(solid, path);
  }
}

std::vector<std::array<double, 2>> TurnedProfile(Turned part) {
  const double mm = 0.001;
  std::vector<std::array<double, 2>> p;
  switch (part) {
    case Turned::Screw:
      p = {{0, 0}, {4, 0}, {5, -1}, {5, -30}, {10, -35}, {10, -37}, {2, -45}, {0, -45}};
      break;
    case Turned::Rod: p = {{0, 0}, {5, 0}, {5, -200}, {0, -200}}; break;
    case Turned::Flange: p = {{25, 0}, {35, 0}, {35, -30}, {50, -30}, {50, -45}, {25, -45}}; break;
    case Turned::SlottedScrew:
    case Turned::DomedScrew: p = {{0, 0}, {4.08, 0}, {5, -0.92}, {5, -35}, {10, -40}, {0, kDomePole}}; break;
    case Turned::SmallShaft:
    case Turned::SmallShaftSplitHead:
      p = {{0, 0}, {0.95, 0}, {0.95, -3}, {1.5, -3}, {1.5, -17.1}, {2, -17.1}, {2, -21.6}, {2.5, -21.6}, {2.5, -24.1}, {0, -24.1}};
      break;
    case Turned::SmallShaftFromHead:
      p = {{0, 0}, {2.5, 0}, {2.5, -2.5}, {2, -2.5}, {2, -7}, {1.5, -7}, {1.5, -21.1}, {0.95, -21.1}, {0.95, -24.1}, {0, -24.1}};
      break;
    case Turned::Shaft: {
      const double point = -4 - 2 / std::tan(59.0 * M_PI / 180);
      p = {{0, point}, {2, -4},   {2, 0},     {7, 0},   {8, -1},   {8, -16}, {6.5, -16},
           {6.5, -19}, {8, -19},  {8, -22},   {12, -22}, {12, -50}, {0, -50}};
      break;
    }
  }
  for (auto& q : p) q = {q[0] * mm, q[1] * mm};
  return p;
}

void WriteTurnedPart(const std::string& path, Turned part, const std::array<double, 3>& front,
                     const std::array<double, 3>& along, const std::array<double, 3>& radial) {
  const auto prof = TurnedProfile(part);
  BRepBuilderAPI_MakeWire w;
  for (size_t i = 0; i < prof.size(); ++i) {
    const gp_Pnt a(prof[i][0], 0, prof[i][1]);
    const gp_Pnt b(prof[(i + 1) % prof.size()][0], 0, prof[(i + 1) % prof.size()][1]);
    if (part == Turned::Screw && i == 5) {
      // The dome: centre (2, -37) mm, radius 8, from the band's end to the flat end's rim.
      const double c = 8 / std::sqrt(2.0);
      Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(a, gp_Pnt(0.002 + c * 0.001, 0, -0.037 - c * 0.001), b);
      w.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
      continue;
    }
    if ((part == Turned::SlottedScrew || part == Turned::DomedScrew) && i == 4) {
      // The dome: about its centre across the axis, from the cone's end to the pole.
      const double a0 = std::atan2(-40 - kDomeCentreZ, 10 - kDomeCentreR);
      const double a1 = std::atan2(kDomePole - kDomeCentreZ, 0 - kDomeCentreR);
      const double am = (a0 + a1) / 2;
      const gp_Pnt m((kDomeCentreR + kDomeRadius * std::cos(am)) / 1000, 0, (kDomeCentreZ + kDomeRadius * std::sin(am)) / 1000);
      Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(a, m, b);
      w.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
      continue;
    }
    w.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  }
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  TopoDS_Shape solid = BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
  if (part == Turned::SmallShaft || part == Turned::SmallShaftFromHead || part == Turned::SmallShaftSplitHead) {
    // The slot across the head's end, 1 wide and 1 deep (through the head to its shoulder).
    const double mm = 0.001;
    // The box runs 0.5 past the end face so that the cut leaves no sliver there.
    const double z0 = part == Turned::SmallShaftFromHead ? -1 : -24.6;
    const double z1 = part == Turned::SmallShaft ? -23.1 : part == Turned::SmallShaftSplitHead ? -21.6 : 0.5;
    solid = BRepAlgoAPI_Cut(solid, BRepPrimAPI_MakeBox(gp_Pnt(-0.5 * mm, -5 * mm, z0 * mm),
                                                       gp_Pnt(0.5 * mm, 5 * mm, z1 * mm))
                                       .Shape())
                .Shape();
  }
  if (part == Turned::SlottedScrew) {
    const double mm = 0.001;
    solid = BRepAlgoAPI_Cut(solid, BRepPrimAPI_MakeBox(gp_Pnt(-1.25 * mm, -20 * mm, -50 * mm),
                                                       gp_Pnt(1.25 * mm, 20 * mm, -39.5 * mm))
                                       .Shape())
                .Shape();
  }
  // The profile's frame (x the radius, z the axis out of the front face) onto the file's.
  gp_Trsf t;
  t.SetDisplacement(gp_Ax3(), gp_Ax3(gp_Pnt(front[0], front[1], front[2]), gp_Dir(-along[0], -along[1], -along[2]),
                                     gp_Dir(radial[0], radial[1], radial[2])));
  WriteShape(BRepBuilderAPI_Transform(solid, t, true).Shape(), path);
  if (part != Turned::SlottedScrew) return;
  // Open CASCADE writes a torus whose minor radius exceeds its major one as a revolved curve;
  // other systems write it as the torus it is. The dome's faces are the only revolved surfaces
  // of the part: each becomes that torus, placed in the file as the part is (millimetres).
  std::string text = ReadAll(path);
  const gp_Pnt c = gp_Pnt(0, 0, kDomeCentreZ / 1000).Transformed(t);
  const gp_Dir n = gp_Dir(0, 0, 1).Transformed(t), x = gp_Dir(1, 0, 0).Transformed(t);
  std::ostringstream add;
  add.precision(17);
  add << "#900001 = CARTESIAN_POINT('',(" << c.X() * 1000 << "," << c.Y() * 1000 << "," << c.Z() * 1000 << "));\n"
      << "#900002 = DIRECTION('',(" << n.X() << "," << n.Y() << "," << n.Z() << "));\n"
      << "#900003 = DIRECTION('',(" << x.X() << "," << x.Y() << "," << x.Z() << "));\n"
      << "#900004 = AXIS2_PLACEMENT_3D('',#900001,#900002,#900003);\n";
  int tori = 0;
  for (size_t at = text.find("SURFACE_OF_REVOLUTION("); at != std::string::npos;
       at = text.find("SURFACE_OF_REVOLUTION(", at)) {
    const size_t end = text.find(';', at);
    std::ostringstream torus;
    torus.precision(17);
    torus << "TOROIDAL_SURFACE('',#900004," << -kDomeCentreR << "," << kDomeRadius << ")";
    text.replace(at, end - at, torus.str());
    ++tori;
  }
  Check(tori > 0, "no dome face in " + path);
  const size_t data = text.find("DATA;");
  const size_t endsec = text.find("ENDSEC;", data);
  Check(data != std::string::npos && endsec != std::string::npos, "no data section");
  text.insert(endsec, add.str());
  WriteAll(path, text);
}

void WriteAssembly(const std::string& path) {
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const TDF_Label bloc = tool->AddShape(BRepPrimAPI_MakeBox(0.040, 0.020, 0.010).Shape(), false);
  TDataStd_Name::Set(bloc, "Bloc");
  const TDF_Label axe = tool->AddShape(Cyl(0, 0, 0.005, 0, 0.030), false);
  TDataStd_Name::Set(axe, "Axe");
  const TDF_Label sub = tool->NewShape();
  TDataStd_Name::Set(sub, "Sous-ensemble");
  const TDF_Label root = tool->NewShape();
  TDataStd_Name::Set(root, "Ensemble");
  auto add = [&](const TDF_Label& parent, const TDF_Label& ref, const std::string& name,
                 const std::array<double, 12>& place) {
    const TDF_Label c = tool->AddComponent(parent, ref, TopLoc_Location(TrsfOf(place)));
    TDataStd_Name::Set(c, name.c_str());
  };
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  add(sub, bloc, "Bloc-1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  add(sub, axe, "Axe-1", {1, 0, 0, 0, 0, -1, 0, 1, 0, 0.020, 0.010, 0.010});  // its axis along -y
  add(root, axe, "Axe-1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.100, 0.050, 0});
  add(root, sub, "Sous-ensemble-1", {c30, -s30, 0, s30, c30, 0, 0, 0, 1, 0.200, 0.030, 0.005});
  add(root, bloc, "Bloc-1", {0, -1, 0, 1, 0, 0, 0, 0, 1, -0.050, 0, 0.001});
  tool->UpdateAssemblies();
  WriteXcaf(doc, path);
}

void WriteNamedParts(const std::string& path, const std::string& root, const std::vector<std::string>& parts,
                     const std::string& sub, const std::string& subPart) {
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const TDF_Label top = tool->NewShape();
  TDataStd_Name::Set(top, root.c_str());
  for (size_t k = 0; k < parts.size(); ++k) {
    const TDF_Label part = tool->AddShape(BRepPrimAPI_MakeBox(0.010 * (k + 1), 0.010, 0.010).Shape(), false);
    TDataStd_Name::Set(part, parts[k].c_str());
    const std::array<double, 12> place = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.020 * k, 0};
    const TDF_Label c = tool->AddComponent(top, part, TopLoc_Location(TrsfOf(place)));
    TDataStd_Name::Set(c, (parts[k] + "-1").c_str());
  }
  if (!sub.empty()) {
    const TDF_Label inner = tool->AddShape(BRepPrimAPI_MakeBox(0.005, 0.005, 0.005).Shape(), false);
    TDataStd_Name::Set(inner, subPart.c_str());
    const TDF_Label s = tool->NewShape();
    TDataStd_Name::Set(s, sub.c_str());
    const TDF_Label c = tool->AddComponent(s, inner, TopLoc_Location());
    TDataStd_Name::Set(c, (subPart + "-1").c_str());
    const TDF_Label k = tool->AddComponent(top, s, TopLoc_Location(TrsfOf({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -0.020, 0})));
    TDataStd_Name::Set(k, (sub + "-1").c_str());
  }
  tool->UpdateAssemblies();
  WriteXcaf(doc, path);
}

void WriteManyComponents(const std::string& path, int count) {
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const TDF_Label box = tool->AddShape(BRepPrimAPI_MakeBox(0.010, 0.010, 0.005).Shape(), false);
  TDataStd_Name::Set(box, "Cale");
  const TDF_Label root = tool->NewShape();
  TDataStd_Name::Set(root, "Grille");
  for (int i = 0; i < count; ++i) {
    const std::array<double, 12> place = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.015 * (i % 20), 0.015 * (i / 20), 0};
    const TDF_Label c = tool->AddComponent(root, box, TopLoc_Location(TrsfOf(place)));
    TDataStd_Name::Set(c, ("Cale-" + std::to_string(i + 1)).c_str());
  }
  tool->UpdateAssemblies();
  WriteXcaf(doc, path);
}

int WriteManyFaces(const std::string& path, int faces) {
  // Counterbored holes on a grid, three faces each (counterbore, its floor, the hole), cut at once.
  const int holes = (faces - 6 + 1) / 3;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
  const double pitch = 0.019, size = pitch * side;
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), size, size, 0.02).Shape());
  for (int k = 0; k < holes; ++k) {
    const double x = pitch * (k % side + 0.5), y = pitch * (k / side + 0.5);
    tools.Append(Cyl(x, y, 0.0045, -0.021, 0.001));
    tools.Append(Cyl(x, y, 0.007, -0.005, 0.001));
  }
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  Check(cut.IsDone(), "grid of holes");
  WriteShape(cut.Shape(), path);
  return 6 + 3 * holes;
}

int WriteMixedFaces(const std::string& path, int faces) {
  const int holes = (faces - 6 + 1) / 3;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
  const double pitch = 0.019, size = pitch * side;
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), size, size, 0.02).Shape());
  for (int k = 0; k < holes; ++k) {
    const double x = pitch * (k % side + 0.5), y = pitch * (k / side + 0.5);
    TopoDS_Shape hole = Cyl(x, y, 0.0045, -0.021, 0.001), counterbore = Cyl(x, y, 0.007, -0.005, 0.001);
    if (k % 2) {
      // The cut keeps the tools' surfaces: these holes come out as B-spline faces.
      hole = BRepBuilderAPI_NurbsConvert(hole, true).Shape();
      counterbore = BRepBuilderAPI_NurbsConvert(counterbore, true).Shape();
    }
    tools.Append(hole);
    tools.Append(counterbore);
  }
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  Check(cut.IsDone(), "grid of mixed holes");
  TopTools_IndexedMapOfShape made;
  TopExp::MapShapes(cut.Shape(), TopAbs_FACE, made);
  WriteShape(cut.Shape(), path);
  return made.Extent();
}

void WriteCrossedWire(const std::string& path) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& p : {gp_Pnt(0, 0, 0), gp_Pnt(0.02, 0.01, 0), gp_Pnt(0.02, 0, 0), gp_Pnt(0, 0.01, 0)}) poly.Add(p);
  poly.Close();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), poly.Wire(), true).Face();
  WriteShape(BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 0.005)).Shape(), path);
}

// A block 20 x 10 x 5 mm with a hole of radius 3 mm at (x, 5), its wire run the right way round
// (`holeReversed`) or the same way as the outer wire.
TopoDS_Shape HoledBlock(double x, bool holeReversed) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& p : {gp_Pnt(0, 0, 0), gp_Pnt(0.02, 0, 0), gp_Pnt(0.02, 0.01, 0), gp_Pnt(0, 0.01, 0)}) poly.Add(p);
  poly.Close();
  BRepBuilderAPI_MakeFace face(gp_Pln(gp::XOY()), poly.Wire(), true);
  TopoDS_Wire hole =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, 0.005, 0), gp::DZ()), 0.003))).Wire();
  if (holeReversed) hole.Reverse();
  face.Add(hole);
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, 0.005)).Shape();
}

void WriteSplitBlock(const std::string& path) {
  BRepAlgoAPI_Fuse fuse(BRepPrimAPI_MakeBox(0.01, 0.01, 0.01).Shape(),
                        BRepPrimAPI_MakeBox(gp_Pnt(0.01, 0, 0), 0.01, 0.01, 0.01).Shape());
  Check(fuse.IsDone(), "two cubes");
  WriteShape(fuse.Shape(), path);
}

TopoDS_Shape CrossingWires() { return HoledBlock(0.02, true); }
void WriteCrossingWires(const std::string& path) { WriteShape(CrossingWires(), path); }
TopoDS_Shape WrongWayHole() { return HoledBlock(0.01, false); }
void WriteWrongWayHole(const std::string& path) { WriteShape(WrongWayHole(), path); }

void WriteTruncated(const std::string& sound, const std::string& path) {
  const std::string text = ReadAll(sound);
  WriteAll(path, text.substr(0, MiddleOfData(text)));
}

void WriteCutAndClosed(const std::string& sound, const std::string& path) {
  const std::string text = ReadAll(sound);
  WriteAll(path, text.substr(0, MiddleOfData(text)) + "ENDSEC;\nEND-ISO-10303-21;\n");
}

void WriteWrongSchema(const std::string& sound, const std::string& path, const std::string& schema) {
  std::string text = ReadAll(sound);
  const size_t at = text.find("FILE_SCHEMA");
  const size_t open = text.find("'", at), close = text.find("'", open + 1);
  Check(at != std::string::npos && close != std::string::npos, "no schema");
  text.replace(open + 1, close - open - 1, schema);
  WriteAll(path, text);
}

void WriteRandom(const std::string& path, int bytes) {
  std::mt19937 gen(12345);
  std::string s(static_cast<size_t>(bytes), '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  WriteAll(path, s);
}

void WriteEmpty(const std::string& path) { WriteAll(path, ""); }

std::vector<Placed> ReadPlacements(const std::string& path) {
  Units();
  auto doc = NewXcafDocument();
  STEPCAFControl_Reader r;
  r.SetNameMode(true);
  Check(r.ReadFile(path.c_str()) == IFSelect_RetDone, "read " + path);
  Check(r.Transfer(doc), "transfer " + path);
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TDF_LabelSequence roots;
  tool->GetFreeShapes(roots);
  std::vector<Placed> out;
  auto name = [](const TDF_Label& l) {
    Handle(TDataStd_Name) n;
    return l.FindAttribute(TDataStd_Name::GetID(), n) ? TCollection_AsciiString(n->Get()).ToCString() : std::string();
  };
  std::function<void(const TDF_Label&, const std::string&, const gp_Trsf&)> walk =
      [&](const TDF_Label& assembly, const std::string& prefix, const gp_Trsf& up) {
        TDF_LabelSequence comps;
        XCAFDoc_ShapeTool::GetComponents(assembly, comps);
        for (int i = 1; i <= comps.Length(); ++i) {
          TDF_Label ref;
          XCAFDoc_ShapeTool::GetReferredShape(comps.Value(i), ref);
          const gp_Trsf t = up * XCAFDoc_ShapeTool::GetLocation(comps.Value(i)).Transformation();
          const std::string p = prefix + name(comps.Value(i));
          if (XCAFDoc_ShapeTool::IsAssembly(ref)) {
            walk(ref, p + "/", t);
            continue;
          }
          Placed pl;
          pl.path = p;
          for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 3; ++col) pl.xform.push_back(t.Value(col, row));
          pl.xform.insert(pl.xform.end(), {t.Value(1, 4), t.Value(2, 4), t.Value(3, 4), 1, 0, 0, 0});
          out.push_back(pl);
        }
      };
  for (int i = 1; i <= roots.Length(); ++i) walk(roots.Value(i), "", gp_Trsf());
  return out;
}

}  // namespace stepfix

namespace stepfix {

void WriteSolidWithWireframe(const std::string& path, bool withSolid) {
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const TDF_Label root = tool->NewShape();
  TDataStd_Name::Set(root, "Ensemble");
  const std::array<double, 12> ici = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  if (withSolid) {
    const TDF_Label part = tool->AddShape(PlateSolid(), false);
    TDataStd_Name::Set(part, "Plaque");
    TDataStd_Name::Set(tool->AddComponent(root, part, TopLoc_Location(TrsfOf(ici))), "Plaque-1");
  }
  const TDF_Label courbes = tool->AddShape(PlateWireframe(), false);
  TDataStd_Name::Set(courbes, "COMPOUND");
  TDataStd_Name::Set(tool->AddComponent(root, courbes, TopLoc_Location(TrsfOf(ici))), "COMPOUND-1");
  tool->UpdateAssemblies();
  WriteXcaf(doc, path);
}

void WriteAp203Part(const std::string& path, const Ap203Part& how) {
  std::ostringstream data;
  int next = 0;
  auto e = [&](const std::string& text) {
    data << "#" << ++next << "=" << text << ";\n";
    return "#" + std::to_string(next);
  };
  auto num = [](double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    std::string t = s.str();
    // A real of the exchange file: a point always, before the exponent if any, which is "E".
    const size_t exponent = t.find('e');
    if (exponent != std::string::npos) t[exponent] = 'E';
    if (t.find('.') == std::string::npos) t.insert(exponent == std::string::npos ? t.size() : exponent, ".");
    return t;
  };
  auto point = [&](double x, double y, double z) { return e("CARTESIAN_POINT('',(" + num(x) + "," + num(y) + "," + num(z) + "))"); };
  auto direction = [&](double x, double y, double z) { return e("DIRECTION('',(" + num(x) + "," + num(y) + "," + num(z) + "))"); };
  auto placement = [&](double x, double y, double z, const std::array<double, 3>& axis, const std::array<double, 3>& ref) {
    return e("AXIS2_PLACEMENT_3D(''," + point(x, y, z) + "," + direction(axis[0], axis[1], axis[2]) + "," +
             direction(ref[0], ref[1], ref[2]) + ")");
  };
  const std::string app = e("APPLICATION_CONTEXT('configuration controlled 3d designs of mechanical parts and assemblies')");
  e("APPLICATION_PROTOCOL_DEFINITION('international standard','config_control_design',1994," + app + ")");
  const std::string product = e("PRODUCT('Bloc','Bloc','',(" + e("MECHANICAL_CONTEXT(''," + app + ",'mechanical')") + "))");
  e("PRODUCT_RELATED_PRODUCT_CATEGORY('detail','',(" + product + "))");
  const std::string formation = e("PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('1',''," + product + ",.NOT_KNOWN.)");
  const std::string definition = e("PRODUCT_DEFINITION('design',''," + formation + "," + e("DESIGN_CONTEXT(''," + app + ",'design')") + ")");
  const std::string shape = e("PRODUCT_DEFINITION_SHAPE('',''," + definition + ")");
  auto context = [&](const std::string& name) {
    std::string length;
    if (how.inches) {
      const std::string metre = e("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.))");
      const std::string factor = e("LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.0254)," + metre + ")");
      const std::string dims = e("DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.)");
      length = e("(CONVERSION_BASED_UNIT('INCH'," + factor + ")LENGTH_UNIT()NAMED_UNIT(" + dims + "))");
    } else {
      length = e("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
    }
    const std::string angle = e("(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.))");
    const std::string solidAngle = e("(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT())");
    const std::string uncertainty =
        e("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05)," + length + ",'distance_accuracy_value','')");
    return e("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" + uncertainty +
             "))GLOBAL_UNIT_ASSIGNED_CONTEXT((" + length + "," + angle + "," + solidAngle + "))REPRESENTATION_CONTEXT('" +
             name + "','3D'))");
  };
  const std::string productContext = context("Bloc");
  const std::string solidContext = how.separateContexts ? context("Solide") : productContext;
  const std::string curveContext = how.separateContexts ? context("Courbes") : productContext;

  std::string solidRep, curveRep, origin;
  auto writeSolid = [&] {
    // A prism from z 0 to 10 on its outline, anticlockwise: the box's rectangle, or with the
    // notch a step of that size in its far side at x 20.
    std::vector<std::array<double, 2>> outline{{0, 0}, {40, 0}, {40, 20}};
    if (how.notch > 0) {
      outline.push_back({20 + how.notch, 20 + how.notch});
      outline.push_back({20, 20});
    }
    outline.push_back({0, 20});
    const size_t m = outline.size();
    const double height = 10;
    auto corner = [&](size_t k) {  // k < m on the bottom, k - m above it on the top
      const auto& p = outline[k % m];
      return std::array<double, 3>{p[0], p[1], k < m ? 0 : height};
    };
    std::vector<std::string> vertex;
    for (size_t k = 0; k < 2 * m; ++k) {
      const auto c = corner(k);
      vertex.push_back(e("VERTEX_POINT(''," + point(c[0], c[1], c[2]) + ")"));
    }
    auto edge = [&](size_t a, size_t b) {
      const auto p = corner(a), q = corner(b);
      const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const std::string line = e("LINE(''," + point(p[0], p[1], p[2]) + "," +
                                 e("VECTOR(''," + direction(d[0] / length, d[1] / length, d[2] / length) + "," + num(length) + ")") + ")");
      return e("EDGE_CURVE(''," + vertex[a] + "," + vertex[b] + "," + line + ",.T.)");
    };
    std::vector<std::string> bottom, top, side;
    for (size_t k = 0; k < m; ++k) bottom.push_back(edge(k, (k + 1) % m));
    for (size_t k = 0; k < m; ++k) top.push_back(edge(m + k, m + (k + 1) % m));
    for (size_t k = 0; k < m; ++k) side.push_back(edge(k, m + k));
    auto oriented = [&](const std::string& edge, bool forward) {
      return e("ORIENTED_EDGE('',*,*," + edge + (forward ? ",.T.)" : ",.F.)"));
    };
    auto face = [&](const std::vector<std::string>& loop, const std::array<double, 3>& at, const std::array<double, 3>& normal,
                    const std::array<double, 3>& ref) {
      std::string list;
      for (const auto& o : loop) list += (list.empty() ? "" : ",") + o;
      const std::string bound = e("FACE_OUTER_BOUND(''," + e("EDGE_LOOP('',(" + list + "))") + ",.T.)");
      return e("ADVANCED_FACE('',(" + bound + ")," + e("PLANE(''," + placement(at[0], at[1], at[2], normal, ref) + ")") + ",.T.)");
    };
    std::vector<std::string> faces, loop;
    for (size_t k = m; k-- > 0;) loop.push_back(oriented(bottom[k], false));
    faces.push_back(face(loop, corner(0), {0, 0, -1}, {1, 0, 0}));
    loop.clear();
    for (size_t k = 0; k < m; ++k) loop.push_back(oriented(top[k], true));
    faces.push_back(face(loop, corner(m), {0, 0, 1}, {1, 0, 0}));
    for (size_t k = 0; k < m; ++k) {
      const size_t j = (k + 1) % m;
      const auto p = corner(k), q = corner(j);
      const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
      const double dx = (q[0] - p[0]) / length, dy = (q[1] - p[1]) / length;
      faces.push_back(face({oriented(bottom[k], true), oriented(side[j], true), oriented(top[k], false), oriented(side[k], false)},
                           p, {dy, -dx, 0}, {dx, dy, 0}));
    }
    std::string faceList;
    for (const auto& f : faces) faceList += (faceList.empty() ? "" : ",") + f;
    const std::string brep = e("MANIFOLD_SOLID_BREP('Bloc'," + e("CLOSED_SHELL('',(" + faceList + "))") + ")");
    origin = placement(0, 0, 0, {0, 0, 1}, {1, 0, 0});
    solidRep = e("ADVANCED_BREP_SHAPE_REPRESENTATION('Bloc',(" + brep + "," + origin + ")," + solidContext + ")");
  };
  auto writeCurves = [&] {
    const double z = 40;
    const std::string line = e("LINE(''," + point(0, 0, z) + "," + e("VECTOR(''," + direction(1, 0, 0) + ",1.)") + ")");
    const std::string straight = e("TRIMMED_CURVE(''," + line + ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(40.)),.T.,.PARAMETER.)");
    const std::string circle = e("CIRCLE(''," + placement(20, 10, z, {0, 0, 1}, {1, 0, 0}) + ",5.)");
    const std::string arc = e("TRIMMED_CURVE(''," + circle + ",(" + point(25, 10, z) + "),(" + point(20, 15, z) + "),.T.,.CARTESIAN.)");
    const std::string polyline = e("POLYLINE('',(" + point(0, 20, z) + "," + point(40, 20, z) + "," + point(40, 0, z) + "))");
    const std::string set = e("GEOMETRIC_CURVE_SET('',(" + straight + "," + arc + "," + polyline + "))");
    curveRep = e("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('" +
                 std::string(how.curvesNamedAsProduct ? "Bloc" : "Courbes") + "',(" + set + "," +
                 placement(0, 0, 0, {0, 0, 1}, {1, 0, 0}) + ")," + curveContext + ")");
  };
  if (how.curves && how.wireframeFirst) writeCurves();
  writeSolid();
  if (how.curves && !how.wireframeFirst) writeCurves();
  const std::string productPlacement = placement(how.solidAt, 0, 0, {0, 0, 1}, {1, 0, 0});
  const std::string productRep =
      e("SHAPE_REPRESENTATION('Bloc',(" + (how.emptyProductRep ? std::string() : productPlacement) + ")," + productContext + ")");
  auto relate = [&](const std::string& rep) {
    const std::string& one = how.productRepFirst ? productRep : rep;
    const std::string& two = how.productRepFirst ? rep : productRep;
    e("SHAPE_REPRESENTATION_RELATIONSHIP('',''," + one + "," + two + ")");
  };
  auto relateSolid = [&] {
    if (!how.placedSolid) return relate(solidRep);
    const std::string transformation = e("ITEM_DEFINED_TRANSFORMATION('',''," + origin + "," + productPlacement + ")");
    e("(REPRESENTATION_RELATIONSHIP('',''," + solidRep + "," + productRep + ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" +
      transformation + ")SHAPE_REPRESENTATION_RELATIONSHIP())");
  };
  if (how.curves && how.wireframeFirst) relate(curveRep);
  relateSolid();
  if (how.curves && !how.wireframeFirst) relate(curveRep);
  e("SHAPE_DEFINITION_REPRESENTATION(" + shape + "," + (how.definedByCurves ? curveRep : productRep) + ")");
  WriteAll(path,
           "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('bloc.stp','2026-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
               data.str() + "ENDSEC;\nEND-ISO-10303-21;\n");
}

void WriteAssemblyWithFaceOnlyPart(const std::string& path) {
  const double mm = 0.001;
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const TDF_Label root = tool->NewShape();
  TDataStd_Name::Set(root, "Ensemble");
  const std::array<double, 12> ici = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const TDF_Label bloc = tool->AddShape(BRepPrimAPI_MakeBox(40 * mm, 20 * mm, 10 * mm).Shape(), false);
  TDataStd_Name::Set(bloc, "Bloc");
  TDataStd_Name::Set(tool->AddComponent(root, bloc, TopLoc_Location(TrsfOf(ici))), "Bloc-1");
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0.02), gp::DZ()), 0, 50 * mm, 0, 30 * mm).Face();
  const TDF_Label tole = tool->AddShape(face, false);
  TDataStd_Name::Set(tole, "Tole");
  TDataStd_Name::Set(tool->AddComponent(root, tole, TopLoc_Location(TrsfOf(ici))), "Tole-1");
  tool->UpdateAssemblies();
  WriteXcaf(doc, path);
}

void WriteTinyCone(const std::string& path, bool inAssembly) {
  const double mm = 0.001;
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const std::array<double, 12> ici = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const TDF_Label pointe = tool->AddShape(BRepPrimAPI_MakeCone(0.005 * mm, 0, 0.01 * mm).Shape(), false);
  TDataStd_Name::Set(pointe, "Pointe");
  if (inAssembly) {
    const TDF_Label root = tool->NewShape();
    TDataStd_Name::Set(root, "Ensemble");
    const TDF_Label bloc = tool->AddShape(BRepPrimAPI_MakeBox(40 * mm, 20 * mm, 10 * mm).Shape(), false);
    TDataStd_Name::Set(bloc, "Bloc");
    TDataStd_Name::Set(tool->AddComponent(root, bloc, TopLoc_Location(TrsfOf(ici))), "Bloc-1");
    TDataStd_Name::Set(tool->AddComponent(root, pointe, TopLoc_Location(TrsfOf(ici))), "Pointe-1");
    tool->UpdateAssemblies();
  }
  // The file's uncertainty as its own: 0.01 mm (set once the writer's settings are made).
  Units();
  const int mode = Interface_Static::IVal("write.precision.mode");
  const double val = Interface_Static::RVal("write.precision.val");
  Interface_Static::SetIVal("write.precision.mode", 2);
  Interface_Static::SetRVal("write.precision.val", 0.01 * mm);
  try {
    WriteXcaf(doc, path);
  } catch (...) {
    Interface_Static::SetIVal("write.precision.mode", mode);
    Interface_Static::SetRVal("write.precision.val", val);
    throw;
  }
  Interface_Static::SetIVal("write.precision.mode", mode);
  Interface_Static::SetRVal("write.precision.val", val);
}

namespace {

// The entity "#id = TYPE(...);" of a STEP text: where its text starts and ends (after ';').
struct Entity {
  size_t start = std::string::npos, end = std::string::npos;
};
Entity FindEntity(const std::string& text, const std::string& id) {
  Entity e;
  e.start = text.find("\n" + id + " = ");
  Check(e.start != std::string::npos, "no entity " + id);
  ++e.start;
  e.end = text.find(";\n", e.start);
  Check(e.end != std::string::npos, "no end of " + id);
  ++e.end;
  return e;
}
std::string TypeOf(const std::string& text, const std::string& id) {
  const Entity e = FindEntity(text, id);
  const size_t type = e.start + id.size() + 3;
  return text.substr(type, text.find('(', type) - type);
}

// The product's one shape representation split as two commercial CAD systems write it: the
// representation keeps its placement and is related to one representation per solid and one for
// the rest (curves and points).
std::string SplitRepresentation(std::string text) {
  // The representation holding the solids (an assembly's holds placements alone).
  const std::string head = " = SHAPE_REPRESENTATION('',(";
  size_t at = 0, open = 0, close = 0;
  std::vector<std::string> placements, solids, rest;
  while (solids.empty()) {
    at = text.find(head, at + 1);
    Check(at != std::string::npos, "no shape representation of a solid");
    open = at + head.size();
    close = text.find(')', open);
    placements.clear();
    rest.clear();
    std::istringstream items(text.substr(open, close - open));
    for (std::string item; std::getline(items, item, ',');) {
      const std::string type = TypeOf(text, item);
      if (type == "AXIS2_PLACEMENT_3D") placements.push_back(item);
      else if (type == "MANIFOLD_SOLID_BREP") solids.push_back(item);
      else rest.push_back(item);
    }
  }
  Check(placements.size() == 1, "unexpected representation items");
  const size_t idStart = text.rfind('\n', at) + 1;
  const std::string sr = text.substr(idStart, at - idStart);
  const size_t ctxStart = text.find('#', close), ctxEnd = text.find(')', ctxStart);
  const std::string context = text.substr(ctxStart, ctxEnd - ctxStart);
  const std::string placement = placements.front();
  auto list = [&](const std::vector<std::string>& ids) {
    std::string l = placement;
    for (const auto& i : ids) l += "," + i;
    return l;
  };
  std::ostringstream add;
  int next = 900101;
  auto relate = [&](const std::string& type, const std::vector<std::string>& ids) {
    const std::string rep = "#" + std::to_string(next++);
    add << rep << " = " << type << "('',(" << list(ids) << ")," << context << ");\n";
    add << "#" << next++ << " = SHAPE_REPRESENTATION_RELATIONSHIP('','',"<< sr << "," << rep << ");\n";
  };
  for (const auto& s : solids) relate("ADVANCED_BREP_SHAPE_REPRESENTATION", {s});
  if (!rest.empty()) {
    // Open CASCADE's writer leaves loose points out: the wireframe's two points (millimetres).
    add << "#900201 = CARTESIAN_POINT('',(10.,10.,50.));\n"
        << "#900202 = CARTESIAN_POINT('',(110.,70.,50.));\n"
        << "#900203 = GEOMETRIC_CURVE_SET('',(#900201,#900202));\n";
    rest.push_back("#900203");
    relate("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", rest);
  }
  text.replace(open, close - open, placement);
  const size_t end = text.find("ENDSEC;", text.find("DATA;"));
  text.insert(end, add.str());
  return text;
}

}  // namespace

void WriteOneProduct(const std::string& path, Product what, bool inAssembly) {
  const double mm = 0.001;
  TopoDS_Compound shape;
  BRep_Builder b;
  b.MakeCompound(shape);
  b.Add(shape, PlateSolid());
  if (what == Product::SolidAndCurves) {
    b.Add(shape, PlateWireframe());
  } else {
    b.Add(shape, BRepPrimAPI_MakeBox(gp_Pnt(130 * mm, 0, kPlateTop - 10 * mm), 20 * mm, 20 * mm, 10 * mm).Shape());
  }
  auto doc = NewXcafDocument();
  Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const TDF_Label part = tool->AddShape(shape, false);
  if (inAssembly) {
    const TDF_Label root = tool->NewShape();
    TDataStd_Name::Set(root, "Ensemble");
    TDataStd_Name::Set(tool->AddComponent(root, part, TopLoc_Location()), "Bride-1");
    tool->UpdateAssemblies();
  }
  // One product for the part, whatever its shape holds.
  Units();
  const int assemblyMode = Interface_Static::IVal("write.step.assembly");
  Interface_Static::SetIVal("write.step.assembly", 0);
  try {
    WriteXcaf(doc, path);
  } catch (...) {
    Interface_Static::SetIVal("write.step.assembly", assemblyMode);
    throw;
  }
  Interface_Static::SetIVal("write.step.assembly", assemblyMode);
  std::string text = ReadAll(path);
  // The writer names the part's product as it likes (after itself, or after the shape's type):
  // the part's own name instead. The part is the last product written.
  const size_t nameAt = text.rfind("PRODUCT('");
  Check(nameAt != std::string::npos, "no product");
  const size_t open = nameAt + 8, close = text.find('\'', open + 1) + 1;
  const std::string name = text.substr(open, close - open);
  for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "'Bride'");
  if (what != Product::TwoSolidsOneRepresentation) text = SplitRepresentation(text);
  WriteAll(path, text);
}

}  // namespace stepfix
