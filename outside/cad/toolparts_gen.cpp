// Writes the generated tool parts into a folder (the installation's "VEKOutil/Part/"); fails
// naming the part that could not be built or written.
#include <filesystem>
#include <iostream>

#include "cad/cad.h"
#include "runtime/errors.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: cad_toolparts <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  cad::Application app;
  for (const auto& name : cad::GeneratedPartNames()) {
    try {
      auto part = cad::NewGeneratedPart(app, name);
      if (!part || part->SaveAs2((folder / (name + ".sldprt")).string(), 0, false, true) != 0) {
        std::cerr << "cad_toolparts: " << name << " : " << app.LastError() << "\n";
        return 1;
      }
      app.CloseDocument(part->GetPathName());
    } catch (const rt::RuntimeError& e) {
      std::cerr << "cad_toolparts: " << name << " : " << e.Description << "\n";
      return 1;
    }
  }
  return 0;
}
