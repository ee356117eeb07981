#pragma once
// String settings of the module Registry, on the runtime's settings store (hive 1 the current
// user, 2 the machine; any other code reaches no key).

#include <string>

namespace corvane {

// Writes a string value, creating the key; nothing is reported, whatever fails.
void WriteRegString(int& hive, std::string& key, std::string& name, std::string text);
// The value; "" for an unknown hive, a missing key or value, a value over 255 characters, or
// any failure.
std::string ReadRegString(int& hive, std::string& key, std::string& name);
// "r"/"R": the "Simulation" setting as a number (0 when missing or not a number); any other
// mode writes the value (" 1", "-1") and returns it.
int SimulationSetting(std::string mode, int value);
// "8", "2" or "": which installed NCSimul version to prepare a job for.
std::string ChoixNCSimul();

}  // namespace corvane
