// InChIKey per molecule over the corpus tables, and per table for the
// tables at the edge of the table's shape (a ring of 63 atoms, an atom with
// ten bonds). Open Babel makes the same InChI library calls from the same
// molfiles; its whole run (reading included) is the figure to stay below:
//   time obabel -isdf build/corpus/nci-dev.sdf -oinchikey -xT /nostereo >/dev/null
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "Ixo_inchi.h"
#include "corpus_tables.h"

namespace {

void BM_InChIKeyCorpus(benchmark::State& state) {
  const ixochem_test::TTables& tables = ixochem_test::CorpusTables();
  std::size_t made = 0;
  for (auto _ : state)
    for (const auto& tab : tables) {
      const std::string key = ixo::InChIKey(*tab);
      made += key.empty() ? 0 : 1;
      benchmark::DoNotOptimize(key.data());
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tables.size()));
  state.counters["keys"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InChIKeyCorpus)->Unit(benchmark::kMillisecond);

// The corpus shared out over range(0) threads started for each pass (every
// second table each on two): the wall time of a pass over the whole corpus,
// so the ratio of the times on one thread and on two is the speed-up. Each
// thread's calls go to a copy of the InChI library of its own, so two
// threads take little more than half the time of one where two cores are
// free (with one lock for all calls they took the time of one).
void BM_InChIKeyCorpusThreads(benchmark::State& state) {
  const ixochem_test::TTables& tables = ixochem_test::CorpusTables();
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < n; ++t)
      threads.emplace_back([&tables, n, t] {
        for (std::size_t i = t; i < tables.size(); i += n) {
          const std::string key = ixo::InChIKey(*tables[i]);
          benchmark::DoNotOptimize(key.data());
        }
      });
    for (std::thread& thread : threads) thread.join();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tables.size()));
}
BENCHMARK(BM_InChIKeyCorpusThreads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_InChICorpus(benchmark::State& state) {
  const ixochem_test::TTables& tables = ixochem_test::CorpusTables();
  for (auto _ : state)
    for (const auto& tab : tables) {
      const std::string inchi = ixo::InChI(*tab);
      benchmark::DoNotOptimize(inchi.data());
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tables.size()));
}
BENCHMARK(BM_InChICorpus)->Unit(benchmark::kMillisecond);

// Tables at the limits: range(0) 0 a ring of 63 carbons, 1 sulfur with ten
// fluorines.
void BM_InChIKeyLimits(benchmark::State& state) {
  ixo::TCTab tab;
  ixo::CTElem e;
  if (state.range(0) == 0) {
    e.AtNum = 6;
    for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i) tab.AddAtom(e);
    for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i)
      tab.MakeConnection(i, i % ixo::MaxAtomsInCTab + 1, ixo::btSingle);
  } else {
    e.AtNum = 16;
    tab.AddAtom(e);
    e.AtNum = 9;
    for (int i = 0; i < ixo::MaxConnPerAtom; ++i) {
      tab.AddAtom(e);
      tab.MakeConnection(1, tab.NAtoms(), ixo::btSingle);
    }
  }
  for (auto _ : state) {
    const std::string key = ixo::InChIKey(tab);
    if (key.empty()) state.SkipWithError("no key");
    benchmark::DoNotOptimize(key.data());
  }
}
BENCHMARK(BM_InChIKeyLimits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
