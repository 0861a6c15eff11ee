// The parts of a formula control as a list of (atomic number, mass number,
// count), for comparing whole formulas in one assertion.
#pragma once

#include <array>
#include <cstdint>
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
