// Geometry of the connection table: the centre of the atoms, the drawing
// extents and mean bond length the display fits a molecule by, the atom
// nearest to a point or inside a box, and the rotation onto the principal
// axes. Nothing here converts units or notifies listeners.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Ixo_cstruct.h"
#include "Ixo_math2.h"
#include "Ixo_matrix.h"
#include "Ixo_univconst.h"

namespace ixo {

namespace {

// The box and centre the display falls back on when there is nothing to
// measure (fewer than two atoms), and the starting box of a measurement.
constexpr double DefaultMinX = 1.0;
constexpr double DefaultMaxX = 10000.0;
constexpr double DefaultMinY = 1.0;
constexpr double DefaultMaxY = 7000.0;
constexpr double DefaultCentX = 5000.0;
constexpr double DefaultCentY = 3500.0;

bool WithinRange(double v, double centre, double range) { return std::fabs(v - centre) <= range; }

}  // namespace

void TCTab::CalcMolCenter(double& spx, double& spy, double& spz) const {
  spx = spy = spz = 0.0;
  if (FNumValidAtoms == 0) return;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    spx += FAtomEntries[i].Coords[1];
    spy += FAtomEntries[i].Coords[2];
    spz += FAtomEntries[i].Coords[3];
  }
  spx /= FNumValidAtoms;
  spy /= FNumValidAtoms;
  spz /= FNumValidAtoms;
}

double TCTab::CalcMolExtents(double& MinX, double& MinY, double& MaxX, double& MAxY, double& CentX,
                             double& CentY) const {
  if (FNumValidAtoms < 2) {
    MinX = DefaultMinX;
    MaxX = DefaultMaxX;
    MinY = DefaultMinY;
    MAxY = DefaultMaxY;
    CentX = DefaultCentX;
    CentY = DefaultCentY;
    return 0.0;
  }
  // The box starts inverted at the default extents, so a molecule that lies
  // wholly beyond one side of them still reports that side's default.
  MinX = DefaultMaxX;
  MaxX = 0.0;
  MinY = DefaultMaxY;
  MAxY = 0.0;
  // The position sums are kept in single precision, as stored drawings have
  // always been centred by them.
  float sumX = 0.0f;
  float sumY = 0.0f;
  double lengthSum = 0.0;
  int lengthCount = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    const double X = e.Coords[1];
    const double Y = e.Coords[2];
    if (X < MinX) MinX = X;
    if (X > MaxX) MaxX = X;
    if (Y < MinY) MinY = Y;
    if (Y > MAxY) MAxY = Y;
    sumX += e.Coords[1];
    sumY += e.Coords[2];
    // Every bond is met from both of its ends; the mean is the same.
    const int nb = GetNBonds(i);
    for (int k = 1; k <= nb; ++k) {
      const int p = e.ConnTo[k];
      if (!ValidAtom(p)) continue;  // a partner named ahead is no bond yet
      const double dx = X - FAtomEntries[p].Coords[1];
      const double dy = Y - FAtomEntries[p].Coords[2];
      lengthSum += std::sqrt(dx * dx + dy * dy);
      ++lengthCount;
    }
  }
  CentX = static_cast<double>(sumX) / FNumValidAtoms;
  CentY = static_cast<double>(sumY) / FNumValidAtoms;
  return lengthCount > 0 ? lengthSum / lengthCount : 0.0;
}

std::int32_t TCTab::FindAtomInBox(double x, double y, double z, double XRange, double YRange,
                                  double ZRange) const {
  for (int i = FNumValidAtoms; i >= 1; --i) {
    const CTElem& e = FAtomEntries[i];
    if (WithinRange(e.Coords[1], x, XRange) && WithinRange(e.Coords[2], y, YRange) &&
        WithinRange(e.Coords[3], z, ZRange))
      return i;
  }
  return -1;
}

void TCTab::FindClosestAtom(double x, double y, double z, std::int32_t& ClosestAtom,
                            double& Dist) const {
  ClosestAtom = 0;
  Dist = uc_MaxDouble;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    const double dx = e.Coords[1] - x;
    const double dy = e.Coords[2] - y;
    const double dz = e.Coords[3] - z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < Dist) {  // strictly closer: ties stay with the lower index
      ClosestAtom = i;
      Dist = d;
    }
  }
}

void TCTab::RotateWithPCA() {
  const int n = FNumValidAtoms;
  if (n < 2) return;  // a single point has no axis to turn onto
  // Dimension by atom; z is taken as 0, so the axes lie in the xy plane.
  TMatrix points;
  points.Resize(3, n);
  for (int j = 1; j <= n; ++j) {
    for (int d = 1; d <= 3; ++d) points.SetVal(d, j, FAtomEntries[j].Coords[d]);
    points.SetVal(3, j, 0.0);
  }
  // Mode 1 centres the positions on their mean; the projections below read
  // the centred values back from the matrix.
  if (!CalcPrincComp(points, 1, 3, 1, n, 1)) return;

  // All new coordinates first: a result that a coordinate cannot hold
  // leaves the whole table as it was rather than half turned.
  // The positions lie in the xy plane, so the third axis, that of least
  // spread, sees none of them: z comes out 0. Computed, it would be rounding
  // noise, which grows with the coordinates and stays whole when they are
  // large.
  TFixedArray<TFixedArray<float, 1, 3>, 1, MaxAtomsInCTab> turned{};
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= 2; ++i) {
      double v = 0.0;
      for (int k = 1; k <= 3; ++k) v += points.GetVal(k, j) * GetEigenResult(i, k);
      v = RoundHalfEven(v);
      if (!(std::fabs(v) <= FLT_MAX)) return;
      turned[j][i] = static_cast<float>(v);
    }
  for (int j = 1; j <= n; ++j) FAtomEntries[j].Coords = turned[j];
}

bool TCTab::ScaleToBondLength(double Length) {
  if (!(Length > 0.0) || !(Length <= DBL_MAX)) return false;
  const int n = FNumValidAtoms;
  // Each bond once, from its lower atom; at most ten bonds on each atom.
  double lengths[MaxAtomsInCTab * MaxConnPerAtom / 2 + 1];
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    const CTElem& a = FAtomEntries[i];
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = a.ConnTo[k];
      // A one-sided entry of an unfinished table may come from either end;
      // the lower one counts it, as a completed table lists it there.
      if (p <= i || p > n) continue;
      double sq = 0.0;
      for (int d = 1; d <= 3; ++d) {
        const double dd = static_cast<double>(a.Coords[d]) - FAtomEntries[p].Coords[d];
        sq += dd * dd;
      }
      if (count < static_cast<int>(sizeof lengths / sizeof lengths[0]))
        lengths[count++] = std::sqrt(sq);
    }
  }
  if (count == 0) return false;
  std::sort(lengths, lengths + count);
  const double median =
      count % 2 == 1 ? lengths[count / 2] : (lengths[count / 2 - 1] + lengths[count / 2]) / 2.0;
  if (!(median > 0.0) || !(median <= DBL_MAX)) return false;  // all on one point, or NaN
  const double factor = Length / median;
  double centre[4] = {0.0, 0.0, 0.0, 0.0};
  CalcMolCenter(centre[1], centre[2], centre[3]);
  // All new coordinates first: a result that a coordinate cannot hold leaves
  // the table as it was rather than half scaled.
  TFixedArray<TFixedArray<float, 1, 3>, 1, MaxAtomsInCTab> scaled{};
  for (int j = 1; j <= n; ++j)
    for (int d = 1; d <= 3; ++d) {
      const double v = (FAtomEntries[j].Coords[d] - centre[d]) * factor;
      if (!(std::fabs(v) <= FLT_MAX)) return false;
      scaled[j][d] = static_cast<float>(v);
    }
  for (int j = 1; j <= n; ++j) FAtomEntries[j].Coords = scaled[j];
  return true;
}

}  // namespace ixo
