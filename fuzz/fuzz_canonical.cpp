// Canonical SMILES and the canonical order on tables built from arbitrary
// bytes: raw atom records with any partner numbers (one-sided bonds,
// repeats, self entries, numbers beyond the table), any elements, charges,
// masses and bond types. Checks that the order is a permutation of the
// atoms, and that once the table is made symmetric a random renumbering
// (taken from the input) gives the same text in both modes.
//
// Input: byte 0 the atom count (modulo 64), then 23 bytes per atom: AtNum,
// Charge, AtWeight, ten partners and ten types; the rest seeds the
// renumbering.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "Ixo_cstruct.h"
#include "ctab/smiles_fixtures.h"

namespace {

void Fail(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::abort();
}

void CheckOrder(const ixo::TCTab& tab) {
  ixo::AtListType order;
  tab.CanonicalOrder(order);
  if (order.NrAtoms != tab.NAtoms()) Fail("order: wrong count");
  bool seen[ixo::MaxAtomsInCTab + 1] = {};
  for (int k = 1; k <= order.NrAtoms; ++k) {
    const int a = order.AtList[k];
    if (a < 1 || a > tab.NAtoms() || seen[a]) Fail("order: not a permutation");
    seen[a] = true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t pos = 0;
  auto next = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };
  const int n = next() % 64;
  ixo::TCTab tab;
  ixo::CTElem blank;
  for (int i = 1; i <= n; ++i) tab.AddAtom(blank);
  for (int i = 1; i <= n; ++i) {
    ixo::CTElem e;
    e.AtNum = next();
    e.Charge = static_cast<std::int8_t>(next());
    e.AtWeight = next();
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) e.ConnTo[k] = next();
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) e.TypConn[k] = next();
    tab.SetAtomEntries(i, e);
  }
  // Anything goes on the raw table, short of a crash.
  (void)tab.CanonicalSMILES();
  (void)tab.CanonicalSMILES(true);
  CheckOrder(tab);

  // A completed table: packed lists, bond types 1..4, one text whatever the
  // numbering.
  for (int i = 1; i <= n; ++i) {
    ixo::CTElem e = tab.GetAtomEntries(i);
    ixo::CTElem o = e;
    int m = 0;
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) o.ConnTo[k] = o.TypConn[k] = 0;
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
      const int p = e.ConnTo[k];
      if (p < 1 || p > n || p == i) continue;
      bool repeat = false;
      for (int j = 1; j <= m; ++j) repeat |= o.ConnTo[j] == p;
      if (repeat) continue;
      ++m;
      o.ConnTo[m] = static_cast<std::uint8_t>(p);
      o.TypConn[m] = static_cast<std::uint8_t>(1 + e.TypConn[k] % 4);
    }
    tab.SetAtomEntries(i, o);
  }
  tab.MakeSymmetricConnections();
  std::uint32_t seed = 0;
  while (pos < size) seed = seed * 131 + next();
  std::mt19937 rng(seed);
  ixo::TCTab u;
  ixochem_test::ShuffleTable(tab, u, rng);
  if (u.CanonicalSMILES() != tab.CanonicalSMILES()) Fail("renumbering changed the text");
  if (u.CanonicalSMILES(true) != tab.CanonicalSMILES(true))
    Fail("renumbering changed the Kekule text");
  if (ixochem_test::CompareUpToNumbering(tab, u) != 0) Fail("canonical forms differ");
  CheckOrder(u);
  return 0;
}
