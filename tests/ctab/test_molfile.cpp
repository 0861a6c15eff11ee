// MDL molfile and connection table block readers, text-file and stream
// variants alike.
#include <cmath>
#include <cstdio>
#include <string>

#include "formats_fixtures.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// Each test runs twice: the parameter goes to ReadMolText, and the instance named "Stream" is the
// one where it is true.
class MolfileRead : public ::testing::TestWithParam<bool> {
 protected:
  bool Read(TCTab& tab, const std::string& text, bool block = false) {
    return ReadMolText(tab, text, GetParam(), block);
  }
};

INSTANTIATE_TEST_SUITE_P(FileAndStream, MolfileRead, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stream" : "File"; });

// Chloroethanol-like fixture: C-C-O plus a chlorine, one double bond.
std::string Fixture() {
  // Atom 1 carries mass difference -1, so its weight reads 11. Charge code 5 on atom 2 reads as -1
  // and code 3 on atom 3 as +1. The bond line "4 1" puts chlorine into atom 1's second slot.
  return MolHeader("Fixture") + CountsLine(4, 3) + AtomLine(0, 0, 0, "C", -1) +
         AtomLine(1.54, 0, 0, "C", 0, 5) + AtomLine(1.54, 0, 0, "O", 0, 3) +
         AtomLine(0, 0, 0, "Cl", 0, 0) + BondLine(1, 2, 1) + BondLine(2, 3, 2) + BondLine(4, 1, 1) +
         "M  END\n";
}

TEST_P(MolfileRead, LoadsAtomsBondsChargesNameAndFitsCoordinates) {
  TCTab tab;
  // A CAS number set beforehand shows that the read resets it to 0.
  tab.SetCASNr("50-00-0");
  int changes = 0;
  tab.SetOnChange([&](TObject*) { ++changes; });
  ASSERT_TRUE(Read(tab, Fixture()));
  // Loading the atoms and bonds writes fields without notifying, so the Clear at the start is the
  // only change heard.
  EXPECT_EQ(changes, 1);  // from Clear only
  EXPECT_EQ(tab.StrucName(), "Fixture");
  EXPECT_EQ(tab.BinCASNr(), 0);
  ASSERT_EQ(tab.NAtoms(), 4);
  const int atNum[] = {6, 6, 8, 17}, weight[] = {11, 12, 16, 35}, charge[] = {0, -1, 1, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(tab.GetAtNum(i), atNum[i - 1]) << i;
    EXPECT_EQ(tab.GetAtWeight(i), weight[i - 1]) << i;
    EXPECT_EQ(tab.GetCharge(i), charge[i - 1]) << i;
  }
  // Bond gives "partner:type" for an atom and slot; these are the slots every run must produce
  // from the fixture.
  EXPECT_EQ(Bond(tab, 1, 1), "2:1");
  EXPECT_EQ(Bond(tab, 1, 2), "4:1");
  EXPECT_EQ(Bond(tab, 2, 1), "3:2");
  EXPECT_EQ(Bond(tab, 2, 2), "1:1");
  EXPECT_EQ(Bond(tab, 3, 1), "2:2");
  // dx = 1.54, dy = 0: s = 800 / 1.54.
  EXPECT_EQ(tab.GetCoords(1, 1), 0.0f);
  // Atom 1 lies at the smallest x, and the fit moves it to 0, so only the scaled distance remains
  // on atom 2.
  EXPECT_EQ(tab.GetCoords(2, 1), 800.0f);
  EXPECT_EQ(tab.GetCoords(2, 2), 0.0f);
}

// The block readers start at the counts line, with no header. They clear the old name and stop
// before "M  END", which the caller then reads as the next line.
TEST_P(MolfileRead, BlockVariantLeavesNameEmptyAndPropertiesUnconsumed) {
  const std::string text = CountsLine(1, 0) + AtomLine(0, 0, 0, "N") + "M  END\nnext\n";
  TCTab tab;
  tab.SetStrucName("old");
  if (GetParam()) {
    TStringStream s(text);
    ASSERT_TRUE(tab.ReadFromMDLCTabStream(s));
    bool end = false;
    EXPECT_EQ(ReadLnStream(s, end, 0), "M  END");
  } else {
    TTextFile f;
    f.OpenText(text);
    ASSERT_TRUE(tab.ReadFromMDLCTabFile(f));
    EXPECT_EQ(f.ReadLn(), "M  END");
  }
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  EXPECT_EQ(tab.StrucName(), "");
  EXPECT_EQ(tab.GetAtNum(1), 7);
}

// 400 molfiles in one text, each carrying its charges in "M  CHG" lines only
// and a long properties block, so that most buffer refills happen while the
// reader looks ahead.
std::string ManyMolfiles() {
  std::string text;
  for (int k = 0; k < 400; ++k) {
    text += MolHeader("Mol " + std::to_string(k)) + CountsLine(2, 0) + AtomLine(0, 0, 0, "N") +
            AtomLine(k % 7, 1, 0, "O");
    for (int v = 0; v < 40; ++v)
      text += "V    1 a value line of the properties block, " + std::to_string(v) + "\n";
    // The charge of atom 2 alternates, 2 for odd k and 3 for even k. A reader that reuses the
    // previous molfile's charges then fails the check.
    text += std::string("M  CHG  2   1  -1   2") + (k % 2 ? "   2" : "   3") + "\nM  END\n";
  }
  return text;
}

// Reads the molfiles of ManyMolfiles one after the other; the caller skips
// each properties block itself, as the reader leaves it unconsumed.
void ReadManyMolfiles(TTextFile& f, const char* source) {
  // One table serves all 400 reads, so each read must reset whatever the previous molfile left.
  TCTab tab;
  for (int k = 0; k < 400; ++k) {
    ASSERT_TRUE(tab.ReadFromMDLMolFile(f)) << source << " " << k;
    EXPECT_EQ(CheckCTabInvariants(tab, true), "");
    EXPECT_EQ(tab.StrucName(), "Mol " + std::to_string(k)) << source;
    EXPECT_EQ(tab.GetCharge(1), -1) << source << " " << k;
    EXPECT_EQ(tab.GetCharge(2), k % 2 ? 2 : 3) << source << " " << k;
    std::string line;
    // Skips the rest of the properties block up to and including "M  END", or stops at end of
    // file.
    do f.ReadLn(line);
    while (line != "M  END" && !f.Eof());
  }
  // After the last molfile nothing may remain; a look-ahead that loses or repeats lines would show
  // here or in the names.
  EXPECT_TRUE(f.Eof()) << source;
}

TEST(MolfileSources, LookAheadReturnsOnAFileAPipeAndInMemory) {
  const std::string text = ManyMolfiles();
  // The same text is read from a file on disk, from memory and through a pipe, each with a fresh
  // TTextFile.
  const std::string path = ::testing::TempDir() + "ixochem_molfiles.mol";
  {
    TTextFile out;
    out.OpenWrite(path);
    out.Write(text);
    out.Close();
  }
  {
    TTextFile f;
    f.OpenRead(path);
    ReadManyMolfiles(f, "file");
  }
  {
    TTextFile f;
    f.OpenText(text);
    ReadManyMolfiles(f, "memory");
  }
  {
    // The same bytes through a real pipe, which cannot seek back.
    std::FILE* pipe = popen(("cat '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    {
      TTextFile f;
      // Opening the pipe through its descriptor path gives the reader a source that cannot seek
      // back.
      f.OpenRead("/dev/fd/" + std::to_string(fileno(pipe)));
      ReadManyMolfiles(f, "pipe");
    }
    // A zero status means cat ran to completion.
    EXPECT_EQ(pclose(pipe), 0);
  }
  std::remove(path.c_str());
}

// Counts of 0, 64 and -1 are refused at the counts line. The table loaded from the fixture keeps
// its name and four atoms, and no change is announced.
TEST_P(MolfileRead, RejectedAtomCountLeavesTableAndNameAlone) {
  for (int count : {0, 64, -1}) {
    TCTab tab;
    ASSERT_TRUE(Read(tab, Fixture()));
    int changes = 0;
    tab.SetOnChange([&](TObject*) { ++changes; });
    const std::string text = MolHeader("Other") + CountsLine(count, 0) + AtomLine(0, 0, 0, "C");
    EXPECT_FALSE(Read(tab, text)) << count;
    EXPECT_EQ(tab.StrucName(), "Fixture");
    EXPECT_EQ(tab.NAtoms(), 4);
    EXPECT_EQ(changes, 0);
  }
}

// "CL" is no symbol, so the atom gets number 0 and its weight is the mass difference alone. Codes
// 1, 3, 5 and 7 become +3, +1, -1 and -3, code 4 gives 0, and -1 and 9 are kept as they stand.
TEST_P(MolfileRead, SymbolsMassDifferencesAndChargeCodes) {
  struct Case {
    const char* sym;
    int massDiff, code;
    int atNum, weight, charge;
  } cases[] = {
      {"Cl", 0, 0, 17, 35, 0}, {"CL", 2, 0, 0, 2, 0},  {"C", -1, 4, 6, 11, 0},
      {"N", 0, 1, 7, 14, 3},   {"N", 0, 7, 7, 14, -3}, {"O", 0, -1, 8, 16, -1},
      {"O", 0, 9, 8, 16, 9},   {"", 0, 0, 0, 0, 0},    {"D", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TCTab tab;
    const std::string text =
        MolHeader("x") + CountsLine(1, 0) + AtomLine(0, 0, 0, c.sym, c.massDiff, c.code);
    ASSERT_TRUE(Read(tab, text)) << c.sym;
    EXPECT_EQ(tab.GetAtNum(1), c.atNum) << c.sym;
    EXPECT_EQ(tab.GetAtWeight(1), c.weight) << c.sym;
    EXPECT_EQ(tab.GetCharge(1), c.charge) << c.sym << " code " << c.code;
  }
}

// The expected slot text shows what each bond line leaves in atom 1's first slot. With types 5, 0
// and -1 the read fails, yet slot 1 still reads "2:1".
TEST_P(MolfileRead, BondLinesAreCheckedBeforeNarrowing) {
  struct Case {
    const char* what;
    std::string bond;
    bool result;
    const char* bond1;  // atom 1, slot 1 afterwards
  } cases[] = {
      {"query type 5", BondLine(1, 2, 5), false, "2:1"},
      {"type 0", BondLine(1, 2, 0), false, "2:1"},
      {"negative type", BondLine(1, 2, -1), false, "2:1"},
      {"aromatic", BondLine(1, 2, 4), true, "2:4"},
      {"atom 257 wraps to 1", "  2257  1  0\n", false, ""},
      {"atom above the count", BondLine(1, 4, 1), false, ""},
      {"atom 0", BondLine(0, 2, 1), true, ""},
      {"to itself", BondLine(1, 1, 1), true, ""},
  };
  for (const Case& c : cases) {
    TCTab tab;
    const std::string text = MolHeader("x") + CountsLine(3, 1) + AtomLine(0, 0, 0, "C") +
                             AtomLine(1, 0, 0, "C") + AtomLine(2, 0, 0, "C") + c.bond + "M  END\n";
    EXPECT_EQ(Read(tab, text), c.result) << c.what;
    EXPECT_EQ(Bond(tab, 1, 1), c.bond1) << c.what;
    EXPECT_EQ(tab.NAtoms(), 3) << c.what;
  }
}

// The second line names the same pair, so each atom keeps one slot and the read still succeeds.
TEST_P(MolfileRead, DuplicateBondKeepsOneEntryPerAtom) {
  TCTab tab;
  const std::string text = MolHeader("x") + CountsLine(2, 2) + AtomLine(0, 0, 0, "C") +
                           AtomLine(1, 0, 0, "C") + BondLine(1, 2, 1) + BondLine(2, 1, 2);
  EXPECT_TRUE(Read(tab, text));
  EXPECT_EQ(tab.GetNBonds(1), 1);
  EXPECT_EQ(tab.GetNBonds(2), 1);
}

// An atom has ten bond slots. A bond that fits on one side only is removed from the other, so no
// one-sided entry survives.
TEST_P(MolfileRead, BondBeyondTenPerAtomIsDroppedFromBothLists) {
  // Atom 1 bonded to atoms 2..13: the eleventh and twelfth bonds do not fit.
  std::string text = MolHeader("x") + CountsLine(13, 12);
  for (int i = 1; i <= 13; ++i) text += AtomLine(i, 0, 0, "C");
  for (int i = 2; i <= 13; ++i) text += BondLine(1, i, 1);
  TCTab tab;
  EXPECT_FALSE(Read(tab, text));
  EXPECT_EQ(tab.GetNBonds(1), 10);
  EXPECT_EQ(tab.GetNBonds(12), 0);
  EXPECT_EQ(tab.GetNBonds(13), 0);
  // The same with atom 1 second in each line: the one-sided entries of atoms
  // 12 and 13 cannot be completed.
  text = MolHeader("x") + CountsLine(13, 12);
  for (int i = 1; i <= 13; ++i) text += AtomLine(i, 0, 0, "C");
  for (int i = 2; i <= 13; ++i) text += BondLine(i, 1, 1);
  EXPECT_FALSE(Read(tab, text));
  EXPECT_EQ(tab.GetNBonds(1), 10);
  EXPECT_EQ(tab.GetNBonds(13), 0);
}

// A cut-off record fails but keeps the atoms and bonds already read, and their coordinates are
// still fitted.
TEST_P(MolfileRead, TruncatedRecordKeepsWhatWasReadAndFails) {
  const std::string head =
      MolHeader("x") + CountsLine(3, 2) + AtomLine(0, 0, 0, "C") + AtomLine(1.5, 0, 0, "O");
  TCTab tab;
  // Ends inside the atom block: two atoms with lines, no third.
  EXPECT_FALSE(Read(tab, head));
  EXPECT_EQ(tab.NAtoms(), 2);
  EXPECT_EQ(tab.GetCoords(2, 1), 800.0f);
  // Ends inside the bond block: the bond read is entered on both sides.
  const std::string cut = head + AtomLine(3, 0, 0, "C") + BondLine(2, 1, 2);
  EXPECT_FALSE(Read(tab, cut));
  EXPECT_EQ(tab.NAtoms(), 3);
  EXPECT_EQ(Bond(tab, 1, 1), "2:2");
  EXPECT_EQ(tab.GetCoords(3, 1), 800.0f);
  // Complete up to the last bond line, only "M  END" missing: a success.
  EXPECT_TRUE(Read(tab, cut + BondLine(2, 3, 1)));
  EXPECT_EQ(Bond(tab, 3, 1), "2:1");
  // A counts line and nothing else.
  EXPECT_FALSE(Read(tab, MolHeader("x") + CountsLine(2, 0)));
  // A counts line with no atom lines fails and leaves no atoms.
  EXPECT_EQ(tab.NAtoms(), 0);
}

// Worked cases follow. x spanning 10 and y spanning 1 share one factor of 600, so the shape is
// kept. In "clamped" x 100 reaches 32767, so 25 gives 8192 and 0.1 gives 33. In "z clamps" z 1000
// sets the limit, and x 1 becomes 33.
TEST_P(MolfileRead, CoordinateFit) {
  struct Case {
    const char* what;
    double x[3], y[3], z[3];
    float ex[3], ey[3], ez[3];
  } cases[] = {
      {"larger factor wins",
       {0, 10, 5},
       {0, 1, 0.5},
       {0, 0, 0},
       {0, 6000, 3000},
       {0, 600, 300},
       {0, 0, 0}},
      {"clamped", {0, 100, 25}, {0, 0.1, 0}, {0, 0, 0}, {0, 32767, 8192}, {0, 33, 0}, {0, 0, 0}},
      {"all equal", {5, 5, 5}, {3, 3, 3}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"z clamps", {0, 1, 0}, {0, 0, 0}, {0, 0, 1000}, {0, 32.767f, 0}, {0, 0, 0}, {0, 0, 32767}},
  };
  for (const Case& c : cases) {
    std::string text = MolHeader("x") + CountsLine(3, 0);
    for (int i = 0; i < 3; ++i) text += AtomLine(c.x[i], c.y[i], c.z[i], "C");
    TCTab tab;
    ASSERT_TRUE(Read(tab, text)) << c.what;
    for (int i = 0; i < 3; ++i) {
      // The reader stores whole numbers, so each expectation is rounded the same way before
      // comparing.
      EXPECT_EQ(tab.GetCoords(i + 1, 1), std::nearbyint(c.ex[i])) << c.what << " atom " << i + 1;
      EXPECT_EQ(tab.GetCoords(i + 1, 2), std::nearbyint(c.ey[i])) << c.what << " atom " << i + 1;
      EXPECT_EQ(tab.GetCoords(i + 1, 3), std::nearbyint(c.ez[i])) << c.what << " atom " << i + 1;
    }
  }
}

// Values that overflow a double, such as 1e999, subnormal values and huge spreads must still give
// whole coordinates within 0..32767.
TEST_P(MolfileRead, FitStaysWholeAndInRangeForExtremeCoordinates) {
  const char* lines[] = {
      "1e300     -1e300    0         C   0  0\n",
      "5e10      5e10      5e10      C   0  0\n",
      "6e10      5e10      5e10      C   0  0\n",
      "1e999     -1e999    1e-320    C   0  0\n",
  };
  // lines[2] is always the second atom, so it is left out of the first-atom choices.
  for (const char* first : {lines[0], lines[1], lines[3]}) {
    TCTab tab;
    const std::string text = MolHeader("x") + CountsLine(2, 0) + first + lines[2];
    ASSERT_TRUE(Read(tab, text)) << first;
    for (int i = 1; i <= 2; ++i)
      for (int d = 1; d <= 3; ++d) {
        const float v = tab.GetCoords(i, d);
        EXPECT_TRUE(v >= 0.0f && v <= 32767.0f && v == std::nearbyint(v)) << first << v;
      }
  }
  // A drawing lying wholly beyond 1e10 is still moved to 0.
  TCTab tab;
  ASSERT_TRUE(Read(tab, MolHeader("x") + CountsLine(2, 0) + lines[1] + lines[2]));
  // The two atoms differ by 1e10 in x only. x maps to 0 and 800, and y, which is equal on both,
  // maps to 0.
  EXPECT_EQ(tab.GetCoords(1, 1), 0.0f);
  EXPECT_EQ(tab.GetCoords(2, 1), 800.0f);
  EXPECT_EQ(tab.GetCoords(1, 2), 0.0f);
}

// Atom 1 carries charge code 3, giving +1, and atom 2 carries code 5, giving -1. The cases show
// which property lines change these charges and weights.
TEST_P(MolfileRead, ChargeAndIsotopeLinesOfThePropertiesBlock) {
  const std::string atoms = MolHeader("x") + CountsLine(3, 0) + AtomLine(0, 0, 0, "N", 0, 3) +
                            AtomLine(1, 0, 0, "C", 0, 5) + AtomLine(2, 0, 0, "O");
  struct Case {
    const char* what;
    std::string props;
    int charge[3], weight[3];
  } cases[] = {
      {"no property lines", "M  END\n", {1, -1, 0}, {14, 12, 16}},
      {"charge lines supersede codes", "M  CHG  1   3  -1\nM  END\n", {0, 0, -1}, {14, 12, 16}},
      {"two charge lines",
       "M  CHG  1   1  15\nM  CHG  2   2 -15   3   2\nM  END\n",
       {15, -15, 2},
       {14, 12, 16}},
      {"isotopes absolute", "M  ISO  2   2  13   1  15\nM  END\n", {1, -1, 0}, {15, 13, 16}},
      {"atom out of range",
       "M  CHG  2   1   1   4   1\nM  ISO  1   0  13\nM  END\n",
       {1, -1, 0},
       {14, 12, 16}},
      {"value out of range",
       "M  CHG  1   1  16\nM  ISO  1   1 256\nM  END\n",
       {1, -1, 0},
       {14, 12, 16}},
      {"after M  END", "M  END\nM  CHG  1   1   2\n", {1, -1, 0}, {14, 12, 16}},
      {"past other lines",
       "M  RAD  1   1   2\nA    1\nM  CHG  1\nM  CHG  1   1   2\nM  END\n",
       {2, 0, 0},
       {14, 12, 16}},
  };
  // A charge line sets every atom's charge, so codes on atoms it does not name go to 0. An isotope
  // line gives absolute weights. A line with any atom or value out of range is dropped whole.
  // Lines after "M  END" are not read, while other property lines are stepped over.
  for (const Case& c : cases) {
    TCTab tab;
    ASSERT_TRUE(Read(tab, atoms + c.props)) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tab.GetCharge(i + 1), c.charge[i]) << c.what << " atom " << i + 1;
      EXPECT_EQ(tab.GetAtWeight(i + 1), c.weight[i]) << c.what << " atom " << i + 1;
    }
  }
}

TEST_P(MolfileRead, CrLfAndCrLineEndsReadLikeLf) {
  TCTab lf;
  ASSERT_TRUE(Read(lf, Fixture()));
  // Each ending replaces every "\n" of the fixture. The read must then equal the LF read by
  // CompareWith, and eol[1] is non-zero only for "\r\n".
  for (const char* eol : {"\r\n", "\r"}) {
    std::string text;
    for (char c : Fixture()) {
      if (c == '\n')
        text += eol;
      else
        text += c;
    }
    TCTab other;
    EXPECT_TRUE(Read(other, text));
    EXPECT_EQ(other.CompareWith(lf), 0) << (eol[1] ? "CRLF" : "CR");
  }
}

}  // namespace
