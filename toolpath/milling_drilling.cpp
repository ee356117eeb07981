// Drilling: spotting, drilling, pecking, reaming, counterboring and tapping by straight moves
// along the hole axis.
#include <cmath>
#include <string>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/milling_holes.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

namespace {
constexpr const char* kEtapePercer = "Tracé de la trajectoire du trou";

bool TypePointage(int typoper) { return typoper == 30 || typoper == 31 || typoper == 51; }
}  // namespace

void holes::RefusTrouTropProfond(ModeleOperation& op, double profondeur, double longUtil, bool debouchant,
                                 bool tour) {
  auto t = [](double v) { return rt::TexteNombre(v); };
  RefusStrategie(op, "TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non traitée\r\nProfondeur : " +
                         t(profondeur) + " mm (de l'entrée du trou à la pointe de l'outil)\r\nLongueur utile de l'outil : " +
                         t(longUtil) + " mm\r\nChoisir un outil dont la longueur utile atteint " + t(profondeur) + " mm" +
                         (!debouchant ? ""
                          : tour      ? ", ou percer le trou en partie depuis l'autre bout de la pièce, dans une autre phase"
                                      : ", ou percer le trou en partie par l'autre face, dans une autre phase"));
}

void ClassTraj::Percer(ModeleOperation& op, const rt::Values& geom, double diam2,
                       double anglePointe, double longUtil) {
  try {
    const rt::ValueCollection& g = rt::Obj(geom);
    const int typoper = op.Typoper;
    double xc = 0, yc = 0;
    long i = 0;
    bool derniere = true, surPlat = false;
    if (typoper == 72 || typoper == 73) {
      // Counterbore on a circular outline: its axis is the outline's centre.
      ClassGeom cgeo;
      for (long k = 1; k <= g.Count(); ++k) cgeo.Add(g.Item(k));
      ClassPoint centre;
      if (!cgeo.ChercheCentre(centre)) {
        // An open outline has no centre: the axis would fall on the origin.
        RefusStrategie(op, std::string("PROFIL NON FERME : CENTRE INTROUVABLE\r\n") +
                               "Opération non traitée");
        return;
      }
      xc = centre.x;
      yc = centre.y;
      i = 9;
    } else {
      holes::Cylindre cyl;
      if (!holes::ChercheCylindre(g, op.NumCyl, cyl)) {
        holes::RefusCylindre(op, kEtapePercer);
        return;
      }
      xc = g.Item(10);
      yc = g.Item(11);
      i = cyl.i;
      derniere = cyl.numero == cyl.nombre;
      // What closes the cylinder below: a flat floor or shoulder, or a narrower cylinder.
      if (cyl.i + 13 <= g.Count() && !g.IsText(cyl.i + 8)) {
        const double suivant = g.Item(cyl.i + 8);
        surPlat = suivant == 3 || (suivant == 2 && g.Item(cyl.i + 13) < g.Item(cyl.i + 5) - 1e-9);
      }
    }

    // Axial length of the cone between the tip diameter and the hole diameter.
    double L = 0;
    if (anglePointe >= 1e-6)
      L = rt::Div(op.Diam - diam2, 2000 * std::tan(anglePointe * kPi / 360));

    const bool debouchant = g.Item(5) == 1;
    double zs = 0, zb = 0;
    if (TypePointage(typoper)) {
      // Spotting and plunge chamfering work from the top edge when the description has one.
      if (i > 8 && g.Item(i - 8) == 4) i -= 8;
      const double z = g.Item(i + 3);
      zs = z + op.GardeZ / 1000;
      zb = debouchant ? z - L - op.Depasse / 1000 : z - L + op.SurepZ / 1000;
    } else {
      const double z = g.Item(i + 3);
      const double H = g.Item(i + 4);
      zs = z - H + op.Profondeur / 1000 + op.GardeZ / 1000;
      // The hole opens below its last cylinder only: a cylinder above a shoulder or a flat
      // floor is closed by material, where a pointed tool's tip stops (the flat keeps the
      // cone the point leaves) and no overrun goes.
      if (debouchant && derniere)
        zb = z - H - L - op.Depasse / 1000;
      else
        zb = z - H - (surPlat ? 0 : L) + op.SurepZ / 1000;
    }

    // The flutes must reach from where the tool enters the hole (its clearance below the
    // start) down to its tip: the body above them would be fed into the material, and the
    // chips packed in a hole they cannot leave. Pecking changes nothing of that.
    const double profondeur = (zs - op.GardeZ / 1000 - zb) * 1000;
    if (longUtil > 0 && profondeur > longUtil + 1e-6) {
      holes::RefusTrouTropProfond(op, profondeur, longUtil, debouchant);
      return;
    }

    ClassGeom trajet;
    holes::AjouteMarqueur(trajet, g);
    holes::Ligne(trajet, xc, yc, zs);

    if (typoper == 42 || typoper == 43) {
      const double d = op.DerPasse / 1000;
      double p = op.Passe / 1000;
      const double P = zs - zb - d;
      const double q = rt::Div(P, p);
      double n = rt::Fix(q);
      if (q - n >= 0.1) n += 1;
      if (n == 0) n = 1;
      p = rt::Div(P, n);
      int nb = rt::CInt(n);
      if (d == 0) --nb;
      double z = zs;
      for (int k = 1; k <= nb; ++k) {
        z -= p;
        holes::Ligne(trajet, xc, yc, z);
        if (typoper == 43) holes::Ligne(trajet, xc, yc, zs);
      }
    }

    holes::Ligne(trajet, xc, yc, zb);
    holes::Ligne(trajet, xc, yc, zs);

    if (!StockerTrajetUnique(op, trajet)) EchecStrategie(op, kEtapePercer, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtapePercer, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtapePercer, e.what());
  }
}

}  // namespace vektrajet
