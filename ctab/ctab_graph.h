// Internal helpers that read the bond graph of a table's atom slots the same
// way for the search and the group counts: a partner outside 1..N is no bond
// (it may have been stored ahead of its atom), and nothing is read beyond
// the ten slots of an atom. Not installed.
#pragma once

#include <cstdint>

#include "Ixo_cstruct.h"

namespace ixo {
namespace ctabgraph {

using TAtoms = TFixedArray<CTElem, 1, MaxAtomsInCTab>;

// The bonded neighbours of one atom, entries 1..N in slot order, with the
// type of each bond.
struct TNeighbours {
  int N = 0;
  std::uint8_t At[MaxConnPerAtom + 1] = {};
  std::uint8_t Typ[MaxConnPerAtom + 1] = {};
};

// The neighbours of atom a among atoms 1..n, leaving out Skip (0 skips
// nothing).
inline void Neighbours(const TAtoms& Atoms, int n, int a, int Skip, TNeighbours& Out) {
  Out.N = 0;
  const CTElem& e = Atoms[a];
  for (int k = 1; k <= MaxConnPerAtom; ++k) {
    const int p = e.ConnTo[k];
    if (p < 1 || p > n || p == Skip) continue;
    ++Out.N;
    Out.At[Out.N] = static_cast<std::uint8_t>(p);
    Out.Typ[Out.N] = e.TypConn[k];
  }
}

// Number of occupied partner slots, counted over all ten (the NBonds rule).
inline int OccupiedSlots(const CTElem& e) {
  int n = 0;
  for (int k = 1; k <= MaxConnPerAtom; ++k) n += e.ConnTo[k] != 0 ? 1 : 0;
  return n;
}

// Independent rings of atoms 1..n taken fragment by fragment: bonds - atoms
// + fragments, where the bonds are half the occupied slots (as the ring count
// of one connected structure takes them) and a lone atom is a fragment of
// its own. 0 for no atoms. Unlike bonds - atoms + 1, a table of several
// fragments (a salt drawn as separate ions) keeps the rings it holds.
int FragmentRingCount(const TAtoms& Atoms, int n);

// A lower bound of FragmentRingCount that needs no walk: the count as if the
// atoms formed one fragment (every table of atoms has at least one).
inline int FragmentRingCountAtLeast(const TAtoms& Atoms, int n) {
  if (n <= 0) return 0;
  int slots = 0;
  for (int a = 1; a <= n; ++a) slots += OccupiedSlots(Atoms[a]);
  return slots / 2 - n + 1;
}

}  // namespace ctabgraph
}  // namespace ixo
