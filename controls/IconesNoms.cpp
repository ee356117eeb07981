// Names of the library's icons and bitmaps, as the controls name them. No Qt: the icon
// generator draws one picture per name, and the library holds them as its Qt resources.

#include "controls/Icones.h"

namespace vek {

std::vector<std::string> NomsBitmapsTournage() {
  std::vector<std::string> n;
  for (int i = 0; i < 4; ++i)
    for (const char* s : {"_ON", "_OFF"}) n.push_back("T_APPRO_" + std::to_string(i) + s);
  for (const char* s : {"T_DEG_E0", "T_DEG_E3", "T_DEG_E4", "T_DEG_I0", "T_DEG_I1", "T_DEG_I2"})
    n.push_back(s);
  for (const char* f : {"M", "G", "T", "R"})
    for (const char* s : {"_ON", "_OFF"}) n.push_back(std::string("FILET_") + f + s);
  for (const char* s :
       {"2XM", "2XP", "2ZM", "O1", "O2", "O3", "O4", "XM", "XMO1", "XMO2", "XMZM", "XMZMXP",
        "XMZP", "XMZPXP", "XP", "XPO4", "XPZMXM", "XPZP", "XPZPXM", "ZM", "ZMO1", "ZMO4", "ZMXM",
        "ZMXMZP", "ZMXP", "ZMXPZP", "ZP", "ZPO2", "ZPXP"})
    n.push_back(std::string("T_SENS_") + s);
  for (const char* s : {"T_DRESSER_3", "T_DRESSER_4", "T_TRONCONNER_2", "T_TRONCONNER_3",
                        "T_GORGE_G0", "T_GORGE_G1", "T_POCHE_0", "T_POCHE_1", "T_PERCER_EB",
                        "T_PERCER_ED", "T_PERCER_FB", "T_PERCER_FD", "T_TARAUDER_EB",
                        "T_TARAUDER_ED", "T_TARAUDER_FB", "T_TARAUDER_FD"})
    n.push_back(s);
  return n;
}

std::vector<std::string> NomsIconesListe() {
  std::vector<std::string> n = {"AVALANT", "OPPOSITION", "ARRO_0", "ARRO_1", "ARRO_2", "ARRO_3"};
  for (const char* p : {"SROT_T_", "SROT_F_"})
    for (const char* q : {"H", "A", "T", "OFF"}) n.push_back(std::string(p) + q);
  for (const char* p : {"EXTBRUT_PROFIL_", "EXTBRUT_SURF_", "EXTBRUT_TROU_", "APPRO_ZSECU_",
                        "APPRO_XY_Z_", "APPRO_Z_XY_", "APPRO_XYZ_", "DEG_ZSECU_"})
    for (const char* q : {"ON", "OFF"}) n.push_back(std::string(p) + q);
  for (int t : {30, 31, 40, 41, 42, 43, 44, 45, 51, 55, 60, 61, 62, 64, 65, 70, 71, 72, 73, 74,
                75, 80, 84, 85})
    for (const char* q : {"_ON", "_OFF"}) n.push_back("TROU_" + std::to_string(t) + q);
  for (const char* s : {"SURF_1", "SURF_2", "SURF_3"}) n.push_back(s);
  for (auto& s : NomsBitmapsTournage()) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    n.push_back(s);
  }
  return n;
}

}  // namespace vek
