// Formula texts in standard notation and search bounds: what reads, what is
// refused and where, the printer, and print -> parse round trips over a
// table and over the formulas of the corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "Ixo_cstruct.h"
#include "Ixo_formulatext.h"
#include "Ixo_textfile.h"
#include "formula_parts.h"
#include "shared_corpus.h"

using namespace ixo;

namespace {

// Copies parts 1 to FLeng (the record is 1-based) in order as {atomic number, mass number, count}.
Parts PartsOfRec(const TFormulaRec& r) {
  Parts parts;
  for (std::int32_t i = 1; i <= r.FLeng; ++i) parts.push_back({r.AtNum[i], r.AtWgt[i], r.AtCnt[i]});
  return parts;
}

// Atoms per (atomic number, mass number): what two records must agree on.
std::map<std::pair<int, int>, int> Composition(const TFormulaRec& r) {
  // Parts with the same element and mass number add up, and count-0 or out-of-range elements drop
  // out, so "C2C3" and "C5" compare equal.
  std::map<std::pair<int, int>, int> atoms;
  for (std::int32_t i = 1; i <= r.FLeng; ++i)
    if (r.AtCnt[i] != 0 && r.AtNum[i] >= 1 && r.AtNum[i] <= MaxAtomicNumber)
      atoms[{r.AtNum[i], r.AtWgt[i]}] += r.AtCnt[i];
  return atoms;
}

// The parts with a count and a valid element, as the printer writes them.
Parts Printed(const TFormulaRec& r) {
  // Keeps order and repeats, unlike Composition, because the printer writes each part as stored.
  Parts parts;
  for (const Part& p : PartsOfRec(r))
    if (p[2] != 0 && p[0] >= 1 && p[0] <= MaxAtomicNumber) parts.push_back(p);
  return parts;
}

TEST(FormulaText, StandardNotationReads) {
  struct Case {
    const char* Text;
    Parts Expected;
  };
  // Eleven carbons and 24 hydrogens written item by item must fold into just two parts.
  const std::string decane = "CH3CH2CH2CH2CH2CH2CH2CH2CH2CH2CH3";  // more items than parts
  const Case cases[] = {
      {"CO2", {{6, 12, 1}, {8, 16, 2}}},
      {"Co2", {{27, 59, 2}}},
      {"CH4", {{6, 12, 1}, {1, 1, 4}}},
      {"NH3", {{7, 14, 1}, {1, 1, 3}}},
      {"C2H5OH", {{6, 12, 2}, {1, 1, 6}, {8, 16, 1}}},
      {"Ca(OH)2", {{20, 40, 1}, {8, 16, 2}, {1, 1, 2}}},
      {"C6H12O6", {{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}},
      {"[13C]H4", {{6, 13, 1}, {1, 1, 4}}},
      {"[13C]2CH6", {{6, 13, 2}, {6, 12, 1}, {1, 1, 6}}},
      {"D2O", {{1, 2, 2}, {8, 16, 1}}},
      {"[2H]2O", {{1, 2, 2}, {8, 16, 1}}},
      {"CH3D", {{6, 12, 1}, {1, 1, 3}, {1, 2, 1}}},
      {"((CH3)3C)2O", {{6, 12, 8}, {1, 1, 18}, {8, 16, 1}}},
      {"[Co(NH3)6]Cl3", {{27, 59, 1}, {7, 14, 6}, {1, 1, 18}, {17, 35, 3}}},
      {"Fe2(SO4)3", {{26, 56, 2}, {16, 32, 3}, {8, 16, 12}}},
      {"(CH2)100", {{6, 12, 100}, {1, 1, 200}}},
      {"C255", {{6, 12, 255}}},
      {"C01", {{6, 12, 1}}},
      {"FmLr", {{100, 1, 1}, {103, 0, 1}}},  // default mass numbers in 8 bits
      {"[0C][255U]", {{6, 0, 1}, {92, 255, 1}}},
      {"", {}},
      {decane.c_str(), {{6, 12, 11}, {1, 1, 24}}},
  };
  for (const Case& c : cases) {
    TFormulaRec rec;
    TFormulaTextError err;
    // On failure the message names the fault and its position.
    ASSERT_TRUE(ParseFormula(c.Text, rec, err)) << c.Text << ": " << FormulaErrorText(c.Text, err);
    EXPECT_EQ(PartsOfRec(rec), c.Expected) << c.Text;
    EXPECT_EQ(err.Fault, ffNone) << c.Text;
  }
}

// A text, the fault it must raise and the 1-based character position reported for it.
struct Refusal {
  std::string Text;
  TFormulaFault Fault;
  std::int32_t Pos;
};

TEST(FormulaText, StandardNotationRefusesWithThePosition) {
  // One opening parenthesis more than allowed; the fault falls on the last one.
  std::string tooDeep(MaxFormulaGroupDepth + 1, '(');
  tooDeep += "H";
  std::string tooMany;  // 21 different elements
  // The fault position, size - 1, is the first letter of the last symbol, which has two letters.
  for (int z = 1; z <= MaxFormulaParts + 1; ++z) tooMany += CElemSymb(z);
  const Refusal cases[] = {
      {"c6h12o6", ffSymbolExpected, 1},
      {"CO2x", ffSymbolExpected, 4},
      {"C6 H6", ffSymbolExpected, 3},
      {"H3O+", ffSymbolExpected, 4},
      {"Xx2", ffUnknownElement, 1},
      {"CaXy", ffUnknownElement, 3},
      {"C300", ffNumberTooLarge, 2},
      {"C99999999999999999999", ffNumberTooLarge, 2},
      {"C0", ffCountZero, 2},
      {"(OH)0", ffCountZero, 5},
      {"C200C100", ffTooManyAtoms, 5},
      {"(CH2)200", ffTooManyAtoms, 6},
      {"Ca(OH", ffGroupNotClosed, 3},
      {"((OH)2", ffGroupNotClosed, 1},
      {"CaOH)2", ffGroupNotOpened, 5},
      {"(C]", ffGroupNotOpened, 3},
      {"()", ffSymbolExpected, 2},
      {"[13C", ffBracketExpected, 5},
      {"[13]", ffSymbolExpected, 4},
      {"[13D]", ffUnknownElement, 4},
      {"[300C]", ffNumberTooLarge, 2},
      {"[", ffGroupNotClosed, 1},
      {tooDeep, ffGroupsTooDeep, MaxFormulaGroupDepth + 1},
      {tooMany, ffTooManyParts, static_cast<std::int32_t>(tooMany.size()) - 1},
  };
  for (const Refusal& c : cases) {
    // The record starts non-empty, so the FLeng check shows a failed parse clears it.
    TFormulaRec rec = Rec({{6, 12, 1}});
    TFormulaTextError err;
    EXPECT_FALSE(ParseFormula(c.Text, rec, err)) << c.Text;
    EXPECT_EQ(err.Fault, c.Fault) << c.Text;
    EXPECT_EQ(err.Pos, c.Pos) << c.Text;
    EXPECT_EQ(rec.FLeng, 0) << c.Text;  // nothing half read is left
    EXPECT_FALSE(FormulaErrorText(c.Text, err).empty()) << c.Text;
  }
}

TEST(FormulaText, ErrorTextsQuoteWhatWasFound) {
  auto message = [](const std::string& text) {
    TFormulaRec rec;
    TFormulaTextError err;
    EXPECT_FALSE(ParseFormula(text, rec, err)) << text;
    return FormulaErrorText(text, err);
  };
  EXPECT_EQ(message("Xx2"), "unknown element \"Xx\" at character 1");
  EXPECT_EQ(message("CO2+"), "an element symbol belongs at character 4, not \"+\"");
  EXPECT_EQ(message("c6"), "\"c\" at character 1: element symbols begin with a capital letter");
  EXPECT_EQ(message("C6("), "\"(\" at character 3 is never closed");
  EXPECT_EQ(message("C3000"), "\"3000\" at character 2 is above 255");
  EXPECT_EQ(message("[13C"), "\"]\" belongs after the isotope's symbol at the end");
  // A control character is quoted as an escape, not written raw.
  EXPECT_EQ(message(std::string("C\x01", 2)),
            "an element symbol belongs at character 2, not \"\\x01\"");
}

TEST(FormulaText, BoundsRead) {
  struct Case {
    const char* Text;
    Parts Low, High;
  };
  // "a-b" gives lower bound a and upper bound b, and a single count gives both. A missing count is
  // 1, and blanks and tabs are skipped. Unlike ParseFormula, repeated elements stay separate parts
  // in written order.
  const Case cases[] = {
      {"C1-2H4-8", {{6, 12, 1}, {1, 1, 4}}, {{6, 12, 2}, {1, 1, 8}}},
      {"[13C]1H4", {{6, 13, 1}, {1, 1, 4}}, {{6, 13, 1}, {1, 1, 4}}},
      {"C0-10H0-20N0-2O0-5",
       {{6, 12, 0}, {1, 1, 0}, {7, 14, 0}, {8, 16, 0}},
       {{6, 12, 10}, {1, 1, 20}, {7, 14, 2}, {8, 16, 5}}},
      {"CH4", {{6, 12, 1}, {1, 1, 4}}, {{6, 12, 1}, {1, 1, 4}}},  // a printed formula
      {"D0-2O", {{1, 2, 0}, {8, 16, 1}}, {{1, 2, 2}, {8, 16, 1}}},
      {" C 0 - 4\tH 2 ", {{6, 12, 0}, {1, 1, 2}}, {{6, 12, 4}, {1, 1, 2}}},
      {"C2C3", {{6, 12, 2}, {6, 12, 3}}, {{6, 12, 2}, {6, 12, 3}}},  // parts as written
      {"Cl0-255", {{17, 35, 0}}, {{17, 35, 255}}},
  };
  for (const Case& c : cases) {
    TFormulaRec low, high;
    TFormulaTextError err;
    ASSERT_TRUE(ParseFormulaBounds(c.Text, low, high, err))
        << c.Text << ": " << FormulaErrorText(c.Text, err);
    EXPECT_EQ(PartsOfRec(low), c.Low) << c.Text;
    EXPECT_EQ(PartsOfRec(high), c.High) << c.Text;
  }
}

TEST(FormulaText, BoundsRefuseWithThePosition) {
  std::string tooMany;
  // Twenty-one four-character items; the fault lands on the first character of the last one,
  // because the bounds parser never merges repeated elements.
  for (int k = 0; k <= MaxFormulaParts; ++k) tooMany += "C0-1";
  const Refusal cases[] = {
      {"", ffNoElements, 1},
      {"  ", ffNoElements, 3},
      {"C0-4Xx2", ffUnknownElement, 5},
      {"C4-2", ffRangeBackwards, 2},
      {"C0-", ffCountExpected, 4},
      {"C0-H", ffCountExpected, 4},
      {"C0-300", ffNumberTooLarge, 4},
      {"C0-4(", ffSymbolExpected, 5},
      {"c0-4", ffSymbolExpected, 1},
      {"C-4", ffSymbolExpected, 2},
      {"[13C0-2", ffBracketExpected, 5},
      {"[C]", ffMassExpected, 2},
      {tooMany, ffTooManyParts, 4 * MaxFormulaParts + 1},
  };
  for (const Refusal& c : cases) {
    TFormulaRec low = Rec({{6, 12, 1}}), high = Rec({{6, 12, 1}});
    TFormulaTextError err;
    EXPECT_FALSE(ParseFormulaBounds(c.Text, low, high, err)) << c.Text;
    EXPECT_EQ(err.Fault, c.Fault) << c.Text;
    EXPECT_EQ(err.Pos, c.Pos) << c.Text;
    // A refusal clears both records, though each started with a part.
    EXPECT_EQ(low.FLeng + high.FLeng, 0) << c.Text;
    EXPECT_FALSE(FormulaErrorText(c.Text, err).empty()) << c.Text;
  }
}

TEST(FormulaText, PrintsOneWord) {
  struct Case {
    TFormulaRec Rec;
    const char* Text;
  };
  // A mass number is bracketed only when it differs from the element's default; hydrogen of mass 2
  // prints as D. Count-0 parts and atomic numbers outside 1 to MaxAtomicNumber are left out, and
  // repeated parts print as stored.
  const Case cases[] = {
      {Rec({{6, 12, 1}, {1, 1, 4}}), "CH4"},
      {Rec({{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}), "C6H12O6"},
      {Rec({{6, 13, 1}, {1, 1, 4}}), "[13C]H4"},
      {Rec({{1, 2, 2}, {8, 16, 1}}), "D2O"},
      {Rec({{1, 3, 1}, {6, 0, 2}}), "[3H][0C]2"},
      {Rec({{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}), "H2O"},  // a search's count-0 part
      {Rec({{0, 1, 2}, {104, 1, 1}, {8, 16, 1}}), "O"},   // no such element
      {Rec({{100, 1, 1}, {103, 0, 1}}), "FmLr"},
      {Rec({{6, 12, 2}, {6, 12, 3}}), "C2C3"},
      {TFormulaRec(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormulaText(c.Rec), c.Text);
  // The control prints through the same function, whatever its display
  // settings; its own AsString stays as it was.
  TMolForm f;
  f.SetVisible(false);
  // The default formula is water: FormulaText writes one word, while AsString keeps its
  // blank-separated form.
  EXPECT_EQ(FormulaText(f), "H2O");
  EXPECT_EQ(f.AsString(0), "H2 O ");
  f.ScanMolFormula("13C H4");
  EXPECT_EQ(FormulaText(f), "[13C]H4");
}

// What the printer writes reads back: the same composition through the
// formula parser, the same parts as exact bounds through the bounds parser.
void ExpectReadsBack(const TFormulaRec& r, const std::string& what) {
  const std::string text = FormulaText(r);
  TFormulaRec parsed, low, high;
  TFormulaTextError err;
  ASSERT_TRUE(ParseFormula(text, parsed, err))
      << what << " " << text << ": " << FormulaErrorText(text, err);
  EXPECT_EQ(Composition(parsed), Composition(r)) << what << " " << text;
  // The printed text must reprint identically only when no two printed parts share an element and
  // mass number, since the parser merges them: "C2C3" reads back as C5 and prints "C5".
  if (Composition(r).size() == Printed(r).size()) {
    EXPECT_EQ(FormulaText(parsed), text) << what;
  }
  // Printing nothing gives "", which the bounds parser refuses with ffNoElements.
  if (Printed(r).empty()) return;  // empty bounds do not read
  ASSERT_TRUE(ParseFormulaBounds(text, low, high, err))
      << what << " " << text << ": " << FormulaErrorText(text, err);
  EXPECT_EQ(PartsOfRec(low), Printed(r)) << what << " " << text;
  EXPECT_EQ(PartsOfRec(high), Printed(r)) << what << " " << text;
}

TEST(FormulaText, PrintedFormulasReadBack) {
  const TFormulaRec table[] = {
      Rec({{6, 12, 1}, {1, 1, 4}}),
      Rec({{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}),
      Rec({{6, 13, 1}, {1, 1, 4}}),
      Rec({{1, 2, 2}, {8, 16, 1}}),
      Rec({{1, 1, 3}, {1, 2, 1}, {6, 12, 1}}),
      Rec({{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}),
      Rec({{100, 1, 1}, {103, 0, 1}, {101, 1, 255}}),
      Rec({{6, 0, 1}, {92, 255, 2}, {1, 3, 1}}),
      Rec({{6, 12, 2}, {6, 12, 3}}),
      TFormulaRec(),
  };
  for (const TFormulaRec& r : table) ExpectReadsBack(r, "table");
  // Every element alone, with its own and with another mass number.
  for (std::int32_t z = 1; z <= MaxAtomicNumber; ++z) {
    // The default mass number is cut to 8 bits, as the record stores it. The second part's mass,
    // own + 1 modulo 256, always differs, so it prints in brackets.
    const auto own = static_cast<std::int32_t>(static_cast<std::uint8_t>(IntAtWeight(z)));
    ExpectReadsBack(Rec({{z, own, 1}, {z, (own + 1) % 256, 7}}), CElemSymb(z));
  }
}

TEST(FormulaText, CorpusFormulasReadBack) {
  TTextFile f;
  f.OpenRead(ixochem_test::CorpusPath());
  TCTab t;
  t.SetTraceFileName("");
  TProps props;
  int formulas = 0;
  while (!f.Eof()) {
    // Records that fail to read, or that yield no formula, are skipped instead of ending the run.
    if (!t.ReadFromMDLSDFile(f, props)) continue;
    TFormulaRec rec;
    if (!t.CalcMolecularFormula(rec)) continue;
    ExpectReadsBack(rec, t.StrucName());
    ++formulas;
  }
  // Over 4000 formulas must be checked, so a corpus that quietly reads nothing cannot pass.
  EXPECT_GT(formulas, 4000);
}

}  // namespace
