#include "gui/program/FicheDessinOutil.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/ImageOutil.h"

namespace progcn {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTrait = 0.3, kFin = 0.15;  // pens, mm

struct Pt {
  double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
// A direction on the page by its angle in degrees, counterclockwise from +x (the page's y goes down).
Pt Dir(double deg) { return {std::cos(deg * kPi / 180), -std::sin(deg * kPi / 180)}; }

// Gauge value as in the block's gauge box; a gauge never set is said so.
std::string ValeurJauge(double v) {
  if (v <= 0.000001) return "non affectée";
  return corvane::FormatNombre(std::nearbyint((v + 0.0005) * 1000.0) / 1000.0);
}
std::string Valeur(double v) { return corvane::FormatNombre(v); }

class Trace {
public:
  explicit Trace(SurfaceFiche& s) : s_(s) {}
  void L(Pt a, Pt b, double plume = kTrait) { s_.Ligne(a.x, a.y, b.x, b.y, plume); }
  void Poly(const std::vector<Pt>& p, bool ferme, double plume = kTrait) {
    for (size_t i = 0; i + 1 < p.size(); ++i) L(p[i], p[i + 1], plume);
    if (ferme && p.size() > 2) L(p.back(), p.front(), plume);
  }
  // Arc of centre c and radius r from angle a0 to a1 (degrees, counterclockwise on the page).
  std::vector<Pt> Arc(Pt c, double r, double a0, double a1, int n = 12) {
    std::vector<Pt> p;
    for (int i = 0; i <= n; ++i) p.push_back(c + r * Dir(a0 + (a1 - a0) * i / n));
    return p;
  }
  void Tirets(Pt a, Pt b) {
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    const int n = std::max(1, static_cast<int>(l / 2.5));
    for (int i = 0; i < n; i += 2) L(a + (double(i) / n) * Pt{b.x - a.x, b.y - a.y}, a + (double(i + 1) / n) * Pt{b.x - a.x, b.y - a.y}, kFin);
  }
  // A dimension line with its two arrows.
  void Cote(Pt a, Pt b) {
    L(a, b, kFin);
    const double l = std::max(0.001, std::hypot(b.x - a.x, b.y - a.y));
    const Pt u{(b.x - a.x) / l, (b.y - a.y) / l}, n{-u.y, u.x};
    const double f = std::min(1.5, l / 3);
    for (const auto& [o, s] : {std::pair{a, 1.0}, std::pair{b, -1.0}}) {
      L(o, o + (s * f) * u + (0.5 * f) * n, kFin);
      L(o, o + (s * f) * u + (-0.5 * f) * n, kFin);
    }
  }
  void Texte(Pt p, const std::string& t) { s_.Texte(p.x, p.y, t); }
  SurfaceFiche& s_;
};

std::string Lettre(const ModeleOutil& o) {
  const std::string t = o.TypePlaquette;
  if (!t.empty()) return t.substr(0, 1);
  const std::string l = corvane::LettrePlaquette(o.SousFamilOutil);
  return l.empty() ? "C" : l;
}

// ---- milling and hole-making tools, spindle axis upright, tip down ---------------------------

void Fraisage(Trace& t, double bx, double by, double bl, double bh, const ModeleOutil& o) {
  const std::string fam = o.FamilOutil, sf = o.SousFamilOutil, code = fam + sf;
  const bool surfaceuse = fam == "FP" && sf.rfind("S", 0) == 0;
  const double cx = bx + 0.30 * bl, haut = by + 6, tige = by + 0.40 * bh, pointe = by + bh - 11;
  const double w = surfaceuse ? 28 : 13, r = w / 2;
  // The spindle nose: the gauge's reference.
  t.L({bx + 2, haut}, {bx + 0.62 * bl + 2, haut}, kFin);
  t.Texte({bx + 1, by + 0.5}, "Broche");
  // Shank, narrower than the cut but for drills and taps.
  const bool foret = fam == "FO", taraud = fam == "TA";
  const double rq = foret || taraud || fam == "AL" ? r : surfaceuse ? 6 : 0.8 * r;
  t.Poly({{cx - rq, haut}, {cx - rq, tige}, {cx + rq, tige}, {cx + rq, haut}}, false);
  double bas = pointe;  // where the sides end and the tip begins
  std::vector<Pt> bout;
  auto pointeConique = [&](double angle, double rPetit) {
    const double hc = (r - rPetit) / std::tan(angle / 2 * kPi / 180);
    bas = pointe - hc;
    bout = {{cx - r, bas}, {cx - rPetit, pointe}, {cx + rPetit, pointe}, {cx + r, bas}};
  };
  if (foret) {
    if (sf == "CE") {  // centre drill: a pilot, then the 60° cone
      const double rp = r / 3;
      bas = pointe - 9;
      bout = {{cx - r, bas}, {cx - rp, bas + (r - rp) / std::tan(30 * kPi / 180)}, {cx - rp, pointe - 2},
              {cx, pointe}, {cx + rp, pointe - 2}, {cx + rp, bas + (r - rp) / std::tan(30 * kPi / 180)}, {cx + r, bas}};
    } else if (sf == "ETLA") {  // step drill: the smaller diameter first
      const double rp = 0.6 * r;
      bas = pointe - 12;
      bout = {{cx - r, bas}, {cx - rp, bas + 2}, {cx - rp, pointe - rp * 0.6}, {cx, pointe},
              {cx + rp, pointe - rp * 0.6}, {cx + rp, bas + 2}, {cx + r, bas}};
    } else {
      pointeConique(o.AnglePointe > 0 && o.AnglePointe < 180 ? o.AnglePointe : sf == "PO" ? 90 : 118, 0);
    }
  } else if (taraud) {
    pointeConique(90, 0.7 * r);  // the lead chamfer
  } else if (sf == "SPH") {  // ball end
    bas = pointe - r;
    bout = t.Arc({cx, bas}, r, 180, 360, 16);
  } else if (sf == "RA" || sf == "TO" || code == "FPTO") {  // torus: corner radii
    const double rc = std::clamp(o.RayonBec > 0 && o.Diametre > 0 ? r * 2 * o.RayonBec / o.Diametre : r / 3, 0.8, r / 2);
    bas = pointe - rc;
    bout = t.Arc({cx - r + rc, bas}, rc, 180, 270, 6);
    for (const Pt& p : t.Arc({cx + r - rc, bas}, rc, 270, 360, 6)) bout.push_back(p);
  } else if (sf.rfind("CH", 0) == 0) {  // chamfer mills: a cone, blunt for CH1
    pointeConique(o.AnglePointe > 0 && o.AnglePointe < 180 ? o.AnglePointe : 90, sf == "CH1" ? r / 3 : 0.3);
  } else if (surfaceuse) {  // face mill: inserts at its lead angle on the corners
    const double kr = sf == "S45" ? 45 : sf == "S75" ? 75 : 90;
    const double c = 3.5;
    bas = pointe - c;
    const double dx = kr >= 90 ? 0 : c / std::tan(kr * kPi / 180);
    bout = {{cx - r, bas}, {cx - r + dx, pointe}, {cx + r - dx, pointe}, {cx + r, bas}};
  } else {
    bout = {{cx - r, pointe}, {cx + r, pointe}};  // flat end
  }
  // Sides of the cutting part, then its tip.
  t.L({cx - r, tige}, {cx - r, bas});
  t.L({cx + r, tige}, {cx + r, bas});
  t.L({cx - r, tige}, {cx + r, tige});
  t.Poly(bout, false);
  // Flutes, thread or straight teeth.
  if (taraud) {
    for (double y = tige + 1; y + 2 <= bas; y += 2) {
      t.L({cx - r, y}, {cx - r - 1, y + 1}, kFin);
      t.L({cx - r - 1, y + 1}, {cx - r, y + 2}, kFin);
      t.L({cx + r, y}, {cx + r + 1, y + 1}, kFin);
      t.L({cx + r + 1, y + 1}, {cx + r, y + 2}, kFin);
    }
  } else if (fam == "AL") {
    for (double x = cx - r + 2; x < cx + r - 1; x += 3) t.L({x, tige}, {x, bas}, kFin);
  } else if (!surfaceuse) {
    for (double y = tige + 1; y + 4 <= bas; y += 4) t.L({cx - r, y + 3}, {cx + r, y}, kFin);
  } else {
    for (double x = cx - r + 2; x < cx + r - 2; x += 6) t.Poly({{x, bas - 4}, {x + 3, bas - 4}, {x + 3, bas}, {x, bas}}, true, kFin);
  }
  t.Tirets({cx, haut - 2}, {cx, pointe + 2});
  // Dimensions: the diameter under the tip, the useful length on the left, the length gauge
  // from the spindle nose down to the tip on the right.
  t.Cote({cx - r, pointe + 3}, {cx + r, pointe + 3});
  t.L({cx - r, pointe}, {cx - r, pointe + 4}, kFin);
  t.L({cx + r, pointe}, {cx + r, pointe + 4}, kFin);
  t.Texte({cx - r, pointe + 4.5}, "Ø " + Valeur(o.Diametre));
  if (o.LongUtil > 0) {
    const double xl = cx - r - 3;
    t.Cote({xl, pointe}, {xl, pointe - std::min(pointe - tige, 0.75 * (pointe - tige) + 2)});
    t.Texte({bx, (tige + pointe) / 2 + 3}, "Lu");
    t.Texte({bx, (tige + pointe) / 2 + 6}, Valeur(o.LongUtil));
  }
  const double xz = bx + 0.62 * bl;
  t.Cote({xz, haut}, {xz, pointe});
  t.L({cx + r, pointe}, {xz + 1, pointe}, kFin);
  t.Texte({xz + 1.5, (haut + pointe) / 2 - 3.5}, "Jauge Z");
  t.Texte({xz + 1.5, (haut + pointe) / 2}, ValeurJauge(o.JaugeZ));
  if (o.JaugeX > 0.000001) {
    t.Texte({xz + 1.5, pointe - 7}, "Jauge X");
    t.Texte({xz + 1.5, pointe - 3.5}, ValeurJauge(o.JaugeX));
  }
}

// ---- turning tools: the part's axis below, the holder on the right, the insert at its tip -----

// The insert of a turning tool around its tip, its body along the bisector `axe` (degrees).
void Plaquette(Trace& t, Pt tip, const std::string& lettre, double axe) {
  const double l = 9;
  auto losange = [&](double eps) {
    const Pt e1 = Dir(axe + eps / 2), e2 = Dir(axe - eps / 2);
    t.Poly({tip, tip + l * e1, tip + l * e1 + l * e2, tip + l * e2}, true);
  };
  if (lettre == "C") losange(80);
  else if (lettre == "D") losange(55);
  else if (lettre == "V") losange(35);
  else if (lettre == "K") losange(55);
  else if (lettre == "S") losange(90);
  else if (lettre == "W") losange(80);
  else if (lettre == "T") t.Poly({tip, tip + l * Dir(axe + 30), tip + l * Dir(axe - 30)}, true);
  else if (lettre == "R") t.Poly(t.Arc(tip + 4.5 * Dir(axe), 4.5, 0, 360, 24), true);
  else losange(80);
}

void Tournage(Trace& t, double bx, double by, double bl, double bh, const ModeleOutil& o) {
  const std::string sf = o.SousFamilOutil, deux = sf.substr(0, 2);
  const bool interieur = std::string(o.FamilOutil) == "TI";
  const bool gorge = deux == "GP" || deux == "GR" || deux == "GF" || deux == "GA" || deux == "TR";
  const bool filetage = deux == "FI";
  const double droite = bx + bl - 2;            // the holder's end in the turret: the Z reference
  const double dessus = by + 13;                // its upper face: the X reference
  const double epaisseur = interieur ? 7 : 10;
  const double dessous = dessus + epaisseur;
  const Pt tip{bx + 18, dessous + (filetage ? 6.5 : gorge ? 8 : 5.5)};
  const double axeY = by + bh - 5;
  // The part's axis.
  t.Tirets({bx + 1, axeY}, {droite, axeY});
  t.Texte({droite - 10, axeY - 3.5}, "Axe");
  if (std::string(sf) == "BUTE") {  // bar stop: a block with a flat face
    t.Poly({{tip.x, dessus}, {droite, dessus}, {droite, dessous}, {tip.x, dessous}}, true);
    t.Poly({{tip.x - 4, dessus + 2}, {tip.x, dessus + 2}, {tip.x, tip.y}, {tip.x - 4, tip.y}}, true);
  } else {
    // The holder (a round bar for inside work), its end over the insert it holds.
    t.Poly({{tip.x - 4, dessus}, {droite, dessus}, {droite, dessous}, {tip.x - 4, dessous}}, true);
    if (interieur) t.Tirets({tip.x - 4, dessus + epaisseur / 2}, {droite, dessus + epaisseur / 2});
    if (gorge) {
      // A blade with its narrow insert, the cutting edge flat.
      const double w = 2.5;
      t.Poly({{tip.x, tip.y}, {tip.x + w, tip.y}, {tip.x + w, dessous}, {tip.x, dessous}}, true);
    } else if (filetage) {
      // The 60° thread form, its point square to the axis.
      const double c = (tip.y - dessous) * std::tan(30 * kPi / 180);
      t.Poly({tip, {tip.x + c, dessous}, {tip.x - c, dessous}}, true);
      t.Texte({tip.x + c + 1, tip.y - 3}, "60°");
    } else {
      Plaquette(t, tip, Lettre(o), 45);
    }
  }
  // Gauges: X from the holder's upper face to the tip, Z from the tip to the holder's end.
  const double xx = bx + 3;
  t.L({xx - 1, dessus}, {tip.x - 4, dessus}, kFin);
  t.L({xx - 1, tip.y}, {tip.x, tip.y}, kFin);
  t.Cote({xx, dessus}, {xx, tip.y});
  t.Texte({bx + 1, by + 1}, "Jauge X");
  t.Texte({bx + 1, by + 4.5}, ValeurJauge(o.JaugeX));
  const double yz = tip.y + 5;
  t.L({tip.x, tip.y}, {tip.x, yz + 1}, kFin);
  t.L({droite, dessous}, {droite, yz + 1}, kFin);
  t.Cote({tip.x, yz}, {droite, yz});
  t.Texte({tip.x + 14, yz - 4}, "Jauge Z " + ValeurJauge(o.JaugeZ));
  std::string quoi = filetage ? "Filetage 60°" : gorge ? "Gorge" : std::string(sf) == "BUTE" ? "Butée" : "Plaquette " + Lettre(o);
  if (o.DimPlaquette > 0 && std::string(sf) != "BUTE") quoi += " " + Valeur(o.DimPlaquette);
  t.Texte({bx + 24, by + 1}, quoi);
}

}  // namespace

void DessineOutil(SurfaceFiche& s, double x, double y, double l, double h, const ModeleOutil& o) {
  Trace t(s);
  s.Police(7, false);
  const std::string fam = o.FamilOutil;
  if (fam == "TE" || fam == "TI") Tournage(t, x, y, l, h, o);
  else Fraisage(t, x, y, l, h, o);
}

}  // namespace progcn
