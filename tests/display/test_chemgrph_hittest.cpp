// Hit testing (the atom under the mouse, the chain next to a point) and the
// layout optimiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ixo_univconst.h"
#include "display_fixtures.h"

using namespace ixo;
using ixochem_test::Board;
using ixochem_test::TestGraph;

namespace {

struct MoveEvent {
  TObject* Sender = nullptr;
  std::int32_t Atom = -1;
  double Dist = -1, X = -1, Y = -1;
  TShiftState Shift{};
  int Count = 0;
};

void Listen(TChemGraph& g, MoveEvent& ev) {
  g.SetOnMoveOverStruct(
      [&ev](TObject* s, std::int32_t a, double d, TShiftState sh, double x, double y) {
        ev.Sender = s, ev.Atom = a, ev.Dist = d, ev.Shift = sh, ev.X = x, ev.Y = y;
        ++ev.Count;
      });
}

TWMMouse Mouse(int x, int y, std::uint32_t keys = 0) {
  TWMMouse m;
  m.Keys = keys;
  m.XPos = static_cast<std::int16_t>(x);
  m.YPos = static_cast<std::int16_t>(y);
  return m;
}

std::vector<int> Chain(const AtListType& l) {
  return std::vector<int>(l.AtList.begin(), l.AtList.begin() + l.NrAtoms);
}

}  // namespace

TEST(ChemGraphMouse, PointerMapsBackThroughTheLastPicture) {
  TestGraph g;
  g.Build({{6, 1, 1}, {6, 2, 1}}, {{1, 2, 1}});
  g.Paint();
  EXPECT_DOUBLE_EQ(g.FTransForm[1], 30.0);
  EXPECT_DOUBLE_EQ(g.FTransForm[2], 105.0);
  EXPECT_DOUBLE_EQ(g.FTransForm[3], 70.0);

  std::string order;
  g.SetOnMouseMove([&order](TObject*, TShiftState, std::int32_t, std::int32_t) { order += "m"; });
  MoveEvent ev;
  Listen(g, ev);
  g.SetOnMoveOverStruct(
      [&](TObject* s, std::int32_t a, double d, TShiftState sh, double x, double y) {
        order += "s";
        ev.Sender = s, ev.Atom = a, ev.Dist = d, ev.Shift = sh, ev.X = x, ev.Y = y;
      });
  TWMMouse m = Mouse(135, 100, MK_SHIFT | MK_LBUTTON);
  g.WMMouseMove(m);
  EXPECT_EQ(order, "ms");  // the ordinary mouse-move event first
  EXPECT_EQ(ev.Sender, &g);
  EXPECT_EQ(ev.Atom, 1);
  EXPECT_DOUBLE_EQ(ev.Dist, 0.0);
  EXPECT_DOUBLE_EQ(ev.X, 1.0);
  EXPECT_DOUBLE_EQ(ev.Y, 1.0);
  EXPECT_EQ(ev.Shift, ssShift | ssLeft);
}

TEST(ChemGraphMouse, HostSurfaceFeedsTheControl) {
  THostSurface host;
  host.SetSize(400, 300);
  TestGraph g;
  host.InsertControl(&g, 50, 40);
  g.Build({{6, 1, 1}, {6, 2, 1}}, {{1, 2, 1}});
  host.Update();
  MoveEvent ev;
  Listen(g, ev);
  EXPECT_TRUE(host.MouseMove(0, 50 + 165, 40 + 100));
  EXPECT_EQ(ev.Atom, 2);
  EXPECT_DOUBLE_EQ(ev.X, 2.0);
  host.RemoveControl(&g);
}

TEST(ChemGraphMouse, EmptyTableAndAZeroScaleReportNoAtom) {
  TestGraph g;
  MoveEvent ev;
  Listen(g, ev);
  TWMMouse m = Mouse(10, 20);
  g.WMMouseMove(m);  // nothing drawn yet: the identity mapping
  EXPECT_EQ(ev.Count, 1);
  EXPECT_EQ(ev.Atom, 0);
  EXPECT_EQ(ev.Dist, uc_MaxDouble);
  EXPECT_DOUBLE_EQ(ev.X, 10.0);

  // A fit into a box of no width draws at scale 0: no pixel maps back.
  g.Build({{6, 1, 1}, {6, 2, 1}}, {{1, 2, 1}});
  Board b(100, 100);
  g.ShowMoleculeInABox(b.C(), dmSkeleton, 50, 10, 50, 90, 30);
  EXPECT_EQ(g.FTransForm[1], 0.0);
  g.WMMouseMove(m);
  EXPECT_EQ(ev.Count, 2);
  EXPECT_EQ(ev.Atom, 0);
  EXPECT_EQ(ev.Dist, uc_MaxDouble);
  EXPECT_EQ(ev.X, 0.0);
  EXPECT_EQ(ev.Y, 0.0);

  g.SetOnMoveOverStruct(nullptr);
  g.WMMouseMove(m);  // no handler: nothing happens
}

TEST(ChemGraphChain, HexaneRunsFromTheSmallerXToTheLarger) {
  TestGraph g;
  g.Build({{6, 0, 0}, {6, 10, 6}, {6, 20, 0}, {6, 30, 6}, {6, 40, 0}, {6, 50, 6}},
          // atom 3 meets atom 4 first: the walk towards its first neighbour
          // runs to the right, so the list comes out reversed and is turned.
          {{3, 4, 1}, {2, 3, 1}, {1, 2, 1}, {4, 5, 1}, {5, 6, 1}});
  AtListType l;
  EXPECT_EQ(g.FindChainNexttoCursor(21, 1, l), 6);
  EXPECT_EQ(Chain(l), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ChemGraphChain, BranchesEndTheWalk) {
  TestGraph g;
  // isobutane: the central carbon 2 has three bonds
  g.Build({{6, 0, 10}, {6, 10, 10}, {6, 20, 10}, {6, 10, 20}}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}});
  AtListType l;
  EXPECT_EQ(g.FindChainNexttoCursor(19, 10, l), 2);
  EXPECT_EQ(Chain(l), (std::vector<int>{2, 3}));
  EXPECT_EQ(g.FindChainNexttoCursor(1, 10, l), 2);
  EXPECT_EQ(Chain(l), (std::vector<int>{1, 2}));
  // Near the branch atom itself the closest atom with at most two bonds
  // (the lower index on equal distances) starts the chain.
  EXPECT_EQ(g.FindChainNexttoCursor(10, 10, l), 2);
  EXPECT_EQ(Chain(l), (std::vector<int>{1, 2}));
}

TEST(ChemGraphChain, LoneAtomAndNoCandidate) {
  TestGraph g;
  AtListType l;
  EXPECT_EQ(g.FindChainNexttoCursor(0, 0, l), 1);  // empty table
  EXPECT_EQ(Chain(l), (std::vector<int>{0}));
  g.Build({{6, 0, 0}, {8, 40, 0}}, {});
  EXPECT_EQ(g.FindChainNexttoCursor(39, 1, l), 1);
  EXPECT_EQ(Chain(l), (std::vector<int>{2}));
  // Every atom has three bonds: no chain.
  g.Build({{6, 0, 0}, {6, 1, 0}, {6, 0, 1}, {6, 1, 1}},
          {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 3, 1}, {2, 4, 1}, {3, 4, 1}});
  EXPECT_EQ(g.FindChainNexttoCursor(0, 0, l), 1);
  EXPECT_EQ(Chain(l), (std::vector<int>{0}));
}

TEST(ChemGraphChain, RingOfTwoBondedAtomsEndsTheWalk) {
  TestGraph g;
  // cyclohexane drawn as a hexagon
  g.Build({{6, 0, 10}, {6, 9, 5}, {6, 18, 10}, {6, 18, 20}, {6, 9, 25}, {6, 0, 20}},
          {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}});
  AtListType l;
  // From atom 2 the first walk goes round over 1, 6, 5, 4 to 3 and stops
  // before 2; the second finds 3 already listed. The e1 end (3, x 18) lies
  // right of the e2 end (2, x 9), so the list is turned.
  EXPECT_EQ(g.FindChainNexttoCursor(9, 4, l), 6);
  EXPECT_EQ(Chain(l), (std::vector<int>{2, 1, 6, 5, 4, 3}));
}

TEST(ChemGraphChain, AnyBondListsGiveAShortListWithoutRepeats) {
  // Random one-sided lists, self-references and partners beyond the table:
  // every walk ends, and no atom is listed twice.
  SetRandSeed(12345);
  for (int round = 0; round < 300; ++round) {
    TestGraph g;
    g.SetSuppressPaint(true);
    const int n = 1 + Random(MaxAtomsInCTab);
    for (int a = 1; a <= n; ++a) {
      CTElem e;
      e.AtNum = 6;
      e.Coords[1] = static_cast<float>(Random(100));
      e.Coords[2] = static_cast<float>(Random(100));
      const int nb = Random(4);
      for (int k = 1; k <= nb; ++k) e.ConnTo[k] = static_cast<std::uint8_t>(Random(70));
      g.Structure->AddAtom(e);
    }
    AtListType l;
    const int got = g.FindChainNexttoCursor(50, 50, l);
    ASSERT_EQ(got, l.NrAtoms);
    ASSERT_GE(got, 1);
    ASSERT_LE(got, MaxAtomsInCTab);
    std::vector<int> seen(MaxAtomsInCTab + 1, 0);
    for (int i = 1; i <= got; ++i) {
      ASSERT_GE(l.AtList[i], 0);
      ASSERT_LE(l.AtList[i], n);
      if (l.AtList[i] != 0) {
        ASSERT_EQ(seen[l.AtList[i]]++, 0) << round;
      }
    }
  }
}

TEST(ChemGraphOptimize, OneAtomWandersByTheSumOfItsSteps) {
  TestGraph g;
  g.SetSuppressPaint(true);
  g.Build({{6, 100, 200}}, {});
  g.Structure->SetOnChange(nullptr);
  SetRandSeed(2024);
  g.OptimizeMolShape(10);
  // The same draws replayed: atom, dx, dy per move; two moves on even
  // iterations; every trial kept (the score of one atom is always 0).
  SetRandSeed(2024);
  float x = 100, y = 200;
  for (int i = 1; i <= 100; ++i)
    for (int move = 0; move < (i % 2 == 0 ? 2 : 1); ++move) {
      const double f = (110 - i) / 100.0;
      EXPECT_EQ(Random(1), 0);
      const double dx = (Random(20) - 10) * f, dy = (Random(20) - 10) * f;
      x = static_cast<float>(x + dx);
      y = static_cast<float>(y + dy);
    }
  EXPECT_EQ(g.Structure->GetCoords(1, 1), x);
  EXPECT_EQ(g.Structure->GetCoords(1, 2), y);
  EXPECT_NE(x, 100.0f);
}

TEST(ChemGraphOptimize, BondAtIdealLengthStaysAndUnbondedAtomsOnlyDrift) {
  TestGraph g;
  g.SetSuppressPaint(true);
  g.Build({{6, 0, 0}, {6, 50, 0}}, {{1, 2, 1}});
  SetRandSeed(7);
  g.OptimizeMolShape(50);
  const double dx = g.Structure->GetCoords(2, 1) - g.Structure->GetCoords(1, 1);
  const double dy = g.Structure->GetCoords(2, 2) - g.Structure->GetCoords(1, 2);
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50.0, 0.05);

  g.Build({{6, 0, 0}, {6, 30, 0}}, {});
  g.Structure->SetOnChange(nullptr);
  SetRandSeed(8);
  g.OptimizeMolShape(20);
  const double ex = g.Structure->GetCoords(2, 1) - g.Structure->GetCoords(1, 1);
  const double ey = g.Structure->GetCoords(2, 2) - g.Structure->GetCoords(1, 2);
  EXPECT_GT(std::sqrt(ex * ex + ey * ey), 30.0);  // only moves apart are kept
}

TEST(ChemGraphOptimize, ZStaysAndAFixedSeedRepeats) {
  auto run = [](TestGraph& g) {
    g.SetSuppressPaint(true);
    g.Build({{6, 0, 0}, {6, 40, 0}, {8, 60, 30}, {7, 10, 50}, {6, 90, 90}},
            {{1, 2, 1}, {2, 3, 2}, {1, 4, 1}});
    for (int a = 1; a <= 5; ++a) g.Structure->SetCoords(a, 3, static_cast<float>(a * 1.5));
    SetRandSeed(99);
    g.OptimizeMolShape(40);
  };
  TestGraph a, b;
  run(a);
  run(b);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(a.Structure->GetCoords(i, 3), static_cast<float>(i * 1.5));
    for (int d = 1; d <= 3; ++d)
      EXPECT_EQ(a.Structure->GetCoords(i, d), b.Structure->GetCoords(i, d));
  }
  EXPECT_NE(a.Structure->GetCoords(5, 1), 90.0f);
}

TEST(ChemGraphOptimize, NoIdealLengthOrNoAtomsChangesNothing) {
  TestGraph g;
  g.Build({{6, 0, 0}, {6, 50, 0}}, {{1, 2, 1}});
  SetRandSeed(5);
  for (int ideal : {0, -1, INT32_MIN}) {
    g.OptimizeMolShape(ideal);
    EXPECT_EQ(g.Paints, 0) << ideal;
    EXPECT_EQ(GetRandSeed(), 5u) << ideal;
    EXPECT_EQ(g.Structure->GetCoords(2, 1), 50.0f);
  }
  TestGraph empty;
  empty.OptimizeMolShape(10);
  EXPECT_EQ(empty.Paints, 0);
  EXPECT_EQ(GetRandSeed(), 5u);

  // The largest IdealDist: the range 2 x IdealDist is formed without
  // overflow and the steps stay finite.
  g.SetSuppressPaint(true);
  g.OptimizeMolShape(INT32_MAX);
  EXPECT_TRUE(std::isfinite(g.Structure->GetCoords(1, 1)));
  EXPECT_TRUE(std::isfinite(g.Structure->GetCoords(2, 2)));
}

namespace {

std::vector<int> RingAtoms(const RingType& r) {
  std::vector<int> v(r.AtList.begin(), r.AtList.begin() + r.RingSize);
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(ChemGraphRing, NaphthalenePicksTheRingThePointLiesIn) {
  TestGraph g;
  // Two hexagons sharing the vertical bond 1-6 at x 8.66.
  g.Build({{6, 8.66f, -5},
           {6, 0, -10},
           {6, -8.66f, -5},
           {6, -8.66f, 5},
           {6, 0, 10},
           {6, 8.66f, 5},
           {6, 17.32f, 10},
           {6, 25.98f, 5},
           {6, 25.98f, -5},
           {6, 17.32f, -10}},
          {{1, 2, 4},
           {2, 3, 4},
           {3, 4, 4},
           {4, 5, 4},
           {5, 6, 4},
           {6, 1, 4},
           {6, 7, 4},
           {7, 8, 4},
           {8, 9, 4},
           {9, 10, 4},
           {10, 1, 4}});
  for (int a = 1; a <= 10; ++a) g.Structure->SetAtFlag(a, 7);
  RingType r;
  // The nearest atoms are the fusion atoms, which lie in both rings.
  g.FindRingNextToCursor(7, 0, r);
  EXPECT_EQ(RingAtoms(r), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  g.FindRingNextToCursor(10.5f, 0, r);
  EXPECT_EQ(RingAtoms(r), (std::vector<int>{1, 6, 7, 8, 9, 10}));
  for (int a = 1; a <= 10; ++a) EXPECT_EQ(g.Structure->GetAtFlag(a), 0);
  // Near a chain-free single ring the nearest atom's one ring is the answer.
  g.FindRingNextToCursor(-9, 0, r);
  EXPECT_EQ(RingAtoms(r), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ChemGraphRing, NoRingGivesSizeZero) {
  TestGraph g;
  RingType r;
  r.RingSize = 9;
  g.FindRingNextToCursor(0, 0, r);  // empty table
  EXPECT_EQ(r.RingSize, 0);
  g.Build({{6, 0, 0}, {6, 10, 0}, {8, 20, 0}}, {{1, 2, 1}, {2, 3, 1}});
  g.FindRingNextToCursor(1, 0, r);
  EXPECT_EQ(r.RingSize, 0);
}

TEST(ChemGraphRing, ElevenAtomsAllBondedStopAtAFullRingList) {
  // Every atom has ten bonds: 45 triangles through each, more than a ring
  // list holds over the six nearest atoms together.
  TestGraph g;
  g.SetSuppressPaint(true);
  for (int a = 0; a < 11; ++a) {
    CTElem e;
    e.AtNum = 6;
    e.Coords[1] = static_cast<float>(100 * std::cos(a * 0.5712));
    e.Coords[2] = static_cast<float>(100 * std::sin(a * 0.5712));
    g.Structure->AddAtom(e);
  }
  for (int a = 1; a <= 11; ++a)
    for (int b = a + 1; b <= 11; ++b) ASSERT_TRUE(g.Structure->MakeConnection(a, b, 1));
  RingType r;
  g.FindRingNextToCursor(100, 0, r);
  ASSERT_EQ(r.RingSize, 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_GE(r.AtList[k], 1);
    EXPECT_LE(r.AtList[k], 11);
  }
  EXPECT_EQ(RingAtoms(r)[0], 1);  // atom 1 lies at the point
}
