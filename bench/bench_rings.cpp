// Ring perception, attributes, formula and weight over the molecule corpus
// (read beforehand; reading is not timed), next to a baseline that walks
// every bond list of the same tables once, and ring perception on single
// fused, bridged, caged and acyclic molecules. "per_mol" is the time per
// molecule; "allocs" counts heap allocations inside the timed loops and must
// stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "alloc_counter.h"
#include "corpus_tables.h"
#include "ctab/ring_fixtures.h"
#include "ctab_access.h"

namespace {

using Tables = ixochem_test::TTables;

const Tables& Corpus() { return ixochem_test::CorpusTables(); }

// Runs Op on every corpus table per iteration and reports the time per
// molecule and the allocations made while timing.
template <typename Op>
void OverCorpus(benchmark::State& state, Op op) {
  const Tables& tables = Corpus();
  if (tables.empty()) state.SkipWithError("corpus missing");
  const long allocsBefore = ixochem_bench::AllocationCount();
  for (auto _ : state)
    for (const auto& t : tables) op(*t);
  const long allocs = ixochem_bench::AllocationCount() - allocsBefore;
  const double n = static_cast<double>(tables.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tables.size()));
  state.counters["molecules"] = n;
  state.counters["per_mol"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(allocs);
}

// Baseline: every bond list read once, up to its first empty slot.
void BM_WalkBondLists(benchmark::State& state) {
  OverCorpus(state, [](ixo::TCTab& t) {
    const auto& atoms = ixo::TCTabAccess::Atoms(t);
    unsigned sum = 0;
    for (int i = 1; i <= t.NAtoms(); ++i)
      for (const std::uint8_t p : atoms[i].ConnTo) {
        if (p == 0) break;
        sum += p;
      }
    benchmark::DoNotOptimize(sum);
  });
}

void BM_FindSSSR(benchmark::State& state) {
  ixo::RingListType list;
  OverCorpus(state, [&list](ixo::TCTab& t) { benchmark::DoNotOptimize(t.FindSSSR(list)); });
}

void BM_CalcAttributes(benchmark::State& state) {
  OverCorpus(state, [](ixo::TCTab& t) { benchmark::DoNotOptimize(t.CalcAttributes()); });
}

void BM_FormulaAndWeight(benchmark::State& state) {
  ixo::TFormulaRec f;
  OverCorpus(state, [&f](ixo::TCTab& t) {
    benchmark::DoNotOptimize(t.CalcMolecularFormula(f));
    benchmark::DoNotOptimize(t.CalcChemMolWeight());
  });
}

struct Molecule {
  const char* Name;
  ixochem_test::MolSpec (*Make)();
};
const Molecule kMolecules[] = {
    {"naphthalene", [] { return ixochem_test::Naphthalene(); }},
    {"steroid", ixochem_test::Gonane},
    {"norbornane", ixochem_test::Norbornane},
    {"adamantane", ixochem_test::Adamantane},
    {"cubane", ixochem_test::Cubane},
    {"acyclic63", ixochem_test::BranchedAlkane63},
};

void BM_FindSSSR_Molecule(benchmark::State& state) {
  const Molecule& m = kMolecules[state.range(0)];
  state.SetLabel(m.Name);
  ixo::TCTab tab;
  ixochem_test::BuildTable(tab, m.Make());
  ixo::RingListType list;
  const long allocsBefore = ixochem_bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(tab.FindSSSR(list));
  const long allocs = ixochem_bench::AllocationCount() - allocsBefore;
  state.counters["rings"] = list.NrOfRings;
  state.counters["allocs"] = static_cast<double>(allocs);
}

}  // namespace

BENCHMARK(BM_WalkBondLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindSSSR)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcAttributes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormulaAndWeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindSSSR_Molecule)->DenseRange(0, 5)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
