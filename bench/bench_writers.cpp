// Writing speed of the molfile block writer, whose bond-line planning grows
// linearly with the bonds: the corpus's tables, and full tables of 63 atoms
// whose bond lines a file gave in random directions and order, so that the
// planner must also give entries back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_streams.h"
#include "Ixo_textfile.h"
#include "corpus_tables.h"

namespace {

using ixochem_test::CorpusTables;
using ixochem_test::TTables;

// Tables of 63 atoms and up to `bonds` bonds, read from blocks whose bond
// lines run in random directions and order.
TTables RandomTables(int bonds) {
  TTables t;
  std::mt19937 rng(63);
  std::uniform_int_distribution<int> atom(1, ixo::MaxAtomsInCTab);
  for (int n = 0; n < 100; ++n) {
    char buf[96];
    std::string lines;
    int degree[ixo::MaxAtomsInCTab + 1] = {}, count = 0;
    bool bonded[ixo::MaxAtomsInCTab + 1][ixo::MaxAtomsInCTab + 1] = {};
    for (int tries = 0; count < bonds && tries < 20 * bonds; ++tries) {
      const int a = atom(rng), b = atom(rng);
      if (a == b || bonded[a][b] || degree[a] == ixo::MaxConnPerAtom ||
          degree[b] == ixo::MaxConnPerAtom)
        continue;
      bonded[a][b] = bonded[b][a] = true;
      ++degree[a];
      ++degree[b];
      ++count;
      std::snprintf(buf, sizeof buf, "%3d%3d  1  0\n", a, b);
      lines += buf;
    }
    std::snprintf(buf, sizeof buf, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", ixo::MaxAtomsInCTab,
                  count);
    std::string text = buf;
    for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i) {
      std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f C   0  0\n", i * 1.0, (i % 9) * 1.0, 0.0);
      text += buf;
    }
    text += lines + "M  END\n";
    auto tab = std::make_unique<ixo::TCTab>();
    ixo::TStringStream s(text);
    if (tab->ReadFromMDLCTabStream(s)) t.push_back(std::move(tab));
  }
  return t;
}

void WriteAll(benchmark::State& state, const TTables& tables) {
  if (tables.empty()) state.SkipWithError("no tables");
  std::int64_t bonds = 0;
  for (const auto& t : tables)
    for (int i = 1; i <= t->NAtoms(); ++i) bonds += t->GetNBonds(i);
  ixo::TStringStream s;
  for (auto _ : state) {
    for (const auto& t : tables) {
      s.SetSize(0);
      s.SetPosition(0);
      t->WriteToMDLCTabStream(s);
    }
    benchmark::DoNotOptimize(s.DataString().data());
  }
  state.counters["tables"] = benchmark::Counter(static_cast<double>(tables.size()),
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bonds"] = benchmark::Counter(static_cast<double>(bonds / 2),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WriteCorpusBlocks(benchmark::State& state) { WriteAll(state, CorpusTables()); }
BENCHMARK(BM_WriteCorpusBlocks)->Unit(benchmark::kMillisecond);

// Bonds per table as the argument: time per bond should stay flat.
void BM_WriteRandomFullTables(benchmark::State& state) {
  static std::vector<std::unique_ptr<TTables>> cache(400);
  auto& tables = cache[static_cast<std::size_t>(state.range(0))];
  if (!tables) tables = std::make_unique<TTables>(RandomTables(static_cast<int>(state.range(0))));
  WriteAll(state, *tables);
}
BENCHMARK(BM_WriteRandomFullTables)
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
