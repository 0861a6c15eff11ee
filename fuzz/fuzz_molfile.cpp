// MDL molfile and connection table block readers on text files: reads every
// molfile, then every block, that the input holds, and checks the table after
// each read. A written copy of each table must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Ixo_textfile.h"
#include "fuzz_formats_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int block = 0; block < 2; ++block) {
    ixo::TTextFile f;
    f.OpenText(text);
    ixo::TCTab tab;
    while (!f.Eof()) {
      if (block)
        tab.ReadFromMDLCTabFile(f);
      else
        tab.ReadFromMDLMolFile(f);
      fuzz_formats::Check(tab, true);
      ixo::TTextFile out;
      out.OpenWriteText();
      tab.WriteToMDLMolFile(out, "FZ", "fuzz", 1, "");
      ixo::TTextFile in;
      in.OpenText(out.Text());
      ixo::TCTab back;
      back.ReadFromMDLMolFile(in);
      fuzz_formats::Check(back, true);
      if (back.NAtoms() != tab.NAtoms()) fuzz_formats::Fail("written table reads back differently");
    }
  }
  return 0;
}
