// The publication style: the corpus's first 200 molecules painted into a
// 300 x 200 control in heteroatom mode and encoded as antialiased RGB PNG,
// against the same without the encoding; bench/draw_rdkit.py times RDKit's
// drawing of the same molecules. One iteration is one molecule.
//
// "allocs_per_mol" counts heap allocations per molecule of the painting
// alone (the control's picture bitmap and the PNG buffer are per picture,
// not per atom or bond).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "Ixo_chemgrph.h"
#include "alloc_counter.h"
#include "corpus_tables.h"

using namespace ixo;

namespace {

constexpr std::size_t Molecules = 200;

void Publication(benchmark::State& state, bool png) {
  const auto& mols = ixochem_test::CorpusTables();
  if (mols.size() < Molecules) {
    state.SkipWithError("corpus missing");
    return;
  }
  TChemGraph g;
  g.SetBounds(0, 0, 300, 200);
  g.SetDispMode(dmHeteroOnly);
  g.SetDrawStyle(dsPublication);
  std::size_t i = 0, bytes = 0;
  long allocs = 0, painted = 0;
  for (auto _ : state) {
    g.SetSuppressPaint(true);
    g.Structure->CopyFrom(*mols[i]);
    const long before = ixochem_bench::AllocationCount();
    g.SetSuppressPaint(false);
    allocs += ixochem_bench::AllocationCount() - before;
    ++painted;
    if (png) {
      const std::vector<std::uint8_t> out = g.Picture()->SaveToPNG();
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
    if (++i == Molecules) i = 0;
  }
  state.counters["allocs_per_mol"] = static_cast<double>(allocs) / static_cast<double>(painted);
  if (png) state.counters["png_bytes"] = static_cast<double>(bytes) / static_cast<double>(painted);
}

void BM_Publication300x200Png(benchmark::State& state) { Publication(state, true); }
void BM_Publication300x200(benchmark::State& state) { Publication(state, false); }

// The same molecules as SVG text.
void BM_Publication300x200Svg(benchmark::State& state) {
  const auto& mols = ixochem_test::CorpusTables();
  if (mols.size() < Molecules) {
    state.SkipWithError("corpus missing");
    return;
  }
  TChemGraph g;
  g.SetBounds(0, 0, 300, 200);
  g.SetDispMode(dmHeteroOnly);
  g.SetSuppressPaint(true);
  g.SetDrawStyle(dsPublication);
  std::size_t i = 0;
  for (auto _ : state) {
    g.Structure->CopyFrom(*mols[i]);
    TSvgCanvas svg(300, 200);
    g.PaintTo(&svg, 300, 200);
    benchmark::DoNotOptimize(svg.SvgText());
    if (++i == Molecules) i = 0;
  }
}

}  // namespace

BENCHMARK(BM_Publication300x200Png)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Publication300x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Publication300x200Svg)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
