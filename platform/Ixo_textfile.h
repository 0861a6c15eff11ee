// Text files read line by line and field by field, and written line by line.
//
// A TTextFile reads a file on disk or an in-memory text, or writes to a file
// or to memory. Reading is buffered in large blocks; a line can be taken as a
// view into the buffer without copying. Line ends LF, CRLF and CR are all
// recognised. Free-format number reads skip blanks, tabs and line ends and
// throw EInOutError, naming the line and the text found, when the next word
// is not a number.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_system.h"

namespace ixo {

// A position in a text file to come back to (see TTextFile::Mark).
struct TTextMark {
  std::int64_t Offset = 0;
  std::int64_t Line = 1;
};

class TTextFile {
 public:
  TTextFile() = default;
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // Opening. Each closes what was open before; the file variants throw
  // EInOutError when the file cannot be opened.
  void OpenRead(const std::string& FileName);  // read an existing file
  void OpenText(std::string Text);             // read an in-memory text
  // Reads Text where it lies, without a copy: the caller keeps the bytes
  // alive and unchanged until the file is closed or opened again.
  void OpenView(std::string_view Text);
  void OpenWrite(const std::string& FileName);   // create or truncate, then write
  void OpenAppend(const std::string& FileName);  // write at the end
  void OpenWriteText();                          // write into memory (see Text())
  // Flushes what was written and closes; safe to call twice.
  void Close();

  bool IsOpen() const { return FMode != Mode::Closed; }
  const std::string& FileName() const { return FFileName; }
  // What OpenWriteText collected so far.
  const std::string& Text() const { return FOut; }

  // ---- Reading ----

  // No characters left.
  bool Eof();
  // At a line end or at the end of the file.
  bool Eoln();
  // 1-based number of the line the next character belongs to.
  std::int64_t LineNumber() const { return FLine; }
  // Byte offset of the next character from the start of what is read: the
  // in-memory text, or the file on disk.
  std::int64_t Position() const { return FBufOffset + static_cast<std::int64_t>(FPos); }

  // The rest of the current line without its line end, which is consumed.
  // The view stays valid until the next read call. False at end of file.
  bool ReadLine(std::string_view& Line);
  // ReadLn(s): the same into a string; empty at end of file.
  void ReadLn(std::string& Line);
  std::string ReadLn();
  // ReadLn without a target: skips the rest of the current line.
  void SkipLine();

  // Free-format reads. Blanks, tabs and line ends before the number are
  // skipped; the number ends at the next blank, tab or line end, which is not
  // consumed. At end of file they give 0 without an error.
  std::int32_t ReadInteger();
  double ReadReal();
  // One character, line-end characters included. At end of file gives
  // #26 (Ctrl-Z), the end-of-file mark of text files, so that a loop reading
  // characters until that mark also ends at the real end.
  char ReadChar();
  // Up to MaxLen characters of the current line; the line end is not consumed.
  std::string ReadStr(int MaxLen);

  // Throws the EInOutError a free-format read gives for Word found in line
  // LineNr (a real number expected, or an integer): for readers that take a
  // line whole and parse its fields in place.
  [[noreturn]] void RaiseNumberError(std::string_view Word, std::int64_t LineNr,
                                     bool Integer = false) const;

  // Remember the reading position, and return to it later. The file keeps
  // every byte from its latest mark on in its buffer until that mark is
  // restored or a newer one is taken, so a look-ahead returns to it on any
  // source, a pipe included, without seeking. An older mark whose bytes have
  // left the buffer is reached by seeking, which only a file on disk allows;
  // elsewhere Restore throws EInOutError.
  TTextMark Mark();
  void Restore(const TTextMark& M);

  // ---- Writing ----
  void Write(std::string_view s);
  void Write(char c);
  void WriteLn(std::string_view s = {});

 private:
  enum class Mode { Closed, ReadFile, ReadText, WriteFile, WriteText };

  // Makes at least `need` bytes available from FPos, or as many as remain.
  // Returns the number available. May move the buffer contents.
  std::size_t Ensure(std::size_t need);
  int Peek();  // next byte or -1
  void SkipWhite();
  std::string_view NextWord();
  void FlushOut();
  void ThrowIfNotReading() const;
  void ThrowIfNotWriting() const;
  void StartText(std::string_view Text);  // reading of an in-memory text

  Mode FMode = Mode::Closed;
  std::string FFileName;
  std::FILE* FFile = nullptr;
  std::vector<char> FBuf;       // file input buffer
  std::string FTextIn;          // in-memory input
  const char* FData = nullptr;  // start of the buffered bytes
  std::size_t FPos = 0, FEnd = 0;
  std::int64_t FBufOffset = 0;  // file offset of FData[0]
  std::int64_t FKeep = -1;      // file offset of the latest mark, -1 for none
  bool FSourceDone = false;     // nothing more to fetch beyond FEnd
  std::int64_t FLine = 1;
  std::string FOut;  // output buffer
};

}  // namespace ixo
