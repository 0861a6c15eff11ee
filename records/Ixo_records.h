// Reading SD files and SMILES files record by record, as the front ends of
// the library (the ixochem command, the Python module) and hosts read them: a
// record source over a file, standard input or a gzip file, byte ranges of a
// plain file, and the parse of one record into a connection table with a
// reason for every failure. Ixo_recordpass.h reads records on several threads.
//
// A SMILES file holds one molecule per line: the SMILES, blanks or tabs, and
// the rest of the line as its name. Blank lines are no records. Invariants 1
// to 3 below hold for it with "line" in place of "up to its $$$$ line" and
// without the blank lines.
//
// gzip input needs the component built with zlib; without it a gzip input
// is a TSourceError ("gzip support not built").
//
// Invariants of a record source:
//  1. A record is the exact bytes of the input from its first byte through
//     its "$$$$" line and that line's end (LF, CRLF or CR), or through the
//     end of the input for a last record without "$$$$". Concatenating the
//     records in order gives the input back, except a tail of blank lines
//     after the last "$$$$", which is no record.
//  2. A record starts at offset 0 or right after a "$$$$" line (a line of
//     "$$$$" and nothing but blanks after it), and nowhere else.
//  3. In a byte range [Begin, End), exactly the records whose first byte lies
//     in the range are read, each whole. Ranges that tile a file therefore
//     read every record exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_cstruct.h"

namespace ixo::records {

// A file that cannot be opened or read (including corrupt or cut gzip data,
// and any gzip data when the component was built without zlib). The message
// names the file.
class TSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Up to n bytes of an open plain file at Offset, into Dst; fewer only at its
// end. Throws TSourceError, naming Name, when reading fails.
std::size_t ReadAt(int Fd, char* Dst, std::size_t n, std::int64_t Offset, const std::string& Name);

// What the records of an input are.
enum TRecordFormat : std::uint8_t {
  rfSDF,     // SD records up to their "$$$$" lines (molfiles are one such record)
  rfSMILES,  // one SMILES and its name per line
};

// The format a file name stands for: rfSMILES for names ending in ".smi",
// ".smiles", ".ism" or ".can" (also followed by ".gz"), whatever the case;
// rfSDF for everything else, standard input included.
TRecordFormat FormatOfName(std::string_view Path);

// One record of an input.
struct TRecord {
  std::string Text;         // its bytes (invariant 1); cut at MaxRecordBytes
  std::int64_t Number = 0;  // 1-based
  std::int64_t Line = 0;    // 1-based line number of its first line
  std::int64_t Offset = 0;  // byte offset of its first byte in the uncompressed input
  bool Oversized = false;   // longer than MaxRecordBytes; Text holds the beginning
  bool Terminated = false;  // ends with its "$$$$" line (a last record may have none)
                            // or, for SMILES, its line end
  TRecordFormat Format = rfSDF;
};

// A record longer than this is not kept whole (a binary file without line
// ends would otherwise be held in memory at once); it is still consumed
// through its "$$$$" and then fails to parse.
constexpr std::size_t MaxRecordBytes = 64u << 20;

class TRecordSource {
 public:
  // A path, or "-" for standard input. Plain or gzip (by the magic bytes,
  // whatever the name); SD or SMILES by the name (FormatOfName). Throws
  // TSourceError when it cannot be opened.
  explicit TRecordSource(const std::string& Path);
  // The records of a plain file whose first byte lies in [Begin, End) of
  // the file (invariant 3). Record numbers count from 1 within the range and
  // line numbers from 1 at the range's first record; offsets are those of
  // the file. Throws TSourceError for a gzip file or one that cannot be
  // opened or positioned.
  TRecordSource(const std::string& Path, std::int64_t Begin, std::int64_t End);
  // Another byte range of the same file, for a source made for byte
  // ranges: reads on as the constructor would, reusing the open file and
  // the buffers. Record numbers and lines count from 1 again.
  void SetRange(std::int64_t Begin, std::int64_t End);
  // An open descriptor (a pipe, say), read to its end; closed by the source
  // when Own is true. Name is used in messages. SD records unless SetFormat
  // says otherwise.
  TRecordSource(int Fd, std::string Name, bool Own);
  ~TRecordSource();
  TRecordSource(const TRecordSource&) = delete;
  TRecordSource& operator=(const TRecordSource&) = delete;

  // The next record into R (its Text's storage is reused). False at the end.
  // Throws TSourceError when reading fails.
  bool Next(TRecord& R);

  // The name given when opening ("-" for standard input).
  const std::string& Name() const { return FName; }
  // What the records are; set before the first Next (or SetRange).
  TRecordFormat Format() const { return FFormat; }
  void SetFormat(TRecordFormat Format) { FFormat = Format; }
  bool Compressed() const;
  // Progress: bytes taken from the file so far (compressed bytes for a gzip
  // file) and the size of what is to be read (the file, or the range), -1
  // when unknown (a pipe).
  std::int64_t BytesConsumed() const;
  std::int64_t TotalBytes() const { return FTotal; }
  // Lines taken by the records read so far (from the first record's first
  // line); in a byte range, what the next range's line numbers continue from.
  std::int64_t LinesRead() const { return FLine - 1; }

 private:
  class TInput;
  void Open(int Fd, bool Own);
  bool SkipToRangeStart(std::int64_t LineStart);
  bool TakeWholeRecord(TRecord& R);
  bool NextLine(TRecord& R);

  std::string FName;
  std::unique_ptr<TInput> FIn;
  std::int64_t FTotal = -1;
  std::int64_t FBase = 0;  // where BytesConsumed counts from
  std::int64_t FEnd = -1;  // range end; -1 for none
  int FFd = -1;            // the file of a byte-range source
  std::int64_t FSize = 0;  // and its size
  std::int64_t FNumber = 0, FLine = 1;
  bool FDone = false;
  bool FLfOnly = true;  // no CR seen yet: whole records may be taken at once
  TRecordFormat FFormat = rfSDF;
};

// What was wrong with a record, as the reader tells it (TSDFailure). The
// first two are records the table cannot hold; the others are malformed.
enum TProblem {
  prNone,
  prTooManyAtoms,  // more than 63 atoms
  prTooManyBonds,  // an atom with more than 10 bonds
  prTruncated,     // ends before its counts line or its atom and bond lines
  prNotANumber,    // a word where a number belongs
  prEmpty,         // nothing but blank lines
  prOversized,     // longer than MaxRecordBytes
  prMalformed,     // any other refusal of the reader
};

// The outcome of parsing one record.
struct TParseResult {
  bool Ok = false;
  TProblem Problem = prNone;
  // A record the table cannot hold (TSDReadReport::TableCannotHold), which
  // hosts skip rather than report as broken.
  bool Skipped = false;
  std::string Reason;     // empty when Ok (SDReadFailureText)
  std::int64_t Line = 0;  // absolute line of the problem (the record's first line by default)
  // Where the record's data part starts in its text (TSDReadReport::
  // DataOffset): the start to give SDDataItems, and what a writer copies
  // the data items from. -1 when the record ended before it.
  std::int64_t DataOffset = -1;
  // Bond lines whose stereo field is not 0 (for SMILES, the stereo marks
  // read); the table keeps no stereo flags.
  std::int32_t StereoBonds = 0;
};

// A SMILES line cut into its SMILES and its name (blanks and tabs around
// them and the line end dropped).
void SplitSMILESLine(std::string_view Line, std::string_view& SMILES, std::string_view& Name);

// True when a record parsed into Tab has no drawing of its own: read from
// SMILES, or two or more atoms that all lie on one point (a molfile written
// without coordinates). The front ends give such tables 2D coordinates
// where the layout component is built.
bool NeedsLayout(const TRecord& R, const TCTab& Tab);

// The name of a record as it is written in it: the first line of an SD
// record (SDRecordName), the name of a SMILES line.
std::string_view RecordName(const TRecord& R);

// Reads the record into Tab through the library's SD reader, once; Props
// receives the reader's numeric items. A failure says why and where, as the
// reader reports it (TSDReadReport, SDReadFailureText); a record longer than
// MaxRecordBytes is not read ("record longer than 64 MiB"). After a failure
// Tab holds nothing of use. A SMILES record goes through ReadFromSMILES: its
// name becomes StrucName, Props is emptied, StereoBonds counts the stereo
// marks the table does not keep, and a reason names the character's
// position in the line ("position 7: ring 1 is never closed").
TParseResult ParseRecord(const TRecord& R, TCTab& Tab, TProps& Props);

}  // namespace ixo::records
