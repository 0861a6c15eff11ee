// Fields and lexing of the structure formats' text: column fields, lenient
// and in-place number reading of column and free-format words, and the line
// helpers (blank lines, the SD record separator, the lines of a text file).
// Not installed.
#pragma once

#include <cstdint>
#include <string_view>

#include "Ixo_system.h"
#include "Ixo_textfile.h"

namespace ixo {
namespace ctabio {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Columns From..To (1-based, inclusive) of a line; shorter or empty where the
// line ends first.
inline std::string_view Field(std::string_view Line, std::size_t From, std::size_t To) {
  if (From > Line.size()) return {};
  const std::size_t len = To >= Line.size() ? Line.size() - (From - 1) : To - From + 1;
  return Line.substr(From - 1, len);
}

inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Lenient integer of a column field: leading blanks skipped, an optional sign
// and the digits that follow; reading stops at the first other character.
// A blank or empty field gives 0. The value saturates far beyond any count
// the formats use, so that a range check afterwards sees the true magnitude.
std::int64_t LenientInt(std::string_view s);
// Lenient real of a column field: the longest leading decimal number (sign,
// digits, fraction, exponent); 0 when there is none.
double LenientReal(std::string_view s);

// In-place scanners for the plain words that make up nearly every atom and
// bond line. Each takes the word at p (blanks already skipped) and returns
// the end of it, or nullptr when the word has any other form; the caller
// then takes the general way, which gives the same value for every word the
// scanners accept.
inline const char* SkipBlanks(const char* p, const char* End) {
  while (p != End && IsBlank(*p)) ++p;
  return p;
}
inline bool IsDigitChar(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// [sign] digits [. digits] with 1 to 15 digits, ending at a blank or the end
// of the line. The value is the exact integer of the digits divided by an
// exact power of ten, so correctly rounded, as ScanPlainDecimal gives it.
inline const char* ScanDecimalWord(const char* p, const char* End, double& v) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool neg = p != End && *p == '-';
  if (p != End && (*p == '-' || *p == '+')) ++p;
  std::uint64_t m = 0;  // may wrap for a long word, which is refused below
  const char* whole = p;
  while (p != End && IsDigitChar(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
  auto digits = p - whole;
  std::ptrdiff_t frac = 0;
  if (p != End && *p == '.') {
    const char* f = ++p;
    while (p != End && IsDigitChar(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
    frac = p - f;
    digits += frac;
  }
  if (digits == 0 || digits > 15 || (p != End && !IsBlank(*p))) return nullptr;
  const double r = static_cast<double>(m) / kPow10[frac];
  v = neg ? -r : r;
  return p;
}

// [sign] 1 to 9 digits, ending at a blank or the end of the line.
inline const char* ScanIntWord(const char* p, const char* End, std::int32_t& v) {
  const bool neg = p != End && *p == '-';
  if (p != End && (*p == '-' || *p == '+')) ++p;
  const char* first = p;
  std::int32_t r = 0;
  while (p != End && IsDigitChar(*p) && p - first < 9) r = r * 10 + (*p++ - '0');
  if (p == first || (p != End && !IsBlank(*p))) return nullptr;
  v = neg ? -r : r;
  return p;
}

// Atom and bond lines in the published column layout are taken by their
// columns where that gives exactly what reading word by word gives: each
// field right-aligned, with a blank before it. The fields are worked out
// without branching on how many digits they hold, which varies from line to
// line and would defeat branch prediction.

// The value of a digit; 10 or more for any other character.
inline unsigned DigitValue(char c) { return static_cast<unsigned char>(c - '0'); }

// A field of three columns: a blank, then a blank, a minus sign or a digit,
// then a digit.
inline bool ColumnInt3(const char* f, std::int32_t& v) {
  const unsigned d1 = DigitValue(f[1]), d2 = DigitValue(f[2]);
  const bool minus = f[1] == '-';
  if ((f[0] != ' ') | (d2 >= 10) | ((d1 >= 10) & !minus & (f[1] != ' '))) return false;
  const auto u = static_cast<std::int32_t>(d2 + static_cast<unsigned>(d1 < 10) * 10 * d1);
  const std::int32_t m = minus;  // negated as (u ^ -1) + 1
  v = (u ^ -m) + m;
  return true;
}

// The five columns before the point of a coordinate: a blank, blanks, an
// optional minus sign and at least one digit, up to the last column.
inline bool ColumnWhole5(const char* f, std::uint64_t& Value, bool& Negative) {
  const unsigned d1 = DigitValue(f[1]), d2 = DigitValue(f[2]), d3 = DigitValue(f[3]),
                 d4 = DigitValue(f[4]);
  if (f[0] != ' ' || d4 >= 10) return false;
  // The digits that run left from the last column.
  const unsigned r3 = d3 < 10, r2 = r3 & (d2 < 10), r1 = r2 & (d1 < 10);
  Value = d4 + r3 * 10 * d3 + r2 * 100 * d2 + r1 * 1000 * d1;
  // Before the run (columns 1 to lead) all blanks, but for a minus sign
  // right before it; with lead 0 the run starts after the first blank.
  const unsigned lead = 3 - r3 - r2 - r1;
  Negative = f[lead] == '-';
  const auto byte = [f](int k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(f[k]));
  };
  const std::uint32_t columns = byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24;
  static constexpr std::uint32_t kLeadMask[4] = {0, 0xFF, 0xFFFF, 0xFFFFFF};
  std::uint32_t want = 0x20202020u & kLeadMask[lead];
  want ^= static_cast<std::uint32_t>(Negative) * ((0x20u ^ 0x2Du) << (8 * ((lead - 1) & 3)));
  return (columns & kLeadMask[lead]) == want;
}

// A coordinate written with four decimals in ten columns ("%10.4f"): the
// digits before the point as a field of five columns, then the point and
// four digits. The value is that of ScanDecimalWord: all digits as one
// integer divided by 10^4.
inline bool ColumnCoordinate(const char* f, double& v) {
  const unsigned f6 = DigitValue(f[6]), f7 = DigitValue(f[7]), f8 = DigitValue(f[8]),
                 f9 = DigitValue(f[9]);
  if (f[5] != '.' || ((f6 >= 10) | (f7 >= 10) | (f8 >= 10) | (f9 >= 10))) return false;
  std::uint64_t whole = 0;
  bool neg = false;
  if (!ColumnWhole5(f, whole, neg)) return false;
  const std::uint64_t frac = ((f6 * 10 + f7) * 100 + f8 * 10 + f9);
  static constexpr double kSign[2] = {1.0, -1.0};  // exact, and gives -0.0 for "-0.0000"
  v = static_cast<double>(whole * 10000 + frac) / 1e4 * kSign[neg];
  return true;
}

// Splits free-format words off a line, as the free-format reads of a text
// file would, but without crossing the line end.
class TWordReader {
 public:
  explicit TWordReader(std::string_view Line) : FLine(Line) {}
  // Next word; empty at the end of the line.
  std::string_view Next() {
    const std::size_t n = FLine.size();
    while (FPos < n && IsBlank(FLine[FPos])) ++FPos;
    const std::size_t start = FPos;
    while (FPos < n && !IsBlank(FLine[FPos])) ++FPos;
    return FLine.substr(start, FPos - start);
  }
  // The next word as a number, read in place for the plain numbers of the
  // blocks (ScanDecimalWord, ScanIntWord); false when the word is no number. Word receives the
  // word; an empty word (the end of the line) gives 0.
  bool NextReal(double& v, std::string_view& Word);
  bool NextInt(std::int32_t& v, std::string_view& Word);
  // The next Count characters of the line, not skipping anything.
  std::string_view Chars(std::size_t Count) {
    const std::size_t start = FPos < FLine.size() ? FPos : FLine.size();
    const std::string_view r = FLine.substr(start, Count);
    FPos = start + r.size();
    return r;
  }

 private:
  std::string_view FLine;
  std::size_t FPos = 0;
};

// Whole-word number conversions of a free-format read; false when the word
// is no number. An empty word (end of the line) gives 0 and true.
inline bool WordToReal(std::string_view w, double& v) {
  if (w.empty()) {
    v = 0.0;
    return true;
  }
  return ParseReal(w, v);
}

inline bool WordToInt(std::string_view w, std::int32_t& v) {
  if (w.empty()) {
    v = 0;
    return true;
  }
  return ParseInt32(w, v);
}

inline bool TWordReader::NextReal(double& v, std::string_view& Word) {
  const char* line = FLine.data();
  const char* end = line + FLine.size();
  const char* start = SkipBlanks(line + FPos, end);
  if (const char* e = ScanDecimalWord(start, end, v)) {
    Word = std::string_view(start, static_cast<std::size_t>(e - start));
    FPos = static_cast<std::size_t>(e - line);
    return true;
  }
  Word = Next();
  return WordToReal(Word, v);
}

inline bool TWordReader::NextInt(std::int32_t& v, std::string_view& Word) {
  const char* line = FLine.data();
  const char* end = line + FLine.size();
  const char* start = SkipBlanks(line + FPos, end);
  if (const char* e = ScanIntWord(start, end, v)) {
    Word = std::string_view(start, static_cast<std::size_t>(e - start));
    FPos = static_cast<std::size_t>(e - line);
    return true;
  }
  Word = Next();
  return WordToInt(Word, v);
}

// True when the line is the SD record separator ("$$$$", trailing blanks
// allowed).
inline bool IsSeparator(std::string_view Line) {
  if (Line.size() < 4 || Line[0] != '$' || Line.substr(0, 4) != "$$$$") return false;
  for (std::size_t i = 4; i < Line.size(); ++i)
    if (!IsBlank(Line[i])) return false;
  return true;
}

// True for a line of blanks only (or an empty one).
inline bool IsBlankLine(std::string_view Line) {
  // Block lines end in a digit: one test settles them.
  if (!Line.empty() && !IsBlank(Line.back())) return false;
  for (const char c : Line)
    if (!IsBlank(c)) return false;
  return true;
}

// Lines of a text file, taken as views into its buffer; the line source of
// the file variants of the MDL readers.
class TFileLines {
 public:
  explicit TFileLines(TTextFile& F) : FFile(F) {}
  // The next line; false when the file is exhausted.
  bool Next(std::string_view& Line) { return FFile.ReadLine(Line); }
  TTextMark Mark() { return FFile.Mark(); }
  void Restore(const TTextMark& M) { FFile.Restore(M); }

 private:
  TTextFile& FFile;
};

}  // namespace ctabio

}  // namespace ixo
