#pragma once
// The words of a turning program, operation by operation, against the document: the feed is
// per revolution (G99 in force wherever an F is written); every cutting operation writes its
// own F, equal to its feed per turn; a thread's lead word is its pitch (times its starts) and
// its G76 first block carries the thread's angle (60 ISO metric, 55 gas, 30 trapezoidal and
// round); no tool call (T) while radius compensation (G41/G42) is on; a grooving or parting
// operation reaches its groove's Z above the material (the bar's diameter) plus its clearance.
#include <filesystem>
#include <string>
#include <vector>

#include "model/modele.h"

namespace turning_words {

// What was read of one operation, for the table a reader prints.
struct Operation {
  std::string name;   // the operation's comment
  int type = 0;
  double feed = -1;   // first F written in the operation (-1: none)
  double expected = 0;
  double angle = -1;  // G76: the thread angle written
};

// Faults in words (empty: the program is sound); `table` gets one row per operation.
// barDiameter: the bar the part is turned from (mm, on the diameter as the program writes X).
std::vector<std::string> Check(const ModeleDocument& d, const std::filesystem::path& program,
                               double barDiameter, std::vector<Operation>* table = nullptr);

}  // namespace turning_words
