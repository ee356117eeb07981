#pragma once
// How many message boxes were shown since the program started: a caller that must tell the user
// why it stops sees whether what it called has told it already.

namespace rt {

unsigned long MsgBoxCount();

}  // namespace rt
