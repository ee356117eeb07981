// Stand-ins for the turning cycle coders while they are not in the build: they refuse, so an
// operation that needs them is never coded as if it had been written.

#include "nccode/Deplacement.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {
bool NonDisponible(const char* nom) {
  rt::ErrorBox(nom, "Codage non disponible dans cette version");
  return false;
}
}  // namespace

bool CodageFinitionProfil(rt::ValueCollection&) { return NonDisponible("Codage finition profil"); }
bool CodagePochageGorge(rt::ValueCollection&) { return NonDisponible("Codage pochage gorge"); }
bool CodageDefoncageGorge(rt::ValueCollection&, rt::ValueCollection&) {
  return NonDisponible("Codage défonçage gorge");
}
bool CodageFinitionGorge(rt::ValueCollection&) { return NonDisponible("Codage finition gorge"); }
bool CodageFiletage(rt::ValueCollection&) { return NonDisponible("Codage filetage"); }

}  // namespace nc
