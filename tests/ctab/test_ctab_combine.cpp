// Combining tables: copying, joining at marked atoms, linking by bonds
// between marked atoms, chain ends and stripping chains.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Ixo_cstruct.h"
#include "ctab_access.h"
#include "ctab_fixtures.h"
#include "ctab_invariants.h"

using ixo::CTElem;
using ixo::TCTab;
using ixochem_test::BuildTable;
using ixochem_test::CheckCTabInvariants;
using ixochem_test::IsClearedRecord;
using ixochem_test::ListCode;

namespace {

// Gives every slot of the table a display word of its own (slot i: i).
void PaintSlots(TCTab& tab) {
  const int n = tab.NAtoms();
  tab.SetNAtoms(ixo::MaxAtomsInCTab);  // reach the slots above the count too
  for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i) {
    CTElem e = tab.GetAtomEntries(i);
    e.AtDispAtb = i;
    tab.SetAtomEntries(i, e);
  }
  tab.SetNAtoms(n);
}

TEST(CTabCombine, CopyFromCopiesAllButTheDisplayWords) {
  TCTab src;
  BuildTable(src, {6, 8, 7}, {{1, 2, 2}, {1, 3, 1}});
  src.SetStrucName("acetamide part");
  src.SetBinCASNr(50000);
  src.SetCoordUnits(ixo::cuAngstrom);
  src.SetAtFlag(2, 4);
  src.SetAttrib(1, 0x10);
  src.SetCharge(3, 1);
  src.SetAtWeight(2, 18);
  src.SetCoords(3, 3, -2.5f);
  PaintSlots(src);
  int srcCalls = 0;
  src.SetOnChange([&](ixo::TObject*) { ++srcCalls; });

  TCTab dst;
  BuildTable(dst, {1, 1, 1, 1, 1}, {{1, 2, 1}, {4, 5, 3}});
  dst.SetStrucName("old");
  CTElem painted = dst.GetAtomEntries(5);
  painted.AtDispAtb = 0x00ABCDEF;
  dst.SetAtomEntries(5, painted);
  int dstCalls = 0;
  dst.SetOnChange([&](ixo::TObject* sender) {
    EXPECT_EQ(sender, &dst);
    ++dstCalls;
  });

  dst.CopyFrom(src);
  EXPECT_EQ(dstCalls, 1);
  EXPECT_EQ(srcCalls, 0);
  EXPECT_EQ(dst.CompareWith(src), 0);  // every field but the display words
  EXPECT_EQ(dst.StrucName(), "acetamide part");
  EXPECT_EQ(dst.NAtoms(), 3);
  // Slots keep their own display words, also slot 5 above the new count,
  // which is cleared otherwise.
  EXPECT_EQ(dst.GetAtomEntries(1).AtDispAtb, INT32_MIN);
  CTElem above = ixo::TCTabAccess::Atoms(dst)[5];
  EXPECT_EQ(above.AtDispAtb, 0x00ABCDEF);
  above.AtDispAtb = INT32_MIN;
  EXPECT_TRUE(IsClearedRecord(above));
  EXPECT_EQ(ListCode(dst, 1), 23);

  // An empty source empties the target, display words apart.
  TCTab empty;
  src.CopyFrom(empty);
  EXPECT_EQ(srcCalls, 1);
  EXPECT_EQ(src.NAtoms(), 0);
  EXPECT_EQ(src.StrucName(), "");
  EXPECT_EQ(src.BinCASNr(), 0);
  EXPECT_EQ(src.CoordUnits(), ixo::cuUnknown);
  for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i) {
    CTElem e = ixo::TCTabAccess::Atoms(src)[i];
    EXPECT_EQ(e.AtDispAtb, i);
    e.AtDispAtb = INT32_MIN;
    EXPECT_TRUE(IsClearedRecord(e)) << i;
  }

  // A table copied onto itself stays as it was.
  TCTab before;
  before.CopyFrom(dst);
  dst.CopyFrom(dst);
  EXPECT_EQ(dst.CompareWith(before), 0);
  EXPECT_EQ(dst.NAtoms(), 3);
  EXPECT_EQ(CheckCTabInvariants(before, true), "");
}

// Benzene, carbon 1 marked 1 and painted; coordinates x = index.
void BuildMarkedBenzene(TCTab& tab) {
  BuildTable(tab, {6, 6, 6, 6, 6, 6},
             {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}});
  tab.SetAtFlag(1, 1);
  CTElem e = tab.GetAtomEntries(1);
  e.AtDispAtb = 0x0000FF;
  tab.SetAtomEntries(1, e);
}

// Atoms 1..n of the given element, unbonded, atom 1 marked `mark`.
void BuildLoose(TCTab& tab, int n, int atnum, std::uint8_t mark) {
  tab.Clear();
  CTElem e;
  e.AtNum = static_cast<std::uint8_t>(atnum);
  for (int i = 1; i <= n; ++i) tab.AddAtom(e);
  tab.SetAtFlag(1, mark);
}

// A centre atom bonded to ten others.
void GiveTenBonds(TCTab& tab, int centre) {
  CTElem h;
  h.AtNum = 1;
  for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
    tab.AddAtom(h);
    tab.MakeConnection(centre, tab.NAtoms(), 1);
  }
  ASSERT_EQ(tab.GetNBonds(centre), ixo::MaxConnPerAtom);
}

// Runs op on target with source and checks that the source is unchanged,
// that no notification went out and that the target keeps the invariants.
template <typename Op>
void Combine(TCTab& target, const TCTab& source, Op op) {
  TCTab before;
  before.CopyFrom(source);
  int calls = 0;
  target.SetOnChange([&](ixo::TObject*) { ++calls; });
  op(target, source);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(source.CompareWith(before), 0);
  EXPECT_EQ(CheckCTabInvariants(target, true), "");
}

void Join(TCTab& t, const TCTab& s) { t.JoinFragment(s); }
void Link(TCTab& t, const TCTab& s) { t.LinkFragment(s); }

TEST(CTabCombine, JoinMakesPhenol) {
  TCTab benzene, co;
  BuildMarkedBenzene(benzene);
  BuildTable(co, {6, 8}, {{1, 2, 1}});
  co.SetAtFlag(1, 1);
  co.SetCoords(1, 1, 100.0f);
  co.SetCoords(2, 1, 200.0f);
  co.SetCoords(2, 2, 300.0f);
  co.SetCoords(2, 3, 4.0f);
  Combine(benzene, co, Join);
  ASSERT_EQ(benzene.NAtoms(), 7);
  EXPECT_EQ(benzene.GetAtNum(7), 8);
  EXPECT_EQ(benzene.GetCoords(7, 1), 200.0f);  // the fragment's, unshifted
  EXPECT_EQ(benzene.GetCoords(7, 2), 300.0f);
  EXPECT_EQ(benzene.GetCoords(7, 3), 4.0f);
  EXPECT_EQ(benzene.CheckConnect(1, 7), 1);
  EXPECT_EQ(benzene.CheckConnect(7, 1), 1);
  EXPECT_EQ(ListCode(benzene, 1), 267);
  EXPECT_EQ(benzene.GetCoords(1, 1), 1.0f);                  // carbon 1 keeps its place,
  EXPECT_EQ(benzene.GetAtFlag(1), 1);                        // its mark
  EXPECT_EQ(benzene.GetAtomEntries(1).AtDispAtb, 0x0000FF);  // and its display word
  EXPECT_EQ(benzene.GetAtomEntries(7).AtDispAtb, INT32_MIN);
}

TEST(CTabCombine, JoinMergesMarkedAtoms) {
  // Target: N1 (mark 2) - C2 (mark 2) - C3, Attrib and coordinates on N1.
  // Fragment: S (mark 2, charge -1, mass 33) = O (unmarked), double bond,
  // and a P marked 9 that has no counterpart, bonded to the O.
  TCTab tab, frag;
  BuildTable(tab, {7, 6, 6}, {{1, 2, 1}, {2, 3, 1}});
  tab.SetAtFlag(1, 2);
  tab.SetAtFlag(2, 2);
  tab.SetAttrib(2, 0x10);
  BuildTable(frag, {16, 8, 15}, {{1, 2, 2}, {2, 3, 1}});
  frag.SetAtFlag(1, 2);
  frag.SetCharge(1, -1);
  frag.SetAtWeight(1, 33);
  frag.SetAtFlag(3, 9);
  Combine(tab, frag, Join);
  ASSERT_EQ(tab.NAtoms(), 4);  // the O only; the P is dropped with its bond
  // The highest atom with the mark takes element, mass and charge, and
  // keeps its coordinates, mark and attributes.
  EXPECT_EQ(tab.GetAtNum(2), 16);
  EXPECT_EQ(tab.GetAtWeight(2), 33);
  EXPECT_EQ(tab.GetCharge(2), -1);
  EXPECT_EQ(tab.GetCoords(2, 1), 2.0f);
  EXPECT_EQ(tab.GetAttrib(2), 0x10);
  EXPECT_EQ(tab.GetAtNum(1), 7);
  EXPECT_EQ(ListCode(tab, 2), 134);
  EXPECT_EQ(tab.CheckConnect(2, 4), 2);
  EXPECT_EQ(ListCode(tab, 4), 2);
  EXPECT_EQ(tab.GetAtNum(4), 8);

  // An existing bond takes the fragment's type: C2=C3 joined as a double
  // bond between two marked atoms.
  TCTab pair;
  BuildTable(pair, {6, 6}, {{1, 2, 2}});
  pair.SetAtFlag(1, 2);
  pair.SetAtFlag(2, 3);
  tab.SetAtFlag(3, 3);
  Combine(tab, pair, Join);
  EXPECT_EQ(tab.NAtoms(), 4);
  EXPECT_EQ(tab.CheckConnect(2, 3), 2);
  EXPECT_EQ(tab.CheckConnect(3, 2), 2);
}

TEST(CTabCombine, JoinOfTwoBondedAtomsWithOneMarkMakesNoBondToItself) {
  TCTab tab, frag;
  BuildTable(tab, {6, 6}, {{1, 2, 1}});
  tab.SetAtFlag(1, 5);
  BuildTable(frag, {6, 6, 17}, {{1, 2, 1}, {2, 3, 1}});
  frag.SetAtFlag(1, 5);
  frag.SetAtFlag(2, 5);
  Combine(tab, frag, Join);
  ASSERT_EQ(tab.NAtoms(), 3);
  EXPECT_EQ(tab.CheckConnect(1, 1), 0);
  EXPECT_EQ(ListCode(tab, 1), 23);
  EXPECT_EQ(ListCode(tab, 3), 1);
}

TEST(CTabCombine, JoinGivesABondBroughtTwiceOneType) {
  // Fragment atoms 2 and 3 both carry mark 5 and become target atom 1; the
  // O (fragment atom 1) is bonded to 3 by a single and to 2 by a double
  // bond, listed in that order. Both sides end with one type.
  TCTab tab, frag;
  BuildLoose(tab, 1, 6, 5);
  BuildTable(frag, {8, 6, 6}, {{1, 3, 1}, {1, 2, 2}});
  frag.SetAtFlag(2, 5);
  frag.SetAtFlag(3, 5);
  Combine(tab, frag, Join);
  ASSERT_EQ(tab.NAtoms(), 2);
  EXPECT_EQ(tab.CheckConnect(1, 2), tab.CheckConnect(2, 1));
  EXPECT_NE(tab.CheckConnect(1, 2), 0);
}

TEST(CTabCombine, JoinOntoAFillingTableDropsWhatNoLongerFits) {
  // 62 atoms; the fragment C(mark 1)-O-N-S would add three.
  TCTab tab, frag;
  BuildLoose(tab, 62, 6, 1);
  BuildTable(frag, {6, 8, 7, 16}, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 1, 1}});
  frag.SetAtFlag(1, 1);
  Combine(tab, frag, Join);
  ASSERT_EQ(tab.NAtoms(), ixo::MaxAtomsInCTab);
  EXPECT_EQ(tab.GetAtNum(63), 8);
  EXPECT_EQ(ListCode(tab, 63), 1);  // its bond to the N went with the N
  EXPECT_EQ(ListCode(tab, 1), 63);  // and the S took its bond along
  EXPECT_EQ(tab.GetNBonds(62), 0);
}

TEST(CTabCombine, JoinedBondThatDoesNotFitIsMadeOnNeitherSide) {
  // Atom 1 is marked and already has ten bonds: the O that is joined to
  // it arrives without a bond, and atom 1 keeps its ten.
  TCTab tab, frag;
  BuildLoose(tab, 1, 6, 1);
  GiveTenBonds(tab, 1);
  BuildTable(frag, {6, 8, 8}, {{1, 2, 1}, {2, 3, 1}});
  frag.SetAtFlag(1, 1);
  Combine(tab, frag, Join);
  ASSERT_EQ(tab.NAtoms(), 13);
  EXPECT_EQ(tab.GetNBonds(1), ixo::MaxConnPerAtom);
  EXPECT_EQ(tab.CheckConnect(1, 12), 0);
  EXPECT_EQ(ListCode(tab, 12), 13);
}

TEST(CTabCombine, JoinOntoItself) {
  // Ethanol with its O marked: the carbons are appended again and bonded
  // to the one O.
  TCTab tab;
  BuildTable(tab, {6, 6, 8}, {{1, 2, 1}, {2, 3, 1}});
  tab.SetAtFlag(3, 1);
  tab.JoinFragment(tab);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  ASSERT_EQ(tab.NAtoms(), 5);
  EXPECT_EQ(ListCode(tab, 3), 25);
  EXPECT_EQ(ListCode(tab, 5), 43);
}

TEST(CTabCombine, LinkAppendsAndBondsMarkedAtoms) {
  struct Case {
    int targetAtoms, sourceAtoms;
    int marked3InSource;  // source atoms 1..k carry mark 3
    int atoms;            // NAtoms afterwards
    int bondsOfAtom1;
  };
  const Case cases[] = {
      {59, 5, 1, 59, 0},  // 64 atoms would result: nothing happens
      {58, 5, 1, 63, 1}, {1, 1, 1, 2, 1}, {1, 3, 2, 4, 2}, {2, 2, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetAtoms * 100 + c.sourceAtoms);
    TCTab tab, src;
    BuildLoose(tab, c.targetAtoms, 6, 3);
    BuildLoose(src, c.sourceAtoms, 8, 0);
    for (int i = 1; i <= c.marked3InSource; ++i) src.SetAtFlag(i, 3);
    if (c.sourceAtoms > 1) src.MakeConnection(1, c.sourceAtoms, 2);
    Combine(tab, src, Link);
    EXPECT_EQ(tab.NAtoms(), c.atoms);
    EXPECT_EQ(tab.GetNBonds(1), c.bondsOfAtom1);
    if (c.atoms == c.targetAtoms) continue;
    const int N = c.targetAtoms;
    for (int i = 1; i <= c.marked3InSource; ++i) EXPECT_EQ(tab.CheckConnect(1, N + i), 1);
    // Appended atoms: their own bonds renumbered, marks kept.
    EXPECT_EQ(tab.GetAtNum(N + 1), 8);
    EXPECT_EQ(tab.GetAtFlag(1), 3);
    if (c.marked3InSource > 0) {
      EXPECT_EQ(tab.GetAtFlag(N + 1), 3);
    }
    if (c.sourceAtoms > 1) {
      EXPECT_EQ(tab.CheckConnect(N + 1, N + c.sourceAtoms), 2);
    }
  }
}

TEST(CTabCombine, LinkCopiesWholeAtomsButOnlyPartnersThatAreSourceAtoms) {
  // Source atom 1 lists 2 (a real bond), then 250 and 5 on its own side:
  // raised by 10, 250 would wrap onto atom 4 of the target, and 5 would
  // name an atom that is no part of the fragment. Both are left out and
  // the list closes up.
  TCTab tab, src;
  BuildLoose(tab, 10, 6, 0);
  BuildTable(src, {8, 8}, {{1, 2, 2}});
  src.SetConnTo(1, 2, 250);
  src.SetTypConn(1, 2, 1);
  src.SetConnTo(1, 3, 5);
  src.SetTypConn(1, 3, 1);
  CTElem painted = src.GetAtomEntries(2);
  painted.AtDispAtb = 0x123456;
  painted.Charge = 2;
  src.SetAtomEntries(2, painted);
  const CTElem before = src.GetAtomEntries(1);
  tab.LinkFragment(src);
  ASSERT_EQ(tab.NAtoms(), 12);
  EXPECT_EQ(ListCode(tab, 11), 12);
  EXPECT_EQ(tab.GetTypConn(11, 1), 2);
  EXPECT_EQ(tab.GetTypConn(11, 2), 0);
  EXPECT_EQ(tab.GetNBonds(4), 0);
  EXPECT_EQ(tab.GetAtomEntries(12).AtDispAtb, 0x123456);
  EXPECT_EQ(tab.GetCharge(12), 2);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  // The source still names its own atoms.
  EXPECT_EQ(src.GetAtomEntries(1).ConnTo, before.ConnTo);
}

TEST(CTabCombine, LinkedBondThatDoesNotFitIsMadeOnNeitherSide) {
  TCTab tab, src;
  BuildLoose(tab, 1, 6, 3);
  GiveTenBonds(tab, 1);
  BuildLoose(src, 2, 8, 3);
  src.SetAtFlag(2, 3);
  Combine(tab, src, Link);
  ASSERT_EQ(tab.NAtoms(), 13);
  EXPECT_EQ(tab.GetNBonds(1), ixo::MaxConnPerAtom);
  EXPECT_EQ(tab.GetNBonds(12), 0);
  EXPECT_EQ(tab.GetNBonds(13), 0);
}

TEST(CTabCombine, LinkOntoItself) {
  TCTab tab;
  BuildTable(tab, {6, 8}, {{1, 2, 2}});
  tab.SetAtFlag(2, 7);
  tab.LinkFragment(tab);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  ASSERT_EQ(tab.NAtoms(), 4);
  EXPECT_EQ(ListCode(tab, 2), 14);
  EXPECT_EQ(ListCode(tab, 4), 32);
}

TEST(CTabCombine, FindNextEndAtom) {
  TCTab propane;
  BuildTable(propane, {6, 6, 6}, {{1, 2, 1}, {2, 3, 1}});
  const int expected[][2] = {{1, 1}, {2, 3}, {3, 3}, {4, 0}, {0, 0}, {-5, 0}};
  for (const auto& e : expected) EXPECT_EQ(propane.FindNextEndAtom(e[0]), e[1]) << e[0];
  TCTab empty;
  EXPECT_EQ(empty.FindNextEndAtom(1), 0);
}

// Atoms of the given elements and single bonds; rings(r) adds r benzene
// rings on atoms 1..6, 7..12 and so on.
void BuildStrip(TCTab& tab, std::initializer_list<int> atoms,
                std::initializer_list<ixochem_test::BondSpec> bonds, int rings) {
  BuildTable(tab, atoms, bonds);
  for (int r = 0; r < rings; ++r)
    for (int k = 1; k <= 6; ++k) tab.MakeConnection(6 * r + k, 6 * r + k % 6 + 1, 1 + k % 2);
}

TEST(CTabCombine, StripfromChains) {
  struct Case {
    const char* what;
    std::initializer_list<int> atoms;
    std::initializer_list<ixochem_test::BondSpec> bonds;
    int rings;
    int remaining;
  };
  const Case cases[] = {
      {"toluene with hydrogens",
       {6, 6, 6, 6, 6, 6, 6, 1, 1, 1, 1, 1, 1, 1, 1},
       {{1, 7, 1},
        {2, 8, 1},
        {3, 9, 1},
        {4, 10, 1},
        {5, 11, 1},
        {6, 12, 1},
        {7, 13, 1},
        {7, 14, 1},
        {7, 15, 1}},
       1,
       6},
      {"hexane", {6, 6, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}}, 0, 0},
      {"biphenyl", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, {{1, 7, 1}}, 2, 12},
      {"benzene and a sodium ion", {6, 6, 6, 6, 6, 6, 11}, {}, 1, 7},
      // Two rings joined by a two-carbon chain, a methyl on the second.
      {"a chain between two rings stays",
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       {{1, 13, 1}, {13, 14, 1}, {14, 7, 1}, {9, 15, 1}},
       2,
       14},
      {"a single atom", {6}, {}, 0, 0},
      {"two ions", {11, 17}, {}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCTab tab;
    BuildStrip(tab, c.atoms, c.bonds, c.rings);
    int calls = 0;
    tab.SetOnChange([&](ixo::TObject*) { ++calls; });
    EXPECT_EQ(tab.StripfromChains(), c.remaining);
    EXPECT_EQ(tab.NAtoms(), c.remaining);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CheckCTabInvariants(tab, true, false), "");
    for (int i = 1; i <= tab.NAtoms(); ++i) EXPECT_NE(tab.GetNBonds(i), 1) << i;
  }
}

}  // namespace
