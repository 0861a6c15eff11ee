// The data matrix and the principal component analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Ixo_math2.h"
#include "Ixo_matrix.h"

using ixo::CalcPrincComp;
using ixo::GetEigenResult;
using ixo::TMatrix;

namespace {

TEST(Matrix, ResizeAndBounds) {
  TMatrix m;
  EXPECT_EQ(m.NrOfColumns(), 0);
  m.Resize(3, 2);
  EXPECT_EQ(m.NrOfColumns(), 3);
  EXPECT_EQ(m.NrOfRows(), 2);
  m.SetVal(3, 2, 7.5);
  m.SetVal(4, 1, 1.0);  // outside: ignored
  m.SetVal(0, 1, 1.0);
  EXPECT_EQ(m.GetVal(3, 2), 7.5);
  EXPECT_EQ(m.GetVal(1, 3), 0.0);
  EXPECT_EQ(m.GetVal(-1, 1), 0.0);
  m.Resize(-2, 5);
  EXPECT_EQ(m.NrOfColumns(), 0);
  EXPECT_EQ(m.GetVal(1, 1), 0.0);
}

// Points spread along (3, 4)/5 and, less, along (-4, 3)/5 about (100, 50)
// (the two spreads uncorrelated), and a constant third column.
constexpr int Rows = 5;
void FillPlane(TMatrix& m) {
  const double along[Rows] = {-10, -10, 10, 10, 0};
  const double across[Rows] = {1, -1, 1, -1, 0};
  m.Resize(3, Rows);
  for (int r = 1; r <= Rows; ++r) {
    const double a = along[r - 1], c = across[r - 1];
    m.SetVal(1, r, 100 + 0.6 * a - 0.8 * c);
    m.SetVal(2, r, 50 + 0.8 * a + 0.6 * c);
    m.SetVal(3, r, 9);
  }
}

TEST(PrincComp, AxesOrderedBySpreadAndCentredData) {
  TMatrix m;
  FillPlane(m);
  ASSERT_TRUE(CalcPrincComp(m, 1, 3, 1, Rows, 1));
  // The main axis, then the second, then the one without spread; each with
  // its largest component positive.
  const double expected[3][3] = {{0.6, 0.8, 0}, {0.8, -0.6, 0}, {0, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(GetEigenResult(i, k), expected[i - 1][k - 1], 1e-12) << i << "," << k;
  // The block keeps the centred values.
  EXPECT_NEAR(m.GetVal(1, 3), 5.2, 1e-12);
  EXPECT_NEAR(m.GetVal(2, 3), 8.6, 1e-12);
  EXPECT_EQ(m.GetVal(3, 3), 0.0);
  EXPECT_EQ(GetEigenResult(0, 1), 0.0);
  EXPECT_EQ(GetEigenResult(1, 4), 0.0);

  // Mode 0 leaves the values alone and measures about the origin: the
  // offset of (100, 50, 9) dominates the main axis.
  FillPlane(m);
  ASSERT_TRUE(CalcPrincComp(m, 1, 3, 1, Rows, 0));
  EXPECT_EQ(m.GetVal(3, 1), 9.0);
  EXPECT_GT(GetEigenResult(1, 1), GetEigenResult(1, 2));
}

TEST(PrincComp, FailsWithoutTouchingTheMatrix) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int loCol, hiCol, loRow, hiRow, mode;
    int badRow;  // row whose first value is replaced by `bad`, 0 for none
    double bad;
  };
  const Case cases[] = {
      {"not a number", 1, 3, 1, Rows, 1, 4, std::nan("")},
      {"infinite", 1, 3, 1, Rows, 1, 2, inf},
      {"overflowing the scatter", 1, 3, 1, Rows, 1, 3, 1e300},
      {"columns beyond the matrix", 1, 4, 1, Rows, 1, 0, 0},
      {"rows beyond the matrix", 1, 3, 1, Rows + 1, 1, 0, 0},
      {"empty block", 2, 1, 1, Rows, 1, 0, 0},
      {"column 0", 0, 3, 1, Rows, 1, 0, 0},
      {"unknown mode", 1, 3, 1, Rows, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMatrix m;
    FillPlane(m);
    ASSERT_TRUE(CalcPrincComp(m, 1, 3, 1, Rows, 1));  // axes of an earlier analysis
    FillPlane(m);
    if (c.badRow != 0) m.SetVal(1, c.badRow, c.bad);
    const double before = m.GetVal(2, 1);
    EXPECT_FALSE(CalcPrincComp(m, c.loCol, c.hiCol, c.loRow, c.hiRow, c.mode));
    EXPECT_EQ(m.GetVal(2, 1), before);
    EXPECT_EQ(GetEigenResult(1, 1), 0.0);  // no axes to read
  }
}

}  // namespace
