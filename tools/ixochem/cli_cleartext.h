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
// reader, and tells a refused table by the line and the reason of its
// report (TClearTextReport): a missing "/CONTAB " line, a counts line the
// reader refuses, a word where a number belongs, an element, bond count,
// partner or bond type out of range, a bond listed on one side only, or a
// file that ends before its last atom. Never throws.
TClearTextRead ReadClearText(std::string_view Text, TCTab& Tab);

}  // namespace ixo::cli
