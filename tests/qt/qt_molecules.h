// Molecules for the Qt tests, as molfile text.
#pragma once

#include <string>

#include "Ixo_records.h"

namespace ixochem_test {

// Naphthalene: two fused hexagons of bond length 1, and a methyl on atom 1
// (11 atoms), so that a click can find a ring or a chain.
inline const char* NaphthaleneMol() {
  return "methylnaphthalene\n  test\n\n"
         " 11 12  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.7000    0.0000 C   0  0\n"
         "    0.0000   -0.7000    0.0000 C   0  0\n"
         "    1.2124   -1.4000    0.0000 C   0  0\n"
         "    2.4249   -0.7000    0.0000 C   0  0\n"
         "    2.4249    0.7000    0.0000 C   0  0\n"
         "    1.2124    1.4000    0.0000 C   0  0\n"
         "   -1.2124   -1.4000    0.0000 C   0  0\n"
         "   -2.4249   -0.7000    0.0000 C   0  0\n"
         "   -2.4249    0.7000    0.0000 C   0  0\n"
         "   -1.2124    1.4000    0.0000 C   0  0\n"
         "    3.6373    1.4000    0.0000 N   0  0\n"
         "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\n"
         "  2  7  1  0\n  7  8  2  0\n  8  9  1  0\n  9 10  2  0\n 10  1  1  0\n  5 11  1  0\n"
         "M  END\n$$$$\n";
}

// Reads molfile text into a table; false when it does not read.
inline bool ReadMol(const std::string& text, ixo::TCTab& tab) {
  ixo::records::TRecord r;
  r.Text = text;
  r.Number = 1;
  r.Line = 1;
  ixo::TProps props;
  return ixo::records::ParseRecord(r, tab, props).Ok;
}

}  // namespace ixochem_test
