// Atom and bond editing: adding and deleting atoms, making and breaking
// bonds, completing one-sided lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "Ixo_cstruct.h"
#include "ctab_fixtures.h"
#include "ctab_invariants.h"

using ixo::CTElem;
using ixo::TCTab;
using ixochem_test::BuildTable;
using ixochem_test::CheckCTabInvariants;
using ixochem_test::IsClearedRecord;
using ixochem_test::ListCode;

namespace {

// A centre atom 1 bonded to atoms 2..11 (ten partners, single bonds).
void BuildFullStar(TCTab& tab) {
  BuildTable(tab, {6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {});
  for (int p = 2; p <= 11; ++p) tab.MakeConnection(1, p, 1);
}

TEST(CTabEdit, AddAtomStopsAtSixtyThree) {
  TCTab tab;
  CTElem e;
  e.AtNum = 6;
  for (int i = 1; i <= 62; ++i) ASSERT_TRUE(tab.AddAtom(e));
  EXPECT_TRUE(tab.AddAtom(e));
  EXPECT_EQ(tab.NAtoms(), 63);
  EXPECT_FALSE(tab.AddAtom(e));
  EXPECT_EQ(tab.NAtoms(), 63);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

TEST(CTabEdit, AddAtomTakesTheRecordButNotTheDisplayWord) {
  TCTab tab;
  BuildTable(tab, {6, 6, 6, 6, 6}, {});
  CTElem e;
  e.AtNum = 8;
  e.AtWeight = 18;
  e.AtFlag = 3;
  e.Attrib = 0x20;
  e.Charge = -1;
  e.Coords[1] = 1.0f;
  e.Coords[2] = 2.0f;
  e.Coords[3] = 3.0f;
  e.AtDispAtb = 0x00FF00;
  // Partners 5, -, 3, 5 (types 1, 0, 2, 3), itself (6) and 64: the list
  // becomes 5, 3 in the order given, the repeat takes its last type, and
  // the atom itself and a number that can never be an atom are dropped.
  const int conn[] = {5, 0, 3, 5, 6, 64};
  const int typ[] = {1, 0, 2, 3, 1, 1};
  for (int k = 0; k < 6; ++k) {
    e.ConnTo[k + 1] = static_cast<std::uint8_t>(conn[k]);
    e.TypConn[k + 1] = static_cast<std::uint8_t>(typ[k]);
  }
  ASSERT_TRUE(tab.AddAtom(e));
  const CTElem got = tab.GetAtomEntries(6);
  EXPECT_EQ(got.AtNum, 8);
  EXPECT_EQ(got.AtWeight, 18);
  EXPECT_EQ(got.AtFlag, 3);
  EXPECT_EQ(got.Attrib, 0x20);
  EXPECT_EQ(got.Charge, -1);
  EXPECT_EQ(got.Coords[3], 3.0f);
  EXPECT_EQ(got.AtDispAtb, INT32_MIN);
  EXPECT_EQ(ListCode(tab, 6), 53);
  EXPECT_EQ(got.TypConn[1], 3);
  EXPECT_EQ(got.TypConn[2], 2);
  EXPECT_EQ(tab.GetNBonds(5), 0);  // the partners do not know yet
  EXPECT_EQ(tab.GetNBonds(3), 0);
  tab.MakeSymmetricConnections();
  EXPECT_EQ(tab.CheckConnect(5, 6), 3);
  EXPECT_EQ(tab.CheckConnect(3, 6), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

TEST(CTabEdit, AddAtomMayNameAtomsAddedLater) {
  TCTab tab;
  CTElem e;
  e.AtNum = 6;
  e.ConnTo[1] = 2;
  e.TypConn[1] = 2;
  tab.AddAtom(e);
  EXPECT_EQ(tab.GetConnTo(1, 1), 2);     // stored ahead of its atom
  EXPECT_EQ(tab.CheckConnect(1, 2), 0);  // but not followed while it is no atom
  CTElem f;
  f.AtNum = 8;
  tab.AddAtom(f);
  tab.MakeSymmetricConnections();
  EXPECT_EQ(tab.CheckConnect(2, 1), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

TEST(CTabEdit, EnterConn) {
  struct Case {
    const char* what;
    int at, conn, type;
    long list1;   // partners of atom 1 afterwards
    int typeOf2;  // type of atom 1's entry 2 afterwards
  };
  // Atom 1 starts with partner 2 (type 1) on its side only; four atoms.
  const Case cases[] = {
      {"new partner appended", 1, 3, 2, 23, 1},
      {"existing partner changes type only", 1, 2, 2, 2, 2},
      {"atom 0 ignored", 0, 3, 1, 2, 1},
      {"partner 0 ignored", 1, 0, 1, 2, 1},
      {"negative partner ignored", 1, -3, 1, 2, 1},
      {"self bond ignored", 1, 1, 1, 2, 1},
      {"partner beyond the slots ignored", 1, 64, 1, 2, 1},
      {"partner that would alias atom 3 ignored", 1, 259, 1, 2, 1},
      {"partner ahead of its atom stored", 1, 5, 1, 25, 1},
  };
  for (const Case& c : cases) {
    TCTab tab;
    BuildTable(tab, {6, 6, 6, 6}, {});
    tab.EnterConn(1, 2, 1);
    tab.EnterConn(c.at, c.conn, c.type);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListCode(tab, 1), c.list1);
    EXPECT_EQ(tab.GetTypConn(1, 1), c.typeOf2);
  }

  // Only atoms of the table take entries: the slots above stay cleared.
  TCTab tab;
  BuildTable(tab, {6, 6}, {});
  for (int at : {3, 63, 64, 1000}) tab.EnterConn(at, 1, 1);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");

  // A full list takes no new partner but still changes an existing type.
  BuildFullStar(tab);
  tab.AddAtom(CTElem{});
  tab.EnterConn(1, 12, 1);
  EXPECT_EQ(tab.GetNBonds(1), 10);
  tab.EnterConn(1, 11, 2);
  EXPECT_EQ(tab.GetTypConn(1, 10), 2);
}

TEST(CTabEdit, MakeConnectionChecksItsAtoms) {
  TCTab tab;
  BuildTable(tab, {6, 6, 6}, {});
  const int bad[][2] = {{0, 1}, {1, 0}, {1, 4}, {4, 1}, {-1, 2}, {2, 2}, {64, 1}};
  for (const auto& b : bad) {
    EXPECT_FALSE(tab.MakeConnection(b[0], b[1], 1)) << b[0] << "-" << b[1];
    EXPECT_FALSE(tab.MakeConnection(b[0], b[1], 0)) << b[0] << "-" << b[1];
  }
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  EXPECT_TRUE(tab.ContainsUnconnectedAtom());
}

TEST(CTabEdit, MakeConnectionMakesChangesAndBreaksBonds) {
  TCTab tab;
  BuildTable(tab, {6, 6, 8}, {});
  EXPECT_TRUE(tab.MakeConnection(1, 2, 1));
  EXPECT_TRUE(tab.MakeConnection(2, 3, 1));
  EXPECT_TRUE(tab.MakeConnection(1, 2, 2));  // change the type on both sides
  EXPECT_EQ(tab.CheckConnect(1, 2), 2);
  EXPECT_EQ(tab.CheckConnect(2, 1), 2);
  EXPECT_EQ(tab.GetNBonds(2), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  EXPECT_FALSE(tab.MakeConnection(1, 3, 0));  // no bond to break
  EXPECT_TRUE(tab.MakeConnection(2, 1, 0));
  EXPECT_EQ(ListCode(tab, 2), 3);
  EXPECT_EQ(tab.GetTypConn(2, 1), 1);
  EXPECT_EQ(tab.GetTypConn(2, 2), 0);
  EXPECT_FALSE(tab.MakeConnection(2, 1, 0));
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  // Breaking a bond that is not there changes nothing, not even a list that
  // raw slot writes left with a gap.
  tab.SetConnTo(2, 1, 0);
  tab.SetTypConn(2, 1, 0);
  tab.SetConnTo(2, 3, 3);
  tab.SetTypConn(2, 3, 1);
  EXPECT_FALSE(tab.MakeConnection(2, 1, 0));
  EXPECT_EQ(tab.GetConnTo(2, 1), 0);
  EXPECT_EQ(tab.GetConnTo(2, 3), 3);
  EXPECT_EQ(tab.GetTypConn(2, 3), 1);
}

TEST(CTabEdit, BreakingABondOfAFullAtomKeepsTheOrder) {
  TCTab tab;
  BuildFullStar(tab);
  EXPECT_TRUE(tab.MakeConnection(1, 4, 0));
  EXPECT_EQ(tab.GetNBonds(1), 9);
  const int expected[] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 0};
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(tab.GetConnTo(1, k), expected[k - 1]) << k;
  EXPECT_EQ(tab.GetTypConn(1, 10), 0);
  EXPECT_EQ(tab.GetNBonds(4), 0);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

TEST(CTabEdit, NewBondThatDoesNotFitIsMadeOnNeitherSide) {
  TCTab tab;
  BuildFullStar(tab);
  tab.AddAtom(CTElem{});  // atom 12
  EXPECT_FALSE(tab.MakeConnection(12, 1, 1));
  EXPECT_FALSE(tab.MakeConnection(1, 12, 1));
  EXPECT_EQ(tab.GetNBonds(12), 0);
  EXPECT_EQ(tab.GetNBonds(1), 10);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  // An existing bond of the full atom still changes its type.
  EXPECT_TRUE(tab.MakeConnection(7, 1, 3));
  EXPECT_EQ(tab.CheckConnect(1, 7), 3);
  EXPECT_EQ(tab.CheckConnect(7, 1), 3);
  // A one-sided entry is no bond yet: completing it needs room on the full
  // side, and without it nothing is written.
  tab.EnterConn(12, 1, 1);
  EXPECT_FALSE(tab.MakeConnection(12, 1, 2));
  EXPECT_EQ(tab.GetTypConn(12, 1), 1);
  EXPECT_EQ(tab.GetNBonds(1), 10);
}

TEST(CTabEdit, CheckConnect) {
  TCTab tab;
  BuildTable(tab, {6, 6, 6}, {{1, 2, 3}});
  EXPECT_EQ(tab.CheckConnect(1, 2), 3);
  EXPECT_EQ(tab.CheckConnect(1, 3), 0);
  EXPECT_EQ(tab.CheckConnect(0, 2), 0);
  EXPECT_EQ(tab.CheckConnect(4, 2), 0);
  // A partner stored ahead of its atom is no bond; nor is an entry beyond
  // the first NBonds slots of an unpacked list.
  tab.EnterConn(3, 9, 1);
  EXPECT_EQ(tab.CheckConnect(3, 9), 0);
  tab.SetConnTo(2, 5, 3);
  tab.SetTypConn(2, 5, 2);
  EXPECT_EQ(tab.CheckConnect(2, 3), 0);
}

TEST(CTabEdit, MakeSymmetricConnections) {
  TCTab tab;
  BuildTable(tab, {6, 6, 6, 8}, {});
  tab.EnterConn(1, 2, 1);
  tab.EnterConn(3, 2, 2);
  tab.EnterConn(2, 1, 2);  // both sides listed, types differ: atom 1 wins
  tab.EnterConn(4, 3, 2);
  tab.MakeSymmetricConnections();
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  EXPECT_EQ(tab.CheckConnect(1, 2), 1);
  EXPECT_EQ(tab.CheckConnect(2, 1), 1);
  EXPECT_EQ(tab.CheckConnect(2, 3), 2);
  EXPECT_EQ(tab.CheckConnect(3, 4), 2);
  EXPECT_EQ(ListCode(tab, 2), 13);
}

TEST(CTabEdit, MakeSymmetricConnectionsRemovesWhatCannotBeCompleted) {
  TCTab tab;
  BuildFullStar(tab);
  CTElem e;
  e.AtNum = 8;
  e.ConnTo[1] = 1;  // atom 1 is full
  e.TypConn[1] = 1;
  e.ConnTo[2] = 2;
  e.TypConn[2] = 2;
  e.ConnTo[3] = 40;  // never added
  e.TypConn[3] = 1;
  tab.AddAtom(e);          // atom 12
  tab.SetConnTo(3, 2, 3);  // a raw self entry on atom 3
  tab.SetTypConn(3, 2, 1);
  tab.MakeSymmetricConnections();
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  EXPECT_EQ(ListCode(tab, 12), 2);
  EXPECT_EQ(tab.CheckConnect(2, 12), 2);
  EXPECT_EQ(tab.GetNBonds(1), 10);
  EXPECT_EQ(ListCode(tab, 3), 1);
}

TEST(CTabEdit, MaxNBondsAndUnconnectedAtoms) {
  TCTab tab;
  std::int32_t at = -7;
  EXPECT_EQ(tab.MaxNBonds(at), 0);
  EXPECT_EQ(at, -7);
  EXPECT_FALSE(tab.ContainsUnconnectedAtom());

  BuildTable(tab, {6}, {});
  EXPECT_EQ(tab.MaxNBonds(at), 0);
  EXPECT_EQ(at, -7);
  EXPECT_TRUE(tab.ContainsUnconnectedAtom());

  // Ethane with explicit hydrogens: both carbons have four bonds.
  BuildTable(tab, {6, 6, 1, 1, 1, 1, 1, 1},
             {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}, {2, 7, 1}, {2, 8, 1}});
  EXPECT_EQ(tab.MaxNBonds(at), 4);
  EXPECT_EQ(at, 1);
  EXPECT_FALSE(tab.ContainsUnconnectedAtom());
  // An isolated ion next to the molecule.
  CTElem na;
  na.AtNum = 11;
  na.Charge = 1;
  tab.AddAtom(na);
  EXPECT_TRUE(tab.ContainsUnconnectedAtom());
}

// Each case deletes one atom and states the lists afterwards (ListCode per
// atom) and, where it matters, the types of both sides of a bond.
TEST(CTabEdit, DeleteAtom) {
  struct Case {
    const char* what;
    std::initializer_list<int> atoms;
    std::initializer_list<ixochem_test::BondSpec> bonds;
    int del;
    std::initializer_list<long> lists;  // atoms 1..NAtoms afterwards
  };
  const Case cases[] = {
      {"middle of a chain", {6, 7, 8}, {{1, 2, 1}, {2, 3, 1}}, 2, {2, 1}},
      {"one atom of a triangle", {6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {1, 3, 1}}, 1, {2, 1}},
      {"last atom", {6, 6, 6}, {{1, 2, 1}, {2, 3, 1}}, 3, {2, 1}},
      {"first atom of a chain", {6, 7, 8}, {{1, 2, 1}, {2, 3, 1}}, 1, {2, 1}},
      {"only atom", {6}, {}, 1, {}},
      {"centre of a star", {6, 1, 1, 1}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, 1, {23, 31, 21}},
      {"isolated atom", {6, 6, 11}, {{1, 2, 1}}, 3, {2, 1}},
  };
  for (const Case& c : cases) {
    TCTab tab;
    BuildTable(tab, c.atoms, c.bonds);
    tab.DeleteAtom(c.del);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckCTabInvariants(tab, true), "");
    ASSERT_EQ(tab.NAtoms(), static_cast<int>(c.lists.size()));
    int i = 0;
    for (long code : c.lists) EXPECT_EQ(ListCode(tab, ++i), code) << "atom " << i;
  }
}

TEST(CTabEdit, DeleteAtomPassesOnlyRealPartners) {
  // Atom 2 names atom 40 ahead of its existence; its neighbours inherit
  // atom 3 but not the number 40.
  TCTab tab;
  BuildTable(tab, {6, 6, 6}, {{1, 2, 1}, {2, 3, 1}});
  tab.EnterConn(2, 40, 1);
  tab.DeleteAtom(2);
  EXPECT_EQ(ListCode(tab, 1), 2);
  EXPECT_EQ(ListCode(tab, 2), 1);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

TEST(CTabEdit, DeleteAtomMovesTheLastAtomButNotItsDisplayWord) {
  TCTab tab;
  BuildTable(tab, {6, 7, 8}, {{1, 2, 1}, {2, 3, 2}});
  tab.SetCoords(3, 2, 5.0f);
  tab.SetCoords(3, 3, -6.0f);
  tab.SetCharge(3, -1);
  CTElem first = tab.GetAtomEntries(1);
  first.AtDispAtb = 0x11;
  tab.SetAtomEntries(1, first);
  CTElem last = tab.GetAtomEntries(3);
  last.AtDispAtb = 0x33;
  tab.SetAtomEntries(3, last);

  for (int bad : {0, 4, -1, 64}) tab.DeleteAtom(bad);
  EXPECT_EQ(tab.NAtoms(), 3);

  tab.DeleteAtom(1);
  EXPECT_EQ(tab.NAtoms(), 2);
  const CTElem moved = tab.GetAtomEntries(1);
  EXPECT_EQ(moved.AtNum, 8);
  EXPECT_EQ(moved.Charge, -1);
  EXPECT_EQ(moved.Coords[1], 3.0f);
  EXPECT_EQ(moved.Coords[2], 5.0f);
  EXPECT_EQ(moved.Coords[3], -6.0f);
  EXPECT_EQ(moved.AtDispAtb, 0x11);  // the slot keeps its own display word
  EXPECT_EQ(ListCode(tab, 1), 2);
  EXPECT_EQ(ListCode(tab, 2), 1);
  EXPECT_EQ(tab.CheckConnect(2, 1), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");  // slot 3 cleared, display word too
}

TEST(CTabEdit, DeleteAtomGivesInheritedBondsTheTypesOfTheirOrigins) {
  // 2 =(2)= 1 -(3)- 3: deleting 1 bonds 2 and 3; atom 2's side carries the
  // type of 1-3, atom 3's side the type of 1-2.
  TCTab tab;
  BuildTable(tab, {6, 6, 6}, {{1, 2, 2}, {1, 3, 3}});
  tab.DeleteAtom(1);
  // Atom 3 moved into slot 1.
  EXPECT_EQ(tab.CheckConnect(2, 1), 3);
  EXPECT_EQ(tab.CheckConnect(1, 2), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true, false), "");
  // In a triangle the existing bond stays as it was.
  BuildTable(tab, {6, 6, 6}, {{1, 2, 2}, {1, 3, 3}, {2, 3, 1}});
  tab.DeleteAtom(1);
  EXPECT_EQ(tab.CheckConnect(1, 2), 1);
  EXPECT_EQ(tab.CheckConnect(2, 1), 1);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

TEST(CTabEdit, DeleteAtomKeepsListsWithinTenSlots) {
  // Atom 1 has neighbours 2, 3, 4. Atom 2 already has nine other partners
  // (5..13), so it has room for one inherited partner only: 2-3 is made on
  // both sides, 2-4 on neither; 3-4 is made as usual.
  TCTab tab;
  BuildTable(tab, {6, 6, 6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {{1, 2, 1}, {1, 3, 2}, {1, 4, 1}});
  for (int p = 5; p <= 13; ++p) tab.MakeConnection(2, p, 1);
  ASSERT_EQ(tab.GetNBonds(2), 10);
  tab.DeleteAtom(1);  // atom 13 moves into slot 1
  EXPECT_EQ(CheckCTabInvariants(tab, true, false), "");
  EXPECT_EQ(tab.GetNBonds(1), 1);  // the former atom 13, bonded to 2
  EXPECT_EQ(tab.GetNBonds(2), 10);
  EXPECT_EQ(tab.CheckConnect(2, 3), 2);
  EXPECT_EQ(tab.CheckConnect(3, 2), 1);
  EXPECT_EQ(tab.CheckConnect(2, 4), 0);
  EXPECT_EQ(tab.CheckConnect(4, 2), 0);
  EXPECT_NE(tab.CheckConnect(3, 4), 0);

  // Deleting the centre of a full star: ten neighbours would each inherit
  // nine partners; the lists must not overflow and must stay symmetric.
  BuildFullStar(tab);
  for (int p = 2; p <= 11; ++p)
    for (int q = 12; q <= 14; ++q) {
      if (tab.NAtoms() < q) tab.AddAtom(CTElem{});
      tab.MakeConnection(p, q, 1);
    }
  tab.DeleteAtom(1);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  for (int i = 1; i <= tab.NAtoms(); ++i) EXPECT_LE(tab.GetNBonds(i), 10);
}

TEST(CTabEdit, RemoveHydrogen) {
  // Methanol with explicit hydrogens, hydrogens last and one of them
  // deuterium: each deletion moves another hydrogen into the slot examined.
  TCTab tab;
  BuildTable(tab, {6, 8, 1, 1, 1, 1}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}});
  tab.SetAtWeight(4, 2);
  tab.RemoveHydrogen();
  EXPECT_EQ(tab.NAtoms(), 2);
  EXPECT_EQ(tab.GetAtNum(1), 6);
  EXPECT_EQ(tab.GetAtNum(2), 8);
  EXPECT_EQ(tab.CheckConnect(1, 2), 1);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");

  // Hydrogens first: the heavy atoms move forward into their slots.
  BuildTable(tab, {1, 1, 6, 1, 8}, {{1, 3, 1}, {2, 3, 1}, {3, 5, 2}, {4, 5, 1}});
  tab.RemoveHydrogen();
  EXPECT_EQ(tab.NAtoms(), 2);
  EXPECT_EQ(tab.AtomCount(1), 0);
  EXPECT_EQ(tab.CheckConnect(1, 2), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");

  BuildTable(tab, {1, 1}, {{1, 2, 1}});
  tab.RemoveHydrogen();
  EXPECT_EQ(tab.NAtoms(), 0);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

// Random edits on random tables: whatever the sequence, the layout stays
// sound and the bonds symmetric. With single bonds only both sides also
// agree on every type; with mixed types deleting an atom may give an
// inherited bond two types.
TEST(CTabEdit, RandomEditsKeepTheInvariants) {
  for (const bool mixedTypes : {false, true}) {
    std::mt19937 rng(20261212);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 30; ++round) {
      TCTab tab;
      const int n = pick(1, 63);
      for (int i = 0; i < n; ++i) {
        CTElem e;
        e.AtNum = static_cast<std::uint8_t>(pick(1, 3) == 1 ? 1 : 6);
        tab.AddAtom(e);
      }
      for (int step = 0; step < 150; ++step) {
        const int na = tab.NAtoms() + 1;
        switch (pick(0, 9)) {
          case 0:
            tab.DeleteAtom(pick(0, na));
            break;
          case 1:
            tab.MakeConnection(pick(0, na), pick(0, na), 0);
            break;
          case 2:
            tab.AddAtom(CTElem{});
            break;
          default:
            tab.MakeConnection(pick(0, na), pick(0, na),
                               static_cast<std::uint8_t>(mixedTypes ? pick(1, 4) : 1));
        }
        ASSERT_EQ(CheckCTabInvariants(tab, true, !mixedTypes), "")
            << "mixed " << mixedTypes << " round " << round << " step " << step;
      }
      tab.RemoveHydrogen();
      ASSERT_EQ(CheckCTabInvariants(tab, true, !mixedTypes), "");
      ASSERT_EQ(tab.AtomCount(1), 0);
    }
  }
}

}  // namespace
