// Writers and round trips through the readers; structure comparison.
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formats_fixtures.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// Thirty-one atoms in a zigzag chain, charges -15..+15, a few isotopes, a
// ring closure, all bond types.
std::string ChargedChain() {
  // Thirty chain bonds plus the closure 1-6 make the 31 bonds the counts line announces.
  std::string text = MolHeader("Charged chain") + CountsLine(31, 31);
  std::string props;
  for (int i = 1; i <= 31; ++i) {
    // Multiples of 3 become N, then multiples of 5 become O, the rest C; e.g. atom 15 is N, atom
    // 10 is O, atom 7 is C.
    const char* sym = i % 3 == 0 ? "N" : i % 5 == 0 ? "O" : "C";
    // x grows by 0.866 per atom while y alternates between 0 and 0.5, giving the zigzag.
    text += AtomLine(i * 0.866, (i % 2) * 0.5, 0, sym);
  }
  // The type cycles through all four values: i = 1 gives 2, i = 2 gives 3, i = 3 gives 4, i = 4
  // gives 1.
  for (int i = 1; i < 31; ++i) text += BondLine(i, i + 1, 1 + i % 4);
  text += BondLine(1, 6, 1);
  // Each charge line carries at most eight entries, so lines start at atoms 1, 9, 17 and 25; the
  // last holds 31 - 25 + 1 = 7.
  for (int first = 1; first <= 31; first += 8) {
    const int count = 31 - first + 1 < 8 ? 31 - first + 1 : 8;
    char buf[32];
    std::snprintf(buf, sizeof buf, "M  CHG%3d", count);
    props += buf;
    for (int i = first; i < first + count; ++i) {
      // Charge is i - 16: atom 1 gets -15, atom 16 gets 0, atom 31 gets +15.
      std::snprintf(buf, sizeof buf, " %3d %3d", i, i - 16);
      props += buf;
    }
    props += "\n";
  }
  // The isotope line gives atoms 1, 2 and 3 the masses 13, 14 and 15, which the round trip test
  // checks on atom 3.
  return text + props + "M  ISO  3   1  13   2  14   3  15\nM  END\n";
}

TEST(Writers, MolfileRoundTripKeepsEveryField) {
  // Reading and writing are both done once through text files and once through streams.
  for (bool stream : {false, true}) {
    TCTab first;
    ASSERT_TRUE(ReadMolText(first, ChargedChain(), stream));
    ASSERT_EQ(first.GetCharge(1), -15);
    ASSERT_EQ(first.GetCharge(31), 15);
    ASSERT_EQ(first.GetAtWeight(3), 15);
    std::string written;
    if (stream) {
      TStringStream s;
      first.WriteToMDLMolStream(s, "JD", "ixochem", 4711, "round trip");
      written = s.DataString();
    } else {
      TTextFile f;
      f.OpenWriteText();
      first.WriteToMDLMolFile(f, "JD", "ixochem", 4711, "round trip");
      written = f.Text();
    }
    TCTab second;
    EXPECT_TRUE(ReadMolText(second, written, stream));
    // CompareWith returns 0 when no field differs, so any lost charge, isotope or bond shows up as
    // a nonzero flag set.
    EXPECT_EQ(second.CompareWith(first), 0) << written;
  }
}

TEST(Writers, BlockRoundTrip) {
  TCTab first;
  ASSERT_TRUE(ReadMolText(first, ChargedChain(), false));
  // The name is cleared because the block is read back without one; otherwise CompareWith would
  // report the name flag.
  first.SetStrucName("");
  TTextFile f;
  f.OpenWriteText();
  first.WriteToMDLCTabFile(f);
  TCTab second;
  EXPECT_TRUE(ReadMolText(second, f.Text(), false, true));
  EXPECT_EQ(second.CompareWith(first), 0);
  TStringStream s;
  first.WriteToMDLCTabStream(s);
  // The stream writer must produce exactly the bytes of the file writer.
  EXPECT_EQ(s.DataString(), f.Text());
}

TEST(Writers, MolfileLayout) {
  TCTab tab;
  // Atom 2 carries a mass difference of 1 and atom 4 a charge code of 5; the writer turns them
  // into the isotope 13 and the charge -1 lines checked below.
  const std::string text = MolHeader("Acetate") + CountsLine(4, 3) + AtomLine(0, 0, 0, "C") +
                           AtomLine(1, 0, 0, "C", 1) + AtomLine(2, 0.5, 0, "O") +
                           AtomLine(2, -0.5, 0, "O", 0, 5) + BondLine(1, 2, 1) + BondLine(2, 3, 2) +
                           BondLine(2, 4, 1) + "M  END\n";
  ASSERT_TRUE(ReadMolText(tab, text, false));
  TTextFile f;
  f.OpenWriteText();
  tab.WriteToMDLMolFile(f, "JDoe", "ixochem-host", 123, "a comment");
  const std::string out = f.Text();
  std::vector<std::string> lines;
  // Splits the output on newlines, each line kept without its newline.
  for (std::size_t p = 0, q; p < out.size(); p = q + 1) {
    q = out.find('\n', p);
    lines.push_back(out.substr(p, q - p));
  }
  // Three header lines, the counts line, four atoms, three bonds, the charge line, the isotope
  // line and "M  END".
  ASSERT_EQ(lines.size(), 14u) << out;
  EXPECT_EQ(lines[0], "Acetate");
  // The initials take two columns, so "JDoe" is cut to "JD", and the program name follows at once;
  // the dimension code sits at column 20 and the number right-aligned in columns 46 to 51.
  EXPECT_EQ(lines[1].substr(0, 10), "JDixochem-");
  EXPECT_EQ(lines[1].substr(20, 2), "2D");
  EXPECT_EQ(lines[1].substr(46, 6), "   123");
  EXPECT_EQ(lines[2], "a comment");
  EXPECT_EQ(lines[3].substr(0, 6), "  4  3");
  EXPECT_EQ(lines[3].substr(33), " V2000");
  EXPECT_EQ(lines[5].substr(0, 39), "  600.0000  300.0000    0.0000 C   1  0");
  // The charge code of atom 4 is still written in its atom line, next to the "M  CHG" entry.
  EXPECT_EQ(lines[7].substr(30, 9), " O   0  5");
  EXPECT_EQ(lines[9].substr(0, 9), "  2  3  2");
  EXPECT_EQ(lines[11], "M  CHG  1   4  -1");
  EXPECT_EQ(lines[12], "M  ISO  1   2  13");
  EXPECT_EQ(lines[13], "M  END");
}

TEST(Writers, DrawingTooLargeForTheColumnsShrinksAsAWhole) {
  // A coordinate the ten columns cannot hold makes the writer shrink the
  // whole drawing about its centre, so its shape survives; the reader then
  // fits it to 800 wide or 600 high. A coordinate that is no number is
  // written as 0 and takes no part in the fit.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<std::array<float, 2>> in;
    std::vector<std::array<float, 2>> back;  // after the reader's fit
  } cases[] = {
      {"wide on both sides", {{-20000, 0}, {0, 0}, {20000, 0}}, {{0, 0}, {400, 0}, {800, 0}}},
      {"x limits, y follows",
       {{-20000, 0}, {20000, 0}, {0, 30000}},
       {{0, 0}, {800, 0}, {400, 600}}},
      {"centre beyond the columns",
       {{300000, 5}, {300100, 5}, {300200, 5}},
       {{0, 0}, {400, 0}, {800, 0}}},
      {"no numbers among them",
       {{-20000, nan}, {nan, 0}, {20000, 0}, {inf, -inf}},
       {{0, 0}, {400, 0}, {800, 0}, {400, 0}}},
      {"fits: written as it is", {{-9000, 0}, {90000, 0}}, {{0, 0}, {800, 0}}},
  };
  for (const Case& c : cases) {
    TCTab tab;
    for (const auto& xy : c.in) {
      // Only the element and x, y are set; the atoms have no bonds, so only coordinates matter to
      // the fit.
      CTElem e;
      e.AtNum = 6;
      e.Coords[1] = xy[0];
      e.Coords[2] = xy[1];
      ASSERT_TRUE(tab.AddAtom(e));
    }
    TTextFile f;
    f.OpenWriteText();
    tab.WriteToMDLCTabFile(f);
    TCTab back;
    ASSERT_TRUE(ReadMolText(back, f.Text(), false, true)) << c.what << "\n" << f.Text();
    for (std::size_t i = 0; i < c.back.size(); ++i) {
      const int a = static_cast<int>(i) + 1;
      // Exact float equality is used because every expected coordinate after the fit is a whole
      // number.
      EXPECT_EQ(back.GetCoords(a, 1), c.back[i][0]) << c.what << ", atom " << a << "\n" << f.Text();
      EXPECT_EQ(back.GetCoords(a, 2), c.back[i][1]) << c.what << ", atom " << a << "\n" << f.Text();
    }
  }
}

TEST(Writers, ChargeBeyondTheFormatCostsNoOtherCharge) {
  // The charge lines hold -15..+15 only; a reader drops a line with a value
  // outside, and with it every charge the line carries.
  TCTab tab;
  ASSERT_TRUE(ReadMolText(tab,
                          MolHeader("x") + CountsLine(3, 0) + AtomLine(0, 0, 0, "C") +
                              AtomLine(1, 0, 0, "N") + AtomLine(2, 0, 0, "O"),
                          false));
  // Charges 20 and -100 lie outside -15..15, while -5 fits.
  tab.SetCharge(1, 20);
  tab.SetCharge(2, -5);
  tab.SetCharge(3, -100);
  TTextFile f;
  f.OpenWriteText();
  tab.WriteToMDLCTabFile(f);
  // The writer must put atom 2's charge on a line of its own, so a reader's dropping the
  // out-of-range values cannot take -5 with them.
  EXPECT_NE(f.Text().find("M  CHG  1   2  -5\n"), std::string::npos) << f.Text();
  TCTab back;
  EXPECT_TRUE(ReadMolText(back, f.Text(), false, true));
  EXPECT_EQ(back.GetCharge(2), -5);
}

TEST(Writers, NaturalMassAbove255IsNoIsotope) {
  // The mass number is held in 8 bits, so fermium of natural composition
  // holds 257 - 256; that is no isotope and needs no "M  ISO" line.
  TCTab tab;
  ASSERT_TRUE(ReadMolText(tab, MolHeader("x") + CountsLine(1, 0) + AtomLine(0, 0, 0, "Fm"), false));
  tab.SetStrucName("");  // the block readers leave the name empty
  TTextFile f;
  f.OpenWriteText();
  tab.WriteToMDLCTabFile(f);
  EXPECT_EQ(f.Text().find("M  ISO"), std::string::npos) << f.Text();
  // The mass difference field is written as 0.
  EXPECT_NE(f.Text().find(" Fm  0  0"), std::string::npos) << f.Text();
  TCTab back;
  EXPECT_TRUE(ReadMolText(back, f.Text(), false, true));
  EXPECT_EQ(back.CompareWith(tab), 0);
}

TEST(Writers, ClearTextRoundTripIsBitForBit) {
  TCTab first;
  // The coordinates are picked so that no short decimal holds them exactly (0.1, -1234.567, 3e-7,
  // 1/3), so only a bit-exact text restores them.
  CTElem a;
  a.AtNum = 6;
  a.AtWeight = 13;
  a.Attrib = 0x28;
  a.Charge = -2;
  a.Coords[1] = 0.1f;
  a.Coords[2] = -1234.567f;
  a.Coords[3] = 3.0e-7f;
  // Atoms 1 and 2 list each other with type 4, so the symmetric invariant check can pass.
  a.ConnTo[1] = 2;
  a.TypConn[1] = 4;
  ASSERT_TRUE(first.AddAtom(a));
  CTElem b;
  b.AtNum = 8;
  b.AtWeight = 16;
  b.Coords[1] = 1.0f / 3.0f;
  b.ConnTo[1] = 1;
  b.TypConn[1] = 4;
  ASSERT_TRUE(first.AddAtom(b));
  // The newline in the name comes back as a space, as checked after reading.
  first.SetStrucName("Carbon\nmonoxide");
  TTextFile f;
  f.OpenWriteText();
  first.WriteToClearTextFile(f);
  TTextFile in;
  // Text before the record must be skipped by the reader.
  in.OpenText("Leading text\n" + f.Text());
  TCTab second;
  EXPECT_TRUE(second.ReadFromClearTextFile(in)) << f.Text();
  EXPECT_EQ(CheckCTabInvariants(second, true), "");
  EXPECT_EQ(second.StrucName(), "Carbon monoxide");
  // Restoring the original name keeps the name flag out of the comparison that follows.
  second.SetStrucName(first.StrucName());
  EXPECT_EQ(second.CompareWith(first), 0) << f.Text();
  // An empty table without a name comes back too.
  TCTab empty, again;
  f.OpenWriteText();
  empty.WriteToClearTextFile(f);
  in.OpenText(f.Text());
  EXPECT_TRUE(again.ReadFromClearTextFile(in));
}

TEST(Writers, MolConnXRecord) {
  TCTab tab;
  const std::string text = MolHeader("Methanol") + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") +
                           AtomLine(1, 0, 0, "O") + BondLine(1, 2, 1);
  ASSERT_TRUE(ReadMolText(tab, text, false));
  TTextFile f;
  f.OpenWriteText();
  tab.WriteToMolConnXFile(17, f);
  // Header holds the record number, atom count, bond count and name; each atom line holds index,
  // symbol, number of partners, then partner and bond type.
  EXPECT_EQ(f.Text(), "17 2 1 Methanol\n1 C 1 2 1\n2 O 1 1 1\n");
}

TEST(Compare, DifferenceFlags) {
  TCTab base;
  ASSERT_TRUE(ReadMolText(base, ChargedChain(), false));
  struct Case {
    const char* what;
    void (*change)(TCTab&);
    // The flag values come from the cases: 0x0001 atom count, 0x0002 name, 0x0004 units, 0x0008
    // CAS number, 0x0200 x, 0x0800 z, 0x2000 bond type.
    std::uint16_t flags;
  } cases[] = {
      {"nothing", [](TCTab&) {}, 0},
      {"name case", [](TCTab& t) { t.SetStrucName("CHARGED CHAIN"); }, 0},
      {"name", [](TCTab& t) { t.SetStrucName("Other"); }, 0x0002},
      {"units", [](TCTab& t) { t.SetCoordUnits(cuAngstrom); }, 0x0004},
      {"CAS", [](TCTab& t) { t.SetBinCASNr(50000); }, 0x0008},
      {"x only", [](TCTab& t) { t.SetCoords(5, 1, 12345.0f); }, 0x0200},
      {"z only", [](TCTab& t) { t.SetCoords(5, 3, 1.0f); }, 0x0800},
      {"display word",
       [](TCTab& t) {
         // Changing only the display word gives no flag, so CompareWith does not look at it.
         CTElem e = t.GetAtomEntries(2);
         e.AtDispAtb = 0x00FF;
         t.SetAtomEntries(2, e);
       },
       0},
      {"flag and attrib",
       [](TCTab& t) {
         // Flag and attribute together give 0x00C0; the case does not separate the two bits.
         t.SetAtFlag(1, 1);
         t.SetAttrib(1, 8);
       },
       0x00C0},
      {"charge and weight",
       [](TCTab& t) {
         // Atom 3 starts with charge -13 and mass 15, so both fields change, giving 0x0120.
         t.SetCharge(3, 0);
         t.SetAtWeight(3, 14);
       },
       0x0120},
      {"bond type", [](TCTab& t) { t.MakeConnection(1, 2, 3); }, 0x2000},
      {"one atom more", [](TCTab& t) { t.AddAtom(CTElem{}); }, 0x0001},
      {"one atom less", [](TCTab& t) { t.DeleteAtom(31); },
       0x3001 | 0x0010 | 0x0100 | 0x0200 | 0x0400 | 0x0020},
  };
  for (const Case& c : cases) {
    TCTab other;
    ASSERT_TRUE(ReadMolText(other, ChargedChain(), false));
    c.change(other);
    // Each expected mask must be the same whichever table does the comparing.
    EXPECT_EQ(other.CompareWith(base), c.flags) << c.what;
    EXPECT_EQ(base.CompareWith(other), c.flags) << c.what;
  }
}

TEST(Compare, SumForContained) {
  // Builds a table of unbonded atoms from element numbers, owned by the returned pointer.
  auto make = [](std::initializer_list<int> atNums) {
    auto* t = new TCTab;
    for (int z : atNums) {
      CTElem e;
      e.AtNum = static_cast<std::uint8_t>(z);
      t->AddAtom(e);
    }
    return std::unique_ptr<TCTab>(t);
  };
  const auto benzene = make({6, 6, 6, 6, 6, 6});
  const auto phenol = make({6, 6, 6, 6, 6, 6, 8});
  const auto carbons = make({6, 6, 6, 6, 6, 6});
  const auto empty = make({});
  const auto twoN = make({7, 7});
  const auto oneNoElement = make({0, 7});
  const auto threeC = make({6, 6, 6});
  // The receiver must hold at least as many atoms of each element as the argument: benzene lacks
  // phenol's oxygen, three carbons fall short of six.
  EXPECT_TRUE(benzene->SumForContained(*carbons));
  EXPECT_FALSE(benzene->SumForContained(*phenol));
  EXPECT_TRUE(phenol->SumForContained(*benzene));
  EXPECT_FALSE(threeC->SumForContained(*benzene));
  EXPECT_TRUE(empty->SumForContained(*empty));
  EXPECT_TRUE(benzene->SumForContained(*empty));
  EXPECT_TRUE(benzene->SumForContained(*benzene));
  // The atom without an element shares its free pair with the next element.
  EXPECT_TRUE(oneNoElement->SumForContained(*twoN));
  EXPECT_FALSE(twoN->SumForContained(*oneNoElement));
  // Thirty elements are counted; a thirty-first, met last, is not.
  TCTab many, fewer;
  for (int z = 1; z <= 30; ++z) many.AddAtom(CTElem{static_cast<std::uint8_t>(z)});
  // With a single hydrogen the uncounted element 31 does not prevent containment; a second
  // hydrogen exceeds the one in `many`.
  for (std::uint8_t z : {1, 2, 31}) fewer.AddAtom(CTElem{z});
  EXPECT_TRUE(many.SumForContained(fewer));
  fewer.AddAtom(CTElem{1});  // a second hydrogen is counted
  EXPECT_FALSE(many.SumForContained(fewer));
}

}  // namespace
