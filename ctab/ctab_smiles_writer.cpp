// Canonical SMILES and the canonical numbering it rests on.
//
// The numbering: every atom starts from an invariant of its own (bonds,
// element, mass number, charge, hydrogens, aromatic), and the classes of
// equal atoms are refined by the sorted ranks and bond types of their
// neighbours until nothing splits any more. Atoms left in one class are
// then told apart by hand: the first tied class gives up one atom, and the
// refinement runs again, until every atom has a rank of its own. For the
// graphs molecules make, atoms that refinement cannot split are images of
// each other under a symmetry of the molecule, so whichever of them is
// picked, the string comes out the same.
//
// The string: a depth-first walk from the lowest-ranked atom of each
// fragment, fragments in the order of their lowest-ranked atoms, branches in
// rank order (the highest-ranked one continues the chain), each ring bond
// opened at the atom reached first with the lowest free ring number.
//
// Everything lives on the stack in arrays of the table's capacity; the only
// allocation is the result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "ctab_access.h"

namespace ixo {

namespace {

constexpr int kMaxAtoms = MaxAtomsInCTab;
constexpr int kMaxConn = MaxConnPerAtom;
constexpr std::uint8_t kHydrogen = 1;
constexpr std::uint8_t kCarbon = 6;
constexpr std::uint8_t kNitrogen = 7;

using TAtomSlots = TFixedArray<CTElem, 1, MaxAtomsInCTab>;

// The graph the numbering works on: atoms 0..N-1 with an invariant each and
// their neighbours with the bond types.
struct TCanonGraph {
  int N = 0;
  std::uint64_t Key[kMaxAtoms];
  std::uint8_t Deg[kMaxAtoms];
  std::uint8_t Nbr[kMaxAtoms][kMaxConn];
  std::uint8_t Bond[kMaxAtoms][kMaxConn];
};

// Sorts and ranks atoms by (rank, neighbour codes): the partition refinement.
class TRanker {
 public:
  TRanker(const TCanonGraph& G, std::uint8_t* Rank) : FG(G), FRank(Rank) {}

  void Run() {
    const int n = FG.N;
    if (n == 0) return;
    for (int a = 0; a < n; ++a) FExtra[a] = 0;
    Partition();
    Refine();
    // Classes that refinement leaves tied are mostly atoms a symmetry maps
    // onto each other, but not always: the atoms of a three- and of a
    // six-membered ring look alike to it. Sizes of fragments and of the
    // smallest rings tell those apart; they cost a search from every atom,
    // so only molecules with ties pay for them.
    if (FClasses < n) {
      RingAndFragmentSizes();
      Partition();
      Refine();
    }
    // Split the first tied class: its first atom keeps the class's rank, the
    // others move one place up; then refine again.
    while (FClasses < n) {
      int i = 0;
      while (FRank[FOrder[i]] != FRank[FOrder[i + 1]]) ++i;
      const std::uint8_t r = FRank[FOrder[i]];
      for (int j = i + 1; j < n && FRank[FOrder[j]] == r; ++j)
        FRank[FOrder[j]] = static_cast<std::uint8_t>(r + 1);
      ++FClasses;
      Refine();
    }
  }

 private:
  bool KeyLess(int a, int b) const {
    if (FG.Key[a] != FG.Key[b]) return FG.Key[a] < FG.Key[b];
    return FExtra[a] < FExtra[b];
  }

  // The classes of equal invariants, ranked by the invariants.
  void Partition() {
    const int n = FG.N;
    for (int a = 0; a < n; ++a) FOrder[a] = static_cast<std::uint8_t>(a);
    std::sort(FOrder, FOrder + n, [this](std::uint8_t a, std::uint8_t b) { return KeyLess(a, b); });
    FClasses = 1;
    FRank[FOrder[0]] = 0;
    for (int i = 1; i < n; ++i) {
      const bool same = !KeyLess(FOrder[i - 1], FOrder[i]);
      FRank[FOrder[i]] = same ? FRank[FOrder[i - 1]] : static_cast<std::uint8_t>(i);
      FClasses += same ? 0 : 1;
    }
  }

  // FExtra: the atom count of each atom's fragment (high byte) and the size
  // of the smallest ring through it (low byte, 0 for none). A breadth-first
  // search from atom s labels every atom with the neighbour of s it was
  // reached through; the shortest path over a bond that joins two labels
  // is the smallest ring through s.
  void RingAndFragmentSizes() {
    const int n = FG.N;
    for (int s = 0; s < n; ++s) {
      std::uint8_t dist[kMaxAtoms], via[kMaxAtoms], queue[kMaxAtoms];
      for (int a = 0; a < n; ++a) dist[a] = 255;
      int head = 0, tail = 0, ring = 0;
      dist[s] = 0;
      via[s] = 255;
      queue[tail++] = static_cast<std::uint8_t>(s);
      while (head < tail) {
        const int a = queue[head++];
        for (int k = 0; k < FG.Deg[a]; ++k) {
          const int b = FG.Nbr[a][k];
          if (dist[b] == 255) {
            dist[b] = static_cast<std::uint8_t>(dist[a] + 1);
            via[b] = a == s ? static_cast<std::uint8_t>(b) : via[a];
            queue[tail++] = static_cast<std::uint8_t>(b);
          } else if (a != s && b != s && via[a] != via[b]) {
            const int len = dist[a] + dist[b] + 1;
            if (ring == 0 || len < ring) ring = len;
          }
        }
      }
      FExtra[s] = static_cast<std::uint16_t>(tail << 8 | ring);
    }
  }

  // Each atom's neighbours as rank * 8 + bond type, sorted.
  void MakeCodes() {
    for (int a = 0; a < FG.N; ++a) {
      std::uint16_t* c = FCode[a];
      const int d = FG.Deg[a];
      for (int k = 0; k < d; ++k) {
        const std::uint16_t v = static_cast<std::uint16_t>(FRank[FG.Nbr[a][k]] * 8 + FG.Bond[a][k]);
        int j = k;
        while (j > 0 && c[j - 1] > v) {
          c[j] = c[j - 1];
          --j;
        }
        c[j] = v;
      }
    }
  }

  // Atoms of one class have one degree, since the degree is part of every
  // invariant, so their codes compare entry by entry.
  int CompareCodes(int a, int b) const {
    const int d = FG.Deg[a];
    for (int k = 0; k < d; ++k)
      if (FCode[a][k] != FCode[b][k]) return FCode[a][k] < FCode[b][k] ? -1 : 1;
    return 0;
  }

  void Refine() {
    const int n = FG.N;
    while (FClasses < n) {
      MakeCodes();
      // Insertion sort: the order is sorted by rank already and only moves
      // within classes.
      for (int i = 1; i < n; ++i) {
        const std::uint8_t a = FOrder[i];
        int j = i;
        while (j > 0 && Less(a, FOrder[j - 1])) {
          FOrder[j] = FOrder[j - 1];
          --j;
        }
        FOrder[j] = a;
      }
      std::uint8_t next[kMaxAtoms];
      int classes = 1;
      next[FOrder[0]] = 0;
      for (int i = 1; i < n; ++i) {
        const std::uint8_t a = FOrder[i], b = FOrder[i - 1];
        const bool same = FRank[a] == FRank[b] && CompareCodes(a, b) == 0;
        next[a] = same ? next[b] : static_cast<std::uint8_t>(i);
        classes += same ? 0 : 1;
      }
      for (int a = 0; a < n; ++a) FRank[a] = next[a];
      if (classes == FClasses) break;
      FClasses = classes;
    }
  }

  bool Less(int a, int b) const {
    if (FRank[a] != FRank[b]) return FRank[a] < FRank[b];
    return CompareCodes(a, b) < 0;
  }

  const TCanonGraph& FG;
  std::uint8_t* FRank;
  std::uint8_t FOrder[kMaxAtoms];
  std::uint16_t FCode[kMaxAtoms][kMaxConn];
  std::uint16_t FExtra[kMaxAtoms];
  int FClasses = 0;
};

// Element symbols by atomic number; "*" for 0 and for numbers that name no
// element.
struct TSymbols {
  char Of[256][4] = {};
  TSymbols() {
    for (int z = 0; z < 256; ++z) {
      const std::string s = z >= 1 && z <= MaxAtomicNumber ? CElemSymb(z) : std::string();
      if (s.empty() || s.size() > 3)
        std::strcpy(Of[z], "*");
      else
        std::strcpy(Of[z], s.c_str());
    }
  }
};
const TSymbols& Symbols() {
  static const TSymbols table;
  return table;
}

// A mass number worth writing: set, and not the element's nominal one.
bool PlainMass(const CTElem& e) {
  return e.AtWeight == 0 || e.AtWeight == static_cast<std::uint8_t>(IntAtWeight(e.AtNum));
}

// An explicit hydrogen atom that says nothing a hydrogen count does not: a
// plain, uncharged hydrogen on one single bond to an atom other than
// hydrogen.
bool FoldableHydrogen(const TAtomSlots& A, int N, int i) {
  const CTElem& e = A[i];
  if (e.AtNum != kHydrogen || e.Charge != 0 || !(e.AtWeight == 0 || e.AtWeight == 1)) return false;
  int partner = 0, type = 0, bonds = 0;
  for (int k = 1; k <= kMaxConn; ++k) {
    const int p = e.ConnTo[k];
    if (p < 1 || p > N) continue;
    ++bonds;
    partner = p;
    type = e.TypConn[k];
  }
  return bonds == 1 && type == btSingle && A[partner].AtNum != kHydrogen;
}

// The smallest valence of the organic subset at or above Sum, and how many
// hydrogens it leaves; -1 for an element outside the subset or bonds beyond
// its largest valence.
int OrganicImplicitH(std::uint8_t AtNum, int Sum) {
  static const std::uint8_t kB[] = {3, 0}, kC[] = {4, 0}, kN[] = {3, 5, 0}, kO[] = {2, 0},
                            kP[] = {3, 5, 0}, kS[] = {2, 4, 6, 0}, kX[] = {1, 0};
  const std::uint8_t* v = nullptr;
  switch (AtNum) {
    case 5:
      v = kB;
      break;
    case 6:
      v = kC;
      break;
    case 7:
      v = kN;
      break;
    case 8:
      v = kO;
      break;
    case 15:
      v = kP;
      break;
    case 16:
      v = kS;
      break;
    case 9:
    case 17:
    case 35:
    case 53:
      v = kX;
      break;
    default:
      return -1;
  }
  for (; *v != 0; ++v)
    if (*v >= Sum) return *v - Sum;
  // Beyond the subset's valences readers part ways (none, or enough for the
  // next valence they know), so such an atom is bracketed.
  return -1;
}

// Elements that have a lower-case aromatic symbol.
bool AromaticCapable(std::uint8_t AtNum) {
  switch (AtNum) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 15:
    case 16:
    case 33:
    case 34:
      return true;
    default:
      return false;
  }
}

// The writer's view of one atom, in the graph of the atoms it writes.
struct TWAtom {
  std::uint8_t Slot;  // atom of the table
  std::uint8_t H;     // hydrogens to write
  bool Lower;         // written lower case
  bool Bracket;       // written in brackets
};

// True when atom a's list names partner p. The string takes a bond only
// when both lists name it, and each once: the walk relies on it.
bool Listed(const CTElem& a, int p) {
  for (int k = 1; k <= kMaxConn; ++k)
    if (a.ConnTo[k] == p) return true;
  return false;
}
// The type of bond a-b as the lower-numbered atom lists it (the side a
// completed table takes), anything outside 1..4 read as single.
std::uint8_t BondType(const TAtomSlots& A, int a, int b) {
  const CTElem& e = A[a < b ? a : b];
  const int p = a < b ? b : a;
  for (int k = 1; k <= kMaxConn; ++k)
    if (e.ConnTo[k] == p) {
      const std::uint8_t t = e.TypConn[k];
      return t >= static_cast<std::uint8_t>(btSingle) && t <= static_cast<std::uint8_t>(btAromatic)
                 ? t
                 : static_cast<std::uint8_t>(btSingle);
    }
  return btSingle;
}
bool Listed(const std::uint8_t* Nbr, int n, int p) {
  for (int k = 0; k < n; ++k)
    if (Nbr[k] == p) return true;
  return false;
}

// Builds the graph for the string: the atoms of Bonds (the table, or its
// aromatized or kekulized copy) less the foldable hydrogens, with the
// hydrogen counts of the table Tab.
struct TWriterGraph {
  TCanonGraph G;
  TWAtom W[kMaxAtoms];
  std::uint8_t Index[kMaxAtoms + 1];  // table atom -> graph atom, 255 for none

  void Build(const TCTab& Tab, const TAtomSlots& A, int N) {
    const int n0 = Tab.NAtoms();
    // Hydrogens per table atom as the table counts them, explicit ones
    // included; an isocyanide nitrogen's -1 is taken off its carbon.
    int h[kMaxAtoms + 1];
    bool fold[kMaxAtoms + 1];
    for (int i = 1; i <= N; ++i) {
      h[i] = i <= n0 ? Tab.NrHAtoms(i) : 0;
      fold[i] = FoldableHydrogen(A, N, i);
    }
    for (int i = 1; i <= N; ++i) {
      if (h[i] >= 0) continue;
      if (A[i].AtNum == kNitrogen)
        for (int k = 1; k <= kMaxConn; ++k) {
          const int p = A[i].ConnTo[k];
          if (p >= 1 && p <= N && A[i].TypConn[k] == btTriple && A[p].AtNum == kCarbon &&
              CountPartners(A[p]) == 1 && h[p] > 0)
            --h[p];
        }
      h[i] = 0;
    }
    // Hydrogen atoms written as atoms are no longer part of a count.
    for (int i = 1; i <= N; ++i) {
      if (A[i].AtNum != kHydrogen || fold[i]) continue;
      for (int k = 1; k <= kMaxConn; ++k) {
        const int p = A[i].ConnTo[k];
        if (p >= 1 && p <= N && h[p] > 0) --h[p];
      }
    }
    G.N = 0;
    for (int i = 1; i <= N; ++i) {
      Index[i] = 255;
      if (fold[i]) continue;
      Index[i] = static_cast<std::uint8_t>(G.N);
      W[G.N].Slot = static_cast<std::uint8_t>(i);
      W[G.N].H = static_cast<std::uint8_t>(h[i] > 255 ? 255 : h[i]);
      ++G.N;
    }
    for (int v = 0; v < G.N; ++v) {
      const CTElem& e = A[W[v].Slot];
      int deg = 0, sum = 0, aromatic = 0;
      for (int k = 1; k <= kMaxConn; ++k) {
        const int p = e.ConnTo[k];
        if (p < 1 || p > N || p == W[v].Slot || Index[p] == 255 || !Listed(A[p], W[v].Slot) ||
            Listed(G.Nbr[v], deg, Index[p]))
          continue;
        const std::uint8_t t = BondType(A, W[v].Slot, p);
        G.Nbr[v][deg] = Index[p];
        G.Bond[v][deg] = t;
        ++deg;
        if (t == btAromatic)
          ++aromatic;
        else
          sum += t;
      }
      G.Deg[v] = static_cast<std::uint8_t>(deg);
      TWAtom& w = W[v];
      w.Lower = aromatic > 0 && AromaticCapable(e.AtNum);
      const bool plain = e.Charge == 0 && PlainMass(e);
      if (!plain || (aromatic > 0 && !w.Lower)) {
        w.Bracket = true;
      } else if (w.Lower) {
        // What a reader gives an aromatic atom once it has put the double
        // bonds back: carbon one per free valence, the others none.
        if (e.AtNum == kCarbon) {
          const int free = 4 - (aromatic + 1 + sum);
          w.Bracket = w.H != (free > 0 ? free : 0);
        } else {
          w.Bracket = w.H != 0 || e.AtNum == 33 || e.AtNum == 34;
        }
      } else if (e.AtNum == 0) {
        w.Bracket = w.H != 0;
      } else {
        w.Bracket = OrganicImplicitH(e.AtNum, sum) != w.H;
      }
      const std::uint64_t mass = PlainMass(e) ? 0 : e.AtWeight;
      G.Key[v] = static_cast<std::uint64_t>(deg) << 56 | static_cast<std::uint64_t>(e.AtNum) << 48 |
                 mass << 40 |
                 static_cast<std::uint64_t>(static_cast<std::uint8_t>(e.Charge + 128)) << 32 |
                 static_cast<std::uint64_t>(w.H) << 24 |
                 static_cast<std::uint64_t>(aromatic) << 16 | static_cast<std::uint64_t>(sum);
    }
  }
};

void AppendInt(std::string& Out, int v) {
  char buf[12];
  int n = 0;
  unsigned u = static_cast<unsigned>(v < 0 ? -v : v);
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) Out += '-';
  while (n > 0) Out += buf[--n];
}

// The depth-first walk and the text.
class TSmilesWriter {
 public:
  TSmilesWriter(const TWriterGraph& WG, const TAtomSlots& A, const std::uint8_t* Rank,
                std::string& Out)
      : FWG(WG), FG(WG.G), FA(A), FRank(Rank), FOut(Out) {}

  void Write() {
    const int n = FG.N;
    // Neighbours by rank.
    for (int v = 0; v < n; ++v) {
      const int d = FG.Deg[v];
      for (int k = 0; k < d; ++k) {
        const std::uint8_t a = FG.Nbr[v][k], t = FG.Bond[v][k];
        int j = k;
        while (j > 0 && FRank[FNbr[v][j - 1]] > FRank[a]) {
          FNbr[v][j] = FNbr[v][j - 1];
          FBond[v][j] = FBond[v][j - 1];
          --j;
        }
        FNbr[v][j] = a;
        FBond[v][j] = t;
      }
      FVisited[v] = false;
      FNChild[v] = 0;
      FNRing[v] = 0;
    }
    std::uint8_t byRank[kMaxAtoms];
    for (int v = 0; v < n; ++v) byRank[FRank[v]] = static_cast<std::uint8_t>(v);
    std::memset(FDigitUsed, 0, sizeof FDigitUsed);
    bool first = true;
    for (int r = 0; r < n; ++r) {
      const int root = byRank[r];
      if (FVisited[root]) continue;
      FTime = 0;
      Walk(root, -1);
      if (!first) FOut += '.';
      first = false;
      Emit(root);
    }
  }

 private:
  // First pass: the spanning tree and the ring bonds, each ring bond kept at
  // both its atoms, marked as opened at the one reached first.
  void Walk(int v, int parent) {
    FVisited[v] = true;
    FDisc[v] = FTime++;
    const int d = FG.Deg[v];
    for (int k = 0; k < d; ++k) {
      const int w = FNbr[v][k];
      if (w == parent) continue;
      if (!FVisited[w]) {
        FChild[v][FNChild[v]] = static_cast<std::uint8_t>(w);
        FChildBond[v][FNChild[v]++] = FBond[v][k];
        Walk(w, v);
      } else if (FDisc[w] < FDisc[v]) {
        // w is an ancestor still open: the ring bond closes here.
        AddRing(w, v, FBond[v][k], true);
        AddRing(v, w, FBond[v][k], false);
      }
    }
  }

  void AddRing(int At, int Partner, std::uint8_t Type, bool Opens) {
    const int k = FNRing[At]++;
    FRing[At][k] = static_cast<std::uint8_t>(Partner);
    FRingBond[At][k] = Type;
    FRingOpens[At][k] = Opens;
  }

  void EmitBond(int a, int b, std::uint8_t t) {
    const bool lowerBoth = FWG.W[a].Lower && FWG.W[b].Lower;
    switch (t) {
      case btDouble:
        FOut += '=';
        break;
      case btTriple:
        FOut += '#';
        break;
      case btAromatic:
        if (!lowerBoth) FOut += ':';
        break;
      default:
        if (lowerBoth) FOut += '-';
        break;
    }
  }

  void EmitDigit(int d) {
    if (d < 10) {
      FOut += static_cast<char>('0' + d);
    } else if (d < 100) {
      FOut += '%';
      AppendInt(FOut, d);
    } else {
      FOut += "%(";
      AppendInt(FOut, d);
      FOut += ')';
    }
  }

  void EmitAtom(int v) {
    const TWAtom& w = FWG.W[v];
    const CTElem& e = FA[w.Slot];
    const char* sym = Symbols().Of[e.AtNum];
    if (!w.Bracket) {
      FOut += w.Lower ? static_cast<char>(sym[0] - 'A' + 'a') : sym[0];
      if (sym[1] != 0) FOut += sym[1];
      return;
    }
    FOut += '[';
    if (!PlainMass(e)) AppendInt(FOut, e.AtWeight);
    FOut += w.Lower ? static_cast<char>(sym[0] - 'A' + 'a') : sym[0];
    for (int k = 1; sym[k] != 0; ++k) FOut += sym[k];
    if (w.H > 0) {
      FOut += 'H';
      if (w.H > 1) AppendInt(FOut, w.H);
    }
    if (e.Charge != 0) {
      FOut += e.Charge > 0 ? '+' : '-';
      const int c = e.Charge > 0 ? e.Charge : -e.Charge;
      if (c > 1) AppendInt(FOut, c);
    }
    FOut += ']';
  }

  // Second pass: the text of the tree below v.
  void Emit(int v) {
    EmitAtom(v);
    // Ring bonds: those closing here first (their partners' order), then
    // those opening here. Numbers freed here are taken only by later atoms,
    // so no atom shows one number twice.
    int freed[kMaxConn];
    int nFreed = 0;
    const int nr = FNRing[v];
    for (int k = 0; k < nr; ++k) {
      if (FRingOpens[v][k]) continue;
      const int d = FindDigit(FRing[v][k], v);
      EmitDigit(d);
      freed[nFreed++] = d;
    }
    for (int k = 0; k < nr; ++k) {
      if (!FRingOpens[v][k]) continue;
      int d = 1;
      while (FDigitUsed[d]) ++d;
      FDigitUsed[d] = true;
      FDigitAt[d] = static_cast<std::uint8_t>(v);
      FDigitTo[d] = FRing[v][k];
      EmitBond(v, FRing[v][k], FRingBond[v][k]);
      EmitDigit(d);
    }
    for (int k = 0; k < nFreed; ++k) FDigitUsed[freed[k]] = false;
    const int nc = FNChild[v];
    for (int k = 0; k < nc; ++k) {
      const int c = FChild[v][k];
      const bool branch = k + 1 < nc;
      if (branch) FOut += '(';
      EmitBond(v, c, FChildBond[v][k]);
      Emit(c);
      if (branch) FOut += ')';
    }
  }

  int FindDigit(int Opener, int Closer) const {
    for (int d = 1; d < kMaxDigits; ++d)
      if (FDigitUsed[d] && FDigitAt[d] == Opener && FDigitTo[d] == Closer) return d;
    return 0;  // not reached: every closing bond was opened before
  }

  // Ring bonds of one table: at most 63 * 10 / 2 bonds, less a tree.
  static constexpr int kMaxDigits = kMaxAtoms * kMaxConn / 2 + 2;

  const TWriterGraph& FWG;
  const TCanonGraph& FG;
  const TAtomSlots& FA;
  const std::uint8_t* FRank;
  std::string& FOut;
  std::uint8_t FNbr[kMaxAtoms][kMaxConn];
  std::uint8_t FBond[kMaxAtoms][kMaxConn];
  bool FVisited[kMaxAtoms];
  int FDisc[kMaxAtoms];
  int FTime = 0;
  std::uint8_t FChild[kMaxAtoms][kMaxConn];
  std::uint8_t FChildBond[kMaxAtoms][kMaxConn];
  int FNChild[kMaxAtoms];
  std::uint8_t FRing[kMaxAtoms][kMaxConn];
  std::uint8_t FRingBond[kMaxAtoms][kMaxConn];
  bool FRingOpens[kMaxAtoms][kMaxConn];
  int FNRing[kMaxAtoms];
  bool FDigitUsed[kMaxDigits];
  std::uint8_t FDigitAt[kMaxDigits];
  std::uint8_t FDigitTo[kMaxDigits];
};

// True when the bonds may hold an aromatic ring: a double bond, and a ring
// at all (a forest has fewer bonds than atoms).
bool MayBeAromatized(const TAtomSlots& A, int N) {
  int slots = 0;
  bool dbl = false;
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= kMaxConn; ++k) {
      if (A[i].ConnTo[k] == 0) continue;
      ++slots;
      dbl |= A[i].TypConn[k] == btDouble;
    }
  return dbl && slots / 2 >= N;
}

bool HasAromaticBond(const TAtomSlots& A, int N) {
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= kMaxConn; ++k)
      if (A[i].ConnTo[k] != 0 && A[i].TypConn[k] == btAromatic) return true;
  return false;
}

void WriteSMILES(const TCTab& Tab, const TAtomSlots& A, int N, std::string& Out) {
  TWriterGraph wg;
  wg.Build(Tab, A, N);
  std::uint8_t rank[kMaxAtoms];
  TRanker(wg.G, rank).Run();
  Out.reserve(static_cast<std::size_t>(wg.G.N) * 3 + 8);
  TSmilesWriter(wg, A, rank, Out).Write();
}

}  // namespace

std::string TCTab::CanonicalSMILES(bool Kekule) const {
  std::string out;
  const int n = FNumValidAtoms;
  if (n <= 0) return out;
  // The bond types come from a copy that the aromaticity perception (or the
  // kekulization) may rewrite; the hydrogens always from this table, which
  // both leave as they are.
  const bool convert = Kekule ? HasAromaticBond(FAtomEntries, n) : MayBeAromatized(FAtomEntries, n);
  if (!convert) {
    WriteSMILES(*this, FAtomEntries, n, out);
    return out;
  }
  TCTab work;
  if (!Kekule) {
    TCTabAccess::Atoms(work) = FAtomEntries;
    TCTabAccess::SetCount(work, n);
    work.Aromatize();
    WriteSMILES(*this, TCTabAccess::Atoms(work), work.NAtoms(), out);
    return out;
  }
  // Which double bonds a matching finds depends on the order of the atoms:
  // the copy is kekulized in canonical order, so that the same molecule gets
  // the same Kekule form whatever its numbering, and its bond types are then
  // read back onto this table's numbering.
  AtListType order;
  CanonicalOrder(order);
  int newOf[kMaxAtoms + 1] = {};
  for (int r = 1; r <= n; ++r) newOf[order.AtList[r]] = r;
  TAtomSlots& w = TCTabAccess::Atoms(work);
  for (int r = 1; r <= n; ++r) {
    w[r] = FAtomEntries[order.AtList[r]];
    for (int k = 1; k <= kMaxConn; ++k) {
      const int p = w[r].ConnTo[k];
      if (p >= 1 && p <= n) w[r].ConnTo[k] = static_cast<std::uint8_t>(newOf[p]);
    }
  }
  TCTabAccess::SetCount(work, n);
  // A table that has no single and double bonds for its aromatic ones is
  // written as it is, lower case.
  if (!work.Kekulize()) {
    WriteSMILES(*this, FAtomEntries, n, out);
    return out;
  }
  TAtomSlots back = FAtomEntries;
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= kMaxConn; ++k) {
      const int p = back[i].ConnTo[k];
      if (p < 1 || p > n) continue;
      const CTElem& e = w[newOf[i]];
      for (int j = 1; j <= kMaxConn; ++j)
        if (e.ConnTo[j] == newOf[p]) {
          back[i].TypConn[k] = e.TypConn[j];
          break;
        }
    }
  WriteSMILES(*this, back, n, out);
  return out;
}

void TCTab::CanonicalOrder(AtListType& Order) const {
  TCanonGraph g;
  const int n = FNumValidAtoms;
  g.N = n;
  for (int v = 0; v < n; ++v) {
    const CTElem& e = FAtomEntries[v + 1];
    int deg = 0;
    for (int k = 1; k <= kMaxConn; ++k) {
      const int p = e.ConnTo[k];
      if (p < 1 || p > n) continue;
      g.Nbr[v][deg] = static_cast<std::uint8_t>(p - 1);
      g.Bond[v][deg] = e.TypConn[k] & 7;
      ++deg;
    }
    g.Deg[v] = static_cast<std::uint8_t>(deg);
    g.Key[v] = static_cast<std::uint64_t>(deg) << 56 | static_cast<std::uint64_t>(e.AtNum) << 48 |
               static_cast<std::uint64_t>(e.AtWeight) << 40 |
               static_cast<std::uint64_t>(static_cast<std::uint8_t>(e.Charge + 128)) << 32;
  }
  std::uint8_t rank[kMaxAtoms];
  TRanker(g, rank).Run();
  Order = AtListType{};
  Order.NrAtoms = n;
  for (int v = 0; v < n; ++v) Order.AtList[rank[v] + 1] = v + 1;
}

}  // namespace ixo
