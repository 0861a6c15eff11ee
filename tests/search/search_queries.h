// The plain queries of the substructure screening, shared by the corpus
// test and the benchmark (Kekule tables without hydrogens, no topology bits),
// and the corpus molecules they screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Ixo_cstruct.h"
#include "corpus_tables.h"

namespace ixochem_test {

// One query as plain data: a name, the atomic numbers of atoms 1..n in order, and bonds as {a, b,
// type} triples over those 1-based atom numbers. Queries() turns each spec into a table.
struct TQuerySpec {
  const char* Name;
  std::vector<int> Atoms;
  std::vector<std::vector<int>> Bonds;  // a, b, type
};

// Kekule benzene ring on atoms 1..6 and what hangs on it.
inline std::vector<std::vector<int>> BenzeneBonds() {
  // Bond types alternate 2/1, with 1-2 double, so a six-ring built on these is the Kekule form.
  // Pyridine reuses it with nitrogen as atom 1. Naphthalene and indole extend it through atoms 5
  // and 6.
  return {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}};
}
// A Plus for bond lists, separate from the fixture's Plus on Mol. It takes b by value, so it
// returns the joined list without changing the caller's.
inline std::vector<std::vector<int>> Plus(std::vector<std::vector<int>> b,
                                          const std::vector<std::vector<int>>& more) {
  b.insert(b.end(), more.begin(), more.end());
  return b;
}

// The function-local static is built on the first call and then shared by every caller. Its order
// is the order of the tables in Queries().
inline const std::vector<TQuerySpec>& QuerySpecs() {
  static const std::vector<TQuerySpec> specs = {
      {"benzene", {6, 6, 6, 6, 6, 6}, BenzeneBonds()},
      {"pyridine", {7, 6, 6, 6, 6, 6}, BenzeneBonds()},
      {"thiophene", {16, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}}},
      {"furan", {8, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}}},
      {"imidazole", {7, 6, 7, 6, 6}, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}}},
      {"naphthalene",
       {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
       Plus(BenzeneBonds(), {{5, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 2}, {10, 6, 1}})},
      {"indole",
       {6, 6, 6, 6, 6, 6, 7, 6, 6},
       Plus(BenzeneBonds(), {{6, 7, 1}, {7, 8, 1}, {8, 9, 2}, {9, 5, 1}})},
      {"piperidine",
       {7, 6, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}}},
      {"cyclohexane",
       {6, 6, 6, 6, 6, 6},
       {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}}},
      {"carboxyl", {6, 8, 8}, {{1, 2, 2}, {1, 3, 1}}},
      {"ester", {6, 8, 8, 6}, {{1, 2, 2}, {1, 3, 1}, {3, 4, 1}}},
      {"amide", {6, 8, 7}, {{1, 2, 2}, {1, 3, 1}}},
      {"urea", {7, 6, 8, 7}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}},
      {"ketone", {6, 6, 8, 6}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}},
      {"nitro", {7, 8, 8}, {{1, 2, 2}, {1, 3, 1}}},
      {"aryl ether", {6, 6, 6, 6, 6, 6, 8, 6}, Plus(BenzeneBonds(), {{1, 7, 1}, {7, 8, 1}})},
      {"aniline", {6, 6, 6, 6, 6, 6, 7}, Plus(BenzeneBonds(), {{1, 7, 1}})},
      {"chlorobenzene", {6, 6, 6, 6, 6, 6, 17}, Plus(BenzeneBonds(), {{1, 7, 1}})},
      {"bromobenzene", {6, 6, 6, 6, 6, 6, 35}, Plus(BenzeneBonds(), {{1, 7, 1}})},
      {"sulfonamide", {16, 8, 8, 7}, {{1, 2, 2}, {1, 3, 2}, {1, 4, 1}}},
      {"phosphate", {15, 8, 8, 8, 8}, {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}},
      {"nitrile", {6, 7}, {{1, 2, 3}}},
      {"trifluoromethyl", {6, 9, 9, 9}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}},
  };
  return specs;
}

// The query tables, named, built once.
inline const TTables& Queries() {
  // An immediately invoked lambda fills the static once, on first use. Each table gets its atoms
  // and then its bonds, the same steps Build uses, and is then given the spec's name.
  static const TTables tables = [] {
    TTables r;
    for (const TQuerySpec& s : QuerySpecs()) {
      auto t = std::make_unique<ixo::TCTab>();
      for (int z : s.Atoms) {
        ixo::CTElem e;
        e.AtNum = static_cast<std::uint8_t>(z);
        t->AddAtom(e);
      }
      for (const auto& b : s.Bonds) t->MakeConnection(b[0], b[1], static_cast<std::uint8_t>(b[2]));
      t->SetStrucName(s.Name);
      r.push_back(std::move(t));
    }
    return r;
  }();
  return tables;
}

// Every record of the corpus that reads, with its attributes, trace off.
inline const TTables& CorpusMolecules() {
  // Each corpus record gets a fresh table filled by CopyFrom. CalcAttributes runs once here, so
  // tests screening these tables do not need to call it. The empty trace file name is what the
  // comment above calls trace off.
  static const TTables tables = [] {
    TTables r;
    for (const auto& m : CorpusTables()) {
      auto t = std::make_unique<ixo::TCTab>();
      t->CopyFrom(*m);
      t->CalcAttributes();
      t->SetTraceFileName("");
      r.push_back(std::move(t));
    }
    return r;
  }();
  return tables;
}

}  // namespace ixochem_test
