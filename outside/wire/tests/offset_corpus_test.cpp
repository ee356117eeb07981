#include <gtest/gtest.h>

#include <cmath>

#include "wire/LintraOffset.h"

TEST(OffsetCorpus, SquareInwardGivesTheSmallerSquare) {
  LintraCurve c;
  c.AddLine({0, 0, 0}, {0.1, 0, 0});
  c.LineTo({0.1, 0.1, 0});
  c.LineTo({0, 0.1, 0});
  c.LineTo({0, 0, 0});
  auto w = std::make_shared<LintraWire>();
  w->AddLoop(c.Loop());
  auto r = LintraOffset().Offset(w, 0.01, 0, 0);
  auto chains = r->Chains();
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].elements.size(), 4u);
  for (const auto& e : chains[0].elements) {
    EXPECT_FALSE(e.IsArc());
    EXPECT_NEAR(std::min(std::fabs(e.start.x - 0.01), std::fabs(e.start.x - 0.09)), 0, 1e-12);
    EXPECT_NEAR(std::min(std::fabs(e.start.y - 0.01), std::fabs(e.start.y - 0.09)), 0, 1e-12);
  }
}
