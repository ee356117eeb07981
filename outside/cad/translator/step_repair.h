#pragma once
// Open CASCADE's repair of the shapes it reads from a STEP file, with its search for crossing
// edges inside one wire kept to the solids where two edges may cross. That search looks at the
// whole face again for each of its wires: on a plate with hundreds of holes it takes seconds,
// to find nothing. It can do something only where the parameter boxes of two edges of one wire
// that do not follow each other overlap, which a quick look at the solid tells beforehand.

#include <TopoDS_Shape.hxx>

namespace steprepair {

// Installs the repair for the reader's transfers that follow, in this process.
void Install();

// True when, on some face of the shape, two edges of one wire that do not follow each other
// may cross: their parameter boxes overlap (on a periodic surface, whatever periods apart), or
// the wire is such that the repair may reorder it, complete its curves or add edges to it
// (edges out of order, an edge without a curve on the face, a surface with a degenerate point).
bool MayCross(const TopoDS_Shape& shape);

}  // namespace steprepair
