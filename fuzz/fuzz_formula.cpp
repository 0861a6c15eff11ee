// Formula texts: both parsers take any bytes without crashing, keep at most
// MaxFormulaParts parts, and whatever they read prints with mass numbers to a
// text that both read back whole, giving the same parts (those with a count).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TMolForm f;
  f.ScanMolFormula(text);
  CheckReadsBack(f);
  f.ReadFromString(text);
  CheckReadsBack(f);
  (void)f.CompareTo(f);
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
