// The molfile writer's bond lines: a re-read rebuilds every bond list in
// its slot order, and the lines are exactly those the earlier, slower
// planner wrote, on random tables, edited ones, and the corpus.
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ctab_access.h"
#include "ctab_bonds.h"
#include "formats_fixtures.h"
#include "shared_corpus.h"
#include "slow_plan.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// The bond lines of the writer's block, and the bond count its counts line
// gives.
std::string WrittenBondLines(const TCTab& tab, int& counted) {
  TStringStream s;
  tab.WriteToMDLCTabStream(s);
  const std::string text = s.DataString();
  counted = std::stoi(text.substr(3, 3));
  std::size_t p = 0;
  for (int line = 0; line <= tab.NAtoms(); ++line) p = text.find('\n', p) + 1;
  const std::size_t end = text.find("M  ", p);
  return text.substr(p, end - p);
}

// Checks the writer against the slower planner; true when they agree.
bool SameAsSlowPlan(const TCTab& tab, const std::string& what) {
  int counted = 0;
  const std::string lines = WrittenBondLines(tab, counted);
  const std::string want = slow_plan::BondLines(tab);
  EXPECT_EQ(lines, want) << what;
  EXPECT_EQ(counted, static_cast<int>(std::count(want.begin(), want.end(), '\n'))) << what;
  return lines == want;
}

// Every slot of every list, partner and type.
bool SameSlots(const TCTab& a, const TCTab& b) {
  if (a.NAtoms() != b.NAtoms()) return false;
  for (int i = 1; i <= a.NAtoms(); ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k)
      if (a.GetConnTo(i, k) != b.GetConnTo(i, k) || a.GetTypConn(i, k) != b.GetTypConn(i, k))
        return false;
  return true;
}

// A connection table block with random bonds, each line in a random
// direction, the lines in random order.
std::string RandomBlock(std::mt19937& rng) {
  const int n = std::uniform_int_distribution<int>(1, MaxAtomsInCTab)(rng);
  const int tries = std::uniform_int_distribution<int>(0, 3 * n)(rng);
  std::vector<std::pair<int, int>> bonds;
  std::vector<int> degree(n + 1, 0);
  std::vector<std::vector<bool>> bonded(n + 1, std::vector<bool>(n + 1, false));
  std::uniform_int_distribution<int> atom(1, n);
  for (int t = 0; t < tries; ++t) {
    const int a = atom(rng), b = atom(rng);
    if (a == b || bonded[a][b] || degree[a] == MaxConnPerAtom || degree[b] == MaxConnPerAtom)
      continue;
    bonded[a][b] = bonded[b][a] = true;
    ++degree[a];
    ++degree[b];
    bonds.emplace_back(a, b);
  }
  std::string text = CountsLine(n, static_cast<int>(bonds.size()));
  for (int i = 1; i <= n; ++i) text += AtomLine(i, i % 7, 0, "C");
  for (const auto& b : bonds) text += BondLine(b.first, b.second, 1 + atom(rng) % 4);
  return text + "M  END\n";
}

// One random change of the kind an editing host makes: slots swapped within
// a list, a bond made or an atom deleted through the table's operations,
// or a raw slot write that leaves a bond one-sided, a gap or a repeat.
void RandomEdit(TCTab& tab, std::mt19937& rng) {
  const int n = tab.NAtoms();
  if (n == 0) return;
  std::uniform_int_distribution<int> atom(1, n), slot(1, MaxConnPerAtom);
  const int x = atom(rng), k = slot(rng), j = slot(rng);
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
    case 1: {
      const std::uint8_t p = tab.GetConnTo(x, k), t = tab.GetTypConn(x, k);
      tab.SetConnTo(x, k, tab.GetConnTo(x, j));
      tab.SetTypConn(x, k, tab.GetTypConn(x, j));
      tab.SetConnTo(x, j, p);
      tab.SetTypConn(x, j, t);
      break;
    }
    case 2:
      tab.MakeConnection(x, atom(rng), 1);
      break;
    case 3:
      tab.DeleteAtom(x);
      break;
    case 4:
      tab.SetConnTo(x, k, static_cast<std::uint8_t>(atom(rng)));
      break;
    default:
      tab.SetConnTo(x, k, 0);
      break;
  }
}

TEST(BondPlan, RandomTablesRereadInTheirSlotOrderAndMatchTheSlowPlan) {
  std::mt19937 rng(20261212);
  int mismatches = 0;
  for (int round = 0; round < 600 && mismatches < 5; ++round) {
    const std::string block = RandomBlock(rng);
    TCTab tab;
    ASSERT_TRUE(ReadMolText(tab, block, false, true));
    if (!SameAsSlowPlan(tab, block)) ++mismatches;
    TStringStream s;
    tab.WriteToMDLCTabStream(s);
    TCTab again;
    ASSERT_TRUE(ReadMolText(again, s.DataString(), false, true));
    EXPECT_TRUE(SameSlots(tab, again)) << block << "\n" << s.DataString();
    for (int e = 0; e < 8; ++e) {
      RandomEdit(tab, rng);
      if (!SameAsSlowPlan(tab, block + " after edit " + std::to_string(e))) ++mismatches;
    }
  }
}

TEST(BondPlan, CorpusTablesMatchTheSlowPlanAlsoWithShuffledLists) {
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty()) << "corpus missing at " << CorpusPath();
  TTextFile f;
  f.OpenText(text);
  TCTab tab;
  TProps props;
  std::mt19937 rng(4681);
  int records = 0, mismatches = 0;
  while (!f.Eof() && mismatches < 5) {
    if (!tab.ReadFromMDLSDFile(f, props)) continue;
    ++records;
    if (!SameAsSlowPlan(tab, tab.StrucName())) ++mismatches;
    // Two slots of one list swapped: a plan may or may not exist then.
    if (tab.NAtoms() == 0) continue;
    const int x = std::uniform_int_distribution<int>(1, tab.NAtoms())(rng);
    const int len = tab.GetNBonds(x);
    if (len < 2) continue;
    const int k = std::uniform_int_distribution<int>(1, len)(rng);
    const int j = std::uniform_int_distribution<int>(1, len)(rng);
    const std::uint8_t p = tab.GetConnTo(x, k), t = tab.GetTypConn(x, k);
    tab.SetConnTo(x, k, tab.GetConnTo(x, j));
    tab.SetTypConn(x, k, tab.GetTypConn(x, j));
    tab.SetConnTo(x, j, p);
    tab.SetTypConn(x, j, t);
    if (!SameAsSlowPlan(tab, tab.StrucName() + ", swapped")) ++mismatches;
  }
  EXPECT_GT(records, 4000);
}

// The block readers complete their bonds by a path that visits only filled
// slots; it must leave every list exactly as the table's own completion does,
// also when lines repeat a bond in either direction, atoms overflow their
// ten slots, or the atom block ended before atoms the bond lines name (and
// when none of these happens, which takes a shorter path).
TEST(BondPlan, ReaderCompletionMatchesMakeSymmetricConnections) {
  std::mt19937 rng(1212);
  for (int round = 0; round < 3000; ++round) {
    const int n = std::uniform_int_distribution<int>(1, MaxAtomsInCTab)(rng);
    const int got = std::uniform_int_distribution<int>(0, 5)(rng) == 0
                        ? std::uniform_int_distribution<int>(1, n)(rng)
                        : n;
    TCTab fast;
    fast.Clear();
    ctabio::TBondsEntered entered;
    auto& atoms = TCTabAccess::Atoms(fast);
    for (int i = 1; i <= n; ++i) atoms[i].AtNum = 6;
    TCTabAccess::SetCount(fast, got);
    std::uniform_int_distribution<int> atom(1, n), type(1, 4);
    // Dense rounds overflow lists; sparse ones, like real molecules, do not.
    const int lines =
        std::uniform_int_distribution<int>(0, round % 2 == 0 ? 4 * n : n + n / 4)(rng);
    for (int l = 0; l < lines; ++l)
      ctabio::EnterBondLine(fast, entered, n, atom(rng), atom(rng), type(rng));
    TCTab slow;
    slow.CopyFrom(fast);
    const bool fastOk = TCTabAccess::CompleteBonds(fast, entered);
    slow.MakeSymmetricConnections();
    int entries = 0;
    for (int i = 1; i <= slow.NAtoms(); ++i)
      for (int k = 1; k <= MaxConnPerAtom; ++k) entries += slow.GetConnTo(i, k) != 0;
    ASSERT_TRUE(SameSlots(fast, slow)) << "round " << round;
    ASSERT_EQ(fastOk, entries == 2 * entered.Count) << "round " << round;
  }
}

}  // namespace
