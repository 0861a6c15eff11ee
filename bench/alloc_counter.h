// Counting replacements of the global allocation functions, for benchmarks
// that report how many allocations a step makes. Include it in one source
// file of a benchmark program; AllocationCount() is the number of
// operator new calls so far. GCC takes the malloc/free pair inside them for a
// mismatch with new/delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace ixochem_bench {
inline std::atomic<long> gAllocs{0};
inline long AllocationCount() { return gAllocs.load(std::memory_order_relaxed); }
}  // namespace ixochem_bench

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  ++ixochem_bench::gAllocs;
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
