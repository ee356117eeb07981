// Recording of the coded moves of an operation and its check against the part.
#include "nccode/ControleCoupe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/Compensation.h"
#include "nccode/EtatCodage.h"
#include "nccode/OutilTenu.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace nc {

namespace {

// Positions of a block not yet known (the start of a program) are at least this.
constexpr double kInconnu = 99999;
constexpr double kPi = 3.14159265358979323846;

struct Enregistrement {
  std::shared_ptr<ControleCoupe> controle;
  bool actif = false;
  std::vector<MouvementCN> mouvements;
  bool auLieuDeRapide = false;
  bool blocsCycle = false;
  std::string blocCycle;  // the last block of the cycle written, naming the moves it makes
  std::string premierBloc;  // the first block written since DebutBlocCycle
  // The turning blocks being written are a roughing cycle's contour, shifted so by the control.
  bool contourCycle = false;
  double decalageX = 0, decalageZ = 0;
  // Under radius compensation the tool's centre follows colTrajet2, profile by profile: the
  // k-th feed written in a profile is its k-th move (as FinOperation pairs them), never one of
  // the next profile's; the moves left over go with the rapid that ends the profile.
  bool compense = false;
  std::vector<MouvementCN> centre;
  // Where the centre's moves that make each programmed move start in `centre`, then its end.
  std::vector<std::size_t> groupes;
  std::vector<std::size_t> profils;  // where each profile's moves start (programmed moves), then its end
  std::size_t profil = 0;            // the profile being written
  std::size_t avances = 0;           // the next programmed move to make
  // The operation's last run ends back where it started (a contour's levels left on a lead into
  // the point they were entered from): its last move (programmed index `coinIndice`) ended as the
  // control ends it where a move after it, along the run's first move, turns it in an inside
  // corner (`coinGroupe`, ending where that first move began the level, cleared), that move's
  // target (coinX, coinY) and where the centre stands after it (coinFinX, coinFinY), phase frame.
  bool coin = false;
  std::size_t coinIndice = 0;
  std::vector<MouvementCN> coinGroupe;
  double coinX = 0, coinY = 0, coinFinX = 0, coinFinY = 0;
  // The coder is to write that move once the tool has risen (SortieEnCoin).
  bool sortieEnCoin = false;
  bool entame = false;               // a feed of the profile made
  // The first rapid found in the stock still uncut: its index among the moves, how deep.
  std::optional<std::pair<std::size_t, double>> dansLeBrut;
  // The first move that put the tool as held into the stock, or took more than its pass, with
  // the block that made it.
  std::optional<std::pair<Penetration, std::string>> tenuBrut;
  // Under compensation the tool's centre stands off the programmed point, at the end of the
  // profile it follows, (cx, cy, cz), phase frame: the compensation kept, a rise takes it
  // straight up from there; once cancelled, the next move takes it from there onto its
  // programmed point. Kept from one operation to the next.
  bool decale = false;
  bool annulee = false;
  double cx = 0, cy = 0, cz = 0;
  // Turning: where the last move of the program left the tool (phase frame). After a tool change
  // the program writes every axis again, but the turret indexes where the tool was left and the
  // next rapid starts from there.
  bool tourConnu = false;
  double tourX = 0, tourZ = 0;
  // Where the compensation was cancelled among the moves (the index of the next one).
  std::vector<std::size_t> annulations;
};

Enregistrement& Etat_() {
  thread_local Enregistrement r;
  return r;
}

// What the user can do about a rapid into material still to be removed: the stock the phase
// declares, which no operation before has cut there yet, or the entity's own material, which its
// operations before have not cleared there yet. The rapids of an operation run at its safety Z
// and at its approach clearance over its levels; those coming straight down onto a level are
// already written as feeds from over the stock.
const char* const kQueFaireBrut =
    "\r\nLe brut déclaré pour la phase n'est pas encore enlevé à cet endroit : coder avant cette opération celle "
    "qui l'enlève, ou placer le Z de sécurité et la garde d'approche en Z de l'opération au-dessus du brut";
const char* const kQueFaireEntite =
    "\r\nLa matière de l'entité n'est pas encore enlevée à cet endroit par ses opérations précédentes : coder "
    "avant cette opération celle qui la vide (son ébauche), ou une garde d'approche en Z qui arrête le rapide "
    "au-dessus de l'entité";

std::string Profondeur(double mm) {
  const long milliemes = std::lround(mm * 1000);
  std::string s = std::to_string(milliemes / 1000) + ".";
  const std::string f = std::to_string(milliemes % 1000);
  return s + std::string(3 - f.size(), '0') + f;
}

}  // namespace

std::vector<MouvementCN> MouvementsCentre(const rt::ValueCollection& c, std::vector<std::size_t>* profils) {
  std::vector<MouvementCN> out;
  const auto& v = c.raw();
  // A move per record but the first of each profile: a path of a few hundred thousand records
  // grown move by move would be moved again and again.
  out.reserve(v.size() / 8);
  const double* precedent = nullptr;
  for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
    const double* r = &v[i];
    if (r[0] <= -2) {
      // The overlap's piece (-3) runs on from the profile's end: the same profile, whose end
      // the control makes after it.
      if (profils && r[0] != -3 && (profils->empty() || profils->back() != out.size()))
        profils->push_back(out.size());
      precedent = nullptr;
      continue;
    }
    if (precedent) {
      MouvementCN m;
      m.x0 = precedent[1] * 1000, m.y0 = precedent[2] * 1000, m.z0 = precedent[3] * 1000;
      m.x1 = r[1] * 1000, m.y1 = r[2] * 1000, m.z1 = r[3] * 1000;
      const int t = static_cast<int>(precedent[0]);
      if (t == 1 || t == -1) {
        m.sens = t;
        m.cx = precedent[5] * 1000;
        m.cy = precedent[6] * 1000;
      } else if (t == 7) {
        // A helix: its sense is the sign of its drop per turn (Hauteur), as the coder reads it.
        const double h = std::fabs(precedent[4] * 1000);
        m.sens = precedent[4] <= 0 ? -1 : 1;
        m.cx = precedent[5] * 1000;
        m.cy = precedent[6] * 1000;
        if (h > 0) {
          double s = std::atan2(m.y1 - m.cy, m.x1 - m.cx) - std::atan2(m.y0 - m.cy, m.x0 - m.cx);
          if (m.sens < 0) s = -s;
          while (s < 0) s += 2 * kPi;
          m.tours = static_cast<int>(
              std::max(0.0, std::round(std::fabs(m.z1 - m.z0) / h - s / (2 * kPi))));
        }
      }
      out.push_back(m);
    }
    precedent = r;
  }
  return out;
}

std::string TexteProfondeur(double mm) { return Profondeur(mm); }

std::string TextePosition(double x, double y, double z) {
  auto t = [](double v) { return rt::TexteNombre(v); };
  return "Position : X " + t(x) + " Y " + t(y) + " Z " + t(z);
}

std::string TextePositionProgramme(double x, double y, double z, double dx, double dy, double dz) {
  return TextePosition(x - dx, y - dy, z - dz);
}

bool TrajetSansFond(const rt::ValueCollection& trajet) {
  const auto& v = trajet.raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] == -2) return v[i + 4] == 1;
  return false;
}

std::string QueFaireEntaille(double diametre, int typoper, bool sansFond) {
  std::string que;
  if (typoper == 12)
    // A facing never goes below its face: what it cuts stands above the face, within the reach
    // of a tool that sweeps past the face's outline by its radius and more.
    que = "de la matière se dresse au-dessus de la face, à portée de l'outil qui la balaie au-delà de son contour : "
          "choisir un outil plus petit, ou une autre opération depuis « Nouvelles Opérations »";
  else if ((typoper == 15 || typoper == 16) && !sansFond)
    que = "choisir un outil plus petit, limiter la profondeur, ou sélectionner le fond de la poche pour que ses îlots "
          "et ses parois soient évités";
  else
    que = "choisir un outil plus petit ou limiter la profondeur";
  if (diametre > 0) return "Outil D" + rt::TexteNombre(diametre) + " : " + que;
  que[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(que[0])));
  return que;
}

bool SousCompensation(int typoper) {
  for (int t : {15, 16, 25, 55, 64, 65, 84, 85})
    if (typoper == t) return true;
  return false;
}

std::shared_ptr<ControleCoupe> SetControleCoupe(std::shared_ptr<ControleCoupe> c) {
  auto ancien = std::move(Etat_().controle);
  Etat_().controle = std::move(c);
  return ancien;
}

void DebutControle(const ModeleDocument& doc) {
  auto& r = Etat_();
  r.actif = false;
  r.mouvements.clear();
  r.decale = r.annulee = false;
  r.tourConnu = false;
  if (r.controle) r.controle->DebutProgramme(doc);
}

namespace {

struct Vec {
  double x, y;
};
bool DansLePlan(const MouvementCN& m) { return m.sens != 0 || std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 1e-9; }
double Croix(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

// The direction of a move of the plan at its end (unit), none for a move that stays in place.
std::optional<Vec> DirectionFin(const MouvementCN& m) {
  Vec d{m.x1 - m.x0, m.y1 - m.y0};
  if (m.sens == 1 || m.sens == -1) d = {-(m.y1 - m.cy) * m.sens, (m.x1 - m.cx) * m.sens};
  const double l = std::hypot(d.x, d.y);
  if (l < 1e-6) return std::nullopt;
  return Vec{d.x / l, d.y / l};
}

// The centre path of a compensated operation (colTrajet2) ends each profile as the program's
// leads were drawn for a control that cancels the compensation on the last move; the program
// cancels it on a block of its own after that move, so the control ends the move with the
// centre one radius beside the move's own end, square to it, and meets the move before at their
// offsets' crossing (an inside corner) or goes round the corner on an arc (an outside one).
// Each profile's end is made so from the programmed path `prog` (colTrajet, move for move), the
// moves that stay in place after it (a rise under compensation) over that end.
void FinsCommeLaCommande(std::vector<MouvementCN>& centre, std::vector<std::size_t>& profils,
                         const std::vector<MouvementCN>& prog, const std::vector<std::size_t>& profilsProg) {
  if (prog.size() != centre.size() || profils != profilsProg) return;
  std::vector<MouvementCN> out;
  std::vector<std::size_t> debuts;
  std::vector<std::size_t> bornes = profils;
  if (bornes.empty() || bornes.front() != 0) bornes.insert(bornes.begin(), 0);
  bornes.push_back(centre.size());
  for (std::size_t p = 0; p + 1 < bornes.size(); ++p) {
    const std::size_t a = bornes[p], b = bornes[p + 1];
    if (p > 0 || !profils.empty()) debuts.push_back(out.size());
    std::vector<MouvementCN> c(centre.begin() + a, centre.begin() + b);
    // The last move of the plan, a straight one.
    std::size_t j = b;
    for (std::size_t k = b; k-- > a;)
      if (DirectionFin(prog[k])) {
        j = k;
        break;
      }
    if (j == b || prog[j].sens != 0) {
      out.insert(out.end(), c.begin(), c.end());
      continue;
    }
    const MouvementCN &P = prog[j], &C = centre[j];
    const Vec d = *DirectionFin(P);
    const Vec v{C.x0 - P.x0, C.y0 - P.y0};
    const double R = std::hypot(v.x, v.y);
    // The side of the tool from the move before, or from this one where it is the first.
    std::optional<Vec> dp;
    for (std::size_t k = j; k-- > a;)
      if ((dp = DirectionFin(prog[k]))) break;
    const double cote = Croix(dp ? *dp : d, v);
    if (R < 1e-6 || std::fabs(cote) < 1e-9 * R) {
      out.insert(out.end(), c.begin(), c.end());
      continue;
    }
    const double s = cote > 0 ? 1 : -1;
    const Vec n{-s * d.y, s * d.x};
    const Vec E{P.x1 + R * n.x, P.y1 + R * n.y}, Q{P.x0 + R * n.x, P.y0 + R * n.y};
    if (std::hypot(E.x - C.x1, E.y - C.y1) < 1e-3) {
      out.insert(out.end(), c.begin(), c.end());
      continue;
    }
    const std::size_t i = j - a;
    MouvementCN dernier = C;
    dernier.x1 = E.x, dernier.y1 = E.y;
    for (std::size_t k = i + 1; k < c.size(); ++k) c[k].x0 = c[k].x1 = E.x, c[k].y0 = c[k].y1 = E.y;
    if (!dp || std::hypot(Q.x - C.x0, Q.y - C.y0) < 1e-3) {
      c[i] = dernier;
    } else if (s * Croix(*dp, d) > 0) {
      // Inside corner: both moves stop where their offsets cross (the move before taken as
      // its tangent there). Where the crossing falls off the move before, or that move is an
      // arc, the move before is left as it is and this one starts where it ends.
      const double u = Croix(Vec{C.x0 - Q.x, C.y0 - Q.y}, *dp) / Croix(d, *dp);
      const Vec X{Q.x + u * d.x, Q.y + u * d.y};
      MouvementCN* avant = i > 0 && c[i - 1].sens == 0 ? &c[i - 1] : nullptr;
      if (avant) {
        const Vec w{avant->x1 - avant->x0, avant->y1 - avant->y0};
        const double l2 = w.x * w.x + w.y * w.y;
        const double t = l2 > 0 ? ((X.x - avant->x0) * w.x + (X.y - avant->y0) * w.y) / l2 : -1;
        if (t < 0 || t > 1 || u < 0) avant = nullptr;
        else {
          avant->z1 = avant->z0 + t * (avant->z1 - avant->z0);
          avant->x1 = X.x, avant->y1 = X.y;
        }
      }
      if (avant) {
        dernier.x0 = X.x, dernier.y0 = X.y, dernier.z0 = avant->z1;
      }
      c[i] = dernier;
    } else {
      // Outside corner: round the programmed corner on an arc of the radius, then along.
      MouvementCN arc = C;
      arc.x1 = Q.x, arc.y1 = Q.y, arc.z1 = C.z0;
      arc.sens = Croix(*dp, d) > 0 ? 1 : -1;
      arc.cx = P.x0, arc.cy = P.y0;
      dernier.x0 = Q.x, dernier.y0 = Q.y;
      c[i] = dernier;
      c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), arc);
    }
    out.insert(out.end(), c.begin(), c.end());
  }
  centre = std::move(out);
  profils = std::move(debuts);
}

// The tool's centre under compensation followed as the control makes it from the programmed
// contour (colTrajet), not along the centre path drawn for it (colTrajet2): the control goes
// down between two levels, and ends a lead, where the offsets of the moves either side cross,
// which may stand millimetres from the lead's centre that path goes through. Profiles that start
// where the one before ends are run on under the same compensation, nothing written between
// them. False (nothing set) where the control's moves cannot be worked out: the tool's radius or
// side not known, a run the control stops or that is not judged.
bool CentreCommeLaCommande(Enregistrement& r, const ModeleDocument& doc, const ModeleOperation& op) {
  if (!op.colTrajet || (op.Deport != 1 && op.Deport != -1) || !doc.Outils) return false;
  double rayon = 0;
  for (const auto& o : doc.Outils->raw())
    if (o && o->IdOutil == op.NumOutil) rayon = o->Diametre / 2;
  if (!(rayon > 0)) return false;
  std::vector<std::size_t> profils;
  const std::vector<MouvementCN> prog = MouvementsCentre(*op.colTrajet, &profils);
  if (prog.empty()) return false;
  if (profils.empty() || profils.front() != 0) profils.insert(profils.begin(), 0);
  // The runs: profiles chained end to start.
  std::vector<std::size_t> runs;
  for (const std::size_t a : profils) {
    if (a >= prog.size()) continue;
    const bool suite = a > 0 && std::hypot(std::hypot(prog[a].x0 - prog[a - 1].x1, prog[a].y0 - prog[a - 1].y1),
                                           prog[a].z0 - prog[a - 1].z1) <= 1e-3;
    if (!suite && (runs.empty() || runs.back() != a)) runs.push_back(a);
  }
  std::vector<MouvementCN> centre;
  std::vector<std::size_t> groupes;
  for (std::size_t p = 0; p < runs.size(); ++p) {
    const std::size_t a = runs[p], b = p + 1 < runs.size() ? runs[p + 1] : prog.size();
    const auto chemin =
        CheminSousCompensation(std::vector<MouvementCN>(prog.begin() + a, prog.begin() + b), rayon, op.Deport);
    if (!chemin) return false;
    for (const auto& g : *chemin) {
      groupes.push_back(centre.size());
      centre.insert(centre.end(), g.begin(), g.end());
    }
  }
  groupes.push_back(centre.size());
  // The last run back where it started: its end as a move along its first one would make it.
  r.coin = false;
  r.coinGroupe.clear();
  if (!runs.empty() && prog.back().sens == 0 && DansLePlan(prog.back())) {
    const std::size_t a = runs.back();
    std::size_t i = a;
    while (i < prog.size() && !DansLePlan(prog[i])) ++i;
    const MouvementCN& fin = prog.back();
    if (i + 1 < prog.size() && prog[i].sens == 0 && std::hypot(fin.x1 - prog[i].x0, fin.y1 - prog[i].y0) <= 1e-3) {
      std::vector<MouvementCN> run(prog.begin() + a, prog.end());
      MouvementCN suite = prog[i];
      suite.x0 = fin.x1, suite.y0 = fin.y1, suite.z0 = suite.z1 = fin.z1;
      run.push_back(suite);
      if (const auto chemin = CheminSousCompensation(run, rayon, op.Deport);
          chemin && !chemin->back().empty() && !(*chemin)[run.size() - 2].empty()) {
        r.coin = true;
        r.coinIndice = prog.size() - 1;
        r.coinGroupe = (*chemin)[run.size() - 2];
        r.coinX = suite.x1, r.coinY = suite.y1;
        r.coinFinX = chemin->back().back().x1, r.coinFinY = chemin->back().back().y1;
      }
    }
  }
  r.centre = std::move(centre);
  r.groupes = std::move(groupes);
  r.profils = std::move(runs);
  return true;
}

}  // namespace

void DebutOperation(const ModeleDocument& doc, const ModeleOperation& op) {
  auto& r = Etat_();
  r.mouvements.clear();
  r.actif = r.controle != nullptr && (Etat().procede == "F" || Etat().procede == "T");
  r.auLieuDeRapide = false;
  r.blocsCycle = false;
  r.blocCycle.clear();
  r.contourCycle = false;
  r.decalageX = r.decalageZ = 0;
  r.compense = SousCompensation(op.Typoper) && op.colTrajet2;
  r.profils.clear();
  r.groupes.clear();
  r.centre.clear();
  r.coin = r.sortieEnCoin = false;
  if (r.compense && !CentreCommeLaCommande(r, doc, op)) {
    // The centre path drawn for the control, its profiles' ends made as the control makes them.
    r.centre = MouvementsCentre(*op.colTrajet2, &r.profils);
    if (op.colTrajet) {
      std::vector<std::size_t> profilsProg;
      FinsCommeLaCommande(r.centre, r.profils, MouvementsCentre(*op.colTrajet, &profilsProg), profilsProg);
    }
    for (std::size_t k = 0; k <= r.centre.size(); ++k) r.groupes.push_back(k);
  }
  if (r.groupes.empty()) r.groupes.push_back(0);
  if (r.profils.empty() || r.profils.front() != 0) r.profils.insert(r.profils.begin(), 0);
  r.profils.push_back(r.groupes.size() - 1);
  r.profil = 0;
  r.avances = 0;
  r.entame = false;
  r.dansLeBrut.reset();
  r.tenuBrut.reset();
  r.annulations.clear();
  // An operation starts by cancelling the compensation of the one before.
  r.annulee = r.decale;
  if (r.actif) r.controle->DebutOperation(doc, op);
}

void AuLieuDeRapide(bool oui) { Etat_().auLieuDeRapide = oui; }

void ContourDeCycle(bool oui, double dx, double dz) {
  auto& r = Etat_();
  r.contourCycle = oui;
  r.decalageX = oui ? dx : 0;
  r.decalageZ = oui ? dz : 0;
}

void BlocsCycle(bool oui) {
  auto& r = Etat_();
  r.blocsCycle = oui;
  if (oui) r.blocCycle.clear();
}


void AnnulationCompensation() {
  auto& r = Etat_();
  r.annulee = r.decale;
  if (r.actif) r.annulations.push_back(r.mouvements.size());
}

std::optional<std::pair<double, double>> SortieEnCoin() {
  auto& r = Etat_();
  if (!r.actif || !r.sortieEnCoin) return std::nullopt;
  r.sortieEnCoin = false;
  auto& e = Etat();
  return std::make_pair(r.coinX - e.V(8058), r.coinY - e.V(8059));
}

void SortieEnCoinFaite() {
  auto& r = Etat_();
  if (!r.actif) return;
  // The control ends that move too one radius square to it, where the cancel finds the centre.
  r.decale = true, r.annulee = false;
  r.cx = r.coinFinX, r.cy = r.coinFinY;
  r.cz = Etat().V(8003) + Etat().V(8060);
}

namespace {

// Where a move from the programmed point (x0, y0) to (x1, y1) really starts when the centre
// stands off it: from the centre once the compensation is cancelled; a rise under compensation
// stays over the centre. False when it starts where it is programmed.
bool DepuisLeCentre(const Enregistrement& r, double x0, double y0, double x1, double y1, MouvementCN& m) {
  if (!r.decale) return false;
  if (r.annulee) {
    m.x0 = r.cx, m.y0 = r.cy, m.z0 = r.cz;
    return true;
  }
  if (x0 == x1 && y0 == y1) {
    m.x0 = m.x1 = r.cx, m.y0 = m.y1 = r.cy;
    return true;
  }
  return false;
}

}  // namespace

std::optional<double> PartRapide() {
  auto& r = Etat_();
  if (!r.actif) return std::nullopt;
  auto& e = Etat();
  if (!(e.V(8001) < kInconnu && e.V(8002) < kInconnu && e.V(8003) < kInconnu)) return std::nullopt;
  MouvementCN m;
  m.rapide = true;
  m.x1 = e.V(8001) + e.V(8058), m.y1 = e.V(8002) + e.V(8059), m.z1 = e.V(8003) + e.V(8060);
  // From a place not yet known (after a tool change, high over the part), the tool comes down
  // onto its target from above it.
  const bool plan = e.V(8004) < kInconnu && e.V(8005) < kInconnu;
  m.x0 = plan ? e.V(8004) + e.V(8058) : m.x1;
  m.y0 = plan ? e.V(8005) + e.V(8059) : m.y1;
  m.z0 = (e.V(8006) < kInconnu ? e.V(8006) : kInconnu) + e.V(8060);
  if (plan) DepuisLeCentre(r, e.V(8004), e.V(8005), e.V(8001), e.V(8002), m);
  return r.controle->PartRapide(m);
}

std::optional<double> HauteurSurBrut() {
  auto& r = Etat_();
  if (!r.actif) return std::nullopt;
  const auto z = r.controle->HauteurSurBrut();
  if (!z) return std::nullopt;
  return *z - Etat().V(8060);
}

std::optional<double> HauteurSurBrut(const ModeleDocument& doc, const ModeleOperation& op) {
  auto& r = Etat_();
  if (!r.controle || r.actif || Etat().procede != "F") return std::nullopt;
  // The check takes the operation's tool and clearance now; it takes them again, the same, when
  // the operation begins.
  r.controle->DebutOperation(doc, op);
  const auto z = r.controle->HauteurSurBrut();
  if (!z) return std::nullopt;
  return *z - Etat().V(8060);
}

namespace {

// A move as the tool makes it to the stock of the check, what the check then says of the tool as
// held kept for the move last recorded.
std::optional<double> Donner(Enregistrement& r, const MouvementCN& m, const std::vector<MouvementCN>* enregistres = nullptr) {
  const auto p = r.controle->MouvementBrut(m);
  const auto& faits = enregistres ? *enregistres : r.mouvements;
  if (auto t = r.controle->TenuDansLeBrut(); t && !r.tenuBrut && !faits.empty()) {
    t->mouvement = faits.size() - 1;
    r.tenuBrut = std::make_pair(*t, faits.back().bloc);
  }
  return p;
}

// The centre's moves that make the programmed move k.
void DonnerGroupe(Enregistrement& r, std::size_t k, const std::vector<MouvementCN>* enregistres = nullptr) {
  for (std::size_t j = r.groupes[k]; j < r.groupes[k + 1]; ++j) Donner(r, r.centre[j], enregistres);
}

// The end of the profile the centre follows, when it has begun: the rest of its moves made.
void FinirProfil(Enregistrement& r) {
  if (!r.compense || !r.entame) return;
  const std::size_t fin = r.profils[std::min(r.profil + 1, r.profils.size() - 1)];
  for (; r.avances < fin; ++r.avances) DonnerGroupe(r, r.avances);
  r.profil = std::min(r.profil + 1, r.profils.size() - 1);
  r.avances = std::max(r.avances, r.profils[r.profil]);
  r.entame = false;
}

// Whether the last run is to be left in an inside corner (Enregistrement::coin): where the control
// would end its last move, one radius square to its end, the stock still uncut stands over the
// level (no level above went there), while where the corner ends it the level has gone down.
// Only where the coder rises under the compensation before cancelling it, the move then written.
bool SortirEnCoin(Enregistrement& r) {
  if (!MonteeSousCompensation() || r.groupes[r.coinIndice + 1] == r.groupes[r.coinIndice]) return false;
  const MouvementCN& carre = r.centre[r.groupes[r.coinIndice + 1] - 1];
  const MouvementCN& coin = r.coinGroupe.back();
  const auto haut = r.controle->HauteurSurBrut();
  if (!haut) return false;
  auto matiere = [&](double x, double y, double z) {
    MouvementCN m;
    m.rapide = true;
    m.x0 = m.x1 = x, m.y0 = m.y1 = y;
    m.z0 = std::max(*haut, z) + 1, m.z1 = z;
    return r.controle->PartRapide(m).has_value();
  };
  return matiere(carre.x1, carre.y1, carre.z1) && !matiere(coin.x1, coin.y1, coin.z1);
}

// The move just recorded, as the tool makes it, goes to the stock of the check.
void Suivre(Enregistrement& r) {
  const MouvementCN& m = r.mouvements.back();
  if (m.auLieuDeRapide) FinirProfil(r);
  if (m.rapide) {
    FinirProfil(r);
    const auto p = Donner(r, m);
    if (p && !r.dansLeBrut) r.dansLeBrut = std::make_pair(r.mouvements.size() - 1, *p);
    return;
  }
  if (r.compense && !m.auLieuDeRapide) {
    r.entame = true;
    const std::size_t fin = r.profils[std::min(r.profil + 1, r.profils.size() - 1)];
    bool enCoin = false;
    if (r.avances < fin) {
      enCoin = r.coin && r.avances == r.coinIndice && SortirEnCoin(r);
      if (enCoin)
        for (const auto& c : r.coinGroupe) Donner(r, c);
      else
        DonnerGroupe(r, r.avances);
      ++r.avances;
    }
    // The centre ends the profile off its programmed end.
    if (enCoin) {
      r.decale = true, r.annulee = false;
      r.cx = r.coinGroupe.back().x1, r.cy = r.coinGroupe.back().y1, r.cz = r.coinGroupe.back().z1;
      r.sortieEnCoin = true;
    } else if (const std::size_t dernier = r.groupes[std::min(fin, r.groupes.size() - 1)]; dernier > 0) {
      const MouvementCN& d = r.centre[dernier - 1];
      r.decale = true, r.annulee = false;
      r.cx = d.x1, r.cy = d.y1, r.cz = d.z1;
    }
    return;
  }
  Donner(r, m);
}

// A turning block: X the radius (the program writes the diameter when V8145 is 2), Z the axis;
// an arc's centre in cx (radius) and cy (Z). Y plays no part.
void EnregistrerBlocTournage(Enregistrement& r, bool rapide) {
  auto& e = Etat();
  const double fx = e.V(8145) != 0 ? e.V(8145) : 1;
  if (!(e.V(8001) < kInconnu && e.V(8003) < kInconnu)) return;
  MouvementCN m;
  m.rapide = rapide;
  m.x1 = (e.V(8001) + e.V(8058)) / fx;
  m.z1 = e.V(8003) + e.V(8060);
  const bool connu = e.V(8004) < kInconnu && e.V(8006) < kInconnu;
  if (connu && e.V(8004) == e.V(8001) && e.V(8006) == e.V(8003)) return;
  m.x0 = connu ? (e.V(8004) + e.V(8058)) / fx : r.tourConnu ? r.tourX : m.x1;
  m.z0 = connu ? e.V(8006) + e.V(8060) : r.tourConnu ? r.tourZ : m.z1;
  if (!connu && r.tourConnu && m.x0 == m.x1 && m.z0 == m.z1) return;
  r.tourConnu = true;
  r.tourX = m.x1, r.tourZ = m.z1;
  const double sens = e.V(8084);
  if (!rapide && (sens == 1 || sens == -1)) {
    m.sens = static_cast<int>(sens);
    m.cx = (e.V(8008) + e.V(8058)) / fx;
    m.cy = e.V(8010) + e.V(8060);
  }
  m.bloc = e.ligne;
  if (r.contourCycle && !rapide) {
    m.contourCycle = true;
    m.decalageX = r.decalageX, m.decalageZ = r.decalageZ;
  }
  r.mouvements.push_back(std::move(m));
}

}  // namespace

// Below half the program's last decimal (mm), two points in plan are written the same.
constexpr double kMemePointPlan = 5e-4;

void EnregistrerBloc(bool rapide) {
  auto& r = Etat_();
  if (r.actif && r.premierBloc.empty() && !Etat().ligne.empty()) r.premierBloc = Etat().ligne;
  if (!r.actif) {
    // Between operations the turret still moves: where it stops is where the next starts from.
    auto& e = Etat();
    if (r.controle && e.procede == "T" && e.V(8001) < kInconnu && e.V(8003) < kInconnu) {
      const double fx = e.V(8145) != 0 ? e.V(8145) : 1;
      r.tourConnu = true;
      r.tourX = (e.V(8001) + e.V(8058)) / fx, r.tourZ = e.V(8003) + e.V(8060);
    }
    return;
  }
  if (r.blocsCycle) {
    if (!Etat().ligne.empty()) r.blocCycle = Etat().ligne;
    return;
  }
  auto& e = Etat();
  if (e.procede == "T") {
    EnregistrerBlocTournage(r, rapide);
    return;
  }
  MouvementCN m;
  m.rapide = rapide;
  m.x1 = e.V(8001) + e.V(8058);
  m.y1 = e.V(8002) + e.V(8059);
  m.z1 = e.V(8003) + e.V(8060);
  if (!(e.V(8001) < kInconnu && e.V(8002) < kInconnu && e.V(8003) < kInconnu)) return;
  const bool connu = e.V(8004) < kInconnu && e.V(8005) < kInconnu && e.V(8006) < kInconnu;
  // The move that takes the centre back onto the programmed point after the compensation is
  // cancelled moves it even where the program stays.
  const bool rejoint = connu && r.decale && r.annulee;
  // A block that moves nothing (a comment, a tool change) is no move.
  if (!rejoint && connu && e.V(8004) == e.V(8001) && e.V(8005) == e.V(8002) && e.V(8006) == e.V(8003)) return;
  // From an unknown place (the first move of a program) only where the tool arrives is known.
  m.x0 = connu ? e.V(8004) + e.V(8058) : m.x1;
  m.y0 = connu ? e.V(8005) + e.V(8059) : m.y1;
  m.z0 = connu ? e.V(8006) + e.V(8060) : m.z1;
  // Any other move (one from a place not known, after a tool change, included) ends it. A rise
  // under the compensation keeps the centre over its place, at the height it rises to.
  if (!(connu && DepuisLeCentre(r, e.V(8004), e.V(8005), e.V(8001), e.V(8002), m)) || r.annulee)
    r.decale = r.annulee = false;
  else
    r.cz = m.z1;
  const double sens = e.V(8084);
  if (!rapide && (sens == 1 || sens == -1)) {
    m.sens = static_cast<int>(sens);
    m.cx = e.V(8008) + e.V(8058);
    m.cy = e.V(8009) + e.V(8059);
    // A block that ends where it starts in plan (a helix written a whole turn a block) writes the
    // same X and Y: the control makes a whole turn of it. Its end, worked out round the turn, may
    // fall a rounding error either side of its start, which would read as no turn at all.
    if (std::hypot(m.x1 - m.x0, m.y1 - m.y0) < kMemePointPlan) {
      m.x1 = m.x0, m.y1 = m.y0;
      m.tours = 1;
    }
  }
  m.bloc = e.ligne;
  m.auLieuDeRapide = r.auLieuDeRapide && !rapide;
  r.mouvements.push_back(std::move(m));
  Suivre(r);
}

void EnregistrerMouvement(bool rapide, double x0, double y0, double z0, double x1, double y1,
                          double z1) {
  auto& r = Etat_();
  if (!r.actif) return;
  auto& e = Etat();
  MouvementCN m;
  m.rapide = rapide;
  m.x0 = x0 + e.V(8058), m.y0 = y0 + e.V(8059), m.z0 = z0 + e.V(8060);
  m.x1 = x1 + e.V(8058), m.y1 = y1 + e.V(8059), m.z1 = z1 + e.V(8060);
  if (e.procede == "T") {
    // The lathe's frame: X the radius, no Y.
    const double fx = e.V(8145) != 0 ? e.V(8145) : 1;
    m.x0 /= fx, m.x1 /= fx;
    m.y0 = m.y1 = 0;
    r.tourConnu = true;
    r.tourX = m.x1, r.tourZ = m.z1;
  }
  r.decale = r.annulee = false;
  // The cycle's block was the last written.
  m.bloc = r.blocCycle;
  for (auto it = r.mouvements.rbegin(); it != r.mouvements.rend(); ++it)
    if (!it->bloc.empty() && m.bloc.empty()) {
      m.bloc = it->bloc;
      break;
    }
  r.mouvements.push_back(std::move(m));
  if (e.procede != "T") Suivre(r);
}

std::size_t DebutBlocCycle() {
  auto& r = Etat_();
  r.premierBloc.clear();
  return r.mouvements.size();
}

void NommerParLeBloc(std::size_t depuis) {
  auto& r = Etat_();
  if (!r.actif || r.premierBloc.empty()) return;
  for (std::size_t i = depuis; i < r.mouvements.size(); ++i) r.mouvements[i].bloc = r.premierBloc;
}

// A turning operation refused: the fault, the block, how deep, where (the program's X, a
// diameter, and Z) and what to do.
std::string RefusTournage(const ModeleOperation& op, const std::vector<MouvementCN>& mouvements, const Penetration& p,
                          const CadreRefusTournage& cadre) {
  const MouvementCN& m = mouvements[std::min(p.mouvement, mouvements.size() - 1)];
  const std::string blocLigne = cadre.blocs ? "Bloc : " + m.bloc + "\r\n" : "";
  auto t = [](double v) { return rt::TexteNombre(v); };
  const double fx = cadre.fx != 0 ? cadre.fx : 1;
  // Where, in the program's frame: its X (a diameter when the frame counts one) and Z.
  const std::string position = "Position : X " + t(p.x * fx - cadre.dx) + " Z " + t(p.z - cadre.dz);
  if (p.nonTourne) {
    return "OPERATION " + op.NomEU + " " + op.NomOper + " " + cadre.nonFait + "\r\nFILETAGE SUR UN DIAMETRE NON TOURNE\r\n" + blocLigne +
           "Profondeur : " + Profondeur(p.profondeur) + " mm\r\n" + position +
           "\r\nLe diamètre à fileter n'est pas encore tourné : l'ébaucher et le finir avant le filetage "
           "(sélectionner le profil de la pièce)";
  }
  std::string texte = "OPERATION " + op.NomEU + " " + op.NomOper + " " + cadre.nonFait + "\r\n";
  if (p.mandrin) {
    return texte + "PROFIL TOURNE DEPUIS LE MANDRIN\r\n" + blocLigne + position +
           "\r\nL'opération part de derrière la pièce, du côté où la barre est tenue dans le mandrin, et tourne "
           "vers l'avant : prendre l'autre extrémité de la pièce comme origine (la pièce tenue par ce bout-ci)";
  }
  if (p.anneau) {
    return texte + "EBAUCHE COMMENCEE SOUS LA SURFACE DE LA BARRE\r\n" + blocLigne + "Profondeur : " +
           Profondeur(p.profondeur) + " mm\r\n" + position +
           "\r\nSes passes laisseraient au-dessus d'elles un anneau de la barre que la finition prendrait en une "
           "passe : ouvrir l'opération et la valider, pour qu'elle soit recalculée depuis la barre, ou lui donner une "
           "garde d'approche qui la fasse partir hors de la barre";
  }
  if (p.sansBarre) {
    return texte + "EBAUCHE SANS BARRE DECLAREE\r\n" + blocLigne + position +
           "\r\nLa phase ne déclare aucune barre pour la pièce : l'ébauche a été calculée sans barre, partant à sa "
           "garde au-dessus du profil, où qu'elle soit. Déclarer la barre de la pièce (onglet BRUT de la gestion des "
           "phases, confirmé par OK), puis ouvrir l'opération et la valider pour qu'elle parte hors de la barre";
  }
  if (p.plein) {
    return texte + "ALESAGE DANS LA BARRE PLEINE\r\n" + blocLigne + "Profondeur : " + Profondeur(p.profondeur) +
           " mm\r\n" + position +
           "\r\nAucune opération avant celle-ci n'ouvre l'alésage (Ø" + t(p.diamAlesage) + ") : la barre est pleine de Z" +
           t(p.zPlein0 - cadre.dz) + " à Z" + t(p.zPlein1 - cadre.dz) +
           " ; le percer d'abord (un perçage axial, ou un alésage plus petit, codé avant cette opération), puis "
           "l'aléser à partir du trou";
  }
  if (p.prise || p.corps) {
    if (p.corps)
    return texte + "CORPS DE L'OUTIL DANS LA PIECE\r\n" + blocLigne + "Profondeur : " +
             Profondeur(p.profondeur) + " mm\r\n" + position + "\r\nLe corps de la barre d'alésage (Ø" + t(p.diamCorps) +
             ") entre dans la paroi de l'alésage (Ø" + t(2 * p.rParoi) + " en Z" + t(p.zParoi - cadre.dz) +
             ") : choisir une barre d'alésage de plus petit diamètre, ou dont la plaquette dépasse davantage du corps";
    if (op.Typoper == 110 && p.alesage)
    return texte + "PASSE D'EBAUCHE PLUS PROFONDE QUE SA PROFONDEUR DE PASSE\r\n" + blocLigne +
             "Profondeur : " + Profondeur(p.profondeur) + " mm\r\n" + position +
             "\r\nLe cycle part du Ø" + t(2 * p.rDepart) + ", hors de l'alésage tel qu'il est ouvert (Ø" +
             t(2 * p.rOuvert) + ") : sa première passe prend la barre sur " + Profondeur(p.profondeur) + " mm pour " +
             Profondeur(p.admise) + " mm admis ; lui donner une garde radiale " +
             (p.gardeVoulue > 0 ? "de " + t(p.gardeVoulue) + " mm au moins, " : std::string()) +
             "qui le fasse partir dans le trou, ou ouvrir l'alésage davantage avant elle (un perçage plus grand)";
    if (op.Typoper == 110)
    return texte + "PASSE D'EBAUCHE PLUS PROFONDE QUE SA PROFONDEUR DE PASSE\r\n" + blocLigne +
             "Profondeur : " + Profondeur(p.profondeur) + " mm\r\n" + position +
             "\r\nLa passe prend la barre sur " + Profondeur(p.profondeur) + " mm pour " + Profondeur(p.admise) +
             " mm admis : lui donner des gardes d'approche qui la fassent partir hors de la barre, ou coder avant elle "
             "l'opération qui enlève cette barre";
    return texte + "FINITION DANS LA BARRE NON EBAUCHEE\r\n" + blocLigne + "Profondeur : " +
           Profondeur(p.profondeur) + " mm\r\n" + position + "\r\nLa finition prend la barre sur " +
           Profondeur(p.profondeur) + " mm en une passe, pour " + Profondeur(p.admise) +
           " mm admis (la surépaisseur laissée par l'ébauche, ou sans ébauche celle de la barre jusqu'à " +
           (p.passeOutil > 0 ? t(p.passeOutil) + " mm, la profondeur de passe maxi de l'outil" : std::string("1 mm")) +
           ") : ébaucher ce profil avant de le finir (ajouter une ébauche à l'entité, ou "
           "sélectionner le profil de la pièce)";
  }
  if (p.matiere)
    texte += "DEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER";
  else if (m.rapide)
    texte += "DEPLACEMENT RAPIDE DANS LA PIECE";
  else
    texte += "L'OUTIL ENTAILLE LA PIECE";
  texte += "\r\n" + blocLigne + "Profondeur : " + Profondeur(p.profondeur) + " mm";
  if (p.place) texte += "\r\n" + position;
  if (p.trouMandrin)
    texte += "\r\nLe trou s'ouvre derrière la pièce, du côté où la barre est tenue dans le mandrin, et la pièce est "
             "pleine devant lui : le percer depuis l'autre bout, en prenant l'autre extrémité de la pièce comme "
             "origine (la pièce tenue par ce bout-ci)";
  else if (p.devant && p.autreBout)
    texte += "\r\nLe profil choisi commence en Ø" + t(2 * p.rDepart) + " Z" + t(p.zDepart - cadre.dz) +
             " derrière une partie de la pièce qui le dépasse (Ø" + t(2 * p.rDevant) + " en Z" + t(p.zDevant - cadre.dz) +
             ") : le cycle d'ébauche la traverse pour rejoindre ce départ. Derrière ce départ, la pièce ne revient "
             "nulle part à ce Ø : aucune plaquette venue de l'avant n'atteint les faces derrière lui ; tourner ce profil depuis l'autre bout, en prenant l'autre extrémité de la pièce comme origine (la pièce "
             "tenue par ce bout-ci)";
  else if (p.devant)
    texte += "\r\nLe profil choisi commence en Ø" + t(2 * p.rDepart) + " Z" + t(p.zDepart - cadre.dz) +
             " derrière une partie de la pièce qui le dépasse (Ø" + t(2 * p.rDevant) + " en Z" + t(p.zDevant - cadre.dz) +
             ") : le cycle d'ébauche la traverse pour rejoindre ce départ. Élargir la sélection du profil aux faces "
             "qui le précèdent, jusqu'au Ø" + t(2 * p.rDevant) + " au moins";
  else if (p.matiere)
    texte += "\r\nLa barre n'est pas encore enlevée à cet endroit : coder avant cette opération celle qui l'enlève, "
             "ou donner à l'opération des gardes d'approche qui la tiennent hors de la barre";
  else if (m.rapide) {
    // The rapid is the operation's own once it has cut (its exit, or a move between its passes);
    // before its first cut it is its approach from where the tool was left.
    bool apresCoupe = false, coupeApres = false;
    for (std::size_t k = 0; k < mouvements.size(); ++k)
      if (!mouvements[k].rapide) (k < p.mouvement ? apresCoupe : coupeApres) = true;
    const std::string nom = op.NomEU + " " + op.NomOper;
    if (!apresCoupe)
      texte += "\r\nDonner à l'opération précédente de l'outil un dégagement, et à l'opération " + nom +
               " des gardes d'approche, qui tiennent l'outil hors de la pièce";
    else if (coupeApres)
      texte += "\r\nCe déplacement est de l'opération " + nom +
               ", entre deux de ses passes : lui donner des gardes qui tiennent l'outil hors de la pièce";
    else
      texte += "\r\nCe déplacement est la sortie de l'opération " + nom +
               " : lui donner un dégagement qui tient l'outil hors de la pièce";
  }
  else if (p.arete)
    texte += std::string("\r\nL'arête ") + (p.arete == 1 ? "de coupe" : "arrière") +
             " de la plaquette entre dans la pièce : la forme de l'outil n'atteint pas ce profil de ce côté ; "
             "choisir un outil dont les angles le suivent, ou usiner ce tronçon depuis l'autre bout de la pièce";
  else
    texte += "\r\nVérifier le profil de l'entité et les surépaisseurs de l'opération, ou choisir un outil dont les "
             "angles suivent le profil";
  return texte;
}

namespace {

}  // namespace

namespace {

// The refusal of an operation whose tool, as it is held, goes where it cannot: a piece of it
// above its flutes into the part or into the stock still uncut, its flutes into more of the
// stock than its pass, or sunk in it past their length. Its block, how deep (how high the stock
// it meets), where, and what to do.
std::string RefusTenu(const ModeleDocument& doc, const ModeleOperation& op, const std::string& bloc,
                      const Penetration& p) {
  auto& e = Etat();
  double diametre = 0;
  if (doc.Outils)
    for (const auto& o : doc.Outils->raw())
      if (o && o->IdOutil == op.NumOutil) diametre = o->Diametre;
  const std::string outil = diametre > 0 ? "Outil D" + rt::TexteNombre(diametre) : "L'outil";
  std::string texte = "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\n";
  const std::string position =
      p.place ? "\r\n" + TextePositionProgramme(p.x, p.y, p.z, e.V(8058), e.V(8059), e.V(8060)) : "";
  if (p.tenu == Penetration::Tenu::Passe)
    return texte + "L'OUTIL COUPE PLUS QUE SA PASSE DANS LA MATIERE A ENLEVER\r\nBloc : " + bloc +
           "\r\nHauteur de matière : " + Profondeur(p.profondeur) + " mm (passe : " + Profondeur(p.passe) + " mm)" +
           position + "\r\n" + outil +
           " : aucune opération avant celle-ci n'a enlevé cette matière au-dessus de sa passe ; coder avant elle une "
           "ébauche qui l'enlève, ou lui donner des passes comptées depuis le dessus du brut (sa profondeur jusqu'au "
           "dessus du brut)";
  if (p.tenu == Penetration::Tenu::Goujures)
    return texte + "L'OUTIL S'ENFONCE DANS LA MATIERE A ENLEVER AU-DELA DE SA LONGUEUR UTILE\r\nBloc : " + bloc +
           "\r\nHauteur de matière : " + Profondeur(p.profondeur) + " mm (longueur utile : " +
           Profondeur(p.longueurUtile) + " mm)" + position + "\r\n" + outil +
           " : enlever d'abord la matière au-dessus (coder avant cette opération celle qui l'enlève), ou choisir "
           "un outil d'au moins " + rt::TexteNombre(p.profondeur) + " mm de longueur utile";
  return texte + TitreTenu(p) + "\r\nBloc : " + bloc + "\r\n" + DetailTenu(p, diametre, position, e.V(8060));
}

}  // namespace

std::string TitreTenu(const Penetration& p) {
  std::string titre;
  switch (p.genreTroncon) {
    case TronconOutil::Corps: titre = "LE CORPS DE L'OUTIL"; break;
    case TronconOutil::Adaptateur: titre = "L'ADAPTATEUR"; break;
    default: titre = "LE PORTE-OUTIL"; break;
  }
  return titre + (p.tenu == Penetration::Tenu::Brut ? " ENTRE DANS LA MATIERE A ENLEVER" : " ENTRE DANS LA PIECE");
}

std::string DetailTenu(const Penetration& p, double diametre, const std::string& position, double dz) {
  auto t = [](double v) { return rt::TexteNombre(v); };
  const std::string outil = diametre > 0 ? "Outil D" + rt::TexteNombre(diametre) : "L'outil";
  const bool brut = p.tenu == Penetration::Tenu::Brut;
  std::string quoi = p.troncon;
  if (!quoi.empty()) quoi[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(quoi[0])));
  std::string texte = quoi + (brut ? " entre dans la matière à enlever" : " entre dans la pièce") + "\r\nProfondeur : " +
                      Profondeur(p.profondeur) + " mm" + position + "\r\n";
  if (p.genreTroncon == TronconOutil::Corps) {
    texte += outil + " : son corps, plus large que sa partie coupante, vient au-dessus de sa longueur utile ; choisir " +
             (p.utileVoulue > 0 ? "un outil d'au moins " + t(p.utileVoulue) + " mm de longueur utile"
                                : std::string("un outil de plus grande longueur utile"));
  } else {
    texte += outil + (p.horsBroche > 0 && std::isfinite(p.horsBroche) ? " sorti de " + t(p.horsBroche) + " mm" : "") +
             " : choisir " +
             (p.horsBrocheVoulue > 0 ? "un outil sorti d'au moins " + t(p.horsBrocheVoulue) + " mm de son porte-outil"
                                     : std::string("un outil qui sort plus de son porte-outil")) +
             " (Longueur de l'outil hors broche)";
  }
  if (brut)
    texte += ", ou coder avant cette opération celle qui enlève cette matière (son ébauche)";
  else if (p.atteint)
    texte += ", ou limiter la profondeur à Z" + t(p.zAtteint - dz) + " à cet endroit";
  if (p.genreTroncon == TronconOutil::PorteDefaut)
    texte += "\r\nL'outil ne donne ni attachement ni adaptateur : il est tenu dans un porte-outil Ø" +
             t(diametre + kNezDefautSurDiametre) + " sur " + t(kNezDefautLongueur) + " mm puis Ø" + t(kPorteDefautDiametre) +
             " ; donner à l'outil les siens";
  return texte;
}

namespace {

// The refusal of an operation whose program a control stops under its radius compensation: each
// run of feeds between the approach that switches it on and the move that cancels it (a rapid,
// a cancellation, a feed written in place of a rapid) run as the control runs it, at the tool's
// real radius. Empty when every run is made.
std::string RefusCompensation(const ModeleDocument& doc, const ModeleOperation& op,
                              const std::vector<MouvementCN>& mouvements, const std::vector<std::size_t>& annulations) {
  if (op.Deport != 1 && op.Deport != -1) return {};
  // A turning contour's finishing runs under the nose radius compensation: the nose is the tool.
  const bool tour = op.Typoper == 111 && Etat().procede == "T";
  if (!tour && !SousCompensation(op.Typoper)) return {};
  double diametre = 0;
  for (const auto& o : doc.Outils->raw())
    if (o && o->IdOutil == op.NumOutil) diametre = tour ? 2 * o->RayonBec : o->Diametre;
  if (diametre <= 0) return {};
  std::vector<MouvementCN> plan;
  if (tour) {
    // In the lathe's plane, as the control reads it: Z across, the radius up. The arcs are the
    // quarters at most the finishing splits its profile into, each the short way round.
    plan.reserve(mouvements.size());
    for (const auto& m : mouvements) {
      MouvementCN p = m;
      p.x0 = m.z0, p.y0 = m.x0, p.x1 = m.z1, p.y1 = m.x1, p.z0 = p.z1 = 0;
      if (m.sens != 0) {
        p.cx = m.cy, p.cy = m.cx;
        const double a = std::atan2(p.y0 - p.cy, p.x0 - p.cx), b = std::atan2(p.y1 - p.cy, p.x1 - p.cx);
        p.sens = std::remainder(b - a, 2 * 3.14159265358979323846) >= 0 ? 1 : -1;
      }
      plan.push_back(std::move(p));
    }
  }
  const std::vector<MouvementCN>& vus = tour ? plan : mouvements;
  std::vector<MouvementCN> suite;
  std::vector<std::size_t> indices;
  std::size_t a = 0;
  // The feeds after a cancellation are made without compensation, up to the next approach.
  bool compensee = true;
  for (std::size_t i = 0; i <= mouvements.size(); ++i) {
    while (a < annulations.size() && annulations[a] < i) ++a;
    const bool annulee = a < annulations.size() && annulations[a] == i;
    const bool approche = i < mouvements.size() && (mouvements[i].rapide || mouvements[i].auLieuDeRapide);
    const bool coupe = i == mouvements.size() || approche || annulee;
    if (coupe && !suite.empty()) {
      if (const auto arret = ArretSousCompensation(suite, diametre / 2, op.Deport)) {
        const char* pourquoi = "";
        switch (arret->genre) {
          case ArretCompensation::Entree:
            pourquoi = "Le déplacement qui établit la correction de rayon n'est pas plus long que le rayon de l'outil";
            break;
          case ArretCompensation::ArcTropPetit:
            pourquoi = "Arc dont le rayon n'est pas plus grand que celui de l'outil, l'outil à l'intérieur";
            break;
          case ArretCompensation::Coin:
            pourquoi = "Coin rentrant que l'outil ne peut atteindre : les décalages de rayon de ce déplacement et du "
                       "précédent ne se rejoignent pas (le déplacement précédent est plus court que le recul de l'outil "
                       "dans le coin)";
            break;
        }
        const std::string debut = "OPERATION " + op.NomEU + " " + op.NomOper +
                                  " NON CODEE\r\nLA COMMANDE NE PEUT SUIVRE LA CORRECTION DE RAYON\r\nBloc : " +
                                  mouvements[indices[arret->mouvement]].bloc + "\r\n";
        if (tour) {
          if (arret->genre == ArretCompensation::ArcTropPetit)
            pourquoi = "Arc dont le rayon n'est pas plus grand que le rayon de bec, le bec à l'intérieur";
          return debut + pourquoi + "\r\nRayon de bec " + rt::TexteNombre(diametre / 2) +
                 " : allonger la garde d'accostage, la garde de dégagement ou le dépassement de l'opération, ou "
                 "choisir un outil de plus petit rayon de bec";
        }
        return debut + pourquoi + "\r\nOutil D" + rt::TexteNombre(diametre) +
               " : allonger la garde d'accostage, la garde de dégagement ou le recouvrement de l'opération, ou choisir "
               "un outil plus petit";
      }
    }
    if (coupe) {
      suite.clear();
      indices.clear();
    }
    if (annulee) compensee = false;
    if (approche) compensee = true;
    if (compensee && i < mouvements.size() && !approche) {
      suite.push_back(vus[i]);
      indices.push_back(i);
    }
  }
  return {};
}

}  // namespace

std::string FinOperation(const ModeleDocument& doc, const ModeleOperation& op) {
  auto& r = Etat_();
  if (!r.actif) return {};
  r.actif = false;
  std::vector<MouvementCN> mouvements = std::move(r.mouvements);
  r.mouvements.clear();
  // A program a control stops is no program: judged before the part is.
  if (auto refus = RefusCompensation(doc, op, mouvements, r.annulations); !refus.empty()) {
    r.dansLeBrut.reset();
    r.tenuBrut.reset();
    return refus;
  }
  // The centre's moves left over were made with the last feeds.
  if (r.compense)
    for (std::size_t k = r.avances; k + 1 < r.groupes.size(); ++k) DonnerGroupe(r, k, &mouvements);
  const auto dansLeBrut = r.dansLeBrut;
  r.dansLeBrut.reset();
  const auto tenuBrut = r.tenuBrut;
  r.tenuBrut.reset();
  // Each rapid that went into the stock still uncut, as first found: named by its block.
  std::string brut;
  if (dansLeBrut && dansLeBrut->first < mouvements.size())
    brut = "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER\r\nBloc : " +
           mouvements[dansLeBrut->first].bloc + "\r\nProfondeur : " + Profondeur(dansLeBrut->second) + " mm" +
           kQueFaireBrut;
  if (SousCompensation(op.Typoper) && op.colTrajet2) {
    // The control moves the tool's centre along colTrajet2, not along the programmed contour:
    // the feeds are judged on it, named after the programmed blocks in the same order. The
    // rapids keep their place among them: what the feeds before a rapid have cut is cleared for
    // it. A feed written in place of a rapid is made before the compensation, as written.
    std::size_t nAvances = 0;
    for (const auto& m : mouvements) nAvances += m.rapide || m.auLieuDeRapide ? 0 : 1;
    auto centre = MouvementsCentre(*op.colTrajet2);
    std::vector<MouvementCN> jugees;
    std::size_t k = 0, j = 0;
    for (const auto& m : mouvements) {
      if (m.rapide || m.auLieuDeRapide) {
        jugees.push_back(m);
        continue;
      }
      // The centre moves that stand for the j-th feed: by their index, the rest with the last.
      ++j;
      const std::size_t fin = j == nAvances ? centre.size() : std::min(j, centre.size());
      for (; k < fin; ++k) {
        centre[k].bloc = m.bloc;
        jugees.push_back(std::move(centre[k]));
      }
    }
    for (; k < centre.size(); ++k) jugees.push_back(std::move(centre[k]));
    mouvements = std::move(jugees);
  }
  // The tool as held in the stock, or cutting more than its pass, before a rapid into the stock
  // or after it, whichever comes first.
  if (tenuBrut && (!dansLeBrut || tenuBrut->first.mouvement < dansLeBrut->first))
    brut = RefusTenu(doc, op, tenuBrut->second, tenuBrut->first);
  if (mouvements.empty()) return brut;
  const auto p = r.controle->Controler(doc, op, mouvements);
  if (!p) return brut;
  const MouvementCN& m = mouvements[std::min(p->mouvement, mouvements.size() - 1)];
  if (Etat().procede == "T") {
    auto& e = Etat();
    CadreRefusTournage cadre;
    cadre.fx = e.V(8145), cadre.dx = e.V(8058), cadre.dz = e.V(8060);
    return RefusTournage(op, mouvements, *p, cadre);
  }
  if (p->tenu != Penetration::Tenu::Non) return RefusTenu(doc, op, m.bloc, *p);
  std::string texte = "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\n";
  if (p->matiere)
    texte += "DEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER";
  else if (m.rapide)
    texte += "DEPLACEMENT RAPIDE DANS LA PIECE";
  else
    texte += "L'OUTIL ENTAILLE LA PIECE";
  texte += "\r\nBloc : " + m.bloc + "\r\nProfondeur : " + Profondeur(p->profondeur) + " mm";
  if (p->matiere) {
    texte += kQueFaireEntite;
  } else if (!m.rapide) {
    // Where, in the program's own frame (the work origin's), as its block is written.
    auto& e = Etat();
    if (p->place) texte += "\r\n" + TextePositionProgramme(p->x, p->y, p->z, e.V(8058), e.V(8059), e.V(8060));
    double diametre = 0;
    for (const auto& o : doc.Outils->raw())
      if (o && o->IdOutil == op.NumOutil) diametre = o->Diametre;
    texte += "\r\n" + QueFaireEntaille(diametre, op.Typoper, op.colTrajet && TrajetSansFond(*op.colTrajet));
  }
  return texte;
}

std::string NomEntiteDistinct(const ModeleDocument& doc, const ModeleOperation& op) {
  // Several entities of the phase under one name (as a kind names them): each by its rank among
  // them, as like holes are numbered.
  long rang = 0, memes = 0;
  for (const auto& e : doc.Entites->raw()) {
    if (!e || e->NumPhase != doc.NumPhaseCour || e->NomEU != op.NomEU) continue;
    ++memes;
    if (e->IDEU == op.IDEU) rang = memes;
  }
  return memes > 1 && rang > 0 ? op.NomEU + " (" + std::to_string(rang) + ")" : op.NomEU;
}

std::string OperationsNonCodees(const ModeleDocument& doc) {
  std::string liste;
  for (const auto& op : doc.Operations->raw()) {
    if (!op || op->Etat == 0) continue;
    for (const auto& o : doc.Outils->raw())
      if (o && o->IdOutil == op->NumOutil && o->NumPhase == doc.NumPhaseCour) {
        liste += "\r\n" + NomEntiteDistinct(doc, *op) + " " + op->NomOper;
        break;
      }
  }
  return liste;
}

std::string AvertissementBarreLaissee(const ModeleDocument& doc) {
  auto& r = Etat_();
  auto& e = Etat();
  if (!r.controle || e.procede != "T") return {};
  const auto laisses = r.controle->BarreLaissee(doc);
  if (laisses.empty()) return {};
  auto t = [](double v) { return rt::TexteNombre(v); };
  const double dz = e.V(8060);
  const double fx = e.V(8145) != 0 ? e.V(8145) : 1;
  std::string texte, diametres;
  // What to do about a diameter depends on whether a profile from this end can reach it.
  bool aPortee = false, horsDAtteinte = false;
  for (const auto& l : laisses)
    if (l.diametre) {
      diametres += "\r\nDe Z" + t(l.z0 - dz) + " à Z" + t(l.z1 - dz) + " : Ø" + t(2 * l.rayonPiece) + " laissé au Ø" +
                   t(2 * l.rayonBarre) + " de la barre (X" + t(l.rayonBarre * fx) + ")";
      if (l.horsDAtteinte)
        diametres += ", hors d'atteinte de ce côté (derrière le Ø" + t(2 * l.rayonDevant) + ")";
      (l.horsDAtteinte ? horsDAtteinte : aPortee) = true;
    } else {
      texte += "\r\nFace avant en Z" + t(l.z1 - dz) + " non dressée : " + t(l.z0 - l.z1) + " mm de barre devant elle";
      if (l.priseFinition > 0)
        texte += "\r\nLa finition y entre en prolongeant le profil : elle prend cette barre sur " +
                 Profondeur(l.priseFinition) + " mm en une passe, pour " + t(l.surepaisseur) +
                 " mm de surépaisseur laissée par l'ébauche";
    }
  if (!texte.empty())
    texte = "FACE AVANT NON DRESSEE" + texte +
            "\r\nAucune opération du programme ne la dresse : élargir la sélection du profil à la face avant, ou "
            "lui ajouter une opération de dressage";
  if (!diametres.empty()) {
    texte += (texte.empty() ? "" : "\r\n\r\n") + std::string("DIAMETRE NON TOURNE") + diametres +
             "\r\nAucune opération du programme ne le tourne : ";
    if (aPortee)
      texte += "élargir la sélection du profil à ce diamètre, ou lui ajouter une opération qui le tourne (ou le "
               "tourner dans une autre phase)";
    // Widened to a diameter behind a higher one, the profile would be refused as turned from the
    // chuck's side, or as out of its insert's reach: only the other end reaches it.
    if (horsDAtteinte)
      texte += std::string(aPortee ? " ; celui hors d'atteinte de ce côté, derrière une partie plus haute de la pièce, "
                                   : "aucun profil ne l'atteint de ce côté, derrière une partie plus haute de la pièce : ") +
               "le tourner depuis l'autre bout, en prenant l'autre extrémité de la pièce comme origine (la pièce tenue "
               "par ce bout-ci), dans une autre phase";
  }
  return texte;
}

}  // namespace nc
