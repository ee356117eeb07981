// The public and private members for approach, retract and lead moves: the callers of the
// class are not told whether a move could be built (its own message box says so).
#include "toolpath/ClassTraj.h"
#include "toolpath/leads.h"

namespace vektrajet {

// Passes each lead request on to the function of the same name in the leads namespace, with the
// arguments unchanged and in the same order, so the geometry is worked out there and no state of
// the class is read or written here. The ClassGeom arguments go through by reference, so leads
// edits the caller's own profiles.
void ClassTraj::AccostTgF(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam,
                          int deport, int profil) {
  leads::AccostTgF(cgeo, cgeoR, garde, diam, deport, profil);
}
void ClassTraj::AccostNormal(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam,
                             int deport, int profil) {
  leads::AccostNormal(cgeo, cgeoR, garde, diam, deport, profil);
}
void ClassTraj::AccostAxial(ClassGeom& cg, double Zremonte, double diam, int deport,
                            int profil) {
  leads::AccostAxial(cg, Zremonte, diam, deport, profil);
}
void ClassTraj::AccostRampeF(ClassGeom& cgeo, double gardAcc, double RayonOutil, int profil) {
  leads::AccostRampeF(cgeo, gardAcc, RayonOutil, profil);
}
void ClassTraj::PlongeRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoAs, double zr,
                            double gZ, double d, int deport, int profil) {
  leads::PlongeRampe(cgeo, cgeoA, cgeoAs, zr, gZ, d, deport, profil);
}
void ClassTraj::DegageRampe(ClassGeom& cgeo, ClassGeom& cgeoR, ClassGeom& cgeoRs, double degage,
                            double zr, double diam, int deport, ClassPoint& ptSuiv, int profil) {
  leads::DegageRampe(cgeo, cgeoR, cgeoRs, degage, zr, diam, deport, ptSuiv, profil);
}
void ClassTraj::ContAccostTg(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos,
                             ClassGeom& cgeosRec, double garde, double diam, int deport,
                             int profil) {
  leads::ContAccostTg(cgeo, cgeoRec, cgeos, cgeosRec, garde, diam, deport, profil);
}
void ClassTraj::ContAccostNormal(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos,
                                 ClassGeom& cgeosRec, double garde, double diam, int deport,
                                 int profil) {
  leads::ContAccostNormal(cgeo, cgeoRec, cgeos, cgeosRec, garde, diam, deport, profil);
}
void ClassTraj::ContAccostArcTg(ClassGeom& cgeo, ClassGeom& cgeos, double garde,
                                double longueur, double diam, int deport, int profil) {
  leads::ContAccostArcTg(cgeo, cgeos, garde, longueur, diam, deport, profil);
}
// The contact side cgeo and the tool-centre side cgeos are lengthened together and share their
// outermost points. With diam 10, gardAcc 2, deport 1 and a first element leaving (0, 0) along +X,
// both start at (-7, 5); cgeo then goes to (-2, 0) and cgeos to (-2, 5), one radius apart.
void ClassTraj::ContAccostTgOuv(ClassGeom& cgeo, ClassGeom& cgeos, double gardAcc,
                                double gardDeg, double diam, int deport, int profil) {
  // The bool result is dropped here. The start is added before the end is computed, so after an
  // error message the profiles may already carry the approach.
  leads::ContAccostTgOuv(cgeo, cgeos, gardAcc, gardDeg, diam, deport, profil);
}
// cgeoA and cgeoAs are emptied before being filled, while cgeoR and cgeoRs are only appended to,
// so their earlier content stays in front of the retract. With accost 3 the far end of a
// prolongation of non-zero length is raised by pasZ: from z = -10 with pasZ 2 it ends at -8.
void ClassTraj::ContAccostRampeOuv(ClassGeom& cgeo, ClassGeom& cgeos, ClassGeom& cgeoA,
                                   ClassGeom& cgeoAs, ClassGeom& cgeoR, ClassGeom& cgeoRs,
                                   int accost, double gardAcc, double gardDeg, double ZAR,
                                   double pasZ, double diam, int deport, int profil) {
  leads::ContAccostRampeOuv(cgeo, cgeos, cgeoA, cgeoAs, cgeoR, cgeoRs, accost, gardAcc, gardDeg,
                            ZAR, pasZ, diam, deport, profil);
}
void ClassTraj::DeplRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoR, double zr,
                          double gZ, int profil) {
  leads::DeplRampe(cgeo, cgeoA, cgeoR, zr, gZ, profil);
}
void ClassTraj::DeplAccostOuv(ClassGeom& cgeo, int accost, double gardAcc, double gardDeg,
                              double passeZ, double diam, int profil) {
  leads::DeplAccostOuv(cgeo, accost, gardAcc, gardDeg, passeZ, diam, profil);
}

}  // namespace vektrajet
