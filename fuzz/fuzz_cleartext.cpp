// Clear-text CONTAB reader: reads section after section and checks the table
// after each read. Words where numbers belong throw the text file's error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "fuzz_formats_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ixo::TTextFile f;
  f.OpenText(std::string(reinterpret_cast<const char*>(data), size));
  ixo::TCTab tab;
  try {
    while (!f.Eof()) {
      tab.ReadFromClearTextFile(f);
      fuzz_formats::Check(tab, false);
    }
  } catch (const ixo::EInOutError&) {
    // The table keeps the atoms read so far, with their bonds completed.
    fuzz_formats::Check(tab, false);
  }
  return 0;
}
