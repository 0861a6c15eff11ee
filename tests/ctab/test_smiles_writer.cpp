// Canonical SMILES: the text for small molecules where every character
// matters, one text whatever the numbering of the atoms, and the canonical
// order that compares tables up to numbering.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "Ixo_cstruct.h"
#include "corpus_tables.h"
#include "smiles_fixtures.h"

namespace {

using ixochem_test::BuildTable;
using ixochem_test::CompareUpToNumbering;
using ixochem_test::CorpusTables;
using ixochem_test::ShuffleTable;

struct TCase {
  const char* What;
  const char* Atoms;
  const char* Bonds;
  const char* Smiles;
};

// Molecules built through the table, with the text expected. The hydrogens
// are those the table counts (NrHAtoms), explicit hydrogen atoms included.
const TCase kCases[] = {
    {"chain", "C C O", "1-2 2-3", "CCO"},
    {"charges in brackets", "C C O O-", "1-2 2=3 2-4", "CC([O-])=O"},
    {"nitro: both charges", "C N+ O O-", "1-2 2=3 2-4", "C[N+]([O-])=O"},
    {"lone ion takes its hydrogens", "N+", "", "[NH4+]"},
    {"multiple charge", "Fe+2", "", "[Fe+2]"},
    {"fragments, one per dot", "Na+ Cl-", "", "[Na+].[Cl-]"},
    {"isotope", "13C O", "1-2", "[13CH3]O"},
    {"nominal mass is no isotope", "12C O", "1-2", "CO"},
    {"mass 0 is no isotope", "C O", "1-2", "CO"},
    {"deuterium stays an atom", "C 2H", "1-2", "[2H]C"},
    {"plain hydrogen atoms fold into the count", "C H H H H", "1-2 1-3 1-4 1-5", "C"},
    {"hydrogen on a metal: bracket count", "Fe H H", "1-2 1-3", "[FeH2]"},
    {"hydrogen molecule", "H H", "1-2", "[H][H]"},
    {"proton and hydride", "H+ H-", "", "[H-].[H+]"},
    {"bridging hydrogens stay atoms", "B B H H H H H H", "1-3 1-4 2-5 2-6 1-7 2-7 1-8 2-8",
     "[H]1[BH2][H][BH2]1"},
    {"no element", "* C C", "1-2 2-3", "*CC"},
    {"no element with hydrogen", "* H", "1-2", "[*H]"},
    {"double and triple bonds", "C C C N", "1=2 2-3 3#4", "C=CC#N"},
    {"organic subset above the first valence", "C S O O O", "1-2 2=3 2=4 2-5", "CS(=O)(=O)O"},
    {"beyond every organic valence", "P- F F F F F F", "1-2 1-3 1-4 1-5 1-6 1-7",
     "F[P-](F)(F)(F)(F)F"},
    {"nitrogen of valence 5 needs no bracket", "C N C C C", "1-2 2-3 2-4 2=5", "C=N(C)(C)C"},
    {"uncharged nitrogen of four bonds", "C N C C C", "1-2 2-3 2-4 2-5", "C[N](C)(C)C"},
    {"ring", "C C C C C C", "1-2 2-3 3-4 4-5 5-6 6-1", "C1CCCCC1"},
    {"aromatic bonds lower case", "C C C C C C", "1:2 2:3 3:4 4:5 5:6 6:1", "c1ccccc1"},
    {"aromatic nitrogen", "C C C N C C", "1:2 2:3 3:4 4:5 5:6 6:1", "c1ccncc1"},
    {"pyrrole nitrogen with its hydrogen", "C C C C N H", "1:2 2:3 3:4 4:5 5:1 5-6", "c1cc[nH]c1"},
    {"single bond between aromatic atoms is written", "C C C C C C C C C C C C",
     "1:2 2:3 3:4 4:5 5:6 6:1 7:8 8:9 9:10 10:11 11:12 12:7 1-7", "c1ccc(cc1)-c1ccccc1"},
    // The table counts Charge + 4 - bonds hydrogens on a cation of carbon
    // (RDKit counts none); the string says what the table counts.
    {"carbocation as the table counts it", "C+ C C C", "1-2 1-3 1-4", "C[CH2+](C)C"},
    // An isocyanide drawn without charges: the table gives the nitrogen -1
    // hydrogen and the carbon 1, which cancel.
    {"isocyanide without charges", "C N C", "1-2 2#3", "[C]#[N]C"},
};

TEST(CanonicalSMILES, SmallMolecules) {
  for (const TCase& c : kCases) {
    ixo::TCTab t;
    BuildTable(t, c.Atoms, c.Bonds);
    EXPECT_EQ(t.CanonicalSMILES(), c.Smiles) << c.What;
    // No conversion applies to a table without aromatic bonds in Kekule
    // mode, nor to one without a ring double bond in the default mode.
    if (std::string(c.Bonds).find(':') == std::string::npos) {
      EXPECT_EQ(t.CanonicalSMILES(true), c.Smiles) << c.What;
    }
  }
}

TEST(CanonicalSMILES, EmptyTableGivesEmptyText) {
  ixo::TCTab t;
  EXPECT_EQ(t.CanonicalSMILES(), "");
  EXPECT_EQ(t.CanonicalSMILES(true), "");
}

// The complete graph on n atoms (n - 1 bonds each): every atom a symmetry
// image of every other, and ring numbers far beyond 9.
void Complete(ixo::TCTab& t, int n) {
  std::string atoms, bonds;
  for (int i = 1; i <= n; ++i) {
    atoms += "C ";
    for (int j = i + 1; j <= n; ++j) bonds += std::to_string(i) + "-" + std::to_string(j) + " ";
  }
  BuildTable(t, atoms, bonds);
}

TEST(CanonicalSMILES, RingNumbersBeyondNine) {
  // 45 ring bonds; a number closed at an atom is taken again only after it.
  ixo::TCTab t;
  Complete(t, 11);
  EXPECT_EQ(t.CanonicalSMILES(),
            "[C]123456789[C]%10%11%12%13%14%15%16%17[C]1%18%19%20%21%22%23%24[C]2%101%25%26%27%"
            "28%29[C]3%11%182%10%30%31%32[C]4%12%1913%11%18%33[C]5%13%20%25214%12[C]6%14%21%26%"
            "10325[C]7%15%22%27%30%1113[C]8%16%23%28%31%1842[C]9%17%24%29%32%33%1253");
}

// Symmetric graphs, where ties are broken again and again, and graphs whose
// atoms look alike to the refinement without being symmetry images of each
// other (rings of different sizes made of the same atoms).
TEST(CanonicalSMILES, OneTextForEveryNumberingOfSymmetricGraphs) {
  struct TGraph {
    const char* What;
    const char* Atoms;
    const char* Bonds;
  };
  const TGraph graphs[] = {
      {"cubane", "C C C C C C C C", "1-2 2-3 3-4 4-1 5-6 6-7 7-8 8-5 1-5 2-6 3-7 4-8"},
      {"Petersen graph", "C C C C C C C C C C",
       "1-2 2-3 3-4 4-5 5-1 1-6 2-7 3-8 4-9 5-10 6-8 8-10 10-7 7-9 9-6"},
      {"three rings apart", "C C C C C C C C C C C C",
       "1-2 2-3 3-1 4-5 5-6 6-4 7-8 8-9 9-10 10-11 11-12 12-7"},
      {"prism and cubane-like cage with a four-ring", "C C C C C C",
       "1-2 2-3 3-1 4-5 5-6 6-4 1-4 2-5 3-6"},
      {"triangular prism against K3,3", "C C C C C C C C C C C C",
       "1-2 2-3 3-1 4-5 5-6 6-4 1-4 2-5 3-6 7-10 7-11 7-12 8-10 8-11 8-12 9-10 9-11 9-12"},
  };
  std::mt19937 rng(42);
  for (const TGraph& g : graphs) {
    ixo::TCTab t, u;
    BuildTable(t, g.Atoms, g.Bonds);
    const std::string s = t.CanonicalSMILES();
    for (int k = 0; k < 50; ++k) {
      ShuffleTable(t, u, rng);
      ASSERT_EQ(u.CanonicalSMILES(), s) << g.What;
      ASSERT_EQ(CompareUpToNumbering(t, u), 0) << g.What;
    }
  }
  ixo::TCTab t, u;
  Complete(t, 11);
  const std::string s = t.CanonicalSMILES();
  for (int k = 0; k < 5; ++k) {
    ShuffleTable(t, u, rng);
    ASSERT_EQ(u.CanonicalSMILES(), s);
  }
}

// Every corpus molecule under 20 random numberings (bond lists shuffled as
// well) gives one text, in both modes, and compares equal to itself up to
// numbering.
TEST(CanonicalSMILESCorpus, OneTextForEveryNumbering) {
  std::mt19937 rng(2024);
  ixo::TCTab u;
  int checked = 0;
  for (const auto& tab : CorpusTables()) {
    const std::string s = tab->CanonicalSMILES(), k = tab->CanonicalSMILES(true);
    for (int r = 0; r < 20; ++r) {
      ShuffleTable(*tab, u, rng);
      ASSERT_EQ(u.CanonicalSMILES(), s) << tab->StrucName();
      ASSERT_EQ(u.CanonicalSMILES(true), k) << tab->StrucName();
      if (r < 2) {
        ASSERT_EQ(CompareUpToNumbering(*tab, u), 0) << tab->StrucName();
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 4000);
}

// Our reader takes our texts back: the Kekule text into the same table up to
// numbering, the aromatic one into a table with the same aromatic text.
TEST(CanonicalSMILESCorpus, TheReaderTakesTheTextsBack) {
  ixo::TCTab back;
  ixo::TSMILESReport report;
  for (const auto& tab : CorpusTables()) {
    const std::string k = tab->CanonicalSMILES(true), a = tab->CanonicalSMILES();
    ASSERT_TRUE(back.ReadFromSMILES(k, report)) << k << ": " << ixo::SMILESFailureText(report);
    ASSERT_EQ(CompareUpToNumbering(*tab, back), 0) << tab->StrucName() << " " << k;
    ASSERT_TRUE(back.ReadFromSMILES(a, report)) << a << ": " << ixo::SMILESFailureText(report);
    ASSERT_EQ(back.CanonicalSMILES(), a) << tab->StrucName();
  }
}

// Tables with aromatic bonds have several Kekule forms; the one written is
// chosen on the canonical numbering, not on the table's own.
TEST(CanonicalSMILESCorpus, OneKekuleTextForEveryNumberingOfAromaticTables) {
  std::mt19937 rng(7);
  ixo::TCTab a, u;
  int aromatic = 0;
  for (const auto& tab : CorpusTables()) {
    a.CopyFrom(*tab);
    if (a.Aromatize() == 0) continue;
    ++aromatic;
    const std::string k = a.CanonicalSMILES(true);
    for (int r = 0; r < 5; ++r) {
      ShuffleTable(a, u, rng);
      ASSERT_EQ(u.CanonicalSMILES(true), k) << tab->StrucName();
    }
  }
  EXPECT_GT(aromatic, 2000);
}

// The other direction: records that share a text are the same molecule, and
// records that are the same molecule share a text.
TEST(CanonicalSMILESCorpus, SameTextExactlyForSameMolecule) {
  std::map<std::string, const ixo::TCTab*> byText;
  for (const auto& tab : CorpusTables()) {
    const auto [it, fresh] = byText.emplace(tab->CanonicalSMILES(true), tab.get());
    if (!fresh) {
      EXPECT_EQ(CompareUpToNumbering(*it->second, *tab), 0) << tab->StrucName();
    }
  }
  // Canonical forms that agree belong to one text.
  std::map<std::string, std::string> formOf;
  for (const auto& [text, tab] : byText) {
    ixo::TCTab c;
    ixochem_test::CanonicalTable(*tab, c);
    std::string key;
    for (int i = 1; i <= c.NAtoms(); ++i) {
      const ixo::CTElem e = c.GetAtomEntries(i);
      key += std::to_string(e.AtNum) + "/" + std::to_string(e.AtWeight) + "/" +
             std::to_string(e.Charge) + ":";
      for (int k = 1; k <= ixo::MaxConnPerAtom; ++k)
        key += std::to_string(e.ConnTo[k]) + "," + std::to_string(e.TypConn[k]) + " ";
      key += ";";
    }
    const auto [it, fresh] = formOf.emplace(key, text);
    EXPECT_TRUE(fresh) << text << " and " << it->second;
  }
}

TEST(CanonicalOrder, TellsDifferentMoleculesApart) {
  ixo::TCTab a, b;
  BuildTable(a, "C C C O", "1-2 2-3 3-4");
  BuildTable(b, "C C C O", "1-2 2-3 2-4");  // isomer
  EXPECT_NE(CompareUpToNumbering(a, b), 0);
  BuildTable(b, "O C C C", "4-3 3-2 2-1");  // the same, numbered backwards
  EXPECT_EQ(CompareUpToNumbering(a, b), 0);
  BuildTable(b, "O C C C", "4-3 3=2 2-1");  // a bond type differs
  EXPECT_NE(CompareUpToNumbering(a, b), 0);
  BuildTable(b, "O- C C C", "4-3 3-2 2-1");  // a charge differs
  EXPECT_NE(CompareUpToNumbering(a, b), 0);
}

}  // namespace
