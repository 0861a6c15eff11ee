// The formula search taken literally, as the reference for the library's
// search: every candidate's mass summed over all its parts from the element
// table, the plausibility rule scanning the parts, one advance step at a
// time. The tests compare the two call by call, and the benchmark times both.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Ixo_cdata.h"
#include "Ixo_formularec.h"
#include "Ixo_system.h"

struct NaiveFormulaSearch {
  ixo::TFormulaRec Low, High;
  ixo::TFixedArray<std::int32_t, 1, ixo::MaxFormulaParts> Permut{};
  double Mass = 0.0;
  double Tol = 0.05;
  ixo::TFormulaRec Match;  // the formula of the last match
  bool Ended = false;      // the last match was the last candidate
  std::int64_t Candidates = 0;

  void Init(double mass, double tol, const ixo::TFormulaRec& LowF, const ixo::TFormulaRec& HighF) {
    Mass = mass;
    Tol = tol;
    Low = LowF;
    High = HighF;
    High.FLeng = std::clamp(HighF.FLeng, 0, ixo::MaxFormulaParts);
    for (std::int32_t i = 1; i <= High.FLeng; ++i) Permut[i] = HighF.AtCnt[i];
    Ended = false;
  }

  // A match on the last candidate ends the run: the next call finds nothing.
  bool Find(bool Nominal, bool CheckPlausibility) {
    if (Ended) {
      Ended = false;
      return false;
    }
    bool found = false;
    const double target = ixo::RoundHalfEven(Mass);
    bool more = true;
    while (!found && more) {
      ++Candidates;
      const double m = CandidateMass(Nominal);
      const bool matches = Nominal ? m == target : std::fabs(m - Mass) < Tol;
      if (matches && (!CheckPlausibility || Plausible())) {
        found = true;
        Match.FLeng = High.FLeng;
        for (std::int32_t i = 1; i <= High.FLeng; ++i) {
          Match.AtNum[i] = High.AtNum[i];
          Match.AtWgt[i] = High.AtWgt[i];
          Match.AtCnt[i] = static_cast<std::uint8_t>(Permut[i]);
        }
      }
      more = Advance();
    }
    Ended = found && !more;
    return found;
  }

  double CandidateMass(bool Nominal) const {
    double sum = 0.0;
    for (std::int32_t i = 1; i <= High.FLeng; ++i) {
      if (Nominal)
        sum += static_cast<double>(High.AtWgt[i] * Permut[i]);
      else
        sum += ixo::ExactAtWeight(High.AtNum[i]) * Permut[i];
    }
    return sum;
  }

  bool Plausible() const {
    std::int32_t c = 0, h = 0, n = 0, f = 0, cl = 0, br = 0, io = 0;
    for (std::int32_t i = 1; i <= High.FLeng; ++i) {
      switch (High.AtNum[i]) {
        case 6:
          c = Permut[i];
          break;
        case 1:
          h = Permut[i];
          break;
        case 7:
          n = Permut[i];
          break;
        case 9:
          f = Permut[i];
          break;
        case 17:
          cl = Permut[i];
          break;
        case 35:
          br = Permut[i];
          break;
        case 53:
          io = Permut[i];
          break;
        default:
          break;
      }
    }
    return h + f + cl + br + io <= 2 * c + n + 2;
  }

  // One advance step; false when the enumeration is exhausted (also at once
  // for bounds without parts: their one candidate is the empty formula).
  bool Advance() {
    std::int32_t i = High.FLeng;
    while (i >= 1) {
      --Permut[i];
      if (Permut[i] >= Low.AtCnt[i]) return true;
      Permut[i] = High.AtCnt[i];
      --i;
    }
    return false;
  }
};
