// The ordered parallel pass of the ixochem command over the records of its
// inputs: records are read, handed to workers and emitted on the main
// thread in input order, so the output does not depend on the number of
// jobs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli_common.h"

namespace ixo::cli {

// One record on its way through the pass.
struct TItem {
  records::TRecord Rec;
  std::size_t Input = 0;  // index of its input in TCommonOptions::Inputs
  records::TParseResult Parse;
  std::string Out;    // what the emit step writes for it
  std::string Error;  // a file the worker could not write
  bool Flag = false;  // a yes or no of the subcommand (a search hit)
  // Whatever else a subcommand hands from its worker to its emit step.
  std::shared_ptr<void> Extra;
  // A good record's text that a worker reading a byte range left in the
  // file: its size there (at Rec.Offset), and the bytes once the emit step
  // has read them back.
  std::size_t FileBytes = 0;
  std::string_view FileText;
  // The record's text for the emit step.
  std::string_view Text() const { return FileBytes > 0 ? FileText : std::string_view(Rec.Text); }
};

// The state of one worker: its own table (and whatever the subcommand
// needs). Process runs on the worker's thread after the record was parsed
// into Table() successfully. While it runs, Rec.Number and Rec.Line may
// still count within a byte range of the file; the emit step sees the
// final ones, so whatever shows them is made there.
class TWorker {
 public:
  TWorker();
  virtual ~TWorker();
  virtual TCTab& Table() { return *FTab; }
  virtual void Process(TItem& Item) = 0;
  // Whether the emit step needs the record's text (TItem::Text), asked
  // after Process: for a bad record (its name goes into the message) and
  // whatever else the subcommand writes out whole. A worker reading byte
  // ranges hands on only the texts of bad records; the emit step reads the
  // others back from the file, a batch at a time. So the records a worker
  // reads pass through one buffer that stays in its caches.
  virtual bool EmitsText(const TItem& Item) const { return !Item.Parse.Ok; }
  TProps Props;
  // The record a worker reads from a byte range and handles.
  TItem Scratch;

 private:
  std::unique_ptr<TCTab> FTab;
};

struct TPass {
  std::function<std::unique_ptr<TWorker>()> MakeWorker;
  // Runs on the main thread for every good record, in input order. False
  // stops the pass.
  std::function<bool(const std::string& File, TItem& Item)> Emit;
};

// Reads every input record by record, hands the records to Jobs workers and
// emits them in input order; bad records go to Run.BadRecord. Files that
// cannot be read are reported and passed over.
void RunPass(TRun& Run, const TPass& Pass);

// The number of jobs: the option, or the cores.
unsigned JobCount(unsigned Requested);

}  // namespace ixo::cli
