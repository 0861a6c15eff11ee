// Agreement with Open Babel over the corpus: every record's InChIKey as this
// library makes it from the table equals the one Open Babel makes from the
// same molfile through the same InChI library (tests/oracle/obabel_inchikey.py,
// standard InChI with the stereo layers cut off), except for the records
// listed below, each with the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Ixo_inchi.h"
#include "Ixo_textfile.h"
#include "corpus_tables.h"
#include "shared_corpus.h"

using namespace ixo;

namespace {

struct TOracle {
  std::string Key, InChI;
};

// Open Babel's results by record number (1-based).
std::vector<TOracle> ReadOracle() {
  std::vector<TOracle> rows(1);
  std::ifstream in(IXOCHEM_ORACLE_OBABEL_INCHIKEY);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string nr;
    TOracle row;
    std::getline(fields, nr, '\t');
    std::getline(fields, row.Key, '\t');
    std::getline(fields, row.InChI, '\t');
    rows.push_back(row);
  }
  return rows;
}

// The records where the two disagree, by name, and why. None at present:
// the implicit hydrogens are the table's, which count as Open Babel's
// molfile reader counts on every corpus record (letting the InChI library
// add its own would differ on eight: iodine with two bonds, as in R2I+ and
// ICl2-, and a sulfur with three, get one hydrogen more from it). Known
// differences outside the corpus are in test_inchi.cpp.
const std::map<std::string, std::string> kExplained = {};

TEST(InChICorpus, KeysAgreeWithOpenBabel) {
  const std::vector<TOracle> oracle = ReadOracle();
  ASSERT_GT(oracle.size(), 4000u) << "no reference results";
  TTextFile f;
  f.OpenText(ixochem_test::CorpusText());
  TCTab tab;
  TProps props;
  std::size_t nr = 0, same = 0, refused = 0;
  std::map<std::string, std::string> differing;
  while (!f.Eof()) {
    TSDReadReport read;
    bool ok = false;
    try {
      ok = tab.ReadFromMDLSDFile(f, props, read);
    } catch (const EInOutError&) {
    }
    if (read.Failure == sfEmpty) break;
    ++nr;
    ASSERT_LT(nr, oracle.size());
    if (!ok) {
      ++refused;
      continue;
    }
    TInChIReport report;
    const std::string key = InChIKey(tab, &report);
    if (key == oracle[nr].Key) {
      ++same;
      continue;
    }
    differing[tab.StrucName()] = "ours " + key + " " + InChI(tab) + " (" + report.Message +
                                 "), Open Babel's " + oracle[nr].Key + " " + oracle[nr].InChI;
  }
  EXPECT_EQ(nr + 1, oracle.size());
  for (const auto& [name, what] : differing)
    EXPECT_TRUE(kExplained.count(name)) << name << ": " << what;
  for (const auto& [name, why] : kExplained)
    EXPECT_TRUE(differing.count(name)) << name << " agrees now: " << why;
  // Every record fits the table, so every one is compared.
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(same + differing.size(), nr);
  std::printf("%zu records, %zu with Open Babel's key, %zu differing\n", nr, same,
              differing.size());
}

// The copies of the InChI library this process has mapped (the linked one
// and those loaded for threads): the files mapped from offset 0 whose name is
// the library's.
std::size_t LibraryCopies() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> starts;
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, path;
    fields >> range >> perms >> offset >> device >> inode >> path;
    if (offset == "00000000" && path.find("libinchi.so") != std::string::npos) starts.insert(range);
  }
  return starts.size();
}

struct TResult {
  std::string Key;
  std::int32_t ReturnCode, KeyReturnCode;
  std::string Message, Log;
  bool operator==(const TResult& O) const {
    return Key == O.Key && ReturnCode == O.ReturnCode && KeyReturnCode == O.KeyReturnCode &&
           Message == O.Message && Log == O.Log;
  }
};

TResult Identify(const TCTab& Tab) {
  TInChIReport report;
  TResult r;
  r.Key = InChIKey(Tab, &report);
  r.ReturnCode = report.ReturnCode;
  r.KeyReturnCode = report.KeyReturnCode;
  r.Message = report.Message;
  r.Log = report.Log;
  return r;
}

// Threads calling at once are served by copies of the library side by side
// (where the machine has more than one hardware thread), and every copy gives
// what one thread alone gets: key, return codes, message and log, record by
// record over the corpus. Each thread takes every fourth record from its own
// start, and the corpus goes round twice, so that each record meets copies
// in varying states.
TEST(InChICorpus, ThreadsGiveTheKeysOfOneThread) {
  const ixochem_test::TTables& tables = ixochem_test::CorpusTables();
  ASSERT_GT(tables.size(), 4000u);
  std::vector<TResult> alone;
  for (const auto& tab : tables) alone.push_back(Identify(*tab));

  constexpr int kThreads = 4, kRounds = 2;
  std::vector<std::vector<std::size_t>> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = static_cast<std::size_t>(t + round); i < tables.size(); i += kThreads)
          if (!(Identify(*tables[i]) == alone[i])) wrong[t].push_back(i);
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(wrong[t].empty()) << "thread " << t << ": " << wrong[t].size()
                                  << " records differ, the first "
                                  << tables[wrong[t].front()]->StrucName();
  }
  // Four threads over the corpus meet; with two hardware threads or more,
  // a second copy has been loaded and the calls did not merely take turns.
  if (std::thread::hardware_concurrency() >= 2) {
    EXPECT_GE(LibraryCopies(), 2u);
  }
}

}  // namespace
