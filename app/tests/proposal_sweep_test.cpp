// Every face of a part that the tool can see, picked alone and taken through the operation
// dialog as proposed: the program cuts nothing of the part. Each fixture is a part of the
// shapes that go wrong (inner corners, an overhang over an open pocket, fillets no larger than
// the cutter, a hole opening on the far side, a counterbore smaller than the pocket cutters),
// built with Open CASCADE, written as STEP and read back as the user's part. For each face
// facing the tool side (+Z) the selection dialog and the operation dialog are confirmed as
// proposed (the first template listed when nothing is proposed), the toolpaths computed again
// and the phase coded, as the proposal check does; the program runs through rs274 at the real
// tool radii and every interpreted move is held against the part's solid, seen from the tool
// side as a height map (the tool as a flat, ball, torus or pointed cutter of its real
// radius): no feed move deeper than 0.01 mm into the part, no rapid inside it. A face may
// also be refused, by a message. The test reports each face's result.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/rs274_check.h"
#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "gui/snapins/tests/standins.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "recognition/ClasRfSel.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using namespace oper;

namespace {

// ---- fixtures (metres, the top of the block at Z 0) ----------------------------------------

TopoDS_Shape Boite(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}
TopoDS_Shape Bloc() { return Boite(0, 0, -0.02, 0.1, 0.08, 0); }
TopoDS_Shape Unir(const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Fuse(a, b).Shape(); }

// A face whose fault is still open (by its number in the sweep's order): the sweep reports
// what it finds there without failing.
struct Ouverte {
  int face;
  const char* faute;
};

// What a face must give besides no fault: a message holding `texte`, or, for "", a program.
struct Attendu {
  int face;
  const char* texte;
};

struct Fixture {
  const char* nom;
  TopoDS_Shape (*forme)();
  std::vector<Ouverte> ouvertes;
  std::vector<Attendu> attendus = {};
};

const char* const kHorsDePortee = "ENTITE HORS DE PORTEE DE L'OUTIL";

const char* const kRondTropPetit = "PROFIL PLUS PETIT QUE L'OUTIL";

const Fixture kFixtures[] = {
    // A closed pocket 20..60 x 20..50 with square corners, its floor at Z -10: each wall meets
    // the next ones at inner corners.
    {"PocheAngles", [] { return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(0.02, 0.02, -0.01, 0.06, 0.05, 0.01)})); },
     {},
     {{6, ""}, {7, ""}, {8, ""}, {9, ""}}},
    // A low step (x 0..60, y 0..30 down to Z -10) beside a higher one (x 60..100, y 0..30 down
    // to Z -4): the low step's wall at X 60 ends at an inner corner under the wall Y 30, which
    // stands higher beyond it.
    {"Marche",
     [] {
       return cad::UnifyFaces(cad::Cut(Bloc(), {Boite(-0.01, -0.01, -0.01, 0.06, 0.03, 0.01),
                                                Boite(0.06, -0.01, -0.004, 0.11, 0.03, 0.01)}));
     },
     {},
     {{9, ""}}},
    // Two pockets open on their -Y side, floors at Z -8: one with a round boss r 5 standing on its
    // floor up to Z 5, the other under a round boss r 8 on the top whose half overhangs it.
    {"PocheOuverteBossage",
     [] {
       TopoDS_Shape s = cad::Cut(Bloc(), {Boite(0.01, -0.01, -0.008, 0.04, 0.03, 0.01),
                                          Boite(0.06, -0.01, -0.008, 0.09, 0.03, 0.01)});
       s = Unir(s, cad::Cylinder(0.025, 0.015, 0.005, -0.008, 0.005));
       s = Unir(s, cad::Cylinder(0.075, 0.03, 0.008, 0, 0.012));
       return cad::UnifyFaces(s);
     },
     // The walls of the pocket round the standing boss, picked alone, are contoured as if it
     // were not there (it stands 5 mm from them, less than the cutter); the boss picked alone
     // is contoured with leads into the pocket's walls.
     {{9, "a wall contour beside a boss it does not know of"},
      {10, "a wall contour beside a boss it does not know of"},
      {11, "a wall contour beside a boss it does not know of"},
      {16, "a boss contoured alone, its leads into the walls round it"}},
     // The floor under the overhanging boss, and the walls of that pocket, which the boss
     // overhangs too: out of the tool's reach. The floor round the standing boss: a pocket.
     {{4, kHorsDePortee}, {7, kHorsDePortee}, {8, kHorsDePortee}, {14, kHorsDePortee}, {15, ""}}},
    // A closed pocket 20..70 x 20..60 with R5 corners, its floor at Z -10: the pocket templates'
    // Ø10 finishing cutter fits the corners with nothing to spare.
    {"CongesR5",
     [] {
       const TopoDS_Shape poche =
           BRepPrimAPI_MakePrism(cad::RoundedRect(0.02, 0.02, 0.07, 0.06, 0.005, -0.01), gp_Vec(0, 0, 0.02)).Shape();
       return cad::UnifyFaces(cad::Cut(Bloc(), {poche}));
     },
     // A corner round picked alone: the Ø10 cutter cannot follow it, with the roughing's
     // allowance nor without.
     {},
     {{6, kRondTropPetit}, {8, kRondTropPetit}, {10, kRondTropPetit}, {12, kRondTropPetit}}},
    // A Ø8 blind hole drilled from the underside at (30, 40), up to Z -8: its mouth faces away
    // from the tool.
    {"TrouDessous", [] { return cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.03, 0.04, 0.004, -0.03, -0.008)})); },
     {},
     {{6, kHorsDePortee}}},
    // A Ø11 counterbore 5 deep over a Ø6 through hole at (50, 40).
    {"Lamage",
     [] {
       return cad::UnifyFaces(cad::Cut(Bloc(), {cad::Cylinder(0.05, 0.04, 0.0055, -0.005, 0.01),
                                                cad::Cylinder(0.05, 0.04, 0.003, -0.03, 0.01)}));
     },
     // The counterbore's floor: the Ø12 roughing does not go in, and the contour that would
     // finish after it is refused with it.
     {},
     {{8, "DIAMETRE OUTIL TROP GRAND POUR LA POCHE"}, {8, "EBAUCHE POCHE EBAUCHE NON TRAITEE"}}},
};

void Unites() {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
}

// Written as a STEP file, and read back as the user's part is.
TopoDS_Shape ParStep(const TopoDS_Shape& s, const fs::path& fichier) {
  Unites();
  STEPControl_Writer w;
  if (w.Transfer(s, STEPControl_AsIs) != IFSelect_RetDone || w.Write(fichier.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("STEP not written: " + fichier.string());
  STEPControl_Reader r;
  if (r.ReadFile(fichier.c_str()) != IFSelect_RetDone || r.TransferRoots() == 0)
    throw std::runtime_error("STEP not read: " + fichier.string());
  return r.OneShape();
}

// ---- the part seen from the tool side -------------------------------------------------------

// The highest point of the part above each point of a grid (mm), -infinity where there is none:
// a cutter coming down along Z meets the part there whatever lies below.
class CarteHauteurs {
public:
  static constexpr double kPas = 0.1;  // mm

  explicit CarteHauteurs(const TopoDS_Shape& s) {
    BRepMesh_IncrementalMesh mesh(s, 2e-6, false, 0.05);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    std::vector<std::array<gp_Pnt, 3>> tris;
    for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) {
      const TopoDS_Face& f = TopoDS::Face(ex.Current());
      TopLoc_Location loc;
      const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(f, loc);
      if (t.IsNull()) continue;
      for (int i = 1; i <= t->NbTriangles(); ++i) {
        int a, b, c;
        t->Triangle(i).Get(a, b, c);
        std::array<gp_Pnt, 3> p = {t->Node(a).Transformed(loc.Transformation()),
                                   t->Node(b).Transformed(loc.Transformation()),
                                   t->Node(c).Transformed(loc.Transformation())};
        for (auto& q : p) {
          q = gp_Pnt(q.X() * 1000, q.Y() * 1000, q.Z() * 1000);
          x0 = std::min(x0, q.X()), y0 = std::min(y0, q.Y()), x1 = std::max(x1, q.X()), y1 = std::max(y1, q.Y());
        }
        tris.push_back(p);
      }
    }
    ox = x0 - 1, oy = y0 - 1;
    nx = static_cast<int>((x1 - x0 + 2) / kPas) + 1;
    ny = static_cast<int>((y1 - y0 + 2) / kPas) + 1;
    h.assign(static_cast<size_t>(nx) * ny, -INFINITY);
    for (const auto& t : tris) {
      const double ax = t[0].X(), ay = t[0].Y(), bx = t[1].X(), by = t[1].Y(), cx = t[2].X(), cy = t[2].Y();
      const double d = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
      if (std::fabs(d) < 1e-12) continue;  // seen edge-on: its neighbours hold its heights
      const int i0 = std::max(0, static_cast<int>(std::floor((std::min({ax, bx, cx}) - ox) / kPas)));
      const int i1 = std::min(nx - 1, static_cast<int>(std::ceil((std::max({ax, bx, cx}) - ox) / kPas)));
      const int j0 = std::max(0, static_cast<int>(std::floor((std::min({ay, by, cy}) - oy) / kPas)));
      const int j1 = std::min(ny - 1, static_cast<int>(std::ceil((std::max({ay, by, cy}) - oy) / kPas)));
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          const double x = ox + i * kPas, y = oy + j * kPas;
          const double l1 = ((by - cy) * (x - cx) + (cx - bx) * (y - cy)) / d;
          const double l2 = ((cy - ay) * (x - cx) + (ax - cx) * (y - cy)) / d;
          const double l3 = 1 - l1 - l2;
          const double e = -1e-9;
          if (l1 < e || l2 < e || l3 < e) continue;
          const double z = l1 * t[0].Z() + l2 * t[1].Z() + l3 * t[2].Z();
          double& c = h[static_cast<size_t>(j) * nx + i];
          c = std::max(c, z);
        }
    }
  }

  // How deep a cutter whose tip stands at (x, y, z) (mm) enters the part: the most that the
  // part stands above the cutter's underside within its radius. The underside at a distance
  // d from the axis: flat (rb 0), a torus or ball of corner radius rb, or a point of angle
  // `pointe` (degrees).
  double Profondeur(double x, double y, double z, double R, double rb, double pointe) const {
    double pire = -INFINITY;
    const double r = R - 0.01;
    if (r <= 0) return pire;
    const int i0 = std::max(0, static_cast<int>(std::floor((x - r - ox) / kPas)));
    const int i1 = std::min(nx - 1, static_cast<int>(std::ceil((x + r - ox) / kPas)));
    const int j0 = std::max(0, static_cast<int>(std::floor((y - r - oy) / kPas)));
    const int j1 = std::min(ny - 1, static_cast<int>(std::ceil((y + r - oy) / kPas)));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const double hz = h[static_cast<size_t>(j) * nx + i];
        if (hz == -INFINITY || hz - z < pire) continue;
        const double dx = ox + i * kPas - x, dy = oy + j * kPas - y;
        const double d = std::hypot(dx, dy);
        if (d > r) continue;
        double bas = z;
        if (pointe > 0 && pointe < 180) bas = z + d / std::tan(pointe / 2 * M_PI / 180);
        else if (rb > 0 && d > R - rb) bas = z + rb - std::sqrt(std::max(0.0, rb * rb - std::pow(d - (R - rb), 2)));
        pire = std::max(pire, hz - bas);
      }
    return pire;
  }

private:
  double ox = 0, oy = 0;
  int nx = 0, ny = 0;
  std::vector<double> h;
};

// The program's moves held against the part: the deepest cut into it and the first rapid
// inside it, in words (empty when the program is clean).
std::vector<std::string> EntaillesPiece(const ModeleDocument& d, const fs::path& canon, const CarteHauteurs& carte) {
  struct Outil {
    double R = 0, rb = 0, pointe = 0;
    bool ignore = false;
  };
  std::map<std::string, Outil> parOperation;
  for (const auto& op : *d.Operations) {
    Outil o;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) {
        o.R = t->Diametre / 2;
        o.rb = std::min(o.R, t->RayonBec);
        if (t->FamilOutil == "FO") o.pointe = t->AnglePointe;
        // A tap's crests go into the drilled hole's wall: the part holds no thread to check it against.
        o.ignore = t->FamilOutil == "TA";
      }
    parOperation["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = o;
  }
  std::vector<std::string> fautes;
  std::map<std::string, std::pair<double, std::string>> pires;
  // The interpreter starts, and leaves a tool change, at a height of its own where a machine
  // stands high above the part: the moves in the plane until the program sets Z are not held
  // against the part, and the move that sets it only at its end.
  const auto lignes = rt::ReadLines(canon.string());
  std::vector<long> changements;
  for (const auto& l : lignes)
    if (l.find("CHANGE_TOOL") != std::string::npos) changements.push_back(std::atol(l.c_str()));
  long precedente = -1;
  bool zInconnu = true;
  for (const auto& m : rs274_check::ParseCanon(lignes)) {
    const long numero = std::atol(m.line.c_str());
    for (long c : changements) zInconnu = zInconnu || (c > precedente && c < numero);
    precedente = numero;
    const bool rapide = m.kind == rs274_check::Motion::Traverse;
    std::vector<rs274_check::Point3> points = rs274_check::Sample(m, 0.25);
    if (zInconnu && rapide) {
      if (std::fabs(m.end.z - m.start.z) < 1e-9) continue;
      points = {m.end};
    }
    zInconnu = false;
    const auto it = parOperation.find(m.operation);
    if (it == parOperation.end() || it->second.ignore || it->second.R <= 0) continue;
    const Outil& o = it->second;
    for (const auto& p : points) {
      const double e = carte.Profondeur(p.x, p.y, p.z, o.R, o.rb, o.pointe);
      if (e <= 0.01) continue;
      auto& pire = pires[m.operation + (rapide ? " (rapid)" : "")];
      if (e > pire.first) {
        std::ostringstream s;
        s << std::fixed << std::setprecision(3) << m.operation << (rapide ? ": a rapid " : ": cuts ") << e
          << " mm into the part at (" << p.x << ", " << p.y << ", " << p.z << ") on " << m.line;
        pire = {e, s.str()};
      }
    }
  }
  for (const auto& [k, v] : pires) fautes.push_back(v.second);
  return fautes;
}

// A point inside a face and the face's normal there, out of the material.
bool PointDeFace(const TopoDS_Face& f, gp_Pnt& p, gp_Dir& n) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  for (double a : {0.5, 0.3, 0.7, 0.1, 0.9})
    for (double b : {0.5, 0.3, 0.7, 0.1, 0.9}) {
      const gp_Pnt2d uv(u0 + a * (u1 - u0), v0 + b * (v1 - v0));
      BRepClass_FaceClassifier c(f, uv, 1e-9);
      if (c.State() != TopAbs_IN) continue;
      BRepLProp_SLProps pr(s, uv.X(), uv.Y(), 1, 1e-9);
      if (!pr.IsNormalDefined()) continue;
      p = pr.Value();
      n = pr.Normal();
      if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
      return true;
    }
  return false;
}

// ---- the host ----------------------------------------------------------------------------

class Balayage : public ::testing::TestWithParam<Fixture> {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ardel_balayage_" + std::to_string(getpid()) + "_" + GetParam().nom);
    fs::remove_all(dir);
    for (const char* d : {"VEKOutil", "VekOper", "User"}) fs::create_directories(dir / d);
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM" || ext == ".Vek") fs::copy(e.path(), dir);
    }
    const fs::path dist(ARDEL_DIST_DIR);
    fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
    fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
    fs::copy(dist / "User" / "EU", dir / "User" / "EU");
    for (const char* f : {"Filet_E.dat", "Filet_I.dat"}) fs::copy(dist / "User" / f, dir / "User" / f);
    fs::copy(dist / "VekOper" / "Tournage", dir / "VekOper" / "Tournage", fs::copy_options::recursive);
    for (const char* pp : {"pp_F", "pp_T"}) fs::copy(dist / pp, dir / pp);
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    standins::Register();
    RegisterCorvaneOperation();
    forme::RegisterVekForme();
    corvane::objSimul.reset();
    h = std::make_unique<host::Host>();
    forme = ParStep(GetParam().forme(), dir / (std::string(GetParam().nom) + ".step"));
    cad::Application app;
    auto part = app.NewPart();
    part->SetSolid(forme, "Piece");
    ASSERT_EQ(part->SaveAs2((dir / "Piece.sldprt").string(), 0, false, true), 0);
  }
  void TearDown() override {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(kDlgOperationProgId);
    host::UnregisterClass(kClasRfSelProgId);
    corvane::objSimul.reset();
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    if (!std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }

  // The face through p picked alone, the operation command run and both dialogs confirmed as
  // proposed; every box shown is returned.
  std::vector<std::string> Proposer(const gp_Pnt& p, const std::shared_ptr<ModeleDocument>& doc) {
    std::vector<std::string> boites;
    doc->Operations->Clear();
    doc->Entites->Clear();
    auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
    auto composant = assemblage->ComponentByPath("Piece-1");
    assemblage->ClearSelection();
    bool choisie = false;
    for (auto f = composant->GetBody()->GetFirstFace(); f && !choisie; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(p.X(), p.Y(), p.Z());
      if (q.size() >= 3 && std::hypot(q[0] - p.X(), q[1] - p.Y(), q[2] - p.Z()) < 1e-7) choisie = f->Select(false);
    }
    if (!choisie) return {"no face at the point"};
    host::HostSession s(*h, dir.string());
    rt::ScopedModalRunner runner([&](QDialog& d) {
      d.show();
      auto* f = dynamic_cast<DlgOperationForm*>(&d);
      if (!f) {
        if (auto* b = d.findChild<QPushButton*>("bOK")) b->click();
        return d.result();
      }
      if (f->LignesOper->Count() == 0 && f->ListEU->count() > 0) {
        f->ListEU->setCurrentRow(0);
        f->ListEU->item(0)->setSelected(true);
        f->ListEU_DblClick();
      }
      f->findChild<QPushButton*>("OK")->click();
      return d.result();
    });
    if (!s.Run("command Opérations d'usinage\n")) ADD_FAILURE() << "session: " << s.error;
    for (const auto& b : s.Boxes()) boites.push_back(b.text);
    return boites;
  }

  fs::path dir;
  std::unique_ptr<host::Host> h;
  TopoDS_Shape forme;
};

TEST_P(Balayage, EveryFaceSeenFromTheToolIsMachinedCleanOrRefused) {
  RS274_REQUIRE_OR_SKIP();
  const Fixture& fx = GetParam();
  {
    host::HostSession s(*h, dir.string());
    ASSERT_TRUE(s.Run("open exemple.SLDASM\ninsert component Piece.sldprt\n")) << s.errorLine << s.error;
  }
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  const CarteHauteurs carte(forme);
  std::ostringstream rapport;
  std::vector<std::string> fautes;
  int n = 0;
  for (TopExp_Explorer ex(forme, TopAbs_FACE); ex.More(); ex.Next()) {
    gp_Pnt p;
    gp_Dir nrm;
    if (!PointDeFace(TopoDS::Face(ex.Current()), p, nrm) || nrm.Z() < -1e-6) continue;  // faces away from the tool
    std::ostringstream nom;
    nom << std::fixed << std::setprecision(1) << "face " << ++n << " at (" << p.X() * 1000 << ", " << p.Y() * 1000
        << ", " << p.Z() * 1000 << ") normal (" << nrm.X() << ", " << nrm.Y() << ", " << nrm.Z() << ")";
    const auto boites = Proposer(p, doc);
    std::vector<std::string> ici;
    std::vector<std::string> messages = boites;
    bool ecrit = false;
    if (doc->Operations->Count() > 0) {
      app::Messages m;
      {
        rt::MsgBoxRecorder r;
        app::Recalculer(*doc, m);
        for (const auto& b : r.calls) messages.push_back(b.text);
      }
      fs::remove(dir / "PLAQUE.ngc");
      app::Coder(doc, dir, "essai", m);
      ecrit = fs::exists(dir / "PLAQUE.ngc");
      if (ecrit) {
        const auto rep = rs274_check::Check(*doc, dir / "PLAQUE.ngc", dir);
        if (rep.status != 0 || !rep.ended) ici.push_back("rs274 stops: " + rep.log);
        for (const auto& e : EntaillesPiece(*doc, dir / "canon.txt", carte)) ici.push_back(e);
      }
    }
    for (const Attendu& a : fx.attendus) {
      if (a.face != n) continue;
      const bool vu = *a.texte == 0 ? ecrit && ici.empty() : std::any_of(messages.begin(), messages.end(), [&](const std::string& t) {
        return t.find(a.texte) != std::string::npos;
      });
      if (!vu) ici.push_back(*a.texte == 0 ? std::string("no program written") : std::string("no message ") + a.texte);
    }
    std::string resultat = ici.empty() ? (doc->Operations->Count() > 0 ? "clean" : "nothing proposed") : "FAULT";
    for (auto& t : messages) std::replace(t.begin(), t.end(), '\r', ' '), std::replace(t.begin(), t.end(), '\n', ' ');
    rapport << nom.str() << ": " << resultat;
    for (const auto& t : messages) rapport << "\n    message: " << t;
    for (const auto& t : ici) rapport << "\n    " << t;
    rapport << "\n";
    const auto ouverte = std::find_if(fx.ouvertes.begin(), fx.ouvertes.end(), [&](const Ouverte& o) { return o.face == n; });
    if (ouverte != fx.ouvertes.end()) {
      if (!ici.empty()) rapport << "    (open fault: " << ouverte->faute << ")\n";
      continue;
    }
    for (const auto& t : ici) fautes.push_back(nom.str() + ": " + t);
  }
  std::cout << fx.nom << "\n" << rapport.str();
  EXPECT_GT(n, 0);
  for (const auto& f : fautes) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Pieces, Balayage, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& i) { return std::string(i.param.nom); });

}  // namespace
