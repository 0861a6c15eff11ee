// Geometry: centre, drawing extents and mean bond length, atoms in a box and
// nearest to a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "Ixo_cstruct.h"
#include "Ixo_univconst.h"
#include "ctab_fixtures.h"

using ixo::CTElem;
using ixo::TCTab;
using ixochem_test::BondSpec;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Point {
  double x, y, z;
};

// Carbon atoms at the given points, then the bonds on both sides.
void BuildAt(TCTab& tab, std::initializer_list<Point> points,
             std::initializer_list<BondSpec> bonds = {}) {
  tab.Clear();
  for (const Point& p : points) {
    CTElem e;
    e.AtNum = 6;
    e.Coords[1] = static_cast<float>(p.x);
    e.Coords[2] = static_cast<float>(p.y);
    e.Coords[3] = static_cast<float>(p.z);
    tab.AddAtom(e);
  }
  for (const BondSpec& b : bonds) tab.MakeConnection(b.a, b.b, static_cast<std::uint8_t>(b.type));
}

TEST(CTabGeometry, CalcMolCenter) {
  TCTab tab;
  double x = -1, y = -1, z = -1;
  tab.CalcMolCenter(x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);

  BuildAt(tab, {{0, 0, 0}, {2, 4, 6}});
  tab.CalcMolCenter(x, y, z);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(z, 3.0);
}

TEST(CTabGeometry, CalcMolExtents) {
  struct Case {
    const char* what;
    std::initializer_list<Point> atoms;
    std::initializer_list<BondSpec> bonds;
    double minX, minY, maxX, maxY, centX, centY, length;
  };
  const double diag = std::sqrt(2.0) * 200.0;
  const Case cases[] = {
      {"empty table", {}, {}, 1, 1, 10000, 7000, 5000, 3500, 0},
      {"one atom is not looked at", {{50, 60, 0}}, {}, 1, 1, 10000, 7000, 5000, 3500, 0},
      {"two bonded atoms",
       {{100, 200, 0}, {300, 400, 0}},
       {{1, 2, 1}},
       100,
       200,
       300,
       400,
       200,
       300,
       diag},
      {"no bond, no length", {{100, 200, 0}, {300, 400, 0}}, {}, 100, 200, 300, 400, 200, 300, 0},
      // The box starts at the default extents: it never ends wholly below 0 ...
      {"negative coordinates", {{-5, -5, 0}, {-1, -1, 0}}, {}, -5, -5, 0, 0, -3, -3, 0},
      // ... nor wholly above 10000 by 7000.
      {"far coordinates",
       {{20000, 8000, 0}, {30000, 9000, 0}},
       {},
       10000,
       7000,
       30000,
       9000,
       25000,
       8500,
       0},
      // Lengths in the xy plane: z is left out. Bonds of 30 and 40 give 35
      // whether counted once or from both ends.
      {"mean of two bonds",
       {{0, 0, 5}, {30, 0, 0}, {30, 40, 99}},
       {{1, 2, 1}, {2, 3, 2}},
       0,
       0,
       30,
       40,
       20,
       40.0 / 3.0,
       35},
      // The centre is the mean position, not the middle of the box.
      {"centre is the mean", {{0, 0, 0}, {0, 0, 0}, {90, 30, 0}}, {}, 0, 0, 90, 30, 30, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCTab tab;
    BuildAt(tab, c.atoms, c.bonds);
    double minX = 0, minY = 0, maxX = 0, maxY = 0, centX = 0, centY = 0;
    const double len = tab.CalcMolExtents(minX, minY, maxX, maxY, centX, centY);
    EXPECT_EQ(minX, c.minX);
    EXPECT_EQ(minY, c.minY);
    EXPECT_EQ(maxX, c.maxX);
    EXPECT_EQ(maxY, c.maxY);
    EXPECT_NEAR(centX, c.centX, 1e-5);
    EXPECT_NEAR(centY, c.centY, 1e-5);
    EXPECT_NEAR(len, c.length, 1e-9);
  }
}

TEST(CTabGeometry, CalcMolExtentsSumsPositionsInSinglePrecision) {
  // 2^24 + 1 is not a single-precision number: the running sum stays at
  // 2^24, and the centre shows it.
  TCTab tab;
  BuildAt(tab, {{16777216, 0, 0}, {1, 0, 0}});
  double minX, minY, maxX, maxY, centX, centY;
  tab.CalcMolExtents(minX, minY, maxX, maxY, centX, centY);
  EXPECT_EQ(centX, 8388608.0);
}

TEST(CTabGeometry, CalcMolExtentsCountsOnlyPartnersThatAreAtoms) {
  // Atom 2 names a partner that has not been added yet (atom 3): that
  // entry is no bond, and the one real bond, 10 long, is the mean.
  TCTab tab;
  BuildAt(tab, {{0, 0, 0}, {10, 0, 0}}, {{1, 2, 1}});
  tab.EnterConn(2, 3, 1);
  ASSERT_EQ(tab.GetNBonds(2), 2);
  double minX, minY, maxX, maxY, centX, centY;
  EXPECT_EQ(tab.CalcMolExtents(minX, minY, maxX, maxY, centX, centY), 10.0);
}

TEST(CTabGeometry, FindAtomInBox) {
  TCTab tab;
  EXPECT_EQ(tab.FindAtomInBox(0, 0, 0, 1e9, 1e9, 1e9), -1);

  BuildAt(tab, {{10, 10, 0}, {12, 11, 0}, {50, 50, 5}});
  struct Case {
    double x, y, z, rx, ry, rz;
    int expected;
  };
  const Case cases[] = {
      {11, 10, 0, 1, 1, 0, 2},                              // atoms 1 and 2 inside: the higher wins
      {10, 10, 0, 0, 0, 0, 1},                              // ranges of 0: only the exact point
      {10, 10.5, 0, 0, 0, 0, -1}, {12, 11, 0, 2, 1, 0, 2},  // bounds are inclusive
      {50, 50, 0, 0, 0, 4.9, -1},                           // z counts too
      {50, 50, 0, 0, 0, 5, 3},    {NaN, 10, 0, 1e9, 1e9, 1e9, -1}, {10, 10, 0, NaN, 1, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tab.FindAtomInBox(c.x, c.y, c.z, c.rx, c.ry, c.rz), c.expected)
        << c.x << " " << c.y << " " << c.z;

  // An atom whose coordinate is not a number is never inside.
  tab.SetCoords(3, 1, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(tab.FindAtomInBox(50, 50, 5, 1e30, 1e30, 1e30), 2);
}

TEST(CTabGeometry, FindClosestAtom) {
  TCTab tab;
  std::int32_t atom = 7;
  double dist = 0;
  tab.FindClosestAtom(0, 0, 0, atom, dist);
  EXPECT_EQ(atom, 0);
  EXPECT_EQ(dist, ixo::uc_MaxDouble);

  // Atoms 1 and 3 are both 5 away from the origin; atom 2 is nearer in the
  // plane but not in space.
  BuildAt(tab, {{3, 4, 0}, {1, 1, 10}, {0, 0, 5}});
  tab.FindClosestAtom(0, 0, 0, atom, dist);
  EXPECT_EQ(atom, 1);
  EXPECT_EQ(dist, 5.0);
  tab.FindClosestAtom(1, 1, 9, atom, dist);
  EXPECT_EQ(atom, 2);
  EXPECT_EQ(dist, 1.0);

  // A point that is not a number is near to nothing.
  tab.FindClosestAtom(NaN, 0, 0, atom, dist);
  EXPECT_EQ(atom, 0);
  EXPECT_EQ(dist, ixo::uc_MaxDouble);
}

// Every coordinate of atoms 1..NAtoms a whole number; z 0.
void ExpectWholeAndFlat(const TCTab& tab) {
  for (int i = 1; i <= tab.NAtoms(); ++i) {
    for (int d = 1; d <= 3; ++d)
      EXPECT_EQ(tab.GetCoords(i, d), std::nearbyint(tab.GetCoords(i, d))) << i << "," << d;
    EXPECT_EQ(tab.GetCoords(i, 3), 0.0f) << i;
  }
}

TEST(CTabGeometry, RotateWithPCALaysALineAlongX) {
  // On the line x = y, with z values the rotation does not look at.
  TCTab tab;
  BuildAt(tab, {{0, 0, 7}, {10, 10, -3}, {30, 30, 0}, {40, 40, 1}}, {{1, 2, 1}});
  int calls = 0;
  tab.SetOnChange([&](ixo::TObject*) { ++calls; });
  tab.RotateWithPCA();
  EXPECT_EQ(calls, 0);
  ExpectWholeAndFlat(tab);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(tab.GetCoords(i, 2), tab.GetCoords(1, 2)) << i;
  // Distances along the line survive, up to the rounding: 40 * sqrt(2).
  EXPECT_NEAR(std::fabs(tab.GetCoords(4, 1) - tab.GetCoords(1, 1)), 56.57, 1.0);
  EXPECT_EQ(tab.CheckConnect(1, 2), 1);  // only coordinates change
}

TEST(CTabGeometry, RotateWithPCAKeepsZAtZeroForLargeCoordinates) {
  // Near the largest float the rounding noise of the third axis alone is a
  // whole number of the order of 1e22.
  TCTab tab;
  BuildAt(tab, {{-4, -4, -4}, {-3e38, 3.4e38, 0}, {42, 42, 143}}, {});
  tab.RotateWithPCA();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(tab.GetCoords(i, 3), 0.0f) << i;
}

TEST(CTabGeometry, RotateWithPCATurnsTheLongSideOntoX) {
  // A 400 by 100 rectangle turned by 30 degrees about (500, 300).
  const double turn = std::acos(-1.0) / 6;
  const double c = std::cos(turn), s = std::sin(turn);
  const double corners[4][2] = {{-200, -50}, {200, -50}, {200, 50}, {-200, 50}};
  TCTab tab;
  BuildAt(tab, {});
  for (const auto& p : corners) {
    CTElem e;
    e.AtNum = 6;
    e.Coords[1] = static_cast<float>(500 + c * p[0] - s * p[1]);
    e.Coords[2] = static_cast<float>(300 + s * p[0] + c * p[1]);
    tab.AddAtom(e);
  }
  tab.RotateWithPCA();
  ExpectWholeAndFlat(tab);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(std::fabs(tab.GetCoords(i, 1)), 200.0f) << i;
    EXPECT_EQ(std::fabs(tab.GetCoords(i, 2)), 50.0f) << i;
  }
}

TEST(CTabGeometry, RotateWithPCALeavesWhatItCannotTurn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::initializer_list<Point> atoms;
    float bad;  // written to x of atom 1 when not 0
  };
  const Case cases[] = {
      {"empty table", {}, 0},
      {"one atom", {{3.5, 4.25, 1}}, 0},
      {"a coordinate that is not a number", {{1.5, 2, 0}, {3, 4.5, 1}, {7, 1, 0}}, fnan},
      {"an infinite coordinate", {{1.5, 2, 0}, {3, 4.5, 1}}, inf},
      // Turned onto the diagonal these would lie beyond the largest float.
      {"results beyond the coordinates", {{3e38, 3e38, 0}, {-3e38, -3e38, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCTab tab;
    BuildAt(tab, c.atoms);
    if (c.bad != 0) tab.SetCoords(1, 1, c.bad);
    TCTab before;
    before.CopyFrom(tab);
    tab.RotateWithPCA();
    for (int i = 1; i <= tab.NAtoms(); ++i) {
      const CTElem now = tab.GetAtomEntries(i), was = before.GetAtomEntries(i);
      EXPECT_EQ(std::memcmp(&now.Coords, &was.Coords, sizeof now.Coords), 0) << i;
    }
  }
}

}  // namespace

TEST(CTabGeometry, ScaleToBondLengthMakesTheMedianBondTheGivenLength) {
  // Bonds of 100, 200 and 300 along a bent chain: the median is 200.
  TCTab tab;
  BuildAt(tab, {{100, 100, 0}, {200, 100, 0}, {200, 300, 0}, {500, 300, 0}},
          {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}});
  int calls = 0;
  tab.SetOnChange([&](ixo::TObject*) { ++calls; });
  ASSERT_TRUE(tab.ScaleToBondLength(1.5));
  EXPECT_EQ(calls, 0);
  // Centre (250, 200) to the origin, factor 1.5 / 200; y keeps its sense.
  const double expect[4][2] = {{-1.125, -0.75}, {-0.375, -0.75}, {-0.375, 0.75}, {1.875, 0.75}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FLOAT_EQ(tab.GetCoords(i, 1), static_cast<float>(expect[i - 1][0])) << i;
    EXPECT_FLOAT_EQ(tab.GetCoords(i, 2), static_cast<float>(expect[i - 1][1])) << i;
    EXPECT_EQ(tab.GetCoords(i, 3), 0.0f) << i;
  }
  EXPECT_EQ(tab.CheckConnect(2, 3), 2);  // only coordinates change
  // An even number of bonds takes the mean of the middle two, in x, y and z.
  BuildAt(tab, {{0, 0, 0}, {0, 0, 2}, {0, 4, 2}, {8, 4, 2}, {8, 4, 18}},
          {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}});
  ASSERT_TRUE(tab.ScaleToBondLength(6.0));
  EXPECT_FLOAT_EQ(tab.GetCoords(5, 3) - tab.GetCoords(4, 3), 16.0f);
}

TEST(CTabGeometry, ScaleToBondLengthLeavesWhatItCannotScale) {
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::initializer_list<Point> atoms;
    std::initializer_list<BondSpec> bonds;
    double length;
    float bad;  // written to x of atom 1 when not 0
  };
  const Case cases[] = {
      {"empty table", {}, {}, 1.5, 0},
      {"no bonds", {{1, 2, 0}, {5, 7, 0}}, {}, 1.5, 0},
      {"all atoms on one point", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, {{1, 2, 1}, {2, 3, 1}}, 1.5, 0},
      {"length 0", {{1, 2, 0}, {5, 7, 0}}, {{1, 2, 1}}, 0.0, 0},
      {"negative length", {{1, 2, 0}, {5, 7, 0}}, {{1, 2, 1}}, -1.5, 0},
      {"length not a number", {{1, 2, 0}, {5, 7, 0}}, {{1, 2, 1}}, NaN, 0},
      {"a coordinate not a number", {{1, 2, 0}, {5, 7, 0}, {9, 9, 0}}, {{2, 3, 1}}, 1.5, fnan},
      {"result beyond a float", {{0, 0, 0}, {1e-30, 0, 0}, {3e38, 0, 0}}, {{1, 2, 1}}, 1e10, 0},
  };
  for (const Case& c : cases) {
    TCTab tab;
    BuildAt(tab, c.atoms, c.bonds);
    if (c.bad != 0) tab.SetCoords(1, 1, c.bad);
    TCTab before;
    before.CopyFrom(tab);
    EXPECT_FALSE(tab.ScaleToBondLength(c.length)) << c.what;
    for (int i = 1; i <= tab.NAtoms(); ++i)
      for (int d = 1; d <= 3; ++d) {
        const float a = tab.GetCoords(i, d), b = before.GetCoords(i, d);
        EXPECT_TRUE(a == b || (a != a && b != b)) << c.what << " atom " << i;
      }
  }
}
