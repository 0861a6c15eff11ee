// Raster drawing: colours, pens, brushes, the canvas operations and the
// bitmap's pixel store. Every operation clips to its target before it
// touches a pixel, so far-away coordinates cost nothing and write nothing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Ixo_fontcache.h"
#include "Ixo_graphics.h"

namespace ixo {

namespace {

__extension__ typedef __int128 Int128;

// A fixed light-grey desktop scheme, indexed by system colour number, so that
// a picture comes out the same on every machine.
constexpr TColor SystemColors[] = {
    0xC8D0D4,  // 0 scroll bar
    0xA56E3A,  // 1 desktop
    0x6A240A,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC8D0D4,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC8D0D4,  // 10 active border
    0xC8D0D4,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x6A240A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC8D0D4,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC8D0D4,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3-D dark shadow
    0xC8D0D4,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
    0xB5B5B5,  // 25 (unused)
    0x800000,  // 26 hot-tracked item
    0xF0CAA6,  // 27 gradient of the active caption
    0xC0C0C0,  // 28 gradient of the inactive caption
    0xC56A31,  // 29 menu highlight
    0xC8D0D4,  // 30 menu bar
};

inline void PutPen(std::uint32_t& d, std::uint32_t c, TPenMode m) {
  switch (m) {
    case pmNot:
      d = ~d & 0xFFFFFFu;
      break;
    case pmXor:
      d ^= c;
      break;
    default:
      d = c;
      break;
  }
}

// Composites colour C (0x00BBGGRR) at opacity A (0..255) over pixel D, whose
// high byte is its transparency. Over an opaque pixel this is the plain
// blend the antialiased text has always used.
inline void BlendPixel(std::uint32_t& D, std::uint32_t C, std::uint32_t A) {
  if (A == 0) return;
  if (A >= 255) {
    D = C;
    return;
  }
  const std::uint32_t d = D, ia = 255 - A;
  const std::uint32_t cr = C & 0xFF, cg = (C >> 8) & 0xFF, cb = (C >> 16) & 0xFF;
  if ((d >> 24) == 0) {
    const std::uint32_t r = (cr * A + (d & 0xFF) * ia + 127) / 255;
    const std::uint32_t g = (cg * A + ((d >> 8) & 0xFF) * ia + 127) / 255;
    const std::uint32_t b = (cb * A + ((d >> 16) & 0xFF) * ia + 127) / 255;
    D = r | (g << 8) | (b << 16);
    return;
  }
  // Over a see-through pixel: the "over" rule on straight colours.
  const std::uint32_t da = 255 - (d >> 24);
  const std::uint32_t wd = da * ia;       // weight of the old colour, in 255^2
  const std::uint32_t oa = A * 255 + wd;  // resulting opacity, in 255^2
  if (oa == 0) return;
  auto mix = [&](std::uint32_t c, std::uint32_t o) { return (c * A * 255 + o * wd + oa / 2) / oa; };
  const std::uint32_t r = mix(cr, d & 0xFF), g = mix(cg, (d >> 8) & 0xFF),
                      b = mix(cb, (d >> 16) & 0xFF);
  const std::uint32_t alpha = (oa + 127) / 255;
  D = r | (g << 8) | (b << 16) | ((255 - std::min<std::uint32_t>(alpha, 255)) << 24);
}

}  // namespace

TColor ColorToRGB(TColor Color) {
  if ((Color & 0xFF000000u) == clSystemColor) {
    const std::uint32_t ix = Color & 0x00FFFFFFu;
    return ix < sizeof(SystemColors) / sizeof(SystemColors[0]) ? SystemColors[ix] : clBlack;
  }
  return Color & 0x00FFFFFFu;
}

// ---------------------------------------------------------------- pen, brush

void TGraphicsObject::Changed() {
  if (FOnChange) FOnChange(this);
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FColor = p->FColor;
    FMode = p->FMode;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetColor(TColor v) { Store(FColor, v); }
void TPen::SetMode(TPenMode v) { Store(FMode, v); }
void TPen::SetStyle(TPenStyle v) { Store(FStyle, v); }
void TPen::SetWidth(std::int32_t v) {
  // A pen wider than any bitmap would only cost time.
  Store(FWidth, std::clamp<std::int32_t>(v, 1, MaxBitmapSize));
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
void TBrush::SetColor(TColor v) { Store(FColor, v); }
void TBrush::SetStyle(TBrushStyle v) { Store(FStyle, v); }

// ---------------------------------------------------------------- canvas

// The drawable area of one operation: bitmap pixels, the canvas origin in
// bitmap pixels and the clip rectangle (bitmap pixels, never empty).
struct TCanvas::TSurface {
  std::uint32_t* Bits = nullptr;
  std::int64_t Stride = 0;
  std::int64_t OX = 0, OY = 0;
  std::int64_t L = 0, T = 0, R = 0, B = 0;
};

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::Bind(TBitmap* Target, std::int32_t OriginX, std::int32_t OriginY, const TRect& Clip) {
  FTarget = Target;
  FOriginX = OriginX;
  FOriginY = OriginY;
  FClip = Clip;
  FWholeTarget = false;
}

bool TCanvas::Surface(TSurface& S) const {
  if (!FTarget) return false;
  const std::int64_t w = FTarget->Width(), h = FTarget->Height();
  if (FWholeTarget) {
    S.L = 0, S.T = 0, S.R = w, S.B = h;
  } else {
    S.L = std::max<std::int64_t>(FClip.Left, 0);
    S.T = std::max<std::int64_t>(FClip.Top, 0);
    S.R = std::min<std::int64_t>(FClip.Right, w);
    S.B = std::min<std::int64_t>(FClip.Bottom, h);
  }
  S.OX = FWholeTarget ? 0 : FOriginX;
  S.OY = FWholeTarget ? 0 : FOriginY;
  if (FHasUserClip) {
    S.L = std::max<std::int64_t>(S.L, FUserClip.Left + S.OX);
    S.T = std::max<std::int64_t>(S.T, FUserClip.Top + S.OY);
    S.R = std::min<std::int64_t>(S.R, FUserClip.Right + S.OX);
    S.B = std::min<std::int64_t>(S.B, FUserClip.Bottom + S.OY);
  }
  if (S.L >= S.R || S.T >= S.B) return false;
  S.Bits = FTarget->Bits();
  S.Stride = w;
  return true;
}

TRect TCanvas::ClipRect() const {
  if (FRecorder) {
    TRect r = FRecorder->Bounds();
    if (FHasUserClip) {
      r.Left = std::max(r.Left, FUserClip.Left);
      r.Top = std::max(r.Top, FUserClip.Top);
      r.Right = std::min(r.Right, FUserClip.Right);
      r.Bottom = std::min(r.Bottom, FUserClip.Bottom);
    }
    return r.Left < r.Right && r.Top < r.Bottom ? r : TRect{};
  }
  TSurface S;
  if (!Surface(S)) return TRect{};
  return TRect{static_cast<std::int32_t>(S.L - S.OX), static_cast<std::int32_t>(S.T - S.OY),
               static_cast<std::int32_t>(S.R - S.OX), static_cast<std::int32_t>(S.B - S.OY)};
}

void TCanvas::FillArea(const TSurface& S, std::int64_t L, std::int64_t T, std::int64_t R,
                       std::int64_t B, std::uint32_t C) {
  L = std::max(L + S.OX, S.L);
  R = std::min(R + S.OX, S.R);
  T = std::max(T + S.OY, S.T);
  B = std::min(B + S.OY, S.B);
  if (L >= R || T >= B) return;
  for (std::int64_t y = T; y < B; ++y)
    std::fill(S.Bits + y * S.Stride + L, S.Bits + y * S.Stride + R, C);
}

void TCanvas::PlotPen(const TSurface& S, std::int64_t X, std::int64_t Y, std::uint32_t C) {
  const TPenMode m = FPen->Mode();
  const std::int64_t w = FPen->Width();
  if (w == 1) {
    if (X >= S.L && X < S.R && Y >= S.T && Y < S.B) PutPen(S.Bits[Y * S.Stride + X], C, m);
    return;
  }
  const std::int64_t lo = (w - 1) / 2;
  const std::int64_t l = std::max(X - lo, S.L), r = std::min(X - lo + w, S.R);
  const std::int64_t t = std::max(Y - lo, S.T), b = std::min(Y - lo + w, S.B);
  for (std::int64_t y = t; y < b; ++y)
    for (std::int64_t x = l; x < r; ++x) PutPen(S.Bits[y * S.Stride + x], C, m);
}

// A line in bitmap pixels from (X0, Y0) towards (X1, Y1), end pixel drawn only
// when IncludeEnd. Pixel i along the major axis lies at minor offset
// round(i * B / A), halves away from the start. Only the steps whose pen
// lands inside the clip are visited: the first is found in closed form and
// the error term resumed from there, so a line from far outside costs no
// more than one across the bitmap.
void TCanvas::PenLine(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1,
                      std::int64_t Y1, bool IncludeEnd) {
  const TPenStyle style = FPen->Style();
  const std::int64_t dx = X1 - X0, dy = Y1 - Y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t A = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t B = xMajor ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t n = A + (IncludeEnd ? 1 : 0);
  const std::int64_t phase0 = FDashPhase;
  FDashPhase += A;
  if (style == psClear || n <= 0) return;
  const std::uint32_t c = ColorToRGB(FPen->Color());
  if (A == 0) {
    PlotPen(S, X0, Y0, c);
    return;
  }
  const int sm = (xMajor ? dx : dy) >= 0 ? 1 : -1;
  const int sn = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  const std::int64_t M0 = xMajor ? X0 : Y0, m0 = xMajor ? Y0 : X0;
  // Pen centres that can still touch the clip.
  const std::int64_t w = FPen->Width(), lo = (w - 1) / 2, hi = w - 1 - lo;
  const std::int64_t majL = (xMajor ? S.L : S.T) - hi, majR = (xMajor ? S.R : S.B) + lo;
  const std::int64_t minL = (xMajor ? S.T : S.L) - hi, minR = (xMajor ? S.B : S.R) + lo;

  std::int64_t i0 = 0, i1 = n;
  if (sm > 0) {
    i0 = std::max(i0, majL - M0);
    i1 = std::min(i1, majR - M0);
  } else {
    i0 = std::max(i0, M0 - majR + 1);
    i1 = std::min(i1, M0 - majL + 1);
  }
  if (i0 >= i1) return;
  // The minor offset q(i) must lie in [qa, qb).
  const std::int64_t qa = sn > 0 ? minL - m0 : m0 - minR + 1;
  const std::int64_t qb = sn > 0 ? minR - m0 : m0 - minL + 1;
  auto firstStep = [&](std::int64_t k) -> std::int64_t {  // first i with q(i) >= k
    if (k <= 0) return 0;
    if (B == 0) return n;
    const Int128 num = static_cast<Int128>(2 * k - 1) * A, den = static_cast<Int128>(2) * B;
    const Int128 i = (num + den - 1) / den;
    return i > n ? n : static_cast<std::int64_t>(i);
  };
  i0 = std::max(i0, firstStep(qa));
  i1 = std::min(i1, firstStep(qb));
  if (i0 >= i1) return;

  const std::int64_t twoA = 2 * A, twoB = 2 * B;
  const Int128 num = static_cast<Int128>(2) * i0 * B + A;
  std::int64_t q = static_cast<std::int64_t>(num / twoA);
  std::int64_t rem = static_cast<std::int64_t>(num % twoA);
  std::int64_t on = 0, period = 0;
  if (style == psDash) on = DashOn, period = DashOn + DashOff;
  if (style == psDot) on = DotOn, period = DotOn + DotOff;
  const TPenMode mode = FPen->Mode();
  const bool fast = w == 1;
  for (std::int64_t i = i0; i < i1; ++i) {
    if (period == 0 || (phase0 + i) % period < on) {
      const std::int64_t major = M0 + sm * i, minor = m0 + sn * q;
      const std::int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
      if (fast)
        PutPen(S.Bits[y * S.Stride + x], c, mode);
      else
        PlotPen(S, x, y, c);
    }
    rem += twoB;
    if (rem >= twoA) {
      rem -= twoA;
      ++q;
    }
  }
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) {
  FPenPos = TPoint{X, Y};
  FDashPhase = 0;
}

void TCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  if (FRecorder) {
    if (FPen->Style() != psClear) FRecorder->Line(*this, FPenPos.X, FPenPos.Y, X, Y);
    FPenPos = TPoint{X, Y};
    return;
  }
  TSurface S;
  if (Surface(S))
    PenLine(S, FPenPos.X + S.OX, FPenPos.Y + S.OY, X + S.OX, Y + S.OY, false);
  else
    FDashPhase +=
        std::max(std::llabs(std::int64_t{X} - FPenPos.X), std::llabs(std::int64_t{Y} - FPenPos.Y));
  FPenPos = TPoint{X, Y};
  FDashPhase %= (DashOn + DashOff) * (DotOn + DotOff);
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (FRecorder) {
    if (X1 != X2 && Y1 != Y2)
      FRecorder->Rect(*this, std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2),
                      FPen->Style() != psClear, FBrush->Style() == bsSolid);
    return;
  }
  TSurface S;
  if (!Surface(S)) return;
  const std::int64_t l = std::min(X1, X2), r = std::max(X1, X2);
  const std::int64_t t = std::min(Y1, Y2), b = std::max(Y1, Y2);
  if (l == r || t == b) return;
  const bool pen = FPen->Style() != psClear;
  if (FBrush->Style() == bsSolid) {
    const std::uint32_t bc = ColorToRGB(FBrush->Color());
    if (pen)
      FillArea(S, l + 1, t + 1, r - 1, b - 1, bc);
    else
      FillArea(S, l, t, r, b, bc);
  }
  if (!pen) return;
  // The outline runs once round the edge pixels, clockwise from the top-left,
  // so a dashed pen keeps its pattern round the corners.
  const std::int64_t saved = FDashPhase;
  FDashPhase = 0;
  const std::int64_t L = l + S.OX, T = t + S.OY, R = r - 1 + S.OX, B = b - 1 + S.OY;
  if (L == R || T == B) {
    PenLine(S, L, T, R, B, true);
  } else {
    PenLine(S, L, T, R, T, false);
    PenLine(S, R, T, R, B, false);
    PenLine(S, R, B, L, B, false);
    PenLine(S, L, B, L, T, false);
  }
  FDashPhase = saved;
}

void TCanvas::FillRect(const TRect& R) {
  if (FRecorder) {
    if (FBrush->Style() == bsSolid && R.Left < R.Right && R.Top < R.Bottom)
      FRecorder->Rect(*this, R.Left, R.Top, R.Right, R.Bottom, false, true);
    return;
  }
  TSurface S;
  if (!Surface(S) || FBrush->Style() == bsClear) return;
  FillArea(S, R.Left, R.Top, R.Right, R.Bottom, ColorToRGB(FBrush->Color()));
}

TColor TCanvas::Pixels(std::int32_t X, std::int32_t Y) const {
  TSurface S;
  if (!Surface(S)) return 0;
  const std::int64_t x = X + S.OX, y = Y + S.OY;
  if (x < S.L || x >= S.R || y < S.T || y >= S.B) return 0;
  return S.Bits[y * S.Stride + x];
}

void TCanvas::SetPixels(std::int32_t X, std::int32_t Y, TColor Color) {
  TSurface S;
  if (!Surface(S)) return;
  const std::int64_t x = X + S.OX, y = Y + S.OY;
  if (x < S.L || x >= S.R || y < S.T || y >= S.B) return;
  S.Bits[y * S.Stride + x] = ColorToRGB(Color);
}

// ---------------------------------------------------------------- text

std::int32_t TCanvas::TextWidth(const std::string& Text) const {
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = FFont->Face();
  return f ? MeasureText(*f, Text) : 0;
}

// The height of the character cell, whatever the text.
std::int32_t TCanvas::TextHeight(const std::string&) const {
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = FFont->Face();
  return f ? f->Ascent + f->Descent : 0;
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  if (FRecorder) {
    const std::int32_t w = TextWidth(Text);
    FRecorder->Text(*this, X, Y, Text);
    FPenPos = TPoint{SatTrunc32(static_cast<double>(X) + w), Y};
    return;
  }
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = FFont->Face();
  const std::int32_t w = f ? MeasureText(*f, Text) : 0;
  TSurface S;
  if (f && Surface(S)) {
    const std::int64_t h = f->Ascent + f->Descent;
    if (FBrush->Style() == bsSolid)
      FillArea(S, X, Y, std::int64_t{X} + w, std::int64_t{Y} + h, ColorToRGB(FBrush->Color()));
    const std::uint32_t c = ColorToRGB(FFont->Color());
    const std::int64_t base = std::int64_t{Y} + S.OY + f->Ascent;
    std::int64_t pen = std::int64_t{X} + S.OX;
    for (unsigned char ch : Text) {
      if (pen > S.R + h) break;  // the rest lies beyond the right edge
      const TGlyph& g = GetGlyph(*f, ch);
      const std::int64_t gx = pen + g.Left, gy = base - g.Top;
      pen += g.Advance;
      const std::int64_t x0 = std::max(gx, S.L), x1 = std::min(gx + g.Width, S.R);
      const std::int64_t y0 = std::max(gy, S.T), y1 = std::min(gy + g.Height, S.B);
      if (x0 >= x1 || y0 >= y1) continue;
      const std::uint8_t* cov = f->Store.data() + g.Offset;
      for (std::int64_t y = y0; y < y1; ++y) {
        // Row pointers stay inside their arrays; columns are offset per pixel.
        const std::uint8_t* src = cov + (y - gy) * g.Width;
        std::uint32_t* dst = S.Bits + y * S.Stride;
        if (!f->Antialias) {
          for (std::int64_t x = x0; x < x1; ++x)
            if (src[x - gx]) dst[x] = c;
        } else {
          for (std::int64_t x = x0; x < x1; ++x) BlendPixel(dst[x], c, src[x - gx]);
        }
      }
    }
    const TFontStyles st = FFont->Style();
    if (st & fsUnderline) {
      const std::int64_t uy = std::int64_t{Y} + f->Ascent + f->UnderlinePos;
      FillArea(S, X, uy, std::int64_t{X} + w, uy + f->UnderlineThickness, c);
    }
    if (st & fsStrikeOut) {
      const std::int64_t sy = std::int64_t{Y} + f->Ascent - f->Ascent * 3 / 10;
      FillArea(S, X, sy, std::int64_t{X} + w, sy + f->UnderlineThickness, c);
    }
  }
  FPenPos = TPoint{SatTrunc32(static_cast<double>(X) + w), Y};
}

std::int32_t TCanvas::TextAscent() const {
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = FFont->Face();
  return f ? f->Ascent : 0;
}

TRect TCanvas::TextInkRect(const std::string& Text) const {
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = FFont->Face();
  if (!f) return TRect{};
  std::int64_t pen = 0, l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
  for (unsigned char ch : Text) {
    const TGlyph& g = GetGlyph(*f, ch);
    if (g.Width > 0 && g.Height > 0) {
      l = std::min<std::int64_t>(l, pen + g.Left);
      r = std::max<std::int64_t>(r, pen + g.Left + g.Width);
      t = std::min<std::int64_t>(t, f->Ascent - g.Top);
      b = std::max<std::int64_t>(b, f->Ascent - g.Top + g.Height);
    }
    pen += g.Advance;
  }
  if (l >= r) return TRect{};
  return TRect{static_cast<std::int32_t>(l), static_cast<std::int32_t>(t),
               static_cast<std::int32_t>(r), static_cast<std::int32_t>(b)};
}

// ---------------------------------------------------------------- antialiased

namespace {

// Keeps the part of a polygon on the inner side of one axis-parallel bound
// (Sutherland-Hodgman): Axis 0 is x, 1 is y; Lower keeps values >= Bound.
int ClipPolygon(const TPointF* In, int N, TPointF* Out, int Axis, double Bound, bool Lower) {
  auto inside = [&](const TPointF& p) {
    const double v = Axis == 0 ? p.X : p.Y;
    return Lower ? v >= Bound : v <= Bound;
  };
  int m = 0;
  for (int i = 0; i < N; ++i) {
    const TPointF& a = In[i];
    const TPointF& b = In[(i + 1) % N];
    const bool ia = inside(a), ib = inside(b);
    if (ia) Out[m++] = a;
    if (ia != ib) {
      const double va = Axis == 0 ? a.X : a.Y, vb = Axis == 0 ? b.X : b.Y;
      const double t = (Bound - va) / (vb - va);
      TPointF p{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
      if (Axis == 0)
        p.X = Bound;
      else
        p.Y = Bound;
      Out[m++] = p;
    }
  }
  return m;
}

// Adds the signed area one polygon edge leaves in each cell of an
// accumulation buffer (W cells per row, H rows): after a running sum along a
// row, each cell holds the share of its pixel the polygon covers. The edge
// lies inside 0..W-2 x 0..H.
void AccumulateEdge(float* Acc, int W, int H, TPointF P0, TPointF P1) {
  if (P0.Y == P1.Y) return;
  double dir = 1.0;
  if (P0.Y > P1.Y) {
    std::swap(P0, P1);
    dir = -1.0;
  }
  const double dxdy = (P1.X - P0.X) / (P1.Y - P0.Y);
  double x = P0.X;
  const int yEnd = std::min(H, static_cast<int>(std::ceil(P1.Y)));
  for (int y = std::max(0, static_cast<int>(P0.Y)); y < yEnd; ++y) {
    float* row = Acc + static_cast<std::ptrdiff_t>(y) * W;
    const double dy = std::min(y + 1.0, P1.Y) - std::max(double(y), P0.Y);
    const double xnext = x + dxdy * dy;
    const double d = dy * dir;
    const double x0 = std::min(x, xnext), x1 = std::max(x, xnext);
    const double x0floor = std::floor(x0);
    const int x0i = static_cast<int>(x0floor);
    const double x1ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1ceil);
    if (x1i <= x0i + 1) {
      const double xmf = 0.5 * (x + xnext) - x0floor;
      row[x0i] += static_cast<float>(d - d * xmf);
      row[x0i + 1] += static_cast<float>(d * xmf);
    } else {
      const double s = 1.0 / (x1 - x0);
      const double x0f = x0 - x0floor;
      const double a0 = 0.5 * s * (1.0 - x0f) * (1.0 - x0f);
      const double x1f = x1 - x1ceil + 1.0;
      const double am = 0.5 * s * x1f * x1f;
      row[x0i] += static_cast<float>(d * a0);
      if (x1i == x0i + 2) {
        row[x0i + 1] += static_cast<float>(d * (1.0 - a0 - am));
      } else {
        const double a1 = s * (1.5 - x0f);
        row[x0i + 1] += static_cast<float>(d * (a1 - a0));
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += static_cast<float>(d * s);
        const double a2 = a1 + (x1i - x0i - 3) * s;
        row[x1i - 1] += static_cast<float>(d * (1.0 - a2 - am));
      }
      row[x1i] += static_cast<float>(d * am);
    }
    x = xnext;
  }
}

}  // namespace

int StrokeOutline(double X1, double Y1, double X2, double Y2, double Width, TLineCap Cap1,
                  TLineCap Cap2, TPointF* Out) {
  if (!(Width > 0) || !std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) ||
      !std::isfinite(Y2))
    return 0;
  const double h = Width / 2;
  double dx = X2 - X1, dy = Y2 - Y1;
  const double len = std::hypot(dx, dy);
  constexpr double Pi = 3.14159265358979323846;
  // Segments of a half disc: enough that the polygon strays less than a
  // tenth of a pixel from the circle.
  const int k =
      std::clamp(static_cast<int>(std::ceil(Pi / std::acos(std::max(0.0, 1 - 0.1 / h)))), 2, 48);
  if (len == 0) {
    if (Cap1 != lcRound && Cap2 != lcRound) return 0;
    dx = 1, dy = 0;
  } else {
    dx /= len, dy /= len;
  }
  const double nx = -dy, ny = dx;
  int n = 0;
  auto cap = [&](double cx, double cy, double sx, double sy, TLineCap c) {
    // From cx + s h round the end (or straight across) to cx - s h.
    if (c == lcRound) {
      const double a0 = std::atan2(sy, sx);
      for (int i = 0; i <= k; ++i) {
        const double a = a0 - Pi * i / k;
        Out[n++] = TPointF{cx + h * std::cos(a), cy + h * std::sin(a)};
      }
    } else {
      Out[n++] = TPointF{cx + sx * h, cy + sy * h};
      Out[n++] = TPointF{cx - sx * h, cy - sy * h};
    }
  };
  cap(X2, Y2, nx, ny, Cap2);
  cap(X1, Y1, -nx, -ny, Cap1);
  return n;
}

void TCanvas::FillCoverage(const TSurface& S, const TPointF* P, int N, std::uint32_t C) {
  if (N < 3) return;
  N = std::min(N, MaxPolygonPoints);
  // Into bitmap pixels, cut to the drawable area (a pixel of slack), so a
  // huge shape costs no more than one the size of the picture.
  TPointF a[2 * MaxPolygonPoints + 8], b[2 * MaxPolygonPoints + 8];
  for (int i = 0; i < N; ++i) {
    a[i] = TPointF{P[i].X + S.OX, P[i].Y + S.OY};
    if (!std::isfinite(a[i].X) || !std::isfinite(a[i].Y)) return;
  }
  int n = N;
  // Each cut of a polygon adds at most one point per crossing pair; the
  // shapes drawn here are convex, and a concave one past the room is cut off.
  n = ClipPolygon(a, n, b, 0, double(S.L) - 1, true);
  n = std::min(n, MaxPolygonPoints + 4);
  n = ClipPolygon(b, n, a, 0, double(S.R) + 1, false);
  n = std::min(n, MaxPolygonPoints + 4);
  n = ClipPolygon(a, n, b, 1, double(S.T) - 1, true);
  n = std::min(n, MaxPolygonPoints + 4);
  n = ClipPolygon(b, n, a, 1, double(S.B) + 1, false);
  if (n < 3) return;
  double minX = a[0].X, maxX = a[0].X, minY = a[0].Y, maxY = a[0].Y;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, a[i].X), maxX = std::max(maxX, a[i].X);
    minY = std::min(minY, a[i].Y), maxY = std::max(maxY, a[i].Y);
  }
  const std::int64_t x0 = static_cast<std::int64_t>(std::floor(minX));
  const std::int64_t y0 = static_cast<std::int64_t>(std::floor(minY));
  const int w = static_cast<int>(static_cast<std::int64_t>(std::ceil(maxX)) - x0) + 2;
  const int h = static_cast<int>(static_cast<std::int64_t>(std::ceil(maxY)) - y0);
  if (h <= 0) return;
  const std::size_t cells = static_cast<std::size_t>(w) * h;
  if (FCoverage.size() < cells) FCoverage.resize(cells);
  float* acc = FCoverage.data();
  std::fill(acc, acc + cells, 0.0f);
  for (int i = 0; i < n; ++i) {
    const TPointF& p = a[i];
    const TPointF& q = a[(i + 1) % n];
    AccumulateEdge(acc, w, h, TPointF{p.X - x0, p.Y - y0}, TPointF{q.X - x0, q.Y - y0});
  }
  const std::int64_t yA = std::max(y0, S.T), yB = std::min(y0 + h, S.B);
  const std::int64_t xA = std::max(x0, S.L), xB = std::min(x0 + w, S.R);
  for (std::int64_t y = yA; y < yB; ++y) {
    const float* row = acc + (y - y0) * w;
    std::uint32_t* dst = S.Bits + y * S.Stride;
    float sum = 0.0f;
    for (std::int64_t i = 0; i < xA - x0; ++i) sum += row[i];
    for (std::int64_t x = xA; x < xB; ++x) {
      sum += row[x - x0];
      const float cov = std::min(1.0f, std::fabs(sum));
      BlendPixel(dst[x], C, static_cast<std::uint32_t>(cov * 255.0f + 0.5f));
    }
  }
}

void TCanvas::PolygonF(const TPointF* Points, int Count) {
  if (!Points || Count < 3 || FBrush->Style() == bsClear) return;
  Count = std::min(Count, MaxPolygonPoints);
  if (FRecorder) {
    FRecorder->Polygon(*this, Points, Count);
    return;
  }
  TSurface S;
  if (Surface(S)) FillCoverage(S, Points, Count, ColorToRGB(FBrush->Color()));
}

void TCanvas::StrokeF(double X1, double Y1, double X2, double Y2, double Width, TLineCap Cap1,
                      TLineCap Cap2) {
  if (FPen->Style() == psClear) return;
  if (FRecorder) {
    FRecorder->Stroke(*this, X1, Y1, X2, Y2, Width, Cap1, Cap2);
    return;
  }
  TSurface S;
  if (!Surface(S)) return;
  TPointF pts[MaxPolygonPoints];
  const int n = StrokeOutline(X1, Y1, X2, Y2, Width, Cap1, Cap2, pts);
  FillCoverage(S, pts, n, ColorToRGB(FPen->Color()));
}

void TCanvas::EllipseF(double CX, double CY, double RX, double RY) {
  if (FBrush->Style() == bsClear || !(RX > 0) || !(RY > 0)) return;
  if (FRecorder) {
    FRecorder->Ellipse(*this, CX, CY, RX, RY);
    return;
  }
  TSurface S;
  if (!Surface(S)) return;
  constexpr double Pi = 3.14159265358979323846;
  const double r = std::max(RX, RY);
  const int k = std::clamp(static_cast<int>(std::ceil(Pi / std::acos(std::max(0.0, 1 - 0.1 / r)))),
                           8, MaxPolygonPoints);
  TPointF pts[MaxPolygonPoints];
  for (int i = 0; i < k; ++i) {
    const double a = 2 * Pi * i / k;
    pts[i] = TPointF{CX + RX * std::cos(a), CY + RY * std::sin(a)};
  }
  FillCoverage(S, pts, k, ColorToRGB(FBrush->Color()));
}

void TCanvas::ClipTo(const TRect& R) {
  FUserClip = R;
  FHasUserClip = true;
  if (FRecorder) FRecorder->Clip(&R);
}

void TCanvas::NoClip() {
  FHasUserClip = false;
  if (FRecorder) FRecorder->Clip(nullptr);
}

// ---------------------------------------------------------------- copies

void TCanvas::Blit(const TRect& Dest, const TBitmap* Src, const TRect& SR, std::int64_t SOX,
                   std::int64_t SOY, const TRect& SrcClip) {
  TSurface S;
  if (!Src || !Surface(S)) return;
  const std::int64_t dw = std::int64_t{Dest.Right} - Dest.Left;
  const std::int64_t dh = std::int64_t{Dest.Bottom} - Dest.Top;
  const std::int64_t sw = std::int64_t{SR.Right} - SR.Left;
  const std::int64_t sh = std::int64_t{SR.Bottom} - SR.Top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const std::int64_t dl = Dest.Left + S.OX, dt = Dest.Top + S.OY;
  const std::int64_t x0 = std::max(dl, S.L), x1 = std::min(dl + dw, S.R);
  const std::int64_t y0 = std::max(dt, S.T), y1 = std::min(dt + dh, S.B);
  if (x0 >= x1 || y0 >= y1) return;
  // The source pixels that exist, in source bitmap pixels.
  const std::int64_t sL = std::max<std::int64_t>(SrcClip.Left, 0);
  const std::int64_t sT = std::max<std::int64_t>(SrcClip.Top, 0);
  const std::int64_t sR = std::min<std::int64_t>(SrcClip.Right, Src->Width());
  const std::int64_t sB = std::min<std::int64_t>(SrcClip.Bottom, Src->Height());
  if (sL >= sR || sT >= sB) return;
  const std::int64_t sStride = Src->Width();
  const std::uint32_t* sBits = Src->Bits();
  std::vector<std::uint32_t> copy;
  if (Src == FTarget) {  // overlapping copy within one bitmap
    copy.assign(sBits, sBits + sStride * Src->Height());
    sBits = copy.data();
  }
  const TCopyMode mode = FCopyMode;
  auto combine = [mode](std::uint32_t& d, std::uint32_t s) {
    switch (mode) {
      case cmSrcAnd:
        d &= s;
        break;
      case cmSrcPaint:
        d |= s;
        break;
      case cmSrcInvert:
        d ^= s;
        break;
      case cmBlackness:
        d = 0;
        break;
      case cmWhiteness:
        d = 0xFFFFFF;
        break;
      default:
        d = s;
        break;
    }
  };
  const std::int64_t srcX = SR.Left + SOX, srcY = SR.Top + SOY;  // source of dest (dl, dt)
  if (sw == dw && sh == dh) {
    const std::int64_t ax = std::max(x0, sL - srcX + dl), bx = std::min(x1, sR - srcX + dl);
    const std::int64_t ay = std::max(y0, sT - srcY + dt), by = std::min(y1, sB - srcY + dt);
    if (ax >= bx || ay >= by) return;
    for (std::int64_t y = ay; y < by; ++y) {
      std::uint32_t* d = S.Bits + y * S.Stride;
      const std::uint32_t* s = sBits + (y - dt + srcY) * sStride + (ax - dl + srcX);
      if (mode == cmSrcCopy) {
        std::memcpy(d + ax, s, static_cast<std::size_t>(bx - ax) * sizeof(std::uint32_t));
      } else {
        for (std::int64_t x = ax; x < bx; ++x) combine(d[x], s[x - ax]);
      }
    }
    return;
  }
  // Stretch: each destination pixel takes the nearest source pixel.
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::int64_t sy = srcY + static_cast<std::int64_t>(static_cast<Int128>(y - dt) * sh / dh);
    if (sy < sT || sy >= sB) continue;
    std::uint32_t* d = S.Bits + y * S.Stride;
    const std::uint32_t* s = sBits + sy * sStride;
    for (std::int64_t x = x0; x < x1; ++x) {
      const std::int64_t sx =
          srcX + static_cast<std::int64_t>(static_cast<Int128>(x - dl) * sw / dw);
      if (sx >= sL && sx < sR) combine(d[x], s[sx]);
    }
  }
}

void TCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap* Graphic) {
  if (!Graphic) return;
  const TRect whole{0, 0, Graphic->Width(), Graphic->Height()};
  const TRect dest{X, Y, SatTrunc32(static_cast<double>(X) + Graphic->Width()),
                   SatTrunc32(static_cast<double>(Y) + Graphic->Height())};
  // A destination cut at the integer limit keeps its source size in step.
  const TRect src{0, 0, dest.Right - X, dest.Bottom - Y};
  Blit(dest, Graphic, src, 0, 0, whole);
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas* Source, const TRect& SourceRect) {
  if (!Source || !Source->FTarget) return;
  TSurface S;
  if (!Source->Surface(S)) return;
  const TRect clip{static_cast<std::int32_t>(S.L), static_cast<std::int32_t>(S.T),
                   static_cast<std::int32_t>(S.R), static_cast<std::int32_t>(S.B)};
  Blit(Dest, Source->FTarget, SourceRect, S.OX, S.OY, clip);
}

// ---------------------------------------------------------------- bitmap

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) { FCanvas->FTarget = this; }

TBitmap::~TBitmap() = default;

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FBits = b->FBits;
    FPixelFormat = b->FPixelFormat;
    return;
  }
  TPersistent::Assign(Source);
}

void TBitmap::SetSize(std::int32_t AWidth, std::int32_t AHeight) {
  AWidth = std::clamp<std::int32_t>(AWidth, 0, MaxBitmapSize);
  AHeight = std::clamp<std::int32_t>(AHeight, 0, MaxBitmapSize);
  if (AWidth == FWidth && AHeight == FHeight) return;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(AWidth) * AHeight, clWhite);
  const std::int32_t cw = std::min(AWidth, FWidth), ch = std::min(AHeight, FHeight);
  // An empty side holds no pixels, and an empty vector may hold no storage
  // either: memcpy must not be handed its null pointer, even for no bytes.
  if (cw > 0)
    for (std::int32_t y = 0; y < ch; ++y)
      std::memcpy(bits.data() + static_cast<std::size_t>(y) * AWidth,
                  FBits.data() + static_cast<std::size_t>(y) * FWidth,
                  static_cast<std::size_t>(cw) * sizeof(std::uint32_t));
  FBits.swap(bits);
  FWidth = AWidth;
  FHeight = AHeight;
}

TColor TBitmap::Pixel(std::int32_t X, std::int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  return FBits[static_cast<std::size_t>(Y) * FWidth + X];
}

void TBitmap::SetPixel(std::int32_t X, std::int32_t Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FBits[static_cast<std::size_t>(Y) * FWidth + X] = ColorToRGB(Color);
}

void TBitmap::Fill(TColor Color) { std::fill(FBits.begin(), FBits.end(), ColorToRGB(Color)); }

void TBitmap::FillAlpha(TColor Color, std::uint8_t Alpha) {
  std::fill(FBits.begin(), FBits.end(),
            ColorToRGB(Color) | (std::uint32_t{static_cast<std::uint8_t>(255 - Alpha)} << 24));
}

}  // namespace ixo
