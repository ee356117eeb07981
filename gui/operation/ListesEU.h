#pragma once
// The operation dialog's list files, read and written without any widget: the operation-type
// list (VekOper\OPER.LST) and the entity-template list (User\EU\EU.LST).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace oper {

// A line of a list file read as an integer, as the system converts text: the whole line must
// be a number (spaces around allowed), rounded half to even; anything else raises 13, a
// number beyond 16 bits raises 6.
std::int16_t EntierLigne(const std::string& ligne);

// One entry of an OPER.LST section.
struct EntreeOper {
  std::int16_t Typoper = 0;
  std::int16_t NumCyl = 0;
  std::string Libelle;
};

struct SectionOper {
  bool trouvee = false;
  std::string designation;
  std::vector<EntreeOper> entrees;
};

// Reads the section of entity kind `type`: header up to the first "***", then sections ended
// by "***". A line that is not a number where one is expected raises 13; a 52nd entry raises 9.
SectionOper LitOperLst(const std::vector<std::string>& lignes, int type);

// The lines of a list file, whatever its line ends (CR LF, LF or CR alone), as UTF-8 text (a
// file that is not valid UTF-8 read as Windows-1252). A file in another encoding (UTF-16,
// UTF-32: byte-order mark or zero bytes) raises 321 naming the file, rather than reading as
// a list without entries.
std::vector<std::string> LitLignesListe(const std::filesystem::path& fichier);

// One listed template of EU.LST.
struct EntreeEU {
  std::string nom;
  int lignesAvant = 0;  // lines of the file before its name line
};

struct ListeModeles {
  std::vector<EntreeEU> entrees;
  int defaut = -1;  // index of the default template; -1 when the list is empty
};

// Templates of kind `type` whose file exists (existe(name)); a name that would leave the
// folder (a separator or "..") is never listed. A kind line that is not a number raises 13.
// A damaged list raises 321 with the line at fault, rather than losing a template without a
// word: no header line "***" (an empty file included), a record cut short by the end of the
// file, or a record whose closing "***" is missing (its further lines hold the next record's
// kind line and name).
ListeModeles LitListeEU(const std::vector<std::string>& lignes, int type,
                        const std::function<bool(const std::string&)>& existe);

// The name and designation lines of the record whose name line follows `lignesAvant` lines.
void LitModele(const std::vector<std::string>& lignes, int lignesAvant, std::string& nom, std::string& designation);

// EU.LST once a template is saved: the header kept, the record of the same name (compared
// without regard to case, as the files are) dropped, the "Defaut" flag of the other records of
// kind typeu cleared when `defaut`, the new record appended last. Without a previous list
// (ancien null) the header is "***" alone.
std::vector<std::string> ReecritListeEU(const std::vector<std::string>* ancien, int typeu, const std::string& nom,
                                        const std::string& designation, bool defaut);

// True for a template name to refuse: empty, or holding one of ! * ? , ; . : / \ > < |.
bool VerifNomFichier(const std::string& nom);

}  // namespace oper
