// Tool numbers of a phase: one number is one physical tool of the magazine.
#include <cstdint>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"

namespace corvane {

bool MemeOutilPhysique(const ModeleOutil& a, const ModeleOutil& b) {
  // What the tool is, not what it is called: a copy renamed " *" is still the same tool.
  return a.FamilOutil == b.FamilOutil && a.SousFamilOutil == b.SousFamilOutil && a.Reference == b.Reference &&
         a.TypePlaquette == b.TypePlaquette && a.Diametre == b.Diametre && a.diam2 == b.diam2 &&
         a.DimPlaquette == b.DimPlaquette && a.RayonBec == b.RayonBec && a.LongUtil == b.LongUtil &&
         a.AnglePointe == b.AnglePointe && a.NbDents == b.NbDents;
}

std::int16_t NumeroOutilPhase(const ModeleDocument& doc, const ModeleOutil& outil) {
  const auto& outils = *doc.Outils;
  const long phase = doc.NumPhaseCour;
  auto autre = [&](const ModeleOutil& t) { return t.NumPhase == phase && t.IdOutil != outil.IdOutil; };
  bool pris = false;
  for (const auto& t : outils)
    if (t && autre(*t) && t->NumOutil == outil.NumOutil && !MemeOutilPhysique(*t, outil)) pris = true;
  if (!pris) return outil.NumOutil;
  long n = outil.NumOutil;
  for (bool libre = false; !libre;) {
    ++n;
    libre = true;
    for (const auto& t : outils)
      if (t && autre(*t) && t->NumOutil == n) libre = false;
  }
  if (n > 32767) rt::Raise(rt::errOverflow);
  return static_cast<std::int16_t>(n);
}

}  // namespace corvane
