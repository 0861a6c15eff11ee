// Canonical SMILES over the molecule corpus (read beforehand; reading is not
// timed), in both modes, and the canonical order alone. "per_mol" is the
// time per molecule; "allocs_per_mol" counts heap allocations per molecule
// inside the timed loop: the result string at most (none for a text short
// enough to live inside the string). Goal: at least 3x faster than RDKit's
// MolToSmiles on the same corpus (bench/smiles_peers.py compares).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "Ixo_cstruct.h"
#include "alloc_counter.h"
#include "corpus_tables.h"

namespace {

template <typename Op>
void OverCorpus(benchmark::State& state, Op op) {
  const ixochem_test::TTables& tables = ixochem_test::CorpusTables();
  if (tables.empty()) state.SkipWithError("corpus missing");
  const long allocsBefore = ixochem_bench::AllocationCount();
  for (auto _ : state)
    for (const auto& t : tables) op(*t);
  const double n = static_cast<double>(tables.size());
  const double mols = n * static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tables.size()));
  state.counters["molecules"] = n;
  state.counters["per_mol"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_mol"] =
      mols > 0 ? static_cast<double>(ixochem_bench::AllocationCount() - allocsBefore) / mols : 0.0;
}

void BM_CanonicalSMILES(benchmark::State& state) {
  OverCorpus(state, [](const ixo::TCTab& t) { benchmark::DoNotOptimize(t.CanonicalSMILES()); });
}

void BM_CanonicalSMILESKekule(benchmark::State& state) {
  OverCorpus(state, [](const ixo::TCTab& t) { benchmark::DoNotOptimize(t.CanonicalSMILES(true)); });
}

void BM_CanonicalOrder(benchmark::State& state) {
  ixo::AtListType order;
  OverCorpus(state, [&order](const ixo::TCTab& t) {
    t.CanonicalOrder(order);
    benchmark::DoNotOptimize(order);
  });
}

}  // namespace

BENCHMARK(BM_CanonicalSMILES);
BENCHMARK(BM_CanonicalSMILESKekule);
BENCHMARK(BM_CanonicalOrder);
BENCHMARK_MAIN();
