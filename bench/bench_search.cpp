// Substructure screening over the molecule corpus: plain queries (Kekule
// tables without hydrogens, no topology bits) against every molecule, read
// and given their attributes beforehand, with the trace off. Figures are
// per query-molecule pair, next to a baseline that runs only the element
// count test on every pair. A last run screens the first few hundred
// molecules again with the trace on (into a temporary file) and fails when
// any hit or matched atom differs from the run without it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "search/search_queries.h"
#include "shared_corpus.h"

namespace {

using ixochem_test::Queries;
using ixochem_test::TTables;

const TTables& Molecules() { return ixochem_test::CorpusMolecules(); }

// Hits of one query over molecules [0, n), and the matched atoms of each hit
// folded into one checksum.
struct THits {
  std::int64_t Count = 0;
  std::uint64_t Marks = 0;
};

THits Screen(const ixo::TCTab& query, std::size_t n) {
  THits h;
  ixo::AtFlagType matched;
  const TTables& mols = Molecules();
  for (std::size_t m = 0; m < n; ++m)
    if (mols[m]->SearchSubStruc(query, matched, true)) {
      ++h.Count;
      for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i)
        h.Marks = h.Marks * 31 + matched[i] + static_cast<std::uint64_t>(m);
    }
  return h;
}

void SetPairCounter(benchmark::State& state, std::size_t pairs) {
  // Seconds per pair (shown as "u" for microseconds).
  state.counters["per_pair"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

bool CorpusReady(benchmark::State& state) {
  if (Molecules().empty()) {
    state.SkipWithError("corpus missing");
    return false;
  }
  return true;
}

// All queries against all molecules.
void BM_ScreenAll(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const auto& q : Queries()) hits += Screen(*q, Molecules().size()).Count;
    benchmark::DoNotOptimize(hits);
  }
  SetPairCounter(state, Queries().size() * Molecules().size());
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["molecules"] = static_cast<double>(Molecules().size());
}
BENCHMARK(BM_ScreenAll)->Unit(benchmark::kMillisecond);

// Every pair through Test, query by query over all molecules or, molecule
// by molecule, through all queries: the way a host screens molecules while
// it reads them, each table in the cache as it is after reading. Sweeping
// 4,681 tables (some 13 MB) once per query times the memory as much as the
// test. Counter is the name of the pairs that passed.
template <typename TTest>
void ScreenPairs(benchmark::State& state, bool eachMolecule, const char* counter, TTest Test) {
  if (!CorpusReady(state)) return;
  std::int64_t passed = 0;
  for (auto _ : state) {
    passed = 0;
    if (eachMolecule) {
      for (const auto& m : Molecules())
        for (const auto& q : Queries()) passed += Test(*m, *q) ? 1 : 0;
    } else {
      for (const auto& q : Queries())
        for (const auto& m : Molecules()) passed += Test(*m, *q) ? 1 : 0;
    }
    benchmark::DoNotOptimize(passed);
  }
  SetPairCounter(state, Queries().size() * Molecules().size());
  state.counters[counter] = static_cast<double>(passed);
}

void BM_ScreenEachMolecule(benchmark::State& state) {
  ixo::AtFlagType matched;
  ScreenPairs(state, true, "hits", [&matched](const ixo::TCTab& m, const ixo::TCTab& q) {
    return m.SearchSubStruc(q, matched, true);
  });
}
BENCHMARK(BM_ScreenEachMolecule)->Unit(benchmark::kMillisecond);

// Baseline: only the element count test that the search runs first.
bool CountsOnly(const ixo::TCTab& m, const ixo::TCTab& q) { return m.SumForContained(q); }
void BM_SumForContainedOnly(benchmark::State& state) {
  ScreenPairs(state, false, "passed", CountsOnly);
}
BENCHMARK(BM_SumForContainedOnly)->Unit(benchmark::kMillisecond);
void BM_SumForContainedEachMolecule(benchmark::State& state) {
  ScreenPairs(state, true, "passed", CountsOnly);
}
BENCHMARK(BM_SumForContainedEachMolecule)->Unit(benchmark::kMillisecond);

// One query at a time, for its hits and its own cost.
void BM_Query(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const ixo::TCTab& q = *Queries()[static_cast<std::size_t>(state.range(0))];
  THits h;
  for (auto _ : state) {
    h = Screen(q, Molecules().size());
    benchmark::DoNotOptimize(h);
  }
  state.SetLabel(q.StrucName());
  SetPairCounter(state, Molecules().size());
  state.counters["hits"] = static_cast<double>(h.Count);
}
BENCHMARK(BM_Query)->DenseRange(0, 22)->Unit(benchmark::kMillisecond);

// The first molecules again with the trace on, into a temporary file that
// is emptied before every round.
void BM_ScreenWithTrace(benchmark::State& state) {
  if (!CorpusReady(state)) return;
  const std::size_t n = std::min<std::size_t>(300, Molecules().size());
  std::vector<THits> plain;
  for (const auto& q : Queries()) plain.push_back(Screen(*q, n));
  const std::string path = "/tmp/ixochem_bench_search_trace.txt";
  for (const auto& m : Molecules()) m->SetTraceFileName(path);
  std::int64_t hits = 0;
  bool same = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    hits = 0;
    for (std::size_t i = 0; i < Queries().size(); ++i) {
      const THits h = Screen(*Queries()[i], n);
      same = same && h.Count == plain[i].Count && h.Marks == plain[i].Marks;
      hits += h.Count;
    }
  }
  for (const auto& m : Molecules()) m->SetTraceFileName("");
  std::remove(path.c_str());
  if (!same) state.SkipWithError("hits differ with the trace on");
  std::int64_t plainHits = 0;
  for (const THits& h : plain) plainHits += h.Count;
  SetPairCounter(state, Queries().size() * n);
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["hits_trace_off"] = static_cast<double>(plainHits);
}
BENCHMARK(BM_ScreenWithTrace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
