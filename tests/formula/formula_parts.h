// The parts of a formula control as a list of (atomic number, mass number,
// count), for comparing whole formulas in one assertion, and formula records
// written the same way.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Ixo_cform.h"

using Part = std::array<std::int32_t, 3>;
using Parts = std::vector<Part>;

inline Parts PartsOf(const ixo::TMolForm& f) {
  Parts parts;
  for (std::int32_t i = 1; i <= f.GetNumAtoms(); ++i)
    parts.push_back({f.GetAtNum(i), f.GetAtWgt(i), f.GetAtCnt(i)});
  return parts;
}

inline ixo::TFormulaRec Rec(std::initializer_list<Part> parts) {
  ixo::TFormulaRec r;
  for (const Part& p : parts) {
    ++r.FLeng;
    r.AtNum[r.FLeng] = static_cast<std::uint8_t>(p[0]);
    r.AtWgt[r.FLeng] = static_cast<std::uint8_t>(p[1]);
    r.AtCnt[r.FLeng] = static_cast<std::uint8_t>(p[2]);
  }
  return r;
}
