/*
 * Appends one line and a '\n' to a file, creating it when needed, and throws EInOutError on any
 * open, write or close failure.
 */
#include "Ixo_filesys.h"

#include <cstdio>

#include "Ixo_system.h"

namespace ixo {

void AppendToTextFile(const std::string& FileName, const std::string& Line) {
  std::FILE* f = std::fopen(FileName.c_str(), "ab");
  if (f == nullptr) throw EInOutError("Cannot open \"" + FileName + "\" for appending");
  const bool ok =
      std::fwrite(Line.data(), 1, Line.size(), f) == Line.size() && std::fputc('\n', f) != EOF;
  // fclose runs before the write result is checked, so the file is closed even when the write
  // failed.
  if (std::fclose(f) != 0 || !ok) throw EInOutError("Cannot write to \"" + FileName + "\"");
}

}  // namespace ixo
