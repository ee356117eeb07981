#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "util/ImagesTour.h"

TEST(ImagesTour, EachClassDrawsItsFamily) {
  struct C { const char* cls; const char* code; bool picture; };
  const C cases[] = {{"ImagesTour50", "50_ABCDE", true}, {"ImagesTour50", "10_TETRP", false},
                     {"ImagesTour55", "55_BUTE", true},  {"ImagesTour55", "50_ABCDE", false},
                     {"ImagesTourAutres", "10_TETRP", true}, {"ImagesTourAutres", "ABCDEFG", false}};
  for (const C& c : cases) {
    auto cls = CreeImagesTour(c.cls);
    std::string code = c.code;
    auto img = cls->ChargeImage(code);
    EXPECT_EQ(img.has_value(), c.picture) << c.cls << " " << c.code;
    if (img) {
      ASSERT_GT(img->size(), 54u);
      EXPECT_EQ(img->substr(0, 2), "BM");
      EXPECT_EQ(static_cast<unsigned char>((*img)[18]), 64);  // width
    }
  }
}

TEST(ImagesTour, UnknownClassRaises429) {
  try {
    CreeImagesTour("ImagesTour99");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 429);
  }
}
