// The molecule the package hosts read: cyclopropanol, a three-membered ring
// with a hydroxy group, as a molfile.
#pragma once

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"

inline const char* const kHostMolfile = R"(cyclopropanol
  host

  4  4  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.7500    1.3000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.7500    2.8000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
  3  1  1  0
  3  4  1  0
M  END
)";

// Reads the molecule into Tab; false when the reader refuses it.
inline bool ReadHostMolecule(ixo::TCTab& Tab) {
  ixo::TTextFile f;
  f.OpenText(kHostMolfile);
  return Tab.ReadFromMDLMolFile(f);
}
