// Reading the hole description and writing the records of the hole toolpaths.
#include "toolpath/milling_holes.h"

#include <cmath>
#include <string>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet::holes {

bool ChercheCylindre(const rt::ValueCollection& geom, int numCyl, Cylindre& cyl) {
  cyl = Cylindre{};
  const long n = geom.Count();
  for (long i = 1; i <= n; i += 8) {
    if (!geom.IsText(i) && geom.Item(i) == 2) {
      ++cyl.nombre;
      if (cyl.nombre == numCyl) {
        cyl.i = i;
        cyl.numero = numCyl;
      }
    }
  }
  // The cylinder's own record must be whole: its radius is its sixth value.
  return numCyl >= 1 && cyl.i > 0 && cyl.i + 5 <= n;
}

void RefusCylindre(ModeleOperation& op, const std::string& etape) {
  const std::string absent = "CYLINDRE" + rt::Str(op.NumCyl) + " ABSENT DE LA DESCRIPTION DU TROU";
  // Past the last cylinder the record read lies beyond the description: the strategy's own
  // error, which names the missing cylinder after it.
  if (op.NumCyl >= 1) {
    EchecStrategie(op, etape, rt::ErrorDescription(rt::errSubscript) + "\r\n" + absent);
    return;
  }
  RefusStrategie(op, absent + "\r\nOpération non traitée");
}

void AjouteMarqueur(ClassGeom& cg, const rt::ValueCollection& geom) {
  cg.AddVertex(-2, geom.Item(2), geom.Item(3), geom.Item(4), geom.Item(5), 0, 0, 0);
}

void Ligne(ClassGeom& cg, double x, double y, double z) { cg.AddVertex(0, x, y, z, 0, 0, 0, 0); }

void Arc(ClassGeom& cg, double x, double y, double z, int s, double cx, double cy) {
  cg.AddVertex(s, x, y, z, 0, cx, cy, z);
}

void Helice(ClassGeom& cg, double x, double y, double z, double h, double cx, double cy) {
  cg.AddVertex(7, x, y, z, h, cx, cy, z);
}

void Suite(ClassGeom& cg) { cg.AddVertex(-3, 0, 0, 0, 0, 0, 0, 0); }

bool NiveauxFinis(double z0, double zb, double dz) {
  return dz > 0 || std::fabs(z0 - zb) < 1e-6;
}

void RefusNiveaux(ModeleOperation& op) {
  RefusStrategie(op, std::string("PROFONDEUR DE PASSE NULLE OU HAUTEUR A USINER NEGATIVE\r\n") +
                         "Opération non traitée");
}

}  // namespace vektrajet::holes
