// Names of the turning control's icons and bitmaps: approach, retract and thread-type buttons,
// machining directions and the option buttons.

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

}  // namespace vek
