// The held-tool check of the sweeps, on a tool library row, on a part and on programs of our
// own written by hand and run through the interpreter; every figure worked out by hand.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/tests/held_tool.h"
#include "app/tests/rs274_check.h"

namespace fs = std::filesystem;
using held_tool::Finding;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Piece {
  double from, to, diameter;
  const char* name;
};

void ExpectPieces(const held_tool::Tool& t, const std::vector<Piece>& expected) {
  ASSERT_EQ(t.pieces.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_DOUBLE_EQ(t.pieces[k].from, expected[k].from) << k;
    EXPECT_DOUBLE_EQ(t.pieces[k].to, expected[k].to) << k;
    EXPECT_DOUBLE_EQ(2 * t.pieces[k].radius, expected[k].diameter) << k;
    EXPECT_EQ(t.pieces[k].name, expected[k].name) << k;
  }
}

ModeleOutil& Fraise(ModeleOutil& t, double diametre, double utile) {
  t.FamilOutil = "FM";
  t.SousFamilOutil = "2T";
  t.Diametre = diametre;
  t.LongUtil = utile;
  return t;
}

std::vector<held_tool::Figures> Bibliotheque() {
  return held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
}

}  // namespace

// The proposal's "FRAISE 2T D10" (40 of useful length, nothing above) is held as the shipped
// FM2T-10: 22 of flutes, its body Ø10 up to 62 out of the holder, the HSK63A's nose Ø16 for 60
// (62..122), then Ø63. A Ø11 the library does not have is held as its own record: its 43 of
// flutes, then the default holder, Ø11 + 6 = Ø17 for 60 (43..103), then Ø63.
TEST(OutilTenu, AToolIsHeldAsTheLibrarysOfItsKindElseAsItsOwnRecordInTheDefaultHolder) {
  const auto library = Bibliotheque();
  ASSERT_FALSE(library.empty());
  ModeleOutil d10, d11;
  const auto fm2t10 = held_tool::AsHeld(Fraise(d10, 10, 40), library);
  EXPECT_EQ(fm2t10.origin, "FM2T-10");
  ExpectPieces(fm2t10, {{0, 22, 10, "flutes Ø10"},
                        {22, 62, 10, "body Ø10"},
                        {62, 122, 16, "holder nose Ø16"},
                        {122, kInf, 63, "holder Ø63"}});
  const auto propre = held_tool::AsHeld(Fraise(d11, 11, 43), library);
  EXPECT_EQ(propre.origin, "its own record");
  ExpectPieces(propre, {{0, 43, 11, "flutes Ø11"}, {43, 103, 17, "default holder nose Ø17"}, {103, kInf, 63, "default holder Ø63"}});
}

namespace {

// A step: a block x 0..50, y 0..60 standing from Z-80 up to Z0, and beside it a floor x 50..100
// at Z-70; with `stock`, the block stock over it, 2 on every side (x -2..102, y -2..62, up to
// Z+2). A program of one operation with the Ø10 ("OPERATION MUR CONTOUR"): down at rapid at
// (x, 30) to z, then fed along Y to y 70. Run through the interpreter; its moves held with the
// tool as FM2T-10 and the operation's pass.
std::vector<Finding> Tenir(double x, double z, bool stock, double pass, double yDebut = 30) {
  const fs::path dir = fs::temp_directory_path() / ("held tool " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream p(dir / "mur.ngc");
    p << "%\nN10 G17 G21 G40 G49 G80 G90\nN20 T1 M6\nN30 (OPERATION MUR CONTOUR)\nN40 G0 X" << x << " Y" << yDebut
      << "\nN50 G0 Z" << z << "\nN60 G1 Y70 F300\nN70 G0 Z5\nN80 M30\n%\n";
    std::ofstream t(dir / "outils.tbl");
    t << "T1 P1 Z0 D" << 10 / 25.4 << " ;\n";
  }
  const int status = rs274_check::Run(dir / "mur.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt");
  EXPECT_EQ(status, 0);
  const auto moves = held_tool::ProgramMoves(dir / "canon.txt", dir / "mur.ngc");
  EXPECT_FALSE(moves.empty());
  held_tool::HeightMap part(-45, -45, 145, 105, 0.25);
  part.AddSolid(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -80), gp_Pnt(50, 60, 0)).Shape(), 1);
  part.AddSolid(BRepPrimAPI_MakeBox(gp_Pnt(50, 0, -80), gp_Pnt(100, 60, -70)).Shape(), 1);
  held_tool::HeightMap bloc(-45, -45, 145, 105, 0.25);
  bloc.AddBlock(-2, -2, 102, 62, 2);
  ModeleOutil d10;
  held_tool::Operation op;
  op.tool = held_tool::AsHeld(Fraise(d10, 10, 40), Bibliotheque());
  op.pass = pass;
  const auto out = held_tool::Check(moves, {{"OPERATION MUR CONTOUR", op}}, part, stock ? &bloc : nullptr);
  fs::remove_all(dir);
  return out;
}

struct CasTenu {
  const char* nom;
  double x, z;
  bool stock;
  double pass;
  std::vector<Finding::Kind> kinds;  // the findings, in the check's order
  std::vector<double> depths;
  std::vector<const char*> pieces;
  std::vector<const char*> blocks;
};

// Beside the block's wall x 50, the Ø10's axis at x 55: the nose (radius 8) reaches x 47, over
// the block's top Z0, from 62 above the tip. Down to Z-70 the rapid N50 brings it 8 mm into the
// block (0 - (-70 + 62)) and the feed along it keeps it there; down to Z-65, 3 mm; to Z-55 it
// stays 7 mm over it; at x 58.1 the nose reaches only x 50.1. The body (Ø10, 22..62) stays
// beside the wall. In the stock, a slot at Z-5 along Y meets 7 mm of stock (from Z+2) where its
// pass is 5, none where its pass is 7. Sent down at rapid to Z-25 into the stock, the body
// (from 22 above the tip) ends 5 mm in it (2 - (-25 + 22)), and the slot that follows, with a
// pass of 30, meets 27 mm of stock, no more than its pass. The rapid down to Z-5 crosses stock
// still uncut with the flutes only: the cutting end's business, not the held tool's.
const CasTenu kCasTenus[] = {
    {"NezDansLaParoi", 55, -70, false, 5, {Finding::HolderInPart}, {8}, {"holder nose Ø16"}, {"N50 G0 Z-70"}},
    {"NezEffleure", 55, -65, false, 5, {Finding::HolderInPart}, {3}, {"holder nose Ø16"}, {"N50 G0 Z-65"}},
    {"NezAuDessus", 55, -55, false, 5, {}, {}, {}, {}},
    {"NezAcote", 58.1, -70, false, 5, {}, {}, {}, {}},
    {"PlusQueSaPasse", 55, -5, true, 5, {Finding::OverPass}, {7}, {"flutes Ø10"}, {"N60 G1 Y70 F300"}},
    {"SaPasse", 55, -5, true, 7, {}, {}, {}, {}},
    {"CorpsDansLeBrut",
     55,
     -25,
     true,
     30,
     {Finding::HolderInStock},
     {5},
     {"body Ø10"},
     {"N50 G0 Z-25"}},
};

}  // namespace

class HeldTool : public ::testing::TestWithParam<CasTenu> {};

TEST_P(HeldTool, AHandMadeProgramIsHeldWithItsToolAsHeld) {
  RS274_REQUIRE_OR_SKIP();
  const CasTenu& c = GetParam();
  const auto found = Tenir(c.x, c.z, c.stock, c.pass);
  ASSERT_EQ(found.size(), c.kinds.size()) << (found.empty() ? "" : held_tool::Describe(found.front()));
  for (size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].kind, c.kinds[k]) << held_tool::Describe(found[k]);
    EXPECT_NEAR(found[k].depth, c.depths[k], 0.01) << held_tool::Describe(found[k]);
    EXPECT_EQ(found[k].piece, c.pieces[k]);
    EXPECT_EQ(found[k].block, c.blocks[k]);
    EXPECT_EQ(found[k].operation, "OPERATION MUR CONTOUR");
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, HeldTool, ::testing::ValuesIn(kCasTenus),
                         [](const ::testing::TestParamInfo<CasTenu>& i) { return std::string(i.param.nom); });

namespace {

// The stock's map cut by discs: cells 1 mm, tiles of 8, a block 10 high over 32 x 32. Each
// value by hand from the cells' centres (i + 0.5, j + 0.5) and the discs' radii, the disc's rim
// included.
TEST(HauteursDuBrut, ACutLowersTheCellsUnderItsDiscOnlyWhereTheyStandHigher) {
  held_tool::HeightMap m(0, 0, 32, 32, 1);
  m.AddBlock(0, 0, 32, 32, 10);
  m.Lower(4.5, 4.5, 3, 5);
  // The second disc, wider and higher, lowers the block round the first and leaves it at 5.
  m.Lower(4.5, 4.5, 5, 8);
  struct Cas {
    double x, y, top;
  };
  for (const Cas& c : {Cas{4.5, 4.5, 5}, {7.5, 4.5, 5}, {7.5, 5.5, 8}, {9.5, 4.5, 8}, {9.5, 5.5, 10}, {20.5, 20.5, 10}})
    EXPECT_EQ(m.Top(c.x, c.y), c.top) << c.x << " " << c.y;
  EXPECT_EQ(m.Highest(4.5, 4.5, 2.9), 5);
  EXPECT_EQ(m.Highest(4.5, 4.5, 3.2), 8);   // (7.5, 5.5): 3.16 off
  EXPECT_EQ(m.Highest(4.5, 4.5, 5.2), 10);  // (9.5, 5.5): 5.10 off
  // Everything cut to 2, then a cut at 3 over it changes nothing.
  m.Lower(16, 16, 30, 2);
  m.Lower(4.5, 4.5, 3, 3);
  EXPECT_EQ(m.Top(4.5, 4.5), 2);
  EXPECT_EQ(m.Highest(16, 16, 40), 2);
}

}  // namespace
