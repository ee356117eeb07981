// Geometry writers and the selection dialog's work, on face records built by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "recognition/SelectionDlgLogic.h"
#include "runtime/msgbox.h"

using namespace forme;

namespace {

struct Rec {
  std::string nom;
  int type = 12, profil = 1, concave = 0, etat = 1, id = 1;
  ClassRfPoint a, b, c;
  double zmin = 0.02, zmax = 0.03;
};

RfFace Face(const Rec& r) {
  auto f = NewRfFace();
  f->nomface = r.nom;
  f->typeFace = static_cast<std::int16_t>(r.type);
  f->profil = static_cast<std::int16_t>(r.profil);
  f->concave = static_cast<std::int16_t>(r.concave);
  f->Etat = static_cast<std::int16_t>(r.etat);
  f->idProfil = static_cast<std::int16_t>(r.id);
  *f->ptmin = r.a;
  *f->ptmax = r.b;
  *f->ptc = r.c;
  f->zmin = r.zmin;
  f->zmax = r.zmax;
  return f;
}

class Ecritures : public ::testing::Test {
protected:
  void SetUp() override {
    Global().ClearFaces();
    Global().ZFond = 10;
    Global().ZPalier = 10;
    doc.OrigineCour = 3;
  }
  void TearDown() override { Global().ClearFaces(); }

  // The geometry from position `from`, as numbers.
  std::vector<double> Nombres(long from) const {
    std::vector<double> v;
    for (long i = from; i <= doc.Geometrie->Count(); ++i) v.push_back(doc.Geometrie->Item(i));
    return v;
  }
  std::string Nom(long i) const { return rt::CStr(doc.Geometrie->ItemVariant(i)); }

  ModeleDocument doc;
  forme::ClasRfSel sel;
  rt::MsgBoxRecorder boxes;
};

void ExpectRecord(const std::vector<double>& v, size_t at, const std::vector<double>& want) {
  ASSERT_GE(v.size(), at + 8);
  for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(v[at + k], want[k], 1e-9) << "record at " << at << " value " << k + 1;
}

// A square of side 0.03 traced counter-clockwise by four plane walls.
void Carre(int unselected = 0) {
  const ClassRfPoint P[4] = {{0, 0, 0.02}, {0.03, 0, 0.02}, {0.03, 0.03, 0.02}, {0, 0.03, 0.02}};
  for (int i = 0; i < 4; ++i) {
    Rec r{"P" + std::to_string(i + 1)};
    r.a = P[i];
    r.b = P[(i + 1) % 4];
    r.etat = i + 1 == unselected ? 0 : 1;
    Global().colParoisCont.Add(Face(r));
  }
}

}  // namespace

TEST_F(Ecritures, SquareOfWallsWithItsBottomIsOneClosedPocket) {
  Carre();
  Rec fond{"F1", 10, 1, 0, 1, 1};
  Global().colfond.Add(Face(fond));
  EXPECT_TRUE(sel.EcritureProfils(doc, 1));
  ASSERT_EQ(doc.Geometrie->Count(), 5 + 8 * 6);
  EXPECT_EQ(Nom(1), "F1");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Nom(2 + i), "P" + std::to_string(i + 1));
  const auto v = Nombres(6);
  ExpectRecord(v, 0, {-2, 3, 2, 3, 0, 0, 0, 0});
  ExpectRecord(v, 8, {0, 0, 0, 0.02, 0.01, 0, 0, 0});
  ExpectRecord(v, 16, {0, 0.03, 0, 0.02, 0.01, 0, 0, 0});
  ExpectRecord(v, 32, {0, 0, 0.03, 0.02, 0.01, 0, 0, 0});
  ExpectRecord(v, 40, {0, 0, 0, 0.02, 0.01, 0, 0, 0});
  EXPECT_NEAR(Global().ZFond, 0.02, 1e-12);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Ecritures, AnUnselectedWallSplitsTheSquareIntoOpenRuns) {
  Carre(3);
  EXPECT_TRUE(sel.EcritureProfils(doc, 3));
  // Kind 1; runs 1-2 and 4, each open.
  ASSERT_EQ(doc.Geometrie->Count(), 3 + 8 * 4 + 8 * 3);
  EXPECT_EQ(Nom(1), "P1");
  EXPECT_EQ(Nom(2), "P2");
  EXPECT_EQ(Nom(3), "P4");
  const auto v = Nombres(4);
  ExpectRecord(v, 0, {-2, 1, 4, 3, 1, 0, 0, 0});
  ExpectRecord(v, 24, {0, 0.03, 0.03, 0.02, 0.01, 0, 0, 0});  // end of P2
  ExpectRecord(v, 32, {-2, 1, 4, 3, 1, 0, 0, 0});
  ExpectRecord(v, 48, {0, 0, 0, 0.02, 0.01, 0, 0, 0});
}

TEST_F(Ecritures, FullCircleWallIsOneClosedRunOf24Values) {
  Rec r{"C1", 20, 1, -1};
  r.a = r.b = ClassRfPoint(0.01, 0, 0.02);
  r.c = ClassRfPoint(0, 0, 0);
  Global().colParoisCont.Add(Face(r));
  EXPECT_TRUE(sel.EcritureProfils(doc, 1));
  ASSERT_EQ(doc.Geometrie->Count(), 1 + 24);
  const auto v = Nombres(2);
  ExpectRecord(v, 0, {-2, 1, 2, 3, 1, 0, 0, 0});
  ExpectRecord(v, 8, {1, 0.01, 0, 0.02, 0.01, 0, 0, 0.02});
  ExpectRecord(v, 16, {0, 0.01, 0, 0.02, 0.01, 0, 0, 0});
}

// An arc's sense is the recogniser's, whatever its chord says: a wall walked with the material
// on its right turns clockwise round a convex face (`concave` 1) and counter-clockwise in a
// concave one (`concave` -1); a bottom's edge carries its loop's own sense (`concave` 1
// counter-clockwise). Arcs of a quarter, a half, 263.6 degrees (the round side of a D) and 350
// degrees, each way, about (0.05, 0.05) with radius 0.01 from (0.06, 0.05).
TEST_F(Ecritures, ArcSenseIsTheRecognisersWhateverItsSweep) {
  for (const double degres : {90.0, 180.0, 263.6, 350.0}) {
    for (const int sens : {1, -1}) {
      for (const bool fond : {false, true}) {
        SCOPED_TRACE(std::to_string(degres) + (sens > 0 ? " ccw" : " cw") + (fond ? " bottom" : " wall"));
        Global().ClearFaces();
        Global().ZFond = 10;
        Global().ZPalier = 10;
        doc.Geometrie->Clear();
        const double a = sens * degres * M_PI / 180;
        Rec r{"A", fond ? 10 : 21, 1, fond ? sens : -sens};
        r.a = ClassRfPoint(0.06, 0.05, 0.02);
        r.b = ClassRfPoint(0.05 + 0.01 * std::cos(a), 0.05 + 0.01 * std::sin(a), 0.02);
        r.c = ClassRfPoint(0.05, 0.05, 0.02);
        Global().colParoisCont.Add(Face(r));
        if (fond) {
          // A bottom alone: pass B writes it as a bottom run.
          Global().colfond.Add(Global().colParoisCont.Item(1));
          Global().colParoisCont.Remove(1);
        }
        EXPECT_TRUE(sel.EcritureProfils(doc, 1));
        long premier = 1;
        while (premier <= doc.Geometrie->Count() && doc.Geometrie->IsText(premier)) ++premier;
        const auto v = Nombres(premier);
        ASSERT_EQ(v.size(), 24u);
        EXPECT_EQ(v[8], sens);
        EXPECT_NEAR(v[9], 0.06, 1e-12);
        EXPECT_NEAR(v[13], 0.05, 1e-12);
        EXPECT_NEAR(v[14], 0.05, 1e-12);
      }
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Ecritures, SmallSurfaceIsKind15WithItsRadius) {
  Rec r{"S1", 10, 1, 1};
  r.a = r.b = ClassRfPoint(0.02, 0, 0.01);
  Global().colfond.Add(Face(r));
  EXPECT_TRUE(sel.EcritureProfils(doc, 5));
  const auto v = Nombres(2);
  ExpectRecord(v, 0, {-2, 15, 1, 3, 0, 0, 0, 0.02});
}

TEST_F(Ecritures, AFailingRecordWriterFailsTheWriter) {
  Carre();
  rt::Obj(Global().colParoisCont.Item(2)).ptmin.reset();
  EXPECT_FALSE(sel.EcritureProfils(doc, 1));
  EXPECT_EQ(doc.Geometrie->Count(), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Ecriture de la géométrie", 0), 0u);
}

TEST_F(Ecritures, NothingToWriteIsFalse) {
  EXPECT_FALSE(sel.EcritureProfils(doc, 1));
  EXPECT_EQ(doc.Geometrie->Count(), 0);
  // Bottoms none of which is selected: no run opened, nothing closed.
  Rec r{"F1", 10, 1, 0, 0, 1};
  Global().colfond.Add(Face(r));
  Global().colfond.Add(Face(r));
  EXPECT_FALSE(sel.EcritureProfils(doc, 4));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Ecritures, SurfaceCheck) {
  struct Cas {
    std::vector<Rec> fonds;
    double want;
  };
  Rec cercle20{"c", 10, 1, 1};
  cercle20.a = cercle20.b = ClassRfPoint(0.02, 0, 0);
  Rec cercle30 = cercle20;
  cercle30.a = cercle30.b = ClassRfPoint(0.03, 0, 0);
  Rec cercle25 = cercle20;
  cercle25.a = cercle25.b = ClassRfPoint(0.025, 0, 0);
  std::vector<Rec> carre;
  const ClassRfPoint P[4] = {{0, 0, 0}, {0.03, 0, 0}, {0.03, 0.03, 0}, {0, 0.03, 0}};
  for (int i = 0; i < 4; ++i) {
    Rec r{"s", 10, 1, 0};
    r.a = P[i];
    r.b = P[(i + 1) % 4];
    carre.push_back(r);
  }
  Rec ignore = cercle20;
  ignore.profil = -1;
  const Cas cas[] = {{{cercle20}, 0.02}, {{cercle30}, 0}, {{cercle25}, 0.025}, {carre, std::sqrt(2.0) * 0.015},
                     {{}, 0}, {{ignore}, 0}};
  for (const auto& c : cas) {
    Global().ClearFaces();
    for (const auto& r : c.fonds) Global().colfond.Add(Face(r));
    EXPECT_NEAR(sel.VerificationSurface(), c.want, 1e-9);
  }
  EXPECT_EQ(sel.VerificationSurface(), 0.0);
}

namespace {
RfFace Trou(const std::string& nom, int type, int etat, int id, double zmin, double zmax, double r1, int deb = 0) {
  Rec r{nom, type, 0, -1, etat, id};
  r.c = ClassRfPoint(0.13, 0.02, 0);
  r.zmin = zmin;
  r.zmax = zmax;
  auto f = Face(r);
  f->r1 = f->r2 = r1;
  f->debouchant = static_cast<std::int16_t>(deb);
  return f;
}
}  // namespace

TEST_F(Ecritures, ThroughHole) {
  Global().coltrou.Add(Trou("T1", 20, 1, 1, 0, 0.03, 0.005, 1));
  EXPECT_TRUE(sel.EcritureTrou(doc, 6, false));
  ASSERT_EQ(doc.Geometrie->Count(), 17);
  EXPECT_EQ(Nom(1), "T1");
  const auto v = Nombres(2);
  ExpectRecord(v, 0, {-2, 6, 6, 3, 1, 0, 0, 0});
  ExpectRecord(v, 8, {2, 0.13, 0.02, 0.03, 0.03, 0.005, 0.005, 0});
}

TEST_F(Ecritures, HoleMergeCases) {
  struct Cas {
    int etat1, etat2;
    long records;  // element records written
    int kind;
    double zmin1;  // first face's zmin afterwards
  };
  const Cas cas[] = {{1, 1, 1, 6, 0.0}, {2, 1, 2, 8, 0.01}, {1, 2, 1, 6, 0.0}};
  for (const auto& c : cas) {
    Global().ClearFaces();
    Global().coltrou.Add(Trou("A", 20, c.etat1, 1, 0.01, 0.03, 0.005));
    Global().coltrou.Add(Trou("B", 20, c.etat2, 1, 0.0, 0.01, 0.005));
    EXPECT_TRUE(sel.EcritureTrou(doc, 6, false));
    EXPECT_EQ(doc.Geometrie->Count(), c.records + 8 * (c.records + 1)) << c.etat1 << c.etat2;
    EXPECT_EQ(doc.Geometrie->Item(c.records + 2), c.kind);
    EXPECT_NEAR(rt::Obj(Global().coltrou.Item(1)).zmin, c.zmin1, 1e-12);
  }
  // A plane between two bores opens a second section; a type of no family writes 0.
  Global().ClearFaces();
  Global().coltrou.Add(Trou("A", 20, 1, 1, 0.02, 0.03, 0.005));
  Global().coltrou.Add(Trou("S", 10, 1, 1, 0.02, 0.02, 0.005));
  Global().coltrou.Add(Trou("B", 20, 1, 2, 0.0, 0.02, 0.003));
  Global().coltrou.Add(Trou("X", 0, 1, 2, 0.0, 0.0, 0.003));
  EXPECT_TRUE(sel.EcritureTrou(doc, 106, false));
  EXPECT_EQ(doc.Geometrie->Item(5 + 1), 108);
  EXPECT_EQ(doc.Geometrie->Item(5 + 2), 105);
  EXPECT_EQ(doc.Geometrie->Item(5 + 8 * 4), 0);
  EXPECT_EQ(doc.Geometrie->Item(5 + 8 * 2), 3);
}

TEST_F(Ecritures, HoleAppendAndEmpty) {
  EXPECT_FALSE(sel.EcritureTrou(doc, 6, false));
  ASSERT_EQ(doc.Geometrie->Count(), 8);
  EXPECT_EQ(Nombres(1), (std::vector<double>{-2, 4, 6, 3, 0, 0, 0, 0}));
  Global().coltrou.Add(Trou("T1", 20, 1, 1, 0, 0.03, 0.005, 1));
  EXPECT_TRUE(sel.EcritureTrou(doc, 6, false));
  EXPECT_TRUE(sel.EcritureTrou(doc, 6, true));
  ASSERT_EQ(doc.Geometrie->Count(), 34);
  EXPECT_EQ(Nom(18), "T1");  // between the first hole's last record and the second marker
  EXPECT_EQ(doc.Geometrie->Item(19), -2);
}

TEST_F(Ecritures, AfficheGeometrieShowsNamesThenRecords) {
  Global().coltrou.Add(Trou("T1", 20, 1, 1, 0, 0.03, 0.005, 1));
  sel.EcritureTrou(doc, 6, false);
  boxes.Answer(rt::vbOK);
  boxes.Answer(rt::vbNo);
  sel.AfficheGeometrie(doc.Geometrie);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "\r\nT1");
  EXPECT_EQ(boxes.calls[1].style, rt::vbYesNo);
  EXPECT_EQ(boxes.calls[1].text.substr(0, 4), "-2\r\n");
}

namespace {
RfFace Tour(const std::string& nom, int type, int etat, ClassRfPoint a, ClassRfPoint b, int profil = 101) {
  Rec r{nom, type, profil, type >= 120 ? 1 : 0, etat};
  r.a = a;
  r.b = b;
  return Face(r);
}
// A shaft with its widest diameter at the front, a head r 25 from z 0.1 to 0.08, the chain as
// the analysis leaves it, from the back up; its stretch behind the head selected (the r 20 to z
// 0.05 picked), from the head's back face down to the r 15: that runs to the part's back at z 0,
// or, in a valley, ends at z 0.02 on a flange r 22 behind it.
std::vector<RfFace> DerriereLaTete(bool vallee) {
  auto P = [](double x, double z) { return ClassRfPoint(x, 0, z); };
  std::vector<RfFace> c;
  if (vallee) {
    c = {Tour("b", 111, 0, P(0, 0), P(0.022, 0)), Tour("fl", 120, 0, P(0.022, 0), P(0.022, 0.02)),
         Tour("e0", 110, 0, P(0.015, 0.02), P(0.022, 0.02)), Tour("c3", 120, 2, P(0.015, 0.02), P(0.015, 0.05))};
  } else {
    c = {Tour("b", 111, 0, P(0, 0), P(0.015, 0)), Tour("c3", 120, 2, P(0.015, 0), P(0.015, 0.05))};
  }
  for (auto f : {Tour("e2", 111, 2, P(0.015, 0.05), P(0.02, 0.05)), Tour("c4", 120, 1, P(0.02, 0.05), P(0.02, 0.08)),
                 Tour("e1", 111, 2, P(0.02, 0.08), P(0.025, 0.08)), Tour("t", 120, 0, P(0.025, 0.08), P(0.025, 0.1)),
                 Tour("h", 110, 0, P(0, 0.1), P(0.025, 0.1))})
    c.push_back(f);
  return c;
}
// The same shaft, only the r 15 (z 0 to 0.05) and the shoulder up to the r 20 selected.
std::vector<RfFace> DerriereLaTeteDeuxFaces() {
  auto c = DerriereLaTete(false);
  for (auto& f : c) f->Etat = 0;
  c[1]->Etat = 2;  // the r 15
  c[2]->Etat = 1;  // the shoulder, picked
  return c;
}
}  // namespace

TEST_F(Ecritures, TurningProfileCases) {
  sel.phase = "T";
  struct Cas {
    std::vector<RfFace> chaine;
    int code, c, flag;
    bool result;
  };
  auto P = [](double x, double z) { return ClassRfPoint(x, 0, z); };
  const std::vector<Cas> cas = {
      // nothing selected: the marker alone
      {{Tour("a", 120, 0, P(0.02, 0), P(0.02, 0.1))}, 110, 0, 0, false},
      // top face alone
      {{Tour("a", 110, 1, P(0, 0.1), P(0.02, 0.1)), Tour("b", 120, 0, P(0.02, 0), P(0.02, 0.1))}, 104, 101, 1, true},
      // bottom face alone: 105 read from the bottom
      {{Tour("a", 120, 0, P(0.02, 0), P(0.02, 0.1)), Tour("b", 111, 1, P(0, 0), P(0.02, 0))}, 105, 102, 1, true},
      // a groove read from the top: the radius shrinks going down
      {{Tour("a", 120, 1, P(0.02, 0.05), P(0.02, 0.1)), Tour("b", 110, 2, P(0.015, 0.05), P(0.02, 0.05)),
        Tour("c", 120, 2, P(0.015, 0.04), P(0.015, 0.05))},
       112, 101, 0, true},
      // a face climbing back up
      {{Tour("a", 120, 1, P(0.02, 0.05), P(0.02, 0.1)), Tour("b", 130, 2, P(0.02, 0.05), P(0.025, 0.06))}, 114, 101, 0,
       true},
      // an outer diameter r 20 between two shoulders, its neighbours' ends at r 10 and 20: at
      // its extremity
      {{Tour("a", 110, 0, P(0.01, 0.1), P(0.02, 0.1)), Tour("b", 120, 1, P(0.02, 0.05), P(0.02, 0.1)),
        Tour("c", 111, 0, P(0.01, 0.05), P(0.02, 0.05))},
       102, 101, 1, true},
      // the same diameter at a groove's bottom, the wall below it rising to r 25: not at it
      {{Tour("a", 110, 0, P(0.01, 0.1), P(0.02, 0.1)), Tour("b", 120, 1, P(0.02, 0.05), P(0.02, 0.1)),
        Tour("c", 111, 0, P(0.02, 0.05), P(0.025, 0.05))},
       102, 101, 0, true},
      // a bore r 10 whose neighbours' ends lie at r 10 and 20, read inwards (103): at its
      // extremity
      {{Tour("a", 110, 0, P(0.01, 0.1), P(0.02, 0.1), 103), Tour("b", 120, 1, P(0.01, 0.05), P(0.01, 0.1), 103),
        Tour("c", 111, 0, P(0.01, 0.05), P(0.02, 0.05), 103)},
       103, 103, 1, true},
      // The stretch behind the head down to the part's back, where the bar is held: read from
      // the front like the whole profile, its radius falling (112), not from the back, which
      // would turn it from the chuck.
      {DerriereLaTete(false), 112, 101, 0, true},
      // The stretch in a valley, where a tool comes in from behind it: still read from the back
      // (102), its radius only growing from there (110).
      {DerriereLaTete(true), 110, 102, 0, true},
      // Two faces only down to the back: the r 15 to the part's back and the shoulder up to the
      // r 20 (picked). Read from the front too: from the shoulder at z 0.05, its radius falling.
      {DerriereLaTeteDeuxFaces(), 112, 101, 0, true},
  };
  for (size_t i = 0; i < cas.size(); ++i) {
    Global().ClearFaces();
    for (const auto& f : cas[i].chaine) Global().colParoisCont.Add(f);
    EXPECT_EQ(sel.EcritureRevolution(doc, 100), cas[i].result) << i;
    long m = 1;
    while (doc.Geometrie->IsText(m)) ++m;
    EXPECT_EQ(doc.Geometrie->Item(m + 1), cas[i].code) << i;
    EXPECT_EQ(doc.Geometrie->Item(m + 2), cas[i].c) << i;
    EXPECT_EQ(doc.Geometrie->Item(m + 4), cas[i].flag) << i;
  }
}

// Recognised again, a profile keeps the reading it was written with, but a stretch down to the
// part's back stored read from the back (turned from the chuck, so never coded) is read from the
// front again.
TEST_F(Ecritures, TurningProfileRecognisedAgainKeepsItsReadingButNotFromTheChuck) {
  sel.phase = "T";
  sel.TypeEU0 = 110;
  for (const auto& [vallee, stocke, lu] : {std::tuple{false, 102, 101}, std::tuple{true, 101, 101}, std::tuple{true, 102, 102}}) {
    SCOPED_TRACE(std::to_string(vallee) + " " + std::to_string(stocke));
    Global().ClearFaces();
    for (const auto& f : DerriereLaTete(vallee)) Global().colParoisCont.Add(f);
    sel.SensProfil0 = static_cast<short>(stocke);
    EXPECT_TRUE(sel.EcritureRevolution(doc, 100));
    long m = 1;
    while (doc.Geometrie->IsText(m)) ++m;
    EXPECT_EQ(doc.Geometrie->Item(m + 2), lu);
  }
}

// ---- the selection dialog's work ---------------------------------------------------------

class Dialogue : public Ecritures {};

namespace {
// A closed chain of n faces; the selected positions get state 1.
void ChaineFermee(int n, std::initializer_list<int> sel) {
  for (int i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * i / n, b = 6.283185307179586 * (i + 1) / n;
    Rec r{"W" + std::to_string(i + 1)};
    r.a = ClassRfPoint(std::cos(a), std::sin(a), 0);
    r.b = ClassRfPoint(std::cos(b), std::sin(b), 0);
    r.etat = 0;
    for (int s : sel)
      if (s == i + 1) r.etat = 1;
    Global().colParoisCont.Add(Face(r));
  }
}
std::string Ordre() {
  std::string s;
  for (auto& f : Global().colParoisCont) s += f->nomface.substr(1);
  return s;
}
}  // namespace

TEST_F(Dialogue, ClosedChainRunIsMovedToTheFrontOnOK) {
  ChaineFermee(5, {4, 5, 1});
  DlgSelectionEtat s;
  s.TypeSel = 3;
  ActivationSelection(s);
  EXPECT_TRUE(s.ProfilFerme);
  EXPECT_FALSE(s.ProfilComplet);
  ValidationSelection(s);
  EXPECT_EQ(Ordre(), "45123");
  EXPECT_EQ(s.Valid, "OK");
}

TEST_F(Dialogue, NextFaceOnAClosedChainWithNothingSelectedEnds) {
  ChaineFermee(4, {});
  DlgSelectionEtat s;
  s.TypeSel = 3;
  ActivationSelection(s);
  EXPECT_FALSE(SelectionSuivante(s));
  EXPECT_EQ(s.Etape, 1);
}

TEST_F(Dialogue, PreviousAndNextFace) {
  ChaineFermee(4, {1});
  DlgSelectionEtat s;
  s.TypeSel = 3;
  const auto c = ActivationSelection(s);
  EXPECT_FALSE(c.bSAnnule.enabled);
  EXPECT_EQ(c.bSGauche.tooltip, "Sélection de la face précédente");
  // On a closed chain the previous face of the first is the last.
  EXPECT_TRUE(SelectionPrecedente(s));
  EXPECT_EQ(rt::Obj(Global().colParoisCont.Item(4)).Etat, 2);
  EXPECT_TRUE(SelectionSuivante(s));
  EXPECT_EQ(rt::Obj(Global().colParoisCont.Item(2)).Etat, 3);
  EXPECT_TRUE(AnnulationSelection(s));
  EXPECT_EQ(rt::Obj(Global().colParoisCont.Item(2)).Etat, 0);
  EXPECT_FALSE(AnnulationSelection(s));  // back at step 1: undo disabled
  EXPECT_EQ(rt::Obj(Global().colParoisCont.Item(4)).Etat, 0);
}

// A wall that another entity of the phase already machines is added by the arrows only when
// the user answers Yes: otherwise it would be cut twice without a word.
TEST_F(Dialogue, AWallOfAnotherEntityIsAddedOnlyWhenTheUserWantsIt) {
  struct Cas {
    int reponse;
    int etat;  // the wall's Etat after the arrow
  };
  for (const Cas c : {Cas{rt::vbNo, 0}, Cas{rt::vbYes, 2}}) {
    Global().ClearFaces();
    ChaineFermee(4, {1});
    Global().EntitesDesFaces = {{"W2", "POCHE OUVERTE"}};
    DlgSelectionEtat s;
    s.TypeSel = 3;
    ActivationSelection(s);
    rt::MsgBoxRecorder r;
    r.Answer(c.reponse);
    EXPECT_EQ(SelectionSuivante(s), c.etat != 0);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Last().text,
              "La face sélectionnée appartient déjà à l'entité d'usinage POCHE OUVERTE\r\nVoulez-vous l'ajouter à cette "
              "sélection ?");
    EXPECT_EQ(rt::Obj(Global().colParoisCont.Item(2)).Etat, c.etat);
    // The face before, in no entity, is added without a question.
    EXPECT_TRUE(SelectionPrecedente(s));
    EXPECT_EQ(r.Count(), 1u);
    EXPECT_GT(rt::Obj(Global().colParoisCont.Item(4)).Etat, 0);
  }
  Global().EntitesDesFaces.clear();
}

// OK without the floor: the floor's loop chain replaces the wall chain when a wall of it is then
// selected, by the chain's wall of the same name or by the walk itself (the picked wall standing
// on the floor across a round). A loop of the floor that the picked wall is no part of (the
// floor's outline round a block standing on it, the picked wall a block's side) leaves the wall
// chain as it is, its picked wall to be written.
TEST_F(Dialogue, TheFloorsLoopReplacesTheWallChainOnlyWhenItHoldsASelectedWall) {
  struct Cas {
    const char* troisieme;  // the loop's third wall
    int etat;               // its own state
    bool remplace;
  };
  for (const Cas c : {Cas{"B3", 0, false}, Cas{"W2", 0, true}, Cas{"B3", 1, true}}) {
    Global().ClearFaces();
    ChaineFermee(4, {2});
    for (const char* nom : {"B1", "B2", c.troisieme}) {
      Rec r{nom};
      r.etat = std::string(nom) == c.troisieme ? c.etat : 0;
      Global().colBoucle.Add(Face(r));
    }
    DlgSelectionEtat s;
    s.TypeSel = 4;
    ActivationSelection(s);
    ValidationSelection(s);
    const auto& chaine = Global().colParoisCont;
    if (c.remplace) {
      EXPECT_EQ(s.TypeSel, 6) << c.troisieme;
      ASSERT_EQ(chaine.Count(), 1) << c.troisieme;
      EXPECT_EQ(rt::Obj(chaine.Item(1)).nomface, c.troisieme);
    } else {
      EXPECT_EQ(s.TypeSel, 4);
      ASSERT_EQ(chaine.Count(), 4);
      EXPECT_EQ(rt::Obj(chaine.Item(2)).Etat, 1);
    }
    EXPECT_EQ(s.Valid, "OK");
  }
}

TEST_F(Dialogue, OpenChainHasNoFaceBeforeTheFirst) {
  for (int i = 0; i < 3; ++i) {
    Rec r{"W" + std::to_string(i + 1)};
    r.a = ClassRfPoint(i, 0, 0);
    r.b = ClassRfPoint(i + 1, 0, 0);
    r.etat = i == 0 ? 1 : 0;
    Global().colParoisCont.Add(Face(r));
  }
  DlgSelectionEtat s;
  s.TypeSel = 3;
  ActivationSelection(s);
  EXPECT_FALSE(SelectionPrecedente(s));
  EXPECT_EQ(s.Etape, 1);
}

TEST_F(Dialogue, HoleSectionsOnTheCounterbore) {
  // Wide bore and shoulder (section 1, picked), narrow bore and bottom (section 2).
  Global().coltrou.Add(Trou("A", 20, 1, 1, 0.024, 0.03, 0.0055));
  Global().coltrou.Add(Trou("S", 10, 1, 1, 0.024, 0.024, 0.0055));
  Global().coltrou.Add(Trou("B", 20, 0, 2, 0.0, 0.024, 0.0033));
  Global().coltrou.Add(Trou("F", 10, 0, 2, 0.0, 0.0, 0.0033));
  DlgSelectionEtat s;
  s.TypeSel = 5;
  const auto c = ActivationSelection(s);
  EXPECT_FALSE(c.bSGauche.visible);
  EXPECT_EQ(c.bSBoucle.picture, "SEL_HAUT");
  EXPECT_EQ(c.bSBas.tooltip, "Sélection du tronçon inférieur");
  EXPECT_EQ(s.NivTroncon, 1);
  EXPECT_FALSE(SelectionProfil(s));  // nothing above the first section
  EXPECT_TRUE(SelectionBas(s));
  EXPECT_EQ(rt::Obj(Global().coltrou.Item(3)).Etat, 2);
  EXPECT_EQ(rt::Obj(Global().coltrou.Item(4)).Etat, 2);
  EXPECT_FALSE(SelectionBas(s));
  EXPECT_EQ(s.NivTroncon, 2);
}

TEST_F(Dialogue, TurningProfileInTwoSteps) {
  auto P = [](double x, double z) { return ClassRfPoint(x, 0, z); };
  // Bottom face, a small end (cylinder and step), the outer cylinder at the extreme radius,
  // a shoulder, the picked cylinder, the top face.
  Global().colParoisCont.Add(Tour("a", 111, 0, P(0, 0), P(0.01, 0)));
  Global().colParoisCont.Add(Tour("x", 120, 0, P(0.01, 0), P(0.01, 0.02)));
  Global().colParoisCont.Add(Tour("y", 110, 0, P(0.01, 0.02), P(0.02, 0.02)));
  Global().colParoisCont.Add(Tour("b", 120, 0, P(0.02, 0.02), P(0.02, 0.05), 1101));
  Global().colParoisCont.Add(Tour("c", 110, 0, P(0.015, 0.05), P(0.02, 0.05)));
  Global().colParoisCont.Add(Tour("d", 120, 1, P(0.015, 0.05), P(0.015, 0.1)));
  Global().colParoisCont.Add(Tour("e", 110, 0, P(0, 0.1), P(0.015, 0.1)));
  DlgSelectionEtat s;
  s.TypeSel = 10;
  ActivationSelection(s);
  auto etats = [] {
    std::string e;
    for (auto& f : Global().colParoisCont) e += std::to_string(f->Etat);
    return e;
  };
  // First step: back from the picked face to the extreme cylinder.
  EXPECT_TRUE(SelectionProfil(s));
  EXPECT_EQ(s.TypeSel, 11);
  EXPECT_EQ(etats(), "0002210");
  // Second step: the rest, but the end planes.
  EXPECT_TRUE(SelectionProfil(s));
  EXPECT_EQ(s.TypeSel, 0);
  EXPECT_EQ(etats(), "0332210");
  EXPECT_FALSE(SelectionProfil(s));  // mode 0 beeps
}

// The whole profile (the chain of the two-step test, its cylinder d picked) asks once before it
// takes in faces that other entities of the phase already machine, naming those entities. "Non"
// leaves those faces out, and with them the faces they cut off from the picked one: the end plane
// x at the end of the run goes, the cylinder y before it stays; the shoulder y goes and takes the
// end plane x with it, nothing is left to add and the selection stays as it was.
TEST_F(Dialogue, TheWholeProfileAsksOnceAboutFacesOfOtherEntities) {
  auto P = [](double x, double z) { return ClassRfPoint(x, 0, z); };
  const std::string une = "Une face du profil appartient déjà à l'entité d'usinage ";
  const std::string l = "\r\nVoulez-vous l'ajouter à cette sélection ?";
  const std::string les = "\r\nVoulez-vous les ajouter à cette sélection ?";
  struct Cas {
    std::map<std::string, std::string> entites;
    int etapes;  // the button pressed once or twice
    int reponse;
    std::string question;
    bool ajout;
    std::string etats;
    int typeSel;
  };
  const Cas cas[] = {
      {{{"x", "DRESSAGE"}}, 2, rt::vbNo, une + "DRESSAGE" + l, true, "0032210", 0},
      {{{"x", "DRESSAGE"}}, 2, rt::vbYes, une + "DRESSAGE" + l, true, "0332210", 0},
      {{{"y", "GORGE"}}, 2, rt::vbNo, une + "GORGE" + l, false, "0002210", 11},
      {{{"x", "GORGE"}, {"y", "GORGE"}}, 2, rt::vbNo,
       "Des faces du profil appartiennent déjà à l'entité d'usinage GORGE" + les, false, "0002210", 11},
      {{{"b", "FILETAGE"}, {"c", "ARBRE"}}, 1, rt::vbNo,
       "Des faces du profil appartiennent déjà aux entités d'usinage FILETAGE et ARBRE" + les, false, "0000010", 10},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.question + " " + std::to_string(k.reponse));
    Global().ClearFaces();
    Global().colParoisCont.Add(Tour("a", 111, 0, P(0, 0), P(0.01, 0)));
    Global().colParoisCont.Add(Tour("x", 120, 0, P(0.01, 0), P(0.01, 0.02)));
    Global().colParoisCont.Add(Tour("y", 110, 0, P(0.01, 0.02), P(0.02, 0.02)));
    Global().colParoisCont.Add(Tour("b", 120, 0, P(0.02, 0.02), P(0.02, 0.05), 1101));
    Global().colParoisCont.Add(Tour("c", 110, 0, P(0.015, 0.05), P(0.02, 0.05)));
    Global().colParoisCont.Add(Tour("d", 120, 1, P(0.015, 0.05), P(0.015, 0.1)));
    Global().colParoisCont.Add(Tour("e", 110, 0, P(0, 0.1), P(0.015, 0.1)));
    Global().EntitesDesFaces = k.entites;
    DlgSelectionEtat s;
    s.TypeSel = 10;
    ActivationSelection(s);
    rt::MsgBoxRecorder r;
    r.Answer(k.reponse);
    if (k.etapes == 2) {
      EXPECT_TRUE(SelectionProfil(s));
      EXPECT_EQ(r.Count(), 0u);
    }
    const int etape = s.Etape;
    EXPECT_EQ(SelectionProfil(s), k.ajout);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Last().text, k.question);
    std::string e;
    for (auto& f : Global().colParoisCont) e += std::to_string(f->Etat);
    EXPECT_EQ(e, k.etats);
    EXPECT_EQ(s.TypeSel, k.typeSel);
    EXPECT_EQ(s.Etape, k.ajout ? etape + 1 : etape);
  }
  {
    // In turning the arrows add a face of the profile to a groove's entity without a question.
    Global().ClearFaces();
    Global().PhaseSel = "T";
    Global().colParoisCont.Add(Tour("x", 120, 0, P(0.01, 0), P(0.01, 0.02)));
    Global().colParoisCont.Add(Tour("y", 110, 1, P(0.01, 0.02), P(0.02, 0.02)));
    Global().EntitesDesFaces = {{"x", "ARBRE"}};
    DlgSelectionEtat s;
    s.TypeSel = 10;
    ActivationSelection(s);
    rt::MsgBoxRecorder r;
    EXPECT_TRUE(SelectionPrecedente(s));
    EXPECT_EQ(r.Count(), 0u);
    Global().PhaseSel.clear();
  }
  // A milling wall chain, closed: the walls left out do not end the run where it goes on round
  // the chain's end to the picked wall.
  Global().ClearFaces();
  ChaineFermee(5, {1});
  Global().EntitesDesFaces = {{"W3", "CONTOUR"}};
  DlgSelectionEtat s;
  s.TypeSel = 3;
  ActivationSelection(s);
  rt::MsgBoxRecorder r;
  r.Answer(rt::vbNo);
  EXPECT_TRUE(SelectionProfil(s));
  ASSERT_EQ(r.Count(), 1u);
  EXPECT_EQ(r.Last().text, une + "CONTOUR" + l);
  std::string e;
  for (auto& f : Global().colParoisCont) e += std::to_string(f->Etat);
  EXPECT_EQ(e, "12022");
  EXPECT_FALSE(s.ProfilComplet);
  Global().EntitesDesFaces.clear();
}

TEST_F(Dialogue, LoopChainReplacesTheWallsOnOK) {
  for (int i = 0; i < 3; ++i) {
    Rec r{"W" + std::to_string(i + 1)};
    r.a = ClassRfPoint(i, 0, 0);
    r.b = ClassRfPoint(i + 1, 0, 0);
    r.etat = i == 1 ? 1 : 0;
    Global().colParoisCont.Add(Face(r));
    Rec b = r;
    b.etat = 0;
    Global().colBoucle.Add(Face(b));
  }
  DlgSelectionEtat s;
  s.TypeSel = 3;
  ActivationSelection(s);
  ValidationSelection(s);
  EXPECT_EQ(s.TypeSel, 6);
  ASSERT_EQ(Global().colParoisCont.Count(), 1);
  EXPECT_EQ(Global().colParoisCont.Item(1)->nomface, "W2");
}
