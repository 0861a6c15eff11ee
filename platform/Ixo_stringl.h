// String helpers.
#pragma once

#include <string>
#include <string_view>

namespace ixo {

// The text without its leading and trailing blanks (spaces; tabs count too).
std::string StripLTBlanks(std::string_view s);

// Text of a Boolean. Style 0 gives "0"/"1", style 1 "TRUE"/"FALSE",
// style 2 "true"/"false", any other style "T"/"F".
std::string BoolToStr(bool b, int Style = 1);

}  // namespace ixo
