// Atom attributes, hydrogen counts, the molecular formula and the weight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "ring_fixtures.h"

using ixo::TCTab;
using ixo::TFormulaRec;
using namespace ixochem_test;

namespace {

// Gathers GetAttrib for atoms 1..NAtoms in order, so a whole table checks against one vector; an
// empty table gives an empty vector, matching the last case.
std::vector<int> Attribs(const TCTab& tab) {
  std::vector<int> a;
  for (int i = 1; i <= tab.NAtoms(); ++i) a.push_back(tab.GetAttrib(i));
  return a;
}

// Each case builds a table, sets every attribute to 0xFF, then expects CalcAttributes to return
// the ring count and to leave exactly the listed attribute on each atom, compared in atom order
// through Attribs.
TEST(Attributes, TopologyBits) {
  struct Case {
    const char* name;
    MolSpec mol;
    int rings;
    std::vector<int> attrib;
  };
  const Case cases[] = {
      // fusion atoms 5 and 6: six-ring, a second ring, three bonds
      {"decalin", Decalin(), 2, {0x28, 0x28, 0x28, 0x28, 0xB8, 0xB8, 0x28, 0x28, 0x28, 0x28}},
      {"propane", Propane(), 0, {0x41, 0x01, 0x41}},
      {"isobutane", Isobutane(), 0, {0x11, 0x41, 0x41, 0x41}},
      {"lone atom", Carbons(1, {}), 0, {0x01}},
      {"methylcyclohexane", Methylcyclohexane(), 1, {0x38, 0x28, 0x28, 0x28, 0x28, 0x28, 0x41}},
      // bridgeheads 1 and 4 and the bridge 7 lie in both five-rings
      {"norbornane", Norbornane(), 2, {0xB4, 0x24, 0x24, 0xB4, 0x24, 0x24, 0xA4}},
      // four-membered faces mark "other ring"; every atom in three faces
      {"cubane", Cubane(), 6, std::vector<int>(8, 0xB2)},
      {"cyclopropane", Carbons(3, {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}}), 1, {0x22, 0x22, 0x22}},
      {"cycloheptane",
       Carbons(7, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}, {7, 1, 1}}), 1,
       std::vector<int>(7, 0x22)},
      {"two separate rings", TwoBenzenes(), 2, std::vector<int>(12, 0x28)},
      {"empty table", MolSpec{}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    BuildTable(tab, c.mol);
    // Presetting every bit shows CalcAttributes overwrites each attribute; any bit kept from 0xFF
    // would make the vectors differ.
    for (int i = 1; i <= tab.NAtoms(); ++i) tab.SetAttrib(i, 0xFF);  // recomputed, not added to
    EXPECT_EQ(tab.CalcAttributes(), c.rings);
    EXPECT_EQ(Attribs(tab), c.attrib);
  }
}

// A table described atom by atom, with charges and mass numbers, for the
// hydrogen cases.
struct Atom {
  // Atomic number; it also selects the default mass when mass is 0.
  int z;
  int charge = 0;
  int mass = 0;  // 0: the element's nominal mass
};

// Clears the table first so each case starts empty; atoms become 1..n in vector order, which is
// the numbering BondSpec uses, and bonds are made only after all atoms exist.
void Build(TCTab& tab, const std::vector<Atom>& atoms, const std::vector<BondSpec>& bonds) {
  tab.Clear();
  for (const Atom& a : atoms) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(a.z);
    e.Charge = static_cast<std::int8_t>(a.charge);
    // A zero mass falls back to IntAtWeight(z): {6} stores the element's nominal mass, {6, 0, 13}
    // stores 13.
    e.AtWeight = static_cast<std::uint8_t>(a.mass != 0 ? a.mass : ixo::IntAtWeight(a.z));
    tab.AddAtom(e);
  }
  for (const BondSpec& b : bonds) tab.MakeConnection(b.a, b.b, static_cast<std::uint8_t>(b.type));
}

// Checks NrHAtoms atom by atom and CalcMissingH for the table; in every case the total equals the
// sum of the per-atom counts, e.g. methyl isocyanide 3 + (-1) + 1 = 3, trimethylammonium 1 + 3 + 3
// + 3 = 10.
TEST(Attributes, HydrogenCounts) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    std::vector<BondSpec> bonds;
    std::vector<int> h;  // NrHAtoms of every atom
    int missing;         // CalcMissingH
  };
  const Case cases[] = {
      {"benzene, two aromatic bonds each",
       {{6}, {6}, {6}, {6}, {6}, {6}},
       {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
       {1, 1, 1, 1, 1, 1},
       6},
      {"ammonium", {{7, 1}}, {}, {4}, 4},
      {"hydroxide", {{8, -1}}, {}, {1}, 1},
      {"methoxide oxygen", {{6}, {8, -1}}, {{1, 2, 1}}, {3, 0}, 3},
      {"methyl isocyanide: the nitrogen offsets its carbon",
       {{6}, {7}, {6}},
       {{1, 2, 1}, {2, 3, 3}},
       {3, -1, 1},
       3},
      // Hydrogen cyanide's nitrogen has no other bond: no isocyanide, the
      // carbon keeps its hydrogen (CHN, not CN).
      {"hydrogen cyanide", {{6}, {7}}, {{1, 2, 3}}, {1, 0}, 1},
      // The charged drawing: the carbon's charge already leaves it without
      // a hydrogen, so the nitrogen takes none back (C2H3N, not C2H2N).
      {"methyl isocyanide drawn with charges",
       {{6}, {7, 1}, {6, -1}},
       {{1, 2, 1}, {2, 3, 3}},
       {3, 0, 0},
       3},
      {"P with a double and two single bonds",
       {{15}, {8}, {6}, {6}},
       {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}},
       {1, 0, 3, 3},
       7},
      {"P with three single bonds",
       {{15}, {6}, {6}, {6}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}},
       {0, 3, 3, 3},
       9},
      {"metal: explicit hydrogens only",
       {{26}, {1}, {1}, {11}},
       {{1, 2, 1}, {1, 3, 1}},
       {2, 0, 0, 0},
       2},
      {"H2", {{1}, {1}}, {{1, 2, 1}}, {0, 0}, 0},
      {"explicit deuterium counts as hydrogen", {{6}, {1, 0, 2}}, {{1, 2, 1}}, {4, 0}, 4},
      {"trimethylammonium R3NH+",
       {{7, 1}, {6}, {6}, {6}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}},
       {1, 3, 3, 3},
       10},
      {"tetramethylammonium R4N+",
       {{7, 1}, {6}, {6}, {6}, {6}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}},
       {0, 3, 3, 3, 3},
       12},
      {"dimethyloxonium R2OH+", {{8, 1}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, {1, 3, 3}, 7},
      {"dimethylsulfonium R2SH+", {{16, 1}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, {1, 3, 3}, 7},
      {"pyridinium NH+",
       {{7, 1}, {6}, {6}, {6}, {6}, {6}},
       {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
       {1, 1, 1, 1, 1, 1},
       6},
      {"carbanion: charges lower the count as they are", {{6, -5}}, {}, {-1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    Build(tab, c.atoms, c.bonds);
    std::vector<int> h;
    for (int i = 1; i <= tab.NAtoms(); ++i) h.push_back(tab.NrHAtoms(i));
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(tab.CalcMissingH(), c.missing);
    // Indices outside 1..NAtoms, on either side, yield 0 rather than reading a slot.
    EXPECT_EQ(tab.NrHAtoms(0), 0);
    EXPECT_EQ(tab.NrHAtoms(tab.NAtoms() + 1), 0);
  }
}

// An entry naming no atom of the table is no bond: the carbon is methane.
TEST(Attributes, HydrogenCountPassesOverPartnersBeyondTheTable) {
  TCTab tab;
  Build(tab, {{6}}, {});
  // Points the carbon's first slot at atom 40 with a double bond; counted, it would cost two
  // hydrogens, so the expected 4 shows the entry is skipped.
  tab.SetConnTo(1, 1, 40);
  tab.SetTypConn(1, 1, 2);
  EXPECT_EQ(tab.NrHAtoms(1), 4);
}

// One formula entry as element, mass number and count; operator== lets vectors of parts be
// compared directly in EXPECT_EQ.
struct Part {
  int z, mass, count;
  bool operator==(const Part& o) const { return z == o.z && mass == o.mass && count == o.count; }
};

// Copies entries 1..FLeng in order; an FLeng of 0 gives an empty vector.
std::vector<Part> Parts(const TFormulaRec& f) {
  std::vector<Part> p;
  for (int k = 1; k <= f.FLeng; ++k) p.push_back({f.AtNum[k], f.AtWgt[k], f.AtCnt[k]});
  return p;
}

TEST(Attributes, MolecularFormula) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    std::vector<BondSpec> bonds;
    std::vector<Part> parts;
  };
  const Case cases[] = {
      {"benzene",
       {{6}, {6}, {6}, {6}, {6}, {6}},
       {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
       {{6, 12, 6}, {1, 1, 6}}},
      {"13C: two carbon parts in the order of their first atoms, before hydrogen",
       {{6, 0, 13}, {6}, {6, 0, 13}},
       {{1, 2, 1}, {2, 3, 1}},
       {{6, 13, 2}, {6, 12, 1}, {1, 1, 8}}},
      {"deuterium adds to the hydrogen part of mass number 1",
       {{1, 0, 2}, {6}},
       {{1, 2, 1}},
       {{6, 12, 1}, {1, 1, 4}}},
      {"element order, then the others by first atom",
       {{11}, {53}, {35}, {17}, {9}, {15}, {16}, {8}, {7}, {19}, {6}, {11}},
       {},
       {{6, 12, 1},
        {1, 1, 18},
        {7, 14, 1},
        {8, 16, 1},
        {16, 32, 1},
        {15, 31, 1},
        {9, 19, 1},
        {17, 35, 1},
        {35, 79, 1},
        {53, 127, 1},
        {11, 23, 2},
        {19, 39, 1}}},
      {"H2: nothing to count", {{1}, {1}}, {{1, 2, 1}}, {}},
      {"empty table", {}, {}, {}},
      {"negative hydrogen total: no hydrogen part", {{6, -5}}, {}, {{6, 12, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    Build(tab, c.atoms, c.bonds);
    TFormulaRec f;
    // A stale length of 7 makes a record that is not fully rewritten show extra parts; the empty
    // cases need FLeng reset to 0.
    f.FLeng = 7;
    EXPECT_TRUE(tab.CalcMolecularFormula(f));
    EXPECT_EQ(Parts(f), c.parts);
  }
}

// Explicit hydrogens give the formula and weight of implicit ones.
TEST(Attributes, ExplicitHydrogensGiveTheSameFormulaAndWeight) {
  TCTab implicitH;
  BuildTable(implicitH, Benzene());
  MolSpec m = Benzene();
  for (int i = 1; i <= 6; ++i) {
    m.AtNums.push_back(1);
    m.Bonds.push_back({i, 6 + i, 1});
  }
  TCTab explicitH;
  BuildTable(explicitH, m);
  for (TCTab* t : {&implicitH, &explicitH}) {
    // Forces mass numbers 12 and 1 on both tables, since parts are kept apart by mass and any
    // difference there would split them.
    for (int i = 1; i <= t->NAtoms(); ++i) t->SetAtWeight(i, t->GetAtNum(i) == 6 ? 12 : 1);
  }
  TFormulaRec a;
  TFormulaRec b;
  ASSERT_TRUE(implicitH.CalcMolecularFormula(a));
  ASSERT_TRUE(explicitH.CalcMolecularFormula(b));
  EXPECT_EQ(Parts(a), Parts(b));
  EXPECT_EQ(implicitH.CalcChemMolWeight(), explicitH.CalcChemMolWeight());
  // Expected weight: six hydrogens plus six carbons added one at a time, compared exactly with the
  // implicit-hydrogen table.
  double w = 6 * ixo::ChemAtWeight(1);
  for (int i = 0; i < 6; ++i) w += ixo::ChemAtWeight(6);
  EXPECT_EQ(implicitH.CalcChemMolWeight(), w);
  // An explicit hydrogen atom carries no hydrogens of its own, so none are counted twice.
  EXPECT_EQ(explicitH.NrHAtoms(7), 0);
}

TEST(Attributes, Weight) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    std::vector<BondSpec> bonds;
    double weight;
  };
  // Element weights from ChemAtWeight; e.g. 13C bonded to O- weighs 3H + C + O, the carbon keeping
  // three hydrogens and the oxide none.
  const double H = ixo::ChemAtWeight(1);
  const double C = ixo::ChemAtWeight(6);
  const double O = ixo::ChemAtWeight(8);
  const Case cases[] = {
      {"H2 weighs nothing", {{1}, {1}}, {{1, 2, 1}}, 0.0},
      {"mass numbers and charges do not enter", {{6, 0, 13}, {8, -1}}, {{1, 2, 1}}, 3 * H + C + O},
      {"deuterium weighs as hydrogen", {{6}, {1, 0, 2}}, {{1, 2, 1}}, 4 * H + C},
      {"empty table", {}, {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab tab;
    Build(tab, c.atoms, c.bonds);
    EXPECT_DOUBLE_EQ(tab.CalcChemMolWeight(), c.weight);
  }
}

// 20 distinct parts fit, a 21st fails and leaves the record as it was; the
// hydrogen part counts among them.
TEST(Attributes, FormulaHoldsTwentyParts) {
  // Parts used per case: metals alone give one part each; the carbon adds a carbon and a hydrogen
  // part, so 18 + 2 = 20 fits and 19 + 2 = 21 fails.
  struct Case {
    int metals;   // isolated atoms of distinct elements without implicit hydrogens
    bool carbon;  // one methane carbon: a carbon and a hydrogen part
    bool fits;
  };
  const Case cases[] = {{20, false, true}, {21, false, false}, {18, true, true}, {19, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.metals) + (c.carbon ? " + CH4" : ""));
    std::vector<Atom> atoms;
    // Atomic numbers 55 upward give one distinct element per atom, e.g. 20 metals use 55..74.
    for (int z = 55; z < 55 + c.metals; ++z) atoms.push_back({z});
    if (c.carbon) atoms.push_back({6});
    TCTab tab;
    Build(tab, atoms, {});
    TFormulaRec f;
    // Sentinels: FLeng 3 and AtNum[1] 99 must survive a failing call, proving the record is left
    // untouched.
    f.FLeng = 3;
    f.AtNum[1] = 99;
    EXPECT_EQ(tab.CalcMolecularFormula(f), c.fits);
    if (c.fits) {
      ASSERT_EQ(f.FLeng, ixo::MaxFormulaParts);
      if (c.carbon) {
        // With the carbon present it comes first, then hydrogen, before all 18 metals.
        EXPECT_EQ(Parts(f)[0], (Part{6, 12, 1}));
        EXPECT_EQ(Parts(f)[1], (Part{1, 1, 4}));
      }
    } else {
      EXPECT_EQ(f.FLeng, 3);
      EXPECT_EQ(f.AtNum[1], 99);
    }
  }
}

// A hydrogen count above 255 does not fit the part's count: false, record
// untouched. 63 methane carbons carry 252; charges raise it.
TEST(Attributes, FormulaRefusesMoreThan255Hydrogens) {
  // 63 methane carbons carry 252 hydrogens; charge 3 raises the total to 255, which still fits,
  // while 4 gives 256, which does not.
  for (const int charge : {3, 4}) {
    SCOPED_TRACE(charge);
    TCTab tab;
    // Fills every slot with carbons so the hydrogen total reaches the edge of the count's range.
    Build(tab, std::vector<Atom>(ixo::MaxAtomsInCTab, Atom{6}), {});
    tab.SetCharge(1, static_cast<std::int8_t>(charge));
    ASSERT_EQ(tab.CalcMissingH(), 252 + charge);
    TFormulaRec f;
    f.FLeng = 5;
    if (charge == 3) {
      ASSERT_TRUE(tab.CalcMolecularFormula(f));
      EXPECT_EQ(Parts(f), (std::vector<Part>{{6, 12, 63}, {1, 1, 255}}));
    } else {
      EXPECT_FALSE(tab.CalcMolecularFormula(f));
      // On refusal the preset length 5 is kept, showing nothing was written.
      EXPECT_EQ(f.FLeng, 5);
    }
  }
}

}  // namespace
