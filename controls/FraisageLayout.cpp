#include "controls/FraisageLayout.h"

#include <initializer_list>
#include <utility>

namespace vek {

bool DispositionDuType(int t, bool debouchant, int attr, Disposition& d) {
  const std::string s = debouchant ? "D" : "B";
  auto mk = [&](std::string cle, std::initializer_list<std::pair<int, Vis>> vis, bool diam,
                bool passes, const char* ext) {
    d.cle = std::move(cle);
    for (auto& v : d.champs) v = N;
    for (auto [i, v] : vis) d.champs[i] = v;
    d.diametre = diam;
    d.passes = passes;
    d.cleExt = ext;
    return true;
  };
  const char* P = "EXTBRUT_PROFIL_";
  const char* T = "EXTBRUT_TROU_";
  const Vis quatre3 = attr == 3 ? N : B;
  switch (t) {
    case 10: case 11: return mk("DEPLACER", {{1, O}, {2, O}, {3, O}, {4, O}}, false, true, P);
    case 12: return mk("SURFACER", {{1, O}, {2, O}, {3, O}, {4, O}}, false, true, "EXTBRUT_SURF_");
    case 15: case 16: case 23:
      return mk("CONTOURNER_" + s, {{1, O}, {2, O}, {3, O}, {4, B}, {5, O}, {7, D}}, false, true, P);
    case 20: case 22:
      return mk("POCHE_E_" + s, {{1, O}, {2, O}, {3, O}, {4, B}, {5, O}, {7, D}}, false, true, P);
    case 21: return mk("POCHE_F_" + s, {{1, O}, {4, O}, {5, O}}, false, false, "");
    case 25:
      return mk("POCHE_P_" + s, {{1, O}, {2, O}, {3, O}, {4, B}, {5, O}, {7, D}}, false, true, P);
    case 30: return mk("POINTER_" + s, {{1, O}, {6, O}}, false, false, T);
    case 31: return mk("POINTER_CH_" + s, {{1, O}, {6, O}}, false, false, T);
    case 40: case 41: return mk("PERCER_" + s, {{1, O}, {7, D}}, true, false, T);
    case 42: case 43:
      return mk("PERCER_D_" + s, {{1, O}, {2, O}, {3, O}, {7, D}}, true, true, T);
    case 44:
      return mk("HELICE_" + s, {{1, O}, {2, O}, {3, O}, {4, B}, {5, O}, {7, D}}, true, true, T);
    case 45:
      return mk("PERCER_C_" + s, {{1, O}, {2, O}, {3, O}, {4, B}, {5, O}, {7, D}}, true, true, T);
    case 51: case 55: return mk("CHANFREINER_" + s, {{1, O}, {6, O}}, false, false, T);
    case 60: case 61: case 62: return mk("ALESER_" + s, {{1, O}, {4, B}, {7, D}}, true, false, T);
    case 64: return mk("ALESER_H_" + s, {{1, O}, {2, O}, {4, B}, {5, O}, {7, D}}, true, true, T);
    case 65:
      return mk("ALESER_C_" + s, {{1, O}, {2, O}, {3, O}, {4, B}, {5, O}, {7, D}}, true, true, T);
    case 70: case 71: return mk(attr == 4 ? "LAMERSP_P" : "LAMER_P", {{1, O}}, true, false, T);
    case 72: case 73: return mk("LAMER_BOSSAGE", {{1, O}}, true, false, T);
    case 74:
      return mk(attr == 4 ? "LAMERSP_H" : "LAMER_H", {{1, O}, {2, O}, {4, O}, {5, O}}, true, true, T);
    case 75:
      return mk(attr == 4 ? "LAMERSP_C" : "LAMER_C", {{1, O}, {2, O}, {4, O}, {5, O}}, true, true, T);
    case 80:
      return mk((attr == 3 ? "TARAUDER_A_" : "TARAUDER_") + s, {{1, O}, {4, quatre3}, {7, D}},
                true, false, T);
    case 84: case 85:
      return mk((attr == 3 ? "FILETER_A_" : "FILETER_") + s,
                {{1, O}, {2, O}, {4, quatre3}, {7, D}}, true, false, T);
    default: return false;
  }
}

void ChampsVisibles(int t, bool debouchant, const Disposition& d, bool vis[9]) {
  vis[0] = true;
  for (int i = 1; i <= 7; ++i) {
    switch (d.champs[i]) {
      case N: vis[i] = false; break;
      case O: vis[i] = true; break;
      case B: vis[i] = !debouchant; break;
      case D: vis[i] = debouchant; break;
    }
  }
  if (debouchant) vis[3] = false;
  const int dizaine = t / 10;
  vis[8] = !(dizaine == 3 || dizaine == 5 || dizaine == 9);
}

const char* LegendeChamp(int i) {
  static const char* const legendes[9] = {"Z de sécurité", "Garde d'approche en Z",
                                          "Profondeur maxi des passes", "Profondeur de la dernière passe",
                                          "Surépaisseur en fond", "Surépaisseur en latérale",
                                          "Diamètre de pointage", "Dépassement en fond",
                                          "Surépaisseur totale à enlever"};
  return i >= 0 && i < 9 ? legendes[i] : "";
}

std::string CaseChamp(int i) {
  return "case " + std::to_string(i) + " « " + LegendeChamp(i) + " » de l'onglet OPERATION";
}

const char* LegendeAccostage(char marque) {
  switch (marque) {
    case 'A': return "Distance d'accostage du profil";
    case 'D': return "Distance de dégagement du profil";
    case 'R': return "Distance de recouvrement du profil";
    case 'B': return "Angle de balayage / OX";
    default: return "";
  }
}

std::string CaseAccostage(char marque) {
  return std::string("case ") + marque + " « " + LegendeAccostage(marque) + " » de l'onglet OPERATION";
}


bool Marque(const Item& it, char c) { return std::string(it.marques).find(c) != std::string::npos; }




ListeAccostage ListePour(int t, short ferme, short balayage) {
  ListeAccostage l;
  static const Item ouvert[] = {{"Accostage dans le Prolongement", "AR"}, {"Accostage Normal", "AR"},
                                {"Accostage Axial", "AR"}, {"Accostage Rampe", "AR"},
                                {"Accostage Arc Tangent", "AR"}};
  static const Item poche[] = {{"Accostage Axial", ""}, {"Accostage Rampe", "AR"},
                               {"Accostage Hélicoïdal", ""}};
  static const Item centre[] = {{"Approche au centre - Accostage Normal", ""},
                                {"Accostage Normal", "R"},
                                {"Approche au centre - Accostage Tangent", ""},
                                {"Accostage Tangent", "R"}};
  if (t == 10 && ferme != 0) {
    l.items = {{"Accostage Extérieur Plan", "R"}, {"Accostage Intérieur Plan", "R"},
               {"Accostage Axial", ""}, {"Accostage Rampe", "A"}};
    l.prefixe = "DEPL_F_";
  } else if (t == 10) {
    l.items = {{"Accostage Extérieur Plan", "AR"}, {"Accostage Axial", ""}, {"Accostage Rampe", "AR"}};
    l.prefixe = "DEPL_O_";
  } else if (t == 12) {
    l.items = {{"Accostage Plan", "AR"}, {"Accostage Rampe", "AR"}};
    l.prefixe = "SURF_" + std::to_string(balayage) + "_";
  } else if (t == 15 && ferme != 0) {
    l.items = {{"Accostage Tangent", "ARO"}, {"Accostage Normal", "ARO"}, {"Accostage Axial", "O"},
               {"Accostage Rampe", "ARO"}};
    l.prefixe = "CONT_F_";
    l.recouvre = true;
    l.quatreEnZero = true;
  } else if (t == 15 || (t == 16 && ferme == 0)) {
    l.items.assign(std::begin(ouvert), std::end(ouvert));
    l.prefixe = t == 15 ? "CONT_O_" : "CONT_EO_";
  } else if (t == 16) {
    l.items = {{"Accostage Extérieur Tangent", "ARO"}, {"Accostage Extérieur Normal", "ARO"},
               {"Accostage Extérieur Axial", "O"},     {"Accostage Extérieur Rampe", "ARO"},
               {"Accostage Intérieur Tangent", "ARO"}, {"Accostage Intérieur Normal", "ARO"},
               {"Accostage Intérieur Axial", "O"},     {"Accostage Intérieur Rampe", "ARO"}};
    l.prefixe = "CONT_EF_";
    l.recouvre = true;
  } else if (t == 20 || t == 22 || t == 21) {
    l.items.assign(std::begin(poche), std::end(poche));
    l.prefixe = t == 21 ? "POCHE_F_" : "POCHE_E_";
  } else if (t == 23) {
    l.items = {{"Accostage Axial", "A"}};
    l.prefixe = "POCHE_O_";
  } else if (t == 25) {
    l.items = {{"Accostage Tangent", "RO"}, {"Accostage Normal", "RO"}, {"Accostage Axial", "O"},
               {"Accostage Rampe", "ARO"}};
    l.prefixe = "POCHE_P_";
    l.recouvre = true;
  } else if (t == 80 || t == 84 || t == 85) {
    l.items = {{"Approche au centre - Accostage Normal", ""}, {"Accostage Normal", "R"}};
    l.prefixe = "CONT_C_";
    l.large = false;
    if (t == 80) {
      l.panneau = false;
      l.sansAccostage = true;
    }
  } else if (t >= 100) {
    l.listes = false;
    l.panneau = false;
    l.sansAccostage = true;
  } else {
    l.items.assign(std::begin(centre), std::end(centre));
    l.prefixe = "CONT_C_";
    l.large = false;
    l.panneau = t == 55 || t == 64 || t == 65;
  }
  return l;
}

}  // namespace vek
