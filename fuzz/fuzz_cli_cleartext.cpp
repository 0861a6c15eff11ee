// The convert command's clear-text reader: any input gives a result with a
// line of the text and a reason, or a table that keeps the layout rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli_cleartext.h"
#include "fuzz_checks.h"
#include "fuzz_formats_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ixo::TCTab tab;
  tab.SetTraceFileName("");
  const ixo::cli::TClearTextRead r = ixo::cli::ReadClearText(text, tab);
  if (r.Ok) {
    if (r.Line != 0 || !r.Reason.empty()) fuzz_formats::Fail("a read table with a reason");
    fuzz_formats::Check(tab, false);
  } else if (r.Reason.empty() || r.Line < 1 || r.Line > fuzz_formats::LineCount(text)) {
    fuzz_formats::Fail("a refused table without its line or reason");
  }
  return 0;
}
