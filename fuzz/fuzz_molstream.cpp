// MDL molfile and connection table block readers on byte streams; the table
// is checked after each read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Ixo_streams.h"
#include "fuzz_formats_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int block = 0; block < 2; ++block) {
    ixo::TStringStream s(text);
    ixo::TCTab tab;
    // Every read consumes at least one line; stop once the stream is done.
    for (int reads = 0; s.Position() < s.Size() && reads < 10000; ++reads) {
      if (block)
        tab.ReadFromMDLCTabStream(s);
      else
        tab.ReadFromMDLMolStream(s);
      fuzz_formats::Check(tab, true);
    }
  }
  return 0;
}
