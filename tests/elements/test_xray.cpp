/*
 * Checks the X-ray line table, looked up per element and by an energy window. The per-element
 * query gives the K, L and M lines and how many are nonzero, or -1 with zeros when the element has
 * no entry. The window query replaces both arrays with the lines inside inclusive bounds, sorted
 * by energy, with atomic numbers kept in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "Ixo_cdata.h"

namespace ixo {
namespace {

TEST(EDXLines, ByElement) {
  struct Case {
    std::int32_t Z;
    std::int32_t N;
    double K, L, M;
  };
  // For iron, K 6.398 and L 0.705 are nonzero, so the count is 2.
  const Case cases[] = {
      {4, 1, 0.11, 0.0, 0.0},      {26, 2, 6.398, 0.705, 0.0}, {44, 2, 19.233, 2.558, 0.0},
      {45, 1, 0.0, 2.696, 0.0},    {49, 2, 0.0, 3.286, 0.368}, {53, 1, 0.0, 3.937, 0.0},
      {92, 2, 0.0, 13.612, 3.164}, {3, -1, 0.0, 0.0, 0.0},     {1, -1, 0.0, 0.0, 0.0},
      {93, -1, 0.0, 0.0, 0.0},     {0, -1, 0.0, 0.0, 0.0},     {INT32_MIN, -1, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    double k = -1.0;
    double l = -1.0;
    double m = -1.0;
    EXPECT_EQ(GetEDXLines(c.Z, k, l, m), c.N) << c.Z;
    EXPECT_EQ(k, c.K) << c.Z;
    EXPECT_EQ(l, c.L) << c.Z;
    EXPECT_EQ(m, c.M) << c.Z;
  }
}

TEST(EDXLines, WindowSortsAndKeepsElements) {
  // The arrays start with stray contents, so the checks prove the query replaces them instead of
  // appending.
  TDoubleArray e{99.0};
  TIntArray z{99, 98};
  ASSERT_EQ(GetEDXLines(6.0, 6.5, e, z), 4);
  EXPECT_EQ(e, (TDoubleArray{6.056, 6.272, 6.398, 6.494}));
  EXPECT_EQ(z, (TIntArray{64, 65, 26, 66}));

  // Both bounds are inclusive.
  ASSERT_EQ(GetEDXLines(1.486, 1.486, e, z), 1);
  EXPECT_EQ(e, TDoubleArray{1.486});
  EXPECT_EQ(z, TIntArray{13});

  // Empty and reversed windows clear both arrays.
  for (const auto& w : {std::pair{20.0, 100.0}, std::pair{6.5, 6.0}, std::pair{0.0, 0.1}}) {
    z = {1};
    e = {1.0};
    EXPECT_EQ(GetEDXLines(w.first, w.second, e, z), 0);
    EXPECT_TRUE(e.empty());
    EXPECT_TRUE(z.empty());
  }
  // Comparisons with NaN are false, so no line falls inside the window.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(GetEDXLines(nan, 20.0, e, z), 0);
  EXPECT_EQ(GetEDXLines(0.0, nan, e, z), 0);
}

TEST(EDXLines, WholeTable) {
  TDoubleArray e;
  TIntArray z;
  const double inf = std::numeric_limits<double>::infinity();
  // Infinite bounds give the same 147 lines as 0 to 20 because every line lies in that range.
  ASSERT_EQ(GetEDXLines(-inf, inf, e, z), 147);
  ASSERT_EQ(GetEDXLines(0.0, 20.0, e, z), 147);
  ASSERT_EQ(z.size(), 147u);
  EXPECT_TRUE(std::is_sorted(e.begin(), e.end()));
  EXPECT_EQ(std::set<double>(e.begin(), e.end()).size(), 147u);  // no two alike
  // Every entry is one of its element's own lines, and each element's lines
  // are all there.
  std::size_t lines = 0;
  // Summing the per-element counts to 147 proves that the window holds no entry beyond the
  // elements' own lines.
  for (std::int32_t atNum = 4; atNum <= 92; ++atNum) {
    double k, l, m;
    const std::int32_t n = GetEDXLines(atNum, k, l, m);
    lines += static_cast<std::size_t>(n);
    for (double line : {k, l, m}) {
      if (line == 0.0) continue;
      const auto it = std::find(e.begin(), e.end(), line);
      ASSERT_NE(it, e.end()) << atNum;
      EXPECT_EQ(z[static_cast<std::size_t>(it - e.begin())], atNum);
    }
  }
  EXPECT_EQ(lines, 147u);
  EXPECT_EQ(e.front(), 0.11);
  EXPECT_EQ(z.front(), 4);
  EXPECT_EQ(e.back(), 19.233);
  EXPECT_EQ(z.back(), 44);
}

}  // namespace
}  // namespace ixo
