// Name compression: for 7-bit names, expanding the compressed name gives the
// name in lower case, and short names compress exactly as the literal
// fragment-by-fragment replacement does. Any input is compressed and expanded
// without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Ixo_cdata.h"
#include "Ixo_system.h"
#include "cdata_tables.h"

namespace {

std::string ReferenceCompress(std::string_view name) {
  std::string s = ixo::LowerCase(name);
  for (int k = 1; k <= ixo::cdata::kNumFragments; ++k) {
    const std::string frag = ixo::cdata::kNameFragments[k];
    for (std::size_t p = s.find(frag); p != std::string::npos; p = s.find(frag))
      s.replace(p, frag.size(), 1, static_cast<char>(127 + k));
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string packed = ixo::CompressChemName(name);
  const std::string expanded = ixo::DeCompressChemName(packed);
  if (packed.size() > name.size()) std::abort();
  if (size <= 512 && packed != ReferenceCompress(name)) std::abort();
  bool sevenBit = true;
  for (std::size_t i = 0; i < size; ++i) sevenBit = sevenBit && data[i] < 128;
  if (sevenBit && expanded != ixo::LowerCase(name)) std::abort();
  (void)ixo::DeCompressChemName(name);
  return 0;
}
