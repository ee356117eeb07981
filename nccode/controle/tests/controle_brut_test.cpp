// The stock of a phase as the program cuts it, and the rapids held against it: heights worked
// by hand from the stock's shape and the tool's, and a program coded against a block stock
// declared round a box part.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "cad/cad.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/tests/definition_mini.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPiTest = 3.14159265358979323846;
using gouge::CarteBrut;
using gouge::FormeOutil;
using nc::MouvementCN;

MouvementCN Droite(double x0, double y0, double z0, double x1, double y1, double z1, bool rapide = false) {
  MouvementCN m;
  m.rapide = rapide;
  m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
  return m;
}

FormeOutil Outil(FormeOutil::Genre g, double d) {
  FormeOutil f;
  f.genre = g;
  f.rayon = d / 2;
  return f;
}

// A block 0..50 x 0..40, its top at Z 1. A Ø10 flat end mill along y = 20 from x 10 to 30 at
// Z -5 lowers every node within 5 of that segment to -5: (20, 24.9) and (6, 20) (4 from its
// start) are cut, (20, 25.2) and (4.8, 20) are not. A Ø10 ball along the same line leaves the
// node 3 from its axis at -5 + (5 - 4) = -4. A flat ramp from (10, 20, 0) down to (30, 20, -10)
// passes over (20, 20) from t = 0.25 to 0.75, lowest at t = 0.75: -7.5; over (20, 24), 3 off
// its line, from t = 0.35 to 0.65: -6.5.
TEST(CarteBrut, CuttingMovesLowerTheStockToTheToolsEnd) {
  const FormeOutil plat = Outil(FormeOutil::Plat, 10), bille = Outil(FormeOutil::Bille, 10);
  CarteBrut b = CarteBrut::Bloc(0, 0, 50, 40, 1);
  EXPECT_EQ(b.Sommet(), 1);
  EXPECT_EQ(b.Hauteur(10, 10), 1);
  EXPECT_TRUE(std::isinf(b.Hauteur(-1, 10)));
  EXPECT_TRUE(std::isinf(b.Hauteur(10, 41)));
  b.Abaisser(plat, Droite(10, 20, -5, 30, 20, -5));
  EXPECT_EQ(b.Hauteur(20, 24.9), -5);
  EXPECT_EQ(b.Hauteur(6, 20), -5);
  EXPECT_EQ(b.Hauteur(20, 25.2), 1);
  EXPECT_EQ(b.Hauteur(4.8, 20), 1);

  CarteBrut c = CarteBrut::Bloc(0, 0, 50, 40, 1);
  c.Abaisser(bille, Droite(10, 20, -5, 30, 20, -5));
  EXPECT_NEAR(c.Hauteur(20, 20), -5, 1e-6);
  EXPECT_NEAR(c.Hauteur(20, 23), -4, 1e-6);

  CarteBrut r = CarteBrut::Bloc(0, 0, 50, 40, 1);
  r.Abaisser(plat, Droite(10, 20, 0, 30, 20, -10));
  EXPECT_NEAR(r.Hauteur(20, 20), -7.5, 1e-5);
  EXPECT_NEAR(r.Hauteur(20, 24), -6.5, 1e-5);

  // A cylinder of radius 20 about (0, 0), top at 3: (19.9, 0) holds it, (20.2, 0) not.
  const CarteBrut cyl = CarteBrut::Cylindre(0, 0, 20, 3);
  EXPECT_EQ(cyl.Hauteur(19.9, 0), 3);
  EXPECT_EQ(cyl.Hauteur(0, -19.9), 3);
  EXPECT_TRUE(std::isinf(cyl.Hauteur(20.2, 0)));
}

// The stock's top under a tool, read a tile at a time (tiles of 3.2 mm), the cuts made at once
// bounding the tiles they leave at their level. A block 0..100 x 0..100, top at Z 1; a Ø10 flat
// end along y = 50 from x 10 to 90 at Z -5 (nodes 45 < y < 55 cut, uncut from y = 55.1), then
// along it from x 40 to 60 at Z -8 (x 35..65). A flat disc of radius 4 at (50, 50) stands over
// the deeper cut only: -8; of 4.5 at (20, 50) over the first: -5; of 20 at (50, 50), reaching
// the uncut stock, 1; of 8 at (50, 50), from y = 55.1 on, 1 less the 0.01 allowed. A Ø10 ball
// at (50, 52): its end 3.1 from its axis over the first uncut node (50, 55.1) stands
// 5 - sqrt(25 - 3.1²) = 1.076991 above its tip: 1 - 1.076991 - 0.01 = -0.086991.
TEST(CarteBrut, TheTopUnderAToolIsTheHighestNodeWithinItWhateverTheTilesItSpans) {
  CarteBrut b = CarteBrut::Bloc(0, 0, 100, 100, 1);
  b.Abaisser(Outil(FormeOutil::Plat, 10), Droite(10, 50, -5, 90, 50, -5));
  b.Abaisser(Outil(FormeOutil::Plat, 10), Droite(40, 50, -8, 60, 50, -8));
  const struct {
    FormeOutil outil;
    double x, y, seuil, haut;
  } cas[] = {
      {Outil(FormeOutil::Plat, 8), 50, 50, 0, -8},   {Outil(FormeOutil::Plat, 9), 20, 50, 0, -5},
      {Outil(FormeOutil::Plat, 40), 50, 50, 0, 1},   {Outil(FormeOutil::Plat, 16), 50, 50, 0.01, 0.99},
      {Outil(FormeOutil::Bille, 10), 50, 52, 0.01, -0.086991},
  };
  for (const auto& c : cas)
    EXPECT_NEAR(b.Dessus(c.outil, c.x, c.y, c.seuil), c.haut, 1e-5) << c.x << " " << c.y << " R " << c.outil.rayon;
}

// The same block after the flat pass at Z -5 along y = 20 (the band 15 < y < 25 cut). A rapid
// down at (20, 20) to -5 keeps to cut ground; to -6 it is 1 into the stock, which it meets at
// -5 (less the 0.01 the check allows): 15.01 / 16 of the way down from Z 10. At (20, 26), over
// the uncut stock (its nodes from y = 25.1) that stands at 1, down to -5 the tool is in by
// min(1 - -5, 5 - 0) = 5 at its axis, and meets the stock at 1.
TEST(CarteBrut, RapidsAreHeldAgainstTheStockStillUncut) {
  const FormeOutil plat = Outil(FormeOutil::Plat, 10);
  CarteBrut b = CarteBrut::Bloc(0, 0, 50, 40, 1);
  b.Abaisser(plat, Droite(10, 20, -5, 30, 20, -5));
  double u = 0;
  EXPECT_EQ(b.Profondeur(plat, Droite(20, 20, 10, 20, 20, -5, true), 0.01, &u), 0);
  EXPECT_NEAR(b.Profondeur(plat, Droite(20, 20, 10, 20, 20, -6, true), 0.01, &u), 1, 1e-6);
  EXPECT_NEAR(u, 15.01 / 16, 1e-6);
  EXPECT_NEAR(b.Dessus(plat, 20, 26, 0.01), 0.99, 1e-6);
  EXPECT_NEAR(b.Profondeur(plat, Droite(20, 26, 10, 20, 26, -5, true), 0.01, &u), 5, 1e-6);
  EXPECT_NEAR(u, 9.01 / 15, 1e-6);
  // Across at Z -5 from the cut band into the uncut stock (its nodes from y = 25.1): in from the
  // first point whose tool reaches them by more than 0.01 (its axis past y = 20.11), at a
  // quarter-millimetre step: the point at y = 20.25.
  EXPECT_NEAR(b.Profondeur(plat, Droite(20, 20, -5, 20, 30, -5, true), 0.01, &u), 5, 1e-6);
  EXPECT_NEAR(u, 0.025, 1e-9);
  // Above the stock, nothing to judge.
  EXPECT_EQ(b.Profondeur(plat, Droite(-20, -20, 1.5, 80, 80, 1.5, true), 0.01, &u), 0);
}

// Whether a piece swept along a move meets the stock above a level, the stock left only in a
// band along one side of a block 0..100 x 0..100 (top Z 1, tiles of 3.2 mm): a Ø100 flat end
// along y = 25 at Z -10 cuts every node within 50 of that line (y < 75), the band y >= 75.1
// standing at 1; along y = 75, every node with y > 25, the band y <= 24.9 standing. A line at
// y = 40 (or 60) reaches the band with a piece of radius 35.2 (the row 75.1 or 24.9 is 35.1 off
// it), not with 34.9 (it stops at the cut rows 74.9 and 25.1). An arc of radius 20 about
// (50, 40) from (70, 40) to (50, 60), its ring out to 20 + 15.2 = 35.2 from the centre, meets
// the node (50, 75.1) 35.1 off it, not with 14.9. The band stands in the last row of tiles the
// move's frame spans, or in its first.
TEST(CarteBrut, APieceMeetsTheStockLeftInTheFirstOrLastRowOfTilesItSpans) {
  const FormeOutil large = Outil(FormeOutil::Plat, 100);
  CarteBrut haut = CarteBrut::Bloc(0, 0, 100, 100, 1), bas = CarteBrut::Bloc(0, 0, 100, 100, 1);
  haut.Abaisser(large, Droite(-100, 25, -10, 200, 25, -10));
  bas.Abaisser(large, Droite(-100, 75, -10, 200, 75, -10));
  ASSERT_EQ(haut.Hauteur(50, 74.9), -10);
  ASSERT_EQ(haut.Hauteur(50, 75.1), 1);
  ASSERT_EQ(bas.Hauteur(50, 25.1), -10);
  ASSERT_EQ(bas.Hauteur(50, 24.9), 1);
  MouvementCN arc;
  arc.x0 = 70, arc.y0 = 40, arc.x1 = 50, arc.y1 = 60, arc.sens = 1, arc.cx = 50, arc.cy = 40;
  const struct {
    const CarteBrut* brut;
    MouvementCN m;
    double rayon, niveau;
    bool atteint;
  } cas[] = {
      {&haut, Droite(50, 40, 0, 60, 40, 0), 35.2, 0, true},  {&haut, Droite(50, 40, 0, 60, 40, 0), 34.9, 0, false},
      {&haut, Droite(50, 40, 0, 60, 40, 0), 35.2, 1, false}, {&bas, Droite(50, 60, 0, 60, 60, 0), 35.2, 0, true},
      {&bas, Droite(50, 60, 0, 60, 60, 0), 34.9, 0, false},  {&haut, arc, 15.2, 0, true},
      {&haut, arc, 14.9, 0, false},
  };
  for (const auto& c : cas)
    EXPECT_EQ(c.brut->Atteint(c.m, c.rayon, c.niveau), c.atteint)
        << (c.brut == &haut ? "haut" : "bas") << " sens " << c.m.sens << " R " << c.rayon << " Z " << c.niveau;
}

// ---- a program coded against a block stock -------------------------------------------------

// The smallest definition with the feed written on the feed blocks, and the tool taken up to its
// safety Z at each tool change.
std::string Definition() {
  std::string d = coder_test::kMini;
  auto remplacer = [&](const std::string& a, const std::string& b) {
    const auto k = d.find(a);
    if (k != std::string::npos) d.replace(k, a.size(), b);
  };
  remplacer("MOT 7001 OP", "MOT 6007 F \" F\" decimales=0 modal = V8055\nMOT 6008 ZS \" Z\" decimales=3 = V8025\nMOT 7001 OP");
  remplacer("SYNTAXE 13 1013\n  MOTS N G1 X Y Z @FIN_BLOC", "SYNTAXE 13 1013\n  MOTS N G1 X Y Z F @FIN_BLOC");
  remplacer("    MOTS N T TS @FIN_BLOC", "    MOTS N T TS @FIN_BLOC\n    MOTS N G0 ZS @FIN_BLOC");
  remplacer("    MOTS N T TS DERNIER @FIN_BLOC", "    MOTS N T TS DERNIER @FIN_BLOC\n    MOTS N G0 ZS @FIN_BLOC");
  return d;
}

// A box part 0..40 x 0..30, top at Z 0, 20 high, in an assembly, and the block stock the phase
// declares round it: 50 x 40 x 21 with 5 mm on the +X and +Y sides and 1 mm on top, so
// x -5..45, y -5..35, top at Z 1. A Ø10 flat end mill (plunge feed 30, feed 100) contours the
// part with its axis 5 off the walls at Z -5, then again at Z -10 from (-5, 15), 20 mm along the
// path from where the first level ended: the coder takes the tool up to its safety Z (50) and
// approaches again. Work origin at the assembly's.
struct PieceEtBrut : ::testing::Test {
  fs::path dir;
  cad::Application app;
  std::shared_ptr<cad::AssemblyDoc> ensemble;
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  ModeleOperation* op = nullptr;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("controle_brut_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pp_F");
    rt::WriteTextFile(dir / "pp_F/MINI.VekPPF", Definition());
    auto part = app.NewPart();
    part->SetSolid(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.04, 0.03, 0)).Shape(), "Piece");
    ASSERT_EQ(part->SaveAs2((dir / "Piece.sldprt").string(), 0, false, true), 0);
    ensemble = app.NewAssembly();
    auto comps = ensemble->AddComponents({(dir / "Piece.sldprt").string()},
                                         {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(comps.size(), 1u);

    doc->NumPhaseCour = 1;
    auto ph = std::make_shared<ModelePhase>();
    ph->IDPhase = 1;
    ph->TypePhase = "F";
    doc->Phases->Add(ph);
    auto c = std::make_shared<ModeleComposant>();
    c->NomComposant = comps[0]->Name();
    c->NumPhase = 1;
    c->TypeComposant = 2;
    c->TypeBrut = "P";
    c->DimBrutX = 50, c->DimBrutY = 40, c->DimBrutZ = 21;
    c->SurepXp = 5, c->SurepYp = 5, c->SurepZp = 1;
    doc->Composants->Add(c);
    auto eu = std::make_shared<ModeleEntite>();
    eu->IDEU = 1;
    eu->NomComposant = comps[0]->Name();
    doc->Entites->Add(eu);
    auto o = std::make_shared<ModeleOutil>();
    o->IdOutil = 1, o->NumOutil = 1, o->NumOrdre = 1, o->NumPhase = 1;
    o->FamilOutil = "FM";
    o->Diametre = 10;
    o->Vf = 100;
    doc->Outils->Add(o);
    auto og = std::make_shared<ModeleOrigine>();
    og->NumOrigine = 1;
    doc->Origines->Add(og);
    auto p = std::make_shared<ModeleOperation>();
    p->IDOper = 1, p->IDEU = 1, p->NumOutil = 1, p->OrdreOutil = 1, p->NumOrigine = 1;
    p->Typoper = 10;
    p->ValeurCN = 5;
    p->Vf = 100;
    p->VfPlonge = 30;
    p->Zsecu = 50;
    p->NomEU = "CONTOUR";
    p->NomOper = "FINITION";
    auto niveau = [&](double z, std::vector<std::pair<double, double>> points) {
      coder_test::Record(*p->colTrajet, -2, 0, 0, 0);
      for (const auto& [x, y] : points) coder_test::Record(*p->colTrajet, 0, x / 1000, y / 1000, z / 1000);
    };
    niveau(-5, {{-5, -5}, {45, -5}, {45, 35}, {-5, 35}, {-5, -5}});
    niveau(-10, {{-5, 15}, {-5, -5}, {45, -5}, {45, 35}, {-5, 35}, {-5, 15}});
    doc->Operations->Add(p);
    op = p.get();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> Coder() {
    gouge::ControleInstalle controle(gouge::ControleAssemblage([this] { return ensemble; }));
    Codage c;
    c.chPP = dir.string() + "/";
    c.nompp = "MINI";
    c.fichCN = dir.string() + "\\P1.nc";
    c.doc = doc;
    const std::string chemin = c.Coder();
    if (chemin.empty()) return {};
    return rt::ReadLines(dir / "P1.iso");
  }
};

TEST_F(PieceEtBrut, RapidsIntoTheUncutStockAreWrittenAsPlungeFeeds) {
  rt::MsgBoxRecorder boxes;
  const auto lignes = Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
  ASSERT_FALSE(lignes.empty());
  std::string texte;
  for (const auto& l : lignes) texte += l + "\n";
  SCOPED_TRACE(texte);
  auto cherche = [&](const std::string& s) { return texte.find(s) != std::string::npos; };
  // The first level: after the tool change (at the safety Z), over its start, down at rapid to
  // 1 mm over the stock's top, then into the stock at the plunge feed, and round at the feed.
  EXPECT_TRUE(cherche(" G0 X-5 Y-5\n"));
  EXPECT_TRUE(cherche(" G0 Z2\n"));
  EXPECT_TRUE(cherche(" G1 Z-5 F30\n"));
  EXPECT_TRUE(cherche(" X45 F100\n"));
  // The time file says the same: at the feed, 7 mm down at 30 mm/min, 180 mm round at 100, 5 down
  // at 30, 180 round at 100: 7/30 + 1.8 + 5/30 + 1.8 = 4 min; at rapid only the 20 mm across
  // at 1000 mm/min: 0.02 min (the moves from the tool change's unknown place count nothing).
  const auto temps = rt::ReadLines(dir / "P1.TPS");
  const auto fin = std::find(temps.begin(), temps.end(), "***");
  ASSERT_TRUE(fin != temps.end() && fin - temps.begin() >= 2);
  EXPECT_EQ(*(fin - 2), "4");
  EXPECT_EQ(*(fin - 1), "0.02");
  // The second: across at rapid at Z -5 inside the block, over the band the first level has cut
  // (its axis back along x = -5), then down into the stock at the plunge feed.
  EXPECT_TRUE(cherche(" G0 Y15\n"));
  EXPECT_TRUE(cherche(" G1 Z-10 F30\n"));
  // No other rapid ends below the stock's top.
  const std::regex z(" Z(-?[0-9.]+)");
  double zCourant = 1e9;
  std::vector<std::string> basses;
  for (const auto& l : lignes) {
    std::smatch m;
    if (std::regex_search(l, m, z)) zCourant = std::stod(m[1]);
    if (l.find(" G0") != std::string::npos && zCourant < 1) basses.push_back(l.substr(l.find(' ')));
  }
  EXPECT_EQ(basses, std::vector<std::string>{" G0 Y15"});
}

// The block declared 0.01 mm short of the part and its allowance in height (20.99 for 20 + 1,
// the dialog writing its sizes to the hundredth) is the same block, 5 mm wider than the part on
// X- and Y-: x -5..45, y -5..35. The tool comes down at (-5, -5) into it at the plunge feed, as
// the program above does; the part with its allowances alone (x 0..45, y 0..35) would leave that
// corner in the air, 7.07 mm from the tool's axis, and the tool would come down at rapid.
TEST_F(PieceEtBrut, ABlockAHundredthShortOfThePartIsStillTheBlockDeclared) {
  doc->Composants->Item(1)->DimBrutZ = 20.99;
  rt::MsgBoxRecorder boxes;
  const auto lignes = Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
  ASSERT_FALSE(lignes.empty());
  std::string texte;
  for (const auto& l : lignes) texte += l + "\n";
  EXPECT_NE(texte.find(" G0 X-5 Y-5\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find(" G0 Z2\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find(" G1 Z-5 F30\n"), std::string::npos) << texte;
  EXPECT_EQ(texte.find(" G0 Z-5\n"), std::string::npos) << texte;
}

// Approach modes 2 (to the start's height where the tool stands, then across at it) and 3
// (straight to the start) would go through the stock: after the tool change, down where the tool
// stands (not known) or on a slant to the first level's start; between the levels, 5 mm down
// into the stock at (-5, -5) and 20 mm across under the first level's cut to (-5, 15), or on a
// slant from (-5, -5, -5) to (-5, 15, -10). Each is made as mode 1 makes it: the first level
// reached from over its start, down at rapid to 1 mm over the stock, then at the plunge feed;
// the second across at Z -5 over the band the first level cut, then down at the plunge feed.
TEST_F(PieceEtBrut, ApproachModesTwoAndThreeKeepOutOfTheUncutStock) {
  for (const int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    op->Approche = static_cast<std::int16_t>(mode);
    rt::MsgBoxRecorder boxes;
    const auto lignes = Coder();
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
    ASSERT_FALSE(lignes.empty());
    std::vector<std::string> blocs;
    for (const auto& l : lignes)
      if (l.size() > 1 && l[0] == 'N' && l.find(' ') != std::string::npos) blocs.push_back(l.substr(l.find(' ') + 1));
    SCOPED_TRACE(::testing::PrintToString(blocs));
    auto suite = [&](const std::vector<std::string>& attendue) {
      for (size_t k = 0; k + attendue.size() <= blocs.size(); ++k)
        if (std::equal(attendue.begin(), attendue.end(), blocs.begin() + static_cast<long>(k))) return true;
      return false;
    };
    EXPECT_TRUE(suite({"G0 X-5 Y-5", "G0 Z2", "G1 Z-5 F30"}));
    EXPECT_TRUE(suite({"G0 Y15", "G1 Z-10 F30"}));
    // Nothing moves across in the stock but the contour's own feeds at the feed rate.
    for (const auto& b : blocs)
      EXPECT_TRUE(b.rfind("G1", 0) != 0 || b.find(" Z") != std::string::npos) << b;
  }
}

// Without the stock declared, the same program comes down at rapid to each level, as before.
TEST_F(PieceEtBrut, WithoutAStockTheRapidsStay) {
  doc->Composants->Item(1)->TypeBrut = "";
  rt::MsgBoxRecorder boxes;
  const auto lignes = Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
  ASSERT_FALSE(lignes.empty());
  std::string texte;
  for (const auto& l : lignes) texte += l + "\n";
  EXPECT_NE(texte.find(" G0 Z-5\n"), std::string::npos) << texte;
  EXPECT_EQ(texte.find(" F30"), std::string::npos) << texte;
}

// ---- the tool as it is held, against the stock still uncut and the part -------------------

// The library's FM2T-10 for the fixture's tool: Ø10, 22 mm of flutes, 62 mm out of its holder,
// whose nose is Ø16 for 60 mm, then Ø63 for 32.
void TenuCommeFm2t10(ModeleOutil& o) {
  o.LongUtil = 22;
  o.LongOutil = 62;
  o.OptAttache = 1;
  o.AttacheD2 = 16, o.AttacheL2 = 60;
  o.AttacheD1 = 63, o.AttacheL1 = 32;
}

MouvementCN Helice(double cx, double cy, double r, int tours, double z0, double z1) {
  MouvementCN m;
  m.x0 = m.x1 = cx + r, m.y0 = m.y1 = cy;
  m.z0 = z0, m.z1 = z1;
  m.sens = 1, m.cx = cx, m.cy = cy, m.tours = tours;
  return m;
}

// The fixture's block stock (x -5..45, y -5..35, top at Z 1) and the check as installed, given
// the moves one by one as the coder gives them (feeds made by the tool's centre). What each says:
//  - Down at (-5, -5) to Z -5, then along y = -5 at Z -5 with a pass of 4: ahead of the tool
//    the block stands to Z 1, 6 over its tip: refused on that feed, 6 against a pass of 4 (a
//    feed may take a quarter of its pass more, and the 0.3 tolerance: 4 + 1 + 0.3 = 5.3). The
//    plunge itself takes nothing ahead of it (the column it bores is its own), nor the same
//    feed with a pass of 5 (6 < 5 + 1.25 + 0.3 = 6.55). The operation's allowance on Z is taken
//    with its pass: with a pass of 4 and an allowance of 1 the feed is let through
//    (6 < 4 + 1 + 1 + 0.3 = 6.3); with an allowance of 0.5 it is refused (6 > 5.8).
//  - A helix of radius 5 about (20, 15), 5 turns from Z 2 to Z -8 (2 a turn): ahead of the tool
//    stands the turn before, 2 over it at most: within a pass of 5. The same drop in one turn
//    (10 a turn, 31.416 round: a slope of 0.318, whose leading edge stands 5 x 0.318 = 1.592
//    over its axis) meets the block's top as it goes under Z 1 - (6.55 + 1.592): refused at a
//    height just over 8.142 (the first point past it, the helix held every quarter millimetre).
//  - Straight down at (20, 15) from Z 2 to Z -15 with a pass of 5: clear (the body, from 22
//    over the tip, stays over the block's top; 16 of block over the tip, within its 22 of
//    flutes). To Z -70 in one stroke: 71 of block over the tip, past its flutes (22 + 0.3).
//    To Z -70 by Z -15, -35 and -55 (16, 20, 20 and 15 of block over the tip, each within the
//    flutes) with a pass of 100: on the last the nose (Ø16, from 62 over the tip, at Z -8) meets
//    the block round the column the cutter bored, across 8 - 5 = 3 (its height there 1 + 8 = 9):
//    3, less what the grid's 0.1 mm step takes off.
//  - A drilling cycle's moves (type 30) are not held to a pass: the drill takes its hole in one
//    stroke; the same feed along y = -5 with a pass of 2 is let through.
//  - The fixture's tool as it is, its lengths not known: nothing but its cutting end is held.
TEST_F(PieceEtBrut, TheToolAsHeldIsHeldAgainstTheStockAndItsPass) {
  struct Cas {
    const char* nom;
    bool longueurs;
    int typoper;
    double passe;
    std::vector<MouvementCN> mouvements;
    int refuse;  // the move refused (-1: none)
    nc::Penetration::Tenu genre;
    double min, max;  // how deep, how high
    double surepZ = 0;  // the operation's allowance on Z
  };
  const MouvementCN plonge = Droite(-5, -5, 2, -5, -5, -5), avance = Droite(-5, -5, -5, 45, -5, -5);
  const auto P = nc::Penetration::Tenu::Passe, B = nc::Penetration::Tenu::Brut, N = nc::Penetration::Tenu::Non,
             G = nc::Penetration::Tenu::Goujures;
  const Cas cas[] = {
      {"feed 6 over a pass of 4", true, 10, 4, {plonge, avance}, 1, P, 6 - 1e-6, 6 + 1e-6},
      {"feed 6 over a pass of 5", true, 10, 5, {plonge, avance}, -1, N, 0, 0},
      {"feed 6 over a pass of 4 and an allowance of 1", true, 10, 4, {plonge, avance}, -1, N, 0, 0, 1},
      {"feed 6 over a pass of 4 and an allowance of 0.5", true, 10, 4, {plonge, avance}, 1, P, 6 - 1e-6, 6 + 1e-6, 0.5},
      {"helix 2 a turn", true, 10, 5, {Helice(20, 15, 5, 5, 2, -8)}, -1, N, 0, 0},
      {"helix 10 a turn", true, 10, 5, {Helice(20, 15, 5, 1, 2, -8)}, 0, P, 8.142, 8.25},
      {"plunge to -15", true, 10, 5, {Droite(20, 15, 2, 20, 15, -15)}, -1, N, 0, 0},
      {"plunge to -70", true, 10, 100, {Droite(20, 15, 2, 20, 15, -70)}, 0, G, 71 - 1e-6, 71 + 1e-6},
      {"plunge to -70 in four",
       true,
       10,
       100,
       {Droite(20, 15, 2, 20, 15, -15), Droite(20, 15, -15, 20, 15, -35), Droite(20, 15, -35, 20, 15, -55),
        Droite(20, 15, -55, 20, 15, -70)},
       3,
       B,
       2.9,
       3.0 + 1e-6},
      {"drilling cycle", true, 30, 2, {plonge, avance}, -1, N, 0, 0},
      {"lengths unknown", false, 10, 5, {plonge, avance}, -1, N, 0, 0},
  };
  ModeleOutil& outil = *doc->Outils->Item(1);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    outil.LongUtil = outil.LongOutil = 0;
    outil.OptAttache = 0;
    if (c.longueurs) TenuCommeFm2t10(outil);
    op->Typoper = c.typoper;
    op->Passe = c.passe;
    op->SurepZ = c.surepZ;
    const auto controle = gouge::ControleAssemblage([this] { return ensemble; });
    controle->DebutProgramme(*doc);
    controle->DebutOperation(*doc, *op);
    int refuse = -1;
    std::optional<nc::Penetration> p;
    for (std::size_t k = 0; k < c.mouvements.size(); ++k) {
      controle->MouvementBrut(c.mouvements[k]);
      if (auto t = controle->TenuDansLeBrut(); t && !p) p = t, refuse = static_cast<int>(k);
    }
    EXPECT_EQ(refuse, c.refuse);
    if (c.refuse < 0) continue;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tenu, c.genre);
    EXPECT_GE(p->profondeur, c.min);
    EXPECT_LE(p->profondeur, c.max);
    if (c.genre == P) EXPECT_EQ(p->passe, c.passe + c.surepZ);
    if (c.genre == B) {
      EXPECT_EQ(p->troncon, "le nez du porte-outil (Ø16)");
      EXPECT_EQ(p->z, -70);
    }
    if (c.genre == G) {
      EXPECT_EQ(p->longueurUtile, 22);
      EXPECT_EQ(p->z, -70);
    }
  }
}

// A tool fed straight down into the fixture's block (top at Z 1) at (20, 15), from Z 5, with
// 15 mm of flutes: what stands of the block over its end when it stops, as the cuts before left
// it, is no more than they reach (with the 0.3 tolerance), whatever the tool and the operation.
//  - To Z -19: 20 of block over its end, past its 15.3: refused, 20 high.
//  - To Z -13 (14) and to Z -14.2 (15.2, within the tolerance): clear.
//  - To Z -14.4 (15.4): refused, 15.4.
//  - To Z -10, then from there to Z -25: 11, then 15 (the column over Z -10 bored): clear.
//  - A spot drill in a drilling cycle, neither held to a pass, fed to Z -19: refused, 20.
//  - Its lengths not known: its flutes go up for ever; clear.
TEST_F(PieceEtBrut, AToolFedDownIntoTheStockDeeperThanItsFlutesIsRefused) {
  struct Cas {
    const char* nom;
    bool longueurs;
    bool pointage;  // a spot drill in a drilling cycle
    std::vector<double> fonds;  // where each plunge stops, each from the last (the first from Z 5)
    int refuse;
    double hauteur;
  };
  const Cas cas[] = {
      {"through 20", true, false, {-19}, 0, 20},
      {"through 14", true, false, {-13}, -1, 0},
      {"through 15.2", true, false, {-14.2}, -1, 0},
      {"through 15.4", true, false, {-14.4}, 0, 15.4},
      {"11 then 15", true, false, {-10, -25}, -1, 0},
      {"spot drill through 20", true, true, {-19}, 0, 20},
      {"lengths unknown", false, false, {-19}, -1, 0},
  };
  ModeleOutil& outil = *doc->Outils->Item(1);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    outil.LongUtil = c.longueurs ? 15 : 0;
    outil.LongOutil = c.longueurs ? 55 : 0;
    outil.FamilOutil = c.pointage ? "FO" : "FM";
    outil.SousFamilOutil = c.pointage ? "PO" : "";
    op->Typoper = c.pointage ? 30 : 10;
    op->Passe = 0;
    const auto controle = gouge::ControleAssemblage([this] { return ensemble; });
    controle->DebutProgramme(*doc);
    controle->DebutOperation(*doc, *op);
    int refuse = -1;
    std::optional<nc::Penetration> p;
    double z = 5;
    for (std::size_t k = 0; k < c.fonds.size(); ++k) {
      controle->MouvementBrut(Droite(20, 15, z, 20, 15, c.fonds[k]));
      z = c.fonds[k];
      if (auto t = controle->TenuDansLeBrut(); t && !p) p = t, refuse = static_cast<int>(k);
    }
    EXPECT_EQ(refuse, c.refuse);
    if (c.refuse < 0) continue;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tenu, nc::Penetration::Tenu::Goujures);
    EXPECT_NEAR(p->profondeur, c.hauteur, 1e-6);
    EXPECT_EQ(p->longueurUtile, 15);
    EXPECT_EQ(p->x, 20);
    EXPECT_EQ(p->y, 15);
    EXPECT_EQ(p->z, c.fonds[static_cast<std::size_t>(c.refuse)]);
  }
  outil.FamilOutil = "FM";
  outil.SousFamilOutil = "";
}

// Coded: the fixture's contour with the FM2T-10 and a pass of 4 is refused on its first feed at
// Z -5, 6 mm of the block over its tip (the plunge before it passes; 6 > 4 + 1 + 0.3); with a
// pass of 5 the same program is written as before (6 < 5 + 1.25 + 0.3).
TEST_F(PieceEtBrut, AFeedTakingMoreThanItsPassIsRefusedWithTheHeightItMeets) {
  TenuCommeFm2t10(*doc->Outils->Item(1));
  op->Passe = 4;
  {
    rt::MsgBoxRecorder boxes;
    const auto lignes = Coder();
    EXPECT_TRUE(lignes.empty());
    ASSERT_EQ(boxes.calls.size(), 1u);
    const std::string& t = boxes.calls[0].text;
    EXPECT_EQ(t.rfind("OPERATION CONTOUR FINITION NON CODEE\r\nL'OUTIL COUPE PLUS QUE SA PASSE DANS LA MATIERE A ENLEVER\r\n"
                      "Bloc : N",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find(" X45 F100\r\nHauteur de matière : 6.000 mm (passe : 4.000 mm)\r\nPosition : X "), std::string::npos) << t;
    EXPECT_NE(t.find(" Y -5 Z -5\r\nOutil D10 : "), std::string::npos) << t;
  }
  op->Passe = 5;
  rt::MsgBoxRecorder boxes;
  const auto lignes = Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
  EXPECT_FALSE(lignes.empty());
}

// The part held against the FM2T-10's holder: one level round the box (its walls 0..40 x 0..30,
// top Z 0) at Z -80, the axis 5 mm off the walls, no stock declared. The cutter only touches the
// walls; the holder's nose (Ø16 from 62 over the tip, its bottom at Z -18) is 8 - 5 = 3 across
// them, 18 under the top: 3 deep along the first wall (X45), the first of the deepest. The tool
// would have to stand 62 + 18 = 80 out of its holder, or its tip stay at 0 - 62 = Z -62. Out by
// 82 the nose stays over the part's top and the program is written.
TEST_F(PieceEtBrut, AHolderBroughtIntoThePartIsRefusedSayingWhatEntersHowDeepAndWhatToDo) {
  doc->Composants->Item(1)->TypeBrut = "";
  TenuCommeFm2t10(*doc->Outils->Item(1));
  op->colTrajet->Clear();
  coder_test::Record(*op->colTrajet, -2, 0, 0, 0);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-5, -5}, {45, -5}, {45, 35}, {-5, 35}, {-5, -5}})
    coder_test::Record(*op->colTrajet, 0, x / 1000, y / 1000, -0.08);
  {
    rt::MsgBoxRecorder boxes;
    EXPECT_TRUE(Coder().empty());
    ASSERT_EQ(boxes.calls.size(), 1u);
    const std::string& t = boxes.calls[0].text;
    EXPECT_EQ(t.rfind("OPERATION CONTOUR FINITION NON CODEE\r\nLE PORTE-OUTIL ENTRE DANS LA PIECE\r\nBloc : N", 0), 0u) << t;
    EXPECT_NE(t.find(" X45 F100\r\nLe nez du porte-outil (Ø16) entre dans la pièce\r\nProfondeur : 3.000 mm\r\nPosition : X "),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(" Z -80\r\nOutil D10 sorti de 62 mm : choisir un outil sorti d'au moins 80 mm de son porte-outil "
                     "(Longueur de l'outil hors broche), ou limiter la profondeur à Z-62 à cet endroit"),
              std::string::npos)
        << t;
  }
  doc->Outils->Item(1)->LongOutil = 82;
  rt::MsgBoxRecorder boxes;
  EXPECT_FALSE(Coder().empty());
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
}

// ---- the cancel of the radius compensation held against the stock -------------------------

// The box part's wall y = 0 contoured under G42 with the shipped definition, a Ø10 flat end mill
// at Z -5: programmed along the wall from (-10, 0) to (50, 0), the tool's centre 5 mm off it on
// the -Y side from (-10, -5) to (50, -5). A rise after G40 would take the centre from (50, -5)
// back onto (50, 0) on its way up: with the block stock reaching x 60 the tool's side would run
// into the stock still uncut beyond y 0 (x 45 to 55), down at Z -5; with the stock ending at x 44
// it would meet none. The rise is made first, the compensation still on, straight up over
// (50, -5), and G40 given at the safety Z, 50.
struct ContourCompense : PieceEtBrut {
  void Preparer(double xmaxBrut) {
    auto c = doc->Composants->Item(1);
    c->DimBrutX = xmaxBrut + 20, c->DimBrutY = 70, c->DimBrutZ = 21;
    c->SurepXp = xmaxBrut - 40, c->SurepYp = 20, c->SurepZp = 1;
    op->Typoper = 15;
    op->Deport = -1;
    op->DegageZ = 1;
    op->colTrajet->Clear();
    op->colTrajet2->Clear();
    for (auto [col, y] : {std::pair{op->colTrajet.get(), 0.0}, {op->colTrajet2.get(), -5.0}}) {
      coder_test::Record(*col, -2, 0, 0, 0);
      coder_test::Record(*col, 0, -10 / 1000.0, y / 1000, -5 / 1000.0);
      coder_test::Record(*col, 0, 50 / 1000.0, y / 1000, -5 / 1000.0);
    }
  }
  std::vector<std::string> CoderIso() {
    gouge::ControleInstalle controle(gouge::ControleAssemblage([this] { return ensemble; }));
    Codage c;
    c.chPP = rt::DirInstall();
    if (!c.chPP.empty() && c.chPP.back() != '/') c.chPP += '/';
    c.nompp = "ISO_NGC";
    c.fichCN = (dir / "P1.ngc").string();
    c.doc = doc;
    const std::string chemin = c.Coder();
    if (chemin.empty()) return {};
    return rt::ReadLines(dir / "P1.ngc");
  }
  // The program coded with no box shown, its blocks one per line.
  std::string CoderTexte(std::vector<std::string>& lignes) {
    rt::MsgBoxRecorder boxes;
    lignes = CoderIso();
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
    EXPECT_FALSE(lignes.empty());
    std::string texte;
    for (const auto& l : lignes) texte += l + "\n";
    return texte;
  }
};

// Every rapid of the program, the tool's centre followed as the control moves it (5 mm to -Y of
// the programmed point from G42 to the move after G40), sampled every 0.06 mm with the tool's
// side (radius 4.95) every 5 degrees: below the stock's top (Z 1) none of it may stand in the
// block x -20..xmax, y -20..50 outside what the feeds before it cut (within 5 of the centre's
// path of a feed that went as low).
std::vector<std::string> RapidesDansLeBrut(const std::vector<std::string>& lignes, double xmaxBrut) {
  struct Coupe {
    double ax, ay, bx, by, z;
  };
  std::vector<Coupe> coupes;
  auto dansLeBrut = [&](double x, double y, double z) {
    if (x < -20 || x > xmaxBrut || y < -20 || y > 50) return false;
    for (const auto& c : coupes) {
      if (c.z > z) continue;
      const double dx = c.bx - c.ax, dy = c.by - c.ay, l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((x - c.ax) * dx + (y - c.ay) * dy) / l2, 0.0, 1.0) : 0;
      if (std::hypot(x - c.ax - t * dx, y - c.ay - t * dy) <= 5 + 1e-6) return false;
    }
    return true;
  };
  std::vector<std::string> fautes;
  double x = 0, y = 0, z = 0;
  bool xConnu = false, yConnu = false, compense = false, rapide = true;
  double cx = 0, cy = 0, cz = 0;  // the tool's centre
  for (const auto& l : lignes) {
    auto mot = [&](char a, double& v) {
      const std::regex r(std::string(" ") + a + "(-?[0-9.]+)");
      std::smatch m;
      if (!std::regex_search(l, m, r)) return false;
      v = std::stod(m[1]);
      return true;
    };
    if (l.find(" G0") != std::string::npos) rapide = true;
    if (std::regex_search(l, std::regex(" G[123]( |$)"))) rapide = false;
    const bool g40 = l.find(" G40") != std::string::npos;
    double nx = x, ny = y, nz = z;
    const bool bx = mot('X', nx), by = mot('Y', ny), bz = mot('Z', nz);
    if (l.find(" G42") != std::string::npos) compense = true;
    if (g40) compense = false;
    if (!(bx || by || bz)) continue;
    xConnu = xConnu || bx, yConnu = yConnu || by;
    const double tx = nx, ty = compense ? ny - 5 : ny, tz = nz;
    if (xConnu && yConnu && rapide) {
      for (int k = 0; k <= 1000; ++k) {
        const double u = k / 1000.0, px = cx + u * (tx - cx), py = cy + u * (ty - cy), pz = cz + u * (tz - cz);
        if (pz >= 1) continue;
        bool dedans = dansLeBrut(px, py, pz);
        for (int a = 0; a < 72 && !dedans; ++a)
          dedans = dansLeBrut(px + 4.95 * std::cos(a * 5 * kPiTest / 180), py + 4.95 * std::sin(a * 5 * kPiTest / 180),
                              pz);
        if (dedans) {
          fautes.push_back(l);
          break;
        }
      }
    }
    if (xConnu && yConnu && !rapide) coupes.push_back({cx, cy, tx, ty, std::min(cz, tz)});
    x = nx, y = ny, z = nz;
    cx = tx, cy = ty, cz = tz;
  }
  return fautes;
}

// The box part's first level alone coded with the shipped definition (its tool change takes
// the tool to the safety Z, 50, by a word of its own), with no feed to write the plunge at:
// after the tool change the tool comes down at rapid into the stock (its top at Z 1) to Z -5.
// Where it stood before is not known to the coder, but where the rapid leaves it is: 5 mm into
// the stock (the Ø10 cutter's radius), and the operation is refused, naming its block.
TEST_F(ContourCompense, ARapidIntoTheStockRightAfterAToolChangeIsRefused) {
  op->Vf = 0;
  op->VfPlonge = 0;
  doc->Outils->Item(1)->Vf = 0;
  op->colTrajet->Clear();
  coder_test::Record(*op->colTrajet, -2, 0, 0, 0);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-5, -5}, {45, -5}, {45, 35}})
    coder_test::Record(*op->colTrajet, 0, x / 1000, y / 1000, -5 / 1000.0);
  rt::MsgBoxRecorder boxes;
  const auto lignes = CoderIso();
  EXPECT_TRUE(lignes.empty());
  ASSERT_EQ(boxes.calls.size(), 1u);
  const std::string& texte = boxes.calls[0].text;
  EXPECT_NE(texte.find("DEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER"), std::string::npos) << texte;
  EXPECT_NE(texte.find("Bloc : N90 G0 Z-5\r\nProfondeur : 5.000 mm"), std::string::npos) << texte;
}

TEST_F(ContourCompense, TheRiseThatCancelsTheCompensationIsHeldAgainstTheStock) {
  struct Cas {
    double xmaxBrut;
  };
  for (const Cas& k : {Cas{60}, Cas{44}}) {
    SCOPED_TRACE(k.xmaxBrut);
    Preparer(k.xmaxBrut);
    std::vector<std::string> lignes;
    const std::string texte = CoderTexte(lignes);
    if (lignes.empty()) return;
    SCOPED_TRACE(texte);
    // After the contour's last feed, wherever the stock stands: straight up under the
    // compensation, then G40; no step back onto the programmed point down at the level.
    const std::regex fin(" X50 F[0-9]+\nN[0-9]+ G0 Z50\nN[0-9]+ G40\n");
    EXPECT_TRUE(std::regex_search(texte, fin));
    EXPECT_EQ(RapidesDansLeBrut(lignes, k.xmaxBrut), std::vector<std::string>{});
  }
}

// The same wall left on a lead of 45 degrees, programmed from (50, 0) to (55, -5) with G40 on a
// block of its own after it, the centre path drawn with the lead's centre straight along y -5 to
// (55, -5), as the leads draw it. The control keeps G42 to the lead's end: its centre stops at
// the inside corner where the offsets cross, (50 + 5 tan 22.5, -5) = (47.929, -5), and ends the
// lead one radius square to it, (55, -5) + 5 (-0.7071, -0.7071) = (51.464, -8.536). From there
// a cancel at the level would take it 3.536 mm to +X and +Y back onto (55, -5) on the rise: with
// the stock reaching x 60 the tool's side would enter the stock beyond x 56.46 at once, down at
// Z -5. The rise is made first over (51.464, -8.536), the compensation still on, then G40.
TEST_F(ContourCompense, ALeadOutAtAnAngleIsLeftFromWhereTheControlPutsTheCentre) {
  struct Cas {
    double xmaxBrut;
  };
  for (const Cas& k : {Cas{60}, Cas{44}}) {
    SCOPED_TRACE(k.xmaxBrut);
    Preparer(k.xmaxBrut);
    coder_test::Record(*op->colTrajet, 0, 55 / 1000.0, -5 / 1000.0, -5 / 1000.0);
    coder_test::Record(*op->colTrajet2, 0, 55 / 1000.0, -5 / 1000.0, -5 / 1000.0);
    std::vector<std::string> lignes;
    const std::string texte = CoderTexte(lignes);
    if (lignes.empty()) return;
    SCOPED_TRACE(texte);
    const std::regex fin(" X55 Y-5( F[0-9]+)?\nN[0-9]+ G0 Z50\nN[0-9]+ G40\n");
    EXPECT_TRUE(std::regex_search(texte, fin));
  }
}

}  // namespace

// Rows of holes in a block stock whose top stands at Z 2, each spotted by a Ø10 90° spot drill
// from a safety Z of 5 as a program does it: across at Z 5, down at rapid only to 2 mm over the
// stock still uncut, on at the feed to R (-48), the cycle to -52, back up to Z 5. Every hole
// more than two tool diameters from those before it stands under uncut stock: its rapid down
// to R goes into it (a tool's radius deep, the point in the block to its full width), and it
// meets the stock at its top, Z 2 (within a node's step of the map, 0.1 mm).
// Hole places drawn at random (a fixed seed), often in one row (the same Y) or close to the
// hole before, so that the reads and the cuts left waiting meet in the same tiles of the map.
TEST(CarteBrut, EachHoleOfARowIsApproachedAgainstTheStockStillUncut) {
  FormeOutil spot;
  spot.genre = FormeOutil::Pointe;
  spot.rayon = 5;
  spot.demiAngle = 45 * kPiTest / 180;
  spot.pente = 1;
  unsigned graine = 1;
  auto hasard = [&](double a, double b) {
    graine = graine * 1103515245u + 12345u;
    return a + (b - a) * ((graine >> 8) & 0xffff) / 65535.0;
  };
  for (int k = 0; k < 300; ++k) {
    const double X = hasard(40, 400), Y = hasard(40, 300);
    CarteBrut b = CarteBrut::Bloc(-2, -2, X + 2, Y + 2, 2);
    const int n = 3 + static_cast<int>(hasard(0, 3.99));
    std::vector<double> hx(n), hy(n);
    for (int i = 0; i < n; ++i) {
      hx[i] = std::round(hasard(10, X - 10) * 100) / 100, hy[i] = std::round(hasard(10, Y - 10) * 100) / 100;
      if (i > 0 && hasard(0, 1) < 0.5) hy[i] = hy[i - 1];
      if (i > 0 && hasard(0, 1) < 0.3) hx[i] = hx[i - 1] + hasard(-25, 25), hy[i] = hy[i - 1] + hasard(-25, 25);
      hx[i] = std::clamp(hx[i], 6.0, X - 6), hy[i] = std::clamp(hy[i], 6.0, Y - 6);
    }
    for (int i = 0; i < n; ++i) {
      double loin = 1e9;
      for (int q = 0; q < i; ++q) loin = std::min(loin, std::hypot(hx[i] - hx[q], hy[i] - hy[q]));
      double u = 1;
      if (i > 0) {
        const auto travers = Droite(hx[i - 1], hy[i - 1], 5, hx[i], hy[i], 5, true);
        EXPECT_EQ(b.Profondeur(spot, travers, 0.01, &u), 0);
      }
      const auto descente = Droite(hx[i], hy[i], 5, hx[i], hy[i], -48, true);
      const double p = b.Profondeur(spot, descente, 0.01, &u);
      if (loin > 20) {
        EXPECT_GE(p, 5 - 0.1) << "case " << k << ", hole " << i << " at " << hx[i] << ", " << hy[i];
        EXPECT_NEAR(5 - u * 53, 2, 0.1) << "case " << k << ", hole " << i;
      }
      double z = -48;
      if (p > 0) {
        z = std::max(5 - u * 53 + 0.01 + 2, -48.0);
        EXPECT_EQ(b.Profondeur(spot, Droite(hx[i], hy[i], 5, hx[i], hy[i], z, true), 0.01), 0);
      }
      MouvementCN c[2] = {Droite(hx[i], hy[i], z, hx[i], hy[i], -48), Droite(hx[i], hy[i], -48, hx[i], hy[i], -52)};
      b.Differer(spot, c, 2);
      EXPECT_EQ(b.Profondeur(spot, Droite(hx[i], hy[i], -48, hx[i], hy[i], 5, true), 0.01), 0);
      EXPECT_EQ(b.Profondeur(spot, descente, 0.01), 0);
    }
  }
}
