// The run's bookkeeping, progress, output files and listings.
#include "cli_common.h"

#include <nlohmann/json.hpp>

#include "Ixo_cform.h"
#include "Ixo_formulatext.h"
#ifdef IXOCHEM_HAVE_LAYOUT
#include "Ixo_layout.h"
#endif
#ifdef IXOCHEM_HAVE_INCHI
#include "Ixo_inchi.h"
#endif

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace ixo::cli {

using records::TParseResult;
using records::TRecord;

// ------------------------------------------------------------------ names

std::string DisplayName(const records::TRecord& Record) {
  std::string_view name = records::RecordName(Record);
  // A name comes from records::RecordName; for an SDF record it starts with "$$$$" when the record
  // holds nothing before its delimiter.
  if (Record.Format == records::rfSDF && name.substr(0, 4) == "$$$$")
    return {};  // an empty record has no name
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  // Blanks and tabs at both ends are dropped, at most 60 bytes are kept, each byte outside 32..126
  // shows as '?', and "..." marks a cut, so a 75-byte name prints as 60 characters plus "...".
  std::string s;
  for (const char c : name.substr(0, 60)) s += (c >= 32 && c < 127) ? c : '?';
  if (name.size() > 60) s += "...";
  return s;
}

// --from sdf or smiles decides for every input; otherwise records::FormatOfName judges each path
// by itself.
records::TRecordFormat InputFormat(const TCommonOptions& Opt, const std::string& Path) {
  if (Opt.From == ifSDF) return records::rfSDF;
  if (Opt.From == ifSMILES) return records::rfSMILES;
  return records::FormatOfName(Path);
}

std::string InputLabel(const std::string& Path) { return Path == "-" ? "(standard input)" : Path; }

// Compares files by identity rather than spelling, so a link or another path to an input counts;
// any filesystem error, such as an output that does not exist yet, counts as different.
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
  // A terminal keeps standard output's default buffering; a file or pipe gets 1 MiB. setvbuf must
  // run before anything is written to stdout.
  static char buffer[1u << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// ------------------------------------------------------------------- run

namespace {

// The progress line on standard error: records, records per second, share
// of the bytes read and the time left. Drawn at most four times a second,
// erased before any other message and at the end.
class TProgress {
 public:
  // Draws nothing within 250 ms of the last draw, or of construction, since FLast starts at
  // FStart. The rate is records over seconds since construction.
  void Update(const std::string& Label, std::int64_t Consumed, std::int64_t Total,
              std::int64_t Records) {
    const auto now = std::chrono::steady_clock::now();
    if (now - FLast < std::chrono::milliseconds(250)) return;
    FLast = now;
    const double secs = std::chrono::duration<double>(now - FStart).count();
    char line[256];
    int n = std::snprintf(line, sizeof line, "\r%s: %lld records, %.0f/s", Label.c_str(),
                          static_cast<long long>(Records), secs > 0 ? Records / secs : 0.0);
    // Time left scales the elapsed time by the unread share: 30 s in with a quarter of the bytes
    // consumed gives 30*0.75/0.25 = 90 s, "1:30 left". The tail is added only when the size is
    // known and the first part was not cut short, so line+n stays inside the buffer.
    if (Total > 0 && n > 0 && n < static_cast<int>(sizeof line)) {
      const double share = std::min(1.0, static_cast<double>(Consumed) / Total);
      const double left = share > 0 ? secs * (1 - share) / share : 0;
      n += std::snprintf(line + n, sizeof line - n, ", %.0f%%, %d:%02d left", share * 100,
                         static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    }
    std::fputs(line, stderr);
    // Erases whatever a longer earlier line left to the right of the cursor.
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
    // FShown lets Clear write nothing when no line is on screen.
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

// One progress line for the process, so every message of any TRun erases the same line first.
TProgress& Progress() {
  static TProgress p;
  return p;
}

}  // namespace

TRun::TRun(std::string Command, const TCommonOptions& Opt)
    : FCommand(std::move(Command)), FOpt(Opt) {
  // A progress line is drawn only when not --quiet and standard error is a terminal, so redirected
  // logs get no carriage-return lines.
  FProgress = !Opt.Quiet && ::isatty(STDERR_FILENO);
}

// A record the parser marked Skipped counts as skipped, any other as failed; both call Raise with
// exBadInput, and --strict sets FStopped. A given Name overrides the record's display name.
void TRun::BadRecord(const std::string& File, const TRecord& R, const TParseResult& Res,
                     const std::string* Name) {
  Progress().Clear();
  std::fprintf(stderr, "%s:%lld: record %lld (%s): %s\n", File.c_str(),
               static_cast<long long>(Res.Line), static_cast<long long>(R.Number),
               Name ? Name->c_str() : DisplayName(R).c_str(), Res.Reason.c_str());
  if (Res.Skipped)
    ++FSkipped;
  else
    ++FFailed;
  Raise(exBadInput);
  if (FOpt.Strict) FStopped = true;
}

// Same message shape as BadRecord, but at the record's own line, and it changes no count or exit
// status.
void TRun::RecordNote(const std::string& File, const TRecord& R, const std::string& Reason,
                      const std::string* Name) {
  Progress().Clear();
  std::fprintf(stderr, "%s:%lld: record %lld (%s): %s\n", File.c_str(),
               static_cast<long long>(R.Line), static_cast<long long>(R.Number),
               Name ? Name->c_str() : DisplayName(R).c_str(), Reason.c_str());
}

// For faults tied to a line of a file rather than a record; counts one failure.
void TRun::BadInput(const std::string& File, std::int64_t Line, const std::string& Reason) {
  Progress().Clear();
  std::fprintf(stderr, "%s:%lld: %s\n", File.c_str(), static_cast<long long>(Line), Reason.c_str());
  ++FFailed;
  Raise(exBadInput);
  if (FOpt.Strict) FStopped = true;
}

// Does not stop the run; it only notes the message and calls Raise with exFile.
void TRun::FileProblem(const std::string& Message) {
  Note(Message);
  Raise(exFile);
}

void TRun::Note(const std::string& Message) const {
  Progress().Clear();
  std::fprintf(stderr, "ixochem %s: %s\n", FCommand.c_str(), Message.c_str());
}

void TRun::UpdateProgress(const std::string& Label, std::int64_t Consumed, std::int64_t Total) {
  if (FProgress) Progress().Update(Label, Consumed, Total, FRead);
}

// Extra is appended after ", " when not empty; the exit status is returned even under --quiet.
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

// ---------------------------------------------------------------- output

namespace {

// The temporaries of outputs not yet in place, for the signal handler. A
// slot is taken (0 -> 1), its path filled, then made visible (2); the
// handler reads only visible slots.
constexpr int kTempSlots = 32;
// State is 0 free, 1 being filled, 2 visible to OnInterrupt.
struct TTempSlot {
  std::atomic<int> State{0};
  char Path[4096] = {};
};
TTempSlot GTempSlots[kTempSlots];
// Only lock-free atomics may be read from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// Returns -1 when the path with its terminating zero does not fit in 4096 bytes or all 32 slots
// are taken. The exchange 0 -> 1 lets only one caller claim a slot, and the path is copied before
// the store of 2, so the handler never reads a half-written path.
int RegisterTemporary(const std::string& Path) {
  if (Path.size() >= sizeof GTempSlots[0].Path) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    int expected = 0;
    if (!GTempSlots[i].State.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(GTempSlots[i].Path, Path.c_str(), Path.size() + 1);
    GTempSlots[i].State.store(2);
    return i;
  }
  return -1;
}

// The stale path stays in the slot, but state 0 hides it from the handler.
void ReleaseTemporary(int Slot) {
  if (Slot >= 0) GTempSlots[Slot].State.store(0);
}

// Uses only unlink, write and _exit, which may run inside a handler. The exit status is 128 plus
// the signal, 130 for SIGINT.
extern "C" void OnInterrupt(int Sig) {
  for (TTempSlot& slot : GTempSlots)
    if (slot.State.load() == 2) ::unlink(slot.Path);
  const char message[] = "ixochem: interrupted\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
  ::_exit(128 + Sig);
}

// The temporary beside Target: ".NAME.PID-N.tmp" in Target's folder.
std::string TemporaryFor(const std::string& Target) {
  // The process id separates concurrent runs and the counter separates outputs of one run: target
  // out/a.sdf in process 4242 first gives out/.a.sdf.4242-1.tmp. Beside the target, the final
  // rename stays on one filesystem.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path t(Target);
  std::string name = "." + t.filename().string() + "." + std::to_string(::getpid()) + "-" +
                     std::to_string(++counter) + ".tmp";
  return (t.parent_path() / name).string();
}

}  // namespace

void InstallInterruptHandlers() {
  // Both signals run OnInterrupt, which removes every registered temporary before exiting.
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

TOutput::TOutput(const std::string& Path) : FPath(Path) {
  // "-" writes to standard output, which is neither owned, closed nor renamed.
  if (Path == "-") {
    FFile = stdout;
  } else {
    FOwn = true;
    // A symbolic link keeps pointing where it did: the file it names is
    // replaced. Devices and pipes are written in place.
    FTarget = Path;
    std::error_code ec;
    // When the path cannot be resolved, for example because it does not exist yet, it is used as
    // given.
    const std::filesystem::path real = std::filesystem::canonical(Path, ec);
    if (!ec) FTarget = real.string();
    struct stat st {};
    // In-place writing only for something that exists and is not a regular file; anything else is
    // written to a temporary and renamed over the target by Close.
    const bool inPlace = ::stat(FTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    int fd = -1;
    if (inPlace) {
      fd = ::open(FTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
      FTemp = TemporaryFor(FTarget);
      FSlot = RegisterTemporary(FTemp);
      if (FSlot < 0) throw TFileError(Path + ": too many outputs open at once");
      // O_EXCL refuses a file already holding the temporary's name instead of overwriting it.
      fd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd >= 0) FFile = ::fdopen(fd, "wb");
    // errno is kept before close and Discard can change it; Discard removes the temporary and
    // frees its slot.
    if (FFile == nullptr) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      Discard();
      throw TFileError(Path + ": " + std::strerror(err));
    }
  }
  // A file takes the output in large writes (the default buffer is one
  // block, a system call for every few records); standard output is set up
  // once by BufferStandardOutput.
  if (FOwn && !IsTerminal()) {
    // FBuffer is a member and Discard closes FFile in the destructor body, so the buffer outlives
    // the stream.
    FBuffer.resize(1u << 20);
    std::setvbuf(FFile, FBuffer.data(), _IOFBF, FBuffer.size());
  }
}

// Wraps a stream it does not own: Close flushes it, Discard leaves it open.
TOutput::TOutput(std::FILE* Stream, std::string Name) : FPath(std::move(Name)), FFile(Stream) {}

// Repeated calls do nothing more, since FFile, FTemp and FSlot are reset. An output never closed
// successfully leaves its target untouched and removes its temporary.
void TOutput::Discard() {
  if (FOwn && FFile != nullptr) std::fclose(FFile);
  FFile = nullptr;
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
  ReleaseTemporary(FSlot);
  FSlot = -1;
}

TOutput::~TOutput() { Discard(); }

// Write errors are not checked here; ferror reports them at Close.
void TOutput::Write(std::string_view s) {
  if (!s.empty() && FFile != nullptr) std::fwrite(s.data(), 1, s.size(), FFile);
}

// Flush, close, then rename the temporary over the target; only the first failure's errno is
// reported.
void TOutput::Close() {
  if (FFile == nullptr) return;
  bool bad = std::fflush(FFile) != 0 || std::ferror(FFile) != 0;
  int err = errno;
  if (FOwn) {
    if (std::fclose(FFile) != 0 && !bad) {
      bad = true;
      err = errno;
    }
    FFile = nullptr;
    if (!bad && !FTemp.empty() && ::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
      bad = true;
      err = errno;
    }
    // After a successful rename the temporary's name now belongs to the target, so clearing it
    // keeps Discard from unlinking it; on failure Discard removes the temporary.
    if (!bad) FTemp.clear();  // in place: nothing left to remove
    Discard();
  }
  FFile = nullptr;
  if (bad)
    throw TFileError((FPath == "-" ? std::string("standard output") : FPath) + ": " +
                     std::strerror(err));
}

bool TOutput::IsTerminal() const { return FFile != nullptr && ::isatty(fileno(FFile)); }

// ---------------------------------------------------- optional components

bool HaveLayout() {
#ifdef IXOCHEM_HAVE_LAYOUT
  return true;
#else
  return false;
#endif
}

bool HaveInChI() {
#ifdef IXOCHEM_HAVE_INCHI
  return true;
#else
  return false;
#endif
}

// Without the layout component nothing is generated and the result is false.
bool GenerateCoordinates([[maybe_unused]] TCTab& Tab) {
#ifdef IXOCHEM_HAVE_LAYOUT
  return Generate2DCoords(Tab);
#else
  return false;
#endif
}

namespace {

#ifdef IXOCHEM_HAVE_INCHI
// The library's reason for a refusal, or its return code when it gave none.
std::string RefusalText(const TInChIReport& Report) {
  if (!Report.Message.empty()) return "InChI: " + Report.Message;
  return "InChI: refused (return code " + std::to_string(Report.ReturnCode) + ")";
}
#else
constexpr const char* kNoInChI = "InChI: not built into this ixochem";
#endif

}  // namespace

// An empty result means refused or unavailable, with the reason in Problem; Problem is cleared
// first so a success leaves it empty.
std::string InChIText([[maybe_unused]] const TCTab& Tab, [[maybe_unused]] bool Key,
                      std::string& Problem) {
  Problem.clear();
#ifdef IXOCHEM_HAVE_INCHI
  TInChIReport report;
  std::string s = Key ? InChIKey(Tab, &report) : InChI(Tab, &report);
  if (s.empty()) Problem = RefusalText(report);
  return s;
#else
  Problem = kNoInChI;
  return {};
#endif
}

// A malformed-record result at the record's first line, for refusals made after parsing.
records::TParseResult RefusedRecord(const records::TRecord& R, std::string Reason) {
  records::TParseResult res;
  res.Problem = records::prMalformed;
  res.Reason = std::move(Reason);
  res.Line = R.Line;
  return res;
}

// Automatic format: an aligned table for a terminal, TSV for a file or pipe.
TFormat ResolveFormat(TFormat F, const TOutput& Out) {
  if (F != fmtAuto) return F;
  return Out.IsTerminal() ? fmtTable : fmtTsv;
}

std::string CompactFormula(const TMolForm& Form) { return FormulaText(Form); }

// Each byte is one Latin-1 character; bytes from 0x80 become two UTF-8 bytes: 0xE9 gives 0xC3
// 0xA9.
std::string Latin1ToUtf8(std::string_view Text) {
  std::string s;
  s.reserve(Text.size());
  for (const char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      s += c;
    } else {
      s += static_cast<char>(0xC0 | (b >> 6));
      s += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return s;
}

TCell TextCell(std::string Text) {
  TCell c;
  c.Text = std::move(Text);
  return c;
}

TCell Utf8TextCell(std::string Text) {
  TCell c = TextCell(std::move(Text));
  c.Utf8 = true;
  return c;
}

// The text of a cell as written, in UTF-8.
static std::string CellText(const TCell& c) { return c.Utf8 ? c.Text : Latin1ToUtf8(c.Text); }

// A non-finite value leaves the text empty, which JSON writes as null. to_chars with Decimals
// gives the fixed form, 3.14159 with 2 giving "3.14".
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

// Empty text is null. A number without '.' becomes a JSON integer, any other is parsed back from
// its printed text, so JSON shows the same rounding as the table and TSV.
nlohmann::ordered_json JsonOf(const TCell& c) {
  switch (c.Kind) {
    case TCell::ckText:
      return c.Text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(CellText(c));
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
  // Missing numeric flags default to text, so FNumeric[i] holds for every column index.
  FNumeric.resize(FColumns.size(), false);
  // TSV writes its header at once; a table keeps all rows until Close because widths depend on
  // every row; JSON opens its array with the first row.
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
    for (const TCell& c : Cells) row.push_back(CellText(c));
    FRows.push_back(std::move(row));
    return;
  }
  FLine.clear();
  if (FFormat == fmtTsv) {
    for (std::size_t i = 0; i < Cells.size(); ++i) {
      if (i) FLine += '\t';
      // Tabs and line breaks inside a cell become blanks so one record stays one TSV line.
      for (const char ch : CellText(Cells[i]))
        FLine += (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
    }
    FLine += '\n';
  } else {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    // Cells beyond the columns have no key and are left out; replace turns invalid UTF-8 into
    // replacement characters instead of throwing.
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
    // A listing without rows still writes a valid empty array.
    FOut.Write(FFirst ? "[]\n" : "\n]\n");
  } else if (FFormat == fmtTable) {
    // Widths count characters, not the bytes of their UTF-8.
    auto chars = [](const std::string& s) {
      // Counts every byte that is not a 10xxxxxx continuation byte, one per UTF-8 character.
      return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      }));
    };
    std::vector<std::size_t> width(FColumns.size());
    for (std::size_t i = 0; i < FColumns.size(); ++i) width[i] = chars(FColumns[i]);
    for (const auto& row : FRows)
      for (std::size_t i = 0; i < row.size() && i < width.size(); ++i)
        width[i] = std::max(width[i], chars(row[i]));
    auto line = [&](const std::vector<std::string>& cells) {
      std::string s;
      for (std::size_t i = 0; i < cells.size() && i < width.size(); ++i) {
        // Each width is the maximum over header and rows, so the padding is never negative.
        const std::string pad(width[i] - chars(cells[i]), ' ');
        const bool last = i + 1 == cells.size();
        if (i) s += "  ";
        // Numeric columns are right-aligned and text left-aligned, the last cell unpadded to avoid
        // trailing blanks: numeric width 3 turns "7" into "  7".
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
