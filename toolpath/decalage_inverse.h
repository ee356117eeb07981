#pragma once
// The library's module switch for the inverse offset: False, except while contouring brings
// its centre path back by the tool radius. The offset of a one-element open profile may read it
// to keep the side of its "nothing left" test.

namespace vektrajet {

extern bool DecalageInverse;

}  // namespace vektrajet
