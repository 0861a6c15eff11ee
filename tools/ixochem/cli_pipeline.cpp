// The ordered parallel pass over the records of the inputs.
#include "cli_pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace ixo::cli {

using records::TParseResult;
using records::TRecord;
using records::TRecordSource;

unsigned JobCount(unsigned Requested) {
  if (Requested > 0) return Requested;
  return std::max(1u, std::thread::hardware_concurrency());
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
      Run.UpdateProgress(label, Consumed, src->TotalBytes());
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

}  // namespace ixo::cli
