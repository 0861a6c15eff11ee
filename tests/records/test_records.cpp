// The records component: record sources over files, pipes, gzip files and
// byte ranges, the parse of a record with its failure reasons, and the
// ordered parallel pass.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>
#include <algorithm>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Ixo_recordpass.h"
#include "Ixo_records.h"
#include "Ixo_system.h"
#include "ctab/formats_fixtures.h"
#include "shared_corpus.h"

using namespace ixo;
using namespace ixo::records;
using namespace ixochem_test;

namespace {

// A scratch file that is removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::string& content, const char* suffix = ".sdf") {
    char name[] = "/tmp/ixo_records_XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    std::remove(name);
    FPath = std::string(name) + suffix;
    Write(content);
  }
  ~TempFile() { std::remove(FPath.c_str()); }
  void Write(const std::string& content) {
    std::FILE* f = std::fopen(FPath.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// A chain of n carbon atoms with the bonds given (or the chain's own).
std::string Molecule(const std::string& name, int n, std::vector<std::pair<int, int>> bonds = {},
                     const std::string& data = "") {
  if (bonds.empty())
    for (int i = 1; i < n; ++i) bonds.emplace_back(i, i + 1);
  std::string s = MolHeader(name) + CountsLine(n, static_cast<int>(bonds.size()));
  for (int i = 1; i <= n; ++i) s += AtomLine(i * 1.5, (i % 2) * 0.8, 0, "C");
  for (const auto& b : bonds) s += BondLine(b.first, b.second, 1);
  return s + "M  END\n" + data;
}

std::string Sd(const std::string& molecule) { return molecule + "$$$$\n"; }

std::vector<TRecord> ReadAll(TRecordSource& src) {
  std::vector<TRecord> all;
  TRecord r;
  while (src.Next(r)) all.push_back(r);
  return all;
}

std::string Join(const std::vector<TRecord>& records) {
  std::string s;
  for (const TRecord& r : records) s += r.Text;
  return s;
}

std::string Gzip(const std::string& text, int members = 1) {
  std::string out;
  const std::size_t part = text.size() / members + 1;
  for (std::size_t from = 0; from < text.size(); from += part) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const std::string piece = text.substr(from, part);
    std::string buf(deflateBound(&z, piece.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    deflate(&z, Z_FINISH);
    out.append(buf.data(), buf.size() - z.avail_out);
    deflateEnd(&z);
  }
  return out;
}

// Three records with data items, the last without "$$$$", line ends mixed.
const std::string kThree =
    Sd(Molecule("first", 3, {}, "> <MELTP>\n120.5\n\n> <CAS_RN>\n50-00-0\n\n")) +
    Sd(Molecule("second", 2, {}, ">  <NOTE> (7)\nline one\nline two\n\n")) + Molecule("third", 4);

TEST(RecordSource, YieldsEveryRecordVerbatimWithItsPosition) {
  TempFile file(kThree);
  TRecordSource src(file.Path());
  const std::vector<TRecord> all = ReadAll(src);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(Join(all), kThree);
  std::int64_t offset = 0, line = 1;
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].Number, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(all[i].Offset, offset);
    EXPECT_EQ(all[i].Line, line);
    offset += static_cast<std::int64_t>(all[i].Text.size());
    for (char c : all[i].Text) line += c == '\n';
  }
  EXPECT_EQ(SDRecordName(all[1].Text), "second");
  EXPECT_EQ(src.TotalBytes(), static_cast<std::int64_t>(kThree.size()));
  EXPECT_EQ(src.BytesConsumed(), src.TotalBytes());
  EXPECT_FALSE(src.Compressed());
}

TEST(RecordSource, LineEndsTailsAndMolfiles) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> records;
  } cases[] = {
      {"CRLF", "a\r\nb\r\n$$$$\r\nc\r\n$$$$  \r\n", {"a\r\nb\r\n$$$$\r\n", "c\r\n$$$$  \r\n"}},
      {"CR only", "a\rb\r$$$$\rc\r$$$$", {"a\rb\r$$$$\r", "c\r$$$$"}},
      {"blank tail is no record", "a\n$$$$\n\n  \n", {"a\n$$$$\n"}},
      {"$$$$ with text after it is no separator", "a\n$$$$x\nb\n$$$$\n", {"a\n$$$$x\nb\n$$$$\n"}},
      {"a molfile is one record", Molecule("m", 2), {Molecule("m", 2)}},
      {"an empty record between two", "a\n$$$$\n$$$$\nb\n", {"a\n$$$$\n", "$$$$\n", "b\n"}},
      {"empty input", "", {}},
  };
  for (const Case& c : cases) {
    TempFile file(c.text);
    TRecordSource src(file.Path());
    std::vector<std::string> got;
    for (const TRecord& r : ReadAll(src)) got.push_back(r.Text);
    EXPECT_EQ(got, c.records) << c.what;
  }
}

TEST(RecordSource, ReadsARealPipe) {
  // The writer sends the corpus in small pieces, so that records straddle
  // every read the source makes.
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < text.size(); at += 4093) {
      const std::size_t n = std::min<std::size_t>(4093, text.size() - at);
      if (write(fds[1], text.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    close(fds[1]);
  });
  TRecordSource src(fds[0], "pipe", true);
  const std::vector<TRecord> all = ReadAll(src);
  writer.join();
  EXPECT_EQ(all.size(), 4681u);
  EXPECT_EQ(Join(all), text);
  EXPECT_EQ(src.TotalBytes(), -1);
  std::int64_t line = 1;
  for (const TRecord& r : all) {
    ASSERT_EQ(r.Line, line) << r.Number;
    line += std::count(r.Text.begin(), r.Text.end(), '\n');
  }
}

TEST(RecordSource, ReadsGzipFilesByTheirMagicBytes) {
  for (int members : {1, 3}) {
    TempFile file(Gzip(kThree, members), ".sdf.gz");
    TRecordSource src(file.Path());
    EXPECT_TRUE(src.Compressed());
    const std::vector<TRecord> all = ReadAll(src);
    ASSERT_EQ(all.size(), 3u) << members;
    EXPECT_EQ(Join(all), kThree);
    EXPECT_EQ(all[2].Offset, static_cast<std::int64_t>(kThree.find("third")));
  }
  // The name does not matter, only the content.
  TempFile named(Gzip(kThree), ".sdf");
  TRecordSource src(named.Path());
  EXPECT_EQ(Join(ReadAll(src)), kThree);
}

TEST(RecordSource, BrokenGzipAndMissingFilesThrow) {
  const std::string gz = Gzip(CorpusText().substr(0, 200000));
  std::string corrupt = gz;
  for (std::size_t i = 100; i < 400; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);
  for (const std::string& bad : {gz.substr(0, gz.size() / 2), corrupt}) {
    TempFile file(bad, ".gz");
    TRecordSource src(file.Path());
    EXPECT_THROW(ReadAll(src), TSourceError);
  }
  EXPECT_THROW(TRecordSource("/nonexistent/x.sdf"), TSourceError);
  EXPECT_THROW(TRecordSource("/tmp"), TSourceError);
  TempFile gzFile(gz, ".gz");
  EXPECT_THROW(TRecordSource(gzFile.Path(), 0, 100), TSourceError);
}

// Reads [0, size) in the ranges the cut points give; every record must come
// exactly once, whole, in order.
// Reads [0, size) in the ranges the cut points give, with a source of its
// own per range and with one source moved on by SetRange; every record must
// come exactly once, whole, in order, and the lines each range reads must
// carry the line numbers on.
void ExpectTiling(const std::string& path, const std::vector<TRecord>& whole,
                  const std::vector<std::int64_t>& cuts) {
  for (const bool reuse : {false, true}) {
    std::vector<TRecord> got;
    std::unique_ptr<TRecordSource> shared;
    std::int64_t lineBase = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      std::unique_ptr<TRecordSource> own;
      if (reuse && shared) {
        shared->SetRange(cuts[i], cuts[i + 1]);
      } else {
        (reuse ? shared : own) = std::make_unique<TRecordSource>(path, cuts[i], cuts[i + 1]);
      }
      TRecordSource& src = reuse ? *shared : *own;
      std::int64_t number = 0;
      for (TRecord& r : ReadAll(src)) {
        EXPECT_EQ(r.Number, ++number);
        EXPECT_GE(r.Offset, cuts[i]);
        EXPECT_LT(r.Offset, cuts[i + 1]);
        r.Line += lineBase;
        got.push_back(std::move(r));
      }
      lineBase += src.LinesRead();
    }
    ASSERT_EQ(got.size(), whole.size()) << reuse;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Offset, whole[i].Offset);
      EXPECT_EQ(got[i].Line, whole[i].Line);
      EXPECT_EQ(got[i].Text, whole[i].Text);
    }
  }
}

TEST(RecordSource, ByteRangesAtEveryCutReadEachRecordOnce) {
  // Every single cut point of a small file with all three line ends and a
  // separator with blanks after it.
  const std::string text = "a\r\n$$$$\r\nbb\n$$$$  \nc\r$$$$\r\n$$$$\ndd\n$$$$\nlast\n";
  TempFile file(text);
  TRecordSource all(file.Path());
  const std::vector<TRecord> whole = ReadAll(all);
  ASSERT_EQ(whole.size(), 6u);
  const auto size = static_cast<std::int64_t>(text.size());
  for (std::int64_t cut = 0; cut <= size; ++cut) {
    SCOPED_TRACE(cut);
    ExpectTiling(file.Path(), whole, {0, cut, size});
  }
}

TEST(RecordSource, ByteRangesTileTheCorpus) {
  TRecordSource all(CorpusPath());
  const std::vector<TRecord> whole = ReadAll(all);
  ASSERT_EQ(whole.size(), 4681u);
  const std::int64_t size =
      whole.back().Offset + static_cast<std::int64_t>(whole.back().Text.size());
  // Eight even shards, and cuts that fall inside records, on a record's
  // first byte and one byte after it.
  std::vector<std::int64_t> even;
  for (int i = 0; i <= 8; ++i) even.push_back(size * i / 8);
  ExpectTiling(CorpusPath(), whole, even);
  const std::int64_t start = whole[100].Offset;
  ExpectTiling(CorpusPath(), whole, {0, start - 1, start, start + 1, start + 7, size});
  // A range inside one record reads nothing; the one holding its start reads it.
  TRecordSource inside(CorpusPath(), start + 1, whole[101].Offset);
  EXPECT_TRUE(ReadAll(inside).empty());
  TRecordSource one(CorpusPath(), start, start + 1);
  const std::vector<TRecord> got = ReadAll(one);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Text, whole[100].Text);
  EXPECT_EQ(got[0].Line, 1);
}

TEST(RecordSource, SMILESFilesHoldOneRecordPerLine) {
  EXPECT_EQ(FormatOfName("a.smi"), rfSMILES);
  EXPECT_EQ(FormatOfName("dir.sdf/A.SMILES.gz"), rfSMILES);
  EXPECT_EQ(FormatOfName("x.ism"), rfSMILES);
  EXPECT_EQ(FormatOfName("x.sdf"), rfSDF);
  EXPECT_EQ(FormatOfName("-"), rfSDF);
  EXPECT_EQ(FormatOfName("smi"), rfSDF);
  // Blank lines are no records; every line end kind; a last line without one.
  const std::string text = "C methane\n\n  \t\r\nCC ethane\r\nCCC\rCCCC butane 4\n\nO";
  TempFile file(text, ".smi");
  TRecordSource src(file.Path());
  const std::vector<TRecord> all = ReadAll(src);
  std::vector<std::string> texts;
  std::vector<std::int64_t> lines;
  for (const TRecord& r : all) {
    texts.push_back(r.Text);
    lines.push_back(r.Line);
    EXPECT_EQ(r.Format, rfSMILES);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(r.Offset), r.Text.size()), r.Text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"C methane\n", "CC ethane\r\n", "CCC\r",
                                             "CCCC butane 4\n", "O"}));
  EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 4, 5, 6, 8}));
  EXPECT_FALSE(all.back().Terminated);
  EXPECT_TRUE(all.front().Terminated);
  // The same bytes through a pipe are SD records unless the format is set.
  TRecordSource asSd(file.Path());
  asSd.SetFormat(rfSDF);
  EXPECT_EQ(ReadAll(asSd).size(), 1u);
  // Byte ranges cut anywhere read every line once.
  const auto size = static_cast<std::int64_t>(text.size());
  for (std::int64_t cut = 0; cut <= size; ++cut) {
    SCOPED_TRACE(cut);
    ExpectTiling(file.Path(), all, {0, cut, size});
  }
}

// ---------------------------------------------------------------- parsing

TEST(ParseRecord, MatchesTheLibraryReaderOnTheCorpus) {
  TRecordSource src(CorpusPath());
  TTextFile f;
  f.OpenRead(CorpusPath());
  TCTab mine, lib;
  TProps props, libProps;
  TRecord r;
  int n = 0;
  while (src.Next(r)) {
    ++n;
    const TParseResult res = ParseRecord(r, mine, props);
    bool ok = false;
    try {
      ok = lib.ReadFromMDLSDFile(f, libProps);
    } catch (const EInOutError&) {
    }
    ASSERT_EQ(res.Ok, ok) << "record " << n << ": " << res.Reason;
    if (!ok) continue;
    ASSERT_EQ(mine.NAtoms(), lib.NAtoms()) << n;
    EXPECT_EQ(mine.StrucName(), lib.StrucName());
    EXPECT_EQ(mine.GetCASNr(), lib.GetCASNr());
    EXPECT_EQ(mine.CalcChemMolWeight(), lib.CalcChemMolWeight()) << n;
  }
  EXPECT_EQ(n, 4681);
  EXPECT_TRUE(f.Eof());
}

std::string FirstLines(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

// The start of an executable, with NUL bytes and bytes above 127.
const char kBinary[] =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\n\x03\0>\0\x01\n\xff\xfe\n\n";

TEST(ParseRecord, GivesTheReasonAndTheLineOfEachFailure) {
  // Each bad record follows a good one of 11 lines, so its lines count on
  // from there.
  std::vector<std::pair<int, int>> star;
  for (int i = 2; i <= 12; ++i) star.emplace_back(1, i);
  // A bond line naming atom 0 says nothing and is passed over: the reason
  // is what the reader stops at after it.
  std::vector<std::pair<int, int>> starAfterZero = star;
  starAfterZero.insert(starAfterZero.begin(), {0, 1});
  const std::string zeroThenType = MolHeader("zero") + CountsLine(2, 2) + AtomLine(0, 0, 0, "C") +
                                   AtomLine(1.5, 0, 0, "C") + BondLine(0, 1, 1) +
                                   BondLine(1, 2, 9) + "M  END\n";
  std::string wordInAtom = Molecule("word", 3);
  wordInAtom.replace(wordInAtom.find("1.5000"), 6, "x1.500");
  std::string badType = Molecule("type", 2);
  badType.replace(badType.find("  1  2  1"), 9, "  1  2  7");
  const std::string good = Sd(Molecule("good", 3));
  const struct Case {
    const char* what;
    std::string record;
    const char* reason;
    int line;  // within the bad record
    TProblem problem;
  } cases[] = {
      {"64 atoms", Sd(Molecule("big", 64)), "more than 63 atoms (64)", 4, prTooManyAtoms},
      {"11 bonds", Sd(Molecule("star", 12, star)), "atom 1 has more than 10 bonds", 27,
       prTooManyBonds},
      {"cut in the atom block", Sd(FirstLines(Molecule("cut", 5), 6)),
       "record ends before its atom and bond lines (2 of 9)", 7, prTruncated},
      {"cut in the header", "name\nline2\n$$$$\n", "record ends before its counts line", 3,
       prTruncated},
      {"a word for a number", Sd(wordInAtom), "a number expected, found \"x1.500\"", 5,
       prNotANumber},
      {"empty", "$$$$\n", "empty record", 1, prEmpty},
      {"blank lines only", "\n  \n$$$$\n", "empty record", 1, prEmpty},
      {"no atoms", Sd(MolHeader("none") + CountsLine(0, 0) + "M  END\n"),
       "no atoms in the counts line", 4, prMalformed},
      {"bond type", Sd(badType), "bond type 7 outside 1 to 4", 7, prMalformed},
      {"bond type after atom 0", Sd(zeroThenType), "bond type 9 outside 1 to 4", 8, prMalformed},
      {"11 bonds after atom 0", Sd(Molecule("star0", 12, starAfterZero)),
       "atom 1 has more than 10 bonds", 28, prTooManyBonds},
      {"binary", std::string(kBinary, sizeof kBinary - 1), "no atoms in the counts line", 4,
       prMalformed},
  };
  for (const Case& c : cases) {
    TempFile file(good + c.record);
    TRecordSource src(file.Path());
    TRecord r;
    TCTab tab;
    TProps props;
    ASSERT_TRUE(src.Next(r));
    EXPECT_TRUE(ParseRecord(r, tab, props).Ok);
    ASSERT_TRUE(src.Next(r)) << c.what;
    const TParseResult res = ParseRecord(r, tab, props);
    EXPECT_FALSE(res.Ok) << c.what;
    EXPECT_EQ(res.Reason, c.reason) << c.what;
    EXPECT_EQ(res.Problem, c.problem) << c.what;
    EXPECT_EQ(res.Skipped, c.problem == prTooManyAtoms || c.problem == prTooManyBonds) << c.what;
    EXPECT_EQ(res.Line, 11 + c.line) << c.what;
  }
}

TEST(ParseRecord, AnOversizedRecordIsCutAndFails) {
  std::string text =
      Sd(Molecule("huge", 2, {}, "> <BLOB>\n" + std::string(MaxRecordBytes, 'x') + "\n\n"));
  text += Sd(Molecule("after", 2));
  TempFile file(text);
  TRecordSource src(file.Path());
  TRecord r;
  TCTab tab;
  TProps props;
  ASSERT_TRUE(src.Next(r));
  EXPECT_TRUE(r.Oversized);
  EXPECT_LE(r.Text.size(), MaxRecordBytes);
  EXPECT_EQ(ParseRecord(r, tab, props).Reason, "record longer than 64 MiB");
  ASSERT_TRUE(src.Next(r));
  EXPECT_EQ(SDRecordName(r.Text), "after");
  EXPECT_TRUE(ParseRecord(r, tab, props).Ok);
}

// The parse tells where the data part starts, by the reader's own rule: the
// items it gives are those the library finds in the text, whatever the line
// ends, with or without "M  END", and for a record the table cannot hold.
TEST(ParseRecord, TellsWhereTheDataItemsStart) {
  const std::string items =
      "> <MELTP>\n120.5\n\n>  <NOTE> (7)\nline one\nline two\n\n"
      "> <EMPTY>\n\n> <CAS_RN>\n50-00-0\n> <NEXT>\nv\n";
  const std::string want = "MELTP=120.5;NOTE=line one\nline two;EMPTY=;CAS_RN=50-00-0;NEXT=v;";
  std::string noEnd = Molecule("m", 2, {}, items);
  noEnd.erase(noEnd.find("M  END\n"), 7);
  auto withEnds = [](std::string Text, const char* End) {
    std::string out;
    for (const char c : Text) out += c == '\n' ? std::string(End) : std::string(1, c);
    return out;
  };
  const struct Case {
    const char* what;
    std::string text;
    bool ok;
  } cases[] = {
      {"LF", Sd(Molecule("m", 2, {}, items)), true},
      {"no M  END", Sd(noEnd), true},
      {"CR", withEnds(Sd(Molecule("m", 2, {}, items)), "\r"), true},
      {"CRLF", withEnds(Sd(Molecule("m", 2, {}, items)), "\r\n"), true},
      {"CR without M  END", withEnds(Sd(noEnd), "\r"), true},
      {"64 atoms", Sd(Molecule("big", 64, {}, items)), false},
  };
  for (const Case& c : cases) {
    TRecord r;
    r.Text = c.text;
    r.Line = 1;
    TCTab tab;
    TProps props;
    const TParseResult res = ParseRecord(r, tab, props);
    EXPECT_EQ(res.Ok, c.ok) << c.what;
    std::vector<TSDDataItem> got, lib;
    SDDataItems(r.Text, res.DataOffset, got);
    SDDataItems(r.Text, lib);
    std::string order;
    for (const TSDDataItem& i : got) order += i.Tag + "=" + i.Value + ";";
    EXPECT_EQ(order, want) << c.what;
    EXPECT_EQ(got.size(), lib.size()) << c.what;
    if (c.ok) {
      EXPECT_EQ(tab.GetCASNr(), "50-00-0") << c.what;
      EXPECT_EQ(props[1].ID, "MELTP") << c.what;
    }
  }
}

// Bond lines with a stereo flag are counted: the table keeps none.
TEST(ParseRecord, CountsTheBondLinesWithStereoFlags) {
  std::string flagged = Molecule("wedges", 4);
  for (int k = 0; k < 2; ++k) {  // single bonds "  1  0" become wedges "  1  1"
    const std::size_t at = flagged.find("  1  0\n");
    ASSERT_NE(at, std::string::npos);
    flagged.replace(at, 6, "  1  1");
  }
  TRecord r;
  r.Line = 1;
  TCTab tab;
  TProps props;
  r.Text = Sd(flagged);
  TParseResult res = ParseRecord(r, tab, props);
  ASSERT_TRUE(res.Ok);
  EXPECT_EQ(res.StereoBonds, 2);
  r.Text = Sd(Molecule("flat", 4));
  res = ParseRecord(r, tab, props);
  ASSERT_TRUE(res.Ok);
  EXPECT_EQ(res.StereoBonds, 0);
}

}  // namespace

// ---------------------------------------------------------- parallel pass

// What a sequential loop over a source sees of each record, and what the
// pass hands back for it.
struct TSeen {
  std::int64_t Number = 0, Line = 0, Offset = 0, ParseLine = 0;
  bool Ok = false;
  std::string Reason, Result, Text;
  bool operator==(const TSeen& o) const {
    return Number == o.Number && Line == o.Line && Offset == o.Offset && ParseLine == o.ParseLine &&
           Ok == o.Ok && Reason == o.Reason && Result == o.Result && Text == o.Text;
  }
};

// Every seventh good record's text is asked for, to be read back.
bool WantsText(const TRecord& R, const TParseResult& P) { return !P.Ok || R.Offset % 7 == 0; }

// The name and size of the table, or a failure of the caller's choosing at
// one record: the pass must carry it to the calling thread.
class TNameWorker : public TPassWorker<std::string> {
 public:
  explicit TNameWorker(std::int64_t ThrowAt = -1, int Kind = 0) : FThrowAt(ThrowAt), FKind(Kind) {}
  void Process(TPassItem<std::string>& It) override {
    if (It.Rec.Offset == FThrowAt) {
      if (FKind == 0) throw std::bad_alloc();
      if (FKind == 1) throw EInOutError("disk full");
      throw std::runtime_error("worker failed");
    }
    It.Result = Table().StrucName() + "/" + std::to_string(Table().NAtoms());
  }
  bool EmitsText(const TPassItem<std::string>& It) const override {
    return WantsText(It.Rec, It.Parse);
  }

 private:
  std::int64_t FThrowAt;
  int FKind;
};

// The sequential reading, up to the source error if there is one (Error
// then holds its message).
std::vector<TSeen> SeenSequentially(const std::string& Path, std::string& Error) {
  std::vector<TSeen> all;
  TRecordSource src(Path);
  TRecord r;
  TCTab tab;
  tab.SetTraceFileName("");
  TProps props;
  Error.clear();
  try {
    while (src.Next(r)) {
      TSeen s;
      const TParseResult p = ParseRecord(r, tab, props);
      s.Number = r.Number;
      s.Line = r.Line;
      s.Offset = r.Offset;
      s.ParseLine = p.Line;
      s.Ok = p.Ok;
      s.Reason = p.Reason;
      if (p.Ok) s.Result = tab.StrucName() + "/" + std::to_string(tab.NAtoms());
      if (WantsText(r, p)) s.Text = r.Text;
      all.push_back(s);
    }
  } catch (const TSourceError& e) {
    Error = e.what();
  }
  return all;
}

std::vector<TSeen> SeenByPass(TRecordPass<std::string>& Pass, const std::string& Path,
                              std::string& Error) {
  std::vector<TSeen> all;
  Error.clear();
  Pass.Open(Path);
  try {
    while (TPassItem<std::string>* it = Pass.Next()) {
      TSeen s;
      s.Number = it->Rec.Number;
      s.Line = it->Rec.Line;
      s.Offset = it->Rec.Offset;
      s.ParseLine = it->Parse.Line;
      s.Ok = it->Parse.Ok;
      s.Reason = it->Parse.Reason;
      s.Result = it->Result;
      if (WantsText(it->Rec, it->Parse)) s.Text = std::string(it->Text());
      all.push_back(s);
    }
  } catch (const TSourceError& e) {
    Error = e.what();
    EXPECT_EQ(Pass.Next(), nullptr);  // the input is at its end
  }
  return all;
}

void ExpectSame(const std::vector<TSeen>& Want, const std::vector<TSeen>& Got) {
  ASSERT_EQ(Got.size(), Want.size());
  for (std::size_t i = 0; i < Want.size(); ++i)
    EXPECT_TRUE(Got[i] == Want[i]) << "record " << Want[i].Number << " got " << Got[i].Number << " "
                                   << Got[i].Result << " " << Got[i].Reason;
}

TEST(RecordPass, HandsBackWhatASequentialLoopSeesForAnyJobs) {
  // The corpus with bad records between good ones, plain (read in byte
  // ranges by the workers) and gzip (read by the calling thread), and a
  // tiny file of fewer records than jobs.
  std::string text = CorpusText().substr(0, 600000);
  text = text.substr(0, text.rfind("$$$$\n") + 5);
  const std::string bad =
      Sd(Molecule("long", 70)) + "$$$$\n" + Sd(Molecule("cut", 5).substr(0, 90));
  text = text.substr(0, 200000) + bad + text.substr(200000) + bad;
  TempFile plain(text), packed(Gzip(text, 3), ".sdf.gz"), tiny(kThree);
  for (const std::string& path : {plain.Path(), packed.Path(), tiny.Path()}) {
    std::string wantError, error;
    const std::vector<TSeen> want = SeenSequentially(path, wantError);
    ASSERT_TRUE(wantError.empty());
    for (const unsigned jobs : {1u, 2u, 3u}) {
      SCOPED_TRACE(path + " jobs " + std::to_string(jobs));
      TRecordPass<std::string> pass([] { return std::make_unique<TNameWorker>(); }, jobs);
      // Twice through the same pass: its workers carry over from input to input.
      for (int round = 0; round < 2; ++round) {
        ExpectSame(want, SeenByPass(pass, path, error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(pass.BytesConsumed(), pass.TotalBytes());
      }
    }
  }
}

TEST(RecordPass, ACutGzipFileEndsAfterTheRecordsBeforeTheDamage) {
  const std::string packed = Gzip(CorpusText().substr(0, 900000));
  for (const std::size_t cut :
       {std::size_t{20}, std::size_t{20000}, packed.size() / 2, packed.size() - 10}) {
    TempFile file(packed.substr(0, cut), ".sdf.gz");
    std::string wantError;
    const std::vector<TSeen> want = SeenSequentially(file.Path(), wantError);
    ASSERT_FALSE(wantError.empty());
    for (const unsigned jobs : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(cut) + " jobs " + std::to_string(jobs));
      TRecordPass<std::string> pass([] { return std::make_unique<TNameWorker>(); }, jobs);
      std::string error;
      ExpectSame(want, SeenByPass(pass, file.Path(), error));
      EXPECT_EQ(error, wantError);
    }
  }
}

TEST(RecordPass, WhatAWorkerThrowsIsRethrownInItsPlace) {
  TRecordSource src(CorpusPath());
  TRecord r;
  for (int i = 0; i < 700; ++i) ASSERT_TRUE(src.Next(r));
  const std::int64_t at = r.Offset;  // record 700
  for (const int kind : {0, 1, 2}) {
    for (const unsigned jobs : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(kind) + " jobs " + std::to_string(jobs));
      TRecordPass<std::string> pass([&] { return std::make_unique<TNameWorker>(at, kind); }, jobs);
      pass.Open(CorpusPath());
      std::int64_t seen = 0;
      try {
        while (TPassItem<std::string>* it = pass.Next()) EXPECT_EQ(it->Rec.Number, ++seen);
        ADD_FAILURE() << "nothing thrown";
      } catch (const std::bad_alloc&) {
        EXPECT_EQ(kind, 0);
      } catch (const EInOutError& e) {
        EXPECT_EQ(kind, 1);
        EXPECT_STREQ(e.what(), "disk full");
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(kind, 2);
        EXPECT_STREQ(e.what(), "worker failed");
      }
      EXPECT_EQ(seen, 699);
      EXPECT_EQ(pass.Next(), nullptr);
      // A pass ended by a failure, or left early, reads the next input whole.
      std::string error;
      EXPECT_EQ(SeenByPass(pass, IXOCHEM_SAMPLE_SDF, error).size(), 12u);
      pass.Open(CorpusPath());
      for (int i = 0; i < 3; ++i) ASSERT_NE(pass.Next(), nullptr);
      EXPECT_EQ(SeenByPass(pass, IXOCHEM_SAMPLE_SDF, error).size(), 12u);
      EXPECT_EQ(error, "");
    }
  }
}
