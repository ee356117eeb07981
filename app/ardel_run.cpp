// The main job on a CAM document: load it and report what it holds.
#include <cstdio>
#include <string>

#include "model/modele.h"
#include "runtime/errors.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ardel_run <document> [output folder]\n");
    return 2;
  }
  ModeleDocument d;
  try {
    d.Charger(argv[1]);
  } catch (const rt::RuntimeError& e) {
    std::fprintf(stderr, "ERREUR %d : %s\n", e.Number, e.Description.c_str());
    return 1;
  }
  std::printf("Document %s : ensemble \"%s\", pièce \"%s\", référence \"%s\"\n", argv[1], d.Ensemble.c_str(),
              d.Piece.c_str(), d.Reference.c_str());
  for (const auto& ph : *d.Phases)
    std::printf("Phase %d (%s) : %s, programme %s\n", ph->NumPhase, ph->TypePhase.c_str(), ph->DesignPhase.c_str(),
                ph->FichCN.c_str());
  for (const auto& og : *d.Origines) std::printf("  Origine %d : %s sur %s\n", og->NumOrigine, og->Nom.c_str(), og->NomComposant.c_str());
  for (const auto& t : *d.Outils)
    std::printf("  Outil T%d : %s (diamètre %g mm)\n", t->NumOutil, t->Designation.c_str(), t->Diametre);
  for (const auto& eu : *d.Entites)
    std::printf("  Entité %d : %s, %ld valeurs de profil, %ld opération(s)\n", eu->IDEU, eu->NomEU.c_str(),
                eu->colProfils->Count(), eu->colIDOper->Count());
  for (const auto& op : *d.Operations)
    std::printf("  Opération %d : %s (type %d, outil %d) — état %d, %ld valeurs de trajectoire\n", op->IDOper,
                op->NomOper.c_str(), op->Typoper, op->NumOutil, op->Etat, op->colTrajet->Count());
  return 0;
}
