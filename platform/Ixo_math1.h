// Numeric helpers of the mathematics package: number scanning and sorting of
// arrays. Names that another unit also uses live in ixo::Ixo_math1; the rest
// are plain ixo names.
#pragma once

#include <cstdint>
#include <string_view>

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

namespace ixo {

// --- ScanDecimal -------------------------------------------------------------
// Reads the unsigned decimal number that starts at the 1-based position
// Position of Text: digits only, no sign, no blanks skipped. Returns its value
// and leaves Position on the first character after the digits. When no digit
// stands there (also for a position outside the text) the result is 0 and
// Position is left as it was. A number beyond the 32-bit range gives
// INT32_MAX, and all of its digits are still passed over.
std::int32_t ScanDecimal(std::string_view Text, std::int32_t& Position);
// --- end ScanDecimal ---------------------------------------------------------

}  // namespace ixo
