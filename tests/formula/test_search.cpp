// Search by mass: the worked examples, the edges of the bounds and targets,
// and the search against the literal reference loop, call by call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "formula_parts.h"
#include "naive_formula_search.h"

using namespace ixo;

namespace {

std::vector<std::int32_t> Counts(const TMolForm& f, std::int32_t n) {
  std::vector<std::int32_t> c;
  for (std::int32_t i = 1; i <= n; ++i) c.push_back(f.PermutCnt(i));
  return c;
}

const TFormulaRec kCHO = Rec({{6, 12, 2}, {1, 1, 6}, {8, 16, 2}});
const TFormulaRec kNone;

TEST(FormulaSearch, WorkedExampleNominal) {
  TMolForm f;
  EXPECT_TRUE(f.InitFindFormula(18, 0.05, kNone, kCHO));
  EXPECT_EQ(Counts(f, 3), (std::vector<std::int32_t>{2, 6, 2}));
  // C H6, with the oxygen part kept at count 0.
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 1}, {1, 1, 6}, {8, 16, 0}}));
  EXPECT_EQ(Counts(f, 3), (std::vector<std::int32_t>{1, 5, 2}));  // the candidate after it
  // Water.
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}));
  EXPECT_EQ(f.AsString(0), " H2 O ");
  // Exhausted: the formula stays, the counts are back at the upper bounds.
  EXPECT_FALSE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}));
  EXPECT_EQ(Counts(f, 3), (std::vector<std::int32_t>{2, 6, 2}));
  // And the next call starts again.
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 1}, {1, 1, 6}, {8, 16, 0}}));
}

TEST(FormulaSearch, PlausibilityRejectsTooManyHydrogens) {
  TMolForm f;
  f.InitFindFormula(18, 0.05, kNone, kCHO);
  ASSERT_TRUE(f.FindFormulaNominalMass(true));  // C H6: 6 > 2 x 1 + 0 + 2
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}));
  EXPECT_FALSE(f.FindFormulaNominalMass(true));
  // Deuterium counts as hydrogen, halogens with it; an element in two parts
  // counts with its last part.
  TMolForm g;
  g.InitFindFormula(20, 0.05, kNone, Rec({{1, 2, 4}, {8, 16, 1}}));
  ASSERT_TRUE(g.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(g), (Parts{{1, 2, 2}, {8, 16, 1}}));
  g.InitFindFormula(20, 0.05, kNone, Rec({{1, 2, 4}, {8, 16, 1}}));
  EXPECT_TRUE(g.FindFormulaNominalMass(true));
  g.InitFindFormula(38, 0.05, kNone, Rec({{9, 19, 2}, {8, 16, 1}}));
  EXPECT_TRUE(g.FindFormulaNominalMass(true));  // F2: 2 <= 2
  g.InitFindFormula(57, 0.05, kNone, Rec({{9, 19, 3}}));
  EXPECT_FALSE(g.FindFormulaNominalMass(true));  // F3: 3 > 2
  // C in parts 1 and 3: only the last (count 0) counts, so H4 is too many.
  g.InitFindFormula(16, 0.05, kNone, Rec({{6, 12, 1}, {1, 1, 4}, {6, 13, 0}}));
  EXPECT_FALSE(g.FindFormulaNominalMass(true));
  g.InitFindFormula(16, 0.05, kNone, Rec({{6, 12, 1}, {1, 1, 4}, {6, 13, 0}}));
  EXPECT_TRUE(g.FindFormulaNominalMass(false));
}

TEST(FormulaSearch, ExactMassWithinTheToleranceOnly) {
  TMolForm f;
  f.InitFindFormula(18.0106, 0.001, kNone, kCHO);
  ASSERT_TRUE(f.FindFormulaExactMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}));
  EXPECT_DOUBLE_EQ(f.ExactMolWgt(), 18.010565);
  // A candidate whose error equals the tolerance does not match; a hair
  // more and it does.
  TMolForm water;
  const double m = water.ExactMolWgt();
  const double tol = std::fabs(m - 18.0);
  f.InitFindFormula(18.0, tol, kNone, kCHO);
  EXPECT_FALSE(f.FindFormulaExactMass(false));
  f.InitFindFormula(18.0, std::nextafter(tol, 1.0), kNone, kCHO);
  EXPECT_TRUE(f.FindFormulaExactMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 0}, {1, 1, 2}, {8, 16, 1}}));
  for (const double bad : {0.0, -1.0, std::nan("")}) {
    f.InitFindFormula(m, bad, kNone, kCHO);
    EXPECT_FALSE(f.FindFormulaExactMass(false)) << bad;
  }
}

TEST(FormulaSearch, NominalTargetRoundsHalfToEvenAndMayMatchNothing) {
  TMolForm f;
  f.InitFindFormula(18.5, 0.05, kNone, kCHO);  // 18
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(f.NominalMolWgt(), 18);
  f.InitFindFormula(19.5, 0.05, kNone, kCHO);  // 20
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(f.NominalMolWgt(), 20);
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {std::nan(""), inf, -inf, 1e300, 4294967314.0}) {
    TMolForm g;
    g.InitFindFormula(18, 0.05, kNone, kCHO);
    ASSERT_TRUE(g.FindFormulaNominalMass(false));
    g.InitFindFormula(bad, 0.05, kNone, kCHO);
    EXPECT_FALSE(g.FindFormulaNominalMass(false)) << bad;
    EXPECT_EQ(PartsOf(g), (Parts{{6, 12, 1}, {1, 1, 6}, {8, 16, 0}})) << bad;
    EXPECT_EQ(Counts(g, 3), (std::vector<std::int32_t>{2, 6, 2})) << bad;
  }
}

TEST(FormulaSearch, BoundsWithoutPartsGiveOneEmptyCandidate) {
  TMolForm f;
  f.InitFindFormula(18, 0.05, kNone, kNone);
  EXPECT_FALSE(f.FindFormulaNominalMass(false));
  EXPECT_FALSE(f.FindFormulaExactMass(false));
  EXPECT_EQ(f.GetNumAtoms(), 2);  // unchanged
  // Before any InitFindFormula the bounds are empty and the target 0, which
  // the empty candidate matches. It is the last candidate too, so the next
  // call reports the end, and the one after it starts again.
  TMolForm g;
  EXPECT_TRUE(g.FindFormulaNominalMass(false));
  EXPECT_EQ(g.GetNumAtoms(), 0);
  EXPECT_FALSE(g.FindFormulaExactMass(true));
  EXPECT_TRUE(g.FindFormulaNominalMass(false));
}

// Bounds whose last candidate, the lower bounds, matches: asked until a call
// fails, the search gives every match once and then ends. It used to go back
// to the first candidate instead, so such a loop listed the matches forever.
TEST(FormulaSearch, MatchOnTheLastCandidateEndsTheRun) {
  struct Case {
    const char* What;
    TFormulaRec Low, High;
    double Mass, Tol;
    bool Nominal;
    std::vector<Parts> Matches;
  };
  const Case cases[] = {
      {"CH4 at the lower bounds",
       Rec({{6, 12, 1}, {1, 1, 4}}),
       Rec({{6, 12, 2}, {1, 1, 8}}),
       16.0313,
       0.001,
       false,
       {{{6, 12, 1}, {1, 1, 4}}}},
      {"one candidate, 13C H4",
       Rec({{6, 13, 1}, {1, 1, 4}}),
       Rec({{6, 13, 1}, {1, 1, 4}}),
       17,
       0,
       true,
       {{{6, 13, 1}, {1, 1, 4}}}},
      {"every candidate matches",
       kNone,
       Rec({{6, 12, 1}, {1, 1, 1}}),
       7,
       100,
       false,
       {{{6, 12, 1}, {1, 1, 1}},
        {{6, 12, 1}, {1, 1, 0}},
        {{6, 12, 0}, {1, 1, 1}},
        {{6, 12, 0}, {1, 1, 0}}}},
      {"all counts 0, mass 0", kNone, kCHO, 0, 0, true, {{{6, 12, 0}, {1, 1, 0}, {8, 16, 0}}}},
      {"no parts, mass 0", kNone, kNone, 0, 0, true, {{}}},
  };
  for (const Case& c : cases) {
    TMolForm f;
    f.InitFindFormula(c.Mass, c.Tol, c.Low, c.High);
    auto find = [&](TMolForm& form) {
      return c.Nominal ? form.FindFormulaNominalMass(false) : form.FindFormulaExactMass(false);
    };
    std::vector<Parts> got;
    while (got.size() <= c.Matches.size() + 2 && find(f)) got.push_back(PartsOf(f));
    EXPECT_EQ(got, c.Matches) << c.What;
    // Finished: the formula is the last match and the counts are back at the
    // upper bounds; the call after the end starts a new run, as after a miss.
    EXPECT_EQ(PartsOf(f), c.Matches.back()) << c.What;
    for (std::int32_t i = 1; i <= c.High.FLeng; ++i)
      EXPECT_EQ(f.PermutCnt(i), c.High.AtCnt[i]) << c.What << " part " << i;
    ASSERT_TRUE(find(f)) << c.What;
    EXPECT_EQ(PartsOf(f), c.Matches.front()) << c.What;
    // A copy taken right after the last match has ended too; InitFindFormula
    // starts a fresh run whatever the state.
    f.InitFindFormula(c.Mass, c.Tol, c.Low, c.High);
    for (std::size_t k = 0; k < c.Matches.size(); ++k) ASSERT_TRUE(find(f)) << c.What;
    TMolForm copy;
    copy.Assign(&f);
    EXPECT_FALSE(find(copy)) << c.What;
    f.InitFindFormula(c.Mass, c.Tol, c.Low, c.High);
    EXPECT_TRUE(find(f)) << c.What;
  }
}

TEST(FormulaSearch, UpperBoundPartCountIsCutToTheRecord) {
  TFormulaRec high;
  for (std::int32_t i = 1; i <= MaxFormulaParts; ++i) {
    high.AtNum[i] = 6;
    high.AtWgt[i] = 12;
    high.AtCnt[i] = 1;
  }
  high.FLeng = MaxFormulaParts + 5;
  TMolForm f;
  f.InitFindFormula(12 * MaxFormulaParts, 0.05, kNone, high);
  EXPECT_EQ(f.HighBForm().FLeng, MaxFormulaParts);
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(f.GetNumAtoms(), MaxFormulaParts);
  EXPECT_EQ(f.NominalMolWgt(), 12 * MaxFormulaParts);
  high.FLeng = -3;
  f.InitFindFormula(0, 0.05, kNone, high);
  EXPECT_EQ(f.HighBForm().FLeng, 0);
  EXPECT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(f.GetNumAtoms(), 0);
}

TEST(FormulaSearch, LowerBoundAboveUpperKeepsTheUpper) {
  TMolForm f;
  // C from 3 down to 1; H fixed at 2 (lower 5 > upper 2).
  f.InitFindFormula(26, 0.05, Rec({{6, 12, 1}, {1, 1, 5}}), Rec({{6, 12, 3}, {1, 1, 2}}));
  ASSERT_TRUE(f.FindFormulaNominalMass(false));
  EXPECT_EQ(PartsOf(f), (Parts{{6, 12, 2}, {1, 1, 2}}));
  EXPECT_FALSE(f.FindFormulaNominalMass(false));
}

// --- Against the reference loop ----------------------------------------------

// Runs both searches from the same start and compares them after every call:
// the result, the formula, and every count of the search state.
void ExpectSameAsReference(double mass, double tol, const TFormulaRec& low, const TFormulaRec& high,
                           bool nominal, bool plausible, const std::string& what) {
  TMolForm f;
  f.SetVisible(false);  // the search alone: no repaint of the formula at each call
  NaiveFormulaSearch ref;
  f.InitFindFormula(mass, tol, low, high);
  ref.Init(mass, tol, low, high);
  Parts refParts = PartsOf(f);
  int matches = 0;
  for (int call = 0; call < 10000; ++call) {
    const bool got =
        nominal ? f.FindFormulaNominalMass(plausible) : f.FindFormulaExactMass(plausible);
    const bool want = ref.Find(nominal, plausible);
    ASSERT_EQ(got, want) << what << " call " << call;
    if (want) {
      refParts.clear();
      for (std::int32_t i = 1; i <= ref.Match.FLeng; ++i)
        refParts.push_back({ref.Match.AtNum[i], ref.Match.AtWgt[i], ref.Match.AtCnt[i]});
      ++matches;
    }
    ASSERT_EQ(PartsOf(f), refParts) << what << " call " << call;
    for (std::int32_t i = 1; i <= MaxFormulaParts; ++i)
      ASSERT_EQ(f.PermutCnt(i), ref.Permut[i]) << what << " call " << call << " part " << i;
    if (!want) break;  // exhausted; the next call would start over
  }
  // The cases are chosen to have matches; one without any checks nothing.
  EXPECT_GT(matches, 0) << what;
}

TEST(FormulaSearch, SameAsReferenceOnSmallWindows) {
  const TFormulaRec chnos = Rec({{6, 12, 12}, {1, 1, 20}, {7, 14, 3}, {8, 16, 4}, {16, 32, 2}});
  const TFormulaRec lowSome = Rec({{6, 12, 2}, {1, 1, 1}, {7, 14, 0}, {8, 16, 1}, {16, 32, 0}});
  // Repeated elements, deuterium, a halogen, a part whose lower bound lies
  // above its upper one, and an element without an exact mass entry.
  const TFormulaRec mixed =
      Rec({{6, 12, 6}, {1, 2, 3}, {6, 13, 2}, {17, 35, 2}, {1, 1, 9}, {8, 16, 3}});
  const TFormulaRec mixedLow = Rec({{6, 12, 1}, {1, 2, 0}, {6, 13, 3}, {17, 35, 0}});
  for (const bool plausible : {false, true}) {
    const std::string p = plausible ? " plausible" : "";
    ExpectSameAsReference(180, 0, kNone, chnos, true, plausible, "CHNOS 180" + p);
    ExpectSameAsReference(180.4, 0, lowSome, chnos, true, plausible, "CHNOS low 180.4" + p);
    ExpectSameAsReference(150.06, 0.02, kNone, chnos, false, plausible, "CHNOS exact" + p);
    ExpectSameAsReference(120, 0, mixedLow, mixed, true, plausible, "mixed 120" + p);
    ExpectSameAsReference(120.05, 0.1, mixedLow, mixed, false, plausible, "mixed exact" + p);
  }
  // The tolerance edge: the target is one candidate's mass and the tolerance
  // exactly the distance to another's, which must not match.
  NaiveFormulaSearch probe;
  probe.Init(0, 0, kNone, chnos);
  const double a = probe.CandidateMass(false);  // the first candidate
  probe.Advance();
  probe.Advance();
  const double b = probe.CandidateMass(false);  // two steps on
  ExpectSameAsReference(a, std::fabs(a - b), kNone, chnos, false, false, "edge");
  ExpectSameAsReference(b, std::fabs(a - b), kNone, chnos, false, false, "edge from b");
}

TEST(FormulaSearch, SameAsReferenceOnRandomWindows) {
  std::mt19937 rng(20261212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::int32_t elements[] = {1, 6, 7, 8, 9, 15, 16, 17, 35, 53, 0, 104};
  for (int round = 0; round < 300; ++round) {
    TFormulaRec low, high;
    high.FLeng = pick(1, 5);
    for (std::int32_t i = 1; i <= high.FLeng; ++i) {
      const std::int32_t z = elements[pick(0, 11)];
      high.AtNum[i] = static_cast<std::uint8_t>(z);
      high.AtWgt[i] = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 40) : IntAtWeight(z));
      high.AtCnt[i] = static_cast<std::uint8_t>(pick(0, 8));
      low.AtCnt[i] = static_cast<std::uint8_t>(pick(0, 4));
    }
    // A target that some candidate hits, and its exact mass.
    NaiveFormulaSearch probe;
    probe.Init(0, 0, low, high);
    for (int s = pick(0, 30); s > 0; --s) probe.Advance();
    const double nominal = probe.CandidateMass(true);
    const double exact = probe.CandidateMass(false);
    const bool plausible = pick(0, 1) == 1;
    const std::string what = "round " + std::to_string(round);
    if (plausible && !probe.Plausible()) continue;  // might have no match at all
    ExpectSameAsReference(nominal, 0, low, high, true, plausible, what + " nominal");
    ExpectSameAsReference(exact, pick(0, 1) ? 0.5 : 1e-9, low, high, false, plausible,
                          what + " exact");
  }
}

}  // namespace
