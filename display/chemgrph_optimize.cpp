// Two-dimensional layout by random search: atoms move by random trial steps
// that shrink and then grow again with the iteration count; a step is kept
// when the layout score does not drop.
#include <climits>
#include <cmath>

#include "Ixo_chemgrph.h"

namespace ixo {

namespace {

// The wanted distance of two atoms bonded to a common atom (a 120-degree
// angle), as a multiple of the bond length.
constexpr double SecondNeighbourFactor = 1.732;
constexpr int IterationsPerAtom = 100;

double Distance(const TCTab& t, std::int32_t i, std::int32_t j) {
  double s = 0.0;
  for (int d = 1; d <= 3; ++d) {
    const double v = double{t.GetCoords(i, d)} - t.GetCoords(j, d);
    s += v * v;
  }
  return std::sqrt(s);
}

// Pays for every neighbour n of atom `centre` other than `skip` by how far
// n lies from `other` off the second-neighbour distance.
double SecondNeighbourPenalty(const TCTab& t, std::int32_t centre, std::int32_t skip,
                              std::int32_t other, double want) {
  double e = 0.0;
  for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
    const std::int32_t n = t.GetConnTo(centre, k);
    if (n == 0 || n == skip || n > t.NAtoms()) continue;
    const double d = Distance(t, other, n) - want;
    e += 0.5 * d * d;
  }
  return e;
}

// Rewards unbonded atoms far apart and bonds and angles near their ideal.
double LayoutScore(const TCTab& t, double ideal) {
  const double want2 = SecondNeighbourFactor * ideal;
  double e = 0.0;
  for (std::int32_t i = 1; i <= t.NAtoms(); ++i)
    for (std::int32_t j = i + 1; j <= t.NAtoms(); ++j) {
      if (t.CheckConnect(i, j) == 0) {
        e += Distance(t, i, j);
        continue;
      }
      const double d = Distance(t, i, j) - ideal;
      e -= 0.5 * d * d;
      e -= SecondNeighbourPenalty(t, i, j, j, want2);
      e -= SecondNeighbourPenalty(t, j, i, i, want2);
    }
  return e;
}

// A uniform draw from 0..n-1 for ranges up to twice the largest 32-bit
// value, from the platform's generator: one draw per number either way.
std::int64_t RandomBelow(std::int64_t n) {
  if (n <= INT32_MAX) return Random(static_cast<std::int32_t>(n));
  Random(1);  // advances the generator by one draw
  return static_cast<std::int64_t>((std::uint64_t{GetRandSeed()} * static_cast<std::uint64_t>(n)) >>
                                   32);
}

// Picks an atom and moves it by a random step of at most IdealDist x f on
// each axis: the atom, then dx, then dy.
void MoveRandomAtom(TCTab& t, std::int32_t ideal, double f) {
  const std::int32_t a = Random(t.NAtoms()) + 1;
  const std::int64_t range = 2 * std::int64_t{ideal};
  const double dx = static_cast<double>(RandomBelow(range) - ideal) * f;
  const double dy = static_cast<double>(RandomBelow(range) - ideal) * f;
  t.SetCoords(a, 1, static_cast<float>(t.GetCoords(a, 1) + dx));
  t.SetCoords(a, 2, static_cast<float>(t.GetCoords(a, 2) + dy));
}

}  // namespace

void TChemGraph::OptimizeMolShape(std::int32_t IdealDist) {
  TCTab& t = *Structure;
  if (IdealDist <= 0 || t.NAtoms() == 0) return;
  TCTab accepted;  // the last accepted layout
  accepted.CopyFrom(t);
  double best = LayoutScore(t, IdealDist);
  const std::int32_t iterations = IterationsPerAtom * t.NAtoms();
  for (std::int32_t i = 1; i <= iterations; ++i) {
    // 1.09 at first, 0 at iteration 110, then negative and growing.
    const double f = (110 - i) / 100.0;
    MoveRandomAtom(t, IdealDist, f);
    if (i % 2 == 0) MoveRandomAtom(t, IdealDist, f);
    const double e = LayoutScore(t, IdealDist);
    if (e < best) {
      t.CopyFrom(accepted);
    } else {
      best = e;
      accepted.CopyFrom(t);
    }
  }
}

}  // namespace ixo
