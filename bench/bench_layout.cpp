// Cost of 2D coordinates per corpus molecule: Generate2DCoords on every table
// the SD reader accepts, its coordinates zeroed first (the zeroing is timed
// too; it is a pass over 63 slots). RDKit's times for the same molecules, laid
// out from their SMILES by its own depictor and by its CoordGen binding (the
// same library calls as ours), are printed by bench/layout_rdkit.py.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Ixo_layout.h"
#include "corpus_tables.h"

namespace {

// Copies of the corpus tables to lay out, so that the shared ones stay read.
std::vector<std::unique_ptr<ixo::TCTab>> Copies(std::size_t Limit) {
  std::vector<std::unique_ptr<ixo::TCTab>> out;
  for (const auto& t : ixochem_test::CorpusTables()) {
    if (out.size() == Limit) break;
    out.push_back(std::make_unique<ixo::TCTab>());
    out.back()->CopyFrom(*t);
    out.back()->SetTraceFileName("");
  }
  return out;
}

void PerMolecule(benchmark::State& state, std::size_t n) {
  state.counters["per_molecule"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// The whole corpus, once; also the slowest molecule's time (seconds).
void BM_Generate2DCoords_Corpus(benchmark::State& state) {
  auto tabs = Copies(SIZE_MAX);
  if (tabs.empty()) state.SkipWithError("corpus missing");
  double slowest = 0.0;
  for (auto _ : state)
    for (auto& t : tabs) {
      const auto t0 = std::chrono::steady_clock::now();
      t->SetCoordsPresent(false);
      benchmark::DoNotOptimize(ixo::Generate2DCoords(*t));
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (s > slowest) slowest = s;
    }
  PerMolecule(state, tabs.size());
  state.counters["slowest"] = slowest;
}
BENCHMARK(BM_Generate2DCoords_Corpus)->Iterations(1)->Unit(benchmark::kSecond);

// The first 200 molecules, repeated until the time is steady.
void BM_Generate2DCoords_First200(benchmark::State& state) {
  auto tabs = Copies(200);
  if (tabs.empty()) state.SkipWithError("corpus missing");
  for (auto _ : state)
    for (auto& t : tabs) {
      t->SetCoordsPresent(false);
      benchmark::DoNotOptimize(ixo::Generate2DCoords(*t));
    }
  PerMolecule(state, tabs.size());
}
BENCHMARK(BM_Generate2DCoords_First200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
