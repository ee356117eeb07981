// Tool symbols (tab Outil).
#include "setupdoc/MirelMIP.h"
#include "setupdoc/symbols/page.h"

namespace mirel {

void PremiereFamilleOutil(MirelMIP&) {}
void InsererOutil(MirelMIP&) {}
bool OutilChoisi(MirelMIP&) { return false; }

}  // namespace mirel
