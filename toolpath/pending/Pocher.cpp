// Entry point whose strategy is not part of the library yet: the operation stays as the caller
// prepared it (Etat 0, no toolpath). Left out of the build as soon as a source of the library
// defines the member.
#include "toolpath/ClassTraj.h"

void vektrajet::ClassTraj::Pocher(ModeleOperation&, const rt::Values&, double, double) {}
