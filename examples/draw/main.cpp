// Drawing example: two controls on a host surface, one drawing a small
// structure with labels, one laying a transparent caption over it the way
// the formula control does (mask with AND, picture with OR). Saves the
// surface as PNG.
//   ixochem_draw [picture.png]
#include <cmath>
#include <cstdio>
#include <string>

#include "Ixo_controls.h"
#include "Ixo_graphics.h"
#include "frame.h"

using namespace ixo;

namespace {

// A benzene ring with a hydroxyl group, a raised frame and a dashed aromatic
// circle of bonds.
class TRingView : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

  void Paint() override {
    const int w = Width(), h = Height();
    TBitmap pic;  // composed off screen, put on the control in one copy
    pic.SetSize(w, h);
    TCanvas* c = pic.Canvas();
    c->SetFont(Font());
    PaintRaisedFrame(*c, w, h, clBtnFace, clBtnShadow, clBtnHighlight);

    const double pi = 3.14159265358979;
    const int cx = w / 2 - 20, cy = h / 2 + 8, r = 45;
    int px[6], py[6];
    for (int k = 0; k < 6; ++k) {
      px[k] = cx + static_cast<int>(std::lround(r * std::cos(pi / 6 + k * pi / 3)));
      py[k] = cy + static_cast<int>(std::lround(r * std::sin(pi / 6 + k * pi / 3)));
    }
    c->Pen()->SetColor(clMaroon);
    c->MoveTo(px[5], py[5]);
    for (int k = 0; k < 6; ++k) c->LineTo(px[k], py[k]);
    c->Pen()->SetStyle(psDash);
    for (int k = 0; k < 6; ++k) {
      const int j = (k + 1) % 6;
      c->MoveTo((px[k] * 3 + cx) / 4, (py[k] * 3 + cy) / 4);
      c->LineTo((px[j] * 3 + cx) / 4, (py[j] * 3 + cy) / 4);
    }
    c->Pen()->SetStyle(psSolid);
    // The substituent bond stops short of its label's box.
    const int ox = px[5] + 50, oy = py[5] - 10;
    c->MoveTo(px[5], py[5]);
    c->LineTo(ox - 14, oy + 3);
    c->Font()->SetColor(clRed);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(ox - c->TextWidth("OH") / 2, oy - c->TextHeight("OH") / 2, "OH");
    // An inverse label: background-coloured text on a box of the label colour.
    c->Font()->SetStyle(fsBold);
    c->Font()->SetColor(clBtnFace);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clNavy);
    c->TextOut(px[1] - c->TextWidth("N") / 2, py[1] - c->TextHeight("N") / 2, "N");
    Canvas()->Draw(0, 0, &pic);
  }
};

// A caption drawn transparently: only the glyphs reach the control.
class TCaption : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::string Text = "C6H5OH";

  void Paint() override {
    const int w = Width(), h = Height();
    TBitmap text, mask;
    text.SetSize(w, h);
    mask.SetSize(w, h);
    text.Fill(clBlack);
    mask.Fill(clWhite);
    for (TBitmap* b : {&text, &mask}) {
      b->Canvas()->SetFont(Font());
      b->Canvas()->Brush()->SetStyle(bsClear);
      b->Canvas()->Font()->SetColor(b == &text ? clTeal : clBlack);
      b->Canvas()->TextOut(4, 2, Text);
    }
    Canvas()->SetCopyMode(cmSrcAnd);
    Canvas()->Draw(0, 0, &mask);
    Canvas()->SetCopyMode(cmSrcPaint);
    Canvas()->Draw(0, 0, &text);
    Canvas()->SetCopyMode(cmSrcCopy);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "draw.png";
  THostSurface host;
  host.SetSize(320, 200);
  host.SetColor(clWindow);

  TRingView ring;
  ring.SetBounds(0, 0, 300, 180);
  ring.Font()->SetName("Courier New");
  ring.Font()->SetSize(14);
  host.InsertControl(&ring, 10, 10);

  TCaption caption;
  caption.SetBounds(0, 0, 160, 30);
  caption.Font()->SetName("Times New Roman");
  caption.Font()->SetSize(18);
  caption.Font()->SetStyle(fsItalic);
  host.InsertControl(&caption, 16, 16);

  // Report what the pointer is over, as a host forwarding its mouse would.
  ring.SetOnMouseMove([](TObject*, TShiftState shift, int x, int y) {
    std::printf("mouse over the ring view at %d,%d%s\n", x, y, (shift & ssShift) ? " (shift)" : "");
  });
  host.MouseMove(MK_SHIFT, 200, 120);

  try {
    host.SaveToFile(out);
  } catch (const Exception& e) {
    std::fprintf(stderr, "ixochem_draw: %s\n", e.what());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), host.Width(), host.Height());
  return 0;
}
