#pragma once
// The documentation-phase operations without windows: tool labels, the operation list file,
// keyword insertion, the tool copy and the writing of the lines into the document.
#include <memory>
#include <string>
#include <vector>

#include "model/modele.h"

namespace progcn {

// A line of the dialog (operation or tool), the fields of ClassEU it uses.
struct LigneMirel {
  std::string OutFam;  // operation designation
  std::string OutNom;  // tool label
  long OutID = 0;      // tool identifier, 0 when none
  long OutPos = 0;     // position of the tool in the document's tools, from 1
  int OutEu = -1;      // position in the tool list, from 0; -1 when none
  int OutNbDent = 0;
};

// "T5   - Fraise D10"; the designation alone for tool number 0; "*ND*" without designation.
std::string LibelleOutil(const ModeleOutil& o);
// The designation inside a label: after "T", a number of up to three digits blank-padded to three
// characters and " - "; otherwise the whole label («Tarau-M6x1» stays whole).
std::string DesignationDuLibelle(const std::string& libelle);

// OPERMIREL.LST: predefined operations up to "***", then keywords up to the next "***".
// erreur: the file has no first "***" (what was read is kept).
struct ListeOperMirel {
  std::vector<std::string> operations, motsCles;
  bool erreur = false;
};
ListeOperMirel LitOperMirel(const std::vector<std::string>& lignes);

// Keyword k put into name t with caret s and selection length l (characters, not bytes);
// caret: the new caret position in characters.
std::string InsereMotCle(const std::string& t, int s, int l, const std::string& k, int& caret);

// The tool lines of the current phase, in the document's order.
std::vector<LigneMirel> OutilsDeLaPhase(const ModeleDocument& doc);
// The operation lines of the phase's documentation entity; one empty line when none.
std::vector<LigneMirel> OperationsDeLaPhase(const ModeleDocument& doc, const std::vector<LigneMirel>& outils);

// A new tool with the copied members of the tool at position p (from 1), in the current phase.
std::shared_ptr<ModeleOutil> CopieOutilExistant(const ModeleDocument& doc, long p);

// Writes the lines into the document: the phase's "MIREL" entity gets one operation per line, the
// tools their order of use (copies for a tool used again after another). Everything is built
// first and put in place together: an error (an identifier above 32767: error 6) leaves the
// document as it was. The lines receive their tools.
void EcritPhaseMirel(ModeleDocument& doc, std::vector<LigneMirel>& lignes, const std::vector<LigneMirel>& outils);

}  // namespace progcn
