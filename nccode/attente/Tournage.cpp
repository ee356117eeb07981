// Stand-ins for the turning profile coders while they are not in the build: they refuse, so an
// operation that needs them is never coded as if it had been written.

#include "nccode/Coders.h"
#include "nccode/Deplacement.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {
bool NonDisponible(const char* nom) {
  rt::ErrorBox(nom, "Codage non disponible dans cette version");
  return false;
}
}  // namespace

bool CodageProfil(bool) { return NonDisponible("Codage Profil"); }
bool CodageProfilBrut(bool) { return NonDisponible("Codage Profil Brut"); }
bool CodageEbaucheParaxiale(rt::ValueCollection&) { return NonDisponible("Codage Ebauche Paraxiale"); }
void CalculTempsTournage(rt::ValueCollection&) {}

}  // namespace nc
