// The interpreted program held against the part by the product's gouge check.
#include "app/tests/part_check.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/tests/rs274_check.h"
#include "nccode/Codage.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace part_check {

namespace {

// An operation's tool as the checks use it. Only Gouges reads ignore: RapidsIntoStock lets a tap
// cut the stock like the other tools.
struct Outil {
  gouge::FormeOutil forme;
  bool ignore = false;
};

std::map<std::string, Outil> OutilsParOperation(const ModeleDocument& d) {
  std::map<std::string, Outil> parOperation;
  for (const auto& op : *d.Operations) {
    Outil o;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) {
        o.forme = gouge::OutilDe(*t);
        // A tap's crests go into the drilled hole's wall: the part holds no thread to check it against.
        o.ignore = t->FamilOutil == "TA";
      }
    // The key has to equal the comment the program carries for the operation, in capitals: NomEU
    // "Trou" and NomOper "Fond" give "OPERATION TROU FOND".
    parOperation["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = o;
  }
  return parOperation;
}

// The interpreter's moves in the program's order, each with its operation's comment.
std::vector<std::pair<std::string, nc::MouvementCN>> MouvementsDuProgramme(const fs::path& canon) {
  // The interpreter starts, and leaves a tool change, at a height of its own where a machine
  // stands high above the part: the moves in the plane until the program sets Z are not held
  // against the part, and the move that sets it only at its end.
  const auto lignes = rt::ReadLines(canon.string());
  // Holds the number at the start of each tool change line, to be compared with the numbers of the
  // moves.
  std::vector<long> changements;
  for (const auto& l : lignes)
    if (l.find("CHANGE_TOOL") != std::string::npos) changements.push_back(std::atol(l.c_str()));
  std::vector<std::pair<std::string, nc::MouvementCN>> mouvements;
  long precedente = -1;
  bool zInconnu = true;
  for (const auto& m : rs274_check::ParseCanon(lignes)) {
    const long numero = std::atol(m.line.c_str());
    // Z becomes unknown again when a tool change lies between the last move and this one: with
    // moves 10 and 15, a change at 12 does it.
    for (long c : changements) zInconnu = zInconnu || (c > precedente && c < numero);
    precedente = numero;
    nc::MouvementCN mv;
    mv.rapide = m.kind == rs274_check::Motion::Traverse;
    mv.x0 = m.start.x, mv.y0 = m.start.y, mv.z0 = m.start.z;
    mv.x1 = m.end.x, mv.y1 = m.end.y, mv.z1 = m.end.z;
    if (m.kind == rs274_check::Motion::Arc) {
      // The sign of rotation gives the direction and its size the turns, the first of which is not
      // counted as extra: -1 gives sens -1 and tours 0, 2 gives sens 1 and tours 1.
      mv.sens = m.rotation > 0 ? 1 : -1;
      mv.cx = m.centre.x, mv.cy = m.centre.y;
      mv.tours = std::abs(m.rotation) - 1;
    }
    mv.bloc = m.line;
    if (zInconnu && mv.rapide) {
      // A rapid that leaves Z alone is dropped, and Z stays unknown for the next move.
      if (std::fabs(m.end.z - m.start.z) < 1e-9) continue;
      // The rapid that sets Z shrinks to its end point, since the height it started from is not
      // the machine's.
      mv.x0 = mv.x1, mv.y0 = mv.y1, mv.z0 = mv.z1;
    }
    zInconnu = false;
    mouvements.push_back({m.operation, mv});
  }
  return mouvements;
}

}  // namespace

// Groups the moves by operation and checks cuts and rapids apart, so an operation gives at most
// one message for each. Operations without a known tool, with an ignored one or with a radius of 0
// or less are passed over.
std::vector<std::string> Gouges(const ModeleDocument& d, const fs::path& canon, const gouge::CartePiece& carte) {
  const auto parOperation = OutilsParOperation(d);
  std::map<std::string, std::vector<nc::MouvementCN>> mouvements;
  for (const auto& [operation, mv] : MouvementsDuProgramme(canon)) mouvements[operation].push_back(mv);
  std::vector<std::string> fautes;
  for (const auto& [operation, liste] : mouvements) {
    const auto it = parOperation.find(operation);
    if (it == parOperation.end() || it->second.ignore || it->second.forme.rayon <= 0) continue;
    for (const bool rapides : {false, true}) {
      std::vector<nc::MouvementCN> choisis;
      for (const auto& mv : liste)
        if (mv.rapide == rapides) choisis.push_back(mv);
      const auto p = gouge::Verifier(carte, it->second.forme, choisis, 0.01, 0.25);
      if (!p) continue;
      // The index refers to choisis, the moves handed to the check, not to the operation's full
      // list.
      const auto& mv = choisis[p->mouvement];
      std::ostringstream s;
      s << std::fixed << std::setprecision(3) << operation << (rapides ? ": a rapid " : ": cuts ") << p->profondeur
        << " mm into the part on " << mv.bloc;
      fautes.push_back(s.str());
    }
  }
  return fautes;
}

std::function<bool(double, double, double, double)> Matiere(std::shared_ptr<const gouge::CartePiece> carte) {
  return gouge::MatiereDe(std::move(carte));
}

// Follows the program's order without grouping, because what a rapid meets depends on the cuts
// made before it. The stock is taken by value, and each cutting move lowers it for the moves that
// follow.
std::vector<std::string> RapidsIntoStock(const ModeleDocument& d, const fs::path& canon, gouge::CarteBrut brut) {
  const auto parOperation = OutilsParOperation(d);
  std::vector<std::string> fautes;
  for (const auto& [operation, mv] : MouvementsDuProgramme(canon)) {
    const auto it = parOperation.find(operation);
    if (it == parOperation.end() || it->second.forme.rayon <= 0) continue;
    if (!mv.rapide) {
      brut.Abaisser(it->second.forme, mv);
      continue;
    }
    const double p = brut.Profondeur(it->second.forme, mv, 0.01);
    if (p <= 0) continue;
    std::ostringstream s;
    s << std::fixed << std::setprecision(3) << operation << ": a rapid " << p << " mm into the stock still uncut on "
      << mv.bloc;
    fautes.push_back(s.str());
  }
  return fautes;
}

TopoDS_Shape ReadStep(const fs::path& file) {
  // Init defines the STEP parameters, so it has to come before the unit is set. With "M" the shape
  // comes out in metres. The setting holds for the whole process.
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  STEPControl_Reader r;
  if (r.ReadFile(file.c_str()) != IFSelect_RetDone || r.TransferRoots() == 0)
    throw std::runtime_error("STEP not read: " + file.string());
  return r.OneShape();
}

// A file that cannot be read ends in ReadStep's exception, which passes through here to the
// caller.
std::shared_ptr<const gouge::CartePiece> MapOfStep(const fs::path& file, const std::vector<double>& placement) {
  return gouge::CartePiece::DepuisSolide(ReadStep(file), placement);
}

}  // namespace part_check
