#pragma once
// Sheet formats and new drawing sheets: the list of the installed formats, the format name
// of a sheet's format file, and NouvelleFeuille, which opens each page of the setup sheets
// (a new sheet of the chosen format, or the sheet of the same name from an earlier writing
// with its operation notes removed) and fills the title block's placeholders.
#include <string>
#include <vector>

#include "setupdoc/etat.h"
#include "setupdoc/sheets/records.h"

namespace mirel {

// The sheet formats of a folder: each file "*.Slddrt" (any case) less its 7-character
// extension, in file-name order.
std::vector<std::string> ListeFondsPage(const std::string& dossier);

// The format name of a sheet's format file (upper case, without folder and extension), or ""
// when the file name is shorter than 8 characters or starts with "*" (no usable format).
std::string NomDuFond(const std::string& gabarit);

// Title-block text of a placeholder; false when the placeholder is not one of the title block.
bool TexteCartouche(const std::string& repere, const ClassDoc& doc, const std::vector<ClassPage>& pages,
                    const Date& date, std::string& texte);

// Opens the next page: true when the sheet is ready, the drawing back in sheet editing with
// it active. A refusal or a fault reports "Création d'une nouvelle feuille" and answers false.
bool NouvelleFeuille(MirelEtat& etat, std::vector<ClassPage>& pages, ClassDoc& doc);

// Sheets of the program: prefix, then a number, optionally " (k)".
bool NomDeFeuilleProgramme(const std::string& nom, const std::string& prefixe);

}  // namespace mirel
