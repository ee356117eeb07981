#pragma once
// A milling tool as it stands in the spindle: what the checks and the proposals hold against the
// part and the stock, not only its cutting end.
//
// From the tip up: the flutes (the tool's radius, up to its useful length `LongUtil`), the body
// (`DiamCorps`, else the diameter, up to the length out of the holder: `LongOutil`, else
// `LongTotale`, else `LongUtil`, as the tool dialog shows it), then the adapter (its lower element
// `AdaptD2`/`AdaptL2`, then `AdaptD1`/`AdaptL1`) and the attachment (`AttacheD2`/`AttacheL2`, the
// holder's nose, then `AttacheD1`/`AttacheL1`), as the tool dialog draws them, the tip at the
// bottom. The last piece stands up to the spindle: it is held as going up for ever.
//
// A tool whose record carries no adapter nor attachment is held in a holder of the shipped
// library's own pattern: a nose of the tool's diameter + 6 mm for 60 mm, then Ø63. A tool that
// gives none of its lengths is known only by its cutting end: its flutes go up for ever and no
// holder is held (`longueursConnues` false).

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/modele.h"
#include "runtime/numtext.h"

namespace nc {

struct TronconOutil {
  enum Genre { Goujures, Corps, Adaptateur, Attachement, PorteDefaut };
  Genre genre = Goujures;
  double bas = 0;   // mm above the tip where it starts
  double haut = 0;  // where it ends (infinity for the last)
  double rayon = 0; // mm
};

struct OutilTenu {
  std::vector<TronconOutil> troncons;  // from the tip up, one above the other
  bool longueursConnues = false;
  bool porteDefaut = false;            // the holder is the default pattern, not the tool's own

  double LongueurUtile() const {
    return troncons.empty() ? 0 : troncons.front().haut;
  }
  // The length of the tool out of the holder: where the first piece wider or other than the
  // tool itself (adapter, attachment) starts.
  double HorsBroche() const {
    for (const auto& t : troncons)
      if (t.genre != TronconOutil::Goujures && t.genre != TronconOutil::Corps) return t.bas;
    return std::numeric_limits<double>::infinity();
  }
  // The lowest height above the tip at which the held tool is wider than `r` (mm); infinity when
  // it never is. Below its flutes' radius that is the tip (0): the cutting end's own shape is the
  // tool's end's business.
  double BasAuRayon(double r) const {
    for (const auto& t : troncons)
      if (t.rayon > r) return t.bas;
    return std::numeric_limits<double>::infinity();
  }
  // The piece standing at height h above the tip (the last when above them all).
  const TronconOutil* A(double h) const {
    for (const auto& t : troncons)
      if (h < t.haut) return &t;
    return troncons.empty() ? nullptr : &troncons.back();
  }
  // The lowest height above the tip at which a piece other than the flutes (the body, the
  // holder) is wider than `r`: where material at radius r from the axis stops being cut and
  // starts being rubbed or struck.
  double BasNonCoupantAuRayon(double r) const {
    for (const auto& t : troncons)
      if (t.genre != TronconOutil::Goujures && t.rayon > r) return t.bas;
    return std::numeric_limits<double>::infinity();
  }
};

// The length of the tool out of the holder as the tool dialog gives it (0: unknown).
inline double LongueurHorsBroche(const ModeleOutil& o) {
  if (o.LongOutil > 0) return o.LongOutil;
  if (o.LongTotale > 0) return o.LongTotale;
  return o.LongUtil > 0 ? o.LongUtil : 0;
}

// A copy of a tool is the same tool in the same holder: its lengths out of the holder, its body,
// its adapter and attachment go with it, or the checks would hold the copy as it is not held (its
// holder's nose at the top of its flutes) and the proposals would not know how deep it reaches.
inline void CopierTenue(ModeleOutil& d, const ModeleOutil& s) {
  d.LongOutil = s.LongOutil, d.LongTotale = s.LongTotale, d.DiamCorps = s.DiamCorps, d.HauteurCorps = s.HauteurCorps;
  d.Tirette = s.Tirette;
  d.Adaptateur1 = s.Adaptateur1, d.Adaptateur2 = s.Adaptateur2, d.OptAdapt = s.OptAdapt;
  d.AdaptD1 = s.AdaptD1, d.AdaptL1 = s.AdaptL1, d.AdaptD2 = s.AdaptD2, d.AdaptL2 = s.AdaptL2;
  d.Attachement = s.Attachement, d.OptAttache = s.OptAttache;
  d.AttacheD1 = s.AttacheD1, d.AttacheL1 = s.AttacheL1, d.AttacheD2 = s.AttacheD2, d.AttacheL2 = s.AttacheL2;
}

// The default holder: the shipped library's nose of the tool's diameter + 6 mm, 60 long, then Ø63.
constexpr double kNezDefautSurDiametre = 6.0, kNezDefautLongueur = 60.0, kPorteDefautDiametre = 63.0;

inline OutilTenu OutilTenuDe(const ModeleOutil& o) {
  OutilTenu t;
  const double r = std::max(0.0, o.Diametre / 2);
  const double inf = std::numeric_limits<double>::infinity();
  const double utile = o.LongUtil > 0 ? o.LongUtil : 0;
  const double hors = LongueurHorsBroche(o);
  if (!(utile > 0) && !(hors > 0)) {
    t.troncons.push_back({TronconOutil::Goujures, 0, inf, r});
    return t;
  }
  t.longueursConnues = true;
  const double goujures = utile > 0 ? utile : hors;
  const double sortie = std::max(goujures, hors);
  t.troncons.push_back({TronconOutil::Goujures, 0, goujures, r});
  const double corps = o.DiamCorps > 0 ? o.DiamCorps / 2 : r;
  if (sortie > goujures) t.troncons.push_back({TronconOutil::Corps, goujures, sortie, corps});
  double h = sortie;
  auto ajouter = [&](TronconOutil::Genre g, double d, double l) {
    if (!(d > 0) || !(l > 0)) return;
    t.troncons.push_back({g, h, h + l, d / 2});
    h += l;
  };
  const bool adaptateur = o.OptAdapt != 0 && ((o.AdaptD1 > 0 && o.AdaptL1 > 0) || (o.AdaptD2 > 0 && o.AdaptL2 > 0));
  const bool attache = o.OptAttache != 0 && ((o.AttacheD1 > 0 && o.AttacheL1 > 0) || (o.AttacheD2 > 0 && o.AttacheL2 > 0));
  if (adaptateur) {
    ajouter(TronconOutil::Adaptateur, o.AdaptD2, o.AdaptL2);
    ajouter(TronconOutil::Adaptateur, o.AdaptD1, o.AdaptL1);
  }
  if (attache) {
    ajouter(TronconOutil::Attachement, o.AttacheD2, o.AttacheL2);
    ajouter(TronconOutil::Attachement, o.AttacheD1, o.AttacheL1);
  }
  if (!adaptateur && !attache) {
    t.porteDefaut = true;
    ajouter(TronconOutil::PorteDefaut, 2 * r + kNezDefautSurDiametre, kNezDefautLongueur);
    ajouter(TronconOutil::PorteDefaut, kPorteDefautDiametre, 1);
  }
  // The spindle side of the last piece goes on up.
  t.troncons.back().haut = inf;
  return t;
}

// What a refusal calls the piece: "le corps de l'outil", "le nez du porte-outil (Ø16)" …
inline std::string NomTroncon(const OutilTenu& t, const TronconOutil& p) {
  auto diam = [&] {
    return "Ø" + rt::TexteNombre(2 * p.rayon);
  };
  switch (p.genre) {
    case TronconOutil::Goujures:
      return "la partie coupante de l'outil";
    case TronconOutil::Corps:
      return "le corps de l'outil (" + diam() + ")";
    case TronconOutil::Adaptateur:
      return "l'adaptateur (" + diam() + ")";
    case TronconOutil::Attachement:
    case TronconOutil::PorteDefaut: {
      // The holder's first piece above the tool is its nose.
      const bool nez = &p != &t.troncons.front() && (&p)[-1].genre != p.genre;
      return std::string(nez ? "le nez du porte-outil" : "le porte-outil") + " (" + diam() + ")" +
             (t.porteDefaut ? ", porte-outil par défaut" : "");
    }
  }
  return {};
}

}  // namespace nc
