#pragma once
// The turning control's operation picture and field layout as a pure function of its state:
// the picture key, which fields show and where, the tool picture's place and the pass label's.
// No Qt, so the picture generator and the tests form the same keys as the control.

#include <string>
#include <vector>

namespace vek {

struct EtatDessin {
  int NumOp = 0;
  std::string Profil;
  std::string Variante;
  bool premier = false;  // SensCourant is the first key offered
  bool second = false;   // SensCourant is the second key offered
  std::string sensFilet; // text of the hidden direction box
  bool listeFilets = false;  // the thread list is shown
  double topOutil = 0;   // current top of the inside tool picture
};

struct PlaceChamp {
  int left = 0, top = 0;
  bool visible = false;
};

struct MiseEnPage {
  std::string cle;
  bool definie = true;  // a layout exists for the type and side
  double outilLeft = 0, outilTop = 0;  // 0 leaves the coordinate unchanged
  bool passes = false;  // types 101 and 102: the pass label shows
  int passLeft = 0, passTop = 0;
  PlaceChamp champs[8];
};

MiseEnPage MiseEnPageTournage(const EtatDessin& e);

// The caption of field i (its tooltip and its line in the legend) for an operation type, its
// sub-kind ti(7) and whether the stock's diameter is known: the meaning of a field changes with
// the type (field 0 is the total thickness of a longitudinal turning, the approach radius of a
// facing without stock...).
const char* LegendeChampTour(int type, int sousType, bool brut, int i);
// "case 2 « Profondeur de Passe » de l'onglet OPERATION": how a message names field i.
std::string CaseChampTour(int type, int sousType, bool brut, int i);
// The boxes beside the picture, marked by letters: X and Z the safety clearances, P the pitch;
// and the thread's passes, captioned on the thread's detail page.
inline constexpr const char* kLegendeXsecu = "Dégagement Radial de Sécurité";
inline constexpr const char* kLegendeZsecu = "Dégagement Axial de Sécurité";
inline constexpr const char* kLegendePas = "Pas du Filetage";
inline constexpr const char* kLegendeNbPasses = "Nombre de Passes";

}  // namespace vek
