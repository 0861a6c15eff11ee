// The canvas under a structure-display workload: a 300 x 200 picture with a
// frame, about 60 bond strokes (single, double and dashed aromatic) and 20
// atom labels, copied to a control's canvas in one step, with and without
// encoding the result as PNG.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Ixo_graphics.h"
#include "frame.h"

using namespace ixo;

namespace {

// One bond line from (X1, Y1) to (X2, Y2); PaintPicture draws Type 4 dashed, Type 2 as two offset
// lines and any other Type as one solid line.
struct Stroke {
  int X1, Y1, X2, Y2, Type;
};
// A label whose text PaintPicture centres on (X, Y).
struct Label {
  int X, Y;
  const char* Text;
};

// A fixed drug-sized layout: rows of hexagons joined by chains.
struct Layout {
  std::vector<Stroke> Bonds;
  std::vector<Label> Labels;
  // Rows at cy 60 and 140 with cx 50, 116, 182 and 248 give 8 rings; each has 6 ring strokes and 2
  // chain strokes, so 64 bonds.
  Layout() {
    const double pi = 3.14159265358979;
    int ring = 0;
    for (int cy = 60; cy <= 140; cy += 80)
      for (int cx = 50; cx <= 250; cx += 66, ++ring) {
        for (int k = 0; k < 6; ++k) {
          // Vertices lie at 30 + 60k degrees on a radius of 30, so consecutive k share an end.
          const double a0 = pi / 6 + k * pi / 3, a1 = a0 + pi / 3;
          // Rings 0, 3 and 6 are all dashed; the others alternate single and double.
          const int type = ring % 3 == 0 ? 4 : (k % 2 ? 2 : 1);
          Bonds.push_back({cx + int(30 * std::cos(a0)), cy + int(30 * std::sin(a0)),
                           cx + int(30 * std::cos(a1)), cy + int(30 * std::sin(a1)), type});
        }
        Bonds.push_back({cx + 26, cy - 15, cx + 40, cy - 40, 1});
        Bonds.push_back({cx - 26, cy + 15, cx - 40, cy + 40, 1});
      }
    static const char* const names[] = {"OH", "NH2", "O", "N", "Cl", "S", "F", "NH", "O-", "N+"};
    // Positions wrap inside the picture; for example, i = 8 gives x = 12 + 296 % 270 = 38 and y =
    // 8 + 424 % 180 = 72.
    for (int i = 0; i < 20; ++i)
      Labels.push_back({12 + (i * 37) % 270, 8 + (i * 53) % 180, names[i % 10]});
  }
};

void PaintPicture(const Layout& m, TBitmap& pic, TCanvas& control) {
  TCanvas* c = pic.Canvas();
  const int w = pic.Width(), h = pic.Height();
  PaintRaisedFrame(*c, w, h, clBtnFace, clGray, clWhite);
  c->Pen()->SetColor(clMaroon);
  c->Brush()->SetStyle(bsClear);
  for (const Stroke& s : m.Bonds) {
    // The pen goes back to solid at once, so only this stroke is dashed.
    if (s.Type == 4) {
      c->Pen()->SetStyle(psDash);
      c->MoveTo(s.X1, s.Y1);
      c->LineTo(s.X2, s.Y2);
      c->Pen()->SetStyle(psSolid);
    } else if (s.Type == 2) {
      // The two lines are shifted by (1, -2) and (-1, 2) from the bond.
      c->MoveTo(s.X1 + 1, s.Y1 - 2);
      c->LineTo(s.X2 + 1, s.Y2 - 2);
      c->MoveTo(s.X1 - 1, s.Y1 + 2);
      c->LineTo(s.X2 - 1, s.Y2 + 2);
    } else {
      c->MoveTo(s.X1, s.Y1);
      c->LineTo(s.X2, s.Y2);
    }
  }
  c->Font()->SetColor(clMaroon);
  for (const Label& l : m.Labels) {
    // Half the measured text extent is subtracted so the text is centred on the label point.
    const int hw = c->TextWidth(l.Text) / 2, hh = c->TextHeight(l.Text) / 2;
    c->TextOut(l.X - hw, l.Y - hh, l.Text);
  }
  c->Brush()->SetStyle(bsSolid);
  // The whole picture reaches the control in a single Draw.
  control.Draw(0, 0, &pic);
}

struct Fixture {
  Layout Mol;
  TBitmap Screen, Picture;
  Fixture() {
    Screen.SetSize(300, 200);
    Picture.SetSize(300, 200);
    Picture.Canvas()->Font()->SetName("Courier New");
    Picture.Canvas()->Font()->SetSize(10);
  }
};

void BM_PaintStructure(benchmark::State& state) {
  // Layout and bitmaps are built outside the loop, so only the painting is timed.
  Fixture f;
  for (auto _ : state) {
    PaintPicture(f.Mol, f.Picture, *f.Screen.Canvas());
    benchmark::DoNotOptimize(f.Screen.Bits());
  }
}
BENCHMARK(BM_PaintStructure)->Unit(benchmark::kMicrosecond);

void BM_PaintStructureAndPng(benchmark::State& state) {
  Fixture f;
  std::size_t bytes = 0;
  for (auto _ : state) {
    PaintPicture(f.Mol, f.Picture, *f.Screen.Canvas());
    const std::vector<std::uint8_t> png = f.Screen.SaveToPNG();
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintStructureAndPng)->Unit(benchmark::kMicrosecond);

void BM_PngOnly(benchmark::State& state) {
  Fixture f;
  // The picture is painted once before the loop, so only the PNG encoding is timed.
  PaintPicture(f.Mol, f.Picture, *f.Screen.Canvas());
  for (auto _ : state) {
    const std::vector<std::uint8_t> png = f.Screen.SaveToPNG();
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_PngOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
