// The stretches of a turning profile that its finishing leaves: a groove or a relief undercut
// below the diameters on both sides of it that the finishing pass bridges (its tool does not
// plunge into it) and that no other operation of the phase reaches.
#include "nccode/FinitionLaissee.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/EtatCodage.h"
#include "nccode/FormeOutil.h"
#include "runtime/numtext.h"

namespace nc {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Along the profile, points this far apart at most (mm).
constexpr double kPas = 0.02;
// A dip shallower than this is no stretch of its own (mm).
constexpr double kProfondeurMini = 0.02;
// A path that passes this much farther than its allowances from a point leaves it (mm).
constexpr double kEcart = 0.01;
// A roughing leaves a stretch its insert reaches this long along the axis at least (mm): shorter,
// it is the foot of a wall the cycle's corner rounds.
constexpr double kTronconMini = 1.0;

using Pt = std::array<double, 2>;  // radius, z (mm)

// A turning profile or toolpath (records in metres: type, radius, 0, z, ., centre radius, 0,
// centre z) walked as points along it, mm: f(point, whether it starts a new piece). A marker
// starts a new piece. A toolpath's points are walked, not kept: a phase's paths come to
// hundreds of thousands of them. marqueur() is called at each marker.
template <class F, class M>
void Parcourir(const rt::ValueCollection& c, F f, M marqueur) {
  const auto& v = c.raw();
  const double* precedent = nullptr;
  bool nouvelle = true;
  for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
    const double* r = &v[i];
    if (r[0] <= -2) {
      marqueur();
      nouvelle = true;
      precedent = nullptr;
      continue;
    }
    const Pt b{r[1] * 1000, r[3] * 1000};
    if (precedent) {
      const Pt a{precedent[1] * 1000, precedent[3] * 1000};
      const double t = precedent[0];
      if (t == 1 || t == -1) {
        const double cr = precedent[5] * 1000, cz = precedent[7] * 1000;
        const double rc = std::hypot(a[0] - cr, a[1] - cz);
        const double a0 = std::atan2(a[1] - cz, a[0] - cr);
        const double da = std::remainder(std::atan2(b[1] - cz, b[0] - cr) - a0, 2 * kPi);
        const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(da) * rc / kPas)));
        for (int k = 1; k <= n; ++k) {
          f(Pt{cr + rc * std::cos(a0 + da * k / n), cz + rc * std::sin(a0 + da * k / n)}, nouvelle);
          nouvelle = false;
        }
      } else {
        const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b[0] - a[0], b[1] - a[1]) / kPas)));
        for (int k = 1; k <= n; ++k) {
          f(Pt{a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n}, nouvelle);
          nouvelle = false;
        }
      }
    } else {
      f(b, nouvelle);
      nouvelle = false;
    }
    precedent = r;
  }
}

template <class F>
void Parcourir(const rt::ValueCollection& c, F f) {
  Parcourir(c, f, [] {});
}

// The points of a profile, by pieces (a marker starts one, with or without points after it).
std::vector<std::vector<Pt>> Points(const rt::ValueCollection& c) {
  std::vector<std::vector<Pt>> out;
  Parcourir(
      c,
      [&](const Pt& q, bool) {
        if (out.empty()) out.emplace_back();
        out.back().push_back(q);
      },
      [&] { out.emplace_back(); });
  return out;
}

// How far a point lies from a path's pieces (mm): from each stretch between consecutive points
// of a piece.
double Distance(const rt::ValueCollection& chemin, const Pt& p) {
  double d = 1e300;
  Pt a{0, 0};
  bool premier = true;
  Parcourir(chemin, [&](const Pt& b, bool nouvelle) {
    if (!nouvelle && !premier) {
      const double er = b[0] - a[0], ez = b[1] - a[1], l2 = er * er + ez * ez;
      const double t = l2 > 0 ? std::clamp(((p[0] - a[0]) * er + (p[1] - a[1]) * ez) / l2, 0.0, 1.0) : 0;
      d = std::min(d, std::hypot(p[0] - a[0] - t * er, p[1] - a[1] - t * ez));
    }
    a = b;
    premier = false;
  });
  return d;
}

// The points of a path kept by cells of kCellule mm, so that how near the path passes to a
// point is found from the cells about it.
class Grille {
public:
  explicit Grille(const rt::ValueCollection& chemin) {
    Pt a{0, 0};
    bool premier = true;
    Parcourir(chemin, [&](const Pt& b, bool nouvelle) {
      if (!nouvelle && !premier) segments_[Cle(b)].push_back({a, b});
      a = b;
      premier = false;
    });
  }
  // Whether the path passes within d of p.
  bool Pres(const Pt& p, double d) const {
    const long i0 = Indice(p[0]), j0 = Indice(p[1]), c = 1 + static_cast<long>(std::ceil(d / kCellule));
    for (long i = i0 - c; i <= i0 + c; ++i)
      for (long j = j0 - c; j <= j0 + c; ++j) {
        const auto it = segments_.find({i, j});
        if (it == segments_.end()) continue;
        for (const auto& [a, b] : it->second) {
          const double er = b[0] - a[0], ez = b[1] - a[1], l2 = er * er + ez * ez;
          const double t = l2 > 0 ? std::clamp(((p[0] - a[0]) * er + (p[1] - a[1]) * ez) / l2, 0.0, 1.0) : 0;
          if (std::hypot(p[0] - a[0] - t * er, p[1] - a[1] - t * ez) <= d) return true;
        }
      }
    return false;
  }

private:
  static constexpr double kCellule = 0.5;
  static long Indice(double v) { return static_cast<long>(std::floor(v / kCellule)); }
  static std::pair<long, long> Cle(const Pt& p) { return {Indice(p[0]), Indice(p[1])}; }
  // A stretch of the path (a step long at most) is kept in the cell of its end.
  std::map<std::pair<long, long>, std::vector<std::pair<Pt, Pt>>> segments_;
};

// The part's material as the profile bounds it, step by step along z: outside, under the
// profile's highest point in the step (inside, over its lowest), within its extent along z.
class Matiere {
public:
  Matiere(const std::vector<Pt>& p, double s) : s_(s) {
    if (p.empty()) return;
    z0_ = p.front()[1], z1_ = p.front()[1];
    for (const auto& q : p) z0_ = std::min(z0_, q[1]), z1_ = std::max(z1_, q[1]);
    bord_.assign(static_cast<std::size_t>(std::ceil((z1_ - z0_) / kPas)) + 1, -1e300);
    for (const auto& q : p) {
      double& b = bord_[Rang(q[1])];
      b = std::max(b, s_ * q[0]);
    }
  }
  // How far the point lies under the profile (outside; over it inside), mm; 0 beside it.
  double Profondeur(const Pt& q) const {
    if (bord_.empty() || q[1] < z0_ || q[1] > z1_) return 0;
    return std::max(0.0, bord_[Rang(q[1])] - s_ * q[0]);
  }

private:
  std::size_t Rang(double z) const {
    return std::min(bord_.size() - 1, static_cast<std::size_t>(std::max(0.0, std::round((z - z0_) / kPas))));
  }
  double s_, z0_ = 0, z1_ = 0;
  std::vector<double> bord_;
};

// Whether the insert, its nose on the profile at q, stands with both its edges out of the
// part (deeper than `tolerance` into it nowhere beyond the nose's round): its shape reaches q
// from the front.
bool Atteignable(const FormeOutil& f, const Matiere& m, const Pt& q, double s, double tolerance) {
  if (!f.connue) return true;
  constexpr double kPasArete = 0.1;
  for (const double* d : {f.coupe, f.arriere}) {
    const int n = std::max(1, static_cast<int>(std::ceil((f.longueur - f.debut) / kPasArete)));
    for (int j = 0; j <= n; ++j) {
      const double t = f.debut + (f.longueur - f.debut) * j / n;
      const Pt e{q[0] + s * d[0] * t, q[1] + d[1] * t};
      if (e[0] < 0) break;
      if (m.Profondeur(e) > tolerance) return false;
    }
  }
  return true;
}

std::string Nombre(double v) { return rt::TexteNombre(v); }

}  // namespace

std::vector<TronconLaisse> TronconsLaisses(const ModeleDocument& doc, const ModeleOperation& op) {
  std::vector<TronconLaisse> laisses;
  const bool ebauche = op.Typoper == 110;
  if ((op.Typoper != 111 && !ebauche) || !op.colTrajet || op.colTrajet->HasTexts() || !doc.Entites) return laisses;
  std::shared_ptr<ModeleEntite> entite;
  for (const auto& e : doc.Entites->raw())
    if (e && e->IDEU == op.IDEU) entite = e;
  if (!entite || !entite->colProfils || entite->colProfils->Count() < 24 || entite->colProfils->HasTexts())
    return laisses;
  // A roughing speaks for its profile only where no finishing of the phase follows it: the
  // finishing says what it leaves.
  if (ebauche && doc.Operations)
    for (const auto& o : doc.Operations->raw()) {
      if (!o || o->IDEU != op.IDEU || o->Typoper != 111) continue;
      for (const auto& t : doc.Outils->raw())
        if (t && t->IdOutil == o->NumOutil && t->NumPhase == doc.NumPhaseCour) return laisses;
    }
  // The operation's path: a roughing coded as its cycle, the contour the control roughs down to
  // (it follows the pockets its insert goes down, passes over the rest); otherwise its passes,
  // without the stock outline it keeps behind them.
  rt::ValueCollection passes;
  if (ebauche) {
    std::shared_ptr<ModeleOutil> outil;
    for (const auto& t : doc.Outils->raw())
      if (t && t->IdOutil == op.NumOutil) outil = t;
    if (op.TypeEbauche == 0 && outil) {
      auto& procede = Etat().procede;
      const std::string avant = std::exchange(procede, std::string("T"));
      const std::int16_t n = ContourDuCycle(*entite, op, *outil, 1, passes);
      procede = avant;
      if (n < 1) passes.Clear();
    }
    if (passes.Count() == 0) {
      const auto& v = op.colTrajet->raw();
      std::size_t fin = 0;
      while (fin + 8 <= v.size() && v[fin] != -6) fin += 8;
      passes.Append(v.data(), fin);
    }
  }
  const rt::ValueCollection& trajet = ebauche ? passes : *op.colTrajet;
  // Outside (101, 102: material toward the axis) or inside (103, 104) profile.
  const double sens = entite->colProfils->Item(3);
  const double s = (sens == 103 || sens == 104) ? -1 : 1;
  const auto pieces = Points(*entite->colProfils);
  if (pieces.empty() || pieces.front().size() < 3) return laisses;
  const auto& p = pieces.front();
  const std::size_t n = p.size();
  // The bridge over each point: the least of the highest radius (outside; lowest inside) before
  // it and after it along the profile.
  std::vector<double> avant(n), apres(n);
  for (std::size_t i = 0; i < n; ++i) avant[i] = i == 0 ? s * p[i][0] : std::max(avant[i - 1], s * p[i][0]);
  for (std::size_t i = n; i-- > 0;) apres[i] = i == n - 1 ? s * p[i][0] : std::max(apres[i + 1], s * p[i][0]);
  // A roughing's passes stand its allowances off the profile, along the axis and across it: off a
  // slope by up to both together.
  const double tolerance =
      (ebauche ? std::hypot(std::max(0.0, op.SurepXY), std::max(0.0, op.SurepZ)) : std::max(op.SurepXY, op.SurepZ)) + kEcart;
  // What the tool's shape reaches from the front.
  FormeOutil forme;
  for (const auto& t : doc.Outils->raw())
    if (t && t->IdOutil == op.NumOutil) forme = FormeDe(*t);
  const Matiere matiere(p, s);
  // The other operations of the phase that may cut what this one leaves, with how near their
  // path must pass.
  std::vector<std::pair<const rt::ValueCollection*, double>> autres;
  for (const auto& o : doc.Operations->raw()) {
    if (!o || o.get() == &op || !o->colTrajet || o->Etat != 0) continue;
    bool phase = false;
    for (const auto& t : doc.Outils->raw()) phase = phase || (t && t->IdOutil == o->NumOutil && t->NumPhase == doc.NumPhaseCour);
    if (!phase) continue;
    // Only a cut that comes down to the floor reaches it: a roughing that follows the dip with
    // its allowance leaves that allowance there. A grooving tool's path is its reference point,
    // not the edge that reaches the floor: for it the nose radius counts too.
    double bec = 0;
    for (const auto& t : doc.Outils->raw())
      if (t && t->IdOutil == o->NumOutil && t->SousFamilOutil.rfind("G", 0) == 0) bec = std::fabs(t->RayonBec);
    autres.push_back({o->colTrajet.get(), bec + kProfondeurMini});
  }
  // The points of the dips left, or cut by another operation, by their indices [first, last + 1).
  std::vector<std::pair<std::size_t, std::size_t>> fosses;
  for (std::size_t i = 0; i < n;) {
    const double pont = std::min(avant[i], apres[i]);
    if (pont - s * p[i][0] <= kProfondeurMini) {
      ++i;
      continue;
    }
    // A dip: from here while the profile stays below its bridge.
    std::size_t j = i, fond = i;
    while (j < n && std::min(avant[j], apres[j]) - s * p[j][0] > kProfondeurMini) {
      if (s * p[j][0] < s * p[fond][0]) fond = j;
      ++j;
    }
    // The middle of its floor (the points at its deepest): where a plunge into it would reach.
    std::size_t premier = j, dernier = i;
    for (std::size_t k = i; k < j; ++k)
      if (std::fabs(p[k][0] - p[fond][0]) < 1e-6) {
        premier = std::min(premier, k);
        dernier = std::max(dernier, k);
      }
    const Pt creux = p[(premier + dernier) / 2];
    bool atteint = Distance(trajet, creux) <= tolerance;
    const double zmin = std::min(p[i][1], p[j - 1][1]), zmax = std::max(p[i][1], p[j - 1][1]);
    bool parUneAutre = false;
    for (const auto& [c, tol] : autres) {
      if (atteint) break;
      const double t = tol;
      Parcourir(*c, [&](const Pt& q, bool) {
        parUneAutre = parUneAutre || (q[1] >= zmin - kEcart && q[1] <= zmax + kEcart && std::fabs(q[0] - creux[0]) <= t);
      });
      atteint = parUneAutre;
    }
    // A dip another operation cuts (a groove's own) is that operation's: what this tool's shape
    // cannot reach in it is not left either.
    if (parUneAutre) fosses.push_back({i, j});
    if (!atteint) {
      // The tool's shape reaches the dip where it reaches some point of its floor.
      bool fond = false;
      for (std::size_t k = premier; k <= dernier && !fond; ++k)
        fond = std::fabs(p[k][0] - creux[0]) < 1e-6 && Atteignable(forme, matiere, p[k], s, tolerance);
      laisses.push_back({p[i][1], p[j - 1][1], 2 * creux[0], fond});
      fosses.push_back({i, j});
    }
    i = j;
  }
  // Beyond the dips: the points of the profile that the insert's shape cannot reach from the
  // front and that the finishing does not pass over (a taper widening behind a bore's neck); for
  // a roughing nothing finishes, every run of them its passes leave.
  if (forme.connue || ebauche) {
    const Grille chemin(trajet);
    auto dansUnCreux = [&](std::size_t k) {
      for (const auto& [a, b] : fosses)
        if (k >= a && k < b) return true;
      return false;
    };
    // Each run of points the finishing does not pass over, outside the dips, that holds points
    // the insert cannot reach along the axis (all at one z, they are no more than the nose's
    // round at a corner, or a wall's foot) is left whole, from the last point the finishing
    // passed before it: a pass that stops at the top of a dome it cannot go down leaves the dome
    // from there, the first of it within its nose's reach included.
    std::vector<char> libre(n);
    for (std::size_t k = 0; k < n; ++k) libre[k] = !dansUnCreux(k) && !chemin.Pres(p[k], tolerance);
    for (std::size_t k = 0; k < n;) {
      if (!libre[k]) {
        ++k;
        continue;
      }
      std::size_t fin = k;
      double zMin = 1e300, zMax = -1e300;
      for (; fin < n && libre[fin]; ++fin)
        if (!Atteignable(forme, matiere, p[fin], s, tolerance)) {
          zMin = std::min(zMin, p[fin][1]);
          zMax = std::max(zMax, p[fin][1]);
        }
      const bool horsDAtteinte = zMax - zMin > 1e-9;
      // A roughing's passes that come nowhere near a run of the profile along the axis leave its
      // bar there, whether its insert reaches it or not (a run at one z is a wall's foot by a
      // stretch said already).
      const bool passee = ebauche && std::fabs(p[fin - 1][1] - p[k][1]) > kTronconMini;
      if (horsDAtteinte || passee) {
        const std::size_t debut = k > 0 && !dansUnCreux(k - 1) ? k - 1 : k;
        TronconLaisse t{p[debut][1], p[fin - 1][1], 2 * p[debut][0], !horsDAtteinte};
        for (std::size_t j = debut; j < fin; ++j)
          if (s * p[j][0] < s * t.diametre / 2) t.diametre = 2 * p[j][0];
        laisses.push_back(t);
      }
      k = fin;
    }
    std::stable_sort(laisses.begin(), laisses.end(), [](const TronconLaisse& a, const TronconLaisse& b) {
      return std::max(a.z0, a.z1) > std::max(b.z0, b.z1);
    });
  }
  return laisses;
}

std::string AvertissementTronconsLaisses(const ModeleDocument& doc, const ModeleOperation& op, double decalZ) {
  const auto laisses = TronconsLaisses(doc, op);
  if (laisses.empty()) return "";
  std::shared_ptr<ModeleOutil> outil;
  for (const auto& o : doc.Outils->raw())
    if (o && o->IdOutil == op.NumOutil) outil = o;
  std::string texte = "OPERATION " + op.NomEU + " " + op.NomOper + " : TRONCON NON FINI";
  bool atteignables = false, inatteignables = false;
  for (const auto& t : laisses) {
    texte += "\r\nDe Z" + Nombre(std::max(t.z0, t.z1) - decalZ) + " à Z" + Nombre(std::min(t.z0, t.z1) - decalZ) +
             (t.atteignable ? " : fond Ø" + Nombre(t.diametre) + " non atteint"
                            : " : Ø" + Nombre(t.diametre) + " hors d'atteinte de ce côté");
    (t.atteignable ? atteignables : inatteignables) = true;
  }
  std::string nom = "L'outil";
  if (outil) {
    nom += " " + outil->Designation + " (angle de pointe " + Nombre(outil->AnglePointe) + "°, d'attaque " +
           Nombre(outil->Kr) + "°, de plongée " + Nombre(outil->AnglePlonge) + "°)";
  }
  if (atteignables && op.Typoper == 110) {
    // A roughing passes over the grooves of its profile: a finishing or a groove's operation cuts them.
    texte += "\r\nL'ébauche passe au-dessus et aucune finition ne suit : finir ce tronçon par une finition qui y "
             "plonge (gorges demandées), ou par une opération de gorge";
  } else if (atteignables) {
    texte += "\r\n" + nom + " n'y entre pas";
    if (op.UsineGorge != 1) texte += " et les gorges ne sont pas demandées à l'opération";
    texte += " : choisir un outil qui y plonge et demander les gorges, ou usiner ce tronçon par une opération de gorge";
  }
  if (inatteignables)
    texte += "\r\n" + std::string(atteignables ? "La forme de l'outil" : nom) +
             " ne peut l'atteindre depuis cette extrémité, ses arêtes entreraient dans la pièce : usiner ce tronçon "
             "depuis l'autre extrémité de la pièce, par une opération de gorge, ou avec un outil dont les angles "
             "y entrent";
  return texte;
}

}  // namespace nc
