// The tool as held along a floor's path (TenueLeLong.h).
#include "nccode/controle/TenueLeLong.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/modele.h"

namespace gouge {

namespace {
// mm: the part's surface may stand nearer than the first node of its map within it by a step
// and a half of the window's map (0.1 mm, across a node's diagonal): the held pieces are kept
// that much further off it.
constexpr double kJeuCarte = 0.15;

FormeOutil Plat(double rayon) {
  FormeOutil f;
  f.rayon = rayon;
  return f;
}

// The highest top, as the map holds it (a float), that cannot raise a piece's reach `portee`
// (its bottom `bas` over the tip): every top at or under it, less `bas`, stays within `portee`.
float SousLaPortee(double portee, double bas) {
  if (!std::isfinite(portee)) return -std::numeric_limits<float>::infinity();
  float f = static_cast<float>(portee + bas);
  while (std::isfinite(f) && !(static_cast<double>(f) - bas <= portee))
    f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}
}  // namespace

TenueLeLong::TenueLeLong(std::shared_ptr<const CartePiece> carte, const ModeleOutil& outil, BrutsPartages bruts)
    : carte_(std::move(carte)), tenu_(nc::OutilTenuDe(outil)), coupe_(OutilDe(outil)), bruts_(std::move(bruts)),
      rayon_(outil.Diametre / 2) {
  if (!bruts_) bruts_ = std::make_shared<std::vector<CarteBrut>>();
  portee_.assign(tenu_.troncons.size(), -std::numeric_limits<double>::infinity());
  arrets_.assign(tenu_.troncons.size(), 0);
}

bool TenueLeLong::Libre(double x0, double y0, double z0, double x1, double y1, double z1) {
  if (!carte_ || !tenu_.longueursConnues) return true;
  const double bas = std::min(z0, z1);
  // The cutter itself, less a touch at its side: the moves that join what is kept run where no
  // strategy held it off the part (a finishing along a wall touches it). Under it, no more than
  // a graze the coding's check lets through (0.01 mm) by half: where a floor bends up into a
  // round, the round rises a few hundredths within the first half millimetre, and a stretch kept
  // up to there is refused whole by that check.
  constexpr double kTouche = 0.05, kEffleure = 0.005;
  {
    nc::MouvementCN m;
    m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
    if (rayon_ > kTouche && bas + kEffleure < carte_->Sommet() &&
        carte_->Atteint(&m, 1, rayon_ - kTouche, bas + kEffleure))
      return false;
  }
  bool libre = true;
  // Levels within this are one.
  constexpr double kNiveau = 1e-4;
  const bool plusBas = bas < zBas_ - kNiveau;
  for (size_t i = 0; i < tenu_.troncons.size(); ++i) {
    const auto& t = tenu_.troncons[i];
    if (!(t.rayon > rayon_) || !std::isfinite(t.bas)) continue;
    const double niveau = bas + t.bas;
    nc::MouvementCN m;
    m.x0 = x0, m.y0 = y0, m.z0 = z0 + t.bas, m.x1 = x1, m.y1 = y1, m.z1 = z1 + t.bas;
    bool dansBrut = false;
    bool touche = niveau < carte_->Sommet() && carte_->Atteint(&m, 1, t.rayon + kJeuCarte, niveau);
    if (!touche)
      for (const auto& b : *bruts_)
        if (niveau < b.Sommet() && b.Atteint(m, t.rayon, niveau)) {
          touche = dansBrut = true;
          break;
        }
    if (!touche) continue;
    // The top it meets, for the box: the part's, or the stock's over the move's start.
    double haut = -std::numeric_limits<double>::infinity();
    if (dansBrut) {
      // The lowest the piece's bottom may come to, within the threshold it allows: the top.
      constexpr double kSeuil = 0.01;
      // No stock stands over its top (its nodes hold it as a float): once the reach is the most
      // the top gives, reading a disc of the holder's width at every move met cannot raise it.
      double plusHaut = -std::numeric_limits<double>::infinity();
      for (const auto& b : *bruts_)
        plusHaut = std::max({plusHaut, b.Sommet(), static_cast<double>(static_cast<float>(b.Sommet()))});
      if (!((plusHaut - kSeuil) + kSeuil - t.bas <= portee_[i])) {
        // Only what stands higher than the reach so far is worked out (the cuts still waiting
        // under the disc are made only then).
        double depuis = -std::numeric_limits<double>::infinity();
        if (std::isfinite(portee_[i])) {
          depuis = portee_[i] + t.bas - kSeuil;
          while (!((depuis + kSeuil) - t.bas <= portee_[i]))
            depuis = std::nextafter(depuis, -std::numeric_limits<double>::infinity());
        }
        for (const auto& b : *bruts_) {
          const double d = b.Dessus(Plat(t.rayon), x0, y0, kSeuil, depuis);
          if (d > depuis) haut = std::max(haut, d + kSeuil);
        }
      }
      parBrut_ = true;
    } else {
      // Only a top higher than the piece's reach so far can raise it: the map is read from there
      // (what no node or wall stands above is passed by), nothing found is nothing to raise.
      const float depuis = SousLaPortee(portee_[i], t.bas);
      haut = carte_->PlusHaut(&m, 1, t.rayon, depuis, false);
      haut = std::max(haut, carte_->MurPlusHaut(&m, 1, t.rayon, haut));
      if (!(haut > depuis)) haut = -std::numeric_limits<double>::infinity();
    }
    if (std::isfinite(haut)) portee_[i] = std::max(portee_[i], haut - t.bas);
    if (plusBas) {
      std::fill(arrets_.begin(), arrets_.end(), 0);
      zBas_ = bas;
    }
    if (bas < zBas_ + kNiveau) ++arrets_[i];
    // Every piece it meets is looked at: the box names the length that takes them all over it.
    libre = false;
  }
  return libre;
}

void TenueLeLong::Coupe(double x0, double y0, double z0, double x1, double y1, double z1) {
  if (bruts_->empty()) return;
  nc::MouvementCN m;
  m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
  for (auto& b : *bruts_) b.Abaisser(coupe_, m);
}

TenueLeLong::Arret TenueLeLong::ArretAu(double zFond) const {
  Arret a;
  double pire = -std::numeric_limits<double>::infinity();
  double sortie = 0, utile = 0;
  auto auMillieme = [](double mm) { return std::ceil(mm * 1000 - 1e-6) / 1000; };
  long plus = 0;
  for (size_t i = 0; i < portee_.size(); ++i) {
    if (!std::isfinite(portee_[i])) continue;
    const auto& t = tenu_.troncons[i];
    if (arrets_[i] > plus || (arrets_[i] == plus && portee_[i] > pire)) {
      pire = portee_[i];
      plus = arrets_[i];
      a.arrete = true;
      a.troncon = nc::NomTroncon(tenu_, t);
      a.hauteur = t.bas;
    }
    // How much higher above the tip the piece must stand for the tip to reach the floor.
    const double manque = portee_[i] - zFond;
    if (!(manque > 1e-6)) continue;
    if (t.genre == nc::TronconOutil::Corps)
      utile = std::max(utile, auMillieme(tenu_.LongueurUtile() + manque));
    else
      sortie = std::max(sortie, auMillieme(tenu_.HorsBroche() + manque));
  }
  // Longer flutes come out of the holder with the tool.
  a.sortie = std::max(sortie, utile);
  a.brut = parBrut_;
  return a;
}

}  // namespace gouge
