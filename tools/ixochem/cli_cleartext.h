// Reading a clear-text CONTAB table for the ixochem command, with the line
// and the reason of any fault of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"

namespace ixo::cli {

struct TClearTextRead {
  bool Ok = false;
  std::int64_t Line = 0;  // 1-based line of the fault
  std::string Reason;     // empty when Ok
};

// Reads the first clear-text table of Text into Tab with the library's
// reader. Before that, the header, the counts line and every atom's fields
// are walked as the reader takes them, so that a fault is told by its line:
// a missing "/CONTAB" line, a counts line that is no pair of numbers or
// holds more atoms than its lines can, a word where a number belongs, an
// element or bond count out of range, or a file that ends before its last
// atom. A table the library's reader still refuses has bond lists that do
// not agree; that is told at the counts line. Never throws.
TClearTextRead ReadClearText(std::string_view Text, TCTab& Tab);

}  // namespace ixo::cli
