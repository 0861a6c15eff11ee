// The charge-code and mass rules, the coordinate fit and the properties
// block of the MDL formats.
#include "ctab_mdl.h"

#include <cmath>

#include "Ixo_cdata.h"

namespace ixo {
namespace ctabio {

std::int8_t ChargeFromCode(std::int64_t Code) {
  if (Code >= 1 && Code <= 7) return static_cast<std::int8_t>(4 - Code);
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint64_t>(Code)));
}

std::uint8_t MassFromDiff(std::uint8_t AtNum, std::int64_t Diff) {
  // The readers take one mass per atom: the nominal masses of all byte
  // values, looked up once.
  struct TNominal {
    std::uint8_t Mass[256] = {};
    TNominal() {
      for (int z = 0; z < 256; ++z) Mass[z] = static_cast<std::uint8_t>(IntAtWeight(z));
    }
  };
  static const TNominal nominal;
  return static_cast<std::uint8_t>(nominal.Mass[AtNum] + static_cast<std::uint64_t>(Diff));
}

std::uint8_t AtNumFromSymbol(std::string_view Field) {
  return static_cast<std::uint8_t>(AtomicNumber(TrimBlanks(Field)));
}

namespace {
// RoundHalfEven for 0 <= x <= 32767 (or -0, from a file's -0.0000), without
// a call: adding 2^52 leaves no bits for a fraction, so the sum is rounded to
// a whole number the way the processor rounds, halves to even unless the
// host changed the mode, which nearbyint follows too. The sign is put back
// so that -0 stays -0, as nearbyint leaves it.
inline double RoundWhole(double x) {
  constexpr double kTwo52 = 4503599627370496.0;
  return std::copysign((x + kTwo52) - kTwo52, x);
}
}  // namespace

void FitCoordinates(const TCoordWork& W, int N, TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms) {
  if (N < 1) return;
  if (N > MaxAtomsInCTab) N = MaxAtomsInCTab;
  // The extremes start from the first atom, so that a drawing lying wholly
  // beyond any preset bound is still moved to 0.
  double lo[3], hi[3];
  for (int d = 0; d < 3; ++d) lo[d] = hi[d] = W.V[0][d];
  for (int i = 1; i < N; ++i)
    for (int d = 0; d < 3; ++d) {
      if (W.V[i][d] < lo[d]) lo[d] = W.V[i][d];
      if (W.V[i][d] > hi[d]) hi[d] = W.V[i][d];
    }
  const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
  const double sx = dx > 1e-6 ? 800.0 / dx : 0.0;
  const double sy = dy > 1e-6 ? 600.0 / dy : 0.0;
  double s = sx > sy ? sx : sy;
  // Lowering the factor wherever a coordinate would pass 32767, atom by
  // atom, ends at the factor of the largest offset from the minimum.
  for (int d = 0; d < 3; ++d) {
    const double off = hi[d] - lo[d];
    if (off * s > 32767.0) s = 32767.0 / off;
  }
  for (int i = 0; i < N; ++i)
    for (int d = 0; d < 3; ++d) {
      double t = (W.V[i][d] - lo[d]) * s;
      // The clamp above keeps t within range up to rounding; make sure of it.
      if (!(t >= 0.0)) t = 0.0;
      if (t > 32767.0) t = 32767.0;
      Atoms[i + 1].Coords[d + 1] = static_cast<float>(RoundWhole(t));
    }
}

TPropLineKind ClassifyPropLine(std::string_view Line) {
  if (IsPropsEnd(Line) || Line.size() < 3 || Line[1] != ' ' || Line[2] != ' ') return plkEnd;
  switch (Line[0]) {
    case 'M':
    case 'V':
    case 'S':
      return plkProperty;
    case 'A':
    case 'G':
      return plkWithText;
    default:
      return plkEnd;
  }
}

void TPropsApplier::Apply(std::string_view Line) {
  const std::string_view head = Line.substr(0, 6);
  const bool chg = head == "M  CHG";
  if (!chg && head != "M  ISO") return;
  TWordReader r(Line.substr(6));
  std::int32_t count = 0;
  if (!WordToInt(r.Next(), count) || count < 1 || count > 16) return;
  int atom[16], value[16];
  for (int k = 0; k < count; ++k) {
    const std::string_view wa = r.Next(), wv = r.Next();
    std::int32_t a = 0, v = 0;
    if (wa.empty() || wv.empty() || !WordToInt(wa, a) || !WordToInt(wv, v)) return;
    if (a < 1 || a > FN) return;
    if (chg ? (v < MDLChargeMin || v > MDLChargeMax) : (v < 1 || v > 255)) return;
    atom[k] = a;
    value[k] = v;
  }
  if (chg && !FChargesReset) {
    // The charge lines of a record supersede the charge codes of its atoms.
    for (int i = 1; i <= FN; ++i) FAtoms[i].Charge = 0;
    FChargesReset = true;
  }
  for (int k = 0; k < count; ++k) {
    if (chg)
      FAtoms[atom[k]].Charge = static_cast<std::int8_t>(value[k]);
    else
      FAtoms[atom[k]].AtWeight = static_cast<std::uint8_t>(value[k]);
  }
}

}  // namespace ctabio
}  // namespace ixo
