#include "cli_pipeline.h"

namespace ixo::cli {

using records::TParseResult;
using records::TRecord;

unsigned JobCount(unsigned Requested) { return records::PassJobs(Requested); }

// ------------------------------------------------------------------ pass

bool TPassRun::Begin(std::size_t Input) {
  if (FRun.Stopped() || FStop) return false;
  FLabel = InputLabel(FRun.Options().Inputs[Input]);
  FCount = 0;
  FFailed = false;
  return true;
}

// Rule 1: a good record goes to the subcommand, a bad one to a message.
bool TPassRun::Take(const TRecord& R, const TParseResult& Parse) {
  FRun.CountRead();
  ++FCount;
  if (Parse.Ok) return true;
  FRun.BadRecord(FLabel, R, Parse);
  FStop = FRun.Stopped();
  return false;
}

void TPassRun::Progress(std::int64_t Consumed, std::int64_t Total) {
  FRun.UpdateProgress(FLabel, Consumed, Total);
}

void TPassRun::SourceFailed(const std::string& Message) {
  FRun.FileProblem(Message);
  FFailed = true;
}

// A file the worker could not write stops the pass (rule 3); the record
// was read.
void TPassRun::RecordFailed(const std::string& Message) {
  FRun.CountRead();
  ++FCount;
  FRun.FileProblem(Message);
  FStop = true;
}

bool TPassRun::End() {
  if (FFailed) return !FStop;
  if (FCount == 0 && !FStop) {
    FRun.Note(FLabel + ": no records");
    FRun.Raise(exBadInput);
    if (FRun.Options().Strict) return false;
  }
  return !FStop;
}

}  // namespace ixo::cli
