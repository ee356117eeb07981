#pragma once
// The rows of the holder's dimension boxes over the drawing, in twips from the drawing's top:
// each part takes two rows 360 apart, a following part starts 480 below the other's lower row,
// the body row comes last. The attachment, when there is one, takes the first rows.
#include <string>

namespace vekoutil {

struct RangsPorteOutil {
  bool attache = false, adapt = false;  // parts shown
  int attache1 = 2640, attache2 = 3000;  // the attachment never moves
  int adapt1 = 0, adapt2 = 0;            // 0 when hidden
  int corps = 2640;
};

// a: the adapter's option ("0", "1", "2"); b: the attachment's.
inline RangsPorteOutil RangsAttachement(const std::string& a, const std::string& b) {
  constexpr int kPremier = 2640, kDansPartie = 360, kEntreParties = 480;
  RangsPorteOutil r;
  r.attache = b != "0";
  r.adapt = a != "0";
  int haut = kPremier;
  if (r.attache) haut = r.attache2 + kEntreParties;
  if (r.adapt) {
    r.adapt1 = haut;
    r.adapt2 = haut + kDansPartie;
    haut = r.adapt2 + kEntreParties;
  }
  r.corps = haut;
  return r;
}

}  // namespace vekoutil
