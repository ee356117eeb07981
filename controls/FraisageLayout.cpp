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

}  // namespace vek
