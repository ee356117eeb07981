// The main job on the example CAM documents: load each one, recompute every operation's
// toolpath through the shared dispatch, code each phase through the shipped post-processor
// definition of its process and write the NC programs and time files into the output folder.
// A failing operation or phase is reported with its messages; the others still run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/job.h"
#include "cad/cad.h"
#include "nccode/controle/ControleGouge.h"
#include "model/modele.h"
#include "runtime/errors.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ardel_run <document or folder of documents> [output folder]\n");
    return 2;
  }
  std::vector<fs::path> documents;
  const fs::path source = argv[1];
  if (fs::is_directory(source)) {
    for (const auto& f : fs::directory_iterator(source))
      // The CAM documents lie beside their assemblies as "<assembly>.Vek".
      if (f.path().extension() == ".Vek") documents.push_back(f.path());
    std::sort(documents.begin(), documents.end());
  } else {
    documents.push_back(source);
  }
  const fs::path sortie = argc > 2 ? fs::path(argv[2]) : fs::path("out");
  std::error_code ec;
  fs::create_directories(sortie, ec);

  app::Messages messages;
  int echecs = 0;
  for (const auto& chemin : documents) {
    auto d = std::make_shared<ModeleDocument>();
    try {
      d->Charger(chemin.string());
    } catch (...) {
      // Any failure of the reader (a library's own exception included) refuses this document only.
      const rt::RuntimeError e = rt::CurrentError();
      std::fprintf(stderr, "ERREUR %d : %s\n", e.Number, e.Description.c_str());
      ++echecs;
      continue;
    }
    std::printf("Document %s : ensemble \"%s\", pièce \"%s\", référence \"%s\"\n",
                chemin.string().c_str(), d->Ensemble.c_str(), d->Piece.c_str(),
                d->Reference.c_str());
    try {
      app::Recalculer(*d, messages);
      // The programs are checked against the parts of the assembly the document lies beside,
      // opened when a milling operation is first checked: a document of turning only never needs
      // it.
      cad::Application cao;
      std::shared_ptr<cad::AssemblyDoc> ensemble;
      bool ouvert = false;
      gouge::ControleInstalle controle(gouge::ControleAssemblage([&] {
        if (!ouvert) {
          ouvert = true;
          if (fs::path a = fs::path(chemin).replace_extension(".SLDASM"); fs::exists(a)) {
            int erreurs = 0;
            ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
                cao.OpenDoc3(a.string(), 2, true, false, false, true, erreurs));
          }
        }
        return ensemble;
      }));
      app::Coder(d, sortie, chemin.stem().string(), messages);
    } catch (...) {
      const rt::RuntimeError e = rt::CurrentError();
      std::fprintf(stderr, "ERREUR %d : %s : %s\n", e.Number, chemin.string().c_str(), e.Description.c_str());
      ++echecs;
    }
  }
  return echecs == 0 ? 0 : 1;
}
