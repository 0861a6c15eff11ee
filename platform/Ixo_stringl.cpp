/*
 * Trims spaces and tabs from both ends of a string (an all-blank string gives an empty one) and
 * spells a Boolean in one of four styles.
 */
#include "Ixo_stringl.h"

namespace ixo {

std::string StripLTBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string BoolToStr(bool b, int Style) {
  switch (Style) {
    case 0:
      return b ? "1" : "0";
    case 1:
      return b ? "TRUE" : "FALSE";
    case 2:
      return b ? "true" : "false";
    default:
      return b ? "T" : "F";
  }
}

}  // namespace ixo
