// Sketch capture through SelectEsquisse: segment records, chaining, approximation settings and
// the profile records, on sketches of the CAD stand-in (segments given in the model frame).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "cad/cad.h"
#include "cad/cad_sketch.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Esquisse.h"
#include "recognition/Global.h"
#include "recognition/dialog/DlgApproxSpline.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

using namespace forme;

namespace {

double Pack(std::int32_t low, std::int32_t high) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                             static_cast<std::uint32_t>(low);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// An offset plane (z 0.03) turned 30 degrees about Z: the sketch's x axis (cos 30, sin 30, 0).
class Esquisse : public ::testing::Test {
protected:
  void SetUp() override {
    part = app.NewPart();
    const double a = M_PI / 6;
    sk = cad::NewSketch(*part, {0.01, 0.02, 0.03}, {std::cos(a), std::sin(a), 0}, {0, 0, 1});
    Global().TolApprox = 0.0005;
    Global().LongMinApprox = 0.002;
    Global().ModeApprox = 0;
  }
  std::vector<double> Lire(bool attendu = true) {
    forme::ClasRfSel c;
    std::vector<double> r;
    EXPECT_EQ(c.SelectEsquisse(sk, r), attendu);
    return r;
  }
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::Sketch> sk;
  rt::MsgBoxRecorder boxes;
  int dialogues = 0;
  int modeChoisi = 0;  // the option the scripted user takes
  rt::ScopedModalRunner runner{[this](QDialog& d) {
    ++dialogues;
    auto& dl = dynamic_cast<DlgApproxSpline&>(d);
    dl.opApprox[modeChoisi]->setChecked(true);
    dl.bOK_Click();
    return 1;
  }};
};

}  // namespace

TEST(EsquisseEntiers, PackedHalves) {
  struct Case {
    std::int32_t lo, hi;
  };
  for (const Case c : {Case{3, 3001}, {0, 3002}, {0, 3003}, {0, 3004}, {12, 3005}, {-1, 0}, {32767, -32768}}) {
    std::int16_t lo = 99, hi = 99;
    ExtraitEntiers(Pack(c.lo, c.hi), lo, hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
  for (const Case c : {Case{40000, 1}, {1, -40000}}) {
    std::int16_t lo, hi;
    try {
      ExtraitEntiers(Pack(c.lo, c.hi), lo, hi);
      ADD_FAILURE() << c.lo << " " << c.hi;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, 6);
    }
  }
}

TEST_F(Esquisse, OneLineGivesTwentyFourValues) {
  sk->AddLine({0.01, 0.02, 0.03}, {0.06, 0.02, 0.03});
  const auto r = Lire();
  const std::vector<double> attendu{-2, 0, 0, 0, 0, 0, 0, 0, 0, 0.01, 0.02, 0.03, 0, 0, 0, 0,
                                    0,  0.06, 0.02, 0.03, 0, 0, 0, 0};
  ASSERT_EQ(r.size(), 24u);
  for (size_t i = 0; i < 24; ++i) EXPECT_NEAR(r[i], attendu[i], 1e-12) << i;
  EXPECT_EQ(dialogues, 0);  // lines only: no settings asked
}

TEST_F(Esquisse, RectangleReadTopBottomLeftRightIsOneChain) {
  const std::vector<double> a{0, 0, 0.03}, b{0.1, 0, 0.03}, c{0.1, 0.05, 0.03}, d{0, 0.05, 0.03};
  sk->AddLine(d, c);  // top
  sk->AddLine(a, b);  // bottom
  sk->AddLine(a, d);  // left
  sk->AddLine(b, c);  // right
  const auto r = Lire();
  ASSERT_EQ(r.size(), 48u);
  EXPECT_EQ(ColProfil().size(), 1u);
  EXPECT_EQ(r[0], -2);
  // Each record starts where the one before it ends; the closing record returns to the start.
  std::vector<std::vector<double>> coins;
  for (size_t k = 8; k < 48; k += 8) coins.push_back({r[k + 1], r[k + 2], r[k + 3]});
  EXPECT_NEAR(coins[4][0], coins[0][0], 1e-12);
  EXPECT_NEAR(coins[4][1], coins[0][1], 1e-12);
  for (size_t k = 0; k < 4; ++k) {
    const double dx = coins[k + 1][0] - coins[k][0], dy = coins[k + 1][1] - coins[k][1];
    const double l = std::hypot(dx, dy);
    EXPECT_TRUE(std::fabs(l - 0.1) < 1e-9 || std::fabs(l - 0.05) < 1e-9) << k;
    EXPECT_NEAR(coins[k][2], 0.03, 1e-12);
  }
  // The four corners, each once.
  for (const auto& p : {a, b, c, d}) {
    int n = 0;
    for (size_t k = 0; k < 4; ++k) n += std::hypot(coins[k][0] - p[0], coins[k][1] - p[1]) < 1e-9;
    EXPECT_EQ(n, 1);
  }
}

TEST_F(Esquisse, NothingToRead) {
  EXPECT_TRUE(Lire(false).empty());
  forme::ClasRfSel c;
  std::vector<double> r{1, 2};
  EXPECT_FALSE(c.SelectEsquisse(nullptr, r));
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(EcritureEsquisse().etat, ResultatEsq::Vide);
}

// A point of the model in the frame of the fixture's sketch (origin (0.01, 0.02, 0.03), x axis
// turned 30 degrees about Z).
std::array<double, 3> VersEsquisse(double x, double y, double z) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double dx = x - 0.01, dy = y - 0.02;
  return {dx * c + dy * s, -dx * s + dy * c, z - 0.03};
}

// Distance in the plane from (x, y) to the element that starts at record a and ends at record
// b (8 values each: type, x, y, z, height, centre x, y, z).
double DistanceElement(const double* a, const double* b, double x, double y) {
  if (a[0] == 0) {
    const double ux = b[1] - a[1], uy = b[2] - a[2], l2 = ux * ux + uy * uy;
    const double t = l2 > 0 ? std::clamp(((x - a[1]) * ux + (y - a[2]) * uy) / l2, 0.0, 1.0) : 0;
    return std::hypot(x - a[1] - t * ux, y - a[2] - t * uy);
  }
  // Arc about (a[5], a[6]), counter-clockwise for 1: the point's angle within the sweep gives
  // its distance to the circle, else the nearer end.
  const double cx = a[5], cy = a[6], R = std::hypot(a[1] - cx, a[2] - cy);
  auto angle = [&](double px, double py) { return std::atan2(py - cy, px - cx); };
  auto ccw = [](double from, double to) {
    double d = to - from;
    while (d < 0) d += 2 * M_PI;
    while (d >= 2 * M_PI) d -= 2 * M_PI;
    return d;
  };
  const double a0 = angle(a[1], a[2]), a1 = angle(b[1], b[2]), ap = angle(x, y);
  const bool dedans = a[0] > 0 ? ccw(a0, ap) <= ccw(a0, a1) : ccw(ap, a0) <= ccw(a1, a0);
  if (dedans) return std::fabs(std::hypot(x - cx, y - cy) - R);
  return std::min(std::hypot(x - a[1], y - a[2]), std::hypot(x - b[1], y - b[2]));
}

// The closed spline's profile of a capture, from (0.1, 0.1, 0.03) back to it, checked against
// the exact curve (sketch frame): every point of each element within the deviation of the
// curve, every point of the curve within the deviation of the elements, straight elements
// only in mode 1, no element under the minimum length but the last.
void VerifieSpline(const std::vector<double>& r, const cad::Curve& courbe, int mode) {
  const double tol = Global().TolApprox, eps = 1e-9;
  size_t debut = r.size();
  for (size_t k = 0; k + 8 < r.size(); k += 8)
    if (r[k] == -2 && std::hypot(r[k + 9] - 0.1, r[k + 10] - 0.1) < 1e-9) debut = k + 8;
  ASSERT_LT(debut, r.size());
  size_t fin = debut;
  while (fin + 8 < r.size() && r[fin + 8] != -2) fin += 8;  // fin: the closing record
  ASSERT_GT(fin, debut + 8);
  EXPECT_NEAR(r[fin + 1], 0.1, 1e-9);
  EXPECT_NEAR(r[fin + 2], 0.1, 1e-9);
  EXPECT_EQ(r[fin], 0);
  for (size_t k = debut; k < fin; k += 8) {
    const double* a = &r[k];
    const double* b = &r[k + 8];
    if (mode == 1) EXPECT_EQ(a[0], 0) << k;
    double longueur = std::hypot(b[1] - a[1], b[2] - a[2]);
    if (a[0] != 0) {
      const double R = std::hypot(a[1] - a[5], a[2] - a[6]);
      longueur = 2 * R * std::asin(std::min(1.0, longueur / (2 * R)));
    }
    if (k + 8 < fin) EXPECT_GE(longueur, Global().LongMinApprox - eps) << k;
    for (int i = 0; i <= 20; ++i) {
      // Points along the element: chords of lines, for arcs the point on the circle.
      double x = a[1] + (b[1] - a[1]) * i / 20, y = a[2] + (b[2] - a[2]) * i / 20;
      if (a[0] != 0) {
        const double R = std::hypot(a[1] - a[5], a[2] - a[6]), d = std::hypot(x - a[5], y - a[6]);
        if (d > 1e-12) {
          x = a[5] + (x - a[5]) * R / d;
          y = a[6] + (y - a[6]) * R / d;
        }
      }
      const auto p = VersEsquisse(x, y, a[3]);
      const auto q = courbe.GetClosestPointOn(p[0], p[1], p[2]);
      ASSERT_GE(q.size(), 3u);
      EXPECT_LE(std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]), tol + eps) << k << " " << i;
    }
  }
  // The curve over its knots, back in the model frame.
  const auto bc = courbe.GetBCurveParams(false);
  std::int16_t dimension = 0, ordre = 0, nombre = 0, zero = 0;
  ExtraitEntiers(bc[0], dimension, ordre);
  ExtraitEntiers(bc[1], nombre, zero);
  const double t0 = bc[2], t1 = bc[2 + nombre + ordre - 1];
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  for (int i = 0; i <= 1000; ++i) {
    const auto e = courbe.Evaluate(t0 + (t1 - t0) * i / 1000);
    const double x = 0.01 + e[0] * c - e[1] * s, y = 0.02 + e[0] * s + e[1] * c;
    double d = 1;
    for (size_t k = debut; k < fin; k += 8) d = std::min(d, DistanceElement(&r[k], &r[k + 8], x, y));
    EXPECT_LE(d, tol + eps) << i;
  }
}

// Lines, an arc, a partial ellipse and a closed spline, then a text, then a line: all in the
// model's frame, chained, each curve within the deviation of its approximation.
TEST_F(Esquisse, MixedSketchInTheModelFrame) {
  const double z = 0.03;
  ASSERT_NO_THROW(sk->AddLine({0, 0, z}, {0.04, 0, z}));
  ASSERT_NO_THROW(sk->AddArc({0.04, 0.01, z}, {0.04, 0, z}, {0.05, 0.01, z}, 1));
  // Ellipse centre (0.05, 0.03), a = 0.02 along x, b = 0.01: from (0.05, 0.01)... use its
  // right vertex and top point.
  ASSERT_NO_THROW(sk->AddEllipse({0.03, 0.01, z}, {0.05, 0.01, z}, {0.03, 0.02, z}, {0.05, 0.01, z}, {0.03, 0.02, z}));
  sk->AddLine({0.03, 0.02, z}, {0, 0, z});
  std::shared_ptr<cad::SketchSegment> spline;
  ASSERT_NO_THROW(spline = sk->AddSpline({0.1, 0.1, z, 0.13, 0.11, z, 0.12, 0.14, z, 0.09, 0.12, z, 0.1, 0.1, z}));
  cad::TextEdge t;
  t.points = {0.2, 0.2, z, 0.21, 0.2, z, 0.2, 0.21, z, 0.2, 0.2, z};
  sk->AddText("A", {t});
  sk->AddLine({0.3, 0.3, z}, {0.31, 0.3, z});
  for (int mode : {0, 1}) {
    modeChoisi = mode;
    dialogues = 0;
    const auto r = Lire();
    ASSERT_EQ(r.size() % 8, 0u);
    EXPECT_EQ(Global().ModeApprox, mode);
    // Every point in the sketch's plane of the model; the separate line after the text in
    // the model's frame too.
    bool ligneApresTexte = false;
    for (size_t k = 0; k < r.size(); k += 8) {
      if (r[k] == -2) continue;
      EXPECT_NEAR(r[k + 3], z, 1e-9) << k;
      if (std::hypot(r[k + 1] - 0.3, r[k + 2] - 0.3) < 1e-9) ligneApresTexte = true;
      // Straight segments only: the one arc left is the sketch's own.
      if (mode == 1 && r[k] != 0) {
        EXPECT_NEAR(r[k + 5], 0.04, 1e-9) << k;
        EXPECT_NEAR(r[k + 6], 0.01, 1e-9) << k;
      }
    }
    EXPECT_TRUE(ligneApresTexte);
    // The ellipse's vertices lie on it: ((x - 0.03) / 0.02)^2 + ((y - 0.01) / 0.01)^2 = 1,
    // within the deviation.
    int surEllipse = 0;
    for (size_t k = 0; k < r.size(); k += 8) {
      const double ex = (r[k + 1] - 0.03) / 0.02, ey = (r[k + 2] - 0.01) / 0.01;
      if (r[k + 1] > 0.03 + 1e-9 && r[k + 2] > 0.01 + 1e-9 && r[k + 1] < 0.05 - 1e-9) {
        ++surEllipse;
        EXPECT_NEAR(std::hypot(ex, ey), 1, 0.0005 / 0.01) << k;
      }
    }
    EXPECT_GT(surEllipse, 0);
    VerifieSpline(r, *spline->GetCurve(), mode);
    EXPECT_EQ(dialogues, 1);  // curves: the settings asked once
    // Profiles: the closed contour (line, arc, ellipse, line), the spline, the text's edge
    // and the last line.
    EXPECT_EQ(ColProfil().size(), 4u);
    for (const auto& p : ColProfil())
      for (size_t i = 0; i + 1 < p->size(); ++i)
        EXPECT_LT((*p)[i]->ptmax->Distance(*(*p)[i + 1]->ptmin), 1e-6);
  }
}

TEST_F(Esquisse, ReversedSplineKeepsItsRecordCount) {
  sk->AddSpline({0, 0, 0.03, 0.03, 0.01, 0.03, 0.06, -0.01, 0.03, 0.09, 0, 0.03});
  const auto r = Lire();
  ASSERT_EQ(dialogues, 1);
  ASSERT_EQ(ColProfil().size(), 1u);
  auto s = ColProfil()[0]->front();
  const auto a = s->ApproxSpline();
  ASSERT_TRUE(a.EstTableau());
  const size_t m = a.valeurs.size() / 8 - 1;
  EXPECT_EQ(r.size(), 8 * (m + 2));
  s->Retourne();
  const auto w = EcritureEsquisse();
  ASSERT_TRUE(w.EstTableau());
  ASSERT_EQ(w.valeurs.size(), 8 * (m + 2));
  // Backwards: the first record at the curve's end, type negated; the closing one at its start.
  const auto& v = w.valeurs;
  const size_t u = a.valeurs.size() - 8;
  EXPECT_NEAR(v[9], a.valeurs[u + 1], 1e-12);
  EXPECT_NEAR(v[10], a.valeurs[u + 2], 1e-12);
  EXPECT_EQ(v[8], -a.valeurs[u - 8]);
  EXPECT_NEAR(v[v.size() - 7], a.valeurs[1], 1e-9);
}

TEST(EsquisseReglages, DialogStoresAndRefuses) {
  auto& g = Global();
  g.TolApprox = 0;
  g.ModeApprox = 0;
  rt::MsgBoxRecorder boxes;
  {
    DlgApproxSpline d;
    EXPECT_EQ(d.tbTol->text(), "0.5");
    EXPECT_EQ(d.tbLong->text(), "2");
    EXPECT_TRUE(d.opApprox[0]->isChecked());
    EXPECT_EQ(d.opApprox[1]->objectName(), "opApprox_1");
    d.tbTol->setText("0.1");
    d.tbLong->setText("5");
    d.opApprox[1]->setChecked(true);
    d.bOK_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_DOUBLE_EQ(g.TolApprox, 0.0001);
  EXPECT_DOUBLE_EQ(g.LongMinApprox, 0.005);
  EXPECT_EQ(g.ModeApprox, 1);
  {
    DlgApproxSpline d;
    EXPECT_EQ(d.tbTol->text(), "0.1");
    EXPECT_EQ(d.tbLong->text(), "5");
    EXPECT_TRUE(d.opApprox[0]->isChecked());
    d.tbTol->setText("3");
    d.bCancel_Click();
  }
  EXPECT_DOUBLE_EQ(g.TolApprox, 0.0001);
  EXPECT_EQ(g.ModeApprox, 1);
  struct Case {
    const char* tol;
    const char* lg;
    const char* champ;
  };
  for (const Case c : {Case{"0", "2", "Déviation maximale"}, {"0,5", "2", "Déviation maximale"},
                       {"-1", "2", "Déviation maximale"}, {"", "2", "Déviation maximale"},
                       {"0.5", "-1", "Longueur minimale des segments"}}) {
    boxes.Clear();
    DlgApproxSpline d;
    d.tbTol->setText(c.tol);
    d.tbLong->setText(c.lg);
    d.bOK_Click();
    EXPECT_NE(d.result(), QDialog::Accepted) << c.tol;
    ASSERT_EQ(boxes.Count(), 1u) << c.tol;
    EXPECT_EQ(boxes.Last().text.rfind(c.champ, 0), 0u) << boxes.Last().text;
    EXPECT_DOUBLE_EQ(g.TolApprox, 0.0001);
    EXPECT_DOUBLE_EQ(g.LongMinApprox, 0.005);
  }
  EXPECT_DOUBLE_EQ(ValeurTexte("0.5abc"), 0.5);
  EXPECT_DOUBLE_EQ(ValeurTexte("abc"), 0);
  g.TolApprox = 0.0005;
  g.LongMinApprox = 0.002;
  g.ModeApprox = 0;
}

// The fields take a point whatever the locale: under a decimal comma (the application's own,
// taken from the environment) "0.25" is a quarter of a millimetre, not 0 refused.
TEST(EsquisseReglages, PointUnderADecimalCommaLocale) {
  const std::string avant = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (auto [texte, v] : {std::pair{"0.25", 0.25}, {" +1.5", 1.5}, {"-0.1", -0.1}, {"2.5mm", 2.5}, {"0,5", 0.0}})
    EXPECT_DOUBLE_EQ(ValeurTexte(texte), v) << texte;
  auto& g = Global();
  rt::MsgBoxRecorder boxes;
  {
    DlgApproxSpline d;
    d.tbTol->setText("0.25");
    d.tbLong->setText("1.5");
    d.opApprox[1]->setChecked(true);
    d.bOK_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_DOUBLE_EQ(g.TolApprox, 0.00025);
  EXPECT_DOUBLE_EQ(g.LongMinApprox, 0.0015);
  EXPECT_EQ(g.ModeApprox, 1);
  g.TolApprox = 0.0005;
  g.LongMinApprox = 0.002;
  g.ModeApprox = 0;
  std::setlocale(LC_ALL, avant.c_str());
}

namespace {

// Points along the elements of a capture's records (model frame), each arc walked in the
// sense its type gives: an arc typed the wrong way runs round the rest of its circle.
std::vector<std::array<double, 2>> Parcours(const std::vector<double>& r) {
  std::vector<std::array<double, 2>> pts;
  for (size_t k = 8; k + 8 < r.size(); k += 8) {
    const double* a = &r[k];
    const double* b = &r[k + 8];
    if (b[0] == -2) continue;
    for (int i = 0; i < 50; ++i) {
      const double t = i / 50.0;
      if (a[0] == 0) {
        pts.push_back({a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t});
        continue;
      }
      const double cx = a[5], cy = a[6], R = std::hypot(a[1] - cx, a[2] - cy);
      const double a0 = std::atan2(a[2] - cy, a[1] - cx), a1 = std::atan2(b[2] - cy, b[1] - cx);
      double balayage = a1 - a0;
      if (a[0] > 0) {
        while (balayage <= 1e-12) balayage += 2 * M_PI;
      } else {
        while (balayage >= -1e-12) balayage -= 2 * M_PI;
      }
      pts.push_back({cx + R * std::cos(a0 + balayage * t), cy + R * std::sin(a0 + balayage * t)});
    }
  }
  pts.push_back({r[r.size() - 7], r[r.size() - 6]});
  return pts;
}

// Twice the signed area closed by the centre (0, 0) and the walk: positive counter-clockwise.
double Aire2(const std::vector<std::array<double, 2>>& p) {
  double a = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) a += p[i][0] * p[i + 1][1] - p[i + 1][0] * p[i][1];
  return a;
}

class EsquisseNormale : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    part = app.NewPart();
    sk = cad::NewSketch(*part, {0, 0, 0}, {1, 0, 0}, {0, 0, double(GetParam())});
    Global().TolApprox = 0.0001;
    Global().LongMinApprox = 0.001;
    Global().ModeApprox = 0;
  }
  void TearDown() override {
    Global().TolApprox = 0.0005;
    Global().LongMinApprox = 0.002;
  }
  std::vector<double> Lire() {
    forme::ClasRfSel c;
    std::vector<double> r;
    EXPECT_TRUE(c.SelectEsquisse(sk, r));
    return r;
  }
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::Sketch> sk;
  rt::MsgBoxRecorder boxes;
  rt::ScopedModalRunner runner{[](QDialog& d) {
    dynamic_cast<DlgApproxSpline&>(d).bOK_Click();
    return 1;
  }};
};

}  // namespace

// The same arc, counter-clockwise about the sketch's normal from (0.01, 0) to (0, 0.01): seen
// from above the model it is the quarter turn when the normal is +Z and the three-quarter turn
// clockwise when it is -Z. The record says so in the model's own sense.
TEST_P(EsquisseNormale, ArcSenseIsTheModels) {
  sk->AddArc({0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, 1);
  const auto r = Lire();
  ASSERT_EQ(r.size(), 24u);
  const double type = GetParam() > 0 ? 1 : -1;
  const std::vector<double> attendu{-2, 0, 0, 0, 0, 0, 0, 0, type, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 24; ++i) EXPECT_NEAR(r[i], attendu[i], 1e-12) << i;
  // Swept area r^2 angle / 2: pi/4 * 1e-4 counter-clockwise, 3 pi/4 * 1e-4 clockwise.
  const double aire = GetParam() > 0 ? M_PI / 4 * 1e-4 : -3 * M_PI / 4 * 1e-4;
  EXPECT_NEAR(Aire2(Parcours(r)) / 2, aire, 0.005 * std::fabs(aire));
  EXPECT_EQ(boxes.Count(), 0u);
}

// An ellipse (semi-axes 0.02 along x, 0.01 along y) from its major point (0.02, 0) to its minor
// point (0, 0.01), counter-clockwise about the sketch's normal: the quarter of area
// pi * a * b / 4 counter-clockwise under +Z, three quarters clockwise under -Z; every point of
// the approximation on the ellipse within the deviation.
TEST_P(EsquisseNormale, EllipseRunsTheModelsWay) {
  sk->AddEllipse({0, 0, 0}, {0.02, 0, 0}, {0, 0.01, 0}, {0.02, 0, 0}, {0, 0.01, 0});
  const auto r = Lire();
  ASSERT_GE(r.size(), 32u);
  EXPECT_NEAR(r[9], 0.02, 1e-9);
  EXPECT_NEAR(r[10], 0, 1e-9);
  EXPECT_NEAR(r[r.size() - 7], 0, 1e-9);
  EXPECT_NEAR(r[r.size() - 6], 0.01, 1e-9);
  const auto p = Parcours(r);
  const double quart = M_PI * 0.02 * 0.01 / 4;
  EXPECT_NEAR(Aire2(p) / 2, GetParam() > 0 ? quart : -3 * quart, 0.02 * quart);
  for (const auto& q : p) {
    // Distance to the ellipse, near enough its radial gap scaled by the smaller semi-axis.
    const double e = std::hypot(q[0] / 0.02, q[1] / 0.01);
    EXPECT_NEAR(e, 1, 0.0001 / 0.01 * 2.1) << q[0] << " " << q[1];
  }
}

// A spline on the plane: the arcs of its approximation stay on the curve whichever way the
// sketch's normal points.
TEST_P(EsquisseNormale, SplineArcsStayOnTheCurve) {
  auto s = sk->AddSpline({0, 0, 0, 0.03, 0.01, 0, 0.06, -0.01, 0, 0.09, 0, 0});
  const auto r = Lire();
  ASSERT_GE(r.size(), 32u);
  int arcs = 0;
  for (size_t k = 8; k + 8 < r.size(); k += 8) arcs += r[k] != 0;
  EXPECT_GT(arcs, 0);
  const auto courbe = s->GetCurve();
  for (const auto& q : Parcours(r)) {
    // Into the sketch's frame: x along x, y along normal x x.
    const double ys = GetParam() > 0 ? q[1] : -q[1];
    const auto c = courbe->GetClosestPointOn(q[0], ys, 0);
    ASSERT_GE(c.size(), 3u);
    EXPECT_LE(std::hypot(c[0] - q[0], c[1] - ys), 0.0001 + 1e-9) << q[0] << " " << q[1];
  }
}

INSTANTIATE_TEST_SUITE_P(Normales, EsquisseNormale, ::testing::Values(1, -1));
