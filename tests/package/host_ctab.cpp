// Host of the connection-table component: reads a molecule and analyses it,
// with no drawing library anywhere in its build.
#include <cstdio>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"

// Cyclopropanol.
const char* const kMolfile = R"(cyclopropanol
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

int main() {
  ixo::TTextFile f;
  f.OpenText(kMolfile);
  ixo::TCTab tab;
  if (!tab.ReadFromMDLMolFile(f)) return 1;
  const int rings = tab.RingsInMolecule();
  const double weight = tab.CalcChemMolWeight();
  std::printf("ctab: %d atoms, %d ring, %.2f g/mol\n", tab.NAtoms(), rings, weight);
  return tab.NAtoms() == 4 && rings == 1 && weight > 58.0 && weight < 58.2 ? 0 : 1;
}
