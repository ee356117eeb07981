#pragma once
// Library maintenance without a window: the record that the dialog writes into table Outils,
// the checks on a new library's name, and the writes themselves. Table Outils is read and
// written by column position, counted from 0; only Index is addressed by its name. Every write
// runs in its own connection and transaction, values bound, the names of the columns at the
// written positions taken from the table and quoted, so that a failure stores nothing and leaves
// the other records as they were.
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

// Position of Index in table Outils: the writer never fills it (the database numbers the tools),
// and it is read by its name.
constexpr int kColonneIndex = 37;
constexpr const char* kNomIndex = "Index";
// The full layout; the older one stops after position 57.
constexpr int kColonnesCompletes = 60;
constexpr int kColonnesAnciennes = 58;

// The names of the prototype library's columns, position by position. Only Index and the
// columns that the query names (Famille, SousFamille and those of the query dialog) must keep
// their names; the others are free, and these serve to name a position in a message.
extern const char* const kNomsColonnes[kColonnesCompletes];

// How many positions the dialog reads and writes in a table Outils of `colonnes` columns: 60
// when it has more than 58, else 58 (the older layout has no link to the cutting-data bank).
int PositionsTable(int colonnes);

// Where the columns of a table Outils (`noms`, in the file's order) stand out of the prototype's
// order, "" when they do not: the first position whose column bears the name of another position
// of the prototype, or whose own name stands elsewhere in the table, or that the table lacks
// among those read (PositionsTable). A free column renamed in its place is no fault. Names are
// compared as the database does, without regard to case.
std::string ColonneDeplacee(const std::vector<std::string>& noms);
// Raises 13 naming the file (`fichier`, its name) and the first column out of place, and what to
// do, when ColonneDeplacee finds one: such a library would be read crosswise.
void VerifieColonnes(const std::vector<std::string>& noms, const std::string& fichier);

// Checks the cells of one record read from a library (positions as kNomsColonnes; Nul cells are
// left to the reader): a text where a number is expected, a number that is not finite, a
// dimension, speed, feed or number below 0, a whole number with a fraction or a state outside
// its values raise 13 naming the file, the tool (its designation) and the column.
void VerifieEnregistrement(const std::vector<ValeurColonne>& cellules, const std::string& fichier);

// Every record of the library at `chemin` (a native path), read as the dialog reads them: by
// position, each checked by VerifieEnregistrement. Raises on the first fault, naming the file.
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

// A new record from `valeurs` (each written to the table's column at its position, 37 skipped);
// returns its Index. Positions 58 and 59 are written only when the table has more than 58
// columns; a table too short for a written position raises 3265 and stores nothing.
long long AjouteOutil(const std::string& chemin, const std::vector<ValeurColonne>& valeurs);
// The record whose Index is `index` takes `valeurs`; raises 3021 when there is none.
void ModifieOutil(const std::string& chemin, long long index, const std::vector<ValeurColonne>& valeurs);
// Deletes the record whose Index is `index` (that one only); raises 3021 when there is none.
void SupprimeOutil(const std::string& chemin, long long index);

// Copies the prototype library to `cible` through a temporary file renamed once complete.
void CopieBibliotheque(const std::string& prototype, const std::string& cible);

}  // namespace vekoutil
