// Aromaticity over the molecule corpus against RDKit's default model
// (tests/oracle/rdkit_aromatic.py): the aromatic bonds of every record the
// table holds, and the formula kept. The records where the two differ are
// listed with the reason; every other record must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

using namespace ixochem_test;

namespace {

// Records where the table's aromatic bonds differ from RDKit's, and why.
const std::map<std::string, std::string>& KnownDifferences() {
  static const std::map<std::string, std::string> known = {};
  return known;
}

struct TOracleLine {
  std::string Name;
  std::string Atoms;  // "ERROR" when RDKit refused the record
  std::string Bonds;
};

std::vector<TOracleLine> ReadOracle() {
  std::vector<TOracleLine> lines;
  std::ifstream in(IXOCHEM_ORACLE_RDKIT_AROMATIC);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '\t')) f.push_back(field);
    while (f.size() < 5) f.emplace_back();
    lines.push_back({f[1], f[2], f[4]});
  }
  return lines;
}

// The aromatic bonds among the record's own atoms, as the oracle writes them.
std::string AromaticBonds(const ixo::TCTab& t, int Atoms) {
  std::string out;
  for (int a = 1; a <= Atoms; ++a)
    for (int b = a + 1; b <= Atoms; ++b)
      if (t.CheckConnect(a, b) == ixo::btAromatic)
        out += (out.empty() ? "" : ",") + std::to_string(a) + "-" + std::to_string(b);
  return out;
}

TEST(AromaticCorpus, AgreesWithRDKit) {
  const std::vector<TOracleLine> oracle = ReadOracle();
  ASSERT_GT(oracle.size(), 4000u);
  const std::string text = CorpusText();
  ixo::TTextFile f;
  f.OpenText(text);
  ixo::TProps props;
  int compared = 0, agreed = 0, aromatic = 0;
  std::map<std::string, std::string> differing;
  for (std::size_t ordinal = 0; !f.Eof(); ++ordinal) {
    ixo::TCTab t;
    bool ok = false;
    try {
      ok = t.ReadFromMDLSDFile(f, props);
    } catch (const ixo::EInOutError&) {
    }
    if (!ok || ordinal >= oracle.size() || oracle[ordinal].Atoms == "ERROR") continue;
    ASSERT_EQ(t.StrucName(), oracle[ordinal].Name) << "record " << ordinal;
    const int n = t.NAtoms();
    ixo::TFormulaRec before, after;
    const bool hasFormula = t.CalcMolecularFormula(before);
    const double weight = t.CalcChemMolWeight();
    const std::int32_t h = t.CalcMissingH();
    const std::int32_t set = t.Aromatize();
    aromatic += set > 0;
    ++compared;
    // The formula and the weight never change.
    ASSERT_EQ(t.CalcMissingH(), h) << t.StrucName();
    ASSERT_EQ(t.CalcChemMolWeight(), weight) << t.StrucName();
    if (hasFormula) {
      ASSERT_TRUE(t.CalcMolecularFormula(after));
      ASSERT_TRUE(before.FLeng == after.FLeng && before.AtNum == after.AtNum &&
                  before.AtCnt == after.AtCnt)
          << t.StrucName();
    }
    const std::string mine = AromaticBonds(t, n);
    if (mine == oracle[ordinal].Bonds)
      ++agreed;
    else
      differing[t.StrucName()] = "table " + mine + "\n  RDKit " + oracle[ordinal].Bonds;
  }
  EXPECT_GT(aromatic, 3000);
  EXPECT_GE(agreed * 100, compared * 99) << agreed << " of " << compared;
  for (const auto& d : differing)
    EXPECT_EQ(KnownDifferences().count(d.first), 1u) << d.first << ":\n  " << d.second;
  for (const auto& k : KnownDifferences())
    EXPECT_EQ(differing.count(k.first), 1u) << k.first << " agrees now: " << k.second;
  std::printf("aromaticity: %d of %d records agree with RDKit\n", agreed, compared);
}

}  // namespace
