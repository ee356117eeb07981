#include "tools/RequeteOutils.h"

#include "runtime/numtext.h"

namespace vekoutil {

const char* const kLettresPlaquette[9] = {"C", "D", "K", "O", "R", "S", "T", "V", "W"};

namespace {

struct Ligne {
  const char* colonne;
  const char* message;
};
const Ligne kLignes[4] = {
    {"Diamètre", "Limites de 'Diamètre' incorrectes"},
    {"Longueur", "Limites de 'Longueur Utile' incorrectes"},
    {"Plaquette", "Limites de 'Dimension Plaquette' incorrectes"},
    {"SectionCorps", "Limites de 'Section du Corps' incorrectes"},
};

}  // namespace

ResultatRequete ConstruitRequete(const SaisieRequete& s) {
  ResultatRequete r;
  // Both boxes take part in the check, whatever the operators and a hidden lower box.
  for (int i = 0; i < 4; ++i)
    if (rt::Val(s.max[i]) < rt::Val(s.min[i])) r.message = kLignes[i].message;
  if (!r.message.empty()) return r;
  std::string& t = r.texte;
  RequeteBiblio& c = r.critere;
  if (!s.designation.empty()) {
    t += " and Désignation Like '%" + s.designation + "%'";
    c.designation = s.designation;
  }
  if (!s.reference.empty()) {
    t += " and Référence Like '%" + s.reference + "%'";
    c.reference = s.reference;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string col = kLignes[i].colonne;
    if (!s.max[i].empty()) {
      t += " and " + col + " " + s.opMax[i] + s.max[i];
      c.limites.push_back({col, s.opMax[i], rt::Val(s.max[i])});
    }
    if (s.opMax[i] == "=" || s.min[i].empty()) continue;
    if (s.opMin[i] == "<") {
      t += " and " + col + " >" + s.min[i];
      c.limites.push_back({col, ">", rt::Val(s.min[i])});
    } else if (s.opMin[i] == "<=") {
      t += " and " + col + " >=" + s.min[i];
      c.limites.push_back({col, ">=", rt::Val(s.min[i])});
    }
  }
  std::string formes;
  for (int i = 0; i < 9; ++i) {
    if (s.choix[i] != 1) continue;
    formes += (formes.empty() ? "" : " or ") + std::string("TypePlaquette='") + kLettresPlaquette[i] + "'";
    c.typesPlaquette.push_back(kLettresPlaquette[i]);
  }
  if (!formes.empty()) t += " and (" + formes + ")";
  return r;
}

}  // namespace vekoutil
