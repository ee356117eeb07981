/*
 * Gives range-checked access to the state of a generation and routes its input and limit dialogs
 * to installable handlers. V, L and T subtract the first code of their table to get the index, so
 * 8012 is num[12]. The state exists once per thread, whereas the handlers are shared by all
 * threads, and the setters return the previous handler so that a caller can put it back.
 */
#include "nccode/EtatCodage.h"

#include "runtime/errors.h"

namespace nc {

double& EtatCodage::V(int code) {
  if (code < 8000 || code > 8150) rt::Raise(rt::errSubscript);
  return num[static_cast<size_t>(code - 8000)];
}
std::int16_t& EtatCodage::L(int code) {
  if (code < 8500 || code > 8570) rt::Raise(rt::errSubscript);
  return log[static_cast<size_t>(code - 8500)];
}
std::string& EtatCodage::T(int code) {
  if (code < 9000 || code > 9025) rt::Raise(rt::errSubscript);
  return texte[static_cast<size_t>(code - 9000)];
}

EtatCodage& EtatDuFil() {
  thread_local EtatCodage etat;
  return etat;
}

namespace {
SaisieHandler& Saisie() {
  static SaisieHandler h;
  return h;
}
LimiteHandler& Limite() {
  static LimiteHandler h;
  return h;
}
}  // namespace

SaisieHandler SetSaisieHandler(SaisieHandler h) {
  auto old = std::move(Saisie());
  Saisie() = std::move(h);
  return old;
}
LimiteHandler SetLimiteHandler(LimiteHandler h) {
  auto old = std::move(Limite());
  Limite() = std::move(h);
  return old;
}

bool AfficherSaisie(std::vector<std::shared_ptr<PPWord>>& colSaisie) {
  if (Saisie()) return Saisie()(colSaisie, Etat().contexte);
  // No dialog: the values shown by default are the ones kept.
  for (auto& w : colSaisie) {
    // A word with an empty expression has no first item to receive the default.
    if (w->Expression.Count() == 0) continue;
    // Words numbered above 7000 keep their default as text, the others as a number.
    if (w->Numero > 7000) w->Expression(1).Chaine = w->DernierTexte;
    else w->Expression(1).Valeur = w->DerniereValeur;
  }
  return true;
}

bool AfficherLimite(double& valeur, double limInf, double limSup, const std::string& nomMot) {
  if (Limite()) return Limite()(valeur, limInf, limSup, nomMot, Etat().contexte);
  return false;
}

}  // namespace nc
