// Helpers for the SMILES tests: small tables from a line of atoms and a line
// of bonds, renumbering a table's atoms, and comparing two tables up to the
// order of their atoms.
#pragma once

#include <cctype>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"

namespace ixochem_test {

// Atoms as words: an optional mass number, the symbol ("*" for no element)
// and an optional charge ("13C", "N+", "O-", "Fe+3"). Bonds as words
// "1-2", "2=3", "3#4", "4:5" (atom numbers from 1).
inline void BuildTable(ixo::TCTab& T, const std::string& Atoms, const std::string& Bonds) {
  T.Clear();
  std::istringstream as(Atoms);
  std::string w;
  while (as >> w) {
    std::size_t i = 0;
    int mass = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i])))
      mass = mass * 10 + (w[i++] - '0');
    std::size_t j = i;
    while (j < w.size() && (std::isalpha(static_cast<unsigned char>(w[j])) || w[j] == '*')) ++j;
    const std::string sym = w.substr(i, j - i);
    int charge = 0;
    if (j < w.size()) {
      const int sign = w[j] == '-' ? -1 : 1;
      charge = j + 1 < w.size() ? sign * std::stoi(w.substr(j + 1)) : sign;
    }
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(sym == "*" ? 0 : ixo::AtomicNumber(sym));
    e.AtWeight = static_cast<std::uint8_t>(mass);
    e.Charge = static_cast<std::int8_t>(charge);
    T.AddAtom(e);
  }
  std::istringstream bs(Bonds);
  while (bs >> w) {
    const std::size_t k = w.find_first_of("-=#:");
    const int a = std::stoi(w.substr(0, k)), b = std::stoi(w.substr(k + 1));
    const int type = w[k] == '-' ? 1 : w[k] == '=' ? 2 : w[k] == '#' ? 3 : 4;
    T.MakeConnection(a, b, static_cast<std::uint8_t>(type));
  }
}

// Dst becomes Src with atom i moved to slot NewIx[i] (NewIx[1..NAtoms], a
// permutation), partners renamed; with Rng, each bond list is shuffled too
// (still packed).
template <typename TRng>
void RenumberTable(const ixo::TCTab& Src, const int* NewIx, ixo::TCTab& Dst, TRng* Rng) {
  Dst.Clear();
  const int n = Src.NAtoms();
  Dst.SetNAtoms(n);
  for (int i = 1; i <= n; ++i) {
    ixo::CTElem e = Src.GetAtomEntries(i);
    const int nb = Src.GetNBonds(i);
    int perm[ixo::MaxConnPerAtom];
    for (int k = 0; k < nb; ++k) perm[k] = k + 1;
    if (Rng != nullptr) std::shuffle(perm, perm + nb, *Rng);
    ixo::CTElem o = e;
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) o.ConnTo[k] = o.TypConn[k] = 0;
    for (int k = 0; k < nb; ++k) {
      o.ConnTo[k + 1] = static_cast<std::uint8_t>(NewIx[e.ConnTo[perm[k]]]);
      o.TypConn[k + 1] = e.TypConn[perm[k]];
    }
    Dst.SetAtomEntries(NewIx[i], o);
  }
}

// A random renumbering of Src into Dst, bond lists shuffled as well.
inline void ShuffleTable(const ixo::TCTab& Src, ixo::TCTab& Dst, std::mt19937& Rng) {
  int newIx[ixo::MaxAtomsInCTab + 1];
  const int n = Src.NAtoms();
  for (int i = 0; i <= n; ++i) newIx[i] = i;
  std::shuffle(newIx + 1, newIx + n + 1, Rng);
  RenumberTable(Src, newIx, Dst, &Rng);
}

// Src renumbered by its canonical order, each bond list sorted by partner,
// and flags, attributes and coordinates cleared: two tables of one molecule
// come out equal slot for slot.
inline void CanonicalTable(const ixo::TCTab& Src, ixo::TCTab& Dst) {
  ixo::AtListType order;
  Src.CanonicalOrder(order);
  int newIx[ixo::MaxAtomsInCTab + 1] = {};
  for (int k = 1; k <= order.NrAtoms; ++k) newIx[order.AtList[k]] = k;
  RenumberTable<std::mt19937>(Src, newIx, Dst, nullptr);
  for (int i = 1; i <= Dst.NAtoms(); ++i) {
    ixo::CTElem e = Dst.GetAtomEntries(i);
    const int nb = Dst.GetNBonds(i);
    for (int a = 1; a <= nb; ++a)
      for (int b = a + 1; b <= nb; ++b)
        if (e.ConnTo[b] < e.ConnTo[a]) {
          std::swap(e.ConnTo[a], e.ConnTo[b]);
          std::swap(e.TypConn[a], e.TypConn[b]);
        }
    e.AtFlag = e.Attrib = 0;
    e.Coords = {};
    Dst.SetAtomEntries(i, e);
  }
}

// CompareWith of the two tables' canonical forms, name and CAS number left
// out: 0 when they hold the same molecule, whatever the numbering.
inline std::uint16_t CompareUpToNumbering(const ixo::TCTab& A, const ixo::TCTab& B) {
  ixo::TCTab ca, cb;
  CanonicalTable(A, ca);
  CanonicalTable(B, cb);
  return ca.CompareWith(cb) & ~std::uint16_t{0x000E};
}

}  // namespace ixochem_test
