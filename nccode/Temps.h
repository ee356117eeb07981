#pragma once
// The machining-time file: per tool a header and its times, then the program totals.

namespace nc {

// At a tool change, after the new tool's variables are set: the previous tool's times. The new
// tool's header waits for EnteteTemps.
void EcritureTemps();
// The current tool's header, once: called after its first operation is evaluated, so that the
// cutting data it gives (Vc, N, f, Vf) are those the program cuts with, not the tool's own; a
// tool left without any operation gets it at the next tool change or at the end, from the tool.
void EnteteTemps();
// At the end of the program: the last tool's times and the program totals.
void FinTemps();
// Time of the block just written (milling).
void CalculTemps();

}  // namespace nc
