// Reading speed of the SD file reader over the molecule corpus, next to two
// baselines that pass the same bytes through the same text-file layer: one
// only splits them into lines, the other splits them and parses the three
// coordinates of every atom line. Each runs from disk (the file in the page
// cache) and from memory. At the end the run prints the time per record of
// each and the reader's time as a multiple of each baseline (CPU time).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

namespace {

const std::string& Corpus() {
  static const std::string text = ixochem_test::CorpusText();
  return text;
}

bool IsSeparator(std::string_view line) { return line.substr(0, 4) == "$$$$"; }

std::int64_t CorpusRecords() {
  static const std::int64_t records = [] {
    std::int64_t n = 0;
    ixo::TTextFile f;
    f.OpenText(Corpus());
    std::string_view line;
    while (f.ReadLine(line)) n += IsSeparator(line) ? 1 : 0;
    return n;
  }();
  return records;
}

void Open(ixo::TTextFile& f, bool disk) {
  if (disk)
    f.OpenRead(ixochem_test::CorpusPath());
  else
    f.OpenText(Corpus());
}

void Report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Corpus().size()));
  // Seconds per record, shown in the console as e.g. "1.2u".
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(CorpusRecords()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Baseline 1: split into lines, count the separators.
void BM_SplitLines(benchmark::State& state) {
  if (Corpus().empty()) state.SkipWithError("corpus missing");
  const bool disk = state.range(0) != 0;
  for (auto _ : state) {
    ixo::TTextFile f;
    Open(f, disk);
    std::int64_t records = 0;
    std::string_view line;
    while (f.ReadLine(line)) records += IsSeparator(line) ? 1 : 0;
    benchmark::DoNotOptimize(records);
  }
  Report(state);
}

// Baseline 2: split into lines and parse x, y and z of every atom line with
// std::from_chars; the counts line tells how many atom lines follow.
void BM_SplitAndCoords(benchmark::State& state) {
  if (Corpus().empty()) state.SkipWithError("corpus missing");
  const bool disk = state.range(0) != 0;
  for (auto _ : state) {
    ixo::TTextFile f;
    Open(f, disk);
    double sum = 0.0;
    int lineNr = 0, atoms = 0;
    std::string_view line;
    while (f.ReadLine(line)) {
      ++lineNr;
      if (IsSeparator(line)) {
        lineNr = 0;
      } else if (lineNr == 4) {
        atoms = 0;
        for (std::size_t i = 0; i < 3 && i < line.size(); ++i)
          if (line[i] >= '0' && line[i] <= '9') atoms = atoms * 10 + (line[i] - '0');
      } else if (lineNr > 4 && lineNr <= 4 + atoms) {
        const char* p = line.data();
        const char* end = p + line.size();
        for (int d = 0; d < 3; ++d) {
          while (p != end && *p == ' ') ++p;
          double v = 0.0;
          p = std::from_chars(p, end, v).ptr;
          sum += v;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}

// The SD reader, record by record, with its data items.
void BM_ReadSDFile(benchmark::State& state) {
  if (Corpus().empty()) state.SkipWithError("corpus missing");
  const bool disk = state.range(0) != 0;
  ixo::TCTab tab;
  ixo::TProps props;
  for (auto _ : state) {
    ixo::TTextFile f;
    Open(f, disk);
    while (!f.Eof())
      if (!tab.ReadFromMDLSDFile(f, props)) state.SkipWithError("record failed");
    benchmark::DoNotOptimize(tab.NAtoms());
  }
  Report(state);
}

// The console output, then a summary: microseconds per record (CPU time,
// the best of the repetitions, which a busy machine disturbs least) and the
// reader's ratios to the baselines.
class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
      const double seconds = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const double us = seconds * 1e6 / static_cast<double>(CorpusRecords());
      const std::string name = r.run_name.str();
      const auto it = FBest.find(name);
      if (it == FBest.end() || us < it->second) FBest[name] = us;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%lld records; microseconds per record (CPU, best run):\n",
                static_cast<long long>(CorpusRecords()));
    for (const char* source : {"disk:1", "disk:0"}) {
      const double split = Get("BM_SplitLines/", source);
      const double coords = Get("BM_SplitAndCoords/", source);
      const double sd = Get("BM_ReadSDFile/", source);
      std::printf(
          "  %-6s split %.3f  split+coords %.3f  SD reader %.3f  "
          "=> %.2f x split, %.2f x split+coords\n",
          source[5] == '1' ? "disk" : "memory", split, coords, sd, split > 0 ? sd / split : 0.0,
          coords > 0 ? sd / coords : 0.0);
    }
  }

 private:
  double Get(const std::string& bench, const char* source) const {
    const auto it = FBest.find(bench + source);
    return it == FBest.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> FBest;
};

}  // namespace

BENCHMARK(BM_SplitLines)->ArgName("disk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndCoords)->ArgName("disk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSDFile)->ArgName("disk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
