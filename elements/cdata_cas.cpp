// CAS registry numbers: check digit, hyphenated text and parsing.
#include "Ixo_cdata.h"
#include "Ixo_system.h"

namespace ixo {

bool CheckCASNr(std::int32_t CASNr) {
  // C++ division truncates toward zero, so a negative number works on
  // negative digits throughout and its check can still come out right.
  const std::int32_t check = CASNr % 10;
  std::int32_t rest = CASNr / 10;
  std::int32_t sum = 0;  // at most 9 digits times weights up to 9: no overflow
  std::int32_t weight = 1;
  do {
    sum += (rest % 10) * weight;
    ++weight;
    rest /= 10;
  } while (rest != 0);
  return sum % 10 == check;
}

std::string FormatCASNr(std::int32_t CASNr) {
  std::string t = std::to_string(CASNr);
  if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
  const std::size_t len = t.size();
  t.insert(len - 1, 1, '-');
  t.insert(len - 3, 1, '-');
  return t;
}

bool ConvertStrToCASNr(std::string_view CASStr, std::int32_t& CASNr) {
  // Only blanks are trimmed; a tab is part of the text and fails below.
  const std::size_t first = CASStr.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view s = CASStr.substr(first, CASStr.find_last_not_of(' ') - first + 1);

  std::size_t hyphens = 0;
  std::size_t h1 = 0;
  std::size_t h2 = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '-') continue;
    ++hyphens;
    if (hyphens == 1) h1 = i;
    if (hyphens == 2) h2 = i;
  }
  if (hyphens != 2 || h2 != h1 + 3 || h2 + 2 != s.size()) return false;

  std::string rest;
  rest.reserve(s.size() - 2);
  rest.append(s.substr(0, h1));
  rest.append(s.substr(h1 + 1, 2));
  rest.push_back(s[h2 + 1]);
  // ParseInt32 leaves CASNr as it was when the text is no 32-bit integer.
  if (!ParseInt32(rest, CASNr)) return false;
  return CheckCASNr(CASNr);
}

}  // namespace ixo
