#pragma once
// Module state of one code generation, shared by the driver, the emitter, the evaluator, the
// variable steps, the time file and the coders. One copy per thread, reset by every Coder.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nccode/Codage.h"
#include "post/PPDefinition.h"
#include "runtime/textfile.h"

namespace nc {

constexpr int kNbNum = 151;   // 8000 to 8150
constexpr int kNbLog = 71;    // 8500 to 8570
constexpr int kNbTexte = 26;  // 9000 to 9025

struct EtatCodage {
  // The definition object outlives the runs; each run reloads it.
  PPDefinition pp;

  std::array<double, kNbNum> num{};
  std::array<std::int16_t, kNbLog> log{};
  std::array<std::string, kNbTexte> texte;

  std::string procede;                     // "F" milling, "T" turning
  std::array<std::string, 6> contexte;     // texts of the input and limit dialogs
  std::string ligne;                       // current NC line
  int etatLigne = 0;                       // 0 empty, 1 block number only, 2+ words written

  std::optional<rt::TextWriter> fichierCN;
  std::optional<rt::TextWriter> fichierTemps;

  double tempsCoupeOutil = 0, tempsHorsCoupeOutil = 0;
  double tempsCoupeProgramme = 0, tempsHorsCoupeProgramme = 0;
  double avanceCourante = 0;               // feed rate of the time computation
  bool outilEnCours = false;               // a tool header is in the time file
  bool entetePendante = false;             // the current tool's header waits for its first operation

  std::vector<PPToken> listeTokens;        // input of the evaluator
  bool substitution = false;               // while sub-syntax 2006 is written
  bool rapide = false;                     // non-productive moves (approach, retract)
  bool suspendTemps = false;               // the coders add their own times
  // What the operation wrote that the compensation side V8083 chose (a variant whose condition
  // reads it, with the syntax it belongs to) or computed (a word whose expression reads it).
  bool correctionEcrite = false;
  std::vector<std::pair<PPSyntax*, PPSyntax*>> variantesCorrection;
  std::string refusOperation;              // why the operation on hand is not coded

  // What one operation's own blocks move: an operation whose definition writes neither its cycle
  // nor a move (a lost block) is refused rather than left out of the program without a word.
  bool corpsOperation = false;             // the operation's cycle or moves are being written
  int profondeurSyntaxe = 0;               // syntaxes being evaluated, nested
  int syntaxeExterieure = 0;               // position of the outermost one
  bool coordonneeLigne = false;            // the current block holds a coordinate word
  long blocsEcrits = 0;                    // blocks written to the program so far
  long blocsMouvement = 0;                 // blocks of the operation's own that move the tool
  // A feed block of the operation's own written where the tool's place is not known (after a
  // tool change, no approach written): the line it cuts along is nobody's to check.
  bool travailDepuisInconnu = false;
  bool approcheAppelee = false;            // the operation's start called sub-syntax 2006
  std::vector<int> syntaxesCorps;          // positions the operation's own blocks came from

  rt::Collection<std::shared_ptr<classProfil>> profils;

  std::vector<std::int32_t> tableOutils;       // 0..M+1
  std::vector<std::int16_t> tableOutilSuivant; // 0..M+1
  std::vector<std::int32_t> tableOperations;   // 0..R+1
  std::vector<std::int32_t> tableTypes;        // 0..R+1

  std::shared_ptr<ModeleDocument> doc;
  std::string fichCN;                      // upper-case bare name of the NC file

  // Variables by code; a code outside its table raises error 9.
  double& V(int code);
  std::int16_t& L(int code);
  std::string& T(int code);
};

EtatCodage& EtatDuFil();
// The state of this thread (a plain pointer kept per thread, so that reaching it costs no call).
inline EtatCodage& Etat() {
  thread_local EtatCodage* etat = nullptr;
  if (!etat) etat = &EtatDuFil();
  return *etat;
}

// Boolean of a logical variable: -1 true, 0 false.
inline std::int16_t Vrai(bool b) { return b ? -1 : 0; }

// Input dialogs. The generator never includes the user interface: the dialogs are installed
// as handlers. Without a handler the input dialog keeps the shown defaults (as OK without
// typing) and the limit dialog is abandoned (no one to choose a value).
using SaisieHandler = std::function<bool(std::vector<std::shared_ptr<PPWord>>& colSaisie,
                                         const std::array<std::string, 6>& contexte)>;
using LimiteHandler = std::function<bool(double& valeur, double limInf, double limSup,
                                         const std::string& nomMot,
                                         const std::array<std::string, 6>& contexte)>;
SaisieHandler SetSaisieHandler(SaisieHandler h);
LimiteHandler SetLimiteHandler(LimiteHandler h);
bool AfficherSaisie(std::vector<std::shared_ptr<PPWord>>& colSaisie);
bool AfficherLimite(double& valeur, double limInf, double limSup, const std::string& nomMot);

}  // namespace nc
