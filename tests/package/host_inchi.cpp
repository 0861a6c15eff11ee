// Host of the InChI component: the identifiers of a molecule, with no
// drawing library and no InChI header in its build.
#include <cstdio>
#include <string>

#include "Ixo_inchi.h"
#include "host_molecule.h"

int main() {
  ixo::TCTab tab;
  if (!ReadHostMolecule(tab)) return 1;
  ixo::TInChIReport report;
  const std::string inchi = ixo::InChI(tab, &report);
  const std::string key = ixo::InChIKey(tab);
  std::printf("inchi: %s %s\n", inchi.c_str(), key.c_str());
  return inchi == "InChI=1S/C3H6O/c4-3-1-2-3/h3-4H,1-2H2" && key == "YOXHCYXIAVIFCZ-UHFFFAOYSA-N" &&
                 report.Ok()
             ? 0
             : 1;
}
