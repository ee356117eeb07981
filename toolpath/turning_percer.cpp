// Axial drilling on a lathe: a straight feed into a hole on the axis, parallel to it or across
// it, with optional pecking, and back to the start point. Written in machine coordinates (ZX
// form: x radius, z axial).
#include <cmath>

#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/milling_holes.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

namespace {

void ZXPt(ClassGeom& cg, double x, double z) { cg.AddVertex(0, x, 0, z, 0, 0, 0, 0); }

}  // namespace

void ClassTraj::TPercer(ModeleOperation& op, const rt::Values& geom, double zCompMax,
                        ModeleOutil& out) {
  RunStrategy(op, "Tracé de la trajectoire de perçage", [&] {
    const int type = op.Typoper;
    const double D = out.Diametre;
    const double D2 = out.diam2;
    double A = out.AnglePointe;

    // Point of the tool: axial length of the cone from D2 to D.
    double hP = 0;
    const double r = static_cast<double>(rt::CLng(A) % 180);
    if (r >= 1e-6 && std::fabs(180 - r) >= 1e-6) {
      const double tg = std::tan(A * kPi / 360);
      // Between 180 and 360 degrees the cone would point backward: the length would come out
      // negative and the hole short of its depth.
      if (tg < 0)
        Refuse("Angle de pointe de l'outil de " + rt::TexteNombre(out.AnglePointe) +
               "° : au-delà de 180° la pointe serait creuse. Corriger l'angle de pointe de "
               "l'outil.");
      hP = rt::Div(D - D2, 2 * tg);
      A = A * kPi / 180;
    } else {
      hP = 0;
      A = 0;
    }

    double zF = 0;
    if (type == 180) {
      zF = (op.Profondeur + hP + op.Depasse) / 1000;
    } else if (type == 170) {
      zF = Val(geom, 13);
    } else {
      zF = (op.ProfFilet - op.SurepZ + hP + op.Depasse) / 1000;
    }

    double rA = 0, rC = 0, zS = 0, zE = 0;
    double kind = 0;
    if (type == 104) {
      zS = (op.GardeZ + zCompMax) / 1000;
      zE = (op.SurepZ + zCompMax - out.LongUtil) / 1000;
    } else if (type == 105) {
      kind = Val(geom, 3);
      if (kind == 0) {
        zS = zCompMax / 1000;
      } else if (kind == 105) {
        const double x = Val(geom, 10), y = Val(geom, 11);
        rA = rC = std::sqrt(x * x + y * y);
        zS = Val(geom, 12);
      } else {
        zS = Val(geom, 12);
      }
      zE = A == 0 ? zS : zS - rt::Div(op.Diam, 2000 * std::tan(A / 2));
      zS = zS + op.GardeZ / 1000;
    } else {
      kind = Val(geom, 3);
      const double x = Val(geom, 10), y = Val(geom, 11), z = Val(geom, 12);
      if (kind == 103) {
        zE = z - zF;
        zS = z + op.GardeZ / 1000;
      } else if (kind == 105) {
        rA = rC = std::sqrt(x * x + y * y);
        zE = z - zF;
        zS = z + op.GardeZ / 1000;
      } else if (kind == 106) {
        rC = x - zF;
        rA = x + op.GardeZ / 1000;
        zS = zE = z;
      } else {
        // Without a hole kind there is no position: every point would lie at the origin.
        Refuse("L'entité n'est pas un trou sur l'axe, parallèle à l'axe ou radial : "
               "sélectionner un tel trou pour ce perçage.");
      }
    }
    const bool alongZ = kind == 103 || kind == 105;
    // As in milling, the flutes must reach from where the drill enters the hole (its clearance
    // in front of the start) to its tip: past them the body is fed into the bar and the chips
    // stay packed in the hole. Pecking changes nothing of that.
    if (alongZ && type >= 140) {
      const double profondeur = (zS - zE) * 1000 - op.GardeZ;
      if (out.LongUtil > 0 && profondeur > out.LongUtil + 1e-6) {
        holes::RefusTrouTropProfond(op, profondeur, out.LongUtil, Val(geom, 5) == 1, true);
        return;
      }
      // The control feeds the drill down by the operation's depth of pass, or down to the
      // bottom in one feed where it gives none: deeper than the tool's own maximum depth of pass,
      // the chips pack in the hole. Said; the toolpath stands.
      const double passe = op.Passe > 0 ? op.Passe : profondeur;
      if (type < 150 && out.ApMaxi > 0 && profondeur > out.ApMaxi + 1e-6 && passe > out.ApMaxi + 1e-6) {
        auto t = [](double v) { return rt::TexteNombre(v); };
        rt::MsgBox("OPERATION " + op.NomEU + " " + op.NomOper + " : TROU PLUS PROFOND QUE LA PASSE DE L'OUTIL\r\n"
                   "Profondeur : " + t(profondeur) + " mm (de l'entrée du trou à la pointe de l'outil)\r\n"
                   "Profondeur de passe maxi de l'outil : " + t(out.ApMaxi) + " mm\r\n" +
                   (op.Passe > 0 ? "Le perçage descend par passes de " + t(op.Passe) + " mm"
                                 : std::string("Le perçage descend en une seule passe")) +
                   " : choisir un perçage débourrage ou brise-copeaux, de " + t(out.ApMaxi) +
                   " mm de passe au plus",
                   rt::vbExclamation, "AVERTISSEMENT ARDEL");
      }
    }

    ClassGeom cg[2];
    for (ClassGeom& g : cg) {
      g.AddVertex(-2, 0, 0, 0, 0, 0, 0, 0);
      ZXPt(g, rA, zS);
      if (type == 142 || type == 143) {
        const double DP = op.DerPasse / 1000;
        const double P = op.Passe / 1000;
        const double travel = alongZ ? zS - zE : rA - rC;
        const double L = travel - DP;
        const double q = rt::Div(L, P);
        const double w = rt::Fix(q);
        std::int16_t n = rt::CInt(q - w < 0.1 ? w : w + 1);
        if (n == 0) n = 1;
        const double step = L / n;
        if (DP == 0) n = n - 1;
        double x = rA, z = zS;
        for (int k = 1; k <= n; ++k) {
          if (alongZ) {
            z -= step;
          } else {
            x -= step;
          }
          ZXPt(g, x, z);
          if (type == 143) ZXPt(g, rA, zS);
        }
      }
      ZXPt(g, rC, zE);
      ZXPt(g, rA, zS);
    }

    auto wire1 = std::make_shared<LintraWire>();
    if (!CreeWire(cg[0], *wire1)) WireFailed();
    op.FilTrajet = NewPath(wire1);
    auto wire2 = std::make_shared<LintraWire>();
    if (!CreeWire(cg[1], *wire2)) WireFailed();
    op.FilTrajet2 = NewPath(wire2);
    rt::ValueCollection& c1 = rt::Obj(op.colTrajet);
    rt::ValueCollection& c2 = rt::Obj(op.colTrajet2);
    const rt::ValueCollection& v = rt::Obj(cg[0].colGeom);
    for (long i = 1; i <= v.Count(); ++i) {
      c1.Add(v.Item(i));
      c2.Add(v.Item(i));
    }
  });
}

}  // namespace vektrajet
