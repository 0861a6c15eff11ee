// SD file reader: reads record after record and checks the table after each
// one. A word where a number belongs may throw; the table must then be empty
// and the reading goes on with the next record.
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
  ixo::TProps props;
  while (!f.Eof()) {
    try {
      tab.ReadFromMDLSDFile(f, props);
    } catch (const ixo::EInOutError&) {
      if (tab.NAtoms() != 0) fuzz_formats::Fail("table not cleared after an input error");
    }
    fuzz_formats::Check(tab, true);
    for (const ixo::TPropRec& p : props)
      if (p.ID.size() > 15) fuzz_formats::Fail("property tag too long");
  }
  return 0;
}
