// Record source of the front ends: the records of any input put the input
// back together (but for a tail of blank lines), two byte ranges that tile
// the file read the same records, and every record parses into a sound
// table or fails with a reason.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Ixo_records.h"
#include "fuzz_checks.h"

namespace {

using ixo::records::TRecord;
using ixo::records::TRecordSource;

const std::string& ScratchFile() {
  static const std::string path =
      "/tmp/ixochem_fuzz_records_" + std::to_string(static_cast<long>(getpid())) + ".sdf";
  return path;
}

std::vector<TRecord> ReadAll(TRecordSource& Source) {
  std::vector<TRecord> records;
  TRecord r;
  while (Source.Next(r)) records.push_back(r);
  return records;
}

// Line ends in Text: LF, CRLF and a CR alone.
std::int64_t LineEnds(const std::string& Text) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < Text.size(); ++i)
    n += Text[i] == '\n' || (Text[i] == '\r' && (i + 1 == Text.size() || Text[i + 1] != '\n'));
  return n;
}

bool OnlyLineEndsAndBlanks(const std::string& s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // gzip data is unpacked by the source; random bytes after the magic are
  // a corrupt file, which it reports as such.
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) return 0;
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  TRecordSource whole(ScratchFile());
  const std::vector<TRecord> records = ReadAll(whole);
  std::string joined;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const TRecord& r = records[k];
    if (r.Number != static_cast<std::int64_t>(k) + 1) fuzz_formats::Fail("record numbers skip");
    if (r.Offset != static_cast<std::int64_t>(joined.size()))
      fuzz_formats::Fail("record offset is not where the previous record ended");
    if (r.Line != 1 + LineEnds(joined))
      fuzz_formats::Fail("record line is not after the lines before it");
    joined += r.Text;
  }
  if (input.compare(0, joined.size(), joined) != 0 || !OnlyLineEndsAndBlanks(input, joined.size()))
    fuzz_formats::Fail("the records do not put the input back together");

  // Two ranges that tile the file, cut at a byte the input chooses.
  const std::int64_t cut = size == 0 ? 0 : data[size - 1] % (size + 1);
  TRecordSource first(ScratchFile(), 0, cut),
      second(ScratchFile(), cut, static_cast<std::int64_t>(size));
  std::vector<TRecord> ranged = ReadAll(first);
  for (TRecord& r : ReadAll(second)) ranged.push_back(r);
  if (ranged.size() != records.size())
    fuzz_formats::Fail("the ranges read another number of records");
  for (std::size_t k = 0; k < records.size(); ++k)
    if (ranged[k].Text != records[k].Text || ranged[k].Offset != records[k].Offset)
      fuzz_formats::Fail("the ranges read another record");

  ixo::TCTab tab;
  ixo::TProps props;
  std::vector<ixo::TSDDataItem> items, again;
  for (const TRecord& r : records) {
    const ixo::records::TParseResult p = ixo::records::ParseRecord(r, tab, props);
    if (p.Ok) fuzz_formats::Check(tab, true);
    if (!p.Ok && p.Reason.empty()) fuzz_formats::Fail("a failed record without a reason");
    if (p.Line < r.Line) fuzz_formats::Fail("a problem reported before the record's first line");
    if (p.Line > r.Line + LineEnds(r.Text))
      fuzz_formats::Fail("a problem reported after the record's last line");
    if (p.Skipped !=
        (p.Problem == ixo::records::prTooManyAtoms || p.Problem == ixo::records::prTooManyBonds))
      fuzz_formats::Fail("skipped is not what the table cannot hold");
    if (p.DataOffset < -1 || p.DataOffset > static_cast<std::int64_t>(r.Text.size()))
      fuzz_formats::Fail("the data part starts outside the record");
    if (p.StereoBonds < 0) fuzz_formats::Fail("a negative count of stereo bonds");
    // One rule for the data part: the parse's start and the library's own.
    ixo::SDDataItems(r.Text, p.DataOffset, items);
    if (!r.Oversized) {
      ixo::SDDataItems(r.Text, again);
      if (items.size() != again.size())
        fuzz_formats::Fail("the data items differ from the library's");
    }
    ixo::SDRecordName(r.Text);
  }
  return 0;
}
