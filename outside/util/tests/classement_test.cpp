#include <gtest/gtest.h>

#include "util/ClassementProfils.h"
#include "util_fixtures.h"

using namespace utiltest;

TEST(ClassementProfils, ContainmentOfClosedProfiles) {
  auto big = Profile(Square(0, 0, 10, 10));
  struct Case {
    const char* what;
    std::vector<double> other;
    long code;  // Classer(big, other)
  };
  const std::vector<Case> cases = {
      {"inside", Profile(Square(2, 2, 4, 4)), 2},
      {"inside sharing two edges and a vertex", Profile(Square(0, 0, 5, 5)), 2},
      {"inside sharing one edge", Profile(Square(3, 0, 6, 4)), 2},
      {"apart", Profile(Square(20, 0, 25, 5)), 0},
      {"touching from outside along an edge", Profile(Square(10, 0, 15, 5)), 0},
      {"crossing", Profile(Square(5, 5, 15, 15)), 0},
      {"sharing an edge and sticking out", Profile(Square(0, 0, 5, 12)), 0},
      {"the same outline", Profile(Square(0, 0, 10, 10)), 0},
      {"circle touching all sides", Profile({{1, 10, 5, 5, 5}, {0, 10, 5}}), 2},
      {"circle through a corner", Profile({{1, 10, 5, 5, 5}, {1, 0, 5, 5, 5}, {0, 10, 5}}), 2},
      {"circle sticking out", Profile({{1, 11, 5, 5, 5}, {0, 11, 5}}), 0},
      {"encloses the square", Profile(Square(-1, -1, 11, 11)), 3},
      {"a circle around it", Profile({{-1, 20, 5, 5, 5}, {0, 20, 5}}), 3},
  };
  ClassementProfils c;
  for (const auto& k : cases) {
    EXPECT_EQ(c.Classer(big, k.other), k.code) << k.what;
    long back = k.code == 2 ? 3 : (k.code == 3 ? 2 : 0);
    EXPECT_EQ(c.Classer(k.other, big), back) << k.what << " (swapped)";
  }
}

TEST(ClassementProfils, OpenOrShortProfilesAreNeither) {
  ClassementProfils c;
  auto big = Profile(Square(0, 0, 10, 10));
  EXPECT_EQ(c.Classer(big, Profile({{0, 2, 2}, {0, 4, 2}, {0, 4, 4}})), 0);
  EXPECT_EQ(c.Classer(big, Profile({{0, 2, 2}})), 0);
  EXPECT_EQ(c.Classer({}, big), 0);
}
