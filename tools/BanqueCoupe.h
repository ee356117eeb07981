#pragma once
// The cutting-data bank without a window: where the bank file is, the query of the bank tab
// with its bound values, the message shown when no row matches, Taylor's law and the rounding
// of the cutting conditions. The tool dialog calls them; tests call them directly.
#include <optional>
#include <string>
#include <vector>

#include "tools/OutilLogique.h"

namespace vekoutil {

// Table CondCoupe: the columns the dialog reads by position.
enum ColonneBanque : int {
  kBCRayonBec = 3,
  kBCOperation = 17,
  kBCCondition = 18,
  kBCfChoix = 19,
  kBCfMax = 21,
  kBCfMin = 23,
  kBCVcChoix = 25,
  kBCVcMax = 26,
  kBCVcMin = 27,
  kBCapChoix = 28,
  kBCapMax = 29,
  kBCapMin = 30,
  kBCTVie = 31,
  kBCIndex = 33,
  kBCColonnes = 34,
};

// The bank file: "User\BanqueCoupe\" + nom + ".mdb" under the installation folder, else the
// default "VEKOutil\BanqueCoupe.mdb" (and `nom` becomes empty); "" when neither exists. A name
// that would leave its folder names no file.
std::string CheminBanque(const std::string& dirInstall, std::string& nom);

// What the bank tab asks for the tool on screen.
struct CritereBanque {
  std::string operation;  // "R", "M" or "F"
  int condition = 0;      // 1 good, 2 medium, 3 difficult
  std::string famille, sousFamille, typePlaquette;
  double diametre = 0;        // value of the diameter box
  std::string dimPlaquette;   // insert-size text as typed
};

// The SELECT of AffBC and its bound values: equalities without case, 'G*' as LIKE 'G%', the
// diameter bound as FormatNombre reads it. An insert-size text that starts with a positive
// number but is not a plain number ("12,7") raises 13, as the bank rejects it.
std::string SqlBanque(const CritereBanque& c, std::vector<ValeurLiee>& valeurs);
// The SELECT of RelireBC: the row of one Index (bound).
std::string SqlRelireBanque();

// The text of tBCvide when no row matches.
std::string MessageBanqueVide(const std::string& famille, const std::string& sousFamille,
                              const std::string& typePlaquette, const std::string& dimPlaquette);

// Rounding of the cutting conditions: k decimals, halves to the even neighbour.
double ArrondiPair(double x, int k);

// Taylor's law T = T0 (Vc / Vc0)^k, k < 0. The default exponent of a tool material (0 to 3)
// for the milling column (fam "F") or the other one; a nature outside 0..3 raises 9.
double ExposantTaylor(int nature, const std::string& fam);
// The whole cutting speed for the life t1 and the whole life for the speed vc1 (value + 0.5,
// truncated); none when the inputs give no point. An overflow raises 6.
std::optional<double> VitesseTaylor(double vc0, double t0, double t1, double k);
std::optional<double> DureeVieTaylor(double vc0, double t0, double vc1, double k);

}  // namespace vekoutil
