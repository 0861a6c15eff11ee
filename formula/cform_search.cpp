// Search by mass: the candidates of the bounds set by InitFindFormula in
// odometer order, the first that matches the mass (and is plausible) becomes
// the formula.
//
// A candidate's mass is the sum of its parts' weight x count added from the
// first part to the last. The loop below keeps those sums per part (Sum[k] is
// the sum of parts 1..k) so that a candidate costs one addition of the last
// part's weight, and it forms every sum with the very additions the plain
// left-to-right sum makes, so the values are the same to the last bit. This
// file is built without floating-point contraction: a fused multiply-add would
// round differently.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"

namespace ixo {

namespace {

// The elements of the plausibility rule H + F + Cl + Br + I <= 2 C + N + 2,
// written as sum of Weight x count <= kPlausibleLimit.
constexpr std::int32_t kPlausibleLimit = 2;

std::int32_t PlausibilityWeight(std::int32_t AtNum) {
  switch (AtNum) {
    case 1:   // H, any mass number
    case 9:   // F
    case 17:  // Cl
    case 35:  // Br
    case 53:  // I
      return 1;
    case 6:  // C
      return -2;
    case 7:  // N
      return -1;
    default:
      return 0;
  }
}

using TCounts = TFixedArray<std::int32_t, 1, MaxFormulaParts>;

// The mass a part contributes: the exact mass of the element, or the part's
// mass number in integers (its products and sums are exact either way).
struct TExactMass {
  using TValue = double;
  double Target;
  double Tol;
  static TValue PartWeight(std::int32_t AtNum, std::int32_t /*AtWgt*/) {
    return ExactAtWeight(AtNum);
  }
  bool Matches(TValue m) const { return std::fabs(m - Target) < Tol; }
  // No candidate is passed over: a bound on sums of rounded terms would
  // need margins of its own.
  static constexpr bool kPrunes = false;
};

struct TNominalMass {
  using TValue = std::int32_t;
  std::int32_t Target;
  static TValue PartWeight(std::int32_t /*AtNum*/, std::int32_t AtWgt) { return AtWgt; }
  bool Matches(TValue m) const { return m == Target; }
  // Integer sums are exact: a prefix whose sum plus the least and the most
  // the later parts can add misses the target has no match below it.
  static constexpr bool kPrunes = true;
  bool Reachable(TValue Sum, std::int64_t MinRest, std::int64_t MaxRest) const {
    return Sum + MinRest <= Target && Target <= Sum + MaxRest;
  }
};

// The designed advance step on Counts: the last part counts down to its lower
// bound, then goes back to its upper bound while the part before it steps
// down, and so on. Returns the part that stepped down, or 0 when every count
// went back to its upper bound (the enumeration is exhausted).
std::int32_t AdvanceCounts(TCounts& Counts, const TFormulaRec& Low, const TFormulaRec& High,
                           std::int32_t n) {
  for (std::int32_t i = n; i >= 1; --i) {
    if (--Counts[i] >= Low.AtCnt[i]) return i;
    Counts[i] = High.AtCnt[i];
  }
  return 0;
}

// The odometer with running sums. Rules it keeps: every count stays between
// its lowest value (the lower bound, or the upper one when that is smaller)
// and its upper bound, and after every call Counts hold the candidate after
// the match, or the upper bounds when there was none.
template <typename TMass>
class TSearchRun {
 public:
  using TValue = typename TMass::TValue;

  TSearchRun(const TMass& Mass, const TFormulaRec& Low, const TFormulaRec& High, bool Plausible)
      : FMass(Mass),
        FLow(Low),
        FHigh(High),
        FN(std::clamp(High.FLeng, 0, MaxFormulaParts)),
        FPlausible(Plausible) {
    for (std::int32_t i = 1; i <= FN; ++i) {
      FWeight[i] = TMass::PartWeight(High.AtNum[i], High.AtWgt[i]);
      FPlausWeight[i] = 0;
      FLowest[i] = std::min<std::int32_t>(Low.AtCnt[i], High.AtCnt[i]);
    }
    // The least and the most that parts k+1..n add.
    if (FN >= 1) FMinRest[FN] = FMaxRest[FN] = 0;
    for (std::int32_t k = FN - 1; k >= 1; --k) {
      FMinRest[k] = FMinRest[k + 1] + static_cast<std::int64_t>(FWeight[k + 1]) * FLowest[k + 1];
      FMaxRest[k] = FMaxRest[k + 1] + static_cast<std::int64_t>(FWeight[k + 1]) * High.AtCnt[k + 1];
    }
    // Only the last part of an element enters the plausibility rule.
    for (std::int32_t i = FN; i >= 1; --i) {
      bool later = false;
      for (std::int32_t j = i + 1; j <= FN; ++j) later = later || High.AtNum[j] == High.AtNum[i];
      if (!later) FPlausWeight[i] = PlausibilityWeight(High.AtNum[i]);
    }
  }

  // Finds the next match from Counts on; true with the match in Found, and
  // Last set when it was the last candidate (Counts then went back to the
  // upper bounds).
  bool Run(TCounts& Counts, TCounts& Found, bool& Last) {
    Last = true;
    if (FN == 0) return Accept(0, 0);  // the one empty candidate
    // The last part's weight x count for each of its counts, formed as the
    // plain sum forms it.
    const std::int32_t last = FN;
    for (std::int32_t c = FLowest[last]; c <= FHigh.AtCnt[last]; ++c)
      FLastTerm[c] = FWeight[last] * static_cast<TValue>(c);
    UpdateSums(Counts, 1);
    for (;;) {
      const TValue base = FSum[last - 1];
      const std::int32_t plausBase = FPlausSum[last - 1];
      const std::int32_t plausWeight = FPlausWeight[last];
      const std::int32_t lowest = FLowest[last];
      for (std::int32_t c = Counts[last];; --c) {
        if (FMass.Matches(base + FLastTerm[c]) &&
            (!FPlausible || plausBase + plausWeight * c <= kPlausibleLimit)) {
          Counts[last] = c;
          Found = Counts;
          Last = AdvanceCounts(Counts, FLow, FHigh, FN) == 0;
          return true;
        }
        if (c <= lowest) break;
      }
      Counts[last] = lowest;
      if (!NextRow(Counts, AdvanceCounts(Counts, FLow, FHigh, FN))) return false;
    }
  }

 private:
  bool Accept(TValue Mass, std::int32_t PlausSum) const {
    return FMass.Matches(Mass) && (!FPlausible || PlausSum <= kPlausibleLimit);
  }

  // Moves on from a fresh row: Stepped is the part the odometer stepped down
  // (0 when it ran out), every later part is at its upper bound. Where the
  // mass allows, a part whose whole range of later counts cannot reach the
  // target is stepped past at once: its later parts are taken to their
  // lowest counts and the odometer advances, which leaves Counts as walking
  // through them would. False when the enumeration runs out.
  bool NextRow(TCounts& Counts, std::int32_t Stepped) {
    while (Stepped != 0) {
      UpdateSums(Counts, Stepped);
      if constexpr (!TMass::kPrunes) {
        return true;
      } else {
        std::int32_t k = Stepped;
        while (k < FN && FMass.Reachable(FSum[k], FMinRest[k], FMaxRest[k])) ++k;
        if (k == FN) return true;
        for (std::int32_t j = k + 1; j <= FN; ++j) Counts[j] = FLowest[j];
        Stepped = AdvanceCounts(Counts, FLow, FHigh, FN);
      }
    }
    return false;
  }

  // Sums of parts 1..k for k from `from` to the one before the last.
  void UpdateSums(const TCounts& Counts, std::int32_t from) {
    for (std::int32_t k = from; k < FN; ++k) {
      FSum[k] = FSum[k - 1] + FWeight[k] * static_cast<TValue>(Counts[k]);
      FPlausSum[k] = FPlausSum[k - 1] + FPlausWeight[k] * Counts[k];
    }
  }

  const TMass FMass;
  const TFormulaRec& FLow;
  const TFormulaRec& FHigh;
  const std::int32_t FN;
  const bool FPlausible;
  TFixedArray<TValue, 1, MaxFormulaParts> FWeight{};
  TFixedArray<std::int32_t, 1, MaxFormulaParts> FPlausWeight{};
  TFixedArray<std::int32_t, 1, MaxFormulaParts> FLowest{};
  TFixedArray<std::int64_t, 1, MaxFormulaParts> FMinRest{}, FMaxRest{};
  TFixedArray<TValue, 0, MaxFormulaParts> FSum{};
  TFixedArray<std::int32_t, 0, MaxFormulaParts> FPlausSum{};
  TFixedArray<TValue, 0, std::numeric_limits<std::uint8_t>::max()> FLastTerm{};
};

// The rounded nominal target as an integer; false when no integer sum can
// equal it (not a number, or beyond the integer range).
bool NominalTarget(double Mass, std::int32_t& Target) {
  const double t = RoundHalfEven(Mass);
  if (!(t >= std::numeric_limits<std::int32_t>::min() &&
        t <= std::numeric_limits<std::int32_t>::max()))
    return false;
  Target = static_cast<std::int32_t>(t);
  return true;
}

}  // namespace

bool TMolForm::InitFindFormula(double mass, double tol, const TFormulaRec& LowF,
                               const TFormulaRec& HighF) {
  FMassBForm = mass;
  FTolBForm = tol;
  FLowBForm = LowF;
  FHighBForm = HighF;
  // A caller's count beyond the record's capacity must not lead the search,
  // the text output or the painting past the last part.
  FHighBForm.FLeng = std::clamp(HighF.FLeng, 0, MaxFormulaParts);
  for (std::int32_t i = 1; i <= FHighBForm.FLeng; ++i) FPermutCnt[i] = HighF.AtCnt[i];
  FSearchEnded = false;
  return true;
}

bool TMolForm::FindFormulaNominalMass(bool CheckPlausibility) {
  return FindFormulaIntern(true, CheckPlausibility);
}

bool TMolForm::FindFormulaExactMass(bool CheckPlausibility) {
  return FindFormulaIntern(false, CheckPlausibility);
}

bool TMolForm::FindFormulaIntern(bool Nominal, bool CheckPlausibility) {
  // After a match on the last candidate the enumeration has run out, yet the
  // counts look like a fresh start; without this the caller would be given
  // the first match again and a loop "until nothing is found" would never
  // end (endlessly so when the last candidate is the only match).
  if (FSearchEnded) {
    FSearchEnded = false;
    ShowIt();
    return false;
  }
  TCounts found{};
  bool hit = false;
  bool last = false;
  std::int32_t nominalTarget = 0;
  if (!Nominal) {
    TSearchRun<TExactMass> run(TExactMass{FMassBForm, FTolBForm}, FLowBForm, FHighBForm,
                               CheckPlausibility);
    hit = run.Run(FPermutCnt, found, last);
  } else if (NominalTarget(FMassBForm, nominalTarget)) {
    TSearchRun<TNominalMass> run(TNominalMass{nominalTarget}, FLowBForm, FHighBForm,
                                 CheckPlausibility);
    hit = run.Run(FPermutCnt, found, last);
  } else {
    // Nothing can match: the enumeration runs out, which leaves every count
    // at its upper bound.
    for (std::int32_t i = 1; i <= FHighBForm.FLeng; ++i) FPermutCnt[i] = FHighBForm.AtCnt[i];
  }
  if (hit) {
    FSearchEnded = last;
    FBFLeng = FHighBForm.FLeng;
    for (std::int32_t i = 1; i <= FBFLeng; ++i) {
      FAtNum[i] = FHighBForm.AtNum[i];
      FAtWgt[i] = FHighBForm.AtWgt[i];
      FAtCnt[i] = static_cast<std::uint8_t>(found[i]);
    }
  }
  ShowIt();
  return hit;
}

}  // namespace ixo
