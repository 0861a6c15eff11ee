// CAS number parsing: never crashes, and whatever it accepts has a right check
// digit and formats back to a text that reads as the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Ixo_cdata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::int32_t kSentinel = -123456789;
  std::int32_t nr = kSentinel;
  const bool ok = ixo::ConvertStrToCASNr(text, nr);
  if (ok) {
    if (nr < 0 || !ixo::CheckCASNr(nr)) std::abort();
    std::int32_t again = kSentinel;
    if (!ixo::ConvertStrToCASNr(ixo::FormatCASNr(nr), again) || again != nr) std::abort();
  } else if (nr != kSentinel && ixo::CheckCASNr(nr)) {
    // A number was read and its check digit is right: it must have been accepted.
    std::abort();
  }
  // The other two take any 32-bit value.
  if (size >= 4) {
    std::int32_t n;
    std::memcpy(&n, data, 4);
    const std::string t = ixo::FormatCASNr(n);
    if (t.size() < 6) std::abort();
    (void)ixo::CheckCASNr(n);
  }
  return 0;
}
