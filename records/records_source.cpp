// Record sources and the parse of one record; see Ixo_records.h.
#include "Ixo_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef IXOCHEM_WITH_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "ctab_mdl.h"

namespace ixo::records {

namespace {

constexpr std::size_t kOutBufSize = 1u << 20;
constexpr std::size_t kInBufSize = 256u << 10;

// Lines are told apart as the SD reader tells them: records end where it
// ends them.
using ctabio::IsBlank;
using ctabio::IsSeparator;

bool IsSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankText(std::string_view Text) {
  return std::all_of(Text.begin(), Text.end(), IsSpaceChar);
}

std::string ErrnoText() { return std::strerror(errno); }

bool EndsWith(std::string_view s, std::string_view Tail) {
  if (s.size() < Tail.size()) return false;
  for (std::size_t i = 0; i < Tail.size(); ++i) {
    char c = s[s.size() - Tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != Tail[i]) return false;
  }
  return true;
}

}  // namespace

TRecordFormat FormatOfName(std::string_view Path) {
  if (EndsWith(Path, ".gz")) Path.remove_suffix(3);
  for (std::string_view ext : {".smi", ".smiles", ".ism", ".can"})
    if (EndsWith(Path, ext)) return rfSMILES;
  return rfSDF;
}

// ---------------------------------------------------------------------------
// The bytes of an input, uncompressed, in a buffer refilled on demand.

class TRecordSource::TInput {
 public:
  // Size: the file's size when it is a regular file, else -1.
  TInput(int Fd, bool Own, const std::string& Name, std::int64_t Size)
      : FFd(Fd), FOwn(Own), FName(Name) {
    // The first bytes tell a gzip stream from plain text.
    unsigned char magic[2];
    const std::size_t got = RawRead(magic, 2, true);
    FGz = got == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    // A plain file smaller than the buffer gets a buffer of its size: a
    // source made for a small file or a short byte range costs little.
    // (Not cleared: a large buffer touches only the pages it fills.)
    if (!FGz && Size >= 0 && Size < static_cast<std::int64_t>(kOutBufSize))
      FCap = std::max<std::size_t>(static_cast<std::size_t>(Size) + 1, 4u << 10);
    FBuf.reset(new char[FCap]);
    if (FGz) {
#ifndef IXOCHEM_WITH_ZLIB
      throw TSourceError(FName + ": gzip support not built");
#else
      FIn.reset(new unsigned char[kInBufSize]);
      std::memcpy(FIn.get(), magic, 2);
      std::memset(&FZ, 0, sizeof FZ);
      if (inflateInit2(&FZ, 16 + MAX_WBITS) != Z_OK) throw TSourceError(FName + ": zlib failed");
      FZ.next_in = FIn.get();
      FZ.avail_in = 2;
#endif
    } else {
      std::memcpy(FBuf.get(), magic, got);
      FEnd = got;
    }
  }
  ~TInput() {
#ifdef IXOCHEM_WITH_ZLIB
    if (FGz) inflateEnd(&FZ);
#endif
    if (FOwn && FFd >= 0) ::close(FFd);
  }
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  const char* Data() const { return FBuf.get() + FPos; }
  std::size_t Avail() const { return FEnd - FPos; }
  void Advance(std::size_t n) { FPos += n; }
  // Uncompressed offset of the next byte.
  std::int64_t Offset() const { return FBufOffset + static_cast<std::int64_t>(FPos); }
  std::int64_t RawBytes() const { return FRaw; }
  bool Gz() const { return FGz; }

  // Drops the consumed bytes and reads more; false when the input is at its
  // end and nothing is left.
  bool Fill() {
    if (FPos > 0) {
      std::memmove(FBuf.get(), FBuf.get() + FPos, FEnd - FPos);
      FBufOffset += static_cast<std::int64_t>(FPos);
      FEnd -= FPos;
      FPos = 0;
    }
    if (FEnd == FCap) return true;
    const std::size_t before = FEnd;
    if (FGz) {
#ifdef IXOCHEM_WITH_ZLIB
      Inflate();
#endif
    } else {
      // A byte range reads little more than itself: past its end only the
      // rest of its last record is wanted.
      std::size_t want = FCap - FEnd;
      if (FReadEnd >= 0) {
        const std::int64_t left = FReadEnd - (FBufOffset + static_cast<std::int64_t>(FEnd));
        want = std::min<std::size_t>(
            want, static_cast<std::size_t>(std::max<std::int64_t>(left, 64 << 10)));
      }
      FEnd += RawRead(FBuf.get() + FEnd, want, false);
    }
    return FEnd > before;
  }

  // Index in Data() of the next '\n' or '\r', Avail() when there is none.
  // The searches remember how far they got, so that a file with only one
  // kind of line end is not searched again for the other on every line.
  std::size_t LineEnd() {
    return std::min(Scan('\n', FFoundLF, FSearchedLF), Scan('\r', FFoundCR, FSearchedCR));
  }

  // Plain files only: continue reading at Offset, reading ahead no further
  // than ReadEnd (and 64 KiB at a time beyond it); -1 for no bound.
  void Seek(std::int64_t Offset, std::int64_t ReadEnd = -1) {
    FReadEnd = ReadEnd;
    if (::lseek(FFd, Offset, SEEK_SET) < 0) throw TSourceError(FName + ": " + ErrnoText());
    FPos = FEnd = 0;
    FBufOffset = Offset;
    FRawDone = false;
    FFoundLF = FFoundCR = -1;
    FSearchedLF = FSearchedCR = 0;
  }

 private:
  // Up to n bytes of the file; fewer only at its end (or, with Once, when
  // fewer are there at the moment is not waited for either: one read).
  std::size_t RawRead(void* Dst, std::size_t n, bool Whole) {
    std::size_t got = 0;
    while (got < n && !FRawDone) {
      const ssize_t r = ::read(FFd, static_cast<char*>(Dst) + got, n - got);
      if (r < 0) {
        if (errno == EINTR) continue;
        throw TSourceError(FName + ": " + ErrnoText());
      }
      if (r == 0) {
        FRawDone = true;
        break;
      }
      got += static_cast<std::size_t>(r);
      FRaw += r;
      if (!Whole) break;
    }
    return got;
  }

  std::size_t Scan(char C, std::int64_t& Found, std::int64_t& SearchedTo) const {
    const std::int64_t pos = Offset(), end = FBufOffset + static_cast<std::int64_t>(FEnd);
    if (Found >= pos) return static_cast<std::size_t>(Found - pos);
    const std::int64_t from = std::max(pos, SearchedTo);
    const char* start = FBuf.get() + (from - FBufOffset);
    const void* hit =
        from < end ? std::memchr(start, C, static_cast<std::size_t>(end - from)) : nullptr;
    if (hit == nullptr) {
      Found = -1;
      SearchedTo = end;
      return FEnd - FPos;
    }
    Found = from + (static_cast<const char*>(hit) - start);
    SearchedTo = Found + 1;
    return static_cast<std::size_t>(Found - pos);
  }

#ifdef IXOCHEM_WITH_ZLIB
  void Inflate() {
    while (FEnd < FCap && !FGzDone) {
      if (FZ.avail_in == 0) {
        if (FRawDone) throw TSourceError(FName + ": gzip data ends early");
        FZ.avail_in = static_cast<uInt>(RawRead(FIn.get(), kInBufSize, false));
        FZ.next_in = FIn.get();
        continue;
      }
      FZ.next_out = reinterpret_cast<Bytef*>(FBuf.get() + FEnd);
      FZ.avail_out = static_cast<uInt>(FCap - FEnd);
      const int rc = inflate(&FZ, Z_NO_FLUSH);
      const std::size_t produced = FCap - FEnd - FZ.avail_out;
      FEnd += produced;
      if (rc == Z_STREAM_END) {
        NextMember();
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        throw TSourceError(FName + ": corrupt gzip data");
      }
      if (produced > 0) return;
    }
  }

  // After a gzip member: another member follows, or the data ends (bytes
  // that are no gzip member are ignored, as gzip itself does).
  void NextMember() {
    if (FZ.avail_in < 2 && !FRawDone) {
      std::memmove(FIn.get(), FZ.next_in, FZ.avail_in);
      const std::size_t have = FZ.avail_in;
      FZ.avail_in = static_cast<uInt>(have + RawRead(FIn.get() + have, 2 - have, true));
      FZ.next_in = FIn.get();
    }
    if (FZ.avail_in >= 2 && FZ.next_in[0] == 0x1f && FZ.next_in[1] == 0x8b)
      inflateReset(&FZ);
    else
      FGzDone = true;
  }
#endif

  int FFd;
  bool FOwn;
  std::string FName;
  std::size_t FCap = kOutBufSize;  // bytes FBuf holds
  std::unique_ptr<char[]> FBuf;    // uncompressed bytes [FPos, FEnd) not yet consumed
  std::size_t FPos = 0, FEnd = 0;
  std::int64_t FBufOffset = 0;  // offset of FBuf[0]
#ifdef IXOCHEM_WITH_ZLIB
  std::unique_ptr<unsigned char[]> FIn;
  z_stream FZ;
#endif
  bool FGz = false, FGzDone = false, FRawDone = false;
  std::int64_t FRaw = 0;
  // Where LineEnd last found each line-end character (-1: none up to
  // FSearched..), as offsets of the input.
  std::int64_t FFoundLF = -1, FFoundCR = -1, FSearchedLF = 0, FSearchedCR = 0;
  std::int64_t FReadEnd = -1;
};

// ---------------------------------------------------------------------------

std::size_t ReadAt(int Fd, char* Dst, std::size_t n, std::int64_t Offset, const std::string& Name) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(Fd, Dst + got, n - got, Offset + static_cast<std::int64_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw TSourceError(Name + ": " + ErrnoText());
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

namespace {

int OpenFile(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TSourceError(Path + ": " + ErrnoText());
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw TSourceError(Path + ": is a directory");
  }
  return fd;
}

std::int64_t RegularFileSize(int Fd) {
  struct stat st;
  if (::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// The offset where the line holding the byte at Pos starts.
std::int64_t LineStartOf(int Fd, std::int64_t Pos, const std::string& Name) {
  char b[2];
  // The line end of the line itself is not where it starts: a CRLF at Pos
  // belongs to it as a whole.
  std::int64_t limit = Pos;  // search for a line end strictly before this
  if (ReadAt(Fd, b, 1, Pos, Name) == 1 && b[0] == '\n' && Pos > 0 &&
      ReadAt(Fd, b, 1, Pos - 1, Name) == 1 && b[0] == '\r')
    limit = Pos - 1;
  // The line start is nearly always close by: small reads first.
  std::vector<char> chunk(512);
  while (limit > 0) {
    const std::int64_t from =
        std::max<std::int64_t>(0, limit - static_cast<std::int64_t>(chunk.size()));
    const std::size_t n =
        ReadAt(Fd, chunk.data(), static_cast<std::size_t>(limit - from), from, Name);
    for (std::size_t i = n; i-- > 0;)
      if (chunk[i] == '\n' || chunk[i] == '\r') return from + static_cast<std::int64_t>(i) + 1;
    limit = from;
    if (chunk.size() < (64u << 10)) chunk.resize(chunk.size() * 8);
  }
  return 0;
}

// Reads one line from In: its bytes (line end included) are appended to Dst
// unless that would pass MaxRecordBytes (Cut is then set). Sep tells whether
// it is a "$$$$" line. False when the input was at its end.
template <class Input>
bool TakeLine(Input& In, std::string* Dst, bool& Cut, bool& Sep) {
  std::size_t seen = 0;  // characters of the line so far
  bool maySep = true;
  bool any = false;
  auto keep = [&](const char* p, std::size_t n) {
    if (Dst == nullptr || n == 0) return;
    if (Dst->size() + n > MaxRecordBytes) {
      Cut = true;
      return;
    }
    Dst->append(p, n);
  };
  for (;;) {
    if (In.Avail() == 0 && !In.Fill()) break;
    const char* d = In.Data();
    const std::size_t avail = In.Avail();
    const std::size_t e = In.LineEnd();
    any = true;
    if (maySep)
      for (std::size_t i = 0; i < e && maySep; ++i, ++seen)
        maySep = seen < 4 ? d[i] == '$' : IsBlank(d[i]);
    else
      seen += e;
    if (e == avail) {
      keep(d, e);
      In.Advance(e);
      continue;
    }
    const bool cr = d[e] == '\r';
    keep(d, e + 1);
    In.Advance(e + 1);
    if (cr && (In.Avail() > 0 || In.Fill()) && In.Data()[0] == '\n') {
      keep(In.Data(), 1);
      In.Advance(1);
    }
    Sep = maySep && seen >= 4;
    return true;
  }
  Sep = any && maySep && seen >= 4;
  return any;
}

}  // namespace

TRecordSource::TRecordSource(const std::string& Path) : FName(Path), FFormat(FormatOfName(Path)) {
  if (Path == "-")
    Open(STDIN_FILENO, false);
  else
    Open(OpenFile(Path), true);
}

TRecordSource::TRecordSource(int Fd, std::string Name, bool Own) : FName(std::move(Name)) {
  Open(Fd, Own);
}

TRecordSource::TRecordSource(const std::string& Path, std::int64_t Begin, std::int64_t End)
    : FName(Path), FFormat(FormatOfName(Path)) {
  const int fd = OpenFile(Path);
  const std::int64_t size = RegularFileSize(fd);
  if (size < 0) {
    ::close(fd);
    throw TSourceError(Path + ": byte ranges need a regular file");
  }
  Open(fd, true);
  if (FIn->Gz()) throw TSourceError(Path + ": byte ranges need an uncompressed file");
  FFd = fd;
  FSize = size;
  SetRange(Begin, End);
}

void TRecordSource::SetRange(std::int64_t Begin, std::int64_t End) {
  if (FFd < 0) throw TSourceError(FName + ": not opened for byte ranges");
  Begin = std::clamp<std::int64_t>(Begin, 0, FSize);
  End = std::clamp<std::int64_t>(End, Begin, FSize);
  FEnd = End;
  FBase = Begin;
  FTotal = End - Begin;
  FNumber = 0;
  FLine = 1;
  FDone = Begin >= End;
  if (FDone) return;
  if (Begin == 0) {
    FIn->Seek(0, End);
    return;
  }
  FIn->Seek(LineStartOf(FFd, Begin - 1, FName), End);
  // The first record of the range starts at the first line start at or
  // after Begin that follows a "$$$$" line.
  FDone = !SkipToRangeStart(Begin);
}

TRecordSource::~TRecordSource() = default;

void TRecordSource::Open(int Fd, bool Own) {
  FTotal = RegularFileSize(Fd);
  try {
    FIn = std::make_unique<TInput>(Fd, Own, FName, FTotal);
  } catch (...) {
    if (Own) ::close(Fd);
    throw;
  }
}

bool TRecordSource::SkipToRangeStart(std::int64_t Begin) {
  bool cut = false, sep = false, prevSep = false;
  for (;;) {
    const std::int64_t at = FIn->Offset();
    if (at >= FEnd) return false;
    if (at >= Begin && prevSep) return true;
    if (!TakeLine(*FIn, nullptr, cut, sep)) return false;
    prevSep = sep || FFormat == rfSMILES;  // a SMILES record starts on every line
  }
}

bool TRecordSource::Compressed() const { return FIn->Gz(); }

std::int64_t TRecordSource::BytesConsumed() const {
  return (FIn->Gz() ? FIn->RawBytes() : FIn->Offset()) - FBase;
}

namespace {

// The line ends (LF) of n bytes, and whether a CR is among them, in blocks
// of a fixed length, which compilers vectorize.
std::int64_t CountLineFeeds(const char* d, std::size_t n, bool& Cr) {
  std::int64_t lines = 0;
  unsigned cr = 0;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    unsigned lf = 0;
    for (std::size_t k = i; k < i + 64; ++k) {
      lf += d[k] == '\n';
      cr |= d[k] == '\r';
    }
    lines += lf;
  }
  for (; i < n; ++i) {
    lines += d[i] == '\n';
    cr |= d[i] == '\r';
  }
  Cr = cr != 0;
  return lines;
}

}  // namespace

// The common case in a few scans of memory instead of a walk line by line:
// the record ends in a "$$$$" line that lies, with its line end, in the
// buffer (refilled as far as needed), and it has LF line ends only. False,
// with nothing taken, for anything else, which the walk then reads; once a
// CR turns up, the walk reads the rest of the input.
bool TRecordSource::TakeWholeRecord(TRecord& R) {
  if (!FLfOnly) return false;
  TInput& in = *FIn;
  std::size_t from = 0;  // where a separator line may still start
  for (;;) {
    const char* d = in.Data();
    const std::size_t n = in.Avail();
    std::size_t pending = n;  // a line start whose line end is not in view
    for (std::size_t at = from; at < n;) {
      const auto* hit = static_cast<const char*>(std::memchr(d + at, '$', n - at));
      if (hit == nullptr) break;
      at = static_cast<std::size_t>(hit - d);
      if (at > 0 && d[at - 1] != '\n') {  // not at a line start
        FLfOnly = d[at - 1] != '\r';
        if (!FLfOnly) return false;
        ++at;
        continue;
      }
      const auto* lf = static_cast<const char*>(std::memchr(hit, '\n', n - at));
      if (lf == nullptr) {
        pending = at;
        break;
      }
      const std::string_view line(hit, static_cast<std::size_t>(lf - hit));
      at = static_cast<std::size_t>(lf - d);
      if (!IsSeparator(line)) {
        FLfOnly = line.back() != '\r';
        if (!FLfOnly) return false;
        continue;
      }
      const std::size_t size = at + 1;
      bool cr = false;
      const std::int64_t lines = CountLineFeeds(d, size, cr);
      FLfOnly = !cr;
      if (cr || size > MaxRecordBytes) return false;
      R.Text.assign(d, size);
      R.Terminated = true;
      FLine += lines;
      in.Advance(size);
      return true;
    }
    // More bytes, unless the input has ended or the buffer is full: the walk
    // takes such a record.
    from = pending;
    if (n >= MaxRecordBytes || !in.Fill() || in.Avail() == n) return false;
  }
}

// A SMILES record: the next line that is not blank.
bool TRecordSource::NextLine(TRecord& R) {
  R.Format = rfSMILES;
  for (;;) {
    R.Text.clear();
    R.Oversized = false;
    R.Offset = FIn->Offset();
    if (FEnd >= 0 && R.Offset >= FEnd) break;
    R.Line = FLine;
    bool sep = false;
    if (!TakeLine(*FIn, &R.Text, R.Oversized, sep)) break;
    ++FLine;
    if (!R.Oversized && IsBlankText(R.Text)) continue;
    R.Terminated = !R.Text.empty() && (R.Text.back() == '\n' || R.Text.back() == '\r');
    R.Number = ++FNumber;
    return true;
  }
  FDone = true;
  return false;
}

bool TRecordSource::Next(TRecord& R) {
  R.Text.clear();
  R.Oversized = false;
  if (FDone) return false;
  if (FFormat == rfSMILES) return NextLine(R);
  R.Format = rfSDF;
  R.Offset = FIn->Offset();
  if (FEnd >= 0 && R.Offset >= FEnd) {
    FDone = true;
    return false;
  }
  R.Line = FLine;
  if (TakeWholeRecord(R)) {
    R.Number = ++FNumber;
    return true;
  }
  bool sep = false, any = false;
  while (TakeLine(*FIn, &R.Text, R.Oversized, sep)) {
    any = true;
    ++FLine;
    if (sep) break;
  }
  R.Terminated = sep;
  if (!sep) {
    FDone = true;
    // A tail of blank lines after the last record is no record.
    if (!any || (!R.Oversized && IsBlankText(R.Text))) return false;
  }
  R.Number = ++FNumber;
  return true;
}

// ---------------------------------------------------------------------------
// Parsing

namespace {

TProblem ProblemOf(TSDFailure Failure) {
  switch (Failure) {
    case sfNone:
      return prNone;
    case sfEmpty:
      return prEmpty;
    case sfTruncatedHeader:
    case sfTruncatedBlock:
      return prTruncated;
    case sfTooManyAtoms:
      return prTooManyAtoms;
    case sfTooManyBonds:
      return prTooManyBonds;
    case sfNotANumber:
      return prNotANumber;
    case sfNoAtoms:
    case sfBondType:
    case sfBondAtom:
      return prMalformed;
  }
  return prMalformed;
}

TProblem ProblemOf(TSMILESFailure Failure) {
  switch (Failure) {
    case smNone:
      return prNone;
    case smEmpty:
      return prEmpty;
    case smTooManyAtoms:
      return prTooManyAtoms;
    case smTooManyBonds:
      return prTooManyBonds;
    default:
      return prMalformed;
  }
}

bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

// A SMILES line: the SMILES, blanks, the name up to the line end.
TParseResult ParseSMILESRecord(const TRecord& R, TCTab& Tab, TProps& Props) {
  TParseResult res;
  res.Line = R.Line;
  for (TPropRec& p : Props) p = TPropRec();
  std::string_view smiles, name;
  SplitSMILESLine(R.Text, smiles, name);
  const auto b = static_cast<std::size_t>(smiles.data() - R.Text.data());
  TSMILESReport report;
  const bool ok = Tab.ReadFromSMILES(smiles, report);
  res.StereoBonds = report.StereoMarks;
  if (ok) {
    Tab.SetStrucName(std::string(name));
    res.Ok = true;
    return res;
  }
  res.Problem = ProblemOf(report.Failure);
  res.Skipped = res.Problem == prTooManyAtoms || res.Problem == prTooManyBonds;
  if (report.Position > 0) report.Position += static_cast<std::int32_t>(b);
  res.Reason = SMILESFailureText(report);
  if (res.Reason.empty()) res.Reason = "malformed SMILES";
  return res;
}

}  // namespace

void SplitSMILESLine(std::string_view Line, std::string_view& SMILES, std::string_view& Name) {
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) Line.remove_suffix(1);
  std::size_t b = 0;
  while (b < Line.size() && IsLineBlank(Line[b])) ++b;
  std::size_t e = b;
  while (e < Line.size() && !IsLineBlank(Line[e])) ++e;
  std::size_t n = e;
  while (n < Line.size() && IsLineBlank(Line[n])) ++n;
  SMILES = Line.substr(b, e - b);
  Name = Line.substr(n);
  while (!Name.empty() && IsLineBlank(Name.back())) Name.remove_suffix(1);
}

bool NeedsLayout(const TRecord& R, const TCTab& Tab) {
  if (R.Format == rfSMILES) return true;
  const int n = Tab.NAtoms();
  if (n < 2) return false;
  for (int i = 2; i <= n; ++i)
    for (int d = 1; d <= 2; ++d)
      if (Tab.GetCoords(i, d) != Tab.GetCoords(1, d)) return false;
  return true;
}

std::string_view RecordName(const TRecord& R) {
  if (R.Format != rfSMILES) return SDRecordName(R.Text);
  std::string_view smiles, name;
  SplitSMILESLine(R.Text, smiles, name);
  return name;
}

TParseResult ParseRecord(const TRecord& R, TCTab& Tab, TProps& Props) {
  TParseResult res;
  res.Line = R.Line;
  if (R.Oversized) {
    res.Problem = prOversized;
    res.Reason = "record longer than " + std::to_string(MaxRecordBytes >> 20) + " MiB";
    return res;
  }
  if (R.Format == rfSMILES) return ParseSMILESRecord(R, Tab, Props);
  TTextFile f;
  f.OpenView(R.Text);
  TSDReadReport report;
  bool ok = false;
  try {
    ok = Tab.ReadFromMDLSDFile(f, Props, report);
  } catch (const EInOutError&) {
    // The report names the word and its line; it is filled before the throw.
    ok = false;
    if (report.Failure == sfNone) report.Failure = sfNotANumber;
  }
  res.DataOffset = report.DataOffset;
  res.StereoBonds = report.StereoBonds;
  if (ok) {
    res.Ok = true;
    return res;
  }
  res.Problem = ProblemOf(report.Failure);
  res.Skipped = report.TableCannotHold();
  res.Reason = SDReadFailureText(report);
  if (res.Reason.empty()) {
    res.Problem = prMalformed;
    res.Reason = "malformed record";
  }
  if (report.Line > 0) res.Line = R.Line + report.Line - 1;
  return res;
}

}  // namespace ixo::records
