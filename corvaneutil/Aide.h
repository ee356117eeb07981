#pragma once
// The help shipped in the installation folder: French HTML pages under "Aide\", one per
// subject, opened in the desktop's browser by the help command.

#include <string>

namespace corvane {

// The native path of a help page under DirInstall ("" when the page is not installed).
std::string CheminAide(const std::string& page);

// Opens a help page in the desktop's browser, or in a help window of ours when no browser can
// be started; false when the page is not installed.
bool OuvreAide(const std::string& page);

}  // namespace corvane
