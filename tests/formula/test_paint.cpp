// Drawing the formula: self-sized height, the small size, superscripts and
// subscripts, deuterium, alignment and transparent composition.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Ixo_cform.h"
#include "Ixo_controls.h"

using namespace ixo;

namespace {

// Rows and columns of the text colour in a picture.
struct Ink {
  // The edges start past any real pixel, so the first match sets all four. An Ink with Count 0
  // keeps Left and Top at 1 << 30 and Right and Bottom at -1, so callers check Count before
  // comparing edges.
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
};
// Scans every row over columns x0 up to but not including x1; a negative x1 means the full width.
// For example, x0 = 1 and x1 = 1 + wH cover just the first letter after the one-pixel left margin.
Ink InkOf(const TBitmap& b, TColor c, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = b.Width();
  Ink k;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (b.Pixel(x, y) == c) {
        k.Left = std::min(k.Left, x), k.Right = std::max(k.Right, x);
        k.Top = std::min(k.Top, y), k.Bottom = std::max(k.Bottom, y);
        ++k.Count;
      }
  return k;
}

// A formula control off any host, left-aligned on white, painted.
struct Form {
  TMolForm F;
  // Every setting is made before the single Paint, so Pic() already holds the drawing when the
  // constructor returns. Tests that change settings afterwards must call F.Paint() again before
  // reading the picture.
  explicit Form(const std::string& formula, int width = 200) {
    F.SetWidth(width);
    F.SetAlignment(taLeftJustify);
    F.SetColorBkg(clWhite);
    F.SetColorTxt(clBlue);
    F.SetMolFormula(formula);
    F.Paint();
  }
  const TBitmap& Pic() const { return *F.Picture(); }
};

// Measures s in the control's own font at the given size on a scratch bitmap, so the column
// windows follow the font actually in use rather than fixed pixel counts.
int TextWidthAt(const TMolForm& f, int size, const std::string& s) {
  TBitmap b;
  b.Canvas()->SetFont(f.Font());
  b.Canvas()->Font()->SetSize(size);
  return b.Canvas()->TextWidth(s);
}

}  // namespace

TEST(FormulaPaint, HeightIsTwoLinesOfTheSmallSize) {
  struct Case {
    int Size, Small;
  };
  // The table gives the small size one below the font size, except that size 1 expects 2.
  for (const Case c : {Case{10, 9}, Case{8, 7}, Case{12, 11}, Case{1, 2}}) {
    TMolForm f;
    f.Font()->SetSize(c.Size);
    f.Paint();
    TBitmap ref;
    ref.Canvas()->SetFont(f.Font());
    ref.Canvas()->Font()->SetSize(c.Small);
    EXPECT_EQ(f.Height(), 2 * ref.Canvas()->TextHeight("M")) << c.Size;
  }
  TMolForm f;
  f.Font()->SetSize(8);
  f.Paint();
  // Keeps the size-8 height so the size-24 paint below can be compared with it.
  const int small = f.Height();
  f.Font()->SetSize(24);
  f.Paint();
  EXPECT_GT(f.Height(), small + 10);
}

TEST(FormulaPaint, CountsSitLowAndMassNumbersHigh) {
  Form water("H2 O");
  const int s = water.F.Font()->Size(), t = 9;
  const int wH = TextWidthAt(water.F, s, "H"), w2 = TextWidthAt(water.F, t, "2");
  // The letter H spans columns 1 to 1 + wH and the count 2 follows directly. The subscript must
  // lie lower on both its top and bottom edges.
  const Ink h = InkOf(water.Pic(), clBlue, 1, 1 + wH);
  const Ink two = InkOf(water.Pic(), clBlue, 1 + wH, 1 + wH + w2);
  ASSERT_GT(h.Count, 0);
  ASSERT_GT(two.Count, 0);
  EXPECT_GT(two.Bottom, h.Bottom);
  EXPECT_GT(two.Top, h.Top);

  // Ink above a fifth of the height comes only from mass numbers.
  struct Case {
    const char* Formula;
    TIsotVisib Vis;
    bool Superscript;
  };
  // The mass number is drawn for 13C under ivSpecial but not for plain C or H2 O. Under ivAlways
  // it is drawn even for H2 O, and under ivNone it is never drawn.
  const Case cases[] = {{"C", ivSpecial, false},    {"13C", ivSpecial, true},
                        {"13C", ivNone, false},     {"H2 O", ivAlways, true},
                        {"12C 13C", ivNone, false}, {"H2 O", ivSpecial, false}};
  for (const Case& c : cases) {
    Form f(c.Formula);
    f.F.SetIsotVis(c.Vis);
    f.F.Paint();
    const Ink k = InkOf(f.Pic(), clBlue);
    ASSERT_GT(k.Count, 0) << c.Formula;
    // With a height of 30, any ink with Top below 6 counts as a raised mass number.
    EXPECT_EQ(k.Top < f.F.Height() / 5, c.Superscript) << c.Formula << " " << int(c.Vis);
  }
}

TEST(FormulaPaint, DeuteriumShowsAsDOrAsHydrogenOfMassTwo) {
  Form f("H2 O");
  // Part 1 becomes hydrogen of mass 2. With UseDeuter it is drawn as D with nothing raised, so its
  // ink matches "D2 O" exactly; without UseDeuter the mass number 2 appears above the line.
  f.F.SetAtWgt(1, 2);
  f.F.SetUseDeuter(true);
  f.F.Paint();
  EXPECT_GE(InkOf(f.Pic(), clBlue).Top, f.F.Height() / 5);
  Form d("D2 O");
  EXPECT_EQ(InkOf(d.Pic(), clBlue).Count, InkOf(f.Pic(), clBlue).Count);
  f.F.SetUseDeuter(false);
  f.F.Paint();
  EXPECT_LT(InkOf(f.Pic(), clBlue).Top, f.F.Height() / 5);
}

TEST(FormulaPaint, PartsWithoutAtomsAndEmptyFormulas) {
  // A part with count 0 leaves no trace, not even its mass number.
  Form a("13C O"), b("13C");
  // Part 2 gets count 0 and an odd mass number 17, yet the picture must equal that of "13C" pixel
  // for pixel.
  a.F.SetAtCnt(2, 0);
  a.F.SetAtWgt(2, 17);
  a.F.Paint();
  for (int y = 0; y < b.Pic().Height(); ++y)
    for (int x = 0; x < b.Pic().Width(); ++x) ASSERT_EQ(a.Pic().Pixel(x, y), b.Pic().Pixel(x, y));

  Form e("H2 O");
  e.F.Clear();
  e.F.Paint();
  // After Clear, not one pixel carries the text colour and every pixel is background.
  EXPECT_EQ(InkOf(e.Pic(), clBlue).Count, 0);
  EXPECT_EQ(InkOf(e.Pic(), clWhite).Count, e.Pic().Width() * e.Pic().Height());
}

TEST(FormulaPaint, TextModeDrawsTheStoredTextInTheNormalSize) {
  Form f("C6 H6");
  f.F.SetMolFormula("benzene?");  // not a formula; the text is kept
  f.F.SetShowAsText(true);
  f.F.Paint();
  TBitmap ref;
  ref.SetSize(f.Pic().Width(), f.Pic().Height());
  ref.Fill(clWhite);
  ref.Canvas()->SetFont(f.F.Font());
  ref.Canvas()->Font()->SetColor(clBlue);
  ref.Canvas()->Brush()->SetColor(clWhite);
  // The reference text starts at x = 1 and y = Height / 5. Only the columns up to 1 + w are
  // compared, so the reference's extra width plays no part.
  ref.Canvas()->TextOut(1, f.F.Height() / 5, "benzene?");
  const int w = ref.Canvas()->TextWidth("benzene?");
  const Ink got = InkOf(f.Pic(), clBlue), want = InkOf(ref, clBlue, 0, 1 + w);
  EXPECT_EQ(got.Count, want.Count);
  EXPECT_EQ(got.Left, want.Left);
  EXPECT_EQ(got.Top, want.Top);
}

TEST(FormulaPaint, AlignmentPlacesAndCutsTheLine) {
  int lefts[3];
  // The alignment values index lefts[3] directly, so they must lie in 0 to 2.
  for (int a : {taLeftJustify, taRightJustify, taCenter}) {
    Form f("C6 H12 O6");
    f.F.SetAlignment(static_cast<TAlignment>(a));
    f.F.Paint();
    const Ink k = InkOf(f.Pic(), clBlue);
    lefts[a] = k.Left;
    if (a == taRightJustify) {
      // In a 200-pixel control, right alignment puts the last ink within 10 pixels of the edge.
      // Centring puts the ink's midpoint within 4 pixels of 100.
      EXPECT_GE(k.Right, 190);
    }
    if (a == taCenter) {
      EXPECT_NEAR((k.Left + k.Right) / 2, 100, 4);
    }
  }
  EXPECT_LT(lefts[taLeftJustify], 4);
  EXPECT_LT(lefts[taLeftJustify], lefts[taCenter]);
  EXPECT_LT(lefts[taCenter], lefts[taRightJustify]);

  // Too long for the control: the left end, the right end or the middle.
  for (int a : {taLeftJustify, taRightJustify, taCenter}) {
    // At width 40 the line cannot fit, and each alignment must still draw part of it.
    Form f("C6 H12 O6 N2 Cl3 Br", 40);
    f.F.SetAlignment(static_cast<TAlignment>(a));
    f.F.Paint();
    EXPECT_GT(InkOf(f.Pic(), clBlue).Count, 0) << a;
  }
}

namespace {

// Vertical stripes of red and green under the formula.
class Stripes : public TGraphicControl {
 public:
  void Paint() override {
    for (int x = 0; x < Width(); ++x) {
      // Repeats two red columns, then two lime ones, with a period of 4.
      Canvas()->Pen()->SetColor(x % 4 < 2 ? clRed : clLime);
      Canvas()->MoveTo(x, 0);
      Canvas()->LineTo(x, Height());
    }
  }
};

}  // namespace

TEST(FormulaPaint, TransparentFormulaLetsTheBackgroundThrough) {
  THostSurface host;
  host.SetSize(220, 80);
  Stripes stripes;
  stripes.SetBounds(0, 0, 220, 80);
  host.InsertControl(&stripes, 0, 0);
  host.Update();
  TBitmap behind;
  // This snapshot of the stripes alone is the reference for every pixel the formula leaves
  // uncovered; Assign needs the const removed.
  behind.Assign(const_cast<TBitmap*>(host.Bitmap()));

  TMolForm f;
  f.SetWidth(200);
  f.SetColorTxt(clBlue);
  f.SetTransparent(true);
  f.SetMolFormula("13C6 H12 O6");
  host.InsertControl(&f, 10, 10);
  host.Update();
  int text = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 220; ++x) {
      const TColor p = host.Bitmap()->Pixel(x, y);
      if (p == clBlue) {
        ++text;
        continue;
      }
      // Any non-blue pixel that differs from the snapshot would show a background painted by the
      // control.
      ASSERT_EQ(p, behind.Pixel(x, y)) << x << "," << y;
    }
  EXPECT_GT(text, 50);
  // Both controls are destroyed before the host, so they are removed first; otherwise the host
  // would keep pointers to destroyed objects.
  host.RemoveControl(&f);
  host.RemoveControl(&stripes);
}
