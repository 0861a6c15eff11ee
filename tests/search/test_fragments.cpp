// Atom templates, functional-group counts and atom-centred fragment codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "search_fixtures.h"

using ixo::FrgType;
using ixo::TCTab;
using ixochem_test::Build;
using ixochem_test::Chain;
using ixochem_test::Mol;
using ixochem_test::Ring;
using ixochem_test::With;

namespace {

// Type 4 on every ring bond gives the aromatic ring. kCyclohexane is the same ring with single
// bonds and serves as the near miss for the aromatic groups.
const Mol kBenzeneAro = Ring(6, 6, 4);
const Mol kCyclohexane = Ring(6);
const Mol kAceticAcid = {{6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
// With appends a carbon as atom 5, single-bonded to atom 4, the hydroxyl oxygen of acetic acid.
const Mol kMethylAcetate = With(kAceticAcid, {{4, 6, 1}});
const Mol kAcetamide = {{6, 6, 8, 7}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
const Mol kUrea = {{7, 6, 8, 7}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
const Mol kAcetaldehyde = {{6, 6, 8}, {{1, 2, 1}, {2, 3, 2}}};
// With adds a carbon as atom 4 on carbonyl carbon 2, which turns acetaldehyde into acetone.
const Mol kAcetone = With(kAcetaldehyde, {{2, 6, 1}});

// A fresh table per call means no state from one case reaches the next.
std::int32_t Count(const Mol& m, FrgType g) {
  TCTab t;
  Build(t, m);
  return t.FragmentCount(g);
}

TEST(FragmentCount, EveryGroupOnAMoleculeWithItAndOneThatNearlyHasIt) {
  // Two carbons and six hydrogens (z 1), three on each carbon: six C-H bonds plus the C-C bond
  // give 7 single bonds, and 1 of them is C-C.
  const Mol ethaneH =
      With(Chain(2), {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 1, 1}, {2, 1, 1}});
  // Nitrogen carries one double and one single bond to oxygen with no charge set. The count of 0
  // for NO2 follows from the charge rule tested below.
  const Mol nitroCharged = {{6, 7, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
  // Nitrogen is atom 1, and acyl carbon 3 is the second of its three bonds. The case expects NR2
  // to give 0 for this layout.
  const Mol dimethylacetamide = {{7, 6, 6, 6, 8, 6},  // nitrogen first
                                 {{1, 2, 1}, {1, 3, 1}, {3, 4, 1}, {3, 5, 2}, {1, 6, 1}}};
  const struct {
    FrgType Group;
    const char* Name;
    Mol M;
    std::int32_t Expected;
  } cases[] = {
      {ixo::NSglBnd, "ethane with hydrogens", ethaneH, 7},
      {ixo::NSglBnd, "ethene", {{6, 6}, {{1, 2, 2}}}, 0},
      {ixo::NCCSgl, "ethane with hydrogens", ethaneH, 1},
      {ixo::NCCSgl, "methanol", {{6, 8}, {{1, 2, 1}}}, 0},
      {ixo::NDblBnd, "acetaldehyde", kAcetaldehyde, 1},
      {ixo::NDblBnd, "ethane", Chain(2), 0},
      {ixo::NCCDbl, "propene", {{6, 6, 6}, {{1, 2, 2}, {2, 3, 1}}}, 1},
      {ixo::NCCDbl, "acetaldehyde", kAcetaldehyde, 0},
      {ixo::NTrplBnd, "hydrogen cyanide", {{6, 7}, {{1, 2, 3}}}, 1},
      {ixo::NTrplBnd, "ethene", {{6, 6}, {{1, 2, 2}}}, 0},
      {ixo::NCCTrpl, "ethyne", {{6, 6}, {{1, 2, 3}}}, 1},
      {ixo::NCCTrpl, "hydrogen cyanide", {{6, 7}, {{1, 2, 3}}}, 0},
      {ixo::NAroBnd, "aromatic benzene", kBenzeneAro, 6},
      {ixo::NAroBnd, "cyclohexane", kCyclohexane, 0},
      {ixo::NBranch, "isobutane", {{6, 6, 6, 6}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}}, 1},
      {ixo::NBranch, "butane", Chain(4), 0},
      {ixo::XCnt, "chloro- and bromomethane", {{6, 17, 6, 35}, {{1, 2, 1}, {3, 4, 1}}}, 2},
      {ixo::XCnt, "fluoro- and iodomethane", {{6, 9, 6, 53}, {{1, 2, 1}, {3, 4, 1}}}, 0},
      {ixo::COOH, "acetic acid", kAceticAcid, 1},
      {ixo::COOH,
       "formic acid (carbon with two neighbours)",
       {{6, 8, 8}, {{1, 2, 2}, {1, 3, 1}}},
       0},
      {ixo::COO, "methyl acetate", kMethylAcetate, 1},
      {ixo::COO, "acetic acid", kAceticAcid, 0},
      {ixo::NO2, "nitromethane N(=O)=O", {{6, 7, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 2}}}, 1},
      {ixo::NO2, "nitromethane charge-separated, N +1", With(nitroCharged, {}), 0},
      {ixo::AnyCO, "acetone", kAcetone, 1},
      {ixo::AnyCO, "dimethyl ether", {{6, 8, 6}, {{1, 2, 1}, {2, 3, 1}}}, 0},
      {ixo::AroCl, "chlorobenzene", With(kBenzeneAro, {{1, 17, 1}}), 1},
      {ixo::AroCl, "chlorocyclohexane", With(kCyclohexane, {{1, 17, 1}}), 0},
      {ixo::AroCl, "free chloride", {{17}, {}}, 0},
      {ixo::AroBr, "bromobenzene", With(kBenzeneAro, {{1, 35, 1}}), 1},
      {ixo::AroBr, "bromocyclohexane", With(kCyclohexane, {{1, 35, 1}}), 0},
      {ixo::AnyOH, "acetic acid", kAceticAcid, 1},
      {ixo::AnyOH, "acetaldehyde", kAcetaldehyde, 0},
      {ixo::PhOH, "phenol", With(kBenzeneAro, {{1, 8, 1}}), 1},
      {ixo::PhOH, "cyclohexanol", With(kCyclohexane, {{1, 8, 1}}), 0},
      {ixo::NH2, "methylamine", {{6, 7}, {{1, 2, 1}}}, 1},
      {ixo::NH2, "acetamide", kAcetamide, 0},
      {ixo::NH2, "urea", kUrea, 0},
      {ixo::NHR, "dimethylamine", {{6, 7, 6}, {{1, 2, 1}, {2, 3, 1}}}, 1},
      {ixo::NHR, "N-methylacetamide", With(kAcetamide, {{4, 6, 1}}), 0},
      {ixo::NR2,
       "triethylamine",
       {{7, 6, 6, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {4, 5, 1}, {1, 6, 1}, {6, 7, 1}}},
       1},
      {ixo::NR2, "N,N-dimethylacetamide, acyl carbon second", dimethylacetamide, 0},
      {ixo::NCON, "urea", kUrea, 1},
      {ixo::NCON, "acetamide", kAcetamide, 0},
      {ixo::CN, "acetonitrile", {{6, 6, 7}, {{1, 2, 1}, {2, 3, 3}}}, 1},
      {ixo::CN, "hydrogen cyanide (carbon with one neighbour)", {{6, 7}, {{1, 2, 3}}}, 0},
      {ixo::CONR2, "acetamide", kAcetamide, 1},
      {ixo::CONR2, "urea", kUrea, 0},
      {ixo::CHO, "acetaldehyde", kAcetaldehyde, 1},
      {ixo::CHO, "ketene C=C=O", {{6, 6, 8}, {{1, 2, 2}, {2, 3, 2}}}, 0},
      {ixo::CHO, "acetone", kAcetone, 0},
      {ixo::COX, "acetyl chloride", With(kAcetaldehyde, {{2, 17, 1}}), 1},
      {ixo::COX, "acetyl iodide", With(kAcetaldehyde, {{2, 53, 1}}), 1},
      {ixo::COX, "acetyl fluoride", With(kAcetaldehyde, {{2, 9, 1}}), 0},
      {ixo::AnySO, "dimethyl sulfoxide", {{6, 16, 6, 8}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 2}}}, 1},
      {ixo::AnySO, "dimethyl sulfide", {{6, 16, 6}, {{1, 2, 1}, {2, 3, 1}}}, 0},
      {ixo::OCH3, "methyl acetate", kMethylAcetate, 1},
      {ixo::OCH3, "dimethyl ether, once", {{6, 8, 6}, {{1, 2, 1}, {2, 3, 1}}}, 1},
      {ixo::OCH3,
       "diethyl ether",
       {{6, 6, 8, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}}},
       0},
      {ixo::NO, "nitrosomethane", {{6, 7, 8}, {{1, 2, 1}, {2, 3, 2}}}, 1},
      {ixo::NO, "N-methylhydroxylamine", {{6, 7, 8}, {{1, 2, 1}, {2, 3, 1}}}, 0},
      {ixo::NNH2, "methylhydrazine", {{6, 7, 7}, {{1, 2, 1}, {2, 3, 1}}}, 1},
      {ixo::NNH2, "triazane, both ends", {{7, 7, 7}, {{1, 2, 1}, {2, 3, 1}}}, 2},
      {ixo::NNH2, "methyl diazonium C-N#N", {{6, 7, 7}, {{1, 2, 1}, {2, 3, 3}}}, 0},
  };
  // seen is indexed by the enum value. Any FrgType with no case fails the check after the loop, so
  // every new group needs a case here.
  bool seen[ixo::FrgTypeCount] = {};
  for (const auto& c : cases) {
    EXPECT_EQ(Count(c.M, c.Group), c.Expected) << c.Name << " group " << int{c.Group};
    seen[c.Group] = true;
  }
  for (int g = 0; g < ixo::FrgTypeCount; ++g) EXPECT_TRUE(seen[g]) << "group " << g;
}

// The same atoms as nitroCharged. Charge +3 on nitrogen is the only tried value that makes NO2
// count it; 0 and +1 give 0. The one table is reused, so each SetCharge replaces the last.
TEST(FragmentCount, NitroChargeBranchNeedsPlusThree) {
  const Mol nitro = {{6, 7, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
  TCTab t;
  Build(t, nitro);
  for (const int charge : {0, 1, 3}) {
    t.SetCharge(2, static_cast<std::int8_t>(charge));
    EXPECT_EQ(t.FragmentCount(ixo::NO2), charge == 3 ? 1 : 0) << charge;
  }
}

// Every in-range group on an empty table gives 0. Values at or past FrgTypeCount, up to 255, also
// give 0 and do not fail.
TEST(FragmentCount, EmptyTableAndUnknownValuesGiveZero) {
  TCTab empty, acid;
  Build(acid, kAceticAcid);
  for (int g = 0; g < ixo::FrgTypeCount; ++g)
    EXPECT_EQ(empty.FragmentCount(static_cast<FrgType>(g)), 0) << g;
  EXPECT_EQ(acid.FragmentCount(static_cast<FrgType>(ixo::FrgTypeCount)), 0);
  EXPECT_EQ(acid.FragmentCount(static_cast<FrgType>(255)), 0);
}

// Atom is the 1-based index passed to FragmentCode. Code and Text are its expected result and
// FragmentStr of it. Outer is the expected out-parameter.
struct TCodeCase {
  const char* Name;
  Mol M;
  int Atom;
  std::int32_t Code;
  std::string Text;
  std::int32_t Outer;
};

// Codes are built as the centre's field plus neighbour fields shifted by 4, 10 and 16 bits. For
// example, 873827 = 3 + (22 << 4) + (21 << 10) + (13 << 16), read as C2O1O1C. In these cases Outer
// counts the neighbours' bonds other than those to the centre, e.g. 2 for a ring carbon and 9 for
// the hydrogen, and it is 0 on every error.
TEST(FragmentCode, WorkedExamplesAndErrors) {
  // Each With adds one chlorine single-bonded to atom 1.
  Mol star{{15}, {}};  // phosphorus with five chlorines
  for (int k = 1; k <= 5; ++k) star = With(star, {{1, 17, 1}});
  // nine and ten are carbons with 9 and 10 hydrogens. tenNa has 9 hydrogens and a sodium (z 11) as
  // its tenth neighbour.
  Mol nine{{6}, {}}, ten{{6}, {}}, tenNa{{6}, {}};
  for (int k = 1; k <= 9; ++k) nine = With(nine, {{1, 1, 1}});
  for (int k = 1; k <= 10; ++k) ten = With(ten, {{1, 1, 1}});
  for (int k = 1; k <= 9; ++k) tenNa = With(tenNa, {{1, 1, 1}});
  tenNa = With(tenNa, {{1, 11, 1}});
  const TCodeCase cases[] = {
      {"carboxylic carbon", kAceticAcid, 2, 873827, "C2O1O1C", 0},
      {"methanol oxygen", {{6, 8}, {{1, 2, 1}}}, 2, 213, "O1C", 0},
      {"aromatic carbon", kBenzeneAro, 1, 3 + (12 << 4) + (12 << 10), "C4C4C", 2},
      {"butane C2: one bond leaves", Chain(4), 2, 3 + (13 << 4) + (13 << 10), "C1C1C", 1},
      {"lone atom: its index alone", {{7}, {}}, 1, 4, "N", 0},
      {"five neighbours", star, 1, -2, "ERROR", 0},
      {"nine neighbours", nine, 1, -2, "ERROR", 0},
      {"hydrogen on a carbon with ten bonds", ten, 2, 1 + (13 << 4), "H1C", 9},
      {"ten neighbours", ten, 1, -2, "ERROR", 0},
      // Sodium is outside the fragment table: -1 wins over more than four.
      {"ten neighbours, one sodium", tenNa, 1, -1, "ERROR", 0},
      {"sodium itself", {{11, 17}, {{1, 2, 1}}}, 1, -1, "ERROR", 0},
      {"chlorine on sodium", {{11, 17}, {{1, 2, 1}}}, 2, -1, "ERROR", 0},
      {"atom 0", {{6}, {}}, 0, -1, "ERROR", 0},
      {"atom past the count", {{6}, {}}, 2, -1, "ERROR", 0},
  };
  for (const TCodeCase& c : cases) {
    TCTab t;
    Build(t, c.M);
    // Starting at 99 shows FragmentCode writes outer in every case, errors included.
    std::int32_t outer = 99;
    const std::int32_t code = t.FragmentCode(c.Atom, outer);
    EXPECT_EQ(code, c.Code) << c.Name;
    EXPECT_EQ(ixo::FragmentStr(code), c.Text) << c.Name;
    EXPECT_EQ(outer, c.Outer) << c.Name;
  }
}

// CTElem starts with AtNum 0. Atom 2 lists its bond to atom 1 only on its own side, and
// MakeSymmetricConnections adds the reverse. Element 0 prints as RR and, unlike sodium, is not an
// error.
TEST(FragmentCode, AtomicNumberZeroIsValidAndPrintsRR) {
  TCTab t;
  ixo::CTElem e;  // AtNum 0
  t.AddAtom(e);
  e.AtNum = 6;
  e.ConnTo[1] = 1;
  e.TypConn[1] = 1;
  t.AddAtom(e);
  t.MakeSymmetricConnections();
  std::int32_t outer = 0;
  EXPECT_EQ(ixo::FragmentStr(t.FragmentCode(1, outer)), "RR1C");
  EXPECT_EQ(ixo::FragmentStr(t.FragmentCode(2, outer)), "C1RR");
}

// Carbon 2's bonds are entered in opposite orders. The equal codes show the neighbour fields are
// ordered by value, not by input order.
TEST(FragmentCode, IndependentOfTheOrderBondsWereEntered) {
  TCTab a, b;
  Build(a, {{6, 6, 8, 8}, {{2, 1, 1}, {2, 3, 2}, {2, 4, 1}}});
  Build(b, {{6, 6, 8, 8}, {{2, 4, 1}, {2, 3, 2}, {2, 1, 1}}});
  std::int32_t oa = 0, ob = 0;
  EXPECT_EQ(a.FragmentCode(2, oa), b.FragmentCode(2, ob));
  EXPECT_EQ(a.FragmentCode(2, oa), 873827);
}

// Code 0 gives an empty string, and -2 gives ERROR.
TEST(FragmentStr, ReadsAnyNonNegativeCode) {
  EXPECT_EQ(ixo::FragmentStr(0), "");
  EXPECT_EQ(ixo::FragmentStr(-2), "ERROR");
  // A field whose element index is 0 prints its bond alone.
  EXPECT_EQ(ixo::FragmentStr(3 + (2 << 4)), "C2");
}

// Read from these cases: An 6 keeps carbons, -1 keeps every non-hydrogen, and 0 keeps all atoms.
// Nb 3 keeps atoms with exactly three bonds, while a negative Nb keeps atoms whose bond count is
// not -Nb. Each nonzero TypB entry is a bond type the atom must have at least once. Repeats ask
// for nothing more, zeros are skipped, even before a later entry in slot 10.
TEST(MatchAtomTemplate, ConditionsOnElementBondCountAndBondTypes) {
  // C1=C2-C3(=O4)-O5-H6: bond counts 1, 2, 3, 1, 2, 1.
  TCTab t;
  Build(t, {{6, 6, 6, 8, 8, 1}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}, {5, 6, 1}}});
  const struct {
    int An, Nb;
    std::vector<int> TypB, Atoms;
  } cases[] = {
      {6, 0, {}, {1, 2, 3}},
      {-1, 0, {}, {1, 2, 3, 4, 5}},
      {0, 0, {}, {1, 2, 3, 4, 5, 6}},
      {0, 3, {}, {3}},
      {0, -1, {}, {2, 3, 5}},
      {0, 0, {2}, {1, 2, 3, 4}},
      {0, 0, {1, 1}, {2, 3, 5, 6}},
      {0, 0, {2, 1}, {2, 3}},
      {6, -2, {2}, {1, 3}},
      {8, 1, {2}, {4}},
      {0, 0, {3}, {}},
      {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // typB{} zeroes every slot, and entries are written from index 1 upward.
    ixo::BondListType typB{};
    for (std::size_t k = 0; k < c.TypB.size(); ++k)
      typB[static_cast<int>(k) + 1] = static_cast<std::uint8_t>(c.TypB[k]);
    ixo::AtListType list;
    // Filling with -5 first lets the check below prove that MatchAtomTemplate sets every slot past
    // NrAtoms to 0.
    list.AtList.Fill(-5);
    t.MatchAtomTemplate(static_cast<std::int8_t>(c.An), static_cast<std::int8_t>(c.Nb), typB, list);
    std::vector<int> got(list.AtList.begin(), list.AtList.begin() + list.NrAtoms);
    EXPECT_EQ(got, c.Atoms) << c.An << " " << c.Nb;
    for (int i = list.NrAtoms + 1; i <= ixo::MaxAtomsInCTab; ++i) ASSERT_EQ(list.AtList[i], 0);
  }
  // An empty table with a stale count of 9 and slots of 4 ends with NrAtoms 0 and every slot 0.
  TCTab empty;
  ixo::AtListType list;
  list.NrAtoms = 9;
  list.AtList.Fill(4);
  empty.MatchAtomTemplate(0, 0, ixo::BondListType{}, list);
  EXPECT_EQ(list.NrAtoms, 0);
  for (std::int32_t a : list.AtList) EXPECT_EQ(a, 0);
}

}  // namespace
