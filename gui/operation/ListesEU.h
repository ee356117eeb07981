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

// Reads the section of entity kind `type`: header up to the first "***", then sections of a
// kind line, a title and entries of three lines, each ended by "***" (blanks around it
// allowed). The whole list is checked, every message naming the file and its line: a line that
// is not a number where one is expected raises 13 (6 beyond 16 bits); a 52nd entry raises 9;
// an empty file, a header without "***", a section without its closing "***" (a file cut
// short) or a list longer than 100 000 lines raises 321.
SectionOper LitOperLst(const std::vector<std::string>& lignes, int type);
// The same from the file, read as a stream (see rt::LineStream): a folder, another encoding or
// a huge file is refused at its first bad line.
SectionOper LitOperLst(const std::filesystem::path& fichier, int type);

// The lines of a list file, read as a stream (rt::LineStream: any line ends, UTF-8 or
// Windows-1252, a file in another encoding, a folder or a line too long raises 321 naming the
// file and the line), rather than reading as a list without entries; a list longer than
// 100 000 lines is refused at that line. A separator line with blanks around it is "***".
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
