// Formula texts: both parsers take any bytes without crashing, keep at most
// MaxFormulaParts parts, and whatever they read prints with mass numbers to a
// text that both read back whole, giving the same parts (those with a count).
// The standard-notation and bounds parsers likewise: a text either reads or
// names a position inside it, and what they read prints as one word that
// reads back to the same parts through both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "Ixo_formulatext.h"
#include "Ixo_math1.h"

namespace {

using ixo::TMolForm;

// The parts with a count, as (atomic number, mass number, count) triples.
std::string Counted(const TMolForm& f) {
  std::string s;
  for (std::int32_t i = 1; i <= f.GetNumAtoms(); ++i) {
    if (f.GetAtCnt(i) == 0) continue;
    s += std::to_string(f.GetAtNum(i)) + "/" + std::to_string(f.GetAtWgt(i)) + "/" +
         std::to_string(f.GetAtCnt(i)) + " ";
  }
  return s;
}

void CheckReadsBack(const TMolForm& f) {
  if (f.GetNumAtoms() < 0 || f.GetNumAtoms() > ixo::MaxFormulaParts) std::abort();
  const std::string text = f.AsString(1);
  TMolForm grouped, plain;
  if (!grouped.ScanMolFormula(text) || Counted(grouped) != Counted(f)) std::abort();
  if (!plain.ReadFromString(text) || Counted(plain) != Counted(f)) std::abort();
}

std::string CountedRec(const ixo::TFormulaRec& r) {
  std::string s;
  for (std::int32_t i = 1; i <= r.FLeng; ++i) {
    if (r.AtCnt[i] == 0) continue;
    s += std::to_string(r.AtNum[i]) + "/" + std::to_string(r.AtWgt[i]) + "/" +
         std::to_string(r.AtCnt[i]) + " ";
  }
  return s;
}

// Atoms per (atomic number, mass number) over the parts with a count.
std::map<std::pair<int, int>, int> Composition(const ixo::TFormulaRec& r) {
  std::map<std::pair<int, int>, int> atoms;
  for (std::int32_t i = 1; i <= r.FLeng; ++i)
    if (r.AtCnt[i] != 0 && r.AtNum[i] >= 1 && r.AtNum[i] <= ixo::MaxAtomicNumber)
      atoms[{r.AtNum[i], r.AtWgt[i]}] += r.AtCnt[i];
  return atoms;
}

bool ValidParts(const ixo::TFormulaRec& r) {
  if (r.FLeng < 0 || r.FLeng > ixo::MaxFormulaParts) return false;
  for (std::int32_t i = 1; i <= r.FLeng; ++i)
    if (r.AtNum[i] < 1 || r.AtNum[i] > ixo::MaxAtomicNumber) return false;
  return true;
}

// A refusal names a place in the text, leaves nothing half read, and can be
// told.
void CheckRefusal(const std::string& text, const ixo::TFormulaTextError& err,
                  const ixo::TFormulaRec& r) {
  if (err.Fault == ixo::ffNone || err.Pos < 1 ||
      static_cast<std::size_t>(err.Pos) > text.size() + 1 || err.Len < 0 ||
      static_cast<std::size_t>(err.Pos - 1 + err.Len) > text.size() || r.FLeng != 0)
    std::abort();
  if (ixo::FormulaErrorText(text, err).empty()) std::abort();
}

// A record printed as one word reads back through the formula parser to the
// same parts (the record holds each kind once) and through the bounds parser
// to those parts as exact bounds.
void CheckPrintsBack(const ixo::TFormulaRec& r) {
  const std::string word = ixo::FormulaText(r);
  ixo::TFormulaRec again, low, high;
  ixo::TFormulaTextError err;
  if (!ixo::ParseFormula(word, again, err) || CountedRec(again) != CountedRec(r)) std::abort();
  if (CountedRec(r).empty()) return;
  if (!ixo::ParseFormulaBounds(word, low, high, err) || CountedRec(low) != CountedRec(r) ||
      CountedRec(high) != CountedRec(r))
    std::abort();
}

void CheckStandardTexts(const std::string& text) {
  ixo::TFormulaRec r;
  ixo::TFormulaTextError err;
  if (ixo::ParseFormula(text, r, err)) {
    if (err.Fault != ixo::ffNone || !ValidParts(r)) std::abort();
    for (std::int32_t i = 1; i <= r.FLeng; ++i)
      if (r.AtCnt[i] == 0) std::abort();  // summed kinds of at least one atom
    CheckPrintsBack(r);
  } else {
    CheckRefusal(text, err, r);
  }
  ixo::TFormulaRec low, high;
  if (ixo::ParseFormulaBounds(text, low, high, err)) {
    if (!ValidParts(high) || low.FLeng != high.FLeng || high.FLeng < 1) std::abort();
    for (std::int32_t i = 1; i <= high.FLeng; ++i)
      if (low.AtNum[i] != high.AtNum[i] || low.AtWgt[i] != high.AtWgt[i] ||
          low.AtCnt[i] > high.AtCnt[i])
        std::abort();
  } else {
    CheckRefusal(text, err, high);
    if (low.FLeng != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TMolForm f;
  f.ScanMolFormula(text);
  CheckReadsBack(f);
  f.ReadFromString(text);
  CheckReadsBack(f);
  (void)f.CompareTo(f);
  CheckStandardTexts(text);
  // What the designed parser read prints as one word that the formula
  // parser reads to the same composition, unless a kind of atom totals more
  // than a part holds.
  {
    ixo::TFormulaRec r, summed;
    r.FLeng = f.GetNumAtoms();
    for (std::int32_t i = 1; i <= r.FLeng; ++i) {
      r.AtNum[i] = static_cast<std::uint8_t>(f.GetAtNum(i));
      r.AtWgt[i] = static_cast<std::uint8_t>(f.GetAtWgt(i));
      r.AtCnt[i] = static_cast<std::uint8_t>(f.GetAtCnt(i));
    }
    const std::string word = ixo::FormulaText(f);
    if (word != ixo::FormulaText(r)) std::abort();
    ixo::TFormulaTextError err;
    if (ixo::ParseFormula(word, summed, err)) {
      if (Composition(summed) != Composition(r)) std::abort();
    } else if (err.Fault != ixo::ffTooManyAtoms) {
      std::abort();
    }
  }
  (void)f.ExactMolWgt();

  // The scanner and ScanDecimal from any position, inside the text or not.
  const std::int32_t start = size > 0 ? static_cast<std::int32_t>(data[0]) - 8 : 0;
  std::int32_t index = start;
  std::int32_t nr = 0, wt = 0, num = 0;
  while (TMolForm::ScanNextFormPart(text, index, nr, wt, num)) {
    if (nr < 1 || nr > ixo::MaxAtomicNumber || num < 1) std::abort();
  }
  std::int32_t pos = start;
  if (ixo::ScanDecimal(text, pos) < 0) std::abort();
  return 0;
}
