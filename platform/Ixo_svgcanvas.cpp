// The SVG back end of the canvas: every operation becomes one element of the
// document, in drawing order, so later elements lie over earlier ones as
// pixels would.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Ixo_graphics.h"

namespace ixo {

namespace {

// After ColorToRGB, red sits in the low byte, so the bytes are printed low to high: 0x00FF8000
// becomes "#0080ff".
std::string Hex(TColor c) {
  c = ColorToRGB(c);
  char b[8];
  std::snprintf(b, sizeof(b), "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return b;
}

// A number with at most three decimals and no trailing zeros.
std::string Num(double v) {
  if (!std::isfinite(v)) v = 0;
  char b[40];
  // Trailing zeros, then a bare point, are stripped: 2.500 gives "2.5" and 100.000 gives "100",
  // since the zeros stop at the point; -0.0001 prints "-0.000", strips to "-0" and is written "0";
  // NaN and infinities give "0".
  std::snprintf(b, sizeof(b), "%.3f", v);
  std::string s = b;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Records each canvas operation as SVG text appended to FBody; Document wraps that body in the svg
// root and swaps the id marks for a prefix, and FClipOpen links each Clip call to the group the
// previous one opened.
class TSvgRecorder : public TCanvasRecorder {
 public:
  TSvgRecorder(std::int32_t W, std::int32_t H) : FW(W), FH(H) {}
  // The page from 0,0 to the width and height as clamped by TSvgCanvas.
  TRect Bounds() const override { return TRect{0, 0, FW, FH}; }

  // The half-pixel shift puts the ends on pixel centres: 0,0 to 10,0 becomes 0.5,0.5 to 10.5,0.5.
  void Line(const TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
            std::int32_t Y2) override {
    // The raster line runs through pixel centres.
    FBody += "<line x1=\"" + Num(X1 + 0.5) + "\" y1=\"" + Num(Y1 + 0.5) + "\" x2=\"" +
             Num(X2 + 0.5) + "\" y2=\"" + Num(Y2 + 0.5) + "\" stroke=\"" + Hex(C.Pen()->Color()) +
             "\" stroke-width=\"" + Num(C.Pen()->Width()) + "\"" + Dash(C) + "/>\n";
  }
  // Fill and outline are separate elements, fill first so the outline lies over it. The outline
  // runs through the centres of the edge pixels and is always one pixel wide: for L=0, R=10 the
  // fill spans 0 to 10 and the outline 0.5 to 9.5.
  void Rect(const TCanvas& C, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B,
            bool Outline, bool Fill) override {
    if (Fill)
      FBody += "<rect x=\"" + Num(L) + "\" y=\"" + Num(T) + "\" width=\"" + Num(R - L) +
               "\" height=\"" + Num(B - T) + "\" fill=\"" + Hex(C.Brush()->Color()) + "\"/>\n";
    if (Outline)
      FBody += "<rect x=\"" + Num(L + 0.5) + "\" y=\"" + Num(T + 0.5) + "\" width=\"" +
               Num(R - L - 1) + "\" height=\"" + Num(B - T - 1) + "\" fill=\"none\" stroke=\"" +
               Hex(C.Pen()->Color()) + "\" stroke-width=\"1\"" + Dash(C) + "/>\n";
  }
  void Text(const TCanvas& C, std::int32_t X, std::int32_t Y, const std::string& S) override {
    const TFont* f = C.Font();
    // A solid brush paints the text box first, through Rect, so the background lies under the
    // glyphs.
    if (C.Brush()->Style() == bsSolid)
      Rect(C, X, Y, X + C.TextWidth(S), Y + C.TextHeight(S), false, true);
    std::string family = f->ResolvedFamily();
    if (family.empty()) family = f->Name();
    // Y is the top of the text box while SVG places text by its baseline, so the ascent is added.
    FBody += "<text x=\"" + Num(X) + "\" y=\"" + Num(Y + C.TextAscent()) + "\" font-family=\"" +
             XmlText(family) + "\" font-size=\"" + Num(f->PixelHeight()) + "\"";
    if (f->Style() & fsBold) FBody += " font-weight=\"bold\"";
    if (f->Style() & fsItalic) FBody += " font-style=\"italic\"";
    // Underline and strike-out share one text-decoration attribute, both listed in a single value.
    if (f->Style() & (fsUnderline | fsStrikeOut)) {
      FBody += " text-decoration=\"";
      if (f->Style() & fsUnderline) FBody += "underline ";
      if (f->Style() & fsStrikeOut) FBody += "line-through";
      FBody += "\"";
    }
    // xml:space keeps runs of spaces, which SVG would otherwise collapse.
    FBody += " fill=\"" + Hex(f->Color()) + "\" xml:space=\"preserve\">" + XmlText(S) + "</text>\n";
  }
  // Filled with the brush colour, without an outline.
  void Polygon(const TCanvas& C, const TPointF* P, int N) override {
    FBody += "<polygon points=\"";
    for (int i = 0; i < N; ++i) {
      if (i) FBody += ' ';
      FBody += Num(P[i].X) + "," + Num(P[i].Y);
    }
    FBody += "\" fill=\"" + Hex(C.Brush()->Color()) + "\"/>\n";
  }
  void Stroke(const TCanvas& C, double X1, double Y1, double X2, double Y2, double W, TLineCap Cap1,
              TLineCap Cap2) override {
    // Equal caps become one SVG line with that cap, any cap other than lcRound written as butt; a
    // zero or negative width takes the outline path below.
    if (Cap1 == Cap2 && W > 0) {
      FBody += "<line x1=\"" + Num(X1) + "\" y1=\"" + Num(Y1) + "\" x2=\"" + Num(X2) + "\" y2=\"" +
               Num(Y2) + "\" stroke=\"" + Hex(C.Pen()->Color()) + "\" stroke-width=\"" + Num(W) +
               "\" stroke-linecap=\"" + (Cap1 == lcRound ? "round" : "butt") + "\"/>\n";
      return;
    }
    // Mixed ends have no SVG line cap: the outline the raster fills.
    TPointF pts[MaxPolygonPoints];
    // StrokeOutline fills pts with the outline; fewer than three points enclose no area, so
    // nothing is written.
    const int n = StrokeOutline(X1, Y1, X2, Y2, W, Cap1, Cap2, pts);
    if (n < 3) return;
    FBody += "<polygon points=\"";
    for (int i = 0; i < n; ++i) {
      if (i) FBody += ' ';
      FBody += Num(pts[i].X) + "," + Num(pts[i].Y);
    }
    FBody += "\" fill=\"" + Hex(C.Pen()->Color()) + "\"/>\n";
  }
  // Filled with the brush colour, without an outline.
  void Ellipse(const TCanvas& C, double CX, double CY, double RX, double RY) override {
    FBody += "<ellipse cx=\"" + Num(CX) + "\" cy=\"" + Num(CY) + "\" rx=\"" + Num(RX) + "\" ry=\"" +
             Num(RY) + "\" fill=\"" + Hex(C.Brush()->Color()) + "\"/>\n";
  }
  void Clip(const TRect* R) override {
    // Each call closes the group the previous one opened, so clips replace each other rather than
    // nest; a null rectangle only closes it.
    if (FClipOpen) FBody += "</g>\n";
    FClipOpen = R != nullptr;
    if (!R) return;
    // The id is completed by Document() (IdMark stands for its prefix).
    const std::string id = IdMark + std::to_string(++FClips);
    // Width and height are computed in double, so Right - Left cannot overflow 32-bit arithmetic.
    FBody += "<clipPath id=\"" + id + "\"><rect x=\"" + Num(R->Left) + "\" y=\"" + Num(R->Top) +
             "\" width=\"" + Num(double(R->Right) - R->Left) + "\" height=\"" +
             Num(double(R->Bottom) - R->Top) + "\"/></clipPath>\n<g clip-path=\"url(#" + id +
             ")\">\n";
  }

  std::string Document() const {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(FW) +
         "\" height=\"" + Num(FH) + "\" viewBox=\"0 0 " + Num(FW) + " " + Num(FH) + "\">\n";
    // Ids are named after a hash of the drawing: pictures inlined into one
    // page (a web page, a sheet) then keep their clip paths apart, and the
    // same drawing still gives the same document. Two pictures that share
    // ids share their clip rectangles too.
    std::uint32_t h = 2166136261u;
    // A 32-bit FNV-1a hash over the body, marks included, and then the size: the same drawing at
    // the same size always gets the same prefix.
    for (const unsigned char c : FBody) h = (h ^ c) * 16777619u;
    for (const unsigned char c : Num(FW) + "x" + Num(FH)) h = (h ^ c) * 16777619u;
    char prefix[24];
    std::snprintf(prefix, sizeof(prefix), "ixo%08x-clip", static_cast<unsigned>(h));
    // Copies the body, swapping every marker byte for the prefix, so the third clip's id is the
    // prefix followed by 3.
    for (const char c : FBody) {
      if (c == IdMark[0])
        s += prefix;
      else
        s += c;
    }
    // A clip still open is closed in the copy only; FBody is unchanged, so Document can be called
    // again after more drawing.
    if (FClipOpen) s += "</g>\n";
    s += "</svg>\n";
    return s;
  }

 private:
  // Only dashed and dotted pens get a pattern, its lengths written as they are, not multiplied by
  // the pen width; every other style draws solid.
  static std::string Dash(const TCanvas& C) {
    switch (C.Pen()->Style()) {
      case psDash:
        return " stroke-dasharray=\"" + std::to_string(DashOn) + "," + std::to_string(DashOff) +
               "\"";
      case psDot:
        return " stroke-dasharray=\"" + std::to_string(DotOn) + "," + std::to_string(DotOff) + "\"";
      default:
        return "";
    }
  }

  // Text never holds this byte (XmlText turns controls into '?').
  static constexpr const char* IdMark = "\x01";

  // FW and FH are the page size, FBody the elements so far with their id marks, FClips the count
  // behind clip ids, and FClipOpen whether a clip group is open.
  std::int32_t FW, FH;
  std::string FBody;
  int FClips = 0;
  bool FClipOpen = false;
};

}  // namespace

// The size is clamped into 0..MaxBitmapSize, so a negative width gives an empty page; the canvas
// draws into the recorder that FSvg owns.
TSvgCanvas::TSvgCanvas(std::int32_t Width, std::int32_t Height)
    : FSvg(std::make_unique<TSvgRecorder>(std::clamp<std::int32_t>(Width, 0, MaxBitmapSize),
                                          std::clamp<std::int32_t>(Height, 0, MaxBitmapSize))) {
  SetRecorder(FSvg.get());
}

// Unhooks the recorder before FSvg, a member, frees it, so the canvas holds no pointer to a
// destroyed recorder.
TSvgCanvas::~TSvgCanvas() { SetRecorder(nullptr); }

std::string TSvgCanvas::SvgText() const {
  return static_cast<const TSvgRecorder*>(FSvg.get())->Document();
}

// The document is built before the file is opened; a short fwrite or a failed fclose, where
// buffered bytes are written out, both throw EInOutError.
void TSvgCanvas::SaveToFile(const std::string& FileName) const {
  const std::string doc = SvgText();
  std::FILE* f = std::fopen(FileName.c_str(), "wb");
  if (!f) throw EInOutError("cannot create \"" + FileName + "\"");
  const bool ok = std::fwrite(doc.data(), 1, doc.size(), f) == doc.size();
  if (std::fclose(f) != 0 || !ok) throw EInOutError("cannot write \"" + FileName + "\"");
}

// Turns Latin-1 into escaped UTF-8: the five XML specials become entities, controls except tab
// become '?', and bytes from 0xA0 up become two bytes.
std::string XmlText(std::string_view Latin1) {
  std::string out;
  out.reserve(Latin1.size());
  for (const unsigned char c : Latin1) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Newline and carriage return count as controls, so multi-line text comes out as one line
        // with '?' marks.
        if ((c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0)) {
          out += '?';
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          // A Latin-1 byte equals its code point, so 0xE9 becomes 0xC0|(0xE9>>6) = 0xC3 and
          // 0x80|(0xE9&0x3F) = 0xA9.
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
  }
  return out;
}

}  // namespace ixo
