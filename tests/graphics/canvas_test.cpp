// Raster rules of the canvas: rectangles, lines, dashes, copies, clipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "Ixo_graphics.h"

using namespace ixo;

namespace {

constexpr TColor W = clWhite;

// A bitmap of the given size filled white.
struct Board {
  TBitmap Bmp;
  Board(int w, int h) {
    Bmp.SetSize(w, h);
    Bmp.Fill(W);
  }
  TCanvas* C() { return Bmp.Canvas(); }
  TColor At(int x, int y) const { return Bmp.Pixel(x, y); }
  int Count(TColor c) const {
    int n = 0;
    for (int y = 0; y < Bmp.Height(); ++y)
      for (int x = 0; x < Bmp.Width(); ++x) n += Bmp.Pixel(x, y) == c;
    return n;
  }
  // The row as a string, '#' for colour c and '.' for anything else.
  std::string Row(int y, TColor c) const {
    std::string s;
    for (int x = 0; x < Bmp.Width(); ++x) s += Bmp.Pixel(x, y) == c ? '#' : '.';
    return s;
  }
};

}  // namespace

TEST(Canvas, RectangleCoversRightAndBottomExclusive) {
  Board b(10, 10);
  b.C()->Pen()->SetColor(clRed);
  b.C()->Brush()->SetColor(clBlue);
  b.C()->Rectangle(6, 8, 2, 3);  // corners in any order
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 7;
      const bool edge = inside && (x == 2 || x == 5 || y == 3 || y == 7);
      const TColor want = edge ? clRed : inside ? clBlue : W;
      ASSERT_EQ(b.At(x, y), want) << x << "," << y;
    }

  // A clear brush leaves the interior alone; a clear pen lets the brush
  // fill the whole rectangle.
  Board c(10, 10);
  c.C()->Brush()->SetStyle(bsClear);
  c.C()->Rectangle(0, 0, 5, 5);
  EXPECT_EQ(c.At(2, 2), W);
  EXPECT_EQ(c.Count(clBlack), 16);
  c.C()->Brush()->SetStyle(bsSolid);
  c.C()->Brush()->SetColor(clLime);
  c.C()->Pen()->SetStyle(psClear);
  c.C()->Rectangle(5, 5, 8, 8);
  EXPECT_EQ(c.Count(clLime), 9);

  // One pixel wide: a single column of outline; empty rectangles draw nothing.
  Board d(6, 6);
  d.C()->Rectangle(2, 1, 3, 5);
  EXPECT_EQ(d.Count(clBlack), 4);
  d.C()->Rectangle(4, 4, 4, 6);
  EXPECT_EQ(d.Count(clBlack), 4);
}

TEST(Canvas, LineToLeavesOutItsEndPixel) {
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {{2, 5, 17, 5},  {17, 5, 2, 5},  {5, 2, 5, 17}, {5, 17, 5, 2},
                        {1, 1, 18, 18}, {18, 1, 1, 18}, {0, 3, 19, 9}, {19, 9, 0, 3},
                        {3, 0, 9, 19},  {9, 19, 3, 0},  {4, 4, 4, 4}};
  for (const Case& k : cases) {
    Board b(20, 20);
    b.C()->MoveTo(k.x0, k.y0);
    b.C()->LineTo(k.x1, k.y1);
    const int len = std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0));
    SCOPED_TRACE(std::to_string(k.x0) + "," + std::to_string(k.y0) + " -> " + std::to_string(k.x1) +
                 "," + std::to_string(k.y1));
    EXPECT_EQ(b.Count(clBlack), len);
    EXPECT_EQ(b.At(k.x1, k.y1), W);
    if (len > 0) {
      EXPECT_EQ(b.At(k.x0, k.y0), clBlack);
    }
    EXPECT_EQ(b.C()->PenPos().X, k.x1);
    EXPECT_EQ(b.C()->PenPos().Y, k.y1);
  }
  // Two segments of a polyline meet without a gap or a double pixel.
  Board p(10, 10);
  p.C()->MoveTo(1, 1);
  p.C()->LineTo(8, 1);
  p.C()->LineTo(8, 8);
  EXPECT_EQ(p.Count(clBlack), 14);
  EXPECT_EQ(p.At(8, 1), clBlack);
}

TEST(Canvas, ClippedLinesMatchUnclippedOnes) {
  // The same lines drawn on a large bitmap and through a small window (a
  // canvas whose origin and clip cut out a part of another bitmap) must give
  // the same pixels inside the window: clipping may not move a line.
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {{-50, 13, 250, 77},  {250, 190, -40, -33}, {7, -80, 93, 260},
                        {180, 300, 20, -90}, {-10, -10, 210, 210}, {0, 150, 200, 149}};
  for (const Case& k : cases) {
    Board big(200, 200);
    big.C()->MoveTo(k.x0, k.y0);
    big.C()->LineTo(k.x1, k.y1);
    Board small(60, 50);
    small.C()->Bind(&small.Bmp, -70, -80, Rect(0, 0, 60, 50));  // window (70,80)..(130,130)
    small.C()->MoveTo(k.x0, k.y0);
    small.C()->LineTo(k.x1, k.y1);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(small.At(x, y), big.At(x + 70, y + 80))
            << k.x0 << "," << k.y0 << " at " << x << "," << y;
  }
}

TEST(Canvas, LinesFromFarOutsideAreExactAndCheap) {
  // Slope 1/2 through the origin, ends two billion pixels away: the pixels
  // in view are those of the exact line (halves round towards the end).
  Board b(8, 8);
  b.C()->MoveTo(-2000000000, -1000000000);
  b.C()->LineTo(2000000000, 1000000000);
  EXPECT_EQ(b.Row(0, clBlack), "#.......");
  EXPECT_EQ(b.Row(1, clBlack), ".##.....");
  EXPECT_EQ(b.Row(3, clBlack), ".....##.");
  // Lines at the integer limits, and ones that miss the bitmap entirely.
  Board c(8, 8);
  c.C()->MoveTo(INT32_MIN, INT32_MIN);
  c.C()->LineTo(INT32_MAX, INT32_MAX);
  EXPECT_EQ(c.Count(clBlack), 8);
  c.C()->MoveTo(INT32_MIN, 100);
  c.C()->LineTo(INT32_MAX, 101);
  c.C()->MoveTo(-5, -5);
  c.C()->LineTo(-5, INT32_MAX);
  EXPECT_EQ(c.Count(clBlack), 8);
}

TEST(Canvas, DashPatternRunsAcrossChainedLines) {
  Board b(24, 4);
  b.C()->Pen()->SetStyle(psDash);
  b.C()->MoveTo(0, 0);
  b.C()->LineTo(21, 0);
  EXPECT_EQ(b.Row(0, clBlack), "#####...#####...#####...");
  // A polyline keeps the phase; MoveTo starts the pattern again.
  b.C()->MoveTo(0, 1);
  b.C()->LineTo(3, 1);
  b.C()->LineTo(21, 1);
  EXPECT_EQ(b.Row(1, clBlack), b.Row(0, clBlack));
  b.C()->MoveTo(2, 2);
  b.C()->LineTo(12, 2);
  EXPECT_EQ(b.Row(2, clBlack), "..#####...##............");
  // Dashes follow the major axis of a sloped line too.
  Board d(16, 16);
  d.C()->Pen()->SetStyle(psDash);
  d.C()->MoveTo(0, 0);
  d.C()->LineTo(16, 16);
  EXPECT_EQ(d.Count(clBlack), 5 + 5);  // steps 0-4 and 8-12 (13..15 of 16 are off)
  EXPECT_EQ(d.At(8, 8), clBlack);
  EXPECT_EQ(d.At(6, 6), W);
}

TEST(Canvas, WidePenAndPenModes) {
  Board b(12, 12);
  b.C()->Pen()->SetWidth(3);
  b.C()->MoveTo(2, 6);
  b.C()->LineTo(10, 6);
  EXPECT_EQ(b.Row(5, clBlack), ".##########.");
  EXPECT_EQ(b.Row(6, clBlack), ".##########.");
  EXPECT_EQ(b.Row(7, clBlack), ".##########.");
  EXPECT_EQ(b.Count(clBlack), 30);
  // Xor twice restores the picture.
  Board x(6, 6);
  x.C()->Pen()->SetMode(pmXor);
  x.C()->Pen()->SetColor(0x00FF00);
  x.C()->MoveTo(0, 2);
  x.C()->LineTo(6, 2);
  EXPECT_EQ(x.At(3, 2), 0xFF00FFu);
  x.C()->MoveTo(0, 2);
  x.C()->LineTo(6, 2);
  EXPECT_EQ(x.Count(W), 36);
}

TEST(Canvas, CopyModesCombineBitwise) {
  struct Case {
    TCopyMode Mode;
    TColor Want;
  };
  const TColor dst = 0x123456, src = 0x0FF0A5;
  const Case cases[] = {{cmSrcCopy, src},         {cmSrcAnd, dst & src}, {cmSrcPaint, dst | src},
                        {cmSrcInvert, dst ^ src}, {cmBlackness, 0},      {cmWhiteness, 0xFFFFFF}};
  for (const Case& k : cases) {
    Board s(4, 4), d(4, 4);
    s.Bmp.Fill(src);
    d.Bmp.Fill(dst);
    d.C()->SetCopyMode(k.Mode);
    d.C()->CopyRect(Rect(1, 1, 3, 3), s.C(), Rect(0, 0, 2, 2));
    EXPECT_EQ(d.At(1, 1), k.Want) << std::hex << k.Mode;
    EXPECT_EQ(d.At(0, 0), dst);
    // Draw takes the same mode.
    Board e(4, 4);
    e.Bmp.Fill(dst);
    e.C()->SetCopyMode(k.Mode);
    e.C()->Draw(2, 2, &s.Bmp);
    EXPECT_EQ(e.At(3, 3), k.Want) << std::hex << k.Mode;
    EXPECT_EQ(e.At(1, 1), dst);
  }
}

TEST(Canvas, MaskThenPictureGivesTransparentOverlay) {
  // A transparent overlay in two copies: the mask (black shape on white)
  // ANDed onto the screen blackens the shape; the picture (coloured shape on
  // black) ORed onto it paints the shape and leaves the rest of the screen as
  // it was.
  Board screen(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) screen.Bmp.SetPixel(x, y, (x + y) % 2 ? 0x3366CC : 0xA0B0C0);
  TBitmap before;
  before.Assign(&screen.Bmp);

  Board mask(8, 8), pict(8, 8);
  pict.Bmp.Fill(clBlack);
  for (TCanvas* c : {mask.C(), pict.C()}) {
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetColor(c == mask.C() ? clBlack : 0x2080F0);
    c->Rectangle(2, 3, 6, 5);
  }
  screen.C()->SetCopyMode(cmSrcAnd);
  screen.C()->CopyRect(Rect(0, 0, 8, 8), mask.C(), Rect(0, 0, 8, 8));
  screen.C()->SetCopyMode(cmSrcPaint);
  screen.C()->Draw(0, 0, &pict.Bmp);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool shape = x >= 2 && x < 6 && y >= 3 && y < 5;
      ASSERT_EQ(screen.At(x, y), shape ? 0x2080F0u : before.Pixel(x, y)) << x << "," << y;
    }
}

TEST(Canvas, CopiesClipAtBothBitmaps) {
  Board src(6, 6), dst(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) src.Bmp.SetPixel(x, y, static_cast<TColor>(y * 16 + x));
  // Source reaching past its bitmap on the left and top, destination past
  // the right and bottom: only pixels that exist on both sides are copied.
  dst.C()->CopyRect(Rect(3, 3, 9, 9), src.C(), Rect(-2, -2, 4, 4));
  EXPECT_EQ(dst.At(5, 5), static_cast<TColor>(0 * 16 + 0));
  EXPECT_EQ(dst.At(4, 4), W);  // its source (-1, -1) does not exist
  EXPECT_EQ(dst.At(2, 2), W);
  // Far away and at the integer limits: clipped, never out of bounds.
  dst.C()->CopyRect(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), src.C(),
                    Rect(INT32_MIN, 0, INT32_MAX, 6));
  dst.C()->CopyRect(Rect(-100, -100, -50, -50), src.C(), Rect(0, 0, 50, 50));
  dst.C()->Draw(INT32_MAX - 2, INT32_MAX - 2, &src.Bmp);
  dst.C()->Draw(INT32_MIN, INT32_MIN, &src.Bmp);
  dst.C()->Draw(-4, -4, &src.Bmp);
  EXPECT_EQ(dst.At(0, 0), static_cast<TColor>(4 * 16 + 4));
  EXPECT_EQ(dst.At(1, 1), static_cast<TColor>(5 * 16 + 5));
  // A copy within one bitmap reads the pixels as they were before.
  src.C()->CopyRect(Rect(1, 0, 6, 1), src.C(), Rect(0, 0, 5, 1));
  EXPECT_EQ(src.At(1, 0), 0u);
  EXPECT_EQ(src.At(5, 0), 4u);
  // Different sizes stretch to the nearest pixel.
  Board big(4, 4);
  big.C()->CopyRect(Rect(0, 0, 4, 4), src.C(), Rect(2, 2, 4, 4));
  EXPECT_EQ(big.At(1, 1), static_cast<TColor>(2 * 16 + 2));
  EXPECT_EQ(big.At(3, 2), static_cast<TColor>(3 * 16 + 3));
}

TEST(Canvas, ZeroSizedBitmapsAndFarCoordinatesDrawNothing) {
  TBitmap empty;
  empty.SetSize(0, 7);
  EXPECT_EQ(empty.Width(), 0);
  TCanvas* c = empty.Canvas();
  c->Rectangle(-10, -10, 10, 10);
  c->MoveTo(0, 0);
  c->LineTo(5, 5);
  c->TextOut(0, 0, "text");
  c->SetPixels(0, 0, clRed);
  EXPECT_EQ(c->Pixels(0, 0), 0u);
  EXPECT_EQ(c->ClipRect(), TRect{});

  Board b(5, 5);
  b.C()->Draw(1, 1, &empty);
  b.C()->CopyRect(Rect(0, 0, 5, 5), empty.Canvas(), Rect(0, 0, 5, 5));
  b.C()->Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);  // outline far off
  EXPECT_EQ(b.Count(clWhite), 25);
  b.C()->Rectangle(-3, 2, INT32_MAX, INT32_MAX);
  EXPECT_EQ(b.Row(2, clBlack), "#####");
  EXPECT_EQ(b.At(3, 4), W);
  // Negative and huge sizes are held to the allowed range.
  TBitmap s;
  s.SetSize(-5, MaxBitmapSize + 1);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.Height(), MaxBitmapSize);
}

TEST(Canvas, ResizingKeepsTheOverlapThroughEveryZeroSide) {
  // From every size to every other, empty sides included: the pixels both
  // sizes share keep their colour and the new ones are white.
  const int sides[] = {0, 2, 3};
  for (int w0 : sides)
    for (int h0 : sides)
      for (int w1 : sides)
        for (int h1 : sides) {
          TBitmap b;
          b.SetSize(w0, h0);
          for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x) b.SetPixel(x, y, static_cast<TColor>(1 + 10 * y + x));
          b.SetSize(w1, h1);
          ASSERT_EQ(b.Width(), w1);
          ASSERT_EQ(b.Height(), h1);
          for (int y = 0; y < h1; ++y)
            for (int x = 0; x < w1; ++x)
              EXPECT_EQ(b.Pixel(x, y), x < w0 && y < h0 ? static_cast<TColor>(1 + 10 * y + x) : W)
                  << w0 << "x" << h0 << " -> " << w1 << "x" << h1 << " at " << x << "," << y;
        }
}

TEST(Canvas, BoundCanvasDrawsAtItsOriginInsideItsClip) {
  Board b(10, 10);
  TCanvas c;
  c.Bind(&b.Bmp, 4, 3, Rect(4, 3, 8, 6));  // a 4 x 3 control at (4, 3)
  c.Brush()->SetColor(clRed);
  c.Rectangle(-5, -5, 50, 50);
  EXPECT_EQ(b.Count(clRed) + b.Count(clBlack), 12);
  EXPECT_EQ(b.At(4, 3), clRed);
  EXPECT_EQ(b.At(7, 5), clRed);
  EXPECT_EQ(c.Pixels(0, 0), clRed);
  EXPECT_EQ(c.Pixels(4, 0), 0u);  // outside the clip
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 4, 3));
  // Resizing keeps the overlap and fills the rest white.
  b.Bmp.SetSize(6, 12);
  EXPECT_EQ(b.At(4, 3), clRed);
  EXPECT_EQ(b.At(5, 11), W);
}

TEST(Colors, SystemColorsResolveToFixedValues) {
  struct Case {
    TColor In, Out;
  };
  const Case cases[] = {
      {clBtnFace, 0xC8D0D4},   {clBtnShadow, 0x808080},  {clBtnHighlight, 0xFFFFFF},
      {clWindow, 0xFFFFFF},    {clWindowText, 0x000000}, {clBtnText, 0x000000},
      {clHighlight, 0x6A240A}, {cl3DDkShadow, 0x404040}, {clInfoBk, 0xE1FFFF},
      {0xFF0000FF, 0x000000},  {0x00123456, 0x123456},   {0x02123456, 0x123456}};
  for (const Case& k : cases) EXPECT_EQ(ColorToRGB(k.In), k.Out) << std::hex << k.In;
  // Drawing with a system colour writes its resolved value.
  Board b(3, 3);
  b.C()->Brush()->SetColor(clBtnFace);
  b.C()->FillRect(Rect(0, 0, 3, 3));
  b.C()->SetPixels(1, 1, clBtnShadow);
  EXPECT_EQ(b.At(0, 0), 0xC8D0D4u);
  EXPECT_EQ(b.At(1, 1), 0x808080u);
}
