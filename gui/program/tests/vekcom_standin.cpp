// Stand-in for the communication program vekcom: writes the arguments it was given, one a line,
// into "arguments.txt" beside itself.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
  std::ofstream out(std::filesystem::path(argv[0]).parent_path() / "arguments.txt");
  for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
  return 0;
}
