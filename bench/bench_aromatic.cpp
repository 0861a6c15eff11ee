// Aromaticity perception over the molecule corpus (read beforehand; reading
// is not timed): Aromatize on a fresh Kekule copy of every molecule, next to
// the copy alone, and the aromatic search of benzene over the corpus.
// "per_mol" is the time per molecule; "allocs" counts heap allocations
// inside the timed loops of Aromatize and must stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Ixo_cstruct.h"
#include "alloc_counter.h"
#include "corpus_tables.h"
#include "ctab_access.h"

namespace {

using ixo::TCTab;
using ixo::TCTabAccess;

// Runs Op on a fresh copy of every corpus table per iteration.
template <typename Op>
void OverCorpus(benchmark::State& state, Op op) {
  const auto& tables = ixochem_test::CorpusTables();
  if (tables.empty()) state.SkipWithError("corpus missing");
  TCTab scratch;
  const long allocsBefore = ixochem_bench::AllocationCount();
  for (auto _ : state)
    for (const auto& t : tables) {
      TCTabAccess::Atoms(scratch) = TCTabAccess::Atoms(*t);
      TCTabAccess::SetCount(scratch, t->NAtoms());
      op(scratch);
    }
  // Counted before the counters are set, which allocate themselves.
  const long allocs = ixochem_bench::AllocationCount() - allocsBefore;
  const double n = static_cast<double>(tables.size());
  state.counters["molecules"] = n;
  state.counters["per_mol"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(allocs);
}

void BM_CopyOnly(benchmark::State& state) {
  OverCorpus(state, [](TCTab& t) { benchmark::DoNotOptimize(t.NAtoms()); });
}

void BM_Aromatize(benchmark::State& state) {
  OverCorpus(state, [](TCTab& t) { benchmark::DoNotOptimize(t.Aromatize()); });
}

// The search front ends run: both sides aromatized per pair.
void BM_SearchAromaticBenzene(benchmark::State& state) {
  const auto& tables = ixochem_test::CorpusTables();
  TCTab benzene;
  for (int i = 0; i < 6; ++i) {
    ixo::CTElem e;
    e.AtNum = 6;
    benzene.AddAtom(e);
  }
  for (int i = 1; i <= 6; ++i)
    benzene.MakeConnection(i, i % 6 + 1, static_cast<std::uint8_t>(i % 2 == 1 ? 2 : 1));
  ixo::AtFlagType matched;
  int hits = 0;
  for (auto _ : state)
    for (const auto& t : tables) {
      t->SetTraceFileName("");
      hits += t->SearchSubStrucAromatic(benzene, matched);
    }
  benchmark::DoNotOptimize(hits);
  state.counters["per_mol"] = benchmark::Counter(
      static_cast<double>(tables.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aromatize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAromaticBenzene)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
