// The connection table's data model: construction, clearing, notification,
// accessors, coordinates present and the CAS number.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "ctab_fixtures.h"
#include "ctab_invariants.h"

using ixo::CTElem;
using ixo::TCTab;
using ixochem_test::BuildTable;
using ixochem_test::CheckCTabInvariants;
using ixochem_test::IsClearedRecord;

namespace {

// Counts OnChange calls and checks the sender.
struct ChangeCounter {
  int calls = 0;
  void Attach(TCTab& tab) {
    tab.SetOnChange([this, &tab](ixo::TObject* sender) {
      EXPECT_EQ(sender, &tab);
      ++calls;
    });
  }
};

TEST(CTabModel, NewTableIsEmptyAndCleared) {
  TCTab tab;
  EXPECT_EQ(tab.NAtoms(), 0);
  EXPECT_EQ(tab.StrucName(), "");
  EXPECT_EQ(tab.BinCASNr(), 0);
  EXPECT_EQ(tab.GetCASNr(), "0-00-0");
  EXPECT_EQ(tab.CoordUnits(), ixo::cuUnknown);
  EXPECT_FALSE(tab.GetCoordsPresent());
  EXPECT_FALSE(tab.OnChange());
  const CTElem e = tab.GetAtomEntries(1);
  EXPECT_TRUE(IsClearedRecord(e));
  EXPECT_EQ(static_cast<std::uint32_t>(e.AtDispAtb), 0x80000000u);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");

  // A default record is the cleared one, and ClearCTElem restores it.
  CTElem dirty;
  dirty.AtNum = 6;
  dirty.Charge = -1;
  dirty.ConnTo[10] = 3;
  dirty.TypConn[10] = 2;
  dirty.Coords[3] = 1.5f;
  dirty.AtDispAtb = 7;
  ixo::ClearCTElem(dirty);
  EXPECT_TRUE(IsClearedRecord(dirty));
}

TEST(CTabModel, OwnerFreesTable) {
  auto* owner = new ixo::TComponent(nullptr);
  auto* tab = new TCTab(owner);
  EXPECT_EQ(tab->Owner(), owner);
  EXPECT_EQ(owner->ComponentCount(), 1);
  delete owner;  // ASan reports a leak if the table survives
}

TEST(CTabModel, ClearResetsEverythingAndNotifiesOnce) {
  TCTab tab;
  BuildTable(tab, {6, 8}, {{1, 2, 2}});
  tab.SetStrucName("CO");
  tab.SetBinCASNr(630080);
  tab.SetCoordUnits(ixo::cuAngstrom);
  ChangeCounter cc;
  cc.Attach(tab);
  tab.Clear();
  EXPECT_EQ(cc.calls, 1);
  EXPECT_EQ(tab.NAtoms(), 0);
  EXPECT_EQ(tab.StrucName(), "");
  EXPECT_EQ(tab.BinCASNr(), 0);
  EXPECT_EQ(tab.CoordUnits(), ixo::cuUnknown);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  tab.SetNAtoms(2);  // the old atoms are really gone, not just uncounted
  EXPECT_TRUE(IsClearedRecord(tab.GetAtomEntries(1)));
  EXPECT_TRUE(IsClearedRecord(tab.GetAtomEntries(2)));
}

TEST(CTabModel, FieldWritesStoreWithoutNotification) {
  // The table is built and the counter attached first, so that every call
  // counted below comes from the writes under test.
  TCTab tab;
  BuildTable(tab, {6, 6}, {});
  tab.SetAttrib(1, 8);
  ChangeCounter cc;
  cc.Attach(tab);
  tab.SetStrucName("benzene");
  tab.SetBinCASNr(12345);  // not checked
  tab.SetCoordUnits(ixo::cuPicoM);
  tab.SetNAtoms(5);  // the count only: slots 3 to 5 stay cleared
  tab.ClearAttributes();
  EXPECT_EQ(tab.AtomCount(6), 2);
  EXPECT_EQ(cc.calls, 0);
  EXPECT_EQ(tab.StrucName(), "benzene");
  EXPECT_EQ(tab.BinCASNr(), 12345);
  EXPECT_EQ(tab.CoordUnits(), ixo::cuPicoM);
  EXPECT_EQ(tab.NAtoms(), 5);
  EXPECT_EQ(tab.GetAttrib(1), 0);
  // The counter hears an accessor that does notify.
  tab.SetCharge(1, 1);
  EXPECT_EQ(cc.calls, 1);
}

TEST(CTabModel, AtomCountOutsideSlotsIsIgnored) {
  TCTab tab;
  tab.SetNAtoms(10);
  for (int bad : {-1, 64, 255, 256, INT32_MAX, INT32_MIN}) {
    tab.SetNAtoms(bad);
    EXPECT_EQ(tab.NAtoms(), 10) << bad;
  }
  tab.SetNAtoms(63);
  EXPECT_EQ(tab.NAtoms(), 63);
  tab.SetNAtoms(0);
  EXPECT_EQ(tab.NAtoms(), 0);
}

// Every indexed accessor: a valid index stores and notifies once; an index
// outside the table (or a slot or dimension outside its range) reads 0 and
// makes the setter do nothing.
TEST(CTabModel, IndexedAccessorsCheckEveryIndex) {
  struct Accessor {
    const char* name;
    std::function<double(const TCTab&, int, int)> get;
    std::function<void(TCTab&, int, int)> set;  // stores a recognisable non-zero value
    double stored;
  };
  const std::vector<Accessor> accessors = {
      {"AtNum", [](const TCTab& t, int a, int) { return t.GetAtNum(a); },
       [](TCTab& t, int a, int) { t.SetAtNum(a, 17); }, 17},
      {"AtWeight", [](const TCTab& t, int a, int) { return t.GetAtWeight(a); },
       [](TCTab& t, int a, int) { t.SetAtWeight(a, 37); }, 37},
      {"AtFlag", [](const TCTab& t, int a, int) { return t.GetAtFlag(a); },
       [](TCTab& t, int a, int) { t.SetAtFlag(a, 200); }, 200},
      {"Attrib", [](const TCTab& t, int a, int) { return t.GetAttrib(a); },
       [](TCTab& t, int a, int) { t.SetAttrib(a, 0x81); }, 0x81},
      {"Charge", [](const TCTab& t, int a, int) { return t.GetCharge(a); },
       [](TCTab& t, int a, int) { t.SetCharge(a, -3); }, -3},
      {"ConnTo", [](const TCTab& t, int a, int s) { return t.GetConnTo(a, s); },
       [](TCTab& t, int a, int s) { t.SetConnTo(a, s, 2); }, 2},
      {"TypConn", [](const TCTab& t, int a, int s) { return t.GetTypConn(a, s); },
       [](TCTab& t, int a, int s) { t.SetTypConn(a, s, 3); }, 3},
      {"Coords", [](const TCTab& t, int a, int d) { return t.GetCoords(a, d); },
       [](TCTab& t, int a, int d) { t.SetCoords(a, d, -2.5f); }, -2.5},
      {"AtomEntries", [](const TCTab& t, int a, int) { return t.GetAtomEntries(a).AtWeight; },
       [](TCTab& t, int a, int) {
         CTElem e;
         e.AtWeight = 99;
         t.SetAtomEntries(a, e);
       },
       99},
  };
  struct Index {
    int atom, sub;
    bool valid;
  };
  // Two atoms; sub is the bond slot or the dimension (1..3 is valid for both).
  const std::vector<Index> indices = {{1, 1, true},  {2, 3, true},   {0, 1, false},
                                      {3, 1, false}, {-1, 1, false}, {64, 1, false},
                                      {1, 0, false}, {1, 11, false}, {INT32_MIN, 1, false}};
  for (const Accessor& acc : accessors) {
    for (const Index& ix : indices) {
      const bool subMatters = std::string(acc.name) == "ConnTo" ||
                              std::string(acc.name) == "TypConn" ||
                              std::string(acc.name) == "Coords";
      if (!subMatters && ix.atom >= 1 && ix.atom <= 2 && !ix.valid) continue;
      TCTab tab;
      BuildTable(tab, {6, 8}, {});
      ChangeCounter cc;
      cc.Attach(tab);
      acc.set(tab, ix.atom, ix.sub);
      SCOPED_TRACE(std::string(acc.name) + " atom " + std::to_string(ix.atom) + " sub " +
                   std::to_string(ix.sub));
      if (ix.valid) {
        EXPECT_EQ(acc.get(tab, ix.atom, ix.sub), acc.stored);
        EXPECT_EQ(cc.calls, 1);
      } else {
        EXPECT_EQ(acc.get(tab, ix.atom, ix.sub), 0);
        EXPECT_EQ(cc.calls, 0);
        EXPECT_EQ(tab.NAtoms(), 2);
        EXPECT_EQ(CheckCTabInvariants(tab, true), "");  // nothing written above the count
      }
    }
  }
  // The dimension accessor rejects 4 although a bond slot 4 exists.
  TCTab tab;
  BuildTable(tab, {6}, {});
  tab.SetCoords(1, 4, 9.0f);
  EXPECT_EQ(tab.GetCoords(1, 4), 0.0f);
  EXPECT_EQ(tab.GetCoords(1, 1), 1.0f);
}

TEST(CTabModel, SetAtNumAcceptsOnlyElements) {
  TCTab tab;
  BuildTable(tab, {6}, {});
  ChangeCounter cc;
  cc.Attach(tab);
  for (int bad : {0, 104, 255, 256 + 6, -1}) {
    tab.SetAtNum(1, bad);
    EXPECT_EQ(tab.GetAtNum(1), 6) << bad;
  }
  EXPECT_EQ(cc.calls, 0);
  tab.SetAtNum(1, 103);
  EXPECT_EQ(tab.GetAtNum(1), 103);
  EXPECT_EQ(cc.calls, 1);
}

TEST(CTabModel, SetAtomEntriesReplacesOneWholeSlot) {
  TCTab tab;
  BuildTable(tab, {6, 8}, {{1, 2, 2}});
  CTElem e;
  e.AtNum = 7;
  e.ConnTo[1] = 2;
  e.TypConn[1] = 3;
  e.AtDispAtb = 0x00123456;
  e.Coords[3] = 4.0f;
  tab.SetAtomEntries(1, e);
  const CTElem got = tab.GetAtomEntries(1);
  EXPECT_EQ(got.AtNum, 7);
  EXPECT_EQ(got.TypConn[1], 3);
  EXPECT_EQ(got.AtDispAtb, 0x00123456);
  EXPECT_EQ(got.Coords[1], 0.0f);  // the old x went with the old record
  EXPECT_EQ(got.Coords[3], 4.0f);
  EXPECT_EQ(tab.GetTypConn(2, 1), 2);  // the partner's side is untouched
}

TEST(CTabModel, NBondsCountsEveryNonZeroSlot) {
  TCTab tab;
  BuildTable(tab, {6, 6, 6}, {{1, 2, 1}});
  EXPECT_EQ(tab.GetNBonds(1), 1);
  tab.SetConnTo(1, 7, 3);  // a gap: raw slot writes do not pack
  EXPECT_EQ(tab.GetNBonds(1), 2);
  EXPECT_EQ(tab.GetNBonds(3), 0);
  EXPECT_EQ(tab.GetNBonds(4), 0);
  EXPECT_EQ(tab.GetNBonds(0), 0);
}

TEST(CTabModel, AtomCount) {
  TCTab tab;
  EXPECT_EQ(tab.AtomCount(6), 0);
  BuildTable(tab, {6, 6, 6, 6, 6, 6, 1, 1, 1, 1, 1, 1}, {});
  EXPECT_EQ(tab.AtomCount(6), 6);
  EXPECT_EQ(tab.AtomCount(1), 6);
  EXPECT_EQ(tab.AtomCount(8), 0);
  EXPECT_EQ(tab.AtomCount(0), 0);  // the cleared slots above do not count
}

TEST(CTabModel, CoordinatesPresent) {
  TCTab tab;
  EXPECT_FALSE(tab.GetCoordsPresent());
  BuildTable(tab, {6, 6}, {});
  tab.SetCoords(1, 1, 0.0f);
  tab.SetCoords(2, 1, 0.0f);
  EXPECT_FALSE(tab.GetCoordsPresent());
  tab.SetCoords(2, 3, -0.5f);  // z alone counts
  EXPECT_TRUE(tab.GetCoordsPresent());
  tab.SetCoords(2, 3, -0.0f);  // negative zero is zero
  EXPECT_FALSE(tab.GetCoordsPresent());
  tab.SetCoords(1, 2, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(tab.GetCoordsPresent());
}

TEST(CTabModel, WritingCoordinatesPresent) {
  TCTab tab;
  BuildTable(tab, {6, 6, 6}, {});
  tab.SetCoords(3, 3, 7.0f);
  tab.SetCoords(2, 2, std::numeric_limits<float>::infinity());
  ChangeCounter cc;
  cc.Attach(tab);
  tab.SetCoordsPresent(true);  // does nothing at all
  EXPECT_EQ(cc.calls, 0);
  EXPECT_EQ(tab.GetCoords(3, 3), 7.0f);
  tab.SetCoordsPresent(false);
  EXPECT_EQ(cc.calls, 1);
  EXPECT_FALSE(tab.GetCoordsPresent());
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(tab.GetCoords(i, d), 0.0f);

  TCTab empty;
  ChangeCounter cc2;
  cc2.Attach(empty);
  empty.SetCoordsPresent(false);
  EXPECT_EQ(cc2.calls, 1);
}

TEST(CTabModel, CASNumberText) {
  struct Case {
    const char* text;
    bool accepted;
    std::int32_t stored;  // when accepted
  };
  const Case cases[] = {
      {" 50-00-0 ", true, 50000}, {"7732-18-5", true, 7732185},   {"-18-0", true, 180},
      {"50000", false, 0},        {"5-000-0", false, 0},          {"50-00-00", false, 0},
      {"50-00-1", false, 0},      {"7732-18-4", false, 0},        {"", false, 0},
      {"77a2-18-5", false, 0},    {"99999999999-18-5", false, 0}, {"50--0-0", false, 0},
  };
  for (const Case& c : cases) {
    TCTab tab;
    tab.SetBinCASNr(64175);  // ethanol, 64-17-5
    ChangeCounter cc;
    cc.Attach(tab);
    tab.SetCASNr(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cc.calls, 1);  // accepted or not, listeners hear of it
    // A rejected text, a wrong check digit included, keeps the old number.
    EXPECT_EQ(tab.BinCASNr(), c.accepted ? c.stored : 64175);
  }
  TCTab tab;
  const std::pair<std::int32_t, const char*> formatted[] = {
      {50000, "50-00-0"}, {0, "0-00-0"}, {7732185, "7732-18-5"}, {5, "0-00-5"}};
  for (const auto& f : formatted) {
    tab.SetBinCASNr(f.first);
    EXPECT_EQ(tab.GetCASNr(), f.second);
  }
  EXPECT_TRUE(tab.CheckCASNr(7732185));
  EXPECT_FALSE(tab.CheckCASNr(7732184));
}

}  // namespace
