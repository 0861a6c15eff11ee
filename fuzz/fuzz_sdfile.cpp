// SD file reader: reads record after record and checks the table after each
// one, and the report of each read against the text. A word where a number
// belongs may throw; the table must then be empty and the reading goes on
// with the next record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "fuzz_formats_common.h"

namespace {

// Lines of the text as the text file counts them: one more than its line
// ends (a CRLF is one).
std::int64_t LineCount(const std::string& s) {
  std::int64_t n = 1;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t lines = LineCount(text);
  ixo::TTextFile f;
  f.OpenView(text);
  ixo::TCTab tab;
  ixo::TProps props;
  std::vector<ixo::TSDDataItem> items;
  while (!f.Eof()) {
    const std::int64_t first = f.LineNumber();
    ixo::TSDReadReport rep;
    bool ok = false, threw = false;
    try {
      ok = tab.ReadFromMDLSDFile(f, props, rep);
    } catch (const ixo::EInOutError&) {
      threw = true;
      if (tab.NAtoms() != 0) fuzz_formats::Fail("table not cleared after an input error");
    }
    fuzz_formats::Check(tab, true);
    for (const ixo::TPropRec& p : props)
      if (p.ID.size() > 15) fuzz_formats::Fail("property tag too long");
    // The report: a kind exactly when the read failed, sfNotANumber exactly
    // when it threw, a line of the record, a data part within the text.
    if ((rep.Failure != ixo::sfNone) != (!ok || threw))
      fuzz_formats::Fail("kind and result differ");
    if ((rep.Failure == ixo::sfNotANumber) != threw) fuzz_formats::Fail("kind and throw differ");
    if (rep.Failure != ixo::sfNone && (rep.Line < first || rep.Line > lines))
      fuzz_formats::Fail("failure line outside the record");
    if (ixo::SDReadFailureText(rep).empty() != (rep.Failure == ixo::sfNone))
      fuzz_formats::Fail("failure without a text");
    if (rep.DataOffset < -1 || rep.DataOffset > static_cast<std::int64_t>(size) ||
        (rep.DataOffset < 0) != (rep.DataLine == 0) ||
        (rep.DataLine != 0 && (rep.DataLine < first || rep.DataLine > lines)))
      fuzz_formats::Fail("data part outside the text");
    if (rep.StereoBonds < 0) fuzz_formats::Fail("negative stereo count");
    ixo::SDDataItems(text, rep.DataOffset, items);
  }
  // The form that finds the data part itself, on the first record.
  ixo::SDDataItems(text, items);
  ixo::SDRecordName(text);
  return 0;
}
