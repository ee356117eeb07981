#pragma once
// The milling control's layout by operation type: passes picture key, visible fields, diameter
// label, passes display and raw-stock icon stem. No Qt, so the picture generator and the tests
// form the same keys as the control.

#include <string>
#include <vector>

namespace vek {

// Visibility of fields 1 to 7 for one type: hidden, shown, shown on a blind shape only, shown on
// a through shape only.
enum Vis : char { N = 0, O = 1, B = 2, D = 3 };

struct Disposition {
  std::string cle;     // picture key, suffix included
  Vis champs[8];       // index 1..7 used
  bool diametre;       // tDiamTrou shown
  bool passes;         // AffPasses
  const char* cleExt;  // CleExtBrut
};

// The layout table of the operation types; false for a code outside the vocabulary.
bool DispositionDuType(int t, bool debouchant, int attr, Disposition& d);

// Which of the nine fields a type shows (field 0, the safety height, always; field 3 never on a
// through shape; field 8 not for spotting and chamfering). The picture of the type numbers the
// same fields.
void ChampsVisibles(int t, bool debouchant, const Disposition& d, bool vis[9]);

// Where the nine fields sit around the passes picture (left, top in twips inside the passes
// panel), and where the two pictures lie in it.
inline constexpr int kPosChamps[9][2] = {{3360, 240},  {3360, 1200}, {3360, 1920},
                                         {3360, 2400}, {3360, 3600}, {120, 1440},
                                         {120, 2280},  {3360, 4200}, {120, 3000}};
inline constexpr int kPosOutil[4] = {840, 0, 2445, 1845};
inline constexpr int kPosPasses[4] = {840, 1845, 2445, 2790};

// The caption each field carries when the control is created: its callout number's line in the
// legend, and the name a refusal gives the box.
const char* LegendeChamp(int i);
// "case 2 « Profondeur maxi des passes »": how a message names field i of the operation tab.
std::string CaseChamp(int i);
// The lead-in distances and the sweep angle, marked by letters: A, D, R, B.
const char* LegendeAccostage(char marque);
std::string CaseAccostage(char marque);

// One lead-in item: its text and which distances it shows (A approach, R retract, O overlap).
struct Item {
  const char* texte;
  const char* marques;
};
bool Marque(const Item& it, char c);

// The lead-in list of an operation type (and of a closed or open profile for the types that
// tell them apart), with what the panel shows beside it. Its pictures are the stem followed by
// the item's index.
struct ListeAccostage {
  std::vector<Item> items;
  std::string prefixe;  // the pictures' name stem
  bool recouvre = false, panneau = true, large = true, listes = true;
  bool sansAccostage = false;  // the type has no lead-in: its code is -1
  bool quatreEnZero = false;   // code 4 (open profiles' arc) reads as the first entry
};
ListeAccostage ListePour(int t, short ferme, short balayage);

// Every code of the table.
inline constexpr int kTypesFraisage[] = {10, 11, 12, 15, 16, 20, 21, 22, 23, 25, 30, 31, 40,
                                         41, 42, 43, 44, 45, 51, 55, 60, 61, 62, 64, 65, 70,
                                         71, 72, 73, 74, 75, 80, 84, 85};

}  // namespace vek
