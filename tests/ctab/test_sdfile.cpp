// SD file reader: records, data items, CAS numbers, separators, errors.
#include <cstring>
#include <regex>
#include <string>

#include "ctab_lexing.h"
#include "formats_fixtures.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// A two-atom record (C=O) with the given name and data part.
std::string Record(const std::string& name, const std::string& data,
                   const std::string& props = "M  END\n") {
  // The props argument sits between the bond block and the data part, so a test can place charge
  // or isotope lines there; the default just closes the block. Every record ends with its own
  // separator line, so records joined into one text are read one after another from a single file.
  return MolHeader(name) + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") + AtomLine(1.2, 0, 0, "O") +
         BondLine(1, 2, 2) + props + data + "$$$$\n";
}

// One file, table and item list are shared across successive reads, so each Read continues where
// the last record ended and overwrites the table and items.
struct SDReader {
  TTextFile File;
  TCTab Tab;
  TProps Props;
  explicit SDReader(const std::string& text) { File.OpenText(text); }
  // The invariant check runs after every read that returns, whether it reported success or
  // failure, so a partial or rejected record must still leave a consistent table; a read that
  // throws skips the check.
  bool Read() {
    const bool ok = Tab.ReadFromMDLSDFile(File, Props);
    EXPECT_EQ(CheckCTabInvariants(Tab, true), "");
    return ok;
  }
  // Entries with an empty ID are left out, and each value is formatted with FormatReal to six
  // places: an item MELTP holding 120.5 appears as "MELTP=120.5;".
  std::string Items() const {
    std::string s;
    for (const TPropRec& p : Props)
      if (!p.ID.empty()) s += p.ID + "=" + FormatReal(p.Par, 6) + ";";
    return s;
  }
};

// The second record carries no CAS item, and its expected CAS number of 0 shows that the number
// from the first record is not carried over.
TEST(SDFile, ReadsRecordsOneByOneWithTheirItemsAndCAS) {
  SDReader sd(
      Record("Formaldehyde", "> <MELTP>\n120.5\n\n> <BOILP>\n300 K\n\n> <CAS_RN>\n50-00-0\n\n") +
      Record("Second", "> <DENSI>\n0.8\n\n"));
  ASSERT_TRUE(sd.Read());
  EXPECT_EQ(sd.Tab.StrucName(), "Formaldehyde");
  EXPECT_EQ(sd.Tab.NAtoms(), 2);
  EXPECT_EQ(Bond(sd.Tab, 1, 1), "2:2");
  // The O atom, written at x 1.2 beside the C at 0, comes back as 800 after the reader fits the
  // coordinates.
  EXPECT_EQ(sd.Tab.GetCoords(2, 1), 800.0f);
  // 50-00-0 passes the CAS check digit: the other digits weighted from the right, 0·1+0·2+0·3+5·4
  // = 20, end in 0.
  EXPECT_EQ(sd.Tab.BinCASNr(), 50000);
  // "300 K" is kept as 300, so a number followed by a word is read; the CAS item does not appear
  // among the items.
  EXPECT_EQ(sd.Items(), "MELTP=120.5;BOILP=300;");
  ASSERT_TRUE(sd.Read());
  EXPECT_EQ(sd.Tab.StrucName(), "Second");
  EXPECT_EQ(sd.Tab.BinCASNr(), 0);
  EXPECT_EQ(sd.Items(), "DENSI=0.8;");
  EXPECT_TRUE(sd.File.Eof());
  EXPECT_FALSE(sd.Read());
}

// An item is kept only when its tag matches exactly, in upper case, and its first value line is a
// number. CAS tags feed BinCASNr and are not items. A failed check digit leaves the number at 0.
TEST(SDFile, DataHeadersAndValues) {
  struct Case {
    const char* what;
    std::string data;
    const char* items;
    int cas;
  } cases[] = {
      {"numbered header", ">  <CAS_RN>  (1)\n50-00-0\n\n>  <MELTP>  (1)\n-5\n\n", "MELTP=-5;",
       50000},
      {"other CAS tag", "> <CASREGNR>\n50-00-0\n\n", "", 50000},
      {"wrong check digit", "> <CAS_RN>\n50-00-1\n\n", "", 0},
      {"lower-case tag", "> <meltp>\n10\n\n> <BOILP>\n20\n\n", "BOILP=20;", 0},
      {"tag with more after it", "> <MELTPX>\n10\n\n", "", 0},
      {"not a number", "> <MELTP>\nn/a\n\n> <MELTP>\n120-122\n\n> <BOILP>\n7\n\n", "BOILP=7;", 0},
      {"blank value line", "> <MELTP>\n\n> <BOILP>\n7\n\n", "BOILP=7;", 0},
      {"header without value", "> <MELTP>\n> <BOILP>\n7\n\n", "BOILP=7;", 0},
      {"same tag twice", "> <POLAR>\n1\n\n> <POLAR>\n2\n\n", "POLAR=1;POLAR=2;", 0},
      {"unknown item", "> <SMILES>\nC=O\n\n", "", 0},
  };
  // A fresh reader for each case; reaching Eof after one read shows that the whole data part, up
  // to the separator, was consumed.
  for (const Case& c : cases) {
    SDReader sd(Record("x", c.data));
    EXPECT_TRUE(sd.Read()) << c.what;
    EXPECT_EQ(sd.Items(), c.items) << c.what;
    EXPECT_EQ(sd.Tab.BinCASNr(), c.cas) << c.what;
    EXPECT_TRUE(sd.File.Eof()) << c.what;
  }
}

TEST(SDFile, MoreThanTwentyItemsKeepsTheFirstTwenty) {
  std::string data;
  for (int i = 1; i <= 22; ++i) data += "> <RETIX>\n" + std::to_string(i) + "\n\n";
  SDReader sd(Record("x", data));
  EXPECT_TRUE(sd.Read());
  // The twentieth item written has the value 20 and is expected at index 20.
  EXPECT_EQ(sd.Props[20].ID, "RETIX");
  EXPECT_EQ(sd.Props[20].Par, 20.0);
}

TEST(SDFile, SeparatorAmongTheFirstLinesEndsAnEmptyRecord) {
  // A bare separator, a name line followed by the separator, and a name with blank lines and a
  // separator carrying trailing blanks each form an empty record.
  for (const char* empty : {"$$$$\n", "name\n$$$$\n", "name\n\n\n$$$$  \n"}) {
    SDReader sd(Record("First", "") + empty + Record("Next", ""));
    ASSERT_TRUE(sd.Read());
    int changes = 0;
    // The handler is attached only after the first record, so it counts only what the empty record
    // triggers: one notification, while the name and atoms of "First" stay.
    sd.Tab.SetOnChange([&](TObject*) { ++changes; });
    EXPECT_FALSE(sd.Read()) << empty;
    EXPECT_EQ(sd.Tab.StrucName(), "First");
    EXPECT_EQ(sd.Tab.NAtoms(), 2);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(sd.Read()) << empty;
    EXPECT_EQ(sd.Tab.StrucName(), "Next");
  }
}

TEST(SDFile, RejectedAtomCountKeepsTheOldMoleculeAndConsumesTheRecord) {
  const std::string rejected = MolHeader("Empty") + CountsLine(0, 0) +
                               "M  CHG  1   1   2\nM  END\n> <CAS_RN>\n50-00-0\n\n"
                               "> <MELTP>\n12\n\n$$$$\n";
  SDReader sd(Record("Old", "") + rejected + Record("Next", ""));
  ASSERT_TRUE(sd.Read());
  // The counts line gives zero atoms, so the read fails. The CAS number and charge in that record
  // must not reach the molecule still held from "Old".
  EXPECT_FALSE(sd.Read());
  EXPECT_EQ(sd.Tab.StrucName(), "Old");
  EXPECT_EQ(sd.Tab.BinCASNr(), 0);     // no CAS number given to the old molecule
  EXPECT_EQ(sd.Tab.GetCharge(1), 0);   // nor its charges
  EXPECT_EQ(sd.Items(), "MELTP=12;");  // the items are still returned
  ASSERT_TRUE(sd.Read());
  EXPECT_EQ(sd.Tab.StrucName(), "Next");
}

// The line numbers in the messages count from the start of the text. The bad atom line follows the
// header, the counts line and one atom line, and the bad bond line comes one line later.
TEST(SDFile, WordInAnAtomOrBondLineThrowsAfterConsumingTheRecord) {
  const std::string badAtom = MolHeader("Bad") + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") +
                              "    1.0000    abc       0.0000 O   0  0\n" + BondLine(1, 2, 1) +
                              "M  END\n$$$$\n";
  const std::string badBond = MolHeader("Bad") + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") +
                              AtomLine(1, 0, 0, "O") + "  1  x  1\nM  END\n$$$$\n";
  const struct {
    std::string text;
    const char* where;
  } cases[] = {{badAtom, "Invalid number in line 6: \"abc\""},
               {badBond, "Invalid integer in line 7: \"x\""}};
  for (const auto& c : cases) {
    SDReader sd(c.text + Record("Next", ""));
    int lastCount = -1;
    // The handler records the atom count at each notification; after the throw, the last value it
    // saw must be 0, so the table is emptied rather than left half read.
    sd.Tab.SetOnChange([&](TObject* t) { lastCount = static_cast<TCTab*>(t)->NAtoms(); });
    try {
      sd.Read();
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
    }
    EXPECT_EQ(lastCount, 0);
    EXPECT_EQ(sd.Tab.NAtoms(), 0);
    ASSERT_TRUE(sd.Read());
    EXPECT_EQ(sd.Tab.StrucName(), "Next");
  }
}

// In all three cases the reader keeps what it managed to read, and the failed case still leaves
// the file positioned at the next record.
TEST(SDFile, RecordCutShort) {
  const std::string atoms = MolHeader("Cut") + CountsLine(3, 2) + AtomLine(0, 0, 0, "C") +
                            AtomLine(1, 0, 0, "C") + AtomLine(2, 0, 0, "O");
  // Complete up to its last bond line, no "M  END" and no "$$$$".
  SDReader whole(atoms + BondLine(1, 2, 1) + BondLine(2, 3, 2));
  EXPECT_TRUE(whole.Read());
  EXPECT_EQ(Bond(whole.Tab, 3, 1), "2:2");
  EXPECT_EQ(whole.Tab.GetCoords(3, 1), 800.0f);
  // Ends inside the bond block: what was read is kept, completed and fitted.
  SDReader cut(atoms + BondLine(1, 2, 1));
  EXPECT_FALSE(cut.Read());
  EXPECT_EQ(Bond(cut.Tab, 2, 1), "1:1");
  EXPECT_EQ(cut.Tab.GetCoords(3, 1), 800.0f);
  // A separator inside the atom block ends the record; the next one is intact.
  SDReader sep(MolHeader("Cut") + CountsLine(3, 0) + AtomLine(0, 0, 0, "C") + "$$$$\n" +
               Record("Next", ""));
  EXPECT_FALSE(sep.Read());
  EXPECT_EQ(sep.Tab.NAtoms(), 1);
  ASSERT_TRUE(sep.Read());
  EXPECT_EQ(sep.Tab.StrucName(), "Next");
}

// The lines use free spacing and a tab, and each must be read word by word. For atom 2, mass
// difference −1 on carbon's 12 gives weight 11, and charge code 5 gives −1. Charge code 3 on the N
// gives +1.
TEST(SDFile, AtomLinesReadWordByWord) {
  const std::string text = MolHeader("x") + CountsLine(3, 2) +
                           "    0.0000    0.0000    0.0000 Br  0  0  0\n"
                           "  1.5\t0 0 C  -1  5\n"
                           "3 0 0 N  0  3\n"
                           "  1  2  1\n  2  3  7\nM  END\n$$$$\n";
  SDReader sd(text);
  EXPECT_FALSE(sd.Read());  // bond type 7
  EXPECT_EQ(sd.Tab.GetAtNum(1), 35);
  EXPECT_EQ(sd.Tab.GetAtNum(2), 6);
  EXPECT_EQ(sd.Tab.GetAtWeight(2), 11);
  EXPECT_EQ(sd.Tab.GetCharge(2), -1);
  EXPECT_EQ(sd.Tab.GetCharge(3), 1);
  EXPECT_EQ(Bond(sd.Tab, 3, 1), "2:1");
  // Atom 2, at x 1.5 between the other atoms' 0 and 3, is fitted to 400.
  EXPECT_EQ(sd.Tab.GetCoords(2, 1), 400.0f);
}

TEST(SDFile, BlankLinesInsideTheBlocksArePassedOver) {
  // Free-format reading passes over line ends, so a blank line does not
  // count as an atom or bond line.
  SDReader sd(MolHeader("x") + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") + "   \n" +
              AtomLine(1, 0, 0, "O") + "\n" + BondLine(1, 2, 2) + "M  END\n$$$$\n");
  EXPECT_TRUE(sd.Read());
  EXPECT_EQ(sd.Tab.NAtoms(), 2);
  EXPECT_EQ(sd.Tab.GetAtNum(2), 8);
  EXPECT_EQ(Bond(sd.Tab, 2, 1), "1:2");
  EXPECT_TRUE(sd.File.Eof());
}

// As an 8-bit partner number, 257 would wrap to 1 and form a bond 2–1. Range is therefore checked
// on the full integer; the self bond 1–1 is refused too, and neither atom gains a bond.
TEST(SDFile, BondNumbersAreCheckedBeforeNarrowing) {
  SDReader sd(MolHeader("x") + CountsLine(2, 2) + AtomLine(0, 0, 0, "C") + AtomLine(1, 0, 0, "C") +
              "  2 257  1\n  1  1  1\nM  END\n$$$$\n");
  EXPECT_FALSE(sd.Read());
  EXPECT_EQ(sd.Tab.GetNBonds(1), 0);
  EXPECT_EQ(sd.Tab.GetNBonds(2), 0);
}

// The property block sets atom 2's charge to −1 and atom 1's mass to 13. The O keeps its standard
// weight of 16.
TEST(SDFile, ChargeAndIsotopeLinesApplyAsTheyPass) {
  SDReader sd(Record("x", "> <MELTP>\nM  CHG  1   1   1\n\n",
                     "M  CHG  1   2  -1\nM  ISO  1   1  13\nM  END\n"));
  EXPECT_TRUE(sd.Read());
  EXPECT_EQ(sd.Tab.GetCharge(1), 0);  // a value line of an item is no property line
  EXPECT_EQ(sd.Tab.GetCharge(2), -1);
  EXPECT_EQ(sd.Tab.GetAtWeight(1), 13);
  EXPECT_EQ(sd.Tab.GetAtWeight(2), 16);
}

TEST(SDFile, CrLfAndCrFilesReadLikeLf) {
  const std::string lf = Record("One", "> <MELTP>\n1\n\n", "M  CHG  1   2  -1\nM  END\n") +
                         Record("Two", "> <CAS_RN>\n50-00-0\n\n");
  for (const char* eol : {"\r\n", "\r"}) {
    std::string other;
    // Every LF is replaced by the chosen ending, so both texts hold the same records. eol[1] is
    // nonzero only for CRLF, which picks the label.
    for (char c : lf) other += c == '\n' ? std::string(eol) : std::string(1, c);
    SDReader a(lf), b(other);
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(a.Read());
      ASSERT_TRUE(b.Read()) << (eol[1] ? "CRLF" : "CR");
      EXPECT_EQ(a.Tab.CompareWith(b.Tab), 0) << (eol[1] ? "CRLF" : "CR");
      EXPECT_EQ(a.Items(), b.Items());
    }
    EXPECT_TRUE(b.File.Eof());
  }
}

}  // namespace

namespace {

// The same properties block read by the molfile reader, the molfile stream
// reader and the SD reader gives the same table. The line after an alias
// ("A  ") or group ("G  ") line is that property's text, whatever it reads
// like; a line that is no property line ends the block.
TEST(MDLReaders, EveryReaderWalksThePropertiesBlockAlike) {
  // The N carries charge code 3, so a charge1 of 1 in the cases means no charge line was applied.
  // O keeps its standard weight of 16 unless an isotope line reaches atom 2.
  const std::string atoms = MolHeader("x") + CountsLine(2, 1) + AtomLine(0, 0, 0, "N", 0, 3) +
                            AtomLine(1, 0, 0, "O") + BondLine(1, 2, 1);
  struct Case {
    const char* what;
    std::string props;
    int charge1, weight2;
  } cases[] = {
      {"alias text that reads like a charge line", "A    1\nM  CHG  1   1   2\nM  END\n", 1, 16},
      {"alias, its text, then a charge line", "A    1\nNH\nM  CHG  1   1   2\nM  END\n", 2, 16},
      {"group text that reads like an isotope line", "G    1  2\nM  ISO  1   2  18\nM  END\n", 1,
       16},
      {"alias text reading M  END", "A    1\nM  END\nM  CHG  1   1  -2\nM  END\n", -2, 16},
      {"charge line", "M  CHG  1   1  -1\nM  END\n", -1, 16},
      {"isotope line", "M  ISO  1   2  18\nM  END\n", 1, 18},
      {"unknown M lines pass",
       "M  RAD  1   1   2\nM  ZZZ what\nV    1 text\nM  CHG  1   1   3\nM  END\n", 3, 16},
      {"a line that is no property line ends the block", "X  1\nM  CHG  1   1   2\nM  END\n", 1,
       16},
      {"a blank line ends the block", "\nM  CHG  1   1   2\nM  END\n", 1, 16},
      {"a data header ends the block", "> <MELTP>\nM  CHG  1   1   2\n\n", 1, 16},
      {"no end line", "M  CHG  1   1   2\n", 2, 16},
  };
  for (const Case& c : cases) {
    const std::string text = atoms + c.props;
    TCTab file, stream;
    EXPECT_TRUE(ReadMolText(file, text, false)) << c.what;
    EXPECT_TRUE(ReadMolText(stream, text, true)) << c.what;
    // The SD copy gets a separator and a further record appended, so the test can check that the
    // properties block did not run past its own record.
    SDReader sd(text + "$$$$\n" + Record("Next", ""));
    EXPECT_TRUE(sd.Read()) << c.what;
    EXPECT_EQ(file.GetCharge(1), c.charge1) << c.what;
    EXPECT_EQ(file.GetAtWeight(2), c.weight2) << c.what;
    EXPECT_EQ(file.CompareWith(stream), 0) << c.what;
    EXPECT_EQ(file.CompareWith(sd.Tab), 0) << c.what;
    // The SD record is consumed whole; the next one is read intact.
    EXPECT_TRUE(sd.Read()) << c.what;
    EXPECT_EQ(sd.Tab.StrucName(), "Next") << c.what;
  }
}

}  // namespace

namespace {

// Atom lines in the column layout are taken by columns only where that reads
// what word-by-word reading reads; lines that merely look like the layout
// read word by word, errors included.
TEST(SDFile, ColumnLayoutAndWordsAgree) {
  struct Case {
    const char* what;
    const char* atom;  // the second atom's line; the first is C at 0,0,0
    bool throws;
    int atNum, weight, charge;
    float x;  // of the second atom after the fit
  } cases[] = {
      {"column layout", "    2.0000   -0.0000    0.0000 Cl  0  0  0  0", false, 17, 35, 0, 800},
      {"mass difference and charge code", "    1.0000    0.0000    0.0000 C  -1  5", false, 6, 11,
       -1, 800},
      {"no blank after the charge code", "    1.0000    0.0000    0.0000 N   0  3x", true, 0, 0, 0,
       0},
      {"coordinates that touch", "   -1.0000-1234.5678    0.0000 O   0  0", true, 0, 0, 0, 0},
      {"three-letter symbol runs into the mass field", "    1.0000    0.0000    0.0000 Xyz 0  0",
       true, 0, 0, 0, 0},
      {"five decimals", "    1.00000    0.0000    0.0000 O   0  0", false, 8, 16, 0, 800},
      {"short line", "1 0 0 O   0  0", false, 8, 16, 0, 800},
  };
  // No bonds are given, so the outcome rests only on how the second atom line is read.
  for (const Case& c : cases) {
    SDReader sd(MolHeader("x") + CountsLine(2, 0) + AtomLine(0, 0, 0, "C") + c.atom +
                "\nM  END\n$$$$\n");
    if (c.throws) {
      EXPECT_THROW(sd.Read(), EInOutError) << c.what;
      continue;
    }
    EXPECT_TRUE(sd.Read()) << c.what;
    EXPECT_EQ(sd.Tab.GetAtNum(2), c.atNum) << c.what;
    EXPECT_EQ(sd.Tab.GetAtWeight(2), c.weight) << c.what;
    EXPECT_EQ(sd.Tab.GetCharge(2), c.charge) << c.what;
    EXPECT_EQ(sd.Tab.GetCoords(2, 1), c.x) << c.what;
  }
}

// The column fast path must give what the molfile reader's word-by-word
// reading gives, field shape by field shape: digits of every length, signs,
// zeros, and a field without whole digits, which only the words can read.
TEST(SDFile, ColumnFieldsReadAsTheMolfileReaderReadsThem) {
  // Each x value is 10 characters wide, the width of the coordinate column. Each bond line is
  // tried with every x, including one shifted out of column alignment.
  const char* const xs[] = {"    0.0000", "   -0.0000", "    1.2345", "   -1.2345", "   12.5000",
                            "  -12.5000", "  123.0001", " -123.0001", " 9999.9999", "-9999.9999",
                            "   00.5000", "  -00.5000", "    -.5000"};
  const char* const bonds[] = {"  1  2  1", "  2  3  2", " 1  3  1 ", "  3  1  1"};
  for (const char* x : xs)
    for (const char* b : bonds) {
      const std::string rec = MolHeader("f") + CountsLine(3, 1) + AtomLine(0, 0, 0, "C") + x +
                              "    1.0000    0.0000 N   0  0  0  0\n" + AtomLine(2, 3, 0, "O") + b +
                              "  0  0\nM  END\n$$$$\n";
      TTextFile mf;
      mf.OpenText(rec);
      TCTab byWords;
      bool molThrew = false, molOk = false;
      // The molfile reader reads word by word, so its outcome is the reference. Both a throw and a
      // false result must match the SD reader's.
      try {
        molOk = byWords.ReadFromMDLMolFile(mf);
      } catch (const EInOutError&) {
        molThrew = true;
      }
      SDReader sd(rec);
      bool sdThrew = false, sdOk = false;
      try {
        sdOk = sd.Read();
      } catch (const EInOutError&) {
        sdThrew = true;
      }
      const std::string what = std::string("x \"") + x + "\", bond \"" + b + "\"";
      ASSERT_EQ(sdThrew, molThrew) << what;
      if (sdThrew) continue;
      EXPECT_EQ(sdOk, molOk) << what;
      EXPECT_EQ(sd.Tab.CompareWith(byWords), 0) << what;
    }
}

}  // namespace

namespace {

// Every field the column readers take must read as its word does, and every
// field in the column shape must be taken: fields built from blanks, signs,
// digits, points and letters in every arrangement.
TEST(SDFile, ColumnFieldsTakeExactlyTheirShape) {
  // A coordinate field takes the column shape only with leading blanks, an optional minus, whole
  // digits, a point and exactly four decimals. An integer field needs leading blanks, an optional
  // minus and digits.
  const std::regex coordShape(" +-?[0-9]+\\.[0-9]{4}"), intShape(" +-?[0-9]+");
  const char alphabet[] = {' ', '-', '0', '7', '+', 'x', '.'};
  // A field counts as read by words only if, after leading blanks, the decimal word ends exactly
  // at the end of the field.
  const auto byWords = [](const std::string& field, double& v) {
    const char* end = field.data() + field.size();
    return ctabio::ScanDecimalWord(ctabio::SkipBlanks(field.data(), end), end, v) == end;
  };
  int taken = 0;
  for (const char* frac : {".5000", ".8391", ".0001", ".50 0", ".-500", "5.000"})
    for (int code = 0; code < 7 * 7 * 7 * 7 * 3; ++code) {
      // The first character is chosen by code / 7^4 from blank, minus or 1. The next four are the
      // base-7 digits of code over the alphabet, then the fraction follows. For example, code 1029
      // gives blank, three blanks and '7', so the field is "    7.5000", which is taken.
      std::string field(1, " -1"[code / (7 * 7 * 7 * 7)]);
      for (int k = 0, c = code; k < 4; ++k, c /= 7) field += alphabet[c % 7];
      field += frac;
      double col = 0.0, word = 0.0;
      const bool columns = ctabio::ColumnCoordinate(field.data(), col);
      ASSERT_EQ(columns, std::regex_match(field, coordShape)) << '"' << field << '"';
      if (!columns) continue;
      ++taken;
      ASSERT_TRUE(byWords(field, word)) << '"' << field << '"';
      // Comparing bytes, not values, makes a field such as "   -0.0000" fail if one reader drops
      // the sign of zero.
      ASSERT_EQ(std::memcmp(&col, &word, sizeof col), 0) << '"' << field << '"';
    }
  // A lower bound on fields taken keeps the loop from passing with the column reader refusing
  // everything.
  EXPECT_GT(taken, 50);
  // The 343 three-character fields cover every arrangement. Code 147 gives "  7", which must be
  // taken as 7, while a field holding '+', '.' or a letter must be refused.
  for (int code = 0; code < 7 * 7 * 7; ++code) {
    std::string field;
    for (int k = 0, c = code; k < 3; ++k, c /= 7) field += alphabet[c % 7];
    std::int32_t col = 0, word = 0;
    const bool columns = ctabio::ColumnInt3(field.data(), col);
    ASSERT_EQ(columns, std::regex_match(field, intShape)) << '"' << field << '"';
    if (!columns) continue;
    const char* end = field.data() + field.size();
    // The word scan must consume the whole field, so a value the column reader takes can never
    // depend on characters the words would stop at.
    ASSERT_EQ(ctabio::ScanIntWord(ctabio::SkipBlanks(field.data(), end), end, word), end) << field;
    EXPECT_EQ(col, word) << '"' << field << '"';
  }
}

}  // namespace
