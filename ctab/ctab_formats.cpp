#include "ctab_formats.h"

#include <cmath>
#include <limits>
#include <string>

#include "Ixo_cdata.h"

namespace ixo {
namespace ctabio {

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Larger than any count or value the formats hold, small enough to add to.
constexpr std::int64_t kIntCap = std::int64_t{1} << 40;
}  // namespace

std::int64_t LenientInt(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::int64_t v = 0;
  for (; i < n && IsDigit(s[i]); ++i)
    if (v < kIntCap) v = v * 10 + (s[i] - '0');
  return neg ? -v : v;
}

double LenientReal(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  const std::size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t ed = 0;
    while (j < n && IsDigit(s[j])) ++j, ++ed;
    if (ed > 0) end = j;  // "1.5e" keeps 1.5
  }
  double v = 0.0;
  if (!ParseReal(s.substr(start, end - start), v)) return 0.0;
  return v;
}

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

TBondCount CountBondEntries(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) {
  // Who lists whom, one bit per partner; then each entry looks up its back
  // entry in constant time.
  std::uint64_t lists[MaxAtomsInCTab + 1] = {};
  TBondCount c;
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[i].ConnTo[k];
      if (p == 0) continue;
      ++c.Entries;
      if (p <= MaxAtomsInCTab) lists[i] |= std::uint64_t{1} << p;
    }
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[i].ConnTo[k];
      if (p != 0 && (p > N || (lists[p] >> i & 1u) == 0)) ++c.OneSided;
    }
  return c;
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

bool TCTabAccess::CompleteBonds(TCTab& T) {
  const int n = T.FNumValidAtoms;
  const ctabio::TBondCount before = ctabio::CountBondEntries(T.FAtomEntries, n);
  T.MakeSymmetricConnections();
  const ctabio::TBondCount after = ctabio::CountBondEntries(T.FAtomEntries, n);
  return after.Entries == before.Entries + before.OneSided;
}

bool TCTabAccess::CompleteBonds(TCTab& T, const ctabio::TBondsEntered& Entered) {
  // The same completion as MakeSymmetricConnections, visiting only filled
  // slots. The lists hold what EnterBondLine entered into the cleared table:
  // each from its first slot on, no partner twice.
  const int n = T.FNumValidAtoms;
  auto& atoms = T.FAtomEntries;
  int count[MaxAtomsInCTab + 1];
  std::uint64_t listed[MaxAtomsInCTab + 1];
  for (int i = 1; i <= n; ++i) {
    count[i] = Entered.OwnCount[i];
    listed[i] = Entered.Own[i];
  }
  // Whether every entered bond stands in the table with room on both sides:
  // no partner beyond the atoms read, and at most ten partners an atom.
  std::uint64_t beyond = 0;
  int total = 0;
  bool fits = true;
  const std::uint64_t inTable = (std::uint64_t{2} << n) - 2;
  for (int i = 1; i <= n; ++i) {
    total += Entered.Degree[i];
    beyond |= Entered.Adj[i] & ~inTable;
    fits = fits && Entered.Degree[i] <= MaxConnPerAtom;
  }
  if (fits && beyond == 0 && total == 2 * Entered.Count) {
    // Then MakeSymmetricConnections comes down to this: each atom keeps its
    // own entries and gains, after them, the atoms that list it without being
    // listed back, in ascending order, with their bond type. A bond listed on
    // both sides takes the type of the lower atom's entry on both.
    for (int i = 1; i <= n; ++i) {
      const CTElem& e = atoms[i];
      const std::uint64_t self = std::uint64_t{1} << i;
      for (int k = 1, own = Entered.OwnCount[i]; k <= own; ++k) {
        const int p = e.ConnTo[k];
        CTElem& q = atoms[p];
        if ((listed[p] & self) == 0) {
          const int s = ++count[p];
          q.ConnTo[s] = static_cast<std::uint8_t>(i);
          q.TypConn[s] = e.TypConn[k];
        } else if (i < p) {
          int s = 1;
          while (q.ConnTo[s] != i) ++s;
          q.TypConn[s] = e.TypConn[k];
        }
      }
    }
    return true;
  }
  // The general case: entries that cannot be completed go. The slot
  // MakeSymmetricConnections finds for an entry (the first that is empty or
  // names the atom) is the partner's slot of that atom when it has one, else
  // the one after its last entry; the bits of `listed` tell which without
  // scanning.
  int entries = 0;
  for (int i = 1; i <= n; ++i) {
    CTElem& e = atoms[i];
    const std::uint64_t self = std::uint64_t{1} << i;
    int k = 1;
    while (k <= count[i]) {
      const int p = e.ConnTo[k];
      int s = 0;
      if (p <= n && p != i) {
        if ((listed[p] & self) != 0) {
          for (s = 1; atoms[p].ConnTo[s] != i; ++s) {
          }
        } else if (count[p] < MaxConnPerAtom) {
          s = ++count[p];
          listed[p] |= self;
        }
      }
      if (s == 0) {
        // Cannot be completed: the entry goes and the later ones move up.
        T.RemoveSlot(i, k);
        --count[i];
        listed[i] &= ~(std::uint64_t{1} << p);
        continue;
      }
      atoms[p].ConnTo[s] = static_cast<std::uint8_t>(i);
      atoms[p].TypConn[s] = e.TypConn[k];
      ++k;
    }
  }
  for (int i = 1; i <= n; ++i) entries += count[i];
  return entries == 2 * Entered.Count;
}

}  // namespace ixo
