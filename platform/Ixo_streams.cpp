/*
 * Byte streams built on three virtual calls, Read, Write and Seek: TStream derives size, exact
 * reads and writes and string writing from them alone. TMemoryStream holds its bytes in a vector
 * with its own position, TStringStream fills that vector from a string, and TFileStream wraps a
 * binary C file. ReadLnStream reads lines in blocks and seeks back over what it read past each
 * line end, so it needs a stream that seeks backwards.
 */
#include "Ixo_streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ixo {

// Seeks to the end to learn the size, then back to the saved position, so the call leaves the
// position unchanged.
std::int64_t TStream::Size() {
  const std::int64_t pos = Seek(0, soCurrent);
  const std::int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

// Counts of zero or below do nothing; a short read, e.g. 10 of 16 bytes, throws after those bytes
// have been consumed.
void TStream::ReadBuffer(void* Buffer, std::int32_t Count) {
  if (Count > 0 && Read(Buffer, Count) != Count) throw EInOutError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int32_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EInOutError("Stream write error");
}

void TStream::WriteString(const std::string& s) {
  const char* p = s.data();
  std::size_t left = s.size();
  while (left > 0) {
    // Pieces of at most 2^30 bytes fit the 32-bit count; a 3 GiB string takes three writes.
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(left, 1u << 30));
    WriteBuffer(p, n);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// ---- TMemoryStream ----

std::int32_t TMemoryStream::Read(void* Buffer, std::int32_t Count) {
  const std::int64_t size = Size();
  // Reads at or past the end give 0; otherwise the count is cut to what is left, e.g. 100 asked at
  // 95 of 120 gives 25.
  if (Count <= 0 || FPosition >= size) return 0;
  const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(Count, size - FPosition));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int32_t TMemoryStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  // A position sought far beyond any memory takes nothing.
  if (FPosition > std::numeric_limits<std::int64_t>::max() - Count) return 0;
  const std::int64_t end = FPosition + Count;
  // Writing past the end grows the buffer; a gap left by seeking past the end is filled with
  // zeros.
  if (end > Size()) FData.resize(static_cast<std::size_t>(end));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = end;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : Size();
  // base is never negative, so only a large positive offset can overflow:
  // it stops at the largest position.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  FPosition = Offset > kMax - base ? kMax : std::max<std::int64_t>(0, base + Offset);
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
  // The position moves back to a shorter end, so a later Write appends there instead of leaving a
  // zero-filled gap.
  FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  const std::int64_t size = f.Size();
  FData.resize(static_cast<std::size_t>(size));
  std::int64_t got = 0;
  while (got < size) {
    // The size is taken once; ReadBuffer throws when the file yields fewer bytes, and chunks stay
    // within 2^30.
    const auto chunk = static_cast<std::int32_t>(std::min<std::int64_t>(size - got, 1 << 30));
    f.ReadBuffer(FData.data() + got, chunk);
    got += chunk;
  }
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream f(FileName, fmCreate);
  f.WriteString(std::string(FData.begin(), FData.end()));
}

TStringStream::TStringStream(const std::string& AString) {
  FData.assign(AString.begin(), AString.end());
}

std::string TStringStream::DataString() const { return std::string(FData.begin(), FData.end()); }

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& FileName, std::uint16_t Mode) : FFileName(FileName) {
  const char* how = "rb";
  // fmCreate is tested first because its low two bits are 0 and would otherwise read as
  // fmOpenRead; for other modes only the low two bits count.
  if (Mode == fmCreate)
    how = "w+b";
  else if ((Mode & 3) == fmOpenWrite || (Mode & 3) == fmOpenReadWrite)
    how = "r+b";
  FFile = std::fopen(FileName.c_str(), how);
  if (FFile == nullptr) throw EInOutError("Cannot open file \"" + FileName + "\"");
}

TFileStream::~TFileStream() {
  if (FFile != nullptr) std::fclose(FFile);
}

std::int32_t TFileStream::Read(void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int32_t>(std::fread(Buffer, 1, static_cast<std::size_t>(Count), FFile));
}

std::int32_t TFileStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int32_t>(std::fwrite(Buffer, 1, static_cast<std::size_t>(Count), FFile));
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  // A target before the start fails in fseek, from every origin: clamp to 0.
  if (std::fseek(FFile, static_cast<long>(Offset), whence) != 0 && Offset < 0)
    std::fseek(FFile, 0, SEEK_SET);
  return static_cast<std::int64_t>(std::ftell(FFile));
}

// ---- ReadLnStream ----

void ReadLnStream(TStream& InStream, bool& EndFlag, std::int32_t /*Mode*/, std::string& Line) {
  Line.clear();
  char buf[512];
  for (;;) {
    const std::int32_t got = InStream.Read(buf, sizeof buf);
    // At the end the text gathered so far is returned, so a last line without a terminator still
    // comes back, with EndFlag true.
    if (got <= 0) {
      EndFlag = true;
      return;
    }
    for (std::int32_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c != '\n' && c != '\r') continue;
      Line.append(buf, static_cast<std::size_t>(i));
      std::int32_t used = i + 1;
      if (c == '\r') {
        // A CR may be the first half of CRLF, possibly split across reads.
        if (used < got) {
          if (buf[used] == '\n') ++used;
        } else {
          char next;
          // The CR ended this block, so one more byte is read to look for its LF; any other byte
          // is put back.
          if (InStream.Read(&next, 1) == 1 && next != '\n') InStream.Seek(-1, soCurrent);
        }
      }
      // Steps back over bytes read past the terminator: for "ab\r\ncd" 6 are read and 4 used, so
      // it seeks -2 to 'c'.
      if (used < got) InStream.Seek(used - got, soCurrent);
      // The end flag tells whether anything follows this line.
      char probe;
      // Here the probe finds 'c' and puts it back, so EndFlag is false.
      if (InStream.Read(&probe, 1) == 1) {
        InStream.Seek(-1, soCurrent);
        EndFlag = false;
      } else {
        EndFlag = true;
      }
      return;
    }
    Line.append(buf, static_cast<std::size_t>(got));
  }
}

std::string ReadLnStream(TStream& InStream, bool& EndFlag, std::int32_t Mode) {
  std::string line;
  ReadLnStream(InStream, EndFlag, Mode, line);
  return line;
}

}  // namespace ixo
