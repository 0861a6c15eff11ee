// Ring perception: the smallest rings through an atom, the ring set, the
// ring count, and telling rings apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "ring_fixtures.h"
#include "ring_reference.h"

using ixo::RingListType;
using ixo::RingType;
using ixo::TCTab;
using namespace ixochem_test;

namespace {

RingType Ring(std::vector<int> atoms) {
  RingType r;
  r.RingSize = static_cast<std::uint8_t>(atoms.size());
  for (std::size_t j = 0; j < atoms.size(); ++j)
    r.AtList[static_cast<int>(j) + 1] = static_cast<std::uint8_t>(atoms[j]);
  return r;
}

void MarkAll(TCTab& tab) {
  for (int i = 1; i <= tab.NAtoms(); ++i) tab.SetAtFlag(i, 7);
}

struct RingCase {
  const char* name;
  MolSpec mol;
  int start;                               // atom for FindShortestRings
  std::vector<std::vector<int>> shortest;  // its rings, in order
  std::vector<std::vector<int>> sssr;      // the ring set, in order
  int ringsInMolecule;
};

// The worked ring results: orientation (the start atom's lower slot first),
// order of discovery, and repeats and envelopes left out.
const std::vector<RingCase>& RingCases() {
  static const std::vector<RingCase> cases = {
      {"benzene", Benzene(), 1, {{1, 2, 3, 4, 5, 6}}, {{1, 2, 3, 4, 5, 6}}, 1},
      {"benzene from atom 4", Benzene(), 4, {{4, 3, 2, 1, 6, 5}}, {{1, 2, 3, 4, 5, 6}}, 1},
      {"naphthalene",
       Naphthalene(),
       5,
       {{5, 4, 3, 2, 1, 6}, {5, 6, 10, 9, 8, 7}},
       {{1, 2, 3, 4, 5, 6}, {5, 6, 10, 9, 8, 7}},
       2},
      {"decalin",
       Decalin(),
       6,
       {{6, 5, 4, 3, 2, 1}, {6, 5, 7, 8, 9, 10}},
       {{1, 2, 3, 4, 5, 6}, {5, 6, 10, 9, 8, 7}},
       2},
      {"norbornane: two five-membered rings, no envelope",
       Norbornane(),
       1,
       {{1, 2, 3, 4, 7}, {1, 6, 5, 4, 7}},
       {{1, 2, 3, 4, 7}, {1, 6, 5, 4, 7}},
       2},
      {"methyl carbon of methylcyclohexane", Methylcyclohexane(), 7, {}, {{1, 2, 3, 4, 5, 6}}, 1},
      {"propane", Propane(), 2, {}, {}, 0},
      {"isobutane", Isobutane(), 1, {}, {}, 0},
      {"two separate rings: one piece for the count",
       TwoBenzenes(),
       9,
       {{9, 8, 7, 12, 11, 10}},
       {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}},
       1},
      {"empty table", MolSpec{}, 1, {}, {}, 1},
  };
  return cases;
}

TEST(Rings, WorkedExamples) {
  for (const RingCase& c : RingCases()) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    BuildTable(tab, c.mol);
    RingListType list;
    EXPECT_EQ(tab.FindShortestRings(static_cast<std::uint16_t>(c.start), list),
              static_cast<int>(c.shortest.size()));
    EXPECT_EQ(Rings(list), c.shortest);
    EXPECT_EQ(tab.FindSSSR(list), static_cast<int>(c.sssr.size()));
    EXPECT_EQ(Rings(list), c.sssr);
    EXPECT_EQ(tab.RingsInMolecule(), c.ringsInMolecule);
  }
}

// Cages: every face is a ring of the set, one more than the count of
// independent rings. Fused rings: the smallest set.
TEST(Rings, CagesGiveEveryFace) {
  struct Cage {
    const char* name;
    MolSpec mol;
    std::vector<int> sizes;  // of the rings of the set, in order
    int independent;
  };
  const Cage cages[] = {{"cubane", Cubane(), {4, 4, 4, 4, 4, 4}, 5},
                        {"adamantane", Adamantane(), {6, 6, 6, 6}, 3},
                        {"steroid skeleton", Gonane(), {6, 6, 6, 5}, 4}};
  for (const Cage& c : cages) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    BuildTable(tab, c.mol);
    RingListType list;
    ASSERT_EQ(tab.FindSSSR(list), static_cast<int>(c.sizes.size()));
    EXPECT_EQ(tab.RingsInMolecule(), c.independent);
    for (int r = 1; r <= list.NrOfRings; ++r) {
      EXPECT_EQ(list.RList[r].RingSize, c.sizes[static_cast<std::size_t>(r) - 1]);
      // each ring a closed walk over bonds of the table
      const RingType& ring = list.RList[r];
      for (int j = 1; j <= ring.RingSize; ++j)
        EXPECT_NE(tab.CheckConnect(ring.AtList[j], ring.AtList[j % ring.RingSize + 1]), 0);
    }
  }
}

// Every search on a non-empty table leaves AtFlag 0 on every atom, also
// where marks were set; a search that does not start touches nothing.
TEST(Rings, AtFlagIsZeroAfterEverySearch) {
  for (const RingCase& c : RingCases()) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    BuildTable(tab, c.mol);
    RingListType list;
    for (int a = 1; a <= tab.NAtoms(); ++a) {
      MarkAll(tab);
      tab.FindShortestRings(static_cast<std::uint16_t>(a), list);
      EXPECT_EQ(FlagsSet(tab), "") << "FindShortestRings(" << a << ")";
    }
    MarkAll(tab);
    tab.FindSSSR(list);
    EXPECT_EQ(FlagsSet(tab), "") << "FindSSSR";
    MarkAll(tab);
    tab.CalcAttributes();
    EXPECT_EQ(FlagsSet(tab), "") << "CalcAttributes";
    MarkAll(tab);
    tab.RingsInMolecule();
    for (const int a : {0, tab.NAtoms() + 1, 65535}) {
      list.NrOfRings = 9;
      EXPECT_EQ(tab.FindShortestRings(static_cast<std::uint16_t>(a), list), 0);
      EXPECT_EQ(list.NrOfRings, 0);
    }
    for (int i = 1; i <= tab.NAtoms(); ++i) EXPECT_EQ(tab.GetAtFlag(i), 7);
  }
}

// Entries that name no atom of the table, or the atom itself, are no bonds;
// an empty slot still ends the list.
TEST(Rings, PassesOverEntriesThatAreNoBonds) {
  TCTab tab;
  BuildTable(tab, Benzene());
  ixo::CTElem e = tab.GetAtomEntries(1);
  const int conn[] = {1, 40, 2, 6, 255, 0, 3};
  for (int k = 0; k < 7; ++k) {
    e.ConnTo[k + 1] = static_cast<std::uint8_t>(conn[k]);
    e.TypConn[k + 1] = 4;
  }
  tab.SetAtomEntries(1, e);
  RingListType list;
  EXPECT_EQ(tab.FindShortestRings(1, list), 1);
  EXPECT_EQ(Rings(list), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6}}));
  // Atom 3 listed after the empty slot is not followed: from atom 1 the
  // ring still closes over 2 and 6 only, and 1-3 makes no triangle.
  EXPECT_EQ(tab.FindSSSR(list), 1);
  EXPECT_EQ(FlagsSet(tab), "");
}

// A ring list takes 100 rings and no more. Two sets of ten atoms, each atom
// bonded to all ten of the other set, give 405 four-membered rings through
// every atom and 2025 in all.
TEST(Rings, RingListStopsAtOneHundred) {
  MolSpec m = Carbons(20, {});
  for (int a = 1; a <= 10; ++a)
    for (int b = 11; b <= 20; ++b) m.Bonds.push_back({a, b, 1});
  TCTab tab;
  BuildTable(tab, m);
  ASSERT_EQ(tab.GetNBonds(1), ixo::MaxConnPerAtom);
  RingListType list;
  RingListType literal;
  LiteralRingSearch ref(tab);
  EXPECT_EQ(tab.FindShortestRings(1, list), ixo::MaxRingsInList);
  ref.Shortest(1, literal);
  EXPECT_EQ(Rings(list), Rings(literal));
  EXPECT_EQ(tab.FindSSSR(list), ixo::MaxRingsInList);
  ref.SSSR(literal);
  EXPECT_EQ(Rings(list), Rings(literal));
  for (int r = 1; r <= list.NrOfRings; ++r) EXPECT_EQ(list.RList[r].RingSize, 4);
  EXPECT_EQ(tab.CalcAttributes(), ixo::MaxRingsInList);
  EXPECT_EQ(FlagsSet(tab), "");
}

TEST(Rings, RingInRingList) {
  RingListType list;
  EXPECT_FALSE(RingInRingList(Ring({1, 2, 3}), list));  // empty list
  list.NrOfRings = 2;
  list.RList[1] = Ring({7, 8, 9, 10, 11});
  list.RList[2] = Ring({1, 2, 3, 4, 5, 6});
  struct Case {
    std::vector<int> ring;
    bool in;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}, true},  // the same ring
      {{4, 3, 2, 1, 6, 5}, true},  // reversed, other start
      {{2, 4, 6}, true},           // atoms within one listed ring
      {{5, 6, 7}, false},          // spread over two rings
      {{1, 2, 3, 4, 5, 6, 7}, false},
      {{}, true},  // no atoms: within the first ring
  };
  for (const Case& c : cases) EXPECT_EQ(RingInRingList(Ring(c.ring), list), c.in);
  list.NrOfRings = -3;
  EXPECT_FALSE(RingInRingList(Ring({1, 2, 3}), list));
}

// Counts a caller filled in beyond the records are cut to their capacity:
// 64 atoms of a ring, 100 rings of a list.
TEST(Rings, RingInRingListCutsOversizedCounts) {
  RingListType list;
  for (int r = 1; r <= ixo::MaxRingsInList; ++r) list.RList[r] = Ring({r + 100, r + 101});
  RingType big;
  for (int j = 1; j <= ixo::MaxRingSize; ++j) big.AtList[j] = static_cast<std::uint8_t>(j);
  big.RingSize = 255;
  list.NrOfRings = 100000;
  EXPECT_FALSE(RingInRingList(big, list));
  list.RList[ixo::MaxRingsInList] = big;  // the last ring read
  EXPECT_TRUE(RingInRingList(big, list));
  EXPECT_TRUE(RingInRingList(Ring({64, 1}), list));
  EXPECT_FALSE(RingInRingList(Ring({65}), list));
}

// The pruned search against the literal one on random small tables, bonds
// on both sides or on one, with repeats, self entries, partners beyond the
// table and gaps: the same rings in the same order and direction.
TEST(Rings, AgreesWithTheLiteralSearch) {
  std::mt19937 rng(20261212);
  for (int round = 0; round < 3000; ++round) {
    // Every tenth table is larger and sparser: long walks before the first
    // ring closes, which the search prunes by what the path blocks.
    const bool large = round % 10 == 9;
    const int n = large ? 16 + static_cast<int>(rng() % 12) : 3 + static_cast<int>(rng() % 12);
    TCTab tab;
    BuildTable(tab, Carbons(n, {}));
    const int bonds = large ? n + n / 4 + static_cast<int>(rng() % (n / 4 + 1))
                            : static_cast<int>(rng() % (2 * n + 1));
    for (int k = 0; k < bonds; ++k) {
      const int a = 1 + static_cast<int>(rng() % n);
      const int b = 1 + static_cast<int>(rng() % n);
      tab.MakeConnection(a, b, 1);
    }
    const bool raw = round % 3 == 0;
    for (int k = 0; raw && k < 4; ++k) {
      const int a = 1 + static_cast<int>(rng() % n);
      const int slot = 1 + static_cast<int>(rng() % ixo::MaxConnPerAtom);
      const int choice = static_cast<int>(rng() % 4);
      const int p = choice == 0   ? a
                    : choice == 1 ? n + 1 + static_cast<int>(rng() % 200)
                                  : static_cast<int>(rng() % (n + 1));
      tab.SetConnTo(a, slot, static_cast<std::uint8_t>(p));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    LiteralRingSearch ref(tab);
    RingListType mine;
    RingListType literal;
    for (int a = 1; a <= n; ++a) {
      ASSERT_EQ(tab.FindShortestRings(static_cast<std::uint16_t>(a), mine),
                ref.Shortest(a, literal));
      ASSERT_EQ(Rings(mine), Rings(literal)) << "from atom " << a;
    }
    ASSERT_EQ(tab.FindSSSR(mine), ref.SSSR(literal));
    ASSERT_EQ(Rings(mine), Rings(literal));
    ASSERT_EQ(FlagsSet(tab), "");
  }
}

}  // namespace

namespace {

// Tables far denser than any molecule: every atom with ten partners at
// random, on both sides or on one. The searches end, give rings over listed
// bonds, and leave AtFlag 0.
TEST(Rings, DenseTablesFinish) {
  std::mt19937 rng(63);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TCTab tab;
    BuildTable(tab, Carbons(ixo::MaxAtomsInCTab, {}));
    for (int i = 1; i <= tab.NAtoms(); ++i)
      for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
        const int p = 1 + static_cast<int>(rng() % ixo::MaxAtomsInCTab);
        if (round % 2 == 0)
          tab.MakeConnection(i, p, 1);
        else
          tab.SetConnTo(i, k, static_cast<std::uint8_t>(p));
      }
    RingListType list;
    const int n = tab.FindSSSR(list);
    EXPECT_GT(n, 0);
    for (int r = 1; r <= n; ++r) {
      const RingType& ring = list.RList[r];
      for (int j = 1; j <= ring.RingSize; ++j) {
        const int a = ring.AtList[j];
        const int b = ring.AtList[j % ring.RingSize + 1];
        bool listed = false;
        for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) listed = listed || tab.GetConnTo(a, k) == b;
        EXPECT_TRUE(listed) << a << "-" << b;
      }
    }
    EXPECT_EQ(tab.CalcAttributes(), n);
    EXPECT_EQ(FlagsSet(tab), "");
  }
}

}  // namespace
