/*
 * Locates the cutting-data bank, builds the bound query on its CondCoupe table and applies
 * Taylor's law to speeds and tool lives. SqlBanque adds each question mark together with its
 * value, so the text and the vector must be used as a pair, in that order. ExposantTaylor supplies
 * the exponent that VitesseTaylor and DureeVieTaylor expect, and these two undo each other apart
 * from the rounding to whole numbers.
 */
#include "tools/BanqueCoupe.h"

#include <cfenv>
#include <cmath>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"

namespace vekoutil {

std::string CheminBanque(const std::string& dirInstall, std::string& nom) {
  if (!nom.empty() && NomSansChemin(nom)) {
    const std::string p = dirInstall + "User\\BanqueCoupe\\" + nom + ".mdb";
    if (corvane::FichierExiste(p, 1) >= 1) return p;
  }
  nom.clear();
  const std::string d = dirInstall + "VEKOutil\\BanqueCoupe.mdb";
  return corvane::FichierExiste(d, 1) >= 1 ? d : std::string();
}

namespace {

ValeurLiee Texte(const std::string& s) { return ValeurLiee{true, s, 0}; }
ValeurLiee Nombre(double d) { return ValeurLiee{false, {}, d}; }

bool Tournage(const std::string& famille) { return famille == "TE" || famille == "TI"; }

}  // namespace

std::string SqlBanque(const CritereBanque& c, std::vector<ValeurLiee>& v) {
  v.clear();
  std::string sql =
      "SELECT * FROM CondCoupe WHERE Operation = ? COLLATE NOCASE AND (ConditionTravail = ? OR ConditionTravail = 0)";
  v.push_back(Texte(c.operation));
  v.push_back(Nombre(c.condition));
  if (!c.famille.empty()) {
    sql += " AND Famille = ? COLLATE NOCASE";
    v.push_back(Texte(c.famille));
  }
  // Turning families ignore the diameter and take at most one filter from the chain below, the
  // first that fits.
  if (!Tournage(c.famille)) {
    if (!c.sousFamille.empty()) {
      sql += " AND (SousFamille = ? COLLATE NOCASE OR SousFamille = '')";
      v.push_back(Texte(c.sousFamille));
    }
    if (c.diametre > 0) {
      // The bound diameter is the one the query text of the original carried.
      const double d = rt::Val(corvane::FormatNombre(c.diametre));
      // The lower end is excluded and the upper one included, so a diameter of 10 matches a row
      // from 6 to 10 but not one from 10 to 16. A row with both ends at 0 suits any diameter.
      sql += " AND ((DimMini = 0 AND DimMaxi = 0) OR (DimMini < ? AND DimMaxi >= ?))";
      v.push_back(Nombre(d));
      v.push_back(Nombre(d));
    }
  } else if (!c.sousFamille.empty() && c.sousFamille[0] == 'G') {
    sql += " AND SousFamille LIKE 'G%'";
  } else if (c.sousFamille == "TR" || c.sousFamille == "FI") {
    sql += " AND SousFamille = ? COLLATE NOCASE";
    v.push_back(Texte(c.sousFamille));
  } else if (!c.typePlaquette.empty()) {
    sql += " AND Plaquette = ? COLLATE NOCASE";
    v.push_back(Texte(c.typePlaquette));
  }
  if (rt::Val(c.dimPlaquette) > 0) {
    double dim = 0;
    if (!rt::ParseNumber(c.dimPlaquette, dim)) rt::Raise(rt::errTypeMismatch);
    sql += " AND (DimPlaquette = ? OR DimPlaquette = 0)";
    v.push_back(Nombre(dim));
  }
  return sql;
}

std::string SqlRelireBanque() { return "SELECT * FROM CondCoupe WHERE \"Index\" = ?"; }

std::string MessageBanqueVide(const std::string& famille, const std::string& sousFamille,
                              const std::string& typePlaquette, const std::string& dimPlaquette) {
  const std::string outil = "Aucune condition de coupe disponible pour cet outil";
  if (!Tournage(famille)) return outil;
  if ((!sousFamille.empty() && sousFamille[0] == 'G') || sousFamille == "TR" || sousFamille == "BUTE") return outil;
  if (rt::Val(dimPlaquette) > 0)
    return "Aucune condition de coupe disponible pour une plaquette " + typePlaquette + " " + dimPlaquette;
  return outil;
}

// nearbyint obeys the current rounding mode, hence the switch to nearest around it. With k = 2,
// 0.125 becomes 12.5, then 12, then 0.12, while 0.375 ends as 0.38.
double ArrondiPair(double x, int k) {
  const double e = std::pow(10.0, k);
  const int avant = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(rt::Checked(x * e)) / e;
  std::fesetround(avant);
  return r;
}

// Natures 0 and 3 give 0, for which both functions below return no value.
double ExposantTaylor(int nature, const std::string& fam) {
  static const double kF[4] = {0, -2.5, -2, 0}, kAutre[4] = {0, -7, -4, 0};
  if (nature < 0 || nature > 3) rt::Raise(rt::errSubscript);
  return fam == "F" ? kF[nature] : kAutre[nature];
}

// With vc0 = 200, t0 = 15, t1 = 60 and k = -2, the ratio 4 raised to -0.5 is 0.5, so the speed is
// 100. DureeVieTaylor turns that 100 back into 60.
std::optional<double> VitesseTaylor(double vc0, double t0, double t1, double k) {
  if (k >= 0 || t0 <= 0 || t1 <= 0) return std::nullopt;
  const double vc1 = rt::Checked(vc0 * std::pow(rt::Div(t1, t0), rt::Div(1.0, k)));
  return std::trunc(rt::Checked(vc1 + 0.5));
}

std::optional<double> DureeVieTaylor(double vc0, double t0, double vc1, double k) {
  if (k >= 0 || t0 <= 0 || vc1 <= 0 || vc0 <= 0) return std::nullopt;
  const double t1 = rt::Checked(t0 * std::pow(rt::Div(vc1, vc0), k));
  return std::trunc(rt::Checked(t1 + 0.5));
}

}  // namespace vekoutil
