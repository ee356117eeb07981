#pragma once
// An operation whose definition writes neither its cycle nor a move (a block lost from the
// definition, a syntax left empty) would vanish from the program without a word: the coder
// refuses it, naming the operation and the syntaxes that wrote nothing.
#include <string>
#include <vector>

struct ModeleOperation;

namespace nc {

// The name of the main syntax at position p for the process ("F" milling, "T" turning), as the
// definitions spell it ("TARAUDAGE"); empty for a position without a fixed role.
std::string NomSyntaxe(const std::string& procede, int p);

// The refusal of an operation whose tool change writes no block at all.
std::string RefusSansChangementOutil(const ModeleOperation& op, const std::string& nompp);

// The refusal of an operation whose first feed starts where the tool's place is not known: the
// definition wrote no approach to its start (`appelee`: sub-syntax 2006 was called all the
// same; `definie`: the definition has one).
std::string RefusSansApproche(const ModeleOperation& op, const std::string& nompp, bool definie, bool appelee);

// The refusal for an operation whose own blocks moved nothing: "IMPOSSIBLE DE CODER
// L'OPERATION <entity> <operation>" and what the definition lacks.
std::string RefusSansMouvement(const ModeleOperation& op, const std::string& procede, const std::string& nompp,
                               const std::vector<int>& syntaxes);

}  // namespace nc
