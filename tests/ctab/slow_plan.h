// The molfile writer's bond-line planning as it was before it became linear,
// kept as the yardstick the present planner must match line for line.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "Ixo_cstruct.h"

namespace ixochem_test {
namespace slow_plan {

using ixo::CTElem;
using ixo::MaxAtomsInCTab;
using ixo::MaxConnPerAtom;
using ixo::TFixedArray;

// Visits every bond once: from the lower atom of a symmetric pair, and from
// the listing side of an entry its partner does not list back.
template <class TVisit>
void ForEachBond(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N, TVisit Visit) {
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[i].ConnTo[k];
      if (p < 1 || p > N || p == i) continue;
      bool back = false;
      for (int j = 1; j <= MaxConnPerAtom && !back; ++j) back = Atoms[p].ConnTo[j] == i;
      if (p > i || !back) Visit(i, p, Atoms[i].TypConn[k]);
    }
}

// Bond lines in an order from which the readers rebuild every bond list in
// its present slot order. A reader enters each bond line into the list of
// its first atom, in line order, and then completes the lists atom by atom
// in ascending order; so every list it makes is a run of "owned" partners
// (those of lines starting with the atom) followed by the other partners in
// ascending order. Which side owns each bond is a small two-valued problem:
// an atom that owns the entry at one position owns all before it, and the
// entries before the list's ascending tail must be owned. It is solved by
// propagation, trying the other owner where a guess fails, and checked by
// replaying the reader. A table that no reader could have built (one-sided
// bonds, for instance) has no plan; the caller then writes each bond from
// its lower atom.
class TBondPlanner {
 public:
  TBondPlanner(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) : FAtoms(Atoms), FN(N) {}

  bool Plan() {
    for (int x = 1; x <= FN; ++x) {
      while (FLen[x] < MaxConnPerAtom && FAtoms[x].ConnTo[FLen[x] + 1] != 0) ++FLen[x];
      for (int m = 1; m <= FLen[x]; ++m) {
        const int y = FAtoms[x].ConnTo[m];
        if (y > FN || y == x) return false;
      }
    }
    for (int x = 1; x <= FN; ++x)
      for (int m = 1; m <= FLen[x]; ++m) {
        FBack[x][m] = Pos(FAtoms[x].ConnTo[m], x);
        if (FBack[x][m] == 0) return false;
      }
    for (int x = 1; x <= FN; ++x) {
      int s = FLen[x];
      while (s > 1 && FAtoms[x].ConnTo[s - 1] < FAtoms[x].ConnTo[s]) --s;
      for (int m = 1; m < s; ++m)
        if (!Assign(x, m, x)) return false;
    }
    for (int x = 1; x <= FN; ++x)
      for (int m = 1; m <= FLen[x]; ++m) {
        if (FOwner[x][m] != 0) continue;
        const int mark = FTrailLen;
        if (Assign(x, m, x)) continue;
        Undo(mark);
        if (!Assign(x, m, FAtoms[x].ConnTo[m])) return false;
      }
    return Replays();
  }

  // Number of leading entries of atom x that its own bond lines carry.
  int Owned(int x) const {
    int m = 0;
    while (m < FLen[x] && FOwner[x][m + 1] == x) ++m;
    return m;
  }

 private:
  int Pos(int x, int y) const {
    for (int m = 1; m <= FLen[x]; ++m)
      if (FAtoms[x].ConnTo[m] == y) return m;
    return 0;
  }

  // Gives the bond at position m of atom x to owner o and propagates; false
  // on a contradiction (the trail then holds what to undo).
  bool Assign(int x, int m, int o) {
    int queue[2 * MaxAtomsInCTab * MaxConnPerAtom][2];
    int head = 0, tail = 0;
    auto set = [&](int a, int p, int own) {
      if (FOwner[a][p] != 0) return FOwner[a][p] == own;
      const int b = FAtoms[a].ConnTo[p], q = FBack[a][p];
      FOwner[a][p] = FOwner[b][q] = own;
      FTrail[FTrailLen][0] = a;
      FTrail[FTrailLen++][1] = p;
      queue[tail][0] = a;
      queue[tail++][1] = p;
      return true;
    };
    if (!set(x, m, o)) return false;
    while (head < tail) {
      const int a = queue[head][0], p = queue[head++][1];
      const int b = FAtoms[a].ConnTo[p], q = FBack[a][p], own = FOwner[a][p];
      // On each side: the owner owns everything before; the other side owns
      // nothing after.
      for (const auto& side : {std::pair<int, int>{a, p}, std::pair<int, int>{b, q}}) {
        const int at = side.first, pos = side.second;
        if (own == at) {
          for (int r = 1; r < pos; ++r)
            if (!set(at, r, at)) return false;
        } else {
          for (int r = pos + 1; r <= FLen[at]; ++r)
            if (!set(at, r, FAtoms[at].ConnTo[r])) return false;
        }
      }
    }
    return true;
  }

  void Undo(int mark) {
    while (FTrailLen > mark) {
      --FTrailLen;
      const int a = FTrail[FTrailLen][0], p = FTrail[FTrailLen][1];
      FOwner[a][p] = FOwner[FAtoms[a].ConnTo[p]][FBack[a][p]] = 0;
    }
  }

  // Replays the reader on the planned lines and compares every list.
  bool Replays() const {
    std::uint8_t sim[MaxAtomsInCTab + 1][MaxConnPerAtom] = {};
    int len[MaxAtomsInCTab + 1] = {};
    auto add = [&](int x, int y) {
      for (int m = 0; m < len[x]; ++m)
        if (sim[x][m] == y) return true;
      if (len[x] == MaxConnPerAtom) return false;
      sim[x][len[x]++] = static_cast<std::uint8_t>(y);
      return true;
    };
    for (int x = 1; x <= FN; ++x)
      for (int m = 1, owned = Owned(x); m <= owned; ++m)
        if (!add(x, FAtoms[x].ConnTo[m])) return false;
    for (int i = 1; i <= FN; ++i)
      for (int m = 0; m < len[i]; ++m)
        if (!add(sim[i][m], i)) return false;
    for (int x = 1; x <= FN; ++x) {
      if (len[x] != FLen[x]) return false;
      for (int m = 0; m < len[x]; ++m)
        if (sim[x][m] != FAtoms[x].ConnTo[m + 1]) return false;
    }
    return true;
  }

  const TFixedArray<CTElem, 1, MaxAtomsInCTab>& FAtoms;
  const int FN;
  int FLen[MaxAtomsInCTab + 1] = {};
  int FBack[MaxAtomsInCTab + 1][MaxConnPerAtom + 1] = {};
  int FOwner[MaxAtomsInCTab + 1][MaxConnPerAtom + 1] = {};
  int FTrail[MaxAtomsInCTab * MaxConnPerAtom][2] = {};
  int FTrailLen = 0;
};

// Visits the bond lines to write: by plan when there is one, otherwise each
// bond once from its lower atom (and every entry its partner does not list
// back from the listing side).
template <class TVisit>
void ForEachBondLine(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N, TVisit Visit) {
  TBondPlanner plan(Atoms, N);
  if (!plan.Plan()) {
    ForEachBond(Atoms, N, Visit);
    return;
  }
  for (int x = 1; x <= N; ++x)
    for (int m = 1, owned = plan.Owned(x); m <= owned; ++m)
      Visit(x, Atoms[x].ConnTo[m], Atoms[x].TypConn[m]);
}

// The bond lines the planner above writes for a table.
inline std::string BondLines(const ixo::TCTab& T) {
  TFixedArray<CTElem, 1, MaxAtomsInCTab> atoms;
  for (int i = 1; i <= T.NAtoms(); ++i) atoms[i] = T.GetAtomEntries(i);
  std::string out;
  ForEachBondLine(atoms, T.NAtoms(), [&out](int a1, int a2, int t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d%3d%3d  0  0  0  0\n", a1, a2, t);
    out += buf;
  });
  return out;
}

}  // namespace slow_plan
}  // namespace ixochem_test
