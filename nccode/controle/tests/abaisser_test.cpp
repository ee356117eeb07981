// The stock map lowered by each move once, from the move's own geometry: heights worked by hand
// on small grids (a sloped line, a helix turn), and the map after each kind of move, and after the
// shipped examples' programs, held to the first, slow lowering (chords times nodes) within 0.005 mm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/job.h"
#include "cad/cad.h"
#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/tests/abaisser_reference.h"
#include "runtime/paths.h"

namespace {

namespace fs = std::filesystem;
using gouge::CarteBrut;
using gouge::FormeOutil;
using nc::MouvementCN;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 0.005;  // mm
const double kRien = -std::numeric_limits<double>::infinity();

MouvementCN Droite(double x0, double y0, double z0, double x1, double y1, double z1) {
  MouvementCN m;
  m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
  return m;
}

// An arc about (cx, cy) of radius r from the angle a0 through `balayage` radians in the sense
// `sens`, from z0 to z1, as the coder records it (its whole turns apart).
MouvementCN Arc(double cx, double cy, double r, double a0, double balayage, int sens, double z0, double z1) {
  MouvementCN m;
  m.sens = sens, m.cx = cx, m.cy = cy;
  m.x0 = cx + r * std::cos(a0), m.y0 = cy + r * std::sin(a0), m.z0 = z0;
  const double a1 = a0 + sens * balayage;
  m.x1 = cx + r * std::cos(a1), m.y1 = cy + r * std::sin(a1), m.z1 = z1;
  m.tours = static_cast<int>(std::floor(balayage / (2 * kPi) + 1e-9));
  // Whole turns end where they start, their sweep all in the turns.
  if (balayage - 2 * kPi * m.tours < 1e-9) m.x1 = m.x0, m.y1 = m.y0;
  return m;
}

FormeOutil Outil(FormeOutil::Genre g, double d, double coin = 0) {
  FormeOutil f;
  f.genre = g;
  f.rayon = d / 2;
  f.rayonCoin = coin;
  return f;
}

// A block 0..4 x 0..4, top at 1, nodes every millimetre. A Ø5 flat end mill from (0, 2, 0) down to
// (4, 2, -4): its tip at -t at t along. Over a node p off its line (p = |y - 2|) the tool stands
// from t = x - w to x + w, w = sqrt(2.5^2 - p^2), within 0..4, and the node goes down to the
// tip's lowest there, -min(4, x + w): w = 2.5 on the line, sqrt(5.25) = 2.29129 one off, 1.5 two
// off. A Ø10 ball from (10, 20, 0) down to (30, 20, -10) (k = -0.5) over a node p off its line
// (W = sqrt(25 - p^2)): least where t - s = -k W / sqrt(1 + k^2), at the axis's height there
// less W sqrt(1 + k^2) - 5: over (20, 20) -5 + 5 - 5 sqrt(1.25) = -5.59017, over (20, 23)
// -5 + 5 - 4 sqrt(1.25) = -4.47214. (Three positions a node, the nearest and the ends of its
// stretch, leave (20, 20) at -5.)
TEST(AbaisserBrut, ASlopedLineWorkedByHand) {
  CarteBrut b = CarteBrut::Bloc(0, 0, 4, 4, 1, 1.0);
  b.Abaisser(Outil(FormeOutil::Plat, 5), Droite(0, 2, 0, 4, 2, -4));
  const double w1 = std::sqrt(5.25);
  const double attendu[5][5] = {
      {-1.5, -2.5, -3.5, -4, -4},
      {-w1, -1 - w1, -4, -4, -4},
      {-2.5, -3.5, -4, -4, -4},
      {-w1, -1 - w1, -4, -4, -4},
      {-1.5, -2.5, -3.5, -4, -4},
  };
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(b.Hauteur(i, j), attendu[j][i], 1e-5) << i << " " << j;
  EXPECT_EQ(b.Hauteur(5, 2), kRien);

  CarteBrut c = CarteBrut::Bloc(0, 0, 50, 40, 1);
  c.Abaisser(Outil(FormeOutil::Bille, 10), Droite(10, 20, 0, 30, 20, -10));
  EXPECT_NEAR(c.Hauteur(20, 20), -5.590170, 1e-5);
  EXPECT_NEAR(c.Hauteur(20, 23), -4.472136, 1e-5);
  EXPECT_NEAR(c.Hauteur(20, 25.2), 1, 1e-6);
}

// A block 0..4 x 0..4, top at 1, nodes every millimetre. One turn of a helix about (2, 2) of
// radius 1 from (3, 2), counter-clockwise, from Z 0 down to -2, a Ø3 flat end mill: its tip at
// -θ / π at θ along. Under the tool where it ends ((3, 2), within 1.5): -2. Elsewhere a node rho
// from the centre at the angle ψ is under the tool while the angle is within β = acos((rho^2 + 1
// - 2.25) / (2 rho)) of ψ: it goes down to -(ψ + β) / π. (1, 2): β = acos(-0.125) = 1.69612, -1.53990;
// (0, 2): β = acos(0.6875) = 0.81275, -1.25871; (2, 4) -0.75871; (2, 0) -1.75871; (1, 3): β =
// acos(0.75 / 2.82843) = 1.30245, -(3π/4 + β) / π = -1.16458; (1, 1) -1.66458; (3, 4): ψ =
// atan2(2, 1), β = acos(3.75 / 4.47214) = 0.57628, -0.53585; (1, 4) -0.83100; (0, 3) -1.03583;
// (0, 1) -1.33100; (1, 0) -1.53583; (3, 0) -1.83100. The corners, 2.83 off, are out of reach.
TEST(AbaisserBrut, AHelixTurnWorkedByHand) {
  CarteBrut b = CarteBrut::Bloc(0, 0, 4, 4, 1, 1.0);
  b.Abaisser(Outil(FormeOutil::Plat, 3), Arc(2, 2, 1, 0, 2 * kPi, 1, 0, -2));
  const double attendu[5][5] = {
      {1, -1.53583, -1.75871, -1.83100, 1},
      {-1.33100, -1.66458, -2, -2, -2},
      {-1.25871, -1.53990, -2, -2, -2},
      {-1.03583, -1.16458, -2, -2, -2},
      {1, -0.83100, -0.75871, -0.53585, 1},
  };
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(b.Hauteur(i, j), attendu[j][i], 1e-4) << i << " " << j;

  // The same turn written in four quarter-turn blocks, as the coder writes a helix: one helix.
  CarteBrut q = CarteBrut::Bloc(0, 0, 4, 4, 1, 1.0);
  std::vector<MouvementCN> quarts;
  for (int k = 0; k < 4; ++k) quarts.push_back(Arc(2, 2, 1, k * kPi / 2, kPi / 2, 1, -0.5 * k, -0.5 * (k + 1)));
  q.Abaisser(Outil(FormeOutil::Plat, 3), quarts.data(), quarts.size());
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(q.Hauteur(i, j), attendu[j][i], 1e-4) << i << " " << j;

  // A Ø6 ball on a turn of radius 5 about (0, 0) dropping 2 (k = -1/π a radian), over the node
  // (0, 5) on its path: k + B sin x / (2 sqrt(A + B cos x)) = 0 with A = 9 - 50, B = 50 gives
  // cos x = 0.9992732, x = 0.0381292 past the node's angle: -(π/2 + x) / π + 3 - sqrt(A + B cos x)
  // = -0.506074 (straight over it the tool's end is at -0.5).
  CarteBrut c = CarteBrut::Bloc(-10, -10, 10, 10, 1);
  c.Abaisser(Outil(FormeOutil::Bille, 6), Arc(0, 0, 5, 0, 2 * kPi, 1, 0, -2));
  EXPECT_NEAR(c.Hauteur(0, 5), -0.506074, 1e-5);
}

// The nodes where two maps of one grid differ (the first of them).
struct Difference {
  int n = 0, x = 0, y = 0;
};
Difference Differences(const CarteBrut& a, const CarteBrut& b) {
  Difference d;
  for (int j = 0; j < a.Ny(); ++j)
    for (int i = 0; i < a.Nx(); ++i) {
      const double x = a.X0() + i * a.Pas(), y = a.Y0() + j * a.Pas();
      if (a.Hauteur(x, y) != b.Hauteur(x, y) && d.n++ == 0) d.x = i, d.y = j;
    }
  return d;
}

// Cuts put off until the map is read there leave each node as cuts made at once, whatever was
// read in between: a ramp across tiles, a helix and a ball line read half way.
TEST(AbaisserBrut, CutsPutOffUntilReadLeaveTheSameHeights) {
  const FormeOutil plat = Outil(FormeOutil::Plat, 10), bille = Outil(FormeOutil::Bille, 6);
  const std::vector<MouvementCN> rampe = {Droite(5, 5, 0, 45, 35, -4)};
  const std::vector<MouvementCN> helice = {Arc(25, 25, 4, 0.5, 3 * kPi, 1, -1, -3)};
  const std::vector<MouvementCN> ligne = {Droite(2, 20, -2, 48, 22, -2.5)};
  CarteBrut tout = CarteBrut::Bloc(0, 0, 50, 40, 1);
  CarteBrut differee = tout;
  tout.Abaisser(plat, rampe.data(), 1);
  tout.Abaisser(plat, helice.data(), 1);
  tout.Abaisser(bille, ligne.data(), 1);
  differee.Differer(plat, rampe.data(), 1);
  // Read where the ramp starts: those tiles take the ramp now, the helix and the line after.
  // Its start is under the tool for its first 5 mm of 50: down to -0.4.
  EXPECT_NEAR(differee.Hauteur(5, 5), -0.4, 1e-6);
  EXPECT_EQ(differee.Hauteur(45, 35), -4);
  differee.Differer(plat, helice.data(), 1);
  differee.Differer(bille, ligne.data(), 1);
  // Under the tool where the helix ends, half a turn round from its start: (25 - 4 cos 0.5,
  // 25 - 4 sin 0.5) = (21.49, 23.08).
  EXPECT_EQ(differee.Hauteur(21.5, 23.1), -3);
  const Difference d = Differences(tout, differee);
  EXPECT_EQ(d.n, 0) << "node " << d.x << " " << d.y;
  // Outside every cut the block stands whole, and outside the block there is nothing.
  EXPECT_EQ(differee.Hauteur(49, 1), 1);
  EXPECT_EQ(differee.Hauteur(51, 1), kRien);
  // A depth read through a rapid takes the cuts under it too.
  CarteBrut r = CarteBrut::Bloc(0, 0, 50, 40, 1);
  r.Differer(plat, rampe.data(), 1);
  EXPECT_NEAR(r.Profondeur(plat, 45, 35, -3.5, 0.01), 0, 1e-9);
  EXPECT_NEAR(r.Profondeur(plat, 45, 35, -4.5, 0.01), 0.5, 1e-6);

  // A level pass at -1 along Y 20 from X 5 to 45, then a deeper one at -3 from X 5 to 25 (Ø10):
  // a rapid down to -2.9 at X 15 is over the deep pass only (clear); at X 35, down to -2, it
  // stands 1 below the first pass's floor, worked out with every cut.
  CarteBrut passes = CarteBrut::Bloc(0, 0, 50, 40, 1);
  CarteBrut memes = passes;
  const std::vector<MouvementCN> deux = {Droite(5, 20, -1, 45, 20, -1), Droite(5, 20, -3, 25, 20, -3)};
  passes.Differer(plat, deux.data(), 2);
  memes.Abaisser(plat, deux.data(), 2);
  EXPECT_EQ(passes.Profondeur(plat, 15, 20, -2.9, 0.01), 0);
  EXPECT_NEAR(passes.Profondeur(plat, 35, 20, -2, 0.01), 1, 1e-6);
  EXPECT_EQ(passes.Hauteur(15, 20), -3);
  EXPECT_EQ(passes.Hauteur(35, 20), -1);
  const Difference dp = Differences(memes, passes);
  EXPECT_EQ(dp.n, 0) << "node " << dp.x << " " << dp.y;
}

// A turn of helix across the corner of four tiles, put off and read there a tile at a time and
// then all together; then two levels over one tile, the deeper made later. Block 0..12.7, top at
// 1, nodes every 0.1 (tiles of 32 nodes: their edges between 3.1 and 3.2, 6.3 and 6.4). The helix
// about (6.35, 6.35) of radius 1 from (7.35, 6.35), counter-clockwise from Z 0 down to -2, a Ø3
// flat end mill, as in AHelixTurnWorkedByHand: a node rho from the centre at the angle ψ goes
// down to -(ψ + β) / π, β = acos((rho^2 - 1.25) / (2 rho)). (5.3, 6.3): rho 1.05119, ψ 3.18918,
// β 1.63982, -1.53712; (6.3, 7.9): rho 1.55081, ψ 1.60304, β 1.18922, -0.88880; (7, 4.8): rho
// 1.68077, ψ 5.10947, β 1.08317, -1.97118; (7.4, 7.4) is 1.05 from where the helix ends: -2.
TEST(AbaisserBrut, AHelixAcrossFourTilesReadOneTileThenAll) {
  const FormeOutil plat3 = Outil(FormeOutil::Plat, 3);
  const std::vector<MouvementCN> tour = {Arc(6.35, 6.35, 1, 0, 2 * kPi, 1, 0, -2)};
  CarteBrut tout = CarteBrut::Bloc(0, 0, 12.7, 12.7, 1);
  CarteBrut differee = tout;
  tout.Abaisser(plat3, tour.data(), 1);
  differee.Differer(plat3, tour.data(), 1);
  EXPECT_NEAR(differee.Hauteur(5.3, 6.3), -1.53712, 1e-5);
  // A Ø1 tool at the centre with its tip at -2.5 reads the four tiles at once: the nodes about
  // the helix's axis went down to -2 (the Ø3 tool stood over them all the turn), and the nearest
  // four, one in each tile, are sqrt(0.005) off its axis: 0.5 - 0.07071 deep.
  EXPECT_NEAR(differee.Profondeur(Outil(FormeOutil::Plat, 1), 6.35, 6.35, -2.5, 0.01), 0.5 - std::sqrt(0.005), 1e-6);
  EXPECT_NEAR(differee.Hauteur(6.3, 7.9), -0.88880, 1e-5);
  EXPECT_NEAR(differee.Hauteur(7, 4.8), -1.97118, 1e-5);
  EXPECT_EQ(differee.Hauteur(7.4, 7.4), -2);
  Difference d = Differences(tout, differee);
  EXPECT_EQ(d.n, 0) << "node " << d.x << " " << d.y;

  // Three level passes made in this order: at -1 a Ø2 tool along Y 2 from X 0.5 to 9; at -2.5 a
  // Ø10 about (1.5, 1.5), over the whole of the first tile (0..3.1 x 0..3.1); at -0.5 a Ø10 about
  // (8, 1.5), over the whole of the third (6.4..9.5 x 0..3.1). Read together, the deepest first:
  // the first pass has nothing left to do in the first tile, and still cuts 0.5 deeper across
  // the third.
  CarteBrut passes = CarteBrut::Bloc(0, 0, 12.7, 12.7, 1);
  CarteBrut memes = passes;
  const std::vector<MouvementCN> trois[] = {
      {Droite(0.5, 2, -1, 9, 2, -1)}, {Droite(1.5, 1.5, -2.5, 1.6, 1.5, -2.5)}, {Droite(8, 1.5, -0.5, 8.1, 1.5, -0.5)}};
  const double diametres[] = {2, 10, 10};
  for (int k = 0; k < 3; ++k) {
    passes.Differer(Outil(FormeOutil::Plat, diametres[k]), trois[k].data(), 1);
    memes.Abaisser(Outil(FormeOutil::Plat, diametres[k]), trois[k].data(), 1);
  }
  // Down to Z0 at (5, 2) with a Ø12 tool: 1 into the stock the passes left whole (at (5, 6.9),
  // 6.2 from the third's axis).
  EXPECT_NEAR(passes.Profondeur(Outil(FormeOutil::Plat, 12), 5, 2, 0, 0.01), 1, 1e-6);
  struct Cas {
    double x, y, h;
  };
  for (const Cas& c : {Cas{1, 2, -2.5}, Cas{3.1, 3.1, -2.5}, Cas{0, 0, -2.5}, Cas{8, 2, -1}, Cas{8, 2.9, -1},
                       Cas{8, 3.1, -0.5}, Cas{9.5, 0, -0.5}, Cas{12, 1.5, -0.5}, Cas{6.5, 6.4, 1}})
    EXPECT_EQ(passes.Hauteur(c.x, c.y), c.h) << c.x << " " << c.y;
  d = Differences(memes, passes);
  EXPECT_EQ(d.n, 0) << "node " << d.x << " " << d.y;

  // The same turn of helix as a pocket's entry, then the pocket's pass at its foot (-2, a Ø3 tool
  // along Y 5 from X 2 to 12, over Y 3.5 to 6.5) and a Ø6 ball's pass at -2.5 along Y 10 across
  // the block (over Y 7 to 13, its end at d off its line 0.5 - sqrt(9 - d^2)). Read together, the
  // deeper ball first, then the flat pass before the helix: the helix is left the nodes above
  // what they made, where it keeps its heights worked above. (4.3, 7.3): helix rho 2.25943, ψ
  // 2.70816, β 0.54836, -1.03659 under the ball's -0.80767; (4.1, 7.3): -0.95697, the row's
  // first node in the helix's reach; (5, 6.9): -1.27983 beyond both passes; (6.3, 7.9): the ball
  // -1.64243 under the helix's -0.88880; (8, 8): the ball -1.73607; in the flat pass -2.
  CarteBrut poche = CarteBrut::Bloc(0, 0, 12.7, 12.7, 1);
  CarteBrut pareille = poche;
  const std::vector<MouvementCN> passe = {Droite(2, 5, -2, 12, 5, -2)}, boule = {Droite(0, 10, -2.5, 12.7, 10, -2.5)};
  const FormeOutil bille6 = Outil(FormeOutil::Bille, 6);
  poche.Differer(plat3, tour.data(), 1);
  poche.Differer(plat3, passe.data(), 1);
  poche.Differer(bille6, boule.data(), 1);
  pareille.Abaisser(plat3, tour.data(), 1);
  pareille.Abaisser(plat3, passe.data(), 1);
  pareille.Abaisser(bille6, boule.data(), 1);
  EXPECT_NEAR(poche.Profondeur(Outil(FormeOutil::Plat, 1), 6.35, 6.35, -2.5, 0.01), 0.5 - std::sqrt(0.005), 1e-6);
  for (const Cas& c : {Cas{4.3, 7.3, -1.03659}, Cas{4.1, 7.3, -0.95697}, Cas{5, 6.9, -1.27983}, Cas{6.3, 7.9, -1.64243},
                       Cas{8, 8, -1.73607}, Cas{5.3, 6.3, -2}, Cas{7, 4.8, -2}})
    EXPECT_NEAR(poche.Hauteur(c.x, c.y), c.h, 1e-5) << c.x << " " << c.y;
  d = Differences(pareille, poche);
  EXPECT_EQ(d.n, 0) << "node " << d.x << " " << d.y;
}

// A rapid is only asked whether it goes deeper than the check allows: once it is found clear,
// the cuts above the ones it took are left waiting, and are made where the map is next read.
// Block 0..50 x 0..40, top at 1. A Ø10 pass at -1 along Y 20 from X 5 to 45 (over Y 15..25), then
// a Ø6 pass at -3 along Y 20 from X 20 to 30 (over Y 17..23). A Ø4 rapid straight down to -0.5 at
// (25, 20), below both passes' tips, stands over the deep pass only: clear once it is made,
// before the first. Its tiles (X 19.2..28.7, Y 16..22.3) hold nodes the first pass alone cuts:
// (25, 16.5) is 3.5 off its line, -1. A Ø4 rapid down to -2 at (10, 20) over the first pass
// only is 1 deep.
TEST(AbaisserBrut, ARapidFoundClearLeavesTheCutsAboveItWaiting) {
  const FormeOutil plat10 = Outil(FormeOutil::Plat, 10), plat6 = Outil(FormeOutil::Plat, 6);
  const FormeOutil plat4 = Outil(FormeOutil::Plat, 4);
  const std::vector<MouvementCN> large = {Droite(5, 20, -1, 45, 20, -1)}, etroite = {Droite(20, 20, -3, 30, 20, -3)};
  CarteBrut differee = CarteBrut::Bloc(0, 0, 50, 40, 1);
  CarteBrut tout = differee;
  differee.Differer(plat10, large.data(), 1);
  differee.Differer(plat6, etroite.data(), 1);
  tout.Abaisser(plat10, large.data(), 1);
  tout.Abaisser(plat6, etroite.data(), 1);
  MouvementCN descente = Droite(25, 20, 10, 25, 20, -0.5);
  descente.rapide = true;
  double u = 0;
  EXPECT_EQ(differee.Profondeur(plat4, descente, 0.01, &u), 0);
  EXPECT_EQ(differee.Hauteur(25, 16.5), -1);
  EXPECT_EQ(differee.Hauteur(25, 20), -3);
  EXPECT_EQ(differee.Hauteur(25, 25.5), 1);
  descente = Droite(10, 20, 10, 10, 20, -2);
  descente.rapide = true;
  EXPECT_NEAR(differee.Profondeur(plat4, descente, 0.01, &u), 1, 1e-6);
  const Difference d = Differences(tout, differee);
  EXPECT_EQ(d.n, 0) << "node " << d.x << " " << d.y;
}

// ---- held to the first lowering ------------------------------------------------------------

struct Ecart {
  double pire = 0;  // mm, beyond what is allowed (0: within)
  int x = 0, y = 0;
};

// Each node of `carte` lies within kTolerance of the reference (the first lowering) in height
// and in plan: between the reference whose tool's end is moved in by kTolerance, raised by it,
// and the one whose end is moved out by kTolerance, lowered by it.
struct Comparaison {
  reference::Grille etroite, large;
  explicit Comparaison(const CarteBrut& depart) : etroite(reference::Grille::De(depart)), large(etroite) {}
  void Abaisser(const FormeOutil& f, const MouvementCN& m) {
    // A line or helix sloped under a ball or a torus is followed in pieces of 0.05 mm: three
    // positions a node are not enough there (see ASlopedLineWorkedByHand).
    reference::Abaisser(etroite, f, m, -kTolerance, 0.05);
    reference::Abaisser(large, f, m, kTolerance, 0.05);
  }
  Ecart Tenir(const CarteBrut& carte) {
    Ecart e;
    for (int j = 0; j < etroite.ny; ++j)
      for (int i = 0; i < etroite.nx; ++i) {
        const double h = carte.Hauteur(etroite.x0 + i * etroite.pas, etroite.y0 + j * etroite.pas);
        const double haut = etroite.At(i, j), bas = large.At(i, j);
        if (std::isinf(h) || std::isinf(haut) || std::isinf(bas)) {
          if (!(std::isinf(h) && std::isinf(haut) && std::isinf(bas))) e.pire = 1e9, e.x = i, e.y = j;
          continue;
        }
        const double hors = std::max(h - (haut + kTolerance), (bas - kTolerance) - h);
        if (hors > e.pire) e.pire = hors, e.x = i, e.y = j;
      }
    return e;
  }
};

// Each kind of move: a level 100 mm line, a flat end mill; the same line dropping 1 mm; a level
// line with a ball; half a turn of helix of radius 10; 5.5 turns of radius 2 dropping 1 a turn;
// each with a Ø10 tool, and the helices and sloped lines again with a ball, a torus and a point,
// an arc clockwise, a short arc, a plunge, helices going up, a helix written in blocks.
TEST(AbaisserBrut, EachKindOfMoveAsTheFirstLoweringWithinTolerance) {
  struct Cas {
    const char* nom;
    FormeOutil outil;
    std::vector<MouvementCN> mouvements;
  };
  const FormeOutil plat = Outil(FormeOutil::Plat, 10), bille = Outil(FormeOutil::Bille, 10),
                   tore = Outil(FormeOutil::Torique, 10, 2), pointe = [] {
                     FormeOutil f = Outil(FormeOutil::Pointe, 10);
                     f.demiAngle = 59 * kPi / 180;
                     return f;
                   }();
  auto helice = [](double r, double tours, double pas, int sens = 1) {
    return std::vector<MouvementCN>{Arc(50, 50, r, 0.3, tours * 2 * kPi, sens, 0, -pas * tours)};
  };
  // The 5.5 turns as the coder writes them, in blocks of a quarter turn.
  std::vector<MouvementCN> blocs;
  for (int k = 0; k < 22; ++k) blocs.push_back(Arc(50, 50, 2, 0.3 + k * kPi / 2, kPi / 2, -1, -0.25 * k, -0.25 * (k + 1)));
  const std::vector<Cas> cas = {
      {"level line, flat", plat, {Droite(0, 50, -2, 100, 50, -2)}},
      {"line dropping 1 mm, flat", plat, {Droite(0, 50, -2, 100, 50, -3)}},
      {"level line, ball", bille, {Droite(0, 50, -2, 100, 50, -2)}},
      {"half a turn r 10, flat", plat, helice(10, 0.5, 1)},
      {"5.5 turns r 2, flat", plat, helice(2, 5.5, 1)},
      {"oblique ramp, flat", plat, {Droite(10, 20, 0, 60, 70, -10)}},
      {"oblique ramp, ball", bille, {Droite(10, 20, 0, 60, 70, -10)}},
      {"oblique ramp, torus", tore, {Droite(10, 20, 0, 60, 70, -10)}},
      {"oblique ramp, point", pointe, {Droite(10, 20, 0, 60, 70, -10)}},
      {"level line, torus", tore, {Droite(3, 7, -2, 90, 61, -2)}},
      {"plunge, ball", bille, {Droite(40, 40, 0, 40, 40, -6)}},
      {"half a turn r 10, ball", bille, helice(10, 0.5, 1)},
      {"5.5 turns r 2, ball", bille, helice(2, 5.5, 1)},
      {"5.5 turns r 2, torus", tore, helice(2, 5.5, 1)},
      {"1.25 turns r 12 clockwise, torus", tore, helice(12, 1.25, 3, -1)},
      {"level arc r 20, a third of a turn, ball", bille, {Arc(50, 50, 20, 1, 2 * kPi / 3, 1, -3, -3)}},
      {"level arc r 3 clockwise, three quarters, flat", plat, {Arc(50, 50, 3, 2, 1.5 * kPi, -1, -3, -3)}},
      {"level arc r 30, a tenth of a turn, flat", plat, {Arc(50, 50, 30, -0.4, 0.2 * kPi, 1, -3, -3)}},
      {"level circle r 12, flat", plat, {Arc(50, 50, 12, 0.7, 2 * kPi, -1, -3, -3)}},
      {"3.2 turns r 4 going up, flat", plat, {Arc(50, 50, 4, 2.5, 3.2 * 2 * kPi, 1, -5, -2)}},
      {"3.2 turns r 4 going up clockwise, ball", bille, {Arc(50, 50, 4, 2.5, 3.2 * 2 * kPi, -1, -5, -2)}},
      {"5.5 turns r 2 in quarter-turn blocks, flat", plat, blocs},
      {"5.5 turns r 2 in quarter-turn blocks, ball", bille, blocs},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    CarteBrut carte = CarteBrut::Bloc(0, 0, 100, 100, 1);
    Comparaison ref(carte);
    carte.Abaisser(c.outil, c.mouvements.data(), c.mouvements.size());
    for (const auto& m : c.mouvements) ref.Abaisser(c.outil, m);
    const Ecart e = ref.Tenir(carte);
    EXPECT_EQ(e.pire, 0) << "node " << e.x << " " << e.y << ": " << carte.Hauteur(e.x * 0.1, e.y * 0.1)
                         << " between " << ref.large.At(e.x, e.y) << " and " << ref.etroite.At(e.x, e.y);
  }
}

// The cutting moves of every milling operation of the shipped examples, with the tool that makes
// them, as the coder hands them to the check (the real check installed, so that the programs are
// the real ones).
class Releve : public nc::ControleCoupe {
public:
  explicit Releve(std::shared_ptr<nc::ControleCoupe> c) : c_(std::move(c)) {}
  struct Coupe {
    FormeOutil outil;
    MouvementCN m;
  };
  std::vector<Coupe> coupes;

  void DebutProgramme(const ModeleDocument& doc) override { c_->DebutProgramme(doc); }
  void DebutOperation(const ModeleDocument& doc, const ModeleOperation& op) override {
    forme_ = {};
    for (const auto& o : doc.Outils->raw())
      if (o && o->IdOutil == op.NumOutil) forme_ = gouge::OutilDe(*o);
    c_->DebutOperation(doc, op);
  }
  std::optional<double> MouvementBrut(const MouvementCN& m) override {
    if (!m.rapide && forme_.rayon > 0) coupes.push_back({forme_, m});
    return c_->MouvementBrut(m);
  }
  std::optional<double> PartRapide(const MouvementCN& m) override { return c_->PartRapide(m); }
  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<MouvementCN>& m) override {
    return c_->Controler(doc, op, m);
  }

private:
  std::shared_ptr<nc::ControleCoupe> c_;
  FormeOutil forme_;
};

TEST(AbaisserBrut, TheExamplesProgramsAsTheFirstLoweringWithinTolerance) {
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  const fs::path dir = fs::temp_directory_path() / ("abaisser_exemples_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto releve = std::make_shared<Releve>(nullptr);
  for (const char* nom : {"exemple", "exemple_tournage"}) {
    app::Messages messages;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((src / (std::string(nom) + ".Vek")).string());
    app::Recalculer(*d, messages);
    cad::Application cao;
    int erreurs = 0;
    auto ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        cao.OpenDoc3((src / (std::string(nom) + ".SLDASM")).string(), 2, true, false, false, true, erreurs));
    auto r = std::make_shared<Releve>(gouge::ControleAssemblage([ensemble] { return ensemble; }));
    {
      gouge::ControleInstalle installe(r);
      app::Coder(d, dir, nom, messages);
    }
    releve->coupes.insert(releve->coupes.end(), r->coupes.begin(), r->coupes.end());
  }
  fs::remove_all(dir);
  const auto& coupes = releve->coupes;
  ASSERT_GT(coupes.size(), 100u);
  // A block under every cut, its top over the highest.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, haut = -1e300;
  int arcs = 0, helices = 0;
  for (const auto& c : coupes) {
    const double R = c.outil.rayon + 1;
    x0 = std::min({x0, c.m.x0 - R, c.m.x1 - R}), x1 = std::max({x1, c.m.x0 + R, c.m.x1 + R});
    y0 = std::min({y0, c.m.y0 - R, c.m.y1 - R}), y1 = std::max({y1, c.m.y0 + R, c.m.y1 + R});
    if (c.m.sens != 0) {
      const double r = std::hypot(c.m.x0 - c.m.cx, c.m.y0 - c.m.cy) + R;
      x0 = std::min(x0, c.m.cx - r), x1 = std::max(x1, c.m.cx + r);
      y0 = std::min(y0, c.m.cy - r), y1 = std::max(y1, c.m.cy + r);
      ++(c.m.z0 == c.m.z1 ? arcs : helices);
    }
    haut = std::max({haut, c.m.z0, c.m.z1});
  }
  EXPECT_GT(arcs, 0);
  EXPECT_GT(helices, 0);
  CarteBrut carte = CarteBrut::Bloc(x0, y0, x1, y1, haut + 1);
  Comparaison ref(carte);
  // The same cuts put off, as the check hands them, the map read where each operation starts.
  CarteBrut differee = carte;
  for (std::size_t k = 0; k < coupes.size();) {
    // Each operation's cuts together, as the check makes them.
    std::size_t fin = k;
    std::vector<MouvementCN> m;
    while (fin < coupes.size() && coupes[fin].outil.rayon == coupes[k].outil.rayon &&
           coupes[fin].outil.genre == coupes[k].outil.genre)
      m.push_back(coupes[fin++].m);
    carte.Abaisser(coupes[k].outil, m.data(), m.size());
    differee.Differer(coupes[k].outil, m.data(), m.size());
    differee.Hauteur(m.front().x0, m.front().y0);
    for (const auto& x : m) ref.Abaisser(coupes[k].outil, x);
    k = fin;
  }
  const Ecart e = ref.Tenir(carte);
  EXPECT_EQ(e.pire, 0) << "node " << e.x << " " << e.y;
  const Difference d = Differences(carte, differee);
  EXPECT_EQ(d.n, 0) << "node " << d.x << " " << d.y;
}

}  // namespace
