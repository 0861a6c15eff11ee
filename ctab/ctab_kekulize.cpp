// Kekulé forms of aromatic bonds: the rule that tells which aromatic atoms
// need a double bond, a maximum matching that hands the double bonds out,
// and TCTab::Kekulize on top of them.
#include "ctab_kekulize.h"

#include <cstdint>

#include "Ixo_cstruct.h"
#include "ctab_access.h"

namespace ixo {
namespace ctabkekule {

namespace {

constexpr int kBoron = 5, kCarbon = 6, kNitrogen = 7, kOxygen = 8, kSilicon = 14;
constexpr int kPhosphorus = 15, kSulfur = 16, kArsenic = 33, kSelenium = 34, kTellurium = 52;

// The valence an aromatic atom has in a Kekulé structure, by its element
// and charge; a charged atom counts like its isoelectronic neighbour (N+
// like C, C- like N, O+ like N ...). 0 for every other element.
int AromaticValence(std::uint8_t AtNum, int Charge) {
  if (Charge < -1 || Charge > 1) return 0;
  switch (AtNum) {
    case kBoron:
      return Charge == 0 ? 3 : Charge == -1 ? 4 : 0;
    case kCarbon:
    case kSilicon:
      return Charge == 0 ? 4 : 3;
    case kNitrogen:
    case kPhosphorus:
    case kArsenic:
      return 3 + Charge;
    case kOxygen:
    case kSulfur:
    case kSelenium:
    case kTellurium:
      return 2 + Charge;
    default:
      return 0;
  }
}

// Vertices of the matching: the aromatic atoms, then stand-in partners for
// the optional ones. A 128-bit set per vertex.
constexpr int kMaxVertices = 2 * MaxAtomsInCTab + 2;

struct TBits {
  std::uint64_t W[2] = {};
  void Set(int i) { W[i >> 6] |= std::uint64_t{1} << (i & 63); }
};

// Edmonds' maximum matching by alternating trees with blossom shrinking, on
// fixed arrays.
class TMatcher {
 public:
  int V = 0;
  TBits Adj[kMaxVertices];
  int Match[kMaxVertices];

  void Init(int Vertices) {
    V = Vertices;
    for (int i = 0; i < V; ++i) {
      Adj[i] = TBits();
      Match[i] = -1;
    }
  }
  void Edge(int a, int b) {
    Adj[a].Set(b);
    Adj[b].Set(a);
  }
  // Enlarges the matching by a path from the exposed vertex Root; false when
  // there is none.
  bool Augment(int Root) {
    int v = FindPath(Root);
    if (v < 0) return false;
    while (v >= 0) {
      const int pv = P[v], ppv = Match[pv];
      Match[v] = pv;
      Match[pv] = v;
      v = ppv;
    }
    return true;
  }

 private:
  int P[kMaxVertices];
  int Base[kMaxVertices];
  bool Used[kMaxVertices];
  bool Blossom[kMaxVertices];
  int Queue[kMaxVertices];

  int CommonBase(int a, int b) {
    bool seen[kMaxVertices];
    for (int i = 0; i < V; ++i) seen[i] = false;
    for (;;) {
      a = Base[a];
      seen[a] = true;
      if (Match[a] < 0) break;
      a = P[Match[a]];
    }
    for (;;) {
      b = Base[b];
      if (seen[b]) return b;
      b = P[Match[b]];
    }
  }
  void MarkPath(int v, int b, int Child) {
    while (Base[v] != b) {
      Blossom[Base[v]] = Blossom[Base[Match[v]]] = true;
      P[v] = Child;
      Child = Match[v];
      v = P[Match[v]];
    }
  }
  int FindPath(int Root) {
    for (int i = 0; i < V; ++i) {
      Used[i] = false;
      P[i] = -1;
      Base[i] = i;
    }
    Used[Root] = true;
    int head = 0, tail = 0;
    Queue[tail++] = Root;
    while (head < tail) {
      const int v = Queue[head++];
      for (int w = 0; w < 2; ++w)
        for (std::uint64_t bits = Adj[v].W[w]; bits != 0; bits &= bits - 1) {
          const int to = w * 64 + __builtin_ctzll(bits);
          if (Base[v] == Base[to] || Match[v] == to) continue;
          if (to == Root || (Match[to] >= 0 && P[Match[to]] >= 0)) {
            const int cb = CommonBase(v, to);
            for (int i = 0; i < V; ++i) Blossom[i] = false;
            MarkPath(v, cb, to);
            MarkPath(to, cb, v);
            for (int i = 0; i < V; ++i)
              if (Blossom[Base[i]]) {
                Base[i] = cb;
                if (!Used[i]) {
                  Used[i] = true;
                  Queue[tail++] = i;
                }
              }
          } else if (P[to] < 0) {
            P[to] = v;
            if (Match[to] < 0) return to;
            Used[Match[to]] = true;
            Queue[tail++] = Match[to];
          }
        }
    }
    return -1;
  }
};

}  // namespace

TKekuleNeed AromaticNeed(std::uint8_t AtNum, int Charge, int BondSum, int HCount, bool FromTable) {
  const int valence = AromaticValence(AtNum, Charge);
  if (valence == 0) return knNone;
  // Only the first valence counts: an aromatic atom is not hypervalent, and
  // a table read back from a text must come out the same.
  const int missing = valence - BondSum - (HCount > 0 ? HCount : 0);
  if (HCount >= 0) return missing > 0 ? knMust : knNone;
  if (missing < 1) return knNone;
  if (FromTable && missing == 1) {
    const bool hydrideLike = (Charge == 0 && (AtNum == kNitrogen || AtNum == kPhosphorus ||
                                              AtNum == kArsenic || AtNum == kBoron)) ||
                             (Charge != 0 && AtNum == kCarbon);
    if (hydrideLike) return knOptional;
  }
  return knMust;
}

int TKekuleGraph::AddVertex(TKekuleNeed AtomNeed) {
  if (N >= MaxAtomsInCTab) return -1;
  Need[N] = AtomNeed;
  Adj[N] = 0;
  Mate[N] = -1;
  return N++;
}

bool MatchKekule(TKekuleGraph& G) {
  // Optional vertices may go without a double bond. They are given stand-in
  // partners, a clique joined to every optional vertex, so that a matching
  // covering every real vertex exists exactly when one covering the must
  // vertices does (the parity stand-in makes the count even); the stand-ins
  // are then dropped and the freed optional vertices matched where they can
  // be, which never unmatches a must vertex.
  static_assert(MaxAtomsInCTab <= 64, "one bit per vertex");
  TMatcher m;
  int real[MaxAtomsInCTab];  // matcher vertex -> graph vertex
  int index[MaxAtomsInCTab];
  int nReal = 0, nMust = 0, nOpt = 0;
  for (int v = 0; v < G.N; ++v) {
    G.Mate[v] = -1;
    index[v] = -1;
    if (G.Need[v] == knNone) continue;
    index[v] = nReal;
    real[nReal++] = v;
    if (G.Need[v] == knMust)
      ++nMust;
    else
      ++nOpt;
  }
  G.Unmatched = -1;
  if (nReal == 0) return true;
  const int nDummy = nOpt + (nMust & 1);
  m.Init(nReal + nDummy);
  for (int i = 0; i < nReal; ++i) {
    const int v = real[i];
    for (std::uint64_t bits = G.Adj[v]; bits != 0; bits &= bits - 1) {
      const int w = __builtin_ctzll(bits);
      if (w < G.N && index[w] > i) m.Edge(i, index[w]);
    }
    if (G.Need[v] == knOptional)
      for (int d = 0; d < nDummy; ++d) m.Edge(i, nReal + d);
  }
  for (int d = 0; d < nDummy; ++d)
    for (int e = d + 1; e < nDummy; ++e) m.Edge(nReal + d, nReal + e);

  // A greedy start, must vertices with the fewest partners first, leaves
  // the augmenting search little to do.
  for (int pass = 1; pass <= 3; ++pass)
    for (int i = 0; i < nReal; ++i) {
      if (m.Match[i] >= 0 || G.Need[real[i]] != knMust) continue;
      int free = -1, count = 0;
      for (int w = 0; w < 2; ++w)
        for (std::uint64_t bits = m.Adj[i].W[w]; bits != 0; bits &= bits - 1) {
          const int to = w * 64 + __builtin_ctzll(bits);
          if (to < nReal && m.Match[to] < 0) {
            ++count;
            if (free < 0) free = to;
          }
        }
      if (free >= 0 && (count <= pass || pass == 3)) {
        m.Match[i] = free;
        m.Match[free] = i;
      }
    }
  // Perfect matching: every vertex, must vertices first. A vertex that finds
  // no augmenting path now never will.
  for (int i = 0; i < m.V; ++i)
    if (m.Match[i] < 0 && !m.Augment(i)) {
      G.Unmatched = i < nReal ? real[i] : -1;
      // A stand-in left over: the must vertices cannot all be covered. Name
      // one that is not.
      for (int j = 0; j < nReal && G.Unmatched < 0; ++j)
        if (G.Need[real[j]] == knMust && m.Match[j] < 0) G.Unmatched = real[j];
      if (G.Unmatched < 0)
        for (int j = 0; j < nReal && G.Unmatched < 0; ++j)
          if (G.Need[real[j]] == knMust) G.Unmatched = real[j];
      return false;
    }
  if (nDummy > 0) {
    for (int i = 0; i < nReal; ++i) {
      if (m.Match[i] >= nReal) m.Match[i] = -1;
      m.Adj[i].W[0] &= nReal >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << nReal) - 1;
      m.Adj[i].W[1] = 0;
    }
    m.V = nReal;
    for (int i = 0; i < nReal; ++i)
      if (m.Match[i] < 0) m.Augment(i);
  }
  for (int i = 0; i < nReal; ++i)
    if (m.Match[i] >= 0) G.Mate[real[i]] = static_cast<std::int8_t>(real[m.Match[i]]);
  return true;
}

}  // namespace ctabkekule

bool TCTab::Kekulize() {
  using namespace ctabkekule;
  // Vertices are the atoms with an aromatic bond to another atom of the
  // table; their need is judged from the element, the charge and the bonds
  // drawn (hydrogen atoms included), which is all a table tells.
  TKekuleGraph g;
  int vertexOf[MaxAtomsInCTab + 1];
  int atomOf[MaxAtomsInCTab];
  const int n = FNumValidAtoms;
  for (int i = 1; i <= n; ++i) {
    vertexOf[i] = -1;
    const CTElem& e = FAtomEntries[i];
    int sum = 0;
    bool aromatic = false;
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      if (p < 1 || p > n || p == i) continue;
      const int t = e.TypConn[k];
      aromatic |= t == btAromatic;
      sum += t == btAromatic ? 1 : t;
    }
    if (!aromatic) continue;
    const int v = g.AddVertex(AromaticNeed(e.AtNum, e.Charge, sum, kUnknownH, true));
    vertexOf[i] = v;
    atomOf[v] = i;
  }
  if (g.N == 0) return true;
  for (int v = 0; v < g.N; ++v) {
    const CTElem& e = FAtomEntries[atomOf[v]];
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      if (p < 1 || p > n || e.TypConn[k] != btAromatic || vertexOf[p] < 0) continue;
      g.AddEdge(v, vertexOf[p]);
    }
  }
  if (!MatchKekule(g)) return false;
  // Both sides of every aromatic bond, so a symmetric table stays symmetric.
  for (int v = 0; v < g.N; ++v) {
    CTElem& e = FAtomEntries[atomOf[v]];
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      if (p < 1 || p > n || e.TypConn[k] != btAromatic) continue;
      const bool dbl = vertexOf[p] >= 0 && g.Mate[v] == vertexOf[p];
      e.TypConn[k] = dbl ? btDouble : btSingle;
    }
  }
  Changed();
  return true;
}

}  // namespace ixo
