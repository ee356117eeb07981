#pragma once
// The picture of a tool's shape with its dimensions: one choice shared by the phase dialog's
// tool sheet, the printed sheet and the tool dialog.
#include <cstdint>
#include <string>

namespace corvane {

// The layout kind of an orientation code: "F", "TE", "TI", "TN"; "" for a code no position
// handling produces.
std::string GenreDimensions(int16_t codeTour);

// The insert letter of a turning sub-family without an insert type ("" for none).
std::string LettrePlaquette(const std::string& sousFamille);

// The dimension picture of a tool, as a path under the installation folder dirInstall (which
// ends with a separator): the tool's own JPEG, its own bitmap, then the generic JPEG of its
// kind; "" when none of them exists.
std::string ImageDimensions(const std::string& dirInstall, const std::string& famille,
                            const std::string& sousFamille, const std::string& typePlaquette, int16_t codeTour);

}  // namespace corvane
