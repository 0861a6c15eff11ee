// Host of the structure display: a molecule read and drawn into a bitmap.
#include <cstdio>

#include "Ixo_chemgrph.h"
#include "Ixo_graphics.h"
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
  ixo::TChemGraph graph;
  ixo::TTextFile f;
  f.OpenText(kMolfile);
  if (!graph.Structure->ReadFromMDLMolFile(f)) return 1;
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
