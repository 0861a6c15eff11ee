// The formula control's model: defaults, part accessors, comparison, masses,
// copying and the repaint request.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "Ixo_classes.h"
#include "formula_parts.h"

using namespace ixo;

namespace {

// Counts its paints.
class CountingForm : public TMolForm {
 public:
  using TMolForm::TMolForm;
  int Paints = 0;
  void Paint() override { ++Paints; }
};

TEST(FormulaModel, NewControlHoldsWater) {
  TMolForm f;
  EXPECT_EQ(PartsOf(f), (Parts{{1, 1, 2}, {8, 16, 1}}));
  EXPECT_EQ(f.FormulStr(), "H2O");
  EXPECT_EQ(f.Alignment(), taCenter);
  EXPECT_EQ(f.ColorBkg(), 0xFF00000Fu);
  EXPECT_EQ(f.ColorTxt(), 0u);
  EXPECT_EQ(f.IsotopeVis(), ivSpecial);
  EXPECT_TRUE(f.UseDeuterium());
  EXPECT_FALSE(f.ShowAsText());
  EXPECT_FALSE(f.Transparent());
  EXPECT_EQ(f.Width(), 120);
  EXPECT_EQ(f.Height(), 28);
  EXPECT_EQ(f.MassBForm(), 0.0);
  EXPECT_EQ(f.TolBForm(), 0.05);
  EXPECT_EQ(f.HighBForm().FLeng, 0);
  for (std::int32_t i = 1; i <= MaxFormulaParts; ++i) EXPECT_EQ(f.PermutCnt(i), 0);
  EXPECT_EQ(f.ClassName(), "TMolForm");
}

TEST(FormulaModel, AccessorsIgnoreWhatIsOutOfRange) {
  TMolForm f;
  f.SetAtNum(1, 104);
  f.SetAtNum(1, 0);
  f.SetAtNum(0, 6);
  f.SetAtNum(3, 6);  // beyond NumAtoms
  f.SetNumAtoms(21);
  f.SetNumAtoms(0);
  EXPECT_EQ(PartsOf(f), (Parts{{1, 1, 2}, {8, 16, 1}}));
  EXPECT_EQ(f.GetAtCnt(3), 0);
  EXPECT_EQ(f.GetAtNum(0), 0);
  EXPECT_EQ(f.GetAtWgt(-1), 0);
  EXPECT_EQ(f.PermutCnt(21), 0);
  f.SetAtCnt(1, 300);  // low 8 bits
  f.SetAtWgt(2, 258);
  f.SetAtNum(2, 103);
  EXPECT_EQ(PartsOf(f), (Parts{{1, 1, 44}, {103, 2, 1}}));
  // Growing the formula shows the entries as they are.
  f.SetNumAtoms(3);
  EXPECT_EQ(PartsOf(f), (Parts{{1, 1, 44}, {103, 2, 1}, {0, 0, 0}}));
}

TEST(FormulaModel, CompareTo) {
  struct Case {
    const char* A;
    const char* B;
    std::int32_t Result;
  };
  const Case cases[] = {
      {"C2 H6", "C2 H4", 1},  {"C2 H4", "C2 H6", 2}, {"C2 H6", "C3 H4", -1},
      {"C H4", "H4 C", 0},    {"C2 C3", "C5", 0},    {"D2 O", "H2 O", -1},
      {"13C H4", "C H4", -1}, {"C2 H6", "", -2},     {"", "C2 H6", -2},
  };
  for (const Case& c : cases) {
    TMolForm a, b;
    a.ScanMolFormula(c.A);
    b.ScanMolFormula(c.B);
    EXPECT_EQ(a.CompareTo(b), c.Result) << c.A << " vs " << c.B;
  }
}

TEST(FormulaModel, CompareToKeepsEveryKeyOfBothFormulas) {
  // 21 distinct keys: elements 1..20 in both, element 21 only in the other.
  // A table of 20 entries would lose scandium and call the first formula
  // the larger one.
  TMolForm a, b;
  std::string ta, tb;
  for (std::int32_t z = 1; z <= MaxFormulaParts; ++z) ta += CElemSymb(z) + "2 ";
  for (std::int32_t z = 1; z < MaxFormulaParts; ++z) tb += CElemSymb(z) + " ";
  tb += CElemSymb(MaxFormulaParts + 1);
  ASSERT_TRUE(a.ScanMolFormula(ta));
  ASSERT_TRUE(b.ScanMolFormula(tb));
  EXPECT_EQ(a.CompareTo(b), -1);
  EXPECT_EQ(b.CompareTo(a), -1);
  // 40 keys, none shared: each formula holds atoms the other lacks.
  std::string tc;
  for (std::int32_t z = MaxFormulaParts + 1; z <= 2 * MaxFormulaParts; ++z)
    tc += CElemSymb(z) + " ";
  TMolForm c;
  ASSERT_TRUE(c.ScanMolFormula(tc));
  EXPECT_EQ(a.CompareTo(c), -1);
  // A missing part may also have count 0: then nothing is lacking.
  for (std::int32_t i = 1; i <= c.GetNumAtoms(); ++i) c.SetAtCnt(i, 0);
  EXPECT_EQ(a.CompareTo(c), 1);
  EXPECT_EQ(c.CompareTo(a), 2);
}

TEST(FormulaModel, Masses) {
  struct Case {
    const char* Text;
    double Chem;
    double Exact;
    std::int32_t Nominal;
  };
  const Case cases[] = {
      {"H2 O", 2 * 1.00797 + 15.9994, 2 * 1.007825 + 15.994915, 18},
      {"D2 O", 2 * 1.00797 + 15.9994, 2 * 1.007825 + 15.994915, 20},
      {"13C O2", 12.01115 + 2 * 15.9994, 12.0 + 2 * 15.994915, 45},
      {"Tc", 0.0, 96.905, 97},
      {"C2 C3", 5 * 12.01115, 60.0, 60},
      {"C5", 5 * 12.01115, 60.0, 60},
      {"", 0.0, 0.0, 0},
  };
  for (const Case& c : cases) {
    TMolForm f;
    f.ScanMolFormula(c.Text);
    EXPECT_DOUBLE_EQ(f.ChemMolWgt(), c.Chem) << c.Text;
    EXPECT_DOUBLE_EQ(f.ExactMolWgt(), c.Exact) << c.Text;
    EXPECT_EQ(f.NominalMolWgt(), c.Nominal) << c.Text;
  }
  // A part without an element weighs only in the nominal mass.
  TMolForm f;
  f.Clear();
  f.SetNumAtoms(1);
  f.SetAtWgt(1, 5);
  f.SetAtCnt(1, 3);
  EXPECT_EQ(f.ChemMolWgt(), 0.0);
  EXPECT_EQ(f.ExactMolWgt(), 0.0);
  EXPECT_EQ(f.NominalMolWgt(), 15);
}

TEST(FormulaModel, ClearKeepsTheSearchState) {
  TMolForm f;
  f.InitFindFormula(18, 0.01, TFormulaRec{}, Rec({{6, 12, 2}, {1, 1, 6}, {8, 16, 2}}));
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  const std::int32_t second = f.PermutCnt(2);
  f.Clear();
  EXPECT_EQ(f.GetNumAtoms(), 0);
  EXPECT_EQ(f.FormulStr(), "");
  EXPECT_EQ(f.AsString(1), "");
  EXPECT_EQ(f.PermutCnt(2), second);
  EXPECT_EQ(f.HighBForm().FLeng, 3);
  EXPECT_EQ(f.MassBForm(), 18.0);
}

TEST(FormulaModel, AssignCopiesFormulaSettingsAndSearchButNotTheControl) {
  TMolForm src;
  src.SetMolFormula("13C6 H6");
  src.SetAlignment(taRightJustify);
  src.SetColorBkg(clWhite);
  src.SetColorTxt(clRed);
  src.SetIsotVis(ivAlways);
  src.SetUseDeuter(false);
  src.SetShowAsText(true);
  src.SetWidth(300);
  src.InitFindFormula(18, 0.25, Rec({{1, 1, 1}}), Rec({{6, 12, 2}, {1, 1, 6}, {8, 16, 2}}));
  ASSERT_TRUE(src.FindFormulaNominalMass(false));
  src.SetTransparent(true);

  CountingForm dst;
  dst.Assign(&src);
  EXPECT_EQ(PartsOf(dst), PartsOf(src));
  EXPECT_EQ(dst.FormulStr(), "13C6 H6");
  EXPECT_EQ(dst.Alignment(), taRightJustify);
  EXPECT_EQ(dst.ColorBkg(), clWhite);
  EXPECT_EQ(dst.ColorTxt(), clRed);
  EXPECT_EQ(dst.IsotopeVis(), ivAlways);
  EXPECT_FALSE(dst.UseDeuterium());
  EXPECT_TRUE(dst.ShowAsText());
  EXPECT_TRUE(dst.Transparent());
  EXPECT_EQ(dst.MassBForm(), 18.0);
  EXPECT_EQ(dst.TolBForm(), 0.25);
  EXPECT_EQ(dst.LowBForm().AtCnt[1], 1);
  EXPECT_EQ(dst.HighBForm().FLeng, 3);
  for (std::int32_t i = 1; i <= MaxFormulaParts; ++i) EXPECT_EQ(dst.PermutCnt(i), src.PermutCnt(i));
  EXPECT_EQ(dst.Width(), 120);  // the control's own state stays
  // Both continue the search alike.
  ASSERT_EQ(dst.FindFormulaNominalMass(false), src.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(dst), PartsOf(src));

  // A derived control takes part in the copy both ways.
  TMolForm back;
  back.Assign(&dst);
  EXPECT_EQ(PartsOf(back), PartsOf(dst));
}

TEST(FormulaModel, AssignWithOtherClassesIsAConversionError) {
  TMolForm f;
  TComponent other;
  EXPECT_THROW(f.Assign(&other), EConvertError);
  EXPECT_THROW(f.Assign(nullptr), EConvertError);
  // The base class asks the formula to copy itself into a plain component,
  // which it cannot: an error, not endless recursion.
  EXPECT_THROW(other.Assign(&f), EConvertError);
  EXPECT_EQ(PartsOf(f), (Parts{{1, 1, 2}, {8, 16, 1}}));
}

TEST(FormulaModel, RepaintRequests) {
  CountingForm f;
  // Setters repaint only on a change; the part accessors never.
  f.SetColorBkg(f.ColorBkg());
  f.SetAlignment(f.Alignment());
  f.SetAtCnt(1, 3);
  f.SetNumAtoms(1);
  EXPECT_EQ(f.Paints, 0);
  f.SetColorBkg(clRed);
  f.SetColorTxt(clBlue);
  f.SetIsotVis(ivNone);
  f.SetUseDeuter(false);
  f.SetShowAsText(true);
  f.SetAlignment(taLeftJustify);
  EXPECT_EQ(f.Paints, 6);
  f.Paints = 0;
  f.ScanMolFormula("X");  // also when the text stops early
  f.ReadFromString("C");
  f.Clear();
  f.InitFindFormula(1000, 0.1, TFormulaRec{}, Rec({{6, 12, 1}}));
  f.FindFormulaExactMass(false);
  EXPECT_EQ(f.Paints, 4);
  // Transparent: the request only invalidates; the host paints later.
  f.SetTransparent(true);
  f.Paints = 0;
  f.ShowIt();
  EXPECT_EQ(f.Paints, 0);
  f.Update();
  EXPECT_EQ(f.Paints, 1);
}

}  // namespace
