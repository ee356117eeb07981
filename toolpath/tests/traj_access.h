#pragma once
// Test access to the private procedures of ClassTraj.
#include "toolpath/ClassTraj.h"

namespace vektrajet {

struct ClassTrajTestAccess {
  static void TraiterProfilsCirculaires(ClassTraj& t, const rt::Values& g) {
    t.TraiterProfilsCirculaires(g);
  }
  static void ContAccostTg(ClassTraj& t, ClassGeom& c, ClassGeom& cr, ClassGeom& s,
                           ClassGeom& sr, double garde, double diam, int deport, int profil) {
    t.ContAccostTg(c, cr, s, sr, garde, diam, deport, profil);
  }
  static void ContAccostNormal(ClassTraj& t, ClassGeom& c, ClassGeom& cr, ClassGeom& s,
                               ClassGeom& sr, double garde, double diam, int deport,
                               int profil) {
    t.ContAccostNormal(c, cr, s, sr, garde, diam, deport, profil);
  }
  static void ContAccostArcTg(ClassTraj& t, ClassGeom& c, ClassGeom& s, double garde,
                              double longueur, double diam, int deport, int profil) {
    t.ContAccostArcTg(c, s, garde, longueur, diam, deport, profil);
  }
};

}  // namespace vektrajet
