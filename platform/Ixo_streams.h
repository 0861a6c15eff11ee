// Byte streams (TStream and its memory, file and string kinds) and the line
// reader the structure readers take their lines from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Ixo_classes.h"

namespace ixo {

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  std::string ClassName() const override { return "TStream"; }
  // Reads up to Count bytes; returns how many were read (0 at the end).
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  // Writes Count bytes; returns how many were written.
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
  // Moves the position and returns the new one. Positions before 0 are
  // clamped to 0; a position past the end is allowed (reads then give 0).
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
  virtual std::int64_t Size();

  // Read or write exactly Count bytes, or throw EInOutError.
  void ReadBuffer(void* Buffer, std::int32_t Count);
  void WriteBuffer(const void* Buffer, std::int32_t Count);
  // Writes the bytes of a string.
  void WriteString(const std::string& s);
};

class TMemoryStream : public TStream {
 public:
  std::string ClassName() const override { return "TMemoryStream"; }
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }

  void SetSize(std::int64_t NewSize);
  void Clear();
  const std::uint8_t* Memory() const { return FData.data(); }
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

 protected:
  std::vector<std::uint8_t> FData;
  std::int64_t FPosition = 0;
};

// A memory stream over a string's bytes.
class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(const std::string& AString = std::string());
  std::string ClassName() const override { return "TStringStream"; }
  std::string DataString() const;
};

// File open modes of TFileStream.
enum TFileMode : std::uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

class TFileStream : public TStream {
 public:
  // Throws EInOutError when the file cannot be opened or created.
  TFileStream(const std::string& FileName, std::uint16_t Mode);
  ~TFileStream() override;
  std::string ClassName() const override { return "TFileStream"; }
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  const std::string& FileName() const { return FFileName; }

 private:
  std::FILE* FFile = nullptr;
  std::string FFileName;
};

// Reads the next line of a stream and returns it without its line end (LF,
// CRLF or CR). EndFlag becomes true when the call returned the last line of
// the stream, that is when nothing follows the line and its terminator; at
// the end of the stream the result is empty and EndFlag true. Mode names a
// line-reading mode; 0, plain lines, is the only one, and callers pass 0.
std::string ReadLnStream(TStream& InStream, bool& EndFlag, std::int32_t Mode);
// The same into a caller's string, reusing its storage.
void ReadLnStream(TStream& InStream, bool& EndFlag, std::int32_t Mode, std::string& Line);

}  // namespace ixo
