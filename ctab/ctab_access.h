// The one way into a connection table's fields for code of the library that
// is not a member of TCTab: the structure readers and writers, the analysis
// units and the test suites' layout checks. Not installed; hosts use the
// public accessors of Ixo_cstruct.h.
#pragma once

#include <string>

#include "Ixo_cstruct.h"

namespace ixo {

namespace ctabio {
struct TBondsEntered;
}

// Number of non-zero partner entries of an atom over all ten slots: the
// NBonds property, for code that holds the record already.
inline std::int32_t CountPartners(const CTElem& e) {
  std::int32_t n = 0;
  for (const std::uint8_t p : e.ConnTo) n += p != 0 ? 1 : 0;
  return n;
}

struct TCTabAccess {
  // Every one of the 63 slots, also those above the count.
  static TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms(TCTab& T) { return T.FAtomEntries; }
  static const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms(const TCTab& T) {
    return T.FAtomEntries;
  }
  // Sets the count alone; the caller answers for the slots.
  static void SetCount(TCTab& T, int N) { T.FNumValidAtoms = N; }
  static std::string& Name(TCTab& T) { return T.FStrucName; }
  // Completes the bonds of a freshly read table; false when a bond had to be
  // dropped because it did not fit into both lists.
  static bool CompleteBonds(TCTab& T);
  // The same for the block readers, which know the bonds they entered.
  static bool CompleteBonds(TCTab& T, const ctabio::TBondsEntered& Entered);
};

}  // namespace ixo
