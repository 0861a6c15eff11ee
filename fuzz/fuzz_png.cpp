// PNG loading into a bitmap: arbitrary bytes either load or throw the
// platform's EInOutError, and a failed load leaves the bitmap as it was.
#include <cstdint>
#include <cstdlib>

#include "Ixo_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ixo::TBitmap bmp;
  bmp.SetWidth(3);
  bmp.SetHeight(2);
  try {
    bmp.LoadFromPNG(data, size);
  } catch (const ixo::EInOutError&) {
    if (bmp.Width() != 3 || bmp.Height() != 2) std::abort();
    return 0;
  }
  // A loaded picture saves and loads back to the same size.
  const std::vector<std::uint8_t> again = bmp.SaveToPNG();
  ixo::TBitmap copy;
  copy.LoadFromPNG(again.data(), again.size());
  if (bmp.Width() != 0 && bmp.Height() != 0 &&
      (copy.Width() != bmp.Width() || copy.Height() != bmp.Height()))
    std::abort();
  return 0;
}
