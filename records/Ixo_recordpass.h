// The ordered parallel pass: the records of an input read, parsed and
// handled on N worker threads, and handed back one at a time on the
// calling thread in input order, as a sequential loop over a TRecordSource
// would see them.
//
//   struct TWeight : ixo::records::TPassWorker<double> {
//     void Process(ixo::records::TPassItem<double>& It) override {
//       It.Result = Table().CalcChemMolWeight();
//     }
//   };
//   ixo::records::TRecordPass<double> pass([] { return std::make_unique<TWeight>(); }, 2);
//   pass.Open("data.sdf");
//   while (auto* it = pass.Next())
//     if (it->Parse.Ok) std::printf("%lld %.4f\n", (long long)it->Rec.Number, it->Result);
//
// Invariants of a pass:
//  1. Next returns every record of the input exactly once, in input order,
//     with the number, line and offset a TRecordSource over the whole input
//     gives it, whatever the number of jobs.
//  2. An input that cannot be read on (a read error, corrupt or cut gzip
//     data) ends with a TSourceError thrown by Next right after the last
//     record read before the damage, as a sequential loop would meet it.
//  3. Whatever a worker throws while handling a record (an exception of
//     Process, a library EInOutError, bad_alloc) is carried to the calling
//     thread and rethrown by Next in that record's place; nothing thrown on a
//     worker reaches std::terminate. After anything Next threw, the input is
//     at its end: Next returns nullptr until the next Open.
//  4. Only the calling thread touches what Next returns; a worker touches
//     only its own TPassWorker and the records it handles.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Ixo_records.h"

namespace ixo::records {

// One record on its way through a pass, with R, what the worker made of it.
template <class R>
struct TPassItem {
  TRecord Rec;  // Number and Line are the final ones once Next returns it
  TParseResult Parse;
  R Result{};  // reset to R{} before each record; set by Process
  // The record's text. Of the records workers read from byte ranges of a
  // plain file, only the texts TPassWorker::EmitsText asked for are at hand;
  // Text() is empty for the others.
  std::string_view Text() const { return FileBytes > 0 ? FileText : std::string_view(Rec.Text); }

  // The pass's own: where the text lies in the file, and what a worker threw.
  std::size_t FileBytes = 0;
  std::string_view FileText;
  std::exception_ptr Failure;
};

// What one worker thread of a pass holds: its table (and whatever else its
// handling needs). A pass makes one per job and uses each on one thread at
// a time.
template <class R>
class TPassWorker {
 public:
  TPassWorker() : FTab(std::make_unique<TCTab>()) {
    FTab->SetTraceFileName("");  // a search writes no trace file
  }
  virtual ~TPassWorker() = default;
  TPassWorker(const TPassWorker&) = delete;
  TPassWorker& operator=(const TPassWorker&) = delete;

  // The table each record is parsed into, asked for once per record.
  virtual TCTab& Table() { return *FTab; }
  // Runs on the worker's thread for a record parsed into Table(); sets
  // Item.Result. While it runs, Rec.Number and Rec.Line may still count
  // within a byte range of the file: whatever shows them is made by the
  // caller of Next, which sees the final ones. Rec.Text is at hand.
  virtual void Process(TPassItem<R>& Item) = 0;
  // Whether the caller of Next needs the record's text (TPassItem::Text),
  // asked after Process: by default for a bad record (its name goes into a
  // message). A worker reading byte ranges hands on only the texts of bad
  // records; the pass reads the other texts asked for back from the file, a
  // batch at a time. So the records a worker reads pass through one buffer
  // that stays in its caches.
  virtual bool EmitsText(const TPassItem<R>& Item) const { return !Item.Parse.Ok; }

  TProps Props;  // the reader's numeric items of the last record

 private:
  std::unique_ptr<TCTab> FTab;
};

// The number of jobs for a request: Requested, or the cores for 0.
unsigned PassJobs(unsigned Requested);

// Reads back, on the calling thread, spans of a plain file that workers
// left there. Part of the pass.
class TPassReadBack {
 public:
  TPassReadBack() = default;
  ~TPassReadBack();
  TPassReadBack(const TPassReadBack&) = delete;
  TPassReadBack& operator=(const TPassReadBack&) = delete;
  // Forgets the file; the next Read opens Path.
  void Reset(const std::string& Path);
  // The bytes [Lo, Hi) of the file, valid until the next call. Throws
  // TSourceError when they cannot be read whole.
  const char* Read(std::int64_t Lo, std::int64_t Hi);

 private:
  std::string FPath;
  int FFd = -1;
  std::string FBuffer;
};

// The ordered parallel pass over one input at a time. With one job the
// records are read and handled on the calling thread. With more, a plain
// file is cut into byte ranges that the workers read themselves (no record
// is copied between threads); other inputs (a pipe, gzip) are read on the
// calling thread and handed out in batches. The workers live as long as
// the pass, from input to input.
template <class R>
class TRecordPass {
 public:
  using TItem = TPassItem<R>;
  using TWorker = TPassWorker<R>;
  using TMakeWorker = std::function<std::unique_ptr<TWorker>()>;

  // Makes the workers (one per job; Jobs 0 for one per core) with Make, on
  // this thread.
  TRecordPass(const TMakeWorker& Make, unsigned Jobs) : FJobs(PassJobs(Jobs)) {
    for (unsigned i = 0; i < FJobs; ++i) FWorkers.push_back(Make());
    if (FJobs > 1)
      for (unsigned i = 0; i < FJobs; ++i) FThreads.emplace_back([this, i] { Work(*FWorkers[i]); });
  }
  ~TRecordPass() {
    Close();
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQuit = true;
    }
    FWorkCv.notify_all();
    for (std::thread& t : FThreads) t.join();
  }
  TRecordPass(const TRecordPass&) = delete;
  TRecordPass& operator=(const TRecordPass&) = delete;

  unsigned Jobs() const { return FJobs; }

  // Starts on a path ("-" for standard input; plain or gzip by its first
  // bytes), ending the input before. Throws TSourceError when it cannot be
  // opened.
  void Open(const std::string& Path) { Open(Path, FormatOfName(Path)); }
  // The same, with the records' format given (SMILES on standard input, say).
  void Open(const std::string& Path, TRecordFormat Format) {
    Close();
    FSrc = std::make_unique<TRecordSource>(Path);
    FSrc->SetFormat(Format);
    FFormat = Format;
    FPath = Path;
    Start(Path != "-" && !FSrc->Compressed() && FSrc->TotalBytes() > 0);
  }
  // Starts on an open source (a pipe, say), read on the calling thread.
  void Open(std::unique_ptr<TRecordSource> Source) {
    Close();
    FSrc = std::move(Source);
    FFormat = FSrc->Format();
    FPath = FSrc->Name();
    Start(false);
  }

  // The next record in input order, parsed and, when good, handled; nullptr
  // at the end of the input. What it returns stays valid until the next call
  // of Next, Open or Close. Throws as invariants 2 and 3 say.
  TItem* Next() {
    if (FEnded) return nullptr;
    try {
      return FJobs <= 1 ? NextSequential() : NextParallel();
    } catch (...) {
      Close();
      throw;
    }
  }

  // Ends the input early: waits for the batches workers hold, drops the rest.
  void Close() {
    FEnded = true;
    if (!FInflight.empty()) {
      {
        std::lock_guard<std::mutex> lock(FMutex);
        FQueue.clear();  // not started: nobody holds them
      }
      for (auto& b : FInflight) {
        std::unique_lock<std::mutex> lock(FMutex);
        if (!b->Started) continue;
        FDoneCv.wait(lock, [&b] { return b->Done; });
      }
      while (!FInflight.empty()) {
        FSpare.push_back(std::move(FInflight.front()));
        FInflight.pop_front();
      }
    }
    FSrc.reset();
  }

  // The name the input was opened with.
  const std::string& Name() const { return FPath; }
  // Progress: bytes of the input taken so far (compressed bytes for gzip),
  // and its size (-1 when unknown).
  std::int64_t BytesConsumed() const { return FConsumed; }
  std::int64_t TotalBytes() const { return FTotal; }

 private:
  // Batches small enough that the records in flight stay in the caches,
  // large enough that handing them over costs little.
  static constexpr std::size_t kBatchRecords = 32;
  static constexpr std::size_t kBatchBytes = 1u << 20;

  // A piece of work for a worker: records the calling thread has read, or a
  // byte range of a plain file that the worker reads itself (Ranged). A
  // range's record numbers and lines count from 1 within it; Next adds what
  // the ranges before it read. Failure: why the batch ends after its Count
  // items (the input could not be read on).
  struct TBatch {
    std::vector<TItem> Items;
    std::size_t Count = 0;
    bool Started = false, Done = false;
    bool Ranged = false;
    std::uint64_t Generation = 0;  // of the input a range belongs to
    std::int64_t Begin = 0, End = 0;
    std::int64_t Lines = 0;  // lines the range's records take
    std::exception_ptr Failure;
  };

  void Start(bool Ranges) {
    FRanges = Ranges && FJobs > 1;
    FEnded = false;
    FMore = true;
    FFrontReady = false;
    FPos = 0;
    ++FGeneration;
    FTotal = FSrc->TotalBytes();
    FConsumed = 0;
    FNumberBase = FLineBase = 0;
    FNextBegin = 0;
    if (FRanges) {
      // Ranges of a 32nd of the file per job, from 4 KiB to 256 KiB: a range
      // in flight stays in the caches until its records are taken, and
      // larger ones took a third more time in all on two cores.
      FStep = std::clamp<std::int64_t>(FTotal / (32 * static_cast<std::int64_t>(FJobs)), 4 << 10,
                                       256 << 10);
      FReadBack.Reset(FPath);
    }
  }

  // Parses the record into the worker's table and, when it is good, lets
  // the worker handle it; whatever is thrown is kept with the record.
  static void Handle(TWorker& W, TItem& It) {
    It.Failure = nullptr;
    try {
      It.Result = R{};
      It.Parse = ParseRecord(It.Rec, W.Table(), W.Props);
      if (It.Parse.Ok) W.Process(It);
    } catch (...) {
      It.Failure = std::current_exception();
    }
  }

  TItem* NextSequential() {
    TItem& it = FSingle;
    if (!FSrc->Next(it.Rec)) {
      FEnded = true;
      return nullptr;
    }
    FConsumed = FSrc->BytesConsumed();
    Handle(*FWorkers[0], it);
    if (it.Failure) std::rethrow_exception(it.Failure);
    return &it;
  }

  TItem* NextParallel() {
    for (;;) {
      if (FFrontReady) {
        TBatch& b = *FInflight.front();
        if (FPos < b.Count) {
          TItem& it = b.Items[FPos++];
          if (it.Failure) std::rethrow_exception(it.Failure);
          return &it;
        }
        if (b.Failure) std::rethrow_exception(b.Failure);
        FSpare.push_back(std::move(FInflight.front()));
        FInflight.pop_front();
        FFrontReady = false;
      }
      TopUp();
      if (FInflight.empty()) {
        FEnded = true;
        return nullptr;
      }
      TBatch& b = *FInflight.front();
      {
        std::unique_lock<std::mutex> lock(FMutex);
        FDoneCv.wait(lock, [&b] { return b.Done; });
      }
      Settle(b);
      FPos = 0;
      FFrontReady = true;
    }
  }

  // Hands out batches until the most allowed are under way or the input is
  // all handed out.
  void TopUp() {
    const std::size_t most = (FRanges ? 3 : 6) * static_cast<std::size_t>(FJobs);
    while (FMore && FInflight.size() < most) {
      std::unique_ptr<TBatch> b;
      if (FSpare.empty()) {
        b = std::make_unique<TBatch>();
      } else {
        b = std::move(FSpare.back());
        FSpare.pop_back();
      }
      b->Started = b->Done = false;
      b->Failure = nullptr;
      b->Count = 0;
      b->Ranged = FRanges;
      b->Generation = FGeneration;
      if (FRanges) {
        if (FNextBegin >= FTotal) {
          FMore = false;
          FSpare.push_back(std::move(b));
          break;
        }
        b->Begin = FNextBegin;
        b->End = FNextBegin = std::min(FTotal, FNextBegin + FStep);
      } else {
        // Records read before a failure go out first, the failure after them.
        try {
          ReadBatch(*b);
        } catch (...) {
          b->Failure = std::current_exception();
          FMore = false;
        }
        if (b->Count == 0 && !b->Failure) {
          FMore = false;
          FSpare.push_back(std::move(b));
          break;
        }
      }
      {
        std::lock_guard<std::mutex> lock(FMutex);
        FQueue.push_back(b.get());
      }
      FWorkCv.notify_one();
      FInflight.push_back(std::move(b));
    }
  }

  // Fills B with the next records of the source (all but the failure).
  void ReadBatch(TBatch& B) {
    std::size_t bytes = 0;
    while (B.Count < kBatchRecords && bytes < kBatchBytes) {
      if (B.Items.size() <= B.Count) B.Items.emplace_back();
      TItem& it = B.Items[B.Count];
      it.FileBytes = 0;
      if (!FSrc->Next(it.Rec)) {
        FMore = false;
        break;
      }
      bytes += it.Rec.Text.size();
      ++B.Count;
    }
    FConsumed = FSrc->BytesConsumed();
  }

  // A finished batch becomes the front: its numbers and lines counted from
  // the input's start, its texts read back from the file.
  void Settle(TBatch& B) {
    if (!B.Ranged) return;
    std::int64_t lo = -1, hi = -1;
    for (std::size_t i = 0; i < B.Count; ++i) {
      TItem& it = B.Items[i];
      it.Rec.Number += FNumberBase;
      it.Rec.Line += FLineBase;
      it.Parse.Line += FLineBase;
      if (it.FileBytes == 0) continue;
      if (lo < 0) lo = it.Rec.Offset;
      hi = it.Rec.Offset + static_cast<std::int64_t>(it.FileBytes);
    }
    FNumberBase += static_cast<std::int64_t>(B.Count);
    FLineBase += B.Lines;
    FConsumed = B.End;
    if (lo < 0) return;
    const char* bytes = FReadBack.Read(lo, hi);
    for (std::size_t i = 0; i < B.Count; ++i) {
      TItem& it = B.Items[i];
      if (it.FileBytes > 0)
        it.FileText = std::string_view(bytes + (it.Rec.Offset - lo), it.FileBytes);
    }
  }

  // A worker: takes batches from the queue until the pass ends.
  void Work(TWorker& W) {
    std::unique_ptr<TRecordSource> ranges;  // kept from range to range of an input
    std::uint64_t generation = 0;
    TItem scratch;
    for (;;) {
      TBatch* b = nullptr;
      {
        std::unique_lock<std::mutex> lock(FMutex);
        FWorkCv.wait(lock, [this] { return FQuit || !FQueue.empty(); });
        if (FQuit) return;
        b = FQueue.front();
        FQueue.pop_front();
        b->Started = true;
      }
      if (b->Ranged) {
        if (generation != b->Generation) ranges.reset();
        generation = b->Generation;
        ReadRange(W, *b, ranges, scratch);
      } else {
        for (std::size_t i = 0; i < b->Count; ++i) {
          Handle(W, b->Items[i]);
          if (b->Items[i].Failure) break;
        }
      }
      {
        std::lock_guard<std::mutex> lock(FMutex);
        b->Done = true;
      }
      FDoneCv.notify_all();
    }
  }

  // Reads the records of B's byte range into In and handles each, keeping
  // in B what the caller of Next needs.
  void ReadRange(TWorker& W, TBatch& B, std::unique_ptr<TRecordSource>& Src, TItem& In) {
    try {
      if (Src) {
        Src->SetRange(B.Begin, B.End);
      } else {
        Src = std::make_unique<TRecordSource>(FPath, B.Begin, B.End);
        if (Src->Format() != FFormat) {
          Src->SetFormat(FFormat);
          Src->SetRange(B.Begin, B.End);
        }
      }
      while (Src->Next(In.Rec)) {
        Handle(W, In);
        if (B.Items.size() <= B.Count) B.Items.emplace_back();
        TItem& it = B.Items[B.Count++];
        it.FileBytes = 0;
        if (In.Failure || !W.EmitsText(In)) {
          it.Rec.Text.clear();
        } else if (In.Parse.Ok && !In.Rec.Oversized) {
          it.Rec.Text.clear();
          it.FileBytes = In.Rec.Text.size();
        } else {
          it.Rec.Text.assign(In.Rec.Text);
        }
        it.Rec.Number = In.Rec.Number;
        it.Rec.Line = In.Rec.Line;
        it.Rec.Offset = In.Rec.Offset;
        it.Rec.Oversized = In.Rec.Oversized;
        it.Rec.Terminated = In.Rec.Terminated;
        it.Rec.Format = In.Rec.Format;
        it.Parse = In.Parse;
        std::swap(it.Result, In.Result);
        it.Failure = std::move(In.Failure);
        if (it.Failure) break;
      }
      B.Lines = Src->LinesRead();
    } catch (...) {
      B.Failure = std::current_exception();
      Src.reset();
    }
  }

  unsigned FJobs;
  std::vector<std::unique_ptr<TWorker>> FWorkers;
  std::vector<std::thread> FThreads;
  std::mutex FMutex;
  std::condition_variable FWorkCv, FDoneCv;
  std::deque<TBatch*> FQueue;
  bool FQuit = false;
  // The calling thread's: batches under way in input order, and spare ones.
  std::deque<std::unique_ptr<TBatch>> FInflight;
  std::vector<std::unique_ptr<TBatch>> FSpare;
  std::unique_ptr<TRecordSource> FSrc;
  std::string FPath;  // read by workers only while their batches are under way
  TRecordFormat FFormat = rfSDF;
  std::uint64_t FGeneration = 0;
  bool FRanges = false, FMore = false, FEnded = true, FFrontReady = false;
  std::size_t FPos = 0;  // the next item of the front batch
  std::int64_t FTotal = -1, FConsumed = 0, FStep = 0, FNextBegin = 0;
  std::int64_t FNumberBase = 0, FLineBase = 0;
  TPassReadBack FReadBack;
  TItem FSingle;
};

}  // namespace ixo::records
