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

// Tab 2: relieved centring (code 3), probes (6, 7), circular (4) and rectangular (5) support
// areas, and the composite setup-or-holding symbol (0).
bool TraceCentreurDegage(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TracePalpeur(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceAppuiCirculaire(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceAppuiRectangulaire(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);
bool TraceMipMap(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in);

// Contact natures of the composite symbol, about the contact point (x, y) or the anchor,
// along AngSymb. The V answers its depth (0 after an error).
void TraceContactPonctuel(EditeurSymbole& e, const EntreesSymbole& in, double x, double y);
void TraceContactSurfacique(EditeurSymbole& e, const EntreesSymbole& in, double x, double y);
void TraceContactStrie(EditeurSymbole& e, const EntreesSymbole& in, double x, double y);
void TracePointeFixe(EditeurSymbole& e, const EntreesSymbole& in);
void TracePointeTournante(EditeurSymbole& e, const EntreesSymbole& in);
void TraceContactDegage(EditeurSymbole& e, const EntreesSymbole& in, double r);
void TraceContactCuvette(EditeurSymbole& e, const EntreesSymbole& in, double r);
double TraceContactVe(EditeurSymbole& e, const EntreesSymbole& in, double r);

// Technology marks behind the arrow, depth d.
void TraceAppuiFixe(EditeurSymbole& e, const EntreesSymbole& in, double d);
void TraceCentrageFixe(EditeurSymbole& e, const EntreesSymbole& in, double d);
void TraceCentrageIrreversible(EditeurSymbole& e, const EntreesSymbole& in, double d);
void TraceSystemeSerrage(EditeurSymbole& e, const EntreesSymbole& in, double d);
void TraceSerrageConcentrique(EditeurSymbole& e, const EntreesSymbole& in, double d);
void TraceSoutienIrreversible(EditeurSymbole& e, const EntreesSymbole& in, double d);
void TraceSoutienReversible(EditeurSymbole& e, const EntreesSymbole& in, double d);

// The arrow of the holding symbol, its tip d behind the anchor; the rocker (Ind true) or
// orienter contacts on the two picked supports, answering the depth.
void TraceFleche(EditeurSymbole& e, const EntreesSymbole& in, double d);
double TraceContactPalonnier(EditeurSymbole& e, const EntreesSymbole& in, bool Ind);

// Radius of a circular symbol: the picked circle (the anchor moves to its centre) or the
// diameter box. Shows the diameter message and answers false when not positive.
bool RayonSymbole(EditeurSymbole& e, const EntreesSymbole& in, double& R);

}  // namespace mirel
