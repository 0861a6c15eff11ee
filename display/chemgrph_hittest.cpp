// Hit testing: the atom under the mouse, the ring and the chain next to a
// point.
#include <cmath>

#include "Ixo_chemgrph.h"
#include "Ixo_univconst.h"

namespace ixo {

void TChemGraph::WMMouseMove(TWMMouse& Message) {
  TGraphicControl::WMMouseMove(Message);  // OnMouseMove first
  WMMoveOverStruct(Message);
}

void TChemGraph::WMMoveOverStruct(TWMMouse& Message) {
  const TShiftState shift = KeysToShiftState(Message.Keys);
  const double scale = FTransForm[1];
  // A picture drawn at scale 0 (a box of no width or height) maps every
  // pixel onto one point: there is no position to report.
  if (scale == 0.0) {
    MoveOverStruct(0, uc_MaxDouble, shift, 0.0, 0.0);
    return;
  }
  const double x = (Message.XPos - FTransForm[2]) / scale;
  // A publication picture draws y upwards.
  const double y =
      FTransFlipY ? (FTransForm[3] - Message.YPos) / scale : (Message.YPos - FTransForm[3]) / scale;
  std::int32_t atom = 0;
  double dist = uc_MaxDouble;
  Structure->FindClosestAtom(x, y, 0.0, atom, dist);
  MoveOverStruct(atom, dist, shift, x, y);
}

void TChemGraph::MoveOverStruct(std::int32_t ClosestAtom, double Dist, TShiftState Shift, double x,
                                double y) {
  if (FOnMMvInChart) FOnMMvInChart(this, ClosestAtom, Dist, Shift, x, y);
}

namespace {

double SquaredDistance(const TCTab& t, std::int32_t a, double x, double y) {
  const double dx = double{t.GetCoords(a, 1)} - x, dy = double{t.GetCoords(a, 2)} - y;
  return dx * dx + dy * dy;
}

// Start value of the nearest-atom and ring-score searches: an atom or ring
// has to come closer than this to count.
constexpr double FarAway = 2000000000.0;
constexpr int NearAtomsKept = 6;

// The atoms nearest to a point, ascending by distance; an atom at the same
// distance as a kept one goes behind it, so the lower index comes first.
struct NearestAtoms {
  double Dist[NearAtomsKept];
  std::int32_t Atom[NearAtomsKept];
  NearestAtoms() {
    for (int i = 0; i < NearAtomsKept; ++i) Dist[i] = FarAway, Atom[i] = 0;
  }
  void Offer(std::int32_t a, double d) {
    if (!(d < Dist[NearAtomsKept - 1])) return;
    int p = NearAtomsKept - 1;
    for (; p > 0 && d < Dist[p - 1]; --p) {
      Dist[p] = Dist[p - 1];
      Atom[p] = Atom[p - 1];
    }
    Dist[p] = d;
    Atom[p] = a;
  }
};

double RingScore(const TCTab& t, const RingType& r, double x, double y) {
  double s = 0.0;
  for (int k = 1; k <= r.RingSize; ++k)
    s += std::fabs(t.GetCoords(r.AtList[k], 1) - x) + std::fabs(t.GetCoords(r.AtList[k], 2) - y);
  return s;
}

}  // namespace

void TChemGraph::FindRingNextToCursor(float x, float y, RingType& Ring) {
  TCTab& t = *Structure;
  NearestAtoms near;
  for (std::int32_t a = 1; a <= t.NAtoms(); ++a) near.Offer(a, SquaredDistance(t, a, x, y));

  Ring = RingType{};
  RingListType found;
  const std::int32_t count = t.FindShortestRings(static_cast<std::uint16_t>(near.Atom[0]), found);
  if (count <= 1) {
    if (count == 1) Ring = found.RList[1];
    return;
  }
  // The nearest atom joins several rings: gather the smallest rings of the
  // six nearest atoms, each atom set once, as many as a ring list holds.
  RingListType collected;
  for (int i = 0; i < NearAtomsKept; ++i) {
    if (i > 0) t.FindShortestRings(static_cast<std::uint16_t>(near.Atom[i]), found);
    for (std::int32_t r = 1; r <= found.NrOfRings; ++r) {
      if (collected.NrOfRings >= MaxRingsInList) break;
      if (RingInRingList(found.RList[r], collected)) continue;
      collected.RList[++collected.NrOfRings] = found.RList[r];
    }
  }
  double best = FarAway;
  for (std::int32_t r = 1; r <= collected.NrOfRings; ++r) {
    const double s = RingScore(t, collected.RList[r], x, y);
    if (s < best) {
      best = s;
      Ring = collected.RList[r];
    }
  }
}

namespace {

// The first partner of atom a other than `from`, 0 when there is none
// inside the table.
std::int32_t OtherNeighbour(const TCTab& t, std::int32_t a, std::int32_t from) {
  for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k) {
    const std::int32_t b = t.GetConnTo(a, k);
    if (b != 0 && b != from) return b <= t.NAtoms() ? b : 0;
  }
  return 0;
}

// Walks from atom s over e along atoms of two bonds and writes the atoms
// passed into Out, ending with the first atom of another bond count. The
// walk also ends before an atom it already holds (a ring of two-bonded
// atoms, or a cycle of one-sided bonds), so it always ends and never
// writes more atoms than the table has.
int WalkChain(const TCTab& t, std::int32_t s, std::int32_t e, bool (&Seen)[MaxAtomsInCTab + 1],
              std::int32_t* Out) {
  int n = 0;
  std::int32_t prev = s, cur = e;
  while (cur >= 1 && cur <= t.NAtoms() && !Seen[cur]) {
    Seen[cur] = true;
    Out[n++] = cur;
    if (t.GetNBonds(cur) != 2) break;
    const std::int32_t next = OtherNeighbour(t, cur, prev);
    prev = cur;
    cur = next;
  }
  return n;
}

std::int32_t PartnerOrZero(const TCTab& t, std::int32_t a, std::int32_t k) {
  const std::int32_t b = t.GetConnTo(a, k);
  return b <= t.NAtoms() ? b : 0;
}

}  // namespace

std::int32_t TChemGraph::FindChainNexttoCursor(float x, float y, AtListType& ChainAtoms) const {
  const TCTab& t = *Structure;
  std::int32_t start = 0;
  double best = uc_MaxDouble;
  for (std::int32_t a = 1; a <= t.NAtoms(); ++a) {
    if (t.GetNBonds(a) > 2) continue;
    const double d = SquaredDistance(t, a, x, y);
    if (d < best) best = d, start = a;
  }
  ChainAtoms = AtListType{};
  if (start == 0) {
    ChainAtoms.NrAtoms = 1;
    ChainAtoms.AtList[1] = 0;
    return 1;
  }

  bool seen[MaxAtomsInCTab + 1] = {};
  seen[start] = true;
  std::int32_t walk1[MaxAtomsInCTab], walk2[MaxAtomsInCTab];
  const int n1 = WalkChain(t, start, PartnerOrZero(t, start, 1), seen, walk1);
  const int n2 = WalkChain(t, start, PartnerOrZero(t, start, 2), seen, walk2);
  // From the end of the first walk over the start atom to the end of the
  // second.
  std::int32_t n = 0;
  for (int i = n1 - 1; i >= 0; --i) ChainAtoms.AtList[++n] = walk1[i];
  ChainAtoms.AtList[++n] = start;
  for (int i = 0; i < n2; ++i) ChainAtoms.AtList[++n] = walk2[i];
  ChainAtoms.NrAtoms = n;

  if (t.GetCoords(ChainAtoms.AtList[1], 1) > t.GetCoords(ChainAtoms.AtList[n], 1))
    for (std::int32_t i = 1, j = n; i < j; ++i, --j)
      std::swap(ChainAtoms.AtList[i], ChainAtoms.AtList[j]);
  return n;
}

}  // namespace ixo
