// Clear-text CONTAB reader: reads section after section, checks the table
// after each read and the report against the result.
#include <cstddef>
#include <cstdint>

#include "fuzz_formats_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_formats::ReadReportedSections(data, size, false);
  return 0;
}
