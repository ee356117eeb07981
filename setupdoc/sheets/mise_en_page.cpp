#include "setupdoc/sheets/mise_en_page.h"

#include <algorithm>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "setupdoc/sheets/annotations.h"
#include "setupdoc/sheets/feuilles.h"

namespace mirel {

namespace {

enum class Variante { Phase, Outil, Operation };

double PlusBas(const ClassDoc& d) { return std::min(d.YminItem, d.YminSousItem); }

bool OuvrirFeuille(MirelEtat& etat, ClassDoc& doc, std::vector<ClassPage>& pages, Variante v) {
  if (!NouvelleFeuille(etat, pages, doc)) return false;
  cad::DrawingDoc& dwg = rt::Obj(etat.DwgDoc);
  if (v == Variante::Phase && etat.Revision() >= 12) rt::Obj(dwg.GetCurrentSheet()).SetStoredFlag(true);
  dwg.EditTemplate();
  EcrireAnnotations(etat, "PAGE", doc);
  if (v != Variante::Phase) doc.YsousItem = doc.Yitem - doc.YdebSousItem;
  return true;
}

// Heights are sums of millimetre values read as metres: a slot that ends exactly on the margin
// fits.
constexpr double kTolMarge = 1e-9;

// Items in slots: the next element starts at the first slot boundary below what was written.
// False when that slot would reach below the bottom margin: the element needs a new sheet.
// (The count per sheet alone cannot tell, since the tool and operation counts start again for
// each phase or tool while the sheet goes on.)
bool Creneaux(ClassDoc& d, int& compteur, bool descendre) {
  const double bas = PlusBas(d);
  if (descendre) d.Yitem -= d.HautItem;
  while (bas < d.Yitem && d.Yitem > 0) {
    d.Yitem -= d.HautItem;
    ++compteur;
  }
  return d.Yitem - d.HautItem >= d.MargeItem - kTolMarge;
}

}  // namespace

void LireEntete(const ClassAnnot& e, ClassDoc& d) {
  d.Item = e.TypeNote;
  d.LargPage = e.Longueur != 0 ? e.Longueur : 0.21;
  d.HautPage = e.Hauteur != 0 ? e.Hauteur : 0.297;
  d.YdebItem = e.x;
  d.YdebSousItem = e.Y;
  d.MargeItem = e.MargeItem;
  d.MargeSousItem = e.MargeSousItem;
  d.nbPhPage = d.nbOutPage = d.nbOpPage = 0;
  int n = 0;
  if (d.Item == "PHASE") {
    d.nbPhPage = e.Epaisseur;
    n = d.nbPhPage;
  } else if (d.Item == "OUTIL") {
    d.nbPhPage = 1;
    d.nbOutPage = e.Epaisseur;
    n = d.nbOutPage;
  } else if (d.Item == "OPERATION") {
    d.nbPhPage = 1;
    d.nbOpPage = e.Epaisseur;
    n = d.nbOpPage;
  }
  d.HautItem = n >= 1 ? (d.HautPage - d.YdebItem - d.MargeItem) / n : 0;
}

bool PlacerPhase(MirelEtat& etat, ClassDoc& d, Compteurs& c, std::vector<ClassPage>& pages) {
  ++c.phases;
  if ((d.nbPhPage > 0 && c.phases > d.nbPhPage) || (d.nbPhPage == 0 && d.Yitem <= d.MargeItem)) {
    c.phases = 1;
    return OuvrirFeuille(etat, d, pages, Variante::Phase);
  }
  if (d.nbPhPage == 0) {
    d.Yitem = PlusBas(d);
  } else if (!Creneaux(d, c.phases, true)) {
    c.phases = 1;
    return OuvrirFeuille(etat, d, pages, Variante::Phase);
  }
  return true;
}

bool PlacerOutil(MirelEtat& etat, ClassDoc& d, Compteurs& c, std::vector<ClassPage>& pages) {
  ++c.outils;
  if ((d.Item == "PHASE" && d.nbOutPage == 0 && d.YsousItem <= d.MargeSousItem) ||
      (d.Item == "OUTIL" && d.nbOutPage == 0 && d.Yitem <= d.MargeItem) ||
      (d.nbOutPage >= 1 && c.outils > d.nbOutPage)) {
    c.outils = 1;
    return OuvrirFeuille(etat, d, pages, Variante::Outil);
  }
  if (d.Item != "OUTIL") {
    if (c.outils > 1) d.YsousItem = d.YminSousItem;
  } else if (d.nbOutPage >= 1) {
    if (!Creneaux(d, c.outils, c.outils > 1)) {
      c.outils = 1;
      return OuvrirFeuille(etat, d, pages, Variante::Outil);
    }
  } else {
    d.Yitem = PlusBas(d);
  }
  return true;
}

bool PlacerOperation(MirelEtat& etat, ClassDoc& d, Compteurs& c, std::vector<ClassPage>& pages) {
  ++c.operations;
  if ((d.nbOpPage == 0 && d.Item != "OPERATION" && d.YsousItem <= d.MargeSousItem) ||
      (d.nbOpPage == 0 && d.Item == "OPERATION" && d.Yitem <= d.MargeItem) ||
      (d.nbOpPage >= 1 && c.operations > d.nbOpPage)) {
    c.operations = 1;
    return OuvrirFeuille(etat, d, pages, Variante::Operation);
  }
  if (d.Item != "OPERATION") {
    if (c.operations > 1) d.YsousItem = d.YminSousItem;
  } else if (d.nbOpPage >= 1) {
    if (!Creneaux(d, c.operations, c.operations > 1)) {
      c.operations = 1;
      return OuvrirFeuille(etat, d, pages, Variante::Operation);
    }
  } else {
    d.Yitem = PlusBas(d);
  }
  return true;
}

}  // namespace mirel
