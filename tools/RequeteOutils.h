#pragma once
// The query dialog's rule without a window: the user's entries become the condition text that
// the dialog hands back in `Requete`, and the structured criterion that the library query binds.
#include <array>
#include <string>

#include "tools/OutilLogique.h"

namespace vekoutil {

// The insert shapes the dialog offers, in their fixed order.
extern const char* const kLettresPlaquette[9];

// The dialog's boxes and buttons as the user left them; rows: 0 Diamètre, 1 Longueur Utile,
// 2 Dimension Plaquette, 3 Section du Corps.
struct SaisieRequete {
  std::string designation, reference;  // Text1, Text2
  std::array<std::string, 4> min, max;
  std::array<std::string, 4> opMin{"<=", "<=", "<=", "<="}, opMax{"<=", "<=", "<=", "<="};
  std::array<int, 9> choix{};  // 1 when the shape of kLettresPlaquette is chosen
};

struct ResultatRequete {
  std::string message;  // the failing limit check, "" when the entries pass
  std::string texte;    // the condition text, each condition beginning with " and "
  RequeteBiblio critere;
};

// A row whose upper value is below its lower one refuses (the last such row names the message);
// otherwise the text and the criterion, numbers read as the check reads them.
ResultatRequete ConstruitRequete(const SaisieRequete& s);

}  // namespace vekoutil
