// Antialiased canvas operations, the SVG canvas and the PNG depths.
#include <gtest/gtest.h>

#include <string>

#include "Ixo_graphics.h"

using namespace ixo;

namespace {

struct White {
  TBitmap Bmp;
  White(int w, int h) {
    Bmp.SetSize(w, h);
    Bmp.Fill(clWhite);
  }
  TCanvas* C() { return Bmp.Canvas(); }
  // A row as '#' (black), '.' (white) and '+' (in between).
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < Bmp.Width(); ++x) {
      const TColor c = Bmp.Pixel(x, y);
      s += c == clBlack ? '#' : c == clWhite ? '.' : '+';
    }
    return s;
  }
};

}  // namespace

TEST(CanvasAntialias, PolygonsCoverPixelsByArea) {
  White w(8, 6);
  w.C()->Brush()->SetColor(clBlack);
  const TPointF square[] = {{2, 1}, {5, 1}, {5, 4}, {2, 4}};
  w.C()->PolygonF(square, 4);
  EXPECT_EQ(w.Row(0), "........");
  EXPECT_EQ(w.Row(1), "..###...");
  EXPECT_EQ(w.Row(3), "..###...");
  EXPECT_EQ(w.Row(4), "........");
  // Half a pixel each side: the edge pixels take half the colour.
  White h(8, 3);
  h.C()->Brush()->SetColor(clBlack);
  const TPointF half[] = {{1.5, 0}, {5.5, 0}, {5.5, 3}, {1.5, 3}};
  h.C()->PolygonF(half, 4);
  EXPECT_EQ(h.Row(1), ".+###+..");
  EXPECT_NEAR(static_cast<int>(h.Bmp.Pixel(1, 1) & 0xFF), 128, 1);
}

TEST(CanvasAntialias, StrokesEllipsesAndTheClip) {
  White w(12, 8);
  w.C()->Pen()->SetColor(clBlack);
  w.C()->StrokeF(1, 3, 9, 3, 2, lcButt, lcButt);
  EXPECT_EQ(w.Row(1), "............");
  EXPECT_EQ(w.Row(2), ".########...");
  EXPECT_EQ(w.Row(3), ".########...");
  EXPECT_EQ(w.Row(4), "............");
  // A round end reaches half the width beyond the end point.
  White r(12, 8);
  r.C()->Pen()->SetColor(clBlack);
  r.C()->StrokeF(3, 3, 8, 3, 2, lcRound, lcRound);
  EXPECT_NE(r.Bmp.Pixel(2, 3), clWhite);
  EXPECT_EQ(r.Bmp.Pixel(0, 3), clWhite);
  // Clipped drawing leaves the outside untouched, the inside as unclipped.
  White c(12, 8);
  c.C()->Brush()->SetColor(clBlack);
  c.C()->ClipTo(TRect{0, 0, 6, 8});
  c.C()->EllipseF(6, 4, 4, 3);
  c.C()->NoClip();
  White u(12, 8);
  u.C()->Brush()->SetColor(clBlack);
  u.C()->EllipseF(6, 4, 4, 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(c.Bmp.Pixel(x, y), x < 6 ? u.Bmp.Pixel(x, y) : clWhite) << x << "," << y;
  EXPECT_EQ(u.Bmp.Pixel(6, 4), clBlack);
  // Far-away and non-finite shapes draw nothing and do not fail.
  const TPointF far[] = {{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}};
  White f(4, 4);
  f.C()->Brush()->SetColor(clBlack);
  f.C()->PolygonF(far, 3);
  EXPECT_EQ(f.Row(0), "+###") << "the diagonal halves the corner pixel";
  f.C()->StrokeF(0, 0, 1.0 / 0.0, 2, 1);
}

TEST(CanvasAntialias, BlendingOverSeeThroughPixelsKeepsColourAndOpacity) {
  TBitmap b;
  b.SetSize(4, 1);
  b.FillAlpha(clWhite, 0);
  EXPECT_EQ(b.Pixel(3, 0), 0xFFFFFFFFu) << "clear white";
  b.Canvas()->Brush()->SetColor(clRed);
  const TPointF part[] = {{0.5, 0}, {3, 0}, {3, 1}, {0.5, 1}};
  b.Canvas()->PolygonF(part, 4);
  EXPECT_EQ(b.Pixel(1, 0), clRed) << "covered: opaque red";
  // Half covered: red at half opacity, not a pink.
  EXPECT_EQ(b.Pixel(0, 0) & 0xFFFFFF, clRed);
  EXPECT_NEAR(static_cast<int>(255 - (b.Pixel(0, 0) >> 24)), 128, 1);
  EXPECT_EQ(b.Pixel(3, 0), 0xFFFFFFFFu) << "untouched: still clear";
  // PNG depth by pixel format: palette, RGB, RGBA (colour type byte).
  b.SetPixelFormat(pfDevice);
  EXPECT_EQ(b.SaveToPNG()[25], 3);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(b.SaveToPNG()[25], 2);
  b.SetPixelFormat(pf32bit);
  EXPECT_EQ(b.SaveToPNG()[25], 6);
}

TEST(SvgCanvas, RecordsEveryOperationAsAnElement) {
  TSvgCanvas s(100, 50);
  s.Pen()->SetColor(clRed);
  s.MoveTo(1, 2);
  s.LineTo(10, 2);
  s.Brush()->SetColor(clBlue);
  s.Rectangle(0, 0, 20, 10);
  s.ClipTo(TRect{0, 0, 50, 50});
  const TPointF tri[] = {{0, 0}, {5, 0}, {0, 5}};
  s.PolygonF(tri, 3);
  s.EllipseF(10, 10, 3, 2);
  s.StrokeF(0, 0, 10, 10, 2, lcRound, lcRound);
  s.StrokeF(0, 0, 10, 10, 2, lcRound, lcButt);
  s.NoClip();
  s.Brush()->SetStyle(bsClear);
  s.Font()->SetColor(clGreen);
  s.TextOut(5, 5, "a<b&c\xE9");
  const std::string t = s.SvgText();
  for (const char* want :
       {"width=\"100\" height=\"50\"",
        "<line x1=\"1.5\" y1=\"2.5\" x2=\"10.5\" y2=\"2.5\" stroke=\"#ff0000\"",
        "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#0000ff\"", "-clip1\"><rect",
        "<polygon points=\"0,0 5,0 0,5\" fill=\"#0000ff\"",
        "<ellipse cx=\"10\" cy=\"10\" rx=\"3\" ry=\"2\"", "stroke-linecap=\"round\"", "</g>",
        "fill=\"#008000\"", ">a&lt;b&amp;c\xC3\xA9</text>", "font-family=\""})
    EXPECT_NE(t.find(want), std::string::npos) << want << "\n" << t;
  // Text sits on its baseline: the cell top plus the ascent.
  EXPECT_NE(t.find("<text x=\"5\" y=\"" + std::to_string(5 + s.TextAscent()) + "\""),
            std::string::npos);
  EXPECT_EQ(s.ClipRect(), (TRect{0, 0, 100, 50}));
  EXPECT_EQ(s.Pixels(1, 1), 0u);
}

// Pictures inlined into one page share one id space: a clip path's id is
// named after the drawing, so another drawing's is another id, the same
// drawing keeps its own, and references name the path they mean.
TEST(SvgCanvas, ClipIdsAreNamedAfterTheDrawing) {
  auto draw = [](int Right) {
    TSvgCanvas s(40, 40);
    s.ClipTo(TRect{0, 0, Right, 30});
    s.Brush()->SetColor(clBlue);
    s.EllipseF(10, 10, 3, 2);
    s.NoClip();
    return s.SvgText();
  };
  auto id = [](const std::string& t) {
    const std::size_t at = t.find("<clipPath id=\"") + 14;
    return t.substr(at, t.find('"', at) - at);
  };
  const std::string a = draw(20), b = draw(25);
  EXPECT_EQ(a, draw(20));
  EXPECT_NE(id(a), id(b));
  EXPECT_NE(a.find("clip-path=\"url(#" + id(a) + ")\""), std::string::npos) << a;
  EXPECT_EQ(a.find('\x01'), std::string::npos);
}
