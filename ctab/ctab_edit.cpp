// Atom and bond editing of the connection table: adding and deleting atoms,
// making and breaking bonds, completing one-sided bond lists and the simple
// questions about bonds. None of these operations notifies listeners.
#include <cstdint>

#include "Ixo_cstruct.h"
#include "ctab_bonds.h"

namespace ixo {

namespace {

// Everything of an atom but its bond lists and its display word.
void CopyAtomData(CTElem& Dst, const CTElem& Src) {
  Dst.AtNum = Src.AtNum;
  Dst.AtWeight = Src.AtWeight;
  Dst.AtFlag = Src.AtFlag;
  Dst.Attrib = Src.Attrib;
  Dst.Charge = Src.Charge;
  Dst.Coords = Src.Coords;
}

// Closes up the bond list of e: drops every entry naming `drop` (when it is
// non-zero), and with `dedupe` every later repeat of a partner, keeps the
// rest in their order and empties the slots left at the end. Returns the
// number of entries naming `drop` that were removed.
int PackList(CTElem& e, int drop, bool dedupe) {
  int removed = 0;
  int out = 1;
  for (int k = 1; k <= MaxConnPerAtom; ++k) {
    const std::uint8_t p = e.ConnTo[k];
    if (p == 0) continue;
    if (p == drop) {
      ++removed;
      continue;
    }
    bool repeat = false;
    if (dedupe)
      for (int j = 1; j < out && !repeat; ++j) repeat = e.ConnTo[j] == p;
    if (repeat) continue;
    e.ConnTo[out] = p;
    e.TypConn[out] = e.TypConn[k];
    ++out;
  }
  for (; out <= MaxConnPerAtom; ++out) {
    e.ConnTo[out] = 0;
    e.TypConn[out] = 0;
  }
  return removed;
}

bool Lists(const CTElem& e, int partner) {
  for (std::uint8_t p : e.ConnTo)
    if (p == partner) return true;
  return false;
}

// First slot of e naming partner, 0 when none.
int FirstSlotOf(const CTElem& e, int partner) {
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (e.ConnTo[k] == partner) return k;
  return 0;
}

}  // namespace

int TCTab::EntrySlot(std::int32_t AtIx, std::int32_t Connto) const {
  const CTElem& e = FAtomEntries[AtIx];
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (e.ConnTo[k] == 0 || e.ConnTo[k] == Connto) return k;
  return 0;
}

void TCTab::RemoveSlot(std::int32_t AtIx, int k) {
  CTElem& e = FAtomEntries[AtIx];
  for (; k < MaxConnPerAtom; ++k) {
    e.ConnTo[k] = e.ConnTo[k + 1];
    e.TypConn[k] = e.TypConn[k + 1];
  }
  e.ConnTo[MaxConnPerAtom] = 0;
  e.TypConn[MaxConnPerAtom] = 0;
}

bool TCTab::AddAtom(const CTElem& AtomRec) {
  if (FNumValidAtoms >= MaxAtomsInCTab) return false;
  const int n = ++FNumValidAtoms;
  // The slot is cleared (every slot above the count is), so its bond lists
  // are empty and its display word is the cleared one.
  CopyAtomData(FAtomEntries[n], AtomRec);
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (AtomRec.ConnTo[k] != 0) EnterConn(n, AtomRec.ConnTo[k], AtomRec.TypConn[k]);
  return true;
}

void TCTab::EnterConn(std::int32_t AtIx, std::int32_t Connto, std::int32_t TypConn) {
  // Only atoms of the table take entries, and only partners that can ever
  // name an atom: a larger number would alias another atom once narrowed
  // to a byte.
  if (!ValidAtom(AtIx) || Connto < 1 || Connto > MaxAtomsInCTab || Connto == AtIx) return;
  const int k = EntrySlot(AtIx, Connto);
  if (k == 0) return;  // full list
  CTElem& e = FAtomEntries[AtIx];
  e.ConnTo[k] = static_cast<std::uint8_t>(Connto);
  e.TypConn[k] = static_cast<std::uint8_t>(TypConn);
}

bool TCTab::MakeConnection(std::int32_t At1, std::int32_t At2, std::uint8_t CType) {
  if (!ValidAtom(At1) || !ValidAtom(At2) || At1 == At2) return false;
  if (CType != 0) {
    // Both sides or neither: a bond listed on one side only would be a
    // corrupt table reported as a success.
    const int k1 = EntrySlot(At1, At2);
    const int k2 = EntrySlot(At2, At1);
    if (k1 == 0 || k2 == 0) return false;
    FAtomEntries[At1].ConnTo[k1] = static_cast<std::uint8_t>(At2);
    FAtomEntries[At1].TypConn[k1] = CType;
    FAtomEntries[At2].ConnTo[k2] = static_cast<std::uint8_t>(At1);
    FAtomEntries[At2].TypConn[k2] = CType;
    return true;
  }
  // No bond: nothing to remove, and no list is touched (not even one that
  // raw slot writes left unpacked).
  if (!Lists(FAtomEntries[At1], At2) && !Lists(FAtomEntries[At2], At1)) return false;
  PackList(FAtomEntries[At1], At2, false);
  PackList(FAtomEntries[At2], At1, false);
  return true;
}

std::uint8_t TCTab::CheckConnect(std::int32_t At1, std::int32_t At2) const {
  if (!ValidAtom(At1) || !ValidAtom(At2)) return 0;
  const CTElem& e = FAtomEntries[At1];
  const int n = GetNBonds(At1);
  std::uint8_t t = 0;
  for (int k = 1; k <= n; ++k)
    if (e.ConnTo[k] == At2) t = e.TypConn[k];
  return t;
}

void TCTab::MakeSymmetricConnections() {
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    CTElem& e = FAtomEntries[i];
    int k = 1;
    while (k <= MaxConnPerAtom) {
      const int p = e.ConnTo[k];
      if (p == 0) {
        ++k;
        continue;
      }
      // An entry that cannot be completed goes, so the table ends symmetric:
      // a partner that is no atom, the atom itself, or a partner whose list
      // is full. The later slots move up, so slot k is examined again.
      const int s = (ValidAtom(p) && p != i) ? EntrySlot(p, i) : 0;
      if (s == 0) {
        RemoveSlot(i, k);
        continue;
      }
      FAtomEntries[p].ConnTo[s] = static_cast<std::uint8_t>(i);
      FAtomEntries[p].TypConn[s] = e.TypConn[k];
      ++k;
    }
  }
}

// The completions of the readers. They must leave every table as
// MakeSymmetricConnections above leaves it, and tell whether a bond had to be
// dropped on the way.

namespace ctabio {

TBondCount CountBondEntries(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) {
  // Who lists whom, one bit per partner; then each entry looks up its back
  // entry in constant time.
  std::uint64_t lists[MaxAtomsInCTab + 1] = {};
  TBondCount c;
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[i].ConnTo[k];
      if (p == 0) continue;
      ++c.Entries;
      if (p <= MaxAtomsInCTab) lists[i] |= std::uint64_t{1} << p;
    }
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[i].ConnTo[k];
      if (p != 0 && (p > N || (lists[p] >> i & 1u) == 0)) ++c.OneSided;
    }
  return c;
}

}  // namespace ctabio

bool TCTabAccess::CompleteBonds(TCTab& T) {
  const int n = T.FNumValidAtoms;
  const ctabio::TBondCount before = ctabio::CountBondEntries(T.FAtomEntries, n);
  T.MakeSymmetricConnections();
  const ctabio::TBondCount after = ctabio::CountBondEntries(T.FAtomEntries, n);
  return after.Entries == before.Entries + before.OneSided;
}

bool TCTabAccess::CompleteBonds(TCTab& T, const ctabio::TBondsEntered& Entered) {
  // The same completion as MakeSymmetricConnections, visiting only filled
  // slots. The lists hold what EnterBondLine entered into the cleared table:
  // each from its first slot on, no partner twice.
  const int n = T.FNumValidAtoms;
  auto& atoms = T.FAtomEntries;
  int count[MaxAtomsInCTab + 1];
  std::uint64_t listed[MaxAtomsInCTab + 1];
  for (int i = 1; i <= n; ++i) {
    count[i] = Entered.OwnCount[i];
    listed[i] = Entered.Own[i];
  }
  // Whether every entered bond stands in the table with room on both sides:
  // no partner beyond the atoms read, and at most ten partners an atom.
  std::uint64_t beyond = 0;
  int total = 0;
  bool fits = true;
  const std::uint64_t inTable = (std::uint64_t{2} << n) - 2;
  for (int i = 1; i <= n; ++i) {
    total += Entered.Degree[i];
    beyond |= Entered.Adj[i] & ~inTable;
    fits = fits && Entered.Degree[i] <= MaxConnPerAtom;
  }
  if (fits && beyond == 0 && total == 2 * Entered.Count) {
    // Then MakeSymmetricConnections comes down to this: each atom keeps its
    // own entries and gains, after them, the atoms that list it without being
    // listed back, in ascending order, with their bond type. A bond listed on
    // both sides takes the type of the lower atom's entry on both.
    for (int i = 1; i <= n; ++i) {
      const CTElem& e = atoms[i];
      const std::uint64_t self = std::uint64_t{1} << i;
      for (int k = 1, own = Entered.OwnCount[i]; k <= own; ++k) {
        const int p = e.ConnTo[k];
        CTElem& q = atoms[p];
        if ((listed[p] & self) == 0) {
          const int s = ++count[p];
          q.ConnTo[s] = static_cast<std::uint8_t>(i);
          q.TypConn[s] = e.TypConn[k];
        } else if (i < p) {
          int s = 1;
          while (q.ConnTo[s] != i) ++s;
          q.TypConn[s] = e.TypConn[k];
        }
      }
    }
    return true;
  }
  // The general case: entries that cannot be completed go. The slot
  // MakeSymmetricConnections finds for an entry (the first that is empty or
  // names the atom) is the partner's slot of that atom when it has one, else
  // the one after its last entry; the bits of `listed` tell which without
  // scanning.
  int entries = 0;
  for (int i = 1; i <= n; ++i) {
    CTElem& e = atoms[i];
    const std::uint64_t self = std::uint64_t{1} << i;
    int k = 1;
    while (k <= count[i]) {
      const int p = e.ConnTo[k];
      int s = 0;
      if (p <= n && p != i) {
        if ((listed[p] & self) != 0) {
          for (s = 1; atoms[p].ConnTo[s] != i; ++s) {
          }
        } else if (count[p] < MaxConnPerAtom) {
          s = ++count[p];
          listed[p] |= self;
        }
      }
      if (s == 0) {
        // Cannot be completed: the entry goes and the later ones move up.
        T.RemoveSlot(i, k);
        --count[i];
        listed[i] &= ~(std::uint64_t{1} << p);
        continue;
      }
      atoms[p].ConnTo[s] = static_cast<std::uint8_t>(i);
      atoms[p].TypConn[s] = e.TypConn[k];
      ++k;
    }
  }
  for (int i = 1; i <= n; ++i) entries += count[i];
  return entries == 2 * Entered.Count;
}

std::int32_t TCTab::MaxNBonds(std::int32_t& AtIx) const {
  std::int32_t best = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const std::int32_t n = GetNBonds(i);
    if (n > best) {
      best = n;
      AtIx = i;
    }
  }
  return best;
}

bool TCTab::ContainsUnconnectedAtom() const {
  for (int i = 1; i <= FNumValidAtoms; ++i)
    if (GetNBonds(i) == 0) return true;
  return false;
}

void TCTab::DeleteAtom(std::int32_t AtomNr) {
  if (!ValidAtom(AtomNr)) return;
  const int D = AtomNr;
  const int N = FNumValidAtoms;
  const CTElem& del = FAtomEntries[D];  // not written until step 2

  // Step 1, planned first: every neighbour i of D inherits D's other
  // partners c. An inherited bond i-c that does not fit into both lists is
  // made on neither side, so no list grows beyond ten slots and no bond ends
  // up one-sided. plan[i][k]: 1 = atom i takes the partner of D's slot k,
  // 2 = decided, nothing to write.
  std::uint8_t plan[MaxAtomsInCTab + 1][MaxConnPerAtom + 1] = {};
  int freeSlots[MaxAtomsInCTab + 1] = {};
  for (int i = 1; i <= N; ++i) {
    if (i == D) continue;
    for (std::uint8_t p : FAtomEntries[i].ConnTo)
      if (p == 0 || p == D) ++freeSlots[i];
  }
  for (int i = 1; i <= N; ++i) {
    if (i == D || !Lists(FAtomEntries[i], D)) continue;
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int c = del.ConnTo[k];
      if (c == 0 || c == i || c == D || c > N || plan[i][k] != 0) continue;
      if (FirstSlotOf(del, c) != k) continue;  // a repeat in D's own list
      // The counterpart: c takes i when c is a neighbour too and D lists i.
      const int m = Lists(FAtomEntries[c], D) ? FirstSlotOf(del, i) : 0;
      if (Lists(FAtomEntries[i], c)) {  // the bond exists already and stays
        plan[i][k] = 2;
        if (m != 0 && Lists(FAtomEntries[c], i)) plan[c][m] = 2;
        continue;
      }
      const bool needCounter = m != 0 && !Lists(FAtomEntries[c], i);
      const bool fits = freeSlots[i] > 0 && (!needCounter || freeSlots[c] > 0);
      plan[i][k] = fits ? 1 : 2;
      if (fits) --freeSlots[i];
      if (m != 0) {
        plan[c][m] = (fits && needCounter) ? 1 : 2;
        if (fits && needCounter) --freeSlots[c];
      }
    }
  }
  for (int i = 1; i <= N; ++i) {
    if (i == D || !Lists(FAtomEntries[i], D)) continue;
    CTElem& e = FAtomEntries[i];
    for (int j = 1; j <= MaxConnPerAtom; ++j)
      if (e.ConnTo[j] == D) {
        e.ConnTo[j] = 0;
        e.TypConn[j] = 0;
      }
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      if (plan[i][k] != 1) continue;
      for (int j = 1; j <= MaxConnPerAtom; ++j)
        if (e.ConnTo[j] == 0) {
          e.ConnTo[j] = del.ConnTo[k];
          e.TypConn[j] = del.TypConn[k];
          break;
        }
    }
  }

  // Step 2: the last atom moves into the freed slot; the slot keeps its own
  // display word.
  if (D != N) {
    CTElem& dst = FAtomEntries[D];
    const CTElem& src = FAtomEntries[N];
    CopyAtomData(dst, src);
    dst.ConnTo = src.ConnTo;
    dst.TypConn = src.TypConn;
  }
  FNumValidAtoms = N - 1;

  // Step 3: renumber the moved atom.
  for (int i = 1; i < N; ++i)
    for (std::uint8_t& p : FAtomEntries[i].ConnTo)
      if (p == N) p = static_cast<std::uint8_t>(D);

  // Step 4: the freed last slot becomes a cleared record.
  ClearCTElem(FAtomEntries[N]);

  // Step 5: packed lists without repeats.
  for (int i = 1; i < N; ++i) PackList(FAtomEntries[i], 0, true);
}

void TCTab::RemoveHydrogen() {
  int i = 1;
  while (i <= FNumValidAtoms) {
    if (FAtomEntries[i].AtNum == 1)
      DeleteAtom(i);  // the former last atom now sits at i: look again
    else
      ++i;
  }
}

}  // namespace ixo
