// Host of the whole package: a molecule read and its formula weight written
// into a bitmap.
#include <cstdio>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_graphics.h"
#include "host_molecule.h"

int main() {
  ixo::TCTab tab;
  if (!ReadHostMolecule(tab)) return 1;
  const std::string label = std::to_string(tab.CalcChemMolWeight()).substr(0, 5);
  ixo::TBitmap bmp;
  bmp.SetSize(80, 24);
  bmp.Canvas()->TextOut(2, 2, label);
  const int width = bmp.Canvas()->TextWidth(label);
  std::printf("all: %s drawn %d pixels wide\n", label.c_str(), width);
  return label == "58.08" && width > 0 ? 0 : 1;
}
