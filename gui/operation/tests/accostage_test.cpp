// The approach dialog, driven offscreen through its named widgets, and the operation dialog's
// approach buttons that open it on the entity's current geometry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <functional>
#include <unistd.h>

#include "controls/OperFraisage.h"
#include "controls/PetitsControles.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/SdlgAccostage.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "ui/VEKview.h"

using namespace oper;
using vektrajet::ClassGeom;

namespace {

constexpr double kPi = 3.14159265358979;

// Profiles as the current geometry holds them: a marker (-2, entity kind 10, kind, 0, 0,
// segment, percent, flag), then one record per point.
struct Pt {
  double kind, x, y, cx = 0, cy = 0;
};
void Profil(std::vector<double>& v, int kind, double s, double d, std::initializer_list<Pt> pts, double flag = 0) {
  v.insert(v.end(), {-2, 10, static_cast<double>(kind), 0, 0, s, d, flag});
  for (const Pt& p : pts) v.insert(v.end(), {p.kind, p.x, p.y, 0, 0, p.cx, p.cy, 0});
}
// Open, 4 points, 3 segments.
void Ouvert(std::vector<double>& v, int kind, double s, double d, double y0 = 0) {
  Profil(v, kind, s, d, {{0, 0, y0}, {0, 0.04, y0}, {0, 0.04, y0 + 0.03}, {0, 0.08, y0 + 0.03}});
}
// Closed square of 0.1, 5 points, 4 segments, starting at (x0, 0).
void Carre(std::vector<double>& v, int kind, double s, double d, double x0 = 0) {
  Profil(v, kind, s, d, {{0, x0, 0}, {0, x0 + 0.1, 0}, {0, x0 + 0.1, 0.1}, {0, x0, 0.1}, {0, x0, 0}});
}
// Line, clockwise half circle over (0.03, 0), line, counterclockwise half circle under (0.07, 0).
void Arcs(std::vector<double>& v, int kind) {
  Profil(v, kind, 1, 0,
         {{0, 0, 0}, {-1, 0.02, 0, 0.03, 0}, {0, 0.04, 0}, {1, 0.06, 0, 0.07, 0}, {0, 0.08, 0}});
}

void Remplit(ClassGeom& g, const std::vector<double>& v) {
  for (double x : v) g.Add(x);
}

// The dialog on its own, as its caller sets it up, shown offscreen (which initialises it).
struct Dialogue {
  SdlgAccostage d;
  Dialogue(const std::vector<double>& geom, int accost, int deport, double diam = 0.01, double garde = 0.002) {
    Remplit(d.Cg(), geom);
    d.Accost = accost;
    d.deport = deport;
    d.diam = diam;
    d.garde = garde;
    d.show();
  }
  ~Dialogue() { d.hide(); }
  template <class W>
  W* W_(const char* name) {
    return d.findChild<W*>(name);
  }
  void Click(const char* name) { W_<QPushButton>(name)->click(); }
  int Slider() { return W_<QSlider>("Slider1")->value(); }
  // The user drags the slider to v.
  void Glisse(int v) { W_<QSlider>("Slider1")->setValue(v); }
  double Marqueur(int p, int k) { return d.Cg().item(d.Cg().IndexProfil(p) + k - 1); }
  const ui::VEKview::Objet& Objet(int entry) { return d.VEKview1->Object(d.tabObjets[static_cast<size_t>(entry)]); }
  // Point at which a preview object touches the profile (its last record).
  std::pair<double, double> Contact(int entry) {
    const auto& v = Objet(entry).values;
    return {v[v.size() - 7], v[v.size() - 6]};
  }
};

// The operation dialog on an entity whose current geometry is geom; row 1 has a 10 mm tool
// unless outPos is 0.
struct Operation {
  DlgOperationForm f;
  Operation(const std::vector<double>& geom, int typeOper, int outPos = 1) {
    f.doc = std::make_shared<ModeleDocument>();
    for (double x : geom) f.doc->GeomCour->Add(x);
    ClassEU eu;
    eu.OutPos = outPos;
    eu.OutDiam = 10;
    eu.OpPos = 1;
    f.LignesOper->Add(eu);
    f.NumOper = 1;
    f.TypeOperCour = static_cast<std::int16_t>(typeOper);
    f.ChargementEU = true;
  }
  double G(long i) { return f.doc->GeomCour->Item(i); }
  std::vector<double> Geom() { return f.doc->GeomCour->raw(); }
};

using Script = std::function<void(SdlgAccostage&)>;
// Runs a click of the button with the dialog handled by script; the number of dialogs shown.
// avant sees the dialog as its caller set it, before it is shown.
int Lance(Operation& o, bool deport, const Script& script, const Script& avant = {}) {
  int shown = 0;
  rt::ScopedModalRunner runner([&](QDialog& dlg) {
    ++shown;
    auto& a = dynamic_cast<SdlgAccostage&>(dlg);
    if (avant) avant(a);
    a.show();
    script(a);
    a.hide();
    return a.result();
  });
  if (deport) o.f.bDeport->click();
  else o.f.bAccostage->click();
  return shown;
}

// Profile p's values of a geometry (marker through its last record), p from 1.
std::vector<double> ValeursProfil(const std::vector<double>& v, int p) {
  std::vector<size_t> marks;
  for (size_t i = 0; i < v.size(); i += 8)
    if (v[i] == -2 || v[i] == -4) marks.push_back(i);
  const size_t b = marks[static_cast<size_t>(p - 1)];
  const size_t e = static_cast<size_t>(p) < marks.size() ? marks[static_cast<size_t>(p)] : v.size();
  return std::vector<double>(v.begin() + static_cast<long>(b), v.begin() + static_cast<long>(e));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout and opening

TEST(SdlgAccostage, ApproachModeOpensWithItsControls) {
  std::vector<double> g;
  Carre(g, 2, 1, 50);
  Carre(g, 2, 1, 50, 0.2);
  Dialogue t(g, 0, 1);
  EXPECT_EQ(t.d.windowTitle().toStdString(), " ARDEL SW - Choix du Point d'Accostage");
  EXPECT_EQ(t.d.HelpContextID, 6140);
  EXPECT_FALSE(t.d.Valid);
  for (const char* n : {"bProfPrec", "bProfSuiv", "bSegPrec", "bSegSuiv", "Slider1"})
    EXPECT_FALSE(t.W_<QWidget>(n)->isHidden()) << n;
  EXPECT_TRUE(t.W_<QWidget>("bInvDeport")->isHidden());
  EXPECT_EQ(t.W_<QSlider>("Slider1")->minimum(), 0);
  EXPECT_EQ(t.W_<QSlider>("Slider1")->maximum(), 100);
  EXPECT_EQ(t.W_<QWidget>("Slider1")->toolTip().toStdString(), "Position du point d'accostage en % du segment");
  EXPECT_EQ(t.W_<QWidget>("bProfSuiv")->toolTip().toStdString(), "Sélection du profil suivant");
  EXPECT_EQ(t.W_<QWidget>("bSegPrec")->toolTip().toStdString(), "Sélection du segment de profil précédent");
  EXPECT_EQ(t.W_<QPushButton>("bCancel")->text(), "Annuler");
  EXPECT_NE(t.W_<QWidget>("Picture1"), nullptr);
  EXPECT_EQ(t.d.VEKview1->parentWidget(), t.W_<QWidget>("Picture1"));
  EXPECT_EQ(t.d.VEKview1->Setting(), 48);
  EXPECT_EQ(t.d.VEKview1->Mode(), 3);
  EXPECT_TRUE(t.W_<QAction>("mcSelect")->isChecked());
  for (const char* n : {"mcZoomD", "mcZoomW", "mcZoomP", "mcZoomT", "mcPan"}) EXPECT_FALSE(t.W_<QAction>(n)->isChecked()) << n;
  // Two outlines, each with an approach and a retract; profile 1 current: blue and red.
  EXPECT_EQ(t.d.VEKview1->NbObjets(), 6);
  EXPECT_EQ(t.d.tabObjets, (std::vector<int>{1, 2, 3, 0, 4, 5, 6, 0, 0}));
  EXPECT_FLOAT_EQ(t.Objet(0).b, 1);
  EXPECT_FLOAT_EQ(t.Objet(0).g, 0.6f);
  EXPECT_FLOAT_EQ(t.Objet(1).r, 1);
  EXPECT_FLOAT_EQ(t.Objet(2).r, 1);
  EXPECT_FLOAT_EQ(t.Objet(4).r, 0.7f);
  EXPECT_FLOAT_EQ(t.Objet(5).r, 0.7f);
  EXPECT_EQ(t.d.VEKview1->Active(), 1);
}

TEST(SdlgAccostage, OffsetSideModeShowsOnlyTheInversion) {
  std::vector<double> g;
  Ouvert(g, 4, 1, 0);
  Dialogue t(g, 10, 1);
  EXPECT_EQ(t.d.windowTitle().toStdString(), "CHOIX DU COTE DU DEPORT");
  EXPECT_EQ(t.d.HelpContextID, 6150);
  for (const char* n : {"bProfPrec", "bProfSuiv", "bSegPrec", "bSegSuiv", "Slider1"})
    EXPECT_TRUE(t.W_<QWidget>(n)->isHidden()) << n;
  EXPECT_FALSE(t.W_<QWidget>("bInvDeport")->isHidden());
  EXPECT_EQ(t.W_<QWidget>("bInvDeport")->toolTip().toStdString(), "Inversion du côté du déport");
  // The outline and the tool: wide, red as the current profile's.
  EXPECT_EQ(t.d.tabObjets, (std::vector<int>{1, 0, 0, 2, 0}));
  EXPECT_FLOAT_EQ(t.Objet(3).width, 3);
  EXPECT_FLOAT_EQ(t.Objet(3).r, 1);
}

TEST(SdlgAccostage, ProfilesOfKind5AreDrawnWithoutPreview) {
  std::vector<double> g;
  Carre(g, 5, 1, 50);
  Carre(g, 5, 1, 50, 0.2);
  Dialogue t(g, 0, -1);
  EXPECT_EQ(t.d.profCour, 1);
  EXPECT_EQ(t.d.VEKview1->NbObjets(), 2);
  EXPECT_EQ(t.d.tabObjets, (std::vector<int>{1, 0, 0, 0, 2, 0, 0, 0, 0}));
  // A kind-5 profile first: the first one that takes an approach is current.
  std::vector<double> h;
  Carre(h, 5, 1, 50);
  Carre(h, 2, 3, 20, 0.2);
  Dialogue u(h, 0, 1);
  EXPECT_EQ(u.d.profCour, 2);
  EXPECT_EQ(u.d.segCour, 3);
  EXPECT_EQ(u.Slider(), 20);
}

// A profile reversed to match the offset side shows its point in the displayed direction and
// stores it back unchanged, with value 8 = 1; segment 0 is read as segment 1.
TEST(SdlgAccostage, ReversedProfileShowsAndStoresItsPoint) {
  struct Case {
    int kind, deport;
    double s, d;
    int seg, slider;     // shown
    double s8, d8, v8;   // stored back in the dialog's copy
  } cases[] = {
      {3, 1, 1, 30, 3, 70, 1, 30, 1},   // odd kind, deport 1: reversed; 4 points - 1
      {3, 1, 2, 0, 2, 100, 2, 0, 1},
      {3, 1, 3, 100, 1, 0, 3, 100, 1},
      {3, 1, 0, 50, 3, 50, 1, 50, 1},   // segment 0 opens on segment 1
      {4, -1, 1, 30, 3, 70, 1, 30, 1},  // even kind, deport -1: reversed
      {4, 1, 1, 30, 1, 30, 1, 30, 0},   // agrees with the side: as stored
      {4, 1, 0, 0, 1, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> g;
    Ouvert(g, c.kind, c.s, c.d);
    Dialogue t(g, 1, c.deport);
    EXPECT_EQ(t.d.segCour, c.seg) << c.kind << " " << c.s << " " << c.d;
    EXPECT_EQ(t.Slider(), c.slider) << c.kind << " " << c.s << " " << c.d;
    EXPECT_EQ(t.d.profInverse, static_cast<int>(c.v8));
    t.Click("bOK");
    EXPECT_TRUE(t.d.Valid);
    EXPECT_EQ(t.Marqueur(1, 6), c.s8) << c.kind << " " << c.s << " " << c.d;
    EXPECT_EQ(t.Marqueur(1, 7), c.d8) << c.kind << " " << c.s << " " << c.d;
    EXPECT_EQ(t.Marqueur(1, 8), c.v8) << c.kind << " " << c.s << " " << c.d;
  }
}

// ---------------------------------------------------------------------------------------------
// Segments, slider, profiles

TEST(SdlgAccostage, SegmentButtonsWrapAroundTheProfile) {
  std::vector<double> g;
  Carre(g, 2, 4, 50);
  Dialogue t(g, 1, 1, 0.01, 0.002);
  ASSERT_EQ(t.d.segCour, 4);
  // Normal approach at 50 % of the segment; the slider keeps its value.
  struct Step {
    const char* button;
    int seg;
    double x, y;
  } steps[] = {
      {"bSegSuiv", 1, 0.05, 0},   // last segment -> 1
      {"bSegPrec", 4, 0, 0.05},   // segment 1 -> last
      {"bSegPrec", 3, 0.05, 0.1},
      {"bSegSuiv", 4, 0, 0.05},
      {"bSegSuiv", 1, 0.05, 0},
  };
  for (const Step& s : steps) {
    t.Click(s.button);
    EXPECT_EQ(t.d.segCour, s.seg) << s.button;
    EXPECT_EQ(t.Slider(), 50);
    const auto& v = t.Objet(1).values;  // the approach: (0, M), (0, Q)
    EXPECT_NEAR(v[9], s.x, 1e-12) << s.button << " " << s.seg;
    EXPECT_NEAR(v[10], s.y, 1e-12) << s.button << " " << s.seg;
    EXPECT_FLOAT_EQ(t.Objet(1).r, 1);
  }
  EXPECT_EQ(t.d.VEKview1->NbObjets(), 3);  // replaced, never added
}

TEST(SdlgAccostage, SliderRedrawsOnlyWhenTheUserMovesIt) {
  std::vector<double> g;
  Carre(g, 2, 1, 50);
  Dialogue t(g, 0, 1);
  // The retract ends where an overlap of 0 leaves it: at the approach point.
  EXPECT_EQ(t.Contact(1), std::make_pair(0.05, 0.0));
  t.d.RegleSlider(20);  // from code: nothing redrawn
  EXPECT_EQ(t.Slider(), 20);
  EXPECT_EQ(t.Contact(1), std::make_pair(0.05, 0.0));
  t.Glisse(30);  // by the user
  EXPECT_NEAR(t.Contact(1).first, 0.03, 1e-12);
  EXPECT_NEAR(t.Contact(2).first, 0.03, 1e-12);
  t.W_<QSlider>("Slider1")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_NEAR(t.Contact(1).first, 0.031, 1e-12);
  rt::MsgBoxRecorder rec;
  EXPECT_THROW(t.d.RegleSlider(101), rt::RuntimeError);
  EXPECT_EQ(t.Slider(), 31);
}

TEST(SdlgAccostage, EachProfileKeepsItsOwnPointAndFlag) {
  std::vector<double> g;
  Ouvert(g, 3, 1, 20);          // deport -1: kept as stored
  Ouvert(g, 4, 2, 40, 0.1);     // reversed: shown as segment 2, 60 %
  Dialogue t(g, 1, -1);
  EXPECT_EQ(t.d.profCour, 1);
  t.Glisse(60);
  t.Click("bSegSuiv");
  t.Click("bProfSuiv");
  EXPECT_EQ(t.d.profCour, 2);
  EXPECT_EQ(t.d.segCour, 2);
  EXPECT_EQ(t.Slider(), 60);
  EXPECT_EQ(t.d.profInverse, 1);
  // The colours follow the current profile.
  EXPECT_FLOAT_EQ(t.Objet(0).r, 0.7f);
  EXPECT_FLOAT_EQ(t.Objet(1).r, 0.7f);
  EXPECT_FLOAT_EQ(t.Objet(4).b, 1);
  EXPECT_FLOAT_EQ(t.Objet(5).r, 1);
  EXPECT_EQ(t.d.VEKview1->Active(), t.d.tabObjets[4]);
  t.Glisse(75);
  t.Click("bProfSuiv");  // past the last: profile 1 again
  EXPECT_EQ(t.d.profCour, 1);
  EXPECT_EQ(t.d.segCour, 2);
  EXPECT_EQ(t.Slider(), 60);
  EXPECT_EQ(t.d.profInverse, 0);
  // Stored in each profile's own direction.
  EXPECT_EQ(t.Marqueur(1, 6), 2);
  EXPECT_EQ(t.Marqueur(1, 7), 60);
  EXPECT_EQ(t.Marqueur(1, 8), 0);
  EXPECT_EQ(t.Marqueur(2, 6), 2);
  EXPECT_EQ(t.Marqueur(2, 7), 25);
  EXPECT_EQ(t.Marqueur(2, 8), 1);
  t.Click("bProfPrec");  // before the first: the last
  EXPECT_EQ(t.d.profCour, 2);
  EXPECT_EQ(t.Slider(), 75);
}

TEST(SdlgAccostage, ProfileStepsSkipProfilesOfKind5) {
  std::vector<double> g;
  Carre(g, 2, 1, 10);
  Carre(g, 5, 1, 20, 0.2);
  Carre(g, 2, 1, 30, 0.4);
  Dialogue t(g, 1, 1);
  t.Click("bProfSuiv");
  EXPECT_EQ(t.d.profCour, 3);
  EXPECT_EQ(t.Slider(), 30);
  t.Click("bProfSuiv");
  EXPECT_EQ(t.d.profCour, 1);
  t.Click("bProfPrec");
  EXPECT_EQ(t.d.profCour, 3);
}

// ---------------------------------------------------------------------------------------------
// Graphical pick

TEST(SdlgAccostage, PickGivesTheSegmentAndItsPercent) {
  std::vector<double> g;
  Arcs(g, 4);  // even kind with deport 1: as stored
  Dialogue t(g, 1, 1);
  // A point at fraction f of the cw arc (from its start at angle pi, clockwise) or of the ccw
  // arc (from pi, counterclockwise); fractions off whole percents, as the slider truncates.
  auto cw = [](double f) { return std::make_pair(0.03 + 0.01 * std::cos(kPi - f * kPi), 0.01 * std::sin(kPi - f * kPi)); };
  auto ccw = [](double f) { return std::make_pair(0.07 + 0.01 * std::cos(kPi + f * kPi), 0.01 * std::sin(kPi + f * kPi)); };
  struct Case {
    const char* what;
    double x, y, record;
    int seg, pct;
  } cases[] = {
      {"line at 25.5 %", 0.0051, 0, 2, 1, 25},
      {"cw arc at 50.5 %", cw(0.505).first, cw(0.505).second, 3, 2, 50},
      {"cw arc at 30.5 %", cw(0.305).first, cw(0.305).second, 3, 2, 30},
      {"cw arc start", 0.02, 0, 3, 2, 0},
      {"cw arc end", 0.04, 0, 3, 2, 100},
      {"ccw arc at 50.5 %", ccw(0.505).first, ccw(0.505).second, 5, 4, 50},
      {"ccw arc at 80.5 %", ccw(0.805).first, ccw(0.805).second, 5, 4, 80},
      {"line end", 0.06, 0, 4, 3, 100},
  };
  for (const Case& k : cases) {
    t.d.VEKview1_PointSaisi(k.x, k.y, 0, k.record, 1);
    EXPECT_EQ(t.d.segCour, k.seg) << k.what;
    EXPECT_EQ(t.Slider(), k.pct) << k.what;
    EXPECT_FLOAT_EQ(t.Objet(1).r, 1) << k.what;
  }
  // Through the view: a click just above the cw arc's top.
  t.d.VEKview1_PointSaisi(0.005, 0, 0, 2, 1);
  const QPointF at = t.d.VEKview1->ToScreen(0.03, 0.0102);
  t.d.VEKview1->Pick(at);
  EXPECT_EQ(t.d.segCour, 2);
  EXPECT_NEAR(t.Slider(), 50, 1);
  const auto& v = t.Objet(1).values;
  EXPECT_NEAR(std::hypot(v[9] - 0.03, v[10]), 0.01, 1e-9);  // the approach starts on the arc
}

TEST(SdlgAccostage, PickOutsideTheSegmentIsRefused) {
  std::vector<double> g;
  Arcs(g, 4);
  Dialogue t(g, 1, 1);
  t.d.VEKview1_PointSaisi(0.01, 0, 0, 2, 1);
  rt::MsgBoxRecorder rec;
  t.d.VEKview1_PointSaisi(0.05, 0, 0, 2, 1);  // 250 % of segment 1
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Valeur de propriété non valide\r\nSaisie graphique du point d'accostage");
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(t.d.segCour, 1);
  EXPECT_EQ(t.Slider(), 50);
}

TEST(SdlgAccostage, PickOnNothingGoesBackToTheFirstProfile) {
  std::vector<double> g;
  Carre(g, 2, 1, 10);
  Carre(g, 2, 2, 20, 0.2);
  Dialogue t(g, 1, 1);
  t.Click("bProfSuiv");
  t.Glisse(35);
  const QPointF rien = t.d.VEKview1->ToScreen(0.15, 0.05);  // between the squares
  t.d.VEKview1->Pick(rien);
  EXPECT_EQ(t.d.profCour, 1);
  EXPECT_EQ(t.Slider(), 10);
  EXPECT_EQ(t.Marqueur(2, 7), 35);  // the point left was stored
  EXPECT_FLOAT_EQ(t.Objet(0).b, 1);
  EXPECT_FLOAT_EQ(t.Objet(4).r, 0.7f);

  // Picks count only while "Sélection" is checked.
  t.W_<QAction>("mcPan")->trigger();
  t.d.VEKview1_PointSaisi(0.05, 0, 0, 2, 1);
  EXPECT_EQ(t.Slider(), 10);

  // A single profile: the point is stored, nothing else happens.
  std::vector<double> h;
  Carre(h, 2, 3, 10);
  Dialogue u(h, 1, 1);
  u.Glisse(45);
  u.d.VEKview1_PointSaisi(0.5, 0.5, 0, 0, 0);
  EXPECT_EQ(u.d.profCour, 1);
  EXPECT_EQ(u.Slider(), 45);
  EXPECT_EQ(u.Marqueur(1, 7), 45);
}

// ---------------------------------------------------------------------------------------------
// Side inversion

TEST(SdlgAccostage, InversionReversesOpenProfilesOnly) {
  struct Case {
    int kind;
    bool inverted;
  } cases[] = {{3, true}, {4, true}, {1, false}, {2, false}, {5, false}};
  for (const Case& c : cases) {
    std::vector<double> g;
    if (c.kind <= 2) Carre(g, c.kind, 1, 0);
    else Ouvert(g, c.kind, 1, 0);
    Dialogue t(g, 10, -1);
    rt::ValueCollection before = *t.d.Cg().colGeom;
    const int inv0 = t.d.profInverse;
    t.Click("bInvDeport");
    const rt::ValueCollection& after = *t.d.Cg().colGeom;
    EXPECT_EQ(after.Item(3), before.Item(3)) << c.kind << ": the kind stays";
    if (c.inverted) {
      EXPECT_EQ(t.d.profInverse, 1 - inv0) << c.kind;
      EXPECT_EQ(t.d.userInverted[1], 1) << c.kind;
      // First point now the old last.
      EXPECT_EQ(after.Item(10), before.Item(before.Count() - 6)) << c.kind;
      EXPECT_EQ(t.d.VEKview1->NbObjets(), 2) << c.kind;  // the tool outline is replaced
      EXPECT_FLOAT_EQ(t.Objet(3).r, 1);
    } else {
      EXPECT_TRUE(after == before) << c.kind << ": a closed profile keeps its kind and direction";
      EXPECT_EQ(t.d.profInverse, inv0) << c.kind;
      EXPECT_EQ(t.d.userInverted[1], 0) << c.kind;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Menu, resize, picture

TEST(SdlgAccostage, MenuItemsSetTheViewMode) {
  std::vector<double> g;
  Carre(g, 2, 1, 10);
  Dialogue t(g, 1, 1);
  struct Case {
    const char* item;
    const char* checked;
    long mode;
  } cases[] = {
      {"mcZoomD", "mcZoomD", 2}, {"mcPan", "mcPan", 1},        {"mcZoomW", "mcSelect", 4},
      {"mcZoomT", "mcSelect", 3}, {"mcZoomP", "mcSelect", 3}, {"mcSelect", "mcSelect", 3},
  };
  for (const Case& c : cases) {
    t.W_<QAction>(c.item)->trigger();
    EXPECT_EQ(t.d.VEKview1->Mode(), c.mode) << c.item;
    for (const char* n : {"mcSelect", "mcZoomD", "mcZoomW", "mcZoomP", "mcZoomT", "mcPan"})
      EXPECT_EQ(t.W_<QAction>(n)->isChecked(), std::string(n) == c.checked) << c.item << " " << n;
  }
  auto* menu = t.W_<QMenu>("smnuZoom");
  t.d.VEKview1_MenuDemande(2);
  EXPECT_FALSE(menu->isVisible());
  t.d.VEKview1->MenuDemande(1);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST(SdlgAccostage, ResizeBelowTheMinimumIsUndone) {
  std::vector<double> g;
  Carre(g, 2, 1, 10);
  Dialogue t(g, 1, 1);
  t.d.resize(300, 50);
  QApplication::processEvents();
  EXPECT_GE(t.d.width(), 10305 / 15);
  EXPECT_GE(t.d.height(), 1500 / 15);
  t.d.resize(900, 700);
  QApplication::processEvents();
  t.d.Form_Resize();
  EXPECT_EQ(t.W_<QWidget>("bOK")->x(), (900 * 15 - 3345) / 15);
  EXPECT_EQ(t.W_<QWidget>("bCancel")->x(), (900 * 15 - 1665) / 15);
  EXPECT_EQ(t.W_<QWidget>("Picture1")->width(), (900 * 15 - 330) / 15);
  EXPECT_EQ(t.W_<QWidget>("Picture1")->height(), (700 * 15 - 1350) / 15);
  EXPECT_EQ(t.d.VEKview1->size(), t.W_<QWidget>("Picture1")->contentsRect().size());
}

TEST(SdlgAccostage, RendersTheProfilesAndPreviews) {
  std::vector<double> g;
  Carre(g, 2, 2, 50);
  Ouvert(g, 4, 1, 40, 0.15);
  Dialogue t(g, 0, 1);
  QApplication::processEvents();
  const std::string dir = QDir::tempPath().toStdString() + "/accostage_" + std::to_string(getpid());
  QDir().mkpath(QString::fromStdString(dir));
  const QString file = QString::fromStdString(dir + "/SdlgAccostage.png");
  ASSERT_TRUE(t.d.grab().save(file));
  QImage img(file);
  ASSERT_FALSE(img.isNull());
  // The view inside the picture: the current outline blue, its previews red, the other grey.
  const QImage vue = t.d.VEKview1->Image();
  // Strongest channels over a 3 x 3 block about a point of the drawing.
  auto couleur = [&](double x, double y) {
    const QPointF p = t.d.VEKview1->ToScreen(x, y);
    int r = 0, g = 0, b = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = vue.pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
        r = std::max(r, c.red()), g = std::max(g, c.green()), b = std::max(b, c.blue());
      }
    return QColor(r, g, b);
  };
  EXPECT_GT(couleur(0.1, 0.02).blue(), 150);   // right side of the square, current
  EXPECT_LT(couleur(0.1, 0.02).red(), 60);
  const QColor gris = couleur(0.02, 0.15);     // the open profile, grey
  EXPECT_GT(gris.red(), 60);
  EXPECT_NEAR(gris.red(), gris.blue(), 10);
  EXPECT_NEAR(gris.green(), gris.blue(), 10);
  EXPECT_LT(couleur(0.05, 0.08).blue(), 30);   // inside the square: background
  // Its approach at 50 % of segment 2, red, from the centre of its arc inside the square.
  EXPECT_GT(couleur(0.1 - 0.007, 0.05).red(), 200);
  EXPECT_LT(couleur(0.1 - 0.007, 0.05).blue(), 60);
  QDir(QString::fromStdString(dir)).removeRecursively();
}

// ---------------------------------------------------------------------------------------------
// The operation dialog's buttons

TEST(DlgOperationAccostage, ToolMissingRefusesBothButtons) {
  for (bool deport : {false, true}) {
    std::vector<double> g;
    Ouvert(g, 3, 1, 30);
    Operation o(g, 15, 0);
    rt::MsgBoxRecorder rec;
    EXPECT_EQ(Lance(o, deport, [](SdlgAccostage&) {}), 0);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "OUTIL NON DEFINI");
    EXPECT_EQ(rec.Last().title, "ARDEL");
    EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
    EXPECT_TRUE(o.f.ChargementEU);
    EXPECT_EQ(o.Geom(), g);
  }
}

TEST(DlgOperationAccostage, CallerSetsTheDialogFromTheControls) {
  struct Case {
    int t, acc, kind, aval, sens;
    int accost, kindShown, deport;
  } cases[] = {
      {16, 5, 1, 0, 1, 1, 2, 1},    // outside/inside list: inside normal; ccw becomes cw
      {16, 1, 2, 1, 1, 1, 1, -1},   // outside normal: cw becomes ccw; conventional, ccw tool
      {16, 0, 1, 1, -1, 0, 1, 1},
      {15, 1, 2, 0, 1, 1, 2, 1},    // contouring: kind as stored
      {10, -1, 2, 0, 1, 1, 1, -1},  // free move: always normal; side from the kind and mode
      {10, -1, 3, 0, 1, 1, 3, 1},
  };
  for (const Case& c : cases) {
    std::vector<double> g;
    Carre(g, c.kind, 1, 20);
    Operation o(g, c.t);
    o.f.OperFraisage1->Typoper = static_cast<short>(c.t);
    o.f.OperFraisage1->SetAccostage(static_cast<short>(c.acc), 2, 3, 1.5, 0, 0, 1);
    o.f.OperFraisage1->SetAval(static_cast<short>(c.aval));
    o.f.SensRot1->SetSensRot(static_cast<short>(c.sens), 1);
    const int acc = o.f.OperFraisage1->GetAccostage();
    const double garde = o.f.OperFraisage1->GetGardeAccoste(), rec = o.f.OperFraisage1->GetRecouvre();
    if (c.t != 10) ASSERT_EQ(acc, c.acc);
    int accost = -99, kind = -99, deport = 0;
    double diam = 0, gd = 0, rc = -1;
    Lance(
        o, false, [&](SdlgAccostage& d) { d.bCancel->click(); },
        [&](SdlgAccostage& d) {
          accost = d.Accost;
          kind = static_cast<int>(d.Cg().item(3));
          deport = d.deport;
          diam = d.diam;
          gd = d.garde;
          rc = d.recouvre;
        });
    EXPECT_EQ(accost, c.accost) << c.t << " " << c.acc;
    EXPECT_EQ(kind, c.kindShown) << c.t << " " << c.acc;
    EXPECT_EQ(deport, c.deport) << c.t << " " << c.acc;
    EXPECT_DOUBLE_EQ(diam, 0.01);
    EXPECT_DOUBLE_EQ(gd, garde / 1000);
    EXPECT_DOUBLE_EQ(rc, rec / 1000);
    EXPECT_EQ(o.G(3), c.kind) << "the geometry keeps its kind";
    EXPECT_FALSE(o.f.ChargementEU);
  }
}

// Approach-point mode brings back values 6 to 8 of every profile, also on Cancel; the profile
// itself stays as stored even when the dialog reversed it.
TEST(DlgOperationAccostage, ApproachPointsComeBackEvenOnCancel) {
  for (bool ok : {false, true}) {
    std::vector<double> g;
    Ouvert(g, 3, 1, 20);
    Ouvert(g, 4, 2, 40, 0.1);
    Operation o(g, 10);  // free move, last kind 4, no list: deport -1
    Lance(o, false, [&](SdlgAccostage& d) {
      auto* slider = d.findChild<QSlider*>("Slider1");
      EXPECT_EQ(d.deport, -1);
      slider->setValue(60);
      d.findChild<QPushButton*>("bSegSuiv")->click();
      d.findChild<QPushButton*>("bProfSuiv")->click();
      EXPECT_EQ(d.segCour, 2);      // 4 - 2: reversed for the display
      EXPECT_EQ(slider->value(), 60);
      slider->setValue(75);
      d.findChild<QPushButton*>(ok ? "bOK" : "bCancel")->click();
    });
    std::vector<double> e = g;
    // Profile 1 (not reversed): segment 2 at 60 %, flag 0.
    e[5] = 2, e[6] = 60, e[7] = 0;
    // Profile 2 (reversed): stored at OK only, else as the step away left it (not visited
    // after its change): on Cancel its last stored point is its opening one.
    const size_t m2 = 8 * 5;
    if (ok) e[m2 + 5] = 2, e[m2 + 6] = 25, e[m2 + 7] = 1;
    else e[m2 + 7] = 1;  // value 8 written when the dialog opens
    EXPECT_EQ(o.Geom(), e) << (ok ? "OK" : "Cancel");
  }
}

// Offset-side mode: OK writes back only the profiles whose side the user inverted, with their
// approach point turned into the direction written; Cancel leaves the geometry as it was.
TEST(DlgOperationAccostage, OffsetSideWritesBackOnlyInvertedProfiles) {
  std::vector<double> g;
  Ouvert(g, 3, 1, 30);        // odd with deport 1: reversed by the opening
  Ouvert(g, 4, 2, 20, 0.1);   // even: as stored
  Carre(g, 1, 1, 50, 0.2);    // closed: cannot be inverted
  struct Case {
    const char* what;
    std::vector<int> invert;  // profiles to invert, in order
    bool ok;
  } cases[] = {
      {"OK, nothing inverted", {}, true},
      {"Cancel after inverting", {1, 2}, false},
      {"OK, profile 2", {2}, true},
      {"OK, profile 1", {1}, true},
      {"OK, profile 2 twice", {2, 2}, true},
      {"OK, closed profile 3", {3}, true},
  };
  for (const Case& c : cases) {
    Operation o(g, 16);
    o.f.OperFraisage1->SetAval(0);
    o.f.SensRot1->SetSensRot(1, 1);
    Lance(o, true, [&](SdlgAccostage& d) {
      EXPECT_EQ(d.deport, 1);
      for (int p : c.invert) {
        while (d.profCour != p) d.findChild<QPushButton*>("bProfSuiv")->click();
        d.findChild<QPushButton*>("bInvDeport")->click();
      }
      d.findChild<QPushButton*>(c.ok ? "bOK" : "bCancel")->click();
    });
    const std::vector<double> now = o.Geom();
    ASSERT_EQ(now.size(), g.size()) << c.what;
    std::vector<double> e1 = ValeursProfil(g, 1), e2 = ValeursProfil(g, 2), e3 = ValeursProfil(g, 3);
    if (std::string(c.what) == "OK, profile 2") {
      // Runs the other way, kind kept; segment 2 at 20 % is segment 4 - 2 at 80 %.
      e2 = {-2, 10, 4, 0, 0, 2, 80, 0,
            0, 0.08, 0.13, 0, 0, 0, 0, 0,
            0, 0.04, 0.13, 0, 0, 0, 0, 0,
            0, 0.04, 0.1, 0, 0, 0, 0, 0,
            0, 0, 0.1, 0, 0, 0, 0, 0};
    } else if (std::string(c.what) == "OK, profile 1") {
      // Reversed by the opening, then by the user: stored direction, the other kind, the
      // approach point untouched.
      e1[2] = 4;
    }
    EXPECT_EQ(ValeursProfil(now, 1), e1) << c.what;
    EXPECT_EQ(ValeursProfil(now, 2), e2) << c.what;
    EXPECT_EQ(ValeursProfil(now, 3), e3) << c.what;
  }
}

TEST(DlgOperationAccostage, ErrorsAreReportedUnderTheButtonsStep) {
  struct Case {
    bool deport;
    const char* step;
  } cases[] = {{false, "Appel du dialogue de choix du point d'accostage"},
               {true, "Appel du dialogue de choix du côté du déport"}};
  for (const Case& c : cases) {
    std::vector<double> g;
    Ouvert(g, 3, 1, 30);
    Operation o(g, 15);
    o.f.NumOper = 2;  // no such row
    rt::MsgBoxRecorder rec;
    EXPECT_EQ(Lance(o, c.deport, [](SdlgAccostage&) {}), 0);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, rt::ErrorDescription(9) + "\r\n" + c.step);
    EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  }
}

TEST(SdlgAccostage, EmptyGeometryOpensWithNothingToDraw) {
  rt::MsgBoxRecorder rec;
  Dialogue t({}, 0, 1);
  EXPECT_EQ(t.d.nbProf, 0);
  EXPECT_EQ(t.d.VEKview1->NbObjets(), 0);
  t.Click("bSegSuiv");
  t.Glisse(40);
  t.Click("bOK");
  EXPECT_TRUE(t.d.Valid);
  EXPECT_EQ(rt::Obj(t.d.Cg().colGeom).Count(), 0);  // nothing written into an empty copy
}

TEST(SdlgAccostage, ApproachKindsWithoutPreviewStillOfferThePoint) {
  for (int accost : {-1, 4, 9}) {
    std::vector<double> g;
    Carre(g, 2, 2, 30);
    Dialogue t(g, accost, 1);
    EXPECT_EQ(t.d.tabObjets, (std::vector<int>{1, 0, 0, 0, 0})) << accost;
    for (const char* n : {"bSegPrec", "bSegSuiv", "Slider1"}) EXPECT_FALSE(t.W_<QWidget>(n)->isHidden()) << n;
    t.Click("bSegSuiv");
    t.Glisse(70);
    EXPECT_EQ(t.d.VEKview1->NbObjets(), 1) << accost;
    t.Click("bOK");
    EXPECT_EQ(t.Marqueur(1, 6), 3) << accost;
    EXPECT_EQ(t.Marqueur(1, 7), 70) << accost;
  }
}

// An open wall's end that stands against material is marked in its marker's values 6 (start)
// and 7 (end) with -1, where a closed profile keeps its approach point. The dialog opens on it
// at its first segment's start without a box, leaves the marks as they are on OK (an open
// profile's approach point is not used), and a profile the user turns round takes its marks
// with its ends.
TEST(SdlgAccostage, MarksOfOpenEndsAgainstMaterialStay) {
  struct Case {
    int kind, deport;
    double s, d;
    int seg, slider;
  } cases[] = {
      {4, 1, -1, 0, 1, 0},    // as stored: its first segment's start
      {4, 1, -1, -1, 1, 0},
      {3, 1, 0, -1, 3, 100},  // reversed by the opening: the segment's end, shown the other way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.s << " " << c.d);
    rt::MsgBoxRecorder box;
    std::vector<double> g;
    Ouvert(g, c.kind, c.s, c.d);
    Dialogue t(g, 1, c.deport);
    EXPECT_EQ(t.d.segCour, c.seg);
    EXPECT_EQ(t.Slider(), c.slider);
    t.Click("bOK");
    EXPECT_EQ(box.Count(), 0u) << (box.Count() ? box.Last().text : "");
    EXPECT_EQ(t.Marqueur(1, 6), c.s);
    EXPECT_EQ(t.Marqueur(1, 7), c.d);
  }
}

TEST(DlgOperationAccostage, AnOpenProfileTurnedRoundTakesItsEndMarksWithIt) {
  std::vector<double> g;
  Ouvert(g, 4, -1, 0);  // its start (X 0) against material
  Operation o(g, 16);
  o.f.OperFraisage1->SetAval(0);
  o.f.SensRot1->SetSensRot(1, 1);
  Lance(o, true, [&](SdlgAccostage& d) {
    d.findChild<QPushButton*>("bInvDeport")->click();
    d.findChild<QPushButton*>("bOK")->click();
  });
  const std::vector<double> now = ValeursProfil(o.Geom(), 1);
  ASSERT_GE(now.size(), 16u);
  // Run from (0.08, 0.03) now: the mark is on its end.
  EXPECT_EQ(now[9], 0.08);
  EXPECT_EQ(now[5], 0);
  EXPECT_EQ(now[6], -1);
}
