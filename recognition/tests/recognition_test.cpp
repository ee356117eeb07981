// The recognisers on a real B-rep: the block placed in an assembly by a quarter turn about Z
// plus (0.5, 0.2, 0.1); results checked in the general frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace forme;
using formetest::Bloc;
using formetest::Gen;

namespace {

constexpr double kPi = 3.14159265358979;
const double c45 = std::sqrt(0.5);

class Reco : public ::testing::Test {
protected:
  formetest::TempDir dir;
  rt::MsgBoxRecorder boxes;
  std::string Boxes() const {
    std::string s;
    for (const auto& b : boxes.calls) s += b.text + " | ";
    return s;
  }
};

void ExpectXY(const ClassRfPoint& p, double x, double y, const char* quoi = "") {
  EXPECT_NEAR(p.x, x, 1e-9) << quoi;
  EXPECT_NEAR(p.y, y, 1e-9) << quoi;
}

// Walls linked in a ring: each names the next, whose start is its end.
void ExpectRing(const ColFaces& c, long first, long n) {
  for (long k = 0; k < n; ++k) {
    const auto& a = *c.Item(first + k);
    const auto& b = *c.Item(first + (k + 1) % n);
    EXPECT_EQ(a.FaceSuiv, b.nomface) << "wall " << k;
    EXPECT_EQ(b.FacePrec, a.nomface) << "wall " << k;
    EXPECT_NEAR(a.ptmax->x, b.ptmin->x, 1e-9) << "wall " << k;
    EXPECT_NEAR(a.ptmax->y, b.ptmin->y, 1e-9) << "wall " << k;
  }
}

// ---- bottoms -------------------------------------------------------------------------------

TEST_F(Reco, PocketAByItsBottom) {
  formetest::Scene s(dir);
  auto& g = Global();
  auto fond = s.Pick(0.03, 0.07, 0.02);
  ASSERT_EQ(fond->typeFace, 10);
  EXPECT_EQ(AnalyseFond(fond, s.part, 1), 3) << Boxes();
  EXPECT_NEAR(g.ZFond, 0.12, 1e-12);
  ASSERT_EQ(g.colFond.Count(), 10);
  EXPECT_EQ(g.colFond.Item(1), fond);
  EXPECT_EQ(fond->profil, -1);
  // Outer loop: 4 lines and 4 arcs of radius 0.005, counter-clockwise from above, each
  // starting where the last ends.
  int arcs = 0;
  const auto premier = g.colFond.Item(2)->idProfil;
  for (long i = 2; i <= 9; ++i) {
    const auto& e = *g.colFond.Item(i);
    const auto& next = *g.colFond.Item(i == 9 ? 2 : i + 1);
    EXPECT_EQ(e.nomface, fond->nomface);
    EXPECT_EQ(e.typeFace, 10);
    EXPECT_EQ(e.profil, 1);
    EXPECT_EQ(e.idProfil, premier);
    EXPECT_NEAR(e.ptmin->z, 0.12, 1e-12);
    EXPECT_NEAR(e.zmin, 0.12, 1e-12);
    ExpectXY(*e.ptmax, next.ptmin->x, next.ptmin->y);
    if (e.r1 > 0) {
      ++arcs;
      EXPECT_NEAR(e.r1, 0.005, 1e-12);
      EXPECT_EQ(e.concave, 1);
      EXPECT_NEAR(e.ptmin->Distance(*e.ptc), 0.005, 1e-9);
    }
    // Counter-clockwise about the pocket's centre (general frame).
    const auto c = Gen(0.05, 0.08, 0);
    const double cross = (e.ptmin->x - c[0]) * (e.ptmax->y - c[1]) - (e.ptmin->y - c[1]) * (e.ptmax->x - c[0]);
    EXPECT_GT(cross, 0);
  }
  EXPECT_EQ(arcs, 4);
  // The island: a circle of its own profile.
  const auto& ile = *g.colFond.Item(10);
  EXPECT_EQ(ile.profil, 2);
  EXPECT_NE(ile.idProfil, premier);
  EXPECT_NEAR(ile.r1, 0.005, 1e-12);
  ExpectXY(*ile.ptc, Gen(0.05, 0.08, 0)[0], Gen(0.05, 0.08, 0)[1]);
  // The walls: the ring of eight, then the island wall.
  ASSERT_EQ(g.colParois.Count(), 9);
  ExpectRing(g.colParois, 1, 8);
  for (long i = 1; i <= 8; ++i) {
    EXPECT_NEAR(g.colParois.Item(i)->zmin, 0.12, 1e-12);
    EXPECT_NEAR(g.colParois.Item(i)->zmax, 0.13, 1e-12);
    EXPECT_EQ(g.colParois.Item(i)->Etat, 1);
  }
  EXPECT_EQ(g.colParois.Item(9)->typeFace, 20);
  EXPECT_NEAR(g.colParois.Item(9)->zmax, 0.125, 1e-12);
  EXPECT_EQ(g.colRaccords.Count(), 0);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(Reco, SlotAndTop) {
  formetest::Scene s(dir);
  EXPECT_EQ(AnalyseFond(s.Pick(0.1, 0.06, 0.02), s.part, 1), 4);
  auto& g = Global();
  EXPECT_EQ(g.colParois.Count(), 2);  // the two sides of the slot, not linked
  EXPECT_EQ(g.colParois.Item(1)->FaceSuiv, "");
  formetest::NouvelleSelection(s.comp->GetXform());
  EXPECT_EQ(AnalyseFond(s.Pick(0.15, 0.11, 0.03), s.part, 1), 5);
  EXPECT_NEAR(g.ZFond, 0.13, 1e-12);
  EXPECT_EQ(g.colParois.Count(), 0);
  EXPECT_EQ(g.colParoisFond.Count(), 0);
  for (long i = 2; i <= g.colFond.Count(); ++i) EXPECT_EQ(g.colFond.Item(i)->profil, 3);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(Reco, PocketBByItsBottom) {
  formetest::Scene s(dir);
  auto& g = Global();
  EXPECT_EQ(AnalyseFond(s.Pick(0.05, 0.03, 0.02), s.part, 1), 3);
  // The floor's contour runs 0.002 inside the walls.
  ASSERT_EQ(g.colFond.Count(), 9);
  const auto a = Gen(0.025, 0.012, 0), b = Gen(0.075, 0.012, 0);
  ExpectXY(*g.colFond.Item(2)->ptmin, a[0], a[1]);
  ExpectXY(*g.colFond.Item(2)->ptmax, b[0], b[1]);
  for (long i = 2; i <= 9; ++i) {
    if (g.colFond.Item(i)->r1 > 0) EXPECT_NEAR(g.colFond.Item(i)->r1, 0.003, 1e-12);
  }
  // Four edge fillets and four corner fillets.
  ASSERT_EQ(g.colRaccords.Count(), 8);
  int tores = 0;
  for (const auto& r : g.colRaccords) {
    EXPECT_EQ(r->profil, 5);
    EXPECT_EQ(r->Etat, 0);
    tores += r->typeFace == 41;
  }
  EXPECT_EQ(tores, 4);
  // The walls are found across the fillets, and linked in a ring.
  ASSERT_EQ(g.colParois.Count(), 8);
  EXPECT_EQ(g.colParoisFond.Count(), 8);
  ExpectRing(g.colParois, 1, 8);
  for (const auto& r : g.colParois) {
    EXPECT_NEAR(r->zmin, 0.12, 1e-12);
    EXPECT_NEAR(r->zmax, 0.13, 1e-12);
  }
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

// ---- walls ---------------------------------------------------------------------------------

TEST_F(Reco, PocketBByAPlaneWall) {
  formetest::Scene s(dir);
  auto& g = Global();
  auto paroi = s.Pick(0.05, 0.01, 0.025);
  g.colFacesSel.Add(paroi);
  g.NumProfil = 1;
  paroi->idProfil = 1;
  EXPECT_EQ(AnalyseParois(paroi, s.part), 1) << Boxes();
  EXPECT_NEAR(g.ZFond, 0.12, 1e-12);
  // The bottom's own walls: state 0, the picked one 1.
  ASSERT_EQ(g.colParois.Count(), 8);
  for (const auto& r : g.colParois) EXPECT_EQ(r->Etat, r->nomface == paroi->nomface ? 1 : 0);
  ASSERT_EQ(g.colParoisContour.Count(), 8);
  EXPECT_EQ(g.colParoisContour.Item(1), paroi);
  EXPECT_EQ(paroi->Etat, 1);
  ExpectRing(g.colParoisContour, 1, 8);
  // Rounded R2 to the bottom, the walls stand on the round: they go down to where it begins,
  // 2 mm above the bottom, as the corner picked alone does (below).
  for (const auto& r : g.colParoisContour) EXPECT_NEAR(r->zmin, 0.122, 1e-12);
  for (const auto& r : g.colParois) EXPECT_NEAR(r->zmin, 0.122, 1e-12);
  // The picked wall runs from (0.025, 0.01) to (0.075, 0.01): the material on its right, the
  // pocket walked counter-clockwise.
  ExpectXY(*paroi->ptmin, Gen(0.025, 0.01, 0)[0], Gen(0.025, 0.01, 0)[1]);
  ExpectXY(*paroi->ptmax, Gen(0.075, 0.01, 0)[0], Gen(0.075, 0.01, 0)[1]);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(Reco, PocketBByACorner) {
  formetest::Scene s(dir);
  auto& g = Global();
  auto coin = s.Pick(0.025 - 0.005 * c45, 0.015 - 0.005 * c45, 0.025);
  ASSERT_EQ(coin->typeFace, 21);
  g.NumProfil = 1;
  coin->idProfil = 1;
  EXPECT_EQ(AnalyseParois(coin, s.part), 1) << Boxes();
  // A torus at its foot: no bottom, the ring goes to colParois.
  EXPECT_EQ(g.colParoisContour.Count(), 0);
  ASSERT_EQ(g.colParois.Count(), 8);
  EXPECT_EQ(g.colParois.Item(1), coin);
  ExpectRing(g.colParois, 1, 8);
  for (const auto& r : g.colParois) {
    EXPECT_NEAR(r->zmin, 0.122, 1e-12);
    EXPECT_NEAR(r->zmax, 0.13, 1e-12);
  }
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(Reco, PocketAByOneWallStopsAtTwoProfiles) {
  formetest::Scene s(dir);
  auto& g = Global();
  auto paroi = s.Pick(0.05, 0.06, 0.025);
  g.NumProfil = 1;
  paroi->idProfil = 1;
  EXPECT_EQ(AnalyseParois(paroi, s.part), 3);
  EXPECT_EQ(colChaineParois().Count(), 0);  // no walk
  EXPECT_EQ(g.colParoisContour.Count(), 0);
  EXPECT_EQ(g.colParois.Count(), 9);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

// A rib's side wall picked alone, on a plate whose end face runs under the rib's end and beside
// it. The rib's other end is a ramp: the walk stops there, and from the other end goes round the
// plate's outline and meets the end face again beside the rib. For the wall y 0.02 that is the
// forward walk, for its mirror image y -0.02 the backward one; each keeps the wall picked in its
// chain, between the same ends. (The backward walk took the end face met again for the close of
// its chain and cut off everything after it: the wall picked with it.)
TEST_F(Reco, RibWallAndItsMirrorImageKeepTheirChain) {
  struct Cas {
    double y;
    double debutX, finX;  // ends of the wall picked, material on its right
  };
  for (const Cas c : {Cas{0.02, 0.1, 0.2}, Cas{-0.02, 0.2, 0.1}}) {
    SCOPED_TRACE(c.y);
    cad::Application app;
    auto part = app.NewPart();
    part->SetSolid(formetest::NervureAffleureeBlob(), "Plaque");
    ASSERT_EQ(part->SaveAs2(dir / "plaque.sldprt", 0, false, true), 0);
    auto assembly = app.NewAssembly();
    auto comp = assembly->AddComponents({dir / "plaque.sldprt"}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).at(0);
    formetest::NouvelleSelection(comp->GetXform());
    std::shared_ptr<cad::Face> face;
    for (auto f = part->body()->GetFirstFace(); f && !face; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(0.15, c.y, 0.03);
      if (q.size() >= 3 && std::hypot(q[0] - 0.15, q[1] - c.y, q[2] - 0.03) < 1e-7) face = f;
    }
    ASSERT_TRUE(face);
    auto& g = Global();
    auto paroi = NewRfFace();
    ASSERT_TRUE(paroi->LireFace(face, part, 1));
    ASSERT_EQ(paroi->typeFace, 12);
    g.colFacesSel.Add(paroi);
    g.NumProfil = 1;
    paroi->idProfil = 1;
    EXPECT_EQ(AnalyseParois(paroi, part), 1) << Boxes();
    EXPECT_NEAR(g.ZFond, 0.02, 1e-12);
    ExpectXY(*paroi->ptmin, c.debutX, c.y, "start");
    ExpectXY(*paroi->ptmax, c.finX, c.y, "end");
    // The wall, the end face beside the rib, the plate's three other sides, the end face on the
    // rib's other side: six stretches, the wall picked once among them.
    const auto& chaine = g.colParoisContour;
    EXPECT_EQ(chaine.Count(), 6);
    long fois = 0;
    for (const auto& r : chaine) fois += r == paroi;
    EXPECT_EQ(fois, 1);
    EXPECT_EQ(boxes.Count(), 0u) << Boxes();
  }
}

// ---- holes ---------------------------------------------------------------------------------

struct Attendu {
  int type;
  double zmin, zmax, r1, r2;  // part-frame heights
  int idProfil, Etat, debouchant;
};

void ExpectTrou(const std::vector<Attendu>& att, const double centre[2]) {
  const auto& c = Global().colTrous;
  ASSERT_EQ(c.Count(), static_cast<long>(att.size()));
  const auto g = Gen(centre[0], centre[1], 0);
  for (size_t i = 0; i < att.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const auto& r = *c.Item(static_cast<long>(i) + 1);
    EXPECT_EQ(r.typeFace, att[i].type);
    EXPECT_NEAR(r.zmin, att[i].zmin + 0.1, 1e-7);
    EXPECT_NEAR(r.zmax, att[i].zmax + 0.1, 1e-7);
    EXPECT_NEAR(r.r1, att[i].r1, 1e-7);
    EXPECT_NEAR(r.r2, att[i].r2, 1e-7);
    EXPECT_EQ(r.idProfil, att[i].idProfil);
    EXPECT_EQ(r.Etat, att[i].Etat);
    EXPECT_EQ(r.debouchant, att[i].debouchant);
    ExpectXY(*r.ptc, g[0], g[1]);
  }
}

class RecoTrous : public Reco {
protected:
  // Picks the face of a hole through a point at radius r, height z (part frame).
  std::int16_t Analyse(formetest::Scene& s, const double c[2], double r, double z) {
    formetest::NouvelleSelection(s.comp->GetXform());
    auto f = s.Pick(c[0] + r, c[1], z);
    return AnalyseTrou(f, s.part);
  }
};

TEST_F(RecoTrous, ThroughBlindFilletedPointed) {
  formetest::Scene s(dir);
  EXPECT_EQ(Analyse(s, Bloc::kTraversant, 0.005, 0.02), 6);
  ExpectTrou({{20, 0, 0.03, 0.005, 0.005, 1, 1, 1}}, Bloc::kTraversant);
  EXPECT_EQ(Analyse(s, Bloc::kBorgne, 0.004, 0.025), 6);
  ExpectTrou({{20, 0.018, 0.03, 0.004, 0.004, 1, 1, 1}, {10, 0.018, 0.018, 0.004, 0, 1, 1, 0}}, Bloc::kBorgne);
  EXPECT_EQ(Analyse(s, Bloc::kBorgneRaccord, 0.004, 0.025), 6);
  ExpectTrou({{20, 0.019, 0.03, 0.004, 0.004, 1, 1, 1},
              {40, 0.018, 0.019, 0.004, 0.003, 1, 1, 0},
              {10, 0.018, 0.018, 0.003, 0, 1, 1, 0}},
             Bloc::kBorgneRaccord);
  EXPECT_EQ(Analyse(s, Bloc::kPointe, 0.004, 0.025), 6);
  const double pointe = 0.018 - 0.004 / std::tan(59 * kPi / 180);
  EXPECT_NEAR(pointe, 0.0155966, 1e-7);
  ExpectTrou({{20, 0.018, 0.03, 0.004, 0.004, 1, 1, 1}, {32, pointe, 0.018, 0.004, 0, 1, 1, 0}}, Bloc::kPointe);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(RecoTrous, CounterboreInBothLoopOrders) {
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "loops last to first" : "loops in stored order");
    formetest::TempDir d2;
    formetest::Scene s(d2, inverse);
    // Picking the large bore marks it and its shoulder.
    EXPECT_EQ(Analyse(s, Bloc::kLamage, 0.0055, 0.027), 6);
    ExpectTrou({{20, 0.024, 0.03, 0.0055, 0.0055, 1, 1, 1},
                {10, 0.024, 0.024, 0.0055, 0.0033, 1, 1, 0},
                {20, 0, 0.024, 0.0033, 0.0033, 2, 0, 1}},
               Bloc::kLamage);
    // Picking the small bore marks it alone.
    EXPECT_EQ(Analyse(s, Bloc::kLamage, 0.0033, 0.01), 6);
    ASSERT_EQ(Global().colTrous.Count(), 3);
    EXPECT_EQ(Global().colTrous.Item(1)->Etat, 0);
    EXPECT_EQ(Global().colTrous.Item(2)->Etat, 0);
    EXPECT_EQ(Global().colTrous.Item(3)->Etat, 1);
  }
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(RecoTrous, CountersinkAndChamfer) {
  formetest::Scene s(dir);
  EXPECT_EQ(Analyse(s, Bloc::kFraisure, 0.0033, 0.01), 6);
  ExpectTrou({{30, 0.0273, 0.03, 0.006, 0.0033, 1, 1, 0}, {20, 0, 0.0273, 0.0033, 0.0033, 1, 1, 1}}, Bloc::kFraisure);
  EXPECT_EQ(Analyse(s, Bloc::kChanfrein, 0.005, 0.01), 6);
  ExpectTrou({{30, 0.0295, 0.03, 0.0055, 0.005, 1, 1, 0}, {20, 0, 0.0295, 0.005, 0.005, 1, 1, 1}}, Bloc::kChanfrein);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(RecoTrous, CrossedHole) {
  formetest::Scene s(dir);
  EXPECT_EQ(Analyse(s, Bloc::kCroise, 0.005, 0.02), 6);
  const auto& c = Global().colTrous;
  ASSERT_EQ(c.Count(), 2);
  const auto &haut = *c.Item(1), &bas = *c.Item(2);
  EXPECT_EQ(haut.typeFace, 20);
  EXPECT_EQ(bas.typeFace, 20);
  EXPECT_NEAR(haut.r1, 0.005, 1e-12);
  EXPECT_NEAR(bas.r1, 0.005, 1e-12);
  EXPECT_EQ(bas.NomFaceRef, haut.nomface);
  EXPECT_EQ(bas.idProfil, haut.idProfil);
  EXPECT_NEAR(haut.zmax, 0.13, 1e-12);
  EXPECT_NEAR(bas.zmin, 0.1, 1e-12);
  EXPECT_EQ(haut.Etat, 1);
  EXPECT_EQ(bas.Etat, 0);  // it continues the picked face across the gap
  EXPECT_EQ(bas.debouchant, 1);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

TEST_F(RecoTrous, TurningPhaseBottomsStayBottoms) {
  formetest::Scene s(dir);
  formetest::NouvelleSelection(s.comp->GetXform(), "T");
  auto f = s.Pick(Bloc::kLamage[0] + 0.0055, Bloc::kLamage[1], 0.027);
  ASSERT_EQ(f->typeFace, 20);  // off the Z axis: the milling code stays
  EXPECT_EQ(AnalyseTrou(f, s.part), 6);
  const auto& c = Global().colTrous;
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(2)->typeFace, 110);
  EXPECT_EQ(c.Item(1)->idProfil, 1);
  EXPECT_EQ(c.Item(2)->idProfil, 1);
  EXPECT_EQ(c.Item(3)->idProfil, 2);
  EXPECT_EQ(c.Item(3)->typeFace, 20);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

// ---- bad input -----------------------------------------------------------------------------

TEST_F(Reco, FailuresStayInside) {
  formetest::Scene s(dir);
  auto perdu = NewRfFace();
  perdu->nomface = "introuvable";
  EXPECT_EQ(AnalyseFond(perdu, s.part, 1), -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Analyse fond - erreur=2\r\n", 0), 0u);
  EXPECT_EQ(Global().colFond.Count(), 1);  // as far as filled
  boxes.Clear();
  EXPECT_EQ(AnalyseTrou(perdu, s.part), -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Analyse trou\r\n", 0), 0u);
  boxes.Clear();
  EXPECT_EQ(AnalyseParois(perdu, s.part), -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Recherche d'un fond\r\n", 0), 0u);
  boxes.Clear();
  EXPECT_EQ(AnalyseFond(s.Pick(0.03, 0.07, 0.02), nullptr, 1), -1);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(Reco, HoleWithNothingCollectedFails) {
  formetest::Scene s(dir);
  // A face without an axis: each test of a face of revolution reports its failure, nothing is
  // collected and the ordering fails on the empty collection.
  EXPECT_EQ(AnalyseTrou(s.Pick(0.15, 0.11, 0.03), s.part), -1);
  EXPECT_EQ(Global().colTrous.Count(), 0);
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Analyse trou\r\n", 0), 0u) << Boxes();
  for (size_t i = 0; i + 1 < boxes.Count(); ++i)
    EXPECT_EQ(boxes.calls[i].text.rfind("Surfaces coaxiales\r\n", 0), 0u) << Boxes();
  // A convex face on an axis: nothing collected, the ordering's failure alone.
  boxes.Clear();
  EXPECT_EQ(AnalyseTrou(s.Pick(0.055, 0.08, 0.022), s.part), -1);
  ASSERT_EQ(boxes.Count(), 1u) << Boxes();
  EXPECT_EQ(boxes.Last().text.rfind("Analyse trou\r\n", 0), 0u);
}

}  // namespace

namespace {

// A neighbour's provisional far end lies 1 mm into the neighbour, whichever side of the
// wall the surface normal gives, never back on the shared edge.
TEST_F(Reco, ProvisionalEndOfANeighbourLiesInsideIt) {
  formetest::Scene s(dir);
  auto& g = Global();
  g.ZFond = 0.12;
  auto coin = s.Pick(0.075 + 0.005 * c45, 0.065 - 0.005 * c45, 0.025);
  auto plan = s.FaceAt(0.05, 0.06, 0.025);
  std::shared_ptr<cad::Edge> arete;
  for (auto l = plan->GetFirstLoop(); l; l = l->GetNext())
    for (const auto& e : l->GetEdges()) {
      const auto q = e->GetClosestPointOn(0.075, 0.06, 0.025);
      if (std::hypot(q[0] - 0.075, q[1] - 0.06, q[2] - 0.025) < 1e-9) arete = e;
    }
  ASSERT_TRUE(arete);
  const auto joint = Gen(0.075, 0.06, 0.02);
  for (const bool suivante : {true, false}) {
    auto R = NewRfFace();
    InitParoiSuivante(R, plan, arete, s.part, joint[0], joint[1], 0.12, suivante, coin);
    EXPECT_EQ(R->typeFace, 12);
    EXPECT_FALSE(R->nomface.empty());
    const ClassRfPoint& bout = suivante ? *R->ptmax : *R->ptmin;
    const ClassRfPoint& depart = suivante ? *R->ptmin : *R->ptmax;
    ExpectXY(depart, joint[0], joint[1]);
    // 1 mm along the wall, towards the wall's far end at part x 0.025.
    const auto dedans = Gen(0.074, 0.06, 0.02);
    ExpectXY(bout, dedans[0], dedans[1]);
    EXPECT_EQ(suivante ? R->FacePrec : R->FaceSuiv, coin->nomface);
  }
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

}  // namespace

namespace {

int SensCourbe(const std::shared_ptr<cad::Edge>& e) {
  const double packed = e->GetCurveParams2().at(10);
  std::int32_t w[2];
  std::memcpy(w, &packed, sizeof packed);
  return w[1];
}

// The turning sense of a circular element follows the travel along the loop, whichever way
// the edge runs along its curve: checked on every arc with a vertical axis, from the loop's
// start, middle and end points.
TEST_F(Reco, CircularElementsTurnWithTheTravel) {
  formetest::Scene s(dir);
  int contre = 0, arcs = 0;
  for (auto f = s.part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
    for (auto l = f->GetFirstLoop(); l; l = l->GetNext()) {
      for (const auto& e : l->GetEdges()) {
        if (!e->GetCurve()->IsCircle() || std::fabs(e->GetCurve()->CircleParams()[5]) < 0.5) continue;
        const auto p = e->GetCurveParams2();
        if (std::hypot(p[0] - p[3], p[1] - p[4]) < 1e-9) continue;  // full circles
        ++arcs;
        contre += SensCourbe(e) == 0;
        auto rec = NewRfFace();
        rec->typeFace = 10;
        MemoriseArete(f, e, rec);
        const auto m = e->Evaluate((p[6] + p[7]) / 2);
        const auto mg = Gen(m[0], m[1], m[2]);
        const double aire = (mg[0] - rec->ptmin->x) * (rec->ptmax->y - rec->ptmin->y) -
                            (mg[1] - rec->ptmin->y) * (rec->ptmax->x - rec->ptmin->x);
        EXPECT_EQ(rec->concave, aire > 0 ? 1 : -1) << "face " << s.part->GetEntityName(f);
      }
    }
  }
  EXPECT_GT(arcs, 16);
  EXPECT_GT(contre, 0) << "the fixture should hold an arc run against its curve";
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

}  // namespace

namespace {

// A face of a spline surface: code 0, a False result, and nothing but Etat, nomface and
// typeFace written.
TEST_F(Reco, UnreadableSurface) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(formetest::BoiteNurbsBlob(), "Boite");
  formetest::NouvelleSelection({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  ClassRfFace r;
  r.concave = 5;
  r.r1 = 7;
  EXPECT_FALSE(r.LireFace(part->body()->GetFirstFace(), part, 3));
  EXPECT_EQ(r.typeFace, 0);
  EXPECT_EQ(r.Etat, 3);
  EXPECT_FALSE(r.nomface.empty());
  EXPECT_EQ(r.concave, 5);
  EXPECT_EQ(r.r1, 7);
  EXPECT_EQ(r.ptc->x, 0);
  EXPECT_EQ(r.Vect->vz, 0);
  formetest::NouvelleSelection({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "T");
  ClassRfFace t;
  EXPECT_FALSE(t.LireFace(part->body()->GetFirstFace(), part, 0));
  EXPECT_EQ(t.typeFace, -1);
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

// Profile numbers are 16-bit: running past 32767 is error 6, reported by the bottom's box.
TEST_F(Reco, ProfileCounterOverflow) {
  formetest::Scene s(dir);
  auto fond = s.Pick(0.03, 0.07, 0.02);
  Global().NumProfil = 32767;
  EXPECT_EQ(AnalyseFond(fond, s.part, 1), -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Analyse fond - erreur=18\r\n" + rt::ErrorDescription(6));
}

// The top: island loops (holes, pockets) meet it at convex edges and give no element.
TEST_F(Reco, TopKeepsOnlyItsOuterLoop) {
  formetest::Scene s(dir);
  auto top = s.FaceAt(0.15, 0.11, 0.03);
  int exterieures = 0, interieures = 0;
  for (auto l = top->GetFirstLoop(); l; l = l->GetNext())
    (l->IsOuter() ? exterieures : interieures) += static_cast<int>(l->GetEdges().size());
  ASSERT_GT(interieures, 0);
  EXPECT_EQ(AnalyseFond(s.Pick(0.15, 0.11, 0.03), s.part, 1), 5);
  EXPECT_EQ(Global().colFond.Count(), 1 + exterieures);
}

}  // namespace

#include "recognition/internal.h"

namespace {

// The wall walks nest at most twice the body's face count deep.
TEST_F(Reco, RecursionBoundIsTwiceTheFaceCount) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(formetest::BoiteNurbsBlob(), "Boite");  // six faces
  int profondeur = 0, limite = 0;
  std::vector<std::unique_ptr<GardeRecursion>> niveaux;
  for (int i = 0; i < 12; ++i) niveaux.push_back(std::make_unique<GardeRecursion>(profondeur, limite, part));
  EXPECT_EQ(limite, 12);
  try {
    GardeRecursion trop(profondeur, limite, part);
    ADD_FAILURE() << "a 13th level was accepted";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 28);
  }
  EXPECT_EQ(profondeur, 12);
  niveaux.clear();
  EXPECT_EQ(profondeur, 0);
}

}  // namespace

namespace {

// A pocket running out of the block on one side (each side in turn, so that the floor's loop
// starts inside the run of walls for some of them): one open element, the three walls one
// run of one profile, chained.
TEST_F(Reco, OpenPocketKeepsItsWallRunTogether) {
  for (int cote = 0; cote < 4; ++cote) {
    SCOPED_TRACE("open side " + std::to_string(cote));
    cad::Application app;
    auto part = app.NewPart();
    part->SetSolid(formetest::PocheOuverteBlob(cote), "Poche");
    formetest::NouvelleSelection({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    std::shared_ptr<cad::Face> sol;
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(0.05, 0.05, 0.02);
      if (std::hypot(q[0] - 0.05, q[1] - 0.05, q[2] - 0.02) < 1e-9) sol = f;
    }
    ASSERT_TRUE(sol);
    auto fond = NewRfFace();
    ASSERT_TRUE(fond->LireFace(sol, part, 1));
    EXPECT_EQ(AnalyseFond(fond, part, 1), 4);
    const auto& c = Global().colFond;
    ASSERT_EQ(c.Count(), 5);
    // The open element at one end of the loop, the walls' run contiguous.
    const bool ouvertDevant = c.Item(2)->profil == 3;
    EXPECT_EQ((ouvertDevant ? c.Item(2) : c.Item(5))->profil, 3);
    const long premier = ouvertDevant ? 3 : 2;
    const auto num = c.Item(premier)->idProfil;
    for (long i = premier; i < premier + 3; ++i) {
      EXPECT_EQ(c.Item(i)->profil, 1);
      EXPECT_EQ(c.Item(i)->idProfil, num);
      EXPECT_NEAR(c.Item(i)->ptmax->x, c.Item(i + 1 == 6 ? 2 : i + 1)->ptmin->x, 1e-12);
      EXPECT_NEAR(c.Item(i)->ptmax->y, c.Item(i + 1 == 6 ? 2 : i + 1)->ptmin->y, 1e-12);
    }
    EXPECT_NE((ouvertDevant ? c.Item(2) : c.Item(5))->idProfil, num);
    const auto& murs = Global().colParois;
    ASSERT_EQ(murs.Count(), 3);
    for (long i = 1; i <= 3; ++i) EXPECT_EQ(murs.Item(i)->idProfil, num);
    EXPECT_EQ(murs.Item(1)->FaceSuiv, murs.Item(2)->nomface);
    EXPECT_EQ(murs.Item(2)->FaceSuiv, murs.Item(3)->nomface);
    EXPECT_EQ(murs.Item(1)->FacePrec, "");
    EXPECT_EQ(murs.Item(3)->FaceSuiv, "");
  }
  EXPECT_EQ(boxes.Count(), 0u) << Boxes();
}

}  // namespace
