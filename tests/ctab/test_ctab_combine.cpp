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

}  // namespace
