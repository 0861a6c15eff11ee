// The corpus of real molecules: every record reads, with the counts of
// its counts line and the charges of its "M  CHG" lines, and comes back
// unchanged through the molfile writer.
#include <string>
#include <vector>

#include "formats_fixtures.h"
#include "shared_corpus.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// What a record says about itself, taken straight from its lines.
struct Expected {
  std::string Name;
  int Atoms = 0, Bonds = 0;
  int Charge[64] = {};
};

std::vector<Expected> ScanRecords(const std::string& text) {
  std::vector<Expected> records;
  Expected cur;
  int lineNr = 0;
  for (std::size_t p = 0; p < text.size();) {
    std::size_t q = text.find('\n', p);
    if (q == std::string::npos) q = text.size();
    const std::string line = text.substr(p, q - p);
    p = q + 1;
    ++lineNr;
    if (lineNr == 1) cur.Name = line;
    if (lineNr == 4) {
      cur.Atoms = std::stoi(line.substr(0, 3));
      cur.Bonds = std::stoi(line.substr(3, 3));
    }
    if (line.compare(0, 6, "M  CHG") == 0) {
      const int n = std::stoi(line.substr(6, 3));
      for (int k = 0; k < n; ++k)
        cur.Charge[std::stoi(line.substr(9 + 8 * k, 4))] = std::stoi(line.substr(13 + 8 * k, 4));
    }
    if (line == "$$$$") {
      records.push_back(cur);
      cur = Expected();
      lineNr = 0;
    }
  }
  return records;
}

TEST(Corpus, EveryRecordReadsWithItsCountsAndCharges) {
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty()) << "corpus missing";
  const std::vector<Expected> expected = ScanRecords(text);
  ASSERT_GT(expected.size(), 4000u);
  TTextFile f;
  f.OpenText(text);
  TCTab tab;
  TProps props;
  std::size_t failures = 0;
  for (const Expected& e : expected) {
    const bool ok = tab.ReadFromMDLSDFile(f, props);
    const std::string layout = CheckCTabInvariants(tab, true);
    int bonds = 0, chargeErrors = 0;
    for (int i = 1; i <= tab.NAtoms(); ++i) {
      bonds += tab.GetNBonds(i);
      if (tab.GetCharge(i) != e.Charge[i]) ++chargeErrors;
    }
    if (!ok || tab.StrucName() != e.Name || tab.NAtoms() != e.Atoms || bonds != 2 * e.Bonds ||
        chargeErrors != 0 || !layout.empty()) {
      if (++failures <= 5)
        ADD_FAILURE() << e.Name << ": result " << ok << ", atoms " << tab.NAtoms() << "/" << e.Atoms
                      << ", bonds " << bonds / 2 << "/" << e.Bonds << ", " << chargeErrors
                      << " wrong charges " << layout;
      continue;
    }
    // Through our own molfile writer and reader: nothing changes.
    TStringStream s;
    tab.WriteToMDLMolStream(s, "", "ixochem", 0, "");
    s.SetPosition(0);
    TCTab back;
    if (!back.ReadFromMDLMolStream(s) || back.CompareWith(tab) != 0 ||
        !CheckCTabInvariants(back, true).empty())
      if (++failures <= 5) ADD_FAILURE() << e.Name << ": round trip differs\n" << s.DataString();
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_TRUE(f.Eof());
}

}  // namespace
