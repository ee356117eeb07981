#pragma once
// Entry points of the symbol page that the program's start and the drawing's selection
// call. The symbol editor fills them in; until then they leave the page as it is.
namespace mirel {

class MirelMIP;

// Steps of the start that touch the symbol page.
enum class EtapeSymboles {
  PremiereOrigine = 3,    // click of the first origin button
  PremiereFamille = 8,    // click of the first tool-family button
  TextesEtListes = 9,     // tooltips and list entries of the symbol controls
  EtatInitial = 10,       // insertion-angle choice, control state, first technology and contact
};
void DemarrageSymboles(MirelMIP& w, EtapeSymboles etape);

// A single symbol note of this program was selected: open it for editing.
void EditerAnnotation(MirelMIP& w);
// A pick on the drawing while the symbol page is shown: the placement's next step.
void NouvelleSelection(MirelMIP& w);

}  // namespace mirel
