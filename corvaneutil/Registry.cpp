/*
 * Keeps the simulation flag and chooses the NCSimul version, both from string values in the
 * runtime's settings store. SimulationSetting turns the stored text into an int and back through
 * ReadRegString and WriteRegString. ChoixNCSimul compares the REPMAIN values of two machine keys
 * and asks the user only when both versions remain.
 */
#include "corvaneutil/Registry.h"

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/settings.h"

namespace corvane {

namespace {

const std::string kSettingsKey = "Software\\CORVANE\\ARDEL_SW\\Settings";
const std::string kNcs2000Key = "SOFTWARE\\SPRING Technologies\\NCSIMUL2000\\2.0";
const std::string kNcs8Key = "SOFTWARE\\SPRING Technologies\\NCSIMUL8";

}  // namespace

void WriteRegString(int& hive, std::string& key, std::string& name, std::string text) {
  if (hive != 1 && hive != 2) return;
  try {
    rt::WriteSetting(hive, key, name, text);
  } catch (...) {
  }
}

// Lives beside the settings store, so that the libraries below this one (the NCSimul job
// writer) read the same values.
std::string ReadRegString(int& hive, std::string& key, std::string& name) { return rt::ReadRegString(hive, key, name); }

int SimulationSetting(std::string mode, int value) {
  int hive = 2;
  std::string key = kSettingsKey, name = "Simulation";
  if (mode == "r" || mode == "R") {
    double d = 0;
    if (!rt::ParseNumber(ReadRegString(hive, key, name), d)) return 0;
    try {
      return rt::CInt(d);
    } catch (...) {
      // A number that CInt refuses counts as 0, like text that is no number.
      return 0;
    }
  }
  WriteRegString(hive, key, name, rt::Str(value));
  // Returned even when the write failed, so it does not prove that the setting was stored.
  return value;
}

std::string ChoixNCSimul() {
  try {
    int hive = 2;
    std::string name = "REPMAIN";
    std::string key2 = kNcs2000Key, key8 = kNcs8Key;
    std::string rep2 = ReadRegString(hive, key2, name);
    // REPMAIN is joined as it stands, so it must end with a separator. A -1 from FichierExiste
    // also counts as absent; version 8 is accepted on its value alone.
    if (!rep2.empty() && FichierExiste(rep2 + "Software\\ncsimul2000.exe", 0) != 1) rep2.clear();
    const std::string rep8 = ReadRegString(hive, key8, name);
    if (!rep8.empty() && rep2.empty()) return "8";
    if (rep8.empty() && !rep2.empty()) return "2";
    if (rep8.empty()) return "";
    const int r = rt::MsgBox("NCSIMUL 2000 et NCSIMUL 8 sont installés\r\nVoulez-vous Simuler avec NCSIMUL 8 ?",
                             rt::vbYesNo, "ARDEL_SW");
    return r == rt::vbYes ? "8" : "2";
  } catch (...) {
    return "";
  }
}

}  // namespace corvane
