// Test helper (not library API): checks the layout invariants of a
// connection table and describes the first one that fails. Usable from
// GoogleTest suites and from fuzz targets alike:
//
//   EXPECT_EQ(CheckCTabInvariants(tab, true), "");
//   if (!CheckCTabInvariants(tab, true).empty()) __builtin_trap();
#pragma once

#include <cstdint>
#include <string>

#include "Ixo_cstruct.h"
#include "ctab_access.h"

namespace ixochem_test {

inline bool IsClearedRecord(const ixo::CTElem& e) {
  if (e.AtNum != 0 || e.AtWeight != 0 || e.AtFlag != 0 || e.Attrib != 0 || e.Charge != 0)
    return false;
  for (int k = 1; k <= ixo::MaxConnPerAtom; ++k)
    if (e.ConnTo[k] != 0 || e.TypConn[k] != 0) return false;
  for (int d = 1; d <= 3; ++d)
    if (!(e.Coords[d] == 0.0f)) return false;
  return e.AtDispAtb == INT32_MIN;
}

// "" when every invariant holds: the count lies in 0..63; every slot above
// it is a cleared record; every list is packed, names only atoms 1..NAtoms
// other than its own, holds no partner twice and has type 0 exactly on the
// empty slots and 1..4 elsewhere; with `symmetric` every bond is listed on
// both sides, and with `sameTypes` as well both sides carry the same type
// (deleting an atom may leave the inherited bonds with two different types).
inline std::string CheckCTabInvariants(const ixo::TCTab& tab, bool symmetric,
                                       bool sameTypes = true) {
  const int n = tab.NAtoms();
  if (n < 0 || n > ixo::MaxAtomsInCTab) return "NAtoms " + std::to_string(n) + " out of 0..63";
  for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i) {
    const ixo::CTElem& e = ixo::TCTabAccess::Atoms(tab)[i];
    // The messages are built only when a check fails: the fuzz targets run
    // this after every input.
    const auto at = [i] { return "atom " + std::to_string(i) + ": "; };
    if (i > n) {
      if (!IsClearedRecord(e)) return at() + "slot above NAtoms is not cleared";
      continue;
    }
    bool ended = false;
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      const int t = e.TypConn[k];
      const auto slot = [&at, k] { return at() + "slot " + std::to_string(k) + ": "; };
      if (p == 0) {
        ended = true;
        if (t != 0) return slot() + "type " + std::to_string(t) + " in an empty slot";
        continue;
      }
      if (ended) return slot() + "list not packed";
      if (p > n) return slot() + "partner " + std::to_string(p) + " beyond NAtoms";
      if (p == i) return slot() + "bond to itself";
      if (t < 1 || t > 4) return slot() + "bond type " + std::to_string(t);
      for (int j = 1; j < k; ++j)
        if (e.ConnTo[j] == p) return slot() + "partner " + std::to_string(p) + " listed twice";
      if (symmetric) {
        int back = 0;
        for (int j = 1; j <= ixo::MaxConnPerAtom; ++j)
          if (tab.GetConnTo(p, j) == i) back = j;
        if (back == 0) return slot() + "partner " + std::to_string(p) + " does not list it";
        if (sameTypes && tab.GetTypConn(p, back) != t)
          return slot() + "type " + std::to_string(t) + " but " + std::to_string(p) + " has " +
                 std::to_string(tab.GetTypConn(p, back));
      }
    }
  }
  return "";
}

}  // namespace ixochem_test
