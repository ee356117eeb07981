#pragma once
// Post-processor definitions: the object model the NC code generator reads, and the loader of
// the definition files (<name>.VekPPF for milling, <name>.VekPPT for turning; the format is
// described in data/pp_F/README.md).
//
// A definition is numbered syntaxes made of numbered words. Word and syntax objects keep the
// values the generator writes into them (DerniereValeur, Actif, an input token's value) until
// the next Load; token collections are held by value inside their word or syntax, so a token
// read by reference is the same object on every read.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/collection.h"

// Error number of a definition file that cannot be compiled (the description names the file,
// the line and the fault).
constexpr int kErreurDefinitionPP = 5;

// One token of an expression or a condition, with the type codes the evaluator knows.
struct PPToken {
  std::int16_t Code = 0;
  std::string Texte;
  double Valeur = 0.0;
  std::int16_t Priorite = 0;
  std::string Chaine;
  std::int16_t Bool = 0;
};

using PPTokens = rt::Collection<PPToken>;

struct PPSyntax {
  std::int16_t Numero = 0;
  PPTokens Condition;                      // a variant's applicability
  rt::Collection<std::int16_t> NumerosVariantes;
  rt::Collection<std::int16_t> Mots;
};

struct PPWord {
  std::int16_t Numero = 0;
  std::string Nom;
  std::string Adresse;
  std::string DernierTexte;
  PPTokens Expression;
  rt::Collection<std::int16_t> MotsAnnules;
  std::int16_t Espace = 0;
  std::int16_t Signe = 0;
  std::int16_t ZerosTete = 0;
  std::int16_t Decimales = 0;
  std::int16_t SuffixeEntier = 0;
  std::int16_t Longueur = 0;
  std::int16_t Cadrage = 0;
  std::int16_t Modal = 0;
  std::int16_t ActionLimite = 0;
  std::int16_t Saisie = 0;
  double Mini = 0.0;
  double Maxi = 0.0;
  double DerniereValeur = 0.0;
  std::int16_t Actif = 0;
};

struct PPParametre {
  std::int16_t Valeur = 0;
};

class PPDefinition {
public:
  // Reads and compiles a definition file (a native path, or a Windows path of the system),
  // line by line, and checks it whole for damage (a file cut short, a line lost, lines
  // swapped): every variant and every named syntax holds words, every block of a word list is
  // ended, no list writes a modal word twice or switches radius compensation on to both sides
  // or off after on, positions 1 to 32 are present, and the program end, tool change,
  // operation start and end, rapid, feed and contour syntaxes are not empty. Which words a
  // definition writes is its own choice (M99 for a program run as a subprogram).
  // A file that cannot be read raises its file error; a file with a fault raises
  // kErreurDefinitionPP naming the file, the line and the fault (at the first bad line, a huge
  // file unread beyond it), and leaves the definition empty, so nothing is ever coded from
  // half a definition.
  void Load(const std::string& path);

  // Compiles a definition (or a fragment of one, for tests and tools) from its text, without
  // the checks of a whole definition; `name` stands for the file in error messages.
  void LoadText(const std::string& text, const std::string& name);

  rt::Collection<std::shared_ptr<PPSyntax>> Syntaxes;
  rt::Collection<std::shared_ptr<PPSyntax>> Variantes;
  rt::Collection<std::shared_ptr<PPWord>> ListeMots4000;
  rt::Collection<std::shared_ptr<PPWord>> ListeMots5000;
  rt::Collection<std::shared_ptr<PPWord>> MotsNumeriques;
  rt::Collection<std::shared_ptr<PPWord>> MotsTexte;
  rt::Collection<std::shared_ptr<PPParametre>> Parametres;

  std::string ExtensionCN;
  std::int16_t IncrementBloc = 0;
  std::int16_t DecoupageHelice = 0;
  std::int16_t FiletagePasses = 0;
  // Rotary axes of the machine (0 to 3); a definition that does not say has all three.
  std::int16_t AxesRotatifs = 3;
  double VitesseRapide = 0.0;
  double TempsChangeOutil1 = 0.0;
  double TempsChangeOutil2 = 0.0;
  double TempsRotation1 = 0.0;
  double TempsTour1 = 0.0;
  double TempsRotation2 = 0.0;
  double TempsTour2 = 0.0;

  void Clear();
};

// Infix compilers of the definition format, public for the tools and tests that build token
// lists: they raise kErreurDefinitionPP with the fault alone (Load adds file and line).
PPTokens CompilerExpression(const std::string& text);
PPTokens CompilerCondition(const std::string& text);
