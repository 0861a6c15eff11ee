/*
 * Tests the basic runtime helpers: fixed arrays indexed by their declared bounds, saturating
 * conversions from double to integer, strict integer and real parsing, real formatting, the seeded
 * random generator, small string helpers, and the sorting of an open array together with its
 * former positions. Each parse starts from a sentinel value, so a failed parse must leave its
 * target unchanged.
 */
#include <cmath>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include "Ixo_openarrays.h"
#include "Ixo_stringl.h"
#include "Ixo_system.h"

using namespace ixo;

namespace {

// An enum with a narrow underlying type, whose enumerators serve as the bounds of a TFixedArray
// below.
enum Side : std::uint8_t { sdLeft, sdTop, sdRight, sdBottom };

TEST(FixedArray, IndexedByDeclaredBoundsAndValueInitialised) {
  struct Rec {
    int A = 7;
    std::int32_t B = INT32_MIN;
  };
  // Every element is value-initialised, so the member initialisers 7 and INT32_MIN show at both
  // ends, index 1 and index 63.
  TFixedArray<Rec, 1, 63> recs;
  EXPECT_EQ(recs[1].A, 7);
  EXPECT_EQ(recs[63].B, INT32_MIN);
  TFixedArray<int, sdLeft, sdBottom> bounds;
  bounds[sdRight] = 5;
  // Items starts at 0: sdRight is the third enumerator, so bounds[sdRight] is Items[2].
  EXPECT_EQ(bounds.Items[2], 5);
  EXPECT_EQ(bounds[sdLeft], 0);
  // InRange tests against the declared bounds 1 to 10, so 0 is out and 10 is in.
  EXPECT_FALSE((TFixedArray<int, 1, 10>::InRange(0)));
  EXPECT_TRUE((TFixedArray<int, 1, 10>::InRange(10)));
}

TEST(Conversions, SaturateAndRoundHalfToEven) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    std::int32_t trunc, round;
  } cases[] = {
      {2.5, 2, 2},
      {3.5, 3, 4},
      {-2.5, -2, -2},
      {-3.7, -3, -4},
      {nan, 0, 0},
      {inf, INT32_MAX, INT32_MAX},
      {-inf, INT32_MIN, INT32_MIN},
      {1e10, INT32_MAX, INT32_MAX},
      {-1e10, INT32_MIN, INT32_MIN},
      {2147483647.4, INT32_MAX, INT32_MAX},
      {-2147483648.4, INT32_MIN, INT32_MIN},
  };
  // Truncation goes toward zero, and rounding goes half to even. So 2.5 rounds to 2 and 3.5 to 4,
  // and -3.7 truncates to -3 but rounds to -4. NaN gives 0, and anything outside the 32-bit range,
  // the infinities included, gives the nearest limit.
  for (const Case& c : cases) {
    EXPECT_EQ(SatTrunc32(c.x), c.trunc) << c.x;
    EXPECT_EQ(SatRound32(c.x), c.round) << c.x;
  }
  EXPECT_EQ(SatRound64(1e300), INT64_MAX);
  EXPECT_EQ(SatTrunc64(-1e300), INT64_MIN);
  EXPECT_EQ(RoundHalfEven(0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(1.5), 2.0);
}

TEST(Parsing, IntegersAreStrictAndKeepTargetOnFailure) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},
      {"-12", true, -12},
      {"+7", true, 7},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1a", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"$1F", false, 0},
      {"1.0", false, 0},
  };
  // ParseInt32 takes an optional sign and decimal digits only. Blanks, a hex prefix, a fraction or
  // a value past the 32-bit range all fail, and the target keeps 4711.
  for (const Case& c : cases) {
    std::int32_t v = 4711;
    EXPECT_EQ(ParseInt32(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 4711) << c.text;
  }
  std::int32_t v = 0;
  // The Trim variant strips blanks and tabs first, but text made only of blanks still fails.
  EXPECT_TRUE(ParseInt32Trim("\t 42  ", v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(ParseInt32Trim("   ", v));
}

TEST(Parsing, RealsAcceptDecimalSyntaxOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1", true, 1.0},
      {"-1.5", true, -1.5},
      {"+.5", true, 0.5},
      {"2.", true, 2.0},
      {"1e-3", true, 1e-3},
      {"-1.25E+2", true, -125.0},
      {"1e999", true, std::numeric_limits<double>::max()},
      {"-1e-999", true, -0.0},
      {"inf", false, 0},
      {"-infinity", false, 0},
      {"nan", false, 0},
      {"0x1p3", false, 0},
      {"e5", false, 0},
      {"1e", false, 0},
      {".", false, 0},
      {"", false, 0},
      {"1.2.3", false, 0},
      {"1,5", false, 0},
  };
  // Only plain decimal syntax is taken; inf, nan and hex floats are refused. An exponent that is
  // too large gives the largest finite double rather than infinity, and one that is too small
  // gives a signed zero.
  for (const Case& c : cases) {
    double v = 99.0;
    EXPECT_EQ(ParseReal(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 99.0) << c.text;
  }
  // The float 0.1 widened to double lies slightly above 0.1, so nine significant digits end in a
  // 1.
  EXPECT_EQ(FormatReal(0.1f, 9), "0.100000001");
}

TEST(Formatting, LongRealTextsComeOutWhole) {
  // Texts longer than any small buffer: every digit asked for, nothing read
  // beyond what was written, and the text reads back as the same value.
  for (const double x : {1e300, -1.0 / 3.0, 5e-324}) {
    char want[1024];
    // snprintf with 120 significant digits is the reference text. The round trip through ParseReal
    // checks that all those digits read back as the identical double.
    std::snprintf(want, sizeof want, "%.*g", 120, x);
    const std::string got = FormatReal(x, 120);
    EXPECT_EQ(got, want);
    double back = 0.0;
    EXPECT_TRUE(ParseReal(got, back)) << got;
    EXPECT_EQ(back, x) << got;
  }
}

TEST(Random, SeedMakesSequenceRepeatableAndInRange) {
  SetRandSeed(1234);
  int first[20];
  for (int& r : first) {
    // Random(n) gives values from 0 to n - 1.
    r = Random(10);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 10);
  }
  SetRandSeed(1234);
  for (int r : first) EXPECT_EQ(Random(10), r);
  // Another seed, another sequence.
  SetRandSeed(4321);
  int same = 0;
  for (int r : first) same += Random(10) == r;
  // With another seed, fewer than half of the 20 draws may repeat the first sequence.
  EXPECT_LT(same, 10);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  // A range of zero, a negative range and a range of one all give 0.
  EXPECT_EQ(Random(1), 0);
}

TEST(Random, DrawsSpreadEvenlyOverTheRange) {
  // With a fixed seed the counts are fixed too; the bounds leave room for
  // any fair generator and none for one stuck on a value or a part of the
  // range.
  SetRandSeed(99);
  int counts[10] = {};
  // 10000 draws over 10 values expect about 1000 each, and the bounds allow 150 either way.
  for (int k = 0; k < 10000; ++k) ++counts[Random(10)];
  for (int v = 0; v < 10; ++v) {
    EXPECT_GT(counts[v], 850) << v;
    EXPECT_LT(counts[v], 1150) << v;
  }
  // Large ranges reach their upper half as often as their lower one.
  int upper = 0;
  // 1 << 29 is the middle of a range of 1 << 30, so about 500 of the 1000 draws should land at or
  // above it.
  for (int k = 0; k < 1000; ++k) upper += Random(1 << 30) >= 1 << 29;
  EXPECT_GT(upper, 400);
  EXPECT_LT(upper, 600);
}

TEST(Strings, StripBoolCase) {
  EXPECT_EQ(StripLTBlanks("  50-00-0 \t"), "50-00-0");
  EXPECT_EQ(StripLTBlanks("   "), "");
  EXPECT_EQ(BoolToStr(true, 1), "TRUE");
  EXPECT_EQ(BoolToStr(false, 1), "FALSE");
  EXPECT_EQ(BoolToStr(true, 2), "true");
  EXPECT_EQ(BoolToStr(false, 0), "0");
  // Only ASCII letters change case, so the byte C4 stays as it is.
  EXPECT_EQ(LowerCase("AbC\xC4"), "abc\xC4");
  EXPECT_EQ(UpperCase("abc1"), "ABC1");
}

TEST(OpenArrays, SortArrayReportsFormerPositions) {
  TDoubleArray data{3.0, 1.0, 2.0, 1.0};
  TIntArray index;
  // The index holds each element's former 1-based position. The equal 1.0s from positions 2 and 4
  // keep their order, giving 2 and then 4.
  Ixo_openarrays::SortArray(true, data, index);
  EXPECT_EQ(data, (TDoubleArray{1.0, 1.0, 2.0, 3.0}));
  EXPECT_EQ(index, (TIntArray{2, 4, 3, 1}));
  // The positions refer to the array as it stood before this call: 3.0 was at 4, 2.0 at 3, and the
  // two 1.0s at 1 and 2.
  Ixo_openarrays::SortArray(false, data, index);
  EXPECT_EQ(data, (TDoubleArray{3.0, 2.0, 1.0, 1.0}));
  EXPECT_EQ(index, (TIntArray{4, 3, 1, 2}));
}

}  // namespace
