// The ixochem command against the library's own loop, and its threads
// against one. Prints the ratios at the end:
//   info / loop       the command (one job) over the library's read-and-
//                     analyse loop on the corpus, run in this process and
//                     as a process of its own; goal at most 1.3
//   search j1 / j2    speed-up of two jobs over one; goal at least 1.7 on
//                     two free cores. On the corpus alone (some 30 ms of
//                     work) the start of the process weighs, so the same is
//                     also measured on the corpus ten times over, and the
//                     start alone (--version).
//   oneTBB            with oneTBB found at configure time, the same search
//                     in this process as a parallel_pipeline on one and two
//                     threads: its speed-up, and its time on two against
//                     the command's two jobs less the command's start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Ixo_cform.h"
#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

#ifdef IXOCHEM_HAVE_TBB
#include <tbb/concurrent_queue.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/global_control.h>
#include <tbb/parallel_pipeline.h>

#include <memory>

#include "Ixo_records.h"
#endif

extern char** environ;

namespace {

std::map<std::string, double> gSeconds;  // wall time per iteration, by benchmark
constexpr double kCorpusRecords = 4681;  // records of the corpus

// Runs a program (the command unless given) with standard output to
// /dev/null; its wall time.
double RunCommand(std::vector<std::string> Args, std::string program = IXOCHEM_CLI) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) std::fprintf(stderr, "%s failed: status %d\n", program.c_str(), status);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Record(benchmark::State& State, double Total, const char* Name) {
  gSeconds[Name] = Total / static_cast<double>(State.iterations());
}

// What `ixochem info` computes of each record, in the library's own loop:
// read, rings, formula, weights, the group counts and the canonical SMILES.
double LibraryLoop(const char* Path) {
  ixo::TCTab t;
  ixo::TProps props;
  ixo::TMolForm form;
  double sink = 0;
  ixo::TTextFile f;
  f.OpenRead(Path);
  while (!f.Eof()) {
    if (!t.ReadFromMDLSDFile(f, props)) continue;
    sink += t.CalcAttributes();
    ixo::TFormulaRec rec;
    if (t.CalcMolecularFormula(rec) && rec.FLeng > 0) {
      form.SetNumAtoms(rec.FLeng);
      for (int i = 1; i <= rec.FLeng; ++i) {
        form.SetAtNum(i, rec.AtNum[i]);
        form.SetAtWgt(i, rec.AtWgt[i]);
        form.SetAtCnt(i, rec.AtCnt[i]);
      }
      sink += form.ExactMolWgt() + static_cast<double>(form.AsString(0).size());
    }
    sink += t.CalcChemMolWeight();
    for (int g = ixo::COOH; g < ixo::FrgTypeCount; ++g)
      sink += t.FragmentCount(static_cast<ixo::FrgType>(g));
    if (t.NAtoms() > 0) sink += static_cast<double>(t.CanonicalSMILES().size());
  }
  return sink;
}

void BM_LibraryLoop(benchmark::State& State) {
  double total = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(LibraryLoop(ixochem_test::CorpusPath()));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Record(State, total, "loop");
}
BENCHMARK(BM_LibraryLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same loop as a program of its own (this one, run with --loop), so that
// it pays for starting a process as the command does.
void BM_LibraryLoopProcess(benchmark::State& State) {
  double total = 0;
  for (auto _ : State) {
    const double s = RunCommand({"--loop", ixochem_test::CorpusPath()}, "/proc/self/exe");
    State.SetIterationTime(s);
    total += s;
  }
  Record(State, total, "loop process");
}
BENCHMARK(BM_LibraryLoopProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_Command(benchmark::State& State, const char* Name, std::vector<std::string> Args) {
  double total = 0;
  for (auto _ : State) {
    const double s = RunCommand(Args);
    State.SetIterationTime(s);
    total += s;
  }
  Record(State, total, Name);
}
BENCHMARK_CAPTURE(BM_Command, info_jobs1, "info j1",
                  {"info", ixochem_test::CorpusPath(), "--jobs", "1", "-q"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_Command, info_jobs2, "info j2",
                  {"info", ixochem_test::CorpusPath(), "--jobs", "2", "-q"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_Command, search_jobs1, "search j1",
                  {"search", IXOCHEM_QUERY, ixochem_test::CorpusPath(), "--jobs", "1", "-q"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_Command, search_jobs2, "search j2",
                  {"search", IXOCHEM_QUERY, ixochem_test::CorpusPath(), "--jobs", "2", "-q"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);

// The corpus ten times over, in a scratch file removed at the end.
std::string MakeLargeInput() {
  const std::string p = "/tmp/ixochem_bench_cli_" + std::to_string(getpid()) + ".sdf";
  const std::string text = ixochem_test::CorpusText();
  if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
    for (int i = 0; i < 10; ++i) std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return p;
}
const std::string& LargeInput() {
  static const std::string path = MakeLargeInput();
  // Registered once the path is made, so the removal runs before the path
  // is destroyed.
  static const bool removal = std::atexit([] { std::remove(LargeInput().c_str()); }) == 0;
  (void)removal;
  return path;
}

// Hits written (62% of the records contain the query, so the output is
// most of the input, written by one thread) or only counted.
void BM_CommandLarge(benchmark::State& State, const char* Name, const char* Jobs, bool Count) {
  std::vector<std::string> args = {"search", IXOCHEM_QUERY, LargeInput(), "--jobs", Jobs, "-q"};
  if (Count) args.push_back("--count");
  BM_Command(State, Name, args);
}
BENCHMARK_CAPTURE(BM_CommandLarge, search_x10_jobs1, "search x10 j1", "1", false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_CommandLarge, search_x10_jobs2, "search x10 j2", "2", false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_CommandLarge, count_x10_jobs1, "count x10 j1", "1", true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_CommandLarge, count_x10_jobs2, "count x10 j2", "2", true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
#ifdef IXOCHEM_HAVE_INCHI
// dedupe over the corpus ten times over: every record's InChIKey on the
// workers, the first-seen decision in input order on the main thread; nine
// records in ten are duplicates, listed to /dev/null.
void BM_DedupeLarge(benchmark::State& State, const char* Name, const char* Jobs) {
  BM_Command(State, Name, {"dedupe", LargeInput(), "-o", "/dev/null", "--jobs", Jobs, "-q"});
  State.counters["records/s"] = benchmark::Counter(
      10.0 * kCorpusRecords * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_DedupeLarge, dedupe_x10_jobs1, "dedupe x10 j1", "1")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_DedupeLarge, dedupe_x10_jobs2, "dedupe x10 j2", "2")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
#endif
#ifdef IXOCHEM_HAVE_TBB
// The search of `ixochem search QUERY FILE` on oneTBB, in this process: one
// thread reads the records in order, any thread parses and searches them,
// and the hits go out in input order through a FILE* with a 1 MiB buffer, to
// /dev/null. The command's workers instead read byte ranges of the file
// themselves; here the reading is the pipeline's serial first stage.

// Records handed on together, 32 a token as the command's batches. One
// record a token (some 4.5 us of work each) measured much slower: on the
// corpus 22 ms on one thread and 18 ms on two, a speed-up of 1.2, against
// 21 ms and 11 ms in batches.
constexpr std::size_t kTbbBatch = 32;

struct TTbbBatch {
  std::vector<ixo::records::TRecord> Recs;  // storage reused from batch to batch
  std::vector<char> Hit;
  std::size_t Size = 0;
  std::size_t Failed = 0;
};

// A worker thread's table and its reader's items.
struct TTbbTable {
  TTbbTable() : Tab(std::make_unique<ixo::TCTab>()) { Tab->SetTraceFileName(""); }
  std::unique_ptr<ixo::TCTab> Tab;
  ixo::TProps Props;
};

// The query: the first record of its file.
const ixo::TCTab& TbbQuery() {
  static const std::unique_ptr<ixo::TCTab> query = [] {
    auto t = std::make_unique<ixo::TCTab>();
    t->SetTraceFileName("");
    ixo::records::TRecordSource src(IXOCHEM_QUERY);
    ixo::records::TRecord r;
    ixo::TProps props;
    if (!src.Next(r) || !ixo::records::ParseRecord(r, *t, props).Ok)
      std::fprintf(stderr, "%s: no query structure\n", IXOCHEM_QUERY);
    return t;
  }();
  return *query;
}

// The hits of the file, written out; the records that failed to parse are
// counted in Failed.
std::int64_t TbbSearch(const std::string& Path, std::size_t Threads, std::int64_t& Failed) {
  const ixo::TCTab& query = TbbQuery();
  ixo::records::TRecordSource src(Path);
  tbb::enumerable_thread_specific<TTbbTable> tables;
  std::vector<std::unique_ptr<TTbbBatch>> batches;  // owns every batch made
  tbb::concurrent_queue<TTbbBatch*> idle;           // those not in flight
  std::FILE* out = std::fopen("/dev/null", "wb");
  if (out == nullptr) return -1;
  std::vector<char> buffer(1u << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::int64_t hits = 0;
  Failed = 0;
  bool more = true;
  // In order: the next batch of records, in a batch no longer in flight.
  auto read = [&](tbb::flow_control& Fc) -> TTbbBatch* {
    TTbbBatch* b = nullptr;
    if (more && !idle.try_pop(b)) {
      batches.push_back(std::make_unique<TTbbBatch>());
      b = batches.back().get();
      b->Recs.resize(kTbbBatch);
      b->Hit.resize(kTbbBatch);
    }
    if (b != nullptr) {
      b->Size = 0;
      while (b->Size < kTbbBatch && (more = src.Next(b->Recs[b->Size]))) ++b->Size;
      if (b->Size > 0) return b;
      idle.push(b);
    }
    Fc.stop();
    return nullptr;
  };
  // On any thread, in its own table: as the command's search worker does.
  auto search = [&](TTbbBatch* b) {
    TTbbTable& tt = tables.local();
    b->Failed = 0;
    for (std::size_t i = 0; i < b->Size; ++i) {
      b->Hit[i] = 0;
      if (!ixo::records::ParseRecord(b->Recs[i], *tt.Tab, tt.Props).Ok) {
        ++b->Failed;
        continue;
      }
      tt.Tab->CalcAttributes();
      ixo::AtFlagType matched;
      b->Hit[i] = tt.Tab->SearchSubStruc(query, matched, false) ? 1 : 0;
    }
    return b;
  };
  // In order: the hits as the command writes them, a "$$$$" line added to a
  // last record without one.
  auto write = [&](TTbbBatch* b) {
    for (std::size_t i = 0; i < b->Size; ++i) {
      if (!b->Hit[i]) continue;
      ++hits;
      const std::string& text = b->Recs[i].Text;
      std::fwrite(text.data(), 1, text.size(), out);
      if (!b->Recs[i].Terminated) {
        if (text.empty() || text.back() != '\n') std::fputc('\n', out);
        std::fputs("$$$$\n", out);
      }
    }
    Failed += static_cast<std::int64_t>(b->Failed);
    idle.push(b);
  };
  tbb::parallel_pipeline(
      4 * Threads,
      tbb::make_filter<void, TTbbBatch*>(tbb::filter_mode::serial_in_order, read) &
          tbb::make_filter<TTbbBatch*, TTbbBatch*>(tbb::filter_mode::parallel, search) &
          tbb::make_filter<TTbbBatch*, void>(tbb::filter_mode::serial_in_order, write));
  if (std::fclose(out) != 0) return -1;
  return hits;
}

void BM_TbbSearch(benchmark::State& State, const char* Name, bool Large) {
  const std::size_t threads = static_cast<std::size_t>(State.range(0));
  const std::string path = Large ? LargeInput() : ixochem_test::CorpusPath();
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  double total = 0;
  std::int64_t hits = 0, failed = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    hits = TbbSearch(path, threads, failed);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    State.SetIterationTime(s);
    total += s;
  }
  if (hits < 0) State.SkipWithError("cannot write to /dev/null");
  State.counters["hits"] = static_cast<double>(hits);
  State.counters["failed"] = static_cast<double>(failed);
  Record(State, total, Name);
}
BENCHMARK_CAPTURE(BM_TbbSearch, search_jobs1, "tbb j1", false)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_TbbSearch, search_jobs2, "tbb j2", false)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_TbbSearch, search_x10_jobs1, "tbb x10 j1", true)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_TbbSearch, search_x10_jobs2, "tbb x10 j2", true)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);
#endif
BENCHMARK_CAPTURE(BM_Command, start, "start", {"--version"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--loop") return LibraryLoop(argv[2]) < 0 ? 1 : 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](const char* a, const char* b) {
    const auto x = gSeconds.find(a), y = gSeconds.find(b);
    return x == gSeconds.end() || y == gSeconds.end() ? NAN : x->second / y->second;
  };
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) < 1) load[0] = NAN;
  std::printf("\nload average %.2f on %ld cores\n", load[0], sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("info (1 job) / library loop in this process: %.2f (goal <= 1.3)\n",
              ratio("info j1", "loop"));
  std::printf("info (1 job) / library loop as a process: %.2f (goal <= 1.3)\n",
              ratio("info j1", "loop process"));
  std::printf("info speed-up, 2 jobs over 1: %.2f\n", ratio("info j1", "info j2"));
  std::printf("search speed-up, 2 jobs over 1: %.2f (goal >= 1.7)\n",
              ratio("search j1", "search j2"));
  std::printf(
      "search speed-up on the corpus ten times over: %.2f, hits counted only: %.2f (goal >= 1.7)\n",
      ratio("search x10 j1", "search x10 j2"), ratio("count x10 j1", "count x10 j2"));
#ifdef IXOCHEM_HAVE_INCHI
  const auto dedupe1 = gSeconds.find("dedupe x10 j1"), dedupe2 = gSeconds.find("dedupe x10 j2");
  if (dedupe1 != gSeconds.end() && dedupe2 != gSeconds.end())
    std::printf(
        "dedupe on the corpus ten times over: %.0f records/s on 1 job, %.0f on 2, speed-up "
        "%.2f (goal >= 1.7)\n",
        10.0 * kCorpusRecords / dedupe1->second, 10.0 * kCorpusRecords / dedupe2->second,
        ratio("dedupe x10 j1", "dedupe x10 j2"));
#endif
  const auto start = gSeconds.find("start");
  if (start != gSeconds.end())
    std::printf("the start of the command alone: %.1f ms\n", 1e3 * start->second);
#ifdef IXOCHEM_HAVE_TBB
  // The command's two jobs less its start, against the pipeline's two threads.
  auto net = [&](const char* Tbb, const char* Command) {
    const auto t = gSeconds.find(Tbb), c = gSeconds.find(Command);
    return t == gSeconds.end() || c == gSeconds.end() || start == gSeconds.end()
               ? NAN
               : t->second / (c->second - start->second);
  };
  std::printf(
      "oneTBB pipeline speed-up, 2 threads over 1: %.2f, on the corpus ten times over: %.2f\n",
      ratio("tbb j1", "tbb j2"), ratio("tbb x10 j1", "tbb x10 j2"));
  std::printf(
      "oneTBB pipeline (2 threads) / search (2 jobs) less the start: %.2f, on the corpus ten "
      "times over: %.2f\n",
      net("tbb j2", "search j2"), net("tbb x10 j2", "search x10 j2"));
#endif
  return 0;
}
