/*
 * Implements TTextFile: each Open method resets the shared read state (FData, FPos, FEnd,
 * FBufOffset, FKeep, FSourceDone, FLine), and every read goes through Peek, or FindLineEnd over
 * the bytes at FPos, with Ensure refilling FBuf from FFile on demand. Ensure keeps every byte from
 * the latest mark on, so Restore can return to it without seeking. Word reads feed NextWord's view
 * to ParseInt32 or ParseReal. Writes append to FOut, which is handed to the file every 64 KiB and
 * on Close, or kept in memory for Text().
 */
#include "Ixo_textfile.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ixo {

namespace {
// Read block size: the first buffer size, and Ensure grows FBuf whenever less than half of it is
// free.
constexpr std::size_t kBlock = 1 << 16;
// Output size at which Write hands FOut to the file; in WriteText mode FlushOut returns at once,
// so FOut keeps everything.
constexpr std::size_t kFlushAt = 1 << 16;

inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first CR or LF in [p, end), or end.
inline const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  // Both characters at once, 64 bytes a step: most lines of a structure file
  // end within the first step or two, so the loop's exit is well predicted.
  const __m128i lfs = _mm_set1_epi8('\n'), crs = _mm_set1_epi8('\r');
  // Bit i of the 16-bit mask is set when q[i] is CR or LF; each caller's loop condition leaves at
  // least 16 bytes readable at q.
  const auto ends = [&](const char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return static_cast<std::uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lfs), _mm_cmpeq_epi8(v, crs)))));
  };
  for (; end - p >= 64; p += 64) {
    // The four masks form one 64-bit mask whose lowest set bit is the first line end of the step,
    // e.g. a CR at p+20 is bit 4 of the second mask shifted up by 16, so bit 20.
    const std::uint64_t m = ends(p) | ends(p + 16) << 16 | ends(p + 32) << 32 | ends(p + 48) << 48;
    if (m != 0) return p + __builtin_ctzll(m);
  }
  // Shorter tails are scanned in 16-byte steps and then byte by byte, so no load reads past end.
  for (; end - p >= 16; p += 16)
    if (const std::uint64_t m = ends(p)) return p + __builtin_ctzll(m);
  for (; p != end; ++p)
    if (*p == '\n' || *p == '\r') return p;
  return end;
#else
  // Each window is searched for an LF with memchr, and for a CR only before
  // that LF; the window keeps files with CR line ends (and no LF at all) from
  // being searched to their end for every line.
  constexpr std::size_t kWindow = 256;
  while (p != end) {
    const std::size_t n = std::min(kWindow, static_cast<std::size_t>(end - p));
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    const char* stop = lf != nullptr ? lf : p + n;
    // The CR search stops at the LF, so the earlier of the two is returned: in "ab\r\n" the CR at
    // offset 2 is found, not the LF at 3.
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
    if (cr != nullptr) return cr;
    if (lf != nullptr) return lf;
    p += n;
  }
  return end;
#endif
}

}  // namespace

TTextFile::~TTextFile() {
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; a caller that cares calls Close() itself.
  }
}

void TTextFile::OpenRead(const std::string& FileName) {
  Close();
  FFile = std::fopen(FileName.c_str(), "rb");
  if (FFile == nullptr) throw EInOutError("Cannot open file \"" + FileName + "\" for reading");
  // Ensure reads large blocks straight into FBuf, so a stdio buffer would only add a second copy.
  std::setvbuf(FFile, nullptr, _IONBF, 0);  // we buffer ourselves
  FFileName = FileName;
  FMode = Mode::ReadFile;
  FBuf.assign(kBlock, '\0');
  FData = FBuf.data();
  FPos = FEnd = 0;
  FBufOffset = 0;
  FKeep = -1;
  FSourceDone = false;
  FLine = 1;
}

// The text is moved into FTextIn so that FData points into storage the object owns until Close.
void TTextFile::OpenText(std::string Text) {
  Close();
  FTextIn = std::move(Text);
  StartText(FTextIn);
}

void TTextFile::OpenView(std::string_view Text) {
  Close();
  StartText(Text);
}

// The whole text is in view at once, so FSourceDone stops Ensure from reading, and a FBufOffset of
// 0 makes Position an offset into the text.
void TTextFile::StartText(std::string_view Text) {
  FMode = Mode::ReadText;
  FData = Text.data();
  FPos = 0;
  FEnd = Text.size();
  FBufOffset = 0;
  FKeep = -1;
  FSourceDone = true;
  FLine = 1;
}

void TTextFile::OpenWrite(const std::string& FileName) {
  Close();
  FFile = std::fopen(FileName.c_str(), "wb");
  if (FFile == nullptr) throw EInOutError("Cannot create file \"" + FileName + "\"");
  FFileName = FileName;
  FMode = Mode::WriteFile;
}

void TTextFile::OpenAppend(const std::string& FileName) {
  Close();
  FFile = std::fopen(FileName.c_str(), "ab");
  if (FFile == nullptr) throw EInOutError("Cannot open file \"" + FileName + "\" for appending");
  FFileName = FileName;
  FMode = Mode::WriteFile;
}

void TTextFile::OpenWriteText() {
  Close();
  FOut.clear();
  FMode = Mode::WriteText;
}

// The mode is set to Closed first and the error is thrown only after all state is reset, so a
// failed Close leaves the object closed and a second call does nothing.
void TTextFile::Close() {
  const Mode was = FMode;
  FMode = Mode::Closed;
  bool ok = true;
  if (FFile != nullptr) {
    // Pending output goes out before fclose; ok keeps the failure of either step.
    if (was == Mode::WriteFile && !FOut.empty())
      ok = std::fwrite(FOut.data(), 1, FOut.size(), FFile) == FOut.size();
    ok = std::fclose(FFile) == 0 && ok;
    FFile = nullptr;
  }
  // FOut of a memory output is kept, so Text() still returns it after Close.
  if (was != Mode::WriteText) FOut.clear();
  FBuf.clear();
  FBuf.shrink_to_fit();
  FTextIn.clear();
  FData = nullptr;
  FPos = FEnd = 0;
  if (!ok) throw EInOutError("Cannot write to file \"" + FFileName + "\"");
}

void TTextFile::ThrowIfNotReading() const {
  if (FMode != Mode::ReadFile && FMode != Mode::ReadText)
    throw EInOutError("Text file not open for input");
}

void TTextFile::ThrowIfNotWriting() const {
  if (FMode != Mode::WriteFile && FMode != Mode::WriteText)
    throw EInOutError("Text file not open for output");
}

std::size_t TTextFile::Ensure(std::size_t need) {
  std::size_t avail = FEnd - FPos;
  if (avail >= need || FSourceDone) return avail;
  ThrowIfNotReading();
  // Move the unread bytes, and those a mark may return to, to the front and
  // fill the rest; grow the buffer when a single line or word, or the span
  // of a look-ahead, does not fit.
  std::size_t keep = FPos;
  // A mark inside the buffer and before FPos lowers the cut: with FBufOffset 1000, FPos 500 and
  // FKeep 1200, keep is 200 and the bytes from offset 1200 on stay.
  if (FKeep >= FBufOffset && FKeep - FBufOffset < static_cast<std::int64_t>(keep))
    keep = static_cast<std::size_t>(FKeep - FBufOffset);
  if (keep > 0) {
    std::memmove(FBuf.data(), FBuf.data() + keep, FEnd - keep);
    FBufOffset += static_cast<std::int64_t>(keep);
    FPos -= keep;
    FEnd -= keep;
  }
  while (FEnd - FPos < need && !FSourceDone) {
    // Grows to double size, or to FEnd plus a block, whichever is larger, so a long line or
    // look-ahead always fits.
    if (FBuf.size() - FEnd < kBlock / 2) FBuf.resize(std::max(FBuf.size() * 2, FEnd + kBlock));
    const std::size_t got = std::fread(FBuf.data() + FEnd, 1, FBuf.size() - FEnd, FFile);
    if (got == 0) {
      if (std::ferror(FFile)) throw EInOutError("Read error in file \"" + FFileName + "\"");
      FSourceDone = true;
    }
    FEnd += got;
  }
  // The resize may move the storage; any view handed out earlier is no longer valid.
  FData = FBuf.data();
  return FEnd - FPos;
}

int TTextFile::Peek() {
  if (FPos == FEnd && Ensure(1) == 0) return -1;
  return static_cast<unsigned char>(FData[FPos]);
}

bool TTextFile::Eof() {
  ThrowIfNotReading();
  return Peek() < 0;
}

bool TTextFile::Eoln() {
  ThrowIfNotReading();
  const int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

bool TTextFile::ReadLine(std::string_view& Line) {
  // The common case first: the line and its end lie in the buffer. (Only an
  // open input has buffered bytes.)
  if (FPos < FEnd) {
    const char* start = FData + FPos;
    const char* end = FData + FEnd;
    const char* p = FindLineEnd(start, end);
    // A CR as the last buffered byte may be the first half of a CRLF split across refills, so only
    // that case falls to the slow path.
    if (p != end && (*p == '\n' || p + 1 != end)) {
      const auto len = static_cast<std::size_t>(p - start);
      Line = std::string_view(start, len);
      // CRLF consumes two bytes, LF or a lone CR one; p[1] is readable here because a CR passed
      // the test above only when it was not the last byte.
      FPos += len + (*p == '\r' && p[1] == '\n' ? 2 : 1);
      ++FLine;
      return true;
    }
  }
  ThrowIfNotReading();
  if (Peek() < 0) {
    Line = {};
    return false;
  }
  // scanned counts from FPos, so it stays correct after Ensure moves the buffer contents to the
  // front.
  std::size_t scanned = 0;  // bytes of the line already known to hold no line end
  for (;;) {
    const char* start = FData + FPos;
    const std::size_t avail = FEnd - FPos;
    const char* end = start + avail;
    const char* p = FindLineEnd(start + scanned, end);
    if (p != end) {
      const std::size_t len = static_cast<std::size_t>(p - start);
      std::size_t skip = 1;
      if (*p == '\r') {
        if (p + 1 == end && !FSourceDone) {
          // The LF of a CRLF may lie beyond the buffer: fetch it, then retry.
          Ensure(len + 2);
          scanned = len;
          continue;
        }
        if (p + 1 != end && p[1] == '\n') skip = 2;
      }
      Line = std::string_view(FData + FPos, len);
      FPos += len + skip;
      ++FLine;
      return true;
    }
    // A last line with no line end is returned whole; FLine is not advanced for it.
    if (FSourceDone) {
      Line = std::string_view(start, avail);
      FPos = FEnd;
      return true;
    }
    scanned = avail;
    // Asks for a full block beyond the partial line, so a long line costs few refills.
    Ensure(avail + kBlock);
  }
}

void TTextFile::ReadLn(std::string& Line) {
  std::string_view v;
  if (ReadLine(v))
    Line.assign(v.data(), v.size());
  else
    Line.clear();
}

std::string TTextFile::ReadLn() {
  std::string s;
  ReadLn(s);
  return s;
}

void TTextFile::SkipLine() {
  std::string_view v;
  ReadLine(v);
}

void TTextFile::SkipWhite() {
  for (;;) {
    const int c = Peek();
    if (c < 0 || !IsWhite(static_cast<char>(c))) return;
    ++FPos;
    if (c == '\n') {
      ++FLine;
    } else if (c == '\r') {
      // A CR followed by LF counts as one line end, a lone CR as one too.
      if (Peek() == '\n') ++FPos;
      ++FLine;
    }
  }
}

std::string_view TTextFile::NextWord() {
  SkipWhite();
  std::size_t len = 0;
  for (;;) {
    const std::size_t avail = FEnd - FPos;
    while (len < avail && !IsWhite(FData[FPos + len])) ++len;
    // The word is complete once whitespace follows it in the buffer, or no more bytes can arrive.
    if (len < avail || FSourceDone) break;
    Ensure(len + 64);
    // Ensure brought no new bytes, so the word ends at the end of the input.
    if (FEnd - FPos == len) break;  // nothing more came
  }
  std::string_view w(FData + FPos, len);
  FPos += len;
  return w;
}

void TTextFile::RaiseNumberError(std::string_view Word, std::int64_t LineNr, bool Integer) const {
  // Long words are cut to 40 characters plus "...", e.g. a 50-character word shows its first 40.
  std::string shown(Word.substr(0, 40));
  if (Word.size() > 40) shown += "...";
  std::string msg = std::string("Invalid ") + (Integer ? "integer" : "number") + " in line " +
                    std::to_string(LineNr);
  if (!FFileName.empty()) msg += " of \"" + FFileName + "\"";
  msg += ": \"" + shown + "\"";
  throw EInOutError(msg);
}

std::int32_t TTextFile::ReadInteger() {
  ThrowIfNotReading();
  const std::string_view w = NextWord();
  // An empty word means only whitespace was left, so end of file gives 0 as documented.
  if (w.empty()) return 0;
  std::int32_t v = 0;
  if (!ParseInt32(w, v)) RaiseNumberError(w, FLine, true);
  return v;
}

double TTextFile::ReadReal() {
  ThrowIfNotReading();
  const std::string_view w = NextWord();
  if (w.empty()) return 0.0;
  double v = 0.0;
  if (!ParseReal(w, v)) RaiseNumberError(w, FLine);
  return v;
}

char TTextFile::ReadChar() {
  ThrowIfNotReading();
  const int c = Peek();
  if (c < 0) return '\x1A';
  ++FPos;
  // A CR is counted only when no LF follows; the LF of a CRLF is counted on its own read, so the
  // pair advances FLine once.
  if (c == '\n' || (c == '\r' && Peek() != '\n')) ++FLine;
  return static_cast<char>(c);
}

std::string TTextFile::ReadStr(int MaxLen) {
  ThrowIfNotReading();
  std::string s;
  // MaxLen of zero or less gives an empty string; FLine never changes, since the line end is not
  // consumed.
  while (static_cast<int>(s.size()) < MaxLen) {
    const int c = Peek();
    if (c < 0 || c == '\r' || c == '\n') break;
    s.push_back(static_cast<char>(c));
    ++FPos;
  }
  return s;
}

TTextMark TTextFile::Mark() {
  // Setting FKeep makes Ensure keep the bytes from here on in its buffer.
  FKeep = FBufOffset + static_cast<std::int64_t>(FPos);
  return TTextMark{FKeep, FLine};
}

void TTextFile::Restore(const TTextMark& M) {
  ThrowIfNotReading();
  const std::int64_t rel = M.Offset - FBufOffset;
  // A mark still in the buffer only moves FPos; otherwise only a file on disk can seek back, and
  // the buffer is emptied so the next Ensure reads from M.Offset.
  if (rel >= 0 && rel <= static_cast<std::int64_t>(FEnd)) {
    FPos = static_cast<std::size_t>(rel);
  } else {
    if (FMode != Mode::ReadFile || std::fseek(FFile, static_cast<long>(M.Offset), SEEK_SET) != 0)
      throw EInOutError("Cannot return to an earlier position of the text file");
    FBufOffset = M.Offset;
    FPos = FEnd = 0;
    FSourceDone = false;
  }
  FLine = M.Line;
  // Clearing FKeep lets the next refill drop the bytes before FPos.
  FKeep = -1;
}

void TTextFile::FlushOut() {
  if (FMode != Mode::WriteFile || FOut.empty()) return;
  if (std::fwrite(FOut.data(), 1, FOut.size(), FFile) != FOut.size())
    throw EInOutError("Cannot write to file \"" + FFileName + "\"");
  FOut.clear();
}

void TTextFile::Write(std::string_view s) {
  ThrowIfNotWriting();
  FOut.append(s.data(), s.size());
  if (FOut.size() >= kFlushAt) FlushOut();
}

void TTextFile::Write(char c) { Write(std::string_view(&c, 1)); }

void TTextFile::WriteLn(std::string_view s) {
  Write(s);
  // Every line end written is a single LF, whatever the line ends of any file read.
  Write('\n');
}

}  // namespace ixo
