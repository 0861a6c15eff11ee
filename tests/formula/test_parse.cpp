// Formula texts: the part scanner, both parsers with their stop cases, and
// texts written by AsString read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "formula_parts.h"

using namespace ixo;

namespace {

struct ParseCase {
  const char* Text;
  bool Whole;
  Parts Expected;
};

// ScanMolFormula: whole or not, and the parts kept.
const ParseCase kGroupCases[] = {
    {"C6 H12 O6", true, {{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}},
    {"c6h12o6", true, {{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}},
    {"CO2", true, {{27, 59, 2}}},  // one symbol: cobalt
    {"C O2", true, {{6, 12, 1}, {8, 16, 2}}},
    {"Cl", true, {{17, 35, 1}}},
    {"CL", true, {{17, 35, 1}}},
    {"cl 3", true, {{17, 35, 3}}},
    {"C#l2", true, {{17, 35, 2}}},  // other characters are passed over, also in a symbol
    {"13C6 H6", true, {{6, 13, 6}, {1, 1, 6}}},
    {"16 O", true, {{8, 16, 1}}},
    {"D2 O", true, {{1, 2, 2}, {8, 16, 1}}},
    {"3D", true, {{1, 3, 1}}},
    {"C0", true, {{6, 12, 1}}},  // a count of 0 reads as none written
    {"C255", true, {{6, 12, 255}}},
    {"Fm Lr", true, {{100, 1, 1}, {103, 0, 1}}},  // default mass numbers in 8 bits
    {"", true, {}},
    {" ,. ", true, {}},
    {"C6 H6 ;", true, {{6, 12, 6}, {1, 1, 6}}},  // passed-over characters at the end
    // Groups.
    {"Ca(O H)2", true, {{20, 40, 1}, {8, 16, 2}, {1, 1, 2}}},
    {"C6 (O H)2", true, {{6, 12, 6}, {8, 16, 2}, {1, 1, 2}}},
    {"C6, .(O H)2 N", true, {{6, 12, 6}, {8, 16, 2}, {1, 1, 2}, {7, 14, 1}}},
    {"Ca(O H)", true, {{20, 40, 1}, {8, 16, 1}, {1, 1, 1}}},
    {"(O H)0", true, {{8, 16, 0}, {1, 1, 0}}},  // a factor written as 0 is 0
    {"(C H)255", true, {{6, 12, 255}, {1, 1, 255}}},
    {"(S O4)3 Fe2", true, {{16, 32, 3}, {8, 16, 12}, {26, 56, 2}}},
    // Stops: the parts before the stop stay.
    {"X2", false, {}},
    {"C H4 CH4", false, {{6, 12, 1}, {1, 1, 4}}},  // "CH" is no element
    {"C 12", true, {{6, 12, 12}}},                 // a number after a symbol is its count
    {"13 6C", false, {}},                          // a second number: no symbol for the first
    {"C6 12", false, {{6, 12, 6}}},                // a number without a symbol
    {"C256", false, {}},
    {"256C", false, {}},
    {"C99999999999", false, {}},
    {"(O H)256", false, {}},
    {"N (C2 H)128", false, {{7, 14, 1}}},  // 2 x 128 would not fit
    {"Ca(O (H)2)2", false, {{20, 40, 1}, {8, 16, 2}}},
    {"Ca O H)2", false, {{20, 40, 1}, {8, 16, 1}, {1, 1, 1}}},
    {"Ca(O H", false, {{20, 40, 1}}},
};

TEST(FormulaParse, ScanMolFormulaCases) {
  TMolForm f;
  for (const ParseCase& c : kGroupCases) {
    EXPECT_EQ(f.ScanMolFormula(c.Text), c.Whole) << c.Text;
    EXPECT_EQ(PartsOf(f), c.Expected) << c.Text;
    EXPECT_EQ(f.FormulStr(), "H2O") << c.Text;  // the parser keeps the stored text
  }
}

TEST(FormulaParse, ReadFromStringStopsAtAnyParenthesis) {
  const ParseCase cases[] = {
      {"C6 H12 O6", true, {{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}},
      {"Ca(O H)2", false, {{20, 40, 1}}},
      {"C6 H6)", false, {{6, 12, 6}, {1, 1, 6}}},
      {"(C)", false, {}},
      {"C6 H6 ;", true, {{6, 12, 6}, {1, 1, 6}}},
      {"", true, {}},
      {"X2", false, {}},
      {"C256", false, {}},
  };
  TMolForm f;
  for (const ParseCase& c : cases) {
    EXPECT_EQ(f.ReadFromString(c.Text), c.Whole) << c.Text;
    EXPECT_EQ(PartsOf(f), c.Expected) << c.Text;
  }
}

TEST(FormulaParse, TwentyPartsFitTheTwentyFirstStops) {
  std::string text;
  Parts expected;
  for (std::int32_t z = 1; z <= MaxFormulaParts; ++z) {
    text += CElemSymb(z) + " ";
    expected.push_back({z, IntAtWeight(z), 1});
  }
  TMolForm f;
  EXPECT_TRUE(f.ScanMolFormula(text));
  EXPECT_EQ(PartsOf(f), expected);
  const std::string more = text + CElemSymb(MaxFormulaParts + 1);
  EXPECT_FALSE(f.ScanMolFormula(more));
  EXPECT_EQ(PartsOf(f), expected);
  EXPECT_FALSE(f.ReadFromString(more));
  EXPECT_EQ(PartsOf(f), expected);
}

TEST(FormulaParse, ScanNextFormPart) {
  struct Case {
    const char* Text;
    std::int32_t Index;
    bool Ok;
    std::int32_t AtNr, AtWt, AtNum;  // AtWt, AtNum stay at -1 on failure
    std::int32_t IndexAfter;
  };
  const Case cases[] = {
      {"13C2 H", 1, true, 6, 13, 2, 5},  // stops on the blank
      {"13C2 H", 5, true, 1, 1, 1, 7},
      {"Ca(O", 1, true, 20, 40, 1, 3},  // stops on the parenthesis
      {"2D", 1, true, 1, 2, 1, 3},
      {"CH4", 1, false, 0, -1, -1, 4},
      {"C6", 3, false, 0, -1, -1, 3},  // at the end
      {"(C", 1, false, 0, -1, -1, 1},  // a parenthesis ends before anything is read
  };
  for (const Case& c : cases) {
    std::int32_t index = c.Index;
    std::int32_t nr = -1, wt = -1, num = -1;
    EXPECT_EQ(TMolForm::ScanNextFormPart(c.Text, index, nr, wt, num), c.Ok) << c.Text;
    EXPECT_EQ(nr, c.AtNr) << c.Text;
    EXPECT_EQ(wt, c.AtWt) << c.Text;
    EXPECT_EQ(num, c.AtNum) << c.Text;
    EXPECT_EQ(index, c.IndexAfter) << c.Text;
  }
  // An index below 1 changes nothing at all.
  for (std::int32_t start : {0, -5}) {
    std::int32_t index = start;
    std::int32_t nr = -1, wt = -1, num = -1;
    EXPECT_FALSE(TMolForm::ScanNextFormPart("C6", index, nr, wt, num));
    EXPECT_EQ(index, start);
    EXPECT_EQ(nr, -1);
    EXPECT_EQ(wt, -1);
    EXPECT_EQ(num, -1);
  }
}

TEST(FormulaText, AsStringSelectors) {
  TMolForm f;
  EXPECT_EQ(f.AsString(1), "1H2 16O ");
  EXPECT_EQ(f.AsString(0), "H2 O ");
  EXPECT_EQ(f.AsString(7), f.AsString(0));
  struct Case {
    const char* Text;
    const char* Plain;
    const char* WithMass;
  };
  const Case cases[] = {
      {"C O2", "C O2 ", "12C1 16O2 "},  // a count 1 before another part is written
      {"D2 O", "D2 O ", "2D2 16O "},      {"O D", "O D ", "16O1 2D "},
      {"13C6 H6", "C6 H6 ", "13C6 1H6 "}, {"C2 H5 O D", "C2 H5 O D ", "12C2 1H5 16O1 2D "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(f.ScanMolFormula(c.Text)) << c.Text;
    EXPECT_EQ(f.AsString(0), c.Plain) << c.Text;
    EXPECT_EQ(f.AsString(1), c.WithMass) << c.Text;
  }
  // A part with count 0 or without a valid element writes only its blank.
  ASSERT_TRUE(f.ScanMolFormula("C H4 O"));
  f.SetAtCnt(2, 0);
  EXPECT_EQ(f.AsString(1), "12C1  16O ");
  f.Clear();
  EXPECT_EQ(f.AsString(1), "");
  f.SetNumAtoms(1);  // a cleared entry: no element
  EXPECT_EQ(f.AsString(1), " ");
}

TEST(FormulaText, MolFormulaReadsBackToTheSameParts) {
  for (const char* text : {"C O2", "13C O2", "13C6 H6", "D2 O", "C2 D6 O", "C H3 13C H2 O D", "O C",
                           "Ca(O H)2", "Fm Md Lr", "C255 H", "H"}) {
    TMolForm f;
    ASSERT_TRUE(f.SetMolFormula(text)) << text;
    const Parts parts = PartsOf(f);
    TMolForm g;
    EXPECT_TRUE(g.SetMolFormula(f.GetMolFormula())) << text << " -> " << f.GetMolFormula();
    EXPECT_EQ(PartsOf(g), parts) << text << " -> " << f.GetMolFormula();
    EXPECT_TRUE(g.ReadFromString(f.GetMolFormula())) << text;
    EXPECT_EQ(PartsOf(g), parts) << text;
  }
}

TEST(FormulaText, SetMolFormulaKeepsTheText) {
  TMolForm f;
  EXPECT_TRUE(f.SetMolFormula("H2O"));
  EXPECT_EQ(f.FormulStr(), "H2O");
  EXPECT_EQ(f.GetMolFormula(), "1H2 16O ");
  EXPECT_TRUE(f.SetMolFormula("1H2 16O "));
  EXPECT_EQ(PartsOf(f), (Parts{{1, 1, 2}, {8, 16, 1}}));
  // A text that stops early is still stored, with the parts read before the stop.
  EXPECT_FALSE(f.SetMolFormula("C2 X"));
  EXPECT_EQ(f.FormulStr(), "C2 X");
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 2}}));
}

}  // namespace
