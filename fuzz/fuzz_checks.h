// The checks the fuzz targets apply to the tables they build. They live in a
// library of their own, fuzz_checks.cpp, compiled without the fuzzer's
// coverage instrumentation: their loops are not the code under test, so
// they should neither slow each input down with counters nor steer the
// search with branches of their own.
#pragma once

#include <string>

#include "Ixo_cstruct.h"

namespace fuzz_formats {

// Prints msg and aborts, which libFuzzer reports as a crash.
[[noreturn]] void Fail(const std::string& msg);

// The first layout fault of tab, "" when there is none (see
// tests/ctab_invariants.h for the rules and the two flags).
std::string TableFault(const ixo::TCTab& tab, bool symmetric, bool sameTypes = true);

// Layout invariants with symmetric bonds, and, when Fitted, coordinates that
// are whole numbers from 0 to 32767; fails on the first fault.
void Check(const ixo::TCTab& tab, bool Fitted);

}  // namespace fuzz_formats
