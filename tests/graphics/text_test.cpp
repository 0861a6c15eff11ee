// Text through the real fontconfig and FreeType: family resolution, metrics,
// and how glyphs land on the pixels.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "Ixo_graphics.h"

using namespace ixo;

namespace {

struct Board {
  TBitmap Bmp;
  Board(int w, int h, TColor bg = clWhite) {
    Bmp.SetSize(w, h);
    Bmp.Fill(bg);
  }
  TCanvas* C() { return Bmp.Canvas(); }
  // Bounding box of the pixels that differ from bg; Right/Bottom exclusive.
  TRect Ink(TColor bg) const {
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int x = 0; x < Bmp.Width(); ++x)
        if (Bmp.Pixel(x, y) != bg) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }
  std::set<TColor> Colours() const {
    std::set<TColor> s;
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int x = 0; x < Bmp.Width(); ++x) s.insert(Bmp.Pixel(x, y));
    return s;
  }
};

void SetFont(TCanvas* c, const std::string& name, int size, TFontStyles style = fsNoStyle) {
  c->Font()->SetName(name);
  c->Font()->SetSize(size);
  c->Font()->SetStyle(style);
}

}  // namespace

// The fonts the project installs must be the ones used: a family silently
// replaced by a fallback would change every metric and every picture.
TEST(Fonts, FamiliesResolveToTheInstalledMetricCompatibleFonts) {
  struct Case {
    const char* Name;
    TFontStyles Style;
    const char* Family;
  };
  const Case cases[] = {{"Courier New", fsNoStyle, "Liberation Mono"},
                        {"Courier New", fsBold, "Liberation Mono"},
                        {"Courier New", fsItalic, "Liberation Mono"},
                        {"Courier New", fsBold | fsItalic, "Liberation Mono"},
                        {"Arial", fsNoStyle, "Liberation Sans"},
                        {"Times New Roman", fsNoStyle, "Liberation Serif"},
                        {DefaultFontName, fsNoStyle, "Liberation Sans"}};
  for (const Case& k : cases) {
    TFont f;
    f.SetName(k.Name);
    f.SetStyle(k.Style);
    ASSERT_EQ(f.ResolvedFamily(), k.Family)
        << "\"" << k.Name << "\" resolved to an unexpected font (" << f.ResolvedFile()
        << "); run scripts/setup.sh to install the project's fonts";
  }
  // Bold and italic come from the family's own faces.
  TFont regular, bold, italic;
  regular.SetName("Courier New");
  bold.SetName("Courier New");
  bold.SetStyle(fsBold);
  italic.SetName("Courier New");
  italic.SetStyle(fsItalic);
  EXPECT_NE(regular.ResolvedFile(), bold.ResolvedFile());
  EXPECT_NE(regular.ResolvedFile(), italic.ResolvedFile());
  EXPECT_NE(bold.ResolvedFile(), italic.ResolvedFile());
}

TEST(Fonts, ExtentsComeFromTheFontAndGrowWithSizeAndBold) {
  TBitmap b;
  TCanvas* c = b.Canvas();  // measuring needs no pixels
  SetFont(c, "Arial", 10);
  const int w10 = c->TextWidth("Hydrogen"), h10 = c->TextHeight("Hydrogen");
  SetFont(c, "Arial", 20);
  const int w20 = c->TextWidth("Hydrogen"), h20 = c->TextHeight("Hydrogen");
  SetFont(c, "Arial", 20, fsBold);
  const int w20b = c->TextWidth("Hydrogen");
  EXPECT_GT(w10, 0);
  EXPECT_GT(h10, 10);  // 10 points are 13 pixels of em at 96 dpi, plus the descender
  EXPECT_GT(w20, w10 * 3 / 2);
  EXPECT_GT(h20, h10 * 3 / 2);
  EXPECT_GT(w20b, w20);
  EXPECT_EQ(c->TextWidth(""), 0);
  EXPECT_EQ(c->TextHeight("x"), c->TextHeight("Mg"));  // the cell, whatever the text

  // A monospaced family: every character advances alike, and widths add up.
  SetFont(c, "Courier New", 14);
  const int m = c->TextWidth("M");
  EXPECT_GT(m, 5);
  EXPECT_EQ(c->TextWidth("iiii"), 4 * m);
  EXPECT_EQ(c->TextWidth("NH4+"), 4 * m);

  // Sizes out of range are held to the allowed range, never fail.
  for (int size : {0, -12, INT32_MIN, MaxFontSize + 1, INT32_MAX}) {
    c->Font()->SetSize(size);
    EXPECT_GT(c->TextHeight("M"), 0) << size;
  }
}

TEST(Fonts, TextIsDrawnWithinTheMeasuredCell) {
  for (int size : {8, 14, 30}) {
    Board b(300, 80);
    SetFont(b.C(), "Arial", size);
    b.C()->Brush()->SetStyle(bsClear);
    const std::string text = "Hg(OH)2 Wq";
    const int w = b.C()->TextWidth(text), h = b.C()->TextHeight(text);
    b.C()->TextOut(10, 5, text);
    const TRect ink = b.Ink(clWhite);
    SCOPED_TRACE(size);
    EXPECT_GE(ink.Left, 10);
    EXPECT_GE(ink.Top, 5);
    EXPECT_LE(ink.Right, 10 + w);
    EXPECT_LE(ink.Bottom, 5 + h);
    // The glyphs fill the cell's width (within the side bearings).
    EXPECT_GE(ink.Right - ink.Left, w - w / 8);
    EXPECT_EQ(b.C()->PenPos().X, 10 + w);
  }
  // Underline: one unbroken run under the whole text, still inside the cell.
  Board u(200, 40);
  SetFont(u.C(), "Arial", 12, fsUnderline);
  u.C()->Brush()->SetStyle(bsClear);
  u.C()->TextOut(3, 2, "a b");
  const int w = u.C()->TextWidth("a b"), h = u.C()->TextHeight("a b");
  int full = 0;
  for (int y = 2; y < 2 + h; ++y) {
    int n = 0;
    for (int x = 3; x < 3 + w; ++x) n += u.Bmp.Pixel(x, y) == clBlack;
    full += n == w;
  }
  EXPECT_GE(full, 1);
  EXPECT_LE(u.Ink(clWhite).Bottom, 2 + h);
}

TEST(Fonts, SolidBrushBoxesTheCellAndClearBrushDoesNot) {
  const std::string text = "NH2";
  Board solid(80, 40, clLime), clear(80, 40, clLime);
  for (Board* b : {&solid, &clear}) {
    SetFont(b->C(), "Courier New", 12);
    b->C()->Font()->SetColor(clRed);
    b->C()->Brush()->SetColor(clBlue);
    b->C()->Brush()->SetStyle(b == &solid ? bsSolid : bsClear);
    b->C()->TextOut(7, 4, text);
  }
  const int w = solid.C()->TextWidth(text), h = solid.C()->TextHeight(text);
  EXPECT_EQ(solid.Ink(clLime), Rect(7, 4, 7 + w, 4 + h));
  EXPECT_EQ(solid.Colours(), (std::set<TColor>{clLime, clBlue, clRed}));
  EXPECT_EQ(clear.Colours(), (std::set<TColor>{clLime, clRed}));
  // The glyph pixels are the same with either brush.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(solid.Bmp.Pixel(x, y) == clRed, clear.Bmp.Pixel(x, y) == clRed) << x << "," << y;
}

TEST(Fonts, GlyphsAreTwoLevelUnlessAntialiasIsAsked) {
  Board two(120, 40), smooth(120, 40);
  for (Board* b : {&two, &smooth}) {
    SetFont(b->C(), "Times New Roman", 16, fsItalic);
    b->C()->Font()->SetColor(clNavy);
    b->C()->Font()->SetAntialias(b == &smooth);
    b->C()->Brush()->SetStyle(bsClear);
    b->C()->TextOut(2, 2, "Sulfur");
  }
  EXPECT_EQ(two.Colours(), (std::set<TColor>{clWhite, clNavy}));
  EXPECT_GT(smooth.Colours().size(), 5u);
  // Both render with the widths their own metrics report.
  EXPECT_GT(two.C()->TextWidth("Sulfur"), 0);
  EXPECT_GT(smooth.C()->TextWidth("Sulfur"), 0);
}

TEST(Fonts, CachedGlyphsDrawIdenticallyAnywhere) {
  // The second and later uses of a glyph come from the cache; they must
  // give the same pixels as the first, shifted.
  Board b(200, 60);
  SetFont(b.C(), "Courier New", 14, fsBold);
  b.C()->Brush()->SetStyle(bsClear);
  b.C()->TextOut(0, 0, "CH3");
  b.C()->TextOut(100, 30, "CH3");
  const int w = b.C()->TextWidth("CH3"), h = b.C()->TextHeight("CH3");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(b.Bmp.Pixel(x, y), b.Bmp.Pixel(100 + x, 30 + y)) << x << "," << y;
}

TEST(Fonts, TextPastTheEdgesIsClipped) {
  Board b(40, 20);
  SetFont(b.C(), "Arial", 12);
  b.C()->Brush()->SetColor(clYellow);
  const std::string all(255, 'W');
  b.C()->TextOut(30, 10, all);  // past the right and bottom edges
  b.C()->TextOut(-25, -8, "Oxygen");
  b.C()->TextOut(INT32_MAX - 3, 0, "N");
  b.C()->TextOut(INT32_MIN, INT32_MIN, "N");
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);  // every byte, controls too
  b.C()->TextOut(0, 0, bytes);
  EXPECT_EQ(b.Bmp.Width(), 40);
  EXPECT_GT(b.C()->TextWidth(bytes), 0);
}

TEST(Fonts, ChangedAndAssignedFontsDrawWithTheFaceTheyName) {
  // One canvas font taken through every setting in turn, and a font copied
  // from it by Assign, must draw exactly as a fresh font set up directly: no
  // face or glyph of an earlier setting may linger.
  struct Case {
    const char* Name;
    int Size;
    TFontStyles Style;
    TColor Color;
    bool Antialias;
  };
  const Case cases[] = {{"Courier New", 14, fsNoStyle, clNavy, false},
                        {"Courier New", 14, fsBold, clRed, false},
                        {"Courier New", 11, fsBold, clRed, false},
                        {"Arial", 11, fsItalic, clGreen, false},
                        {"Arial", 11, fsItalic, clGreen, true},
                        {"Courier New", 14, fsNoStyle, clMaroon, false}};
  auto setUp = [](TFont* f, const Case& k) {
    f->SetName(k.Name);
    f->SetSize(k.Size);
    f->SetStyle(k.Style);
    f->SetColor(k.Color);
    f->SetAntialias(k.Antialias);
  };
  auto draw = [](TBitmap& b, TFont* f) {
    b.SetSize(160, 30);
    b.Fill(clWhite);
    if (f) b.Canvas()->SetFont(f);
    b.Canvas()->Brush()->SetStyle(bsClear);
    b.Canvas()->TextOut(1, 1, "NH4+ Cl");
  };
  TBitmap walked;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.Name) + " " + std::to_string(k.Size));
    TFont fresh, copy;
    setUp(&fresh, k);
    setUp(walked.Canvas()->Font(), k);
    copy.Assign(walked.Canvas()->Font());
    EXPECT_EQ(copy.Name(), k.Name);
    EXPECT_EQ(copy.Size(), k.Size);
    EXPECT_EQ(copy.Style(), k.Style);
    EXPECT_EQ(copy.Color(), k.Color);
    TBitmap a, c;
    draw(a, &fresh);
    draw(walked, nullptr);
    draw(c, &copy);
    EXPECT_EQ(walked.Canvas()->TextWidth("NH4+"), a.Canvas()->TextWidth("NH4+"));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 160; ++x) {
        ASSERT_EQ(walked.Pixel(x, y), a.Pixel(x, y)) << x << "," << y;
        ASSERT_EQ(c.Pixel(x, y), a.Pixel(x, y)) << x << "," << y;
      }
  }
}
