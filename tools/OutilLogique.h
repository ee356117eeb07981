#pragma once
// The tool dialog's rules that need no window: the machine file, the turning-tool positions,
// the tool-type list and the library folder. The dialog calls them; tests call them directly.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vekoutil {

// Lines 6 to 9 of the machine file.
struct ValeursMachine {
  int TourelleArriere = 100;
  int TourelleAvant = 0;
  int OutilsTournants1 = 1;
  int OutilsTournants2 = 0;
};

// One of lines 6 to 9: the number that starts the line, rounded half to even; beyond 16 bits
// raises 6.
int LigneMachine(const std::string& ligne);

// The machine file of a phase: "pp_" + type + "\" + machine + ".dat" under the installation
// folder (an empty machine name reads "DEFAUT_" + type), else "pp_" + type + "\Defaut_" + type
// + ".dat"; with neither, 100, 0, 1, 0. A machine name holding a separator or ".." names no
// file. Fewer than nine lines raises 62; the values read before the failure are left in
// `lues` (0 for those not read).
ValeursMachine LireDossierMachine(const std::string& dirInstall, const std::string& typePhase,
                                  const std::string& machine, ValeursMachine* lues = nullptr);

// Position codes of a turning tool: the kind's bounds.
struct BornesPosition {
  int a0, a1, a2, a3;
  int bas, haut;  // codes kept
};
BornesPosition BornesPourOutil(const std::string& famille, const std::string& sousFamille);

// GerePositionOutil's code: bounded and defaulted.
int PositionBornee(int codeTour, const std::string& famille, const std::string& sousFamille);
// The icon names of the radial and axial buttons for a bounded code and a turret (2 front).
std::pair<std::string, std::string> ImagesPosition(int codeTour, int tourelle, const std::string& famille,
                                                   const std::string& sousFamille);
// bPositOutil_Click: the new code (already bounded) after a click on button `index`.
int ClicPosition(int codeTour, int index, const std::string& famille, const std::string& sousFamille);

// Turret set of the machine: 1 rear, 2 front, 3 both.
inline int TourellesMachine(const ValeursMachine& v) {
  return (v.TourelleArriere > 0 ? 1 : 0) + (v.TourelleAvant > 0 ? 2 : 0);
}

// The block of a family in "VEKOutil\Outil.lst": pairs (code line, label). Raises 53 when the
// file is missing; a block of more than 51 pairs or unclosed at the end of the file raises 62.
std::vector<std::pair<std::string, std::string>> BlocFamille(const std::string& fichier, const std::string& famille);

// The tool libraries of "User\BiblioOutil": names of the ".mdb" files (any case) without the
// extension, in alphabetical order.
std::vector<std::string> ListeBibliotheques(const std::string& dirInstall);

// A name taken from data stays inside its folder.
bool NomSansChemin(const std::string& nom);

}  // namespace vekoutil

namespace vekoutil {

// The query criterion of the tool library (filled by the query dialog): every value is bound.
struct RequeteBiblio {
  struct Limite {
    std::string colonne;  // "Diamètre", "Longueur", "Plaquette", "SectionCorps"
    std::string op;       // "<", "<=", "=", ">", ">="
    double valeur = 0;
  };
  std::string designation, reference;  // "contains", literal, without case (accents too)
  std::vector<Limite> limites;
  std::vector<std::string> typesPlaquette;  // alternatives of TypePlaquette
  std::string tri;                          // a column of table Outils, "" for the library order
  bool Vide() const { return designation.empty() && reference.empty() && limites.empty() && typesPlaquette.empty() && tri.empty(); }
};

// A value bound to the query: text or number.
struct ValeurLiee {
  bool texte = true;
  std::string s;
  double d = 0;
};

// The SELECT of the library grid and its bound values. Family and sub-family COLLATE NOCASE
// unless `tous`; "contains" through vek_minuscule (registered on the connection) and LIKE with
// '\' escaping '%', '_' and itself. Every column is selected, in the table's order; the sort
// column must be one of the table's `colonnes` (its names in order). An unknown column or
// operator raises 5.
std::string SqlBiblio(const std::string& famille, const std::string& sousFamille, bool tous,
                      const RequeteBiblio& r, std::vector<ValeurLiee>& valeurs,
                      const std::vector<std::string>& colonnes = {});

// Lower case of UTF-8 text, accented capitals of Latin-1 included (É → é).
std::string Minuscules(const std::string& s);


// Places (twips inside the dimension picture) of the gauge and size fields; x < 0 = hidden.
struct Place {
  int x = -1, y = -1;
  bool operator==(const Place&) const = default;
};
struct PlacesDimensions {
  Place JaugeX, JaugeZ, Diam, Longueur;  // Longueur: shared by the useful length and the insert size
};
PlacesDimensions PlacesPourCode(int codeTour, const std::string& sousFamille);

// Theoretical roughness in micrometres, rounded to two decimals half to even. Turning: Rt from
// the feed f (mm/rev) and the nose radius r; none when r <= 0.
std::optional<double> RugositeTournage(double f, double r);
// Milling with the feed f (mm/tooth), Z teeth and the diameter D: with run-out, climb and
// conventional milling; none when D <= 0. A zero divisor raises 11, an overflow 6.
std::optional<std::array<double, 3>> RugositeFraisage(double f, int z, double d);

}  // namespace vekoutil
