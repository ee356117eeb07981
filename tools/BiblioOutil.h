#pragma once
// Library maintenance without a window: the record that the dialog writes into table Outils,
// the checks on a new library's name, and the writes themselves. Every write runs in its own
// connection and transaction, values bound, column names taken from the table and quoted, so
// that a failure stores nothing and leaves the other records as they were.
#include <string>
#include <vector>

#include "tools/EcritOutil.h"

namespace vekoutil {

// One column value of a record of table Outils.
struct ValeurColonne {
  enum Genre { Nul, Texte, Nombre, Entier } genre = Nul;
  std::string texte;
  double nombre = 0;
  bool operator==(const ValeurColonne&) const = default;
};

// Positions of table Outils the writer never fills (the database numbers the tools).
constexpr int kColonneIndex = 37;
// The full layout; the older one stops after position 57.
constexpr int kColonnesCompletes = 60;
constexpr int kColonnesAnciennes = 58;

// The columns of table Outils by name, position by position: the library is read and written
// by these names, whatever the order of the columns in the file.
extern const char* const kNomsColonnes[kColonnesCompletes];

// How many of the named columns the library whose columns are `noms` has: 60, or 58 for the
// older layout. Raises 3146 naming the file and the first named column it lacks.
int ColonnesLues(const std::vector<std::string>& noms, const std::string& fichier);

// Checks the cells of one record read from a library (positions as kNomsColonnes; Nul cells are
// left to the reader): a text where a number is expected, a number that is not finite, a
// dimension, speed, feed or number below 0, a whole number with a fraction or a state outside
// its values raise 13 naming the file, the tool (its designation) and the column.
void VerifieEnregistrement(const std::vector<ValeurColonne>& cellules, const std::string& fichier);

// Every record of the library at `chemin` (a native path), read as the dialog reads them: by
// column name, each checked by VerifieEnregistrement. Raises on the first fault, naming the file.
std::vector<std::vector<ValeurColonne>> LitBibliotheque(const std::string& chemin);

// The record of the dialog's tool, positions 0 to 59 (37 left Nul and never written): texts as
// typed, designations of holder parts Null when empty, numbers the leading number of their text,
// whole numbers truncated toward zero, the dialog's states as integers.
std::vector<ValeurColonne> EnregistrementOutil(const ContenuDialogue& c);

// Why a new library cannot take this name ("" when it can): the name becomes a file of
// "User\BiblioOutil", so it may hold no separator, drive, parent step or control character.
std::string RefusNomBibliotheque(const std::string& nom);

// The names of table Outils' columns in the file's order. Raises when the file is no database or
// holds no table Outils.
std::vector<std::string> ColonnesOutils(const std::string& chemin);

// A new record from `valeurs` (positions as kNomsColonnes, each written to its column by name,
// 37 skipped); returns its Index. Positions 58 and 59 are written only when the table has them.
long long AjouteOutil(const std::string& chemin, const std::vector<ValeurColonne>& valeurs);
// The record whose Index is `index` takes `valeurs`; raises 3021 when there is none.
void ModifieOutil(const std::string& chemin, long long index, const std::vector<ValeurColonne>& valeurs);
// Deletes the record whose Index is `index` (that one only); raises 3021 when there is none.
void SupprimeOutil(const std::string& chemin, long long index);

// Copies the prototype library to `cible` through a temporary file renamed once complete.
void CopieBibliotheque(const std::string& prototype, const std::string& cible);

}  // namespace vekoutil
