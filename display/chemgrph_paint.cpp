// Painting: frame and background, the fitting rule, the drawing pass shared
// by Paint and ShowMoleculeInABox, and the four display modes.
#include <algorithm>
#include <cmath>

#include "Ixo_chemgrph.h"
#include "chemgrph_pixels.h"

namespace ixo {

namespace {

// PaintTo shrinks the fitting box by this on each side: a 300 by 200 control fits into 284 by 184
// around its middle.
constexpr std::int32_t PaintMargin = 8;  // pixels on every side of the fitting box
constexpr std::int32_t MinLabelSize = 8;
constexpr std::int32_t MaxLabelSize = 20;
constexpr std::uint8_t AtNumC = 6;

// The canvas settings a drawing pass changes and gives back.
struct SavedCanvas {
  // Font name and size are not saved, so a size set before a pass, such as ShowMoleculeInABox's,
  // stays on the canvas afterwards.
  TBrushStyle BrushStyle;
  TColor PenColor, BrushColor, FontColor;
  TPenMode PenMode;
  explicit SavedCanvas(const TCanvas* C)
      : BrushStyle(C->Brush()->Style()),
        PenColor(C->Pen()->Color()),
        BrushColor(C->Brush()->Color()),
        FontColor(C->Font()->Color()),
        PenMode(C->Pen()->Mode()) {}
  void Restore(TCanvas* C) const {
    C->Brush()->SetStyle(BrushStyle);
    C->Pen()->SetColor(PenColor);
    C->Brush()->SetColor(BrushColor);
    C->Font()->SetColor(FontColor);
    C->Pen()->SetMode(PenMode);
  }
};

}  // namespace

// Draws into an off-screen bitmap of the control's size and copies it over in one step, so the
// screen never shows a partly drawn frame. Nothing happens while painting is suppressed, or when
// the control is hidden outside design time.
void TChemGraph::Paint() {
  if (FSuppressPaint || (!Visible() && !IsDesigning())) return;
  Canvas()->SetFont(Font());
  const std::int32_t W = Width(), H = Height();
  TBitmap picture;
  picture.SetSize(W, H);
  const bool pub = FDrawStyle == dsPublication;
  if (pub) {
    // Antialiased pixels keep their depth; a see-through background its
    // transparency.
    const TPixelFormat pf = FPubBkg == clNone ? pf32bit : pf24bit;
    picture.SetPixelFormat(pf);
    SetPicturePixelFormat(pf);
  } else {
    SetPicturePixelFormat(pfDevice);
  }
  PaintTo(picture.Canvas(), W, H);
  Canvas()->SetCopyMode(cmSrcCopy);
  Canvas()->Draw(0, 0, &picture);
}

// Takes the size explicitly so it can draw on any canvas. The publication style fills or clears
// its own background and returns; the classic style fills, frames, and then draws either unscaled
// or fitted.
void TChemGraph::PaintTo(TCanvas* c, std::int32_t W, std::int32_t H) {
  if (c == nullptr) return;
  c->SetFont(Font());
  if (FDrawStyle == dsPublication) {
    // A transparent background on a bitmap target without a recorder is cleared to zero alpha;
    // with a recorder or no bitmap target, nothing is filled.
    if (TBitmap* b = c->Target(); b && !c->Recorder() && FPubBkg == clNone) {
      b->FillAlpha(clWhite, 0);
    } else if (FPubBkg != clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(FPubBkg);
      c->FillRect(TRect{0, 0, W, H});
    }
    c->Font()->SetColor(clBlack);
    if (Structure->NAtoms() == 0) {
      c->Font()->SetAntialias(true);
      c->Brush()->SetStyle(bsClear);
      PaintNoStructure(c, W, H);
    } else {
      // Drawing as is passes 0 as the bond cap, which DrawMolPublication treats as no cap; the
      // molecule is still fitted to the box.
      DrawMolPublication(FDispMode, 0, 0, W, H, FDrawAsIs ? 0 : FMaxBondLeng, c);
    }
    return;
  }
  c->Brush()->SetColor(FColorBakG);
  c->Pen()->SetColor(FColorBakG);
  c->Rectangle(0, 0, W, H);
  c->Font()->SetColor(FMolColor);
  PaintFrame(c, W, H);

  if (Structure->NAtoms() == 0) {
    PaintNoStructure(c, W, H);
  } else if (FDrawAsIs) {
    // Coordinates are used directly as pixels, and the font size is left unchanged.
    DrawMolRaw(FDispMode, 1.0, 0.0, 0.0, false, c);
  } else {
    const TFit fit =
        FitMolecule(W - 2 * PaintMargin, H - 2 * PaintMargin, W / 2, H / 2, FMaxBondLeng);
    c->Font()->SetSize(fit.FontSize);
    DrawMolRaw(FDispMode, fit.Scale, fit.OffX, fit.OffY, false, c);
  }
}

// Every style fills the rectangle with the background; styles 2 to 5 add an
// upper-left and a lower-right polyline inside the outline.
void TChemGraph::PaintFrame(TCanvas* C, std::int32_t W, std::int32_t H) const {
  const std::uint8_t style = FFrameStyle;
  const TColor dark = FColBlackLine, grey = FColGrayLine, light = FColWhiteLine;
  C->Pen()->SetColor(style == fsNone ? FColorBakG : style == fsEtched ? light : grey);
  C->Brush()->SetColor(FColorBakG);
  if (style == fsNone || style == fsFlat) {
    C->Rectangle(0, 0, W, H);
    return;
  }
  // The outline is one pixel smaller, so the lower-right polyline at W-1 and H-1 lies inside the
  // control.
  C->Rectangle(0, 0, W - 1, H - 1);
  C->Pen()->SetColor(light);
  TColor upperLeft = 0, lowerRight = 0;
  switch (style) {
    case fsLowered:
      upperLeft = dark, lowerRight = light;
      break;
    case fsRaised:
      upperLeft = light, lowerRight = dark;
      break;
    case fsEtched:
      upperLeft = grey, lowerRight = grey;
      break;
    case fsBump:
      upperLeft = light, lowerRight = light;
      break;
    default:
      return;  // 6 and above: the grey outline alone
  }
  C->Pen()->SetColor(upperLeft);
  // Left edge up from H-3, then the top edge to W-2; the second polyline runs along the bottom and
  // up the right edge.
  C->MoveTo(1, H - 3);
  C->LineTo(1, 1);
  C->LineTo(W - 2, 1);
  C->Pen()->SetColor(lowerRight);
  C->MoveTo(1, H - 1);
  C->LineTo(W - 1, H - 1);
  C->LineTo(W - 1, 0);
}

void TChemGraph::PaintNoStructure(TCanvas* C, std::int32_t W, std::int32_t H) const {
  static const std::string text = "no structure loaded";
  C->TextOut((W - C->TextWidth(text)) / 2 + 2, (H - C->TextHeight(text)) / 2, text);
}

// Takes the smaller of the two axis scales so the box holds the whole extent; a flat axis uses the
// box size itself as its scale. Extents of 100 by 50 in a 284 by 184 box give 2.84 and 3.68, so
// 2.84. With MaxBL 30 and an average bond of 15, the cap of 2 wins, and the font size is
// RoundHalfEven(15 / 5 x 2) + 4 = 10.
TChemGraph::TFit TChemGraph::FitMolecule(double BW, double BH, double CX, double CY,
                                         std::int32_t MaxBL) const {
  double minX = 0, minY = 0, maxX = 0, maxY = 0, centX = 0, centY = 0;
  // The return value is used as the average bond length.
  const double avgBond = Structure->CalcMolExtents(minX, minY, maxX, maxY, centX, centY);
  // The middle of the box, not the mean position the extents also report.
  const double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
  const double sx = maxX == minX ? BW : BW / (maxX - minX);
  const double sy = maxY == minY ? BH : BH / (maxY - minY);
  TFit fit;
  fit.Scale = sx < sy ? sx : sy;
  if (MaxBL > 0) {
    // A small molecule is not blown up to fill a large box.
    const double cap = avgBond > 0 ? MaxBL / avgBond : MaxBL;
    if (fit.Scale > cap) fit.Scale = cap;
  }
  fit.OffX = CX - fit.Scale * midX;
  fit.OffY = CY - fit.Scale * midY;
  const double size = RoundHalfEven(avgBond / 5 * fit.Scale) + 4;
  // The negated test also sends a NaN size to the minimum.
  fit.FontSize = !(size >= MinLabelSize) ? MinLabelSize
                 : size > MaxLabelSize   ? MaxLabelSize
                                         : static_cast<std::int32_t>(size);
  return fit;
}

// The publication style accepts the corners in either order through min and max. The classic style
// uses urx - llx and ury - lly as given, so swapped corners give a negative box size.
void TChemGraph::ShowMoleculeInABox(TCanvas* Canvas, TCGDispMode DispMode, std::int32_t llx,
                                    std::int32_t lly, std::int32_t urx, std::int32_t ury,
                                    std::int32_t MaxBondLeng) {
  if (Canvas == nullptr) return;
  // Summed in 64 bits so that two large 32-bit corners cannot overflow.
  const std::int64_t cx = (std::int64_t{llx} + urx) / 2, cy = (std::int64_t{ury} + lly) / 2;
  const TFit fit =
      FitMolecule(double(urx) - llx, double(ury) - lly, double(cx), double(cy), MaxBondLeng);
  if (FDrawStyle == dsPublication) {
    DrawMolPublication(DispMode, std::min(llx, urx), std::min(lly, ury), std::max(llx, urx),
                       std::max(lly, ury), MaxBondLeng, Canvas);
    return;
  }
  Canvas->Font()->SetName("Courier New");
  Canvas->Font()->SetSize(fit.FontSize);
  DrawMolRaw(DispMode, fit.Scale, fit.OffX, fit.OffY, false, Canvas);
}

// The transform is stored before the null check, so it records the last scale and offsets even
// when nothing is drawn. FTransFlipY is false because y is not mirrored here.
void TChemGraph::DrawMolRaw(TCGDispMode DispMode, double Scale, double OffX, double OffY, bool Clip,
                            TCanvas* Canvas) {
  FTransForm[1] = Scale;
  FTransForm[2] = OffX;
  FTransForm[3] = OffY;
  FTransFlipY = false;
  if (Canvas == nullptr) return;
  const SavedCanvas saved(Canvas);
  Canvas->Pen()->SetColor(FMolColor);
  Canvas->Pen()->SetMode(pmCopy);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetColor(FMolColor);

  const TCTab& t = *Structure;
  const std::int32_t n = t.NAtoms();
  // Lone and charged atoms carry their label in every mode; the skeleton
  // pulls their bonds back as the hetero mode would.
  auto marked = [&t](std::int32_t a) { return t.GetNBonds(a) == 0 || t.GetCharge(a) != 0; };
  auto bondMode = [&](std::int32_t a) {
    return DispMode == dmSkeleton && marked(a) ? dmHeteroOnly : DispMode;
  };
  auto labelled = [&](std::int32_t a) {
    switch (DispMode) {
      case dmSkeleton:
        return marked(a);
      case dmHeteroOnly:
        return marked(a) || t.GetAtNum(a) != AtNumC;
      default:
        return true;
    }
  };
  // Modes after dmNumbers draw nothing, though the transform is still set and the canvas restored.
  if (DispMode <= dmNumbers) {
    // Bonds first, so labels lie over the bond ends.
    for (std::int32_t a = 1; a <= n; ++a)
      DrawConnections(a, true, bondMode(a), Scale, OffX, OffY, Clip, Canvas);
    // Labelled atoms go to DispElemSymb as dmAllAtoms, since its own filter would hide every atom
    // in dmSkeleton and charged carbons in dmHeteroOnly.
    const TCGDispMode labelMode = DispMode == dmNumbers ? dmNumbers : dmAllAtoms;
    for (std::int32_t a = 1; a <= n; ++a)
      if (labelled(a)) DispElemSymb(a, labelMode, Scale, OffX, OffY, Clip, Canvas);
  }
  saved.Restore(Canvas);
}

}  // namespace ixo
