// Technology words, toolpath dispatch, motion coders and drilling cycles over hand-made
// toolpaths and the small definition of the coder tests (syntax p writes "S<p>" and its point).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/tests/banc.h"
#include "runtime/msgbox.h"

using banc::mm;
using banc::Record;

namespace {

// Milling: records in millimetres (x, y, z).
void M(rt::ValueCollection& c, double type, double x, double y, double z, double h = 0,
       double cx = 0, double cy = 0, double cz = 0) {
  Record(c, type, x * mm, y * mm, z * mm, h * mm, cx * mm, cy * mm, cz * mm);
}

std::vector<std::string> Commencant(const std::vector<std::string>& lignes,
                                    const std::string& debut) {
  std::vector<std::string> r;
  for (const auto& l : lignes)
    if (l.rfind(debut, 0) == 0) r.push_back(l);
  return r;
}

class Fraisage : public banc::Banc {
protected:
  void SetUp() override { Preparer({}, "F"); }
  // The tool at the toolpath's first point, as the approach leaves it.
  void Depart(double x, double y, double z) {
    V(8004) = V(8001) = x;
    V(8005) = V(8002) = y;
    V(8006) = V(8003) = z;
  }
};

std::shared_ptr<ModeleOutil> Outil(int numero, double jx, double jz) {
  auto o = std::make_shared<ModeleOutil>();
  o->NumOutil = static_cast<std::int16_t>(numero);
  o->Cor1 = static_cast<std::int16_t>(numero);
  o->JaugeX = jx;
  o->JaugeZ = jz;
  return o;
}

}  // namespace

// ---- technology words ----------------------------------------------------------------------

class Jauges : public Fraisage {
protected:
  void Outils(std::vector<std::shared_ptr<ModeleOutil>> outils) {
    auto doc = std::make_shared<ModeleDocument>();
    auto& e = nc::Etat();
    e.tableOutils.assign(outils.size() + 2, 0);
    for (size_t i = 0; i < outils.size(); ++i) {
      doc->Outils->Add(outils[i]);
      e.tableOutils[i + 1] = static_cast<std::int32_t>(i + 1);
    }
    e.doc = doc;
  }
  void TearDown() override {
    nc::Etat().doc.reset();
    nc::Etat().tableOutils.clear();
    Banc::TearDown();
  }
};

TEST_F(Jauges, UnassignedGaugesAreCounted) {
  struct Cas {
    std::vector<std::pair<double, double>> jauges;
    size_t messages;
    std::string texte;
  };
  const std::vector<Cas> cas = {
      {{{1, 100}, {2, 120}}, 0, ""},
      {{{0, 100}, {2, 120}}, 1, "1 jauge non affectée"},
      {{{0, 0}, {0, 0}}, 1, "4 jauges non affectées"},
  };
  for (const auto& c : cas) {
    rt::MsgBoxRecorder boxes;
    std::vector<std::shared_ptr<ModeleOutil>> outils;
    int n = 1;
    for (auto [jx, jz] : c.jauges) outils.push_back(Outil(n++, jx, jz));
    Outils(outils);
    EXPECT_TRUE(nc::CodageJauges());
    ASSERT_EQ(boxes.Count(), c.messages);
    if (c.messages) {
      EXPECT_EQ(boxes.Last().text, c.texte);
      EXPECT_EQ(boxes.Last().title, "JAUGE OUTIL");
      EXPECT_EQ(boxes.Last().style, rt::vbExclamation);
    }
  }
}

TEST_F(Jauges, SecondCorrectorBlockAndVariablesRestored) {
  Preparer({{25, {6041, 6044}}}, "F");
  auto a = Outil(1, 10, 100);
  a->Cor2 = 3;
  a->DecCor2X = 0.5;
  auto b = Outil(2, 20, 200);
  b->Cor2 = 3;  // no offset: one block
  Outils({a, b});
  V(8038) = 7;
  V(8041) = 8;
  V(8042) = 2.6;
  V(8044) = 1.25;
  V(8045) = 2.5;
  ASSERT_TRUE(nc::CodageJauges());
  EXPECT_EQ(Commencant(Lignes(), "S25"),
            (std::vector<std::string>{"S25 X0 Y0 Z0 H1 J10", "S25 X0 Y0 Z0 H3 J10.5",
                                      "S25 X0 Y0 Z0 H2 J20"}));
  EXPECT_EQ(V(8038), 7);
  EXPECT_EQ(V(8041), 8);
  EXPECT_EQ(V(8042), 3);  // kept as an integer
  EXPECT_EQ(V(8044), 1.25);
  EXPECT_EQ(V(8045), 2.5);
}

// A gauge block that cannot be written stops the coding instead of being passed over.
TEST_F(Jauges, AFailedGaugeBlockStopsTheCoding) {
  nc::Etat().pp.Syntaxes(25)->Mots.Add(4999, rt::Before{1});
  Outils({Outil(1, 10, 100), Outil(2, 20, 200)});
  rt::MsgBoxRecorder boxes;
  EXPECT_FALSE(nc::CodageJauges());
}

TEST_F(Fraisage, OriginOffsetWrittenOnlyWhenItChanges) {
  auto& e = nc::Etat();
  e.T(9013) = "G54 <B>";
  e.T(9004) = "G54 <A>";
  ASSERT_TRUE(nc::DecalageOrigine());  // same offsets and the same code G54: nothing
  e.T(9004) = "G55 <A>";
  ASSERT_TRUE(nc::DecalageOrigine());
  EXPECT_EQ(e.T(9013), "G55 <A>");
  ASSERT_TRUE(nc::DecalageOrigine());  // now unchanged
  // A name that ends in ">" without "<" is a plain name.
  rt::MsgBoxRecorder boxes;
  e.T(9004) = "ORIGINE>";
  ASSERT_TRUE(nc::DecalageOrigine());
  ASSERT_TRUE(nc::DecalageOrigine());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Commencant(Lignes(), "S26").size(), 2u);
  // A code that begins with "<" has no code before its name: refused, nothing written, and the
  // code last written is kept, even when the offsets alone would have said "unchanged".
  e.T(9004) = "<PIECE>";
  EXPECT_FALSE(nc::DecalageOrigine());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Décalage d'origine\r\nArgument ou appel de procédure incorrect");
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(e.T(9013), "ORIGINE>");
  EXPECT_EQ(Commencant(Lignes(), "S26").size(), 2u);
}

TEST_F(Fraisage, RotationIndexingDwellAndBarFeedTimes) {
  auto& e = nc::Etat();
  e.pp.TempsRotation1 = 0.1;
  e.pp.TempsTour1 = 0.4;
  e.pp.TempsRotation2 = 0.2;
  e.pp.TempsTour2 = 0.8;
  // No rotary axis: nothing written, nothing marked as written.
  V(8070) = 90;
  ASSERT_TRUE(nc::RotationPortePiece());
  EXPECT_EQ(V(8073), 0);
  EXPECT_EQ(e.tempsHorsCoupeOutil, 0);
  // Indexing without rotary axis marks its values as written.
  V(8076) = 45;
  ASSERT_TRUE(nc::IndexationBroche());
  EXPECT_EQ(V(8079), 45);
  L(8561) = -1;
  ASSERT_TRUE(nc::RotationPortePiece());
  EXPECT_NEAR(e.tempsHorsCoupeOutil, 0.1 + 0.4 / 4, 1e-12);
  EXPECT_EQ(V(8073), 90);
  e.tempsHorsCoupeOutil = 0;
  V(8048) = 0;
  ASSERT_TRUE(nc::Temporisation());
  EXPECT_EQ(V(8048), 1);
  EXPECT_NEAR(e.tempsCoupeOutil, 1.0 / 60, 1e-12);
  ASSERT_TRUE(nc::AmenageBarre());
  EXPECT_NEAR(e.tempsHorsCoupeOutil, 0.4, 1e-12);
  const auto lignes = Lignes();
  EXPECT_EQ(Commencant(lignes, "S23").size(), 1u);
  EXPECT_EQ(Commencant(lignes, "S29").size(), 1u);
  EXPECT_EQ(Commencant(lignes, "S32").size(), 1u);
  EXPECT_EQ(Commencant(lignes, "S30").size(), 0u);
}

// A machine whose definition has no rotary axis: a zero rotation writes, times and marks
// nothing; a real indexing cannot be machined there and is refused, naming the indexing and its
// origin, rather than the phase machined at the unrotated position.
TEST_F(Fraisage, RotaryIndexingRefusedOnAMachineWithoutRotaryAxes) {
  auto& e = nc::Etat();
  e.pp.AxesRotatifs = 0;
  e.pp.TempsRotation1 = 0.1;
  e.pp.TempsTour1 = 0.4;
  e.T(9004) = "ORIGINE <B=90>";
  L(8561) = -1;
  V(8070) = 0;
  V(8071) = 0;
  V(8074) = 100000;  // as the start of a milling program leaves it: the first rotation is due
  rt::MsgBoxRecorder boxes;
  ASSERT_TRUE(nc::RotationPortePiece());
  EXPECT_EQ(V(8074), 100000);
  EXPECT_EQ(e.tempsHorsCoupeOutil, 0);
  EXPECT_EQ(boxes.Count(), 0u);
  V(8071) = 90;
  EXPECT_FALSE(nc::RotationPortePiece());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "INDEXATION B=90 DE L'ORIGINE ORIGINE <B=90> IMPOSSIBLE\r\n"
                               "La machine de la phase n'a pas d'axe rotatif");
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(V(8074), 100000);
  EXPECT_EQ(e.tempsHorsCoupeOutil, 0);
  EXPECT_EQ(Commencant(Lignes(), "S23").size(), 0u);
}

// ---- motion coders -------------------------------------------------------------------------

TEST_F(Fraisage, ArcOfThreeQuartersIsWrittenInTwoHalves) {
  rt::ValueCollection l;
  M(l, -2, 0, 0, 0);
  M(l, 0, 20, 0, 0);
  M(l, 1, 10, 0, 0, 0, 0, 0, 0);  // counter-clockwise about the origin...
  M(l, 0, 0, -10, 0);             // ...to (0, -10): 270 degrees
  Depart(20, 0, 0);
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X10 Y0 Z0", "S13 X-7.071 Y7.071 Z0",
                                                "S13 X0 Y-10 Z0"}));
  Preparer({}, "F");
  rt::ValueCollection demi;
  M(demi, -2, 0, 0, 0);
  M(demi, 0, 20, 0, 0);
  M(demi, 1, 10, 0, 0, 0, 0, 0, 0);
  M(demi, 0, -10, 0, 0);  // 180 degrees: one block
  Depart(20, 0, 0);
  ASSERT_TRUE(nc::CodageDeplacement(demi, 13));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X10 Y0 Z0", "S13 X-10 Y0 Z0"}));
}

TEST_F(Fraisage, LinksBetweenProfiles) {
  struct Cas {
    double ecart, diametre;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {0.05, 10, {"S13 X10 Y0 Z-5", "S12 X10.05 Y0 Z-5", "S13 X20 Y0 Z-5"}},
      {0.0005, 10, {"S13 X10 Y0 Z-5", "S13 X20 Y0 Z-5"}},
      {0.2, 10, {"S13 X10 Y0 Z-5", "S10 X10 Y0 Z-5", "S13 X20 Y0 Z-5"}},
      // Farther than the tool diameter plus 0.1: up to the start Z first.
      {0.2, 0.05, {"S13 X10 Y0 Z-5", "S12 X10 Y0 Z5", "S10 X10 Y0 Z5", "S13 X20 Y0 Z-5"}},
  };
  for (const auto& c : cas) {
    Preparer({}, "F");
    rt::ValueCollection l;
    M(l, -2, 0, 0, 0);
    M(l, 0, 0, 0, -5);
    M(l, 0, 10, 0, -5);
    M(l, -2, 0, 0, 0);
    M(l, 0, 10 + c.ecart, 0, -5);
    M(l, 0, 20, 0, -5);
    V(8043) = c.diametre;
    V(8013) = 5;  // start Z of the toolpath
    V(8025) = 50;
    Depart(0, 0, -5);
    ASSERT_TRUE(nc::CodageDeplacement(l, 13)) << c.ecart;
    EXPECT_EQ(Lignes(), c.attendu) << c.ecart << " " << c.diametre;
  }
}

TEST_F(Fraisage, FeedOfTheToolCentreOnOffsetArcs) {
  for (auto [diametre, avance] : std::vector<std::pair<double, std::string>>{
           {10, "F500"}, {1, "F1000"}}) {
    Preparer({{13, {6055}}}, "F");
    rt::ValueCollection l;
    M(l, -2, 0, 0, 0);
    M(l, 0, 20, 0, 0);
    M(l, 1, 10, 0, 0, 0, 0, 0, 0);  // radius 10 about the origin
    M(l, 0, 0, 10, 0);
    V(8055) = 1000;
    V(8043) = diametre;
    V(8083) = 1;
    L(8518) = -1;
    Depart(20, 0, 0);
    ASSERT_TRUE(nc::CodageDeplacement(l, 13));
    EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X10 Y0 Z0 F1000",
                                                  "S13 X0 Y10 Z0 " + avance}));
    EXPECT_EQ(V(8055), 1000);
  }
}

TEST_F(Fraisage, DescendingMoveTakesThePlungeFeed) {
  Preparer({{13, {6055}}}, "F");
  rt::ValueCollection l;
  M(l, -2, 0, 0, 0);
  M(l, 0, 0, 0, 5);
  M(l, 0, 0, 0, -2);
  M(l, 0, 10, 0, -2);
  V(8055) = 600;
  V(8056) = 200;
  Depart(0, 0, 5);
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X0 Y0 Z-2 F200", "S13 X10 Y0 Z-2 F600"}));
}

// A depth that falls a hair short of three turns is three whole turns, and the helix ends on
// its end point.
TEST_F(Fraisage, HelixTurnsCountedWithATolerance) {
  rt::ValueCollection l;
  M(l, -2, 0, 0, 0);
  M(l, 0, 10, 0, 5);
  M(l, 7, 10, 0, 0, 1, 0, 0, 0);  // helix of pitch 1 about the origin
  M(l, 0, 10, 0, -2.9999999);
  nc::Etat().pp.DecoupageHelice = 1;
  Depart(10, 0, 5);
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X10 Y0 Z0", "S15 X10 Y0 Z-1",
                                                "S15 X10 Y0 Z-2", "S15 X10 Y0 Z-3"}));
}

// A helix written a whole turn a block, either way round: the check is given a whole turn for
// each block (its end on its start, one turn), as the control makes it, not the rounding error by
// which its end, worked out round the turn, misses its start.
TEST_F(Fraisage, HelixBlocksOfAWholeTurnAreRecordedAsWholeTurns) {
  struct Espion : nc::ControleCoupe {
    std::vector<nc::MouvementCN> mouvements;
    std::optional<nc::Penetration> Controler(const ModeleDocument&, const ModeleOperation&,
                                             const std::vector<nc::MouvementCN>& m) override {
      mouvements = m;
      return std::nullopt;
    }
  };
  for (const double pas : {1.0, -1.0}) {
    SCOPED_TRACE(pas);
    Preparer({}, "F");
    auto espion = std::make_shared<Espion>();
    nc::SetControleCoupe(espion);
    ModeleDocument doc;
    ModeleOperation op;
    op.Typoper = 10;
    nc::DebutOperation(doc, op);
    rt::ValueCollection l;
    M(l, -2, 0, 0, 0);
    M(l, 0, 10, 0, 5);
    M(l, 7, 10, 0, 0, pas, 0, 0, 0);  // helix of pitch 1 about the origin
    M(l, 0, 10, 0, -3);
    nc::Etat().pp.DecoupageHelice = 1;
    Depart(10, 0, 5);
    ASSERT_TRUE(nc::CodageDeplacement(l, 13));
    EXPECT_EQ(nc::FinOperation(doc, op), "");
    nc::SetControleCoupe(nullptr);
    int tours = 0;
    for (const auto& m : espion->mouvements) {
      if (m.sens == 0) continue;
      EXPECT_EQ(m.sens, pas > 0 ? 1 : -1);
      EXPECT_EQ(m.tours, 1);
      EXPECT_EQ(m.x1, m.x0);
      EXPECT_EQ(m.y1, m.y0);
      EXPECT_NEAR(m.z0 - m.z1, 1, 1e-9);
      ++tours;
    }
    EXPECT_EQ(tours, 3);  // from Z 0 down to Z -3
  }
}

TEST_F(Fraisage, HelixOfNoPitch) {
  rt::ValueCollection l;
  M(l, -2, 0, 0, 0);
  M(l, 0, 10, 0, 5);
  M(l, 7, 10, 0, 0, 0, 0, 0, 0);
  M(l, 0, 10, 0, -3);
  nc::Etat().pp.DecoupageHelice = 2;
  Depart(10, 0, 5);
  EXPECT_FALSE(nc::CodageDeplacement(l, 13));
  Preparer({}, "F");
  nc::Etat().pp.DecoupageHelice = 0;
  Depart(10, 0, 5);
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S13 X10 Y0 Z0", "S15 X10 Y0 Z-3"}));
}

// ---- drilling ------------------------------------------------------------------------------

TEST_F(Fraisage, PeckDepths) {
  struct Cas {
    double derniere;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {0, {"S13 X0 Y0 Z-4.667", "S13 X0 Y0 Z-12.333", "S13 X0 Y0 Z-20"}},
      {2, {"S13 X0 Y0 Z-4", "S13 X0 Y0 Z-11", "S13 X0 Y0 Z-18", "S13 X0 Y0 Z-20"}},
  };
  for (const auto& c : cas) {
    Preparer({}, "F");
    V(8013) = 5;
    V(8017) = 2;
    V(8016) = -20;
    V(8018) = 10;
    V(8019) = c.derniere;
    V(8003) = 5;
    ASSERT_TRUE(nc::PercageDebourrage(true));
    const auto lignes = Lignes();
    EXPECT_EQ(Commencant(lignes, "S13"), c.attendu);
    // Out to the approach height and back to 1 mm above the depth reached, after each peck.
    EXPECT_EQ(Commencant(lignes, "S12").size(), 2 * 3 + 1u);
  }
}

TEST_F(Fraisage, PeckDrillingWithDwell) {
  V(8013) = 5;
  V(8017) = 2;
  V(8016) = -20;
  V(8018) = 10;
  V(8003) = 5;
  ASSERT_TRUE(nc::PercageDebourrage(false));
  const auto lignes = Lignes();
  EXPECT_EQ(Commencant(lignes, "S29").size(), 3u);
  EXPECT_EQ(Commencant(lignes, "S12").size(), 1u);  // only the final retract
  EXPECT_EQ(V(8048), 0.5);
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 3 * 0.5 / 60, 1e-12);
}

TEST_F(Fraisage, CycleRepositionsAtTheSafetyHeight) {
  Preparer({{16, {6023}}}, "F");
  V(8011) = 30;
  V(8012) = 40;
  V(8013) = 5;
  V(8016) = -10;
  V(8023) = 5;
  V(8025) = 50;
  V(8003) = 2;   // left below the safety Z by the previous hole
  V(8055) = 100;
  nc::Etat().pp.VitesseRapide = 0;
  ASSERT_TRUE(nc::CycleFixe(40));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S16 X0 Y0 Z50 R50", "S16 X30 Y40 Z5 R5"}));
  EXPECT_EQ(L(8516), 0);
  // Cycle time: the depth at feed.
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 15.0 / 100, 1e-12);
  // The first operation of a new type writes no repositioning block.
  Preparer({}, "F");
  L(8503) = -1;
  V(8013) = 5;
  V(8025) = 50;
  V(8003) = 2;
  ASSERT_TRUE(nc::CycleFixe(40));
  EXPECT_EQ(Lignes().size(), 1u);
}

TEST_F(Fraisage, CycleTimes) {
  V(8013) = 5;
  V(8016) = -10;
  V(8055) = 100;
  nc::Etat().pp.VitesseRapide = 1000;
  L(8503) = -1;
  ASSERT_TRUE(nc::CycleFixe(80));  // boring out at feed: twice the depth, no rapid
  EXPECT_NEAR(nc::Etat().tempsCoupeOutil, 30.0 / 100, 1e-12);
  EXPECT_NEAR(nc::Etat().tempsHorsCoupeOutil, 0, 1e-12);
  rt::MsgBoxRecorder boxes;
  EXPECT_FALSE(nc::CycleFixe(32));  // no cycle syntax
  EXPECT_GE(boxes.Count(), 1u);
}

// ---- toolpath dispatch ---------------------------------------------------------------------

class Dispatch : public Fraisage {
protected:
  std::shared_ptr<ModeleOperation> op = std::make_shared<ModeleOperation>();
  void Document(int typoper) {
    auto doc = std::make_shared<ModeleDocument>();
    op->Typoper = static_cast<std::int16_t>(typoper);
    M(*op->colTrajet, -2, 0, 0, 0);
    M(*op->colTrajet, 0, 10, 0, 5);
    M(*op->colTrajet, 0, 20, 0, 5);
    doc->Operations->Add(op);
    nc::Etat().doc = doc;
  }
  void TearDown() override {
    nc::Etat().doc.reset();
    Fraisage::TearDown();
  }
};

TEST_F(Dispatch, ApproachModes) {
  struct Cas {
    double z, debut, mode;
  };
  for (const auto& c : std::vector<Cas>{{50, 5, 1}, {50, 60, 2}, {40, 5, 0}, {40, 60, 0}}) {
    Preparer({}, "F");
    Document(11);
    V(8003) = c.z;
    V(8025) = 50;
    V(8013) = c.debut;
    V(8024) = 0;
    ASSERT_TRUE(nc::CodageTrajet(1));
    EXPECT_EQ(V(8024), c.mode) << c.z << " " << c.debut;
  }
}

TEST_F(Dispatch, CorrectorBlockAndRetract) {
  Document(11);  // below 30 without a coder: operation start and end only
  V(8090) = 1;
  V(8091) = 1;
  V(8144) = 1;
  ASSERT_TRUE(nc::CodageTrajet(1));
  auto lignes = Lignes();
  std::vector<std::string> syntaxes;
  for (const auto& l : lignes) syntaxes.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ(syntaxes, (std::vector<std::string>{"S10", "S11"}));
  Preparer({}, "F");
  V(8090) = 1;
  V(8091) = 2;
  ASSERT_TRUE(nc::CodageTrajet(1));
  EXPECT_EQ(V(8090), 2);
  lignes = Lignes();
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[0].substr(0, 3), "S8 ");
}

TEST_F(Dispatch, MovesAreCodedFromTheWorkingList) {
  Document(10);
  ASSERT_TRUE(nc::CodageTrajet(1));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"S10 X0 Y0 Z0", "S13 X20 Y0 Z5"}));
}

// A hole cycle that cannot be written stops the operation.
TEST_F(Dispatch, FailedCycleStopsTheOperation) {
  Document(32);
  V(8144) = 1;
  rt::MsgBoxRecorder boxes;
  EXPECT_FALSE(nc::CodageTrajet(1));
  for (const auto& l : Lignes()) EXPECT_NE(l.substr(0, 4), "S11 ");
}

// ---- approach ------------------------------------------------------------------------------

TEST_F(Fraisage, MillingApproachModes) {
  struct Cas {
    double mode, x, y, z;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      // Mode 0 with the tool already over the start: no retract, one plunge block.
      {0, 10, 20, 30, {"S12 X10 Y20 Z5"}},
      // Mode 0 from elsewhere below the safety Z: up, across, down.
      {0, 0, 0, 2, {"S12 X0 Y0 Z50", "S12 X10 Y20 Z50", "S12 X10 Y20 Z5"}},
      // Mode 3 on the start point: nothing.
      {3, 10, 20, 5, {}},
      {3, 0, 0, 0, {"S12 X10 Y20 Z5"}},
      // Mode 2: down to the start Z, then across.
      {2, 0, 0, 30, {"S12 X0 Y0 Z5", "S12 X10 Y20 Z5"}},
  };
  for (const auto& c : cas) {
    Preparer({}, "F");
    V(8024) = c.mode;
    V(8025) = 50;
    V(8011) = 10;
    V(8012) = 20;
    V(8013) = 5;
    Depart(c.x, c.y, c.z);
    ASSERT_TRUE(nc::CodageApproche()) << c.mode;
    EXPECT_EQ(Lignes(), c.attendu) << c.mode << " " << c.x << " " << c.z;
  }
}

TEST_F(Fraisage, TurningApproachOutToTheSafetyX) {
  struct Cas {
    double x;
    std::vector<std::string> attendu;
  };
  // X is the second value, Z the third; the bench writes X, Z.
  const std::vector<Cas> cas = {
      {60, {"S12 X60 Z5", "S12 X40 Z5"}},                  // outside the safety X already
      {20, {"S12 X50 Z80", "S12 X50 Z5", "S12 X40 Z5"}},   // out first
  };
  for (const auto& c : cas) {
    Preparer({}, "T");
    V(8024) = 13;
    V(8026) = 50;
    V(8011) = 40;
    V(8013) = 5;
    V(8004) = V(8001) = c.x;
    V(8006) = V(8003) = 80;
    ASSERT_TRUE(nc::CodageApproche());
    EXPECT_EQ(Lignes(), c.attendu) << c.x;
  }
}

// A helix of negative height turns clockwise; its sweep is the partial arc plus its whole
// turns, cut into equal steps, and it ends on its end point.
TEST_F(Fraisage, ClockwiseHelixInQuarterTurns) {
  rt::ValueCollection l;
  M(l, -2, 0, 0, 0);
  M(l, 0, 10, 0, 5);
  M(l, 7, 10, 0, 0, -1, 0, 0, 0);
  M(l, 0, 0, -10, -2.25);  // two turns and a quarter, clockwise
  nc::Etat().pp.DecoupageHelice = 3;
  Depart(10, 0, 5);
  ASSERT_TRUE(nc::CodageDeplacement(l, 13));
  const auto helice = Commencant(Lignes(), "S15");
  ASSERT_EQ(helice.size(), 9u);
  EXPECT_EQ(helice[0], "S15 X0 Y-10 Z-0.25");
  EXPECT_EQ(helice[1], "S15 X-10 Y0 Z-0.5");
  EXPECT_EQ(helice[7], "S15 X10 Y0 Z-2");
  EXPECT_EQ(helice[8], "S15 X0 Y-10 Z-2.25");
}
