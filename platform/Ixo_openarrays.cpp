/*
 * Sorts doubles through a permutation: it stably sorts the 1-based positions 1..n by the values
 * they name, then gathers the values in that order into a new array that replaces Data.
 */
#include "Ixo_openarrays.h"

#include <algorithm>
#include <numeric>

namespace ixo::Ixo_openarrays {

void SortArray(bool Ascending, TDoubleArray& Data, TIntArray& Index) {
  Index.resize(Data.size());
  std::iota(Index.begin(), Index.end(), 1);
  std::stable_sort(Index.begin(), Index.end(), [&](std::int32_t a, std::int32_t b) {
    const double x = Data[static_cast<std::size_t>(a - 1)];
    const double y = Data[static_cast<std::size_t>(b - 1)];
    return Ascending ? x < y : x > y;
  });
  TDoubleArray sorted(Data.size());
  for (std::size_t j = 0; j < Index.size(); ++j)
    sorted[j] = Data[static_cast<std::size_t>(Index[j] - 1)];
  Data.swap(sorted);
}

}  // namespace ixo::Ixo_openarrays
