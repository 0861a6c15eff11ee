#include "Ixo_system.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ixo {

double RoundHalfEven(double x) { return std::nearbyint(x); }

namespace {

template <typename I>
I SatTrunc(double x) {
  if (std::isnan(x)) return 0;
  // The bounds are exact powers of two, so the comparisons are exact.
  constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double hi = -lo;  // 2^(bits-1)
  if (x <= lo) return std::numeric_limits<I>::min();
  if (x >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(x);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

template <typename I>
bool ParseInt(std::string_view s, I& out) {
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  bool neg = false;
  if (*first == '+' || *first == '-') {
    neg = *first == '-';
    ++first;
  }
  if (first == last) return false;
  // Accumulate negatively so that the minimum value parses too. The limits
  // are constants, so the overflow test costs no division.
  constexpr I kMinDiv10 = std::numeric_limits<I>::min() / 10;
  constexpr I kMinLastDigit = -(std::numeric_limits<I>::min() % 10);
  I v = 0;
  for (const char* p = first; p != last; ++p) {
    if (*p < '0' || *p > '9') return false;
    const I d = static_cast<I>(*p - '0');
    if (v < kMinDiv10 || (v == kMinDiv10 && d > kMinLastDigit)) return false;
    v = static_cast<I>(v * 10 - d);
  }
  if (!neg) {
    if (v == std::numeric_limits<I>::min()) return false;
    v = static_cast<I>(-v);
  }
  out = v;
  return true;
}

}  // namespace

std::int32_t SatTrunc32(double x) { return SatTrunc<std::int32_t>(x); }
std::int32_t SatRound32(double x) { return SatTrunc<std::int32_t>(RoundHalfEven(x)); }
std::int64_t SatTrunc64(double x) { return SatTrunc<std::int64_t>(x); }
std::int64_t SatRound64(double x) { return SatTrunc<std::int64_t>(RoundHalfEven(x)); }

bool ParseInt32(std::string_view s, std::int32_t& out) { return ParseInt(s, out); }
bool ParseInt64(std::string_view s, std::int64_t& out) { return ParseInt(s, out); }

bool ParseReal(std::string_view s, double& out) {
  const char* last = s.data() + s.size();
  double fast = 0.0;
  const char* end = ScanPlainDecimal(s.data(), last, fast);
  if (end != nullptr && end == last) {
    out = fast;
    return true;
  }
  // Check the decimal syntax ourselves; from_chars would accept inf and nan.
  std::size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mant = i;
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t ed = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != n) return false;
  // from_chars takes no leading '+'.
  const bool neg = mant > 0 && s[0] == '-';
  double v = 0.0;
  auto r = std::from_chars(s.data() + mant, s.data() + n, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone here; strtod tells overflow from underflow.
    // Overflow saturates at the largest double, underflow gives zero.
    const std::string copy(s.substr(mant));
    v = std::fabs(std::strtod(copy.c_str(), nullptr)) > 1.0 ? std::numeric_limits<double>::max()
                                                            : 0.0;
  } else if (r.ec != std::errc() || r.ptr != s.data() + n) {
    return false;
  }
  out = neg ? -v : v;
  return true;
}

bool ParseInt32Trim(std::string_view s, std::int32_t& out) { return ParseInt32(Trim(s), out); }
bool ParseRealTrim(std::string_view s, double& out) { return ParseReal(Trim(s), out); }

std::string FormatReal(double x, int digits) {
  char buf[64];
  const int len = std::snprintf(buf, sizeof buf, "%.*g", digits, x);
  if (len <= 0) return std::string();
  if (static_cast<std::size_t>(len) < sizeof buf)
    return std::string(buf, static_cast<std::size_t>(len));
  // Many digits asked for: snprintf told the full length, so write again
  // into a string of that size (its terminating zero included).
  std::string out(static_cast<std::size_t>(len), '\0');
  std::snprintf(&out[0], out.size() + 1, "%.*g", digits, x);
  return out;
}

namespace {
std::uint32_t g_RandSeed = 0;
}

std::int32_t Random(std::int32_t n) {
  // Linear congruential generator; the high bits scale into 0..n-1.
  g_RandSeed = g_RandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<std::int32_t>(
      (static_cast<std::uint64_t>(g_RandSeed) * static_cast<std::uint64_t>(n)) >> 32);
}

void SetRandSeed(std::uint32_t seed) { g_RandSeed = seed; }
std::uint32_t GetRandSeed() { return g_RandSeed; }
void Randomize() {
  g_RandSeed =
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

}  // namespace ixo
