// Shared by the structure-reader fuzz targets: the layout check after every
// read, and the sanity checks a read must leave behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "ctab_invariants.h"

namespace fuzz_formats {

inline void Fail(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::abort();
}

// Layout invariants with symmetric bonds, and, when Fitted, coordinates that
// are whole numbers from 0 to 32767.
inline void Check(const ixo::TCTab& tab, bool Fitted) {
  const std::string msg = ixochem_test::CheckCTabInvariants(tab, true);
  if (!msg.empty()) Fail(msg);
  if (!Fitted) return;
  for (int i = 1; i <= tab.NAtoms(); ++i)
    for (int d = 1; d <= 3; ++d) {
      const float v = tab.GetCoords(i, d);
      if (!(v >= 0.0f && v <= 32767.0f) || v != static_cast<float>(static_cast<int>(v)))
        Fail("coordinate " + std::to_string(v) + " not fitted");
    }
}

// Reads section after section of a clear-text file with Read and checks the
// table after each read. Words where numbers belong throw the text file's
// error; the table then keeps the atoms read so far, bonds completed.
template <typename ReadFn>
void ReadSections(const std::uint8_t* data, std::size_t size, ReadFn Read) {
  ixo::TTextFile f;
  f.OpenText(std::string(reinterpret_cast<const char*>(data), size));
  ixo::TCTab tab;
  try {
    while (!f.Eof()) {
      Read(tab, f);
      Check(tab, false);
    }
  } catch (const ixo::EInOutError&) {
    Check(tab, false);
  }
}

}  // namespace fuzz_formats
