// Drawing the formula: element symbols in the control's font, counts as
// small subscripts, mass numbers as small superscripts in front, composed
// off screen on a coloured or a transparent background and aligned with
// cutting.
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "Ixo_graphics.h"

namespace ixo {

namespace {

// The line is written twice, in the text colour on the text bitmap and in
// black on white on the mask bitmap, piece by piece from left to right.
class FormulaWriter {
 public:
  FormulaWriter(TCanvas* Text, TCanvas* Mask, std::int32_t NormalSize)
      : FText(Text), FMask(Mask), FNormal(NormalSize) {}

  // Writes a piece at (x, y) at the given size; x moves on by its width,
  // measured on the text bitmap.
  void Write(const std::string& s, std::int32_t y, std::int32_t size) {
    SetSize(size);
    FText->TextOut(FX, y, s);
    FMask->TextOut(FX, y, s);
    FX += FText->TextWidth(s);
    SetSize(FNormal);
  }
  std::int32_t X() const { return FX; }

 private:
  void SetSize(std::int32_t size) {
    FText->Font()->SetSize(size);
    FMask->Font()->SetSize(size);
  }
  TCanvas* FText;
  TCanvas* FMask;
  std::int32_t FNormal;
  std::int32_t FX = 1;
};

// A bitmap filled with one colour, writing in the control's font.
void Prepare(TBitmap& b, std::int32_t w, std::int32_t h, TFont* font, TColor fill) {
  b.SetSize(w, h);
  TCanvas* c = b.Canvas();
  c->SetFont(font);
  c->Brush()->SetColor(fill);
  c->Pen()->SetColor(fill);
  c->Rectangle(0, 0, w, h);
}

}  // namespace

void TMolForm::Paint() {
  if (!Visible() && !IsDesigning()) return;
  // The small size t serves mass numbers and counts; the control sizes its
  // own height to two lines of it.
  TCanvas* screen = Canvas();
  screen->SetFont(Font());
  const std::int32_t s = screen->Font()->Size();
  const std::int32_t t = static_cast<std::int32_t>(RoundHalfEven(s * 0.8)) + 1;
  screen->Font()->SetSize(t);
  SetHeight(2 * screen->TextHeight("M"));
  screen->Font()->SetSize(s);

  const std::int32_t W = Width(), H = Height();
  const TColor bg = FTransparent ? clBlack : FColorBkg;
  TBitmap picture, text, mask;
  Prepare(picture, W, H, Font(), bg);
  Prepare(text, 2 * W, H, Font(), bg);
  text.Canvas()->Font()->SetColor(FColorTxt);
  Prepare(mask, 2 * W, H, Font(), clWhite);
  mask.Canvas()->Font()->SetColor(clBlack);

  FormulaWriter line(text.Canvas(), mask.Canvas(), s);
  if (FShowAsText) {
    line.Write(FFormulStr, H / 5, s);
  } else {
    const std::int32_t parts = FBFLeng < MaxFormulaParts ? FBFLeng : MaxFormulaParts;
    for (std::int32_t i = 1; i <= parts; ++i) {
      if (FAtCnt[i] == 0) continue;
      const bool deuterium = FUseDeuterium && FAtWgt[i] == 2 && FAtNum[i] == 1;
      const bool special = FAtWgt[i] != IntAtWeight(FAtNum[i]);
      if (!deuterium && (FIsotVis == ivAlways || (FIsotVis == ivSpecial && special)))
        line.Write(std::to_string(FAtWgt[i]), 0, t);
      line.Write(deuterium ? std::string("D") : CElemSymb(FAtNum[i]), H / 5, s);
      // The small point size goes into the pixel position as it is.
      if (FAtCnt[i] > 1) line.Write(std::to_string(FAtCnt[i]), H / 4 + t, t);
    }
  }

  // The line spans columns 1 to x; a line wider than the control is cut on
  // the right, shows its right end or its middle.
  std::int32_t x = line.X();
  TRect src{1, 1, x, H}, dst{1, 1, x, H};
  if (FAlignment == taRightJustify) {
    if (x > W) src.Left = x - W, src.Right = x, x = W;
    dst = TRect{W - x, 1, W, H};
  } else if (FAlignment == taCenter) {
    if (x > W) src.Left = (x - W) / 2, src.Right = W + src.Left, x = W;
    dst = TRect{(W - x) / 2, 1, (W - x) / 2 + x, H};
  }
  picture.Canvas()->SetCopyMode(cmSrcCopy);
  picture.Canvas()->CopyRect(dst, text.Canvas(), src);

  if (FTransparent) {
    // The mask blackens the text area, then the picture (black elsewhere)
    // is ORed in: what lies behind shows everywhere but in the glyphs.
    screen->SetCopyMode(cmSrcAnd);
    screen->CopyRect(dst, mask.Canvas(), src);
    screen->SetCopyMode(cmSrcPaint);
    screen->Draw(0, 0, &picture);
  } else {
    screen->SetCopyMode(cmSrcCopy);
    screen->Draw(0, 0, &picture);
  }
  screen->SetCopyMode(cmSrcCopy);
}

}  // namespace ixo
