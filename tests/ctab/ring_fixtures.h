// Ring systems and chains for the ring perception and attribute suites and
// the ring benchmark, built atom by atom.
#pragma once

#include <vector>

#include "ctab_fixtures.h"

namespace ixochem_test {

struct MolSpec {
  std::vector<int> AtNums;
  std::vector<BondSpec> Bonds;
};

inline void BuildTable(ixo::TCTab& tab, const MolSpec& m) {
  tab.Clear();
  for (int z : m.AtNums) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(z);
    tab.AddAtom(e);
  }
  for (const BondSpec& b : m.Bonds) tab.MakeConnection(b.a, b.b, static_cast<std::uint8_t>(b.type));
}

inline MolSpec Carbons(int n, std::vector<BondSpec> bonds) {
  return {std::vector<int>(static_cast<std::size_t>(n), 6), std::move(bonds)};
}

// Aromatic ring 1..6.
inline MolSpec Benzene() {
  return Carbons(6, {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}});
}
// Rings 1..6 and 5-7-8-9-10-6, fused at atoms 5 and 6.
inline MolSpec Naphthalene(int type = 4) {
  return Carbons(10, {{1, 2, type},
                      {2, 3, type},
                      {3, 4, type},
                      {4, 5, type},
                      {5, 6, type},
                      {6, 1, type},
                      {5, 7, type},
                      {7, 8, type},
                      {8, 9, type},
                      {9, 10, type},
                      {10, 6, type}});
}
inline MolSpec Decalin() { return Naphthalene(1); }
// Bicyclo[2.2.1]heptane: bridgeheads 1 and 4, the one-atom bridge 7.
inline MolSpec Norbornane() {
  return Carbons(
      7, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}, {1, 7, 1}, {7, 4, 1}});
}
// Faces 1-2-3-4 and 5-6-7-8, joined by 1-5, 2-6, 3-7, 4-8.
inline MolSpec Cubane() {
  return Carbons(8, {{1, 2, 1},
                     {2, 3, 1},
                     {3, 4, 1},
                     {4, 1, 1},
                     {5, 6, 1},
                     {6, 7, 1},
                     {7, 8, 1},
                     {8, 5, 1},
                     {1, 5, 1},
                     {2, 6, 1},
                     {3, 7, 1},
                     {4, 8, 1}});
}
// Bridgeheads 1, 3, 5, 7; methylenes 2, 4, 6, 8, 9, 10.
inline MolSpec Adamantane() {
  return Carbons(10, {{1, 2, 1},
                      {2, 3, 1},
                      {3, 4, 1},
                      {4, 5, 1},
                      {5, 6, 1},
                      {6, 7, 1},
                      {7, 8, 1},
                      {8, 1, 1},
                      {1, 9, 1},
                      {9, 5, 1},
                      {3, 10, 1},
                      {10, 7, 1}});
}
// The steroid skeleton (gonane): rings A 1-2-3-4-5-10, B 5-6-7-8-9-10,
// C 8-9-11-12-13-14 and the five-membered D 13-14-15-16-17.
inline MolSpec Gonane() {
  return Carbons(
      17, {{1, 2, 1},   {2, 3, 1},  {3, 4, 1},   {4, 5, 1},   {5, 10, 1},  {10, 1, 1},  {5, 6, 1},
           {6, 7, 1},   {7, 8, 1},  {8, 9, 1},   {9, 10, 1},  {9, 11, 1},  {11, 12, 1}, {12, 13, 1},
           {13, 14, 1}, {14, 8, 1}, {14, 15, 1}, {15, 16, 1}, {16, 17, 1}, {17, 13, 1}});
}
inline MolSpec Propane() { return Carbons(3, {{1, 2, 1}, {2, 3, 1}}); }
// Central atom 1.
inline MolSpec Isobutane() { return Carbons(4, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}); }
// Cyclohexane 1..6 with the methyl carbon 7 on atom 1.
inline MolSpec Methylcyclohexane() {
  return Carbons(7, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}, {1, 7, 1}});
}
// Two benzene rings, 1..6 and 7..12, with no bond between them.
inline MolSpec TwoBenzenes() {
  MolSpec m = Benzene();
  for (int i = 0; i < 6; ++i) m.AtNums.push_back(6);
  for (int i = 0; i < 6; ++i) m.Bonds.push_back({7 + i, 7 + (i + 1) % 6, 4});
  return m;
}
// A full table without rings: 63 carbons, atom i bonded to atom i / 2.
inline MolSpec BranchedAlkane63() {
  MolSpec m = Carbons(63, {});
  for (int i = 2; i <= 63; ++i) m.Bonds.push_back({i / 2, i, 1});
  return m;
}

}  // namespace ixochem_test
