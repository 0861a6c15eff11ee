// The drawing layer: colours, pens, brushes, fonts, a canvas that draws into
// 32-bit raster pixels, and bitmaps that save and load PNG.
//
// Pixel rules (every operation clips to its target and never writes outside
// it, whatever the coordinates):
// - Rectangle(x1, y1, x2, y2) covers the pixels x1..x2-1, y1..y2-1: outline in
//   the pen, interior in the brush unless the brush is clear.
// - LineTo draws a line from the pen position and leaves out its end pixel.
//   A dashed pen repeats DashOn pixels drawn, DashOff pixels skipped; the
//   pattern starts at MoveTo and runs on across chained LineTo calls.
// - TextOut(x, y, s) puts the top-left of the text cell (TextWidth by
//   TextHeight) at (x, y); under a solid brush the cell is first filled with
//   the brush colour, under a clear brush nothing but the glyphs is drawn.
//   Glyphs are two-level by default (each pixel the font colour or untouched);
//   TFont::SetAntialias(true) blends them instead.
// - Draw and CopyRect combine source and destination by the canvas CopyMode.
// - The antialiased operations (PolygonF, StrokeF, EllipseF) take fractional
//   pixel coordinates in which pixel (x, y) is the square x..x+1, y..y+1;
//   each pixel is blended by the exact share of its area the shape covers.
//   They serve pictures for publication; the classic operations above never
//   blend, so a drawing made of them alone keeps its exact pixels.
// - The high byte of a raster pixel is its transparency (0 opaque, 255
//   clear). Every classic operation writes opaque pixels; only
//   TBitmap::FillAlpha makes see-through ones, the blending operations
//   composite over them, and only a pf32bit PNG keeps them.
// - A canvas with a recorder (TSvgCanvas) hands every operation to the
//   recorder instead of drawing pixels: the same painting code then yields a
//   vector picture.
//
// Text is one byte per character, read as Latin-1. Fonts are found by family
// name through fontconfig and rendered by FreeType at 96 pixels per inch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_classes.h"

namespace ixo {

class TStream;

// ---------------------------------------------------------------- colours

// 0x00BBGGRR for a direct colour; 0xFF000000 + index for a system colour.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// No colour: a background of this colour is see-through where the drawing
// supports it, and white elsewhere.
constexpr TColor clNone = 0x1FFFFFFF;

// System colours (index in the low byte).
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clScrollBar = 0xFF000000;
constexpr TColor clBackground = 0xFF000001;
constexpr TColor clActiveCaption = 0xFF000002;
constexpr TColor clInactiveCaption = 0xFF000003;
constexpr TColor clMenu = 0xFF000004;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowFrame = 0xFF000006;
constexpr TColor clMenuText = 0xFF000007;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clCaptionText = 0xFF000009;
constexpr TColor clActiveBorder = 0xFF00000A;
constexpr TColor clInactiveBorder = 0xFF00000B;
constexpr TColor clAppWorkSpace = 0xFF00000C;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clInactiveCaptionText = 0xFF000013;
constexpr TColor clBtnHighlight = 0xFF000014;
constexpr TColor cl3DDkShadow = 0xFF000015;
constexpr TColor cl3DLight = 0xFF000016;
constexpr TColor clInfoText = 0xFF000017;
constexpr TColor clInfoBk = 0xFF000018;
constexpr TColor clHotLight = 0xFF00001A;
constexpr TColor clGradientActiveCaption = 0xFF00001B;
constexpr TColor clGradientInactiveCaption = 0xFF00001C;
constexpr TColor clMenuHighlight = 0xFF00001D;
constexpr TColor clMenuBar = 0xFF00001E;

// The plain 0x00BBGGRR value of a colour: a direct colour keeps its low 24
// bits, a system colour takes its fixed value from the table above (a fixed
// light-grey desktop scheme); an unknown system index gives black.
TColor ColorToRGB(TColor Color);

// ---------------------------------------------------------------- pen, brush

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psClear };
enum TPenMode : std::uint8_t { pmCopy, pmNot, pmXor };
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

// The dash pattern of psDash and psDot pens, in pixels.
constexpr int DashOn = 5;
constexpr int DashOff = 3;
constexpr int DotOn = 1;
constexpr int DotOff = 2;

// Pen, brush and font fire OnChange after every change of a property.
class TGraphicsObject : public TPersistent {
 public:
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent v) { FOnChange = std::move(v); }

 protected:
  void Changed();
  // Stores a property value and notifies, when it differs from the old one.
  // True when it changed.
  template <typename T>
  bool Store(T& Field, const T& Value) {
    if (Field == Value) return false;
    Field = Value;
    Changed();
    return true;
  }

 private:
  TNotifyEvent FOnChange;
};

class TPen : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TPen"; }
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode v);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle v);
  // Width in pixels; values below 1 are taken as 1.
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t v);

 private:
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  std::int32_t FWidth = 1;
};

class TBrush : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TBrush"; }
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle v);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// ---------------------------------------------------------------- font

// A font's Style, a set.
enum TFontStyles : std::uint8_t {
  fsBold = 1u << 0,
  fsItalic = 1u << 1,
  fsUnderline = 1u << 2,
  fsStrikeOut = 1u << 3,
};
IXO_SET_OPERATORS(TFontStyles, 0x0Fu)
constexpr TFontStyles fsNoStyle = static_cast<TFontStyles>(0);

// The font every new TFont (and so every control) starts with.
constexpr const char* DefaultFontName = "Liberation Sans";
constexpr std::int32_t DefaultFontSize = 10;  // points

// Point sizes are held to 1..MaxFontSize (a larger size draws as the largest).
constexpr std::int32_t MaxFontSize = 1000;

struct TFontFace;  // a resolved face at one size (the glyph cache)

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  std::string ClassName() const override { return "TFont"; }
  // Copies family, size, style, colour and the antialias choice.
  void Assign(TPersistent* Source) override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& v);
  // Size in points (96 pixels per inch).
  std::int32_t Size() const { return FSize; }
  void SetSize(std::int32_t v);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles v);
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  // false (default): two-level glyphs; true: antialiased glyphs.
  bool Antialias() const { return FAntialias; }
  void SetAntialias(bool v);

  // Pixel height of a character cell at this size (96 pixels per inch).
  std::int32_t PixelHeight() const;
  // The family fontconfig resolved Name (with the style) to, and its file.
  // Empty when no font at all is installed.
  std::string ResolvedFamily() const;
  std::string ResolvedFile() const;

 private:
  // Store for the properties that pick another face: the cached face is
  // dropped before listeners hear of the change.
  template <typename T>
  void StoreFace(T& Field, const T& Value) {
    if (Field == Value) return;
    FFace = nullptr;
    Store(Field, Value);
  }
  friend class TCanvas;
  // The resolved face at this font's size and style (null when no font is
  // installed; text then measures 0 and draws nothing). The caller holds the
  // font cache lock.
  TFontFace* Face() const;

  std::string FName = DefaultFontName;
  std::int32_t FSize = DefaultFontSize;
  TFontStyles FStyle = fsNoStyle;
  TColor FColor = clBlack;
  bool FAntialias = false;
  mutable TFontFace* FFace = nullptr;  // cached lookup, dropped on change
  // The faces this font used last, by size and render flags: a drawing that
  // switches between a few sizes finds them again without a lookup (faces
  // live as long as the process). Dropped when the family changes.
  struct TFaceMemo {
    std::int32_t PixelSize = 0;
    std::uint8_t Flags = 0;
    TFontFace* Face = nullptr;
  };
  mutable TFaceMemo FMemo[4];
  mutable std::uint8_t FMemoNext = 0;
};

// ---------------------------------------------------------------- canvas

struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  friend bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};
inline TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  return TRect{Left, Top, Right, Bottom};
}

struct TPoint {
  std::int32_t X = 0, Y = 0;
};

// A point in fractional pixels, for the antialiased operations.
struct TPointF {
  double X = 0.0, Y = 0.0;
};

// How an antialiased stroke ends: flat at the end point, or a half disc.
enum TLineCap : std::uint8_t { lcButt, lcRound };

// The most points a polygon of PolygonF keeps; further points are ignored.
constexpr int MaxPolygonPoints = 256;

// The outline of a stroke of width Width from (X1, Y1) to (X2, Y2) with the
// given ends, as a convex polygon written into Out (room for
// MaxPolygonPoints). Returns the number of points, 0 for a stroke of no
// length with flat ends or a width of 0 or less.
int StrokeOutline(double X1, double Y1, double X2, double Y2, double Width, TLineCap Cap1,
                  TLineCap Cap2, TPointF* Out);

class TCanvas;

// A vector back end: receives the canvas operations in canvas coordinates,
// with the canvas for its pen, brush and font.
class TCanvasRecorder {
 public:
  virtual ~TCanvasRecorder() = default;
  // The picture's extent, which ClipRect reports.
  virtual TRect Bounds() const = 0;
  // A one-pixel line of the pen (MoveTo / LineTo, Rectangle outlines).
  virtual void Line(const TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                    std::int32_t Y2) = 0;
  // The pixels Left..Right-1, Top..Bottom-1: outline in the pen when Outline,
  // interior in the brush when Fill.
  virtual void Rect(const TCanvas& C, std::int32_t Left, std::int32_t Top, std::int32_t Right,
                    std::int32_t Bottom, bool Outline, bool Fill) = 0;
  virtual void Text(const TCanvas& C, std::int32_t X, std::int32_t Y, const std::string& Text) = 0;
  virtual void Polygon(const TCanvas& C, const TPointF* Points, int Count) = 0;
  virtual void Stroke(const TCanvas& C, double X1, double Y1, double X2, double Y2, double Width,
                      TLineCap Cap1, TLineCap Cap2) = 0;
  virtual void Ellipse(const TCanvas& C, double CX, double CY, double RX, double RY) = 0;
  // Later operations are clipped to R, or no longer clipped when R is null.
  virtual void Clip(const TRect* R) = 0;
};

// Raster operations of Draw and CopyRect, as ternary raster-operation codes:
// bits 16 to 23 hold the rule's truth table over pattern, source and
// destination, so hosts that speak these codes pass them through unchanged.
enum TCopyMode : std::uint32_t {
  cmBlackness = 0x00000042,
  cmSrcCopy = 0x00CC0020,    // dest := src
  cmSrcAnd = 0x008800C6,     // dest := dest and src
  cmSrcPaint = 0x00EE0086,   // dest := dest or src
  cmSrcInvert = 0x00660046,  // dest := dest xor src
  cmWhiteness = 0x00FF0062,
};

class TBitmap;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  std::string ClassName() const override { return "TCanvas"; }

  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  TFont* Font() const { return FFont.get(); }
  // Copies the given font's family, size, style and colour (null is ignored).
  void SetFont(TFont* v) {
    if (v) FFont->Assign(v);
  }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode v) { FCopyMode = v; }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint v) { FPenPos = v; }

  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Fills R (Right and Bottom excluded) with the brush; no outline.
  void FillRect(const TRect& R);
  void MoveTo(std::int32_t X, std::int32_t Y);
  void LineTo(std::int32_t X, std::int32_t Y);
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
  std::int32_t TextWidth(const std::string& Text) const;
  std::int32_t TextHeight(const std::string& Text) const;
  // Pixels from the top of the text cell down to the baseline.
  std::int32_t TextAscent() const;
  // The box of the pixels the glyphs of Text cover, relative to the top-left
  // of its text cell (as TextOut places it); empty for text without ink.
  TRect TextInkRect(const std::string& Text) const;

  // Antialiased drawing (see the pixel rules above). PolygonF fills a
  // polygon (non-zero winding) in the brush colour, nothing under a clear
  // brush; StrokeF strokes a line of the given width in the pen colour,
  // nothing under a clear pen; EllipseF fills an ellipse in the brush colour.
  void PolygonF(const TPointF* Points, int Count);
  void StrokeF(double X1, double Y1, double X2, double Y2, double Width, TLineCap Cap1 = lcRound,
               TLineCap Cap2 = lcRound);
  void EllipseF(double CX, double CY, double RX, double RY);

  // Keeps every later operation inside R (canvas coordinates) as well as
  // inside the canvas's own clip; NoClip lifts it again.
  void ClipTo(const TRect& R);
  void NoClip();

  // The vector back end that receives the operations instead of pixels;
  // null (the default) draws pixels. The canvas does not own it.
  TCanvasRecorder* Recorder() const { return FRecorder; }
  void SetRecorder(TCanvasRecorder* R) { FRecorder = R; }
  // Copies the whole of Graphic with its top-left at (X, Y), by CopyMode.
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap* Graphic);
  // Copies Source's rectangle SourceRect into Dest on this canvas by
  // CopyMode; rectangles of different sizes stretch (nearest pixel).
  void CopyRect(const TRect& Dest, const TCanvas* Source, const TRect& SourceRect);

  // Pixel access in canvas coordinates; outside the drawable area Pixels
  // reads 0 and SetPixels does nothing.
  TColor Pixels(std::int32_t X, std::int32_t Y) const;
  void SetPixels(std::int32_t X, std::int32_t Y, TColor Color);

  // Where the canvas draws: a bitmap, an origin (canvas (0, 0) lands on the
  // bitmap's (OriginX, OriginY)) and a clip rectangle in bitmap pixels.
  // Canvases of bitmaps and controls are bound for their owners; a host
  // seldom needs this.
  void Bind(TBitmap* Target, std::int32_t OriginX, std::int32_t OriginY, const TRect& Clip);
  void Unbind() { FTarget = nullptr; }
  TBitmap* Target() const { return FTarget; }
  // The drawable area in canvas coordinates (clip and bitmap bounds).
  TRect ClipRect() const;

 private:
  friend class TBitmap;
  struct TSurface;
  bool Surface(TSurface& S) const;
  void FillArea(const TSurface& S, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B,
                std::uint32_t C);
  void PenLine(const TSurface& S, std::int64_t X0, std::int64_t Y0, std::int64_t X1,
               std::int64_t Y1, bool IncludeEnd);
  void PlotPen(const TSurface& S, std::int64_t X, std::int64_t Y, std::uint32_t C);
  void Blit(const TRect& Dest, const TBitmap* Src, const TRect& SrcRect, std::int64_t SrcOX,
            std::int64_t SrcOY, const TRect& SrcClip);
  void FillCoverage(const TSurface& S, const TPointF* P, int N, std::uint32_t C);

  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TCopyMode FCopyMode = cmSrcCopy;
  TPoint FPenPos;
  std::int64_t FDashPhase = 0;
  TBitmap* FTarget = nullptr;
  std::int32_t FOriginX = 0, FOriginY = 0;
  TRect FClip;
  bool FWholeTarget = true;  // clip follows the bitmap's size
  TRect FUserClip;
  bool FHasUserClip = false;
  TCanvasRecorder* FRecorder = nullptr;
  // Coverage rows of the antialiased fill, kept between calls so that
  // drawing allocates nothing once it has grown.
  std::vector<float> FCoverage;
};

// A canvas that records what is drawn on it as an SVG picture of Width x
// Height pixels: lines, rectangles, polygons, strokes, ellipses, text (with
// the font's family, size, weight and colour) and clip rectangles. Text is
// measured as the raster canvas measures it, so a drawing lays out alike in
// both. Clip path ids are named after a hash of the drawing, so pictures
// inlined into one page keep apart. Draw, CopyRect and pixel access have
// no effect here.
// Latin-1 text as XML or HTML character data or an attribute value (UTF-8):
// & < > " ' escaped, and the controls no document shows (C0 other than tab,
// DEL, C1) as '?'.
std::string XmlText(std::string_view Latin1);

class TSvgCanvas : public TCanvas {
 public:
  TSvgCanvas(std::int32_t Width, std::int32_t Height);
  ~TSvgCanvas() override;
  std::string ClassName() const override { return "TSvgCanvas"; }
  // The complete SVG document of what was drawn so far.
  std::string SvgText() const;
  // Throws EInOutError when the file cannot be written.
  void SaveToFile(const std::string& FileName) const;

 private:
  std::unique_ptr<TCanvasRecorder> FSvg;
};

// ---------------------------------------------------------------- bitmap

// How SaveToPNG stores the pixels: pfDevice as a palette picture whenever
// the colours fit in 256 (else RGB), pf24bit always as 8-bit RGB, pf32bit as
// 8-bit RGBA with the pixels' transparency.
enum TPixelFormat : std::uint8_t { pfDevice, pf24bit, pf32bit };

// Width and height are held to 0..MaxBitmapSize.
constexpr std::int32_t MaxBitmapSize = 16384;
// The largest picture a PNG may load into (128 MiB of pixels).
constexpr std::int64_t MaxLoadPixels = std::int64_t{1} << 25;

class TBitmap : public TPersistent {
 public:
  TBitmap();
  ~TBitmap() override;
  std::string ClassName() const override { return "TBitmap"; }
  // Copies size and pixels of another bitmap.
  void Assign(TPersistent* Source) override;

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // Resizing keeps the overlapping pixels; new pixels are white.
  void SetWidth(std::int32_t v) { SetSize(v, FHeight); }
  void SetHeight(std::int32_t v) { SetSize(FWidth, v); }
  void SetSize(std::int32_t AWidth, std::int32_t AHeight);
  TCanvas* Canvas() const { return FCanvas.get(); }

  // Pixel access (0x00BBGGRR); outside the bitmap Pixel reads 0 and
  // SetPixel does nothing.
  TColor Pixel(std::int32_t X, std::int32_t Y) const;
  void SetPixel(std::int32_t X, std::int32_t Y, TColor Color);
  // Row-major pixels, Width() per row; empty for a 0-sized bitmap.
  const std::uint32_t* Bits() const { return FBits.data(); }
  std::uint32_t* Bits() { return FBits.data(); }
  void Fill(TColor Color);
  // Fills with Color at opacity Alpha (0 clear .. 255 opaque).
  void FillAlpha(TColor Color, std::uint8_t Alpha);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat v) { FPixelFormat = v; }

  // PNG (8-bit, by PixelFormat). Saving uses a fast compression level. Failures to open,
  // write or decode throw EInOutError; a failed load leaves the bitmap as it
  // was. Loading refuses, before it allocates the pixels, a picture of more
  // than MaxLoadPixels pixels and one whose declared size cannot be held by
  // the bytes given.
  void SaveToFile(const std::string& FileName) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(TStream& Stream) const;
  void LoadFromStream(TStream& Stream);
  std::vector<std::uint8_t> SaveToPNG() const;
  void LoadFromPNG(const std::uint8_t* Data, std::size_t Size);

 private:
  std::int32_t FWidth = 0, FHeight = 0;
  std::vector<std::uint32_t> FBits;
  std::unique_ptr<TCanvas> FCanvas;
  TPixelFormat FPixelFormat = pfDevice;
};

}  // namespace ixo
