// Coders not built yet: each refuses, so that an operation that needs one is never coded
// as if it had been written.

#include "nccode/Coders.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {
bool NonDisponible(const char* nom) {
  rt::ErrorBox(nom, "Codage non disponible dans cette version");
  return false;
}
}  // namespace

bool RotationPortePiece() { return NonDisponible("Rotation du porte-pièce"); }
bool CodageJauges() { return NonDisponible("Codage des Jauges"); }
bool DecalageOrigine() { return NonDisponible("Décalage d'origine"); }
bool Temporisation() { return NonDisponible("Temporisation"); }
bool IndexationBroche() { return NonDisponible("Indexation de la broche"); }
bool AmenageBarre() { return NonDisponible("Amenage de barre"); }
bool CodageApproche() { return NonDisponible("Approche"); }
bool DegagementSecurite() { return NonDisponible("Dégagement sécurité"); }
bool PercageDebourrage(bool) { return NonDisponible("Perçage débourrage/brise-copeaux"); }
bool CodageProfil(bool) { return NonDisponible("Codage profil"); }
bool CodageProfilBrut(bool) { return NonDisponible("Codage profil brut"); }
bool CodageTrajet(long) { return NonDisponible("Codage trajet"); }
void LectureProfils() { NonDisponible("Lecture des profils"); }

}  // namespace nc
