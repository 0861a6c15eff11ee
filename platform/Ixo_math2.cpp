// Principal component analysis. The eigen decomposition is Eigen's; it stays
// inside this file, so neither the installed headers nor the hosts need it.
#include "Ixo_math2.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace ixo {

namespace {

// The axes of the last analysis, for GetEigenResult: component k of axis i
// at (i - 1) * Dim + (k - 1). One set per thread, so that analyses on
// different threads do not read each other's axes.
struct TPrincAxes {
  int Dim = 0;
  std::vector<double> Axes;
};
thread_local TPrincAxes LastAxes;

bool BlockInside(const TMatrix& M, std::int32_t LoCol, std::int32_t HiCol, std::int32_t LoRow,
                 std::int32_t HiRow) {
  return LoCol >= 1 && LoCol <= HiCol && HiCol <= M.NrOfColumns() && LoRow >= 1 && LoRow <= HiRow &&
         HiRow <= M.NrOfRows();
}

// Eigen's order is ascending by eigenvalue: the axes are handed out the
// other way round, ties in Eigen's order reversed too, which keeps equal
// spreads in a fixed order.
void StoreAxes(const Eigen::MatrixXd& Vectors, const Eigen::VectorXd& Values) {
  const int d = static_cast<int>(Values.size());
  std::vector<int> order(static_cast<std::size_t>(d));
  std::iota(order.begin(), order.end(), 0);
  std::reverse(order.begin(), order.end());
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Values[a] > Values[b]; });
  LastAxes.Dim = d;
  LastAxes.Axes.assign(static_cast<std::size_t>(d) * static_cast<std::size_t>(d), 0.0);
  for (int i = 0; i < d; ++i) {
    const Eigen::VectorXd v = Vectors.col(order[static_cast<std::size_t>(i)]);
    // The sign of an axis is free; pointing its largest component the
    // positive way makes the result reproducible.
    int largest = 0;
    for (int k = 1; k < d; ++k)
      if (std::fabs(v[k]) > std::fabs(v[largest])) largest = k;
    const double sign = v[largest] < 0 ? -1.0 : 1.0;
    for (int k = 0; k < d; ++k) LastAxes.Axes[static_cast<std::size_t>(i * d + k)] = sign * v[k];
  }
}

}  // namespace

bool CalcPrincComp(TMatrix& InMat, std::int32_t LoCol, std::int32_t HiCol, std::int32_t LoRow,
                   std::int32_t HiRow, std::int32_t Mode) {
  LastAxes.Dim = 0;
  if ((Mode != 0 && Mode != 1) || !BlockInside(InMat, LoCol, HiCol, LoRow, HiRow)) return false;
  const int d = HiCol - LoCol + 1;
  const int m = HiRow - LoRow + 1;
  Eigen::MatrixXd data(m, d);
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < d; ++c) data(r, c) = InMat.GetVal(LoCol + c, LoRow + r);
  if (!data.allFinite()) return false;

  if (Mode == 1) data.rowwise() -= data.colwise().mean();
  const Eigen::MatrixXd scatter = (data.transpose() * data) / m;
  // Values near the limits of the reals overflow on the way: no axes.
  if (!data.allFinite() || !scatter.allFinite()) return false;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(scatter);
  if (solver.info() != Eigen::Success || !solver.eigenvalues().allFinite() ||
      !solver.eigenvectors().allFinite())
    return false;

  StoreAxes(solver.eigenvectors(), solver.eigenvalues());
  if (Mode == 1)
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < d; ++c) InMat.SetVal(LoCol + c, LoRow + r, data(r, c));
  return true;
}

double GetEigenResult(std::int32_t i, std::int32_t k) {
  const int d = LastAxes.Dim;
  if (i < 1 || i > d || k < 1 || k > d) return 0.0;
  return LastAxes.Axes[static_cast<std::size_t>((i - 1) * d + (k - 1))];
}

}  // namespace ixo
