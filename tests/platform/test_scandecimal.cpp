#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Ixo_math1.h"

using namespace ixo;

namespace {

TEST(ScanDecimal, ReadsDigitsOnlyAndMovesPastThem) {
  struct Case {
    const char* Text;
    std::int32_t Start;
    std::int32_t Value;
    std::int32_t End;  // Position afterwards
  };
  const Case cases[] = {
      {"(OH)2", 5, 2, 6},      // the number after a group
      {"(OH)12 C", 5, 12, 7},  // stops at the blank
      {"(OH) 2", 5, 0, 5},     // no blanks skipped: no number, position kept
      {"(OH)", 5, 0, 5},       // at the end of the text
      {"x-3", 2, 0, 2},        // no sign
      {"007a", 1, 7, 4},       // leading zeros
      {"12", 0, 0, 0},         // positions outside the text leave it alone
      {"12", -4, 0, -4},       //
      {"12", 9, 0, 9},         //
      {"2147483647", 1, 2147483647, 11},
  };
  for (const Case& c : cases) {
    std::int32_t pos = c.Start;
    EXPECT_EQ(ScanDecimal(c.Text, pos), c.Value) << c.Text << " @" << c.Start;
    EXPECT_EQ(pos, c.End) << c.Text << " @" << c.Start;
  }
}

TEST(ScanDecimal, TooLargeSaturatesAndPassesAllDigits) {
  for (const char* text : {"2147483648", "99999999999999999999999"}) {
    std::int32_t pos = 1;
    EXPECT_EQ(ScanDecimal(text, pos), std::numeric_limits<std::int32_t>::max()) << text;
    EXPECT_EQ(pos, static_cast<std::int32_t>(std::char_traits<char>::length(text)) + 1) << text;
  }
}

}  // namespace
