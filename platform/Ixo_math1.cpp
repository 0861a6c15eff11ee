// Numeric helpers of the mathematics package.
#include "Ixo_math1.h"

#include <cstdint>
#include <limits>

namespace ixo {

// --- ScanDecimal -------------------------------------------------------------
std::int32_t ScanDecimal(std::string_view Text, std::int32_t& Position) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  if (Position < 1) return 0;
  std::size_t p = static_cast<std::size_t>(Position) - 1;
  std::int32_t value = 0;
  for (; p < Text.size() && Text[p] >= '0' && Text[p] <= '9'; ++p) {
    const std::int32_t digit = Text[p] - '0';
    // Saturate instead of overflowing; the caller sees a value no limit admits.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  Position = static_cast<std::int32_t>(p) + 1;
  return value;
}
// --- end ScanDecimal ---------------------------------------------------------

}  // namespace ixo
