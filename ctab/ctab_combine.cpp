// Combining connection tables: copying one into another, joining two at
// their marked atoms, linking them by bonds between marked atoms, and
// cutting a table down to its ring systems. Only CopyFrom notifies.
#include <cstdint>

#include "Ixo_cstruct.h"

namespace ixo {

namespace {

using AtomSlots = TFixedArray<CTElem, 1, MaxAtomsInCTab>;
// Source atom -> target atom; 0 where the source atom is dropped.
using AtomMap = TFixedArray<std::uint8_t, 1, MaxAtomsInCTab>;

bool Lists(const CTElem& e, int partner) {
  for (std::uint8_t p : e.ConnTo)
    if (p == partner) return true;
  return false;
}

int EmptySlots(const CTElem& e) {
  int n = 0;
  for (std::uint8_t p : e.ConnTo)
    if (p == 0) ++n;
  return n;
}

// Where each fragment atom goes when joined onto the N atoms of a target:
// an unmarked atom is appended (numbered on from N for as long as the slots
// last), a marked one goes onto the highest target atom with its mark.
void MapFragment(const AtomSlots& Target, int N, const AtomSlots& Frag, int M, AtomMap& Map) {
  int counter = N;
  for (int i = 1; i <= M; ++i) {
    const std::uint8_t mark = Frag[i].AtFlag;
    Map[i] = 0;
    if (mark == 0) {
      if (counter < MaxAtomsInCTab) Map[i] = static_cast<std::uint8_t>(++counter);
      continue;
    }
    for (int t = N; t >= 1 && Map[i] == 0; --t)
      if (Target[t].AtFlag == mark) Map[i] = static_cast<std::uint8_t>(t);
  }
}

// Renumbers the fragment's bond lists into target atoms. An entry whose
// partner is dropped, or is no atom of the fragment at all, becomes an empty
// slot, and so does one that would bond a target atom to itself (two
// bonded fragment atoms that merge into one).
void RenumberFragment(AtomSlots& Frag, int M, const AtomMap& Map) {
  for (int i = 1; i <= M; ++i) {
    CTElem& e = Frag[i];
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      const int q = (p >= 1 && p <= M) ? Map[p] : 0;
      if (q == 0 || q == Map[i]) {
        e.ConnTo[k] = 0;
        e.TypConn[k] = 0;
      } else {
        e.ConnTo[k] = static_cast<std::uint8_t>(q);
      }
    }
  }
}

// Which of the joined bonds fit, and their types. A bond is wanted on one
// side or on both; it is made when every side it needs a new slot on has
// one left, and otherwise on neither side, so that joining never makes a
// bond one-sided. The bonds are decided in the order the join enters them,
// first come first served. Each bond takes the type entered last for it on
// either side: where two merged atoms bring the same bond with different
// types, both sides still carry one.
class TJoinPlan {
 public:
  TJoinPlan(const AtomSlots& Target, int N) : FTarget(Target), FN(N) {
    for (int a = 1; a <= MaxAtomsInCTab; ++a)
      FFree[a] = a <= N ? EmptySlots(Target[a]) : MaxConnPerAtom;
  }
  void Want(int a, int b, std::uint8_t Type) {
    FWant[a][b] = true;
    PairType(a, b) = Type;
  }
  void Decide(int a, int b) {
    std::int8_t& verdict = Verdict(a, b);
    if (verdict != 0) return;
    const bool needA = NeedsSlot(a, b);
    const bool needB = NeedsSlot(b, a);
    const bool fits = (!needA || FFree[a] > 0) && (!needB || FFree[b] > 0);
    verdict = fits ? 1 : -1;
    if (!fits) return;
    if (needA) --FFree[a];
    if (needB) --FFree[b];
  }
  bool Made(int a, int b) { return Verdict(a, b) > 0; }
  std::uint8_t Type(int a, int b) { return PairType(a, b); }

 private:
  // Atom a must give b a new slot: it is to list b and does not yet.
  bool NeedsSlot(int a, int b) const { return FWant[a][b] && !(a <= FN && Lists(FTarget[a], b)); }
  std::int8_t& Verdict(int a, int b) { return a < b ? FVerdict[a][b] : FVerdict[b][a]; }
  std::uint8_t& PairType(int a, int b) { return a < b ? FType[a][b] : FType[b][a]; }

  const AtomSlots& FTarget;
  const int FN;
  int FFree[MaxAtomsInCTab + 1] = {};
  bool FWant[MaxAtomsInCTab + 1][MaxAtomsInCTab + 1] = {};
  std::int8_t FVerdict[MaxAtomsInCTab + 1][MaxAtomsInCTab + 1] = {};  // 1 made, -1 not
  std::uint8_t FType[MaxAtomsInCTab + 1][MaxAtomsInCTab + 1] = {};
};

}  // namespace

void TCTab::CopyFrom(const TCTab& CTabSource) {
  FNumValidAtoms = CTabSource.FNumValidAtoms;
  FStrucName = CTabSource.FStrucName;
  FCoordUnit = CTabSource.FCoordUnit;
  FCASNr = CTabSource.FCASNr;
  for (int i = 1; i <= MaxAtomsInCTab; ++i) {
    // Each slot keeps its display word: a display that shows this table
    // keeps its per-atom colours and visibility by index.
    const std::int32_t ownDisplayWord = FAtomEntries[i].AtDispAtb;
    FAtomEntries[i] = CTabSource.FAtomEntries[i];
    FAtomEntries[i].AtDispAtb = ownDisplayWord;
  }
  Changed();
}

void TCTab::JoinFragment(const TCTab& CTabSource) {
  // The fragment is renumbered in a private copy: the source stays as it
  // is, also when it is this very table.
  TCTab frag;
  frag.Clear();
  frag.CopyFrom(CTabSource);
  const int N = FNumValidAtoms;
  const int M = frag.FNumValidAtoms;
  AtomMap map{};
  MapFragment(FAtomEntries, N, frag.FAtomEntries, M, map);
  RenumberFragment(frag.FAtomEntries, M, map);

  TJoinPlan plan(FAtomEntries, N);
  for (int i = 1; i <= M; ++i) {
    const CTElem& e = frag.FAtomEntries[i];
    for (int k = 1; k <= MaxConnPerAtom; ++k)
      if (map[i] != 0 && e.ConnTo[k] != 0) plan.Want(map[i], e.ConnTo[k], e.TypConn[k]);
  }
  for (int i = 1; i <= M; ++i)
    for (std::uint8_t b : frag.FAtomEntries[i].ConnTo)
      if (map[i] != 0 && b != 0) plan.Decide(map[i], b);

  for (int i = 1; i <= M; ++i) {
    const int a = map[i];
    if (a == 0) continue;  // dropped
    CTElem& e = frag.FAtomEntries[i];
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int b = e.ConnTo[k];
      if (b == 0) continue;
      const bool made = plan.Made(a, b);
      e.ConnTo[k] = made ? e.ConnTo[k] : 0;
      e.TypConn[k] = made ? plan.Type(a, b) : 0;
    }
    if (a > N) {
      AddAtom(e);  // appended in map order, so it lands in slot a
      continue;
    }
    CTElem& t = FAtomEntries[a];
    t.AtNum = e.AtNum;
    t.AtWeight = e.AtWeight;
    t.Charge = e.Charge;
    for (int k = 1; k <= MaxConnPerAtom; ++k)
      if (e.ConnTo[k] != 0) EnterConn(a, e.ConnTo[k], e.TypConn[k]);
  }
}

void TCTab::LinkFragment(const TCTab& CtabSource) {
  const int N = FNumValidAtoms;
  const int M = CtabSource.FNumValidAtoms;
  if (N + M > MaxAtomsInCTab) return;
  for (int i = 1; i <= M; ++i) {
    // Read before written: when the source is this table, slots 1..M lie
    // below the slots being filled.
    CTElem e = CtabSource.FAtomEntries[i];
    // Only partners that are atoms of the source come along. Raised by N, a
    // stray number would name some atom of this table, or wrap past 255.
    int out = 1;
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      if (p < 1 || p > M) continue;
      e.ConnTo[out] = static_cast<std::uint8_t>(p + N);
      e.TypConn[out] = e.TypConn[k];
      ++out;
    }
    for (; out <= MaxConnPerAtom; ++out) {
      e.ConnTo[out] = 0;
      e.TypConn[out] = 0;
    }
    FAtomEntries[N + i] = e;
  }
  FNumValidAtoms = N + M;
  for (int i = 1; i <= N; ++i) {
    const std::uint8_t mark = FAtomEntries[i].AtFlag;
    if (mark == 0) continue;
    for (int j = N + 1; j <= N + M; ++j)
      if (FAtomEntries[j].AtFlag == mark) MakeConnection(i, j, 1);
  }
}

std::int32_t TCTab::FindNextEndAtom(std::int32_t AtIx) const {
  if (AtIx < 1) return 0;
  for (int i = AtIx; i <= FNumValidAtoms; ++i)
    if (GetNBonds(i) == 1) return i;
  return 0;
}

std::int32_t TCTab::StripfromChains() {
  bool deleted = true;
  while (deleted) {
    deleted = false;
    // The atom that moves into a freed slot waits for the next pass.
    for (int a = 1; a <= FNumValidAtoms; ++a)
      if (GetNBonds(a) == 1) {
        DeleteAtom(a);
        deleted = true;
      }
  }
  if (FNumValidAtoms == 1) {  // an acyclic molecule shrinks to one atom: none
    FNumValidAtoms = 0;
    ClearCTElem(FAtomEntries[1]);
  }
  return FNumValidAtoms;
}

}  // namespace ixo
