// Substructure search: the prefilters, the pair test, the order in which
// neighbour arrangements are tried, the matched atoms and the trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_system.h"
#include "search_fixtures.h"

using ixo::AtFlagType;
using ixo::TCTab;
using ixochem_test::Build;
using ixochem_test::Chain;
using ixochem_test::Mol;
using ixochem_test::Plus;
using ixochem_test::Ring;
using ixochem_test::TTempDir;
using ixochem_test::With;

namespace {

const Mol kBenzene = Ring(6, 6, 1, true);  // Kekule, atoms 1..6
const Mol kToluene = With(kBenzene, {{1, 6, 1}});
const Mol kEthane = Chain(2);
const Mol kEthene = {{6, 6}, {{1, 2, 2}}};

// The atoms marked 1, in ascending order.
std::vector<int> Marked(const AtFlagType& m) {
  std::vector<int> r;
  for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i)
    if (m[i] == 1) r.push_back(i);
  return r;
}

// Builds both tables and searches with the trace off. MatchedAtoms starts
// filled with 7 so that an untouched vector shows.
struct TResult {
  bool Found;
  AtFlagType Matched;
};
TResult Find(const Mol& query, const Mol& target, bool compareBonds = false) {
  TCTab q, t;
  Build(q, query);
  Build(t, target);
  t.SetTraceFileName("");
  TResult r{false, {}};
  r.Matched.Fill(7);
  r.Found = t.SearchSubStruc(q, r.Matched, compareBonds);
  return r;
}

bool Untouched(const AtFlagType& m) {
  for (std::uint8_t b : m)
    if (b != 7) return false;
  return true;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> r;
  std::ifstream in(path);
  for (std::string s; std::getline(in, s);) r.push_back(s);
  return r;
}

TEST(SubStruc, PrefiltersRejectWithoutTouchingMatchedAtoms) {
  const Mol naphthalene = {{6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
                           {{1, 2, 1},
                            {2, 3, 1},
                            {3, 4, 1},
                            {4, 5, 1},
                            {5, 6, 1},
                            {6, 1, 1},
                            {5, 7, 1},
                            {7, 8, 1},
                            {8, 9, 1},
                            {9, 10, 1},
                            {10, 6, 1}}};
  const struct {
    const char* Name;
    Mol Query, Target;
  } cases[] = {
      {"phenol in benzene: one oxygen more", With(kBenzene, {{1, 8, 1}}), kBenzene},
      {"benzene in hexane: one ring more", kBenzene, Chain(6)},
      {"butane in propane: more atoms", Chain(4), Chain(3)},
      {"empty query", Mol{}, kBenzene},
      {"empty query in an empty table", Mol{}, Mol{}},
      // Two rings against one: the separate methane does not lower the count.
      {"naphthalene in benzene and methane", naphthalene, Plus(kBenzene, Chain(1))},
  };
  for (const auto& c : cases) {
    const TResult r = Find(c.Query, c.Target);
    EXPECT_FALSE(r.Found) << c.Name;
    EXPECT_TRUE(Untouched(r.Matched)) << c.Name;
  }
}

TEST(SubStruc, RingCountIsTakenFragmentByFragment) {
  // Sodium benzoate drawn as two ions: one ring in two fragments.
  const Mol benzoate = With(kBenzene, {{1, 6, 1}, {7, 8, 2}, {7, 8, 1}});
  const TResult r = Find(kBenzene, Plus(benzoate, Mol{{11}, {}}));
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(Marked(r.Matched), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(SubStruc, SingleAtomQueryTakesFirstAtomItsBitsCover) {
  // C1-O2-C3-C4-O5: O2 is a chain atom, O5 a terminal one.
  TCTab target, query;
  Build(target, {{6, 8, 6, 6, 8}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}}});
  target.CalcAttributes();
  target.SetTraceFileName("");
  Build(query, {{8}, {}});
  AtFlagType m;
  ASSERT_TRUE(target.SearchSubStruc(query, m, true));
  EXPECT_EQ(Marked(m), std::vector<int>{2});
  query.SetAttrib(1, ixo::AttribChain | ixo::AttribTerminal);
  ASSERT_TRUE(target.SearchSubStruc(query, m, true));
  EXPECT_EQ(Marked(m), std::vector<int>{5});
  query.SetAttrib(1, ixo::AttribRingAtom);
  EXPECT_FALSE(target.SearchSubStruc(query, m, true));
}

TEST(SubStruc, BondOrdersCountOnlyWhenAsked) {
  const Mol cyclohexene = {{6, 6, 6, 6, 6, 6},
                           {{1, 2, 2}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}}};
  const struct {
    const char* Name;
    Mol Query, Target;
    bool Loose, Strict;  // result without and with bond comparison
  } cases[] = {
      {"ethene in ethane", kEthene, kEthane, true, false},
      {"ethane in ethene", kEthane, kEthene, true, false},
      // The two walks round the ring together compare every ring bond.
      {"cyclohexene in cyclohexane", cyclohexene, Ring(6), true, false},
      {"cyclohexene in itself", cyclohexene, cyclohexene, true, true},
      {"Kekule benzene in toluene", kBenzene, kToluene, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(c.Query, c.Target, false).Found, c.Loose) << c.Name;
    EXPECT_EQ(Find(c.Query, c.Target, true).Found, c.Strict) << c.Name;
  }
}

TEST(SubStruc, EveryNeighbourMatchesUnderOneArrangement) {
  // C-N-O (anchor N) against C-N-C-O: the carbon neighbour alone would fit.
  const Mol cno = {{6, 7, 8}, {{1, 2, 1}, {2, 3, 1}}};
  EXPECT_FALSE(Find(cno, {{6, 7, 6, 8}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}}).Found);
  EXPECT_TRUE(Find(cno, {{6, 7, 8, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}}).Found);
}

TEST(SubStruc, TargetAtomOnTheWalkIsNotTakenAgain) {
  // Butane would otherwise wrap round the three-ring onto its first atom.
  EXPECT_FALSE(Find(Chain(4), Plus(Ring(3), Chain(1))).Found);
  EXPECT_TRUE(Find(Chain(4), Ring(4)).Found);
  EXPECT_TRUE(Find(Chain(4), Chain(5)).Found);
}

TEST(SubStruc, MatchedAtomsMarkTheMatchFound) {
  const Mol isobutane = {{6, 6, 6, 6}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}};
  const Mol nme2 = {{7, 6, 6}, {{1, 2, 1}, {1, 3, 1}}};
  const Mol nme3 = {{7, 6, 6, 6}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}};
  const struct {
    const char* Name;
    Mol Query, Target;
    std::vector<int> Marks;
  } cases[] = {
      {"benzene in benzene", kBenzene, kBenzene, {1, 2, 3, 4, 5, 6}},
      {"benzene in toluene", kBenzene, kToluene, {1, 2, 3, 4, 5, 6}},
      {"isobutane in itself", isobutane, isobutane, {1, 2, 3, 4}},
      // The first arrangement tried puts the two methyls on the first and
      // the last of the three.
      {"dimethylamine in trimethylamine", nme2, nme3, {1, 2, 4}},
  };
  for (const auto& c : cases) {
    const TResult r = Find(c.Query, c.Target);
    EXPECT_TRUE(r.Found) << c.Name;
    EXPECT_EQ(Marked(r.Matched), c.Marks) << c.Name;
  }
}

TEST(SubStruc, TopologyBitsOfTheQueryMustBeOnTheTarget) {
  TCTab ringC, propane, cyclopropane, benzene, toluene;
  Build(ringC, {{6}, {}});
  Build(propane, Chain(3));
  Build(cyclopropane, Ring(3));
  for (TCTab* t : {&propane, &cyclopropane}) {
    t->CalcAttributes();
    t->SetTraceFileName("");
  }
  AtFlagType m;
  EXPECT_TRUE(propane.SearchSubStruc(ringC, m, false));
  ringC.SetAttrib(1, ixo::AttribRingAtom);
  EXPECT_FALSE(propane.SearchSubStruc(ringC, m, false));
  EXPECT_TRUE(cyclopropane.SearchSubStruc(ringC, m, false));
  // Both tables with their attributes: the six-ring bits of benzene's atoms
  // are on the ring of toluene, not on its methyl group.
  Build(benzene, kBenzene);
  Build(toluene, kToluene);
  benzene.CalcAttributes();
  toluene.CalcAttributes();
  toluene.SetTraceFileName("");
  ASSERT_TRUE(toluene.SearchSubStruc(benzene, m, true));
  EXPECT_EQ(Marked(m), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(cyclopropane.SearchSubStruc(benzene, m, false));
}

TEST(SubStruc, ExplicitHydrogensAreAtomsToMatch) {
  const Mol methyl = {{6, 1, 1, 1}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}};
  const Mol ethaneH =
      With(kEthane, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 1, 1}, {2, 1, 1}});
  const Mol etheneH = With(kEthene, {{1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 1, 1}});
  EXPECT_TRUE(Find(methyl, ethaneH).Found);
  EXPECT_FALSE(Find(methyl, etheneH).Found);  // enough hydrogens, none with three
  EXPECT_FALSE(Find(methyl, kEthane).Found);
}

TEST(SubStruc, NeighbourListsHoldAllTenBonds) {
  // Si with nine fluorines and a chlorine; the target lists its chlorine in
  // slot 9 and a fluorine in slot 10, so the first arrangement tried needs
  // both of the last two entries.
  Mol query{{14}, {}}, target{{14}, {}};
  for (int k = 1; k <= 9; ++k) query = With(query, {{1, 9, 1}});
  query = With(query, {{1, 17, 1}});
  for (int k = 1; k <= 8; ++k) target = With(target, {{1, 9, 1}});
  target = With(target, {{1, 17, 1}, {1, 9, 1}});
  const TResult r = Find(query, target);
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(Marked(r.Matched).size(), 11u);
}

TEST(SubStruc, PartnersOutsideTheTableAreNoBonds) {
  // Atom 1 of each table lists a partner 40 that is no atom (raw slot
  // write); it still counts for the bond count but is never stepped on.
  TTempDir dir;
  TCTab q, t;
  Build(q, kEthane);
  Build(t, kEthane);
  t.SetConnTo(1, 2, 40);
  t.SetTraceFileName("trace.txt");
  AtFlagType m;
  EXPECT_TRUE(t.SearchSubStruc(q, m, true));
  EXPECT_EQ(Marked(m), (std::vector<int>{1, 2}));
  q.SetConnTo(1, 2, 40);
  q.SetConnTo(2, 2, 50);
  EXPECT_FALSE(t.SearchSubStruc(q, m, true));  // query atom 2 now has two bonds
  for (const std::string& line : Lines("trace.txt")) {
    if (line.rfind("level=", 0) != 0) continue;
    int level, pt, pq, at, aq;
    ASSERT_EQ(std::sscanf(line.c_str(), "level=%d %d %d %d %d", &level, &pt, &pq, &at, &aq), 5);
    EXPECT_TRUE(at >= 1 && at <= 2 && aq >= 1 && aq <= 2) << line;
  }
}

TEST(SubStrucTrace, FourLinesPerStepAppended) {
  TTempDir dir;
  TCTab q, t;
  const Mol methanol = {{6, 8}, {{1, 2, 1}}};
  Build(q, methanol);
  Build(t, methanol);
  EXPECT_EQ(t.TraceFileName(), "substrct.txt");
  AtFlagType m;
  ASSERT_TRUE(t.SearchSubStruc(q, m, false));
  // The anchor is the oxygen; the root step on target atom 2 walks to the
  // carbon, a leaf.
  const std::vector<std::string> one = {"level=0  0 0 2 2", "TRUE FALSE",    "level=1  2 2 1 1",
                                        "TRUE FALSE",       "final: TRUE",   "--------------",
                                        "final: TRUE",      "--------------"};
  EXPECT_EQ(Lines("substrct.txt"), one);
  ASSERT_TRUE(t.SearchSubStruc(q, m, false));
  std::vector<std::string> two = one;
  two.insert(two.end(), one.begin(), one.end());
  EXPECT_EQ(Lines("substrct.txt"), two);
}

TEST(SubStrucTrace, ArrangementsInLexicographicOrder) {
  // N with two methyls against N with three; the second methyl of the query
  // demands a bit no target atom has, so every arrangement of two out of the
  // three target neighbours (2, 3, 4) is tried and shows in the trace.
  TTempDir dir;
  TCTab q, t;
  Build(q, {{7, 6, 6}, {{1, 2, 1}, {1, 3, 1}}});
  Build(t, {{7, 6, 6, 6}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}});
  q.SetAttrib(3, ixo::AttribMultiRing);
  AtFlagType m;
  EXPECT_FALSE(t.SearchSubStruc(q, m, false));
  std::vector<int> tried;
  for (const std::string& line : Lines("substrct.txt")) {
    int pt, pq, at, aq;
    if (std::sscanf(line.c_str(), "level=1  %d %d %d %d", &pt, &pq, &at, &aq) == 4)
      tried.push_back(at);
  }
  EXPECT_EQ(tried, (std::vector<int>{2, 4, 3, 2, 3, 4, 4, 2, 4, 3, 2, 3}));
}

TEST(SubStrucTrace, WrapRoundStepShowsFalsePairTest) {
  TTempDir dir;
  TCTab q, t;
  Build(q, Chain(4));
  Build(t, Plus(Ring(3), Chain(1)));
  AtFlagType m;
  EXPECT_FALSE(t.SearchSubStruc(q, m, false));
  // The fourth query atom only ever meets the first atom of its walk again.
  const std::vector<std::string> lines = Lines("substrct.txt");
  int fourth = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind("level=3  ", 0) == 0) {
      ++fourth;
      EXPECT_EQ(lines[i + 1], "FALSE FALSE") << lines[i];
    }
  EXPECT_GT(fourth, 0);
}

TEST(SubStrucTrace, EmptyNameWritesNothingAndErrorsPropagate) {
  TTempDir dir;
  TCTab q, t;
  Build(q, kEthane);
  Build(t, kEthane);
  AtFlagType m;
  t.SetTraceFileName("");
  EXPECT_TRUE(t.SearchSubStruc(q, m, false));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  t.SetTraceFileName((dir.Path() / "no-such-dir" / "substrct.txt").string());
  EXPECT_THROW(t.SearchSubStruc(q, m, false), ixo::EInOutError);
}

}  // namespace
