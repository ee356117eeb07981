#include "gui/program/Mirel.h"

#include <cmath>

#include "runtime/numtext.h"

namespace progcn {

namespace {
struct FinDeFichier {};
}  // namespace

CatalogueProcessus LitProcessus(const std::vector<std::string>& lignes) {
  CatalogueProcessus c;
  size_t i = 0;
  auto lire = [&]() -> const std::string& {
    if (i >= lignes.size()) throw FinDeFichier{};
    return lignes[i++];
  };
  auto code = [](const std::string& l) { return static_cast<long>(std::trunc(rt::Val(l))); };
  try {
    while (lire() != "***") {
    }
    long position = -1;
    for (;;) {
      // a process: its name, then phases until "***"
      c.procedes.push_back(lire());
      ++position;
      // The line after a process name or after a "*" may be the file's last: the reading stops
      // there without reading it as a phase; the end anywhere else is a read error.
      std::string l = lire();
      if (i >= lignes.size()) return c;
      while (l != "***") {
        const long phase = code(l);
        c.records.push_back({position, phase, lire()});
        for (std::string m = lire(); m != "*"; m = lire()) c.records.push_back({phase, code(m), lire()});
        l = lire();
        if (i >= lignes.size()) return c;
      }
    }
  } catch (const FinDeFichier&) {
    c.erreur = true;
  }
  return c;
}

std::vector<std::string> PhasesDuProcede(const CatalogueProcessus& c, int p) {
  std::vector<std::string> r;
  for (const auto& x : c.records)
    if (x.numero == p) r.push_back(x.nom);
  return r;
}

ChoixPhase ChoisitPhase(const CatalogueProcessus& c, int p, int phase) {
  ChoixPhase r;
  int compteur = -1;
  for (const auto& x : c.records) {
    if (x.numero == p && x.numero < 100 && ++compteur == phase) r.procede = x.code;
    else if (r.procede != -1 && x.numero == r.procede) r.machines.push_back(x.nom);
  }
  return r;
}

long CodeMachine(const CatalogueProcessus& c, long procede, int machine) {
  int compteur = -1;
  for (const auto& x : c.records)
    if (x.numero == procede && ++compteur == machine) return x.code;
  return 0;
}

PreselectionMirel Preselection(const CatalogueProcessus& c, long procede, long typeMachine) {
  PreselectionMirel r;
  int phase = -1, machine = -1;
  bool trouve = false;
  for (const auto& x : c.records) {
    if (x.numero < 100 && x.code / 100 == procede / 100) ++phase;
    if (x.numero < 100 && x.code == procede) {
      r.phase = phase;
      trouve = true;
    }
    if (trouve && x.numero == procede) {
      ++machine;
      if (x.code == typeMachine) {
        r.machine = machine;
        break;
      }
    }
  }
  return r;
}

}  // namespace progcn
