#pragma once
// What a machinist reads beside each text box of the tool dialog: a caption and a tooltip.
// The control names stay the objects' names; no control name is ever shown.

class QLabel;
class QWidget;

namespace vekoutil {

struct Legende {
  const char* legende;  // the caption beside the box
  const char* bulle;    // the tooltip, for a box the dialog gives none
};

// The caption and tooltip of a text box of the tool dialog; a neutral pair for a box the table
// does not know, never its control name.
Legende LegendeChamp(const char* champ);

// Caption of a button of the library toolbar (BibNew, BibCopy, BibSave, BibDel).
const char* LegendeBouton(const char* cle);

// The caption follows its box: shown and hidden with it, so no caption stands beside an empty
// place when a family hides the box.
void LieLegende(QLabel* legende, QWidget* champ);

}  // namespace vekoutil
