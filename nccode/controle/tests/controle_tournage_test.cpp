// The turning check: a pulley's section and its bar held against moves worked by hand, a
// turning program coded with two operations of one tool round the pulley's face recess held
// against them, and the section of a solid cut through its axis.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/ControleCoupe.h"
#include "nccode/controle/ControleTournage.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using gouge::Barre;
using gouge::BarreEntamee;
using gouge::SectionTournee;

namespace {

// The pulley (mm, r the radius, z the axis, its front face at z 0): rim Ø415 60 long, a bore
// Ø80, a recess in its front face from Ø200 to Ø355, 10 deep.
SectionTournee::Contour Poulie() {
  return {{40, 0}, {100, 0}, {100, -10}, {177.5, -10}, {177.5, 0}, {207.5, 0}, {207.5, -60}, {40, -60}};
}

nc::MouvementCN Mvt(bool rapide, double r0, double z0, double r1, double z1, const std::string& bloc = "") {
  nc::MouvementCN m;
  m.rapide = rapide;
  m.x0 = r0, m.z0 = z0, m.x1 = r1, m.z1 = z1;
  m.bloc = bloc;
  return m;
}

}  // namespace

// How deep a point lies in the section: its distance to the nearest side, worked by hand; 0 in
// the recess, outside, and within the check's allowance of the outline.
TEST(SectionTournee, DepthIsTheDistanceToTheOutline) {
  const SectionTournee s({{Poulie()}});
  struct Cas {
    double r, z, profondeur;
  };
  const Cas cas[] = {
      {190, -5, 5},        // in the rim, 5 behind its front face
      {150, -5, 0},        // in the recess
      {150, -20, 10},      // under the recess's floor
      {206, -30, 1.5},     // under the rim's skin
      {177.505, -5, 0},    // on the recess's wall within 0.01
      {230, -30, 0},       // outside
      {20, -30, 0},        // in the bore
  };
  for (const auto& c : cas) EXPECT_NEAR(s.Profondeur(c.r, c.z, 0.01), c.profondeur, 1e-9) << c.r << " " << c.z;
}

// The program that one tool gave the pulley with two operations added by hand, neither asking
// for a retract: the outside finished to Z-61, then the recess's finishing approached at rapid
// straight from there (G0 X354.25 Z-0.5: through the rim), cut 1.375 into the rim's inner wall
// (G1 X358.25 on a Ø355 wall, Ø as written) and left radially at rapid through the rim
// (G0 X430 at Z-10). Each is refused at its move, at the depth worked by hand.
TEST(VerifierTournage, TodaysProgramRoundTheRecessIsRefusedMoveByMove) {
  const SectionTournee s({{Poulie()}});
  // The approach: from (208.5, -61) to (177.125, -0.5); the deepest of it in the rim.
  {
    const std::vector<nc::MouvementCN> m = {Mvt(false, 208.5, 1, 208.5, -61), Mvt(true, 208.5, -61, 177.125, -0.5)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 1u);
    EXPECT_GT(p->profondeur, 0.01);
  }
  // Into the rim's inner wall (Ø355) to Ø358.25: at z -5 the rim's front face is 5 away, the
  // wall 1.625.
  {
    const std::vector<nc::MouvementCN> m = {Mvt(false, 177.125, 1, 179.125, -5)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01, 0.001);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->matiere);
  }
  {
    const std::vector<nc::MouvementCN> m = {Mvt(false, 179.125, -5, 179.125, -5.5)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->profondeur, 1.625, 1e-9);
  }
  // Out radially through the rim from the floor: 15 deep in the middle of the rim's 30.
  {
    const std::vector<nc::MouvementCN> m = {Mvt(true, 100, -10, 215, -10)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_GT(p->profondeur, 0.01);
  }
  // The sound program: the recess gone round on its outline, out along the axis first.
  {
    const std::vector<nc::MouvementCN> m = {
        Mvt(true, 215, 10, 177.5, 1), Mvt(false, 177.5, 1, 177.5, -10), Mvt(false, 177.5, -10, 100, -10),
        Mvt(false, 100, -10, 100, 1), Mvt(true, 100, 1, 100, 10), Mvt(true, 100, 10, 215, 10)};
    EXPECT_FALSE(gouge::VerifierTournage(&s, nullptr, m, true, 0.01));
  }
}

// Moves near the pulley's outside, worked by hand: along the rim's skin (r 207.5) a hair outside
// and a hair inside it; an arc of radius 3 about (190, 2) from 210° to 330° whose ends stand
// 0.5 in front of the face but whose middle comes down to Z-1, 1 into the rim; the same arc
// 1.5 higher, clear; and a rapid past the back face, clear.
TEST(VerifierTournage, MovesAlongTheOutsideAndAnArcDippingIntoTheFace) {
  const SectionTournee s({{Poulie()}});
  auto arc = [](double cz) {
    nc::MouvementCN m;
    m.sens = 1, m.cx = 190, m.cy = cz;
    m.x0 = 190 + 3 * std::cos(210 * std::numbers::pi / 180), m.z0 = cz + 3 * std::sin(210 * std::numbers::pi / 180);
    m.x1 = 190 + 3 * std::cos(330 * std::numbers::pi / 180), m.z1 = cz + 3 * std::sin(330 * std::numbers::pi / 180);
    return m;
  };
  struct Cas {
    const char* nom;
    nc::MouvementCN m;
    double profondeur;  // 0: passed
  };
  const Cas cas[] = {
      {"skin + 0.02", Mvt(true, 207.52, 5, 207.52, -65), 0},
      {"skin - 0.1", Mvt(true, 207.4, 5, 207.4, -65), 0.1},
      {"arc down to Z-1", arc(2), 1},
      {"arc down to Z0.5", arc(3.5), 0},
      {"behind the back face", Mvt(true, 100, -60.5, 20, -61), 0},
  };
  for (const auto& c : cas) {
    const auto p = gouge::VerifierTournage(&s, nullptr, {c.m}, true, 0.01);
    if (c.profondeur == 0) {
      EXPECT_FALSE(p) << c.nom;
    } else {
      ASSERT_TRUE(p) << c.nom;
      EXPECT_NEAR(p->profondeur, c.profondeur, 1e-6) << c.nom;
    }
  }
}

// The bar Ø419 from Z1 to Z-70 around the pulley: a rapid across the front face at Z0.5 runs
// 0.5 deep into the bar until a facing has cut there; what the cuts leave is what lies inside and
// behind them.
TEST(BarreEntamee, RapidsAreHeldAgainstWhatTheCutsLeft) {
  Barre b;
  b.rayon = 209.5;
  b.zAvant = 1;
  b.zArriere = -70;
  BarreEntamee barre(b);
  const std::vector<nc::MouvementCN> travers = {Mvt(true, 215, 0.5, 100, 0.5)};
  {
    const auto p = gouge::VerifierTournage(nullptr, &barre, travers, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->matiere);
    EXPECT_NEAR(p->profondeur, 0.5, 1e-9);
  }
  // Started outside its diameter, in front of its face: clear.
  EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 215, 2, 100, 2), Mvt(true, 212, -30, 230, -30)},
                                       true, 0.01));
  // Faced at Z0 from outside to the axis: in front of Z0 nothing is left.
  const std::vector<nc::MouvementCN> dressage = {Mvt(false, 211, 0, 0, 0)};
  EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, dressage, true, 0.01));
  EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, travers, true, 0.01));
  // Behind the face the bar is whole: a rapid in at Z-5 is 2.5 under its skin at r 207.
  const auto p = gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 215, -5, 207, -5)}, true, 0.01);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->profondeur, 2.5, 1e-9);
}

// A shoulder faced behind uncut bar: the sleeve's Ø42 bar from Z1 to Z-56, nothing turned yet,
// its shoulder at Z-26 faced from outside down to Ø27 and the tool stepped back at feed to
// X29 Z-25. The facing cleared the bar at Z-26 only: the 27 mm standing in front of it is more
// than the insert takes from the front. Out at Z-25 the rapid crosses the bar from r14.5 to its
// skin r21, at worst 1 mm from the cut at Z-26 (less the 0.05 the steps are followed by); out
// along the cut at Z-26 it is clear. The same facing 4 mm behind the bar's front face takes the
// layer in front of it, and the rapid at Z-2 is clear.
TEST(BarreEntamee, AShoulderFacedBehindUncutBarLeavesTheBarInFrontOfIt) {
  Barre b;
  b.rayon = 21;
  b.zAvant = 1;
  b.zArriere = -56;
  const std::vector<nc::MouvementCN> dressage = {Mvt(true, 22, -26, 22, -26), Mvt(false, 22, -26, 13.5, -26),
                                                 Mvt(false, 13.5, -26, 14.5, -25)};
  {
    BarreEntamee barre(b);
    EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, dressage, true, 0.01));
    const auto p = gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 14.5, -25, 22, -25)}, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->matiere);
    EXPECT_NEAR(p->profondeur, 1.0, 0.05 + 1e-9);
    EXPECT_NEAR(p->z, -25, 1e-9);
    EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 13.5, -26, 22, -26)}, true, 0.01));
  }
  {
    BarreEntamee barre(b);
    const std::vector<nc::MouvementCN> avant = {Mvt(false, 22, -3, 13.5, -3), Mvt(false, 13.5, -3, 14.5, -2)};
    EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, avant, true, 0.01));
    EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 14.5, -2, 22, -2)}, true, 0.01));
  }
}

// A Ø42 bar from Z0 to Z-50, turned to Ø36 from its front face back to Z-10, then faced at one z
// across the radius from r 22 to r 15 or back out from r 15 to r 22. At Z-13, 3 behind the
// shoulder, the insert takes the layer in front down to the diameter (r 18) and no lower: at
// Z-11.5 the bar is left at r 18 (a point at r 17 is 1 in it; the step faced to r 15 is 1.5
// away), and nothing at r 18.5. At Z-3, 3 from the front face, the facing takes the whole layer
// in front of it down to r 15: a point at r 16 is out of the bar, one at r 14 is 1 in it (2 before
// the facing, under the diameter's r 18).
TEST(BarreEntamee, AFacingBehindATurnedDiameterTakesTheLayerInFrontDownToIt) {
  Barre b;
  b.rayon = 21;
  b.zAvant = 0;
  b.zArriere = -50;
  struct Cas {
    double z, r0, r1;  // the facing
    double r, zp, profondeur;  // a point after it
  };
  const Cas cas[] = {
      {-13, 22, 15, 17, -11.5, 1}, {-13, 15, 22, 17, -11.5, 1}, {-13, 22, 15, 18.5, -11.5, 0},
      {-13, 22, 15, 15.5, -13, 0}, {-3, 22, 15, 16, -1.5, 0}, {-3, 15, 22, 16, -1.5, 0},
      {-3, 22, 15, 14, -1.5, 1},
  };
  for (const auto& c : cas) {
    BarreEntamee barre(b);
    EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, {Mvt(false, 18, 0, 18, -10)}, true, 0.01));
    EXPECT_NEAR(barre.Profondeur(16, -1.5), 1.5, 1e-9);
    EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, {Mvt(false, c.r0, c.z, c.r1, c.z)}, true, 0.01));
    EXPECT_NEAR(barre.Profondeur(c.r, c.zp), c.profondeur, 1e-9) << c.z << " " << c.r0 << " " << c.r1 << " " << c.r;
  }
}

namespace {

// The points a move is followed by (0.05 apart at most), as the check takes them.
std::vector<std::array<double, 2>> Points(const nc::MouvementCN& m, double pas = 0.05) {
  std::vector<std::array<double, 2>> p;
  if (m.sens == 0) {
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(m.x1 - m.x0, m.z1 - m.z0) / pas)));
    for (int k = 0; k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      p.push_back({m.x0 + t * (m.x1 - m.x0), m.z0 + t * (m.z1 - m.z0)});
    }
    return p;
  }
  const double rc = std::hypot(m.x0 - m.cx, m.z0 - m.cy);
  const double a0 = std::atan2(m.z0 - m.cy, m.x0 - m.cx);
  const double da = std::remainder(std::atan2(m.z1 - m.cy, m.x1 - m.cx) - a0, 2 * std::numbers::pi);
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(da) * rc / pas)));
  for (int k = 0; k <= n; ++k) {
    const double a = a0 + da * k / n;
    p.push_back({m.cx + rc * std::cos(a), m.cy + rc * std::sin(a)});
  }
  return p;
}

// A shaft with a bore, a diameter rounded into its shoulder (r 5 about (15, -15), its outline in
// chords under 0.2 long) and a groove, cut in two half-planes, the second with a flat at r 12
// from Z-10 to Z-20.
std::vector<std::vector<SectionTournee::Contour>> Arbre() {
  SectionTournee::Contour a = {{4, -50}, {4, 0}, {8, 0}, {10, -2}, {10, -15}};
  for (int k = 1; k <= 40; ++k) {
    const double t = std::numbers::pi * (1 + k / 80.0);
    a.push_back({15 + 5 * std::cos(t), -15 + 5 * std::sin(t)});
  }
  for (const std::array<double, 2> p : {std::array<double, 2>{20, -20}, {20, -25}, {18, -25}, {18, -27.3}, {20, -27.3},
                                        {20, -50}})
    a.push_back(p);
  SectionTournee::Contour plat = a;
  for (auto& p : plat)
    if (p[1] < -10 && p[1] > -20 && p[0] > 12) p[0] = 12;
  return {{a}, {plat}};
}

}  // namespace

// A move is held against the section along its whole length, its stretches near the outline or
// out of the part passed without following their points: lines and arcs grazing a pulley and a
// shaft (along their sides, across their corners and chords, a hair inside and outside, deep in
// and far off), each held whole and point by point, find the same fault at the same point.
TEST(VerifierTournage, AMoveHeldWholeFindsWhatFollowingItsPointsFinds) {
  const SectionTournee poulie({{Poulie()}}), arbre(Arbre());
  const auto coupes = Arbre();
  std::mt19937 g(73);
  std::uniform_real_distribution<double> u(0, 1);
  int fautes = 0;
  for (int i = 0; i < 3000; ++i) {
    const SectionTournee& s = i % 2 ? arbre : poulie;
    const auto contour = i % 2 ? coupes[static_cast<std::size_t>(i % 4 / 2)][0] : Poulie();
    // A point of the outline, moved off it by e in any direction.
    auto pres = [&](double e) -> std::array<double, 2> {
      const std::size_t j = g() % contour.size();
      const auto &a = contour[j], &b = contour[(j + 1) % contour.size()];
      const double t = g() % 3 == 0 ? 0 : u(g), ang = 2 * std::numbers::pi * u(g);
      return {a[0] + t * (b[0] - a[0]) + e * std::cos(ang), a[1] + t * (b[1] - a[1]) + e * std::sin(ang)};
    };
    const double ecarts[] = {0, 0, 1e-9, 0.005, 0.0099, 0.0101, 0.05, 0.17, 0.19, 1, 6};
    const double e = ecarts[g() % std::size(ecarts)];
    nc::MouvementCN m;
    m.rapide = g() % 3 == 0;
    const auto p = pres(e);
    if (g() % 3 == 0) {
      double rc = std::array{0.4, 2.0, 5.0, 5.0, 12.0}[g() % 5];
      const double a0 = 2 * std::numbers::pi * u(g), da = (u(g) - 0.5) * std::numbers::pi;
      m.sens = da > 0 ? 1 : -1;
      // An arc about a point near the outline, or along the shaft's fillet, on it or a hair off.
      m.cx = p[0], m.cy = p[1];
      if (i % 2 && g() % 2) m.cx = 15, m.cy = -15, rc = 5 + e;
      m.x0 = m.cx + rc * std::cos(a0), m.z0 = m.cy + rc * std::sin(a0);
      m.x1 = m.cx + rc * std::cos(a0 + da), m.z1 = m.cy + rc * std::sin(a0 + da);
    } else {
      const auto q = g() % 2 ? pres(ecarts[g() % std::size(ecarts)]) : std::array{p[0] + 20 * (u(g) - 0.5), p[1]};
      m.x0 = p[0], m.z0 = p[1], m.x1 = q[0], m.z1 = q[1];
      if (g() % 4 == 0) m.x1 = m.x0;
    }
    const double seuil = g() % 2 ? 0.01 : 0.178;
    nc::Penetration pire;
    for (const auto& q : Points(m))
      if (const double d = s.Profondeur(q[0], q[1], seuil); d > pire.profondeur) pire.profondeur = d, pire.x = q[0], pire.z = q[1];
    const auto f = gouge::VerifierTournage(&s, nullptr, {m}, true, seuil);
    ASSERT_EQ(f.has_value(), pire.profondeur > seuil) << i;
    if (!f) continue;
    ++fautes;
    EXPECT_EQ(f->profondeur, pire.profondeur) << i;
    EXPECT_EQ(f->x, pire.x) << i;
    EXPECT_EQ(f->z, pire.z) << i;
  }
  // Both kinds drawn often enough to mean something.
  EXPECT_GT(fautes, 500);
  EXPECT_LT(fautes, 2500);
}

// A cutting move cuts the bar as its points do one by one (each with the way the tool goes from
// it, the last the way it came): facings and plunges at one z either way, turned diameters and
// drills along the axis either way, slopes and arcs, outside and inside, on bars whose steps are
// as fine as the points and coarser. After each move the bar left at every step and the depth of
// points across it are the same.
TEST(BarreEntamee, AMoveCutsTheBarAsItsPointsDoOneByOne) {
  std::mt19937 g(48);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 80; ++i) {
    Barre b;
    b.rayon = 21;
    b.zAvant = i % 3 == 0 ? 0.5 : 0;
    b.zArriere = -35;
    const double pasBarre = i % 4 == 3 ? 0.1 : 0.05;
    BarreEntamee entier(b, pasBarre), points(b, pasBarre);
    const bool exterieur = i % 5 != 4;
    for (int j = 0; j < 25; ++j) {
      const double z = std::round((u(g) * 44 - 38) / 0.05) * 0.05, r = u(g) * 24;
      nc::MouvementCN m;
      switch (g() % 5) {
        case 0: m = Mvt(false, r, z, g() % 3 ? u(g) * 24 : r - 1.5, z); break;                       // at one z
        case 1: m = Mvt(false, r, z, r, z + std::array{-10.0, -1.0, 3.0, -0.05, -40.0}[g() % 5]); break;  // along
        case 2: m = Mvt(false, r, z, u(g) * 24, z - u(g) * 10); break;                              // a slope
        case 3: m = Mvt(false, r, z, r + std::array{0.0, 1e-9, -0.3}[g() % 3], z + std::array{1e-10, 2e-8, -7.0}[g() % 3]); break;
        default: {
          const double rc = 0.4 + 5 * u(g), a0 = 2 * std::numbers::pi * u(g), da = (u(g) - 0.5) * std::numbers::pi;
          m.sens = da > 0 ? 1 : -1;
          m.cx = r, m.cy = z;
          m.x0 = r + rc * std::cos(a0), m.z0 = z + rc * std::sin(a0);
          m.x1 = r + rc * std::cos(a0 + da), m.z1 = z + rc * std::sin(a0 + da);
        }
      }
      EXPECT_FALSE(gouge::VerifierTournage(nullptr, &entier, {m}, exterieur, std::numeric_limits<double>::infinity()));
      const auto p = Points(m);
      for (std::size_t k = 0; k < p.size(); ++k) {
        const std::size_t suivant = k + 1 < p.size() ? k + 1 : k, de = k + 1 < p.size() ? k : k - 1;
        points.Couper(p[k][0], p[k][1], exterieur, p[suivant][1] > p[de][1] + 1e-9);
      }
      for (double zz = b.zArriere; zz <= b.zAvant; zz += pasBarre / 2)
        ASSERT_EQ(entier.Reste(zz), points.Reste(zz)) << i << " " << j << " z " << zz;
      for (int k = 0; k < 40; ++k) {
        const double rr = u(g) * 22, zz = b.zArriere + u(g) * 36;
        ASSERT_EQ(entier.Profondeur(rr, zz), points.Profondeur(rr, zz)) << i << " " << j << " " << rr << " " << zz;
      }
    }
  }
}

namespace {

constexpr double mm = 0.001;

// Turning record in millimetres: radius x, z.
void R(rt::ValueCollection& c, double type, double x, double z) {
  for (double v : {type, x * mm, 0.0, z * mm, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}
void Marqueur(rt::ValueCollection& c, double type, double genre, double orientation) {
  for (double v : {type, genre, orientation, 0.0, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}

// A phase 1 with tool 1 and one turning profile (entity 1) of the component.
std::shared_ptr<ModeleDocument> DocumentProfil(const std::string& composant) {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumPhase = 1;
  doc->Outils->Add(outil);
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 1;
  e->TypeEU = 110;
  e->NomComposant = composant;
  doc->Entites->Add(e);
  return doc;
}

std::shared_ptr<ModeleOperation> Operation(long id, long ideu, int ordre) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->IDEU = ideu;
  op->NumOutil = 1;
  op->OrdreOutil = ordre;
  op->Typoper = 111;
  op->NumOrigine = 1;
  op->Approche = 12;
  op->Zsecu = 10;
  op->Xsecu = 215;  // on the radius: Ø430
  op->DegageZ = 0;  // added by hand: no retract asked
  op->SensRot = -1;
  op->Vc = 180;
  op->Fz = 0.2;
  op->Vf = 150;
  op->Vcc = 1;
  op->Deport = -1;
  op->NomEU = ideu == 1 ? "JANTE" : "CREUSURE";
  op->NomOper = "FINITION";
  return op;
}

// The pulley's phase: one turning tool; the rim's outside finished (entity 1), then the recess
// (entity 2), each its own finishing, the origin on the front face (z 0).
std::shared_ptr<ModeleDocument> Poulies() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "T";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->Nom = "G54";
  doc->Origines->Add(o);
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumOutil = 1;
  outil->NumOrdre = 1;
  outil->NumPhase = 1;
  outil->NumPot = 1;
  outil->Cor1 = 1;
  outil->Vc = 180;
  outil->Fz = 0.2;
  outil->FreqMax = 2000;
  outil->VcConstante = 1;
  outil->RayonBec = 0.4;
  outil->Designation = "OUTIL A COPIER";
  doc->Outils->Add(outil);
  for (long id : {1, 2}) {
    auto e = std::make_shared<ModeleEntite>();
    e->IDEU = id;
    e->NomComposant = "poulie-1";
    e->colIDOper->Add(static_cast<double>(id));
    Marqueur(*e->colProfils, -2, 110, 101);
    doc->Entites->Add(e);
  }
  // The rim: in along the front face, down the Ø415, out past its back.
  auto jante = Operation(1, 1, 1);
  auto& a = *jante->colTrajet;
  Marqueur(a, -2, 0, 0);
  R(a, 0, 205, 1);
  R(a, 0, 205, 0);
  R(a, 0, 207.5, 0);
  R(a, 0, 207.5, -60);
  R(a, 0, 208.5, -61);
  doc->Operations->Add(jante);
  // The recess: from in front of its outer wall down the wall, along the floor, to its inner
  // wall, where the finishing ends.
  auto creusure = Operation(2, 2, 2);
  auto& b = *creusure->colTrajet;
  Marqueur(b, -2, 0, 0);
  R(b, 0, 177.5, 1);
  R(b, 0, 177.5, -10);
  R(b, 0, 100, -10);
  doc->Operations->Add(creusure);
  return doc;
}

// The recess roughed before it is finished (the third operation, of the first tool, entity 2):
// faced from its outer wall in to r 100 at Z0, -1, ... -10, each layer 1 mm of the bar in front
// of the insert (its face at Z1), what a finishing-type operation may take of bar nothing roughed.
void EbaucheDeLaCreusure(ModeleDocument& doc) {
  auto ebauche = Operation(3, 2, 2);
  ebauche->NomOper = "EBAUCHE";
  auto& e = *ebauche->colTrajet;
  Marqueur(e, -2, 0, 0);
  for (double z = 0; z >= -10; z -= 1) {
    R(e, 0, 177.5, 1);
    R(e, 0, 177.5, z);
    R(e, 0, 100, z);
    R(e, 0, 100, 1);
  }
  for (const auto& op : doc.Operations->raw())
    if (op->IDOper == 2) op->OrdreOutil = 3;
  for (const auto& en : doc.Entites->raw())
    if (en->IDEU == 2) en->colIDOper->Add(3.0);
  doc.Operations->Add(ebauche);
}

}  // namespace

namespace {

// Codes the document into P1.nc of a fresh folder with the turning check installed over the
// pulley's section and its bar Ø417 from Z1 to Z-70 (1 over the rim on the radius, what its
// finishing may take with nothing roughing it; or the bar of radius rayonBarre); the boxes shown, and the program's blocks
// without their numbers (none when it is refused).
// The pulley's programs turn the rim down onto its front face (r 205 at Z0) but never face the
// face: the warning that says so is kept apart from the other boxes.
struct Code {
  std::vector<rt::MessageBoxCall> boites;
  std::vector<std::string> blocs;
  std::vector<std::string> avertissements;
};
constexpr char kFaceNonDressee[] =
    "FACE AVANT NON DRESSEE\r\nFace avant en Z0 non dressée : 1 mm de barre devant elle\r\n";
Code Coder(std::shared_ptr<ModeleDocument> doc, double rayonBarre = 208.5) {
  const fs::path dir = fs::temp_directory_path() / ("controle_tournage_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "pp_T");
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT", dir / "pp_T/TOUR_ISO.VekPPT");
  auto controle = std::make_shared<gouge::ControleTournage>(
      [](const std::string&) {
        return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{Poulie()}});
      },
      [rayonBarre](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
        Barre b;
        b.rayon = rayonBarre;
        b.zAvant = 1;
        b.zArriere = -70;
        return b;
      });
  auto ancien = nc::SetControleCoupe(gouge::ControleDeTournage(controle));
  Code r;
  {
    rt::MsgBoxRecorder boxes;
    Codage c;
    c.chPP = dir.string() + "/";
    c.nompp = "TOUR_ISO";
    c.fichCN = (dir / "P1.nc").string();
    c.NumProg = "1";
    c.doc = std::move(doc);
    const std::string chemin = c.Coder();
    for (const auto& b : boxes.calls)
      if (b.text.rfind("FACE AVANT NON DRESSEE", 0) == 0) r.avertissements.push_back(b.text);
      else r.boites.push_back(b);
    if (!chemin.empty())
      for (auto l : rt::ReadLines(chemin)) r.blocs.push_back(l.substr(l.find(' ') + 1));
  }
  nc::SetControleCoupe(ancien);
  fs::remove_all(dir);
  return r;
}

}  // namespace

// Two finishing operations added by hand on one tool, neither asking for a retract: the first
// now ends with its compensation cancelled and its tool out at its safety X (Ø430) and Z (10)
// before the second moves; the second, ending on the recess's floor beside its outer wall, goes
// out along the axis first. Held by the turning check against the pulley and its bar, the
// program is coded with no refusal once the recess is roughed before it is finished (faced in
// layers of 1 mm: the rim's finishing takes the bar's own 1 mm over the Ø415, the recess's no
// more than that either).
TEST(ControleTournage, TwoOperationsOfOneToolRoundTheRecessKeepOutOfThePartAndTheBar) {
  auto doc = Poulies();
  EbaucheDeLaCreusure(*doc);
  const Code c = Coder(doc);
  for (const auto& b : c.boites) ADD_FAILURE() << b.title << ": " << b.text;
  // The front face, turned onto at r 205 by the rim's finishing and down to r 177.5 by the
  // recess's roughing, is never faced: 1 mm of bar stands in front of it (the bar's face at Z1).
  ASSERT_EQ(c.avertissements.size(), 1u);
  EXPECT_EQ(c.avertissements[0].rfind(kFaceNonDressee, 0), 0u) << c.avertissements[0];
  std::string programme;
  for (const auto& l : c.blocs) programme += l + "\n";
  SCOPED_TRACE(programme);
  const auto& lignes = c.blocs;
  const auto debut = std::find(lignes.begin(), lignes.end(), "(OPERATION CREUSURE EBAUCHE)");
  ASSERT_NE(debut, lignes.end());
  // Before the recess: G40 and the retract, radially then along the axis.
  EXPECT_EQ(std::vector<std::string>(debut - 3, debut), (std::vector<std::string>{"G40", "G0 X430", "G0 Z10"}));
  // At the end: G40, out along the axis, then radially.
  const auto fin = std::find(debut, lignes.end(), "M5");
  ASSERT_NE(fin, lignes.end());
  EXPECT_EQ(std::vector<std::string>(fin - 3, fin), (std::vector<std::string>{"G40", "G0 Z10", "G0 X430"}));
}

// The recess's finishing taken 2.625 into the rim's inner wall (to Ø360.25 on its Ø355): the
// check refuses it naming the operation, the block, how deep (2.625, reached where the rim's
// front face is as far: from Z-2.625 down, first sampled at Z-2.65) and where.
TEST(ControleTournage, ACutIntoTheRimIsRefusedNamingTheOperation) {
  auto doc = Poulies();
  auto& b = *doc->Operations->Item(2)->colTrajet;
  b.Set(8 + 2, 180.125 * mm);  // the wall's top, then down it
  b.Set(16 + 2, 180.125 * mm);
  const Code c = Coder(doc);
  EXPECT_TRUE(c.blocs.empty());
  bool vu = false;
  for (const auto& x : c.boites)
    if (x.text.rfind("OPERATION CREUSURE FINITION NON CODEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nBloc : ", 0) == 0) {
      vu = true;
      EXPECT_NE(x.text.find("Profondeur : 2.625 mm"), std::string::npos) << x.text;
      EXPECT_NE(x.text.find("Position : X 360.25 Z -2.65\r\n"), std::string::npos) << x.text;
    }
  EXPECT_TRUE(vu) << (c.boites.empty() ? "" : c.boites[0].text);
}

// A solid cut through its axis: a Ø20 rod 30 long with a slot 2 wide and 3 deep across its end,
// about the Z axis from Z0 down. The slot opens the half-planes along it from the axis to the
// rod's skin, the others only within 1 of the axis (where every half-plane is in the slot, and a
// tool meets nothing as the part turns): the section is the rod's, less that core.
TEST(SectionTournee, ASlotAcrossTheEndOpensOnlyWhatNoHalfPlaneHolds) {
  TopoDS_Shape tige = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.030), gp_Dir(0, 0, 1)), 0.010, 0.030).Shape();
  tige = BRepAlgoAPI_Cut(tige, BRepPrimAPI_MakeBox(gp_Pnt(-0.001, -0.02, -0.003), gp_Pnt(0.001, 0.02, 0.001)).Shape())
             .Shape();
  const auto s = SectionTournee::DepuisSolide(tige, {});
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->Profondeur(5, -1, 0.01), 1, 1e-6);     // beside the slot: 1 behind the end face
  EXPECT_EQ(s->Profondeur(0.5, -1, 0.01), 0);           // in the slot at every angle
  EXPECT_NEAR(s->Profondeur(0.5, -3.5, 0.01), 0.5, 1e-6);  // under the slot's floor
  EXPECT_NEAR(s->Profondeur(9, -15, 0.01), 1, 1e-6);    // 1 under the skin
  EXPECT_EQ(s->Profondeur(10.5, -15, 0.01), 0);         // outside
  EXPECT_EQ(s->Profondeur(5, 0.5, 0.01), 0);            // in front of the end
}

// The axis is where the half-plane cuts a solid part, not a side of it: a point on it, or a hair
// off it, is as deep as the part's true outline is far. A solid shaft Ø40 100 long, its front at
// Z0, no bar declared: a drill's rapid down the axis to Z-44 is 20 deep at its deepest (the skin
// 20 away, the front 44), worked by hand.
TEST(SectionTournee, APointOnTheAxisOfASolidPartHasItsTrueDepth) {
  const SectionTournee s({{{{0, 0}, {20, 0}, {20, -100}, {0, -100}}}});
  struct Cas {
    double r, z, profondeur;
  };
  const Cas cas[] = {
      {0, -10, 10},      // on the axis, 10 behind the front face
      {0, -50, 20},      // on the axis mid-length: the skin is nearest
      {0, -95, 5},       // on the axis, 5 in front of the back face
      {1e-7, -30, 20},   // a hair off the axis
      {-1e-9, -30, 20},  // a hair behind it
      {0.5, -30, 19.5},  // off the axis: the skin 19.5 away
      {-3, -30, 17},     // past the axis: the part turned half a turn
      {0, 1, 0},         // in front of the part
      {0, -0.005, 0},    // within the allowance of the front face
  };
  for (const auto& c : cas) EXPECT_NEAR(s.Profondeur(c.r, c.z, 0.01), c.profondeur, 1e-6) << c.r << " " << c.z;

  const std::vector<nc::MouvementCN> m = {Mvt(true, 0, 5, 0, -44, "N40 G0 Z-44")};
  const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mouvement, 0u);
  EXPECT_NEAR(p->profondeur, 20, 1e-6);
  // Stopping in front of the face, it is clear.
  EXPECT_FALSE(gouge::VerifierTournage(&s, nullptr, {Mvt(true, 0, 5, 0, 0.5)}, true, 0.01));
}

// A part turned all round (a Ø20 rod 30 long, its end at Z0, with a Ø10 recess 4 deep in it) is
// cut once: the section is the same in every half-plane, and its front is the end face.
TEST(SectionTournee, APartTurnedAllRoundHasItsSectionAndFront) {
  TopoDS_Shape tige = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.030), gp_Dir(0, 0, 1)), 0.010, 0.030).Shape();
  tige = BRepAlgoAPI_Cut(tige, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.004), gp_Dir(0, 0, 1)), 0.005, 0.005)
                                   .Shape())
             .Shape();
  const auto s = SectionTournee::DepuisSolide(tige, {});
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->Avant(), 0, 1e-9);
  EXPECT_EQ(s->Profondeur(3, -1, 0.01), 0);            // in the recess
  EXPECT_NEAR(s->Profondeur(7, -1, 0.01), 1, 1e-6);    // in its wall: 1 behind the end face
  EXPECT_NEAR(s->Profondeur(3, -6, 0.01), 2, 1e-6);    // 2 under the recess's floor
  EXPECT_NEAR(s->Profondeur(9.5, -15, 0.01), 0.5, 1e-6);  // under the skin
}

namespace {

// A parting-off of a Ø40 shaft 30 long (its front face at z 0, its back at z -30) from a Ø44 bar
// from z 1 to z -80: a blade 3 wide, nose radius 0.2, its reference corner on the part's side.
// The moves as its program makes them (x the radius, mm): in at rapid outside the bar to 1 over
// its skin, along to the cut, the plunge 1 past the axis and back out at feed, out at rapid.
std::vector<nc::MouvementCN> Tronconnage(double z, double rApproche = 23) {
  return {Mvt(true, 30, 10, rApproche, 10, "G0 X46 Z10"), Mvt(true, rApproche, 10, rApproche, z, "G0 Z"),
          Mvt(false, rApproche, z, -1, z, "G1 X-2"), Mvt(false, -1, z, rApproche, z, "G1 X46"),
          Mvt(true, rApproche, z, 30, z, "G0 X60")};
}

std::optional<nc::Penetration> ControlerTronconnage(const std::vector<nc::MouvementCN>& m) {
  gouge::ControleTournage controle(
      [](const std::string&) {
        return std::make_shared<const SectionTournee>(
            std::vector<std::vector<SectionTournee::Contour>>{{{{0, 0}, {20, 0}, {20, -30}, {0, -30}}}});
      },
      [](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
        Barre b;
        b.rayon = 22;
        b.zAvant = 1;
        b.zArriere = -80;
        return b;
      });
  ModeleDocument doc;
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 1;
  e->TypeEU = 110;
  e->NomComposant = "arbre-1";
  doc.Entites->Add(e);
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->RayonBec = 0.2;
  outil->DimPlaquette = 3;
  doc.Outils->Add(outil);
  ModeleOperation op;
  op.IDEU = 1;
  op.NumOutil = 1;
  op.Typoper = 103;
  op.NomOper = "TRONCONNAGE";
  controle.DebutProgramme(doc);
  return controle.Controler(doc, op, m);
}

}  // namespace

// At the part's back face the plunge runs along it (on the outline, to the axis and past it):
// passed. Its reference taken on the blade's other corner, the cut stands 3 inside the part: the
// plunge is refused 3 deep (the back face 3 away over the whole of it below r 17). Come in at
// rapid under the bar's skin (r 21.5 on its r 22), the approach along it runs 0.5 into the
// uncut bar, refused as stock.
TEST(ControleTournage, APartingOffIsPassedAtTheBackFaceAndRefusedInsideThePart) {
  EXPECT_FALSE(ControlerTronconnage(Tronconnage(-30)));
  {
    const auto p = ControlerTronconnage(Tronconnage(-27));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 2u);
    EXPECT_FALSE(p->matiere);
    EXPECT_NEAR(p->profondeur, 3, 1e-9);
  }
  {
    const auto p = ControlerTronconnage(Tronconnage(-30, 21.5));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 1u);
    EXPECT_TRUE(p->matiere);
    EXPECT_NEAR(p->profondeur, 0.5, 1e-9);
  }
}

// A rapid of the recess's finishing through the rim refused, its advice naming the operation it
// belongs to: its own exit radially out from the floor (Z-10) through the rim, or a rapid between
// two of its passes, the same way; not the operation before.
TEST(ControleTournage, ARapidOfTheOperationsOwnIsRefusedNamingIt) {
  struct Cas {
    bool entrePasses;
    const char* conseil;
  };
  for (const Cas& k : {Cas{false, "\r\nCe déplacement est la sortie de l'opération CREUSURE FINITION : lui donner un "
                                  "dégagement qui tient l'outil hors de la pièce"},
                       Cas{true, "\r\nCe déplacement est de l'opération CREUSURE FINITION, entre deux de ses passes : "
                                 "lui donner des gardes qui tiennent l'outil hors de la pièce"}}) {
    SCOPED_TRACE(k.entrePasses);
    auto doc = Poulies();
    EbaucheDeLaCreusure(*doc);
    auto& b = *doc->Operations->Item(2)->colTrajet;
    Marqueur(b, -5, 0, 0);
    R(b, 0, 100, -10);
    R(b, 0, 215, -10);
    if (k.entrePasses) {
      Marqueur(b, -2, 0, 0);
      R(b, 0, 215, -10);
      R(b, 0, 215, -20);
    }
    const Code c = Coder(doc);
    EXPECT_TRUE(c.blocs.empty());
    ASSERT_FALSE(c.boites.empty());
    const std::string& t = c.boites[0].text;
    EXPECT_EQ(t.rfind("OPERATION CREUSURE FINITION NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA PIECE\r\nBloc : ", 0), 0u) << t;
    EXPECT_NE(t.find(k.conseil), std::string::npos) << t;
    EXPECT_EQ(t.find("précédente"), std::string::npos) << t;
  }
}

namespace {

// One operation of a tool held by the turning check over a section and a bar given, with the
// moves given (x the radius, mm). typeEU: the entity's kind (103: a bore, cut from inside);
// diametre: the tool's (a drill's, a boring bar's).
struct Operation1 {
  int typeEU = 110, typoper = 111;
  double bec = 0, diametre = 0;
  double passe = 0, surepXY = 0, surepZ = 0;
  // The tool's body (a boring bar's), its radial gauge and its length out of the holder.
  double diamCorps = 0, jaugeX = 0, longOutil = 0;
  // The tool's maximum depth of cut (its record's ApMaxi) and the operation's radial clearance.
  double apMaxi = 0, gardeAccoste = 0;
  std::vector<nc::MouvementCN> mouvements;
  // The entity's profile (r, z in mm), running towards -z from its first point; none if empty.
  std::vector<std::array<double, 2>> profil;
};

std::vector<std::optional<nc::Penetration>> Controler(std::shared_ptr<const SectionTournee> section, Barre barre,
                                                      const std::vector<Operation1>& ops) {
  gouge::ControleTournage controle([section](const std::string&) { return section; },
      [barre](const ModeleDocument&, const std::string&) -> std::optional<Barre> { return barre; });
  ModeleDocument doc;
  std::vector<std::optional<nc::Penetration>> out;
  controle.DebutProgramme(doc);
  long id = 0;
  for (const auto& o : ops) {
    ++id;
    auto e = std::make_shared<ModeleEntite>();
    e->IDEU = id;
    e->TypeEU = o.typeEU;
    e->NomComposant = "piece-1";
    if (!o.profil.empty()) {
      Marqueur(*e->colProfils, -2, 110, 101);
      for (const auto& [r, z] : o.profil) R(*e->colProfils, 0, r, z);
    }
    doc.Entites->Add(e);
    auto outil = std::make_shared<ModeleOutil>();
    outil->IdOutil = id;
    outil->RayonBec = o.bec;
    outil->Diametre = o.diametre;
    outil->DiamCorps = o.diamCorps;
    outil->JaugeX = o.jaugeX;
    outil->LongOutil = o.longOutil;
    outil->ApMaxi = o.apMaxi;
    doc.Outils->Add(outil);
    ModeleOperation op;
    op.IDEU = id;
    op.NumOutil = id;
    op.Typoper = o.typoper;
    op.Passe = o.passe;
    op.SurepXY = o.surepXY;
    op.SurepZ = o.surepZ;
    op.GardeAccoste = o.gardeAccoste;
    out.push_back(controle.Controler(doc, op, o.mouvements));
  }
  return out;
}

}  // namespace

// A finishing insert of nose radius 0.4 on a rod Ø40 at its front face (z 0), a 45° cone out to
// Ø60 at z -10, then Ø60 to z -40. Along the cone its program point may stand inside the outline
// by up to 0.01 + 0.42 × 0.4 = 0.178, where the nose touches the slope: a feed parallel to the
// cone from z -3 to -7, d inside it (r + z = 20 - d √2), is let through at 0.15 and 0.17 and
// refused at 0.185 and 0.25, at that depth. A straight feed along the axis or square to it has no
// such allowance, the nose reaching the tip's diameter or face all along: 0.15 under the Ø60
// (r 29.85, z -20 to -30) and 0.15 behind the front face (z -0.15, r 10 to 5) are refused, as is a
// rapid 0.15 inside the cone.
TEST(ControleTournage, TheNoseAllowanceHoldsAtItsBound) {
  const SectionTournee::Contour rod = {{0, 0}, {20, 0}, {30, -10}, {30, -40}, {0, -40}};
  const Barre barre{32, 1, -60};
  struct Cas {
    const char* nom;
    double dedans;
    bool rapide, refuse;
    nc::MouvementCN m;
  };
  auto cone = [](double d, bool rapide) {
    const double k = d * std::sqrt(2.0);
    return Mvt(rapide, 23 - k, -3, 27 - k, -7);
  };
  for (const Cas& k : {Cas{"cone", 0.15, false, false, cone(0.15, false)},
                       Cas{"cone", 0.17, false, false, cone(0.17, false)},
                       Cas{"cone", 0.185, false, true, cone(0.185, false)},
                       Cas{"cone", 0.25, false, true, cone(0.25, false)},
                       Cas{"cone rapid", 0.15, true, true, cone(0.15, true)},
                       Cas{"along the axis", 0.15, false, true, Mvt(false, 29.85, -20, 29.85, -30)},
                       Cas{"across the axis", 0.15, false, true, Mvt(false, 10, -0.15, 5, -0.15)}}) {
    SCOPED_TRACE(std::string(k.nom) + " " + std::to_string(k.dedans));
    // The bar first turned down to the outline (a turning of its own, so that a rapid meets only
    // the part and the finishing takes no more of the bar than the nose's allowance).
    Operation1 ebauche;
    ebauche.typoper = 101;
    ebauche.bec = 0.4;
    ebauche.mouvements = {Mvt(false, 20, 1, 20, 0), Mvt(false, 20, 0, 30, -10), Mvt(false, 30, -10, 30, -45)};
    Operation1 op;
    op.bec = 0.4;
    op.mouvements = {k.m};
    const auto p =
        Controler(std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{rod}}),
                  barre, {ebauche, op});
    EXPECT_FALSE(p[0]);
    ASSERT_EQ(p[1].has_value(), k.refuse);
    if (const auto& p1 = p[1]) {
      const auto& p = p1;
      EXPECT_EQ(p->mouvement, 0u);
      EXPECT_FALSE(p->matiere);
      EXPECT_NEAR(p->profondeur, k.dedans, 1e-9);
    }
  }
}

// A tube (bore Ø20, outside Ø60, z 0 to -40; an Open CASCADE solid) from a solid Ø64 bar: the bore drilled Ø18 through,
// then bored to Ø20 (a finishing's 1 mm). After the drill, the boring bar going out at rapid along
// the axis inside the drilled hole (r 7.5) is let through; its approach along the axis at r 9.5,
// through the skin between the drill's r 9 and the bore's r 10 that nothing has cut yet, is
// refused as stock 0.5 deep. Once bored to r 10, the same rapid at r 9.5 is let through.
TEST(ControleTournage, ABoreDrilledThenBoredUnderTheCheck) {
  // The tube as a solid, cut through its axis by the check.
  TopoDS_Shape solide =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.040), gp_Dir(0, 0, 1)), 0.030, 0.040).Shape();
  solide = BRepAlgoAPI_Cut(solide, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.041), gp_Dir(0, 0, 1)), 0.010, 0.042)
                                       .Shape())
               .Shape();
  const auto tube = SectionTournee::DepuisSolide(solide, {});
  ASSERT_TRUE(tube);
  const Barre barre{32, 1, -60};
  Operation1 foret;
  foret.typeEU = 103;
  foret.typoper = 140;
  foret.diametre = 18;
  foret.mouvements = {Mvt(true, 0, 10, 0, 3), Mvt(false, 0, 3, 0, -45), Mvt(true, 0, -45, 0, 10)};
  Operation1 sortie;
  sortie.typeEU = 103;
  sortie.typoper = 111;
  sortie.mouvements = {Mvt(true, 0, 10, 7.5, 2), Mvt(true, 7.5, 2, 7.5, -30), Mvt(true, 7.5, -30, 7.5, 5)};
  Operation1 peau = sortie;
  peau.mouvements = {Mvt(true, 0, 10, 9.5, 2), Mvt(true, 9.5, 2, 9.5, -30)};
  Operation1 alesage = sortie;
  alesage.mouvements = {Mvt(true, 0, 10, 10, 2), Mvt(false, 10, 2, 10, -42), Mvt(false, 10, -42, 9, -42),
                        Mvt(true, 9, -42, 9, 5)};
  {
    const auto p = Controler(tube, barre, {foret, sortie});
    EXPECT_FALSE(p[0]);
    EXPECT_FALSE(p[1]);
  }
  {
    const auto p = Controler(tube, barre, {foret, peau});
    EXPECT_FALSE(p[0]);
    ASSERT_TRUE(p[1]);
    EXPECT_EQ(p[1]->mouvement, 1u);
    EXPECT_TRUE(p[1]->matiere);
    EXPECT_NEAR(p[1]->profondeur, 0.5, 1e-9);
  }
  {
    const auto p = Controler(tube, barre, {foret, alesage, peau});
    for (const auto& x : p) EXPECT_FALSE(x);
  }
}

// A roughing of the rim added by hand, its stock outline at the rim's own Ø415 (G0 X415 Z2, a
// radial clearance of 1 over a profile ending 1 under it) on the Ø419 bar: its passes (2 deep,
// from r 205.5) leave a ring of bar 2 thick (209.5 - 207.5) above them that the finishing would
// take in one cut: refused, saying where it starts and what to do. Started clear of the bar
// (r 210.5: G0 X421) the same passes are coded, and the finishing after them.
TEST(ControleTournage, ARoughingAddedByHandThatStartsUnderTheBarsSkinIsRefused) {
  for (const double depart : {207.5, 210.5}) {
    SCOPED_TRACE(depart);
    auto doc = Poulies();
    // The rim alone: its roughing, then its finishing.
    doc->Operations->Remove(2);
    doc->Entites->Remove(2);
    auto ebauche = Operation(3, 1, 1);
    ebauche->Typoper = 110;
    ebauche->NomOper = "EBAUCHE";
    auto& e = *ebauche->colTrajet;
    Marqueur(e, -5, 0, 0);
    R(e, 0, depart, 2);
    for (double r = depart - 2; r > 207.5 + 0.3; r -= 2) {
      Marqueur(e, -2, 0, 0);
      R(e, 0, r, 2);
      R(e, 0, r, -61);
      Marqueur(e, -5, 0, 0);
      R(e, 0, r, -61);
      R(e, 0, depart, 2);
    }
    for (const auto& op : doc->Operations->raw()) op->OrdreOutil += 1;
    // The rim's profile, which the roughing's cycle names.
    auto& profil = *doc->Entites->Item(1)->colProfils;
    R(profil, 0, 207.5, 0);
    R(profil, 0, 207.5, -60);
    doc->Entites->Item(1)->colIDOper->Add(3.0);
    doc->Operations->Add(ebauche);
    const Code c = Coder(doc, 209.5);
    if (depart > 209.5) {
      for (const auto& b : c.boites) ADD_FAILURE() << b.title << ": " << b.text;
      EXPECT_FALSE(c.blocs.empty());
      continue;
    }
    EXPECT_TRUE(c.blocs.empty());
    ASSERT_FALSE(c.boites.empty());
    EXPECT_EQ(c.boites[0].text.rfind("OPERATION JANTE EBAUCHE NON CODEE\r\nEBAUCHE COMMENCEE SOUS LA SURFACE DE LA BARRE\r\n"
                                     "Bloc : ", 0),
              0u)
        << c.boites[0].text;
    EXPECT_NE(c.boites[0].text.find("Profondeur : 2.000 mm\r\nPosition : X 415 Z 2\r\n"), std::string::npos)
        << c.boites[0].text;
  }
}

// Two roughings of the rim added by hand, each a cycle down to the rim's Ø415 (its profile, no
// allowance): the first started clear of the Ø419 bar (G0 X421 Z2) turns it down to Ø415; the
// second starts at Ø415 (G0 X415 Z2), under the whole bar's skin (a ring 209.5 - 207.5 = 2 thick)
// but not under what the first left of it (207.5 - 207.5 = 0): coded, both of them, and the
// finishing after them.
TEST(ControleTournage, ASecondRoughingIsMeasuredAgainstTheBarTheFirstLeft) {
  auto doc = Poulies();
  doc->Operations->Remove(2);
  doc->Entites->Remove(2);
  for (const auto& op : doc->Operations->raw()) op->OrdreOutil += 2;
  auto& profil = *doc->Entites->Item(1)->colProfils;
  R(profil, 0, 207.5, 0);
  R(profil, 0, 207.5, -60);
  for (const auto& [id, depart] : {std::pair{3L, 210.5}, std::pair{4L, 207.5}}) {
    auto ebauche = Operation(id, 1, static_cast<int>(id) - 2);
    ebauche->Typoper = 110;
    ebauche->NomOper = "EBAUCHE";
    auto& e = *ebauche->colTrajet;
    Marqueur(e, -5, 0, 0);
    R(e, 0, depart, 2);
    doc->Entites->Item(1)->colIDOper->Add(static_cast<double>(id));
    doc->Operations->Add(ebauche);
  }
  const Code c = Coder(doc, 209.5);
  for (const auto& b : c.boites) ADD_FAILURE() << b.title << ": " << b.text;
  std::vector<std::string> departs;
  for (const auto& l : c.blocs)
    if (l.rfind("G0 X4", 0) == 0 && l.find(" Z2") != std::string::npos) departs.push_back(l);
  EXPECT_EQ(departs, (std::vector<std::string>{"G0 X421 Z2", "G0 X415 Z2"}));
  EXPECT_NE(std::find(c.blocs.begin(), c.blocs.end(), "(OPERATION JANTE FINITION)"), c.blocs.end());
}

// After a tool change the program writes every axis again, but the turret indexes where the
// operation before left the tool (out at its safety X430 Z10) and the next rapid starts there: a
// second tool facing behind the bar, sent straight at rapid to X200 Z-75, crosses the rim on its
// way (at Z0 it is at r 215 - 115 × 10/85 = 201.5, inside the rim's 177.5 to 207.5) and is
// refused; sent to X450 Z-75 (outside the rim all the way) it is coded.
TEST(ControleTournage, TheRapidAfterAToolChangeStartsWhereTheToolWasLeft) {
  for (const bool parDehors : {false, true}) {
    SCOPED_TRACE(parDehors);
    auto doc = Poulies();
    doc->Operations->Remove(2);
    doc->Entites->Remove(2);
    const auto& premier = *doc->Outils->Item(1);
    auto outil = std::make_shared<ModeleOutil>();
    outil->NumPhase = 1;
    outil->Vc = premier.Vc;
    outil->Fz = premier.Fz;
    outil->FreqMax = premier.FreqMax;
    outil->VcConstante = premier.VcConstante;
    outil->RayonBec = premier.RayonBec;
    outil->Designation = "OUTIL DE DOS";
    outil->IdOutil = 2;
    outil->NumOutil = 2;
    outil->NumOrdre = 2;
    outil->NumPot = 2;
    outil->Cor1 = 2;
    doc->Outils->Add(outil);
    auto arriere = Operation(2, 1, 1);
    arriere->NumOutil = 2;
    arriere->Cor1 = 2;
    arriere->NomOper = "ARRIERE";
    arriere->Typoper = 102;
    auto& b = *arriere->colTrajet;
    Marqueur(b, -2, 0, 0);
    R(b, 0, parDehors ? 225 : 100, -75);
    R(b, 0, 215, -75);
    doc->Entites->Item(1)->colIDOper->Add(2.0);
    doc->Operations->Add(arriere);
    const Code c = Coder(doc);
    std::string programme;
    for (const auto& l : c.blocs) programme += l + "\n";
    SCOPED_TRACE(programme);
    if (parDehors) {
      for (const auto& x : c.boites) ADD_FAILURE() << x.text;
      EXPECT_FALSE(c.blocs.empty());
      continue;
    }
    ASSERT_FALSE(c.boites.empty());
    EXPECT_EQ(c.boites[0].text.rfind("OPERATION JANTE ARRIERE NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA PIECE\r\nBloc : N240 G0 X200 Z-75\r\n", 0), 0u)
        << c.boites[0].text;
  }
}

// The insert's edges held against the part, worked by hand. An outside cone falling 45° towards
// the chuck, from Ø40 at Z-20 to Ø20 at Z-30: a D insert (55°) on a Kr 93° holder trails its back
// edge 32° over the axis behind its tip, under the cone; at the cone's foot its end (11 from the
// tip) lies 11 sin 13° = 2.474 inside. A V insert (35°) on the same holder trails it at 52°,
// clear of it, as a C insert's edges are clear along a cylinder. A bore Ø30 whose taper beyond
// its neck widens to Ø40 at Z-50 (atan 1/8 = 7.125° over the axis): a C insert (80°) on a Kr 95°
// boring bar trails its back edge 5° towards the axis; its end (9 from the tip) stands 9 sin
// 2.125° = 0.334 into the taper. Each is as deep wherever the whole edge lies along the slope.
// At the cone's foot even a C insert's back edge (5°) is under the cone: along the Ø20 it is
// clear only 12 beyond it.
TEST(ControleTournage, TheInsertsEdgesAreHeldAgainstThePart) {
  const SectionTournee arbre({{{{0, 0}, {20, 0}, {20, -20}, {10, -30}, {10, -50}, {0, -50}}}});
  const SectionTournee douille({{{{15, 0}, {50, 0}, {50, -50}, {20, -50}, {15, -10}}}});
  struct Cas {
    const char* nom;
    const SectionTournee* section;
    const char* plaquette;
    double pointe, kr, taille;
    bool exterieur;
    nc::MouvementCN m;
    double profondeur;  // 0: clear
    int arete;
  };
  const Cas cas[] = {
      {"D55 down the cone", &arbre, "D", 55, 93, 11, true, Mvt(false, 20, -20, 10, -30), 11 * std::sin(13 * std::numbers::pi / 180), 2},
      {"V35 down the cone", &arbre, "V", 35, 93, 16, true, Mvt(false, 20, -20, 10, -30), 0, 0},
      {"C80 along the cylinder", &arbre, "C", 80, 95, 12, true, Mvt(false, 10, -42.5, 10, -50), 0, 0},
      {"C80 at the cone's foot", &arbre, "C", 80, 95, 12, true, Mvt(false, 10, -30, 10, -50), 12 * std::sin(40 * std::numbers::pi / 180), 2},
      {"C80 up the shoulder", &arbre, "C", 80, 95, 12, true, Mvt(false, 10, -50, 25, -50), 0, 0},
      {"boring bar along the neck", &douille, "C", 80, 95, 9, false, Mvt(false, 15, 1, 15, -10), 0, 0},
      {"boring bar down the taper", &douille, "C", 80, 95, 9, false, Mvt(false, 15, -10, 20, -50), 9 * std::sin(std::atan(1.0 / 8) - 5 * std::numbers::pi / 180), 2},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    ModeleOutil o;
    o.TypePlaquette = c.plaquette;
    o.AnglePointe = c.pointe;
    o.Kr = c.kr;
    o.DimPlaquette = c.taille;
    o.RayonBec = 0.4;
    const auto forme = nc::FormeDe(o);
    ASSERT_TRUE(forme.connue);
    const auto p = gouge::AretesDansLaPiece(*c.section, c.m, forme, c.exterieur, 0.01 + 0.42 * 0.4);
    if (c.profondeur == 0) {
      EXPECT_FALSE(p) << p->profondeur << " at " << p->x << " " << p->z;
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->profondeur, c.profondeur, 2e-3);
    EXPECT_EQ(p->arete, c.arete);
    EXPECT_TRUE(p->place);
    // Where the tip stood: on the move.
    EXPECT_NEAR((p->x - c.m.x0) * (c.m.z1 - c.m.z0) - (p->z - c.m.z0) * (c.m.x1 - c.m.x0), 0, 1e-6);
  }
  // A grooving tool has no such edges: its tip alone is held.
  ModeleOutil g;
  g.SousFamilOutil = "GR";
  g.AnglePointe = 55;
  g.Kr = 93;
  EXPECT_FALSE(nc::FormeDe(g).connue);
}

// A small shaft (a Ø1.9 pin, Ø3, a Ø4 collar, a Ø5 head 2.5 long to Z-24.1) in a Ø6 bar whose
// face is 1 in front of the pin's: faced, then turned from the pin to the Ø4/Ø5 shoulder and
// out up it. The head is left at the bar's Ø6, from the shoulder at Z-21.6 to the part's back:
// said so. Finished over the head too, nothing is said; nor of a program that only plunges a
// groove's tool down to the Ø3 (it turns no profile: the rest is left to other operations).
TEST(ControleTournage, ADiameterLeftAtTheBarsIsSaid) {
  const SectionTournee::Contour arbre = {{0, 0},    {0.95, 0},  {0.95, -3}, {1.5, -3},  {1.5, -17.1},
                                         {2, -17.1}, {2, -21.6}, {2.5, -21.6}, {2.5, -24.1}, {0, -24.1}};
  auto doc = DocumentProfil("petitarbre-1");
  auto op = Operation(1, 1, 1);
  op->NomEU = "ARBRE";
  std::vector<nc::MouvementCN> face = {Mvt(true, 4, 1.5, 4, 0), Mvt(false, 4, 0, 0, 0), Mvt(true, 0, 0, 0, 0.5),
                                       Mvt(true, 0, 0.5, 0.95, 0.5)};
  std::vector<nc::MouvementCN> profil = {Mvt(false, 0.95, 0.5, 0.95, -3), Mvt(false, 0.95, -3, 1.5, -3),
                                         Mvt(false, 1.5, -3, 1.5, -17.1), Mvt(false, 1.5, -17.1, 2, -17.1),
                                         Mvt(false, 2, -17.1, 2, -21.6),   Mvt(false, 2, -21.6, 2.5, -21.6)};
  const std::vector<nc::MouvementCN> sortie = {Mvt(false, 2.5, -21.6, 7.5, -21.6)};
  const std::vector<nc::MouvementCN> tete = {Mvt(false, 2.5, -21.6, 2.5, -24.6), Mvt(false, 2.5, -24.6, 7.5, -24.6)};
  enum Cas { SansTete, AvecTete, RienDehors };
  for (const Cas cas : {SansTete, AvecTete, RienDehors}) {
    SCOPED_TRACE(cas);
    gouge::ControleTournage c(
        [&](const std::string&) {
          return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{arbre}});
        },
        [](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
          Barre b;
          b.rayon = 3;
          b.zAvant = 1;
          b.zArriere = -30;
          return b;
        });
    c.DebutProgramme(*doc);
    std::vector<nc::MouvementCN> m;
    if (cas != RienDehors) {
      m = face;
      m.insert(m.end(), profil.begin(), profil.end());
      m.insert(m.end(), (cas == AvecTete ? tete : sortie).begin(), (cas == AvecTete ? tete : sortie).end());
    } else {
      m = {Mvt(true, 4, 5, 4, -10), Mvt(false, 4, -10, 1.5, -10), Mvt(false, 1.5, -10, 4, -10)};
    }
    // Turned from the bar in passes of 3 at most (none takes more than 2.05, along the pin).
    op->Typoper = cas == RienDehors ? 123 : 110;
    op->Passe = 3;
    ASSERT_FALSE(c.Controler(*doc, *op, m));
    const auto l = c.BarreLaissee(*doc);
    if (cas != SansTete) {
      EXPECT_TRUE(l.empty()) << l.size();
      continue;
    }
    ASSERT_EQ(l.size(), 1u);
    EXPECT_TRUE(l[0].diametre);
    EXPECT_NEAR(l[0].z0, -21.6, 1e-6);
    EXPECT_NEAR(l[0].z1, -24.1, 1e-6);
    EXPECT_NEAR(l[0].rayonPiece, 2.5, 1e-9);
    EXPECT_NEAR(l[0].rayonBarre, 3, 1e-9);
  }
}

// A stepped shaft in a Ø72 bar whose face is the part's (Z0), turned only along its front Ø60 to
// Z-10: behind it the bar stands whole over a Ø69 collar (Z-10 to Z-20), then over a Ø40 journal
// (Z-20 to Z-40) and a Ø50 end (Z-40 to Z-45, the back). Each diameter is said as its own
// stretch, from shoulder to shoulder: Ø69 over 10, Ø40 over 20 (16 mm of bar on its radius, not
// the 1.5 of the collar's), Ø50 over 5; the journal and the end lie behind the Ø69, which nothing
// behind rises to again: out of reach from this end.
TEST(ControleTournage, EachDiameterLeftAtTheBarsIsSaidFromShoulderToShoulder) {
  const SectionTournee::Contour arbre = {{0, 0},    {30, 0},    {30, -10}, {34.5, -10}, {34.5, -20}, {20, -20},
                                         {20, -40}, {25, -40}, {25, -45}, {0, -45}};
  auto doc = DocumentProfil("arbre-1");
  gouge::ControleTournage c(
      [&](const std::string&) {
        return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{arbre}});
      },
      [](const ModeleDocument&, const std::string&) -> std::optional<Barre> { return Barre{36, 0, -50}; });
  c.DebutProgramme(*doc);
  auto op = Operation(1, 1, 1);
  op->NomEU = "ARBRE";
  op->Typoper = 110;
  op->Passe = 7;
  const std::vector<nc::MouvementCN> m = {Mvt(true, 37, 1, 30, 1), Mvt(false, 30, 1, 30, -10),
                                          Mvt(false, 30, -10, 37, -10)};
  ASSERT_FALSE(c.Controler(*doc, *op, m));
  const auto l = c.BarreLaissee(*doc);
  struct Attendu {
    double z0, z1, rayon;
    bool horsDAtteinte;
  };
  const Attendu attendus[] = {{-10, -20, 34.5, false}, {-20, -40, 20, true}, {-40, -45, 25, true}};
  ASSERT_EQ(l.size(), std::size(attendus));
  for (size_t k = 0; k < l.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(l[k].diametre);
    EXPECT_NEAR(l[k].z0, attendus[k].z0, 1e-6);
    EXPECT_NEAR(l[k].z1, attendus[k].z1, 1e-6);
    EXPECT_NEAR(l[k].rayonPiece, attendus[k].rayon, 1e-9);
    EXPECT_NEAR(l[k].rayonBarre, 36, 1e-9);
    EXPECT_EQ(l[k].horsDAtteinte, attendus[k].horsDAtteinte);
    if (attendus[k].horsDAtteinte) EXPECT_NEAR(l[k].rayonDevant, 34.5, 1e-9);
  }
}

// A front face whose inner edge and drill differ in radius, never faced: the outside turned down
// in front of it to the face's outer edge (the bar's face at Z1), then a tool brought along the
// axis to Z0 or beyond. What stands in front of the face is the bar over both the face's inner
// edge and what the drill took out; the face is said left only where that is more than 0.2 mm
// (mm, by hand):
// - a cup Ø20 whose front bore is Ø19.8, 3 deep, drilled Ø4 to Z-2: 10 - max(9.9, 2) = 0.1, left
//   to the bore (measured from the drill's 2, it would be 8);
// - the same with a Ø19 bore: 10 - 9.5 = 0.5, said, 1 mm in front of the face;
// - a pin Ø8.2 with a Ø4 centre hole 3 deep, a Ø8 tool brought to Z0: 4.1 - max(2, 4) = 0.1, the
//   tool took it (measured from the hole's 2, it would be 2.1);
// - the same in a Ø9 pin: 4.5 - 4 = 0.5, said.
TEST(ControleTournage, AFrontFaceInFrontOfABoreOrADrillIsMeasuredFromTheLargerOfThem) {
  struct Cas {
    const char* nom;
    SectionTournee::Contour section;
    double barre, dehors, foret, zForet;
    bool dit;
  };
  auto coupe = [](double dehors, double trou) {
    return SectionTournee::Contour{{trou, 0}, {dehors, 0}, {dehors, -20}, {0, -20}, {0, -3}, {trou, -3}};
  };
  const Cas cas[] = {
      {"Ø19.8 bore in a Ø20, drilled Ø4", coupe(10, 9.9), 12, 10, 4, -2, false},
      {"Ø19 bore in a Ø20, drilled Ø4", coupe(10, 9.5), 12, 10, 4, -2, true},
      {"Ø4 hole in a Ø8.2 pin, Ø8 to the face", coupe(4.1, 2), 6, 4.1, 8, 0, false},
      {"Ø4 hole in a Ø9 pin, Ø8 to the face", coupe(4.5, 2), 6, 4.5, 8, 0, true},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto doc = std::make_shared<ModeleDocument>();
    doc->NumPhaseCour = 1;
    const long typesEU[] = {110, 120};
    for (long id : {1, 2}) {
      auto o = std::make_shared<ModeleOutil>();
      o->IdOutil = id;
      o->NumPhase = 1;
      o->Diametre = id == 2 ? k.foret : 0;
      doc->Outils->Add(o);
      auto e = std::make_shared<ModeleEntite>();
      e->IDEU = id;
      e->TypeEU = typesEU[id - 1];
      e->NomComposant = "coupe-1";
      doc->Entites->Add(e);
    }
    gouge::ControleTournage c(
        [&](const std::string&) {
          return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{k.section}});
        },
        [&](const ModeleDocument&, const std::string&) -> std::optional<Barre> { return Barre{k.barre, 1, -30}; });
    c.DebutProgramme(*doc);
    auto tournage = Operation(1, 1, 1);
    tournage->Typoper = 110;
    tournage->Passe = 3;
    const std::vector<nc::MouvementCN> dehors = {Mvt(true, k.barre + 1, 2, k.dehors, 2),
                                                 Mvt(false, k.dehors, 2, k.dehors, -20),
                                                 Mvt(false, k.dehors, -20, k.barre + 1, -20)};
    ASSERT_FALSE(c.Controler(*doc, *tournage, dehors));
    auto percage = Operation(2, 2, 2);
    percage->Typoper = 140;
    percage->NumOutil = 2;
    const std::vector<nc::MouvementCN> axe = {Mvt(true, 0, 5, 0, 2), Mvt(false, 0, 2, 0, k.zForet),
                                              Mvt(true, 0, k.zForet, 0, 5)};
    ASSERT_FALSE(c.Controler(*doc, *percage, axe));
    const auto l = c.BarreLaissee(*doc);
    if (!k.dit) {
      EXPECT_TRUE(l.empty()) << l.size() << " stretches, the first from Z" << l[0].z0 << " to Z" << l[0].z1;
      continue;
    }
    ASSERT_EQ(l.size(), 1u);
    EXPECT_FALSE(l[0].diametre);
    EXPECT_NEAR(l[0].z0, 1, 1e-9);
    EXPECT_NEAR(l[0].z1, 0, 1e-9);
    EXPECT_NEAR(l[0].rayonBarre, k.dehors, 1e-9);
  }
}

// A roughing cycle's contour reaches its start from the cycle's start point (r 21, Z3, in front
// of the Ø32 bar) by a straight feed to 2 in front of it. Part by hand, from the chuck's end of a
// pin: Ø30 from Z0 to Z-20, a shoulder down to Ø24, a cone to Ø18 at Z-30, Ø18 to Z-45.
// - The cone picked alone (start r 12 at Z-20): the feed to (12, -18) goes through the Ø30;
//   deepest where 3/7 of the way below r 15 meets the shoulder's distance, 3(-11 - z)/7 = z + 20,
//   z -17.3, 2.7 deep (the turning sweep's 2.689 on the pin). The check says the start lies behind the Ø30, which rises at Z-20.
//   Nothing behind the cone reaches Ø30 again: the Ø30 is the part's highest from the cone back,
//   and its back face is out of reach from the front: the advice is the other end.
// - The same cone with a Ø32 collar behind the Ø18: widening to the Ø30 works (the cycle takes
//   the cone and the Ø18 as a groove before the collar).
// - The same start behind a Ø20 (lower): the feed passes over it; a feed into the Ø18 (0.5 under
//   it, 0.5 deep) is refused as a cut into the part, not for the start.
// - The profile from the front face: nothing in front of it.
TEST(ControleTournage, ARoughingThatStartsBehindAHigherStretchOfThePartSaysWhatToWiden) {
  const Barre barre{16, 1, -60};
  const SectionTournee::Contour haute = {{0, 0}, {15, 0}, {15, -20}, {12, -20}, {9, -30}, {9, -45}, {0, -45}};
  const SectionTournee::Contour basse = {{0, 0}, {10, 0}, {10, -20}, {12, -20}, {9, -30}, {9, -45}, {0, -45}};
  const SectionTournee::Contour collet = {{0, 0},   {15, 0},   {15, -20}, {12, -20}, {9, -30},
                                          {9, -45}, {16, -45}, {16, -55}, {0, -55}};
  const std::vector<std::array<double, 2>> cone = {{12, -20}, {9, -30}};
  const std::vector<std::array<double, 2>> entier = {{0, 0}, {15, 0}, {15, -20}, {12, -20}, {9, -30}};
  const std::vector<nc::MouvementCN> cycle = {Mvt(true, 30, 10, 21, 3), Mvt(false, 21, 3, 12, -18),
                                              Mvt(false, 12, -18, 12, -20), Mvt(false, 12, -20, 9, -30)};
  const nc::MouvementCN dansLeD18 = Mvt(false, 8.5, -32, 8.5, -40);
  struct Cas {
    const char* nom;
    const SectionTournee::Contour* section;
    std::vector<std::array<double, 2>> profil;
    std::vector<nc::MouvementCN> mouvements;
    std::size_t mouvement;
    double profondeur;
    bool devant, autreBout;
  };
  const Cas cas[] = {
      {"cone behind the Ø30", &haute, cone, cycle, 1, 2.7, true, true},
      {"cone behind the Ø30, a Ø32 collar behind", &collet, cone, cycle, 1, 2.7, true, false},
      {"cone behind a Ø20", &basse, cone, {cycle[0], cycle[1], cycle[2], cycle[3], dansLeD18}, 4, 0.5, false, false},
      {"from the front face", &haute, entier, {Mvt(true, 30, 10, 17, 3), Mvt(false, 17, 3, 17, -20), dansLeD18}, 2,
       0.5, false, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Operation1 op;
    op.typoper = 110;
    op.bec = 0.4;
    op.mouvements = c.mouvements;
    op.profil = c.profil;
    const auto p = Controler(std::make_shared<const SectionTournee>(
                                 std::vector<std::vector<SectionTournee::Contour>>{{*c.section}}),
                             barre, {op})[0];
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, c.mouvement);
    EXPECT_FALSE(p->matiere);
    // The check follows a move by points 0.05 apart: a sharp deepest point is found within 0.02.
    EXPECT_NEAR(p->profondeur, c.profondeur, 0.02);
    EXPECT_EQ(p->devant, c.devant);
    EXPECT_EQ(p->autreBout, c.autreBout);
    if (!c.devant) continue;
    EXPECT_NEAR(p->rDepart, 12, 1e-9);
    EXPECT_NEAR(p->zDepart, -20, 1e-9);
    EXPECT_NEAR(p->rDevant, 15, 1e-9);
    EXPECT_NEAR(p->zDevant, -20, 1e-6);
  }
}

// A Ø4 hole 4 deep at the back of a solid Ø24 shaft 50 long (its front at Z0), drilled from the
// front: the drill goes at rapid along the axis to 2 in front of the hole (Z-44) through the part
// and the bar behind it (to Z-51 here), its cycle to Z-51.202. The hole opens on the chuck's
// side: the check says so. The same hole at the front (mouth at Z0) drilled from 1 in front of
// the bar's face dips its rapid into the bar: refused, the hole not said to be the chuck's.
TEST(ControleTournage, AHoleOpeningOnTheChucksSideIsSaid) {
  const Barre barre{13, 1, -51};
  const SectionTournee::Contour derriere = {{0, 0}, {12, 0}, {12, -50}, {2, -50}, {2, -46}, {0, -44.8}};
  const SectionTournee::Contour devant = {{0, -5.2}, {2, -4}, {2, 0}, {12, 0}, {12, -50}, {0, -50}};
  struct Cas {
    const char* nom;
    const SectionTournee::Contour* section;
    std::vector<nc::MouvementCN> mouvements;
    bool mandrin;
  };
  const Cas cas[] = {
      {"at the back", &derriere,
       {Mvt(true, 0, 10, 0, -44), Mvt(false, 0, -44, 0, -51.202), Mvt(true, 0, -51.202, 0, 10)}, true},
      {"at the front", &devant, {Mvt(true, 0, 10, 0, -0.5), Mvt(false, 0, -0.5, 0, -5.2), Mvt(true, 0, -5.2, 0, 10)},
       false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Operation1 foret;
    foret.typeEU = 103;
    foret.typoper = 140;
    foret.diametre = 4;
    foret.mouvements = c.mouvements;
    const auto p = Controler(std::make_shared<const SectionTournee>(
                                 std::vector<std::vector<SectionTournee::Contour>>{{*c.section}}),
                             barre, {foret})[0];
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 0u);
    EXPECT_EQ(p->trouMandrin, c.mandrin);
  }
}

// A roughing cycle's contour is run by the control shifted by the cycle's allowances (dx on the
// radius, dz along the axis), never as written. A shaft Ø40 from its front face (z 0) to a Ø50
// collar at z -60; the contour written along Ø39.68 (r 19.84, 0.16 under the Ø40) down to z
// -60.05 (0.05 into the collar's face), then up it to r 26. Worked by hand:
// - held as written: 0.16 under the Ø40, deepest at the contour's corner, √(0.16² + 0.05²) from
//   the Ø40's corner (20, -60): 0.1676;
// - shifted 0.3 and 0.1: clear all along;
// - shifted 0.3 with no axial allowance (a pocketed contour): its corner 0.05 into the collar;
// - shifted 0.1 and 0.1: 0.06 under the Ø40, refused at that depth.
TEST(ControleTournage, ARoughingCyclesContourIsHeldShiftedByItsAllowances) {
  const auto section = std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{
      {{{0, 0}, {20, 0}, {20, -60}, {25, -60}, {25, -80}, {0, -80}}}});
  const Barre barre{26, 1, -90};
  auto contour = [](double dx, double dz) {
    std::vector<nc::MouvementCN> m = {Mvt(true, 30, 5, 27, 2), Mvt(false, 27, 2, 19.84, 2, "N150 X39.68"),
                                      Mvt(false, 19.84, 2, 19.84, -60.05, "N160 Z-60.05"),
                                      Mvt(false, 19.84, -60.05, 26, -60.05, "N170 X52"),
                                      Mvt(true, 26, -60.05, 30, -60.05), Mvt(true, 30, -60.05, 30, 5)};
    for (std::size_t i = 1; i <= 3; ++i) {
      m[i].contourCycle = true;
      m[i].decalageX = dx, m[i].decalageZ = dz;
    }
    return m;
  };
  struct Cas {
    const char* nom;
    double dx, dz;
    double profondeur;  // 0: clear
  };
  const Cas cas[] = {
      {"as written", 0, 0, std::hypot(0.16, 0.05)},
      {"U0.6 W0.1", 0.3, 0.1, 0},
      {"U0.6 W0", 0.3, 0, 0.05},
      {"U0.2 W0.1", 0.1, 0.1, 0.06},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Operation1 op;
    op.typoper = 110;
    op.mouvements = contour(c.dx, c.dz);
    const auto p = Controler(section, barre, {op})[0];
    if (c.profondeur == 0) {
      EXPECT_FALSE(p) << p->mouvement << " " << p->profondeur;
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 2u);
    EXPECT_FALSE(p->matiere);
    EXPECT_NEAR(p->profondeur, c.profondeur, 1e-6);
  }
  // Not a cycle's contour: the same blocks are cut as written.
  Operation1 op;
  op.typoper = 110;
  op.mouvements = contour(0.3, 0.1);
  for (auto& m : op.mouvements) m.contourCycle = false;
  const auto p = Controler(section, barre, {op})[0];
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->profondeur, std::hypot(0.16, 0.05), 1e-6);
}

// Feeds held against the bar still standing, worked by hand on a shaft of our own: Ø30 from its
// front face (Z0) to Z-20, a shoulder up to Ø45, Ø45 to Z-50, from a Ø46 bar whose face is at Z1
// (the bar's own allowance over the part: 0.5 on the radius, 1 on the face).
// - A finishing alone down the Ø30 (r 15 from Z3): under the Ø46 it takes 23 - 15 = 8 on the
//   radius, first so from Z-7 on (in front of it the bar's face is 1 - z away): refused there at
//   8, for 1 + 0.1 admitted (no roughing before it: the bar's own allowance).
// - The same after a roughing of the Ø30 in passes of 2 (r 21, 19, 17, then 15.3 leaving 0.3 on
//   the radius and 0.1 on the shoulder's face, to Z-19.9): the roughing takes 2 at most, the
//   finishing 0.3 along the Ø30 and the face's 0.1 at the shoulder: both coded.
// - A roughing of depth of cut 2 whose single pass at r 18 takes 5 (from Z-4 on): refused at 5.
// Each pass is fed in from over the bar in front of its face.
// - A roughing cycle's contour (the control's own passes take it down, from a start clear of the
//   bar): not held, though written along r 15.3 under the whole bar.
TEST(ControleTournage, AFeedTakingMoreOfTheBarThanItsOperationMayIsRefused) {
  const auto arbre = std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{
      {{{0, 0}, {15, 0}, {15, -20}, {22.5, -20}, {22.5, -50}, {0, -50}}}});
  const Barre barre{23, 1, -60};
  auto passe = [](double r, double zFin) {
    return std::vector<nc::MouvementCN>{Mvt(true, 25, 5, 25, 3), Mvt(false, 25, 3, r, 3), Mvt(false, r, 3, r, zFin),
                                        Mvt(true, r, zFin, 25, zFin), Mvt(true, 25, zFin, 25, 5)};
  };
  Operation1 finition;
  finition.mouvements = {Mvt(true, 25, 3, 15, 3), Mvt(false, 15, 3, 15, -20), Mvt(false, 15, -20, 22.5, -20),
                         Mvt(false, 22.5, -20, 22.5, -50), Mvt(false, 22.5, -50, 25, -50)};
  Operation1 ebauche;
  ebauche.typoper = 110;
  ebauche.passe = 2;
  ebauche.surepXY = 0.3;
  ebauche.surepZ = 0.1;
  for (double r : {21.0, 19.0, 17.0, 15.3})
    for (const auto& m : passe(r, -19.9)) ebauche.mouvements.push_back(m);
  Operation1 tropProfonde = ebauche;
  tropProfonde.mouvements = passe(18, -19.9);
  Operation1 cycle = ebauche;
  cycle.mouvements = {Mvt(true, 30, 10, 25, 3), Mvt(false, 25, 3, 15, 2), Mvt(false, 15, 2, 15, -20),
                      Mvt(false, 15, -20, 22.5, -20), Mvt(false, 22.5, -20, 25, -20), Mvt(true, 25, -20, 30, 10)};
  for (std::size_t i = 1; i <= 4; ++i) {
    cycle.mouvements[i].contourCycle = true;
    cycle.mouvements[i].decalageX = 0.3, cycle.mouvements[i].decalageZ = 0.1;
  }
  struct Cas {
    const char* nom;
    std::vector<Operation1> ops;
    std::size_t refusee;  // the operation refused (ops.size(): none)
    std::size_t mouvement;
    double profondeur, admise, z;
  };
  const Cas cas[] = {
      {"finishing alone", {finition}, 0, 1, 8, 1.1, -7},
      {"roughed, then finished", {ebauche, finition}, 2, 0, 0, 0, 0},
      {"a pass deeper than its depth of cut", {tropProfonde}, 0, 2, 5, 2.1, -4},
      {"a roughing cycle's contour", {cycle}, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto p = Controler(arbre, barre, c.ops);
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (i != c.refusee) {
        EXPECT_FALSE(p[i]) << i << ": " << p[i]->profondeur << " at " << p[i]->x << " " << p[i]->z;
        continue;
      }
      ASSERT_TRUE(p[i]);
      EXPECT_TRUE(p[i]->prise);
      EXPECT_EQ(p[i]->mouvement, c.mouvement);
      EXPECT_NEAR(p[i]->profondeur, c.profondeur, 1e-6);
      EXPECT_NEAR(p[i]->admise, c.admise, 1e-9);
      // The feed is followed by points 0.05 apart: where it first takes that much, within one.
      EXPECT_NEAR(p[i]->z, c.z, 0.05 + 1e-9);
    }
  }
}

// A roughing added by hand as its cycle was coded on a pulley's rim (Ø415, 60 long, from a Ø419
// bar whose face is at Z1): started at G0 X415 Z2, its contour down along Ø413 and out to the
// stock outline at X417. The cycle's passes run from its start down: the ring of bar over them
// is (419 - 415) / 2 = 2 on the radius, whatever the contour's end reaches (not 1, from X417).
TEST(ControleTournage, TheRingOverARoughingCycleIsMeasuredFromItsStart) {
  const auto poulie = std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{
      {{{100, 0}, {207.5, 0}, {207.5, -60}, {100, -60}}}});
  Operation1 ebauche;
  ebauche.typoper = 110;
  ebauche.passe = 2;
  ebauche.mouvements = {Mvt(true, 215, 10, 207.5, 2, "N110 G0 X415 Z2"), Mvt(false, 207.5, 2, 206.5, 2),
                        Mvt(false, 206.5, 2, 206.5, -60), Mvt(false, 206.5, -60, 208.5, -60),
                        Mvt(true, 208.5, -60, 215, 10)};
  for (std::size_t i = 1; i <= 3; ++i) {
    ebauche.mouvements[i].contourCycle = true;
    ebauche.mouvements[i].decalageX = 0.3;
  }
  const auto p = Controler(poulie, Barre{209.5, 1, -70}, {ebauche})[0];
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->anneau);
  EXPECT_EQ(p->mouvement, 0u);
  EXPECT_NEAR(p->profondeur, 2, 1e-9);
  EXPECT_NEAR(p->x, 207.5, 1e-9);
  EXPECT_NEAR(p->z, 2, 1e-9);
}

// A boring bar's body held in the bore, worked by hand: a Ø16 body whose insert's tip stands 11
// off its axis (the radial gauge), 150 out of its holder. It reaches |r - 11| + 8 from the lathe's
// axis, r the tip's radius.
// - A bush bored Ø30 from its face (Z0) to Z-20, then Ø40 to Z-50 behind that neck: the Ø40
//   finished along r 20 from Z-22 to Z-48: the body reaches 9 + 8 = 17 from the axis, in the
//   Ø30 neck in front of the tip (r 15) by 2; the neck itself bored along r 15: 4 + 8 = 12, clear.
// - A bore Ø16 (r 8): the tip at r 8 puts the body's axis 3 past the lathe's, its far side at 11:
//   3 into the wall across the bore. In a Ø20 (r 10): 1 + 8 = 9, clear.
// - The same tool with no body given (DiamCorps 0): nothing held.
TEST(ControleTournage, ABoringBarsBodyIsHeldInTheBore) {
  const SectionTournee douille({{{{15, 0}, {40, 0}, {40, -50}, {20, -50}, {20, -20}, {15, -20}}}});
  const SectionTournee d16({{{{8, 0}, {40, 0}, {40, -30}, {8, -30}}}});
  const SectionTournee d20({{{{10, 0}, {40, 0}, {40, -30}, {10, -30}}}});
  ModeleOutil barre;
  barre.DiamCorps = 16;
  barre.JaugeX = 11;
  barre.LongOutil = 150;
  const gouge::CorpsOutil corps = gouge::CorpsDe(barre);
  ASSERT_TRUE(corps.connu);
  EXPECT_EQ(corps.deport, 11);
  EXPECT_EQ(corps.fin, 150);
  struct Cas {
    const char* nom;
    const SectionTournee* section;
    nc::MouvementCN m;
    double profondeur;  // 0: clear
    double rParoi;
  };
  const Cas cas[] = {
      {"the Ø40 behind the neck", &douille, Mvt(false, 20, -22, 20, -48), 2, 15},
      {"the neck", &douille, Mvt(false, 15, 1, 15, -18), 0, 0},
      {"a Ø16 bore", &d16, Mvt(false, 8, 1, 8, -25), 3, 8},
      {"a Ø20 bore", &d20, Mvt(false, 10, 1, 10, -25), 0, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto p = gouge::CorpsDansLaPiece(*c.section, c.m, corps, 0.01);
    if (c.profondeur == 0) {
      EXPECT_FALSE(p) << p->profondeur << " at " << p->x << " " << p->z;
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->corps);
    EXPECT_NEAR(p->profondeur, c.profondeur, 1e-9);
    EXPECT_NEAR(p->rParoi, c.rParoi, 1e-9);
    EXPECT_EQ(p->diamCorps, 16);
  }
  barre.DiamCorps = 0;
  EXPECT_FALSE(gouge::CorpsDe(barre).connu);
  // Through the check: in at rapid along r 14 (the body reaching 11, inside the neck), the feed
  // out to r 20 behind the neck refused, once the tip passes r 18 (the body then past r 15).
  Operation1 op;
  op.typeEU = 103;
  op.diamCorps = 16, op.jaugeX = 11, op.longOutil = 150;
  op.mouvements = {Mvt(true, 0, 10, 0, 2), Mvt(true, 0, 2, 14, 2), Mvt(true, 14, 2, 14, -22),
                   Mvt(false, 14, -22, 20, -22), Mvt(false, 20, -22, 20, -48)};
  const auto section = std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{
      {{{15, 0}, {40, 0}, {40, -50}, {20, -50}, {20, -20}, {15, -20}}}});
  const auto p = Controler(section, Barre{0, 0, 0}, {op})[0];
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->corps);
  EXPECT_EQ(p->mouvement, 3u);
}

// The pulley's recess finished with nothing roughing it first: its finishing goes down the
// recess's outer wall (r 177.5) from in front of the bar's face (Z1) to the floor at Z-10, taking
// the bar in front of it, 1 - (-10) = 11 deep by the floor, where a finishing takes the bar's own
// allowance over the part (1: the Ø417 over the Ø415; 1 on the face) up to 1, and 0.1 more: refused,
// naming the block, what it takes and what to do.
TEST(ControleTournage, AFinishingThroughBarNothingRoughedIsRefusedSayingWhatToDo) {
  const Code c = Coder(Poulies());
  EXPECT_TRUE(c.blocs.empty());
  ASSERT_FALSE(c.boites.empty());
  EXPECT_EQ(c.boites[0].text,
            "OPERATION CREUSURE FINITION NON CODEE\r\nFINITION DANS LA BARRE NON EBAUCHEE\r\nBloc : N240 G1 Z-10 F0.2\r\n"
            "Profondeur : 11.000 mm\r\nPosition : X 355 Z -10\r\nLa finition prend la barre sur 11.000 mm en une passe, "
            "pour 1.100 mm admis (la surépaisseur laissée par l'ébauche, ou sans ébauche celle de la barre jusqu'à 1 mm) : "
            "ébaucher ce profil avant de le finir (ajouter une ébauche à l'entité, ou sélectionner le profil de la pièce)\r\nAucun programme n'est "
            "écrit : le codage s'est arrêté là, et aucune opération de la phase n'est codée");
}

// The pulley's Ø80 bore finished with a boring bar of body Ø50 whose tip stands 60 off the
// body's axis: in the bore (tip at r 40) the body's axis stands 20 past the lathe's, its far side
// 20 + 25 = 45 from the axis, 5 into the bore's wall across it, from the first point where the
// tip is inside the part (its body behind it in the bore). Refused, naming what enters, how deep
// and what to do.
TEST(ControleTournage, ABoringBarWhoseBodyStrikesTheBoreIsRefusedSayingWhatToDo) {
  auto doc = Poulies();
  doc->Operations->Remove(2);
  doc->Operations->Remove(1);
  doc->Entites->Item(1)->TypeEU = 103;
  doc->Entites->Remove(2);
  auto& outil = *doc->Outils->Item(1);
  outil.FamilOutil = "TI";
  outil.DiamCorps = 50;
  outil.JaugeX = 60;
  outil.LongOutil = 200;
  auto op = Operation(1, 1, 1);
  op->NomEU = "ALESAGE";
  auto& b = *op->colTrajet;
  Marqueur(b, -2, 0, 0);
  R(b, 0, 40, 2);
  R(b, 0, 40, -60);
  doc->Operations->Add(op);
  const Code c = Coder(doc);
  EXPECT_TRUE(c.blocs.empty());
  ASSERT_FALSE(c.boites.empty());
  const std::string& t = c.boites[0].text;
  EXPECT_EQ(t.rfind("OPERATION ALESAGE FINITION NON CODEE\r\nCORPS DE L'OUTIL DANS LA PIECE\r\nBloc : ", 0), 0u) << t;
  // The move is followed by points 0.25 apart from Z2: the first in the part at Z-0.25, the body
  // held from 0.05 behind it by steps of 0.1: the wall first at Z-0.2.
  EXPECT_NE(t.find("\r\nProfondeur : 5.000 mm\r\nPosition : X 80 Z -0.25\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\r\nLe corps de la barre d'alésage (Ø50) entre dans la paroi de l'alésage (Ø80 en Z-0.2)"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find(") : choisir une barre d'alésage de plus petit diamètre, ou dont la plaquette dépasse davantage du corps"),
            std::string::npos)
      << t;
}

// The same held inside, worked by hand: a tube bored Ø24 (r 12), Ø60 outside, Z0 to Z-40, from
// a solid Ø64 bar (its face at Z1), drilled Ø16 through first (the bar cleared to r 8 inside).
// - The bore finished alone along r 12: it takes 12 - 8 = 4 of the bar, for the bar's own
//   allowance over the part (2 on the radius, 1 on the face) up to a finishing's 1, and 0.1:
//   refused at 4.
// - Roughed first in passes of 2 (r 10, then 11.7 leaving 0.3): each takes 2 and 1.7, the
//   finishing 0.3: all coded.
TEST(ControleTournage, ABoreFinishedThroughBarItsRoughingNeverTookIsRefused) {
  TopoDS_Shape solide =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.040), gp_Dir(0, 0, 1)), 0.030, 0.040).Shape();
  solide = BRepAlgoAPI_Cut(solide, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.041), gp_Dir(0, 0, 1)), 0.012, 0.042)
                                       .Shape())
               .Shape();
  const auto tube = SectionTournee::DepuisSolide(solide, {});
  ASSERT_TRUE(tube);
  const Barre barre{32, 1, -60};
  Operation1 foret;
  foret.typeEU = 103;
  foret.typoper = 140;
  foret.diametre = 16;
  foret.mouvements = {Mvt(true, 0, 10, 0, 3), Mvt(false, 0, 3, 0, -45), Mvt(true, 0, -45, 0, 10)};
  auto passe = [](double r) {
    return std::vector<nc::MouvementCN>{Mvt(true, 0, 10, 7, 3), Mvt(false, 7, 3, r, 3), Mvt(false, r, 3, r, -42),
                                        Mvt(true, r, -42, 7, -42), Mvt(true, 7, -42, 7, 10)};
  };
  Operation1 finition;
  finition.typeEU = 103;
  finition.mouvements = passe(12);
  Operation1 ebauche = finition;
  ebauche.typoper = 110;
  ebauche.passe = 2;
  ebauche.surepXY = 0.3;
  ebauche.mouvements.clear();
  for (double r : {10.0, 11.7})
    for (const auto& m : passe(r)) ebauche.mouvements.push_back(m);
  {
    const auto p = Controler(tube, barre, {foret, finition});
    EXPECT_FALSE(p[0]);
    ASSERT_TRUE(p[1]);
    EXPECT_TRUE(p[1]->prise);
    EXPECT_EQ(p[1]->mouvement, 2u);
    EXPECT_NEAR(p[1]->profondeur, 4, 1e-9);
    EXPECT_NEAR(p[1]->admise, 1.1, 1e-9);
  }
  for (const auto& x : Controler(tube, barre, {foret, ebauche, finition}))
    EXPECT_FALSE(x) << x->mouvement << ": " << x->profondeur << " at " << x->x << " " << x->z;
}

// A bore Ø20 (r 10) through a tube Ø60, z 0 to -40, from a solid Ø64 bar (its face at Z1, its
// back at Z-60), roughed by a cycle of depth of cut 2 leaving 0.3 on the radius (its contour run
// along r 9.7) from its start at r 9.7, as a roughing added by hand starts on its own contour:
// - drilled Ø16 first (the bar opened to r 8): the contour's pass takes 9.7 - 8 = 1.7, under
//   2 + 0.1: coded;
// - drilled Ø4 (r 2): it takes 9.7 - 2 = 7.7 in one pass from the bore as opened: refused, the
//   start and the opened bore named;
// - nothing drilled: the bar is solid all along the contour's run, from the bar's face (Z1) to
//   the contour's end at Z-42 (the bar reaching Z-60), 43 long: refused as a bore in solid bar,
//   the widest it cuts Ø19.4.
TEST(ControleTournage, ABoreRoughingTakesItsDepthOfCutFromTheBoreAsItStands) {
  const auto tube = std::make_shared<const SectionTournee>(
      std::vector<std::vector<SectionTournee::Contour>>{{{{10, 0}, {30, 0}, {30, -40}, {10, -40}}}});
  const Barre barre{32, 1, -60};
  auto foret = [](double d) {
    Operation1 o;
    o.typeEU = 103;
    o.typoper = 140;
    o.diametre = d;
    o.mouvements = {Mvt(true, 0, 10, 0, 3), Mvt(false, 0, 3, 0, -45), Mvt(true, 0, -45, 0, 10)};
    return o;
  };
  Operation1 ebauche;
  ebauche.typeEU = 103;
  ebauche.typoper = 110;
  ebauche.passe = 2;
  ebauche.surepXY = 0.3;
  ebauche.mouvements = {Mvt(true, 9.7, 2, 9.7, 2), Mvt(false, 9.7, 2, 10, 2), Mvt(false, 10, 2, 10, -42)};
  for (size_t k = 1; k < ebauche.mouvements.size(); ++k) {
    ebauche.mouvements[k].contourCycle = true;
    ebauche.mouvements[k].decalageX = -0.3;
  }
  {
    const auto p = Controler(tube, barre, {foret(16), ebauche});
    EXPECT_FALSE(p[0]);
    EXPECT_FALSE(p[1]) << p[1]->profondeur;
  }
  {
    // The same pass under a depth of cut of 1.5 (1.6 admitted): it takes its 1.7, refused there.
    Operation1 fine = ebauche;
    fine.passe = 1.5;
    const auto p = Controler(tube, barre, {foret(16), fine});
    EXPECT_FALSE(p[0]);
    ASSERT_TRUE(p[1]);
    EXPECT_TRUE(p[1]->alesage);
    EXPECT_NEAR(p[1]->profondeur, 1.7, 1e-9);
    EXPECT_NEAR(p[1]->admise, 1.6, 1e-9);
  }
  {
    const auto p = Controler(tube, barre, {foret(4), ebauche});
    EXPECT_FALSE(p[0]);
    ASSERT_TRUE(p[1]);
    EXPECT_TRUE(p[1]->prise);
    EXPECT_TRUE(p[1]->alesage);
    EXPECT_NEAR(p[1]->profondeur, 7.7, 1e-9);
    EXPECT_NEAR(p[1]->admise, 2.1, 1e-9);
    EXPECT_NEAR(p[1]->rDepart, 9.7, 1e-9);
    EXPECT_NEAR(p[1]->rOuvert, 2, 1e-9);
  }
  {
    const auto p = Controler(tube, barre, {ebauche});
    ASSERT_TRUE(p[0]);
    EXPECT_TRUE(p[0]->plein);
    EXPECT_NEAR(p[0]->zPlein0, 1, 1e-9);
    EXPECT_NEAR(p[0]->zPlein1, -42, 1e-9);
    EXPECT_NEAR(p[0]->profondeur, 43, 1e-9);
    EXPECT_NEAR(p[0]->diamAlesage, 19.4, 1e-9);
  }
}

// A pin Ø15 from its head's end, 28 long, in a Ø17 bar whose face is 1 in front of the pin's;
// its back edge rounded R0.5 about (r 7, Z-27.5) down to its back face at Z-28 (the round in 20
// chords). Finished along the Ø15 from in front of the bar to Z-27.5, where the round starts, and
// out at Z-27.5: the round, Z-27.5 to Z-28, stays at the bar's Ø17, 0.5 long at the part's back;
// said with the face left in front (1 mm, Z1 to Z0). The bar's steps (0.05) counted from its back
// at Z-28 put the cut's end on a step's edge; from Z-28.02, the cut at Z-27.5 marks the step from
// Z-27.52, and the stretch is said from there (0.48 long: the step hides the rest). Run down the
// round to the back face, the pass leaves nothing but the face.
TEST(ControleTournage, AStretchLeftAtTheBarsSizeAtThePartsBackIsSaid) {
  SectionTournee::Contour rond = {{0, 0}, {7.5, 0}, {7.5, -27.5}};
  for (int k = 1; k < 20; ++k)
    rond.push_back({7 + 0.5 * std::cos(M_PI / 2 * k / 20), -27.5 - 0.5 * std::sin(M_PI / 2 * k / 20)});
  rond.push_back({7, -28});
  rond.push_back({0, -28});
  auto doc = DocumentProfil("tete-1");
  auto op = Operation(1, 1, 1);
  op->NomEU = "ARBRE";
  op->Typoper = 111;
  struct Cas {
    const char* nom;
    const SectionTournee::Contour* section;
    double zArriereBarre, zFin;  // the bar's back, where the pass ends along the Ø15
    bool jusquAuBout;            // the pass goes on down the round to the back face
    double z0;                   // the stretch said from there to Z-28 (0: none)
  };
  const Cas cas[] = {{"rond", &rond, -28, -27.5, false, -27.5},
                     {"rond, pas décalés", &rond, -28.02, -27.5, false, -27.52},
                     {"rond fini", &rond, -28, -27.5, true, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    gouge::ControleTournage controle(
        [&](const std::string&) {
          return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{*c.section}});
        },
        [&](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
          return Barre{8.5, 1, c.zArriereBarre};
        });
    controle.DebutProgramme(*doc);
    std::vector<nc::MouvementCN> m = {Mvt(true, 12.5, 3, 7.5, 1), Mvt(false, 7.5, 1, 7.5, c.zFin)};
    if (c.jusquAuBout) {
      for (int k = 1; k <= 20; ++k) m.push_back(Mvt(false, m.back().x1, m.back().z1, rond[2 + k][0], rond[2 + k][1]));
    }
    m.push_back(Mvt(false, m.back().x1, m.back().z1, 12.5, m.back().z1));
    ASSERT_FALSE(controle.Controler(*doc, *op, m));
    const auto l = controle.BarreLaissee(*doc);
    ASSERT_EQ(l.size(), c.z0 != 0 ? 2u : 1u);
    EXPECT_FALSE(l[0].diametre);
    EXPECT_NEAR(l[0].z0, 1, 1e-9);
    EXPECT_NEAR(l[0].z1, 0, 1e-9);
    if (c.z0 == 0) continue;
    EXPECT_TRUE(l[1].diametre);
    EXPECT_NEAR(l[1].z0, c.z0, 1e-6);
    EXPECT_NEAR(l[1].z1, -28, 1e-9);
    EXPECT_NEAR(l[1].rayonPiece, 7.5, 1e-3);
    EXPECT_NEAR(l[1].rayonBarre, 8.5, 1e-9);
  }
}

// Before anything is coded, an operation's own moves held as the coding holds them.
// - A bore Ø30 (40 deep in a Ø100 bush, front face at Z0) with a recess Ø36 from Z-10 to Z-16,
//   finished by a boring bar's C insert (80°, Kr 95°, 9 long, nose 0.4) coming from the front:
//   up the recess's front wall its back edge, trailing 5° towards the axis and 175° from its
//   cutting direction, reaches forward into the wall in front of the recess. Deepest with the tip
//   at the wall's top (r 18, Z-10): the edge's point s along it stands at r 18 - 0.08716 s,
//   Z-10 + 0.99619 s, as deep as the nearer of the bore's wall (r 15) and the recess's front wall
//   (Z-10): equal where 3 - 0.08716 s = 0.99619 s, s 2.769, 2.759 deep. Refused on that move,
//   in the coding's words, "NON TRAITEE", with no block (X a diameter: 36).
// - The same bore finished along its Ø30 only, passing the recess: clear of the part, refused in
//   the solid bar until the phase drills it.
// - A profile whose finishing starts behind the bar's back (Z-30, the bar held from Z-25): turned
//   from the chuck's side, whatever the part.
// What depends on the operations before it is left to the coding: a finishing that takes the
// whole bar is not refused here.
TEST(ControleTournage, AnOperationsOwnMovesAreHeldBeforeItIsCoded) {
  const SectionTournee::Contour douille = {{15, 0},   {50, 0},   {50, -40}, {15, -40},
                                           {15, -16}, {18, -16}, {18, -10}, {15, -10}};
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  ModeleOutil outil;
  outil.TypePlaquette = "C";
  outil.AnglePointe = 80;
  outil.Kr = 95;
  outil.DimPlaquette = 9;
  outil.RayonBec = 0.4;
  auto alesage = std::make_shared<ModeleEntite>();
  alesage->IDEU = 1;
  alesage->TypeEU = 103;
  alesage->NomComposant = "douille-1";
  doc->Entites->Add(alesage);
  auto dehors = std::make_shared<ModeleEntite>();
  dehors->IDEU = 2;
  dehors->TypeEU = 110;
  dehors->NomComposant = "douille-1";
  doc->Entites->Add(dehors);
  gouge::ControleTournage c(
      [&](const std::string&) {
        return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{douille}});
      },
      [](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
        Barre b;
        b.rayon = 51;
        b.zAvant = 1;
        b.zArriere = -25;
        return b;
      });
  c.DebutProgramme(*doc);
  auto op = Operation(1, 1, 1);
  op->NomEU = "ALESAGE";
  op->NomOper = "FINITION";
  const std::vector<nc::MouvementCN> chambrage = {Mvt(true, 15, 2, 15, 2), Mvt(false, 15, 2, 15, -10),
                                                  Mvt(false, 15, -10, 18, -10), Mvt(false, 18, -10, 18, -16),
                                                  Mvt(false, 18, -16, 15, -16), Mvt(false, 15, -16, 15, -40)};
  const auto p = c.ControlerTrajet(*doc, *alesage, *op, &outil, chambrage);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mouvement, 2u);
  EXPECT_EQ(p->arete, 2);
  // The edge is followed by points about 0.1 apart: the deepest is found at the one nearest s 2.769.
  EXPECT_NEAR(p->profondeur, 2.759, 0.01);
  EXPECT_NEAR(p->x, 18, 1e-9);
  EXPECT_NEAR(p->z, -10, 1e-9);
  nc::CadreRefusTournage cadre;
  cadre.nonFait = "NON TRAITEE";
  cadre.blocs = false;
  cadre.fx = 2;
  const std::string refus = nc::RefusTournage(*op, chambrage, *p, cadre);
  EXPECT_EQ(refus.rfind("OPERATION ALESAGE FINITION NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nProfondeur : 2.7", 0), 0u)
      << refus;
  EXPECT_NE(refus.find("\r\nL'arête arrière de la plaquette entre dans la pièce"), std::string::npos) << refus;
  EXPECT_EQ(refus.find("Bloc"), std::string::npos) << refus;

  // Along its Ø30 only: clear of the part, but in the solid bar (Ø102, its face at Z1, its back at
  // Z-25) that nothing of the phase opens, 26 long; once the phase drills the bush, clear.
  const std::vector<nc::MouvementCN> alesageSeul = {Mvt(true, 15, 2, 15, 2), Mvt(false, 15, 2, 15, -40)};
  const auto plein = c.ControlerTrajet(*doc, *alesage, *op, &outil, alesageSeul);
  ASSERT_TRUE(plein);
  EXPECT_TRUE(plein->plein);
  EXPECT_NEAR(plein->zPlein0, 1, 1e-9);
  EXPECT_NEAR(plein->zPlein1, -25, 1e-9);
  EXPECT_NEAR(plein->profondeur, 26, 1e-9);
  auto percage = Operation(3, 1, 3);
  percage->Typoper = 140;
  doc->Operations->Add(percage);
  EXPECT_FALSE(c.ControlerTrajet(*doc, *alesage, *op, &outil, alesageSeul));
  doc->Operations->Remove(doc->Operations->Count());

  auto finition = Operation(2, 2, 2);
  const std::vector<nc::MouvementCN> depuisLArriere = {Mvt(true, 60, -30, 50, -30), Mvt(false, 50, -30, 50, 0)};
  const auto m = c.ControlerTrajet(*doc, *dehors, *finition, &outil, depuisLArriere);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->mandrin);
  const std::vector<nc::MouvementCN> barreEntiere = {Mvt(true, 60, 2, 50, 2), Mvt(false, 50, 2, 50, -20)};
  EXPECT_FALSE(c.ControlerTrajet(*doc, *dehors, *finition, &outil, barreEntiere));
}

// The bore of the tube above (r 10, from z 0 to -40) drilled Ø4 (opened to r 2), roughed by a
// cycle of depth of cut 2 leaving 0.3 on the radius: its contour runs along the bore at r 10 and
// ends at its radial clearance g inside it (r 10 - g), its stock outline's top; its first level
// stands a depth of cut out from there, at r 12 - g. With g = 1 that level (r 11) stands beyond the
// bore's mouth (r 10): the roughing starts on its contour instead, at r 9.7, and its first pass
// takes 7.7 for 2.1. Its first level must come to r 2: a clearance of 10 + 2 - 2 = 10, said in the
// refusal; the start, not following the clearance here, would have said 1 + (9.7 - 2) = 8.7,
// which starts the cycle at r 12 - 8.7 = 3.3 and is refused again (3.3 for 2.1). Started with a
// clearance of 10 (at r 2) the first pass takes 2: coded; three tenths short of it (9.7, r 2.3), it
// takes 2.3: refused.
TEST(ControleTournage, ABoreRoughingStartedOutsideTheOpenedBoreIsToldTheClearanceThatStartsItThere) {
  const auto tube = std::make_shared<const SectionTournee>(
      std::vector<std::vector<SectionTournee::Contour>>{{{{10, 0}, {30, 0}, {30, -40}, {10, -40}}}});
  const Barre barre{32, 1, -60};
  Operation1 foret;
  foret.typeEU = 103;
  foret.typoper = 140;
  foret.diametre = 4;
  foret.mouvements = {Mvt(true, 0, 10, 0, 3), Mvt(false, 0, 3, 0, -45), Mvt(true, 0, -45, 0, 10)};
  auto ebauche = [](double garde) {
    Operation1 o;
    o.typeEU = 103;
    o.typoper = 110;
    o.passe = 2;
    o.surepXY = 0.3;
    o.gardeAccoste = garde;
    const double depart = std::min(9.7, 12 - garde);
    o.mouvements = {Mvt(true, depart, 2, depart, 2), Mvt(false, depart, 2, 10, 2), Mvt(false, 10, 2, 10, -40),
                    Mvt(false, 10, -40, 10 - garde, -40)};
    for (size_t k = 1; k < o.mouvements.size(); ++k) {
      o.mouvements[k].contourCycle = true;
      o.mouvements[k].decalageX = -0.3;
    }
    return o;
  };
  const auto p = Controler(tube, barre, {foret, ebauche(1)})[1];
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->alesage);
  EXPECT_NEAR(p->profondeur, 7.7, 1e-9);
  EXPECT_NEAR(p->gardeVoulue, 10, 1e-9);
  ModeleOperation op;
  op.NomEU = "ALESAGE";
  op.NomOper = "EBAUCHE";
  op.Typoper = 110;
  nc::CadreRefusTournage cadre;
  cadre.nonFait = "NON CODEE";
  cadre.blocs = false;
  cadre.fx = 2;
  const std::string refus = nc::RefusTournage(op, ebauche(1).mouvements, *p, cadre);
  EXPECT_NE(refus.find("sa première passe prend la barre sur 7.700 mm pour 2.100 mm admis ; lui donner une garde "
                       "radiale de 10 mm au moins, qui le fasse partir dans le trou, ou ouvrir l'alésage davantage "
                       "avant elle (un perçage plus grand)"),
            std::string::npos)
      << refus;
  struct Cas {
    double garde;
    bool refuse;
    double prise;
  };
  for (const Cas& c : {Cas{8.7, true, 3.3}, Cas{9.7, true, 2.3}, Cas{10, false, 0}}) {
    const auto q = Controler(tube, barre, {foret, ebauche(c.garde)})[1];
    EXPECT_EQ(q.has_value(), c.refuse) << c.garde;
    if (!q) continue;
    EXPECT_NEAR(q->profondeur, c.prise, 1e-9) << c.garde;
    EXPECT_NEAR(q->gardeVoulue, 10, 1e-9) << c.garde;
  }
}

// A shaft Ø40 (r 20) from z 0 to -40, finished alone along its Ø40 from in front of the bar's
// face (z 1) on a bar `sur` over it on the radius: the finishing takes the bar nothing roughed up
// to its tool's maximum depth of cut (ApMaxi) where the tool gives one, else 1, each 0.1 more,
// however much bar stands over the part:
// - 1.5 over, ApMaxi 3: 1.5 for 3.1, coded;
// - 3.2 over, ApMaxi 3: 3.2 for 3.1, refused, the tool's depth named;
// - 1.2 over, no ApMaxi: 1.2 for 1.1, refused, the 1 mm named;
// - 0.8 over, ApMaxi 0.5: 0.8 for 0.6, refused, the tool's 0.5 named (not the 1 mm of a tool
//   that gives none);
// - chamfered 2 x 45° at its front (Ø36 at its face), 1.5 over, ApMaxi 3, the finishing down the
//   face from r 16 and along the chamfer: over the chamfer's corner the bar stands deeper than
//   its 1.5 on the radius, still within the tool's 3: coded.
// At coding and when the operation is accepted alike.
TEST(ControleTournage, AFinishingAloneTakesTheBarUpToItsToolsDepthOfCut) {
  const auto arbre = std::make_shared<const SectionTournee>(
      std::vector<std::vector<SectionTournee::Contour>>{{{{0, 0}, {20, 0}, {20, -40}, {0, -40}}}});
  const auto chanfreine = std::make_shared<const SectionTournee>(
      std::vector<std::vector<SectionTournee::Contour>>{{{{0, 0}, {18, 0}, {20, -2}, {20, -40}, {0, -40}}}});
  struct Cas {
    double sur, apMaxi;
    bool refuse;
    double admise;
    const char* jusqua;
    bool chanfrein = false;
  };
  for (const Cas& c : {Cas{1.5, 3, false, 0, ""},
                       Cas{3.2, 3, true, 3.1, "jusqu'à 3 mm, la profondeur de passe maxi de l'outil) : "},
                       Cas{1.2, 0, true, 1.1, "jusqu'à 1 mm) : "},
                       Cas{0.8, 0.5, true, 0.6, "jusqu'à 0.5 mm, la profondeur de passe maxi de l'outil) : "},
                       Cas{1.5, 3, false, 0, "", true}}) {
    SCOPED_TRACE(std::to_string(c.sur) + (c.chanfrein ? " chamfered" : ""));
    const auto piece = c.chanfrein ? chanfreine : arbre;
    const Barre barre{20 + c.sur, 1, -60};
    Operation1 finition;
    finition.apMaxi = c.apMaxi;
    finition.mouvements = {Mvt(true, 30, 2, 20, 2), Mvt(false, 20, 2, 20, -40)};
    if (c.chanfrein)
      finition.mouvements = {Mvt(true, 30, 3, 16, 3), Mvt(false, 16, 3, 16, 0), Mvt(false, 16, 0, 18, 0),
                             Mvt(false, 18, 0, 20, -2), Mvt(false, 20, -2, 20, -40)};
    const auto p = Controler(piece, barre, {finition})[0];
    ASSERT_EQ(p.has_value(), c.refuse) << (p ? p->profondeur : 0);
    // Accepted in the operation dialog: the same limit.
    auto doc = std::make_shared<ModeleDocument>();
    auto entite = std::make_shared<ModeleEntite>();
    entite->IDEU = 1;
    entite->TypeEU = 110;
    entite->NomComposant = "piece-1";
    doc->Entites->Add(entite);
    ModeleOutil outil;
    outil.ApMaxi = c.apMaxi;
    ModeleOperation op;
    op.IDEU = 1;
    op.Typoper = 111;
    op.NomEU = "ARBRE";
    op.NomOper = "FINITION";
    gouge::ControleTournage controle([piece](const std::string&) { return piece; },
                                     [barre](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
                                       return barre;
                                     });
    controle.DebutProgramme(*doc);
    const auto q = controle.ControlerTrajet(*doc, *entite, op, &outil, finition.mouvements);
    ASSERT_EQ(q.has_value(), c.refuse) << (q ? q->profondeur : 0);
    if (!c.refuse) continue;
    for (const auto* r : {&*p, &*q}) {
      EXPECT_TRUE(r->prise);
      EXPECT_NEAR(r->profondeur, c.sur, 1e-9);
      EXPECT_NEAR(r->admise, c.admise, 1e-9);
      nc::CadreRefusTournage cadre;
      cadre.nonFait = "NON TRAITEE";
      cadre.blocs = false;
      cadre.fx = 2;
      const std::string refus = nc::RefusTournage(op, finition.mouvements, *r, cadre);
      EXPECT_NE(refus.find("FINITION DANS LA BARRE NON EBAUCHEE\r\n"), std::string::npos) << refus;
      EXPECT_NE(refus.find(std::string("sans ébauche celle de la barre ") + c.jusqua), std::string::npos) << refus;
    }
  }
}

// A roughing of a phase that declares no bar for its part: computed without one, it is refused
// when it is accepted, as coding refuses it, where its first cut starts.
TEST(ControleTournage, ARoughingWithoutItsBarIsRefusedWhenItIsAccepted) {
  const auto arbre = std::make_shared<const SectionTournee>(
      std::vector<std::vector<SectionTournee::Contour>>{{{{0, 0}, {20, 0}, {20, -40}, {0, -40}}}});
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto entite = std::make_shared<ModeleEntite>();
  entite->IDEU = 1;
  entite->TypeEU = 110;
  entite->NomComposant = "piece-1";
  doc->Entites->Add(entite);
  ModeleOutil outil;
  ModeleOperation op;
  op.IDEU = 1;
  op.Typoper = 110;
  op.Passe = 2;
  gouge::ControleTournage controle([arbre](const std::string&) { return arbre; },
                                   [](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
                                     return std::nullopt;
                                   });
  controle.DebutProgramme(*doc);
  const std::vector<nc::MouvementCN> passes = {Mvt(true, 30, 2, 21, 2), Mvt(false, 21, 2, 21, -40),
                                               Mvt(true, 21, -40, 30, 2)};
  const auto p = controle.ControlerTrajet(*doc, *entite, op, &outil, passes);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->sansBarre);
  EXPECT_EQ(p->mouvement, 1u);
  EXPECT_NEAR(p->x, 21, 1e-9);
  EXPECT_NEAR(p->z, 2, 1e-9);
  // Coded, as it is: the same refusal, where the same first cut starts.
  controle.DebutProgramme(*doc);
  const auto c = controle.Controler(*doc, op, passes);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->sansBarre);
  EXPECT_EQ(c->mouvement, 1u);
  EXPECT_NEAR(c->x, 21, 1e-9);
  EXPECT_NEAR(c->z, 2, 1e-9);
  // Its finishing is not a roughing: nothing said of the bar.
  op.Typoper = 111;
  EXPECT_FALSE(controle.ControlerTrajet(*doc, *entite, op, &outil, passes));
}
