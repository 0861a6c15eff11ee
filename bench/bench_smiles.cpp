// Reading speed of the SMILES reader over the SMILES data items of the
// molecule corpus (4,681 texts), per molecule, kekulizing and keeping
// aromatic bonds. Goal: at least five times faster than RDKit's
// MolFromSmiles with sanitizing on the same texts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

namespace {

// The SMILES item of every record, in file order.
const std::vector<std::string>& CorpusSmiles() {
  static const std::vector<std::string> smiles = [] {
    std::vector<std::string> out;
    const std::string text = ixochem_test::CorpusText();
    ixo::TTextFile f;
    f.OpenText(text);
    std::string_view line;
    bool want = false;
    while (f.ReadLine(line)) {
      if (want) out.emplace_back(line);
      want = line.size() > 0 && line[0] == '>' && line.find("<SMILES>") != std::string_view::npos;
    }
    return out;
  }();
  return smiles;
}

void BM_ReadFromSMILES(benchmark::State& state) {
  const std::vector<std::string>& smiles = CorpusSmiles();
  if (smiles.empty()) state.SkipWithError("corpus missing");
  ixo::TSMILESOptions options;
  options.KeepAromatic = state.range(0) != 0;
  ixo::TCTab tab;
  ixo::TSMILESReport report;
  std::int64_t read = 0;
  for (auto _ : state) {
    for (const std::string& s : smiles) read += tab.ReadFromSMILES(s, report, options) ? 1 : 0;
    benchmark::DoNotOptimize(read);
  }
  state.counters["per_molecule"] = benchmark::Counter(
      static_cast<double>(smiles.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadFromSMILES)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"keep_aromatic"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
