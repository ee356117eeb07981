#pragma once
// Helpers of the pocket strategies. Internal to the toolpath library.

#include <map>
#include <vector>

#include "geometry/ClassGeom.h"
#include "runtime/values.h"
#include "toolpath/ClassTraj.h"

namespace vektrajet {

// Plane distance from (x, y) to the nearest line or arc element of the profiles.
double DistanceAuxProfils(ClassGeom& profils, double x, double y);

// The line and arc elements of profiles read once, for the many distances a path sampled along
// a wall asks of them: each element with its box; for a stretch of the path, only the elements
// whose box stands within reach of the stretch's are measured, and the samples a distance shows
// clear are passed by.
class ProfilsLus {
 public:
  explicit ProfilsLus(ClassGeom& profils);
  // The same distance as DistanceAuxProfils, to the last bit.
  double Distance(double x, double y) const;
  // Whether a sample of a stretch comes nearer the elements than `seuil`: the samples j = 0..nb,
  // `pas` apart at most along the stretch (metres), point(j) giving each as {x, y}; x0..y1 the
  // stretch's box.
  template <class Point>
  bool PlusPres(double x0, double y0, double x1, double y1, int nb, double pas, double seuil, Point point) const {
    std::vector<int> proches;
    const double plafond = Proches(x0, y0, x1, y1, seuil, proches);
    for (int j = 0; j <= nb;) {
      const auto [x, y] = point(j);
      const double d = DistanceParmi(x, y, proches, plafond);
      if (d < seuil) return true;
      j += 1 + Passes(d - seuil, pas, nb);
    }
    return false;
  }
  // The same along the line from a to b sampled at j / nb of it.
  bool SegmentPlusPres(double ax, double ay, double bx, double by, int nb, double seuil) const;
  // How many samples `pas` apart (metres, along the path) after one that stands `ecart` clear of
  // the distance asked come no nearer than it: a distance changes no faster than the point moves.
  static int Passes(double ecart, double pas, int nb);

 private:
  struct Element {
    double t;  // 0 a line, 1 or -1 an arc and its sense
    double ax, ay, bx, by, cx, cy;
    double ra, a0, sweep;   // an arc's radius, its start's angle and its sweep in its own sense
    double x0, y0, x1, y1;  // the box: the line's, or the whole circle's and the ends'
  };
  // The elements whose box comes within `seuil` and a stride of the box x0..y1; what a distance
  // is taken as at most (no element left out stands nearer).
  double Proches(double x0, double y0, double x1, double y1, double seuil, std::vector<int>& proches) const;
  double Mesure(const Element& e, double x, double y) const;
  double DistanceParmi(double x, double y, const std::vector<int>& proches, double plafond) const;
  std::vector<Element> elements_;
};

// A pocket's outline round a rib lower than the pocket, standing from its wall, carries the
// rib's corners away from the wall (its vertices) with the rib's height above the bottom,
// below the pocket's own (hPoche, that of the outline's first corner); above the rib the
// outline runs straight past them, along the wall behind.
// The heights of the exterior's (first profile's) corners lower than hPoche; none when its
// first or last corner is one of them (no outline there to run past them).
std::vector<double> CoinsBas(ClassGeom& travail, double hPoche);
// A copy of the profiles with the exterior run straight past its low corners no higher than
// haut above the bottom.
ClassGeom SansCoinsBas(ClassGeom& travail, double hPoche, double haut);

// Metres: two levels' sections nearer than this are one wall's, read on the part's map.
constexpr double kMemeSection = 5e-5;
// Metres: elements whose widenings differ by more than this are cleared each to its own (less, the
// least serves the whole outline).
constexpr double kSectionsDiverses = 1e-3;

// A working copy of the closed pocket geom: its exterior first, counter-clockwise, its islands
// clockwise; false when every profile lies inside another.
bool ProfilsDePoche(ClassGeom& travail, const rt::Values& geom);
// An open pocket's walls: the open profiles of its geometry, which run as a closed pocket's
// profiles do, the pocket to their left and the part to their right. False when it has none.
bool ParoisDePocheOuverte(ClassGeom& parois, const rt::Values& geom);

// How far (metres) a closed pocket's section at the level z (metres) lies beyond its profiles
// (exterior counter-clockwise, islands clockwise), as the part stands there: the least, over
// the profiles' elements, of the room from the element's middle to the first material above
// the level, a little short of it. A floor that meets its walls across the rounds at its foot
// has its own edge for profile: above it the section widens across the rounds up to the walls.
// 0 where a wall stands on the profile, where the part does not go on beyond it from its height
// (a pocket drawn within a wider hollow), and without the part's map; -1 when no material stands
// within 100 mm of any element above the level (over the part's top).
// With rienAuDela, whether some element has nothing beyond it within reach above the level while
// others have (a rim lower there than the level).
double ElargissementSection(ClassGeom& profils, double z, const ClassTraj::MatiereAutour& matiere,
                            bool* rienAuDela = nullptr);
// The sections of the levels zs (metres, from the top down), each level's widening by its z:
// where two levels' sections differ by more than `ecart` (metres), the lower would leave that band
// of the wall standing up to the higher, and a level is put half-way, down to levels `pasMini`
// apart; zs receives them. A level with no material near (over the part's top, in its stock)
// takes the section of the level below it, and one where some elements have none near (over a
// rim lower there) no more than it. Empty without the map.
// With diverses, the levels are also read element by element: where a level's elements' widenings
// differ (a wall standing on some of the profile, rounds beyond the rest), its widest counts for
// putting levels in, and *diverses is set.
std::map<double, double> SectionsDesNiveaux(std::vector<double>& zs, ClassGeom& profils,
                                            const ClassTraj::MatiereAutour& matiere, double ecart, double pasMini,
                                            bool* diverses = nullptr);
// Each element's own widening at the level z (metres), read as ElargissementSection reads the
// least: indexed by the record that starts the element in profils' geom (NaN elsewhere); 0 where a
// wall stands on the element. Elements too short to probe take the least of their nearest probed
// neighbours. Empty where ElargissementSection finds nothing near or the part does not go on
// beyond the profile, and without the map.
// With dessous (the level below's, read for the same outline), an element with nothing beyond it
// within reach at this level (over a rim lower than the level) takes the level below's widening,
// or the least of it and what this level found: else it is not widened.
std::vector<double> ElargissementsParElement(ClassGeom& profils, double z, const ClassTraj::MatiereAutour& matiere,
                                             const std::vector<double>* dessous = nullptr);
// The least and the greatest of the widenings (0, 0 when none).
std::pair<double, double> Etendue(const std::vector<double>& parElement);

// A region of an open pocket that the tool fits in and that no pass of its clearing enters:
// what the tool would clear there, as an extent (metres, the profiles' frame).
struct ZoneLaissee {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// The regions of the open pocket (its openings and its walls, islands among them, as the
// strategy splits them; neither is changed) where the tool of diameter D fits with its
// allowance (mm) but that none of `passes` (the clearing's records at one level) enters: those
// cut off from every opening by a passage narrower than the tool. The clearing's own boundary
// (the openings pushed out by the tool's radius and GardeAccoste, mm) bounds them.
std::vector<ZoneLaissee> ZonesNonAtteintes(ClassGeom& ouvertures, ClassGeom& parois, const rt::ValueCollection& passes,
                                           double GardeAccoste, double SurepXY, double D);

// A single opening's clearing held off the part that rises beyond the opening.
struct VidageTenu {
  // The part meets some pass at the floor: the rest is worked out only then.
  bool touche = false;
  // The clearing at each level asked, in their order: each pass cut short where the tool (of
  // radius D/2 with the allowance) would meet the part standing higher than the level, each piece
  // entered from beyond the opening (run the other way when only its end stands there) and left
  // out when neither of its ends does.
  std::vector<std::vector<double>> niveaux;
  // The first of the levels asked where some pass is cut (-1: none).
  int plusHautCoupe = -1;
  // What the pieces at the floor no longer clear of what the whole passes did, the allowance
  // along the walls aside: the regions as extents (metres, the profiles' frame).
  std::vector<ZoneLaissee> zones;
};
// vidage: the clearing's records of one level at the floor zb (metres); parois, ouvertures: the
// pocket's walls and its opening; D, surep: the tool's diameter and the allowance (metres);
// hausses: the levels' heights above the floor (metres); matiere: the part's map. The part is
// looked for about each point of a pass within the tool's radius and allowance, less 0.05 mm
// where the pass runs that near a wall of the pocket (the wall it runs along is none).
VidageTenu TenirHorsDeLaPiece(const rt::ValueCollection& vidage, ClassGeom& parois, ClassGeom& ouvertures, double D,
                              double surep, double zb, const std::vector<double>& hausses,
                              const ClassTraj::MatiereAutour& matiere);

}  // namespace vektrajet
