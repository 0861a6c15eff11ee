// Aromaticity perception on small Kekule tables: which bonds become type 4,
// which hydrogens become explicit atoms, and that the hydrogen counts, the
// formula and the weight stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "ctab_fixtures.h"
#include "ctab_invariants.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

struct TCase {
  const char* Name;
  std::vector<int> Atoms;  // atomic numbers; a charge as a second table
  std::vector<BondSpec> Bonds;
  std::vector<std::pair<int, int>> Charges;  // atom, charge
  int AromaticBonds;                         // Aromatize's result
  int AddedHydrogens;
};

void Build(TCTab& t, const TCase& c) {
  t.Clear();
  int i = 0;
  for (int z : c.Atoms) {
    CTElem e;
    e.AtNum = static_cast<std::uint8_t>(z);
    e.AtWeight = static_cast<std::uint8_t>(IntAtWeight(z));
    e.Coords[1] = static_cast<float>(++i % 3);
    e.Coords[2] = static_cast<float>(i / 3);
    t.AddAtom(e);
  }
  for (const BondSpec& b : c.Bonds) t.MakeConnection(b.a, b.b, static_cast<std::uint8_t>(b.type));
  for (const auto& ch : c.Charges) t.SetCharge(ch.first, static_cast<std::int8_t>(ch.second));
}

// Six-ring 1..6 with alternating bonds starting double at 1-2.
std::vector<BondSpec> Ring6(int d = 2) {
  const int s = 3 - d;
  return {{1, 2, d}, {2, 3, s}, {3, 4, d}, {4, 5, s}, {5, 6, d}, {6, 1, s}};
}
std::vector<BondSpec> Plus(std::vector<BondSpec> a, const std::vector<BondSpec>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"benzene", {6, 6, 6, 6, 6, 6}, Ring6(), {}, 6, 0},
      {"pyridine", {7, 6, 6, 6, 6, 6}, Ring6(), {}, 6, 0},
      // Both Kekule forms of naphthalene give all 11 bonds.
      {"naphthalene",
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       Plus(Ring6(), {{5, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 2}, {10, 6, 1}}),
       {},
       11,
       0},
      {"naphthalene, other form",
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       {{1, 2, 1},
        {2, 3, 2},
        {3, 4, 1},
        {4, 5, 2},
        {5, 6, 1},
        {6, 1, 2},
        {5, 7, 1},
        {7, 8, 2},
        {8, 9, 1},
        {9, 10, 2},
        {10, 6, 1}},
       {},
       11,
       0},
      // Azulene: neither ring alone has 4n+2 electrons, the pair has 10;
      // the bond the rings share stays single.
      {"azulene",
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       {{1, 2, 2},
        {2, 3, 1},
        {3, 4, 2},
        {4, 5, 1},
        {5, 6, 2},
        {6, 7, 1},
        {7, 1, 1},
        {7, 8, 2},
        {8, 9, 1},
        {9, 10, 2},
        {10, 6, 1}},
       {},
       10,
       0},
      {"pyrrole",
       {7, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}},
       {},
       5,
       1},
      {"N-methylpyrrole",
       {7, 6, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}, {1, 6, 1}},
       {},
       5,
       0},
      {"furan", {8, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}}, {}, 5, 0},
      {"thiophene",
       {16, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}},
       {},
       5,
       0},
      {"imidazole",
       {7, 6, 7, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}},
       {},
       5,
       1},
      {"pyrazole",
       {7, 7, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}},
       {},
       5,
       1},
      {"indole",
       {6, 6, 6, 6, 6, 6, 7, 6, 6},
       Plus(Ring6(), {{6, 7, 1}, {7, 8, 1}, {8, 9, 2}, {9, 5, 1}}),
       {},
       10,
       1},
      // 2-pyridone: the exocyclic C=O gives no electron, the NH two.
      {"2-pyridone",
       {7, 6, 6, 6, 6, 6, 8},
       {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}, {2, 7, 2}},
       {},
       6,
       1},
      {"cyclopentadienide",
       {6, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}},
       {{1, -1}},
       5,
       1},
      {"pyridinium", {7, 6, 6, 6, 6, 6}, Ring6(), {{1, 1}}, 6, 0},
      // Not aromatic.
      {"cyclooctatetraene",
       {6, 6, 6, 6, 6, 6, 6, 6},
       {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 7, 1}, {7, 8, 2}, {8, 1, 1}},
       {},
       0,
       0},
      {"fulvene",
       {6, 6, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}, {1, 6, 2}},
       {},
       0,
       0},
      {"cyclohexa-1,3-diene (an sp3 atom)",
       {6, 6, 6, 6, 6, 6},
       {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}},
       {},
       0,
       0},
      {"1,4-benzoquinone",
       {6, 6, 6, 6, 6, 6, 8, 8},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}, {1, 7, 2}, {4, 8, 2}},
       {},
       0,
       0},
      {"thiophene S-oxide",
       {16, 6, 6, 6, 6, 8},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}, {1, 6, 2}},
       {},
       0,
       0},
      // Tropylium is aromatic, but the hydrogen rule reads its Kekule C+ as
      // CH3+; no single hydrogen keeps that, so the ring stays Kekule.
      {"tropylium",
       {6, 6, 6, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 6, 1}, {6, 7, 2}, {7, 1, 1}},
       {{1, 1}},
       0,
       0},
  };
  return cases;
}

int AromaticBondsOf(const TCTab& t) {
  int n = 0;
  for (int a = 1; a <= t.NAtoms(); ++a)
    for (int k = 1; k <= MaxConnPerAtom; ++k)
      n += t.GetConnTo(a, k) > a && t.GetTypConn(a, k) == btAromatic;
  return n;
}

TEST(Aromatize, RingsAndTheHydrogensTheyKeep) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    TCTab t;
    Build(t, c);
    const int n = t.NAtoms();
    std::vector<int> h(n + 1);
    for (int a = 1; a <= n; ++a) h[a] = t.NrHAtoms(a);
    TFormulaRec before, after;
    ASSERT_TRUE(t.CalcMolecularFormula(before));
    const double weight = t.CalcChemMolWeight();

    EXPECT_EQ(t.Aromatize(), c.AromaticBonds);
    EXPECT_EQ(AromaticBondsOf(t), c.AromaticBonds);
    EXPECT_EQ(t.NAtoms(), n + c.AddedHydrogens);
    EXPECT_EQ(CheckCTabInvariants(t, true), "");
    for (int a = 1; a <= n; ++a) EXPECT_EQ(t.NrHAtoms(a), h[a]) << "atom " << a;
    for (int a = n + 1; a <= t.NAtoms(); ++a) {
      EXPECT_EQ(t.GetAtNum(a), 1);
      EXPECT_EQ(t.GetNBonds(a), 1);
    }
    ASSERT_TRUE(t.CalcMolecularFormula(after));
    EXPECT_EQ(before.FLeng, after.FLeng);
    EXPECT_TRUE(before.AtNum == after.AtNum && before.AtCnt == after.AtCnt &&
                before.AtWgt == after.AtWgt);
    EXPECT_EQ(t.CalcChemMolWeight(), weight);
    // A second pass finds nothing new.
    TCTab again;
    again.CopyFrom(t);
    EXPECT_EQ(again.Aromatize(), 0);
    EXPECT_EQ(again.CompareWith(t), 0);
  }
}

TEST(Aromatize, BothKekuleFormsGiveOneTable) {
  TCTab a, b;
  Build(a, Cases()[2]);
  Build(b, Cases()[3]);
  a.Aromatize();
  b.Aromatize();
  EXPECT_EQ(a.CompareWith(b), 0);
}

TEST(Aromatize, AzuleneKeepsItsSharedBondSingle) {
  TCTab t;
  Build(t, Cases()[4]);
  t.Aromatize();
  EXPECT_EQ(t.CheckConnect(6, 7), btSingle);
  EXPECT_EQ(t.CheckConnect(1, 2), btAromatic);
  EXPECT_EQ(t.CheckConnect(8, 9), btAromatic);
}

TEST(Aromatize, LeavesCoordinatesMarksAndNameAndNotifiesOnce) {
  TCTab t;
  Build(t, Cases()[5]);  // pyrrole
  t.SetStrucName("pyrrole");
  for (int a = 1; a <= 5; ++a) t.SetAtFlag(a, static_cast<std::uint8_t>(a * 3));
  TCTab original;
  original.CopyFrom(t);
  int changes = 0;
  t.SetOnChange([&changes](TObject*) { ++changes; });
  ASSERT_EQ(t.Aromatize(), 5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.StrucName(), "pyrrole");
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(t.GetAtFlag(a), a * 3);
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(t.GetCoords(a, d), original.GetCoords(a, d));
  }
  // The hydrogen sits on the nitrogen and is drawn away from it.
  EXPECT_EQ(t.CheckConnect(6, 1), btSingle);
  EXPECT_NE(t.GetCoords(6, 1) + t.GetCoords(6, 2), t.GetCoords(1, 1) + t.GetCoords(1, 2));
  // Nothing aromatic: no notification.
  TCTab chain;
  BuildTable(chain, {6, 6, 8}, {{1, 2, 1}, {2, 3, 2}});
  chain.SetOnChange([&changes](TObject*) { ++changes; });
  EXPECT_EQ(chain.Aromatize(), 0);
  EXPECT_EQ(changes, 1);
}

// A table without room for the hydrogen a ring system needs keeps that
// system in its Kekule form, and aromatizes the rest.
TEST(Aromatize, NoRoomForTheHydrogenLeavesThatSystemKekule) {
  // Benzene (atoms 1-6) bonded to pyrrole (7-11), then a chain to fill all
  // 63 slots.
  TCTab t;
  TCase c{"full",
          {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7},
          Plus(Ring6(), {{1, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 2}, {10, 11, 1}, {11, 7, 1}}),
          {},
          0,
          0};
  for (int a = 12; a <= MaxAtomsInCTab; ++a) {
    c.Atoms.push_back(6);
    c.Bonds.push_back({a - 1 == 11 ? 2 : a - 1, a, 1});
  }
  Build(t, c);
  ASSERT_EQ(t.NAtoms(), MaxAtomsInCTab);
  const std::int32_t hBefore = t.CalcMissingH();
  EXPECT_EQ(t.Aromatize(), 6);
  EXPECT_EQ(t.NAtoms(), MaxAtomsInCTab);
  EXPECT_EQ(t.CheckConnect(1, 2), btAromatic);
  EXPECT_EQ(t.CheckConnect(7, 8), btDouble);
  EXPECT_EQ(t.CheckConnect(11, 7), btSingle);
  EXPECT_EQ(t.CalcMissingH(), hBefore);
  EXPECT_EQ(CheckCTabInvariants(t, true), "");

  // One slot free: the hydrogen fits and both rings are aromatic.
  TCTab roomy;
  c.Atoms.pop_back();
  c.Bonds.pop_back();
  Build(roomy, c);
  const std::int32_t hRoomy = roomy.CalcMissingH();
  EXPECT_EQ(roomy.Aromatize(), 11);
  EXPECT_EQ(roomy.NAtoms(), MaxAtomsInCTab);
  EXPECT_EQ(roomy.CalcMissingH(), hRoomy);
}

TEST(Aromatize, TypeFourBondsStayAndEmptyTablesAreFine) {
  TCTab t;
  EXPECT_EQ(t.Aromatize(), 0);
  BuildTable(t, {6, 6, 6, 6, 6, 6},
             {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}});
  TCTab copy;
  copy.CopyFrom(t);
  EXPECT_EQ(t.Aromatize(), 0);
  EXPECT_EQ(t.CompareWith(copy), 0);
}

// The aromatic search matches a ring whichever Kekule form either side has,
// and leaves a drawn pyrrole-type N open to substitution.
TEST(SearchSubStrucAromatic, KekuleFormsMatchEachOther) {
  TCTab naph1, naph2, benzene, pyrrole, methylpyrrole, hexadiene;
  Build(naph1, Cases()[2]);
  Build(naph2, Cases()[3]);
  Build(benzene, Cases()[0]);
  Build(pyrrole, Cases()[5]);
  Build(methylpyrrole, Cases()[6]);
  Build(hexadiene, Cases()[17]);
  for (TCTab* t : {&naph1, &naph2, &benzene, &pyrrole, &methylpyrrole, &hexadiene})
    t->SetTraceFileName("");
  AtFlagType m;
  EXPECT_FALSE(naph2.SearchSubStruc(naph1, m, true));  // the designed search
  EXPECT_TRUE(naph2.SearchSubStrucAromatic(naph1, m));
  EXPECT_TRUE(naph1.SearchSubStrucAromatic(benzene, m));
  EXPECT_TRUE(methylpyrrole.SearchSubStrucAromatic(pyrrole, m));
  for (int a = 1; a <= 5; ++a) EXPECT_EQ(m[a], 1) << a;
  EXPECT_EQ(m[6], 0);
  EXPECT_FALSE(benzene.SearchSubStrucAromatic(hexadiene, m));
  EXPECT_FALSE(hexadiene.SearchSubStrucAromatic(benzene, m));
  // Neither table changed.
  TCTab p;
  Build(p, Cases()[5]);
  EXPECT_EQ(pyrrole.CompareWith(p), 0);
}

}  // namespace
