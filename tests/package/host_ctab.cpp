// Host of the connection-table component: reads a molecule and analyses it,
// with no drawing library anywhere in its build.
#include <cstdio>

#include "host_molecule.h"

int main() {
  ixo::TCTab tab;
  if (!ReadHostMolecule(tab)) return 1;
  const int rings = tab.RingsInMolecule();
  const double weight = tab.CalcChemMolWeight();
  std::printf("ctab: %d atoms, %d ring, %.2f g/mol\n", tab.NAtoms(), rings, weight);
  return tab.NAtoms() == 4 && rings == 1 && weight > 58.0 && weight < 58.2 ? 0 : 1;
}
