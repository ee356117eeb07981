#pragma once
// The settings store that stands in for the registry: string values under a hive code
// (1 the current user, 2 the machine), a key path and a value name, all kept as the system
// names them ("Software\CORVANE\ARDEL_SW\Settings", "Simulation"). Key paths and names match
// without regard to case. The store is one file in the user's configuration folder
// ($XDG_CONFIG_HOME or ~/.config, then "ardel/registre.txt"), so both hives are writable
// without administrator rights.

#include <cstddef>
#include <optional>
#include <string>

namespace rt {

constexpr int HKEY_CURRENT_USER_CODE = 1;
constexpr int HKEY_LOCAL_MACHINE_CODE = 2;

// The value, or nothing when the key or the value does not exist.
std::optional<std::string> ReadSetting(int hive, const std::string& key, const std::string& name);
// Creates the key when needed and writes the value (the file is rewritten atomically).
void WriteSetting(int hive, const std::string& key, const std::string& name,
                  const std::string& value);
void DeleteSetting(int hive, const std::string& key, const std::string& name);

// The registry read of the system: the value's text, "" for a hive other than 1 or 2, a missing
// key or value, a value over 255 characters, or any failure (nothing is reported). The text
// ends at its first zero character, as the original's fixed buffer gave it.
std::string ReadRegString(int hive, const std::string& key, const std::string& name);

// The file is kept as read and read again only when it changed on the disk; lines the store does
// not own are written back as they were. How many times the file was read (tests check it).
std::size_t SettingsFileReads();

// The user's own folder of the program, the one that holds the settings store: what a session
// writes for itself (temporary documents) goes there, never into the installation folder.
// The writer creates it when missing.
std::string UserFolder();

// Tests point the store at a file of their own; an empty path restores the default.
void SetSettingsFile(const std::string& path);
std::string SettingsFile();

}  // namespace rt
