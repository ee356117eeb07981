// Every face of a STEP part that the tool sees, picked alone as a user does it in ardel's
// scripted session (the part inserted, an origin typed, a milling phase, the part placed, the
// face picked, the selection and the proposal confirmed, the phase coded), one line per face:
// coded (the program run through rs274 at the tools' real radii to its end and held against the
// part's solid), refused (the box that said so), or stopped by the control.
//
//   parts_sweep [--held] [--bloc S] [--work DIR] [--again] <part.step> <x> <y> <z> <a> <b> <c>
//               [jobs] [first] [last]
//
// x y z (mm) and a b c (degrees, about X then Y then Z) are the origin as typed in the
// coordinate-system dialog. Lines go to standard output after "SWEEP", tab-separated:
//   face  x y z (mm)  verdict  detail
// verdict: CODED, CODED-WARNED, REFUSED, RS274-STOP, FAULT, GOUGE, RAPID-IN-STOCK (with --bloc: a
// rapid's cutter in the declared block still uncut), SESSION-FAILED.
// --bloc S: the phase declares the part's stock, a block S mm over it on every side.
// --held: each coded program is also held with its tools as they stand in the spindle (each
// tool as the shipped milling library's tool of its family, sub-family and diameter, else as
// its own record), against the part and the stock still uncut (held_tool.h); two more columns:
//   held verdict  detail
// held verdict: HELD-CLEAN, HOLDER-IN-PART, HOLDER-IN-STOCK, OVER-PASS (the worst first; the
// detail gives every finding, then the tools as held and the deepest feed's Z), "-" for a
// program not coded.
// --work DIR keeps each face's session in DIR/face<n>; --again checks the sessions already
// there instead of running them again.
// Not a test: a tool to compare a build's answers face by face with another's.
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/held_reach.h"
#include "app/tests/held_tool.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "nccode/Codage.h"

namespace fs = std::filesystem;
using ardel_session::Num;

namespace {

struct Face {
  int index;
  double p[3];  // mm, a point inside the face
};

// The axis the tool comes along, in the part's frame: the origin's Z turned by its rotations.
gp_Dir ToolAxis(double a, double b, double c) {
  gp_Trsf rx, ry, rz;
  rx.SetRotation(gp::OX(), a * M_PI / 180);
  ry.SetRotation(gp::OY(), b * M_PI / 180);
  rz.SetRotation(gp::OZ(), c * M_PI / 180);
  return gp::DZ().Transformed(rz * ry * rx);
}

std::vector<Face> FacesSeen(const TopoDS_Shape& shape, const gp_Dir& axis) {
  std::vector<Face> out;
  for (const auto& f : userparts::FacesSeenAlong(shape, {axis.X(), axis.Y(), axis.Z()}))
    out.push_back({f.index, {f.p[0] * 1000, f.p[1] * 1000, f.p[2] * 1000}});
  return out;
}


// The origin as typed: its frame in the part's (metres).
gp_Trsf OriginFrame(const double o[6]) {
  gp_Trsf rx, ry, rz, t;
  rx.SetRotation(gp::OX(), o[3] * M_PI / 180);
  ry.SetRotation(gp::OY(), o[4] * M_PI / 180);
  rz.SetRotation(gp::OZ(), o[5] * M_PI / 180);
  t.SetTranslation(gp_Vec(o[0] / 1000, o[1] / 1000, o[2] / 1000));
  return t * rz * ry * rx;
}

// The bounds of the shape's solids (metres): a file's curves and points beside its solid (a
// wireframe of supplemental geometry) are no part of the stock the phase declares round it.
Bnd_Box BoiteDesSolides(const TopoDS_Shape& shape) {
  Bnd_Box box;
  for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) BRepBndLib::AddOptimal(e.Current(), box, false, false);
  if (box.IsVoid()) BRepBndLib::AddOptimal(shape, box, false, false);
  return box;
}

// The block the phase declares, S mm over the part on every side (in the shape's frame, mm).
gouge::CarteBrut BlocDeclare(const TopoDS_Shape& shape, double s) {
  const Bnd_Box box = BoiteDesSolides(shape);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return gouge::CarteBrut::Bloc(x0 * 1000 - s, y0 * 1000 - s, x1 * 1000 + s, y1 * 1000 + s, z1 * 1000 + s);
}

struct Options {
  bool held = false;
  double bloc = -1;  // mm of block stock on every side (< 0: none declared)
  bool again = false;
  std::vector<held_tool::Figures> library;
};

// The coded program held with its tools as they stand in the spindle: a verdict and its detail.
std::string HeldVerdict(const ModeleDocument& d, const fs::path& dir, const fs::path& programme, const TopoDS_Shape& shape,
                        const gp_Vec& decal, const Options& opt) {
  using namespace held_tool;
  std::map<std::string, held_tool::Operation> operations;
  std::string tools;
  for (const auto& op : *d.Operations) {
    held_tool::Operation h;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) {
        h.tool = AsHeld(*t, opt.library);
        const std::string line = t->Designation + " as " + h.tool.origin;
        if (tools.find(line) == std::string::npos) tools += (tools.empty() ? "" : "; ") + line;
      }
    // Levels at most its pass apart, or one level its depth; the bottom allowance on top.
    h.pass = (op->Passe > 0 ? op->Passe : std::fabs(op->Profondeur)) + std::max(0.0, op->SurepZ);
    operations["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = h;
  }
  const Bnd_Box box = BoiteDesSolides(shape);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  x0 *= 1000, y0 *= 1000, z0 *= 1000, x1 *= 1000, y1 *= 1000, z1 *= 1000;
  // The declared block: the part's bounds and the phase's allowances on them.
  const ModeleComposant* brut = nullptr;
  for (const auto& c : *d.Composants)
    if (c && c->TypeBrut == "P") brut = c.get();
  const double marge = 40 + (brut ? std::max({brut->SurepXm, brut->SurepXp, brut->SurepYm, brut->SurepYp}) : 0);
  HeightMap part(x0 - marge, y0 - marge, x1 + marge, y1 + marge, 0.25);
  part.AddSolid(shape, 1000);
  std::unique_ptr<HeightMap> stock;
  if (brut) {
    stock = std::make_unique<HeightMap>(x0 - marge, y0 - marge, x1 + marge, y1 + marge, 0.25);
    stock->AddBlock(x0 - brut->SurepXm, y0 - brut->SurepYm, x1 + brut->SurepXp, y1 + brut->SurepYp, z1 + brut->SurepZp);
    // The phase's own figures of its block: a block held elsewhere than the phase has it is said.
    const double dx = x1 - x0 + brut->SurepXm + brut->SurepXp, dy = y1 - y0 + brut->SurepYm + brut->SurepYp,
                 dz = z1 - z0 + brut->SurepZm + brut->SurepZp;
    if (std::fabs(dx - brut->DimBrutX) > 0.01 || std::fabs(dy - brut->DimBrutY) > 0.01 || std::fabs(dz - brut->DimBrutZ) > 0.01)
      tools += "; stock held " + Num(dx) + " x " + Num(dy) + " x " + Num(dz) + ", the phase's " + Num(brut->DimBrutX) +
               " x " + Num(brut->DimBrutY) + " x " + Num(brut->DimBrutZ);
  }
  const auto moves = ProgramMoves(dir / "canon.txt", programme);
  const auto findings = Check(moves, operations, part, stock.get());
  // How deep the program cuts, to tell a program shortened from one refused between two builds.
  double deepest = std::numeric_limits<double>::infinity();
  for (const auto& m : moves)
    if (m.kind != Move::Rapid) deepest = std::min(deepest, m.z1 - decal.Z() * 1000);
  if (std::isfinite(deepest)) tools += "; deepest feed Z" + Num(std::round(deepest * 1000) / 1000);
  if (findings.empty()) return "HELD-CLEAN\t" + tools;
  static const char* kVerdict[] = {"HOLDER-IN-PART", "HOLDER-IN-STOCK", "OVER-PASS"};
  std::string detail;
  for (const auto& f : findings) detail += Describe(f, decal.X() * 1000, decal.Y() * 1000, decal.Z() * 1000) + " | ";
  return std::string(kVerdict[findings.front().kind]) + "\t" + detail + tools;
}

std::string Sweep(const fs::path& step, const double o[6], const Face& f, const fs::path& work,
                  const TopoDS_Shape& part, const Options& opt) {
  const fs::path dir = work / ("face" + std::to_string(f.index));
  const std::string comp = "piece-1";
  if (!opt.again) {
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::copy_file(step, dir / "piece.step");
    std::ostringstream s;
    s << "new assembly\n"
      << "insert component piece.step\n"
      << "name face " << comp << " " << Num(f.p[0] / 1000) << " " << Num(f.p[1] / 1000) << " " << Num(f.p[2] / 1000)
      << " Choisie\n"
      << "dialog optSaisie=1 tbX=" << Num(o[0]) << " tbY=" << Num(o[1]) << " tbZ=" << Num(o[2]) << " tbA=" << Num(o[3])
      << " tbB=" << Num(o[4]) << " tbC=" << Num(o[5]) << " button bOK\n"
      << "insert coordsys\n"
      << "save as essai.SLDASM\n"
      << "dialog button bPhase_0 button bOK\n"
      << "command Gestion des Phases\n"
      << "select coordsys G54\n"
      << "select component " << comp << " append\n"
      << "dialog button bOK\n"
      << "command Mise en place des composants\n";
    if (opt.bloc >= 0) {
      const std::string b = Num(opt.bloc);
      s << "dialog SSTab1=BRUT listComp1=" << comp << " button bBrut_0 tbSurepXm=" << b << " tbSurepXp=" << b
        << " tbSurepYm=" << b << " tbSurepYp=" << b << " tbSurepZm=" << b << " tbSurepZp=" << b << " button bOK\n"
        << "command Gestion des Phases\n";
    }
    s << "select face " << comp << " Choisie\n"
      << "dialog button bOK\ndialog button OK\n"
      << "command Opérations d'usinage\n"
      << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n"
      << "save\n";
    const auto fin = ardel_session::Lancer(dir, s.str());
    if (!fin.finie || !fin.normale) return "SESSION-FAILED\tcrash " + fin.erreurs.substr(0, 200);
  }
  const std::string log = ardel_session::Read(dir / "session.log");
  const std::string notCoded = opt.held ? "\t-\t" : "";
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ngc") programme = e.path();
  const std::string critical = ardel_session::PremiereBoite(log, {16}, 300), warning = ardel_session::PremiereBoite(log, {48}, 300);
  if (programme.empty()) {
    return "REFUSED\t" + ardel_session::PremiereBoite(log, {}, 300) + notCoded;
  }
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  // The interpreter's moves are in the machine's frame: G54's axes, its origin at the origin's
  // shift. The part stands there turned onto G54's axes.
  gp_Vec decal;
  for (const auto& og : *d->Origines)
    if (og && Majuscules(og->Nom) == "G54") decal = gp_Vec(og->DecalX, og->DecalY, og->DecalZ);
  gp_Trsf shift;
  shift.SetTranslation(decal);
  // A copy of its own: the gouge check meshes the shape it is given, and the threads share the part.
  const TopoDS_Shape shape =
      BRepBuilderAPI_Copy(part, true, false).Shape().Moved(TopLoc_Location(shift * OriginFrame(o).Inverted()));
  const auto carte = gouge::CartePiece::DepuisSolide(shape, {});
  // Computed again as the window computes them, the part known, and a floor's passes cut where
  // the tool as held does not reach, in the declared block as without one.
  std::vector<gouge::CarteBrut> stock;
  if (opt.bloc >= 0) stock.push_back(BlocDeclare(shape, opt.bloc));
  const auto matiere = part_check::Matiere(carte);
  app::Messages messages;
  app::Recalculer(*d, messages, {}, matiere, held_reach::Portee(carte, stock));
  const auto rep = rs274_check::Check(*d, programme, dir, matiere);
  if (rep.status != 0 || !rep.ended) {
    std::string l = rep.log.substr(0, 300);
    for (char& ch : l)
      if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    return "RS274-STOP\t" + l + notCoded;
  }
  const std::string held = opt.held ? "\t" + HeldVerdict(*d, dir, programme, shape, decal, opt) : "";
  const auto gouges = part_check::Gouges(*d, dir / "canon.txt", *carte);
  if (!gouges.empty()) return "GOUGE\t" + gouges.front() + held;
  // The block the phase declares, the flutes of every rapid held against what of it is still
  // uncut, the moves as the control made them (a compensation cancelled down at a level takes
  // the centre sideways on the move after it).
  if (opt.bloc >= 0) {
    const auto bloc = BlocDeclare(shape, opt.bloc);
    const auto rapides = part_check::RapidsIntoStock(*d, dir / "canon.txt", bloc);
    if (!rapides.empty()) return "RAPID-IN-STOCK\t" + rapides.front() + held;
  }
  // A fault of the interpreted moves (a tool centre in the material, a feed where the toolpath
  // has none) is a fault of the program.
  if (!rep.faults.empty()) return "FAULT\t" + rep.faults.front() + held;
  if (!critical.empty() || !warning.empty()) return "CODED-WARNED\t" + (critical.empty() ? warning : critical) + held;
  return "CODED\t" + held;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  fs::path work;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--held") {
      opt.held = true;
    } else if (a == "--again") {
      opt.again = true;
    } else if (a == "--bloc" && i + 1 < argc) {
      opt.bloc = std::atof(argv[++i]);
    } else if (a == "--work" && i + 1 < argc) {
      work = fs::absolute(argv[++i]);
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 7 || (opt.again && work.empty())) {
    std::cerr << "parts_sweep [--held] [--bloc S] [--work DIR] [--again] <part.step> <x> <y> <z> <a> <b> <c> "
                 "[jobs] [first] [last]\n";
    return 2;
  }
  if (opt.held) opt.library = held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  const fs::path step = fs::absolute(args[0]);
  double o[6];
  for (int i = 0; i < 6; ++i) o[i] = std::atof(args[1 + i].c_str());
  const int jobs = args.size() > 7 ? std::atoi(args[7].c_str()) : 2;
  const int first = args.size() > 8 ? std::atoi(args[8].c_str()) : 0;
  const int last = args.size() > 9 ? std::atoi(args[9].c_str()) : 1 << 30;
  // The interpreter's moves are in the machine's frame, the assembly's, where the part stands
  // as its file has it.
  const TopoDS_Shape part = part_check::ReadStep(step);
  const gp_Dir axis = ToolAxis(o[3], o[4], o[5]);
  std::vector<Face> faces;
  for (const auto& f : FacesSeen(part, axis))
    if (f.index >= first && f.index <= last) faces.push_back(f);
  const bool keep = !work.empty() || std::getenv("ARDEL_GARDE");
  if (work.empty()) work = fs::temp_directory_path() / ("parts_sweep " + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<std::string> lines(faces.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int j = 0; j < jobs; ++j)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < faces.size();) {
        const Face& f = faces[i];
        std::string r;
        try {
          r = Sweep(step, o, f, work, part, opt);
        } catch (const std::exception& e) {
          r = std::string("SESSION-FAILED\t") + e.what();
        }
        std::ostringstream l;
        l << f.index << "\t" << Num(std::round(f.p[0] * 1000) / 1000) << " " << Num(std::round(f.p[1] * 1000) / 1000)
          << " " << Num(std::round(f.p[2] * 1000) / 1000) << "\t" << r;
        lines[i] = l.str();
        static std::mutex m;
        std::lock_guard<std::mutex> g(m);
        std::cerr << lines[i] << "\n";
      }
    });
  for (auto& th : pool) th.join();
  for (const auto& l : lines) std::cout << "SWEEP\t" << l << "\n";
  if (!keep) fs::remove_all(work);
  return 0;
}
