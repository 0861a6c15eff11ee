// The aromatic search (SearchSubStrucAromatic) of the screening queries over
// the corpus against RDKit's substructure matches with aromaticity perceived
// on both sides (tests/oracle/rdkit_search.py). Every hit set must agree,
// but for the records listed with the reason they differ.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "search_queries.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// (record name, query name) -> why the two searches differ.
const std::map<std::pair<std::string, std::string>, std::string>& KnownDifferences() {
  static const std::map<std::pair<std::string, std::string>, std::string> known = {};
  return known;
}

TEST(AromaticSearchCorpus, FindsRDKitsHits) {
  std::map<std::string, std::string> oracle;  // record name -> hits
  std::ifstream in(IXOCHEM_ORACLE_RDKIT_SEARCH);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream s(line);
    std::string ordinal, name, hits;
    std::getline(s, ordinal, '\t');
    std::getline(s, name, '\t');
    std::getline(s, hits, '\t');
    oracle[name] = hits;
  }
  ASSERT_GT(oracle.size(), 4000u);
  const TTables& queries = Queries();
  const TTables& molecules = CorpusMolecules();
  std::map<std::pair<std::string, std::string>, std::string> differing;
  int pairs = 0, hits = 0;
  for (const auto& m : molecules) {
    const auto o = oracle.find(m->StrucName());
    if (o == oracle.end() || o->second == "ERROR") continue;
    ASSERT_EQ(o->second.size(), queries.size());
    for (std::size_t q = 0; q < queries.size(); ++q) {
      AtFlagType matched;
      const bool mine = m->SearchSubStrucAromatic(*queries[q], matched);
      const bool theirs = o->second[q] == '1';
      ++pairs;
      hits += mine;
      if (mine != theirs)
        differing[{m->StrucName(), queries[q]->StrucName()}] =
            mine ? "found here only" : "found by RDKit only";
    }
  }
  EXPECT_GT(hits, 5000);
  for (const auto& d : differing)
    EXPECT_EQ(KnownDifferences().count(d.first), 1u)
        << d.first.first << " / " << d.first.second << ": " << d.second;
  for (const auto& k : KnownDifferences())
    EXPECT_EQ(differing.count(k.first), 1u)
        << k.first.first << " / " << k.first.second << " agrees now: " << k.second;
  std::printf("aromatic search: %d of %d pairs agree with RDKit, %d hits\n",
              pairs - static_cast<int>(differing.size()), pairs, hits);
}

}  // namespace
