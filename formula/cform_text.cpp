// Formula texts in standard notation and search bounds, read into formula
// records, and the one-word printer both read back. One scanner of numbers
// and element references serves both grammars, so a symbol, an isotope or a
// count means the same in a formula as in bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "Ixo_formulatext.h"

namespace ixo {

namespace {

constexpr std::int32_t kMaxNumber = 255;  // what a part's 8-bit fields hold

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The default mass number of an element as a part holds it: its low 8 bits.
std::uint8_t DefaultMass(std::int32_t Z) { return static_cast<std::uint8_t>(IntAtWeight(Z)); }

// A position in the text and the first fault met; every scan stops at the
// first fault, so Error holds where reading went wrong.
class TTextScanner {
 public:
  explicit TTextScanner(std::string_view Text, TFormulaTextError& Error)
      : FText(Text), FError(Error) {
    FError = TFormulaTextError();
  }

  bool AtEnd() const { return FAt >= FText.size(); }
  char Peek(std::size_t Ahead = 0) const {
    return FAt + Ahead < FText.size() ? FText[FAt + Ahead] : '\0';
  }
  std::size_t At() const { return FAt; }
  void Skip() { ++FAt; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(FText[FAt])) ++FAt;
  }

  // Records a fault at the 0-based offset From, Len characters long.
  bool Fail(TFormulaFault Fault, std::size_t From, std::size_t Len) {
    FError.Fault = Fault;
    FError.Pos = static_cast<std::int32_t>(From + 1);
    FError.Len = static_cast<std::int32_t>(Len);
    return false;
  }

  // A decimal number of 0 to 255 at the current position, which holds a
  // digit. Long numbers are read to their end but never accumulated past the
  // limit, so no digit string overflows.
  bool Number(std::int32_t& Value) {
    const std::size_t from = FAt;
    Value = 0;
    while (!AtEnd() && IsDigit(FText[FAt])) {
      if (Value <= kMaxNumber) Value = Value * 10 + (FText[FAt] - '0');
      ++FAt;
    }
    if (Value > kMaxNumber) return Fail(ffNumberTooLarge, from, FAt - from);
    return true;
  }

  // An element reference: a symbol, "D", or an isotope "[13C]". Z and Mass
  // are its atomic number and mass number.
  bool Element(std::int32_t& Z, std::uint8_t& Mass) {
    if (Peek() == '[') {
      Skip();
      if (!IsDigit(Peek())) return Fail(ffMassExpected, FAt, AtEnd() ? 0 : 1);
      std::int32_t mass = 0;
      if (!Number(mass) || !Symbol(Z, nullptr)) return false;
      if (Peek() != ']') return Fail(ffBracketExpected, FAt, AtEnd() ? 0 : 1);
      Skip();
      Mass = static_cast<std::uint8_t>(mass);
      return true;
    }
    bool deuterium = false;
    if (!Symbol(Z, &deuterium)) return false;
    Mass = deuterium ? 2 : DefaultMass(Z);
    return true;
  }

  // A count after an element or group: Value, or 1 when no digit follows.
  bool Count(std::int32_t& Value) {
    Value = 1;
    return !IsDigit(Peek()) || Number(Value);
  }

 private:
  // A capital letter and the small letters after it, named in the element
  // table. Where Deuterium is given, "D" reads as hydrogen and sets it; in
  // an isotope's brackets the mass number is written and "D" names nothing.
  bool Symbol(std::int32_t& Z, bool* Deuterium) {
    const std::size_t from = FAt;
    if (!IsUpper(Peek())) return Fail(ffSymbolExpected, FAt, AtEnd() ? 0 : 1);
    Skip();
    while (IsLower(Peek())) Skip();
    const std::string_view symbol = FText.substr(from, FAt - from);
    if (Deuterium != nullptr) *Deuterium = symbol == "D";
    Z = (Deuterium != nullptr && *Deuterium) ? 1 : AtomicNumber(symbol);
    if (Z < 1) return Fail(ffUnknownElement, from, FAt - from);
    return true;
  }

  std::string_view FText;
  TFormulaTextError& FError;
  std::size_t FAt = 0;
};

// The atoms of one level of groups, summed per (element, mass number) in the
// order they first appear.
struct TGroupAtoms {
  std::int32_t N = 0;
  TFixedArray<std::uint8_t, 1, MaxFormulaParts> Z{};
  TFixedArray<std::uint8_t, 1, MaxFormulaParts> Mass{};
  TFixedArray<std::int32_t, 1, MaxFormulaParts> Count{};
  char Close = '\0';     // the bracket that closes the group
  std::size_t Open = 0;  // where it opened
};

// Adds Count atoms to a level; a fault (at From, Len) when a kind would hold
// more than a part does or a new kind finds no room.
bool AddAtoms(TGroupAtoms& Level, std::int32_t Z, std::uint8_t Mass, std::int32_t Count,
              TTextScanner& Scan, std::size_t From, std::size_t Len) {
  for (std::int32_t k = 1; k <= Level.N; ++k) {
    if (Level.Z[k] != Z || Level.Mass[k] != Mass) continue;
    Level.Count[k] += Count;
    if (Level.Count[k] > kMaxNumber) return Scan.Fail(ffTooManyAtoms, From, Len);
    return true;
  }
  if (Count > kMaxNumber) return Scan.Fail(ffTooManyAtoms, From, Len);
  if (Level.N == MaxFormulaParts) return Scan.Fail(ffTooManyParts, From, Len);
  ++Level.N;
  Level.Z[Level.N] = static_cast<std::uint8_t>(Z);
  Level.Mass[Level.N] = Mass;
  Level.Count[Level.N] = Count;
  return true;
}

bool Refuse(TFormulaRec& Rec) {
  Rec = TFormulaRec();
  return false;
}

std::string Quote(std::string_view s) {
  std::string q = "\"";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
      q += c;
    } else {
      static const char kHex[] = "0123456789abcdef";
      q += "\\x";
      q += kHex[u >> 4];
      q += kHex[u & 15];
    }
  }
  return q + "\"";
}

}  // namespace

bool ParseFormula(std::string_view Text, TFormulaRec& Rec, TFormulaTextError& Error) {
  TTextScanner scan(Text, Error);
  // Level 0 is the formula itself; level d the d-th open group.
  TFixedArray<TGroupAtoms, 0, MaxFormulaGroupDepth> levels;
  std::int32_t depth = 0;
  levels[0] = TGroupAtoms();
  while (!scan.AtEnd()) {
    const std::size_t at = scan.At();
    const char c = scan.Peek();
    if (c == '(' || (c == '[' && !IsDigit(scan.Peek(1)))) {
      if (depth == MaxFormulaGroupDepth) return scan.Fail(ffGroupsTooDeep, at, 1) || Refuse(Rec);
      ++depth;
      levels[depth] = TGroupAtoms();
      levels[depth].Close = c == '(' ? ')' : ']';
      levels[depth].Open = at;
      scan.Skip();
      continue;
    }
    if (c == ')' || c == ']') {
      if (depth == 0 || c != levels[depth].Close)
        return scan.Fail(ffGroupNotOpened, at, 1) || Refuse(Rec);
      const TGroupAtoms& group = levels[depth];
      if (group.N == 0) return scan.Fail(ffSymbolExpected, at, 1) || Refuse(Rec);
      scan.Skip();
      const std::size_t factorAt = scan.At();
      std::int32_t factor = 1;
      if (!scan.Count(factor)) return Refuse(Rec);
      if (factor == 0) return scan.Fail(ffCountZero, factorAt, scan.At() - factorAt) || Refuse(Rec);
      // A fault of the sum points at the factor, or at the bracket without one.
      const std::size_t from = scan.At() > factorAt ? factorAt : at;
      const std::size_t len = scan.At() > factorAt ? scan.At() - factorAt : 1;
      for (std::int32_t k = 1; k <= group.N; ++k)
        if (!AddAtoms(levels[depth - 1], group.Z[k], group.Mass[k], group.Count[k] * factor, scan,
                      from, len))
          return Refuse(Rec);
      --depth;
      continue;
    }
    std::int32_t z = 0;
    std::uint8_t mass = 0;
    if (!scan.Element(z, mass)) return Refuse(Rec);
    const std::size_t countAt = scan.At();
    std::int32_t count = 1;
    if (!scan.Count(count)) return Refuse(Rec);
    if (count == 0) return scan.Fail(ffCountZero, countAt, scan.At() - countAt) || Refuse(Rec);
    if (!AddAtoms(levels[depth], z, mass, count, scan, at, scan.At() - at)) return Refuse(Rec);
  }
  if (depth > 0) return scan.Fail(ffGroupNotClosed, levels[depth].Open, 1) || Refuse(Rec);
  Rec = TFormulaRec();
  const TGroupAtoms& all = levels[0];
  Rec.FLeng = all.N;
  for (std::int32_t k = 1; k <= all.N; ++k) {
    Rec.AtNum[k] = all.Z[k];
    Rec.AtWgt[k] = all.Mass[k];
    Rec.AtCnt[k] = static_cast<std::uint8_t>(all.Count[k]);
  }
  return true;
}

bool ParseFormulaBounds(std::string_view Text, TFormulaRec& Low, TFormulaRec& High,
                        TFormulaTextError& Error) {
  Low = TFormulaRec();
  High = TFormulaRec();
  auto refuse = [&] {
    Low = TFormulaRec();
    High = TFormulaRec();
    return false;
  };
  TTextScanner scan(Text, Error);
  std::int32_t n = 0;
  scan.SkipBlanks();
  while (!scan.AtEnd()) {
    const std::size_t at = scan.At();
    std::int32_t z = 0;
    std::uint8_t mass = 0;
    if (!scan.Element(z, mass)) return refuse();
    const std::size_t elementLen = scan.At() - at;
    scan.SkipBlanks();
    const std::size_t rangeAt = scan.At();
    std::int32_t lo = 1, hi = 1;
    if (IsDigit(scan.Peek())) {
      if (!scan.Number(lo)) return refuse();
      hi = lo;
      scan.SkipBlanks();
      if (scan.Peek() == '-') {
        scan.Skip();
        scan.SkipBlanks();
        if (!IsDigit(scan.Peek()))
          return scan.Fail(ffCountExpected, scan.At(), scan.AtEnd() ? 0 : 1) || refuse();
        if (!scan.Number(hi)) return refuse();
      }
      if (lo > hi) return scan.Fail(ffRangeBackwards, rangeAt, scan.At() - rangeAt) || refuse();
    }
    if (n == MaxFormulaParts) return scan.Fail(ffTooManyParts, at, elementLen) || refuse();
    ++n;
    Low.AtNum[n] = High.AtNum[n] = static_cast<std::uint8_t>(z);
    Low.AtWgt[n] = High.AtWgt[n] = mass;
    Low.AtCnt[n] = static_cast<std::uint8_t>(lo);
    High.AtCnt[n] = static_cast<std::uint8_t>(hi);
    scan.SkipBlanks();
  }
  if (n == 0) return scan.Fail(ffNoElements, scan.At(), 0) || refuse();
  Low.FLeng = High.FLeng = n;
  return true;
}

std::string FormulaText(const TFormulaRec& Rec) {
  std::string s;
  const std::int32_t n =
      Rec.FLeng < 0 ? 0 : (Rec.FLeng > MaxFormulaParts ? MaxFormulaParts : Rec.FLeng);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t z = Rec.AtNum[i];
    const std::int32_t count = Rec.AtCnt[i];
    if (z < 1 || z > MaxAtomicNumber || count == 0) continue;
    const std::int32_t mass = Rec.AtWgt[i];
    if (z == 1 && mass == 2)
      s += 'D';
    else if (mass != DefaultMass(z))
      s += '[' + std::to_string(mass) + CElemSymb(z) + ']';
    else
      s += CElemSymb(z);
    if (count > 1) s += std::to_string(count);
  }
  return s;
}

std::string FormulaText(const TMolForm& Form) {
  TFormulaRec rec;
  rec.FLeng = Form.GetNumAtoms();
  for (std::int32_t i = 1; i <= rec.FLeng; ++i) {
    rec.AtNum[i] = static_cast<std::uint8_t>(Form.GetAtNum(i));
    rec.AtWgt[i] = static_cast<std::uint8_t>(Form.GetAtWgt(i));
    rec.AtCnt[i] = static_cast<std::uint8_t>(Form.GetAtCnt(i));
  }
  return FormulaText(rec);
}

std::string FormulaErrorText(std::string_view Text, const TFormulaTextError& Error) {
  const bool inside = Error.Pos >= 1 && static_cast<std::size_t>(Error.Pos) <= Text.size();
  const std::size_t from = inside ? static_cast<std::size_t>(Error.Pos - 1) : Text.size();
  const std::size_t len = Error.Len > 0 ? static_cast<std::size_t>(Error.Len) : 0;
  const std::string found = Quote(Text.substr(from, len));
  const std::string where =
      inside ? "at character " + std::to_string(Error.Pos) : std::string("at the end");
  switch (Error.Fault) {
    case ffNone:
      return {};
    case ffSymbolExpected:
      if (!inside) return "an element symbol belongs " + where;
      if (IsLower(Text[from]))
        return found + " " + where + ": element symbols begin with a capital letter";
      return "an element symbol belongs " + where + ", not " + found;
    case ffUnknownElement:
      return "unknown element " + found + " " + where;
    case ffMassExpected:
      return "a mass number belongs after \"[\" " + where;
    case ffBracketExpected:
      return "\"]\" belongs after the isotope's symbol " + where;
    case ffNumberTooLarge:
      return found + " " + where + " is above " + std::to_string(kMaxNumber);
    case ffCountZero:
      return "a count of 0 " + where + " (counts go from 1 to " + std::to_string(kMaxNumber) + ")";
    case ffTooManyAtoms:
      return "more than " + std::to_string(kMaxNumber) + " atoms of one kind " + where;
    case ffTooManyParts:
      return "more than " + std::to_string(MaxFormulaParts) + " elements " + where;
    case ffGroupNotClosed:
      return found + " " + where + " is never closed";
    case ffGroupNotOpened:
      return found + " " + where + " closes no group";
    case ffGroupsTooDeep:
      return "groups nest more than " + std::to_string(MaxFormulaGroupDepth) + " deep " + where;
    case ffCountExpected:
      return "a count belongs after \"-\" " + where;
    case ffRangeBackwards:
      return "the range " + found + " " + where + " runs backwards";
    case ffNoElements:
      return "no elements";
  }
  return "unreadable " + where;
}

}  // namespace ixo
