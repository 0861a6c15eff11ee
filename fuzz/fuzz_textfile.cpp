// Text-file and stream line reading, free-format numbers and marks on
// arbitrary bytes. Checks that the buffered text file and the stream line
// reader split the same bytes into the same lines, and that a failed number
// read is always the platform's EInOutError.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Ixo_streams.h"
#include "Ixo_textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> fileLines;
  {
    ixo::TTextFile f;
    f.OpenText(text);
    std::string_view v;
    while (f.ReadLine(v)) fileLines.emplace_back(v);
  }
  if (!text.empty()) {
    ixo::TStringStream s(text);
    bool end = false;
    std::size_t i = 0;
    while (!end) {
      const std::string line = ixo::ReadLnStream(s, end, 0);
      if (i >= fileLines.size() || fileLines[i] != line) std::abort();
      ++i;
    }
    if (i != fileLines.size()) std::abort();
  }

  // Mixed field reads driven by the text itself.
  ixo::TTextFile f;
  f.OpenText(text);
  int guard = 0;
  while (!f.Eof() && ++guard < 10000) {
    const ixo::TTextMark m = f.Mark();
    try {
      switch (static_cast<unsigned char>(f.ReadChar()) % 5) {
        case 0:
          f.ReadInteger();
          break;
        case 1:
          f.ReadReal();
          break;
        case 2:
          f.ReadStr(3);
          break;
        case 3:
          f.Restore(m);
          f.SkipLine();
          break;
        default:
          f.Eoln();
      }
    } catch (const ixo::EInOutError&) {
      // Bad numbers are reported, never anything else.
    }
  }
  return 0;
}
