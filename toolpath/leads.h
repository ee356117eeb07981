#pragma once
// The approach, retract and lead procedures of the toolpath class. Each traps its run-time
// errors, reports them in its own message box and answers false, so that a strategy can fail
// when one of its moves could not be built. The members of ClassTraj of the same names call
// these and drop the answer. Internal to the toolpath library.

#include <array>
#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"
#include "runtime/values.h"

namespace vektrajet::leads {

bool AccostTgF(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam, int deport,
               int profil);
bool AccostNormal(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam, int deport,
                  int profil);
bool AccostAxial(ClassGeom& cg, double Zremonte, double diam, int deport, int profil);
bool AccostRampeF(ClassGeom& cgeo, double gardAcc, double RayonOutil, int profil);
bool PlongeRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoAs, double zr, double gZ,
                 double d, int deport, int profil);
bool DegageRampe(ClassGeom& cgeo, ClassGeom& cgeoR, ClassGeom& cgeoRs, double degage, double zr,
                 double diam, int deport, ClassPoint& ptSuiv, int profil);

bool ContAccostTg(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos, ClassGeom& cgeosRec,
                  double garde, double diam, int deport, int profil);
bool ContAccostNormal(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos,
                      ClassGeom& cgeosRec, double garde, double diam, int deport, int profil);
bool ContAccostArcTg(ClassGeom& cgeo, ClassGeom& cgeos, double garde, double longueur,
                     double diam, int deport, int profil);

bool ContAccostTgOuv(ClassGeom& cgeo, ClassGeom& cgeos, double gardAcc, double gardDeg,
                     double diam, int deport, int profil);
// At an end against material (contre[0] the start, contre[1] the end), under radius
// compensation, the approach or retract pair leaves the profile's line across the wall, on the
// tool's side, where it would otherwise run on along the line into that material.
bool ContAccostRampeOuv(ClassGeom& cgeo, ClassGeom& cgeos, ClassGeom& cgeoA, ClassGeom& cgeoAs,
                        ClassGeom& cgeoR, ClassGeom& cgeoRs, int accost, double gardAcc,
                        double gardDeg, double ZAR, double pasZ, double diam, int deport,
                        int profil, const std::array<bool, 2>& contre = {false, false});

// The open sides of an open pocket: the elements of the profiles of kind 5 of a machining
// geometry, each as the chord from its point to the next one (metres).
struct Opening {
  ClassPoint a, b;
};
std::vector<Opening> OpeningsOf(const rt::ValueCollection& geom);

// How far a path must run on past an end P of an open profile, in the direction dir (out of
// the pocket), for the point where it stops, and the point `lateral` from there at the angle
// lateralAngle (a lead's far end), to lie `clearance` beyond the open side that the wall's own
// end wallEnd lies on. 0 when wallEnd lies on no open side, when dir runs nearly along it, or
// when no run is needed.
double RunOutThroughOpening(const std::vector<Opening>& openings, const ClassPoint& wallEnd,
                            const ClassPoint& P, double dir, double lateral, double lateralAngle,
                            double clearance);

// Runs profile profil of the contact path and of the centre path on by `length` before its
// first point (atStart) or past its last one, in its end element's direction.
void RunOn(ClassGeom& contact, ClassGeom& centre, double length, bool atStart, int profil);

bool DeplRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoR, double zr, double gZ,
               int profil);
bool DeplAccostOuv(ClassGeom& cgeo, int accost, double gardAcc, double gardDeg, double passeZ,
                   double diam, int profil);

}  // namespace vektrajet::leads
