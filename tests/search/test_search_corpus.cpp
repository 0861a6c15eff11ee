// Substructure search over the corpus: the screening queries against real
// molecules, the search as it runs without a trace (which replays steps it
// has run before) against the search with a trace (which runs every step).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "search_fixtures.h"
#include "search_queries.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

TEST(SubStrucCorpus, ReplayedStepsGiveWhatEveryStepGives) {
  const TTables& molecules = CorpusMolecules();
  ASSERT_GT(molecules.size(), 4000u);
  TTempDir dir;
  // Every 4th molecule keeps the trace file small and the test quick, and
  // still meets every query's hits and misses.
  int hits = 0;
  for (std::size_t m = 0; m < molecules.size(); m += 4) {
    TCTab& target = *molecules[m];
    for (const auto& query : Queries()) {
      for (const bool bonds : {true, false}) {
        AtFlagType quick, traced;
        for (std::uint8_t& x : quick) x = 7;  // a rejection leaves them untouched
        traced = quick;
        target.SetTraceFileName("");
        const bool found = target.SearchSubStruc(*query, quick, bonds);
        target.SetTraceFileName("trace.txt");
        const bool foundTraced = target.SearchSubStruc(*query, traced, bonds);
        target.SetTraceFileName("");
        std::filesystem::remove("trace.txt");
        ASSERT_EQ(found, foundTraced) << "molecule " << m << ", " << query->StrucName();
        ASSERT_TRUE(quick == traced) << "molecule " << m << ", " << query->StrucName();
        hits += found;
      }
    }
  }
  EXPECT_GT(hits, 1000);
}

}  // namespace
