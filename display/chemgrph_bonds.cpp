// Bond drawing: both ends mapped to pixels, pulled back out of the label
// boxes of their atoms, optionally held inside the clip rectangle, and
// stroked as one, two or three lines or a dashed line.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "Ixo_chemgrph.h"
#include "chemgrph_pixels.h"

namespace ixo {

namespace chemgrph {

namespace {

// a x b - c x d with a single rounding: the intercept of a line through two
// far-away points is the small difference of two huge products.
double DiffOfProducts(double a, double b, double c, double d) {
  const double w = c * d;
  return std::fma(a, b, -w) + std::fma(-c, d, w);
}

// Cuts a segment given along its major axis u (|u2 - u1| >= |v2 - v1| > 0
// or u2 != u1) to the square of CanvasReach. The line is taken as
// v = m u + c, which stays exact near the picture however far the ends lie.
bool CutMajor(double& u1, double& v1, double& u2, double& v2) {
  const double du = u2 - u1, dv = v2 - v1;
  const double m = dv / du, c = DiffOfProducts(u2, v1, u1, v2) / du;
  double lo = std::max(std::min(u1, u2), -CanvasReach);
  double hi = std::min(std::max(u1, u2), CanvasReach);
  if (m != 0.0) {
    double a = (-CanvasReach - c) / m, b = (CanvasReach - c) / m;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  } else if (!FitsCanvas(v1)) {
    return false;
  }
  if (!(lo <= hi)) return false;
  // An end that was not cut keeps its exact place.
  auto place = [&](double u, double& pu, double& pv) {
    if (u == pu) return;
    pu = RoundHalfEven(u);
    pv = std::max(-CanvasReach, std::min(CanvasReach, RoundHalfEven(m * u + c)));
  };
  const bool up = u1 <= u2;
  place(up ? lo : hi, u1, v1);
  place(up ? hi : lo, u2, v2);
  return FitsCanvas(u1) && FitsCanvas(u2);
}

bool CutToReach(double& x1, double& y1, double& x2, double& y2) {
  if (x1 == x2 && y1 == y2) return false;  // a single point beyond the reach
  if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) return CutMajor(x1, y1, x2, y2);
  return CutMajor(y1, x1, y2, x2);
}

}  // namespace

void DrawLine(TCanvas* C, double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const bool inside = FitsCanvas(x1) && FitsCanvas(y1) && FitsCanvas(x2) && FitsCanvas(y2);
  if (!inside && !CutToReach(x1, y1, x2, y2)) return;
  C->MoveTo(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1));
  C->LineTo(static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2));
}

}  // namespace chemgrph

namespace {

// The two pixel ends of a bond.
struct BondEnds {
  double x1, y1, x2, y2;
};

// Half-sizes of the label box at each end (0 where there is no label).
struct LabelBoxes {
  double a1x, a1y, a2x, a2y;
};

double LineYAt(const BondEnds& e, double x) {
  return RoundHalfEven(e.y1 + (e.y2 - e.y1) * (x - e.x1) / (e.x2 - e.x1));
}
double LineXAt(const BondEnds& e, double y) {
  return RoundHalfEven(e.x1 + (e.x2 - e.x1) * (y - e.y1) / (e.y2 - e.y1));
}

// Moves each end to where the bond leaves its label box: through a side
// when the bond is flatter than the box's diagonal, else through the top or
// bottom. End 2 is cut on the line through the already moved end 1.
void PullBackFromLabels(BondEnds& e, LabelBoxes b) {
  if (e.x1 == e.x2 && e.y1 == e.y2) return;
  // The shifts point toward the other end; an end moves by subtracting them.
  if (e.x2 > e.x1)
    b.a1x = -b.a1x;
  else
    b.a2x = -b.a2x;
  if (e.y2 > e.y1)
    b.a1y = -b.a1y;
  else
    b.a2y = -b.a2y;
  if (e.x1 == e.x2) {
    e.y1 -= b.a1y;
    e.y2 -= b.a2y;
    return;
  }
  if (e.y1 == e.y2) {
    e.x1 -= b.a1x;
    e.x2 -= b.a2x;
    return;
  }
  if (b.a1x == 0 && b.a1y == 0 && b.a2x == 0 && b.a2y == 0) return;

  if (std::fabs((e.x2 - e.x1) * b.a1y) >= std::fabs((e.y2 - e.y1) * b.a1x)) {
    const double x = e.x1 - b.a1x;
    e.y1 = LineYAt(e, x);
    e.x1 = x;
  } else {
    const double y = e.y1 - b.a1y;
    e.x1 = LineXAt(e, y);
    e.y1 = y;
  }
  if (std::fabs((e.x2 - e.x1) * b.a2y) >= std::fabs((e.y2 - e.y1) * b.a2x)) {
    if (e.x1 != e.x2) {
      const double x = e.x2 - b.a2x;
      e.y2 = LineYAt(e, x);
      e.x2 = x;
    }
  } else if (e.y1 != e.y2) {
    const double y = e.y2 - b.a2y;
    e.x2 = LineXAt(e, y);
    e.y2 = y;
  }
}

// Keeps both ends 4 pixels inside the clip rectangle.
void HoldInsideClip(BondEnds& e, double Left, double Top, double Right, double Bottom) {
  e.x1 = std::max(std::min(e.x1, Right - 4), Left + 4);
  e.x2 = std::max(std::min(e.x2, Right - 4), Left + 4);
  e.y1 = std::max(std::min(e.y1, Bottom - 4), Top + 4);
  e.y2 = std::max(std::min(e.y2, Bottom - 4), Top + 4);
}

// The perpendicular offset of the outer lines, K pixels before rounding.
void StrokeOffset(const BondEnds& e, double K, double& ox, double& oy) {
  double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  if (dx * dy < 0)
    dy = -dy;
  else
    dx = -dx;
  double len = std::sqrt(dx * dx + dy * dy);
  // The length is a 32-bit float wherever one holds it.
  if (len <= FLT_MAX) len = static_cast<float>(len);
  ox = oy = 0.0;
  if (len == 0.0) return;
  ox = RoundHalfEven(dy * K / len);
  oy = RoundHalfEven(dx * K / len);
}

void StrokeParallel(TCanvas* C, const BondEnds& e, double ox, double oy) {
  chemgrph::DrawLine(C, e.x1 + ox, e.y1 + oy, e.x2 + ox, e.y2 + oy);
  chemgrph::DrawLine(C, e.x1 - ox, e.y1 - oy, e.x2 - ox, e.y2 - oy);
}

constexpr double DoubleBondOffset = 1.65;
constexpr double TripleBondOffset = 3.0;

void StrokeBond(TCanvas* C, const BondEnds& e, std::uint8_t BondType) {
  double ox = 0.0, oy = 0.0;
  switch (BondType) {
    case 1:
      chemgrph::DrawLine(C, e.x1, e.y1, e.x2, e.y2);
      break;
    case 2:
      StrokeOffset(e, DoubleBondOffset, ox, oy);
      StrokeParallel(C, e, ox, oy);
      break;
    case 3:
      chemgrph::DrawLine(C, e.x1, e.y1, e.x2, e.y2);
      StrokeOffset(e, TripleBondOffset, ox, oy);
      StrokeParallel(C, e, ox, oy);
      break;
    case 4:
      // Aromatic bonds leave a thin solid pen for the bonds that follow.
      C->Pen()->SetWidth(1);
      C->Pen()->SetStyle(psDash);
      chemgrph::DrawLine(C, e.x1, e.y1, e.x2, e.y2);
      C->Pen()->SetStyle(psSolid);
      C->Pen()->SetWidth(1);
      break;
    default:
      break;
  }
}

}  // namespace

void TChemGraph::DrawConnections(std::int32_t AtIx, bool Once, TCGDispMode DispMode, double Scale,
                                 double OffX, double OffY, bool Clip, TCanvas* Canvas) {
  if (Canvas == nullptr || !ValidAtom(AtIx)) return;
  const TCTab& t = *Structure;
  // Half a character cell: the point size stands for the character height.
  const double half = Canvas->Font()->Size() / 2 + 1;
  const std::int32_t la = LabelLength(AtIx, DispMode);
  const double x1 = chemgrph::PixelOf(t.GetCoords(AtIx, 1), Scale, OffX);
  const double y1 = chemgrph::PixelOf(t.GetCoords(AtIx, 2), Scale, OffY);
  for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
    const std::int32_t b = t.GetConnTo(AtIx, k);
    // A partner outside the table is no bond.
    if (!ValidAtom(b) || (Once && b <= AtIx)) continue;
    const std::int32_t lb = LabelLength(b, DispMode);
    BondEnds e{x1, y1, chemgrph::PixelOf(t.GetCoords(b, 1), Scale, OffX),
               chemgrph::PixelOf(t.GetCoords(b, 2), Scale, OffY)};
    PullBackFromLabels(e,
                       LabelBoxes{half * la, la > 0 ? half : 0.0, half * lb, lb > 0 ? half : 0.0});
    if (Clip)
      HoldInsideClip(e, FClipBounds[diLeft], FClipBounds[diTop], FClipBounds[diRight],
                     FClipBounds[diBottom]);
    StrokeBond(Canvas, e, t.GetTypConn(AtIx, k));
  }
}

}  // namespace ixo
