// What the subcommands of the ixochem command share: the run's bookkeeping
// (bad records, counts, exit status, progress on standard error), output
// files and listings. The pass over the records is in cli_pipeline.h.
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

// What --from says the inputs are.
enum TInputFormat { ifByName, ifSDF, ifSMILES };

// Options every record-reading subcommand takes.
struct TCommonOptions {
  std::vector<std::string> Inputs;
  TInputFormat From = ifByName;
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
  // table cannot hold (as the reader tells, TParseResult::Skipped) count as
  // skipped, all others as failed.
  // Name replaces DisplayName(R) where the emit step has no text of R (a
  // good record of a byte range: TItem::Text).
  void BadRecord(const std::string& File, const records::TRecord& R,
                 const records::TParseResult& Res, const std::string* Name = nullptr);
  // Something said of a record that is still used (listed without a
  // value the command could not compute): the line of rule 1, not counted.
  void RecordNote(const std::string& File, const records::TRecord& R, const std::string& Reason,
                  const std::string* Name = nullptr);
  // A fault of an input that holds no SD records (a clear-text table):
  // "FILE:LINE: reason"; it counts as failed.
  void BadInput(const std::string& File, std::int64_t Line, const std::string& Reason);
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
  // The progress line for the input Label: Consumed of Total bytes (-1 when
  // unknown) and the records read so far. Drawn only when ShowProgress.
  void UpdateProgress(const std::string& Label, std::int64_t Consumed, std::int64_t Total);

 private:
  std::string FCommand;
  const TCommonOptions& FOpt;
  std::int64_t FRead = 0, FSkipped = 0, FFailed = 0;
  TExit FExit = exOk;
  bool FStopped = false;
  bool FProgress = false;
};

// The name of a record for messages and listings: the name written in it
// (records::RecordName), blanks at its ends removed, bytes that are no
// printable ASCII shown as '?', and cut to 60 characters.
std::string DisplayName(const records::TRecord& Record);
// The format of the records of an input: --from, or else its name
// (records::FormatOfName; standard input is SD).
records::TRecordFormat InputFormat(const TCommonOptions& Opt, const std::string& Path);
// The name of an input in messages.
std::string InputLabel(const std::string& Path);
// True when Output names a file that is also one of Inputs (or the query):
// opening it for writing would empty it before it is read. Names that are
// no existing files, and "-", are never the same.
bool OutputIsAnInput(const std::string& Output, const std::vector<std::string>& Inputs);
// Standard output, when no terminal watches it, goes out in 1 MiB writes.
void BufferStandardOutput();

// An output file, or standard output for "-". A file is written under a
// temporary name in its folder and renamed into place by Close, so that no
// one ever sees it half written: an output given up (an exception, a
// return before Close) or cut by SIGINT or SIGTERM leaves the target as it
// was and no temporary behind. A target that exists and is no regular file
// (a device, a pipe) is written where it is. Write errors are found when
// closing (TFileError).
class TOutput {
 public:
  explicit TOutput(const std::string& Path);  // throws TFileError
  // A stream of the process (standard error), written where it is and
  // never closed; Name is used in messages.
  TOutput(std::FILE* Stream, std::string Name);
  ~TOutput();
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;
  void Write(std::string_view s);
  void Close();  // throws TFileError
  bool IsTerminal() const;

 private:
  void Discard();

  std::string FPath;
  std::string FTarget;  // where Close renames the temporary to
  std::string FTemp;    // the temporary; empty when writing in place
  int FSlot = -1;       // its entry among the files a signal removes
  std::FILE* FFile = nullptr;
  bool FOwn = false;
  std::vector<char> FBuffer;  // the stream's buffer, which must outlive it
};

// SIGINT and SIGTERM end the command at once with exit status 130 or 143,
// after removing the temporaries of the outputs not yet in place (the
// handler calls only unlink, write and _exit). Files already renamed into
// place are complete and stay.
void InstallInterruptHandlers();

// One cell of a listing: its text for tables and TSV; for JSON a string
// (null when empty), a number (null when the text is empty) or an object of
// counts. The JSON value is made only when JSON is written.
struct TCell {
  enum TKind : std::uint8_t { ckText, ckNumber, ckCounts };
  std::string Text;
  TKind Kind = ckText;
  bool Utf8 = false;  // Text is UTF-8 already (a file name), not Latin-1
  std::vector<std::pair<const char*, std::int64_t>> Counts;
};
TCell TextCell(std::string Text);          // text of the library (Latin-1)
TCell Utf8TextCell(std::string Text);      // text in UTF-8 already (file names)
TCell NumberCell(double v, int Decimals);  // "" when not finite
TCell IntCell(std::int64_t v);

// Rows written as an aligned table, TSV or JSON (an array of objects keyed
// by the column names). Cell texts are Latin-1, as the library holds them;
// all three formats carry them as the same UTF-8 text. Rows of a table are kept until Close, since
// the widths need them all; TSV and JSON rows are written at once.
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

// The library holds text one byte a character (Latin-1); listings are
// written in UTF-8. Bytes below 0x80 stay as they are.
std::string Latin1ToUtf8(std::string_view Text);

// ---------------------------------------------------- optional components

// Whether this build has the 2D layout (ixochem::layout) and the InChI
// identifiers (ixochem::inchi).
bool HaveLayout();
bool HaveInChI();
// Gives Tab generated 2D coordinates where the layout is built; false, Tab
// as it was, where it is not (or for an empty table).
bool GenerateCoordinates(TCTab& Tab);

// The standard InChI of Tab, or with Key its InChIKey. Empty when the InChI library
// refuses the table, with its reason in Problem ("Empty structure"); always
// empty, with a reason, where the identifiers are not built.
std::string InChIText(const TCTab& Tab, bool Key, std::string& Problem);

// A record read well that the command cannot use after all (the InChI
// library refused it), for TRun::BadRecord: failed, at its first line.
records::TParseResult RefusedRecord(const records::TRecord& R, std::string Reason);

// Resolves fmtAuto: a table on a terminal, TSV otherwise.
TFormat ResolveFormat(TFormat F, const TOutput& Out);

}  // namespace ixo::cli
