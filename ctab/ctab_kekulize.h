// Kekulé structures of aromatic bonds: which aromatic atoms need a double
// bond, and the matching that gives each of them one. The SMILES reader and
// TCTab::Kekulize share this code. Not installed.
#pragma once

#include <cstdint>

#include "Ixo_cstruct.h"

namespace ixo {
namespace ctabkekule {

// What an atom with aromatic bonds asks of the Kekulé structure.
enum TKekuleNeed : std::uint8_t {
  knNone,     // no double bond: its valence is filled by single bonds and hydrogens
  knMust,     // exactly one of its aromatic bonds becomes double
  knOptional  // either: a double bond, or a hydrogen in its place (a table that
              // does not say whether a ring nitrogen is pyridine- or pyrrole-like)
};

// The hydrogen count of an atom is known (a SMILES bracket atom), or not.
constexpr int kUnknownH = -1;

// The need of an atom of element AtNum and charge Charge whose bonds sum to
// BondSum, its aromatic bonds counted as 1 and bonds to hydrogen atoms
// included.
//  - HCount >= 0 (a SMILES bracket atom): knMust when the first valence of
//    the element and charge exceeds BondSum + HCount. Higher valences play
//    no part: an aromatic atom is not hypervalent.
//  - HCount == kUnknownH, FromTable false (a SMILES organic-subset atom,
//    whose hydrogens follow from its bonds): knMust when the element's first
//    valence exceeds BondSum.
//  - HCount == kUnknownH, FromTable true (TCTab::Kekulize): the same, except
//    that a neutral nitrogen, phosphorus, arsenic or boron, or a charged
//    carbon, one bond short of its first valence may be either kind
//    (knOptional): pyrrole's [nH] and pyridine's n look alike in a table.
// An element with no valences here (anything but B C N O Si P S As Se Te)
// never takes a double bond.
TKekuleNeed AromaticNeed(std::uint8_t AtNum, int Charge, int BondSum, int HCount, bool FromTable);

// The aromatic atoms of one table and the aromatic bonds among them, as a
// graph on vertices 0..N-1 (at most 63).
struct TKekuleGraph {
  int N = 0;
  std::uint8_t Need[MaxAtomsInCTab] = {};
  std::uint64_t Adj[MaxAtomsInCTab] = {};  // bit w: a bond to vertex w
  // Mate after a successful match: the vertex joined by a double bond, -1
  // for none.
  std::int8_t Mate[MaxAtomsInCTab] = {};
  // After a failed match: a vertex that must have a double bond and found
  // none.
  int Unmatched = -1;

  int AddVertex(TKekuleNeed Need);
  void AddEdge(int a, int b) {
    Adj[a] |= std::uint64_t{1} << b;
    Adj[b] |= std::uint64_t{1} << a;
  }
};

// Gives every knMust vertex a mate, and as many knOptional vertices as can
// have one; knNone vertices stay single-bonded. Edges touching a knNone
// vertex are never used. False (Unmatched set) when no such assignment
// exists. Nothing is allocated; the work is Edmonds' matching on at most 126
// vertices, with stand-in partners for the optional ones.
bool MatchKekule(TKekuleGraph& G);

}  // namespace ctabkekule
}  // namespace ixo
