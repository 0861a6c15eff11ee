// Formula texts: the part scanner and the two parsers built on it.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "Ixo_math1.h"

namespace ixo {

namespace {

// The largest mass number, count or group factor a part's 8 bits hold.
constexpr std::int32_t kMaxPartValue = std::numeric_limits<std::uint8_t>::max();
// No element symbol is longer.
constexpr std::size_t kMaxSymbolLen = 3;
constexpr char kDeuterium = 'D';
constexpr std::int32_t kDeuteriumMass = 2;

enum class TCharClass { Letter, Digit, Separator, Stop, Other };
enum class TPartState { Start, Mass, AfterMass, Symbol, AfterSymbol, Count };

TCharClass ClassOf(char c) {
  if (c >= 'A' && c <= 'Z') return TCharClass::Letter;
  if (c >= '0' && c <= '9') return TCharClass::Digit;
  if (c == ' ' || c == ',' || c == '.') return TCharClass::Separator;
  if (c == '(' || c == ')') return TCharClass::Stop;
  return TCharClass::Other;
}

char UpCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// acc * 10 + digit, held at INT32_MAX instead of overflowing; a number that
// large is refused by every caller anyway.
void AddDigit(std::int32_t& acc, char digit) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t d = digit - '0';
  acc = acc > (kMax - d) / 10 ? kMax : acc * 10 + d;
}

// What the scanner read of one part, before the symbol is looked up.
struct TRawPart {
  std::int32_t Mass = 0;   // 0: none written
  std::int32_t Count = 0;  // 0: none written
  char Symbol[kMaxSymbolLen] = {};
  std::size_t SymbolLen = 0;  // letters read; beyond kMaxSymbolLen only counted
  bool HasDigits = false;

  void AddLetter(char c) {
    if (SymbolLen < kMaxSymbolLen) Symbol[SymbolLen] = c;
    ++SymbolLen;
  }
  // Nothing but separators and passed-over characters.
  bool Empty() const { return SymbolLen == 0 && !HasDigits; }
  bool IsDeuterium() const { return SymbolLen == 1 && Symbol[0] == kDeuterium; }
};

// The part scanner: reads from the 1-based position index (at least 1) up to
// the character that ends the part, and leaves index there.
TRawPart ScanRawPart(std::string_view s, std::int32_t& index) {
  TRawPart part;
  TPartState state = TPartState::Start;
  auto p = static_cast<std::size_t>(index) - 1;
  for (; p < s.size(); ++p) {
    const char c = UpCase(s[p]);
    const TCharClass cls = ClassOf(c);
    if (cls == TCharClass::Stop || cls == TCharClass::Other) {
      if (cls == TCharClass::Stop) break;
      continue;  // passed over in every state, also inside a symbol
    }
    bool ends = false;
    switch (state) {
      case TPartState::Start:
      case TPartState::Mass:
        if (cls == TCharClass::Letter) {
          part.AddLetter(c);
          state = TPartState::Symbol;
        } else if (cls == TCharClass::Digit) {
          AddDigit(part.Mass, c);
          part.HasDigits = true;
          state = TPartState::Mass;
        } else if (state == TPartState::Mass) {
          state = TPartState::AfterMass;
        }
        break;
      case TPartState::AfterMass:
        if (cls == TCharClass::Letter) {
          part.AddLetter(c);
          state = TPartState::Symbol;
        } else {
          ends = cls == TCharClass::Digit;  // a second number: no symbol for the first
        }
        break;
      case TPartState::Symbol:
      case TPartState::AfterSymbol:
        if (cls == TCharClass::Letter) {
          if (state == TPartState::Symbol)
            part.AddLetter(c);
          else
            ends = true;
        } else if (cls == TCharClass::Digit) {
          AddDigit(part.Count, c);
          part.HasDigits = true;
          state = TPartState::Count;
        } else {
          state = TPartState::AfterSymbol;
        }
        break;
      case TPartState::Count:
        if (cls == TCharClass::Digit)
          AddDigit(part.Count, c);
        else
          ends = true;
        break;
    }
    if (ends) break;
  }
  index = static_cast<std::int32_t>(p) + 1;
  return part;
}

// Atomic number of the scanned symbol, compared without regard to case; 0
// when there is none. Every element symbol is a capital followed by small
// letters, so the symbol in that form is looked up directly.
std::int32_t ElementOf(const TRawPart& part) {
  if (part.SymbolLen == 0 || part.SymbolLen > kMaxSymbolLen) return 0;
  if (part.IsDeuterium()) return 1;
  char symb[kMaxSymbolLen];
  for (std::size_t k = 0; k < part.SymbolLen; ++k)
    symb[k] = k == 0 ? part.Symbol[k] : static_cast<char>(part.Symbol[k] - 'A' + 'a');
  return AtomicNumber(std::string_view(symb, part.SymbolLen));
}

// Atomic number, mass number and count of a scanned part; false for an
// unknown symbol (AtNr is then 0 and the other two are not touched).
bool ResolvePart(const TRawPart& part, std::int32_t& AtNr, std::int32_t& AtWt,
                 std::int32_t& AtNum) {
  AtNr = ElementOf(part);
  if (AtNr == 0) return false;
  if (part.Mass != 0)
    AtWt = part.Mass;
  else
    AtWt = part.IsDeuterium() ? kDeuteriumMass : IntAtWeight(AtNr);
  AtNum = part.Count != 0 ? part.Count : 1;
  return true;
}

// One step of the parsers: a part that may be stored, nothing but characters
// that are passed over (up to a parenthesis or the end), or a reason to stop.
enum class TStep { Part, Skipped, Stop };

struct TPartValues {
  std::int32_t AtNr = 0;
  std::int32_t AtWt = 0;
  std::int32_t Count = 0;
};

TStep ReadPart(std::string_view s, std::int32_t& pos, TPartValues& v) {
  const TRawPart raw = ScanRawPart(s, pos);
  if (raw.Empty()) return TStep::Skipped;
  if (!ResolvePart(raw, v.AtNr, v.AtWt, v.Count)) return TStep::Stop;
  // A written number above 255 would lose its high bits; a default mass
  // number above 255 (Fm, Md, Lr) is kept in 8 bits like every stored value.
  if (raw.Mass > kMaxPartValue || raw.Count > kMaxPartValue) return TStep::Stop;
  return TStep::Part;
}

std::int32_t TextEnd(std::string_view s) { return static_cast<std::int32_t>(s.size()) + 1; }

}  // namespace

bool TMolForm::ScanNextFormPart(const std::string& Instring, std::int32_t& index,
                                std::int32_t& AtNr, std::int32_t& AtWt, std::int32_t& AtNum) {
  if (index < 1) return false;
  return ResolvePart(ScanRawPart(Instring, index), AtNr, AtWt, AtNum);
}

bool TMolForm::AppendPart(std::int32_t AtNr, std::int32_t AtWt, std::int32_t Count) {
  if (FBFLeng >= MaxFormulaParts) return false;
  ++FBFLeng;
  FAtNum[FBFLeng] = static_cast<std::uint8_t>(AtNr);
  FAtWgt[FBFLeng] = static_cast<std::uint8_t>(AtWt);
  FAtCnt[FBFLeng] = static_cast<std::uint8_t>(Count);
  return true;
}

bool TMolForm::ParseWithGroups(const std::string& Text) {
  FBFLeng = 0;
  std::int32_t factor = 1;
  bool inGroup = false;
  std::int32_t pos = 1;
  while (pos < TextEnd(Text)) {
    const char c = Text[static_cast<std::size_t>(pos) - 1];
    if (c == '(') {
      // Groups do not nest: a second "(" before the ")" would take the inner
      // group's factor for the whole of the outer one.
      if (inGroup) return false;
      const std::size_t close = Text.find(')', static_cast<std::size_t>(pos));
      if (close == std::string::npos) return false;
      const auto afterClose = static_cast<std::int32_t>(close) + 2;
      std::int32_t digitsEnd = afterClose;
      factor = ScanDecimal(Text, digitsEnd);
      if (digitsEnd == afterClose) factor = 1;  // "(O H)" stands for one group
      if (factor > kMaxPartValue) return false;
      inGroup = true;
      ++pos;
    } else if (c == ')') {
      if (!inGroup) return false;
      inGroup = false;
      factor = 1;
      ++pos;
      ScanDecimal(Text, pos);  // the factor, already taken at the "("
    } else {
      TPartValues v;
      switch (ReadPart(Text, pos, v)) {
        case TStep::Skipped:
          break;
        case TStep::Stop:
          return false;
        case TStep::Part:
          if (v.Count * factor > kMaxPartValue) return false;
          if (!AppendPart(v.AtNr, v.AtWt, v.Count * factor)) return false;
          break;
      }
    }
  }
  return true;
}

bool TMolForm::ParseWithoutGroups(const std::string& Text) {
  FBFLeng = 0;
  std::int32_t pos = 1;
  for (;;) {
    TPartValues v;
    switch (ReadPart(Text, pos, v)) {
      case TStep::Skipped:
        return pos >= TextEnd(Text);  // anything else stopped at a parenthesis
      case TStep::Stop:
        return false;
      case TStep::Part:
        if (!AppendPart(v.AtNr, v.AtWt, v.Count)) return false;
        break;
    }
  }
}

bool TMolForm::ScanMolFormula(const std::string& mform) {
  const bool whole = ParseWithGroups(mform);
  ShowIt();
  return whole;
}

bool TMolForm::ReadFromString(const std::string& Instring) {
  const bool whole = ParseWithoutGroups(Instring);
  ShowIt();
  return whole;
}

}  // namespace ixo
