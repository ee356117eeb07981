// Turning profiles of the phase: one contour per machining entity that has a paraxial
// roughing or groove pocketing operation, read before any block is written.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/EtatCodage.h"
#include "nccode/FormeOutil.h"
#include "nccode/Profils.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

void Signes(double orientation, double& sZ, double& sX) {
  sZ = (orientation == 102 || orientation == 104) ? -1 : 1;
  sX = (orientation == 103 || orientation == 104) ? -1 : 1;
}

void AjouterRecord(rt::ValueCollection& l, double t, double x, double z) {
  const double r[8] = {t, x, 0, z, 0, 0, 0, 0};
  l.Append(r, 8);
}

// Appends a record to a cycle's contour and counts it, unless its point is the one the contour
// already stands on (within a micrometre, under what a block can write): a block that moves
// nowhere is not written, and the cycle's last block (its Q, counted from its first) would then
// name the block after the contour. The record then takes the last one's place: its element
// starts there.
void AjouterAuContour(rt::ValueCollection& l, const double (&r)[8], std::int16_t& n) {
  constexpr double kMemePoint = 1e-6;  // m
  const long c = l.Count();
  if (n > 0 && c >= 16 && std::fabs(l.Item(c - 6) - r[1]) < kMemePoint && std::fabs(l.Item(c - 4) - r[3]) < kMemePoint) {
    for (long i = 0; i < 8; ++i) l.Set(c - 7 + i, r[i]);
    return;
  }
  l.Append(r, 8);
  ++n;
}

// The front (z, m) of a roughing's stock outline: its first point after the stock marker of the
// operation's toolpath. Nothing when the toolpath holds none.
std::optional<double> AvantDuBrut(const ModeleOperation& op) {
  if (!op.colTrajet) return std::nullopt;
  const auto& traj = *op.colTrajet;
  for (long k = 9; k + 15 <= traj.Count(); k += 8)
    if (traj.Item(k) == -6) return traj.Item(k + 11);
  return std::nullopt;
}

// Whether the contour's lead-in point (z, m) lies behind the bar's face. The stock outline stands
// in front of the bar's face by the operation's clearance, and by at least 1 mm (the roughing
// keeps that much whatever its clearance); an outline nearer the contour is the contour's own.
bool DansLaBarre(double zEntree, double avantBrut, double gardeDegage) {
  constexpr double kGardeBarre = 1.0;  // mm
  const double faceBarre = avantBrut - std::max(gardeDegage, kGardeBarre) / 1000;
  return zEntree < faceBarre - 1e-9;
}

// Two component names equal without regard to case.
bool MemeNomComposant(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The radius (m) at which an outside roughing's contour closes, rising from the profile's end
// `fin` (m): its clearance over that end; or, where the roughing raised its stock outline so that
// its first pass starts clear of the phase's bar (the clearance typed left the first pass on the
// bar's skin or under it), the top of that outline, the bar's radius, the clearance (1 at least)
// and a depth of cut, as the toolpath holds it behind its -6 record. The operation keeps the
// clearance typed: the raise is worked again from it and the bar.
double FermetureEbauche(const ModeleEntite& entite, const ModeleOperation& op, double fin) {
  const double ferme = fin + op.GardeAccoste / 1000;
  const auto& doc = Etat().doc;
  if (!doc || !doc->Composants || !op.colTrajet) return ferme;
  double rBarre = 0;
  for (const auto& k : doc->Composants->raw())
    if (k && k->NumPhase == doc->NumPhaseCour && k->TypeBrut == "C" && k->DimBrutY > 0 &&
        MemeNomComposant(k->NomComposant, entite.NomComposant))
      rBarre = k->DimBrutY / 2;
  if (!(rBarre > 0)) return ferme;
  constexpr double kGardeBarre = 1.0;  // mm, as the roughing keeps it
  const double garde = std::max(op.GardeAccoste, kGardeBarre), passe = std::max(0.0, op.Passe);
  const double haut0 = std::max(fin * 1000 + op.GardeAccoste, rBarre + garde);
  if (!(haut0 - passe < rBarre + kGardeBarre - 1e-9)) return ferme;
  const double releve = (rBarre + garde + passe) / 1000;
  // The outline the roughing was computed with: raised so, with this bar.
  const auto& traj = *op.colTrajet;
  bool brut = false;
  for (long k = 1; k + 7 <= traj.Count(); k += 8) {
    if (traj.Item(k) == -6) brut = true;
    else if (brut && traj.Item(k) > -2 && std::fabs(traj.Item(k + 1) - releve) < 1e-9) return std::max(ferme, releve);
  }
  return ferme;
}

}  // namespace

std::int16_t ContourDuCycle(const ModeleEntite& entite, const ModeleOperation& op, const ModeleOutil& outil, double fx,
                            rt::ValueCollection& pt) {
  const int t = op.Typoper;
  const auto& contour = rt::Obj(entite.colProfils);
  std::int16_t n = 0;
  for (long i = 1; i <= 8; ++i) pt.Add(contour.Item(i));
  // The groove bridging works on a copy: coding a program leaves the document unchanged.
  rt::ValueCollection copie = contour;
  rt::ValueCollection w;
  // A roughing contour passes over the dips its insert cannot go down, which the groove
  // operations cut; a groove's own contour keeps its pocket.
  const FormeOutil forme = FormeDe(outil);
  if (!ProfilSansGorge(copie, w, t == 110 ? &forme : nullptr)) {
    w.Clear();
    for (long i = 1; i <= contour.Count(); ++i) w.Add(contour.Item(i));
  }
  double sZ = 1, sX = 1;
  if (t == 110) {
    Signes(contour.Item(3), sZ, sX);
    double zEntree = w.Item(12) + sZ * op.GardeDegage / 1000;
    // A contour picked behind the part's front starts inside the bar: it begins at the front of
    // the roughing's stock outline instead, along the axis at its start's diameter, so that the
    // cycle takes the bar in front of the start down to that diameter as the roughing's passes
    // do. Reached on a slant from the cycle's start point, it would leave a cone of bar standing
    // in front of the start for the finishing to take in one cut.
    if (contour.Item(3) == 101 && op.TypeEbauche == 0)
      if (const auto avant = AvantDuBrut(op); avant && DansLaBarre(zEntree, *avant, op.GardeDegage)) zEntree = *avant;
    AjouterRecord(pt, 0, w.Item(10) * fx, zEntree);
    n = 1;
  }
  // A roughing's contour is the cycle's, counted block for block; a groove's is written as it
  // stands.
  auto ajouter = [&](const double (&r)[8]) {
    if (t == 110) {
      AjouterAuContour(pt, r, n);
    } else {
      pt.Append(r, 8);
      ++n;
    }
  };
  for (long k = 9; k <= w.Count(); k += 8) {
    const double typ = w.Item(k);
    const double r[8] = {typ,
                         w.Item(k + 1) * fx,
                         w.Item(k + 2),
                         w.Item(k + 3),
                         w.Item(k + 4),
                         std::fabs(typ) == 1 ? w.Item(k + 5) * fx : w.Item(k + 5),
                         w.Item(k + 6),
                         w.Item(k + 7)};
    ajouter(r);
  }
  if (t == 110) {
    const long c = w.Count();
    if (std::fabs(op.Depasse) >= 0.000001)
      ajouter({0, w.Item(c - 6) * fx, 0, w.Item(c - 4) - sZ * op.Depasse / 1000, 0, 0, 0, 0});
    const double fin = w.Item(c - 6);
    const double haut = sX > 0 ? FermetureEbauche(entite, op, fin) : fin + sX * op.GardeAccoste / 1000;
    ajouter({0, haut * fx, 0, w.Item(c - 4) - sZ * op.Depasse / 1000, 0, 0, 0, 0});
  }
  return n;
}

void LectureProfils() {
  auto& e = Etat();
  try {
    while (e.profils.Count() > 0) e.profils.Remove(1);
    std::int16_t compteur = 0;
    auto& doc = rt::Obj(e.doc);
    const double fx = e.V(8145);
    for (const auto& po : *doc.Operations) {
      const auto& op = rt::Obj(po);
      const int t = op.Typoper;
      if (!(t == 110 || ((t == 112 || t == 113) && e.L(8568) == 0))) continue;
      std::shared_ptr<ModeleOutil> outil;
      for (const auto& o : *doc.Outils)
        if (o && o->IdOutil == op.NumOutil && o->NumPhase == doc.NumPhaseCour) {
          outil = o;
          break;
        }
      if (!outil) continue;

      const std::int16_t ideu = rt::CInt(static_cast<double>(op.IDEU));
      std::shared_ptr<classProfil> profil;
      for (const auto& p : e.profils)
        if (p->IDEU == ideu) {
          profil = p;
          break;
        }
      const bool existe = profil != nullptr;
      if (!existe) {
        profil = std::make_shared<classProfil>();
        profil->IDEU = ideu;
        profil->IDProfil = ++compteur;
        for (const auto& o : *doc.Origines)
          if (o && o->NumOrigine == op.NumOrigine) {
            profil->decZ = o->DecalZ * 1000;
            break;
          }
        profil->Inverse = (t == 110 && ((op.TypeEbauche == 0 && e.L(8570) != 0) ||
                                        (op.TypeEbauche == 1 && e.L(8569) != 0)))
                              ? 1
                              : 0;
        e.profils.Add(profil);
      }
      if (existe && t != 110) continue;

      auto& pt = rt::Obj(profil->colPt);
      auto& brut = rt::Obj(profil->colBrut);
      pt.Clear();
      brut.Clear();
      std::shared_ptr<ModeleEntite> entite;
      for (const auto& en : *doc.Entites)
        if (en && en->IDEU == op.IDEU) {
          entite = en;
          break;
        }
      if (!entite) continue;
      for (const auto id : *entite->colIDOper) profil->colIDOper->Add(id);

      const std::int16_t n = ContourDuCycle(*entite, op, *outil, fx, pt);
      profil->NbrePoints = n;
      if (t == 110) {
        const auto& traj = rt::Obj(op.colTrajet);
        bool stock = false;
        for (long k = 9; k + 7 <= traj.Count(); k += 8) {
          const double typ = traj.Item(k);
          if (typ == -6) stock = true;
          if (!stock) continue;
          const double r[8] = {typ,
                               traj.Item(k + 1) * fx,
                               traj.Item(k + 2),
                               traj.Item(k + 3),
                               traj.Item(k + 4),
                               std::fabs(typ) == 1 ? traj.Item(k + 5) * fx : traj.Item(k + 5),
                               traj.Item(k + 6),
                               traj.Item(k + 7)};
          brut.Append(r, 8);
        }
      }
    }
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Lecture des profils", err.Description);
  }
}

}  // namespace nc
