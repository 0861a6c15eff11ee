// What the subcommands of the ixochem command share: the run's bookkeeping
// (bad records, counts, exit status), the ordered parallel pass over the
// records of the inputs, progress on standard error, and output files.
//
// Rules every subcommand keeps:
//  1. Every record of the input is in the output or in a message on
//     standard error ("FILE:LINE: record N (NAME): reason").
//  2. The output does not depend on the number of jobs: records are handled
//     on workers but emitted on the main thread in input order.
//  3. Exit status: 0 success, 1 bad input (a record skipped or failed, or
//     --strict stopped at one), 2 usage, 3 a file that cannot be read or
//     written. The highest one met wins.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_recordpass.h"
#include "Ixo_records.h"

namespace ixo {
class TMolForm;
}

namespace ixo::cli {

enum TExit : int { exOk = 0, exBadInput = 1, exUsage = 2, exFile = 3 };

// A file that cannot be read or written: reported, exit status 3.
class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options every record-reading subcommand takes.
struct TCommonOptions {
  std::vector<std::string> Inputs;
  unsigned Jobs = 0;  // 0: one per core
  bool Quiet = false;
  bool Strict = false;
};

// The output formats of the listing subcommands.
enum TFormat { fmtAuto, fmtTable, fmtTsv, fmtJson };

// The bookkeeping of one run of a subcommand.
class TRun {
 public:
  TRun(std::string Command, const TCommonOptions& Opt);

  // A record the pass could not use: the message of rule 1. Records the
  // table cannot hold count as skipped, all others as failed.
  void BadRecord(const std::string& File, const records::TRecord& R,
                 const records::TParseResult& Res);
  // A file that could not be read or written (exit status 3).
  void FileProblem(const std::string& Message);
  // Another message of the command ("ixochem info: ...").
  void Note(const std::string& Message) const;
  void Raise(TExit e) {
    if (e > FExit) FExit = e;
  }

  // True once --strict has met a bad record: the pass stops.
  bool Stopped() const { return FStopped; }
  void CountRead() { ++FRead; }
  std::int64_t Read() const { return FRead; }

  // The summary line on standard error (unless --quiet), with Extra added
  // ("12 hits"); returns the exit status.
  int Finish(const std::string& Extra = "");

  const TCommonOptions& Options() const { return FOpt; }
  const std::string& Command() const { return FCommand; }
  // Progress is shown when standard error is a terminal and not --quiet.
  bool ShowProgress() const { return FProgress; }

 private:
  std::string FCommand;
  const TCommonOptions& FOpt;
  std::int64_t FRead = 0, FSkipped = 0, FFailed = 0;
  TExit FExit = exOk;
  bool FStopped = false;
  bool FProgress = false;
};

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
      pass.Open(inputs[input]);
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

// The name of a record for messages and listings: its first line, blanks at
// its ends removed, bytes that are no printable ASCII shown as '?', and cut
// to 60 characters.
std::string DisplayName(std::string_view Record);
// The name of an input in messages.
std::string InputLabel(const std::string& Path);
// True when Output names a file that is also one of Inputs (or the query):
// opening it for writing would empty it before it is read. Names that are
// no existing files, and "-", are never the same.
bool OutputIsAnInput(const std::string& Output, const std::vector<std::string>& Inputs);
// Standard output, when no terminal watches it, goes out in 1 MiB writes.
void BufferStandardOutput();

// An output file, or standard output for "-". Write errors are found when
// closing (TFileError).
class TOutput {
 public:
  explicit TOutput(const std::string& Path);  // throws TFileError
  ~TOutput();
  void Write(std::string_view s);
  void Close();  // throws TFileError
  bool IsTerminal() const;

 private:
  std::string FPath;
  std::FILE* FFile = nullptr;
  bool FOwn = false;
  std::vector<char> FBuffer;  // the stream's buffer, which must outlive it
};

// One cell of a listing: its text for tables and TSV; for JSON a string
// (null when empty), a number (null when the text is empty) or an object of
// counts. The JSON value is made only when JSON is written.
struct TCell {
  enum TKind : std::uint8_t { ckText, ckNumber, ckCounts };
  std::string Text;
  TKind Kind = ckText;
  std::vector<std::pair<const char*, std::int64_t>> Counts;
};
TCell TextCell(std::string Text);
TCell NumberCell(double v, int Decimals);  // "" when not finite
TCell IntCell(std::int64_t v);

// Rows written as an aligned table, TSV or JSON (an array of objects keyed
// by the column names). Rows of a table are kept until Close, since the
// widths need them all; TSV and JSON rows are written at once.
class TListing {
 public:
  // Numeric[i] right-aligns column i in a table.
  TListing(TOutput& Out, TFormat Format, std::vector<std::string> Columns,
           std::vector<bool> Numeric);
  void Row(const std::vector<TCell>& Cells);
  void Close();

 private:
  TOutput& FOut;
  TFormat FFormat;
  std::vector<std::string> FColumns;
  std::vector<bool> FNumeric;
  std::vector<std::vector<std::string>> FRows;
  std::string FLine;
  bool FFirst = true;
};

// A formula as one word ("C6H12O6", "[13C]H4"): the library's FormulaText.
std::string CompactFormula(const TMolForm& Form);

// Resolves fmtAuto: a table on a terminal, TSV otherwise.
TFormat ResolveFormat(TFormat F, const TOutput& Out);

}  // namespace ixo::cli
