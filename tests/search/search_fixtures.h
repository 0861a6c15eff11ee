// Small molecules for the search and classification suites, drawn without
// hydrogens unless a fixture says otherwise, and a temporary working
// directory for the tests that write the search trace.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Ixo_cstruct.h"

namespace ixochem_test {

// Atomic numbers of atoms 1..n and bonds (a, b, type), made on both sides in
// the order given.
struct Mol {
  std::vector<int> Atoms;
  std::vector<std::vector<int>> Bonds;
};

inline void Build(ixo::TCTab& tab, const Mol& m) {
  tab.Clear();
  for (int z : m.Atoms) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(z);
    tab.AddAtom(e);
  }
  for (const auto& b : m.Bonds) tab.MakeConnection(b[0], b[1], static_cast<std::uint8_t>(b[2]));
}

// Ring of n atoms of element z with bonds of one type (or alternating 2/1
// when Kekule is set), atoms 1..n.
inline Mol Ring(int n, int z = 6, int type = 1, bool Kekule = false) {
  Mol m;
  for (int i = 1; i <= n; ++i) {
    m.Atoms.push_back(z);
    m.Bonds.push_back({i, i % n + 1, Kekule ? (i % 2 == 1 ? 2 : 1) : type});
  }
  return m;
}

// Chain of n carbons with single bonds.
inline Mol Chain(int n) {
  Mol m;
  for (int i = 1; i <= n; ++i) {
    m.Atoms.push_back(6);
    if (i > 1) m.Bonds.push_back({i - 1, i, 1});
  }
  return m;
}

// Appends a second molecule as a separate fragment.
inline Mol Plus(Mol a, const Mol& b) {
  const int off = static_cast<int>(a.Atoms.size());
  for (int z : b.Atoms) a.Atoms.push_back(z);
  for (const auto& bd : b.Bonds) a.Bonds.push_back({bd[0] + off, bd[1] + off, bd[2]});
  return a;
}

// Adds atoms bonded to existing ones: {atom, z, type}.
inline Mol With(Mol m, const std::vector<std::vector<int>>& subst) {
  for (const auto& s : subst) {
    m.Atoms.push_back(s[1]);
    m.Bonds.push_back({s[0], static_cast<int>(m.Atoms.size()), s[2]});
  }
  return m;
}

// Runs a test body in a fresh temporary directory and goes back afterwards,
// so that a trace written under its default name lands there and not in the
// source or build tree.
class TTempDir {
 public:
  TTempDir() : FOld(std::filesystem::current_path()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ixochem_search_XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) FDir = tmpl;
    std::filesystem::current_path(FDir);
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::current_path(FOld, ec);
    std::filesystem::remove_all(FDir, ec);
  }
  const std::filesystem::path& Path() const { return FDir; }

 private:
  std::filesystem::path FOld, FDir;
};

}  // namespace ixochem_test
