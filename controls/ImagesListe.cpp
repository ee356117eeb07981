#include "controls/ImagesListe.h"

#include <fstream>
#include <set>

#include "controls/FraisageLayout.h"
#include "controls/TourneLayout.h"

namespace vek {

std::vector<std::string> NomsImagesFraisage() {
  std::set<std::string> noms;
  for (int t : kTypesFraisage)
    for (bool deb : {false, true})
      for (int attr : {0, 3, 4}) {
        Disposition d;
        if (DispositionDuType(t, deb, attr, d)) noms.insert(d.cle);
      }
  // Lead-in lists: stem and number of items, as the lead-in selection forms them.
  const std::pair<const char*, int> listes[] = {
      {"DEPL_F_", 4},  {"DEPL_O_", 3},  {"SURF_1_", 2},  {"SURF_2_", 2},  {"SURF_3_", 2},
      {"CONT_F_", 4},  {"CONT_O_", 5},  {"CONT_EF_", 8}, {"CONT_EO_", 5}, {"POCHE_E_", 3},
      {"POCHE_F_", 3}, {"POCHE_O_", 1}, {"POCHE_P_", 4}, {"CONT_C_", 4}};
  for (auto [stem, n] : listes)
    for (int i = 0; i < n; ++i) noms.insert(stem + std::to_string(i));
  return {noms.begin(), noms.end()};
}

namespace {

const char* const kFamilles[] = {"FM", "FP", "FO", "TA", "AL", "BA", "BP", "TE", "TI"};

bool NomSur(const std::string& s) {
  if (s.find_first_of("\\/:") != std::string::npos || s.find("..") != std::string::npos) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

std::vector<std::string> NomsImagesOutils(const std::string& outilLst) {
  std::vector<std::string> noms;
  std::ifstream f(outilLst, std::ios::binary);
  if (!f) return noms;
  static const std::set<std::string> familles(std::begin(kFamilles), std::end(kFamilles));
  std::string ligne;
  bool dansBloc = false, code = true;
  while (std::getline(f, ligne)) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (ligne == "***") {
      dansBloc = false;
      continue;
    }
    if (!dansBloc) {
      if (ligne.size() < 2 || !familles.count(ligne.substr(0, 2))) continue;
      dansBloc = true;
      code = true;
    }
    if (code && ligne.find_first_of("\\/:") == std::string::npos && ligne.find("..") == std::string::npos)
      noms.push_back("OP_" + ligne);
    code = !code;
  }
  return noms;
}

std::vector<int> PositionsOutilTour(const std::string& famille, const std::string& sousFamille) {
  const bool pr = sousFamille.rfind("PR", 0) == 0;
  if (famille == "TE")
    return pr ? std::vector<int>{30, 35, 36} : std::vector<int>{10, 11, 15, 16, 17, 18};
  if (famille == "TI")
    return pr ? std::vector<int>{40, 41, 45, 46, 47, 48} : std::vector<int>{20, 21, 25, 26, 27, 28};
  return {50, 55, 56};
}

std::vector<ImageOutilTour> NomsImagesOutilsTour(const std::string& outilLst) {
  std::vector<ImageOutilTour> noms;
  std::set<std::string> vus;
  auto ajoute = [&](int pos, const std::string& fam, const std::string& sf, const std::string& pl) {
    const std::string nom = std::to_string(pos) + "_" + fam + sf + pl;
    if (vus.insert(nom).second) noms.push_back({nom, pos, fam, sf, pl});
  };
  // The codes the turning control forms itself: bar stop and parting off.
  ajoute(55, "", "BUTE", "");
  ajoute(10, "TE", "TR", "P");
  // Sub-families of the tool-type list: code line = family + sub-family. A sub-family of one
  // letter makes the 7 characters end in the insert type, so the family's picture serves it.
  for (const auto& op : NomsImagesOutils(outilLst)) {
    const std::string ligne = op.substr(3);
    const std::string fam = ligne.substr(0, 2), sf = ligne.substr(2);
    // Two bytes of a non-ASCII letter would cut it in half; the family's picture serves those.
    if (fam == "BP" || sf.size() < 2 || !NomSur(sf) || static_cast<unsigned char>(sf[0]) >= 0x80 ||
        static_cast<unsigned char>(sf[1]) >= 0x80)
      continue;
    for (int pos : PositionsOutilTour(fam, sf)) ajoute(pos, fam, sf.substr(0, 2), "");
  }
  for (const char* fam : kFamilles) {
    if (std::string(fam) == "BP") continue;
    std::set<int> positions;
    for (const char* sf : {"", "PR"})
      for (int pos : PositionsOutilTour(fam, sf)) positions.insert(pos);
    for (int pos : positions) ajoute(pos, fam, "", "");
  }
  return noms;
}

std::vector<ImageTournage> NomsImagesTournage() {
  std::set<std::pair<std::string, bool>> vus;
  std::vector<ImageTournage> noms;
  auto ajoute = [&](const std::string& nom, bool bmp, int type, const std::string& profil,
                    const EtatDessin& etat = {}) {
    if (vus.insert({nom, bmp}).second) noms.push_back({nom, bmp, type, profil, etat});
  };
  auto cles = [&](int type, std::initializer_list<const char*> profils,
                  std::initializer_list<const char*> variantes) {
    for (const char* p : profils)
      for (const char* v : variantes)
        for (bool premier : {true, false})
          for (const char* sf : {"0", "4"}) {
            EtatDessin e;
            e.NumOp = type, e.Profil = p, e.Variante = v;
            e.premier = premier, e.second = !premier, e.sensFilet = sf;
            ajoute(MiseEnPageTournage(e).cle, false, type, p, e);
          }
  };
  // Sides as the operation dialog passes them for each type; variants as the control forms them.
  cles(100, {"F"}, {""});
  cles(101, {"E", "B", "I", "F"}, {"0", "1", "2", "3", "4"});
  cles(102, {"E", "B", "I", "F"}, {"0", "0B", "1", "2", "3", "4"});
  cles(103, {"B"}, {"0", "0B", "1", "2", "3"});
  cles(104, {"F"}, {""});
  cles(105, {"E", "F"}, {"", "0"});
  cles(110, {"E", "B", "I", "F"}, {"", "G0", "G1"});
  cles(111, {"E", "B", "I"}, {"", "G0", "G1"});
  cles(112, {"E", "I", "F"}, {""});
  cles(113, {"F"}, {""});
  cles(120, {"E", "B", "I", "F"}, {""});
  cles(121, {"E", "I", "F"}, {""});
  cles(122, {"F"}, {""});
  cles(123, {"E", "I", "F"}, {""});
  cles(124, {"F"}, {""});
  cles(130, {"E", "I"}, {"0", "1", "2"});
  cles(150, {"E", "F"}, {"0", "1"});
  cles(170, {"E", "F"}, {"0", "1"});
  cles(180, {"E", "F"}, {"0", "1", "2"});
  const char* percage[] = {"0", "1", "2", "100", "101", "110", "111"};
  for (int type : {140, 142}) {
    cles(type, {"E", "F"}, {"0", "1", "2", "100", "101", "110", "111"});
    for (const char* p : {"E", "F"})
      for (const char* v : percage) {
        EtatDessin e;
        e.NumOp = type, e.Profil = p, e.Variante = v, e.premier = true;
        ajoute(std::string(type == 140 ? "T_PERCER_" : "T_PERCERMP_") + p + v, true, type, p, e);
      }
  }
  for (const char* f : {"M", "G", "T", "R"})
    for (const char* s : {"_Xm", "_O3", ""}) ajoute(std::string("Filet_") + f + s, true, 0, "");
  for (const char* s : {"T_POCHE_P0", "T_POCHE_P1"}) ajoute(s, true, 0, "");
  return noms;
}

}  // namespace vek
