// The formula record shared by the connection table (which fills it from a
// molecule) and the formula control (which parses, prints, weighs and
// searches it). Kept apart from the control so that a host that only reads
// and analyses molecules never pulls in the drawing layer.
#pragma once

#include <cstdint>

#include "Ixo_system.h"

namespace ixo {

// Most parts a formula holds.
constexpr int MaxFormulaParts = 20;

// A formula as parallel arrays: part k is AtCnt[k] atoms of element AtNum[k]
// with mass number AtWgt[k]. Parts 1..FLeng are in use; entries above FLeng
// carry no meaning. A default-constructed record is empty with all entries 0.
struct TFormulaRec {
  std::int32_t FLeng = 0;
  TFixedArray<std::uint8_t, 1, MaxFormulaParts> AtNum{};
  TFixedArray<std::uint8_t, 1, MaxFormulaParts> AtWgt{};
  TFixedArray<std::uint8_t, 1, MaxFormulaParts> AtCnt{};
};

}  // namespace ixo
