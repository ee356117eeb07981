#pragma once
// The link with the outside cutting-data expert TOOLLight: its configuration "EXPETO99.INI",
// the exchange files in its import folder, and the expert's process.
//
// Exchange folder (RepImport):
//   "atmslink.exp"  the expert's answer to an interrogation (a tool) or to "DDEFILE" (cutting data)
//   "atmsext.exp"   its answer to an "MTS:...CONSULTATION" command (cutting data)
//   "atmslink.imp"  the hand-over file we write from a tool answer; its presence makes the next
//                   consultation use "DDEFILE"
// Every exchange file is Windows-1252 with CR LF. Answer lines are "key= value"; readers search
// forward only, so each key is found only after the key searched before it.
//
// Module state is one copy per thread and outlives the tool dialog, as the expert does.

#include <cstddef>
#include <string>
#include <vector>

class QProcess;

namespace toollight {

// Folders read from the configuration (empty: the link is not configured) and the mode of the
// last start: "INTERROGATION", "CONSULTATION" (based on the hand-over file) or "CONSULT".
extern thread_local std::string RepExpert;
extern thread_local std::string RepImport;
extern thread_local std::string ModeToolLight;

// The value of an environment variable whose name matches without regard to case ("" when
// there is none): the configuration's folders are named "systemroot" and "windir".
std::string VariableEnvironnement(const std::string& nom);

// Path of "expeto99.ini" in the "systemroot" folder, else in the "windir" folder; "" when
// neither holds it.
std::string FichierConfiguration();

// Reads the configuration into RepExpert and RepImport and empties the exchange folder.
// A missing file changes nothing; an empty "Expert=" or "ImportATMSOCX=" field (or none at
// all) empties both folders and warns. Traps its own errors.
void RechercheRepertoires();

// An answer file open for reading, line by line, Windows-1252 decoded; never rewound.
class FluxReponse {
public:
  explicit FluxReponse(const std::string& chemin);  // raises 53 when missing
  bool AtEndOfStream() const { return pos_ >= lignes_.size(); }
  std::string ReadLine();  // raises 62 past the end

private:
  std::vector<std::string> lignes_;
  std::size_t pos_ = 0;
};

// The value of the next line (from the current position on) that begins with cle, the character
// after the key skipped and blanks trimmed; "" when no further line has it (the file is then at
// its end). Traps its own errors.
std::string ChercheParametre(FluxReponse& flux, const std::string& cle);

// Turns the tool answer "atmslink.exp" of dossier into the hand-over file "atmslink.imp"
// (written whole or not at all) and deletes the answer. Traps its own errors.
void CreeFichierImport(const std::string& dossier);

// The "MTS:..." command of a family ("" for a family the expert does not handle).
std::string ArgumentExpert(const std::string& famille, bool interrogation);
// True for the families the expert never handles.
bool FamilleRefusee(const std::string& famille);
// Designation prefix of a milling tool chosen by the expert, by sub-family.
std::string PrefixeFraise(const std::string& sousFamille);
// "Vc=" and "Time=": a whole number text with "." or "," as its decimal separator, whatever the
// machine's locale; anything else (the empty text too) raises 13.
double NombreExpert(const std::string& texte);

// Deletes a file without forcing: a read-only file raises 70 and stays.
void SupprimeSansForcer(const std::string& chemin);

// Starts program with its one argument (no shell, no quoting), kept by this module so that it
// outlives the dialog. Returns 1 when started, 0 when it could not be (no message).
long LanceProcessus(const std::string& programme, const std::string& argument);
// The poll: true once the started program has ended (a crash included), or when there is no
// program to wait for; the program's handles are then released.
bool ProcessusTermine();
// The running expert, for tests that wait for its end before they poll (nullptr when none).
QProcess* ProcessusExpert();

}  // namespace toollight
