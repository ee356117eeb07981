#pragma once
// The offset engine of the wire library.
//
// Distances are signed: positive to the left of the direction of travel (towards the centre
// of a counter-clockwise arc). Results are new wires of exact lines and arcs, in the plane of
// the source's first vertex, with the sense of their source.
//
//   Offset(loops, d, flag, 0)   closed loops at distance d. flag 0: convex corners get round
//                               joins centred on the source vertex, each emitted as two
//                               half-arcs that meet on the corner's bisector; any other flag:
//                               convex corners are extended along their tangents to the
//                               intersection (round when the corner nearly turns back). Loops
//                               that collapse give nothing: an empty wire means the offset
//                               does not exist. The fourth argument is not used.
//   Clean(w)                    zero-length elements, arcs of no radius and local loops
//                               removed, collinear lines and co-circular arcs merged (the two
//                               halves of a round corner stay apart).
//   OffsetEx(chain, d, 0, m)    one-sided offset of open chains, ends offset along their end
//                               normals, no caps. m = 3: the offset must come out as one
//                               chain per source chain, otherwise error 5 is raised; m = 0:
//                               every surviving piece is returned, as a curve of its own.
//   MultiOffset(loops, D, allowance, overlap)
//                               clearing loops of a tool of diameter D in the region bounded
//                               by the loops (the outermost is the boundary, the loops inside
//                               it islands, whatever their sense): the first loop at
//                               allowance + D/2 from the boundary, each next one
//                               (100 - overlap)% of D further in, until the region is used up
//                               (with a step over D/2, a last pass D/2 beyond the previous one
//                               takes what the passes left in the middle).
//                               Loops come out ordered from the boundary inwards and run
//                               counter-clockwise, one curve (loop) per pass.
// Inputs: elements shorter than 0.2 micrometre are dropped (their neighbours made to meet), a
// loop that does not close is closed by a straight element, vertices at other heights are
// taken in the plane of the first vertex.
// Errors: a missing wire raises 91, a non-finite distance or coordinate 6, a step that is not
// positive 5.

#include <memory>

#include "wire/Lintra.h"

class LintraOffset {
public:
  std::shared_ptr<LintraWire> Offset(const std::shared_ptr<LintraWireCore>& wire, double d,
                                     int flag = 0, int reserved = 0) const;
  std::shared_ptr<LintraWire> Clean(const std::shared_ptr<LintraWireCore>& wire) const;
  std::shared_ptr<LintraWire> OffsetEx(const std::shared_ptr<LintraWireCore>& wire, double d,
                                       int reserved = 0, int mode = 0) const;
  std::shared_ptr<LintraWire> MultiOffset(const std::shared_ptr<LintraWireCore>& wire,
                                          double D, double allowance, double overlap) const;
};
