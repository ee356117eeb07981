// A stand-in for the cutting-data expert, installed by the tests as "execut/expert.exe".
// It finds "EXPETO99.INI" as the tool dialog does (the "systemroot" folder, else "windir",
// names matched without case), takes its exchange folder, records its arguments there in
// "arguments.txt" (one a line), and answers as its scenario says.
//
// Scenario: "scenario.txt" in the exchange folder, lines "key=value":
//   reponse=<path>   the sample answer copied byte for byte (none: no answer at all)
//   fichier=<name>   the answer's name; by default "atmslink.exp" for an interrogation or
//                    "DDEFILE", "atmsext.exp" for an "MTS:...CONSULTATION" command
//   code=<n>         exit code (0 by default)
//   plantage=1       ends by a crash after the answer
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "runtime/textfile.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::string Variable(const std::string& nom) {
  for (char** e = environ; e && *e; ++e) {
    const char* egal = std::strchr(*e, '=');
    if (!egal) continue;
    const std::string n(*e, static_cast<size_t>(egal - *e));
    if (n.size() == nom.size() && rt::SameNameIgnoringCase(n, nom)) return egal + 1;
  }
  return "";
}

std::string DossierEchange() {
  for (const char* var : {"systemroot", "windir"}) {
    const std::string dossier = Variable(var);
    if (dossier.empty()) continue;
    const fs::path ini = rt::NativePath(dossier + "\\expeto99.ini");
    if (!fs::is_regular_file(ini)) continue;
    bool section = false;
    for (const auto& ligne : rt::ReadLines(ini)) {
      if (ligne == "[Import]") section = true;
      if (section && ligne.rfind("ImportATMSOCX=", 0) == 0) return ligne.substr(14);
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string echange = DossierEchange();
  if (echange.empty()) return 2;
  {
    std::ofstream arguments(rt::NativePath(echange + "\\arguments.txt"), std::ios::binary);
    for (int i = 1; i < argc; ++i) arguments << argv[i] << "\n";
  }
  std::map<std::string, std::string> scenario;
  const fs::path chemin = rt::NativePath(echange + "\\scenario.txt");
  if (fs::is_regular_file(chemin))
    for (const auto& ligne : rt::ReadLines(chemin)) {
      const auto egal = ligne.find('=');
      if (egal != std::string::npos) scenario[ligne.substr(0, egal)] = ligne.substr(egal + 1);
    }
  const std::string argument = argc > 1 ? argv[1] : "";
  std::string fichier = scenario["fichier"];
  if (fichier.empty())
    fichier = argument.find("CONSULTATION") != std::string::npos && argument.rfind("MTS:", 0) == 0 ? "atmsext.exp"
                                                                                                   : "atmslink.exp";
  const std::string reponse = scenario["reponse"];
  if (!reponse.empty() && reponse != "none") {
    std::ifstream in(reponse, std::ios::binary);
    if (!in) return 3;
    std::ofstream out(rt::NativePath(echange + "\\" + fichier), std::ios::binary);
    out << std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  if (scenario["plantage"] == "1") std::raise(SIGKILL);
  return std::atoi(scenario["code"].c_str());
}
