#pragma once
// Parts as a user draws them, built with Open CASCADE and written as STEP files, for the
// sessions that take them from the file to programs. Lengths in metres, as Open CASCADE holds
// them; the files are written in millimetres.
//
// - Bracket: a block 120 x 80 x 25 mm, its top at Z 0, its four upright corners chamfered 8 mm
//   (the outline an octagon with the sides x 0, x 120, y 0, y 80). In it:
//   - a pocket x 10..60, y 15..65, its floor at Z -10, its corners rounded R6, with a square
//     island x 27..43, y 32..48 standing from the floor to Z -3 (below the top);
//   - a slot through the part, its ends' centres at (80, 20) and (102, 20), 12 wide (ends R6);
//   - four holes counterbored for M6 screws at (80, 50), (100, 50), (80, 66) and (100, 66):
//     Ø6.6 through, the counterbores Ø11, 6.5 deep (their floors at Z -6.5).
// - Plate: a block 100 x 60 x 20 mm, its top at Z 0, its edge at x 100 along the top chamfered
//   2 mm at 45°. In it:
//   - a step across its whole width, x 0..30, down to Z -8 (open on three sides);
//   - a round pocket Ø20 at (60, 30), 6 deep;
//   - two blind holes Ø8.5 at (60, 12) and (60, 48), 15 deep to the end of their wall, with a
//     118° drill point below;
//   - a hole counterbored for an M8 screw at (85, 30): Ø9 through, the counterbore Ø14, 8.5
//     deep.
// - Clevis: a block 100 x 80 x 30 mm, its top at Z 0. In it:
//   - a channel along X through the part, y 20..54, its floor at Z -12, open at both ends, with
//     a round boss Ø10 at (25, 37) standing from its floor to Z -4;
//   - a step along the back, y 62..80, down to Z -6, the foot of its wall (y 62) rounded R3;
//   - a closed pocket x 60..90, y 3..17, 5 deep, its upright corners R5 and its floor's edges
//     rounded R1.
// - Angle: an angle bracket, its base x 0..120, y 0..80 from Z -70 up to Z -50 and its upright
//   x 0..20 on it, up to Z 0 (the top). Three holes Ø8.5 through the base at (50, 25), (90, 25)
//   and (70, 60), their tops 50 mm under the upright's.
// - Slide: a block 100 x 80 x 30 mm, its top at Z 0, a channel along X through the part,
//   y 20..60, its floor at Z -15, the feet of its two walls (y 20 and y 60, mirror images of
//   each other) rounded R3, so that each wall stands from Z -12 up to the top and its round
//   runs out into the part's sides x 0 and x 100; a round boss Ø10 at (50, 40) standing from
//   the floor to Z -8.
// - Tunnel: the slide with its channel roofed: the channel's walls end at Z -4 under 4 mm of
//   the block, which covers them and the floor whole.
// - Stops: a block 120 x 80 x 20 mm, its top at Z 0, whose walls run into material at their ends:
//   - along its back, through the part, the top y 79 of a rib x 45..50 standing between two
//     grooves x 40..45 and x 50..55 whose backs are at y 77, the block beyond them at y 80;
//   - a round pocket R15 about (40, 35), 8 deep, its mouth 6 wide (y 32..38) running out through
//     the side x 0.
// - Socle: a base plate 559 x 356 mm, 19.05 thick, its top at Z -95.25, with a round boss
//   R152.4 about (279.5, 178) standing from it to Z 0, its top edge chamfered 45° (the wall up
//   to Z -6.35, a cone up to R146.05 at Z 0), and two low pads 108 x 64 standing 6.35 from the
//   plate (their tops at Z -88.9) on either side of the boss, running into it: x 51..159 and
//   x 400..508, y 146..210. Nothing stands over the pads nor over the plate's top. In the boss's top, a pocket x 249.5..309.5,
//   y 158..198, 20 deep, its upright corners rounded R1.5.
// - SplitSocle: the socle, its boss's wall two half cylinders (+Y and -Y of its axis, meeting
//   at Y 178) every edge of which is a B-spline, as some CAD systems write a round boss.
// - SplineSocle: the same without its pads, the boss alone on the plate, the -Y half's radius
//   1 µm larger (each half rounded on its own, as some CAD systems write them): reading the file
//   keeps the halves two faces.
// - Tray: a block 60 x 40 x 20 mm, its top at Z 0, a pocket x 10..50, y 10..30 in it, 8 deep,
//   its upright corners rounded R4.
// - BarredTray: the tray, a round bar r 1 across its pocket, its axis along X at y 11.5, Z -4 (its
//   crown at Z -3), running into the rounds of the two front corners.
// - LippedTray: a block 60 x 40 x 20 mm, its top at Z 0, a pocket x 10..50, y 10..30 in it, 8
//   deep, its upright corners rounded R1.5; over the corner (10, 10), a lip 1 thick under the
//   top (Z -1..0), the triangle (9, 9), (11.9, 9), (9, 11.9), which covers the middle of that
//   corner's round and none of the walls.
// - FloorRoundedTray: the same block and pocket without the lip, its upright corners rounded
//   R1.588 and the edges of its floor R0.5.
// - Pin: a part turned about its axis, its front face at z 0 and the part towards -z, its
//   profile in (radius, z) mm: the front face from the axis to r 6, a convex quarter round R3
//   down to Ø18 at z -3; Ø18 to z -15; a taper out to Ø24 at z -25; the shoulder at z -25 up
//   to Ø30; Ø30 to z -45 with a groove Ø26 from z -32 to z -35; the back face at z -45.
// - Sleeve: a part turned about its axis, its front face at z 0 and the part towards -z, its
//   profile in (radius, z) mm: a bore Ø16 20 deep from the front face, its bottom flat; the
//   front face from Ø16 to Ø28, a 45° chamfer of 1 to Ø30; Ø30 to z -22; a thread relief Ø27
//   from z -22 to z -26; the shoulder at z -26 up to Ø40; Ø40 to z -36, a groove Ø34 from z -36
//   to z -40, Ø40 again to the back face at z -55.
// - PierceSlab: a block 100 x 60 x 10 mm, its top at Z 0, a hole Ø10 through it at
//   (44.9995, 30), its rim 0.5 µm from the middle of the top face's bounds (50, 30): as close as
//   a rim written as a spline by another CAD system passes.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class TopoDS_Shape;

namespace userparts {

TopoDS_Shape Bracket();
TopoDS_Shape Socle();
TopoDS_Shape SplitSocle();
TopoDS_Shape SplineSocle();
TopoDS_Shape Plate();
// The sleeve's profile (radius, z; mm), round from the bore's bottom at the axis.
std::vector<std::array<double, 2>> SleeveProfile();
TopoDS_Shape Sleeve();
TopoDS_Shape Clevis();
TopoDS_Shape Slide();
TopoDS_Shape Tunnel();
TopoDS_Shape Stops();
TopoDS_Shape Tray();
TopoDS_Shape BarredTray();
TopoDS_Shape LippedTray();
TopoDS_Shape FloorRoundedTray();
TopoDS_Shape Angle();
// The pin's profile (radius, z; mm), a point each, its third value 1 where a quarter round
// from the point before ends there.
std::vector<std::array<double, 3>> PinProfile();
TopoDS_Shape Pin();
TopoDS_Shape PierceSlab();

// A part turned about the Z axis: the polygon (radius, z; mm) from the axis round to the axis,
// revolved; slots: boxes cut out of it after (x0, y0, z0, x1, y1, z1; mm).
TopoDS_Shape Turned(const std::vector<std::array<double, 2>>& profile,
                    const std::vector<std::array<double, 6>>& slots = {});

// The same from a profile (radius, z; mm) some of whose points end an arc from the point before:
// {r, z, 0, 0, 0} a straight edge to (r, z), {r, z, 1, rc, zc} the shorter arc about (rc, zc).
TopoDS_Shape TurnedRounded(const std::vector<std::array<double, 5>>& profile);

// Writes the shape as a STEP file (AP214, millimetres) and reads it back as the user's CAD
// host reads it.
TopoDS_Shape WriteStep(const TopoDS_Shape& shape, const std::string& path);

// A point inside each face (metres) and its normal out of the material, for every face that
// the tool sees from +Z (its normal's Z not below 0), in the order Open CASCADE lists them.
// The point keeps clear of the face's edges, so that it names that face alone.
struct SeenFace {
  std::array<double, 3> p, n;
  int index = 0;  // the face's place in Open CASCADE's map of the shape's faces, from 1
};
std::vector<SeenFace> FacesSeenFromTop(const TopoDS_Shape& shape);
// The same for the faces the tool sees coming along `axis` (their normal not against it).
std::vector<SeenFace> FacesSeenAlong(const TopoDS_Shape& shape, const std::array<double, 3>& axis);

// A part of the shared parts: shared/parts/<name> in the first folder above `sourceDir` that
// holds it (the checkout's own, or the one above a folder of worktrees); empty when none does.
std::filesystem::path SharedPart(const std::filesystem::path& sourceDir, const std::string& name);

}  // namespace userparts
