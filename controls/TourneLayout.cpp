#include "controls/TourneLayout.h"

#include <cmath>
#include <initializer_list>

namespace vek {

namespace {

// Where each field stands on a picture whose layout the drawing does not fix otherwise.
constexpr int kPlaces[8][2] = {{20, 2040},   {4920, 3135}, {4920, 2430}, {20, 3490},
                               {4920, 1725}, {3240, 4260}, {1620, 4260}, {2880, 3135}};

void Montre(MiseEnPage& m, std::initializer_list<int> champs) {
  for (int i : champs) {
    m.champs[i].visible = true;
    m.champs[i].left = kPlaces[i][0];
    m.champs[i].top = kPlaces[i][1];
  }
}

void A(MiseEnPage& m, int i, int left, int top) {
  m.champs[i].left = left;
  m.champs[i].top = top;
}

char Dernier(const std::string& s) { return s.empty() ? '\0' : s.back(); }

}  // namespace

MiseEnPage MiseEnPageTournage(const EtatDessin& e) {
  MiseEnPage m;
  const int t = e.NumOp;
  const std::string& p = e.Profil;
  const std::string& v = e.Variante;
  std::string base, milieu;
  m.outilLeft = 4710;
  m.outilTop = 2570;
  switch (t) {
    case 100:
      base = "T_BUTEE_";
      Montre(m, {0, 1});
      A(m, 0, 3260, 2280);
      A(m, 1, 4920, 1890);
      break;
    case 101:
      base = "T_CHARIOTER_";
      if (v == "0") Montre(m, {0, 1, 2, 3, 7});
      else if (v == "1") Montre(m, {0, 1, 2, 4, 5});
      else if (v == "2") Montre(m, {0, 1, 2, 4, 6});
      else Montre(m, {0, 1, 2, 4});
      m.passes = true;
      m.passLeft = 5760, m.passTop = 2460;
      if (p == "E") {
        m.outilLeft = 4420, m.outilTop = 720;
        if (v == "0") {
          A(m, 0, 20, 2040), A(m, 1, 4920, 3135), A(m, 2, 4920, 2430), A(m, 3, 20, 3490);
          A(m, 7, 2880, 3135);
        }
      } else if (p == "B") {
        m.outilLeft = 1200, m.outilTop = 720;
        m.passLeft = 120;
      } else {
        // The diameter and the length of the first kind keep their usual places: at (0, 0)
        // they would lie on one another and on the approach buttons.
        m.outilLeft = 4420, m.outilTop = 2880;
      }
      break;
    case 102:
      base = "T_DRESSER_";
      if (v == "1") Montre(m, {0, 1, 2, 4, 5});
      else Montre(m, {0, 1, 2, 5, 6});
      // The direction and axis buttons stand at (4980, 2940) outside, (4980, 1560) inside and
      // (300, 2040) on the other sides: the box they would cover goes below them.
      if (p == "I") A(m, 4, 4920, 2100);
      else if (p == "E") A(m, 1, 4920, 3600);
      else A(m, 0, 20, 2640);
      // The axis button stands at (4980, 2940) on every side: field 1 goes below it.
      if (v == "3" || v == "4") A(m, 1, 4920, 3600);
      m.passes = true;
      m.passLeft = 5760, m.passTop = p == "E" ? 1380 : 2460;
      m.outilTop = p == "E" ? 1200 : 2880;
      break;
    case 103:
      base = "T_TRONCON_";
      Montre(m, {0, 5, 6});
      m.outilTop = v == "2" || v == "3" ? 1440 : 1200;
      break;
    case 104:
      base = "T_CENTRER_";
      Montre(m, {1, 3, 5});
      m.outilLeft = 4710, m.outilTop = 3090;
      A(m, 1, 4920, 1890), A(m, 3, 2550, 3540), A(m, 5, 3240, 2240);
      break;
    case 105:
      base = "T_POINTER_";
      Montre(m, {1, 3});
      m.outilTop = p == "E" ? 3090 : 2880;
      break;
    case 110:
      base = e.sensFilet == "4" ? "T_EBAUCHER_A_" : "T_EBAUCHER_";
      milieu = e.second ? "X" : "Z";
      if (v == "G1" && e.premier) Montre(m, {0, 1, 2, 3, 4, 5, 6});
      else Montre(m, {0, 1, 2, 4, 5, 6});
      // Outside, the axis button may stand at (5040, 3000): field 1 goes below it.
      if (p == "E") A(m, 1, 4920, 3600);
      m.outilTop = p == "E" ? 720 : 2880;
      break;
    case 111:
      base = e.sensFilet == "4" ? "T_FINIR_A_" : "T_FINIR_";
      if (p == "E" || p == "I" || p == "B") Montre(m, {0, 1, 4, 5});
      else m.definie = false;
      m.outilTop = p == "I" ? 2880 : 720;
      break;
    case 112:
    case 113:
      base = "T_POCHER_";
      if (p == "E" || p == "I") {
        milieu = e.premier ? "m" : "p";
        Montre(m, {0, 2, 3, 4, 5, 7});
      } else if (p == "F") {
        milieu = e.premier ? "p" : "m";
        Montre(m, {1, 2, 3, 4, 5, 7});
        // The face tool alternates between two heights as the direction changes.
        double top = e.topOutil;
        // From a height below 1560 (the outside tool's 1080) the other height would put the
        // picture above the control, cut in half: it stays where it is.
        if (e.premier) top = top < 1000 ? top + 1560 : top;
        else top = top > 1000 && top >= 1560 ? top - 1560 : top;
        m.outilLeft = 4515;
        m.outilTop = std::nearbyint(top);
      } else {
        m.definie = false;
      }
      break;
    case 120:
      base = "T_GORGE_P";
      if (p == "E" || p == "I") Montre(m, {0});
      else Montre(m, {1});
      m.outilLeft = 0, m.outilTop = 0;
      break;
    case 121:
    case 122:
      base = "T_GORGE_D";
      if (p == "E" || p == "I") Montre(m, {0, 2, 4, 5});
      else Montre(m, {1, 2, 4, 5});
      m.outilLeft = 0, m.outilTop = 0;
      break;
    case 123:
    case 124:
      base = "T_GORGE_F";
      if (p == "E" || p == "I") Montre(m, {0, 4, 5});
      else Montre(m, {1, 4, 5});
      m.outilLeft = 0, m.outilTop = 0;
      break;
    case 130:
      base = "T_FILETER_";
      if (p == "E" || p == "I") {
        Montre(m, {0, 1, 2, 4});
        if (e.listeFilets) Montre(m, {3});
        if (v == "0") Montre(m, {5});
        if (v == "1") Montre(m, {6});
        m.outilTop = p == "E" ? 720 : 2880;
      } else {
        m.definie = false;
      }
      break;
    case 150:
      base = "T_CHANFREINER_";
      Montre(m, {1, 3});
      if (p == "F") m.outilLeft = 4710, m.outilTop = 3090;
      else m.outilLeft = 2770, m.outilTop = 0;
      break;
    case 170:
      base = "T_LAMER_";
      Montre(m, {1});
      if (p == "F") {
        m.outilLeft = 4710, m.outilTop = 3090;
        A(m, 1, 4920, 1890);
      } else {
        m.outilLeft = 2770, m.outilTop = 0;
        A(m, 1, 5040, 1470);
      }
      break;
    case 180:
      base = "T_TARAUDER_";
      if (v == "0") Montre(m, {1, 4, 5});
      else if (v == "1") Montre(m, {1, 6});
      else Montre(m, {1, 4});
      if (p == "F") m.outilLeft = 4710, m.outilTop = 3090;
      else m.outilLeft = 2770, m.outilTop = 0;
      break;
    default:
      if (t >= 140 && t <= 149) {
        const bool mp = t % 5 >= 2;
        base = mp ? "T_PERCERMP_" : "T_PERCER_";
        const char d = Dernier(v);
        if (!mp) {
          if (d == '0') Montre(m, {1, 6});
          else if (d == '1') Montre(m, {1, 7});
          else Montre(m, {1, 5, 7});
        } else {
          if (d == '0') Montre(m, {1, 2, 6});
          else if (d == '1') Montre(m, {1, 2, 3, 7});
          else Montre(m, {1, 2, 3, 5, 7});
        }
        if (p == "E") m.outilLeft = 2770, m.outilTop = 0;
        else m.outilLeft = 4710, m.outilTop = 3090;
      } else {
        // No picture of its own: every field hidden at 0, 0 and the tools left in place.
        m.outilLeft = 0, m.outilTop = 0;
      }
      break;
  }
  m.cle = base;
  if (!base.empty()) m.cle += p;
  m.cle += milieu + v;
  return m;
}

const char* LegendeChampTour(int t, int sousType, bool brut, int i) {
  static const char* const communes[8] = {"Garde Radiale", "Garde Axiale", "Profondeur de Passe",
                                          "Profondeur de Passe dans la gorge", "Surépaisseur Radiale",
                                          "Surépaisseur Axiale", "Dépassement", "Angle de Pénétration"};
  if (i < 0 || i > 7) return "";
  const bool v0 = sousType == 0;
  switch (t) {
    case 101:
      if (i == 0) return "Epaisseur Totale";
      if (v0 && i == 7) return "Longueur à Charioter";
      if (v0 && i == 3) return "Diamètre à Charioter";
      break;
    case 102:
      if (i == 1) return "Longueur Totale à usiner";
      if (i == 0 && v0 && !brut) return "Rayon d'approche";
      break;
    case 103:
      if (i == 0 && v0 && !brut) return "Rayon d'approche";
      break;
    case 104:
      if (i == 3) return "Diamètre de Centrage";
      break;
    case 105:
      if (i == 3) return "Diamètre de Pointage";
      break;
    case 111:
      if (i == 0) return "Garde d'Accostage";
      if (i == 1) return "Garde de Dégagement";
      break;
    case 112:
    case 113:
      if (i == 3) return "Surépaisseur sur la droite de pénétration";
      break;
    case 130:
      if (i == 2) return "Profondeur du Filet";
      if (i == 3) return "Profondeur de  la Dernière Passe";
      if (i == 4) return "Longueur du Filetage";
      if (i == 5) return "Longueur du Cône de Dégagement";
      break;
    case 150:
      if (i == 3) return "Diamètre du Chanfrein";
      break;
    case 180:
      if (i == 2) return "Pas du Taraudage";
      if (i == 4) return "Longueur du Taraudage";
      if (i == 5 && v0) return "Longueur non Taraudée";
      break;
    case 170:
      break;
    default:
      // Every other code from 140 on is laid out as a drilling cycle.
      if (t >= 140) {
        if (i == 3) return "Profondeur de la Dernière Passe";
        if (i == 7) return "Longueur du Perçage";
      }
      break;
  }
  return communes[i];
}

std::string CaseChampTour(int type, int sousType, bool brut, int i) {
  return "case " + std::to_string(i) + " « " + LegendeChampTour(type, sousType, brut, i) + " » de l'onglet OPERATION";
}

}  // namespace vek
