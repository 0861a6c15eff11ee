/*
 * Tests the stream classes: ReadLnStream over LF, CRLF and lone CR line ends, reads, writes and
 * seeks on memory and file streams, and the clamping of seek positions. ReadAll drives
 * ReadLnStream until the end flag is set, so the line test and the file test check the same (line,
 * flag) pairs.
 */
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Ixo_streams.h"

using namespace ixo;

namespace {

// (line, end flag) pairs of reading a stream to its end.
std::vector<std::pair<std::string, bool>> ReadAll(TStream& s) {
  std::vector<std::pair<std::string, bool>> out;
  bool end = false;
  // The cap of 100 lines ends the loop if the end flag never sets, and that stream then fails the
  // comparison.
  while (!end && out.size() < 100) {
    std::string line = ReadLnStream(s, end, 0);
    out.emplace_back(line, end);
  }
  return out;
}

TEST(ReadLnStream, LinesAndEndFlag) {
  using R = std::vector<std::pair<std::string, bool>>;
  struct Case {
    std::string text;
    R want;
  } cases[] = {
      {"a\nb\n", R{{"a", false}, {"b", true}}},
      {"a\nb", R{{"a", false}, {"b", true}}},
      {"a\r\nb\r\n", R{{"a", false}, {"b", true}}},
      {"a\rb\r", R{{"a", false}, {"b", true}}},
      {"a\n\nb", R{{"a", false}, {"", false}, {"b", true}}},
      {"", R{{"", true}}},
      {"\n", R{{"", true}}},
  };
  // In these cases a final line end yields no extra empty line, and an empty stream still yields
  // one empty line with the flag set, so ReadAll returns at least one pair.
  for (const Case& c : cases) {
    TStringStream s(c.text);
    EXPECT_EQ(ReadAll(s), c.want) << c.text;
  }
}

TEST(ReadLnStream, LongLinesAndCrLfAcrossChunks) {
  // Lengths on both sides of 512, and one of 5000, put the CRLF at different offsets. Each line
  // must still come back whole, with CR and LF taken as one line end.
  for (std::size_t len : {510u, 511u, 512u, 513u, 5000u}) {
    const std::string a(len, 'a');
    TStringStream s(a + "\r\n" + "b\r\n");
    bool end = false;
    EXPECT_EQ(ReadLnStream(s, end, 0), a);
    EXPECT_FALSE(end);
    EXPECT_EQ(ReadLnStream(s, end, 0), "b");
    EXPECT_TRUE(end);
  }
}

TEST(Streams, MemoryStreamSeekReadWrite) {
  TMemoryStream m;
  m.WriteString("hello");
  EXPECT_EQ(m.Size(), 5);
  // Seeking before the start clamps to 0 instead of failing, so the next Read gets all five bytes.
  EXPECT_EQ(m.Seek(-100, soCurrent), 0);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(m.Read(buf, 8), 0);
  // At the end, Read returns a short count of 0, while ReadBuffer throws EInOutError when it
  // cannot fill the whole request.
  EXPECT_THROW(m.ReadBuffer(buf, 1), EInOutError);
  m.SetPosition(1);
  // Writing at position 1 overwrites in place: "EL" replaces "el" and the size stays 5.
  m.WriteString("EL");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 5), "hELlo");
}

TEST(Streams, FileStreamOnRealFile) {
  const std::string path = ::testing::TempDir() + "ixo_stream.txt";
  {
    TFileStream w(path, fmCreate);
    // "first\r\nsecond" is 5 + 2 + 6 = 13 bytes. The scope ends the writer before the file is
    // opened for reading.
    w.WriteString("first\r\nsecond");
  }
  TFileStream r(path, fmOpenRead);
  EXPECT_EQ(r.Size(), 13);
  EXPECT_EQ(ReadAll(r),
            (std::vector<std::pair<std::string, bool>>{{"first", false}, {"second", true}}));
  TMemoryStream m;
  m.LoadFromFile(path);
  EXPECT_EQ(m.Size(), 13);
  std::remove(path.c_str());
  // Once the file is gone, opening it for reading throws EInOutError.
  EXPECT_THROW(TFileStream(path, fmOpenRead), EInOutError);
}

// Both kinds of stream move alike: a position before the start is clamped to
// 0 from every origin, one past the end is kept. The memory stream also takes
// the extreme offsets without overflowing.
TEST(Streams, SeekClampsAtTheStartFromEveryOrigin) {
  struct Case {
    std::int64_t offset;
    TSeekOrigin origin;
    std::int64_t want;  // from position 4 of a 10-byte stream
  } cases[] = {
      {3, soBeginning, 3}, {-1, soBeginning, 0}, {2, soCurrent, 6}, {-5, soCurrent, 0},
      {-3, soEnd, 7},      {-100, soEnd, 0},     {5, soEnd, 15},
  };
  const std::string path = ::testing::TempDir() + "ixo_seek.bin";
  {
    TFileStream w(path, fmCreate);
    w.WriteString("0123456789");
  }
  TStringStream mem("0123456789");
  TFileStream file(path, fmOpenRead);
  // Both streams run the same table from position 4 of 10 bytes. For example, -5 from the current
  // position would give -1 and clamps to 0, while 5 from the end gives 15, which lies past the end
  // and is kept.
  for (TStream* s : {static_cast<TStream*>(&mem), static_cast<TStream*>(&file)}) {
    for (const Case& c : cases) {
      s->SetPosition(4);
      EXPECT_EQ(s->Seek(c.offset, c.origin), c.want) << s->ClassName() << " " << c.offset;
      EXPECT_EQ(s->Position(), c.want) << s->ClassName() << " " << c.offset;
    }
  }
  std::remove(path.c_str());

  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  mem.SetPosition(4);
  // kMax added to position 4 would overflow a 64-bit sum, but the memory stream returns kMax. The
  // same holds from the end.
  EXPECT_EQ(mem.Seek(kMax, soCurrent), kMax);
  EXPECT_EQ(mem.Seek(kMax, soEnd), kMax);
  char c = 0;
  EXPECT_EQ(mem.Read(&c, 1), 0);
  EXPECT_THROW(mem.WriteBuffer("x", 1), EInOutError);  // no room that far out
  EXPECT_EQ(mem.Size(), 10);
  // kMin clamps to 0, like any position before the start.
  EXPECT_EQ(mem.Seek(kMin, soCurrent), 0);
}

}  // namespace
