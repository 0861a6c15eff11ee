// Small tables built atom by atom for the connection-table suites.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Ixo_cstruct.h"

namespace ixochem_test {

struct BondSpec {
  int a, b, type;
};

// Atoms with the given atomic numbers (coordinates x = index), then the
// bonds made on both sides.
inline void BuildTable(ixo::TCTab& tab, std::initializer_list<int> atnums,
                       std::initializer_list<BondSpec> bonds) {
  tab.Clear();
  int i = 0;
  for (int z : atnums) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(z);
    e.Coords[1] = static_cast<float>(++i);
    tab.AddAtom(e);
  }
  for (const BondSpec& b : bonds) tab.MakeConnection(b.a, b.b, static_cast<std::uint8_t>(b.type));
}

// The partners of atom i in slot order, as a compact number: partners 3, 1
// give 31 (atom numbers below 10 only).
inline long ListCode(const ixo::TCTab& tab, int i) {
  long code = 0;
  for (int k = 1; k <= ixo::MaxConnPerAtom && tab.GetConnTo(i, k) != 0; ++k)
    code = code * 10 + tab.GetConnTo(i, k);
  return code;
}

}  // namespace ixochem_test
