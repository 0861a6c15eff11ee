// The two measures of a 2D layout that the corpus test compares with RDKit's
// depiction (tests/oracle/rdkit_coords.py computes the same on its side):
//   close     two atoms nearer than a third of the median bond length;
//   crossing  two bonds that share no atom and cross each other.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "Ixo_cstruct.h"

namespace ixochem_test {

struct TLayoutQuality {
  bool Close = false;
  bool Crossing = false;
};

struct TSegmentEnds {
  int A, B;
};

// Orientation of c against the line a->b: > 0 left, < 0 right.
inline double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The measures for points X, Y (index 0..n-1) and bonds. A proper crossing
// only: the four orientations strictly of opposite signs, with a tolerance
// of a millionth of the median bond length squared, so that bonds meeting
// end to end or running side by side do not count.
inline TLayoutQuality MeasureLayout(const std::vector<double>& X, const std::vector<double>& Y,
                                    const std::vector<TSegmentEnds>& Bonds) {
  TLayoutQuality q;
  if (Bonds.empty()) return q;
  std::vector<double> len;
  for (const TSegmentEnds& b : Bonds) len.push_back(std::hypot(X[b.A] - X[b.B], Y[b.A] - Y[b.B]));
  std::sort(len.begin(), len.end());
  const std::size_t m = len.size();
  const double median = m % 2 ? len[m / 2] : (len[m / 2 - 1] + len[m / 2]) / 2.0;
  const double near = median / 3.0;
  for (std::size_t i = 0; i < X.size() && !q.Close; ++i)
    for (std::size_t j = i + 1; j < X.size(); ++j)
      if (std::hypot(X[i] - X[j], Y[i] - Y[j]) < near) {
        q.Close = true;
        break;
      }
  const double eps = 1e-6 * median * median;
  for (std::size_t i = 0; i < Bonds.size() && !q.Crossing; ++i)
    for (std::size_t j = i + 1; j < Bonds.size(); ++j) {
      const TSegmentEnds& s = Bonds[i];
      const TSegmentEnds& t = Bonds[j];
      if (s.A == t.A || s.A == t.B || s.B == t.A || s.B == t.B) continue;
      const double d1 = Orient(X[s.A], Y[s.A], X[s.B], Y[s.B], X[t.A], Y[t.A]);
      const double d2 = Orient(X[s.A], Y[s.A], X[s.B], Y[s.B], X[t.B], Y[t.B]);
      const double d3 = Orient(X[t.A], Y[t.A], X[t.B], Y[t.B], X[s.A], Y[s.A]);
      const double d4 = Orient(X[t.A], Y[t.A], X[t.B], Y[t.B], X[s.B], Y[s.B]);
      if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
          ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps))) {
        q.Crossing = true;
        break;
      }
    }
  return q;
}

// The measures of a table's stored coordinates (x and y).
inline TLayoutQuality MeasureLayout(const ixo::TCTab& Tab) {
  std::vector<double> x, y;
  std::vector<TSegmentEnds> bonds;
  for (int a = 1; a <= Tab.NAtoms(); ++a) {
    x.push_back(Tab.GetCoords(a, 1));
    y.push_back(Tab.GetCoords(a, 2));
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
      const int p = Tab.GetConnTo(a, k);
      if (p > a && p <= Tab.NAtoms()) bonds.push_back({a - 1, p - 1});
    }
  }
  return MeasureLayout(x, y, bonds);
}

}  // namespace ixochem_test
