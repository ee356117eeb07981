// Writes the CAD assemblies of the bundled examples into a folder: "exemple.SLDASM" (the plate
// with its sketches, the vise and its parallels, the hidden stock, systems G54 and G55) and
// "exemple_tournage.SLDASM" (the shaft, the chuck, the hidden bar, G54), with their parts.
// Every file is written to a temporary name and renamed.
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace fs = std::filesystem;

namespace {

const std::vector<double> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr double kPi = 3.14159265358979323846;

struct Writer {
  cad::Application app;
  fs::path folder;

  std::string Path(const std::string& file) const { return (folder / file).string(); }

  void Save(const std::shared_ptr<cad::ModelDoc>& doc, const std::string& file) {
    if (doc->SaveAs2(Path(file), 0, false, true) != 0) rt::Raise(rt::errPathFileAccess, file + " : " + app.LastError());
  }

  std::shared_ptr<cad::PartDoc> SolidPart(const TopoDS_Shape& shape, const std::string& feature) {
    auto part = app.NewPart();
    if (!part->SetSolid(cad::ShapeToBlob(shape), feature)) rt::Raise(rt::errInvalidCall, feature);
    return part;
  }

  // A tool part of the installation's generated set, written beside the assembly (tool
  // components are sized and saved where the user's documents are) and inserted hidden: the
  // animation shows the current tool's own.
  void Tool(cad::AssemblyDoc& a, const std::string& name) {
    auto part = cad::NewGeneratedPart(app, name);
    if (!part) rt::Raise(rt::errInvalidCall, name);
    Save(part, name + ".sldprt");
    Insert(a, name + ".sldprt")->Visible(0);
  }

  // Inserts a part or an assembly, moved along Y by dy (metres).
  std::shared_ptr<cad::Component> Insert(cad::AssemblyDoc& a, const std::string& file, double dy = 0) {
    auto xf = kIdentity;
    xf[10] = dy;
    auto c = a.AddComponents({Path(file)}, xf);
    if (c.size() != 1) rt::Raise(rt::errInvalidCall, file + " : " + app.LastError());
    return c.front();
  }
};

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape OneSolid(const TopoDS_Shape& s) {
  TopExp_Explorer x(s, TopAbs_SOLID);
  if (!x.More()) rt::Raise(rt::errInvalidCall, "solide introuvable");
  return cad::UnifyFaces(x.Current());
}

// The plate's outline: rounded rectangle 120 x 80, corners R 8, counter-clockwise.
void Outline(cad::Sketch& s) {
  const double r = 0.008, w = 0.12, h = 0.08;
  s.AddLine({r, 0, 0}, {w - r, 0, 0});
  s.AddArc({w - r, r, 0}, {w - r, 0, 0}, {w, r, 0}, 1);
  s.AddLine({w, r, 0}, {w, h - r, 0});
  s.AddArc({w - r, h - r, 0}, {w, h - r, 0}, {w - r, h, 0}, 1);
  s.AddLine({w - r, h, 0}, {r, h, 0});
  s.AddArc({r, h - r, 0}, {r, h, 0}, {0, h - r, 0}, 1);
  s.AddLine({0, h - r, 0}, {0, r, 0});
  s.AddArc({r, r, 0}, {0, r, 0}, {r, 0, 0}, 1);
}

// Names the plate's face through (x, y, z) as face recognition would have named it when the
// entity was picked: the CAM document's entities list these names, and recalculating an
// entity recognises it again from them.
void NameFace(cad::PartDoc& part, const std::string& name, double x, double y, double z) {
  for (auto f = part.body()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto p = f->GetClosestPointOn(x, y, z);
    if (p.size() >= 3 && std::hypot(p[0] - x, p[1] - y, p[2] - z) < 1e-7) {
      if (!part.SetEntityName(f, name)) rt::Raise(rt::errInvalidCall, "face " + name);
      return;
    }
  }
  rt::Raise(rt::errInvalidCall, "face " + name + " introuvable");
}

// The walls of a rounded rectangle at height z, in the order of the entity's profile: first
// side along -Y, then counter-clockwise, each corner after its side. Names from first on.
int NameRoundedWalls(cad::PartDoc& part, int first, double x0, double y0, double x1, double y1, double r, double z) {
  const double c = r * (1 - std::sqrt(0.5));  // a corner's middle, inside the box corner
  const double pts[8][2] = {{(x0 + x1) / 2, y0}, {x1 - c, y0 + c}, {x1, (y0 + y1) / 2}, {x1 - c, y1 - c},
                            {(x0 + x1) / 2, y1}, {x0 + c, y1 - c}, {x0, (y0 + y1) / 2}, {x0 + c, y0 + c}};
  for (const auto& p : pts) NameFace(part, std::to_string(first++), p[0], p[1], z);
  return first;
}

void Milling(Writer& w) {
  // The plate: the sample solid, its tree, the sketches of the sketch road.
  auto plate = w.app.NewPart();
  if (!plate->SetSolid(cad::NewSamplePart(w.app, "Plaque")->SolidBlob(), "Extrusion1"))
    rt::Raise(rt::errInvalidCall, "Plaque");
  auto extrusion = plate->features_.back();
  Outline(*cad::NewSketch(*plate, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, extrusion));
  for (const char* cut : {"Enlèv. mat.-Extru.1", "Perçage1", "Lamage1", "Perçage2"}) plate->AddFeature(cut, "Solid");
  auto top = cad::NewSketch(*plate, {0.06, 0.04, 0}, {1, 0, 0}, {0, 0, 1});
  top->AddLine({0.02, 0.065, 0}, {0.04, 0.065, 0});
  top->AddArc({0.04, 0.07, 0}, {0.04, 0.065, 0}, {0.04, 0.075, 0}, 1);
  top->AddSpline({0.04, 0.075, 0, 0.03, 0.078, 0, 0.02, 0.075, 0});
  top->AddLine({0.02, 0.075, 0}, {0.02, 0.065, 0});
  top->AddEllipse({0.075, 0.07, 0}, {0.083, 0.07, 0}, {0.075, 0.074, 0}, {0.083, 0.07, 0}, {0.083, 0.07, 0});
  top->AddText("V", {{false, {0.054, 0.062, 0, 0.050, 0.078, 0, 0.052, 0.078, 0}},
                     {true, {0.052, 0.078, 0, 0.0533, 0.0725, 0, 0.055, 0.066, 0}},
                     {false, {0.055, 0.066, 0, 0.058, 0.078, 0, 0.060, 0.078, 0, 0.056, 0.062, 0, 0.054, 0.062, 0}}});
  auto axis = cad::NewSketch(*plate, {0, 0.04, 0}, {1, 0, 0}, {0, -1, 0});
  axis->AddLine({0.015, 0.04, 0}, {0.015, 0.04, -0.012});
  // The faces of the CAM document's entities: outer contour, pocket, the four holes.
  int n = NameRoundedWalls(*plate, 1, 0, 0, 0.12, 0.08, 0.008, -0.01);
  n = NameRoundedWalls(*plate, n, 0.03, 0.02, 0.09, 0.06, 0.01, -0.004);
  for (auto [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.01}, {0.11, 0.07}, {0.01, 0.07}})
    NameFace(*plate, std::to_string(n++), x + 0.00425, y, -0.01);
  w.Save(plate, "Plaque.sldprt");

  // The vise. The stock sits on two parallels running along X under its edges, clear of the
  // holes (their edges lie 4.5 mm from the plate's sides), so that every through drilling and
  // tapping overruns into 10 mm of air above the vise's base, never into it. The jaws grip the
  // stock's sides on its last millimetre, below the outline's deepest pass (Z -20): higher jaws
  // would stand in the contour's way.
  constexpr double kParallele = 0.01;  // the parallels' height
  const double base = -0.021 - kParallele;
  w.Save(w.SolidPart(Box(-0.03, -0.06, base - 0.04, 0.15, 0.141, base), "Semelle"), "Semelle.sldprt");
  w.Save(w.SolidPart(Box(-0.03, -0.041, base, 0.15, -0.001, -0.0205), "Mors"), "Mors_fixe.sldprt");
  w.Save(w.SolidPart(Box(-0.03, 0.081, base, 0.15, 0.121, -0.0205), "Mors"), "Mors_mobile.sldprt");
  // A parallel 4 mm wide, laid against the fixed jaw; its twin against the moving one.
  w.Save(w.SolidPart(Box(-0.015, -0.001, base, 0.135, 0.003, -0.021), "Cale"), "Cale_parallele.sldprt");
  auto vise = w.app.NewAssembly();
  w.Insert(*vise, "Semelle.sldprt");
  w.Insert(*vise, "Mors_fixe.sldprt");
  w.Insert(*vise, "Mors_mobile.sldprt");
  w.Insert(*vise, "Cale_parallele.sldprt");
  w.Insert(*vise, "Cale_parallele.sldprt", 0.078);
  w.Save(vise, "Etau.SLDASM");
  w.Save(w.SolidPart(Box(-0.001, -0.001, -0.021, 0.121, 0.081, 0.001), "Brut"), "Brut_Plaque.sldprt");

  auto a = w.app.NewAssembly();
  auto p = w.Insert(*a, "Plaque.sldprt");
  w.Insert(*a, "Etau.SLDASM");
  auto stock = w.Insert(*a, "Brut_Plaque.sldprt");
  stock->Visible(0);
  w.Tool(*a, "VEKoutilF1");  // the one cutter body every milling tool of the example takes
  a->AddCoordinateSystem("G54", p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  a->AddCoordinateSystem("G55", p, {0.12, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  a->EditRebuild();
  w.Save(a, "exemple.SLDASM");
}

void TurningParts(Writer& w) {
  auto shaft = w.app.NewPart();
  if (!shaft->SetSolid(cad::NewSamplePart(w.app, "Arbre")->SolidBlob(), "Révolution1")) rt::Raise(rt::errInvalidCall, "Arbre");
  // The faces of the CAM document's entities, each named at a point of its generatrix (x the
  // radius, z along the axis): the profile from the chamfer down to the Ø40, the thread's
  // cylinder, the groove, the centre hole.
  const double c = 0.005 / std::sqrt(2.0);  // the shoulder's round, at its middle
  const double pointe = -0.005 - 0.001 / std::tan(59 * kPi / 180);
  const double faces[][2] = {{0.009, -0.001},  {0.01, -0.007},   {0.01, -0.0135},  {0.0125, -0.015},
                             {0.015 + c, -0.02 + c}, {0.02, -0.022}, {0.0185, -0.024}, {0.017, -0.0255},
                             {0.0185, -0.027}, {0.02, -0.04},   {0.002, -0.0025}, {0.001, pointe}, {0.005, 0}};
  int n = 1;
  for (const auto& f : faces) NameFace(*shaft, std::to_string(n++), f[0], 0, f[1]);
  w.Save(shaft, "Arbre.sldprt");
  // The chuck behind z -0.065, 5 mm behind the shaft's back, whose whole profile is turned: body
  // and three jaws gripping the bar.
  TopoDS_Shape chuck = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.145), gp_Dir(0, 0, 1)), 0.08, 0.06).Shape();
  for (int k = 0; k < 3; ++k) {
    const double a = 2 * kPi * k / 3;
    // A jaw from radius 0.021 to 0.05, 0.02 wide, z -0.086 to -0.065, turned to its angle.
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), a);
    TopoDS_Shape jaw = BRepBuilderAPI_Transform(Box(0.021, -0.01, -0.086, 0.05, 0.01, -0.065), turn).Shape();
    chuck = BRepAlgoAPI_Fuse(chuck, jaw).Shape();
  }
  w.Save(w.SolidPart(OneSolid(chuck), "Mandrin"), "Mandrin.sldprt");
  w.Save(w.SolidPart(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.081), gp_Dir(0, 0, 1)), 0.021, 0.082).Shape(),
                     "Brut"),
         "Brut_Arbre.sldprt");
  auto a = w.app.NewAssembly();
  auto s = w.Insert(*a, "Arbre.sldprt");
  w.Insert(*a, "Mandrin.sldprt");
  auto bar = w.Insert(*a, "Brut_Arbre.sldprt");
  bar->Visible(0);
  // The turning tools' inserts (roughing, threading, grooving, all right-hand) and the centre
  // drill's body.
  for (const char* t : {"Plaquette_CR", "Plaquette_FR", "Plaquette_GRR", "VEKoutilF3"}) w.Tool(*a, t);
  a->AddCoordinateSystem("G54", s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  a->EditRebuild();
  w.Save(a, "exemple_tournage.SLDASM");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ardel_exemple_cad <folder>\n");
    return 2;
  }
  Writer w;
  w.folder = argv[1];
  std::error_code ec;
  fs::create_directories(w.folder, ec);
  try {
    Milling(w);
    TurningParts(w);
  } catch (const rt::RuntimeError& e) {
    std::fprintf(stderr, "ardel_exemple_cad : %s\n", e.Description.c_str());
    return 1;
  }
  return 0;
}
