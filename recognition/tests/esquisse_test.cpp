// Sketch capture through SelectEsquisse: segment records, chaining, approximation settings and
// the profile records, on sketches of the CAD stand-in (segments given in the model frame).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <cstring>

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
  ASSERT_NO_THROW(sk->AddSpline({0.1, 0.1, z, 0.13, 0.11, z, 0.12, 0.14, z, 0.09, 0.12, z, 0.1, 0.1, z}));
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
