#pragma once
// Windows paths of the system on this platform, and the installation folder.

#include <filesystem>
#include <string>

namespace rt {

// Turns a path as the system writes it ("User\EU\EU.LST", "C:\Data\x.nc", or a native path
// with some Windows parts appended) into a native path: separators become '/', a drive letter
// is dropped, and each name is matched without regard to case under its folder, so that
// "user\eu\eu.lst" finds "User/EU/EU.LST". Names not found are kept as written (a file about
// to be created).
std::filesystem::path NativePath(const std::string& path);

// Case-insensitive comparison of two names as the file system of the original platform does
// it (ASCII and Latin-1 letters).
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
// The one spelling of a name that every case of it shares, as that comparison folds it (so a
// file kept beside a document, such as its save lock, is one file for every spelling).
std::string FoldedName(const std::string& name);

// The installation folder, ending with '/': the folder above the one that holds the program,
// or the value of ARDEL_DIR_INSTALL when set, or what SetDirInstall gave (tests).
std::string DirInstall();
void SetDirInstall(const std::string& folder);

}  // namespace rt
