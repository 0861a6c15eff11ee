// The ordered parallel pass of the ixochem command over the records of its
// inputs, on the record layer's pass (Ixo_recordpass.h): records are read,
// handed to workers and emitted on the main thread in input order, so the
// output does not depend on the number of jobs. What is kept here is only
// what is about the command: its bookkeeping of records and inputs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Ixo_recordpass.h"
#include "cli_common.h"

namespace ixo::cli {

// The number of jobs: the option, or the cores.
unsigned JobCount(unsigned Requested);

// What a subcommand's worker hands to its emit step for a good record, with
// X whatever else the subcommand needs (a listing row, a picture).
struct TNoExtra {};
template <class X = TNoExtra>
struct TOutcome {
  std::string Out;        // what the emit step writes for it
  bool Flag = false;      // a yes or no of the subcommand (a search hit)
  X Extra{};              // whatever else
  std::size_t Input = 0;  // index of its input in TCommonOptions::Inputs, set for the emit step
};

// One record on its way through the pass (Ixo_recordpass.h): Rec, Parse,
// Text() and the worker's Result.
template <class X = TNoExtra>
using TItem = records::TPassItem<TOutcome<X>>;

// The state of one worker: its own table (and whatever the subcommand
// needs). Process runs on the worker's thread after the record was parsed
// into Table() successfully; what it throws stops the pass as a file that
// cannot be written does. EmitsText tells which texts the emit step needs
// (by default those of bad records).
template <class X = TNoExtra>
using TWorker = records::TPassWorker<TOutcome<X>>;

template <class X = TNoExtra>
struct TPass {
  std::function<std::unique_ptr<TWorker<X>>()> MakeWorker;
  // Runs on the main thread for every good record, in input order. False
  // stops the pass.
  std::function<bool(const std::string& File, TItem<X>& Item)> Emit;
};

// The bookkeeping of RunPass that is the same for every result type.
class TPassRun {
 public:
  explicit TPassRun(TRun& Run) : FRun(Run) {}
  // Before an input: false when the pass is to stop.
  bool Begin(std::size_t Input);
  // A record taken from the pass; true when it goes to the emit step.
  bool Take(const records::TRecord& R, const records::TParseResult& Parse);
  // After the emit step returned Go (true to go on).
  void Emitted(bool Go) { FStop = !Go; }
  void Progress(std::int64_t Consumed, std::int64_t Total);
  // What ended the input early: the input could not be read on, or a
  // worker's handling of a record threw (a file it could not write).
  void SourceFailed(const std::string& Message);
  void RecordFailed(const std::string& Message);
  // After an input: false when the pass is to stop.
  bool End();
  bool Stop() const { return FStop; }
  const std::string& Label() const { return FLabel; }

 private:
  TRun& FRun;
  std::string FLabel;
  std::int64_t FCount = 0;
  bool FStop = false, FFailed = false;
};

// Reads every input record by record, hands the records to Jobs workers and
// emits them in input order; bad records go to Run.BadRecord. Files that
// cannot be read are reported and passed over; an input that breaks off
// (cut gzip data) is reported after the records before the damage, for any
// number of jobs.
template <class X>
void RunPass(TRun& Run, const TPass<X>& Pass) {
  records::TRecordPass<TOutcome<X>> pass(Pass.MakeWorker, JobCount(Run.Options().Jobs));
  TPassRun state(Run);
  const std::vector<std::string>& inputs = Run.Options().Inputs;
  for (std::size_t input = 0; input < inputs.size(); ++input) {
    if (!state.Begin(input)) break;
    try {
      pass.Open(inputs[input], InputFormat(Run.Options(), inputs[input]));
    } catch (const records::TSourceError& e) {
      state.SourceFailed(e.what());
      continue;
    }
    try {
      while (!state.Stop()) {
        TItem<X>* it = pass.Next();
        if (it == nullptr) break;
        if (state.Take(it->Rec, it->Parse)) {
          it->Result.Input = input;
          state.Emitted(Pass.Emit(state.Label(), *it));
        }
        state.Progress(pass.BytesConsumed(), pass.TotalBytes());
      }
    } catch (const records::TSourceError& e) {
      state.SourceFailed(e.what());
    } catch (const std::exception& e) {
      state.RecordFailed(e.what());
    }
    pass.Close();
    if (!state.End()) break;
  }
}

}  // namespace ixo::cli
