// Open pockets open on one side: the roughing clears the floor within the tool's reach, keeps
// its allowance on the walls, and says why when it cannot clear anything. The floor swept is
// measured on a raster of the floor and of the tool's discs along the path (floor_coverage.h),
// not by the offsets that built the path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolpath/dispatch.h"
#include "toolpath/tests/floor_coverage.h"
#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

// The moves of the path at height z (metres), in mm, each swept by a disc of radius r (mm):
// lines as they are, arcs as chords of at most 0.2 mm.
std::vector<couverture::Trait> TraitsAuNiveau(const rt::ValueCollection& c, double z, double r) {
  std::vector<couverture::Trait> out;
  const auto recs = Records(c);
  for (size_t i = 0; i + 1 < recs.size(); ++i) {
    const Record& a = recs[i];
    const Record& b = recs[i + 1];
    if (a[0] <= -2 || b[0] <= -2) continue;
    if (std::fabs(a[3] - z) > 1e-9 || std::fabs(b[3] - z) > 1e-9) continue;
    if (a[0] != 1 && a[0] != -1) {
      out.push_back({a[1] * 1000, a[2] * 1000, b[1] * 1000, b[2] * 1000, r});
      continue;
    }
    const double cx = a[5], cy = a[6];
    const double rayon = std::hypot(a[1] - cx, a[2] - cy);
    const double t0 = std::atan2(a[2] - cy, a[1] - cx);
    double balayage = std::atan2(b[2] - cy, b[1] - cx) - t0;
    while (a[0] > 0 && balayage <= 0) balayage += 2 * M_PI;
    while (a[0] < 0 && balayage >= 0) balayage -= 2 * M_PI;
    const int n = std::max(1, static_cast<int>(std::ceil(rayon * std::fabs(balayage) / 0.0002)));
    for (int k = 0; k < n; ++k) {
      const double u0 = t0 + balayage * k / n, u1 = t0 + balayage * (k + 1) / n;
      out.push_back({(cx + rayon * std::cos(u0)) * 1000, (cy + rayon * std::sin(u0)) * 1000,
                     (cx + rayon * std::cos(u1)) * 1000, (cy + rayon * std::sin(u1)) * 1000, r});
    }
  }
  return out;
}

// Winding test of a closed polygon (mm).
bool DansPolygone(const std::vector<std::array<double, 2>>& p, double x, double y) {
  bool dedans = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i][1] > y) != (p[j][1] > y) &&
        x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      dedans = !dedans;
  return dedans;
}

// A pad open on one side: its outline (mm, counter-clockwise), whose last side, from the last
// point back to the first, is the opening. Everything outside the outline on the pocket's side
// of the opening's line is material; beyond that line the tool is free. The opening lies on
// y = 0 and the pad above it.
// Rounded corners are given by their records (`parois`, metres) and approximated by points in
// the outline.
struct Patin {
  const char* nom;
  std::vector<std::array<double, 2>> contour;
  std::vector<Record> parois = {};
};

rt::Values GeometrieDe(const Patin& p, std::vector<Record>& murs) {
  std::vector<Record> parois = p.parois;
  if (parois.empty())
    for (size_t k = 0; k < p.contour.size(); ++k)
      parois.push_back(tc::Line(p.contour[k][0] / 1000, p.contour[k][1] / 1000));
  murs = tc::Profile(4, parois);
  const auto& a = p.contour.back();
  const auto& b = p.contour.front();
  std::vector<Record> all = murs;
  const auto ouv = tc::Profile(5, {tc::Line(a[0] / 1000, a[1] / 1000), tc::Line(b[0] / 1000, b[1] / 1000)});
  all.insert(all.end(), ouv.begin(), ouv.end());
  return tc::Build(all);
}

// A notch w wide and h deep (mm) from x 0, its two back corners rounded r: the outline as
// points (each round by 32 chords) and the walls as records.
std::vector<std::array<double, 2>> Arrondi(double w, double h, double r) {
  std::vector<std::array<double, 2>> c = {{w, 0}};
  for (int k = 0; k <= 32; ++k) {
    const double a = M_PI / 2 * k / 32;
    c.push_back({w - r + r * std::cos(a), h - r + r * std::sin(a)});
  }
  for (int k = 0; k <= 32; ++k) {
    const double a = M_PI / 2 + M_PI / 2 * k / 32;
    c.push_back({r + r * std::cos(a), h - r + r * std::sin(a)});
  }
  c.push_back({0, 0});
  return c;
}
std::vector<Record> ParoisArrondies(double w, double h, double r) {
  const double m = 0.001;
  return {tc::Line(w * m, 0), tc::Arc(1, w * m, (h - r) * m, (w - r) * m, (h - r) * m),
          tc::Line((w - r) * m, h * m), tc::Arc(1, r * m, h * m, r * m, (h - r) * m), tc::Line(0, (h - r) * m),
          tc::Line(0, 0)};
}

std::shared_ptr<ModeleOperation> Ebauche() {
  // The open-pocket template's roughing: Ø12, 0.3 on the walls, step-over 50 %, entered 2 mm
  // beyond the opening, one level.
  auto op = NewOperation(23);
  op->NomOper = "POCHE EBAUCHE";
  op->NomEU = "POCHE OUVERTE";
  op->Profondeur = 6;
  op->GardeZ = 2;
  op->Passe = 0;
  op->Pas = 50;
  op->SurepXY = 0.3;
  op->GardeAccoste = 2;
  op->SensRot = -1;
  return op;
}

couverture::Mesure MesureDuPatin(const Patin& p, const rt::ValueCollection& trajet, double r, double surep,
                                 double pas = 0.1) {
  double x0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& q : p.contour) {
    x0 = std::min(x0, q[0]);
    x1 = std::max(x1, q[0]);
    y1 = std::max(y1, q[1]);
  }
  const double marge = 2 * r + surep + 1;
  return couverture::Mesurer(
      {x0 - marge, -marge, x1 + marge, y1 + marge}, pas,
      [&](double x, double y) { return DansPolygone(p.contour, x, y); },
      [&](double x, double y) { return y > 0 && !DansPolygone(p.contour, x, y); }, r, surep,
      TraitsAuNiveau(trajet, 0, r));
}

}  // namespace

TEST(CouvertureDuSol, HandWorkedSweepsOfANotch) {
  // A notch x 30..50, y 0..37 (740 mm²), open on y 0; a Ø12 leaving 0.3. Centres keep 6.3 from
  // the walls: x 36.3..43.7, y up to 30.7. Reachable: x 30.3..49.7 up to y 30.7 (595.58), the
  // strip x 36.3..43.7 up to 36.7 (44.4) and two quarter discs of 6 at its corners (56.55):
  // 696.53 mm². One pass up the middle, x 40 from y -10 to 30.7, sweeps x 34..46 up to 30.7
  // (368.4) and the half disc above its end (56.55): 424.95, 61.01 % of the reachable floor,
  // 57.43 % of the floor. The pass along the walls at 6.3 sweeps all of it.
  const Patin p{"encoche", {{50, 0}, {50, 37}, {30, 37}, {30, 0}}};
  auto milieu = tc::Build(tc::Profile(0, {tc::Line(0.04, -0.01), tc::Line(0.04, 0.0307)}));
  auto m = MesureDuPatin(p, *milieu, 6, 0.3, 0.05);
  EXPECT_NEAR(m.sol * 0.0025, 740, 1);
  EXPECT_NEAR(m.atteignable * 0.0025, 696.53, 1.5);
  EXPECT_NEAR(m.Fraction(), 0.6101, 0.003);
  EXPECT_NEAR(m.FractionDuSol(), 0.5743, 0.003);
  auto u = tc::Build(tc::Profile(0, {tc::Line(0.0363, -0.01), tc::Line(0.0363, 0.0307), tc::Line(0.0437, 0.0307),
                                     tc::Line(0.0437, -0.01)}));
  EXPECT_GE(MesureDuPatin(p, *u, 6, 0.3, 0.05).Fraction(), 0.999);
  // Nothing at the level: nothing swept.
  EXPECT_EQ(MesureDuPatin(p, *rt::NewValues(), 6, 0.3).balaye, 0);
}

TEST(PocheOuverte, PadsOpenOnOneSideAreClearedWithinTheToolsReach) {
  // Pads of 740 to 750 mm² open on their side y 0, roughed by the template's Ø12 leaving 0.3:
  // the deepest level sweeps 99 % or more of the floor that a Ø12 keeping 0.3 from the walls
  // can reach, and no centre comes nearer than 6.3 to a wall.
  const std::vector<Patin> patins = {
      // 20 wide, 37 deep: one pass along the walls.
      {"encoche", {{50, 0}, {50, 37}, {30, 37}, {30, 0}}},
      // 40 wide, 18.5 deep.
      {"large", {{60, 0}, {60, 18.5}, {20, 18.5}, {20, 0}}},
      // An L: 35 wide at the opening, 15 deep, with a leg 15 wide rising to 30 on its left.
      {"equerre", {{35, 0}, {35, 15}, {15, 15}, {15, 30}, {0, 30}, {0, 0}}},
      // Walls leaning out behind a 20 mm opening, 36 at the back, 26 deep.
      {"evasee", {{40, 0}, {48, 26}, {12, 26}, {20, 0}}},
      // A wide and deep pad, 30 x 40: passes nested from the walls.
      {"profonde", {{30, 0}, {30, 40}, {0, 40}, {0, 0}}},
      // 24 wide, 31 deep, its back corners rounded R3 (tighter than the tool).
      {"conges", Arrondi(24, 31, 3), ParoisArrondies(24, 31, 3)},
      // 30 wide, 25 deep, its back corners rounded R10 (wider than the tool).
      {"larges conges", Arrondi(30, 25, 10), ParoisArrondies(30, 25, 10)},
  };
  for (const Patin& p : patins) {
    SCOPED_TRACE(p.nom);
    std::vector<Record> murs;
    auto g = GeometrieDe(p, murs);
    auto op = Ebauche();
    auto out = std::make_shared<ModeleOutil>();
    out->Diametre = 12;
    rt::MsgBoxRecorder boxes;
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(op->Typoper, 23);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Join(tc::CheckStructure(*op->colTrajet)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op->colTrajet, *tc::Build(murs), 0.0063, 1)), "");
    const auto m = MesureDuPatin(p, *op->colTrajet, 6, 0.3);
    EXPECT_GE(m.Fraction(), 0.99) << m.balaye << " of " << m.atteignable << " cells (floor " << m.sol << ")";
  }
}

TEST(PocheOuverte, ANotchNarrowerThanTheToolSaysWhyThroughTheDispatch) {
  // A notch 10 wide for the Ø12: nothing of the pocket takes the tool. The operation fails
  // naming itself, its entity and its reason; the caller receives that reason.
  const Patin p{"etroite", {{40, 0}, {40, 30}, {30, 30}, {30, 0}}};
  std::vector<Record> murs;
  auto g = GeometrieDe(p, murs);
  auto op = Ebauche();
  auto out = std::make_shared<ModeleOutil>();
  out->Diametre = 12;
  rt::MsgBoxRecorder boxes;
  ClassTraj t;
  std::string motif;
  CalculerTrajet(t, *op, g, *out, 12, {}, &motif);
  EXPECT_NE(op->Etat, 0);
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_EQ(motif, boxes.Last().text);
  EXPECT_NE(motif, "");
  // Some box of the computation names the operation and its entity.
  bool nomme = false;
  for (const auto& b : boxes.calls) nomme = nomme || b.title == "ARDEL  : POCHE EBAUCHE POCHE OUVERTE";
  EXPECT_TRUE(nomme) << boxes.Last().title << ": " << boxes.Last().text;
}

TEST(PocheOuverte, APadOpenAllRoundABossIsClearedOffTheBoss) {
  // A pad 108 x 64 running into a boss R152.4 about (0, 0): its floor x from the boss's side
  // to 228.5 mm, y -32..32; its only wall the boss's side, an arc bulging into the pad, its
  // three other sides open. The Ø12 leaving 0.3 on the boss sweeps 99 % or more of the floor it
  // can reach, and no centre comes nearer than 6.3 to the boss (once, every pass was offset
  // into the boss, and nothing was left: "TRAJECTOIRE D'EBAUCHE VIDE").
  const double R = 152.4, x0 = std::sqrt(R * R - 32 * 32), m = 0.001;
  const std::vector<Record> murs =
      tc::Profile(4, {tc::Arc(-1, x0 * m, 0.032, 0, 0), tc::Arc(-1, R * m, 0, 0, 0), tc::Line(x0 * m, -0.032)});
  std::vector<Record> all = murs;
  const auto ouv = tc::Profile(
      5, {tc::Line(x0 * m, -0.032), tc::Line(0.2285, -0.032), tc::Line(0.2285, 0.032), tc::Line(x0 * m, 0.032)});
  all.insert(all.end(), ouv.begin(), ouv.end());
  auto g = tc::Build(all);
  auto op = Ebauche();
  auto out = std::make_shared<ModeleOutil>();
  out->Diametre = 12;
  rt::MsgBoxRecorder boxes;
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(Join(tc::CheckStructure(*op->colTrajet)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op->colTrajet, *tc::Build(murs), 0.0063, 1)), "");
  const auto mesure = couverture::Mesurer(
      {140, -50, 240, 50}, 0.1,
      [&](double x, double y) { return std::hypot(x, y) > R && x < 228.5 && std::fabs(y) < 32; },
      [&](double x, double y) { return std::hypot(x, y) <= R; }, 6, 0.3, TraitsAuNiveau(*op->colTrajet, 0, 6));
  EXPECT_GE(mesure.Fraction(), 0.99) << mesure.balaye << " of " << mesure.atteignable << " cells (floor " << mesure.sol
                                     << ")";
}

TEST(PocheOuverte, AFloorWhoseOutlineIsOpeningsOnlyIsCleared) {
  // A floor 100 x 60 with a square island 20 x 20 in its middle (x 40..60, y 20..40), its outline
  // given as two openings only, its bottom edge (y 0) and its top edge (y 60): the stretches
  // between them, x 0 and x 100, are walls the recognition does not keep (a round at their foot)
  // and are left out of the geometry. The outside calculator cannot chain two openings with
  // nothing between them; the clearing by offsets takes the openings joined where those walls
  // stand. Once it failed on an index out of range ("Poche à Ouvertures Multiples / L'indice
  // n'appartient pas à la sélection") and the island alone was contoured. The Ø12 leaving 0.3
  // sweeps 99 % or more of the floor it can reach, and no centre comes nearer than 6.3 to the
  // island or to the walls left out.
  const double m = 0.001;
  std::vector<Record> all = tc::Profile(5, {tc::Line(0, 0), tc::Line(0.1, 0)});
  for (const auto& p : {tc::Profile(5, {tc::Line(0.1, 0.06), tc::Line(0, 0.06)}),
                        tc::Profile(2, {tc::Line(40 * m, 20 * m), tc::Line(40 * m, 40 * m), tc::Line(60 * m, 40 * m),
                                        tc::Line(60 * m, 20 * m), tc::Line(40 * m, 20 * m)})})
    all.insert(all.end(), p.begin(), p.end());
  const auto murs = tc::Build(tc::Profile(2, {tc::Line(40 * m, 20 * m), tc::Line(40 * m, 40 * m), tc::Line(60 * m, 40 * m),
                                              tc::Line(60 * m, 20 * m), tc::Line(40 * m, 20 * m)}));
  const auto cotes = tc::Build(tc::Profile(4, {tc::Line(0, -0.05), tc::Line(0, 0.11)}));
  const auto cotes2 = tc::Build(tc::Profile(4, {tc::Line(0.1, -0.05), tc::Line(0.1, 0.11)}));
  auto g = tc::Build(all);
  auto op = Ebauche();
  auto out = std::make_shared<ModeleOutil>();
  out->Diametre = 12;
  rt::MsgBoxRecorder boxes;
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  EXPECT_EQ(op->Typoper, Ebauche()->Typoper);  // cleared, not replaced by a contour of the island
  EXPECT_EQ(Join(tc::CheckStructure(*op->colTrajet)), "");
  for (const auto* w : {&murs, &cotes, &cotes2}) EXPECT_EQ(Join(tc::CheckNoGouge(*op->colTrajet, **w, 0.0063, 1)), "");
  auto ilot = [](double x, double y) { return x >= 40 && x <= 60 && y >= 20 && y <= 40; };
  const auto mesure = couverture::Mesurer(
      {-20, -20, 120, 80}, 0.1, [&](double x, double y) { return x > 0 && x < 100 && y > 0 && y < 60 && !ilot(x, y); },
      [&](double x, double y) { return x <= 0 || x >= 100 || ilot(x, y); }, 6, 0.3, TraitsAuNiveau(*op->colTrajet, 0, 6));
  EXPECT_GE(mesure.Fraction(), 0.99) << mesure.balaye << " of " << mesure.atteignable << " cells (floor " << mesure.sol
                                     << ")";
}

TEST(PocheOuverte, AFloorOpenAllRoundOnOpeningsJoinedAcrossItsCornersIsCleared) {
  // An octagonal floor, x 0..100, y 0..60, its corners cut 10 x 10 at 45°, with a square island
  // 20 x 20 in its middle (x 40..60, y 20..40), open all round: its outline comes as its eight
  // sides, each 1 mm short of its ends (the corners between them, where a blend falling away
  // was written as a spline, left out), joined straight. The boundary, each side pushed out by
  // the Ø12's radius and its 2 mm approach, 8 mm, turns 45° at each corner: its join there keeps
  // 8 cos 22.5° = 7.39 mm from the sides' ends, more than the 6.3 at which the rings run inside
  // it, so every ring keeps 1.7 mm beyond the sides and meets none. Once none was kept, the
  // roughing replaced by a contour of the island ("TRAJECTOIRE D'EBAUCHE VIDE"). The Ø12 leaving
  // 0.3 sweeps 99 % or more of the floor, keeps 6.3 from the island and nowhere runs farther than
  // 8 mm beyond the sides.
  const double m = 0.001;
  const std::vector<std::array<double, 2>> oct = {{10, 0}, {90, 0}, {100, 10}, {100, 50}, {90, 60}, {10, 60}, {0, 50}, {0, 10}};
  std::vector<Record> all;
  for (size_t k = 0; k < oct.size(); ++k) {
    const auto& a = oct[k];
    const auto& b = oct[(k + 1) % oct.size()];
    const double l = std::hypot(b[0] - a[0], b[1] - a[1]), ux = (b[0] - a[0]) / l, uy = (b[1] - a[1]) / l;
    const auto p = tc::Profile(5, {tc::Line((a[0] + ux) * m, (a[1] + uy) * m), tc::Line((b[0] - ux) * m, (b[1] - uy) * m)});
    all.insert(all.end(), p.begin(), p.end());
  }
  const auto ile = tc::Profile(2, {tc::Line(40 * m, 20 * m), tc::Line(40 * m, 40 * m), tc::Line(60 * m, 40 * m),
                                   tc::Line(60 * m, 20 * m), tc::Line(40 * m, 20 * m)});
  all.insert(all.end(), ile.begin(), ile.end());
  const auto murs = tc::Build(ile);
  auto g = tc::Build(all);
  auto op = Ebauche();
  auto out = std::make_shared<ModeleOutil>();
  out->Diametre = 12;
  rt::MsgBoxRecorder boxes;
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  EXPECT_EQ(op->Typoper, Ebauche()->Typoper);
  EXPECT_EQ(Join(tc::CheckStructure(*op->colTrajet)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op->colTrajet, *murs, 0.0063, 1)), "");
  auto dansOct = [&](double x, double y) { return DansPolygone(oct, x, y); };
  // Nothing of the clearing runs farther out than the 8 mm a pass is entered from.
  auto horsDe = [&](double x, double y) {
    double d = 1e9;
    for (size_t k = 0; k < oct.size(); ++k) {
      const auto& a = oct[k];
      const auto& b = oct[(k + 1) % oct.size()];
      const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
      d = std::min(d, std::fabs((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / l);
    }
    return dansOct(x, y) ? 0.0 : d;
  };
  double loin = 0;
  for (const auto& r : Records(*op->colTrajet))
    if (r[0] > -2) loin = std::max(loin, horsDe(r[1] / m, r[2] / m));
  EXPECT_LE(loin, 8 + 1e-6);
  auto ilot = [](double x, double y) { return x >= 40 && x <= 60 && y >= 20 && y <= 40; };
  const auto mesure = couverture::Mesurer(
      {-20, -20, 120, 80}, 0.1, [&](double x, double y) { return dansOct(x, y) && !ilot(x, y); },
      [&](double x, double y) { return ilot(x, y); }, 6, 0.3, TraitsAuNiveau(*op->colTrajet, 0, 6));
  EXPECT_GE(mesure.Fraction(), 0.99) << mesure.balaye << " of " << mesure.atteignable << " cells (floor " << mesure.sol
                                     << ")";
}
