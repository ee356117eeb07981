// Stands in for the simulator's program: writes its arguments, one a line, to "argv.txt"
// beside itself.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return 1;
  std::string dossier(exe, static_cast<size_t>(n));
  dossier.resize(dossier.rfind('/') + 1);
  FILE* f = std::fopen((dossier + "argv.txt").c_str(), "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}
