// Clear-text connection tables: CONTAB and CTABG sections.
#include <string>

#include "formats_fixtures.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

bool ReadContab(TCTab& tab, const std::string& text) {
  TTextFile f;
  f.OpenText(text);
  const bool ok = tab.ReadFromClearTextFile(f);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  return ok;
}

bool ReadCtabg(TCTab& tab, const std::string& text) {
  TTextFile f;
  f.OpenText(text);
  const bool ok = tab.ReadFromClearTextFileCTABG(f);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  return ok;
}

// Water as CONTAB: O bonded to two hydrogens, each listing O back.
const char* const kWater =
    "Some text / and /OTHER keyword skipped\n"
    "/CONTAB 8 3\n"
    "xAB\n"
    "xCD\n"
    "1 8 16 0 0  0.5 1.25 -2\n"
    "2 2 3 1 1\n"
    "2 1 1 0 0  1 0 0\n"
    "1 1 1\n"
    "3 1 2 0 0  -1 0 0 1 1 1\n";

TEST(ClearText, ContabSectionAfterSkippedTextAndKeywords) {
  TCTab tab;
  int changes = 0;
  tab.SetOnChange([&](TObject*) { ++changes; });
  ASSERT_TRUE(ReadContab(tab, kWater));
  EXPECT_EQ(changes, 3);  // the clear, the end of the body, the end of the reader
  EXPECT_EQ(tab.StrucName(), "ABCD");
  ASSERT_EQ(tab.NAtoms(), 3);
  EXPECT_EQ(tab.GetAtNum(1), 8);
  EXPECT_EQ(tab.GetAtWeight(3), 2);
  EXPECT_EQ(tab.GetCoords(1, 2), 1.25f);
  EXPECT_EQ(tab.GetCoords(1, 3), -2.0f);
  EXPECT_EQ(Bond(tab, 1, 1), "2:1");
  EXPECT_EQ(Bond(tab, 1, 2), "3:1");
  EXPECT_EQ(Bond(tab, 3, 1), "1:1");
}

TEST(ClearText, CrLfAndCrFilesReadLikeLf) {
  TCTab lf;
  ASSERT_TRUE(ReadContab(lf, kWater));
  for (const char* eol : {"\r\n", "\r"}) {
    std::string text;
    for (const char* c = kWater; *c != 0; ++c)
      text += *c == '\n' ? std::string(eol) : std::string(1, *c);
    TCTab other;
    EXPECT_TRUE(ReadContab(other, text));
    EXPECT_EQ(other.CompareWith(lf), 0) << (eol[1] ? "CRLF" : "CR");
  }
}

TEST(ClearText, FaultsOfTheBody) {
  struct Case {
    const char* what;
    const char* body;  // after "/CONTAB "
    bool result;
    int atoms;
    const char* bonds;  // "p:t" of atom 1, slots 1 and 2
  } cases[] = {
      {"zero partners", "2 1\n1 6 12 0 0 0 0 0 0\n", true, 1, ""},
      {"forward reference", "5 2\nxN\n1 6 12 0 0 0 0 0 1 2 1\n2 8 16 0 0 1 0 0 1 1 1\n", true, 2,
       "2:1"},
      {"one side only", "4 2\n1 6 12 0 0 0 0 0 1 2 2\n2 8 16 0 0 1 0 0 0\n", false, 2, "2:2"},
      {"partner beyond the atoms", "4 2\n1 6 12 0 0 0 0 0 2 2 3 1 1\n2 8 16 0 0 1 0 0 1 1 1\n",
       false, 2, "2:1"},
      {"partner 257", "4 2\n1 6 12 0 0 0 0 0 2 2 257 1 1\n2 8 16 0 0 1 0 0 1 1 1\n", false, 2,
       "2:1"},
      {"negative partner", "2 1\n1 6 12 0 0 0 0 0 1 -1 1\n", false, 1, ""},
      {"bond type 9", "4 2\n1 6 12 0 0 0 0 0 1 2 9\n2 8 16 0 0 1 0 0 1 1 9\n", false, 2, "2:1"},
      {"to itself", "2 1\n1 6 12 0 0 0 0 0 1 1 1\n", false, 1, ""},
      {"atomic number 104", "2 1\n1 104 12 0 0 0 0 0 0\n", false, 1, ""},
      {"atomic number -1", "2 1\n1 -1 12 0 0 0 0 0 0\n", false, 1, ""},
      {"ends inside an atom", "4 2\n1 6 12 0 0 0 0 0 0\n2 8 16 0 0 1 0", false, 1, ""},
      {"ends in the name lines", "9 1\nxA\n", false, 0, ""},
      {"huge line count", "2000000000 1\nxA\n1 6 12 0 0 0 0 0 0\n", false, 0, ""},
      {"L - 2N beyond 32 bits", "2000000000 -2000000000\nxA\n", false, 0, ""},
  };
  for (const Case& c : cases) {
    TCTab tab;
    EXPECT_EQ(ReadContab(tab, std::string("/CONTAB ") + c.body), c.result) << c.what;
    EXPECT_EQ(tab.NAtoms(), c.atoms) << c.what;
    if (c.atoms > 0) {
      EXPECT_EQ(Bond(tab, 1, 1) + Bond(tab, 1, 2), c.bonds) << c.what;
    }
  }
}

TEST(ClearText, MoreThanTenPartnersKeepsTheFirstTen) {
  // Atom 1 names atoms 2..13 (twelve pairs); the next record still reads.
  std::string body = "/CONTAB 26 13\n1 6 12 0 0 0 0 0 12";
  for (int p = 2; p <= 13; ++p) body += " " + std::to_string(p);
  for (int p = 2; p <= 13; ++p) body += " 1";
  body += "\n";
  for (int i = 2; i <= 13; ++i)
    body += std::to_string(i) + " 1 1 0 0 0 0 0 " + (i <= 11 ? "1 1 1\n" : "0\n");
  TCTab tab;
  EXPECT_FALSE(ReadContab(tab, body));
  EXPECT_EQ(tab.NAtoms(), 13);
  EXPECT_EQ(tab.GetNBonds(1), 10);
  EXPECT_EQ(tab.GetAtNum(2), 1);
  EXPECT_EQ(tab.GetNBonds(12), 0);
}

TEST(ClearText, SixtyFourAtomsKeepsSixtyThree) {
  std::string body = "/CONTAB 128 64\n";
  for (int i = 1; i <= 64; ++i) body += std::to_string(i) + " 6 12 0 0 0 0 0 0\n";
  TCTab tab;
  EXPECT_FALSE(ReadContab(tab, body));
  EXPECT_EQ(tab.NAtoms(), 63);
}

TEST(ClearText, MissingSectionOrEmptyBodyLeavesTheTable) {
  for (const char* text :
       {"no marker here\n", "/CONTAB 0 0\n", "/CONTAB -4 1\n", "/CONTAB ", "/CTABG 2 1\n"}) {
    TCTab tab;
    ASSERT_TRUE(ReadContab(tab, kWater));
    int changes = 0;
    tab.SetOnChange([&](TObject*) { ++changes; });
    EXPECT_FALSE(ReadContab(tab, text)) << text;
    EXPECT_EQ(tab.NAtoms(), 3) << text;
    EXPECT_EQ(changes, 2) << text;  // the end of the body, the end of the reader
  }
}

TEST(ClearText, WordWhereANumberBelongsThrowsAndKeepsACompleteTable) {
  // Atom 1 names atom 2 ahead; atom 2 never comes: the atoms read stay, but
  // no entry may name an atom that is not in the table.
  TCTab tab;
  TTextFile f;
  f.OpenText("/CONTAB 4 2\n1 6 12 0 0 0 0 0 1 2 1\n2 8 twelve 0 0 0 0 0 0\n");
  EXPECT_THROW(tab.ReadFromClearTextFile(f), EInOutError);
  EXPECT_EQ(tab.NAtoms(), 1);
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
}

// kWater (or Base) with From replaced by To.
std::string Water(const std::string& From, const std::string& To,
                  const std::string& Base = kWater) {
  std::string s = Base;
  const std::size_t at = s.find(From);
  EXPECT_NE(at, std::string::npos) << From;
  if (at != std::string::npos) s.replace(at, From.size(), To);
  return s;
}

// The report tells the first fault of the file by its kind, line, atom and
// word, also when the reader throws; it is set exactly when the read fails.
TEST(ClearText, ReportTellsTheFirstFaultByItsLine) {
  const char* const ethenol =
      "/CTABG 4 3\n"
      "xEthenol\n"
      "6 12 0 0 0 0 2 3 0 0 0 0 0 0 1 2 0 0 0 0 0 0\n"
      "6 12 0 0 1 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
      "8 16 0 -1 0 1 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n";
  auto ctabg = [&](const std::string& From, const std::string& To) {
    std::string s = ethenol;
    s.replace(s.find(From), From.size(), To);
    return s;
  };
  const std::string water = kWater;
  const struct Case {
    std::string text;
    bool compact;
    TClearTextFailure failure;
    std::int64_t line, atom;
    const char* word;
    const char* said;  // ClearTextFailureText, when given
  } cases[] = {
      {Water("1 8 16 0 0  0.5 1.25 -2", "1 8 16 0 0 9x4 122 0"), false, ctNotANumber, 5, 1, "9x4",
       "atom 1: a number expected, found \"9x4\""},
      // The word's own line, not a blank line before it.
      {Water("1 8 16 0 0  0.5", "1 8 16 0 0\n\n  \n\t9x4"), false, ctNotANumber, 8, 1, "9x4", ""},
      {Water("8 3", "8 x3"), false, ctNotANumber, 2, 0, "x3",
       "counts line: a number expected, found \"x3\""},
      // The reader then takes "xAB" for an atom number and throws; the
      // counts line is the reason.
      {Water("8 3", "41 99"), false, ctCountsMismatch, 2, 0, "",
       "counts line: 41 lines cannot hold 99 atoms of two lines each"},
      {Water("8 3", "141 70"), false, ctTooManyAtoms, 2, 0, "", "more than 63 atoms (70)"},
      {Water("8 3", "-1 0"), false, ctNoLines, 2, 0, "", "counts line: no lines (-1)"},
      {Water("/CONTAB", "/CTAB"), false, ctNoMarker, 1, 0, "",
       "no /CONTAB line: not a clear-text table"},
      {"/CONTAB \n", false, ctNoCounts, 2, 0, "", "the file ends after its /CONTAB line"},
      {"/CONTAB 8\n\n", false, ctNoAtomCount, 1, 0, "",
       "counts line: no atom count after the line count"},
      {"/CONTAB 9 1\nxA\n", false, ctTruncated, 3, 0, "", "the file ends in the name lines"},
      {water.substr(0, water.find("3 1 2")), false, ctTruncated, 9, 3, "",
       "the file ends before its atom lines (2 of 3)"},
      {Water("3 1 2 0 0", "3 200 2 0 0"), false, ctAtomicNumber, 9, 3, "",
       "atom 3: no element numbered 200"},
      {Water("1 1 1\n", "11 1 1\n"), false, ctBondCount, 8, 2, "", "atom 2 has more than 10 bonds"},
      {Water("1 1 1\n", "-1 1 1\n"), false, ctBondCount, 8, 2, "",
       "atom 2: a negative bond count (-1)"},
      {Water("1 1 1\n", "1\n2\n1\n"), false, ctPartner, 9, 2, "",
       "atom 2 lists itself as its partner"},
      {Water("1 1 1\n", "1 1 9\n"), false, ctBondType, 8, 2, "",
       "atom 2: bond type 9 outside 1 to 4"},
      {Water("0 1 1 1", "0 1 70 1"), false, ctPartner, 9, 3, "",
       "atom 3: partner 70 is no atom of the table (3 atoms)"},
      // A partner within 63 but beyond the atoms is found at the end; it is
      // told before the bond it leaves one-sided (atom 1 lists atom 3).
      {Water("0 1 1 1", "0 1 4 1"), false, ctPartner, 9, 3, "",
       "atom 3: partner 4 is no atom of the table (3 atoms)"},
      {Water("0 1 1 1", "0 0"), false, ctOneSided, 6, 1, "",
       "atom 1 lists atom 3, which does not list it back"},
      {Water("2 2 3 1 1\n", "2\n2 3 1 1\n", Water("0 1 1 1", "0 0")), false, ctOneSided, 7, 1, "",
       ""},
      // CTABG.
      {ethenol, true, ctNone, 0, 0, "", ""},
      {ctabg("/CTABG", "/CONTAB"), true, ctNoMarker, 1, 0, "",
       "no /CTABG line: not a clear-text table"},
      {ctabg("4 3", "4 70"), true, ctCountsMismatch, 1, 0, "",
       "counts line: 4 lines cannot hold 70 atoms of one line each"},
      {ctabg("8 16 0 -1 0 1 1", "8 16 0 -1 0 1 x"), true, ctNotANumber, 5, 3, "x", ""},
      {ctabg("8 16 0 -1 0 1 1 0", "8 16 0 -1 0 1 1 70"), true, ctPartner, 5, 3, "",
       "atom 3: partner 70 is no atom of the table (3 atoms)"},
      {ctabg("8 16", "108 16"), true, ctAtomicNumber, 5, 3, "", ""},
      {std::string(ethenol).substr(0, std::string(ethenol).size() - 20), true, ctTruncated, 5, 3,
       "", "the file ends before its atom lines (2 of 3)"},
  };
  for (const Case& c : cases) {
    TCTab tab;
    TTextFile f;
    f.OpenText(c.text);
    TClearTextReport report;
    bool ok = false, threw = false;
    try {
      ok = c.compact ? tab.ReadFromClearTextFileCTABG(f, report)
                     : tab.ReadFromClearTextFile(f, report);
    } catch (const EInOutError&) {
      threw = true;
    }
    const std::string what = c.text.substr(0, 60);
    EXPECT_EQ(report.Failure, c.failure) << what;
    EXPECT_EQ(report.Line, c.line) << what;
    EXPECT_EQ(report.Atom, c.atom) << what;
    EXPECT_EQ(report.Text, c.word) << what;
    EXPECT_EQ(report.Threw, threw) << what;
    EXPECT_EQ(report.Failure != ctNone, !ok || threw) << what;
    if (*c.said != 0) {
      EXPECT_EQ(ClearTextFailureText(report), c.said) << what;
    }
    EXPECT_EQ(CheckCTabInvariants(tab, true), "") << what;
  }
}

// The report overloads read as the plain readers do; the body reader alone
// reports as well, and a good read leaves an empty report.
TEST(ClearText, ReportingReadsGiveTheSameTables) {
  for (const std::string& text :
       {std::string(kWater), Water("0 1 1 1", "0 1 4 1"), Water("3 1 2 0 0", "3 200 2 0 0")}) {
    TCTab plain, reported;
    TTextFile a, b;
    a.OpenText(text);
    b.OpenText(text);
    TClearTextReport report;
    report.Failure = ctTruncated;  // left from an earlier read
    EXPECT_EQ(plain.ReadFromClearTextFile(a), reported.ReadFromClearTextFile(b, report));
    EXPECT_EQ(plain.CompareWith(reported), 0);
    EXPECT_EQ(plain.StrucName(), reported.StrucName());
  }
  TCTab tab;
  TTextFile f;
  f.OpenText("4 2\n1 6 12 0 0 0 0 0 1 2 1\n2 8 16 0 0 1 0 0 0\n");
  TClearTextReport report;
  EXPECT_FALSE(tab.ReadConnTabBody(f, report));
  EXPECT_EQ(report.Failure, ctOneSided);
  EXPECT_EQ(report.Line, 2);
  f.OpenText("2 1\n1 6 12 0 0 0 0 0 0\n");
  EXPECT_TRUE(tab.ReadConnTabBody(f, report));
  EXPECT_EQ(report.Failure, ctNone);
  EXPECT_EQ(report.Line, 0);
  EXPECT_EQ(ClearTextFailureText(report), "");
}

TEST(ClearText, CtabgSection) {
  const char* text =
      "/CTABG 4 3\n"
      "xEthenol\n"
      "6 12 0 0 0 0 2 3 0 0 0 0 0 0 1 2 0 0 0 0 0 0\n"
      "6 12 0 0 1 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
      "8 16 0 -1 0 1 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n";
  TCTab tab;
  ASSERT_TRUE(ReadCtabg(tab, text));
  EXPECT_EQ(tab.StrucName(), "Ethenol");
  ASSERT_EQ(tab.NAtoms(), 3);
  EXPECT_EQ(tab.GetNBonds(1), 2);
  EXPECT_EQ(Bond(tab, 1, 2), "3:2");
  EXPECT_EQ(tab.GetCharge(3), -1);
  EXPECT_EQ(tab.GetCoords(3, 2), 1.0f);
  EXPECT_EQ(tab.GetCoords(3, 3), 0.0f);
  // Cut inside the partner list of the last atom: no hang, false.
  TCTab cut;
  EXPECT_FALSE(ReadCtabg(cut, std::string(text).substr(0, std::string(text).size() - 20)));
  EXPECT_EQ(cut.NAtoms(), 2);
}

TEST(ClearText, MarkerFollowedByALineEndRunsIntoTheNextLine) {
  // The keyword takes "CONTAB\n1" up to the blank: the body then starts at
  // " 1", a body of one line and no atoms.
  TCTab tab;
  EXPECT_TRUE(ReadContab(tab, "/CONTAB\n1 1 0\nxName\n"));
  EXPECT_EQ(tab.NAtoms(), 0);
}

}  // namespace
