// Multivariate analysis of a data matrix (TMatrix: one column per variable,
// one row per observation).
#pragma once

#include <cstdint>

#include "Ixo_matrix.h"

namespace ixo {

// Principal component analysis of columns LoCol..HiCol over rows
// LoRow..HiRow of InMat. Mode 0 analyses the values as they are (axes
// through the origin); mode 1 first centres every column of the block on
// its mean, and the block keeps the centred values, ready to be projected
// onto the axes. On success the axes are read with GetEigenResult: they are
// orthonormal, ordered by the spread of the data along them, the largest
// first, and each points so that its largest component (the first of equal
// ones) is positive.
//
// False, with InMat unchanged and no axes to read, for a block outside the
// matrix, an unknown mode, a value that is not a finite number, or an
// analysis whose result would not be finite.
bool CalcPrincComp(TMatrix& InMat, std::int32_t LoCol, std::int32_t HiCol, std::int32_t LoRow,
                   std::int32_t HiRow, std::int32_t Mode);

// Component k of the i-th principal axis of the last successful
// CalcPrincComp on this thread; both count from 1 up to the number of
// columns analysed, component k belonging to column LoCol + k - 1. 0 outside
// that range.
double GetEigenResult(std::int32_t i, std::int32_t k);

}  // namespace ixo
