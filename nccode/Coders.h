#pragma once
// The coders that the emitter and the driver call: technology words, approach and retract,
// peck drilling, turning profiles and the toolpath dispatch of one operation. Each traps its
// own run-time errors and returns false on failure.

namespace nc {

bool RotationPortePiece();
bool CodageJauges();
bool DecalageOrigine();
bool Temporisation();
bool IndexationBroche();
bool AmenageBarre();

bool CodageApproche();
bool DegagementSecurite();
bool PercageDebourrage(bool retrait);

bool CodageProfil(bool tous);
bool CodageProfilBrut(bool tous);

// Writes the blocks of the operation at a position of the document's operations.
bool CodageTrajet(long position);
// The retract mode (as the operation's own: 1 along the axis, 2 along the axis then radially,
// 4 radially then along the axis) that takes a turning tool clear of the part after the last
// operation of a tool that asks for none.
int DegagementFinOutil(int typoper, bool interieur);

// Turning profiles of the phase, read before any block is written.
void LectureProfils();

}  // namespace nc
