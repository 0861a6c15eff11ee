// Reading speed of the SD file reader over the molecule corpus, next to a
// baseline that passes the same bytes through the same text-file layer and
// only splits them into lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

namespace {

const std::string& Corpus() {
  static const std::string text = ixochem_test::CorpusText();
  return text;
}

void Open(ixo::TTextFile& f, bool disk) {
  if (disk)
    f.OpenRead(ixochem_test::CorpusPath());
  else
    f.OpenText(Corpus());
}

void Report(benchmark::State& state, std::int64_t records) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Corpus().size()));
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

// Baseline: split into lines, count the separators.
void BM_SplitLines(benchmark::State& state) {
  if (Corpus().empty()) state.SkipWithError("corpus missing");
  const bool disk = state.range(0) != 0;
  std::int64_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ixo::TTextFile f;
    Open(f, disk);
    state.ResumeTiming();
    std::string_view line;
    while (f.ReadLine(line))
      if (line.size() >= 4 && line[0] == '$' && line.substr(0, 4) == "$$$$") ++records;
    benchmark::DoNotOptimize(records);
  }
  Report(state, records);
}

// The SD reader, record by record, with its data items.
void BM_ReadSDFile(benchmark::State& state) {
  if (Corpus().empty()) state.SkipWithError("corpus missing");
  const bool disk = state.range(0) != 0;
  std::int64_t records = 0;
  ixo::TCTab tab;
  ixo::TProps props;
  for (auto _ : state) {
    state.PauseTiming();
    ixo::TTextFile f;
    Open(f, disk);
    state.ResumeTiming();
    while (!f.Eof()) {
      if (!tab.ReadFromMDLSDFile(f, props)) state.SkipWithError("record failed");
      ++records;
    }
    benchmark::DoNotOptimize(tab.NAtoms());
  }
  Report(state, records);
}

}  // namespace

BENCHMARK(BM_SplitLines)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSDFile)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
