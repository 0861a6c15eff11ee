// The SMILES reader and the Kekule forms of aromatic bonds: the grammar as a
// table of texts and what the table holds after them, hostile texts with
// their failure and position, kekulization of fused and heteroaromatic
// systems, TCTab::Kekulize on tables with type 4 bonds, and the agreement of
// hydrogen counts with RDKit over the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "ctab_invariants.h"

namespace {

using namespace ixo;

int BondCount(const TCTab& t, int Type = 0) {
  int n = 0;
  for (int i = 1; i <= t.NAtoms(); ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k)
      if (t.GetConnTo(i, k) > i && (Type == 0 || t.GetTypConn(i, k) == Type)) ++n;
  return n;
}

int HydrogenAtoms(const TCTab& t) { return t.AtomCount(1); }

// Hydrogens the table means: NrHAtoms over the heavy atoms, plus hydrogen
// atoms bonded to no heavy atom ([H][H], [H+]), which CalcMissingH leaves out.
int TotalHydrogens(const TCTab& t) {
  int h = t.CalcMissingH();
  for (int i = 1; i <= t.NAtoms(); ++i) {
    if (t.GetAtNum(i) != 1) continue;
    bool heavy = false;
    for (int k = 1; k <= t.GetNBonds(i); ++k) heavy |= t.GetAtNum(t.GetConnTo(i, k)) != 1;
    if (!heavy) ++h;
  }
  return h;
}

int HeavyAtoms(const TCTab& t) { return t.NAtoms() - HydrogenAtoms(t); }

// Every atom with exactly the number of double bonds the Kekule form needs
// is checked by the hydrogen counts; here only the layout.
void ExpectSound(const TCTab& t) { EXPECT_EQ(ixochem_test::CheckCTabInvariants(t, true), ""); }

TEST(SMILESGrammar, TableOfTexts) {
  struct Case {
    const char* Smiles;
    int Heavy, Bonds, Hydrogens, HAtoms, Charge;
  };
  // Bonds count bonds between atoms of the table, hydrogen atoms included.
  const Case cases[] = {
      {"C", 1, 0, 4, 0, 0},
      {"CC", 2, 1, 6, 0, 0},
      {"C=C", 2, 1, 4, 0, 0},
      {"CC#N", 3, 2, 3, 0, 0},
      {"CCO", 3, 2, 6, 0, 0},
      {"OCC(=O)O", 5, 4, 4, 0, 0},             // branch with bond symbol
      {"CC(C)(C)C", 5, 4, 12, 0, 0},           // two branches
      {"C1CCCCC1", 6, 6, 12, 0, 0},            // ring closure
      {"C=1CCCCC1", 6, 6, 10, 0, 0},           // bond symbol on the opening end
      {"C1CCCCC=1", 6, 6, 10, 0, 0},           // ... on the closing end
      {"C=1CCCCC=1", 6, 6, 10, 0, 0},          // ... on both, the same
      {"C%10CCCCC%10", 6, 6, 12, 0, 0},        // %nn
      {"C%(123)CCCCC%(123)", 6, 6, 12, 0, 0},  // %(nnn)
      {"C12CC1C2", 4, 5, 6, 0, 0},             // two rings on one atom
      {"C1CC1C1CC1", 6, 7, 10, 0, 0},          // a ring number used again
      {"[Na+].[Cl-]", 2, 0, 0, 0, 0},          // fragments
      {"C1.C1", 2, 1, 6, 0, 0},                // a ring bond across a dot
      {"ClBr", 2, 1, 0, 0, 0},                 // two-letter organic symbols
      {"BrC(Cl)I", 4, 3, 1, 0, 0},             //
      {"NC(=O)N", 4, 3, 4, 0, 0},              //
      {"CS(=O)(=O)C", 5, 4, 6, 0, 0},          // sulfur valence 6
      {"CP(C)(C)=O", 5, 4, 9, 0, 0},           // phosphorus valence 5
      {"CN(=O)=O", 4, 3, 3, 0, 0},             // nitrogen valence 5
      {"[NH4+]", 1, 0, 4, 0, 1},               // the valence rule gives 4
      {"C[N+](C)(C)C", 5, 4, 12, 0, 1},        //
      {"[O-]C=O", 3, 2, 1, 0, -1},             //
      {"[Fe+++]", 1, 0, 0, 0, 3},              // charge by repeated signs
      {"[Fe+3]", 1, 0, 0, 0, 3},               //
      {"[Co-2]", 1, 0, 0, 0, -2},              //
      {"[Ti+12]", 1, 0, 0, 0, 12},             // two digits
      {"[CuH2]", 1, 2, 2, 2, 0},               // a metal hydride: hydrogen atoms
      {"[BH4-]", 1, 4, 4, 4, -1},              // beyond the rule's valence
      {"[SiH4]", 1, 0, 4, 0, 0},               //
      {"C[SH](=O)=O", 4, 4, 4, 1, 0},          // sulfur of odd valence
      {"[H][H]", 0, 1, 2, 2, 0},               // bracket hydrogens are atoms
      {"[H]C([H])([H])[H]", 1, 4, 4, 4, 0},    //
      {"[2H]C", 1, 1, 4, 1, 0},                // deuterium
      {"[H+]", 0, 0, 1, 1, 1},                 //
      {"[C@@H](N)(O)C", 4, 3, 7, 0, 0},        // chirality read, not kept
      {"F/C=C/F", 4, 3, 2, 0, 0},              //
      {"[CH3:12]C", 2, 1, 6, 0, 0},            // atom class read, not kept
      {"*C", 2, 1, 3, 0, 0},                   // any atom
      {"[*]", 1, 0, 0, 0, 0},                  //
      {"  CCO\r\n", 3, 2, 6, 0, 0},            // blanks around the text
      {"C(.C)C", 3, 1, 10, 0, 0},              // a dot inside a branch
      {"C1CC(CC1)C", 6, 6, 12, 0, 0},          //
      {"O=C1CCCC1", 6, 6, 8, 0, 0},            //
      {"[13CH4]", 1, 0, 4, 0, 0},              //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Smiles);
    TCTab t;
    TSMILESReport r;
    ASSERT_TRUE(t.ReadFromSMILES(c.Smiles, r)) << SMILESFailureText(r);
    ExpectSound(t);
    EXPECT_EQ(HeavyAtoms(t), c.Heavy);
    EXPECT_EQ(BondCount(t), c.Bonds);
    EXPECT_EQ(TotalHydrogens(t), c.Hydrogens);
    EXPECT_EQ(HydrogenAtoms(t), c.HAtoms);
    int q = 0;
    for (int i = 1; i <= t.NAtoms(); ++i) q += t.GetCharge(i);
    EXPECT_EQ(q, c.Charge);
    EXPECT_EQ(r.HydrogensNotKept, 0);
  }
}

TEST(SMILESGrammar, AtomFieldsAndOrder) {
  TCTab t;
  TSMILESReport r;
  ASSERT_TRUE(t.ReadFromSMILES("[13CH3][C@H](Cl)[15NH3+]", r));
  EXPECT_EQ(r.StereoMarks, 1);
  ASSERT_EQ(t.NAtoms(), 4);  // the rule gives every hydrogen here
  EXPECT_EQ(t.GetAtNum(1), 6);
  EXPECT_EQ(t.GetAtWeight(1), 13);
  EXPECT_EQ(t.GetAtWeight(2), 12);  // nominal mass, as the MDL readers store it
  EXPECT_EQ(t.GetAtNum(3), 17);
  EXPECT_EQ(t.GetAtWeight(3), 35);
  EXPECT_EQ(t.GetAtNum(4), 7);
  EXPECT_EQ(t.GetAtWeight(4), 15);
  EXPECT_EQ(t.GetCharge(4), 1);
  EXPECT_EQ(t.NrHAtoms(4), 3);
  EXPECT_EQ(t.CheckConnect(2, 3), 1);
  EXPECT_EQ(t.CheckConnect(2, 4), 1);
  EXPECT_EQ(t.StrucName(), "");

  ASSERT_TRUE(t.ReadFromSMILES("F/C=C\\F", r));
  EXPECT_EQ(r.StereoMarks, 2);
  ASSERT_TRUE(t.ReadFromSMILES("[2H]", r));
  EXPECT_EQ(t.GetAtNum(1), 1);
  EXPECT_EQ(t.GetAtWeight(1), 2);
  // "*" is atomic number 0.
  ASSERT_TRUE(t.ReadFromSMILES("*", r));
  EXPECT_EQ(t.NAtoms(), 1);
  EXPECT_EQ(t.GetAtNum(1), 0);
  // Two-letter bracket symbols win over one letter and an aromatic atom.
  ASSERT_TRUE(t.ReadFromSMILES("[Sc][Cs][Sn]", r));
  EXPECT_EQ(t.GetAtNum(1), 21);
  EXPECT_EQ(t.GetAtNum(2), 55);
  EXPECT_EQ(t.GetAtNum(3), 50);
}

TEST(SMILESGrammar, HydrogensTheRuleCannotGive) {
  // The table derives hydrogens from valences; a radical or a carbocation
  // has fewer than the rule fills in, and no drawn hydrogen lowers that.
  struct Case {
    const char* Smiles;
    int NotKept, Hydrogens;
  };
  const Case cases[] = {
      {"[CH3]", 1, 4},          // methyl radical: read as methane
      {"[CH2]C", 1, 6},         //
      {"[CH3+]", 1, 5},         // the rule adds the charge to carbon's valence
      {"[CH2]=[CH2]", 0, 4},    // a full valence is no radical
      {"[C-]#[O+]", 0, 0},      // carbon monoxide
      {"[C]#[O+]", 1, 1},       // ... with a carbon the rule gives a hydrogen
      {"[cH+]1cccccc1", 1, 9},  // tropylium, a carbocation
      // Isocyanides and hydrogen cyanide come out as written.
      {"[C-]#[N+]C", 0, 3},
      {"C#N", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Smiles);
    TCTab t;
    TSMILESReport r;
    ASSERT_TRUE(t.ReadFromSMILES(c.Smiles, r));
    EXPECT_EQ(r.HydrogensNotKept, c.NotKept);
    EXPECT_EQ(TotalHydrogens(t), c.Hydrogens);
    EXPECT_EQ(HydrogenAtoms(t), 0);  // a failed attempt leaves no hydrogen atom behind
    ExpectSound(t);
  }
}

TEST(SMILESHostile, FailureKindAndPosition) {
  struct Case {
    std::string Smiles;
    TSMILESFailure Failure;
    int Position;
  };
  std::string tooManyAtoms(64, 'C');
  std::string ring100 = "C1CCC";
  const std::vector<Case> cases = {
      {"", smEmpty, 0},
      {"   \n", smEmpty, 0},
      {"C1CCCCC", smUnclosedRing, 2},
      {"CC%12CC", smUnclosedRing, 3},
      {"C(C", smUnmatchedParenthesis, 2},
      {"CC)C", smUnmatchedParenthesis, 3},
      {"C=", smBondToNowhere, 2},
      {"CC(=)C", smBondToNowhere, 4},
      {"C=.C", smBondToNowhere, 2},
      {"C[Xx]", smUnknownElement, 3},
      {"CX", smUnknownElement, 2},
      {"[x]", smUnknownElement, 2},
      {"[ch]", smSyntax, 3},
      {"Na", smUnknownElement, 2},
      {"=C", smSyntax, 1},
      {"C==C", smSyntax, 3},
      {"()", smSyntax, 1},
      {"C()", smSyntax, 3},
      {"C((C))", smSyntax, 3},
      {".C", smSyntax, 1},
      {"C..C", smSyntax, 3},
      {"C.", smSyntax, 2},
      {"C(C)1CC1", smSyntax, 5},  // ring bonds come before branches
      {"C C", smSyntax, 2},
      {"[C", smSyntax, 1},
      {"[CH3", smSyntax, 1},
      {"[C@TH]", smSyntax, 6},
      {"[C@SP", smSyntax, 1},  // the text ends: the bracket is at fault
      {"C%1", smSyntax, 3},
      {"C%(12", smSyntax, 2},
      {"C=1CCCCC#1", smBadRingBond, 10},
      {"C11", smBadRingBond, 3},
      {"C1C1", smBadRingBond, 4},
      {"C12CC12", smBadRingBond, 7},
      {"[300C]", smOutOfRange, 2},
      {"[C+16]", smOutOfRange, 3},
      {"C$C", smQuadrupleBond, 2},
      {tooManyAtoms, smTooManyAtoms, 64},
      {"C(C)(C)(C)(C)(C)(C)(C)(C)(C)(C)C", smTooManyBonds, 32},
      {"C1234567890%11", smTooManyBonds, 12},
      {"[CH4]([H])([H])([H])([H])([H])([H])([H])", smTooManyBonds, 1},
      {"c1cccc1", smNotKekulizable, 6},
      {"c1ccccc1-c", smNotKekulizable, 10},  // an aromatic atom with no aromatic bond
      {"c1ccnc1", smNotKekulizable, 6},      // pyrrole needs its [nH]
      {"\xff\xfe", smSyntax, 1},
      {std::string("C\0C", 3), smSyntax, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Smiles);
    TCTab t;
    ASSERT_TRUE(t.ReadFromSMILES("OCC"));
    int fired = 0;
    t.SetOnChange([&fired](TObject*) { ++fired; });
    TSMILESReport r;
    EXPECT_FALSE(t.ReadFromSMILES(c.Smiles, r));
    EXPECT_EQ(r.Failure, c.Failure) << SMILESFailureText(r);
    EXPECT_EQ(r.Position, c.Position) << SMILESFailureText(r);
    EXPECT_FALSE(SMILESFailureText(r).empty());
    // The table is left as it was, untouched and not notified.
    EXPECT_EQ(t.NAtoms(), 3);
    EXPECT_EQ(t.GetAtNum(1), 8);
    EXPECT_EQ(fired, 0);
  }
}

TEST(SMILESHostile, FailureTexts) {
  TSMILESReport r;
  TCTab t;
  EXPECT_FALSE(t.ReadFromSMILES("CC1CCCC", r));
  EXPECT_EQ(SMILESFailureText(r), "position 3: ring 1 is never closed");
  EXPECT_FALSE(t.ReadFromSMILES("CC%(12)CCCC", r));
  EXPECT_EQ(SMILESFailureText(r), "position 3: ring %(12) is never closed");
  EXPECT_FALSE(t.ReadFromSMILES("C[Xy]", r));
  EXPECT_EQ(SMILESFailureText(r), "position 3: no element \"Xy\"");
  EXPECT_FALSE(t.ReadFromSMILES("C(C", r));
  EXPECT_EQ(SMILESFailureText(r), "position 2: \"(\" is never closed");
  EXPECT_TRUE(t.ReadFromSMILES("C", r));
  EXPECT_EQ(SMILESFailureText(r), "");
}

TEST(SMILESHostile, SixtyThreeAtomsWithHydrogenAtoms) {
  // 62 carbons fit, but the hydrogen atoms that [CuH2] needs do not.
  const std::string full = std::string(62, 'C') + "[Cu]";
  TCTab t;
  TSMILESReport r;
  EXPECT_TRUE(t.ReadFromSMILES(full, r));
  EXPECT_EQ(t.NAtoms(), 63);
  EXPECT_FALSE(t.ReadFromSMILES(std::string(61, 'C') + ".[CuH2]", r));
  EXPECT_EQ(r.Failure, smTooManyAtoms);
  EXPECT_EQ(r.Position, 63);
  EXPECT_EQ(t.NAtoms(), 63);
}

TEST(SMILESKekule, FusedAndHeteroaromaticSystems) {
  struct Case {
    const char* Name;
    const char* Smiles;
    int Hydrogens, Doubles;
  };
  const Case cases[] = {
      {"benzene", "c1ccccc1", 6, 3},
      {"pyridine", "c1ccncc1", 5, 3},
      {"pyrrole", "c1cc[nH]c1", 5, 2},
      {"N-methylpyrrole", "Cn1cccc1", 7, 2},
      {"furan", "c1ccoc1", 4, 2},
      {"thiophene", "c1ccsc1", 4, 2},
      {"selenophene", "c1cc[se]c1", 4, 2},
      {"tellurophene", "c1cc[te]c1", 4, 2},
      {"imidazole", "c1c[nH]cn1", 4, 2},
      {"pyridinium", "c1cc[nH+]cc1", 6, 3},
      {"N-methylpyridinium", "C[n+]1ccccc1", 8, 3},
      {"pyridine N-oxide", "[O-][n+]1ccccc1", 5, 3},
      {"pyrylium", "c1cc[o+]cc1", 5, 3},
      {"2-pyridone", "O=c1cccc[nH]1", 5, 3},
      {"naphthalene", "c1ccc2ccccc2c1", 8, 5},
      {"azulene", "c1ccc2cccc2cc1", 8, 5},
      {"indole", "c1ccc2[nH]ccc2c1", 7, 4},
      {"purine", "c1ncc2[nH]cnc2n1", 4, 4},
      {"indolizine", "c1ccn2cccc2c1", 7, 4},
      {"anthracene", "c1ccc2cc3ccccc3cc2c1", 10, 7},
      {"pyrene", "c1cc2ccc3cccc4ccc(c1)c2c34", 10, 8},
      {"cyclopentadienide", "[cH-]1cccc1", 5, 2},
      {"tetrazole anion", "c1nn[n-]n1", 1, 2},
      {"thiophene S-oxide", "O=s1cccc1", 4, 3},
      {"biphenyl", "c1ccccc1-c1ccccc1", 10, 6},
      {"phosphinine", "c1ccpcc1", 5, 3},
      {"borole ring carbon", "C[b]1cccc1", 7, 2},
      {"porphine", "c1cc2cc3ccc(cc4ccc(cc5ccc(cc1n2)[nH]5)n4)[nH]3", 14, 11},
      {"coronene", "c1cc2ccc3ccc4ccc5ccc6ccc1c7c2c3c4c5c67", 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCTab t;
    TSMILESReport r;
    ASSERT_TRUE(t.ReadFromSMILES(c.Smiles, r)) << SMILESFailureText(r);
    ExpectSound(t);
    EXPECT_EQ(BondCount(t, btAromatic), 0);
    EXPECT_EQ(BondCount(t, btDouble), c.Doubles);
    EXPECT_EQ(TotalHydrogens(t), c.Hydrogens);
    EXPECT_EQ(HydrogenAtoms(t), 0);
    // Kept aromatic: the same hydrogens, [nH] and the like as hydrogen atoms.
    TCTab k;
    TSMILESOptions keep;
    keep.KeepAromatic = true;
    ASSERT_TRUE(k.ReadFromSMILES(c.Smiles, r, keep));
    ExpectSound(k);
    EXPECT_GT(BondCount(k, btAromatic), 0);
    EXPECT_EQ(TotalHydrogens(k), c.Hydrogens);
    // And Kekulize brings it to a Kekule form with the same hydrogens.
    ASSERT_TRUE(k.Kekulize());
    EXPECT_EQ(BondCount(k, btAromatic), 0);
    EXPECT_EQ(TotalHydrogens(k), c.Hydrogens);
    ExpectSound(k);
  }
}

// A table as a molfile with aromatic bonds gives it: type 4 bonds, no
// hydrogens drawn.
void AromaticTable(const char* Smiles, TCTab& t) {
  TSMILESOptions keep;
  keep.KeepAromatic = true;
  TSMILESReport r;
  EXPECT_TRUE(t.ReadFromSMILES(Smiles, r, keep)) << Smiles;
  t.RemoveHydrogen();
}

TEST(Kekulize, TablesWithAromaticBonds) {
  struct Case {
    const char* Smiles;
    int Hydrogens;
  };
  // Ring nitrogens of two bonds are pyridine-like where the ring allows a
  // double bond on them, and take a hydrogen where it does not. Porphine
  // drawn without its two NH hydrogens has a Kekule form with all four
  // nitrogens double-bonded, which the table then means (C20H12N4).
  const Case cases[] = {
      {"c1ccccc1", 6},
      {"c1ccncc1", 5},
      {"c1cc[nH]c1", 5},
      {"c1cnccn1", 4},
      {"c1ncncn1", 3},
      {"c1c[nH]cn1", 4},
      {"c1ccc2[nH]ccc2c1", 7},
      {"c1ccc2ncccc2c1", 7},
      {"c1ccsc1", 4},
      {"C[n+]1ccccc1", 8},
      {"c1ccc2cccc2cc1", 8},
      {"O=c1cccc[nH]1", 5},
      {"c1cc2cc3ccc(cc4ccc(cc5ccc(cc1n2)[nH]5)n4)[nH]3", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Smiles);
    TCTab t;
    AromaticTable(c.Smiles, t);
    for (int i = 1; i <= t.NAtoms(); ++i) t.SetCoords(i, 3, static_cast<float>(i));
    t.SetStrucName("name");
    int fired = 0;
    t.SetOnChange([&fired](TObject*) { ++fired; });
    ASSERT_TRUE(t.Kekulize());
    EXPECT_EQ(fired, 1);
    ExpectSound(t);
    EXPECT_EQ(BondCount(t, btAromatic), 0);
    EXPECT_EQ(t.CalcMissingH(), c.Hydrogens);
    EXPECT_EQ(t.StrucName(), "name");
    for (int i = 1; i <= t.NAtoms(); ++i) EXPECT_EQ(t.GetCoords(i, 3), static_cast<float>(i));
  }
}

TEST(Kekulize, NoFormLeavesTheTableUnchanged) {
  // Five ring carbons cannot all have a double bond.
  TCTab t;
  for (int i = 1; i <= 5; ++i) {
    CTElem e;
    e.AtNum = 6;
    ASSERT_TRUE(t.AddAtom(e));
  }
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(t.MakeConnection(i, i % 5 + 1, btAromatic));
  TCTab before;
  before.CopyFrom(t);
  int fired = 0;
  t.SetOnChange([&fired](TObject*) { ++fired; });
  EXPECT_FALSE(t.Kekulize());
  EXPECT_EQ(t.CompareWith(before), 0);
  EXPECT_EQ(fired, 0);
  // No aromatic bond: nothing to do, nothing fired.
  ASSERT_TRUE(t.ReadFromSMILES("CCO"));
  fired = 0;
  EXPECT_TRUE(t.Kekulize());
  EXPECT_EQ(fired, 0);
}

TEST(SMILESLayout, FragmentsApartOnFittedCoordinates) {
  TCTab t;
  ASSERT_TRUE(t.ReadFromSMILES("c1ccccc1.[Na+].CC"));
  ASSERT_EQ(t.NAtoms(), 9);
  for (int i = 1; i <= t.NAtoms(); ++i)
    for (int d = 1; d <= 3; ++d) {
      const float v = t.GetCoords(i, d);
      EXPECT_TRUE(v >= 0.0f && v <= 32767.0f && v == static_cast<float>(static_cast<int>(v)));
    }
  // No two atoms on one point, the fragments left to right.
  for (int i = 1; i <= t.NAtoms(); ++i)
    for (int j = i + 1; j <= t.NAtoms(); ++j)
      EXPECT_FALSE(t.GetCoords(i, 1) == t.GetCoords(j, 1) && t.GetCoords(i, 2) == t.GetCoords(j, 2))
          << i << " " << j;
  for (int i = 1; i <= 6; ++i) EXPECT_LT(t.GetCoords(i, 1), t.GetCoords(7, 1));
  EXPECT_LT(t.GetCoords(7, 1), t.GetCoords(8, 1));
  // The benzene ring is a regular hexagon: all its bonds of one length.
  const auto len = [&t](int a, int b) {
    const double dx = t.GetCoords(a, 1) - t.GetCoords(b, 1);
    const double dy = t.GetCoords(a, 2) - t.GetCoords(b, 2);
    return std::sqrt(dx * dx + dy * dy);
  };
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(len(i, i % 6 + 1), len(1, 2), 2.0);
  EXPECT_NEAR(len(8, 9), len(1, 2), 2.0);
}

TEST(SMILESRead, NotifiesOnceWithTheMoleculeInPlace) {
  TCTab t;
  int atoms = -1, fired = 0;
  t.SetOnChange([&](TObject*) {
    ++fired;
    atoms = t.NAtoms();
  });
  t.SetStrucName("old");
  ASSERT_TRUE(t.ReadFromSMILES("CCO"));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(atoms, 3);
  EXPECT_EQ(t.StrucName(), "");
}

// ---------------------------------------------------------------------------
// Agreement with RDKit over the corpus: heavy atoms and total hydrogens of
// every record's SMILES.
// ---------------------------------------------------------------------------

struct TOracleRow {
  int Record = 0;
  std::string Smiles;
  bool Refused = false;
  int Heavy = 0, Hydrogens = 0;
  std::string Formula;
  std::string Aromatic;  // RDKit's own SMILES, lower-case aromatic atoms
};

std::vector<TOracleRow> OracleRows() {
  std::vector<TOracleRow> rows;
  std::ifstream in(IXOCHEM_ORACLE_RDKIT_HCOUNTS);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    TOracleRow r;
    std::string field;
    std::getline(f, field, '\t');
    r.Record = std::stoi(field);
    std::getline(f, r.Smiles, '\t');
    std::getline(f, field, '\t');
    if (field == "ERROR") {
      r.Refused = true;
    } else {
      r.Heavy = std::stoi(field);
      std::getline(f, field, '\t');
      r.Hydrogens = std::stoi(field);
      std::getline(f, r.Formula, '\t');
      std::getline(f, r.Aromatic, '\t');
    }
    rows.push_back(r);
  }
  return rows;
}

// Every record read three ways: the corpus's own (Kekule) SMILES, RDKit's
// aromatic SMILES kekulized by the reader, and the same kept aromatic.
TEST(SMILESCorpus, HydrogenCountsAgreeWithRDKit) {
  // Records where the reader and RDKit differ, and why: none so far. A
  // difference the table cannot help (see HydrogensTheRuleCannotGive) is
  // listed here with its reason.
  const std::map<std::pair<int, int>, const char*> explained = {};
  const std::vector<TOracleRow> rows = OracleRows();
  ASSERT_EQ(rows.size(), 4681u);
  int agree[3] = {}, refusedByBoth = 0;
  std::vector<std::pair<int, int>> differing;
  for (const TOracleRow& row : rows) {
    if (row.Refused) {
      TCTab t;
      if (!t.ReadFromSMILES(row.Smiles)) ++refusedByBoth;
      continue;
    }
    for (int way = 0; way < 3; ++way) {
      const std::string& text = way == 0 ? row.Smiles : row.Aromatic;
      TSMILESOptions options;
      options.KeepAromatic = way == 2;
      TCTab t;
      TSMILESReport r;
      const bool ok = t.ReadFromSMILES(text, r, options);
      if (ok && HeavyAtoms(t) == row.Heavy && TotalHydrogens(t) == row.Hydrogens) {
        ++agree[way];
        continue;
      }
      differing.emplace_back(row.Record, way);
      if (explained.count({row.Record, way}) == 0)
        ADD_FAILURE() << "record " << row.Record << " way " << way << " " << text << ": "
                      << (ok ? "" : SMILESFailureText(r)) << " heavy " << HeavyAtoms(t) << "/"
                      << row.Heavy << " H " << TotalHydrogens(t) << "/" << row.Hydrogens << " "
                      << row.Formula;
    }
  }
  for (const auto& e : explained)
    EXPECT_NE(std::find(differing.begin(), differing.end(), e.first), differing.end())
        << "record " << e.first.first << " agrees now: " << e.second;
  std::printf(
      "SMILES agreement with RDKit over %zu records: %d as written, %d aromatic kekulized, %d "
      "aromatic kept; %d refused by both\n",
      rows.size(), agree[0], agree[1], agree[2], refusedByBoth);
}

}  // namespace
