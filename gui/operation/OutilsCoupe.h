#pragma once
// The rules behind the dialog's tool list and cutting-data boxes, without any widget: which
// tool suits which operation type, where tool rows go, the provisional identifiers of a
// template's tools, and the linked cutting values Vc, N, fz and Vf.
#include <cstdint>
#include <optional>
#include <string>

#include "gui/operation/OperationLogic.h"
#include "model/modele.h"
#include "runtime/collection.h"

namespace oper {

// Family and sub-family of a tool row, read back from its OutFam text (two characters each at
// most: "CH1" compares as "CH").
struct FamilleLigne {
  std::string F, S;
};
FamilleLigne LitFamille(const std::string& outFam, bool tournage);

// Whether a tool of family F, sub-family S suits an operation of type typoper; outilTournage
// is true only for "TI" and "TE" tools in a turning phase.
bool OutilConvient(int typoper, const std::string& F, const std::string& S, bool outilTournage);

inline constexpr const char* kOutilAutreType = "LE NOUVEL OUTIL N'EST PAS DU MEME TYPE";
inline constexpr const char* kOutilIncompatible = "L'OUTIL CHOISI N'EST PAS COMPATIBLE AVEC L'OPERATION";

// The warning before giving tool row `choisi` to an operation of type typoper whose row holds
// `actuel`: "" when the tool suits and keeps the row's family (or the row had none).
std::string AvertissementRemplacement(int typoper, const ClassEU& choisi, const ClassEU& actuel, bool tournage);

// Position (from 1) of the first tool row holding tool id with OutEu flag; 0 when none does.
std::int32_t ChercheLigneOutil(const rt::Collection<ClassEU>& outils, std::int32_t id, std::int16_t flag);

// Number of tool rows before the first template tool (OutEu 1): new document tools go there.
long RangsOutilsDocument(const rt::Collection<ClassEU>& outils);

// Inserts a document tool's row after row p (first when p is 0, appended when the list is
// empty) and returns p + 1.
long InsereLigneOutil(rt::Collection<ClassEU>& outils, const ClassEU& ligne, long p);

// Raises the provisional identifiers of the template's tools by d, so that they stay above the
// document's after d tools were added to it: the tool rows and operation rows of OutEu 1, the
// working document's tools and the working operations that name them.
void DecaleOutilsProvisoires(rt::Collection<ClassEU>& outils, rt::Collection<ClassEU>& lignes,
                             ModeleDocument& docOper, long d);

// The cutting-data boxes: 1 Vc (m/min), 2 N (rev/min), 3 fz (mm), 4 Vf (mm/min).
enum ChampCoupe : int { kChampVc = 1, kChampFb = 2, kChampFz = 3, kChampVf = 4 };

struct TextesCoupe {
  std::string Vc, Fb, Fz, Vf;
};
// What a change of box `champ` writes into the other boxes, from the tool's diameter D (mm)
// and teeth Z; unset boxes are left alone. Every number is written with a point. A value too
// large to compute raises error 6 before anything is written.
struct EcrituresCoupe {
  std::optional<std::string> Vc, Fb, Fz, Vf;
};
EcrituresCoupe RegleCoupe(int champ, double D, int Z, const TextesCoupe& boites);

}  // namespace oper
