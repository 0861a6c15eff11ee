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

// The tables at the limits, each well under a second: one ring of 63
// atoms (the simple layout), a sulfur with ten neighbours, a lone atom, and
// four separate fragments.
void BuildShape(ixo::TCTab& T, int Shape) {
  T.Clear();
  ixo::CTElem c;
  c.AtNum = 6;
  c.AtWeight = 12;
  auto add = [&](std::uint8_t z) {
    ixo::CTElem e = c;
    e.AtNum = z;
    T.AddAtom(e);
    return T.NAtoms();
  };
  if (Shape == 0) {
    for (int i = 0; i < ixo::MaxAtomsInCTab; ++i) add(6);
    for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i)
      T.MakeConnection(i, i % ixo::MaxAtomsInCTab + 1, ixo::btSingle);
  } else if (Shape == 1) {
    const int s = add(16);
    for (int i = 0; i < ixo::MaxConnPerAtom; ++i) T.MakeConnection(s, add(6), ixo::btSingle);
  } else if (Shape == 2) {
    add(8);
  } else {
    for (int f = 0; f < 4; ++f) {
      const int first = add(6);
      for (int i = 1; i < 6; ++i) T.MakeConnection(first + i - 1, add(6), ixo::btSingle);
      T.MakeConnection(first + 5, first, ixo::btDouble);
    }
  }
}

void BM_Generate2DCoords_Limits(benchmark::State& state) {
  ixo::TCTab t;
  t.SetTraceFileName("");
  for (auto _ : state) {
    state.PauseTiming();
    BuildShape(t, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(ixo::Generate2DCoords(t));
  }
}
BENCHMARK(BM_Generate2DCoords_Limits)
    ->ArgName("ring63_s10_lone_fragments")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
