// The fuzz targets' table checks, built without coverage instrumentation
// (see fuzz_checks.h and CMakeLists.txt).
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

#include "ctab_invariants.h"

namespace fuzz_formats {

// Prints the message to standard error and aborts, so the fuzzer records the input as a crash.
void Fail(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::abort();
}

std::string TableFault(const ixo::TCTab& tab, bool symmetric, bool sameTypes) {
  return ixochem_test::CheckCTabInvariants(tab, symmetric, sameTypes);
}

// Aborts on the first table fault, with connections required to be symmetric; when Fitted, each
// atom's three coordinates must also be whole numbers from 0 to 32767.
void Check(const ixo::TCTab& tab, bool Fitted) {
  const std::string msg = TableFault(tab, true);
  if (!msg.empty()) Fail(msg);
  if (!Fitted) return;
  for (int i = 1; i <= tab.NAtoms(); ++i)
    for (int d = 1; d <= 3; ++d) {
      const float v = tab.GetCoords(i, d);
      // The negated range test also rejects NaN, since every comparison with NaN is false.
      if (!(v >= 0.0f && v <= 32767.0f) || v != static_cast<float>(static_cast<int>(v)))
        Fail("coordinate " + std::to_string(v) + " not fitted");
    }
}

}  // namespace fuzz_formats
