// Numeric helpers of the mathematics package.
#pragma once

#include "Ixo_system.h"

namespace ixo::Ixo_math1 {

// ---------------------------------------------------------------------------
// Sorting of small fixed arrays
// ---------------------------------------------------------------------------

// Sorts the first Count entries of Data in place, ascending when Ascending is
// true and descending otherwise; equal values keep their order. A count
// beyond the array is taken as the whole array. Works in place, for the
// handful of values the callers sort, without allocating.
template <typename T, int Lo, int Hi>
void SortArray(TFixedArray<T, Lo, Hi>& Data, int Count, bool Ascending) {
  const int last = Count < Data.Count ? Lo + Count - 1 : Hi;
  for (int i = Lo + 1; i <= last; ++i) {
    const T v = Data[i];
    int j = i;
    for (; j > Lo && (Ascending ? v < Data[j - 1] : Data[j - 1] < v); --j) Data[j] = Data[j - 1];
    Data[j] = v;
  }
}

}  // namespace ixo::Ixo_math1
