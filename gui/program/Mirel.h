#pragma once
// The process catalogue of the documentation phases (mirel\process.dat) and the choices the
// documentation-phase form makes in it, without windows.
#include <string>
#include <vector>

namespace progcn {

// A phase record (numero: position of its process, below 100; code: phase code) or a machine
// record (numero: code of the phase it follows; code: machine code), in file order.
struct RecordProcessus {
  long numero = 0;
  long code = 0;
  std::string nom;
};

struct CatalogueProcessus {
  std::vector<std::string> procedes;
  std::vector<RecordProcessus> records;
  bool erreur = false;  // the file ended inside a record: what was read is kept
};

CatalogueProcessus LitProcessus(const std::vector<std::string>& lignes);

// Names of the phases of the process at position p.
std::vector<std::string> PhasesDuProcede(const CatalogueProcessus& c, int p);

// The choice of phase number `phase` of process p: its code (-1 when none) and machine names.
struct ChoixPhase {
  long procede = -1;
  std::vector<std::string> machines;
};
ChoixPhase ChoisitPhase(const CatalogueProcessus& c, int p, int phase);

// Code of machine number `machine` of the phase whose code is procede; 0 when none.
long CodeMachine(const CatalogueProcessus& c, long procede, int machine);

// Positions an edited phase selects: its phase in its process list and its machine (-1: none).
struct PreselectionMirel {
  int phase = -1, machine = -1;
};
PreselectionMirel Preselection(const CatalogueProcessus& c, long procede, long typeMachine);

}  // namespace progcn
