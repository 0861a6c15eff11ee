// Painting: frame styles, the fitting rule, unscaled drawing, drawing into a
// box of another canvas, the display modes and the restored canvas.
#include <gtest/gtest.h>

#include <string>

#include "display_fixtures.h"

using namespace ixo;
using ixochem_test::Board;
using ixochem_test::TestGraph;

namespace {

// Pixels of colour c agree in both bitmaps over the rectangle.
bool SameMask(const TBitmap& a, const TBitmap& b, TColor c, const TRect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if ((a.Pixel(x, y) == c) != (b.Pixel(x, y) == c)) return false;
  return true;
}

// The picture of a control as letters: g grey, L light, D dark, '.' the rest.
std::string FrameRow(const TBitmap& b, int y) {
  std::string s;
  for (int x = 0; x < b.Width(); ++x) {
    const TColor p = b.Pixel(x, y);
    s += p == 0x808080 ? 'g' : p == 0xFFFFFF ? 'L' : p == 0 ? 'D' : '.';
  }
  return s;
}

// The text drawn centred on (x, y) in the given family and size, maroon.
void Reference(Board& ref, const std::string& family, int size, int x, int y,
               const std::string& text) {
  ref.C()->Font()->SetName(family);
  ref.C()->Font()->SetSize(size);
  ref.C()->Font()->SetColor(clMaroon);
  ref.C()->Brush()->SetStyle(bsClear);
  ref.C()->TextOut(x - ref.C()->TextWidth(text) / 2, y - ref.C()->TextHeight(text) / 2, text);
}

}  // namespace

TEST(ChemGraphPaint, FrameStylesOneAndThree) {
  TestGraph g;
  g.SetBounds(0, 0, 12, 8);
  g.SetColorBakG(clAqua);
  g.Build({{6, 1, 1}}, {});
  g.SetDispMode(static_cast<TCGDispMode>(4));  // no molecule: frame and background only
  g.SetFrameStyle(fsFlat);
  const char* flat[] = {"gggggggggggg", "g..........g", "g..........g", "g..........g",
                        "g..........g", "g..........g", "g..........g", "gggggggggggg"};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(FrameRow(*g.Picture(), y), flat[y]) << y;
  g.SetFrameStyle(fsRaised);
  const char* raised[] = {"ggggggggggg.", "gLLLLLLLLLgD", "gL........gD", "gL........gD",
                          "gL........gD", "gL........gD", "gggggggggggD", ".DDDDDDDDDDD"};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(FrameRow(*g.Picture(), y), raised[y]) << y;
}

TEST(ChemGraphPaint, OtherFrameStylesAndTheRestAsPlainGrey) {
  // (0,0) the outline corner, (1,1) the upper-left line, (5,7) the
  // lower-right line, (11,7) the far corner.
  struct Case {
    int Style;
    const char* Corners;
  };
  const Case cases[] = {{0, "...."}, {2, "gDLL"}, {4, "Lggg"},  {5, "gLLL"},
                        {6, "g..."}, {7, "g..."}, {255, "g..."}};
  for (const Case& c : cases) {
    TestGraph g;
    g.SetBounds(0, 0, 12, 8);
    g.SetColorBakG(clAqua);
    g.Build({{6, 1, 1}}, {});
    g.SetDispMode(static_cast<TCGDispMode>(200));
    g.SetFrameStyle(static_cast<TFrameStyle>(c.Style));
    g.Paint();
    const TBitmap& p = *g.Picture();
    const std::string got = {FrameRow(p, 0)[0], FrameRow(p, 1)[1], FrameRow(p, 7)[5],
                             FrameRow(p, 7)[11]};
    EXPECT_EQ(got, c.Corners) << c.Style;
    EXPECT_EQ(ixochem_test::Count(p, clAqua) > 0, true);
  }
}

TEST(ChemGraphPaint, EmptyTableSaysSoInTheMiddle) {
  TestGraph g;
  g.Paint();
  Board ref(300, 200);
  ref.C()->Font()->Assign(g.Font());
  ref.C()->Font()->SetColor(clMaroon);
  const std::string text = "no structure loaded";
  ref.C()->TextOut((300 - ref.C()->TextWidth(text)) / 2 + 2, (200 - ref.C()->TextHeight(text)) / 2,
                   text);
  EXPECT_GT(ixochem_test::Count(ref.Bmp, clMaroon), 0);
  EXPECT_TRUE(SameMask(*g.Picture(), ref.Bmp, clMaroon, TRect{0, 0, 300, 200}));
}

TEST(ChemGraphPaint, SingleAtomLandsWhereTheDefaultAreaPutsIt) {
  TestGraph g;
  g.Build({{6, 5000.5f, 3500.5f}}, {});  // lone: labelled even as a skeleton
  g.Paint();
  Board ref(300, 200);
  Reference(ref, g.Font()->Name(), 8, 150, 100, "C");
  EXPECT_TRUE(SameMask(*g.Picture(), ref.Bmp, clMaroon, TRect{2, 2, 298, 198}));

  Board box(300, 200);
  g.ShowMoleculeInABox(box.C(), dmSkeleton, 8, 8, 292, 192, 30);
  EXPECT_EQ(box.C()->Font()->Size(), 8);
}

TEST(ChemGraphPaint, TwoAtomsFitUnderTheBondCap) {
  struct Case {
    int MaxBondLeng;
    int From, To;  // the bond's pixels on row 100
    int LabelSize;
  };
  const Case cases[] = {{30, 135, 164, 10}, {0, 58, 241, 20}, {-5, 58, 241, 20}};
  for (const Case& c : cases) {
    TestGraph g;
    g.Build({{6, 1, 1}, {6, 2, 1}}, {{1, 2, 1}});
    g.SetMaxbondleng(c.MaxBondLeng);
    g.Paint();
    const std::string want = std::string(c.From - 8, '.') + std::string(c.To - c.From + 1, '#') +
                             std::string(292 - c.To - 1, '.');
    EXPECT_EQ(ixochem_test::Row(*g.Picture(), 100, clMaroon, 8, 292), want) << c.MaxBondLeng;
    EXPECT_EQ(ixochem_test::Count(*g.Picture(), clMaroon), c.To - c.From + 1);

    // The same fit into the same box of another canvas sets the label size.
    Board box(300, 200);
    g.ShowMoleculeInABox(box.C(), dmSkeleton, 8, 8, 292, 192, c.MaxBondLeng);
    EXPECT_EQ(box.C()->Font()->Size(), c.LabelSize) << c.MaxBondLeng;
  }
}

TEST(ChemGraphPaint, UnscaledDrawingTakesCoordinatesAsPixels) {
  for (int w : {100, 300}) {
    TestGraph g;
    g.SetBounds(0, 0, w, 60);
    g.Build({{6, 10, 20}, {6, 40, 20}}, {{1, 2, 1}});
    g.SetDrawAsIs(true);
    EXPECT_EQ(ixochem_test::Row(*g.Picture(), 20, clMaroon, 0, 50),
              std::string(10, '.') + std::string(30, '#') + std::string(10, '.'));
  }
}

TEST(ChemGraphPaint, FarAwayAtomsDrawWhatExactArithmeticGives) {
  TestGraph g;
  g.Build({{6, -1e30f, 20}, {6, 1e30f, 20}, {6, 5e29f, -1e30f}, {6, 5e29f, 1e30f}},
          {{1, 2, 2}, {3, 4, 1}});
  g.SetDrawAsIs(true);
  // The double bond's two lines cross the whole picture at y 18 and 22; the
  // vertical bond lies far to the right.
  EXPECT_EQ(ixochem_test::Row(*g.Picture(), 18, clMaroon), std::string(300, '#'));
  EXPECT_EQ(ixochem_test::Row(*g.Picture(), 22, clMaroon), std::string(300, '#'));
  EXPECT_EQ(ixochem_test::Count(*g.Picture(), clMaroon), 600);
}

TEST(ChemGraphPaint, ShowMoleculeInABoxCentresAndUsesCourierNew) {
  TestGraph g;
  g.Build({{6, 1, 1}, {6, 2, 1}}, {{1, 2, 1}});
  Board b(400, 300);
  b.C()->Pen()->SetColor(clBlack);
  g.ShowMoleculeInABox(b.C(), dmSkeleton, 100, 100, 300, 200, 30);
  EXPECT_EQ(ixochem_test::Row(b.Bmp, 150, clMaroon, 180, 220),
            std::string(5, '.') + std::string(30, '#') + std::string(5, '.'));
  EXPECT_EQ(ixochem_test::Count(b.Bmp, clMaroon), 30);
  EXPECT_EQ(b.C()->Font()->Name(), "Courier New");
  EXPECT_EQ(b.C()->Font()->Size(), 10);
  EXPECT_EQ(b.C()->Pen()->Color(), clBlack);
}

TEST(ChemGraphPaint, DrawingGivesBackTheFiveCanvasSettings) {
  TestGraph g;
  g.Build({{8, 1, 1, -1}, {6, 2, 1}, {7, 2, 2}}, {{1, 2, 4}, {2, 3, 1}});
  g.SetAtColor(1, clBlue);
  g.SetVisAttrib(1, 7);  // bold, inverse, italic
  Board b(400, 300);
  TCanvas* c = b.C();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clGreen);
  c->Pen()->SetColor(clRed);
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetWidth(3);
  c->Font()->SetColor(clTeal);
  g.ShowMoleculeInABox(c, dmAllAtoms, 0, 0, 400, 300, 30);
  EXPECT_EQ(c->Brush()->Style(), bsSolid);
  EXPECT_EQ(c->Brush()->Color(), clGreen);
  EXPECT_EQ(c->Pen()->Color(), clRed);
  EXPECT_EQ(c->Pen()->Mode(), pmXor);
  EXPECT_EQ(c->Font()->Color(), clTeal);
  // Not among the five: the pen the aromatic bond left and the last style.
  EXPECT_EQ(c->Pen()->Width(), 1);
  EXPECT_EQ(c->Font()->Style(), fsNoStyle);
  EXPECT_GT(ixochem_test::Count(b.Bmp, clBlue), 0);
}

TEST(ChemGraphPaint, DisplayModesChooseTheLabelledAtoms) {
  // Each atom's label in a colour of its own; the bonds stay maroon.
  const TColor colours[] = {clRed, clGreen, clBlue, clFuchsia, clOlive};
  struct Case {
    int Mode;
    const char* Labelled;  // atoms 1..5
  };
  const Case cases[] = {{dmSkeleton, "..##."}, {dmHeteroOnly, ".####"},
                        {dmAllAtoms, "#####"}, {dmNumbers, "#####"},
                        {4, "....."},          {255, "....."}};
  for (const Case& c : cases) {
    TestGraph g;
    g.SetBounds(0, 0, 300, 120);
    // C1-O2-C3(+), lone C4, N5 on C1
    g.Build({{6, 40, 60}, {8, 100, 60}, {6, 160, 60, 1}, {6, 250, 60}, {7, 40, 20}},
            {{1, 2, 1}, {2, 3, 1}, {1, 5, 1}});
    g.SetSuppressPaint(true);
    for (int a = 1; a <= 5; ++a) g.SetAtColor(a, colours[a - 1]);
    g.SetDrawAsIs(true);
    g.SetDispMode(static_cast<TCGDispMode>(c.Mode));
    g.SetSuppressPaint(false);
    std::string got;
    for (const TColor col : colours) got += ixochem_test::Count(*g.Picture(), col) > 0 ? '#' : '.';
    EXPECT_EQ(got, c.Labelled) << c.Mode;
    EXPECT_EQ(ixochem_test::Count(*g.Picture(), clMaroon) > 0, c.Mode <= dmNumbers) << c.Mode;
  }
}

TEST(ChemGraphPaint, InvisibleControlPaintsOnlyInDesignMode) {
  TestGraph g;
  g.SetVisible(false);
  g.SetColorBakG(clRed);
  EXPECT_EQ(ixochem_test::Count(*g.Picture(), clRed), 0);
  g.SetDesigning(true);
  g.Paint();
  EXPECT_GT(ixochem_test::Count(*g.Picture(), clRed), 0);
}
