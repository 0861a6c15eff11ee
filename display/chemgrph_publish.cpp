// The publication style: the molecule laid out with y upwards, labels built
// from their element symbol with hydrogens and charge on the free side,
// bonds cut where labels lie, ring double bonds inside their ring, the
// whole fitted with its labels and halos inside the box; then painted with
// antialiased strokes and text in element colours.
//
// The layout lives in fixed arrays of the control (FLayout); neither laying
// out nor painting allocates per atom or bond (label texts are short enough
// for the string's own buffer, and the canvas keeps its coverage rows).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_chemgrph.h"

namespace ixo {

namespace {

constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

constexpr const char* LabelFontName = "Liberation Sans";
// The margin is a share of the box's smaller side, never below MinMargin
// pixels, so antialiased edges never reach the outer pixels.
constexpr double MarginShare = 0.04;
constexpr double MinMargin = 4.0;
// Line width, label size, multiple-bond spacing and halo radius follow the
// drawn average bond length.
constexpr double LinePerBond = 0.055, MinLineWidth = 1.0, MaxLineWidth = 8.0;
constexpr double LabelPixelsPerBond = 0.55;
constexpr std::int32_t MinLabelPt = 6, MaxLabelPt = 36;
constexpr double SmallFontShare = 0.7;
constexpr double MultipleGap = 0.18;
constexpr double InnerTrim = 0.12;
constexpr double HaloPerBond = 0.3;
// Room left between a label's ink and the bonds that stop at it.
constexpr double LabelPadPerPixel = 0.12;
// Rings larger than this take their double bonds centred.
constexpr int MaxInsideRing = 8;
constexpr int FitRounds = 10;
constexpr std::uint8_t AtNumC = 6;
constexpr int MaxAtNum = 103;

constexpr double Dot(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }

void Grow(TCGBox& b, double l, double t, double r, double bt) {
  b.Left = std::min(b.Left, l), b.Top = std::min(b.Top, t);
  b.Right = std::max(b.Right, r), b.Bottom = std::max(b.Bottom, bt);
}

// The part t0..t1 (of 0..1) of the segment P-Q inside box B; false when the
// segment misses it.
bool SegmentInBox(double px, double py, double qx, double qy, const TCGBox& b, double& t0,
                  double& t1) {
  t0 = 0.0, t1 = 1.0;
  const double d[2] = {qx - px, qy - py}, p[2] = {px, py};
  const double lo[2] = {b.Left, b.Top}, hi[2] = {b.Right, b.Bottom};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p[k]) / d[k], c = (hi[k] - p[k]) / d[k];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a), t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  return true;
}

// The centre of the shortest ring through bond A-B, if it has at most
// MaxInsideRing atoms (a breadth-first walk from B back to A that may not
// take the bond itself).
bool RingCentre(const TCTab& t, const TCGLayout& L, std::int32_t A, std::int32_t B, double& cx,
                double& cy) {
  std::int32_t parent[MaxAtomsInCTab + 1] = {}, depth[MaxAtomsInCTab + 1] = {};
  std::int32_t queue[MaxAtomsInCTab + 1];
  int head = 0, tail = 0;
  const std::int32_t n = t.NAtoms();
  parent[B] = B;
  queue[tail++] = B;
  while (head < tail) {
    const std::int32_t v = queue[head++];
    if (depth[v] >= MaxInsideRing - 1) continue;
    for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
      const std::int32_t w = t.GetConnTo(v, k);
      if (w < 1 || w > n || parent[w] != 0) continue;
      if (v == B && w == A) continue;  // not the bond itself
      parent[w] = v;
      depth[w] = depth[v] + 1;
      if (w == A) {
        double sx = 0, sy = 0;
        int m = 0;
        for (std::int32_t x = A;; x = parent[x]) {
          sx += L.Atom[x].X, sy += L.Atom[x].Y, ++m;
          if (x == B) break;
        }
        cx = sx / m, cy = sy / m;
        return true;
      }
      queue[tail++] = w;
    }
  }
  return false;
}

// Where a label's hydrogens go.
enum Side : std::uint8_t { sdRight, sdLeft, sdBelow, sdAbove };

// The sides for the hydrogens, best first: the horizontal side opposite
// the bonds, then the other, then below, then above, taking first those
// whose nearest bond is more than 65 degrees away and then the rest by how
// far their nearest bond is. Returns how many sides are free of bonds.
int SideOrder(const TCTab& t, const TCGLayout& L, std::int32_t a, Side (&Order)[4]) {
  static constexpr double Dir[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  double closest[4] = {-2, -2, -2, -2}, sumX = 0;
  for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
    const std::int32_t b = t.GetConnTo(a, k);
    if (b < 1 || b > t.NAtoms()) continue;
    double dx = L.Atom[b].X - L.Atom[a].X, dy = L.Atom[b].Y - L.Atom[a].Y;
    const double len = std::hypot(dx, dy);
    if (len == 0) continue;
    dx /= len, dy /= len;
    sumX += dx;
    for (int s = 0; s < 4; ++s)
      closest[s] = std::max(closest[s], Dot(Dir[s][0], Dir[s][1], dx, dy));
  }
  const Side pref[4] = {sumX > 1e-6 ? sdLeft : sdRight, sumX > 1e-6 ? sdRight : sdLeft, sdBelow,
                        sdAbove};
  constexpr double Free = 0.42;  // cos 65 degrees
  int n = 0;
  for (Side s : pref)
    if (closest[s] <= Free) Order[n++] = s;
  const int free = n;
  for (Side s : pref)
    if (closest[s] > Free) Order[n++] = s;
  std::stable_sort(Order + free, Order + 4,
                   [&](Side u, Side v) { return closest[u] < closest[v]; });
  return free;
}

void CopyText(char (&Dst)[8], const std::string& Src) {
  const std::size_t n = std::min<std::size_t>(Src.size(), sizeof(Dst) - 1);
  std::memcpy(Dst, Src.data(), n);
  Dst[n] = '\0';
}

TCGBox InkAt(const TRect& Ink, double X, double Y) {
  return TCGBox{X + Ink.Left, Y + Ink.Top, X + Ink.Right, Y + Ink.Bottom};
}

// The canvas settings the pass changes and gives back.
struct SavedPubCanvas {
  TColor PenColor, BrushColor, FontColor;
  TBrushStyle BrushStyle;
  TPenStyle PenStyle;
  std::string FontName;
  std::int32_t FontSize;
  TFontStyles FontStyle;
  bool Antialias;
  explicit SavedPubCanvas(const TCanvas* C)
      : PenColor(C->Pen()->Color()),
        BrushColor(C->Brush()->Color()),
        FontColor(C->Font()->Color()),
        BrushStyle(C->Brush()->Style()),
        PenStyle(C->Pen()->Style()),
        FontName(C->Font()->Name()),
        FontSize(C->Font()->Size()),
        FontStyle(C->Font()->Style()),
        Antialias(C->Font()->Antialias()) {}
  void Restore(TCanvas* C) const {
    C->Pen()->SetColor(PenColor);
    C->Pen()->SetStyle(PenStyle);
    C->Brush()->SetColor(BrushColor);
    C->Brush()->SetStyle(BrushStyle);
    C->Font()->SetColor(FontColor);
    C->Font()->SetName(FontName);
    C->Font()->SetSize(FontSize);
    C->Font()->SetStyle(FontStyle);
    C->Font()->SetAntialias(Antialias);
  }
};

// One colour per element, for print on white: the customary hues, darkened
// where the customary one is too pale to read.
struct ElementColors {
  TColor Ink[MaxAtNum + 1];
  constexpr ElementColors() : Ink() {
    for (int z = 0; z <= MaxAtNum; ++z) Ink[z] = Rgb(0x70, 0x70, 0x70);
    const int transition[][2] = {{21, 30}, {39, 48}, {57, 80}, {89, 103}};
    for (const auto& r : transition)
      for (int z = r[0]; z <= r[1]; ++z) Ink[z] = Rgb(0x5A, 0x6A, 0x92);
    for (int z : {3, 11, 19, 37, 55, 87}) Ink[z] = Rgb(0x8F, 0x40, 0xD4);
    for (int z : {4, 12, 20, 38, 56, 88}) Ink[z] = Rgb(0x3D, 0x8A, 0x00);
    for (int z : {2, 10, 18, 36, 54, 86}) Ink[z] = Rgb(0x1E, 0x90, 0xA0);
    for (int z : {13, 31, 49, 50, 81, 82, 83, 84}) Ink[z] = Rgb(0x80, 0x6E, 0x6E);
    Ink[1] = Rgb(0x6E, 0x6E, 0x6E);
    Ink[5] = Rgb(0xD8, 0x6C, 0x5C);
    Ink[6] = Rgb(0x22, 0x22, 0x22);
    Ink[7] = Rgb(0x22, 0x44, 0xDD);
    Ink[8] = Rgb(0xE0, 0x10, 0x10);
    Ink[9] = Rgb(0x3A, 0xA8, 0x3A);
    Ink[14] = Rgb(0xA0, 0x80, 0x50);
    Ink[15] = Rgb(0xE6, 0x7E, 0x00);
    Ink[16] = Rgb(0xB8, 0x98, 0x00);
    Ink[17] = Rgb(0x1E, 0x96, 0x1E);
    Ink[26] = Rgb(0xC0, 0x50, 0x20);
    Ink[29] = Rgb(0xB8, 0x70, 0x33);
    Ink[32] = Rgb(0x66, 0x8F, 0x8F);
    Ink[33] = Rgb(0x9A, 0x50, 0xC0);
    Ink[34] = Rgb(0xC0, 0x80, 0x00);
    Ink[35] = Rgb(0x17, 0x7A, 0x2E);
    Ink[52] = Rgb(0xA0, 0x70, 0x00);
    Ink[53] = Rgb(0x0E, 0x62, 0x3A);
    Ink[85] = Rgb(0x0E, 0x55, 0x3A);
  }
};
constexpr ElementColors TheElementColors;

}  // namespace

TColor ElementColor(std::int32_t AtNum) {
  return AtNum >= 1 && AtNum <= MaxAtNum ? TheElementColors.Ink[AtNum] : Rgb(0x70, 0x70, 0x70);
}

TColor TChemGraph::AtomInk(std::int32_t AtIx) const {
  const std::uint32_t word = DispWord(AtIx);
  return (word & DispNoColor) ? ElementColor(Structure->GetAtNum(AtIx)) : (word & DispColorMask);
}

void TChemGraph::LayoutPublication(TCGDispMode DispMode, double Scale, double OffX, double OffY,
                                   double BondLen, std::int32_t FontSize, TCanvas* Canvas) {
  TCGLayout& L = FLayout;
  const TCTab& t = *Structure;
  const std::int32_t n = t.NAtoms();
  L.Scale = Scale, L.OffX = OffX, L.OffY = OffY;
  L.BondLength = BondLen;
  L.LineWidth = std::clamp(LinePerBond * BondLen, MinLineWidth, MaxLineWidth);
  L.FontSize = FontSize;
  L.SmallFontSize = std::max<std::int32_t>(
      MinLabelPt - 1, static_cast<std::int32_t>(std::lround(FontSize * SmallFontShare)));
  bool anyHalo = false;
  for (std::int32_t a = 1; a <= n; ++a) anyHalo = anyHalo || FHighlight[a] != 0;
  L.HaloRadius = anyHalo ? HaloPerBond * BondLen : 0.0;
  L.NAtoms = n;
  for (std::int32_t a = 1; a <= n; ++a) {
    L.Atom[a] = TPointF{t.GetCoords(a, 1) * Scale + OffX, OffY - t.GetCoords(a, 2) * Scale};
    L.NParts[a] = 0;
  }

  // Labels.
  auto marked = [&t](std::int32_t a) { return t.GetNBonds(a) == 0 || t.GetCharge(a) != 0; };
  TFont* f = Canvas->Font();
  f->SetName(LabelFontName);
  f->SetAntialias(true);
  const double labelPx = f->PixelHeight();
  std::string text;
  // Two rounds: the symbols first, then the hydrogens and charges, which
  // keep clear of the labels already placed.
  for (int round = 0; round < 2; ++round)
    for (std::int32_t a = 1; a <= n; ++a) {
      bool shown = true;
      if (DispMode == dmSkeleton) shown = marked(a);
      if (DispMode == dmHeteroOnly) shown = marked(a) || t.GetAtNum(a) != AtNumC;
      if (DispMode > dmNumbers) shown = false;
      if (!shown) continue;
      const std::uint32_t word = DispWord(a);
      TFontStyles style = (word & DispBold) ? fsBold : fsNoStyle;
      if (word & DispItalic) style |= fsItalic;
      f->SetStyle(style);
      // Symbol, hydrogens, their count and the charge of the label text.
      std::size_t symLen = 0, hEnd = 0, cntEnd = 0;
      if (DispMode == dmNumbers) {
        text = std::to_string(a);
        symLen = hEnd = cntEnd = text.size();
      } else {
        ConstructElemSymb(a, text);
        symLen = std::min(CElemSymb(t.GetAtNum(a)).size(), text.size());
        hEnd = symLen < text.size() && text[symLen] == 'H' ? symLen + 1 : symLen;
        cntEnd = hEnd;
        while (cntEnd < text.size() && text[cntEnd] >= '0' && text[cntEnd] <= '9') ++cntEnd;
      }
      const double ax = L.Atom[a].X, ay = L.Atom[a].Y;
      auto& parts = L.Parts[a];
      std::int32_t np = 0;
      // The symbol, its ink centred on the atom.
      f->SetSize(FontSize);
      const std::string sym = text.substr(0, symLen);
      const TRect symInk = f->PixelHeight() > 0 ? Canvas->TextInkRect(sym) : TRect{};
      const std::int32_t symW = Canvas->TextWidth(sym), ascent = Canvas->TextAscent();
      const double sx = std::round(ax - (symInk.Left + symInk.Right) / 2.0);
      const double sy = std::round(ay - (symInk.Top + symInk.Bottom) / 2.0);
      TCGLabelPart& ps = parts[++np];
      CopyText(ps.Text, sym);
      ps.X = static_cast<std::int32_t>(sx), ps.Y = static_cast<std::int32_t>(sy), ps.Small = false;
      ps.Ink = InkAt(symInk, sx, sy);
      double rightEdge = ps.Ink.Right;
      const double gap = std::max(1.0, LabelPadPerPixel * labelPx);

      if (round == 0) {
        L.NParts[a] = np;
        continue;
      }
      if (hEnd > symLen) {
        Side order[4];
        const int free = SideOrder(t, L, a, order);
        const std::string h = "H", cnt = text.substr(hEnd, cntEnd - hEnd);
        const TRect hInk = Canvas->TextInkRect(h);
        const std::int32_t hW = Canvas->TextWidth(h);
        f->SetSize(L.SmallFontSize);
        const TRect cInk = Canvas->TextInkRect(cnt);
        const std::int32_t cW = Canvas->TextWidth(cnt), smallAscent = Canvas->TextAscent();
        f->SetSize(FontSize);
        // Places the group on one side; true when it lies clear of the other
        // atoms' labels.
        auto place = [&](Side side) {
          double hx = 0, hy = sy;
          switch (side) {
            case sdRight:
              hx = sx + symW;
              break;
            case sdLeft:
              hx = sx - hW - cW;
              break;
            case sdBelow:
              hx = std::round(ax - (hInk.Left + hInk.Right) / 2.0);
              hy = std::round(ps.Ink.Bottom + gap - hInk.Top);
              break;
            case sdAbove:
              hx = std::round(ax - (hInk.Left + hInk.Right) / 2.0);
              hy = std::round(ps.Ink.Top - gap - hInk.Bottom);
              break;
          }
          np = 1;
          TCGLabelPart& ph = parts[++np];
          CopyText(ph.Text, h);
          ph.X = static_cast<std::int32_t>(hx), ph.Y = static_cast<std::int32_t>(hy);
          ph.Small = false;
          ph.Ink = InkAt(hInk, hx, hy);
          rightEdge = side == sdRight ? ph.Ink.Right : ps.Ink.Right;
          if (!cnt.empty()) {
            // The count hangs below the baseline by a quarter of the label.
            const double cx = hx + hW;
            const double cy = std::round(hy + ascent + 0.25 * labelPx - smallAscent);
            TCGLabelPart& pc = parts[++np];
            CopyText(pc.Text, cnt);
            pc.X = static_cast<std::int32_t>(cx), pc.Y = static_cast<std::int32_t>(cy);
            pc.Small = true;
            pc.Ink = InkAt(cInk, cx, cy);
            if (side == sdAbove) {
              // Keep the whole group clear of the symbol.
              const double lift = std::max(0.0, pc.Ink.Bottom - (ps.Ink.Top - gap));
              ph.Y -= static_cast<std::int32_t>(std::ceil(lift));
              pc.Y -= static_cast<std::int32_t>(std::ceil(lift));
              ph.Ink = InkAt(hInk, ph.X, ph.Y);
              pc.Ink = InkAt(cInk, pc.X, pc.Y);
            }
            if (side == sdRight) rightEdge = pc.Ink.Right;
          }
          for (std::int32_t o = 1; o <= n; ++o) {
            if (o == a) continue;
            for (std::int32_t q = 1; q <= L.NParts[o]; ++q)
              for (std::int32_t p = 2; p <= np; ++p) {
                const TCGBox& u = L.Parts[o][q].Ink;
                const TCGBox& v = parts[p].Ink;
                if (u.Left < v.Right && v.Left < u.Right && u.Top < v.Bottom && v.Top < u.Bottom)
                  return false;
              }
          }
          return true;
        };
        int pick = 0;
        while (pick < free && !place(order[pick])) ++pick;
        if (pick == free) place(order[0]);
      }
      if (cntEnd < text.size()) {
        // The charge, small and raised, after whatever stands right of the symbol.
        const std::string chg = text.substr(cntEnd);
        f->SetSize(L.SmallFontSize);
        const TRect qInk = Canvas->TextInkRect(chg);
        f->SetSize(FontSize);
        const double qx = std::round(rightEdge + 1 - qInk.Left);
        const double qy = std::round(ps.Ink.Top - 0.3 * (qInk.Bottom - qInk.Top) - qInk.Top);
        TCGLabelPart& pq = parts[++np];
        CopyText(pq.Text, chg);
        pq.X = static_cast<std::int32_t>(qx), pq.Y = static_cast<std::int32_t>(qy);
        pq.Small = true;
        pq.Ink = InkAt(qInk, qx, qy);
      }
      L.NParts[a] = np;
    }
  f->SetStyle(fsNoStyle);

  // Bond lines, cut where any label lies.
  const double pad = LabelPadPerPixel * labelPx + L.LineWidth / 2;
  const double gap = MultipleGap * BondLen;
  L.NLines = 0;
  struct Cut {
    double t0, t1;
  };
  Cut cuts[MaxAtomsInCTab * MaxLabelParts];
  auto addLine = [&](std::int32_t A, std::int32_t B, double x1, double y1, double x2, double y2,
                     bool dashed) {
    // The colour changes where the line passes the bond's middle.
    const double mx = (L.Atom[A].X + L.Atom[B].X) / 2, my = (L.Atom[A].Y + L.Atom[B].Y) / 2;
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    if (len2 == 0) return;
    const double split = Dot(mx - x1, my - y1, dx, dy) / len2;
    int nc = 0;
    const double lx = std::min(x1, x2) - pad, hx = std::max(x1, x2) + pad;
    const double ly = std::min(y1, y2) - pad, hy = std::max(y1, y2) + pad;
    for (std::int32_t c = 1; c <= n; ++c)
      for (std::int32_t p = 1; p <= L.NParts[c]; ++p) {
        const TCGBox& ink = L.Parts[c][p].Ink;
        if (ink.Right < lx || ink.Left > hx || ink.Bottom < ly || ink.Top > hy) continue;
        const TCGBox b{ink.Left - pad, ink.Top - pad, ink.Right + pad, ink.Bottom + pad};
        double t0, t1;
        if (SegmentInBox(x1, y1, x2, y2, b, t0, t1)) cuts[nc++] = Cut{t0, t1};
      }
    std::sort(cuts, cuts + nc, [](const Cut& u, const Cut& v) { return u.t0 < v.t0; });
    const double minPiece = 0.5 / std::sqrt(len2);
    double from = 0.0;
    auto piece = [&](double ta, double tb) {
      if (tb - ta < minPiece || L.NLines >= MaxLayoutLines) return;
      TCGLayoutLine& ln = L.Lines[++L.NLines];
      ln.X1 = x1 + dx * ta, ln.Y1 = y1 + dy * ta, ln.X2 = x1 + dx * tb, ln.Y2 = y1 + dy * tb;
      ln.Split = std::clamp((split - ta) / (tb - ta), 0.0, 1.0);
      ln.AtomA = A, ln.AtomB = B, ln.Dashed = dashed;
    };
    for (int i = 0; i < nc; ++i) {
      if (cuts[i].t0 > from) piece(from, cuts[i].t0);
      from = std::max(from, cuts[i].t1);
    }
    if (from < 1.0) piece(from, 1.0);
  };
  for (std::int32_t a = 1; a <= n; ++a)
    for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
      const std::int32_t b = t.GetConnTo(a, k);
      if (b <= a || b > n) continue;
      const double px = L.Atom[a].X, py = L.Atom[a].Y, qx = L.Atom[b].X, qy = L.Atom[b].Y;
      const double len = std::hypot(qx - px, qy - py);
      if (len == 0) continue;
      const double ux = (qx - px) / len, uy = (qy - py) / len, nx = -uy, ny = ux;
      const std::uint8_t type = t.GetTypConn(a, k);
      if (type < 1 || type > 4) continue;
      double cx = 0, cy = 0;
      const bool ring = (type == 2 || type == 4) && RingCentre(t, L, a, b, cx, cy);
      double side = ring ? (Dot(cx - px, cy - py, nx, ny) >= 0 ? 1.0 : -1.0) : 0.0;
      if (type == 1 || type == 3 || ring || type == 4) addLine(a, b, px, py, qx, qy, false);
      if (type == 3) {
        addLine(a, b, px + nx * gap, py + ny * gap, qx + nx * gap, qy + ny * gap, false);
        addLine(a, b, px - nx * gap, py - ny * gap, qx - nx * gap, qy - ny * gap, false);
      } else if (ring || type == 4) {
        if (side == 0) side = 1;
        const double trim = InnerTrim * len, o = side * gap;
        addLine(a, b, px + nx * o + ux * trim, py + ny * o + uy * trim, qx + nx * o - ux * trim,
                qy + ny * o - uy * trim, type == 4);
      } else if (type == 2) {
        const double o = gap / 2;
        addLine(a, b, px + nx * o, py + ny * o, qx + nx * o, qy + ny * o, false);
        addLine(a, b, px - nx * o, py - ny * o, qx - nx * o, qy - ny * o, false);
      }
    }

  // The box of all ink.
  TCGBox ink{1e300, 1e300, -1e300, -1e300};
  const double hw = L.LineWidth / 2;
  for (std::int32_t i = 1; i <= L.NLines; ++i) {
    const TCGLayoutLine& ln = L.Lines[i];
    Grow(ink, std::min(ln.X1, ln.X2) - hw, std::min(ln.Y1, ln.Y2) - hw, std::max(ln.X1, ln.X2) + hw,
         std::max(ln.Y1, ln.Y2) + hw);
  }
  for (std::int32_t a = 1; a <= n; ++a) {
    for (std::int32_t p = 1; p <= L.NParts[a]; ++p) {
      const TCGBox& b = L.Parts[a][p].Ink;
      if (b.Right > b.Left) Grow(ink, b.Left, b.Top, b.Right, b.Bottom);
    }
    if (FHighlight[a]) {
      const double r = L.HaloRadius;
      Grow(ink, L.Atom[a].X - r, L.Atom[a].Y - r, L.Atom[a].X + r, L.Atom[a].Y + r);
    }
  }
  if (ink.Left > ink.Right) {
    // Nothing drawn at all: the atoms' own box.
    for (std::int32_t a = 1; a <= n; ++a)
      Grow(ink, L.Atom[a].X, L.Atom[a].Y, L.Atom[a].X, L.Atom[a].Y);
  }
  L.Ink = ink;
}

void TChemGraph::DrawMolPublication(TCGDispMode DispMode, std::int32_t L, std::int32_t T,
                                    std::int32_t R, std::int32_t B, std::int32_t MaxBL,
                                    TCanvas* Canvas) {
  const TCTab& t = *Structure;
  const std::int32_t n = t.NAtoms();
  // The molecule's own extents and mean bond.
  double minX = 0, minY = 0, maxX = 0, maxY = 0, bondSum = 0;
  int bonds = 0;
  for (std::int32_t a = 1; a <= n; ++a) {
    const double x = t.GetCoords(a, 1), y = t.GetCoords(a, 2);
    if (a == 1) minX = maxX = x, minY = maxY = y;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
      const std::int32_t b = t.GetConnTo(a, k);
      if (b <= a || b > n) continue;
      bondSum += std::hypot(double{t.GetCoords(b, 1)} - x, double{t.GetCoords(b, 2)} - y);
      ++bonds;
    }
  }
  const double spanX = maxX - minX, spanY = maxY - minY;
  double avgBond = bonds > 0 ? bondSum / bonds : 0.0;
  if (!(avgBond > 0)) avgBond = std::max({spanX, spanY, 1.0}) / 2;
  const double BW = double(R) - L, BH = double(B) - T;
  const double margin = std::max(MinMargin, MarginShare * std::min(BW, BH));
  const double availW = BW - 2 * margin, availH = BH - 2 * margin;
  const double cap = MaxBL > 0 ? MaxBL / avgBond : 1e300;
  double s =
      std::min({spanX > 0 ? availW / spanX : 1e300, spanY > 0 ? availH / spanY : 1e300, cap});
  if (s >= 1e300) s = 30.0 / avgBond;  // one point: a bond of 30 pixels
  if (!(s > 0) || !std::isfinite(s)) s = 1e-6;

  const SavedPubCanvas saved(Canvas);
  auto fontFor = [&](double scale) {
    const double px = LabelPixelsPerBond * avgBond * scale;
    return std::clamp<std::int32_t>(static_cast<std::int32_t>(std::lround(px * 0.75)), MinLabelPt,
                                    MaxLabelPt);
  };
  // Lay out at the scale, measure the ink's overhang beyond the atoms and
  // shrink until the ink fits (the labels shrink with the bonds down to the
  // smallest size).
  for (int round = 0; round < FitRounds; ++round) {
    LayoutPublication(DispMode, s, -minX * s, maxY * s, avgBond * s, fontFor(s), Canvas);
    const TCGBox& ink = FLayout.Ink;
    const double w = ink.Right - ink.Left, h = ink.Bottom - ink.Top;
    if (w <= availW && h <= availH) break;
    const double ohX = w - spanX * s, ohY = h - spanY * s;
    double next = std::min(spanX > 0 ? (availW - ohX) / spanX : 1e300,
                           spanY > 0 ? (availH - ohY) / spanY : 1e300);
    if (!(next < 0.98 * s)) next = 0.9 * s;
    if (!(next > 0)) next = 0.5 * s;
    s = next;
  }
  // Centre the ink in the box.
  const TCGBox ink = FLayout.Ink;
  const double dx = std::round((L + R) / 2.0 - (ink.Left + ink.Right) / 2.0);
  const double dy = std::round((T + B) / 2.0 - (ink.Top + ink.Bottom) / 2.0);
  LayoutPublication(DispMode, s, -minX * s + dx, maxY * s + dy, avgBond * s, fontFor(s), Canvas);
  FTransForm[1] = s;
  FTransForm[2] = FLayout.OffX;
  FTransForm[3] = FLayout.OffY;
  FTransFlipY = true;
  Canvas->ClipTo(TRect{L, T, R, B});
  PaintPublicationLayout(Canvas);
  Canvas->NoClip();
  saved.Restore(Canvas);
}

void TChemGraph::PaintPublicationLayout(TCanvas* C) const {
  const TCGLayout& L = FLayout;
  const TCTab& t = *Structure;
  const std::int32_t n = L.NAtoms;
  // Halos under everything.
  if (L.HaloRadius > 0) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FHighlightColor);
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(FHighlightColor);
    for (std::int32_t a = 1; a <= n; ++a) {
      if (!FHighlight[a]) continue;
      for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
        const std::int32_t b = t.GetConnTo(a, k);
        if (b > a && b <= n && FHighlight[b])
          C->StrokeF(L.Atom[a].X, L.Atom[a].Y, L.Atom[b].X, L.Atom[b].Y, 1.5 * L.HaloRadius, lcButt,
                     lcButt);
      }
    }
    for (std::int32_t a = 1; a <= n; ++a)
      if (FHighlight[a]) C->EllipseF(L.Atom[a].X, L.Atom[a].Y, L.HaloRadius, L.HaloRadius);
  }
  // Bonds, each half in its atom's colour.
  C->Pen()->SetStyle(psSolid);
  const double w = L.LineWidth;
  for (std::int32_t i = 1; i <= L.NLines; ++i) {
    const TCGLayoutLine& ln = L.Lines[i];
    const TColor ca = AtomInk(ln.AtomA), cb = AtomInk(ln.AtomB);
    const double dx = ln.X2 - ln.X1, dy = ln.Y2 - ln.Y1;
    auto stroke = [&](double ta, double tb, TLineCap c1, TLineCap c2) {
      C->StrokeF(ln.X1 + dx * ta, ln.Y1 + dy * ta, ln.X1 + dx * tb, ln.Y1 + dy * tb, w, c1, c2);
    };
    auto colourRun = [&](double ta, double tb, TLineCap c1, TLineCap c2) {
      // ta..tb of the line, split at the middle of the bond.
      if (ca == cb || tb <= ln.Split || ta >= ln.Split) {
        C->Pen()->SetColor(ta >= ln.Split ? cb : ca);
        stroke(ta, tb, c1, c2);
        return;
      }
      C->Pen()->SetColor(ca);
      stroke(ta, ln.Split, c1, lcButt);
      C->Pen()->SetColor(cb);
      stroke(ln.Split, tb, lcButt, c2);
    };
    if (!ln.Dashed) {
      colourRun(0.0, 1.0, lcRound, lcRound);
      continue;
    }
    const double len = std::hypot(dx, dy), dash = std::max(2.0, 0.1 * L.BondLength);
    for (double d = 0; d < len; d += 2 * dash)
      colourRun(d / len, std::min(len, d + dash) / len, lcButt, lcButt);
  }
  // Labels over the bond ends.
  TFont* f = C->Font();
  f->SetName(LabelFontName);
  f->SetAntialias(true);
  C->Brush()->SetStyle(bsClear);
  for (std::int32_t a = 1; a <= n; ++a) {
    if (L.NParts[a] == 0) continue;
    const std::uint32_t word = DispWord(a);
    TFontStyles style = (word & DispBold) ? fsBold : fsNoStyle;
    if (word & DispItalic) style |= fsItalic;
    f->SetStyle(style);
    const TColor ink = AtomInk(a);
    const bool inverse = (word & DispInverse) != 0;
    f->SetColor(inverse ? (FPubBkg == clNone ? clWhite : FPubBkg) : ink);
    for (std::int32_t p = 1; p <= L.NParts[a]; ++p) {
      const TCGLabelPart& part = L.Parts[a][p];
      f->SetSize(part.Small ? L.SmallFontSize : L.FontSize);
      if (inverse) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(ink);
        C->FillRect(TRect{static_cast<std::int32_t>(std::floor(part.Ink.Left)) - 1,
                          static_cast<std::int32_t>(std::floor(part.Ink.Top)) - 1,
                          static_cast<std::int32_t>(std::ceil(part.Ink.Right)) + 1,
                          static_cast<std::int32_t>(std::ceil(part.Ink.Bottom)) + 1});
        C->Brush()->SetStyle(bsClear);
      }
      C->TextOut(part.X, part.Y, part.Text);
    }
  }
  f->SetStyle(fsNoStyle);
}

}  // namespace ixo
