// Turning coders over hand-made toolpaths and a small definition whose syntaxes write their
// own position and the point they work to: profile coders, turning cycles, turning time and
// the reading of the turning profiles.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"
#include "nccode/tests/banc.h"

using banc::Banc;
using banc::R;
using banc::Record;
using banc::mm;
using banc::kPi;

namespace {

// A finishing toolpath: start, 10 mm along -z at radius 20, 5 mm out.
rt::ValueCollection Finition() {
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 0, 20, 0);
  R(l, 0, 20, -10);
  R(l, 0, 25, -10);
  return l;
}

// Threading toolpath of n passes, ten records a pass; the infeed deepens 0.3 mm a pass.
rt::ValueCollection Filetage(int passes, double xDebut = 12, double zFin = 0) {
  rt::ValueCollection l;
  for (int p = 1; p <= passes; ++p) {
    Record(l, -2, 0, 101, 0);
    R(l, 0, 12, 25);
    R(l, 0, xDebut - 0.3 * p, 25);
    R(l, 0, xDebut - 0.3 * p, 22);
    R(l, 0, 10 - 0.3 * p, zFin);
    R(l, 0, 12, zFin);
    R(l, -5, 0, 0);
    R(l, 0, 12, zFin);
    R(l, 0, 12, 25);
    R(l, 0, 12, 25);
  }
  return l;
}

// A groove pocketed in two levels from the approach radius 26 down to radius 23, between z 14.6
// (the start of the plunges, beside the approach point at z 15) and z 10. `pente` leans the far
// flank: its levels end 0.5 mm short of z 10 at the top.
rt::ValueCollection Poche(double pente = 0) {
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 0, 26, 15);
  R(l, 0, 26, 14.6);
  R(l, 0, 24.5, 14.6);
  R(l, 0, 24.5, 10 + pente);
  R(l, 0, 26, 10 + 2 * pente);
  R(l, -5, 0, 0);
  R(l, 0, 26, 10 + 2 * pente);
  R(l, 0, 24.5, 14.6);
  R(l, -2, 0, 0);
  R(l, 0, 24.5, 14.6);
  R(l, 0, 23, 14.6);
  R(l, 0, 23, 10);
  R(l, 0, 24.5, 10 + pente);
  R(l, -5, 0, 0);
  R(l, 0, 24.5, 10 + pente);
  R(l, 0, 26, 14.6);
  return l;
}

}  // namespace

// ---- turning time ------------------------------------------------------------------------

TEST_F(Banc, TurningTimeAtConstantCuttingSpeed) {
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 0, 10, 0);
  R(l, 0, 20, 0);  // 10 mm at a mean radius of 15 mm: 150 mm²
  V(8053) = 100;   // Vc
  V(8054) = 0.2;   // f
  L(8562) = -1;
  nc::CalculTempsTournage(l);
  const double k = 500 * 100 * 0.2 / kPi;
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 150 / k, 1e-12);
  // Without constant cutting speed: the length at Vf.
  nc::Etat().tempsCoupeOutil = 0;
  L(8562) = 0;
  nc::CalculTempsTournage(l);
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 10.0 / 100, 1e-12);
}

TEST_F(Banc, FacingAcrossTheLimitRadius) {
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 0, 30, 0);
  R(l, 0, 0, 0);
  V(8053) = 100;
  V(8054) = 0.2;
  const double nMax = 500 * 100 / (kPi * 5);  // limit radius 5 mm
  V(8052) = nMax;
  L(8562) = -1;
  nc::CalculTempsTournage(l);
  const double k = 500 * 100 * 0.2 / kPi;
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 5 / (0.2 * nMax) + 25 * (30 + 5) / 2.0 / k, 1e-12);
}

TEST_F(Banc, RapidMovesAfterAMarkerAreNonProductive) {
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 0, 20, 0);
  R(l, 0, 10, 0);   // cut 10
  R(l, -5, 0, 0);   // the move into it counts for nothing
  R(l, 0, 10, 5);
  R(l, 0, 20, 5);   // rapid 10
  R(l, 0, 20, 0);   // rapid 5
  R(l, 0, 25, 0);   // rapid 5
  nc::CalculTempsTournage(l);
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 0.1, 1e-12);
  EXPECT_NEAR(nc::Etat().tempsHorsCoupeOutil, 20.0 / 1000, 1e-12);
  rt::ValueCollection seul;
  R(seul, 0, 20, 0);
  nc::Etat().tempsCoupeOutil = 0;
  nc::CalculTempsTournage(seul);
  EXPECT_EQ(nc::Etat().tempsCoupeOutil, 0.0);
}

TEST_F(Banc, ArcTimeIsItsLengthAtTheFeed) {
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 1, 10, 0, 10, -10);  // quarter circle of radius 10 about (10, -10), from +z to +x
  R(l, 0, 20, -10);
  nc::CalculTempsTournage(l);
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 10 * kPi / 2 / 100, 1e-12);
}

// The moves of a turning cycle coded one by one enter the time once.
TEST_F(Banc, MovesCodedOneByOneAreCountedOnce) {
  auto l = Finition();
  ASSERT_TRUE(nc::CodageFinitionProfil(l));
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 15.0 / 100, 1e-12);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S14 X20 Z-10", "S14 X25 Z-10"}));
  // The move coder alone (a turning type coded by the dispatch) counts them too, once.
  Preparer({});
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 15.0 / 100, 1e-12);
}

// ---- roughing and profile coders ----------------------------------------------------------

TEST_F(Banc, RoughingWithAProfileWritesTheCycleOnly) {
  auto l = Finition();
  V(8135) = 1;
  ASSERT_TRUE(nc::CodageEbaucheParaxiale(l));
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 0.15, 1e-12);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S20 X0 Z0"}));
}

TEST_F(Banc, RoughingCycleWithTheMoveWordWritesTheMovesToo) {
  Preparer({{20, {2500}}});
  auto l = Finition();
  V(8135) = 1;
  ASSERT_TRUE(nc::CodageEbaucheParaxiale(l));
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 0.15, 1e-12);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S20 X0 Z0", "S13 X20 Z-10", "S13 X25 Z-10"}));
}

// A roughing contour as the profile reading writes it (x on the diameter, mm): its
// orientation code, then its points and arcs.
struct ContourEbauche {
  const char* nom;
  double orientation;
  std::vector<std::array<double, 5>> elements;  // type, x, z, centre x, centre z
  bool poche;
};

// The control roughs a pocket within the cycle's contour, and it shifts the whole contour by
// the axial allowance: one wall of each pocket would be cut into by it. The cycle of a contour
// with a pocket is written with no axial allowance; the others keep it. Worked by hand:
const ContourEbauche kContoursEbauche[] = {
    // The sleeve's: Ø30 down to the Ø27 relief at Z-22 (the wall there is cut into), Ø40 down
    // to the Ø34 groove at Z-36.
    {"ReliefEtGorge", 101, {{0, 28, 2}, {0, 28, 0}, {0, 30, -1}, {0, 30, -22}, {0, 27, -22}, {0, 27, -26},
                            {0, 40, -26}, {0, 40, -36}, {0, 34, -36}, {0, 34, -40}, {0, 40, -40},
                            {0, 40, -55}, {0, 50, -55}}, true},
    // The shaft's: chamfer, Ø20, Ø30, a quarter round up to Ø40 (its centre level with its
    // end), Ø40: it only ever runs away from the axis.
    {"Epaulements", 101, {{0, 16, 2}, {0, 16, 0}, {0, 20, -2}, {0, 20, -15}, {1, 30, -15, 30, -20},
                          {0, 40, -20}, {0, 40, -24}, {0, 46, -24}}, false},
    // A half-round bead R5 on a Ø30: up to Ø40 at Z-10 and back down to Ø30 at Z-15.
    {"Bourrelet", 101, {{0, 30, 2}, {0, 30, -5}, {1, 30, -5, 30, -10}, {0, 30, -15}, {0, 30, -25}, {0, 40, -25}},
     true},
    // A chamfer back down towards the chuck, from Ø40 to Ø36.
    {"ChanfreinArriere", 101, {{0, 30, 2}, {0, 30, -20}, {0, 40, -20}, {0, 40, -30}, {0, 36, -32}, {0, 46, -32}},
     true},
    // A bore Ø20 stepped down to Ø16 and Ø10: it only ever runs towards the axis.
    {"AlesageEtage", 103, {{0, 20, 2}, {0, 20, -10}, {0, 16, -10}, {0, 16, -20}, {0, 10, -20}, {0, 4, -20}}, false},
    // The same bore with an inside groove Ø18 from Z-12 to Z-15 in its Ø16.
    {"GorgeInterieure", 103, {{0, 20, 2}, {0, 20, -10}, {0, 16, -10}, {0, 16, -12}, {0, 18, -12}, {0, 18, -15},
                              {0, 16, -15}, {0, 16, -20}, {0, 4, -20}}, true},
};

TEST_F(Banc, RoughingCycleWritesItsAxialAllowanceOnlyWithoutAPocket) {
  for (const ContourEbauche& c : kContoursEbauche) {
    SCOPED_TRACE(c.nom);
    Preparer({{20, {6020, 6122, 6133}}});
    auto p = std::make_shared<classProfil>();
    p->IDProfil = 1;
    Record(*p->colPt, -2, 112, c.orientation, 0);  // kind, orientation
    for (const auto& [t, x, z, cx, cz] : c.elements) R(*p->colPt, t, x, z, cx, cz);
    nc::Etat().profils.Add(p);
    V(8135) = 1;
    V(8020) = V(8122) = V(8133) = 0.1;
    auto l = Finition();
    ASSERT_TRUE(nc::CodageEbaucheParaxiale(l));
    EXPECT_EQ(Lignes(), (std::vector<std::string>{c.poche ? "S20 X0 Z0 A0 W0 B0" : "S20 X0 Z0 A0.1 W0.1 B0.1"}));
    // The operation's own allowance stays for what follows the cycle.
    EXPECT_EQ(V(8020), 0.1);
    EXPECT_EQ(V(8122), 0.1);
    EXPECT_EQ(V(8133), 0.1);
  }
}

TEST_F(Banc, RoughingWithoutAProfileCodesItsMoves) {
  auto l = Finition();
  ASSERT_TRUE(nc::CodageEbaucheParaxiale(l));
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 0.15, 1e-12);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X20 Z-10", "S13 X25 Z-10"}));
}

TEST_F(Banc, ContoursOfAllProfilesWithTheirArcsWhole) {
  Preparer({{24, {6135}}});
  auto& e = nc::Etat();
  for (int i = 1; i <= 2; ++i) {
    auto p = std::make_shared<classProfil>();
    p->IDProfil = static_cast<std::int16_t>(i);
    p->decZ = 20;
    p->NbrePoints = 2;
    R(*p->colPt, -2, 0, 0);
    // A three-quarter arc about (x 10, z 10): from (10, 20) counter-clockwise to (0, 10).
    R(*p->colPt, 1, 10, 20, 10, 10);
    R(*p->colPt, 0, 0, 10);
    e.profils.Add(p);
  }
  ASSERT_TRUE(nc::CodageProfil(true));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S24 X10 Z0 P1", "S24 X0 Z-10 P1",
                                                "S24 X10 Z0 P2", "S24 X0 Z-10 P2"}));
  EXPECT_EQ(e.profils(1)->Etat, 1);
  EXPECT_EQ(e.profils(2)->Etat, 1);
  EXPECT_EQ(V(8138), 2);
  EXPECT_NEAR(V(8007), 0, 1e-12);  // the last element is a line
}

TEST_F(Banc, SingleElementContourIsFirstAndLast) {
  auto& e = nc::Etat();
  auto p = std::make_shared<classProfil>();
  R(*p->colPt, -2, 0, 0);
  R(*p->colPt, 0, 10, 0);
  p->colIDOper->Add(77);
  e.profils.Add(p);
  V(8086) = 77;
  ASSERT_TRUE(nc::CodageProfil(false));
  EXPECT_EQ(L(8564), -1);
  EXPECT_EQ(L(8565), -1);
  // An operation without a profile fails with the coder's message.
  rt::MsgBoxRecorder boxes;
  V(8086) = 78;
  EXPECT_FALSE(nc::CodageProfil(false));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Codage Profil\r\n", 0), 0u);
}

TEST_F(Banc, StockContourIsWrittenFromItsLastPoint) {
  auto& e = nc::Etat();
  auto p = std::make_shared<classProfil>();
  R(*p->colBrut, -6, 0, 0);
  R(*p->colBrut, 0, 30, 0);
  R(*p->colBrut, 0, 30, -20);
  R(*p->colBrut, 0, 25, -20);
  e.profils.Add(p);
  V(8143) = 2;
  L(8551) = -1;  // TypeEbauche 0
  ASSERT_TRUE(nc::CodageProfilBrut(true));
  EXPECT_EQ(V(8138), 3);
  EXPECT_EQ(Lignes(),
            (std::vector<std::string>{"S25 X25 Z-20", "S25 X30 Z-20", "S25 X30 Z0"}));
  EXPECT_EQ(p->colBrut->Count(), 32);
}

// ---- turning cycles ------------------------------------------------------------------------

TEST_F(Banc, ThreadingOfThreePassesNeeds240Values) {
  rt::MsgBoxRecorder boxes;
  for (int supplement : {-1, 1}) {
    auto l = Filetage(3);
    if (supplement < 0) l.Remove(l.Count());
    else l.Add(0);
    V(8131) = 3;
    EXPECT_FALSE(nc::CodageFiletage(l));
    ASSERT_EQ(boxes.Count(), supplement < 0 ? 1u : 2u);
    EXPECT_EQ(boxes.Last().text, "TRAJECTOIRE DU FILETAGE INCORRECTE : codage impossible");
    EXPECT_EQ(boxes.Last().style, rt::vbExclamation);
    EXPECT_EQ(boxes.Last().title, "ARDEL");
  }
  EXPECT_TRUE(Lignes().empty());
}

TEST_F(Banc, ThreadingPassByPassWithTwoStarts) {
  auto l = Filetage(3);
  ASSERT_EQ(l.Count(), 240);
  V(8060) = 20;  // origin Z offset
  V(8131) = 3;
  V(8127) = 2;   // starts
  V(8126) = 1.5; // pitch
  nc::Etat().pp.FiletagePasses = 1;
  ASSERT_TRUE(nc::CodageFiletage(l));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S23 X11.7 Z2", "S23 X11.4 Z2", "S23 X11.1 Z2",
                                                "S23 X11.7 Z3.5", "S23 X11.4 Z3.5",
                                                "S23 X11.1 Z3.5"}));
  // Start and end of the thread in the move coders' convention (z × 1000 − origin).
  EXPECT_NEAR(V(8139), 11.7, 1e-9);
  EXPECT_NEAR(V(8140), 5, 1e-9);
  EXPECT_NEAR(V(8141), 12, 1e-9);
  EXPECT_NEAR(V(8142), -20, 1e-9);
  EXPECT_NEAR(V(8014), 9.1, 1e-9);
  EXPECT_NEAR(V(8016), -20, 1e-9);
  EXPECT_NEAR(V(8134), std::atan(0.3 / 25) * 180 / kPi, 1e-9);
}

// The cycle and the moves of one operation share their Z: a thread's start Z is the Z the
// move coder writes for the same record.
TEST_F(Banc, ThreadStartZIsTheMoveCodersZ) {
  auto l = Filetage(1);
  V(8060) = 20;
  V(8131) = 1;
  ASSERT_TRUE(nc::CodageFiletage(l));
  const double zCycle = V(8140);
  Lignes();
  Preparer({});
  V(8060) = 20;
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));  // its first block is the thread's start record
  const auto lignes = Lignes();
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes[0], "S13 X11.7 Z5");
  EXPECT_NEAR(zCycle, 5, 1e-9);
}

TEST_F(Banc, ThreadingWholeCycleAndTaperAngles) {
  auto l = Filetage(2);
  V(8131) = 2;
  ASSERT_TRUE(nc::CodageFiletage(l));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S23 X11.4 Z22"}));
  Preparer({});
  // Same X at start and end: no taper.
  auto droit = Filetage(1, 12.3);
  V(8131) = 1;
  ASSERT_TRUE(nc::CodageFiletage(droit));
  EXPECT_EQ(V(8134), 0);
  // Same Z at start and end: a face thread.
  auto face = Filetage(1, 12, 25);
  ASSERT_TRUE(nc::CodageFiletage(face));
  EXPECT_EQ(V(8134), 90);
}

// A whole-cycle thread of two starts: the second cycle starts one pitch further from the part
// (orientation 101), after a rapid move there from the first cycle's start.
TEST_F(Banc, ThreadingWholeCycleOncePerStart) {
  auto l = Filetage(2);
  V(8131) = 2;
  V(8127) = 2;
  V(8126) = 1.5;
  V(8004) = 12;  // the approach has left the tool on the toolpath's first point
  V(8006) = 25;
  ASSERT_TRUE(nc::CodageFiletage(l));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S23 X11.4 Z22", "S12 X12 Z26.5",
                                                "S23 X11.4 Z23.5"}));
}

TEST_F(Banc, GroovePocketingWhoseMovesFailStopsTheCoding) {
  // Syntax 13 names a word that the definition lacks: its blocks cannot be written.
  nc::Etat().pp.Syntaxes(13)->Mots.Add(4999, rt::Before{1});
  rt::MsgBoxRecorder boxes;
  auto l = Finition();
  EXPECT_FALSE(nc::CodagePochageGorge(l));
  EXPECT_GE(boxes.Count(), 1u);
}

TEST_F(Banc, GroovePocketingWithAProfileAndTheMoveWord) {
  Preparer({{21, {2500}}});
  auto l = Poche();
  V(8135) = 1;
  V(8004) = 26;
  V(8006) = 15;
  ASSERT_TRUE(nc::CodagePochageGorge(l));
  // The cycle from the start of the plunges, then every move of the toolpath.
  EXPECT_EQ(Lignes(), (std::vector<std::string>{
                          "S12 X26 Z14.6", "S21 X23 Z10", "S13 X26 Z14.6", "S13 X24.5 Z14.6",
                          "S13 X24.5 Z10", "S13 X26 Z10", "S12 X24.5 Z14.6", "S13 X23 Z14.6",
                          "S13 X23 Z10", "S13 X24.5 Z10", "S12 X26 Z14.6"}));
}

// The pocketing cycle plunges from the start of the toolpath's first level down to its bottom
// and steps to its far end; the control brings the tool back to the start.
TEST_F(Banc, GroovePocketingCycleReachesTheBottomAndTheFarEnd) {
  auto l = Poche();
  V(8135) = 1;
  V(8060) = 5;  // origin Z offset
  V(8004) = 26;  // the approach has left the tool on the toolpath's first point
  V(8006) = 10;
  ASSERT_TRUE(nc::CodagePochageGorge(l));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S12 X26 Z9.6", "S21 X23 Z5"}));
  EXPECT_NEAR(V(8001), 26, 1e-9);
  EXPECT_NEAR(V(8003), 9.6, 1e-9);
  EXPECT_NEAR(V(8006), 9.6, 1e-9);
  // 0.4 mm along the approach height, then two levels of 1.5 down, 4.6 across and 1.5 up, at
  // the feed 100; the moves into the rapid runs are not counted.
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, (0.4 + 2 * (1.5 + 4.6 + 1.5)) / 100, 1e-12);
}

// A far flank that leans cannot be cut by a plunging cycle: the moves themselves are coded.
TEST_F(Banc, GroovePocketThatIsNoRectangleIsCodedMoveByMove) {
  auto l = Poche(0.5);
  V(8135) = 1;
  V(8004) = 26;
  V(8006) = 15;
  ASSERT_TRUE(nc::CodagePochageGorge(l));
  const auto lignes = Lignes();
  ASSERT_FALSE(lignes.empty());
  for (const auto& ligne : lignes) EXPECT_EQ(ligne.rfind("S21", 0), std::string::npos) << ligne;
  EXPECT_EQ(lignes[0], "S13 X26 Z14.6");
}

// The plunging cycle: the tool goes to the top of the last plunge, and the cycle works back to
// the bottom of the first one (8014, 8016); X and Z in the programme's units.
TEST_F(Banc, PlungeCycleFromTheLastPlungeToTheFirst) {
  Preparer({{22, {6014, 6016}}});
  for (auto [code, adresse] : {std::pair{8014, " U"}, {8016, " W"}}) {
    auto w = std::make_shared<PPWord>();
    w->Numero = static_cast<std::int16_t>(code - 2000);
    w->Adresse = adresse;
    w->Decimales = 3;
    PPToken t;
    t.Code = static_cast<std::int16_t>(code);
    w->Expression.Add(t);
    nc::Etat().pp.MotsNumeriques.Add(w);
  }
  // A plunge row as the plunging strategy writes it: approach to the middle of the groove,
  // along to the first plunge, three plunges 2 mm apart from radius 26 to radius 20, back.
  rt::ValueCollection col, col2;
  R(col, -5, 0, 0);
  R(col, 0, 26, -13);
  R(col, 0, 26, -11);
  R(col, -2, 0, 0);
  for (double z : {-11.0, -13.0, -15.0}) {
    R(col, 0, 26, z);
    R(col, 0, 20, z);
    R(col, 0, 26, z);
  }
  R(col, -5, 0, 0);
  R(col, 0, 26, -15);
  R(col, 0, 26, -13);
  ASSERT_EQ(col.Count(), 128);
  L(8557) = -1;
  V(8060) = 5;
  V(8004) = 26;
  V(8006) = -18;  // the approach point -13 less the origin's 5
  ASSERT_TRUE(nc::CodageDefoncageGorge(col, col2));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S12 X26 Z-20", "S22 X26 Z-20 U20 W-16"}));
  EXPECT_NEAR(V(8014), 20, 1e-9);
  EXPECT_NEAR(V(8016), -16, 1e-9);
  // Six plunges of 6 mm and two steps of 2 mm at the feed 100; 4 mm of rapid moves.
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 40.0 / 100, 1e-12);
  EXPECT_NEAR(nc::Etat().tempsHorsCoupeOutil, 4.0 / 1000, 1e-12);
}

TEST_F(Banc, ShortPlungeToolpathIsCodedMoveByMove) {
  auto l = Finition();
  rt::ValueCollection l2;
  L(8557) = -1;
  ASSERT_TRUE(nc::CodageDefoncageGorge(l, l2));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X20 Z-10", "S13 X25 Z-10"}));
}

TEST_F(Banc, PlungeWithoutSecondCorrectorCodesTheSecondList) {
  // A plunging cycle syntax that holds nothing but the move word: the moves are coded.
  auto& mots = nc::Etat().pp.Syntaxes(22)->Mots;
  mots.Clear();
  mots.Add(2500);
  rt::ValueCollection col, col2;
  R(col, -2, 0, 0);
  for (int i = 0; i < 7; ++i) R(col, 0, 30 - i, -10);
  R(col2, -2, 0, 0);
  R(col2, 0, 30, -12);
  R(col2, 0, 26, -12);
  L(8557) = -1;
  V(8042) = 0;
  ASSERT_TRUE(nc::CodageDefoncageGorge(col, col2));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X26 Z-12"}));
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 4.0 / 100, 1e-12);
}

TEST_F(Banc, GrooveFinishingOfOneProfileKeepsTheCorrector) {
  Preparer({{14, {6083}}});
  auto l = Finition();
  V(8083) = 1;
  V(8042) = 2;
  ASSERT_TRUE(nc::CodageFinitionGorge(l));
  EXPECT_EQ(V(8083), 1);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S14 X20 Z-10 G1", "S14 X25 Z-10 G1"}));
}

// Two flanks: the first on corrector 2 with the offset side reversed, called with the operation
// (8091) before its start switches the compensation on; between the flanks the operation's end
// without retract (G40), the corrector change, and the operation's start again on the second
// flank's start (its approach and compensation, the side restored).
TEST_F(Banc, GrooveFinishingOfTwoFlanksSwitchesCorrectors) {
  Preparer({{8, {6090}}, {10, {6083}}, {14, {6083}}});
  auto l = Finition();
  R(l, -2, 0, 0);
  R(l, 0, 30, -14);
  R(l, 0, 25, -14);
  V(8083) = 1;
  V(8041) = 1;
  V(8042) = 2;
  V(8091) = 1;
  V(8090) = 1;
  V(8144) = 4;
  ASSERT_TRUE(nc::PreparerFinitionGorge(l));
  EXPECT_EQ(V(8091), 2);
  EXPECT_EQ(V(8083), -1);
  V(8090) = V(8091);
  ASSERT_TRUE(nc::CodageFinitionGorge(l));
  EXPECT_EQ(V(8083), 1);
  EXPECT_EQ(V(8144), 4);
  EXPECT_EQ(V(8011), 30);
  EXPECT_EQ(V(8013), -14);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S14 X20 Z-10 G-1", "S14 X25 Z-10 G-1",
                                                "S11 X25 Z-10", "S8 X25 Z-10 D1",
                                                "S10 X25 Z-10 G1", "S14 X25 Z-14 G1"}));
  // One profile: nothing to prepare.
  EXPECT_FALSE(nc::PreparerFinitionGorge(Finition()));
  EXPECT_EQ(V(8083), 1);
}

// With a second corrector the plunge is coded in two parts; the second part, from record 4
// through record 7 to the end, is coded as a profile of its own.
TEST_F(Banc, PlungeWithSecondCorrectorInTwoParts) {
  Preparer({{8, {6090}}});
  auto& mots = nc::Etat().pp.Syntaxes(22)->Mots;
  mots.Clear();
  mots.Add(2500);
  rt::ValueCollection col, col2;
  R(col, -2, 0, 0);
  for (int i = 2; i <= 9; ++i) R(col, 0, 30 - i, -10 - i);
  L(8557) = -1;
  V(8041) = 1;
  V(8042) = 2;
  ASSERT_TRUE(nc::CodageDefoncageGorge(col, col2));
  // Part A to record 7, the corrector change, then part B from record 7 (reached from record
  // 4) on.
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S8 X0 Z0 D2", "S13 X27 Z-13", "S13 X26 Z-14",
                                                "S13 X25 Z-15", "S13 X24 Z-16", "S13 X23 Z-17",
                                                "S8 X23 Z-17 D1", "S13 X23 Z-17", "S13 X22 Z-18",
                                                "S13 X21 Z-19"}));
}

// An arc whose ends both lie below the limit radius but that rises above it on its way round
// is counted at constant cutting speed over the part above.
TEST_F(Banc, ArcRisingAboveTheLimitRadiusBetweenItsEnds) {
  const double xc = 10, zc = 0, r = 5, a0 = 0.3, b0 = 0.2;
  rt::ValueCollection l;
  R(l, -2, 0, 0);
  R(l, 1, xc + r * std::sin(a0), zc + r * std::cos(a0), xc, zc);  // almost a whole turn
  R(l, 0, xc + r * std::sin(b0), zc + r * std::cos(b0));
  V(8053) = 100;
  V(8054) = 0.2;
  const double rL = 12;
  const double nMax = 500 * 100 / (kPi * rL);
  V(8052) = nMax;
  L(8562) = -1;
  nc::CalculTempsTournage(l);
  const double a = a0 - 2 * kPi, b = b0;
  const double c1 = std::asin((rL - xc) / r) - 2 * kPi;       // up through the limit radius
  const double c2 = kPi - std::asin((rL - xc) / r) - 2 * kPi;  // back down through it
  auto integrale = [&](double u, double v) {
    return r * xc * (v - u) - r * r * (std::cos(v) - std::cos(u));
  };
  const double k = 500 * 100 * 0.2 / kPi, f = 0.2 * nMax;
  const double attendu = r * ((c1 - a) + (b - c2)) / f + integrale(c1, c2) / k;
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, attendu, 1e-9);
  // Above the limit radius the feed falls below f x Nmax: slower than the whole arc at it.
  EXPECT_GT(nc::Etat().tempsCoupeOutil, r * (b - a) / f);
}
