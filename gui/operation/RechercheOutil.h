#pragma once
// Choosing the tool of a template's operation among the phase's tools, and the generic name
// of a tool family.
#include <memory>
#include <string>

#include "gui/operation/OperationLogic.h"
#include "model/modele.h"
#include "runtime/values.h"

namespace oper {

// Generic name of a tool family key from the tool list file (key line, name line), with the
// built-in names when the key is not listed; "OUTIL" without the file.
std::string NomOutilGenerique(const std::string& key, const std::string& fichier);

// The hole constraint on the tool of an operation of type t on the current geometry: the
// diameter the tool must have (drilling, reaming, counterboring, tapping; a turned hole's
// drilling), the largest it may have (helical and circular cutting of a hole), or none.
enum class ContrainteTrou { Aucune, Diametre, DiametreMaxi };
ContrainteTrou ContrainteOutilTrou(int t, const rt::ValueCollection& geom);
// True for an axial drilling (t 140 to 149) of a bore on the lathe axis (profile kind 103), whose
// diameter the bore's profile gives (DiamAlesageTourne), not the hole records.
bool AlesageAxial(int t, const rt::ValueCollection& geom);

// The row of a template operation: a tool of the phase alike by euOut's criteria and the hole's
// constraints E (diameter to have) and M (largest diameter), else the template tool, else none.
ClassEU ChoixOutilEU(const ModeleDocument& doc, const ModeleDocument& docOper, const ModeleOperation& op,
                     std::int32_t position, double E, double M, bool tournage, const std::string& fichierListe);

}  // namespace oper
