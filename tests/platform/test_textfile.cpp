#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ixo_textfile.h"

using namespace ixo;

namespace {

std::string TempPath(const char* name) { return ::testing::TempDir() + "ixo_tf_" + name; }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<std::string> AllLines(TTextFile& f) {
  std::vector<std::string> lines;
  std::string_view v;
  while (f.ReadLine(v)) lines.emplace_back(v);
  return lines;
}

TEST(TextFile, LineEndsLfCrlfCrReadAlike) {
  const std::vector<std::string> want{"alpha", "", "beta", "gamma"};
  for (const char* text : {"alpha\n\nbeta\ngamma\n", "alpha\r\n\r\nbeta\r\ngamma\r\n",
                           "alpha\r\rbeta\rgamma\r", "alpha\n\r\nbeta\rgamma"})
    for (const bool inPlace : {false, true}) {
      TTextFile f;
      const std::string owned = text;  // read where it lies, or from the file's own copy
      if (inPlace)
        f.OpenView(owned);
      else
        f.OpenText(owned);
      EXPECT_EQ(AllLines(f), want) << text;
      EXPECT_TRUE(f.Eof());
      const char last = owned.back();
      EXPECT_EQ(f.LineNumber(), last == '\n' || last == '\r' ? 5 : 4);
    }
}

// Long runs of one line end, then another: each kind is found wherever it
// comes, whether the bytes are in memory or pass through refills of the file
// buffer, and again after reading returns to a mark.
TEST(TextFile, LineEndsAfterLongRunsWithoutThem) {
  std::string text;
  std::vector<std::string> want;
  for (int i = 0; i < 12000; ++i) {
    want.push_back("row " + std::to_string(i));
    const char* end = i < 5000 ? "\n" : i < 5003 ? "\r" : i < 9000 ? "\n" : i % 2 ? "\r\n" : "\r";
    text += want.back() + end;
  }
  const std::string path = TempPath("runs.txt");
  WriteFile(path, text);
  for (const bool disk : {false, true}) {
    TTextFile f;
    if (disk)
      f.OpenRead(path);
    else
      f.OpenText(text);
    std::vector<std::string> got;
    std::string_view v;
    while (got.size() < 4990 && f.ReadLine(v)) got.emplace_back(v);
    const TTextMark m = f.Mark();
    while (f.ReadLine(v)) got.emplace_back(v);
    EXPECT_EQ(got, want) << (disk ? "file" : "memory");
    f.Restore(m);
    got.resize(4990);
    while (f.ReadLine(v)) got.emplace_back(v);
    EXPECT_EQ(got, want) << (disk ? "file, again" : "memory, again");
  }
  std::remove(path.c_str());
}

TEST(TextFile, FreeFormatNumbersAcrossLines) {
  TTextFile f;
  f.OpenText("  12\t-3\r\n\r\n 4.5e1 -0.25\n7");
  EXPECT_EQ(f.ReadInteger(), 12);
  EXPECT_EQ(f.ReadInteger(), -3);
  EXPECT_TRUE(f.Eoln());
  EXPECT_DOUBLE_EQ(f.ReadReal(), 45.0);
  EXPECT_DOUBLE_EQ(f.ReadReal(), -0.25);
  EXPECT_EQ(f.LineNumber(), 3);
  EXPECT_EQ(f.ReadInteger(), 7);
  EXPECT_TRUE(f.Eof());
  // At the end of the file numbers read as zero, without an error.
  EXPECT_EQ(f.ReadInteger(), 0);
  EXPECT_EQ(f.ReadReal(), 0.0);
}

TEST(TextFile, BadNumberNamesLineAndText) {
  struct Case {
    const char* text;
    bool integer;
    const char* message;
  } cases[] = {
      {"1\n2\n  abc 3", true, "Invalid integer in line 3: \"abc\""},
      {"99999999999", true, "Invalid integer in line 1: \"99999999999\""},
      {"1.5", true, "Invalid integer in line 1: \"1.5\""},
      {"\r\n\r\nnan", false, "Invalid number in line 3: \"nan\""},
      {"0x10", false, "Invalid number in line 1: \"0x10\""},
  };
  for (const Case& c : cases) {
    TTextFile f;
    f.OpenText(c.text);
    try {
      for (int i = 0; i < 5; ++i) c.integer ? f.ReadInteger() : f.ReadReal();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(TextFile, CharactersWidthsAndLineTests) {
  TTextFile f;
  f.OpenText("ab/CONTAB\r\nxyz");
  EXPECT_EQ(f.ReadStr(2), "ab");
  EXPECT_EQ(f.ReadChar(), '/');
  EXPECT_EQ(f.ReadStr(100), "CONTAB");
  EXPECT_TRUE(f.Eoln());
  EXPECT_EQ(f.ReadChar(), '\r');
  EXPECT_EQ(f.ReadChar(), '\n');
  EXPECT_EQ(f.LineNumber(), 2);
  f.SkipLine();
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Eoln());
  EXPECT_EQ(f.ReadChar(), '\x1A');
  EXPECT_EQ(f.ReadLn(), "");
}

TEST(TextFile, MarkAndRestoreInMemory) {
  TTextFile f;
  f.OpenText("one\ntwo\nthree\n");
  f.SkipLine();
  const TTextMark m = f.Mark();
  EXPECT_EQ(f.ReadLn(), "two");
  EXPECT_EQ(f.ReadLn(), "three");
  f.Restore(m);
  EXPECT_EQ(f.LineNumber(), 2);
  EXPECT_EQ(f.ReadLn(), "two");
}

// A file much larger than the read buffer, with a line longer than it, a CR
// and LF pair split across a buffer boundary, and a mark that lies behind
// the buffer when restored.
TEST(TextFile, LargeFileBuffersLongLinesAndMarks) {
  std::string text;
  std::vector<std::string> want;
  const std::string longLine(200000, 'x');
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i == 7) line = longLine;
    want.push_back(line);
    text += line;
    text += (i % 3 == 0) ? "\r\n" : (i % 3 == 1 ? "\n" : "\r");
  }
  // Put a CRLF right at the first buffer boundary too.
  std::string head(65535, 'h');
  text = head + "\r\n" + text;
  want.insert(want.begin(), head);
  const std::string path = TempPath("large.txt");
  WriteFile(path, text);

  TTextFile f;
  f.OpenRead(path);
  f.SkipLine();
  f.SkipLine();
  const TTextMark m = f.Mark();
  std::vector<std::string> got{want[0], want[1]};
  std::string_view v;
  while (f.ReadLine(v)) got.emplace_back(v);
  EXPECT_EQ(got, want);
  f.Restore(m);
  EXPECT_EQ(f.LineNumber(), 3);
  EXPECT_EQ(f.ReadLn(), want[2]);
  f.Close();
  std::remove(path.c_str());
}

// Through a pipe, which cannot seek: the latest mark is returned to after
// many buffer refills; an older one, whose bytes have gone, is refused with
// the text file's error.
TEST(TextFile, MarksOnAPipe) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string path = TempPath("pipe.txt");
  WriteFile(path, text);
  std::FILE* pipe = popen(("cat '" + path + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  {
    TTextFile f;
    f.OpenRead("/dev/fd/" + std::to_string(fileno(pipe)));
    f.SkipLine();
    const TTextMark old = f.Mark();
    f.SkipLine();
    const TTextMark latest = f.Mark();
    std::string_view v;
    for (int i = 2; i < 40000; ++i) ASSERT_TRUE(f.ReadLine(v));
    f.Restore(latest);
    EXPECT_EQ(f.LineNumber(), 3);
    EXPECT_EQ(f.ReadLn(), "line 2");
    for (int i = 3; i < 40000; ++i) ASSERT_TRUE(f.ReadLine(v));
    EXPECT_THROW(f.Restore(old), EInOutError);
    f.Restore(TTextMark{f.Mark()});
    EXPECT_EQ(f.ReadLn(), "line 40000");
    while (f.ReadLine(v)) {
    }
    EXPECT_EQ(v, "");
  }
  EXPECT_EQ(pclose(pipe), 0);
  std::remove(path.c_str());
}

TEST(TextFile, WritesAndReadsBackRealFile) {
  const std::string path = TempPath("write.txt");
  {
    TTextFile w;
    w.OpenWrite(path);
    w.Write("a");
    w.Write('b');
    w.WriteLn(" c");
    w.WriteLn();
    w.Close();
  }
  TTextFile r;
  r.OpenRead(path);
  EXPECT_EQ(AllLines(r), (std::vector<std::string>{"ab c", ""}));
  r.Close();
  std::remove(path.c_str());

  TTextFile m;
  m.OpenWriteText();
  m.WriteLn("x");
  EXPECT_EQ(m.Text(), "x\n");
}

TEST(TextFile, MisuseThrowsPlatformErrors) {
  TTextFile f;
  EXPECT_THROW(f.OpenRead(TempPath("does/not/exist")), EInOutError);
  EXPECT_THROW(f.ReadLn(), EInOutError);
  f.OpenText("x");
  EXPECT_THROW(f.WriteLn("y"), EInOutError);
}

}  // namespace
