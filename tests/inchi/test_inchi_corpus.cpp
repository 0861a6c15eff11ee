// Agreement with Open Babel over the corpus: every record's InChIKey as this
// library makes it from the table equals the one Open Babel makes from the
// same molfile through the same InChI library (tests/oracle/obabel_inchikey.py,
// standard InChI with the stereo layers cut off), except for the records
// listed below, each with the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Ixo_inchi.h"
#include "Ixo_textfile.h"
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

}  // namespace
