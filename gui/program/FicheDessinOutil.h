#pragma once
// The tool drawn as itself in the picture frame of its printed block, from its record: a drill
// with its point angle, a tap with its thread, end, ball, torus and chamfer mills, face mills,
// reamers, turning holders with their insert by its shape, the threading tool with its 60°
// point, grooving blades; with its diameter, useful length and gauges, all inside the frame.
#include "gui/program/FicheImpression.h"

namespace progcn {

// (x, y) the frame's top-left corner, l x h its size, millimetres.
void DessineOutil(SurfaceFiche& s, double x, double y, double l, double h, const ModeleOutil& o);

}  // namespace progcn
