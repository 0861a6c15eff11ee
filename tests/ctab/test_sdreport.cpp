// The SD reader's report: why a record was refused (kind, line, text and the
// message hosts print), where its data part starts, stereo flags; and the
// data items and name of a record's text; the group names hosts print.
#include <string>
#include <vector>

#include "formats_fixtures.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

std::string Header() { return MolHeader("Rec"); }
std::string TwoAtoms() { return AtomLine(0, 0, 0, "C") + AtomLine(1.2, 0, 0, "O"); }
// A well-formed one-atom record named "Next" that ReportRead appends after every case, so a second
// read shows where the first one stopped.
std::string Next() {
  return MolHeader("Next") + CountsLine(1, 0) + AtomLine(0, 0, 0, "C") + "M  END\n$$$$\n";
}

// Reads the first record; false with Threw set when it threw. The record
// after it must read intact: a refused record is consumed whole.
struct ReportRead {
  // Filled by the first read only; the second read gets its own report, so a failure kind cannot
  // leak from one record into the next.
  TSDReadReport Report;
  bool Ok = false, Threw = false;
  explicit ReportRead(const std::string& record) {
    TTextFile f;
    // The "Next" record follows directly after the case's separator line.
    const std::string text = record + Next();
    f.OpenText(text);
    TCTab tab;
    TProps props;
    // A thrown EInOutError is caught so the invariant check and the second read still run; Ok then
    // stays false.
    try {
      Ok = tab.ReadFromMDLSDFile(f, props, Report);
    } catch (const EInOutError&) {
      Threw = true;
    }
    // The table must satisfy its invariants whether the read succeeded, returned false or threw.
    EXPECT_EQ(CheckCTabInvariants(tab, true), "");
    TSDReadReport next;
    // Reading "Next" from the same file succeeds only if the refused record was consumed up to and
    // including its "$$$$".
    EXPECT_TRUE(tab.ReadFromMDLSDFile(f, props, next)) << record;
    EXPECT_EQ(tab.StrucName(), "Next");
    EXPECT_EQ(next.Failure, sfNone);
  }
};

// Returns an empty string when n is zero or less.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::string Hub(bool hubFirst) {
  // Atom 1 bonded to atoms 2..12: eleven bonds.
  std::string r = Header() + CountsLine(12, 11) + Repeat(AtomLine(0, 0, 0, "C"), 12);
  for (int k = 2; k <= 12; ++k) r += hubFirst ? BondLine(1, k, 1) : BondLine(k, 1, 1);
  return r + "M  END\n$$$$\n";
}

}  // namespace

TEST(SDReport, RefusedRecordsNameTheLineAndReasonThatRefusedThem) {
  // Line is 1-based within the file; text is the offending line or word, and message is what
  // SDReadFailureText builds from the report.
  struct Case {
    const char* what;
    std::string record;
    bool threw;
    TSDFailure kind;
    std::int64_t line;
    const char* text;
    const char* message;
  } cases[] = {
      // The first bond line names atom 0 and is passed over; the second is
      // what makes the result false.
      {"bond type after a line naming atom 0",
       Header() + CountsLine(2, 2) + TwoAtoms() + "  0  1  1\n  1  2  9\nM  END\n$$$$\n", false,
       sfBondType, 8, "  1  2  9", "bond type 9 outside 1 to 4"},
      {"bond naming an atom above the count",
       Header() + CountsLine(2, 1) + TwoAtoms() + "  1  5  1\nM  END\n$$$$\n", false, sfBondAtom, 7,
       "  1  5  1", "bond names atom 5 of 2"},
      {"word in an atom line",
       Header() + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") +
           "    1.0000    abc       0.0000 O   0  0\n" + BondLine(1, 2, 1) + "M  END\n$$$$\n",
       true, sfNotANumber, 6, "abc", "a number expected, found \"abc\""},
      {"word in an atom line after a blank line",
       Header() + CountsLine(2, 0) + AtomLine(0, 0, 0, "C") + "\n  1.0 2.0 zz O 0 0\n$$$$\n", true,
       sfNotANumber, 7, "zz", "a number expected, found \"zz\""},
      {"word in a bond line",
       Header() + CountsLine(2, 1) + TwoAtoms() + "  1  x  1\nM  END\n$$$$\n", true, sfNotANumber,
       7, "x", "a number expected, found \"x\""},
      {"word after an earlier fault",
       Header() + CountsLine(2, 2) + TwoAtoms() + "  1  2  9\n  1 two 1\nM  END\n$$$$\n", true,
       sfNotANumber, 8, "two", "a number expected, found \"two\""},
      {"too many atoms", Header() + CountsLine(70, 0) + "M  END\n$$$$\n", false, sfTooManyAtoms, 4,
       " 70  0  0  0  0  0  0  0  0  0999 V2000", "more than 63 atoms (70)"},
      {"no atoms", Header() + CountsLine(0, 0) + "M  END\n$$$$\n", false, sfNoAtoms, 4,
       "  0  0  0  0  0  0  0  0  0  0999 V2000", "no atoms in the counts line"},
      {"eleventh bond of its first atom", Hub(true), false, sfTooManyBonds, 27, "  1 12  1  0",
       "atom 1 has more than 10 bonds"},
      {"eleventh bond of its second atom", Hub(false), false, sfTooManyBonds, 27, " 12  1  1  0",
       "atom 1 has more than 10 bonds"},
      {"separator before the counts line", "Rec\nline 2\n$$$$\n", false, sfTruncatedHeader, 3,
       "$$$$", "record ends before its counts line"},
      {"separator inside the bond block",
       Header() + CountsLine(3, 2) + TwoAtoms() + AtomLine(2, 0, 0, "C") + BondLine(1, 2, 1) +
           "$$$$\n",
       false, sfTruncatedBlock, 9, "$$$$", "record ends before its atom and bond lines (4 of 5)"},
      {"empty record", "\n  \n$$$$\n", false, sfEmpty, 1, "", "empty record"},
      {"blank lines past the counts line", "\n\n\n\n\n\n$$$$\n", false, sfEmpty, 1, "",
       "empty record"},
      {"separator alone", "$$$$\n", false, sfEmpty, 1, "", "empty record"},
      {"data value that is no number",
       Header() + CountsLine(2, 1) + TwoAtoms() + BondLine(1, 2, 2) +
           "M  END\n> <MELTP>\nn/a\n\n$$$$\n",
       false, sfNone, 0, "", ""},
  };
  // Each case is read with "Next" behind it, so every case also checks that the following record
  // reads intact.
  for (const Case& c : cases) {
    const ReportRead r(c.record);
    const TSDReadReport& rep = r.Report;
    EXPECT_EQ(r.Threw, c.threw) << c.what;
    // The kind is set exactly when the read failed.
    EXPECT_EQ(r.Ok, !c.threw && c.kind == sfNone) << c.what;
    EXPECT_EQ(rep.Failure, c.kind) << c.what;
    EXPECT_EQ(rep.Line, c.line) << c.what;
    EXPECT_EQ(rep.Text, c.text) << c.what;
    EXPECT_EQ(SDReadFailureText(rep), c.message) << c.what;
    // Only the two capacity kinds, too many atoms and too many bonds on one atom, count as
    // something the table cannot hold.
    EXPECT_EQ(rep.TableCannotHold(), c.kind == sfTooManyAtoms || c.kind == sfTooManyBonds)
        << c.what;
  }
}

TEST(SDReport, LinesCountFromWhereTheFileStarted) {
  // The second record's bad bond line is line 7 of it and line 16 of the file.
  const std::string first =
      Header() + CountsLine(2, 1) + TwoAtoms() + BondLine(1, 2, 1) + "M  END\n$$$$\n";
  TTextFile f;
  f.OpenText(first + Header() + CountsLine(2, 1) + TwoAtoms() + "  1  2  7\nM  END\n$$$$\n");
  TCTab tab;
  TProps props;
  TSDReadReport rep;
  ASSERT_TRUE(tab.ReadFromMDLSDFile(f, props, rep));
  EXPECT_EQ(rep.DataLine, 9);
  EXPECT_FALSE(tab.ReadFromMDLSDFile(f, props, rep));
  EXPECT_EQ(rep.Failure, sfBondType);
  EXPECT_EQ(rep.Line, 16);
  // The message of the exception and the report agree on the line.
  f.OpenText(first + Header() + CountsLine(2, 0) + AtomLine(0, 0, 0, "C") + "\n\n 1 q 0 C 0 0\n");
  EXPECT_TRUE(tab.ReadFromMDLSDFile(f, props, rep));
  try {
    tab.ReadFromMDLSDFile(f, props, rep);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    // The exception text carries the same line number the report holds.
    EXPECT_NE(std::string(e.what()).find("line 17"), std::string::npos) << e.what();
  }
  EXPECT_EQ(rep.Line, 17);
}

TEST(SDReport, StereoFlagsOfBondLinesAreCounted) {
  const std::string atoms = Header() + CountsLine(3, 3) + TwoAtoms() + AtomLine(2, 0, 0, "C");
  struct Case {
    const char* bonds;
    int stereo;
  } cases[] = {
      {"  1  2  1  0\n  2  3  1  0\n  1  3  1  0\n", 0},
      {"  1  2  1  1\n  2  3  1  0\n  1  3  1  6\n", 2},
      {"1 2 1 4\n2 3 1\n1 3 1 0 0\n", 1},  // words, and a line without the field
      {"  1  2  1\n  2  3  1  3  0  0\n  1  3  1 x\n", 1},
  };
  for (const Case& c : cases) {
    const ReportRead r(atoms + c.bonds + "M  END\n$$$$\n");
    EXPECT_TRUE(r.Ok) << c.bonds;
    EXPECT_EQ(r.Report.StereoBonds, c.stereo) << c.bonds;
  }
}

namespace {

// Joins each item as tag=value; so an empty value and multi-line values stay visible in the
// expected strings.
std::string Items(const std::vector<TSDDataItem>& items) {
  std::string s;
  for (const TSDDataItem& i : items) s += i.Tag + "=" + i.Value + ";";
  return s;
}

// Replaces each LF with eol, giving the same record with CRLF or lone-CR line ends.
std::string WithLineEnds(std::string text, const char* eol) {
  std::string r;
  for (const char c : text) r += c == '\n' ? std::string(eol) : std::string(1, c);
  return r;
}

}  // namespace

TEST(SDReport, DataItemsStartWhereTheReaderStartsThem) {
  const std::string data =
      "> <ID>\nA-1\n\n>  <NOTE>  (1)\nline one\nline two\n\n> <EMPTY>\n> <LAST>\n7\n";
  struct Case {
    const char* what;
    std::string record;
    const char* items;
  } cases[] = {
      {"after M  END",
       Header() + CountsLine(2, 1) + TwoAtoms() + BondLine(1, 2, 2) +
           "M  CHG  1   1  -1\nM  END\n" + data + "$$$$\n",
       "ID=A-1;NOTE=line one\nline two;EMPTY=;LAST=7;"},
      {"no M  END", Header() + CountsLine(2, 1) + TwoAtoms() + BondLine(1, 2, 2) + data + "$$$$\n",
       "ID=A-1;NOTE=line one\nline two;EMPTY=;LAST=7;"},
      // "M  END" inside a value is only text; the atom lines of a refused
      // record are read as data lines, as the reader reads them.
      {"refused atom count", Header() + CountsLine(0, 0) + "> <X>\nM  END\n\n" + data + "$$$$\n",
       "X=M  END;ID=A-1;NOTE=line one\nline two;EMPTY=;LAST=7;"},
      {"word in an atom line",
       Header() + CountsLine(2, 1) + AtomLine(0, 0, 0, "C") + "  1.0 x 0 O 0 0\n" +
           BondLine(1, 2, 1) + "M  END\n" + data,
       "ID=A-1;NOTE=line one\nline two;EMPTY=;LAST=7;"},
      {"data lines without an end",
       Header() + CountsLine(1, 0) + AtomLine(0, 0, 0, "C") + "> <A>\nx\n> <B>\ny", "A=x;B=y;"},
      {"cut-off record", Header() + CountsLine(3, 0) + AtomLine(0, 0, 0, "C") + "$$$$\n", ""},
  };
  for (const Case& c : cases)
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      const std::string text = WithLineEnds(c.record, eol);
      // Seeded with a stale item: SDDataItems must replace the list, not append to it.
      std::vector<TSDDataItem> items{{"old", "item"}};
      SDDataItems(text, items);
      // Multi-line values come back joined with "\n" whatever line ends the text used.
      EXPECT_EQ(Items(items), c.items) << c.what << " " << (eol[0] == '\r' ? "CR" : "LF");
      EXPECT_EQ(SDRecordName(text), "Rec");
      // The report's offset gives the same, where the read did not throw.
      TTextFile f;
      // Each case, including those whose read throws, expects the same items when started from the
      // report's DataOffset.
      f.OpenView(text);
      TCTab tab;
      TProps props;
      TSDReadReport rep;
      try {
        tab.ReadFromMDLSDFile(f, props, rep);
      } catch (const EInOutError&) {
      }
      SDDataItems(text, rep.DataOffset, items);
      EXPECT_EQ(Items(items), c.items) << c.what;
    }
  std::vector<TSDDataItem> items;
  // An offset of -1, or 99 past the end of this 8-character text, yields no items.
  SDDataItems("> <A>\n1\n", -1, items);
  EXPECT_TRUE(items.empty());
  SDDataItems("> <A>\n1\n", 99, items);
  EXPECT_TRUE(items.empty());
  // Empty text gives an empty name.
  EXPECT_EQ(SDRecordName(""), "");
}

TEST(SDReport, GroupNamesAreTheEnumeratorsOwn) {
  EXPECT_STREQ(FrgTypeName(NSglBnd), "NSglBnd");
  EXPECT_STREQ(FrgTypeName(COOH), "COOH");
  EXPECT_STREQ(FrgTypeName(AroCl), "AroCl");
  EXPECT_STREQ(FrgTypeName(NNH2), "NNH2");
  // FrgTypeCount itself and any larger value map to an empty name.
  EXPECT_STREQ(FrgTypeName(static_cast<FrgType>(FrgTypeCount)), "");
  EXPECT_STREQ(FrgTypeName(static_cast<FrgType>(255)), "");
  EXPECT_EQ(FirstFunctionalGroup, COOH);
}
