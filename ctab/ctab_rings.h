// Ring perception on the bare atom slots, shared by the ring functions and
// the attribute calculation. Not installed.
#pragma once

#include <cstdint>

#include "Ixo_cstruct.h"

namespace ixo {
namespace ctabrings {

using TAtomSlots = TFixedArray<CTElem, 1, MaxAtomsInCTab>;
// A set of atoms 1..63 of one table, bit i for atom i.
using TAtomMask = std::uint64_t;

// Rings as the searches collect them, without the cost of clearing a whole
// RingListType: only entries 0..Count-1 are ever written or read.
struct TFoundRings {
  int Count;
  std::uint8_t Size[MaxRingsInList];
  std::uint8_t Atoms[MaxRingsInList][MaxRingSize];
  TAtomMask Mask[MaxRingsInList];
};

// The ring set of the table (see TCTab::FindSSSR) into Rings. Clears AtFlag
// of atoms 1..NAtoms, as every search on a non-empty table does.
void FindRingSet(TCTab& Tab, TFoundRings& Rings);

}  // namespace ctabrings
}  // namespace ixo
