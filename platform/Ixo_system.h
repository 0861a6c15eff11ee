// Runtime services every unit of the library relies on: the 1-based fixed
// array, the exception types of the file, stream and conversion layers,
// rounding and saturating real-to-integer conversions, strict number parsing
// and the pseudo-random generator.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ixo {

// array [Lo..Hi] of T: indexed exactly by its declared bounds. Elements are
// value-initialised, so an array of records with default member initialisers
// starts out cleared. Bounds are checked by assert() in debug builds; callers
// that take an index from outside check it themselves.
template <typename T, int Lo, int Hi>
struct TFixedArray {
  static_assert(Hi >= Lo, "empty array");
  static constexpr int Low = Lo;
  static constexpr int High = Hi;
  static constexpr int Count = Hi - Lo + 1;

  T Items[Count]{};

  constexpr T& operator[](int i) {
    assert(i >= Lo && i <= Hi);
    return Items[i - Lo];
  }
  constexpr const T& operator[](int i) const {
    assert(i >= Lo && i <= Hi);
    return Items[i - Lo];
  }
  static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }
  constexpr T* begin() { return Items; }
  constexpr T* end() { return Items + Count; }
  constexpr const T* begin() const { return Items; }
  constexpr const T* end() const { return Items + Count; }
  void Fill(const T& v) {
    for (T& x : Items) x = v;
  }
  friend bool operator==(const TFixedArray& a, const TFixedArray& b) {
    for (int i = 0; i < Count; ++i)
      if (!(a.Items[i] == b.Items[i])) return false;
    return true;
  }
  friend bool operator!=(const TFixedArray& a, const TFixedArray& b) { return !(a == b); }
};

// The usual set operators for an unscoped enumeration of bits (a set type
// such as a font's style); AllBits masks the complement.
#define IXO_SET_OPERATORS(T, AllBits)                                                          \
  constexpr T operator|(T a, T b) {                                                            \
    return static_cast<T>(static_cast<unsigned>(a) | static_cast<unsigned>(b));                \
  }                                                                                            \
  constexpr T operator&(T a, T b) {                                                            \
    return static_cast<T>(static_cast<unsigned>(a) & static_cast<unsigned>(b));                \
  }                                                                                            \
  constexpr T operator~(T a) { return static_cast<T>(~static_cast<unsigned>(a) & (AllBits)); } \
  inline T& operator|=(T& a, T b) { return a = a | b; }                                        \
  inline T& operator&=(T& a, T b) { return a = a & b; }

// Base of every error the platform layers throw.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Text-file and stream input/output failures (a word where a number belongs,
// a file that cannot be opened, a read past the end of a stream).
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};
// A conversion the object model cannot make (TPersistent::Assign).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Rounds to the nearest integer, halves to even (the default rounding mode).
double RoundHalfEven(double x);

// Real to integer conversions used everywhere a real becomes an integer:
// they saturate at the integer's range and give 0 for NaN.
std::int32_t SatTrunc32(double x);  // toward zero
std::int32_t SatRound32(double x);  // nearest, halves to even
std::int64_t SatTrunc64(double x);
std::int64_t SatRound64(double x);

// Strict number parsing of a whole field (no blanks inside, none around).
// Integers: optional sign and decimal digits; false on anything else or on
// overflow, and `out` is then left as it was. Reals: optional sign, digits,
// optional fraction, optional exponent ("1", "-1.5", ".5", "2.", "1e-3");
// never "inf", "nan" or hexadecimal.
bool ParseInt32(std::string_view s, std::int32_t& out);
// The fast path of ParseReal, for readers that parse numbers in place: reads
// a plain decimal ([sign] digits [. digits], 1 to 15 digits, no exponent) at
// the start of [First, Last) and returns the end of it, or nullptr when the
// text does not start with one or it has more digits. The value is correctly
// rounded (an exact integer divided by an exact power of ten).
inline const char* ScanPlainDecimal(const char* First, const char* Last, double& Value) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = First;
  const bool neg = p != Last && *p == '-';
  if (p != Last && (*p == '-' || *p == '+')) ++p;
  std::uint64_t m = 0;
  int digits = 0, frac = -1;
  for (; p != Last; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return nullptr;
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      if (frac >= 0) ++frac;
    } else if (c == '.' && frac < 0) {
      frac = 0;
    } else {
      break;
    }
  }
  if (digits == 0) return nullptr;
  const double r = static_cast<double>(m) / kPow10[frac < 0 ? 0 : frac];
  Value = neg ? -r : r;
  return p;
}
bool ParseInt64(std::string_view s, std::int64_t& out);
bool ParseReal(std::string_view s, double& out);
// The same after removing leading and trailing blanks and tabs; an empty
// field is not a number.
bool ParseInt32Trim(std::string_view s, std::int32_t& out);
bool ParseRealTrim(std::string_view s, double& out);

// Shortest text of a real that reads back to the same value with `digits`
// significant digits ("%.*g").
std::string FormatReal(double x, int digits);

// Pseudo-random numbers: Random(n) gives 0 <= r < n (0 when n <= 0). A fixed
// seed makes the sequence repeatable.
std::int32_t Random(std::int32_t n);
void SetRandSeed(std::uint32_t seed);
std::uint32_t GetRandSeed();
void Randomize();  // seed from the clock

// Case mapping of 7-bit letters; other bytes pass unchanged.
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);

}  // namespace ixo
