#pragma once
// Our own fuzzing of the readers: each reader loads one file through the entry the programs use
// and answers whether the file was loaded whole or refused, with the message a user would read.
// A crash, a sanitizer report or a hang is the fault a run looks for; a load that drops part of
// the file without a word is the other one, and the summary of a whole load lets a corpus check
// that nothing was dropped.
#include <string>
#include <vector>

namespace fuzz {

struct Outcome {
  bool loaded = false;
  std::string message;  // the refusal, or a summary of what was loaded
};

// Readers by name: "piece", "assemblage" (CAD documents, opened as the host opens them),
// "document" (a CAM document), "registre" (the settings store), "liste-eu" (the entity-template
// list), "post" (a post-processor definition), "codage" (a milling definition coding the
// document "document.ardel" beside it), "liste-oper" (the operation-type list),
// "bibliotheque" (a tool library), "filets" (a thread table).
std::vector<std::string> Readers();
Outcome Load(const std::string& reader, const std::string& file);

}  // namespace fuzz
