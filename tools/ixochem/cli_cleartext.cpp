// The clear-text CONTAB table of the convert command, read with a reason
// for every fault.
#include "cli_cleartext.h"

#include <algorithm>

#include "Ixo_cdata.h"
#include "Ixo_textfile.h"

namespace ixo::cli {

namespace {

inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The word a free-format read has just taken (and refused): the non-blank
// run that ends at Offset.
std::string WordBefore(std::string_view Text, std::int64_t Offset) {
  std::size_t end =
      std::min(Text.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, Offset)));
  std::size_t begin = end;
  while (begin > 0 && !IsWhite(Text[begin - 1])) --begin;
  std::string w(Text.substr(begin, std::min<std::size_t>(end - begin, 40)));
  for (char& c : w)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
  return w;
}

// Walks a clear-text table field by field as the library's reader takes
// it. Where names the part being read for the messages.
class TWalk {
 public:
  TWalk(std::string_view Text) : FText(Text) { FFile.OpenView(Text); }

  TClearTextRead Run() {
    try {
      return Walk();
    } catch (const EInOutError&) {
      // A word where a number belongs: the file stands right after it.
      const std::int64_t line = FFile.LineNumber();
      const std::string word = WordBefore(FText, FFile.Mark().Offset);
      return Fault(line, FWhere + ": a number expected, found \"" + word + "\"");
    }
  }
  std::int64_t CountsLine() const { return FCountsLine; }

 private:
  static TClearTextRead Fault(std::int64_t Line, std::string Reason) {
    return {false, Line, std::move(Reason)};
  }

  // Blanks and line ends up to the next word; false at the end of the file.
  bool WordFollows() {
    for (;;) {
      if (FFile.Eof()) return false;
      const TTextMark m = FFile.Mark();
      if (!IsWhite(FFile.ReadChar())) {
        FFile.Restore(m);
        return true;
      }
    }
  }
  bool Int(std::int32_t& v) {
    if (!WordFollows()) return false;
    v = FFile.ReadInteger();
    return true;
  }
  bool Real() {
    if (!WordFollows()) return false;
    FFile.ReadReal();
    return true;
  }

  // A slash and a keyword that holds "CONTAB", as the reader looks for it;
  // the body starts after the blank that ends the keyword.
  bool FindHeader() {
    for (;;) {
      bool slash = false;
      while (!slash && !FFile.Eof()) slash = FFile.ReadChar() == '/';
      if (!slash) return false;
      std::string keyword;
      while (!FFile.Eof()) {
        const char c = FFile.ReadChar();
        if (keyword.size() < 8) keyword += c;
        if (c == ' ') break;
      }
      if (keyword.find("CONTAB") != std::string::npos) return true;
      if (FFile.Eof()) return false;
    }
  }

  TClearTextRead Walk() {
    FWhere = "header";
    if (!FindHeader()) return Fault(1, "no /CONTAB line: not a clear-text table");
    FWhere = "counts line";
    std::int32_t lines = 0, count = 0;
    if (!Int(lines)) return Fault(FFile.LineNumber(), "the file ends after its /CONTAB line");
    FCountsLine = FFile.LineNumber();
    if (!Int(count)) return Fault(FCountsLine, "counts line: no atom count after the line count");
    if (lines <= 0)
      return Fault(FCountsLine, "counts line: no lines (" + std::to_string(lines) + ")");
    if (count < 0)
      return Fault(FCountsLine,
                   "counts line: a negative atom count (" + std::to_string(count) + ")");
    if (std::int64_t{lines} < 2 * std::int64_t{count})
      return Fault(FCountsLine, "counts line: " + std::to_string(lines) + " lines cannot hold " +
                                    std::to_string(count) + " atoms of two lines each");
    if (count > MaxAtomsInCTab)
      return Fault(FCountsLine, "more than " + std::to_string(MaxAtomsInCTab) + " atoms (" +
                                    std::to_string(count) + ")");
    FFile.SkipLine();
    FWhere = "name line";
    std::string_view line;
    for (std::int64_t k = std::int64_t{lines} - 2 * std::int64_t{count}; k > 0; --k)
      if (!FFile.ReadLine(line))
        return Fault(FFile.LineNumber(), "the file ends in the name lines");
    for (std::int32_t a = 1; a <= count; ++a) {
      FWhere = "atom " + std::to_string(a);
      const std::string ends = "the file ends before its atom lines (" + std::to_string(a - 1) +
                               " of " + std::to_string(count) + ")";
      std::int32_t number = 0, element = 0, field = 0, bonds = 0;
      if (!Int(number) || !Int(element)) return Fault(FFile.LineNumber(), ends);
      if (element < 0 || element > MaxAtomicNumber)
        return Fault(FFile.LineNumber(),
                     FWhere + ": no element numbered " + std::to_string(element));
      for (int k = 0; k < 3; ++k)  // weight, attributes, charge
        if (!Int(field)) return Fault(FFile.LineNumber(), ends);
      for (int k = 0; k < 3; ++k)  // coordinates
        if (!Real()) return Fault(FFile.LineNumber(), ends);
      if (!Int(bonds)) return Fault(FFile.LineNumber(), ends);
      if (bonds > MaxConnPerAtom)
        return Fault(FFile.LineNumber(), "atom " + std::to_string(a) + " has more than " +
                                             std::to_string(MaxConnPerAtom) + " bonds");
      if (bonds < 0)
        return Fault(FFile.LineNumber(),
                     FWhere + ": a negative bond count (" + std::to_string(bonds) + ")");
      for (std::int32_t k = 0; k < 2 * bonds; ++k)  // partners, then bond types
        if (!Int(field)) return Fault(FFile.LineNumber(), ends);
    }
    return {true, 0, {}};
  }

  std::string_view FText;
  TTextFile FFile;
  std::string FWhere;
  std::int64_t FCountsLine = 1;
};

}  // namespace

TClearTextRead ReadClearText(std::string_view Text, TCTab& Tab) {
  TWalk walk(Text);
  TClearTextRead r = walk.Run();
  if (!r.Ok) return r;
  bool ok = false;
  try {
    TTextFile f;
    f.OpenView(Text);
    ok = Tab.ReadFromClearTextFile(f);
  } catch (const EInOutError&) {
    ok = false;  // the walk has met every number the reader takes
  }
  if (!ok)
    return {false, walk.CountsLine(),
            "bond lists that do not agree (a partner that is no atom of the table, a bond type "
            "out of range, or a bond listed at one of its atoms only)"};
  return r;
}

}  // namespace ixo::cli
