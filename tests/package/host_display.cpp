// Host of the structure display: a molecule read and drawn into a bitmap.
#include <cstdio>

#include "Ixo_chemgrph.h"
#include "Ixo_graphics.h"
#include "host_molecule.h"

int main() {
  ixo::TChemGraph graph;
  if (!ReadHostMolecule(*graph.Structure)) return 1;
  ixo::TBitmap bmp;
  bmp.SetSize(120, 80);
  const ixo::TColor paper = bmp.Pixel(0, 0);
  graph.ShowMoleculeInABox(bmp.Canvas(), ixo::dmHeteroOnly, 4, 4, 116, 76, 30);
  int ink = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) ink += bmp.Pixel(x, y) != paper;
  std::printf("display: %d atoms drawn with %d inked pixels\n", graph.Structure->NAtoms(), ink);
  return ink > 0 ? 0 : 1;
}
