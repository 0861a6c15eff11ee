// Formula search over a realistic window (C 0..40, H 0..80, N 0..10, O 0..10,
// S 0..4, plausibility on), nominal and exact, in candidates per second: the
// library's search next to the literal reference loop in the same run. Each
// iteration runs one search to exhaustion, call after call, so it walks every
// candidate of the window once. Before timing, both are run side by side and
// must agree on every call: result, formula and search state.
//
// Every find call repaints the control; a visible control draws its formula
// at each match, which is display work, not search. The search is timed on a
// hidden control, as a batch host holds it, and once more on a shown one to
// tell what the repaints cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Ixo_cform.h"
#include "formula/formula_parts.h"
#include "formula/naive_formula_search.h"

namespace {

ixo::TFormulaRec Window() {
  return Rec({{6, 12, 40}, {1, 1, 80}, {7, 14, 10}, {8, 16, 10}, {16, 32, 4}});
}

std::int64_t WindowSize(const ixo::TFormulaRec& high) {
  std::int64_t n = 1;
  for (std::int32_t i = 1; i <= high.FLeng; ++i) n *= high.AtCnt[i] + 1;
  return n;
}

struct Target {
  bool Nominal;
  double Mass;
  double Tol;
};
// A nominal mass and an exact one (caffeine, C8 H10 N4 O2, within 5 mDa).
constexpr Target kNominal{true, 300, 0};
constexpr Target kExact{false, 194.0804, 0.005};

bool Find(ixo::TMolForm& f, const Target& t) {
  return t.Nominal ? f.FindFormulaNominalMass(true) : f.FindFormulaExactMass(true);
}

// Runs both searches over the whole window and stops the program at the first
// difference; returns the number of matches.
int CheckSameAsReference(const Target& t) {
  const ixo::TFormulaRec low, high = Window();
  ixo::TMolForm f;
  NaiveFormulaSearch ref;
  f.InitFindFormula(t.Mass, t.Tol, low, high);
  ref.Init(t.Mass, t.Tol, low, high);
  int matches = 0;
  for (;;) {
    const bool got = Find(f, t);
    const bool want = ref.Find(t.Nominal, true);
    bool same = got == want;
    for (std::int32_t i = 1; i <= ixo::MaxFormulaParts; ++i)
      same = same && f.PermutCnt(i) == ref.Permut[i];
    for (std::int32_t i = 1; want && i <= high.FLeng; ++i)
      same = same && f.GetAtCnt(i) == ref.Match.AtCnt[i];
    if (!same) {
      std::fprintf(stderr, "search and reference differ after %d matches\n", matches);
      std::abort();
    }
    if (!want) return matches;
    ++matches;
  }
}

void BM_FormulaSearch(benchmark::State& state, Target t, bool shown) {
  const int matches = CheckSameAsReference(t);
  const ixo::TFormulaRec low, high = Window();
  ixo::TMolForm f;
  f.SetVisible(shown);
  for (auto _ : state) {
    f.InitFindFormula(t.Mass, t.Tol, low, high);
    while (Find(f, t)) {
    }
  }
  state.counters["matches"] = matches;
  state.counters["candidates/s"] = benchmark::Counter(
      static_cast<double>(WindowSize(high)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_FormulaSearchReference(benchmark::State& state, Target t) {
  const ixo::TFormulaRec low, high = Window();
  NaiveFormulaSearch ref;
  int matches = 0;
  for (auto _ : state) {
    ref.Init(t.Mass, t.Tol, low, high);
    matches = 0;
    while (ref.Find(t.Nominal, true)) ++matches;
  }
  state.counters["matches"] = matches;
  state.counters["candidates/s"] = benchmark::Counter(
      static_cast<double>(WindowSize(high)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_FormulaSearch, nominal, kNominal, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaSearchReference, nominal, kNominal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaSearch, nominal_shown, kNominal, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaSearch, exact, kExact, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaSearchReference, exact, kExact)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
