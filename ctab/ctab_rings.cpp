// Ring perception: the smallest rings through an atom, the ring set of a
// table built from them, the ring count of graph theory, and the test that
// tells rings apart.
//
// The smallest rings through a start atom are found by a depth-first walk
// over simple paths, neighbours in slot order, that closes a ring whenever
// the current atom lists the start atom (other than over the bond it was
// entered by). Paths are pruned by the smallest ring found so far. The walk
// order fixes what callers see: the ring direction, the ring order, and
// which of two equal rings is kept. Further prunings keep that order and
// only skip walks that cannot close a ring the result would take: a bond
// that lies on no cycle of the table (a bridge) is never followed, and a
// path is not extended to an atom whose distance back to the start would
// make every ring through it too large.
#include <cstdint>

#include "ctab_access.h"
#include "ctab_rings.h"

namespace ixo {

namespace ctabrings {

namespace {

constexpr TAtomMask Bit(int AtIx) { return TAtomMask{1} << AtIx; }
int LowestAtom(TAtomMask m) { return __builtin_ctzll(m); }

// True when the search follows partner b of atom c: a partner that names no
// atom of the table, or the atom itself, is no bond. b is not 0.
bool Follows(int b, int c, int N) { return b <= N && b != c; }

// The bonds the walks can take, as atom sets. Steps(v) holds the atoms that
// list v, that is the atoms a walk can step to v from, over bonds that lie
// on a cycle of the table: a bond that is a bridge of the table (Tarjan's
// low-link rule, on the bonds listed on either side) lies on no ring, since
// a ring is a cycle of at least three distinct atoms.
class TRingGraph {
 public:
  TRingGraph(const TAtomSlots& Atoms, int N) {
    for (int i = 0; i <= N; ++i) FAdj[i] = FInto[i] = 0;
    for (int c = 1; c <= N; ++c)
      for (const std::uint8_t b : Atoms[c].ConnTo) {
        if (b == 0) break;  // the walk ends at the first empty slot too
        if (!Follows(b, c, N)) continue;
        FAdj[c] |= Bit(b);
        FAdj[b] |= Bit(c);
        FInto[b] |= Bit(c);
      }
    for (int i = 0; i <= N; ++i) {
      FRing[i] = FAdj[i];
      FDisc[i] = 0;
    }
    for (int i = 1; i <= N; ++i)
      if (FDisc[i] == 0 && FAdj[i] != 0) DropBridges(i, 0);
    for (int i = 0; i <= N; ++i) FInto[i] &= FRing[i];
  }
  // True when a ring can pass through the atom at all.
  bool OnCycle(int AtIx) const { return FRing[AtIx] != 0; }
  TAtomMask StepsInto(int AtIx) const { return FInto[AtIx]; }

 private:
  void DropBridges(int u, int parent) {
    FDisc[u] = FLow[u] = ++FTime;
    for (TAtomMask m = FAdj[u]; m != 0; m &= m - 1) {
      const int v = LowestAtom(m);
      if (FDisc[v] == 0) {
        DropBridges(v, u);
        if (FLow[v] < FLow[u]) FLow[u] = FLow[v];
        if (FLow[v] > FDisc[u]) {
          FRing[u] &= ~Bit(v);
          FRing[v] &= ~Bit(u);
        }
      } else if (v != parent && FDisc[v] < FLow[u]) {
        FLow[u] = FDisc[v];
      }
    }
  }

  TAtomMask FAdj[MaxAtomsInCTab + 1];
  TAtomMask FRing[MaxAtomsInCTab + 1];
  TAtomMask FInto[MaxAtomsInCTab + 1];
  std::uint8_t FDisc[MaxAtomsInCTab + 1];
  std::uint8_t FLow[MaxAtomsInCTab + 1];
  std::uint8_t FTime = 0;
};

// True when the atoms of Mask all lie in one ring of Rings: RingInRingList
// on atom sets of one table.
bool Listed(TAtomMask Mask, const TFoundRings& Rings) {
  for (int r = 0; r < Rings.Count; ++r)
    if ((Mask & ~Rings.Mask[r]) == 0) return true;
  return false;
}

void CopyRing(TFoundRings& To, int At, const std::uint8_t* AtList, int Size, TAtomMask Mask) {
  To.Size[At] = static_cast<std::uint8_t>(Size);
  for (int j = 0; j < Size; ++j) To.Atoms[At][j] = AtList[j];
  To.Mask[At] = Mask;
}

// The smallest rings through one start atom (TCTab::FindShortestRings).
//
// A path is extended to an atom only when that can still close a ring the
// result would take: at most as large as the smallest so far, and smaller
// once the list is full. The test is a lower bound of the atoms still
// needed: the steps from the atom back to the start over ring bonds, taken
// once per walk, and after many steps (a densely connected table) the same
// count avoiding the atoms already on the path. Neither changes what is
// found, or in which order; they only spare walks that lead nowhere. A walk
// stops taking new steps after kMaxSteps, which only tables far denser than
// any molecule reach; it keeps the rings found up to there.
//
// The on-path marks are kept in a bit set rather than in AtFlag; the caller
// has cleared AtFlag, and every mark is gone again when the walk returns,
// so the table ends exactly as a walk marking AtFlag would leave it.
class TShortestRingWalk {
 public:
  TShortestRingWalk(const TAtomSlots& Atoms, int N, const TRingGraph& Graph, TFoundRings& Out)
      : FAtoms(Atoms), FN(N), FGraph(Graph), FOut(Out) {}

  void Run(int Start) {
    FOut.Count = 0;
    FStart = Start;
    FSmallest = MaxRingSize;
    FPathLen = 0;
    FOnPath = 0;
    FSteps = 0;
    MeasureDistances();
    Visit(0, Start);
  }

 private:
  static constexpr std::uint8_t kFar = 0xFF;  // the start cannot be reached
  static constexpr long kCheapSteps = 256;
  static constexpr long kMaxSteps = 100000;

  // FDist[i]: the fewest steps from atom i to the start over ring bonds, so
  // a path through i needs at least FDist[i] more atoms to close its ring.
  void MeasureDistances() {
    for (int i = 1; i <= FN; ++i) FDist[i] = kFar;
    FDist[FStart] = 0;
    TAtomMask seen = Bit(FStart);
    TAtomMask front = seen;
    for (std::uint8_t d = 1; front != 0; ++d) {
      front = StepBack(front) & ~seen;
      seen |= front;
      for (TAtomMask m = front; m != 0; m &= m - 1) FDist[LowestAtom(m)] = d;
    }
  }

  // The atoms that can step into any atom of Atoms.
  TAtomMask StepBack(TAtomMask Atoms) const {
    TAtomMask from = 0;
    for (TAtomMask m = Atoms; m != 0; m &= m - 1) from |= FGraph.StepsInto(LowestAtom(m));
    return from;
  }

  // True when atom b reaches the start in at most Steps steps without
  // passing an atom of the path.
  bool ReachesStartAvoidingPath(int b, int Steps) const {
    TAtomMask seen = FOnPath;
    TAtomMask front = Bit(FStart);
    for (int d = 1; d <= Steps && front != 0; ++d) {
      front = StepBack(front) & ~seen;
      if ((front & Bit(b)) != 0) return true;
      seen |= front;
    }
    return false;
  }

  // Whether extending the path to b can still close a ring the result takes.
  bool WorthVisiting(int b) const {
    const int largest = FOut.Count < MaxRingsInList ? FSmallest : FSmallest - 1;
    // FDist[b] >= 1, so this is also the plain rule that the path holds no
    // more atoms than the smallest ring so far.
    if (FPathLen + FDist[b] > largest || FSteps >= kMaxSteps) return false;
    return FSteps < kCheapSteps || ReachesStartAvoidingPath(b, largest - FPathLen);
  }

  // Walks on from atom c, entered from p (0 at the start).
  void Visit(int p, int c) {
    ++FSteps;
    FPath[FPathLen++] = static_cast<std::uint8_t>(c);
    FOnPath |= Bit(c);
    bool closed = false;
    for (const std::uint8_t b : FAtoms[c].ConnTo) {
      if (b == 0) break;
      if (!Follows(b, c, FN)) continue;
      if (b != p && (FOnPath & Bit(b)) == 0 && WorthVisiting(b)) Visit(c, b);
      // The start reached over another bond than the one c was entered by
      // closes a ring; any ring over c's later neighbours would be longer.
      if (b == FStart && p != FStart) {
        closed = true;
        break;
      }
    }
    if (closed) Record();
    --FPathLen;
    FOnPath &= ~Bit(c);
  }

  // The path is a ring: a smaller one than any so far replaces the list,
  // one of the same size joins it unless its atoms are listed already.
  void Record() {
    if (FPathLen < FSmallest) {
      FSmallest = FPathLen;
      FOut.Count = 0;
    } else if (FPathLen > FSmallest || Listed(FOnPath, FOut) || FOut.Count >= MaxRingsInList) {
      return;
    }
    CopyRing(FOut, FOut.Count++, FPath, FPathLen, FOnPath);
  }

  const TAtomSlots& FAtoms;
  const int FN;
  const TRingGraph& FGraph;
  TFoundRings& FOut;
  int FStart = 0;
  int FSmallest = MaxRingSize;
  int FPathLen = 0;
  TAtomMask FOnPath = 0;
  long FSteps = 0;
  std::uint8_t FPath[MaxRingSize];
  std::uint8_t FDist[MaxAtomsInCTab + 1];
};

void ClearAtFlags(TAtomSlots& Atoms, int N) {
  for (int i = 1; i <= N; ++i) Atoms[i].AtFlag = 0;
}

void CopyToRingList(const TFoundRings& Found, RingListType& RingList) {
  RingList.NrOfRings = Found.Count;
  for (int r = 0; r < Found.Count; ++r) {
    RingType& ring = RingList.RList[r + 1];
    ring.RingSize = Found.Size[r];
    for (int j = 0; j < Found.Size[r]; ++j) ring.AtList[j + 1] = Found.Atoms[r][j];
  }
}

}  // namespace

void FindRingSet(TCTab& Tab, TFoundRings& Rings) {
  Rings.Count = 0;
  const int N = Tab.NAtoms();
  if (N <= 0) return;
  TAtomSlots& atoms = TCTabAccess::Atoms(Tab);
  ClearAtFlags(atoms, N);
  const TRingGraph graph(atoms, N);
  TFoundRings found;
  TShortestRingWalk walk(atoms, N, graph, found);
  bool done[MaxAtomsInCTab + 1] = {};
  for (int a = 1; a <= N && Rings.Count < MaxRingsInList; ++a) {
    // An atom without ring bonds lies in no ring: its walk would find none.
    if (done[a] || !graph.OnCycle(a)) continue;
    walk.Run(a);
    for (int r = 0; r < found.Count && Rings.Count < MaxRingsInList; ++r) {
      if (Listed(found.Mask[r], Rings)) continue;
      CopyRing(Rings, Rings.Count++, found.Atoms[r], found.Size[r], found.Mask[r]);
      // Atoms of at most two bonds lie in this ring only; atoms where rings
      // meet stay open, so that their other rings are found too.
      for (int j = 0; j < found.Size[r]; ++j)
        if (Tab.GetNBonds(found.Atoms[r][j]) <= 2) done[found.Atoms[r][j]] = true;
    }
  }
}

}  // namespace ctabrings

using namespace ctabrings;

namespace {

// The atoms of a ring as a set of byte values, for rings a caller filled in.
struct TByteSet {
  std::uint64_t W[4] = {};
  void Add(std::uint8_t v) { W[v >> 6] |= std::uint64_t{1} << (v & 63); }
  bool Within(const TByteSet& o) const {
    for (int i = 0; i < 4; ++i)
      if ((W[i] & ~o.W[i]) != 0) return false;
    return true;
  }
};

TByteSet AtomsOf(const RingType& Ring) {
  TByteSet s;
  const int n = Ring.RingSize < MaxRingSize ? Ring.RingSize : MaxRingSize;
  for (int j = 1; j <= n; ++j) s.Add(Ring.AtList[j]);
  return s;
}

}  // namespace

bool RingInRingList(const RingType& Ring, const RingListType& RingList) {
  int n = RingList.NrOfRings;
  if (n > MaxRingsInList) n = MaxRingsInList;
  const TByteSet atoms = AtomsOf(Ring);
  for (int r = 1; r <= n; ++r)
    if (atoms.Within(AtomsOf(RingList.RList[r]))) return true;
  return false;
}

std::int32_t TCTab::FindShortestRings(std::uint16_t AtomIx, RingListType& RingList) {
  RingList.NrOfRings = 0;
  if (!ValidAtom(AtomIx)) return 0;
  ClearAtFlags(FAtomEntries, FNumValidAtoms);
  const TRingGraph graph(FAtomEntries, FNumValidAtoms);
  TFoundRings found;
  TShortestRingWalk(FAtomEntries, FNumValidAtoms, graph, found).Run(AtomIx);
  CopyToRingList(found, RingList);
  return RingList.NrOfRings;
}

std::int32_t TCTab::FindSSSR(RingListType& RingList) {
  TFoundRings found;
  FindRingSet(*this, found);
  CopyToRingList(found, RingList);
  return RingList.NrOfRings;
}

std::int32_t TCTab::RingsInMolecule() const {
  std::int32_t entries = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i) entries += GetNBonds(i);
  return entries / 2 - FNumValidAtoms + 1;
}

}  // namespace ixo
