#pragma once
// The milling control's layout by operation type: passes picture key, visible fields, diameter
// label, passes display and raw-stock icon stem. No Qt, so the picture generator and the tests
// form the same keys as the control.

#include <string>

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

// Every code of the table.
inline constexpr int kTypesFraisage[] = {10, 11, 12, 15, 16, 20, 21, 22, 23, 25, 30, 31, 40,
                                         41, 42, 43, 44, 45, 51, 55, 60, 61, 62, 64, 65, 70,
                                         71, 72, 73, 74, 75, 80, 84, 85};

}  // namespace vek
