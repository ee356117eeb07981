#pragma once
// The symbol builders: each turns the editor's choices into the segments (colSeg) and the
// labels (colAnnot) of one symbol about its anchor, in metres of the sheet times the scale
// typed in tbEchelle. True when a complete symbol is in the lists; a failure shows its
// message and answers false.
#include "setupdoc/symbols/segments.h"

namespace mirel {

inline constexpr double kPiSymb = 3.14159265358979;

// Origin (tab 0, codes below 10) and centring (tab 2, code 2).
bool TraceOrigine(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceAxes2D(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceAxes3D(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);

// Reference normal from the front (tab 1, code 0), end-on (tab 1 code 1, tab 2 code 1), and
// the orienters (tab 1, codes 2 to 4).
bool TraceNormale(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceNormaleBout(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceOrienteur(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);

}  // namespace mirel
