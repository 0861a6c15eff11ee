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
  const double y = (Message.YPos - FTransForm[3]) / scale;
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
