// The ixochem command run as a user runs it: real processes, files and
// pipes. Outputs are compared with the library's own calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Ixo_cform.h"
#include "Ixo_chemgrph.h"
#include "Ixo_formulatext.h"
#include "Ixo_graphics.h"
#ifdef IXOCHEM_HAVE_INCHI
#include "Ixo_inchi.h"
#endif
#ifdef IXOCHEM_HAVE_LAYOUT
#include "Ixo_layout.h"
#endif
#include "Ixo_records.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

using namespace ixo;
using namespace ixochem_test;
namespace fs = std::filesystem;

namespace {

const std::string kData = IXOCHEM_TEST_DATA;
const std::string kSample = IXOCHEM_SAMPLE_SDF;

struct TResult {
  int Status = -1;
  std::string Out, Err;
};

// In a forked child: becomes the command with Args.
[[noreturn]] void ExecCommand(const std::vector<std::string>& Args) {
  std::vector<char*> argv;
  std::string program = IXOCHEM_CLI;
  argv.push_back(program.data());
  std::vector<std::string> copy = Args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Runs the command with Args; Input (when given) is written to its standard
// input through a pipe, else standard input is /dev/null. StdoutPath sends
// standard output to a file instead of a pipe.
TResult Ixochem(const std::vector<std::string>& Args, const std::string* Input = nullptr,
                const char* StdoutPath = nullptr) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (Input) {
      dup2(in[0], 0);
    } else {
      const int devnull = open("/dev/null", O_RDONLY);
      dup2(devnull, 0);
    }
    if (StdoutPath)
      dup2(open(StdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    else
      dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    ExecCommand(Args);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::thread writer([&] {
    if (Input) {
      std::size_t at = 0;
      while (at < Input->size()) {
        const ssize_t n =
            write(in[1], Input->data() + at, std::min<std::size_t>(65536, Input->size() - at));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
    }
    close(in[1]);
  });
  TResult r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.Out : r.Err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  writer.join();
  int status = 0;
  waitpid(pid, &status, 0);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// A scratch folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/ixochem_cli_XXXXXX";
    FPath = mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(FPath); }
  std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// ------------------------------------------------------------ help, usage

TEST(Cli, HelpDescribesEveryOptionWithAnExample) {
  const TResult top = Ixochem({"--help"});
  EXPECT_EQ(top.Status, 0);
  for (const char* sub : {"info", "draw", "search", "formula", "convert", "dedupe"}) {
    EXPECT_NE(top.Out.find(std::string("  ") + sub + " "), std::string::npos) << sub;
    const TResult help = Ixochem({sub, "--help"});
    EXPECT_EQ(help.Status, 0) << sub;
    EXPECT_NE(help.Out.find("Examples:"), std::string::npos) << sub;
    // An option's entry is its line and the more deeply indented lines
    // that continue its description.
    std::vector<std::string> entries;
    bool inOptions = false;
    for (const std::string& line : Split(help.Out, '\n')) {
      if (line == "Options:" || line == "Positionals:") inOptions = true;
      if (line.empty() || line == "Examples:") inOptions = false;
      if (!inOptions || line.rfind("  ", 0) != 0) continue;
      if (line.size() > 2 && line[2] != ' ')
        entries.push_back(line);
      else if (!entries.empty())
        entries.back() += line;
    }
    for (const std::string& e : entries) {
      if (e.find("--help") == std::string::npos) {
        EXPECT_NE(e.find("e.g."), std::string::npos) << sub << ": " << e;
      }
    }
    EXPECT_GE(entries.size(), 4u) << sub;
  }
}

TEST(Cli, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info"},
      {"info", kSample, "--format", "xml"},
      {"info", kSample, "--jobs", "0"},
      {"draw", kSample},
      {"draw", kSample, "-o", "/tmp", "--size", "0x200"},
      {"draw", kSample, "-o", "/tmp", "--grid", "4by5"},
      {"draw", kSample, "-o", "/tmp", "--mode", "fancy"},
      {"draw", kSample, "-o", "/tmp", "--style", "fancy"},
      {"draw", kSample, "-o", "/tmp", "--format", "jpeg"},
      {"draw", kSample, "--grid", "4x5", "--html", "/tmp/never.html"},
      {"draw", kSample, "-o", "/tmp", "--style", "design", "--highlight", "c1ccccc1"},
      {"draw", kSample, "-o", "/tmp", "--highlight", "C1CC"},
      {"draw", kSample, "--html", kSample},
      {"search", kData + "/benzene.mol"},
      {"formula", "--bounds", "C0-4"},
      {"formula", "--mass", "180", "--tol", "0.1", "--ppm", "5"},
      {"formula", "--mass", "180", "--bounds", "C0-4Xx2"},
      {"formula", "--mass", "180", "--bounds", "C4-2"},
      {"formula", "--mass", "-3"},
      {"convert", kSample},
      {"convert", kSample, "out.unknown"},
  };
  for (const auto& args : cases) {
    const TResult r = Ixochem(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.Status, 2) << shown << "\n" << r.Err;
    EXPECT_FALSE(r.Err.empty()) << shown;
    EXPECT_TRUE(r.Out.empty()) << shown;
  }
}

// A usage error names the option, the value and what is allowed, in plain
// text; a misspelt command is met with the nearest one.
TEST(Cli, UsageErrorsSayWhatIsAllowed) {
  TempDir dir;
  const std::string never = dir / "never";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"info", kSample, "--format", "xml"},
       "ixochem info: --format: unknown value 'xml'; allowed: table, tsv or json\n"},
      {{"draw", kSample, "-o", "/tmp", "--mode", "fancy"},
       "ixochem draw: --mode: unknown value 'fancy'; allowed: skeleton, hetero, atoms or "
       "numbers\n"},
      {{"convert", kSample, "-", "--to", "xyz"},
       "ixochem convert: --to: unknown value 'xyz'; allowed: mol, sdf, smi, contab, mcx, inchi or "
       "inchikey\n"},
      {{"info", kSample, "--jobs", "0"}, "--jobs: '0' is no number of threads; allowed: 1 to 1024"},
      {{"serach", "q.mol", "data.sdf"},
       "ixochem: unknown command 'serach'; did you mean 'search'?\n"},
      {{"inf", kSample}, "did you mean 'info'?"},
      {{"frobnicate"},
       "ixochem: unknown command 'frobnicate'; the commands are info, draw, "
       "search, formula, convert or dedupe"},
      {{}, "ixochem: a command is required: info, draw, search, formula, convert or dedupe"},
      // Sheets wider than a bitmap can be would lose their right part.
      {{"draw", kSample, "-o", never, "--grid", "60x1"},
       "ixochem draw: --grid 60x1 with --size 300x200 makes sheets of 18000x"},
      {{"draw", kSample, "-o", never, "--highlight", "C1CC"},
       "ixochem draw: --highlight 'C1CC': no file of that name, and no SMILES ("},
      {{"draw", kSample, "-o", never, "--style", "design", "--highlight", "C"},
       "ixochem draw: --highlight draws halos, which only the publication style has"},
  };
  for (const auto& c : cases) {
    const TResult r = Ixochem(c.args);
    EXPECT_EQ(r.Status, 2) << c.said;
    EXPECT_NE(r.Err.find(c.said), std::string::npos) << r.Err;
    EXPECT_TRUE(std::none_of(r.Err.begin(), r.Err.end(), [](char ch) {
      return static_cast<unsigned char>(ch) < 32 && ch != '\n';
    })) << r.Err;
  }
  EXPECT_NE(Ixochem({"draw", kSample, "-o", never, "--grid", "60x1"}).Err.find("16384"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(never));
}

// Writing to a file that is also read would empty it before it is read: the
// command refuses, under any name of the file, and leaves it as it was.
TEST(Cli, AnOutputThatIsAlsoReadIsRefused) {
  TempDir dir;
  const std::string data = dir / "data.sdf", query = dir / "q.mol";
  fs::copy_file(kSample, data);
  fs::copy_file(kData + "/benzene.mol", query);
  const std::string dataBefore = ReadFile(data), queryBefore = ReadFile(query);
  const std::string otherName = dir.Path() + "/./data.sdf";
  const std::vector<std::vector<std::string>> cases = {
      {"search", query, data, "-o", data},
      {"search", query, data, "-o", query},
      {"search", query, kSample, data, "-o", otherName},
      {"convert", data, data},
      {"convert", data, otherName},
  };
  for (const auto& args : cases) {
    const TResult r = Ixochem(args);
    EXPECT_EQ(r.Status, 2) << args[0] << " " << args.back() << "\n" << r.Err;
    EXPECT_NE(r.Err.find("is also"), std::string::npos) << r.Err;
    ASSERT_TRUE(ReadFile(data) == dataBefore) << args[0] << " " << args.back();
    ASSERT_TRUE(ReadFile(query) == queryBefore) << args[0] << " " << args.back();
  }
  // Another file of the same folder is fine.
  EXPECT_EQ(Ixochem({"convert", data, dir / "copy.sdf"}).Status, 0);
}

TEST(Cli, FilesThatCannotBeReadOrWrittenExitWithThree) {
  TempDir dir;
  std::ofstream(dir / "plain") << "x";
  const std::string query = kData + "/benzene.mol";
  const std::vector<std::vector<std::string>> cases = {
      {"info", "/nonexistent/a.sdf"},
      {"info", dir.Path()},
      {"search", "/nonexistent/q.mol", kSample},
      {"search", query, kSample, "-o", "/nonexistent/hits.sdf"},
      {"draw", kSample, "-o", dir / "plain"},
      {"convert", kSample, "/nonexistent/out.sdf"},
      {"convert", "/nonexistent/in.sdf", dir / "out.sdf"},
  };
  for (const auto& args : cases) {
    const TResult r = Ixochem(args);
    EXPECT_EQ(r.Status, 3) << args[0] << " " << args[1] << "\n" << r.Err;
    EXPECT_NE(r.Err.find("ixochem " + args[0] + ": "), std::string::npos) << r.Err;
  }
  // A full disk on standard output.
  EXPECT_EQ(Ixochem({"info", kSample}, nullptr, "/dev/full").Status, 3);
  // A readable file after one that is not: the good one is still read.
  const TResult both = Ixochem({"info", "/nonexistent/a.sdf", kSample});
  EXPECT_EQ(both.Status, 3);
  EXPECT_EQ(Split(both.Out, '\n').size(), 13u);
}

// -------------------------------------------------------------- bad input

TEST(Cli, BadRecordsAreReportedSkippedAndCounted) {
  const struct Case {
    const char* file;
    std::vector<std::string> errors;  // the lines on standard error before the summary
    const char* summary;
    int goodRows;
  } cases[] = {
      {"atoms64.sdf",
       {"atoms64.sdf:18: record 2 (big64): more than 63 atoms (64)"},
       "3 records read, 1 skipped, 0 failed",
       2},
      {"bonds11.sdf",
       {"bonds11.sdf:41: record 2 (star11): atom 1 has more than 10 bonds"},
       "3 records read, 1 skipped, 0 failed",
       2},
      {"truncated.sdf",
       {"truncated.sdf:36: record 3 (cut): record ends before its atom and bond lines (2 of 9)"},
       "3 records read, 0 skipped, 1 failed",
       2},
      {"number.sdf",
       {"number.sdf:19: record 2 (wordy): a number expected, found \"x1.5\""},
       "3 records read, 0 skipped, 1 failed",
       2},
      {"binary.sdf", {}, "1 records read, 0 skipped, 1 failed", 0},
      {"empty.sdf",
       {"ixochem info: " + kData + "/empty.sdf: no records"},
       "0 records read, 0 skipped, 0 failed",
       0},
      {"mixed.sdf",
       {"mixed.sdf:18: record 2 (big64): more than 63 atoms (64)",
        "mixed.sdf:148: record 3 (): empty record",
        "mixed.sdf:175: record 4 (star11): atom 1 has more than 10 bonds",
        "mixed.sdf:198: record 6 (wordy): a number expected, found \"x1.5\"",
        "mixed.sdf:210: record 7 (cut): record ends before its atom and bond lines (2 of 9)"},
       "7 records read, 2 skipped, 3 failed",
       2},
  };
  for (const Case& c : cases) {
    const std::string path = kData + "/" + c.file;
    for (const char* jobs : {"1", "2"}) {
      const TResult r = Ixochem({"info", path, "--jobs", jobs});
      EXPECT_EQ(r.Status, 1) << c.file;
      std::vector<std::string> err = Split(r.Err, '\n');
      ASSERT_FALSE(err.empty()) << c.file;
      EXPECT_EQ(err.back(), std::string("ixochem info: ") + c.summary) << c.file;
      err.pop_back();
      if (std::string(c.file) == "binary.sdf") {
        ASSERT_EQ(err.size(), 1u);
        EXPECT_EQ(err[0].rfind(path + ":4: record 1 (", 0), 0u) << err[0];
        EXPECT_NE(err[0].find("): no atoms in the counts line"), std::string::npos);
      } else {
        std::vector<std::string> want;
        for (const std::string& e : c.errors) want.push_back(e[0] == 'i' ? e : kData + "/" + e);
        EXPECT_EQ(err, want) << c.file;
      }
      // Nothing is lost: every record is a row or a message.
      EXPECT_EQ(static_cast<int>(Split(r.Out, '\n').size()), 1 + c.goodRows) << c.file;
    }
  }
}

TEST(Cli, StrictStopsAtTheFirstBadRecord) {
  TempDir dir;
  const std::string query = kData + "/benzene.mol";
  const TResult info = Ixochem({"info", kData + "/mixed.sdf", "--strict"});
  EXPECT_EQ(info.Status, 1);
  EXPECT_EQ(Split(info.Out, '\n').size(), 2u);  // the header and the first record
  EXPECT_EQ(Split(info.Err, '\n').size(), 2u);  // one message and the summary
  EXPECT_NE(info.Err.find("stopped"), std::string::npos);
  const TResult search =
      Ixochem({"search", query, kData + "/mixed.sdf", kSample, "--strict", "-j2"});
  EXPECT_EQ(search.Status, 1);
  EXPECT_TRUE(search.Out.empty());
  // Stopping while the workers still read ranges further on.
  std::ofstream(dir / "early.sdf") << ReadFile(kData + "/atoms64.sdf") << CorpusText();
  for (const char* jobs : {"1", "2"}) {
    const TResult early = Ixochem({"info", dir / "early.sdf", "--strict", "-j", jobs});
    EXPECT_EQ(early.Status, 1);
    EXPECT_EQ(Split(early.Out, '\n').size(), 2u) << jobs;
    EXPECT_EQ(Split(early.Err, '\n').size(), 2u) << early.Err;
  }
  const TResult empty = Ixochem({"info", kData + "/empty.sdf", kSample, "--strict"});
  EXPECT_EQ(empty.Status, 1);
  EXPECT_EQ(Split(empty.Out, '\n').size(), 1u);  // the header only
}

// ------------------------------------------------- outputs and the library

// What the library says of every record of the corpus, read as the
// library's own loop reads it.
struct TLibRecord {
  std::string Name, Formula, Smiles;
  int Atoms, Rings;
  double Weight, Exact;
};

std::string Fixed(double v, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, v);
  return buf;
}

std::vector<TLibRecord> LibraryInfo(const std::string& Path) {
  std::vector<TLibRecord> all;
  TTextFile f;
  f.OpenRead(Path);
  TCTab t;
  TProps props;
  TMolForm form;
  while (!f.Eof()) {
    EXPECT_TRUE(t.ReadFromMDLSDFile(f, props));
    TFormulaRec rec;
    EXPECT_TRUE(t.CalcMolecularFormula(rec));
    form.SetNumAtoms(rec.FLeng);
    for (int i = 1; i <= rec.FLeng; ++i) {
      form.SetAtNum(i, rec.AtNum[i]);
      form.SetAtWgt(i, rec.AtWgt[i]);
      form.SetAtCnt(i, rec.AtCnt[i]);
    }
    std::string formula;
    for (const char c : form.AsString(0))
      if (c != ' ') formula += c;
    all.push_back({t.StrucName(), formula, t.NAtoms() > 0 ? t.CanonicalSMILES() : "", t.NAtoms(),
                   t.CalcAttributes(), t.CalcChemMolWeight(), form.ExactMolWgt()});
  }
  return all;
}

TEST(Cli, InfoAgreesWithTheLibraryForAnyJobsAndAnySource) {
  const std::vector<TLibRecord> lib = LibraryInfo(CorpusPath());
  const TResult one = Ixochem({"info", CorpusPath(), "--jobs", "1"});
  ASSERT_EQ(one.Status, 0) << one.Err;
  const std::vector<std::string> rows = Split(one.Out, '\n');
  ASSERT_EQ(rows.size(), lib.size() + 1);
  EXPECT_EQ(rows[0],
            "record\tname\tcas\tatoms\tbonds\trings\tformula\tweight\texact_mass\tgroups\tsmiles");
  for (std::size_t i = 0; i < lib.size(); ++i) {
    const std::vector<std::string> cells = Split(rows[i + 1] + "\t", '\t');
    ASSERT_GE(cells.size(), 9u) << rows[i + 1];
    EXPECT_EQ(cells[0], std::to_string(i + 1));
    EXPECT_EQ(cells[1], lib[i].Name);
    EXPECT_EQ(cells[3], std::to_string(lib[i].Atoms));
    EXPECT_EQ(cells[5], std::to_string(lib[i].Rings));
    EXPECT_EQ(cells[7], Fixed(lib[i].Weight, 4)) << i;
    EXPECT_EQ(cells[6], lib[i].Formula);
    EXPECT_EQ(cells[8], Fixed(lib[i].Exact, 4)) << cells[6];
    ASSERT_EQ(cells.size(), 11u) << rows[i + 1];
    EXPECT_EQ(cells[10], lib[i].Smiles) << i;
  }
  EXPECT_EQ(one.Err, "ixochem info: 4681 records read, 0 skipped, 0 failed\n");
  // The same bytes with two jobs, through a pipe, from gzip, and as JSON
  // holding the same values.
  EXPECT_EQ(Ixochem({"info", CorpusPath(), "--jobs", "2"}).Out, one.Out);
  const std::string text = CorpusText();
  EXPECT_EQ(Ixochem({"info", "-", "-j2"}, &text).Out, one.Out);
  const std::string packed = ReadFile(IXOCHEM_CORPUS_PACKED);
  EXPECT_EQ(Ixochem({"info", "-"}, &packed).Out, one.Out);
  EXPECT_EQ(Ixochem({"info", IXOCHEM_CORPUS_PACKED}).Out, one.Out);
  const nlohmann::json json =
      nlohmann::json::parse(Ixochem({"info", kSample, "--format", "json"}).Out);
  ASSERT_EQ(json.size(), 12u);
  EXPECT_EQ(json[10]["name"], "D-Glucose");
  EXPECT_EQ(json[10]["formula"], "C6H12O6");
  EXPECT_EQ(json[10]["groups"]["AnyOH"], 5);
  EXPECT_EQ(json[0]["cas"], "7732-18-5");
}

// A gzip file cut short: every job count lists the records before the
// damage, then reports the file, as one job does.
TEST(Cli, ACutGzipFileGivesTheSameOutputForAnyJobs) {
  const std::string packed = ReadFile(IXOCHEM_CORPUS_PACKED);
  const std::string path =
      (fs::temp_directory_path() / ("ixochem_cut_" + std::to_string(getpid()) + ".sdf.gz"))
          .string();
  for (const std::size_t cut : {std::size_t{20000}, std::size_t{300000}, packed.size() - 40}) {
    {
      std::ofstream f(path, std::ios::binary);
      f.write(packed.data(), static_cast<std::streamsize>(cut));
    }
    // The listing, and the hits of a search written verbatim.
    for (const std::string command : {"info", "search"}) {
      std::vector<std::string> args = {command, path};
      if (command == "search") args.insert(args.begin() + 1, kData + "/benzene.mol");
      auto run = [&](const char* jobs) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--jobs", jobs});
        return Ixochem(a);
      };
      const TResult one = run("1");
      EXPECT_EQ(one.Status, 3) << cut;
      EXPECT_NE(one.Err.find(path + ": gzip data ends early"), std::string::npos) << one.Err;
      if (cut == 20000 && command == "info") {
        EXPECT_NE(one.Err.find(" 126 records read"), std::string::npos) << one.Err;
      }
      for (const char* jobs : {"2", "3"}) {
        const TResult more = run(jobs);
        EXPECT_EQ(more.Status, one.Status) << command << " " << cut << " " << jobs;
        EXPECT_EQ(more.Err, one.Err) << command << " " << cut << " " << jobs;
        EXPECT_TRUE(more.Out == one.Out) << command << " " << cut << " " << jobs;
      }
    }
  }
  fs::remove(path);
}

TEST(Cli, SearchWritesTheLibrarysHitsVerbatim) {
  TempDir dir;
  const std::string query = kData + "/benzene.mol";
  TCTab q;
  TTextFile qf;
  qf.OpenRead(query);
  ASSERT_TRUE(q.ReadFromMDLMolFile(qf));
  for (const bool bondOrder : {false, true}) {
    // The library's hits, and the records' own bytes.
    std::string expected;
    int hits = 0;
    records::TRecordSource src(CorpusPath());
    records::TRecord r;
    TCTab t;
    t.SetTraceFileName("");
    TTextFile f;
    f.OpenRead(CorpusPath());
    TProps props;
    while (src.Next(r)) {
      ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
      t.CalcAttributes();
      AtFlagType matched;
      if (t.SearchSubStruc(q, matched, bondOrder)) {
        expected += r.Text;
        ++hits;
      }
    }
    ASSERT_GT(hits, 100);
    std::vector<std::string> args = {"search", query, CorpusPath(), "-o", dir / "hits.sdf"};
    if (bondOrder) args.push_back("--bond-order");
    for (const char* jobs : {"1", "2"}) {
      args.push_back("--jobs");
      args.push_back(jobs);
      const TResult r1 = Ixochem(args);
      EXPECT_EQ(r1.Status, 0) << r1.Err;
      EXPECT_TRUE(ReadFile(dir / "hits.sdf") == expected) << bondOrder << " jobs " << jobs;
      EXPECT_NE(r1.Err.find(", " + std::to_string(hits) + " hits"), std::string::npos) << r1.Err;
      args.resize(args.size() - 2);
    }
    std::vector<std::string> count = {"search", "--count", query, "-", "-q"};
    if (bondOrder) count.push_back("--bond-order");
    const std::string text = CorpusText();
    const TResult counted = Ixochem(count, &text);
    EXPECT_EQ(counted.Out, std::to_string(hits) + "\n");
    EXPECT_TRUE(counted.Err.empty());
  }
  // No search trace is left behind in the working folder.
  EXPECT_FALSE(fs::exists("substrct.txt"));
  // A molfile hit gets its "$$$$" in the SD output.
  const TResult self = Ixochem({"search", query, query});
  EXPECT_EQ(self.Out, ReadFile(query) + "$$$$\n");
}

// --aromatic: a Kekule naphthalene finds the other Kekule form, which the
// search by bond order misses, and over the corpus the command finds the
// records the library's aromatic search finds.
TEST(Cli, SearchAromaticMatchesEitherKekuleForm) {
  TempDir dir;
  auto naphthalene = [](bool Other) {
    std::string m = "naphthalene\n  test\n\n 10 11  0  0  0  0  0  0  0  0999 V2000\n";
    for (int i = 0; i < 10; ++i)
      m += "    " + std::to_string(i) + ".0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0\n";
    const int a = Other ? 1 : 2, b = 3 - a;
    const int bonds[11][3] = {{1, 2, a}, {2, 3, b}, {3, 4, a}, {4, 5, b},  {5, 6, a}, {6, 1, b},
                              {5, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 2}, {10, 6, 1}};
    for (const auto& x : bonds) {
      char line[32];
      std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", x[0], x[1], x[2]);
      m += line;
    }
    return m + "M  END\n";
  };
  const std::string query = dir / "query.mol", target = dir / "target.sdf";
  std::ofstream(query) << naphthalene(false);
  std::ofstream(target) << naphthalene(true) << "$$$$\n";
  EXPECT_EQ(Ixochem({"search", "--count", "--bond-order", query, target, "-q"}).Out, "0\n");
  const TResult hit = Ixochem({"search", "--count", "--aromatic", query, target, "-q"});
  EXPECT_EQ(hit.Status, 0) << hit.Err;
  EXPECT_EQ(hit.Out, "1\n");

  TCTab q;
  TTextFile qf;
  qf.OpenRead(query);
  ASSERT_TRUE(q.ReadFromMDLMolFile(qf));
  TTextFile f;
  f.OpenRead(CorpusPath());
  TProps props;
  TCTab t;
  t.SetTraceFileName("");
  int hits = 0;
  while (!f.Eof()) {
    if (!t.ReadFromMDLSDFile(f, props)) continue;
    t.CalcAttributes();
    AtFlagType matched;
    hits += t.SearchSubStrucAromatic(q, matched);
  }
  ASSERT_GT(hits, 100);
  const TResult counted =
      Ixochem({"search", "--count", "--aromatic", query, CorpusPath(), "--jobs", "2", "-q"});
  EXPECT_EQ(counted.Out, std::to_string(hits) + "\n") << counted.Err;
  EXPECT_FALSE(fs::exists("substrct.txt"));
}

// The picture the library draws of a record with the command's settings.
std::unique_ptr<TBitmap> LibraryPicture(const std::string& Path, int Record, int W, int H) {
  TChemGraph g;
  g.SetSuppressPaint(true);
  g.SetBounds(0, 0, W, H);
  g.SetColorBakG(clWhite);
  g.SetFrameStyle(fsNone);
  g.SetDispMode(dmHeteroOnly);
  TTextFile f;
  f.OpenRead(Path);
  TProps props;
  for (int i = 1; i <= Record; ++i) g.Structure->ReadFromMDLSDFile(f, props);
  g.SetSuppressPaint(false);
  auto b = std::make_unique<TBitmap>();
  b->Assign(const_cast<TBitmap*>(g.Picture()));
  return b;
}

std::unique_ptr<TBitmap> LoadPng(const std::string& Path) {
  const std::string data = ReadFile(Path);
  auto b = std::make_unique<TBitmap>();
  b->LoadFromPNG(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  return b;
}

bool SamePixels(const TBitmap& a, const TBitmap& b, int X = 0, int Y = 0) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (a.Pixel(X + x, Y + y) != b.Pixel(x, y)) return false;
  return true;
}

TEST(Cli, DrawWritesTheLibrarysPicturesAndSheets) {
  TempDir dir;
  for (const char* jobs : {"1", "2"}) {
    const std::string out = dir / (std::string("pics") + jobs);
    const TResult r =
        Ixochem({"draw", kSample, "-o", out, "--size", "320x240", "-j", jobs, "--style", "design"});
    EXPECT_EQ(r.Status, 0) << r.Err;
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "pics1")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[8], "00009-Caffeine.png");
  for (const std::string& n : names)
    EXPECT_TRUE(ReadFile(dir / "pics1/" + n) == ReadFile(dir / "pics2/" + n)) << n;
  const auto caffeine = LibraryPicture(kSample, 9, 320, 240);
  const auto drawn = LoadPng(dir / "pics1/00009-Caffeine.png");
  ASSERT_EQ(drawn->Width(), 320);
  ASSERT_EQ(drawn->Height(), 240);
  EXPECT_TRUE(SamePixels(*drawn, *caffeine));

  // Sheets of 4 x 2: twelve records fill one and a half; the ninth picture
  // is the first of the second sheet. Both job counts give the same bytes.
  for (const char* jobs : {"1", "2"}) {
    const TResult r = Ixochem({"draw", kSample, "-o", dir / (std::string("grid") + jobs), "--grid",
                               "4x2", "--size", "200x150", "-j", jobs, "--style", "design"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("12 drawn on 2 sheets"), std::string::npos) << r.Err;
  }
  for (const char* sheet : {"sheet-0001.png", "sheet-0002.png"})
    EXPECT_TRUE(ReadFile(dir / "grid1/" + sheet) == ReadFile(dir / "grid2/" + sheet));
  const auto secondPicture = LoadPng(dir / "grid1/sheet-0002.png");
  const TBitmap& second = *secondPicture;
  EXPECT_EQ(second.Width(), 800);
  EXPECT_GT(second.Height(), 300);
  const auto smallPicture = LibraryPicture(kSample, 9, 200, 150);
  const TBitmap& small = *smallPicture;
  // The cell frame is drawn over the picture's edge; compare inside it.
  TBitmap inner;
  inner.SetSize(198, 148);
  for (int y = 0; y < 148; ++y)
    for (int x = 0; x < 198; ++x) inner.SetPixel(x, y, small.Pixel(x + 1, y + 1));
  EXPECT_TRUE(SamePixels(second, inner, 1, 1));
  // The name is written under the picture: dark pixels below it.
  int dark = 0;
  for (int y = 150; y < second.Height() / 2; ++y)
    for (int x = 0; x < 200; ++x) dark += (second.Pixel(x, y) & 0xFF) < 0x80;
  EXPECT_GT(dark, 20);
}

// The picture of record Record of Path in the publication style, with the
// first match of Query (aromatic, as --highlight matches) on a halo; as a
// bitmap, or as the SVG document when Svg is given.
std::unique_ptr<TBitmap> PublicationPicture(const std::string& Path, int Record, int W, int H,
                                            const char* Query, std::string* Svg = nullptr) {
  TChemGraph g;
  g.SetSuppressPaint(true);
  g.SetBounds(0, 0, W, H);
  g.SetColorBakG(clWhite);
  g.SetFrameStyle(fsNone);
  g.SetDispMode(dmHeteroOnly);
  g.SetDrawStyle(dsPublication);
  g.Structure->SetTraceFileName("");
  TTextFile f;
  f.OpenRead(Path);
  TProps props;
  for (int i = 1; i <= Record; ++i) g.Structure->ReadFromMDLSDFile(f, props);
  if (Query) {
    TCTab q;
    EXPECT_TRUE(q.ReadFromSMILES(Query));
    AtFlagType matched{};
    g.Structure->CalcAttributes();
    if (g.Structure->SearchSubStrucAromatic(q, matched)) g.SetHighlightAtoms(matched);
  }
  if (Svg) {
    TSvgCanvas svg(W, H);
    g.PaintTo(&svg, W, H);
    *Svg = svg.SvgText();
  }
  g.SetSuppressPaint(false);
  auto b = std::make_unique<TBitmap>();
  b->Assign(const_cast<TBitmap*>(g.Picture()));
  return b;
}

std::vector<std::string> FileNames(const std::string& Dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The publication style is the default; --highlight puts the match of its
// query on a halo in every record that has it; --format svg writes the same
// drawing as SVG, one file per record or as sheets.
TEST(Cli, DrawsThePublicationStyleWithHighlightsAsPngOrSvg) {
  TempDir dir;
  ASSERT_EQ(Ixochem({"draw", kSample, "-o", dir / "plain", "--size", "320x240"}).Status, 0);
  const TResult lit =
      Ixochem({"draw", kSample, "-o", dir / "lit", "--size", "320x240", "--highlight", "c1ccccc1"});
  ASSERT_EQ(lit.Status, 0) << lit.Err;
  // Water has no benzene ring and is drawn as without --highlight; aspirin
  // has one, found whichever Kekule form its file draws.
  const std::string water = "00001-Water.png", aspirin = "00010-Aspirin.png";
  EXPECT_TRUE(ReadFile(dir / "plain/" + water) == ReadFile(dir / "lit/" + water));
  EXPECT_FALSE(ReadFile(dir / "plain/" + aspirin) == ReadFile(dir / "lit/" + aspirin));
  EXPECT_TRUE(SamePixels(*LoadPng(dir / "lit/" + aspirin),
                         *PublicationPicture(kSample, 10, 320, 240, "c1ccccc1")));
  EXPECT_TRUE(SamePixels(*LoadPng(dir / "plain/" + aspirin),
                         *PublicationPicture(kSample, 10, 320, 240, nullptr)));
  EXPECT_EQ(ReadFile(dir / "plain/" + aspirin)[25], 2) << "antialiased pictures are RGB PNGs";
  // --style publication says what the default does.
  ASSERT_EQ(
      Ixochem({"draw", kSample, "-o", dir / "pub", "--size", "320x240", "--style", "publication"})
          .Status,
      0);
  EXPECT_TRUE(ReadFile(dir / "pub/" + aspirin) == ReadFile(dir / "plain/" + aspirin));

  // SVG: the library's document for the same drawing, named as the PNGs.
  for (const char* jobs : {"1", "2"}) {
    const std::string out = dir / (std::string("svg") + jobs);
    const TResult r = Ixochem({"draw", kSample, "-o", out, "--format", "svg", "--size", "320x240",
                               "--highlight", "c1ccccc1", "-j", jobs});
    ASSERT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> names = FileNames(out);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[9], "00010-Aspirin.svg");
    std::string expected;
    PublicationPicture(kSample, 10, 320, 240, "c1ccccc1", &expected);
    EXPECT_EQ(ReadFile(out + "/00010-Aspirin.svg"), expected);
  }
  // SVG sheets: the pictures inside, frames and names over them; rendered,
  // a sheet is as large as the PNG sheet and holds the same pictures.
  for (const char* format : {"png", "svg"})
    ASSERT_EQ(Ixochem({"draw", kSample, "-o", dir / (std::string("sheets-") + format), "--grid",
                       "4x2", "--size", "200x150", "--format", format})
                  .Status,
              0);
  EXPECT_EQ(FileNames(dir / "sheets-svg"),
            (std::vector<std::string>{"sheet-0001.svg", "sheet-0002.svg"}));
  const std::string sheet = ReadFile(dir / "sheets-svg/sheet-0002.svg");
  std::size_t inner = 0;
  for (std::size_t at = sheet.find("<svg x=\""); at != std::string::npos;
       at = sheet.find("<svg x=\"", at + 1))
    ++inner;
  EXPECT_EQ(inner, 4u);
  EXPECT_NE(sheet.find(">Sodium acetate</text>"), std::string::npos);
  if (std::system("rsvg-convert --version > /dev/null 2>&1") == 0) {
    ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + dir / "sheet.png" + "' '" +
                           dir / "sheets-svg/sheet-0002.svg" + "'")
                              .c_str()),
              0);
    const auto fromSvg = LoadPng(dir / "sheet.png");
    const auto png = LoadPng(dir / "sheets-png/sheet-0002.png");
    ASSERT_EQ(fromSvg->Width(), png->Width());
    ASSERT_EQ(fromSvg->Height(), png->Height());
    // Ink in the same cells: each of the eight cells has ink in both or in
    // neither (the second sheet holds four pictures).
    for (int cell = 0; cell < 8; ++cell) {
      auto ink = [&](const TBitmap& b) {
        int n = 0;
        const int x0 = (cell % 4) * 200, y0 = (cell / 4) * (png->Height() / 2);
        for (int y = y0 + 10; y < y0 + 140; ++y)
          for (int x = x0 + 10; x < x0 + 190; ++x) n += (b.Pixel(x, y) & 0xFF) < 0x80;
        return n;
      };
      EXPECT_EQ(ink(*fromSvg) > 20, cell < 4) << cell;
      EXPECT_EQ(ink(*png) > 20, cell < 4) << cell;
    }
  }
}

// search --draw: a picture of every hit, named as draw names it, with the
// atoms the search matched on a halo; the same bytes as draw --highlight
// gives for the same match (both match aromatic here).
TEST(Cli, SearchDrawsItsHitsWithTheMatchHighlighted) {
  TempDir dir;
  for (const char* jobs : {"1", "2"}) {
    const std::string out = dir / (std::string("hits") + jobs);
    const TResult r = Ixochem(
        {"search", "--aromatic", "c1ccccc1", kSample, "--draw", out, "--count", "-j", jobs});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<std::string> names = FileNames(out);
    EXPECT_EQ(r.Out, std::to_string(names.size()) + "\n");
    EXPECT_EQ(names, (std::vector<std::string>{"00002-Benzene.png", "00003-Phenol.png",
                                               "00004-Toluene.png", "00005-Naphthalene.png",
                                               "00010-Aspirin.png"}));
  }
  ASSERT_EQ(Ixochem({"draw", kSample, "-o", dir / "drawn", "--highlight", "c1ccccc1"}).Status, 0);
  for (const std::string& n : FileNames(dir / "hits1"))
    EXPECT_TRUE(ReadFile(dir / "hits1/" + n) == ReadFile(dir / "drawn/" + n)) << n;
  // The hits still go to the output, and pictures can be SVG.
  const TResult svg = Ixochem({"search", "CC(=O)O", kSample, "--draw", dir / "svg", "--draw-format",
                               "svg", "--size", "200x150"});
  ASSERT_EQ(svg.Status, 0) << svg.Err;
  EXPECT_NE(svg.Out.find("Acetic acid"), std::string::npos);
  const std::vector<std::string> names = FileNames(dir / "svg");
  ASSERT_FALSE(names.empty());
  for (const std::string& n : names) {
    EXPECT_EQ(fs::path(n).extension(), ".svg");
    EXPECT_NE(ReadFile(dir / "svg/" + n).find("<ellipse"), std::string::npos) << n << ": a halo";
  }
}

TEST(Cli, FormulaListsWhatTheLibraryFinds) {
  TMolForm lib;
  TFormulaRec low, high;
  const int z[] = {6, 1, 7, 8}, hi[] = {12, 24, 4, 8};
  low.FLeng = high.FLeng = 4;
  for (int i = 1; i <= 4; ++i) {
    low.AtNum[i] = high.AtNum[i] = static_cast<std::uint8_t>(z[i - 1]);
    low.AtWgt[i] = high.AtWgt[i] = static_cast<std::uint8_t>(IntAtWeight(z[i - 1]));
    high.AtCnt[i] = static_cast<std::uint8_t>(hi[i - 1]);
  }
  for (const bool nominal : {false, true}) {
    const double mass = nominal ? 180 : 180.0634;
    lib.InitFindFormula(mass, 180.0634 * 20 / 1e6, low, high);
    std::string expected = nominal ? "formula\texact_mass\terror_ppm\tnominal_mass\n"
                                   : "formula\texact_mass\terror_ppm\n";
    int n = 0;
    while (n < 25 &&
           (nominal ? lib.FindFormulaNominalMass(false) : lib.FindFormulaExactMass(false))) {
      ++n;
      char line[128];
      std::snprintf(line, sizeof line, "%s\t%.5f\t%.2f", FormulaText(lib).c_str(),
                    lib.ExactMolWgt(), (lib.ExactMolWgt() - mass) / mass * 1e6);
      expected += line;
      if (nominal) expected += "\t" + std::to_string(lib.NominalMolWgt());
      expected += "\n";
    }
    ASSERT_GT(n, 0);
    std::vector<std::string> args = {"formula", "--mass",   nominal ? "180" : "180.0634", "--ppm",
                                     "20",      "--bounds", "C0-12H0-24N0-4O0-8",         "--limit",
                                     "25"};
    if (nominal) {
      args[3] = "--tol";
      args[4] = std::to_string(180.0634 * 20 / 1e6);
      args.push_back("--nominal");
    }
    const TResult r = Ixochem(args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, expected);
  }
}

// Runs the command with its outputs in files, killed after Seconds or once
// standard output passes a megabyte: a listing that never ends fails the
// test instead of hanging it.
TResult IxochemBounded(const std::vector<std::string>& Args, int Seconds = 60) {
  char outName[] = "/tmp/ixochem_out_XXXXXX";
  char errName[] = "/tmp/ixochem_err_XXXXXX";
  const int out = mkstemp(outName), err = mkstemp(errName);
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit size = {1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &size);
    alarm(static_cast<unsigned>(Seconds));  // outlives the exec
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(out, 1);
    dup2(err, 2);
    ExecCommand(Args);
  }
  close(out);
  close(err);
  int status = 0;
  waitpid(pid, &status, 0);
  TResult r;
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.Out = ReadFile(outName);
  r.Err = ReadFile(errName);
  unlink(outName);
  unlink(errName);
  return r;
}

// Each formula of the window comes once and then the listing ends, also
// when the last candidate of the bounds matches: such searches used to list
// that formula again and again, endlessly without --limit.
TEST(Cli, FormulaListsEachMatchOnceAndEnds) {
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Formulas;
  };
  const Case cases[] = {
      {{"--mass", "16.0313", "--tol", "0.001", "--bounds", "C1-2H4-8", "--limit", "6"}, {"CH4"}},
      {{"--mass", "17", "--nominal", "--bounds", "[13C]1H4"}, {"[13C]H4"}},
      {{"--mass", "16.0313", "--tol", "0.001", "--bounds", "CH4"}, {"CH4"}},
      {{"--mass", "20", "--nominal", "--bounds", "D0-2 O"}, {"D2O"}},
      {{"--mass", "28", "--nominal", "--bounds", "C0-2H0-4N0-2O0-1"}, {"C2H4", "CH2N", "CO", "N2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"formula", "--format", "tsv", "-q"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TResult r = IxochemBounded(args);
    std::string shown;
    for (const auto& a : c.Args) shown += a + " ";
    ASSERT_EQ(r.Status, 0) << shown << r.Err;
    std::vector<std::string> formulas;
    for (const std::string& row : Split(r.Out, '\n')) formulas.push_back(Split(row, '\t')[0]);
    ASSERT_FALSE(formulas.empty()) << shown;
    formulas.erase(formulas.begin());  // the header
    EXPECT_EQ(formulas, c.Formulas) << shown;
  }
}

// Usage errors of the formula command name the option, the value and what
// is allowed, in a line, and exit with 2.
TEST(Cli, FormulaUsageErrorsNameTheOptionAndTheValue) {
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Said;
  };
  const Case cases[] = {
      {{"--mass", "-5"}, {"--mass", "-5", "must be a positive number"}},
      {{"--mass=0"}, {"--mass", "0: must be a positive number"}},
      {{"--mass", "abc"}, {"--mass", "abc: must be a positive number"}},
      {{"--mass", "nan"}, {"--mass", "nan: must be a positive number"}},
      {{"--mass", "1e999"}, {"--mass", "1e999: must be a positive number"}},
      {{"--mass", "180", "--tol", "-1"}, {"--tol", "-1: must be a number of 0 or more"}},
      {{"--mass", "180", "--ppm", "5x"}, {"--ppm", "5x: must be a number of 0 or more"}},
      {{"--mass", "180", "--limit", "2.5"},
       {"--limit", "2.5: must be a whole number of 0 or more"}},
      {{"--mass", "180", "--bounds", "C0-4Xx2"},
       {"--bounds", "C0-4Xx2: unknown element \"Xx\" at character 5"}},
      {{"--mass", "180", "--bounds", "C4-2"},
       {"--bounds", "C4-2: the range \"4-2\" at character 2 runs backwards"}},
      {{"--mass", "180", "--bounds", "C0-4h0-8"},
       {"--bounds", "\"h\" at character 5: element symbols begin with a capital letter"}},
      {{"--mass", "180", "--bounds", "C0-"},
       {"--bounds", "a count belongs after \"-\" at the end"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"formula"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TResult r = IxochemBounded(args);
    std::string shown;
    for (const auto& a : c.Args) shown += a + " ";
    EXPECT_EQ(r.Status, 2) << shown << r.Err;
    EXPECT_TRUE(r.Out.empty()) << shown;
    for (const std::string& said : c.Said)
      EXPECT_NE(r.Err.find(said), std::string::npos) << shown << ": " << r.Err;
    EXPECT_LT(r.Err.size(), 400u) << shown << ": " << r.Err;  // no page of digits
  }
}

TEST(Cli, ConvertWritesWhatTheLibraryWrites) {
  TempDir dir;
  // MolConnX input and the clear-text format, record by record.
  std::string mcx, contab;
  TTextFile f;
  f.OpenRead(kSample);
  TCTab t;
  TProps props;
  for (int n = 1; !f.Eof(); ++n) {
    ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
    TTextFile w;
    w.OpenWriteText();
    t.WriteToMolConnXFile(n, w);
    mcx += w.Text();
    if (n == 9) {
      TTextFile c;
      c.OpenWriteText();
      t.WriteToClearTextFile(c);
      contab = c.Text();
    }
  }
  EXPECT_EQ(Ixochem({"convert", kSample, dir / "s.mcx"}).Status, 0);
  EXPECT_EQ(ReadFile(dir / "s.mcx"), mcx);
  // An SD file keeps the data items, and reads back to the same listing.
  EXPECT_EQ(Ixochem({"convert", kSample, dir / "s.sdf"}).Status, 0);
  EXPECT_EQ(Ixochem({"info", dir / "s.sdf"}).Out, Ixochem({"info", kSample}).Out);
  // A molfile round trip through the clear-text format.
  records::TRecordSource src(kSample);
  records::TRecord r;
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(src.Next(r));
  std::ofstream(dir / "caffeine.mol") << r.Text.substr(0, r.Text.find("M  END\n") + 7);
  EXPECT_EQ(Ixochem({"convert", dir / "caffeine.mol", dir / "c.contab"}).Status, 0);
  EXPECT_EQ(ReadFile(dir / "c.contab"), contab);
  const TResult back = Ixochem({"convert", dir / "c.contab", "-", "--to", "sdf"});
  EXPECT_EQ(back.Status, 0) << back.Err;
  EXPECT_EQ(Split(Ixochem({"info", "-"}, &back.Out).Out, '\n')[1],
            Split(Ixochem({"info", dir / "caffeine.mol"}).Out, '\n')[1]);
  // A molfile holds one structure: the rest is reported, not dropped.
  const TResult mol = Ixochem({"convert", kSample, dir / "all.mol"});
  EXPECT_EQ(mol.Status, 1);
  EXPECT_NE(mol.Err.find("11 more not written"), std::string::npos);
}

// A clear-text table is read as the SD inputs are (a file, standard input,
// gzip); a fault of its header, counts line or atom lines is told as
// FILE:LINE: reason with exit status 1, and no output file is left.
TEST(Cli, ClearTextFaultsAreToldByTheirLine) {
  TempDir dir;
  const std::string good =
      "/CONTAB \n13 6\n Benzene\n"
      "1 6 12 0 0 400 924 0\n2 2 6 2 1\n2 6 12 0 0 0 693 0\n2 3 1 1 2\n"
      "3 6 12 0 0 0 231 0\n2 4 2 2 1\n4 6 12 0 0 400 0 0\n2 5 3 1 2\n"
      "5 6 12 0 0 800 231 0\n2 6 4 2 1\n6 6 12 0 0 800 693 0\n2 1 5 1 2\n";
  auto with = [&](const std::string& From, const std::string& To) {
    std::string s = good;
    s.replace(s.find(From), From.size(), To);
    return s;
  };
  const struct {
    std::string text;
    std::string said;  // after "FILE:"
  } cases[] = {
      {with("1 6 12 0 0 400 924 0", "1 8 16 0 0 9x4 122 0"),
       "4: atom 1: a number expected, found \"9x4\""},
      {with("13 6", "41 99"), "2: counts line: 41 lines cannot hold 99 atoms of two lines each"},
      {with("13 6", "13 x6"), "2: counts line: a number expected, found \"x6\""},
      {with("13 6", "141 70"), "2: more than 63 atoms (70)"},
      {with("13 6", "-1 0"), "2: counts line: no lines (-1)"},
      {with("/CONTAB", "/CTAB"), "1: no /CONTAB line: not a clear-text table"},
      {"/CONTAB \n", "2: the file ends after its /CONTAB line"},
      {good.substr(0, good.find("4 6 12")), "10: the file ends before its atom lines (3 of 6)"},
      {with("3 6 12 0 0 0 231 0", "3 200 12 0 0 0 231 0"), "8: atom 3: no element numbered 200"},
      {with("2 4 2 2 1", "11 4 2 2 1"), "9: atom 3 has more than 10 bonds"},
      {with("2 1 5 1 2", "2 1 5 1 9x"), "15: atom 6: a number expected, found \"9x\""},
      {with("2 1 5 1 2", "2 1 40 1 2"), "15: atom 6: partner 40 is no atom of the table (6 atoms)"},
  };
  for (const auto& c : cases) {
    const std::string in = dir / "in.contab", out = dir / "out.sdf";
    std::ofstream(in) << c.text;
    const TResult r = Ixochem({"convert", in, out});
    EXPECT_EQ(r.Status, 1) << c.said << "\n" << r.Err;
    EXPECT_EQ(r.Err.rfind(in + ":" + c.said, 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find("1 records read, 0 skipped, 1 failed"), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(out)) << c.said;
    // The same from standard input.
    const TResult piped =
        Ixochem({"convert", "-", "-", "--from", "contab", "--to", "sdf"}, &c.text);
    EXPECT_EQ(piped.Status, 1);
    EXPECT_EQ(piped.Err.rfind("(standard input):" + c.said, 0), 0u) << piped.Err;
    EXPECT_TRUE(piped.Out.empty());
  }
  // A good table reads the same from a file, a pipe and gzip.
  std::ofstream(dir / "b.contab") << good;
  ASSERT_EQ(std::system(("gzip -c " + dir / "b.contab" + " > " + dir / "b.contab.gz").c_str()), 0);
  const TResult file = Ixochem({"convert", dir / "b.contab", "-", "--to", "contab"});
  EXPECT_EQ(file.Status, 0) << file.Err;
  EXPECT_EQ(file.Out.substr(0, 8), "/CONTAB ");
  EXPECT_EQ(Ixochem({"convert", "-", "-", "--from", "contab", "--to", "contab"}, &good).Out,
            file.Out);
  EXPECT_EQ(Ixochem({"convert", dir / "b.contab.gz", "-", "--to", "contab"}).Out, file.Out);
}

// Molfiles and SD files are written at the usual drawing scale: the median
// bond 1.5 long, y pointing the way it did in the input.
TEST(Cli, ConvertWritesTheDrawingScale) {
  TempDir dir;
  const TResult r = Ixochem({"convert", kSample, dir / "s.sdf"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  records::TRecordSource in(kSample), out(dir / "s.sdf");
  records::TRecord a, b;
  int tables = 0;
  // Atom coordinates and bonds of a record's molfile part.
  auto parse = [](const std::string& Text, std::vector<std::array<double, 2>>& Xy,
                  std::vector<std::pair<int, int>>& Bonds) {
    const std::vector<std::string> lines = Split(Text, '\n');
    const int atoms = std::stoi(lines[3].substr(0, 3)), bonds = std::stoi(lines[3].substr(3, 3));
    for (int i = 0; i < atoms; ++i)
      Xy.push_back({std::stod(lines[4 + i].substr(0, 10)), std::stod(lines[4 + i].substr(10, 10))});
    for (int i = 0; i < bonds; ++i)
      Bonds.emplace_back(std::stoi(lines[4 + atoms + i].substr(0, 3)) - 1,
                         std::stoi(lines[4 + atoms + i].substr(3, 3)) - 1);
  };
  while (in.Next(a)) {
    ASSERT_TRUE(out.Next(b));
    std::vector<std::array<double, 2>> xa, xb;
    std::vector<std::pair<int, int>> ba, bb;
    parse(a.Text, xa, ba);
    parse(b.Text, xb, bb);
    ASSERT_EQ(xa.size(), xb.size());
    if (bb.empty()) continue;
    std::vector<double> lengths;
    for (const auto& [i, j] : bb)
      lengths.push_back(std::hypot(xb[i][0] - xb[j][0], xb[i][1] - xb[j][1]));
    std::sort(lengths.begin(), lengths.end());
    const double median = lengths.size() % 2
                              ? lengths[lengths.size() / 2]
                              : (lengths[lengths.size() / 2 - 1] + lengths[lengths.size() / 2]) / 2;
    EXPECT_NEAR(median, 1.5, 0.01) << b.Text;
    for (std::size_t i = 1; i < xa.size(); ++i)
      for (int d = 0; d < 2; ++d)
        if (std::fabs(xa[i][d] - xa[0][d]) > 0.05) {
          EXPECT_EQ(xa[i][d] > xa[0][d], xb[i][d] > xb[0][d]) << b.Text;
        }
    ++tables;
  }
  EXPECT_GT(tables, 8);
}

// A record of a chain of N carbon atoms with the bond lines given (the
// chain's own when none are), the data part after it and "$$$$"; every line
// ends with End. Without MEnd the properties block has no "M  END" line.
std::string ChainRecord(const std::string& Name, int N, std::vector<std::string> Bonds = {},
                        const std::string& Data = "", const std::string& End = "\n",
                        bool MEnd = true) {
  char line[128];
  if (Bonds.empty())
    for (int i = 1; i < N; ++i) {
      std::snprintf(line, sizeof line, "%3d%3d  1  0", i, i + 1);
      Bonds.push_back(line);
    }
  std::vector<std::string> lines = {Name, "  ixochem", ""};
  std::snprintf(line, sizeof line, "%3d%3zu  0  0  0  0  0  0  0  0999 V2000", N, Bonds.size());
  lines.push_back(line);
  for (int i = 1; i <= N; ++i) {
    std::snprintf(line, sizeof line,
                  "%10.4f%10.4f    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0", i * 1.5,
                  (i % 2) * 0.8);
    lines.push_back(line);
  }
  lines.insert(lines.end(), Bonds.begin(), Bonds.end());
  if (MEnd) lines.push_back("M  END");
  for (const std::string& d : Split(Data, '\n')) lines.push_back(d);
  lines.push_back("$$$$");
  std::string text;
  for (const std::string& l : lines) text += l + End;
  return text;
}

// The data items of every record of an SD file, as the library finds them.
std::vector<std::vector<std::pair<std::string, std::string>>> ItemsOf(const std::string& Path) {
  std::vector<std::vector<std::pair<std::string, std::string>>> all;
  records::TRecordSource src(Path);
  records::TRecord r;
  std::vector<TSDDataItem> items;
  while (src.Next(r)) {
    SDDataItems(r.Text, items);
    all.emplace_back();
    for (const TSDDataItem& i : items) all.back().emplace_back(i.Tag, i.Value);
  }
  return all;
}

// A bad record is told by the reader's own reason and line, and counted as
// skipped or failed as the reader classes it: a bond line naming atom 0 is
// passed over, not the reason.
TEST(Cli, BadRecordsAreToldAsTheReaderFindsThem) {
  TempDir dir;
  std::vector<std::string> star = {"  0  1  1  0"};
  for (int i = 2; i <= 12; ++i)
    star.push_back("  1" + std::string(i < 10 ? "  " : " ") + std::to_string(i) + "  1  0");
  // Lines 1-9, 10-19 (bond lines 16 and 17), 20-48 (bond lines 36-47).
  const std::string text = ChainRecord("good", 2) +
                           ChainRecord("zero", 2, {"  0  1  1  0", "  1  2  9  0"}) +
                           ChainRecord("star0", 12, star);
  const std::string path = dir / "bad.sdf";
  std::ofstream(path) << text;
  for (const char* jobs : {"1", "2"}) {
    const TResult r = Ixochem({"info", path, "--jobs", jobs});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(Split(r.Err, '\n'), (std::vector<std::string>{
                                      path + ":17: record 2 (zero): bond type 9 outside 1 to 4",
                                      path + ":47: record 3 (star0): atom 1 has more than 10 bonds",
                                      "ixochem info: 3 records read, 1 skipped, 1 failed"}))
        << r.Err;
    EXPECT_EQ(Split(r.Out, '\n').size(), 2u);
  }
}

// The data part of a record starts where the reader starts it: a record
// without "M  END" and one with CR line ends keep their items through
// convert, and search writes its hits as the input has them.
TEST(Cli, DataItemsStayWithoutMEndAndWithCrLineEnds) {
  TempDir dir;
  const std::string text =
      ChainRecord("no end", 3, {}, "> <ID>\nA1\n\n> <NOTE>\ntwo\nlines\n", "\n", false) +
      ChainRecord("cr", 3, {}, "> <ID>\nB2\n\n", "\r") +
      ChainRecord("cr no end", 2, {}, "> <ID>\nC3\n", "\r", false) +
      ChainRecord("crlf", 2, {}, "> <ID>\nD4\n", "\r\n") + ChainRecord("lf", 4, {}, "> <ID>\nE5\n");
  const std::string in = dir / "in.sdf";
  std::ofstream(in, std::ios::binary) << text;
  const auto want = ItemsOf(in);
  ASSERT_EQ(want.size(), 5u);
  for (const auto& items : want) EXPECT_FALSE(items.empty());
  const TResult conv = Ixochem({"convert", in, dir / "out.sdf"});
  EXPECT_EQ(conv.Status, 0) << conv.Err;
  EXPECT_EQ(ItemsOf(dir / "out.sdf"), want);
  EXPECT_EQ(Ixochem({"info", dir / "out.sdf"}).Out, Ixochem({"info", in}).Out);
  // Every record holds the query: the hits are the input, byte for byte.
  const std::string ethane = ChainRecord("ethane", 2);
  std::ofstream(dir / "ethane.mol") << ethane.substr(0, ethane.find("$$$$"));
  for (const char* jobs : {"1", "2"}) {
    const TResult hits =
        Ixochem({"search", dir / "ethane.mol", in, "-o", dir / "hits.sdf", "--jobs", jobs});
    EXPECT_EQ(hits.Status, 0) << hits.Err;
    EXPECT_TRUE(ReadFile(dir / "hits.sdf") == text) << jobs;
  }
}

// The table keeps no bond stereo flags: convert says how many records it
// wrote without them.
TEST(Cli, ConvertTellsWhichRecordsLostBondStereoFlags) {
  TempDir dir;
  const std::string text = ChainRecord("wedge", 3, {"  1  2  1  1", "  2  3  1  0"}) +
                           ChainRecord("flat", 3) +
                           ChainRecord("hash", 3, {"  1  2  1  6", "  2  3  1  4"});
  const std::string in = dir / "in.sdf";
  std::ofstream(in) << text;
  const TResult r = Ixochem({"convert", in, dir / "out.sdf"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err,
            "ixochem convert: 3 records read, 0 skipped, 0 failed, 3 written, 2 records lost bond "
            "stereo flags\n");
  const TResult one = Ixochem({"convert", in, dir / "one.mol"});
  EXPECT_NE(one.Err.find(", 1 written, 1 record lost bond stereo flags\n"), std::string::npos)
      << one.Err;
  const TResult none = Ixochem({"convert", kSample, dir / "s.sdf"});
  EXPECT_EQ(none.Err, "ixochem convert: 12 records read, 0 skipped, 0 failed, 12 written\n");
}

// Names the library holds one byte a character (Latin-1); every listing
// carries them as the same UTF-8 text.
TEST(Cli, ListingsCarryNamesAsUtf8) {
  TempDir dir;
  const std::string mol = ReadFile(kData + "/benzene.mol");
  std::ofstream(dir / "latin.sdf") << "Caf\xE9"
                                      "ine \xB0"
                                      "C"
                                   << mol.substr(mol.find('\n')) << "$$$$\n";
  const std::string name =
      "Caf\xC3\xA9"
      "ine \xC2\xB0"
      "C";
  const TResult json = Ixochem({"info", dir / "latin.sdf", "--format", "json"});
  ASSERT_EQ(json.Status, 0) << json.Err;
  EXPECT_EQ(nlohmann::json::parse(json.Out)[0]["name"], name);
  const std::vector<std::string> tsv = Split(Ixochem({"info", dir / "latin.sdf"}).Out, '\n');
  ASSERT_EQ(tsv.size(), 2u);
  EXPECT_EQ(Split(tsv[1], '\t')[1], name);
  // A table pads by characters: the columns after the name line up.
  const std::vector<std::string> table =
      Split(Ixochem({"info", dir / "latin.sdf", "--format", "table"}).Out, '\n');
  ASSERT_EQ(table.size(), 2u);
  EXPECT_NE(table[1].find(name), std::string::npos);
  EXPECT_EQ(table[0].find("cas"), table[1].find("71-43-2") - 2);  // one more byte for each of two
}

// Every picture and sheet of a run keeps its own file, also when inputs of
// the same name in different folders are drawn together.
TEST(Cli, DrawNamesEveryFileOfARunApart) {
  TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  fs::copy_file(kSample, dir / "a/data.sdf");
  fs::copy_file(kSample, dir / "b/data.sdf");
  auto count = [](const std::string& Dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(Dir)) n += e.path().extension() == ".png";
    return n;
  };
  const TResult sheets = Ixochem(
      {"draw", dir / "a/data.sdf", dir / "b/data.sdf", "-o", dir / "sheets", "--grid", "2x2"});
  EXPECT_EQ(sheets.Status, 0) << sheets.Err;
  EXPECT_NE(sheets.Err.find("24 drawn on 6 sheets"), std::string::npos) << sheets.Err;
  EXPECT_EQ(count(dir / "sheets"), 6);
  const std::string sample = ReadFile(kSample);
  const TResult pictures = Ixochem(
      {"draw", dir / "a/data.sdf", dir / "b/data.sdf", "-", "-o", dir / "pictures"}, &sample);
  EXPECT_EQ(pictures.Status, 0) << pictures.Err;
  EXPECT_EQ(count(dir / "pictures"), 36);
}

// A signal stops the command at once: exit status 128 + the signal, the
// target as it was before and no temporary beside it.
TEST(Cli, ASignalLeavesNoHalfWrittenFile) {
  TempDir dir;
  const std::string text = CorpusText();
  const std::string query = kData + "/benzene.mol";
  const struct {
    int signal;
    std::vector<std::string> args;
    std::string target;
    bool existed;
  } cases[] = {
      {SIGINT, {"search", query, "-", "-o", dir / "hits.sdf"}, dir / "hits.sdf", true},
      {SIGTERM, {"search", query, "-", "-o", dir / "hits.sdf", "-j2"}, dir / "hits.sdf", false},
      {SIGTERM, {"convert", "-", dir / "out.sdf", "--from", "sdf"}, dir / "out.sdf", false},
      {SIGINT,
       {"draw", "-", "-o", dir / "pics", "--grid", "5x5", "--size", "100x80"},
       dir / "pics/sheet-0001.png",
       false},
  };
  for (const auto& c : cases) {
    fs::remove(c.target);
    if (c.existed) std::ofstream(c.target) << "before\n";
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(open("/dev/null", O_WRONLY), 1);
      dup2(open("/dev/null", O_WRONLY), 2);
      close(in[0]);
      close(in[1]);
      ExecCommand(c.args);
    }
    // Some of the input, then the pipe stays open: the command is busy or
    // waits for more when the signal comes.
    std::size_t at = 0;
    const std::size_t part = c.args[0] == "draw" ? 20000 : text.size() / 2;
    while (at < part) {
      const ssize_t n = write(in[1], text.data() + at, std::min<std::size_t>(65536, part - at));
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // Once the command has taken what was written it is surely running.
    for (int waited = 0; waited < 1000; ++waited) {
      int unread = 0;
      if (ioctl(in[0], FIONREAD, &unread) != 0 || unread == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(in[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, c.signal);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(pid, &status, 0);
    close(in[1]);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(WIFEXITED(status)) << c.args[0] << " signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.args[0];
    if (c.existed)
      EXPECT_EQ(ReadFile(c.target), "before\n");
    else
      EXPECT_FALSE(fs::exists(c.target)) << c.target;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
      EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
  }
}

TEST(Cli, ProgressOnlyOnATerminal) {
  // Standard error on a pseudo-terminal shows the progress line; every
  // other test runs with standard error on a pipe and sees none.
  TempDir dir;
  std::string big;
  const std::string text = CorpusText();
  for (int i = 0; i < 3; ++i) big += text;
  std::ofstream(dir / "big.sdf") << big;
  for (const bool quiet : {false, true}) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      dup2(open("/dev/null", O_WRONLY), 1);
      std::string program = IXOCHEM_CLI, sub = "info", file = dir / "big.sdf", j = "-j1", q = "-q";
      char* argv[] = {program.data(), sub.data(), file.data(), j.data(), quiet ? q.data() : nullptr,
                      nullptr};
      execv(program.c_str(), argv);
      _exit(127);
    }
    std::string seen;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const bool progress = seen.find("records, ") != std::string::npos &&
                          seen.find("/s") != std::string::npos &&
                          seen.find(" left") != std::string::npos;
    EXPECT_EQ(progress, !quiet) << seen;
  }
}

// ------------------------------------------------- SMILES, layout, InChI

// The search hits of a query over the corpus, as the command writes them.
std::string Hits(const std::string& Query, const std::vector<std::string>& More = {}) {
  std::vector<std::string> args = {"search", Query, CorpusPath(), "-q"};
  args.insert(args.end(), More.begin(), More.end());
  const TResult r = Ixochem(args);
  EXPECT_EQ(r.Status, 0) << Query << ": " << r.Err;
  return r.Out;
}

// QUERY is a file when one of that name exists, else a SMILES: the SMILES
// of benzene finds what the molfile of benzene finds, as do a .smi query
// file and the molfile under a name that is also a SMILES.
TEST(Cli, SearchTakesASmilesQuery) {
  TempDir dir;
  const std::string mol = kData + "/benzene.mol";
  std::ofstream(dir / "benzene.smi") << "c1ccccc1 benzene\n";
  fs::create_directory(dir / "CCO");
  fs::copy_file(mol, dir / "CCO/C");  // "CCO/C" would be a SMILES too
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{}, {"--aromatic"}, {"--count"}}) {
    const std::string expected = Hits(mol, mode);
    ASSERT_GT(mode.empty() ? expected.size() : 1001u, 1000u);
    EXPECT_TRUE(Hits("c1ccccc1", mode) == expected);
    EXPECT_TRUE(Hits("C1=CC=CC=C1", mode) == expected);
    EXPECT_TRUE(Hits(dir / "benzene.smi", mode) == expected);
    EXPECT_TRUE(Hits(dir / "CCO/C", mode) == expected);
  }
  // A SMILES that finds fewer: phenol within benzene's hits.
  const std::string phenol = Hits("Oc1ccccc1", {"--count"});
  EXPECT_LT(std::stoi(phenol), std::stoi(Hits(mol, {"--count"})));
  EXPECT_GT(std::stoi(phenol), 0);
  // Neither a file nor a SMILES: a usage error naming both, or a missing
  // file (exit status 3) for a name only a file can have.
  const struct {
    std::string Query;
    int Status;
    std::string Said;
  } bad[] = {
      {"xyz", 2, "QUERY 'xyz': no file of that name, and no SMILES (position 1: "},
      {"C1CC", 2, "ring 1 is never closed"},
      {"", 2, "no file of that name, and no SMILES"},
      {"missing.mol", 3, "missing.mol: no file of that name, and no SMILES"},
      {dir / "nothere/q.sdf", 3, "nothere/q.sdf: no file of that name"},
  };
  for (const auto& b : bad) {
    const TResult r = Ixochem({"search", b.Query, kSample});
    EXPECT_EQ(r.Status, b.Status) << b.Query << ": " << r.Err;
    EXPECT_NE(r.Err.find(b.Said), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
  }
}

// SMILES inputs: the hits of a .smi file are its lines, verbatim, and a
// last line without its line end gets one (not an SD "$$$$").
TEST(Cli, SearchWritesSmilesLinesAsTheyAre) {
  TempDir dir;
  std::ofstream(dir / "in.smi") << "CCO ethanol\nc1ccccc1O phenol\r\nCC\tethane\nc1ccccc1C toluene";
  const TResult r = Ixochem({"search", "c1ccccc1", dir / "in.smi", "-q"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "c1ccccc1O phenol\r\nc1ccccc1C toluene\n");
}

#ifdef IXOCHEM_HAVE_INCHI
TEST(Cli, InfoListsTheColumnsAskedFor) {
  // The library's identifiers for every record of the corpus; any number of
  // jobs lists the same.
  std::string expected = "record\tname\tsmiles\tinchikey\n";
  {
    records::TRecordSource src(CorpusPath());
    records::TRecord r;
    TCTab t;
    TProps props;
    while (src.Next(r)) {
      ASSERT_TRUE(records::ParseRecord(r, t, props).Ok);
      expected += std::to_string(r.Number) + "\t" + t.StrucName() + "\t" + t.CanonicalSMILES() +
                  "\t" + InChIKey(t) + "\n";
    }
  }
  for (const char* jobs : {"1", "2"}) {
    const TResult r =
        Ixochem({"info", CorpusPath(), "--columns", "record,name,smiles,inchikey", "-j", jobs});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(r.Out == expected) << jobs;
  }
  // "default" stands for the usual columns; JSON carries the identifiers as
  // strings, and null where the InChI library refuses the record, with its
  // reason on standard error while the record is listed.
  TempDir dir;
  std::ofstream(dir / "x.smi") << "CCO ethanol\n*C star\n";
  const TResult json =
      Ixochem({"info", dir / "x.smi", "--columns", "default,inchi,inchikey", "--format", "json"});
  EXPECT_EQ(json.Status, 0) << json.Err;
  const nlohmann::json j = nlohmann::json::parse(json.Out);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].size(), 13u);  // the eleven usual columns of one input and two
  EXPECT_EQ(j[0]["smiles"], "CCO");
  EXPECT_EQ(j[0]["inchi"], "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3");
  EXPECT_EQ(j[0]["inchikey"], "LFQSCWFLJHTTHZ-UHFFFAOYSA-N");
  EXPECT_EQ(j[1]["name"], "star");
  EXPECT_TRUE(j[1]["inchikey"].is_null());
  EXPECT_NE(json.Err.find(dir / "x.smi:2: record 2 (star): InChI: Unknown element(s): *\n"),
            std::string::npos)
      << json.Err;
  EXPECT_NE(json.Err.find("2 records read, 0 skipped, 0 failed"), std::string::npos);
  // Several inputs put the file first by default, and where --columns says.
  const TResult two = Ixochem({"info", kSample, dir / "x.smi", "--columns", "name,file"});
  EXPECT_EQ(Split(two.Out, '\n')[1], "Water\t" + kSample);
  EXPECT_EQ(Split(Ixochem({"info", kSample, kSample}).Out, '\n')[0].substr(0, 12),
            "file\trecord\t");
}
#endif

TEST(Cli, InfoColumnsUsageErrors) {
  const struct {
    std::string List;
    std::string Said;
  } cases[] = {
      {"name,mass", "--columns: unknown column 'mass'; allowed: file, record, "},
      {"name,,smiles", "an empty column name in 'name,,smiles'"},
      {"name,default", "column 'name' is listed twice"},
      {"", "an empty column name"},
#ifndef IXOCHEM_HAVE_INCHI
      {"name,inchikey", "inchikey needs the InChI library, which this ixochem was built without"},
#endif
  };
  for (const auto& c : cases) {
    const TResult r = Ixochem({"info", kSample, "--columns", c.List});
    EXPECT_EQ(r.Status, 2) << c.List << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.Said), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
  }
}

#ifdef IXOCHEM_HAVE_INCHI
// An InChI file: the standard InChI, a blank and the name, a line per
// record; an InChIKey file likewise. A record the InChI library refuses is
// reported with its reason (exit status 1) and the rest are written.
TEST(Cli, ConvertWritesInChIAndInChIKeyLines) {
  TempDir dir;
  std::string inchi, keys;
  {
    records::TRecordSource src(kSample);
    records::TRecord r;
    TCTab t;
    TProps props;
    while (src.Next(r)) {
      ASSERT_TRUE(records::ParseRecord(r, t, props).Ok);
      inchi += InChI(t) + " " + t.StrucName() + "\n";
      keys += InChIKey(t) + " " + t.StrucName() + "\n";
    }
  }
  EXPECT_EQ(Ixochem({"convert", kSample, dir / "s.inchi"}).Status, 0);
  EXPECT_EQ(ReadFile(dir / "s.inchi"), inchi);
  EXPECT_EQ(Ixochem({"convert", kSample, dir / "s.inchikey"}).Status, 0);
  EXPECT_EQ(ReadFile(dir / "s.inchikey"), keys);
  EXPECT_EQ(Ixochem({"convert", kSample, "-", "--to", "inchikey", "-q"}).Out, keys);

  std::ofstream(dir / "x.smi") << "CCO\n[Na+].[Cl-] salt\n*CC star\n";
  const TResult r = Ixochem({"convert", dir / "x.smi", dir / "x.inchi"});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(ReadFile(dir / "x.inchi"),
            "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3\nInChI=1S/ClH.Na/h1H;/q;+1/p-1 salt\n");
  EXPECT_NE(r.Err.find(dir / "x.smi:3: record 3 (star): InChI: Unknown element(s): *\n"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("3 records read, 0 skipped, 1 failed, 2 written"), std::string::npos)
      << r.Err;
}
#endif

// A SMILES drawn, or a molfile whose atoms all lie on one point: the
// picture of the table with generated 2D coordinates, where the layout is
// built; as read otherwise. Pictures with coordinates are drawn as read.
TEST(Cli, DrawLaysOutSmilesAndRecordsWithoutCoordinates) {
  TempDir dir;
  const std::string caffeine = "CN1C=NC2=C1C(=O)N(C(=O)N2C)C";
  std::ofstream(dir / "c.smi") << caffeine << " caffeine\n";
  std::string flat = "ethanol\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n";
  for (const char* el : {"C", "C", "O"})
    flat += std::string("    0.0000    0.0000    0.0000 ") + el +
            "   0  0  0  0  0  0  0  0  0  0  0  0\n";
  flat += "  1  2  1  0\n  2  3  1  0\nM  END\n$$$$\n";
  std::ofstream(dir / "flat.sdf") << flat;
  auto picture = [](const std::function<void(TCTab&)>& Read) {
    TChemGraph g;
    g.SetSuppressPaint(true);
    g.SetBounds(0, 0, 300, 200);
    g.SetColorBakG(clWhite);
    g.SetFrameStyle(fsNone);
    g.SetDispMode(dmHeteroOnly);
    Read(*g.Structure);
#ifdef IXOCHEM_HAVE_LAYOUT
    EXPECT_TRUE(Generate2DCoords(*g.Structure));
#endif
    g.SetSuppressPaint(false);
    auto b = std::make_unique<TBitmap>();
    b->Assign(const_cast<TBitmap*>(g.Picture()));
    return b;
  };
  const auto fromSmiles = picture([&](TCTab& t) { ASSERT_TRUE(t.ReadFromSMILES(caffeine)); });
  const auto fromFlat = picture([&](TCTab& t) {
    TTextFile f;
    f.OpenView(flat);
    TProps props;
    ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
  });
  for (const char* jobs : {"1", "2"}) {
    const std::string out = dir / (std::string("p") + jobs);
    const TResult r = Ixochem(
        {"draw", dir / "c.smi", dir / "flat.sdf", "-o", out, "-j", jobs, "--style", "design"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(SamePixels(*LoadPng(out + "/c-00001-caffeine.png"), *fromSmiles)) << jobs;
    EXPECT_TRUE(SamePixels(*LoadPng(out + "/flat-00001-ethanol.png"), *fromFlat)) << jobs;
  }
}

// A SMILES written as a molfile or SD record gets the generated coordinates
// (where the layout is built): the atom and bond block is the library's own
// for the laid-out table at the drawing scale.
TEST(Cli, ConvertLaysOutSmilesForMolfiles) {
  TempDir dir;
  std::ofstream(dir / "x.smi") << "CC(=O)Oc1ccccc1C(=O)O aspirin\nc1ccc2ccccc2c1 naphthalene\n";
  const TResult r = Ixochem({"convert", dir / "x.smi", dir / "x.sdf"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  auto body = [](const std::string& Record) {  // without the header's time stamp
    const std::size_t third = Record.find('\n', Record.find('\n', Record.find('\n') + 1) + 1);
    return Record.substr(third + 1);
  };
  std::string expected;
  for (const char* smi : {"CC(=O)Oc1ccccc1C(=O)O", "c1ccc2ccccc2c1"}) {
    TCTab t, scaled;
    ASSERT_TRUE(t.ReadFromSMILES(smi));
#ifdef IXOCHEM_HAVE_LAYOUT
    ASSERT_TRUE(Generate2DCoords(t));
#endif
    scaled.CopyFrom(t);
    scaled.ScaleToBondLength(1.5);
    TTextFile w;
    w.OpenWriteText();
    scaled.WriteToMDLMolFile(w, "", "ixochem", 0, "");
    expected += body(w.Text()) + "$$$$\n";
  }
  std::string written;
  records::TRecordSource src(dir / "x.sdf");
  records::TRecord rec;
  while (src.Next(rec)) written += body(rec.Text);
  EXPECT_EQ(written, expected);
}

#ifdef IXOCHEM_HAVE_INCHI
// The first record of every InChIKey, verbatim, in input order; every other
// one listed with the record it repeats. The corpus (91 repeats), a copy of
// the sample and a SMILES file that repeats across files and holds a record
// the InChI library refuses: the same bytes for any number of jobs.
TEST(Cli, DedupeKeepsTheFirstOfEveryInChIKey) {
  TempDir dir;
  std::ofstream(dir / "more.smi") << "OCC ethanol again\n*C star\nc1ccccc1 benzene\nO water\n";
  fs::copy_file(kSample, dir / "sample.sdf");
  const std::vector<std::string> inputs = {CorpusPath(), dir / "sample.sdf", dir / "more.smi"};
  // The library's verdict, record by record.
  std::string unique,
      listing = "file\trecord\tname\tinchikey\tfirst_file\tfirst_record\tfirst_name\n";
  std::map<std::string, std::string> first;  // key: "file\trecord\tname"
  int dups = 0;
  for (const std::string& in : inputs) {
    records::TRecordSource src(in);
    records::TRecord r;
    TCTab t;
    TProps props;
    while (src.Next(r)) {
      ASSERT_TRUE(records::ParseRecord(r, t, props).Ok);
      const std::string key = InChIKey(t);
      if (key.empty()) continue;
      std::string name(records::RecordName(r));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      const std::string where = in + "\t" + std::to_string(r.Number) + "\t" + name;
      const auto [at, isNew] = first.emplace(key, where);
      if (isNew) {
        ASSERT_EQ(r.Format, records::rfSDF) << "kept SMILES would be converted: " << where;
        unique += r.Text;
      } else {
        ++dups;
        const std::vector<std::string> f = Split(at->second, '\t');
        listing += in + "\t" + std::to_string(r.Number) + "\t" + name + "\t" + key + "\t" + f[0] +
                   "\t" + f[1] + "\t" + (f.size() > 2 ? f[2] : "") + "\n";
      }
    }
  }
  ASSERT_GE(dups, 91 + 3);
  TResult one;
  for (const char* jobs : {"1", "2", "3"}) {
    const std::string out = dir / (std::string("u") + jobs + ".sdf");
    std::vector<std::string> args = {"dedupe"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", out, "--jobs", jobs});
    const TResult r = Ixochem(args);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_TRUE(ReadFile(out) == unique) << jobs;
    EXPECT_TRUE(r.Out == listing) << jobs;
    if (std::string(jobs) == "1") {
      one = r;
      EXPECT_EQ(r.Err, dir / "more.smi" + ":2: record 2 (star): InChI: Unknown element(s): *\n" +
                           "ixochem dedupe: 4697 records read, 0 skipped, 1 failed, " +
                           std::to_string(first.size()) + " unique, " + std::to_string(dups) +
                           " duplicates\n");
    } else {
      EXPECT_EQ(r.Err, one.Err) << jobs;
    }
  }
}

// The output's format: by its name, --to, or for standard output the first
// input's; records of the other format are converted. With the records on
// standard output, the listing goes to standard error.
TEST(Cli, DedupeWritesTheOutputsFormat) {
  TempDir dir;
  std::ofstream(dir / "a.smi") << "CCO ethanol\nOCC again\nc1ccccc1 benzene\n";
  const TResult smi = Ixochem({"dedupe", dir / "a.smi", kSample, "-o", "-", "-q"});
  EXPECT_EQ(smi.Status, 0) << smi.Err;
  // The sample's records that are new come as canonical SMILES and name.
  const std::vector<std::string> lines = Split(smi.Out, '\n');
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "CCO ethanol");
  EXPECT_EQ(lines[1], "c1ccccc1 benzene");
  EXPECT_EQ(lines[2], "O Water");
  EXPECT_EQ(lines[11], "[Na+].CC([O-])=O Sodium acetate");
  EXPECT_NE(smi.Err.find("record\tname\tinchikey"), std::string::npos) << smi.Err;
  EXPECT_NE(smi.Err.find(kSample + "\t8\tEthanol\tLFQSCWFLJHTTHZ-UHFFFAOYSA-N\t" + dir / "a.smi" +
                         "\t1\tethanol\n"),
            std::string::npos)
      << smi.Err;
  // As SD: SMILES records become SD records that read back to the same key.
  const TResult sd = Ixochem({"dedupe", dir / "a.smi", "-o", dir / "u.sdf", "--format", "json"});
  EXPECT_EQ(sd.Status, 0) << sd.Err;
  const nlohmann::json j = nlohmann::json::parse(sd.Out);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["name"], "again");
  EXPECT_EQ(j[0]["first_record"], 1);
  const TResult back = Ixochem({"info", dir / "u.sdf", "--columns", "name,smiles"});
  EXPECT_EQ(back.Out, "name\tsmiles\nethanol\tCCO\nbenzene\tc1ccccc1\n");
  const std::string asSd = Ixochem({"dedupe", dir / "a.smi", "-o", "-", "--to", "sdf", "-q"}).Out;
  EXPECT_EQ(Ixochem({"info", "-", "--columns", "name,smiles"}, &asSd).Out, back.Out);
}
#else
TEST(Cli, DedupeSaysItIsNotAvailable) {
  const TResult r = Ixochem({"dedupe", kSample, "-o", "-"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("not available"), std::string::npos) << r.Err;
}
#endif

}  // namespace
