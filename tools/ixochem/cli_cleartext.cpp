// The clear-text CONTAB table of the convert command, read with a reason
// for every fault.
#include "cli_cleartext.h"

#include "Ixo_textfile.h"

namespace ixo::cli {

TClearTextRead ReadClearText(std::string_view Text, TCTab& Tab) {
  TTextFile f;
  f.OpenView(Text);
  TClearTextReport report;
  bool ok = false;
  try {
    ok = Tab.ReadFromClearTextFile(f, report);
  } catch (const EInOutError&) {
    ok = false;  // the report tells the word and its line
  }
  if (ok) return {true, 0, {}};
  return {false, report.Line, ClearTextFailureText(report)};
}

}  // namespace ixo::cli
