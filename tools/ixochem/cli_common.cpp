// The run's bookkeeping, the ordered parallel pass, progress and outputs.
#include "cli_common.h"

#include <nlohmann/json.hpp>

#include "Ixo_cform.h"
#include "Ixo_formulatext.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace ixo::cli {

using records::TParseResult;
using records::TRecord;
using records::TRecordSource;

// ------------------------------------------------------------------ names

std::string DisplayName(std::string_view Record) {
  std::string_view name = records::RecordName(Record);
  if (name.substr(0, 4) == "$$$$") return {};  // an empty record has no name
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string s;
  for (const char c : name.substr(0, 60)) s += (c >= 32 && c < 127) ? c : '?';
  if (name.size() > 60) s += "...";
  return s;
}

std::string InputLabel(const std::string& Path) { return Path == "-" ? "(standard input)" : Path; }

bool OutputIsAnInput(const std::string& Output, const std::vector<std::string>& Inputs) {
  if (Output == "-") return false;
  for (const std::string& in : Inputs) {
    std::error_code ec;
    if (in != "-" && std::filesystem::equivalent(Output, in, ec) && !ec) return true;
  }
  return false;
}

void BufferStandardOutput() {
  // A size takes effect only with a buffer of the caller's, which must
  // outlive the stream: a static one.
  if (::isatty(STDOUT_FILENO)) return;
  static char buffer[1u << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

unsigned JobCount(unsigned Requested) {
  if (Requested > 0) return Requested;
  return std::max(1u, std::thread::hardware_concurrency());
}

// ------------------------------------------------------------------- run

namespace {

// The progress line on standard error: records, records per second, share
// of the bytes read and the time left. Drawn at most four times a second,
// erased before any other message and at the end.
class TProgress {
 public:
  void Update(const std::string& Label, std::int64_t Consumed, std::int64_t Total,
              std::int64_t Records) {
    const auto now = std::chrono::steady_clock::now();
    if (now - FLast < std::chrono::milliseconds(250)) return;
    FLast = now;
    const double secs = std::chrono::duration<double>(now - FStart).count();
    char line[256];
    int n = std::snprintf(line, sizeof line, "\r%s: %lld records, %.0f/s", Label.c_str(),
                          static_cast<long long>(Records), secs > 0 ? Records / secs : 0.0);
    if (Total > 0 && n > 0 && n < static_cast<int>(sizeof line)) {
      const double share = std::min(1.0, static_cast<double>(Consumed) / Total);
      const double left = share > 0 ? secs * (1 - share) / share : 0;
      n += std::snprintf(line + n, sizeof line - n, ", %.0f%%, %d:%02d left", share * 100,
                         static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    }
    std::fputs(line, stderr);
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
    FShown = true;
  }
  void Clear() {
    if (!FShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FShown = false;
  }

 private:
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point FLast = FStart;
  bool FShown = false;
};

TProgress& Progress() {
  static TProgress p;
  return p;
}

}  // namespace

TRun::TRun(std::string Command, const TCommonOptions& Opt)
    : FCommand(std::move(Command)), FOpt(Opt) {
  FProgress = !Opt.Quiet && ::isatty(STDERR_FILENO);
}

void TRun::BadRecord(const std::string& File, const TRecord& R, const TParseResult& Res) {
  Progress().Clear();
  std::fprintf(stderr, "%s:%lld: record %lld (%s): %s\n", File.c_str(),
               static_cast<long long>(Res.Line), static_cast<long long>(R.Number),
               DisplayName(R.Text).c_str(), Res.Reason.c_str());
  if (Res.Problem == records::prTooManyAtoms || Res.Problem == records::prTooManyBonds)
    ++FSkipped;
  else
    ++FFailed;
  Raise(exBadInput);
  if (FOpt.Strict) FStopped = true;
}

void TRun::FileProblem(const std::string& Message) {
  Note(Message);
  Raise(exFile);
}

void TRun::Note(const std::string& Message) const {
  Progress().Clear();
  std::fprintf(stderr, "ixochem %s: %s\n", FCommand.c_str(), Message.c_str());
}

int TRun::Finish(const std::string& Extra) {
  Progress().Clear();
  if (!FOpt.Quiet) {
    std::fprintf(stderr, "ixochem %s: %lld records read, %lld skipped, %lld failed%s%s%s\n",
                 FCommand.c_str(), static_cast<long long>(FRead), static_cast<long long>(FSkipped),
                 static_cast<long long>(FFailed), Extra.empty() ? "" : ", ", Extra.c_str(),
                 FStopped ? " (stopped: --strict)" : "");
  }
  return FExit;
}

// ------------------------------------------------------------------ pass

TWorker::TWorker() : FTab(std::make_unique<TCTab>()) {
  FTab->SetTraceFileName("");  // a search writes no trace file
}
TWorker::~TWorker() = default;

namespace {

// Parses the record into the worker's table and, when it is good, lets the
// worker handle it. An error of a file the worker writes is kept for the
// emit step.
void Handle(TWorker& W, TItem& It) {
  It.Out.clear();
  It.Extra.reset();
  It.Error.clear();
  It.Flag = false;
  It.Parse = records::ParseRecord(It.Rec, W.Table(), W.Props);
  if (!It.Parse.Ok) return;
  try {
    W.Process(It);
  } catch (const std::exception& e) {
    It.Error = e.what();
  }
}

// Batches small enough that the records in flight stay in the caches, large
// enough that handing them over costs little.
constexpr std::size_t kBatchRecords = 32;
constexpr std::size_t kBatchBytes = 1u << 20;

// A piece of work for a worker: records the main thread has read, or a
// byte range of a plain file that the worker reads itself (Path set). A
// range's record numbers and lines count from 1 within it; the main thread
// adds what the ranges before it read.
struct TBatch {
  std::vector<TItem> Items;
  std::size_t Count = 0;
  bool Done = false;
  std::string Path;  // empty for records read by the main thread
  std::size_t Input = 0;
  std::int64_t Begin = 0, End = 0;
  std::int64_t Lines = 0;  // lines the range's records take
  std::string Error;       // the range could not be read
};

// Reads the records of B's byte range and handles each. Src is the
// worker's source, kept from range to range of the same file.
void ReadRange(TWorker& W, TBatch& B, std::unique_ptr<TRecordSource>& Src) {
  B.Count = 0;
  B.Error.clear();
  try {
    if (Src && Src->Name() == B.Path) {
      Src->SetRange(B.Begin, B.End);
    } else {
      Src.reset();
      Src = std::make_unique<TRecordSource>(B.Path, B.Begin, B.End);
    }
    TItem& in = W.Scratch;
    while (Src->Next(in.Rec)) {
      in.Input = B.Input;
      Handle(W, in);
      if (B.Items.size() <= B.Count) B.Items.emplace_back();
      TItem& it = B.Items[B.Count++];
      it.FileBytes = 0;
      if (!W.EmitsText(in)) {
        it.Rec.Text.clear();
      } else if (in.Parse.Ok && !in.Rec.Oversized) {
        it.Rec.Text.clear();
        it.FileBytes = in.Rec.Text.size();
      } else {
        it.Rec.Text.assign(in.Rec.Text);
      }
      it.Rec.Number = in.Rec.Number;
      it.Rec.Line = in.Rec.Line;
      it.Rec.Offset = in.Rec.Offset;
      it.Rec.Oversized = in.Rec.Oversized;
      it.Rec.Terminated = in.Rec.Terminated;
      it.Input = in.Input;
      it.Parse = in.Parse;
      std::swap(it.Out, in.Out);
      std::swap(it.Error, in.Error);
      it.Flag = in.Flag;
      it.Extra = std::move(in.Extra);
    }
    B.Lines = Src->LinesRead();
  } catch (const records::TSourceError& e) {
    B.Error = e.what();
    Src.reset();
  }
}

// Workers that take batches from a queue and mark them done. The main
// thread reads and emits; the destructor stops and joins the workers, also
// when the pass ends early or by an exception.
class TPool {
 public:
  TPool(const TPass& Pass, unsigned Jobs) {
    for (unsigned i = 0; i < Jobs; ++i) FWorkers.push_back(Pass.MakeWorker());
    for (unsigned i = 0; i < Jobs; ++i) FThreads.emplace_back([this, i] { Work(*FWorkers[i]); });
  }
  ~TPool() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQuit = true;
    }
    FWorkCv.notify_all();
    for (std::thread& t : FThreads) t.join();
  }
  void Submit(TBatch* B) {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQueue.push_back(B);
    }
    FWorkCv.notify_one();
  }
  void WaitDone(TBatch* B) {
    std::unique_lock<std::mutex> lock(FMutex);
    FDoneCv.wait(lock, [B] { return B->Done; });
  }

 private:
  void Work(TWorker& W) {
    std::unique_ptr<TRecordSource> ranges;
    for (;;) {
      TBatch* b = nullptr;
      {
        std::unique_lock<std::mutex> lock(FMutex);
        FWorkCv.wait(lock, [this] { return FQuit || !FQueue.empty(); });
        if (FQuit) return;
        b = FQueue.front();
        FQueue.pop_front();
      }
      if (b->Path.empty()) {
        for (std::size_t i = 0; i < b->Count; ++i) Handle(W, b->Items[i]);
      } else {
        ReadRange(W, *b, ranges);
      }
      {
        std::lock_guard<std::mutex> lock(FMutex);
        b->Done = true;
      }
      FDoneCv.notify_all();
    }
  }

  std::vector<std::unique_ptr<TWorker>> FWorkers;
  std::vector<std::thread> FThreads;
  std::mutex FMutex;
  std::condition_variable FWorkCv, FDoneCv;
  std::deque<TBatch*> FQueue;
  bool FQuit = false;
};

// Fills B with the next records of Src; false when there were none.
bool ReadBatch(TRecordSource& Src, std::size_t Input, TBatch& B) {
  B.Count = 0;
  std::size_t bytes = 0;
  while (B.Count < kBatchRecords && bytes < kBatchBytes) {
    if (B.Items.size() <= B.Count) B.Items.emplace_back();
    TItem& it = B.Items[B.Count];
    if (!Src.Next(it.Rec)) break;
    it.Input = Input;
    bytes += it.Rec.Text.size();
    ++B.Count;
  }
  return B.Count > 0;
}

// Reads back from a plain file the texts that workers reading its byte
// ranges left there (TItem::FileBytes): the span from the first to the last
// of a batch in one read, which the items then view.
class TReadBack {
 public:
  explicit TReadBack(std::string Path) : FPath(std::move(Path)) {}
  ~TReadBack() {
    if (FFd >= 0) ::close(FFd);
  }
  TReadBack(const TReadBack&) = delete;
  TReadBack& operator=(const TReadBack&) = delete;

  void Fill(TItem* Items, std::size_t Count) {
    std::int64_t lo = -1, hi = -1;
    for (std::size_t i = 0; i < Count; ++i) {
      const TItem& it = Items[i];
      if (it.FileBytes == 0) continue;
      if (lo < 0) lo = it.Rec.Offset;
      hi = it.Rec.Offset + static_cast<std::int64_t>(it.FileBytes);
    }
    if (lo < 0) return;
    if (FFd < 0) FFd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0) throw records::TSourceError(FPath + ": " + std::strerror(errno));
    FBuffer.resize(static_cast<std::size_t>(hi - lo));
    if (records::ReadAt(FFd, FBuffer.data(), FBuffer.size(), lo, FPath) < FBuffer.size())
      throw records::TSourceError(FPath + ": the file became shorter while read");
    for (std::size_t i = 0; i < Count; ++i) {
      TItem& it = Items[i];
      if (it.FileBytes > 0)
        it.FileText = std::string_view(FBuffer.data() + (it.Rec.Offset - lo), it.FileBytes);
    }
  }

 private:
  std::string FPath;
  int FFd = -1;
  std::string FBuffer;
};

// Hands batches to Jobs workers and settles them in the order they were
// made, with at most MaxInflight under way. Fill prepares the next batch
// (false when there is none); Settle emits a finished one. Stops early when
// Stop is set.
template <class TFill, class TSettle>
void RunOrdered(const TPass& Pass, unsigned Jobs, std::size_t MaxInflight, const bool& Stop,
                TFill Fill, TSettle Settle) {
  // The batches outlive the pool, whose end waits for the workers that may
  // still hold one when the pass stops early.
  std::deque<std::unique_ptr<TBatch>> inflight, spare;
  TPool pool(Pass, Jobs);
  bool more = true;
  while (!Stop) {
    while (more && inflight.size() < MaxInflight) {
      std::unique_ptr<TBatch> b;
      if (spare.empty()) {
        b = std::make_unique<TBatch>();
      } else {
        b = std::move(spare.front());
        spare.pop_front();
      }
      b->Done = false;
      b->Path.clear();
      more = Fill(*b);
      if (!more) {
        spare.push_back(std::move(b));
        break;
      }
      pool.Submit(b.get());
      inflight.push_back(std::move(b));
    }
    if (inflight.empty()) break;
    TBatch& front = *inflight.front();
    pool.WaitDone(&front);
    Settle(front);
    spare.push_back(std::move(inflight.front()));
    inflight.pop_front();
  }
}

}  // namespace

void RunPass(TRun& Run, const TPass& Pass) {
  const unsigned jobs = JobCount(Run.Options().Jobs);
  // One worker for the sequential pass, made once for all inputs.
  std::unique_ptr<TWorker> single = jobs <= 1 ? Pass.MakeWorker() : nullptr;
  const std::vector<std::string>& inputs = Run.Options().Inputs;
  for (std::size_t input = 0; input < inputs.size(); ++input) {
    const std::string& path = inputs[input];
    if (Run.Stopped()) break;
    std::unique_ptr<TRecordSource> src;
    try {
      src = std::make_unique<TRecordSource>(path);
    } catch (const records::TSourceError& e) {
      Run.FileProblem(e.what());
      continue;
    }
    const std::string label = InputLabel(path);
    std::int64_t count = 0;
    bool stop = false;
    // Rule 1: a good record goes to the subcommand, a bad one to a message;
    // a file the worker could not write stops the pass (rule 3).
    auto emit = [&](TItem& It) {
      Run.CountRead();
      ++count;
      if (!It.Parse.Ok) {
        Run.BadRecord(label, It.Rec, It.Parse);
        stop = Run.Stopped();
      } else if (!It.Error.empty()) {
        Run.FileProblem(It.Error);
        stop = true;
      } else {
        stop = !Pass.Emit(label, It);
      }
    };
    auto progress = [&](std::int64_t Consumed) {
      if (Run.ShowProgress()) Progress().Update(label, Consumed, src->TotalBytes(), Run.Read());
    };
    // Several jobs over a plain file: each worker reads byte ranges of it
    // itself, so that no record is copied from one thread to another.
    // Elsewhere (a pipe, gzip) the main thread reads and hands out records.
    const bool ranges = !single && path != "-" && !src->Compressed() && src->TotalBytes() > 0;
    try {
      if (single) {
        TItem it;
        it.Input = input;
        while (!stop && src->Next(it.Rec)) {
          Handle(*single, it);
          emit(it);
          progress(src->BytesConsumed());
        }
      } else if (ranges) {
        // Ranges of a 32nd of the file per job, from 4 KiB to 256 KiB: a range
        // in flight stays in the caches until its records are emitted, and
        // larger ones took a third more time in all on two cores.
        const std::int64_t size = src->TotalBytes();
        TReadBack readBack(path);
        const std::int64_t step = std::clamp<std::int64_t>(size / (32 * jobs), 4 << 10, 256 << 10);
        std::int64_t next = 0, numberBase = 0, lineBase = 0;
        RunOrdered(
            Pass, jobs, 3 * jobs, stop,
            [&](TBatch& B) {
              if (next >= size) return false;
              B.Path = path;
              B.Input = input;
              B.Begin = next;
              B.End = next = std::min(size, next + step);
              return true;
            },
            [&](TBatch& B) {
              if (!B.Error.empty()) throw records::TSourceError(B.Error);
              readBack.Fill(B.Items.data(), B.Count);
              for (std::size_t i = 0; i < B.Count && !stop; ++i) {
                TItem& it = B.Items[i];
                it.Rec.Number += numberBase;
                it.Rec.Line += lineBase;
                it.Parse.Line += lineBase;
                emit(it);
              }
              numberBase += static_cast<std::int64_t>(B.Count);
              lineBase += B.Lines;
              progress(B.End);
            });
      } else {
        RunOrdered(
            Pass, jobs, 6 * jobs, stop, [&](TBatch& B) { return ReadBatch(*src, input, B); },
            [&](TBatch& B) {
              for (std::size_t i = 0; i < B.Count && !stop; ++i) emit(B.Items[i]);
              progress(src->BytesConsumed());
            });
      }
    } catch (const records::TSourceError& e) {
      Run.FileProblem(e.what());
      continue;
    }
    if (count == 0 && !stop) {
      Run.Note(label + ": no records");
      Run.Raise(exBadInput);
      if (Run.Options().Strict) break;
    }
    if (stop) break;
  }
}

// ---------------------------------------------------------------- output

TOutput::TOutput(const std::string& Path) : FPath(Path) {
  if (Path == "-") {
    FFile = stdout;
  } else {
    FFile = std::fopen(Path.c_str(), "wb");
    if (FFile == nullptr) throw TFileError(Path + ": " + std::strerror(errno));
    FOwn = true;
  }
  // A file takes the output in large writes (the default buffer is one
  // block, a system call for every few records); standard output is set up
  // once by BufferStandardOutput.
  if (FOwn && !IsTerminal()) {
    FBuffer.resize(1u << 20);
    std::setvbuf(FFile, FBuffer.data(), _IOFBF, FBuffer.size());
  }
}

TOutput::~TOutput() {
  if (FOwn && FFile != nullptr) std::fclose(FFile);
}

void TOutput::Write(std::string_view s) {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), FFile);
}

void TOutput::Close() {
  if (FFile == nullptr) return;
  const bool bad = std::fflush(FFile) != 0 || std::ferror(FFile) != 0;
  const int err = errno;
  if (FOwn) std::fclose(FFile);
  FFile = nullptr;
  if (bad)
    throw TFileError((FPath == "-" ? std::string("standard output") : FPath) + ": " +
                     std::strerror(err));
}

bool TOutput::IsTerminal() const { return FFile != nullptr && ::isatty(fileno(FFile)); }

TFormat ResolveFormat(TFormat F, const TOutput& Out) {
  if (F != fmtAuto) return F;
  return Out.IsTerminal() ? fmtTable : fmtTsv;
}

std::string CompactFormula(const TMolForm& Form) { return FormulaText(Form); }

TCell TextCell(std::string Text) {
  TCell c;
  c.Text = std::move(Text);
  return c;
}

TCell NumberCell(double v, int Decimals) {
  TCell c;
  c.Kind = TCell::ckNumber;
  if (!std::isfinite(v)) return c;
  // Rounded as printf rounds, at a fraction of its cost.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, Decimals);
  c.Text.assign(buf, r.ptr);
  return c;
}

TCell IntCell(std::int64_t v) {
  TCell c;
  c.Kind = TCell::ckNumber;
  c.Text = std::to_string(v);
  return c;
}

namespace {

nlohmann::ordered_json JsonOf(const TCell& c) {
  switch (c.Kind) {
    case TCell::ckText:
      return c.Text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(c.Text);
    case TCell::ckNumber:
      if (c.Text.empty()) return nlohmann::ordered_json();
      if (c.Text.find('.') == std::string::npos) return std::strtoll(c.Text.c_str(), nullptr, 10);
      return std::strtod(c.Text.c_str(), nullptr);  // the value as printed
    case TCell::ckCounts: {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      for (const auto& [name, n] : c.Counts) o[name] = n;
      return o;
    }
  }
  return {};
}

}  // namespace

TListing::TListing(TOutput& Out, TFormat Format, std::vector<std::string> Columns,
                   std::vector<bool> Numeric)
    : FOut(Out), FFormat(Format), FColumns(std::move(Columns)), FNumeric(std::move(Numeric)) {
  FNumeric.resize(FColumns.size(), false);
  if (FFormat == fmtTsv) {
    FLine.clear();
    for (std::size_t i = 0; i < FColumns.size(); ++i) FLine += (i ? "\t" : "") + FColumns[i];
    FLine += '\n';
    FOut.Write(FLine);
  }
}

void TListing::Row(const std::vector<TCell>& Cells) {
  if (FFormat == fmtTable) {
    std::vector<std::string> row;
    for (const TCell& c : Cells) row.push_back(c.Text);
    FRows.push_back(std::move(row));
    return;
  }
  FLine.clear();
  if (FFormat == fmtTsv) {
    for (std::size_t i = 0; i < Cells.size(); ++i) {
      if (i) FLine += '\t';
      for (const char ch : Cells[i].Text)
        FLine += (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
    }
    FLine += '\n';
  } else {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < Cells.size() && i < FColumns.size(); ++i)
      o[FColumns[i]] = JsonOf(Cells[i]);
    FLine = FFirst ? "[\n  " : ",\n  ";
    FLine += o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  FFirst = false;
  FOut.Write(FLine);
}

void TListing::Close() {
  if (FFormat == fmtJson) {
    FOut.Write(FFirst ? "[]\n" : "\n]\n");
  } else if (FFormat == fmtTable) {
    std::vector<std::size_t> width(FColumns.size());
    for (std::size_t i = 0; i < FColumns.size(); ++i) width[i] = FColumns[i].size();
    for (const auto& row : FRows)
      for (std::size_t i = 0; i < row.size() && i < width.size(); ++i)
        width[i] = std::max(width[i], row[i].size());
    auto line = [&](const std::vector<std::string>& cells) {
      std::string s;
      for (std::size_t i = 0; i < cells.size() && i < width.size(); ++i) {
        const std::string pad(width[i] - cells[i].size(), ' ');
        const bool last = i + 1 == cells.size();
        if (i) s += "  ";
        s += FNumeric[i] ? pad + cells[i] : cells[i] + (last ? "" : pad);
      }
      s += '\n';
      FOut.Write(s);
    };
    line(FColumns);
    for (const auto& row : FRows) line(row);
    FRows.clear();
  }
}

}  // namespace ixo::cli
