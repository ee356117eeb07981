#pragma once
// The machining-time file: per tool a header and its times, then the program totals.

namespace nc {

// At a tool change, after the new tool's variables are set: the previous tool's times, then
// the new tool's header.
void EcritureTemps();
// At the end of the program: the last tool's times and the program totals.
void FinTemps();
// Time of the block just written (milling).
void CalculTemps();

}  // namespace nc
