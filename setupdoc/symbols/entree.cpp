#include "setupdoc/symbols/entree.h"

namespace mirel {

// The symbol editor is not built yet: the page keeps its start state.
void DemarrageSymboles(MirelMIP&, EtapeSymboles) {}
void EditerAnnotation(MirelMIP&) {}
void NouvelleSelection(MirelMIP&) {}

}  // namespace mirel
