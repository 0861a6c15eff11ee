// Host of the drawing component: text through fontconfig and FreeType into a
// bitmap, which goes through PNG and back.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Ixo_graphics.h"

int main() {
  ixo::TBitmap bmp;
  bmp.SetSize(60, 24);
  bmp.Canvas()->TextOut(2, 2, "CH3");
  ixo::TBitmap back;
  const std::vector<std::uint8_t> png = bmp.SaveToPNG();
  back.LoadFromPNG(png.data(), png.size());
  int ink = 0;
  for (int y = 0; y < back.Height(); ++y)
    for (int x = 0; x < back.Width(); ++x) ink += back.Pixel(x, y) != bmp.Pixel(0, 0);
  std::printf("graphics: %zu bytes of PNG, %d inked pixels\n", png.size(), ink);
  return ink > 0 && back.Width() == 60 ? 0 : 1;
}
