#pragma once
// What the STEP translator checks on a file's text before Open CASCADE's reader sees it: the
// reader recurses without end on references to entities that are not in the file, and takes
// files of any schema. Kept apart from the program, so that tests check it on texts directly.

#include <string>
#include <string_view>

namespace stepcheck {

// "" when the text is an exchange file of a STEP schema (AP203, AP214, AP242), whole, whose
// every reference names an entity of its data section; otherwise the reason, in French.
std::string Refusal(std::string_view text);

}  // namespace stepcheck
