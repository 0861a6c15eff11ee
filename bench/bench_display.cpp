// The structure display over the molecule corpus: every molecule, read
// beforehand, painted into a 300 x 200 control (with and without encoding
// the picture as PNG) and into a 1000 x 800 one, next to the encoding of a
// blank 300 x 200 picture. One iteration is one molecule.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Ixo_chemgrph.h"
#include "Ixo_textfile.h"
#include "corpus_tables.h"

using namespace ixo;

namespace {

const ixochem_test::TTables& Molecules() { return ixochem_test::CorpusTables(); }

// Loads molecule i into the control and paints it once.
void Show(TChemGraph& g, const TCTab& mol) {
  g.SetSuppressPaint(true);
  g.Structure->CopyFrom(mol);
  g.SetSuppressPaint(false);
}

void PaintCorpus(benchmark::State& state, int w, int h, bool png) {
  const auto& mols = Molecules();
  if (mols.empty()) {
    state.SkipWithError("corpus missing");
    return;
  }
  TChemGraph g;
  g.SetBounds(0, 0, w, h);
  g.SetDispMode(dmHeteroOnly);
  std::size_t i = 0;
  for (auto _ : state) {
    Show(g, *mols[i]);
    if (png) benchmark::DoNotOptimize(g.Picture()->SaveToPNG());
    benchmark::ClobberMemory();
    if (++i == mols.size()) i = 0;
  }
  state.counters["molecules"] = static_cast<double>(mols.size());
}

void BM_Paint300x200Png(benchmark::State& state) { PaintCorpus(state, 300, 200, true); }
void BM_Paint300x200(benchmark::State& state) { PaintCorpus(state, 300, 200, false); }
void BM_Paint1000x800(benchmark::State& state) { PaintCorpus(state, 1000, 800, false); }

// Baseline of the same run: encoding a blank picture of the same size.
void BM_BlankPng300x200(benchmark::State& state) {
  TBitmap b;
  b.SetSize(300, 200);
  b.Fill(clBtnFace);
  for (auto _ : state) benchmark::DoNotOptimize(b.SaveToPNG());
}

}  // namespace

BENCHMARK(BM_Paint300x200Png)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint300x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint1000x800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlankPng300x200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
