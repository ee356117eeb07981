// Open pockets: walls and open sides through which the tool may leave the material. One level
// is cleared as a groove, by the outside calculator, by offset rings or by passes offset from
// the walls towards the single opening; it is repeated at every depth level. When the offset
// clearing cannot be built the operation becomes a contouring of the walls.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/milling_pocket.h"
#include "toolpath/strategy_frame.h"
#include "util/PocheOuverteCalc.h"
#include "wire/offset_engine.h"

namespace vektrajet {

namespace {
constexpr const char* kEtapeOuverte = "Tracé de la trajectoire de vidage de poche ouverte";
// mm: how far above the floor the part beyond an opening must stand to be met.
constexpr double kEffleurement = 0.01;

// Inserts a straight record at p right after the last vertex of profile `profil`.
void AjouteApresDernier(ClassGeom& cg, int profil, const ClassPoint& p) {
  ClassPoint der;
  const long pos = cg.DerPoint(der, profil);
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  const double rec[8] = {0, p.x, p.y, p.z, 0, 0, 0, 0};
  const long apres = pos + 7;
  for (long k = 0; k < 8; ++k) {
    if (apres + k >= c.Count())
      c.Add(rec[k]);
    else
      c.Add(rec[k], rt::After{apres + k});
  }
}

void OuvertureUnique(ClassGeom& ouvertures, ClassGeom& parois, ClassGeom& vidage,
                     ModeleOperation& op, double D);

// Sense of the pocket that the walls run round, the gap between their ends closed along the
// opening that joins them (or straight across when none does): 1 counter-clockwise, -1
// clockwise. A wall that bulges into the pocket (a boss's side on a pad open all round it)
// closed straight would enclose the boss, not the pocket.
int SensDesParois(ClassGeom& parois, ClassGeom& ouvertures) {
  auto sommets = [](ClassGeom& g) {
    const std::vector<double>& v = rt::Obj(g.colGeom).raw();
    std::vector<double> recs;
    for (size_t i = 0; i + 8 <= v.size(); i += 8)
      if (v[i] > -2) recs.insert(recs.end(), v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i) + 8);
    return recs;
  };
  std::vector<double> recs = sommets(parois);
  if (recs.size() < 16) return 1;
  const std::vector<double> ouv = ouvertures.NbProfil() == 1 && parois.NbProfil() == 1 ? sommets(ouvertures)
                                                                                         : std::vector<double>{};
  const size_t n = recs.size();
  constexpr double kJoint = 1e-6;  // metres: ends that meet
  if (ouv.size() >= 16 && std::hypot(ouv[1] - recs[n - 7], ouv[2] - recs[n - 6]) <= kJoint &&
      std::hypot(ouv[ouv.size() - 7] - recs[1], ouv[ouv.size() - 6] - recs[2]) <= kJoint)
    recs.insert(recs.end(), ouv.begin() + 8, ouv.end());
  recs.insert(recs.end(), {0.0, recs[1], recs[2], recs[3], 0.0, 0.0, 0.0, 0.0});
  const lintra::engine::Path p = lintra::engine::PathOfRecords(recs.data(), recs.size());
  return lintra::engine::SignedArea(p) < 0 ? -1 : 1;
}

// True when the ray from p at angle a and the ray from e at angle b (radians) meet ahead of
// both points, however far: the two ends of a chain run on along them would cross.
bool ExtensionsSeCroisent(const ClassPoint& p, double a, const ClassPoint& e, double b) {
  const double ux = std::cos(a), uy = std::sin(a), vx = std::cos(b), vy = std::sin(b);
  const double det = ux * vy - uy * vx;
  if (std::fabs(det) < 1e-12 || p.Distance(e) <= 1e-6) return false;
  const double wx = e.x - p.x, wy = e.y - p.y;
  const double t = (wx * vy - wy * vx) / det;  // along the first ray
  const double s = (wx * uy - wy * ux) / det;  // along the second
  return t > 0 && s > 0;
}

// The ends of the first wall profile and the directions in which they run on out of the
// pocket (radians): opposite to the wall leaving its first point, along it arriving at its
// last. True when, run on that way, they would meet: the walls lean out behind the opening.
bool ParoisEvasees(ClassGeom& parois, ClassPoint& p, double& aDep, ClassPoint& e, double& aArr) {
  aDep = parois.AngOnPt(1, 1)[1] + kPi;
  parois.Point(p, 1, 1);
  const int np = parois.NbPoints(1);
  aArr = parois.AngOnPt(np, 1)[0];
  parois.Point(e, np, 1);
  return ExtensionsSeCroisent(p, aDep, e, aArr);
}

// The side factor that the offset of a profile of this kind applies to its distance.
double FacteurCote(double kind) { return kind == 1 || kind == 3 ? -1 : 1; }

// True when the tool centre path comes nearer than `garde` to a wall of the pocket (its
// profiles other than the openings) below the height `haut`: the centre path sampled every
// 0.2 mm along its lines and arcs.
bool CentreEntameLesParois(const rt::ValueCollection& trajet, ClassGeom& poche, double garde, double haut) {
  ClassGeom parois;
  const std::vector<double>& p = rt::Obj(poche.colGeom).raw();
  bool ouverture = false;
  for (size_t i = 0; i + 8 <= p.size(); i += 8) {
    if (p[i] == -2) ouverture = p[i + 2] == 5;
    if (!ouverture) rt::Obj(parois.colGeom).Append(&p[i], 8);
  }
  const ProfilsLus murs(parois);
  const std::vector<double>& v = trajet.raw();
  for (size_t i = 0; i + 16 <= v.size(); i += 8) {
    const double t = v[i];
    if (t < -1 || v[i + 8] < -1) continue;
    const double ax = v[i + 1], ay = v[i + 2], az = v[i + 3];
    const double bx = v[i + 9], by = v[i + 10], bz = v[i + 11];
    double balayage = 0, rayon = 0, a0 = 0;
    const double cx = v[i + 5], cy = v[i + 6];
    double l = std::hypot(bx - ax, by - ay);
    if (t == 1 || t == -1) {
      rayon = std::hypot(ax - cx, ay - cy);
      a0 = std::atan2(ay - cy, ax - cx);
      balayage = std::atan2(by - cy, bx - cx) - a0;
      while (t > 0 && balayage <= 0) balayage += 2 * kPi;
      while (t < 0 && balayage >= 0) balayage -= 2 * kPi;
      l = rayon * std::fabs(balayage);
    }
    const int nb = std::max(1, static_cast<int>(std::ceil(l / 0.0002)));
    for (int j = 0; j <= nb; ++j) {
      const double f = static_cast<double>(j) / nb;
      if (az + (bz - az) * f >= haut - 1e-6) continue;
      double x = ax + (bx - ax) * f, y = ay + (by - ay) * f;
      if (t == 1 || t == -1) {
        x = cx + rayon * std::cos(a0 + balayage * f);
        y = cy + rayon * std::sin(a0 + balayage * f);
      }
      if (murs.Distance(x, y) < garde - 1e-5) return true;
    }
  }
  return false;
}

// The warning for the regions of the pocket its clearing leaves (ZonesNonAtteintes): where, in
// the program's frame (the work origin's shift dx, dy, mm, taken off), why, and what to do.
std::string AvertissementZonesLaissees(const ModeleOperation& op, const std::vector<ZoneLaissee>& zones, double D,
                                       double dx, double dy) {
  auto t = [](double v) { return rt::TexteNombre(v); };
  const bool une = zones.size() == 1;
  std::string s = op.NomOper + " " + op.NomEU + (une ? "\r\nZONE NON EBAUCHEE" : "\r\nZONES NON EBAUCHEES");
  for (const ZoneLaissee& z : zones)
    s += "\r\nDe X " + t(z.xMin * 1000 - dx) + " à X " + t(z.xMax * 1000 - dx) + ", de Y " + t(z.yMin * 1000 - dy) +
         " à Y " + t(z.yMax * 1000 - dy);
  s += std::string(une ? "\r\nAucune ouverture ne l'atteint : le passage qui y mène"
                       : "\r\nAucune ouverture ne les atteint : le passage qui mène à chacune") +
       " est plus étroit que l'outil D" + t(D) + " avec sa surépaisseur (" + t(D + 2 * op.SurepXY) + " mm)" +
       "\r\nChoisir un outil d'ébauche plus petit, ou " + (une ? "ébaucher cette zone" : "ébaucher ces zones") +
       " dans une poche à part";
  return s;
}

// The warning for the regions of a single opening's pocket that its passes, cut short before the
// part rising beyond the opening, no longer clear: where, in the program's frame (the work origin's
// shift dx, dy, dz, mm, taken off), from the floor up to which level, why, and what to do.
std::string AvertissementPieceAuDela(const ModeleOperation& op, const std::vector<ZoneLaissee>& zones, double D,
                                     double zBas, double zHaut, double dx, double dy, double dz) {
  auto t = [](double v) { return rt::TexteNombre(v); };
  const bool une = zones.size() == 1;
  std::string s = op.NomOper + " " + op.NomEU + (une ? "\r\nZONE NON EBAUCHEE" : "\r\nZONES NON EBAUCHEES");
  for (const ZoneLaissee& z : zones)
    s += "\r\nDe X " + t(z.xMin * 1000 - dx) + " à X " + t(z.xMax * 1000 - dx) + ", de Y " + t(z.yMin * 1000 - dy) +
         " à Y " + t(z.yMax * 1000 - dy) + ", de Z " + t(zBas * 1000 - dz) + " à Z " + t(zHaut * 1000 - dz);
  s += "\r\nLa pièce s'élève au-delà de l'ouverture à moins de " + t(D / 2 + std::max(0.0, op.SurepXY)) +
       " mm (le rayon de l'outil D" + t(D) + " et sa surépaisseur) des passes qui " + (une ? "y" : "les") +
       " mènent : elles s'arrêtent avant elle\r\nChoisir un outil d'ébauche plus petit, ou " +
       (une ? "ébaucher cette zone" : "ébaucher ces zones") + " dans une poche à part";
  return s;
}
}  // namespace

void ClassTraj::PocheOuverte(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double origineX,
                             double origineY, double origineZ, const MatiereAutour& matiere) {
  try {
    rt::ValueCollection& g = rt::Obj(geom);
    const double D = out.Diametre;
    ClassGeom poche;
    for (long k = 1; k <= g.Count(); ++k) poche.Add(g.Item(k));
    rt::ValueCollection& pc = rt::Obj(poche.colGeom);

    // Depths.
    const NiveauxZ niv = PlanNiveaux(op, pc.Item(12), pc.Item(5) == 1);
    const double zb = niv.zBas;
    const double zSafe = niv.zDegage;
    int nPass = niv.n;
    const double step = niv.pas;
    double derP = niv.derniere;
    if (pc.Item(12) != zb) poche.DeplZ(zb, 0);
    double zApp1 = op.GardeZ / 1000 + step;
    double zApp2 = op.GardeZ / 1000 + derP;
    if (nPass == 0) zApp1 = zApp2 = zSafe - zb;
    const double H = zSafe - zb;
    const double zRet = zApp1;
    if (op.Accostage == 1 && op.GardeAccoste != 0) zApp1 = zApp2 = op.GardeZ / 1000;

    for (int p = 1, n = poche.NbProfil(); p <= n; ++p) poche.ScinderArc(p);

    GeomPtr vidage = std::make_shared<ClassGeom>();
    bool pret = PocherRainure(poche, *vidage, op.GardeAccoste, op.SurepXY, D, op.Pas) != 0;
    // The pocket's openings and walls as split below, kept to hold the clearing against: a
    // groove is cleared from end to end and leaves nothing.
    ClassGeom ouverturesPoche, paroisPoche;
    bool aVerifier = false, unique = false;

    if (!pret) {
      // Openings and walls.
      ClassGeom ouvertures, parois;
      int nbOuv = 0, nbFermes = 0;
      ClassGeom* dest = &parois;
      const long n = pc.Count();
      for (long i = 1; i + 7 <= n; i += 8) {
        if (pc.Item(i) == -2) {
          const double kind = pc.Item(i + 2);
          if (kind == 5) {
            dest = &ouvertures;
            ++nbOuv;
          } else {
            dest = &parois;
            if (kind < 3) ++nbFermes;
          }
        }
        for (long k = i; k < i + 8; ++k) dest->Add(pc.Item(k));
      }
      for (long k = 1; k <= rt::Obj(ouvertures.colGeom).Count(); ++k) ouverturesPoche.Add(rt::Obj(ouvertures.colGeom).Item(k));
      for (long k = 1; k <= rt::Obj(parois.colGeom).Count(); ++k) paroisPoche.Add(rt::Obj(parois.colGeom).Item(k));
      aVerifier = true;

      // Walls that lean out behind a single opening leave the back of the pocket wider than
      // the opening: passes offset from the walls and run out through the opening do not
      // reach its middle. The calculator's rings clear it all, each entered from beyond the
      // opening; the passes from the walls remain if it finds nothing.
      bool evasee = false;
      if (nbOuv == 1 && nbFermes == 0 && !ouvertures.IsClose(1) && parois.NbProfil() >= 1) {
        ClassPoint p, e;
        double a = 0, b = 0;
        evasee = ParoisEvasees(parois, p, a, e, b);
      }
      if (nbOuv > 1 || nbFermes > 0 || evasee) {
        // The outside calculator: the open profiles first, then the closed ones.
        std::vector<double> tab;
        tab.reserve(static_cast<size_t>(n));
        for (int passe = 0; passe < 2; ++passe) {
          bool ferme = false;
          for (long i = 1; i + 7 <= n; i += 8) {
            if (pc.Item(i) == -2) {
              const double kind = pc.Item(i + 2);
              ferme = kind < 3 || kind == 6;
            }
            if (ferme == (passe == 1))
              for (long k = i; k < i + 8; ++k) tab.push_back(pc.Item(k));
          }
        }
        PocheOuverteCalc calc;
        // The part beyond the openings, where it stands above the floor by more than the check
        // at coding lets a cutter graze (0.01 mm).
        if (matiere)
          calc.MatiereAuDela([&matiere, zb](double x, double y, double r) {
            return matiere(x * 1000, y * 1000, r * 1000, zb * 1000 + kEffleurement);
          });
        const long nb = calc.Calculer(tab, D / 1000, op.SurepXY / 1000, op.Pas,
                                      op.GardeAccoste / 1000, D / 2000 + op.GardeAccoste / 1000,
                                      0);
        if (static_cast<int>(nb) > 0) {
          const std::vector<double> traj = calc.Trajet();
          if (traj.size() > 9) {
            for (double v : traj) vidage->Add(v);
            pret = true;
          }
        }
      }

      if (!pret) {
        int res = 0;
        bool parOffsets = true;
        if (ouvertures.IsClose(1) && nbOuv == 1)
          res = PocheOuvertureTotale(ouvertures, parois, vidage, op.GardeAccoste, op.SurepXY, D,
                                     op.Pas);
        else if (nbOuv > 1 || nbFermes > 0)
          res = PocheOuverturesMultiples(ouvertures, parois, vidage, op.GardeAccoste,
                                         op.SurepXY, D, op.Pas);
        else
          parOffsets = false;

        if (parOffsets && (res == 0 || res == kVidageVide)) {
          // The walls are contoured instead.
          op.Accostage = 1;
          op.Typoper = 15;
          op.Deport = (op.SensRot == 1 && op.Aval == 0) || (op.SensRot == -1 && op.Aval == 1)
                          ? 1
                          : -1;
          const long ng = g.Count();
          for (long i = 1; i + 7 <= ng; i += 8) {
            if (g.Item(i) != -2) continue;
            g.Set(i + 1, 1);
            g.Set(i + 5, 1);
            g.Set(i + 6, 50);
          }
          Contourner(op, geom, out);
          // A cutter that finds no room in the pocket seldom finds room between its walls:
          // the contour of one wall then cuts into the wall facing it. Nothing of that is
          // coded.
          const double R = OutilContournage(out).D / 2000;
          if (op.Etat != -1 &&
              CentreEntameLesParois(rt::Obj(op.colTrajet2), poche, R + op.SurepXY / 1000, zSafe - op.GardeZ / 1000)) {
            op.Etat = -1;
            rt::MsgBox("USINAGE IMPOSSIBLE\r\nDiamètre de l'outil > Largeur de la poche\r\nOutil D" + rt::TexteNombre(D) +
                           " : choisir un outil plus petit",
                       rt::vbExclamation, "ARDEL");
          }
          // Said once the walls are contoured: when their contour is refused, its own box tells
          // what happened, and nothing was replaced.
          if (res == kVidageVide && op.Etat != -1)
            rt::MsgBox("TRAJECTOIRE D'EBAUCHE VIDE\r\nOpération remplacée par un contournage des parois",
                       rt::vbExclamation, "ARDEL");
          return;
        }
        if (!parOffsets) {
          // Passes offset from the walls and run out through the opening need both: an
          // outline of walls alone (a round's, picked alone) or of an opening alone leaves
          // nothing to run along or out through.
          if (nbOuv == 0 || parois.NbProfil() == 0) {
            RefusStrategie(op, std::string("POCHE OUVERTE NON TRAITEE\r\nLe contour de l'entité n'a aucune ") +
                                   (nbOuv == 0 ? "ouverture par où sortir" : "paroi le long de laquelle passer") +
                                   " : sélectionner le fond de la poche pour que son contour soit reconnu" +
                                   "\r\nOpération non traitée");
            return;
          }
          OuvertureUnique(ouvertures, parois, *vidage, op, D);
          unique = true;
        }
      }
    }

    // Every level.
    if (rt::Obj(vidage->colGeom).Count() == 0) {
      // No pass of the tool keeps its allowance from the walls: said, so that the user knows
      // why nothing of the pocket, nor of what finishes it, is coded, and what to change.
      RefusStrategie(op, "TRAJECTOIRE D'EBAUCHE VIDE\r\nAucune passe de l'outil D" + rt::TexteNombre(D) +
                             " ne tient entre les parois avec la surépaisseur de " + rt::TexteNombre(op.SurepXY) +
                             " mm : choisir un outil plus petit\r\nOpération non traitée");
      return;
    }
    // A region of the pocket that no pass reaches (a chamber beyond a neck narrower than the
    // tool, whose passes could only be plunged into the stock) is left to the finishing
    // without a word otherwise.
    if (aVerifier) {
      const auto zones = ZonesNonAtteintes(ouverturesPoche, paroisPoche, rt::Obj(vidage->colGeom), op.GardeAccoste,
                                           op.SurepXY, D);
      if (!zones.empty())
        rt::MsgBox(AvertissementZonesLaissees(op, zones, D, origineX, origineY), rt::vbExclamation,
                   "AVERTISSEMENT ARDEL");
    }
    // The levels' heights above the floor, the roughing ones from the top down, then the floor.
    std::vector<double> hausses;
    for (int k = 1; k <= nPass; ++k) hausses.push_back((nPass - k) * step + derP);
    hausses.push_back(0);
    // The passes of a single opening run out of the pocket through it at both ends: where the part
    // rises beyond the opening nearer them than the tool's radius and allowance, they are cut short
    // before it, at each level it stands above.
    VidageTenu tenu;
    if (unique && matiere)
      tenu = TenirHorsDeLaPiece(rt::Obj(vidage->colGeom), paroisPoche, ouverturesPoche, D / 1000, op.SurepXY / 1000, zb,
                                hausses, matiere);
    if (tenu.touche) {
      bool rien = true;
      for (const auto& n : tenu.niveaux) rien = rien && n.empty();
      if (rien) {
        RefusStrategie(op, "TRAJECTOIRE D'EBAUCHE VIDE\r\nLa pièce s'élève au-delà de l'ouverture à moins de " +
                               rt::TexteNombre(D / 2 + std::max(0.0, op.SurepXY)) + " mm (le rayon de l'outil D" +
                               rt::TexteNombre(D) + " et sa surépaisseur) de toutes les passes : choisir un outil " +
                               "plus petit\r\nOpération non traitée");
        return;
      }
      if (!tenu.zones.empty()) {
        const int n = tenu.plusHautCoupe;
        const double zHaut = n > 0 ? zb + hausses[static_cast<size_t>(n) - 1] : zSafe - op.GardeZ / 1000;
        rt::MsgBox(AvertissementPieceAuDela(op, tenu.zones, D, zb, zHaut, origineX, origineY, origineZ),
                   rt::vbExclamation, "AVERTISSEMENT ARDEL");
      }
    }
    ClassGeom trajet;
    for (size_t n = 0; n < hausses.size(); ++n) {
      const bool dernier = n + 1 == hausses.size();
      ClassGeom tenus;
      if (tenu.touche) {
        if (tenu.niveaux[n].empty()) continue;
        for (const double v : tenu.niveaux[n]) tenus.Add(v);
      }
      trajet.copie(tenu.touche ? tenus : *vidage, dernier ? zApp2 : zApp1, dernier ? H : zRet, hausses[n], true, 0);
    }
    if (!StockerTrajetUnique(op, trajet)) EchecStrategie(op, kEtapeOuverte, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtapeOuverte, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtapeOuverte, e.what());
  }
}

namespace {
// Single opening: passes offset from the walls, cut to the outer limit of the opening.
void OuvertureUnique(ClassGeom& ouvertures, ClassGeom& parois, ClassGeom& vidage,
                     ModeleOperation& op, double D) {
  const double R = D / 2;
  // The pocket lies to the left of its walls and opening when they run counter-clockwise
  // round it: the opening is pushed out to its right and the walls offset to their left;
  // clockwise, the other way round. The offsets take their side from the profiles' kinds,
  // which need not agree with the sense of the walls.
  const int cote = SensDesParois(parois, ouvertures);
  // Outer limit of the opening, and the same pushed back towards the pocket.
  GeomPtr off1 = ouvertures.Decale(-cote * (R + op.GardeAccoste) / 1000, 0, true);
  const double d1 = op.Pas < 50 ? (op.Pas * D / 100 + op.GardeAccoste) / 1000
                                : (R + op.GardeAccoste) / 1000;
  GeomPtr off2 = rt::Obj(off1).Decale(cote * d1, 0, true);
  ClassGeom& premier = *off1;
  ClassGeom& second = rt::Obj(off2);

  const int nbOuv = ouvertures.NbProfil();
  for (int i = 1; i <= nbOuv; ++i) {
    ClassPoint P0, P1;
    ouvertures.Point(P0, 1, i);
    ouvertures.DerPoint(P1, i);
    if (P0.Distance(P1) <= 1e-6) continue;
    premier.AddStart({0, P0.x, P0.y, P0.z, 0, 0, 0, 0}, i);
    AjouteApresDernier(premier, i, P1);
    ClassPoint q;
    if (second.Point(q, 1, i) && q.Distance(P0) > 1e-6)
      second.AddStart({0, P0.x, P0.y, P0.z, 0, 0, 0, 0}, i);
    if (second.IndexProfil(i) != 0) {
      second.DerPoint(q, i);
      if (q.Distance(P1) > 1e-6) AjouteApresDernier(second, i, P1);
    }
  }

  // Closed boundary: the walls, then the outer limit of the opening back to their start.
  ClassGeom frontiere;
  rt::ValueCollection& w = rt::Obj(parois.colGeom);
  rt::ValueCollection& s2 = rt::Obj(second.colGeom);
  for (long i = 1; i + 7 <= w.Count(); i += 8) {
    if (w.Item(i) == -2 && i > 1) continue;
    const bool dernier = i + 8 > w.Count() || w.Item(i + 8) == -2;
    if (dernier) {
      for (long k = 9; k <= s2.Count(); ++k) frontiere.Add(s2.Item(k));
      continue;
    }
    for (long k = i; k < i + 8; ++k) frontiere.Add(w.Item(k));
  }
  premier.Reverse(1);

  // The first wall runs on 1 m past both ends.
  {
    ClassPoint p, q, e, f;
    double aDep = 0, aArr = 0;
    // Walls that lean out behind the opening (the pocket wider inside than across its
    // opening) run on towards each other: lengthened along themselves they cross beyond the
    // opening, and the offsets of a chain that crosses itself are loops that no longer keep
    // their distance from the walls. Both ends then run straight out of the pocket, square
    // to the gap between them: the lengthened chain still holds the whole pocket, and
    // nothing lies beyond the opening.
    if (ParoisEvasees(parois, p, aDep, e, aArr)) {
      const double aSortie = std::atan2(p.y - e.y, p.x - e.x) - cote * kPiSur2;
      aDep = aArr = aSortie;
    }
    q.Polar(p, aDep, 1);
    parois.AddStart({0, q.x, q.y, p.z, 0, 0, 0, 0}, 1);
    f.Polar(e, aArr, 1);
    parois.AddVertex(0, f.x, f.y, e.z, 0, 0, 0, 0);
  }

  // Passes offset from the walls, innermost first. A run-time error fails the operation.
  double d = (op.SurepXY + R) / 1000;
  const double versPoche = cote * FacteurCote(parois.typegeom(1));
  const int s0 = parois.sens(1);
  auto pts = rt::NewValues();
  ClassGeom murs;
  murs.colGeom = parois.colGeom;
  for (int garde = 0; d != 0; ++garde) {
    if (garde > 100000) rt::Raise(rt::errOverflow);
    GeomPtr dec = murs.Decale(versPoche * d, 0, false);
    if (!dec) break;  // nothing of the walls is left at that distance
    murs.colGeom = dec->colGeom;
    if (murs.sens(1) != s0 && !murs.EstDroite(1)) break;
    pts->Clear();
    const int nx = murs.InterPP(frontiere, pts);
    if (rt::Obj(vidage.colGeom).Count() > 0 && nx <= 0) break;
    ClassGeom travail;
    rt::ValueCollection& mc = rt::Obj(murs.colGeom);
    for (long k = 1; k <= mc.Count(); ++k) travail.Add(mc.Item(k));
    pts->Clear();
    murs.InterPP(premier, pts);
    bool coupe = false;
    if (pts->Count() > 3) {
      const long c = pts->Count();
      const ClassPoint dernierPt(pts->Item(c - 2), pts->Item(c - 1), pts->Item(c));
      const ClassPoint premierPt(pts->Item(1), pts->Item(2), pts->Item(3));
      coupe = travail.CouperApres(dernierPt, 1) && travail.CouperAvant(premierPt, 1);
    }
    rt::ValueCollection& tc = rt::Obj(travail.colGeom);
    if (!coupe || tc.Count() <= 16) break;
    rt::ValueCollection& vc = rt::Obj(vidage.colGeom);
    std::vector<double> tout(tc.raw());
    tout.insert(tout.end(), vc.raw().begin(), vc.raw().end());
    vc.Clear();
    vc.Append(tout.data(), tout.size());
    d = op.Pas * D / 100000;
    if (mc.Count() < 24) break;
  }
}
}  // namespace

}  // namespace vektrajet
