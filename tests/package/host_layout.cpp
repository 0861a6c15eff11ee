// Host of the layout: a molecule read, its coordinates thrown away and laid
// out again by CoordgenLibs, with no drawing library in its build.
#include <cmath>
#include <cstdio>

#include "Ixo_layout.h"
#include "host_molecule.h"

int main() {
  ixo::TCTab tab;
  if (!ReadHostMolecule(tab)) return 1;
  tab.SetCoordsPresent(false);
  ixo::TLayoutReport report;
  if (!ixo::Generate2DCoords(tab, &report) || !tab.GetCoordsPresent()) return 1;
  // The four bonds come out of about one length.
  double lo = 1e9, hi = 0.0;
  for (int a = 1; a <= tab.NAtoms(); ++a)
    for (int b = a + 1; b <= tab.NAtoms(); ++b)
      if (tab.CheckConnect(a, b) != 0) {
        const double d = std::hypot(tab.GetCoords(a, 1) - tab.GetCoords(b, 1),
                                    tab.GetCoords(a, 2) - tab.GetCoords(b, 2));
        lo = d < lo ? d : lo;
        hi = d > hi ? d : hi;
      }
  std::printf("layout: %d atoms in %zu fragment(s), bonds %.0f to %.0f long\n", tab.NAtoms(),
              report.Fragments.size(), lo, hi);
  return lo > 0.0 && hi < 1.3 * lo && report.Fallbacks == 0 ? 0 : 1;
}
