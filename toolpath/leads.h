#pragma once
// The approach, retract and lead procedures of the toolpath class. Each traps its run-time
// errors, reports them in its own message box and answers false, so that a strategy can fail
// when one of its moves could not be built. The members of ClassTraj of the same names call
// these and drop the answer. Internal to the toolpath library.

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"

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
bool ContAccostRampeOuv(ClassGeom& cgeo, ClassGeom& cgeos, ClassGeom& cgeoA, ClassGeom& cgeoAs,
                        ClassGeom& cgeoR, ClassGeom& cgeoRs, int accost, double gardAcc,
                        double gardDeg, double ZAR, double pasZ, double diam, int deport,
                        int profil);

bool DeplRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoR, double zr, double gZ,
               int profil);
bool DeplAccostOuv(ClassGeom& cgeo, int accost, double gardAcc, double gardDeg, double passeZ,
                   double diam, int profil);

}  // namespace vektrajet::leads
