// Clear-text CTABG reader: reads section after section and checks the table
// after each read.
#include <cstddef>
#include <cstdint>

#include "fuzz_formats_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_formats::ReadSections(
      data, size, [](ixo::TCTab& tab, ixo::TTextFile& f) { tab.ReadFromClearTextFileCTABG(f); });
  return 0;
}
