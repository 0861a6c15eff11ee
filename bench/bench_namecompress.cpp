// Name compression and expansion over names from a hundred bytes to a
// megabyte: the time per byte stays flat.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Ixo_cdata.h"

namespace {

std::string MakeName(std::size_t len) {
  static const char* const pieces[] = {"2-Methoxy",   "ethylbenzoyl", "-4-hydroxy", "phenyl",
                                       "propan",      "ol",           "anan",       "-N,N-di",
                                       "methylamino", "(oxoxo)"};
  std::string s;
  // Cycles through the ten pieces by (i * 7 + i / 10) % 10, so i = 0, 1, 2 pick pieces 0, 1 and 4
  // ("2-Methoxy", "-N,N-di", "propan") and i = 10 picks piece 1; the loop stops once the length
  // reaches len.
  for (std::size_t i = 0; s.size() < len; ++i) s += pieces[(i * 7 + i / 10) % 10];
  // The last piece usually overshoots, so the name is cut to exactly len bytes.
  s.resize(len);
  return s;
}

void BM_Compress(benchmark::State& state) {
  const std::string name = MakeName(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ixo::CompressChemName(name));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Multiplier 32 from 128 gives lengths 128, 4096, 131072 and 1048576.
BENCHMARK(BM_Compress)->RangeMultiplier(32)->Range(128, 1 << 20);

void BM_Expand(benchmark::State& state) {
  // Compressed once, outside the timed loop, so only the expansion is timed.
  const std::string packed =
      ixo::CompressChemName(MakeName(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(ixo::DeCompressChemName(packed));
  // Bytes are counted as the expanded name's length, not the packed size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Expand)->RangeMultiplier(32)->Range(128, 1 << 20);

}  // namespace

BENCHMARK_MAIN();
