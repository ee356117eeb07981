#pragma once
// The phase dialog's rules that need no window: list lines, default NC names, the installed
// lists (processes, machines, materials, operators), the stock consistency rules, the
// mobility table, times, paging and the phase-list print layout. The dialog's handlers are
// thin layers over these.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace progcn {

// "010 FRAISAGE CN": the position times ten (16-bit), a "0" in front below position 10.
std::string FormatLignePhase(const std::string& designation, int position);

// Position of the last "\" or "/" in s, npos when none.
size_t DernierSeparateur(const std::string& s);
// The text after the last "\" or "/".
std::string NomSansDossier(const std::string& path);

// nomfich & "_" & type & numero, with this system's separators and the extension the phase's
// post-processor writes (`extension`, "ngc" or ".ngc"; ".cn" when none is known), so the box
// names the file that coding will write.
std::string NomFichierDefaut(const std::string& nomfich, const std::string& type, long numero,
                             const std::string& extension = "");
// The NC file name as the coder and the save use it: a name without a folder ("P10.cn") or a
// relative one goes beside the assembly (`nomfich`, its path without extension), not into the
// folder the program was started from.
std::string FichierCNComplet(const std::string& fichCN, const std::string& nomfich);
// The file the coder writes for that name, as this machine names it: the folder completed, the
// extension the post-processor gives (`extension`, "ngc" or ".ngc"; none when empty) in place
// of the name's own.
std::string FichierCNReel(const std::string& fichCN, const std::string& nomfich, const std::string& extension);
// What the program number box accepts, said beside it and in the refusal.
inline constexpr const char* kNumeroProgrammeValide =
    "Numéro de programme : un texte non vide, en général un nombre entier (par exemple 10 ou 1000), "
    "écrit dans l'en-tête du programme CN.";

// ---- installed lists (paths are the system's, resolved without regard to case) ----------

struct MachineListee {
  std::string ligneType;  // the type-code line as written in the file
  int16_t type = 0;       // its whole value
  std::string nom;
};
// The machines of the process whose code line equals procede, as the process file lists
// them: pairs of type and name lines up to "*" or the end of the file. Raises 62 when the
// process is not found or a name is the file's last line (reading goes past the end), 6 for a
// type code beyond 16 bits. Each machine goes to liste as soon as it is read, so a failure
// part-way leaves the machines before it listed.
void MachinesProcessus(const std::string& fichier, const std::string& procede,
                       const std::function<void(const MachineListee&)>& liste);
std::vector<MachineListee> MachinesProcessus(const std::string& fichier, const std::string& procede);

// The three texts of a machine's documentation file (title line skipped; sections end with
// "***", the last also at the end of the file, whose last line is not taken). Raises 62 when a
// section is missing; failedStep receives the step (6, 7, 8) that failed.
std::array<std::string, 3> LitDossierMachine(const std::string& fichier, int& failedStep);

// Material file: types in file order; designations of type k; the record of a designation.
std::vector<std::string> TypesMatiere(const std::string& fichier);
std::vector<std::string> DesignationsMatiere(const std::string& fichier, int k);
struct Matiere {
  bool trouvee = false;
  std::string code, iso, durete, rm;
};
Matiere LitMatiere(const std::string& fichier, int k, const std::string& designation);

// Operator names (all lines but the last). step receives 1 open, 2 read, 3 close on failure.
// Each name goes to liste as soon as it is read: the names before a failure stay listed.
void LitOperateurs(const std::string& fichier, int& step, const std::function<void(const std::string&)>& liste);
std::vector<std::string> LitOperateurs(const std::string& fichier, int& step);
// The list, the typed name when it is not one of them, then "***"; refused (error 5, naming the
// character) when a name holds a character Windows-1252 cannot hold.
void EcritOperateurs(const std::string& fichier, const std::vector<std::string>& noms, std::string tape);

// ---- stock --------------------------------------------------------------------------------

// The stock boxes by control name: tbDimBrutX/Y/Z, tbSurepXm..tbSurepZp, tDimPieceX/Y/Z,
// tbTypeBrut.
using ChampsBrut = std::map<std::string, std::string>;
struct Ecriture {
  std::string champ, texte;
};
// The writes the consistency rule of the changed box makes, in order (applied to champs too).
std::vector<Ecriture> RegleBrut(const std::string& change, ChampsBrut& champs);
// Why a bar cannot be the stock of component `nom` ("" when it can): its diameter and length
// (mm) are above 0 and, where the part's sizes are known (above 0), not below them. A bar of
// Ø0 or shorter than its part would be coded and checked as typed.
std::string RefusBarre(const std::string& nom, double diametre, double longueur, double diametrePiece,
                       double longueurPiece);
// x rounded to 2 decimals, halves to even, as FormatNombre writes it.
std::string TexteCote(double x);
double ArrondiPair(double x, int decimales);

// ---- mobility -----------------------------------------------------------------------------

// The five-character machine type code: "000" & text, last five characters.
std::string CodeTypeMachine(const std::string& texte);
struct ChoixMobilite {
  int genre = 0;                  // character 4: 1 or 2; 0 when neither
  std::array<int, 4> tab{-1, -1, -1, -1};
  int m = 0;                      // the mobility kept
};
ChoixMobilite Mobilite(const std::string& typeMachine, int stockee);

// ---- times, paging --------------------------------------------------------------------------

std::string TotalTemps(const std::string& ti, const std::string& tc, const std::string& tm);
// The dialog's places are written in twips (1/1440 inch); the one conversion to pixels, at 96
// pixels an inch.
inline int Twips(int t) { return t / 15; }
// Top of picOut(i) in twips for the scroll value v.
int HautPicOut(int i, int v);

// ---- tabOrdre -----------------------------------------------------------------------------

// Drops line d of the display order (collection position c removed), renumbers the entries
// above c, zeroes the freed entries.
void RetireOrdre(std::array<int16_t, 51>& tabOrdre, int d, int c);

// ---- NC text -----------------------------------------------------------------------------

// The text as Windows-1252 bytes; false with the first character it cannot hold in bad.
bool VersCp1252(const std::string& utf8, std::string& out, std::string& bad);

// ---- phase-list print layout --------------------------------------------------------------

// Lines of one phase block: comment lines, NC number line, machine, operations.
struct BlocPhase {
  std::string label;              // "010"
  std::string designation, comment, machine, numProg, fichCN;
  std::vector<std::string> operations;
};
struct TexteImprime {
  double x = 0, y = 0;            // top left, millimetres
  std::string texte;
  bool gras = false;
  double taille = 10;
};
struct TraitImprime {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, largeur = 0.35;
};
struct PageImprimee {
  std::vector<TexteImprime> textes;
  std::vector<TraitImprime> traits;
};
// Height in mm of a block of n operation lines: 15 mm of header, 5 mm a line, 2 mm before the
// separator.
double HauteurBloc(size_t operations);
// The phase blocks laid out on pages: a block that would pass y 287 starts a new page at y 45,
// and a block taller than a page goes on with its operation lines on the next pages. The page
// count is the size of the result.
std::vector<PageImprimee> MiseEnPageNomenclature(const std::vector<BlocPhase>& blocs);

}  // namespace progcn
