#pragma once
// The machining-time file: per tool a header and its times, then the program totals.

#include <cstdint>

class ModeleDocument;

namespace nc {

// At a tool change, after the new tool's variables are set: the previous tool's times. The new
// tool's header waits for EnteteTemps.
void EcritureTemps();
// The current tool's header, once: called after its first operation is evaluated, so that the
// cutting data it gives (Vc, N, f, Vf) are those the program cuts with, not the tool's own; a
// tool left without any operation gets it at the next tool change or at the end, from the tool.
void EnteteTemps();
// The spindle speed (rpm) and feed rate (mm/min) of a turning operation for the time file's
// header: at a fixed speed (on the axis, or a tool that does not keep its cutting speed
// constant) the speed its program writes, 1000 Vc / (pi D) at the tool's diameter D bounded by
// its maximum speed, when the record holds none; at constant cutting speed, 1000 Vc / (pi D) at
// the operation's reference diameter D (mm) bounded by the same maximum, the limit the program
// writes before it; the feed rate f x N. A thread, or a speed that cannot be worked out, keeps
// the values given.
struct FrequenceAvance {
  double n = 0, vf = 0;
};
FrequenceAvance FrequenceAvanceTournage(int typoper, bool vcConstante, double vc, double n, double f, double vf,
                                        double diametreOutil, double frequenceMaxi, double diametreReference);
// The reference diameter (mm) of the operation idOper: the largest diameter of its entity's
// profile, where its finished part turns slowest; 0 when it has none.
double DiametreReference(const ModeleDocument& d, std::int32_t idOper);
// At the end of the program: the last tool's times and the program totals.
void FinTemps();
// Time of the block just written (milling).
void CalculTemps();

}  // namespace nc
