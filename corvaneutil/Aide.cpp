#include "corvaneutil/Aide.h"

#include <filesystem>
#include <map>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/paths.h"
#include "runtime/process.h"

namespace corvane {

std::string PageAide(const std::string& dialogue, const std::string& onglet) {
  static const std::map<std::string, std::string> pages = {
      {"DlgProgCN", "phases.html"},         {"SdlgMirel", "fiches.html"},
      {"DlgOperMirel", "fiches.html"},      {"DlgOperation", "operations.html"},
      {"DlgAppliquerEntus", "operations.html"}, {"SdlgAccostage", "operations.html"},
      {"SdlgSauveEU", "operations.html"},   {"DlgOutil", "outils.html"},
      {"DlgSelection", "selection.html"},   {"DlgMIP", "montage.html"},
      {"DlgIndexer", "montage.html"},       {"DlgChangeOrig", "montage.html"},
      {"DlgSimul", "operations.html"},
  };
  if (dialogue == "DlgProgCN" && onglet == "CODE ISO") return "codage.html";
  const auto it = pages.find(dialogue);
  return it == pages.end() ? "index.html" : it->second;
}

std::string CheminAide(const std::string& page) {
  const auto p = rt::NativePath(DirInstall + "Aide\\" + page);
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

bool OuvreAide(const std::string& page) {
  const std::string chemin = CheminAide(page);
  if (chemin.empty()) return false;
  rt::StartProcess("xdg-open", {chemin});
  return true;
}

}  // namespace corvane
