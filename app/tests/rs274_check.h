#pragma once
// Runs a coded milling program through rs274, the stand-alone RS274/NGC interpreter of
// LinuxCNC, with every tool of the document at its real radius in the interpreter's tool
// table, and checks the interpreted motion against the toolpaths of the operations:
// - every interpreted feed move, sampled along its length, lies within 0.01 mm of the tool
//   centre path: `colTrajet2` for an operation coded under radius compensation (the
//   interpreter turns the programmed contour into the tool centre), `colTrajet` otherwise;
//   the moves on which compensation is switched on or off are left out of this test, since
//   controls differ there, and so is a change of level under compensation (the move down and
//   the moves either side of it): the control goes down where the compensated lines into and
//   out of the lead centre cross, not at the lead centre, or, where they run back on each
//   other (straight leads along the normal), turns round it and runs the lead-in a radius
//   beside its line: the move after that turn is left out too;
// - the tool centre never comes closer to the machined profile than the tool radius plus the
//   wall allowance, below the top of the material, those moves and rapid moves included
//   (contours and pockets); an island whose records hold a height below the pocket's counts
//   only below its own top; an open pocket's open sides are no walls, but the face they lie in
//   goes on past their ends, and what lies on the pocket's side of it outside the walls is
//   material: no tool centre there below the top, nor below the floor of one with a floor
//   unless the tool is wholly beyond the opening;
// - an open pocket is entered from beyond its opening, the tool wholly clear of it, or where
//   the operation has already cut deeper: no move down into the pocket's uncut material;
// - a pocket entered by helix or ramp is never entered by a straight plunge below the deepest
//   level already cut;
// - a closed pocket's operations never go down at rapid below the deepest level that they
//   have cut in it so far (the floor a roughing left its allowance on holds that stock).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/modele.h"

namespace rs274_check {

// The interpreter is installed (package linuxcnc-uspace).
bool Available();

// True when the run requires the interpreter (./test sets ARDEL_REQUIRE_RS274=1 after installing
// it): a missing interpreter is then a failure, never a skip.
bool Required();

}  // namespace rs274_check

// Skips the test when rs274 is not installed, or fails it when the run requires it.
#define RS274_REQUIRE_OR_SKIP()                                                    \
  do {                                                                             \
    if (!rs274_check::Available()) {                                               \
      if (rs274_check::Required()) FAIL() << "rs274 (linuxcnc-uspace) is not installed"; \
      GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";                  \
    }                                                                              \
  } while (false)

namespace rs274_check {

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// One motion of the interpreter's canonical output, in millimetres.
struct Motion {
  enum Kind { Traverse, Feed, Arc } kind = Feed;
  Point3 start, end;
  Point3 centre;           // arcs: centre in the plane (z unused)
  int rotation = 0;        // arcs: > 0 counter-clockwise, < 0 clockwise; |n| - 1 extra whole turns
  std::string operation;   // text of the last "OPERATION ..." comment before it
  bool switching = false;  // compensation is switched on or off on this move (off: the last feed
                           // under it, the rises after it and the move that leaves it)
  std::string line;        // the canonical line
};

// Motions of the canonical output, in order, from the origin where the interpreter starts, in the
// machine's frame: the work offset in force (fixture offset and G92) added to the program's
// positions.
std::vector<Motion> ParseCanon(const std::vector<std::string>& lines);

// The feeds (lines and arcs) of the canonical output whose operation's text holds `operation` (all
// of them when it is empty), in the program's frame: the work offset (dx, dy, dz, mm) taken off.
std::vector<Motion> FeedsInProgramFrame(const std::vector<std::string>& lines, const std::string& operation,
                                        double dx, double dy, double dz);

// Points along a motion, at most `step` mm apart, both ends included.
std::vector<Point3> Sample(const Motion& m, double step);

// Writes the interpreter's tool table: one entry per tool number and per corrector number
// used by the document, with the tool's diameter (an insert's: twice its nose radius). The
// stand-alone interpreter reads the table in inches whatever the program's units, so
// millimetres are divided by 25.4.
void WriteToolTable(const ModeleDocument& d, const std::filesystem::path& file);

// A fixture offset (G54 is 1, G55 2 ... G59.3 9) and its translation from the machine's frame
// (mm): the work origin a program runs in.
struct WorkOffset {
  int index = 1;
  double x = 0, y = 0, z = 0;
};

// The fixture offsets of the document's origins named after one (their translation; an origin's
// angles are not given to the interpreter).
std::vector<WorkOffset> WorkOffsets(const ModeleDocument& d);

// Runs rs274 on `program` with the tool table `table` and the fixture offsets `offsets`, in
// `folder` (also its home: it keeps its tool table in a file mapped from there, so runs side by
// side must not share one). Returns the exit status; the canonical output goes to `canon`, the
// messages to `log`.
int Run(const std::filesystem::path& program, const std::filesystem::path& table,
        const std::filesystem::path& folder, const std::filesystem::path& canon,
        const std::filesystem::path& log, const std::vector<WorkOffset>& offsets = {});

// Faults of the moves after each tool change of a canonical output: the machine changes tools
// far from the part (Run gives rs274 that position), so a move that leaves it with X or Y
// unwritten, or feeds there, is a fault.
void CheckToolChanges(const std::vector<std::string>& lines, std::vector<std::string>& faults);

struct Report {
  int status = -1;     // exit status of rs274
  std::string log;     // its messages (the block where it stopped)
  bool ended = false;  // the program ran to PROGRAM_END
  int feedMoves = 0, arcs = 0, samples = 0;
  std::vector<std::string> faults;  // each fault in words; empty: the program is sound
};

// How the check judges a tool centre at (x, y) (mm, the plane of the entity's profiles) against
// an open pocket: whether the entity is one, how far the point lies beyond its openings
// (negative on the pocket's side of them) and whether it stands in the material, outside the
// pocket and on its side of the openings.
struct JugementOuverture {
  bool ouverte = false;
  double auDela = 0;
  bool matiere = false;
};
JugementOuverture JugeOuverture(const ModeleEntite& eu, const ModeleOperation& op, double x, double y);

// Writes the tool table, runs the program under the fixture offsets of the document's origins
// and checks its motion against the document (whose toolpaths are computed, in the frame the
// offsets are measured from). The operations are told apart by the "OPERATION <entity>
// <operation>" comment that starts each of them; the names must be unique in the document.
// With the part's map (the document's frame, mm: material within a radius of a point above a
// level), a closed pocket's walls stand where the part leaves its section at each level, as its
// strategies read it, instead of on its profile. The faults past the first `montrees` are counted
// on a last line, "... and N more".
Report Check(const ModeleDocument& d, const std::filesystem::path& program,
             const std::filesystem::path& folder,
             const std::function<bool(double x, double y, double rayon, double z)>& matiere = {},
             size_t montrees = 12);

}  // namespace rs274_check
