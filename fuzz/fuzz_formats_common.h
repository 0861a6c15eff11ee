// Shared by the clear-text reader fuzz targets: reading section after
// section with the table checks (fuzz_checks.h) after every read, and the
// reader's report checked against its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "fuzz_checks.h"

namespace fuzz_formats {

// The lines of Text as the text file numbers them: one more than its line
// ends (LF, CRLF and CR), the line after a final line end included.
inline std::int64_t LineCount(std::string_view Text) {
  std::int64_t n = 1;
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (Text[i] == '\n' || (Text[i] == '\r' && (i + 1 == Text.size() || Text[i + 1] != '\n'))) ++n;
  return n;
}

// The report of one read: a failure exactly when the read was refused or
// threw, on a line of the text at or after the line the read started on.
inline void CheckReport(const ixo::TClearTextReport& R, bool Ok, bool Threw, std::int64_t FirstLine,
                        std::int64_t Lines) {
  if ((R.Failure != ixo::ctNone) != (!Ok || Threw)) Fail("a report that disagrees with the result");
  if (R.Threw != Threw) Fail("a report that does not tell the throw");
  if (R.Failure == ixo::ctNone) {
    if (R.Line != 0) Fail("a line without a failure");
    return;
  }
  if (R.Line < FirstLine || R.Line > Lines) Fail("a failure outside the lines read");
  if (ixo::ClearTextFailureText(R).empty()) Fail("a failure without its text");
  if ((R.Failure == ixo::ctNotANumber) != !R.Text.empty()) Fail("a word without its failure");
}

// Reads section after section of a clear-text file (CTABG when Compact) and
// checks the table and the report after each read. Words where numbers
// belong throw the text file's error; the table then keeps the atoms read so
// far, bonds completed.
inline void ReadReportedSections(const std::uint8_t* data, std::size_t size, bool Compact) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t lines = LineCount(text);
  ixo::TTextFile f;
  f.OpenText(text);
  ixo::TCTab tab;
  while (!f.Eof()) {
    ixo::TClearTextReport report;
    const std::int64_t first = f.LineNumber();
    bool ok = false, threw = false;
    try {
      ok = Compact ? tab.ReadFromClearTextFileCTABG(f, report)
                   : tab.ReadFromClearTextFile(f, report);
    } catch (const ixo::EInOutError&) {
      threw = true;
    }
    Check(tab, false);
    CheckReport(report, ok, threw, first, lines);
    if (threw) return;
  }
}

}  // namespace fuzz_formats
