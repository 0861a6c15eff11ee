// Host of the whole package: a molecule read and its formula weight written
// into a bitmap.
#include <cstdio>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_graphics.h"
#include "Ixo_textfile.h"

const char* const kMolfile = R"(ethanol
  host

  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.2500    1.3000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
M  END
)";

int main() {
  ixo::TTextFile f;
  f.OpenText(kMolfile);
  ixo::TCTab tab;
  if (!tab.ReadFromMDLMolFile(f)) return 1;
  const std::string label = std::to_string(tab.CalcChemMolWeight()).substr(0, 5);
  ixo::TBitmap bmp;
  bmp.SetSize(80, 24);
  bmp.Canvas()->TextOut(2, 2, label);
  const int width = bmp.Canvas()->TextWidth(label);
  std::printf("all: %s drawn %d pixels wide\n", label.c_str(), width);
  return label == "46.06" && width > 0 ? 0 : 1;
}
