// The bond rules of the structure readers: how a bond read from a file is
// judged and entered, and what the completion of the lists (TCTabAccess::
// CompleteBonds, beside MakeSymmetricConnections in ctab_edit.cpp) is told.
// Not installed.
#pragma once

#include <cstdint>

#include "Ixo_cstruct.h"
#include "ctab_access.h"

namespace ixo {
namespace ctabio {

// Bond entries before and after the completion of a table, to tell whether
// MakeSymmetricConnections had to drop a bond that did not fit: Entries
// counts all entries of atoms 1..N, OneSided those whose partner does not
// list the atom back. Completing every one-sided entry adds one entry each.
struct TBondCount {
  int Entries = 0;
  int OneSided = 0;
};
TBondCount CountBondEntries(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N);

// The bonds a block reader entered, one bit per partner, so that after the
// completion a dropped bond shows as a missing entry; and the entries each
// atom's own list holds, those of the lines that name it first.
struct TBondsEntered {
  static_assert(MaxAtomsInCTab < 64, "one bit per atom in a 64-bit word");
  std::uint64_t Adj[MaxAtomsInCTab + 1] = {};
  std::uint8_t Degree[MaxAtomsInCTab + 1] = {};  // bits set in Adj
  std::uint64_t Own[MaxAtomsInCTab + 1] = {};
  std::uint8_t OwnCount[MaxAtomsInCTab + 1] = {};  // bits set in Own
  int Count = 0;                                   // distinct bonds
  void Add(int a, int b) {
    const std::uint64_t bit = std::uint64_t{1} << b;
    if ((Adj[a] & bit) != 0) return;
    Adj[a] |= bit;
    Adj[b] |= std::uint64_t{1} << a;
    ++Degree[a];
    ++Degree[b];
    ++Count;
  }
  void AddOwn(int a, int b) {
    const std::uint64_t bit = std::uint64_t{1} << b;
    OwnCount[a] += (Own[a] & bit) == 0;
    Own[a] |= bit;
  }
};

// True when EnterConn(AtIx, Partner, ...) would store the entry: the partner
// is listed already or a slot is free.
inline bool HasRoomFor(const CTElem& Atom, int Partner) {
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (Atom.ConnTo[k] == 0 || Atom.ConnTo[k] == Partner) return true;
  return false;
}

// The bond rules of every reader. A bond comes as a line of an MDL bond
// block (two atom numbers and a type) or as a slot of an atom's own list in
// the clear-text formats (a partner and a type).
enum TBondSource : std::uint8_t { bsMDLLine, bsListSlot };

// What to do with one bond: enter it with Type, or not; Fault tells that the
// file was at fault, which makes the read fail.
struct TBondVerdict {
  bool Enter = false;
  bool Fault = false;
  std::uint8_t Type = 0;
};

// Judges a bond between atom AtIx and atom Partner in a table of N atoms:
//  - A list slot with partner 0 is empty: no bond, no fault.
//  - A type outside 1..4 is a fault; the bond is taken as single.
//  - A partner above N is a fault and the bond is left out (a large number
//    must never wrap onto an atom of the table).
//  - An MDL line that names atom 0 or below, or one atom twice, says nothing
//    and is passed over. In a list, where every partner is listed on
//    purpose, a negative partner or the atom itself is a fault.
// Whether the bond fits into both lists is told when the bonds are completed
// (TCTabAccess::CompleteBonds).
inline TBondVerdict JudgeBond(TBondSource Source, std::int64_t AtIx, std::int64_t Partner,
                              std::int64_t Type, std::int64_t N) {
  TBondVerdict v;
  if (Source == bsListSlot && Partner == 0) return v;
  v.Type = static_cast<std::uint8_t>(
      Type >= btSingle && Type <= MaxBondType ? Type : std::int64_t{btSingle});
  v.Fault = v.Type != Type;
  const bool said = Source == bsListSlot;  // a list names every partner on purpose
  if (AtIx < 1 || Partner < 1) {
    v.Fault = v.Fault || said;
  } else if (AtIx > N || Partner > N) {
    v.Fault = true;
  } else if (AtIx == Partner) {
    v.Fault = v.Fault || said;
  } else {
    v.Enter = true;
  }
  return v;
}

// Enters one bond line of an MDL bond block (atoms A1 and A2 of a table of
// N atoms, type T) on the side of A1, noting it in Entered; false when the
// line is a fault of the file, a line whose first atom has no room left
// included.
inline bool EnterBondLine(TCTab& Tab, TBondsEntered& Entered, std::int64_t N, std::int64_t A1,
                          std::int64_t A2, std::int64_t T) {
  const TBondVerdict v = JudgeBond(bsMDLLine, A1, A2, T, N);
  if (!v.Enter) return !v.Fault;
  const auto a1 = static_cast<int>(A1), a2 = static_cast<int>(A2);
  // The lists hold only entries of earlier lines, so an atom named on fewer
  // than ten has room.
  if (Entered.Degree[a1] >= MaxConnPerAtom && !HasRoomFor(TCTabAccess::Atoms(Tab)[a1], a2))
    return false;
  Tab.EnterConn(a1, a2, v.Type);
  if (a1 <= Tab.NAtoms()) Entered.AddOwn(a1, a2);  // stored: an atom of the table
  Entered.Add(a1, a2);
  return !v.Fault;
}

}  // namespace ctabio

}  // namespace ixo
