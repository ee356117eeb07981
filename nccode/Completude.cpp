/*
 * Builds the refusal texts for an operation whose post-processor definition leaves out something
 * the program needs: its moves, its tool change or its approach. Each refusal opens with the
 * entity and operation names, then says what the definition lacks and asks for it to be completed.
 * Nothing is decided or stored here: the caller finds the gap and passes in what it knows, and the
 * functions return plain strings.
 */
#include "nccode/Completude.h"

#include <iterator>

#include "model/modele.h"

namespace nc {

std::string NomSyntaxe(const std::string& procede, int p) {
  // The index is the syntax number, so the empty strings hold places and must stay: dropping one
  // would shift each name after it. The two processes diverge from 15 on; TARAUDAGE is 20 here but
  // 19 in turning.
  static const char* const fraisage[] = {
      "",          "DEBUT_PROGRAMME", "", "FIN_PROGRAMME", "", "", "", "", "CHANGEMENT_CORRECTEUR",
      "CHANGEMENT_OUTIL", "DEBUT_OPERATION", "FIN_OPERATION", "RAPIDE", "TRAVAIL", "CONTOUR", "HELICE",
      "PERCAGE", "PERCAGE_TEMPO", "DEBOURRAGE", "BRISE_COPEAUX", "TARAUDAGE", "ALESAGE_RETOUR_TRAVAIL",
      "ALESAGE_ARRET_BROCHE", "ROTATION", "", "JAUGE", "ORIGINE", "", "", "TEMPORISATION", "INDEXATION"};
  static const char* const tournage[] = {
      "",          "DEBUT_PROGRAMME", "", "FIN_PROGRAMME", "", "", "", "", "CHANGEMENT_CORRECTEUR",
      "CHANGEMENT_OUTIL", "DEBUT_OPERATION", "FIN_OPERATION", "RAPIDE", "TRAVAIL", "CONTOUR", "PERCAGE_CENTRE",
      "PERCAGE", "PERCAGE_TEMPO", "DEBOURRAGE", "TARAUDAGE", "EBAUCHE", "POCHE_GORGE", "DEFONCAGE_GORGE",
      "FILETAGE", "ELEMENT_PROFIL", "ELEMENT_BRUT", "ROTATION", "JAUGE", "ORIGINE", "", "", "TEMPORISATION",
      "AVANCE_BARRE"};
  // The bound follows the table's length, so a name added at the end needs no other change.
  // Position 0, a negative or too large one, or another process letter falls through to the empty
  // name.
  if (procede == "F" && p > 0 && p < static_cast<int>(std::size(fraisage))) return fraisage[p];
  if (procede == "T" && p > 0 && p < static_cast<int>(std::size(tournage))) return tournage[p];
  return "";
}

std::string RefusSansMouvement(const ModeleOperation& op, const std::string& procede, const std::string& nompp,
                               const std::vector<int>& syntaxes) {
  std::string lesquelles;
  for (const int p : syntaxes) {
    const std::string nom = NomSyntaxe(procede, p);
    // Positions 16 and 24 in milling give "syntaxe 16 PERCAGE, syntaxe 24": an unnamed one keeps
    // its bare number.
    lesquelles += (lesquelles.empty() ? "" : ", ") + std::string("syntaxe ") + std::to_string(p) +
                  (nom.empty() ? "" : " " + nom);
  }
  return "IMPOSSIBLE DE CODER L'OPERATION " + op.NomEU + " " + op.NomOper + "\r\nLa définition " + nompp +
         " n'écrit ni cycle ni déplacement pour cette opération" +
         (lesquelles.empty() ? std::string(" (aucune syntaxe)") : " (" + lesquelles + " sans bloc de mouvement)") +
         " : compléter la définition du post-processeur";
}

std::string RefusSansChangementOutil(const ModeleOperation& op, const std::string& nompp) {
  return "IMPOSSIBLE DE CODER L'OPERATION " + op.NomEU + " " + op.NomOper + "\r\nLa définition " + nompp +
         " n'écrit aucun bloc pour le changement d'outil de cette opération (syntaxe 9 CHANGEMENT_OUTIL sans bloc)"
         " : compléter la définition du post-processeur";
}

std::string RefusSansApproche(const ModeleOperation& op, const std::string& nompp, bool definie, bool appelee) {
  // The order matters: without a definition, `appelee` is not looked at.
  const char* pourquoi = !definie   ? "aucune sous-syntaxe 2006 APPROCHE"
                         : !appelee ? "sous-syntaxe 2006 APPROCHE jamais appelée"
                                    : "sous-syntaxe 2006 APPROCHE sans bloc";
  return "IMPOSSIBLE DE CODER L'OPERATION " + op.NomEU + " " + op.NomOper + "\r\nLa définition " + nompp +
         " n'écrit pas d'approche pour cette opération : son premier déplacement en travail part d'une position "
         "inconnue (" +
         pourquoi + ") : compléter la définition du post-processeur";
}

}  // namespace nc
