// Writes, into the folder given, the assembly the session script works on: "exemple.SLDASM"
// of the sample solids with the milling example's CAM document beside it as "exemple.Vek".
#include <filesystem>
#include <iostream>

#include "cad/cad.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_session_example <folder> <exemple.ardel>\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  cad::Application app;
  const std::string plaque = (dir / "Plaque.sldprt").string(), arbre = (dir / "Arbre.sldprt").string();
  if (cad::NewSamplePart(app, "Plaque")->SaveAs2(plaque, 0, false, true) != 0) return 1;
  if (cad::NewSamplePart(app, "Arbre")->SaveAs2(arbre, 0, false, true) != 0) return 1;
  auto a = app.NewAssembly();
  a->AddComponents({plaque, arbre}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                     1, 0, 0, 0, 1, 0, 0, 0, 1, 0.06, 0.04, 0.05, 1, 0, 0, 0});
  if (a->SaveAs2((dir / "exemple.SLDASM").string(), 0, false, true) != 0) return 1;
  fs::copy_file(argv[2], dir / "exemple.Vek", fs::copy_options::overwrite_existing);
  return 0;
}
