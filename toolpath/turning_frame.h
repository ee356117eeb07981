#pragma once
// Shared pieces of the turning strategies: the error trap every strategy runs its body in,
// the records of toolpath profiles, the equal-pass plan of the simple cycles and the storing
// of wires and values into the operation.
//
// Working plane of the turning strategies: x = machine Z (axial), y = radius, metres.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "geometry/ClassGeom.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/values.h"
#include "wire/Lintra.h"

namespace vektrajet::turning {

// Record types written into toolpath profiles.
inline constexpr double kCut = -2;    // opens a cutting run
inline constexpr double kRapid = -5;  // opens a run of positioning moves
inline constexpr double kStock = -6;  // stock outline follows (roughing, colTrajet only)

// Runs a strategy body. Any run-time error sets Etat to -1 and shows the strategy's step text,
// CR LF and the error's description in a critical box titled "ERREUR ARDEL"; nothing escapes.
template <class Body>
void RunStrategy(ModeleOperation& op, const std::string& step, Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const rt::RuntimeError& e) {
    op.Etat = -1;
    rt::ErrorBox(step, e.Description);
  } catch (const std::exception& e) {
    op.Etat = -1;
    rt::ErrorBox(step, e.what());
  }
}

// A wire builder returned False: it has shown its own box; ours says the operation is not made.
[[noreturn]] void WireFailed();

// Refuses values the strategy cannot work with (error path with the standard description of
// an invalid call, or the given one).
[[noreturn]] void Refuse();
[[noreturn]] void Refuse(const std::string& description);

// Value i of a collection, raising error 9 outside it.
double Val(const rt::Values& v, long i);

// Appends a marker record (type, then seven zeros) or a straight point record.
void Marker(ClassGeom& cg, double type);
void Pt(ClassGeom& cg, double x, double y);
// Inserts a straight point record ahead of the profile's first point (at value 9).
void PtAhead(ClassGeom& cg, double x, double y);
// First and last point of the first profile (values 10, 11 and Count - 6, Count - 5).
ClassPoint FirstPt(ClassGeom& cg);
ClassPoint LastPt(ClassGeom& cg);

// The equal-pass plan of the simple cycles: from the first level to the final one in steps of
// at most Passe, a remainder under a tenth of a pass adding no pass. N (16-bit) steps; the
// last level is always the final one.
struct PassPlan {
  std::int16_t N = 0;
  double first = 0;  // level of the first pass
  double step = 0;   // distance between levels (0 when N is 0)
};
// total: |first - final| in metres; passe in millimetres.
PassPlan PlanPasses(double first, double final, double sign, double passe);

// The bar the part is turned from, as the phase declares it (mm, the frame of the profiles):
// its diameter and the Z of its front face. A diameter of 0: no bar known.
struct BarreTour {
  double diametre = 0;
  double zAvant = 0;
};
// The clearance kept from the bar by a start whose operation asks for none (mm).
inline constexpr double kGardeBarre = 1.0;
// How far from P (m, x axial, y radius) along the direction a (radians) a move must run to stand
// clear of the bar, outside its diameter or in front of its face by the clearance `garde` (mm);
// 0 when P stands clear already or the direction never leaves the bar. `exterieur`: a tool that
// works outside the bar may leave it by its diameter; one inside (a bore) only by its face.
double SortieDeLaBarre(const ClassPoint& P, double a, const BarreTour& barre, double garde, bool exterieur);

// A profile run against the feed its kind gives (kinds 101 and 103 towards -x, 102 and 104
// towards +x), its end behind its start: a chain of faces written the wrong way round. It is
// taken the way its kind says; run as it stands, its grooves were bridged the wrong way, down to
// a profile of no length, and its offset went into the part.
void ProfilDansLeSensDuType(ClassGeom& cg, double t);

// The profile moved out by the allowances left nothing to rough: refused in the turner's
// words, unless the offset has shown its own error already. The operation fails either way.
void RefusProfilSansMatiere(ModeleOperation& op, bool dejaDit);

// The finishing found no path along the contact profile (null when the allowances left
// nothing of it): a profile that comes down to a point is refused as such, any other as one
// the insert's nose cannot follow; nothing more is said when the offset has shown its own
// error already. The operation fails either way.
void RefusFinition(ModeleOperation& op, const ModeleOutil& out, ClassGeom* contact, bool dejaDit);

// A new toolpath object holding the wire.
std::shared_ptr<LintraPath> NewPath(const std::shared_ptr<LintraWire>& wire);

}  // namespace vektrajet::turning
