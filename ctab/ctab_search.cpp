// Substructure search. The query is walked depth first from an anchor atom;
// each step pairs one query atom with one target atom and tries, for the
// query atom's further neighbours, every ordered choice of target neighbours
// in lexicographic order, so the first match found (and so the atoms marked)
// is always the same. Only the chain of steps from the start atom to the
// current one is "on the walk"; a step leaves it again when it ends.
#include <cstdint>
#include <cstdio>

#include "Ixo_cstruct.h"
#include "Ixo_stringl.h"
#include "Ixo_textfile.h"
#include "ctab_access.h"
#include "ctab_graph.h"

namespace ixo {

namespace ctabgraph {

int FragmentRingCount(const TAtoms& Atoms, int n) {
  if (n <= 0) return 0;
  // Adjacency as bit masks, an entry on either side joining the two atoms,
  // so that one-sided entries cannot split a fragment.
  std::uint64_t adj[MaxAtomsInCTab + 1] = {};
  int slots = 0;
  for (int a = 1; a <= n; ++a)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[a].ConnTo[k];
      if (p == 0) continue;
      ++slots;
      if (p > n) continue;
      adj[a] |= std::uint64_t{1} << p;
      adj[p] |= std::uint64_t{1} << a;
    }
  std::uint64_t left = ((std::uint64_t{1} << n) - 1) << 1;  // atoms 1..n
  int fragments = 0;
  while (left != 0) {
    ++fragments;
    std::uint64_t part = left & (~left + 1);
    std::uint64_t frontier = part;
    while (frontier != 0) {
      std::uint64_t reached = 0;
      for (std::uint64_t f = frontier; f != 0; f &= f - 1) reached |= adj[__builtin_ctzll(f)];
      frontier = reached & ~part;
      part |= reached;
    }
    left &= ~part;
  }
  return slots / 2 - n + fragments;
}

}  // namespace ctabgraph

namespace {

using ctabgraph::TAtoms;
using ctabgraph::TNeighbours;
using TArrangement = TFixedArray<int, 1, MaxConnPerAtom>;

// True when A[p] repeats one of A[1..p-1].
bool InPrefix(const TArrangement& A, int p) {
  for (int i = 1; i < p; ++i)
    if (A[i] == A[p]) return true;
  return false;
}

// The next ordered choice of p distinct values out of 1..n in A[1..p], in
// lexicographic order; after the last choice it wraps round to the first.
// Needs p <= n.
void Advance(TArrangement& A, int p, int n) {
  if (p < 1) return;
  do ++A[p];
  while (InPrefix(A, p));
  if (A[p] <= n) return;
  A[p] = 1;
  Advance(A, p - 1, n);
  while (InPrefix(A, p)) ++A[p];
}

// Number of ordered choices of k out of n values; 0 when k > n.
std::int64_t Arrangements(int k, int n) {
  std::int64_t total = 1;
  for (int i = 0; i < k; ++i) total *= n - i;
  return total > 0 ? total : 0;
}

// The type of the bond listed by `from` for partner `to`; 0 for none.
std::uint8_t BondTo(const CTElem& from, int to) {
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (from.ConnTo[k] == to) return from.TypConn[k];
  return 0;
}

bool Lists(const CTElem& e, int x) {
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (e.ConnTo[k] == x) return true;
  return false;
}

// The state of one SearchSubStruc call.
class TSearch {
 public:
  TSearch(const TCTab& Target, const TCTab& Query, AtFlagType& Matched, bool CompareBonds,
          TTextFile* Trace)
      : T(TCTabAccess::Atoms(Target)),
        NT(Target.NAtoms()),
        Q(TCTabAccess::Atoms(Query)),
        NQ(Query.NAtoms()),
        FMatched(Matched),
        FCompareBonds(CompareBonds),
        FTrace(Trace) {}

  // The root steps, in the order of the anchor rule.
  bool Run() {
    // The lowest non-carbon atom among 1..n-1, else atom n.
    int anchor = NQ;
    for (int q = 1; q < NQ; ++q)
      if (Q[q].AtNum != 6) {
        anchor = q;
        break;
      }
    // An all-carbon query starts with its atom 1 on every target atom.
    const bool allCarbon = Q[anchor].AtNum == 6;
    const int start = allCarbon ? 1 : anchor;
    for (int t = 1; t <= NT; ++t)
      if ((allCarbon || T[t].AtNum == Q[anchor].AtNum) && Step(0, 0, t, start)) return true;
    return false;
  }

 private:
  // One step: query atom q on target atom t, reached from pq on pt (both 0
  // at a root step).
  bool Step(int pt, int pq, int t, int q) {
    TraceLevel(pt, pq, t, q);
    if (pt == 0) StartRoot();
    bool closure = false;
    bool ok = PairTest(pt, pq, t, q, closure);
    TraceTest(ok, closure);
    if (ok) {
      Enter(q, t);
      if (!closure) ok = MatchNeighbours(pt, pq, t, q);
      Leave(q, t, ok);
    }
    TraceFinal(ok);
    return ok;
  }

  // Each root step starts from a cleared state. The walk state is back to
  // zero after every step, so only the marks need clearing each time.
  void StartRoot() {
    for (std::uint8_t& m : FMatched) m = 0;
    FDepth = 0;
    FWritten = FValues = 0;
  }

  // Every write of a mark goes through here, so that the marks a step
  // leaves behind can be told: FWritten has a bit for every atom whose mark
  // was written, FValues its value.
  void SetMark(int t, bool on) {
    const std::uint64_t bit = std::uint64_t{1} << t;
    FMatched[t] = on ? 1 : 0;
    FWritten |= bit;
    FValues = on ? FValues | bit : FValues & ~bit;
  }

  bool PairTest(int pt, int pq, int t, int q, bool& closure) const {
    const CTElem& qa = Q[q];
    const CTElem& ta = T[t];
    // The conditions have no side effects, so the cheapest decide first.
    if (qa.AtNum != ta.AtNum) return false;
    // A target atom is matched to one query atom at a time: without this a
    // query chain could wrap round a target ring onto atoms it holds already.
    if (FTPos[t] != 0) return false;
    if (qa.Attrib != 0 && (qa.Attrib & ta.Attrib) != qa.Attrib) return false;
    if (FCompareBonds && pq != 0 && BondTo(Q[pq], q) != BondTo(T[pt], t)) return false;
    if (ctabgraph::OccupiedSlots(qa) > ctabgraph::OccupiedSlots(ta)) return false;
    bool ok = true;
    // Ring closures: a neighbour of q already on the walk must sit on a
    // neighbour of t. The bond types of closures are not compared.
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int r = qa.ConnTo[k];
      if (r < 1 || r > NQ || r == pq || FQPos[r] == 0) continue;
      closure = true;
      if (!Lists(ta, FPathT[FQPos[r]])) ok = false;
    }
    return ok;
  }

  // Tries every ordered choice of target neighbours for the query neighbours
  // of q (both without the atoms the step came from) until one matches all.
  bool MatchNeighbours(int pt, int pq, int t, int q) {
    TNeighbours qn, tn;
    ctabgraph::Neighbours(Q, NQ, q, pq, qn);
    ctabgraph::Neighbours(T, NT, t, pt, tn);
    // At a root step there is no predecessor to leave out.
    const int lost = pt == 0 ? 0 : 1;
    int kq = ctabgraph::OccupiedSlots(Q[q]) - lost;
    int kt = ctabgraph::OccupiedSlots(T[t]) - lost;
    kq = kq < qn.N ? kq : qn.N;
    kt = kt < tn.N ? kt : tn.N;
    if (kq <= 0) return true;
    const std::int64_t total = Arrangements(kq, kt);
    // The arrangements try the same (query neighbour, target neighbour)
    // step again and again. Every such step starts from the same walk (a
    // step leaves the walk as it found it), so it comes to the same result
    // and writes the same marks each time: it runs once, and its outcome is
    // replayed after that. With a trace every step runs, for its lines.
    TStepMemo* memo = nullptr;
    const int cells = kq * kt;
    if (FTrace == nullptr && total > 1 && FMemoTop + cells <= kMemoCells) {
      memo = FMemo + FMemoTop;
      FMemoTop += cells;
      for (int c = 0; c < cells; ++c) memo[c].State = TStepMemo::Unknown;
    }
    TArrangement A;
    for (int i = 1; i <= MaxConnPerAtom; ++i) A[i] = i;
    bool found = false;
    for (std::int64_t n = 0; n < total && !found; ++n) {
      Advance(A, kq, kt);
      bool all = true;
      for (int i = 1; i <= kq && all; ++i)
        all = memo != nullptr ? MemoStep(memo[(i - 1) * kt + A[i] - 1], t, q, tn.At[A[i]], qn.At[i])
                              : Step(t, q, tn.At[A[i]], qn.At[i]);
      found = all;
    }
    if (memo != nullptr) FMemoTop -= cells;
    return found;
  }

  // A step of the arrangements, run once and replayed after.
  struct TStepMemo {
    enum : std::uint8_t { Unknown, False, True } State;
    std::uint64_t Written, Values;  // the marks it wrote, and their values
  };
  bool MemoStep(TStepMemo& m, int pt, int pq, int t, int q) {
    if (m.State == TStepMemo::Unknown) {
      const std::uint64_t written = FWritten, values = FValues;
      FWritten = FValues = 0;
      const bool ok = Step(pt, pq, t, q);
      m.State = ok ? TStepMemo::True : TStepMemo::False;
      m.Written = FWritten;
      m.Values = FValues;
      FWritten = written;
      FValues = values;
    }
    for (std::uint64_t w = m.Written; w != 0; w &= w - 1) {
      const int a = __builtin_ctzll(w);
      SetMark(a, ((m.Values >> a) & 1) != 0);
    }
    return m.State == TStepMemo::True;
  }

  void Enter(int q, int t) {
    ++FDepth;
    FPathQ[FDepth] = static_cast<std::uint8_t>(q);
    FPathT[FDepth] = static_cast<std::uint8_t>(t);
    FQPos[q] = static_cast<std::uint8_t>(FDepth);
    FTPos[t] = static_cast<std::uint8_t>(FDepth);
    SetMark(t, true);
  }

  void Leave(int q, int t, bool ok) {
    FQPos[q] = 0;
    FTPos[t] = 0;
    if (!ok) SetMark(t, false);
    FPathQ[FDepth] = 0;
    FPathT[FDepth] = 0;
    --FDepth;
  }

  // The four trace lines of a step.
  void TraceLevel(int pt, int pq, int t, int q) {
    if (FTrace == nullptr) return;
    char line[80];
    std::snprintf(line, sizeof line, "level=%d  %d %d %d %d", FDepth, pt, pq, t, q);
    FTrace->WriteLn(line);
  }
  void TraceTest(bool ok, bool closure) {
    if (FTrace != nullptr) FTrace->WriteLn(BoolToStr(ok, 1) + " " + BoolToStr(closure, 1));
  }
  void TraceFinal(bool ok) {
    if (FTrace == nullptr) return;
    FTrace->WriteLn("final: " + BoolToStr(ok, 1));
    FTrace->WriteLn("--------------");
  }

  const TAtoms& T;
  const int NT;
  const TAtoms& Q;
  const int NQ;
  AtFlagType& FMatched;
  const bool FCompareBonds;
  TTextFile* const FTrace;
  // The walk: pair d is (FPathQ[d], FPathT[d]); FQPos and FTPos give the
  // position of an atom on it, 0 when it is not on the walk.
  int FDepth = 0;
  std::uint8_t FPathQ[MaxAtomsInCTab + 1] = {};
  std::uint8_t FPathT[MaxAtomsInCTab + 1] = {};
  std::uint8_t FQPos[MaxAtomsInCTab + 1] = {};
  std::uint8_t FTPos[MaxAtomsInCTab + 1] = {};
  // Marks written since the last clear (see SetMark).
  std::uint64_t FWritten = 0, FValues = 0;
  // Memo cells of the arrangement loops in progress, taken like a stack;
  // a loop that finds no room left runs its steps without. Filled as they
  // are taken, so never cleared as a whole.
  static constexpr int kMemoCells = 256;
  TStepMemo FMemo[kMemoCells];
  int FMemoTop = 0;
};

}  // namespace

bool TCTab::SearchSubStruc(const TCTab& CTabSmall, AtFlagType& MatchedAtoms,
                           bool CompareBonds) const {
  // An empty query has no anchor to start from.
  if (CTabSmall.FNumValidAtoms == 0) return false;
  if (!SumForContained(CTabSmall)) return false;
  // The rings of the target, counted only when the bound that needs no walk
  // leaves the question open.
  const int queryRings =
      ctabgraph::FragmentRingCount(CTabSmall.FAtomEntries, CTabSmall.FNumValidAtoms);
  if (ctabgraph::FragmentRingCountAtLeast(FAtomEntries, FNumValidAtoms) < queryRings &&
      ctabgraph::FragmentRingCount(FAtomEntries, FNumValidAtoms) < queryRings)
    return false;
  if (FTraceFileName.empty())
    return TSearch(*this, CTabSmall, MatchedAtoms, CompareBonds, nullptr).Run();
  TTextFile trace;
  trace.OpenAppend(FTraceFileName);
  const bool found = TSearch(*this, CTabSmall, MatchedAtoms, CompareBonds, &trace).Run();
  trace.Close();
  return found;
}

}  // namespace ixo
