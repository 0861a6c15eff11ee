// Lenient reading of column fields.
#include "ctab_lexing.h"

namespace ixo {
namespace ctabio {

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Larger than any count or value the formats hold, small enough to add to.
constexpr std::int64_t kIntCap = std::int64_t{1} << 40;
}  // namespace

std::int64_t LenientInt(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::int64_t v = 0;
  for (; i < n && IsDigit(s[i]); ++i)
    if (v < kIntCap) v = v * 10 + (s[i] - '0');
  return neg ? -v : v;
}

double LenientReal(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  const std::size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  // Whole and fraction digits count together, so ".5" and "5." are read, while a lone sign or
  // point gives 0.
  if (digits == 0) return 0.0;
  std::size_t end = i;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t ed = 0;
    while (j < n && IsDigit(s[j])) ++j, ++ed;
    if (ed > 0) end = j;  // "1.5e" keeps 1.5
  }
  double v = 0.0;
  // Only the matched span goes to ParseReal, so trailing text as in "1.5xyz" does not spoil the
  // field; a span it refuses gives 0.
  if (!ParseReal(s.substr(start, end - start), v)) return 0.0;
  return v;
}

}  // namespace ctabio
}  // namespace ixo
