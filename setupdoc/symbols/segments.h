#pragma once
// The symbol editor's state and its segment list: what the placement fills from the picks,
// what the builders read and write, and the creation of a symbol as one compound note of the
// drawing, its texts and the lines, arcs and circles of its own sketch. Sheet metres, radians
// counter-clockwise from the sheet's x axis. No Qt here: the window copies its boxes into
// EntreesSymbole before a build.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ClassPoint.h"
#include "setupdoc/sheets/records.h"

namespace cad {
class DrawingDoc;
class DrNote;
}

namespace mirel {

using vektrajet::ClassPoint;

struct ClassSegment {
  std::string TypeSegment;  // "L" line, "A" counter-clockwise arc, "C" circle
  ClassPoint pDeb, pFin, pCen;
  int Color = 0;  // index into Couleurs
  int Width = 0;  // index into Epaisseurs
};

using ListeSeg = std::vector<ClassSegment>;

// The editor state that the placement writes and the builders read.
struct EditeurSymbole {
  std::string VueCour;
  double AngSymb = 0;
  double echVue = 1;
  ClassPoint PtSymb, PtCentre;
  double decX = 0, decY = 0;
  double Rayon = 0;
  ListeSeg colSeg;
  std::int16_t EtapeSaisie = 0;
  bool AngLibre = false;
  ClassPoint PtSommet2, PtSommet3;
  ClassPoint PtAppui1, PtAppui2;
  bool ModeEdition = false;
  // What a builder asks of the invert-direction button of its tab: -1 leave, 0 hide, 1 show.
  int InverserDirVisible = -1;
  // A builder's new caption of tMessage (when tMessageChange), and its reset of cbContact.
  std::string tMessage;
  bool tMessageChange = false;
  bool ContactAZero = false;
  void Message(const std::string& m) {
    tMessage = m;
    tMessageChange = true;
  }
};

// The boxes and choices of the symbol tabs that the builders read, as the user left them.
struct EntreesSymbole {
  int onglet = 0;                 // current tab of sstabSymb
  std::string tbEchelle = "1.0";
  std::string tbSymbole = "0";
  std::array<std::string, 4> tbOrigine = {"OP", "X", "Y", "Z"};
  std::string tbNormale = "1";
  std::string tbDiam = "0";
  std::string tbAngle = "0";      // angle box of the current tab, degrees
  bool tbAngleVisible = false;    // the angle box of the current tab is shown
  int cbTechno = 0;
  int cbContact = 0;
  bool opSurfaceBrute = true;     // opSurface(0)
  bool opPosition = true;         // opMIP(0)
};

// Appends a segment to colSeg; the caller's points are copied (x and y only).
void AjouterSegment(ListeSeg& colSeg, int Color, int Width, const std::string& TypeSegment,
                    const ClassPoint& pDeb, const ClassPoint& pFin, const ClassPoint* pCen = nullptr);

// Appends a label to colAnnot when its text is not empty ("Arial", bold).
void AjouterTexte(ListeAnnot& colAnnot, const std::string& valeur, double hauteur, int couleur,
                  double x, double y, const std::string& justification);

// The symbol of colSeg and colAnnot as a compound note at PtSymb in VueCour (the current
// sheet when empty), named tag + the drawing's own name. False when nothing was made; a
// failure removes the half-built note. SetAddToDB is switched on and left on.
bool CreerSymbole(cad::DrawingDoc& dwg, const EditeurSymbole& e, const ListeAnnot& colAnnot,
                  const std::array<std::int32_t, 4>& Couleurs,
                  const std::array<std::int16_t, 4>& Epaisseurs, const std::string& tag);

// Leading number of a box's text, 0 when none.
double NombreBoite(const std::string& texte);

// A symbol note of this program: a compound note drawn with its own sketch whose name does
// not end with "<VEKOper>" (the setup sheets' notes).
bool EstNoteSymbole(const cad::DrNote& note);

// True when the name is a symbol note's of this program: "<VekORIG" or "<VekMIP1".
bool EstNomSymbole(const std::string& nom);

}  // namespace mirel
