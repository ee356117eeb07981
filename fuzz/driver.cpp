// ardel_fuzz <reader> <file>: loads one file through the reader's program entry. Prints the
// outcome; exit 0 for a whole load, 1 for a refusal, 2 for a wrong call. Anything else (a
// signal, a sanitizer's report) is what fuzz/mutate.py looks for.
#include <cstdio>

#include "cad/cad.h"
#include "fuzz/readers.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ardel_fuzz <reader> <file>\nreaders:");
    for (const auto& r : fuzz::Readers()) std::fprintf(stderr, " %s", r.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  cad::CatchLibraryFailures();
  const fuzz::Outcome o = fuzz::Load(argv[1], argv[2]);
  std::printf("%s %s\n", o.loaded ? "CHARGE" : "REFUSE", o.message.c_str());
  return o.loaded ? 0 : 1;
}
