#include <gtest/gtest.h>

#include "runtime/collection.h"
#include "runtime/values.h"

using namespace rt;

namespace {
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number;
  }
  return 0;
}
std::vector<int> Items(const Collection<int>& c) { return c.raw(); }
}  // namespace

TEST(Collection, ItemAndEditsFollowOneBasedPositions) {
  struct Case {
    const char* what;
    std::function<void(Collection<int>&)> op;
    std::vector<int> expected;
    int error;
  };
  const std::vector<Case> cases = {
      {"item 0", [](Collection<int>& c) { c.Item(0); }, {10, 20, 30}, 9},
      {"item Count+1", [](Collection<int>& c) { c.Item(4); }, {10, 20, 30}, 9},
      {"add at end", [](Collection<int>& c) { c.Add(40); }, {10, 20, 30, 40}, 0},
      {"add before 1", [](Collection<int>& c) { c.Add(5, Before{1}); }, {5, 10, 20, 30}, 0},
      {"add before 3", [](Collection<int>& c) { c.Add(25, Before{3}); }, {10, 20, 25, 30}, 0},
      {"add after 3", [](Collection<int>& c) { c.Add(35, After{3}); }, {10, 20, 30, 35}, 0},
      {"add after 1", [](Collection<int>& c) { c.Add(15, After{1}); }, {10, 15, 20, 30}, 0},
      {"add before 0", [](Collection<int>& c) { c.Add(1, Before{0}); }, {10, 20, 30}, 9},
      {"add after 4", [](Collection<int>& c) { c.Add(1, After{4}); }, {10, 20, 30}, 9},
      {"remove 1", [](Collection<int>& c) { c.Remove(1); }, {20, 30}, 0},
      {"remove 3", [](Collection<int>& c) { c.Remove(3); }, {10, 20}, 0},
      {"remove 4", [](Collection<int>& c) { c.Remove(4); }, {10, 20, 30}, 9},
  };
  for (const Case& k : cases) {
    Collection<int> c{10, 20, 30};
    EXPECT_EQ(ErrorOf([&] { k.op(c); }), k.error) << k.what;
    EXPECT_EQ(Items(c), k.expected) << k.what;
  }
  Collection<int> c{10, 20, 30};
  EXPECT_EQ(c.Item(1), 10);
  EXPECT_EQ(c(3), 30);
}

TEST(Values, SameSemanticsAndSharedBetweenHolders) {
  Values v = NewValues();
  Values other = v;  // a second holder sees the same items
  v->Add(1.5);
  v->Add(2.5);
  v->Add(0.5, Before{1});
  other->Add(9, After{3});
  EXPECT_EQ(v->raw(), (std::vector<double>{0.5, 1.5, 2.5, 9}));
  EXPECT_EQ(ErrorOf([&] { v->Item(0); }), 9);
  EXPECT_EQ(ErrorOf([&] { v->Item(5); }), 9);
  v->Remove(1);
  EXPECT_DOUBLE_EQ(other->Item(1), 1.5);
  v->Set(1, -3);
  EXPECT_DOUBLE_EQ(other->Item(1), -3);
}

TEST(Values, HoldsFaceNamesAmongNumbers) {
  ValueCollection g;
  g.AddText("Face<1>");
  g.Add(-2);
  g.AddText("12.5");
  g.AddText("Face<0>", Before{1});
  EXPECT_EQ(g.Count(), 4);
  EXPECT_TRUE(g.IsText(1));
  EXPECT_EQ(std::get<std::string>(g.ItemVariant(1)), "Face<0>");
  EXPECT_EQ(std::get<std::string>(g.ItemVariant(2)), "Face<1>");
  EXPECT_DOUBLE_EQ(g.Item(3), -2);
  EXPECT_DOUBLE_EQ(g.Item(4), 12.5);  // a numeric text reads as its number
  EXPECT_EQ(ErrorOf([&] { g.Item(1); }), 13);
  g.Remove(1);
  EXPECT_EQ(std::get<std::string>(g.ItemVariant(1)), "Face<1>");
  // An arithmetic NaN stays a number, never a text.
  g.Add(std::nan(""));
  EXPECT_FALSE(g.IsText(g.Count()));
}
