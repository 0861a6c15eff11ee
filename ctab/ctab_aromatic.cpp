// Aromaticity perception: which rings of a Kekule table are aromatic, their
// bonds turned into type 4 with the hydrogen count of every atom kept, and
// the substructure search on aromatized copies.
//
// The model (the one RDKit uses by default, so that both agree):
//  - The rings looked at are those of the ring set (FindSSSR). A ring is a
//    candidate when every atom of it is; a ring system is a set of candidate
//    rings that share bonds, two rings counting as fused when they share
//    exactly one bond and neither has more than 24 bonds.
//  - An atom is a candidate when it is of an element up to argon, or
//    selenium or tellurium, has at most three neighbours counting its
//    hydrogens, is not above the usual valence of the element its charge
//    makes it like (N+ as C, O+ as N, C- as N, C+ as B: a sulfoxide S is
//    out), has at most one double or triple bond, and gives the ring 0, 1
//    or 2 pi electrons:
//      carbon with a ring double bond                      1  (benzene)
//      pyridine-type N, P (ring double bond)               1
//      N, P with three single bonds or a hydrogen,
//      O, S, Se, Te with two single bonds                  2  (pyrrole, furan)
//      a carbanion C- with single bonds only               2  (cyclopentadienide)
//      a cation C+, N+, O+ with a ring double bond         1  (pyridinium, pyrylium)
//      a cation C+ with single bonds only                  0  (tropylium)
//      an atom whose double bond leaves the ring to a
//      more electronegative atom (C=O, C=N, C=S)           0  (2-pyridone, quinones)
//      ... to an atom that is not (C=C, fulvene)           1
//    (the count is the atom's free electrons: valence less neighbours and
//    hydrogens, plus lone pairs less the charge; more than one becomes 1
//    when odd and 2 when even, one less for an exocyclic double bond to a
//    more electronegative partner).
//  - Hueckel: the electrons of a ring, or of a ring system counted over the
//    atoms that lie in one or two of its rings, are 4n + 2 (2 counts only
//    for a ring of exactly 2). Every ring is tried alone, then every
//    connected choice of 2 up to 6 rings of one system, until all bonds of
//    the system are aromatic. A choice that passes makes aromatic those of
//    its bonds that lie in only one of its rings: the bond azulene's two
//    rings share stays single, since neither ring passes alone.
//
// What it does to the table:
//  - Bonds set aromatic become type 4 on both sides. Coordinates, names,
//    charges, marks and attributes of the atoms stay.
//  - The hydrogen count (NrHAtoms) reads an atom with an aromatic bond
//    differently from its Kekule form: a pyrrole-type NH with two aromatic
//    bonds reads as N without hydrogen. Where an atom would read
//    differently, it gets its hydrogen as an explicit hydrogen atom
//    (appended, single bond, placed beside it away from its neighbours,
//    Attrib 0), so NrHAtoms, the formula and the weight stay as they were.
//    One hydrogen atom per atom at most; where that does not restore the
//    count (a tropylium C+ reads as CH3+ in its Kekule form), or the table
//    has no room for it (63 atoms, ten bonds per atom), that ring system
//    stays in its Kekule form. Systems are taken one after the other, so
//    one that does not fit leaves the others aromatic.
//  - Bonds already of type 4 stay as they are, and an atom that has one is
//    no candidate: a table is perceived from its Kekule form.
//  - Keeps invariants 1 to 5; fires OnChange once when it changed a bond.
#include <cmath>
#include <cstdint>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "ctab_access.h"
#include "ctab_rings.h"

namespace ixo {

namespace {

using TAtoms = TFixedArray<CTElem, 1, MaxAtomsInCTab>;

constexpr int kMaxFusedRings = 6;       // rings of a system taken together at most
constexpr int kMaxFusedRingBonds = 24;  // a larger ring is judged on its own
constexpr int kMaxBonds = MaxAtomsInCTab * MaxConnPerAtom / 2;
constexpr int kBondWords = (kMaxBonds + 63) / 64;
constexpr int kHydrogen = 1;

// Electrons in the outer shell and the usual valence (-1: none, as for the
// metals) of the elements up to xenon; every element beyond has none.
struct TElemData {
  std::int8_t Outer, Valence;
};
constexpr TElemData kElem[] = {
    {0, -1}, {1, 1},  {2, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 4},   {5, 3},   {6, 2},   {7, 1},
    {8, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 3},  {6, 2},   {7, 1},   {8, 0},   {1, 1},
    {2, 2},  {3, -1}, {4, -1}, {5, -1}, {6, -1}, {7, -1}, {8, -1},  {9, -1},  {10, -1}, {11, -1},
    {2, -1}, {3, 3},  {4, 4},  {5, 3},  {6, 2},  {7, 1},  {8, 0},   {1, 1},   {2, 2},   {3, -1},
    {4, -1}, {5, -1}, {6, -1}, {7, -1}, {8, -1}, {9, -1}, {10, -1}, {11, -1}, {2, -1},  {3, 3},
    {4, 4},  {5, 3},  {6, 2},  {7, 1},  {8, 0}};
constexpr int kElemCount = sizeof kElem / sizeof kElem[0];

int OuterElectrons(int Z) { return Z >= 0 && Z < kElemCount ? kElem[Z].Outer : 0; }
int UsualValence(int Z) { return Z >= 0 && Z < kElemCount ? kElem[Z].Valence : -1; }

// Electronegativity as the model compares it: more outer electrons, then
// the lighter element.
bool MoreElectronegative(int Z1, int Z2) {
  const int o1 = OuterElectrons(Z1), o2 = OuterElectrons(Z2);
  return o1 > o2 || (o1 == o2 && Z1 < Z2);
}

// The valences that take implicit hydrogens in the perception (not in
// NrHAtoms, whose rule stays the table's): the lowest that holds the
// bonds wins, shifted by the charge.
int ImplicitHydrogens(int Z, int Charge, int Valence) {
  static constexpr std::int8_t k2[] = {2, 4, 6}, k3[] = {3, 5, 7}, k1[] = {1, 3, 5};
  const std::int8_t* list = nullptr;
  int n = 1;
  int single = 0;
  switch (Z) {
    case 1:
    case 9:
    case 17:
    case 35:
      single = 1;
      break;
    case 5:
    case 7:
    case 13:
      single = 3;
      break;
    case 6:
    case 14:
    case 32:
      single = 4;
      break;
    case 8:
      single = 2;
      break;
    case 15:
    case 33:
    case 51:
      list = k3;
      n = 3;
      break;
    case 16:
    case 34:
    case 52:
      list = k2;
      n = 3;
      break;
    case 53:
      list = k1;
      n = 3;
      break;
    default:
      return 0;
  }
  // A charge moves the valence the way it moves the element's neighbour
  // in the period (N+ as C, O- as F), except that a carbon cation loses a
  // bond like boron, and boron and aluminium gain one by a negative charge.
  const int shift = (Z == 6 && Charge > 0) || OuterElectrons(Z) < 4 ? -Charge : Charge;
  for (int i = 0; i < n; ++i) {
    const int total = (list != nullptr ? list[i] : single) + shift;
    if (Valence <= total) return total - Valence;
  }
  return 0;
}

// How many pi electrons an atom gives a ring.
enum TDonor : std::uint8_t { dnNone, dnVacant, dnOne, dnTwo };
int DonorElectrons(TDonor d) { return d == dnTwo ? 2 : d == dnOne ? 1 : 0; }

// A set of bonds by bond number.
struct TBondSet {
  std::uint64_t W[kBondWords] = {};
  void Set(int b) { W[b >> 6] |= std::uint64_t{1} << (b & 63); }
  bool Has(int b) const { return (W[b >> 6] >> (b & 63) & 1u) != 0; }
};

// The perception on the bare atom slots. Everything is held in fixed
// arrays: nothing is allocated.
class TPerception {
 public:
  explicit TPerception(TCTab& Tab) : FTab(Tab), FAtoms(TCTabAccess::Atoms(Tab)), FN(Tab.NAtoms()) {}

  // Perceives; true when any bond is to become aromatic (Aromatic()).
  bool Run();
  bool Aromatic(int b) const { return FAromatic.Has(b); }
  int BondCount() const { return FNBonds; }
  int BondAtom1(int b) const { return FBondA[b]; }
  int BondAtom2(int b) const { return FBondB[b]; }

 private:
  void NumberBonds();
  void AtomData();
  TDonor Donor(int a, bool& Candidate) const;
  int BondBetween(int a, int b) const;
  void Systems();
  void JudgeSystem(const int* Rings, int m);

  TCTab& FTab;
  TAtoms& FAtoms;
  int FN;

  // Bonds: number of the bond in slot k of atom a, and the atoms of each.
  int FNBonds = 0;
  std::int16_t FBondOf[MaxAtomsInCTab + 1][MaxConnPerAtom + 1];
  std::uint8_t FBondA[kMaxBonds], FBondB[kMaxBonds];
  TBondSet FRingBond;  // in some ring of the set
  TBondSet FAromatic;

  ctabrings::TFoundRings FRings;
  std::int16_t FRingBonds[MaxRingsInList][MaxRingSize];
  bool FCandidateRing[MaxRingsInList];

  std::int8_t FExplicitH[MaxAtomsInCTab + 1];  // hydrogen neighbours
  std::int16_t FValence[MaxAtomsInCTab + 1];   // sum of bond orders
  std::int8_t FDegree[MaxAtomsInCTab + 1];     // neighbours
  std::int8_t FHydrogens[MaxAtomsInCTab + 1];  // implicit ones, model valences
  bool FHasType4[MaxAtomsInCTab + 1];
  bool FCandidate[MaxAtomsInCTab + 1];
  TDonor FDonor[MaxAtomsInCTab + 1];
};

void TPerception::NumberBonds() {
  for (int a = 1; a <= FN; ++a)
    for (int k = 1; k <= MaxConnPerAtom; ++k) FBondOf[a][k] = -1;
  for (int a = 1; a <= FN; ++a) {
    const CTElem& e = FAtoms[a];
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int b = e.ConnTo[k];
      if (b <= a || b > FN) continue;  // numbered from its lower atom
      // Repeated partners of a table that is not complete could number more
      // bonds than a complete table holds; those are left out.
      if (FNBonds >= kMaxBonds) return;
      // The partner's slot of the same bond (symmetric, invariant 4).
      int kb = 0;
      for (int j = 1; j <= MaxConnPerAtom && kb == 0; ++j)
        if (FAtoms[b].ConnTo[j] == a) kb = j;
      if (kb == 0) continue;  // one-sided: no bond to perceive
      FBondOf[a][k] = static_cast<std::int16_t>(FNBonds);
      FBondOf[b][kb] = static_cast<std::int16_t>(FNBonds);
      FBondA[FNBonds] = static_cast<std::uint8_t>(a);
      FBondB[FNBonds] = static_cast<std::uint8_t>(b);
      ++FNBonds;
    }
  }
}

int TPerception::BondBetween(int a, int b) const {
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (FAtoms[a].ConnTo[k] == b) return FBondOf[a][k];
  return -1;
}

void TPerception::AtomData() {
  for (int a = 1; a <= FN; ++a) {
    const CTElem& e = FAtoms[a];
    int h = 0, valence = 0, degree = 0;
    bool type4 = false;
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      if (FBondOf[a][k] < 0) continue;
      ++degree;
      const int t = e.TypConn[k];
      type4 |= t == btAromatic;
      valence += t == btAromatic ? 1 : t;
      h += FAtoms[e.ConnTo[k]].AtNum == kHydrogen ? 1 : 0;
    }
    FExplicitH[a] = static_cast<std::int8_t>(h);
    FValence[a] = static_cast<std::int16_t>(valence);
    FDegree[a] = static_cast<std::int8_t>(degree);
    FHydrogens[a] = static_cast<std::int8_t>(ImplicitHydrogens(e.AtNum, e.Charge, valence));
    FHasType4[a] = type4;
  }
}

// The electrons atom a gives a ring, and whether it may be aromatic at all.
TDonor TPerception::Donor(int a, bool& Candidate) const {
  Candidate = false;
  const CTElem& e = FAtoms[a];
  const int z = e.AtNum;
  if (z == 0 || FHasType4[a]) return dnNone;
  if (z > 18 && z != 34 && z != 52) return dnNone;
  const int usual = UsualValence(z);
  if (usual <= 1) return dnNone;
  const int degree = FDegree[a] + FHydrogens[a];
  if (degree > 3) return dnNone;
  const int charge = e.Charge;
  const int lonePairs =
      OuterElectrons(z) - usual - charge > 0 ? OuterElectrons(z) - usual - charge : 0;
  const int unsaturation = FValence[a] - FDegree[a];
  int electrons = usual - degree + lonePairs;
  if (electrons > 1 && unsaturation > 1) electrons = 1;  // a triple bond gives one
  if (electrons < 0) return dnNone;

  // Multiple bonds in and out of the ring; the first exocyclic one counts.
  bool cyclicMultiple = false;
  int exoPartner = 0;
  int multiple = 0;
  for (int k = 1; k <= MaxConnPerAtom; ++k) {
    const int b = FBondOf[a][k];
    if (b < 0 || e.TypConn[k] < btDouble || e.TypConn[k] > btTriple) continue;
    ++multiple;
    if (FRingBond.Has(b))
      cyclicMultiple = true;
    else if (exoPartner == 0)
      exoPartner = e.ConnTo[k];
  }
  const bool exoToMoreElectronegative =
      exoPartner != 0 && MoreElectronegative(FAtoms[exoPartner].AtNum, z);

  TDonor d = dnNone;
  if (electrons == 0) {
    d = exoPartner != 0 ? dnVacant : cyclicMultiple ? dnOne : dnNone;
  } else if (electrons == 1) {
    if (exoPartner != 0)
      d = exoToMoreElectronegative ? dnVacant : dnOne;
    else if (unsaturation != 0)
      d = dnOne;
    else if (charge == 1)
      d = dnVacant;  // tropylium, cyclopropenyl cation
  } else {
    if (exoToMoreElectronegative) --electrons;
    d = electrons % 2 == 1 ? dnOne : dnTwo;
  }
  if (d == dnNone) return d;

  // Above the valence of the element its charge makes it like (a
  // sulfoxide sulfur), or two multiple bonds (an allene in a ring): out.
  const int likeZ = z - charge;
  if (FValence[a] + FHydrogens[a] > UsualValence(likeZ)) return d;
  if (multiple > 1) return d;
  Candidate = true;
  return d;
}

void TPerception::Systems() {
  const int nr = FRings.Count;
  // Rings that share exactly one bond are fused; over 24 bonds a ring
  // stands alone.
  std::uint64_t fusedWith[MaxRingsInList][2];
  for (int r = 0; r < nr; ++r) fusedWith[r][0] = fusedWith[r][1] = 0;
  for (int r = 0; r < nr; ++r) {
    if (!FCandidateRing[r] || FRings.Size[r] > kMaxFusedRingBonds) continue;
    for (int s = r + 1; s < nr; ++s) {
      if (!FCandidateRing[s] || FRings.Size[s] > kMaxFusedRingBonds) continue;
      if ((FRings.Mask[r] & FRings.Mask[s]) == 0) continue;
      int shared = 0;
      for (int i = 0; i < FRings.Size[r]; ++i)
        for (int j = 0; j < FRings.Size[s]; ++j) shared += FRingBonds[r][i] == FRingBonds[s][j];
      if (shared != 1) continue;
      fusedWith[r][s >> 6] |= std::uint64_t{1} << (s & 63);
      fusedWith[s][r >> 6] |= std::uint64_t{1} << (r & 63);
    }
  }
  // Connected groups of fused rings, each judged as a system.
  bool done[MaxRingsInList] = {};
  int system[MaxRingsInList];
  for (int r = 0; r < nr; ++r) {
    if (!FCandidateRing[r] || done[r]) continue;
    int m = 0;
    system[m++] = r;
    done[r] = true;
    for (int i = 0; i < m; ++i)
      for (int s = 0; s < nr; ++s)
        if (!done[s] && (fusedWith[system[i]][s >> 6] >> (s & 63) & 1u) != 0) {
          done[s] = true;
          system[m++] = s;
        }
    JudgeSystem(system, m);
  }
}

void TPerception::JudgeSystem(const int* Rings, int m) {
  // Rings are numbered within the system by bit; a system of more than 64
  // rings (no molecule of 63 atoms has one) is judged on its first 64.
  if (m > 64) m = 64;
  std::uint64_t nb[64];
  for (int i = 0; i < m; ++i) {
    nb[i] = 0;
    for (int j = 0; j < m; ++j) {
      if (i == j) continue;
      int shared = 0;
      for (int x = 0; x < FRings.Size[Rings[i]]; ++x)
        for (int y = 0; y < FRings.Size[Rings[j]]; ++y)
          shared += FRingBonds[Rings[i]][x] == FRingBonds[Rings[j]][y];
      if (shared == 1 && FRings.Size[Rings[i]] <= kMaxFusedRingBonds &&
          FRings.Size[Rings[j]] <= kMaxFusedRingBonds)
        nb[i] |= std::uint64_t{1} << j;
    }
  }
  TBondSet systemBonds;
  int nSystemBonds = 0;
  for (int i = 0; i < m; ++i)
    for (int x = 0; x < FRings.Size[Rings[i]]; ++x) {
      const int b = FRingBonds[Rings[i]][x];
      if (!systemBonds.Has(b)) ++nSystemBonds;
      systemBonds.Set(b);
    }
  auto doneBonds = [&] {
    int n = 0;
    for (int b = 0; b < FNBonds; ++b) n += systemBonds.Has(b) && FAromatic.Has(b);
    return n;
  };

  std::uint8_t atomCount[MaxAtomsInCTab + 1] = {};
  std::uint8_t bondCount[kMaxBonds] = {};
  int comb[kMaxFusedRings];
  const int maxSize = m < kMaxFusedRings ? m : kMaxFusedRings;
  for (int size = 1; size <= maxSize; ++size) {
    if (doneBonds() >= nSystemBonds) break;
    for (int i = 0; i < size; ++i) comb[i] = i;
    for (;;) {
      std::uint64_t chosen = 0;
      for (int i = 0; i < size; ++i) chosen |= std::uint64_t{1} << comb[i];
      // Connected over shared bonds?
      std::uint64_t reached = std::uint64_t{1} << comb[0], frontier = reached;
      while (frontier != 0) {
        const int i = __builtin_ctzll(frontier);
        frontier &= frontier - 1;
        const std::uint64_t next = nb[i] & chosen & ~reached;
        reached |= next;
        frontier |= next;
      }
      if (reached == chosen) {
        // Electrons over the atoms in one or two of the chosen rings.
        for (int i = 0; i < size; ++i) {
          const int r = Rings[comb[i]];
          for (int x = 0; x < FRings.Size[r]; ++x) ++atomCount[FRings.Atoms[r][x]];
        }
        int electrons = 0;
        for (int i = 0; i < size; ++i) {
          const int r = Rings[comb[i]];
          for (int x = 0; x < FRings.Size[r]; ++x) {
            const int a = FRings.Atoms[r][x];
            if (atomCount[a] == 1 || atomCount[a] == 2) electrons += DonorElectrons(FDonor[a]);
            atomCount[a] = 0;  // counted once, and cleared for the next choice
          }
        }
        const bool hueckel = electrons == 2 || (electrons >= 6 && (electrons - 2) % 4 == 0);
        if (hueckel) {
          for (int i = 0; i < size; ++i) {
            const int r = Rings[comb[i]];
            for (int x = 0; x < FRings.Size[r]; ++x) ++bondCount[FRingBonds[r][x]];
          }
          for (int i = 0; i < size; ++i) {
            const int r = Rings[comb[i]];
            for (int x = 0; x < FRings.Size[r]; ++x) {
              const int b = FRingBonds[r][x];
              if (bondCount[b] == 1) FAromatic.Set(b);
            }
          }
          for (int i = 0; i < size; ++i) {
            const int r = Rings[comb[i]];
            for (int x = 0; x < FRings.Size[r]; ++x) bondCount[FRingBonds[r][x]] = 0;
          }
        }
      }
      // Next choice of size rings out of m.
      int i = size - 1;
      while (i >= 0 && comb[i] == m - size + i) --i;
      if (i < 0) break;
      ++comb[i];
      for (int j = i + 1; j < size; ++j) comb[j] = comb[j - 1] + 1;
    }
  }
}

bool TPerception::Run() {
  if (FN < 3) return false;
  NumberBonds();
  // The ring search marks AtFlag; the marks are the host's, so they are
  // kept aside and put back.
  std::uint8_t flags[MaxAtomsInCTab + 1];
  for (int a = 1; a <= FN; ++a) flags[a] = FAtoms[a].AtFlag;
  ctabrings::FindRingSet(FTab, FRings);
  for (int a = 1; a <= FN; ++a) FAtoms[a].AtFlag = flags[a];
  if (FRings.Count == 0) return false;

  for (int r = 0; r < FRings.Count; ++r) {
    const int size = FRings.Size[r];
    for (int x = 0; x < size; ++x) {
      const int b = BondBetween(FRings.Atoms[r][x], FRings.Atoms[r][(x + 1) % size]);
      FRingBonds[r][x] = static_cast<std::int16_t>(b);
      if (b >= 0) FRingBond.Set(b);
    }
  }
  AtomData();
  bool inRing[MaxAtomsInCTab + 1] = {};
  for (int r = 0; r < FRings.Count; ++r)
    for (int x = 0; x < FRings.Size[r]; ++x) inRing[FRings.Atoms[r][x]] = true;
  for (int a = 1; a <= FN; ++a) {
    FCandidate[a] = false;
    FDonor[a] = inRing[a] ? Donor(a, FCandidate[a]) : dnNone;
  }
  bool any = false;
  for (int r = 0; r < FRings.Count; ++r) {
    bool all = true;
    for (int x = 0; x < FRings.Size[r] && all; ++x)
      all = FCandidate[FRings.Atoms[r][x]] && FRingBonds[r][x] >= 0;
    FCandidateRing[r] = all;
    any |= all;
  }
  if (!any) return false;
  Systems();
  for (int w = 0; w < kBondWords; ++w)
    if (FAromatic.W[w] != 0) return true;
  return false;
}

// Sets the type of bond a-b on both sides.
void SetBondType(TAtoms& Atoms, int a, int b, std::uint8_t Type) {
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (Atoms[a].ConnTo[k] == b) Atoms[a].TypConn[k] = Type;
  for (int k = 1; k <= MaxConnPerAtom; ++k)
    if (Atoms[b].ConnTo[k] == a) Atoms[b].TypConn[k] = Type;
}

// True when an atom of 1..N lists partner Slot.
bool SlotNamed(const TAtoms& Atoms, int N, int Slot) {
  for (int a = 1; a <= N; ++a)
    for (const std::uint8_t p : Atoms[a].ConnTo)
      if (p == Slot) return true;
  return false;
}

// Where a hydrogen added to atom a goes: away from the middle of its
// neighbours by the mean length of its bonds; on the atom itself when the
// drawing gives no direction.
void PlaceHydrogen(const TAtoms& Atoms, int N, int a, CTElem& H) {
  const CTElem& e = Atoms[a];
  double mid[3] = {0, 0, 0}, length = 0;
  int n = 0;
  for (int k = 1; k <= MaxConnPerAtom; ++k) {
    const int b = e.ConnTo[k];
    if (b < 1 || b > N) continue;
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
      const double d = static_cast<double>(Atoms[b].Coords[i + 1]) - e.Coords[i + 1];
      mid[i] += Atoms[b].Coords[i + 1];
      d2 += d * d;
    }
    length += std::sqrt(d2);
    ++n;
  }
  H.Coords = e.Coords;
  if (n == 0) return;
  double dir[3], norm = 0;
  for (int i = 0; i < 3; ++i) {
    dir[i] = e.Coords[i + 1] - mid[i] / n;
    norm += dir[i] * dir[i];
  }
  norm = std::sqrt(norm);
  length /= n;
  if (!(norm > 0) || !std::isfinite(norm) || !std::isfinite(length)) return;
  for (int i = 0; i < 3; ++i)
    H.Coords[i + 1] = static_cast<float>(e.Coords[i + 1] + dir[i] / norm * length);
}

}  // namespace

std::int32_t TCTab::Aromatize() {
  TPerception p(*this);
  if (!p.Run()) return 0;
  const int n = FNumValidAtoms;
  std::int32_t before[MaxAtomsInCTab + 1];
  for (int a = 1; a <= n; ++a) before[a] = NrHAtoms(a);

  // Ring systems as connected sets of atoms over the aromatic bonds
  // (smallest atom as the root of each).
  std::uint8_t root[MaxAtomsInCTab + 1];
  for (int a = 1; a <= n; ++a) root[a] = static_cast<std::uint8_t>(a);
  auto find = [&root](int a) {
    while (root[a] != a) a = root[a] = root[root[a]];
    return a;
  };
  for (int b = 0; b < p.BondCount(); ++b) {
    if (!p.Aromatic(b)) continue;
    const int x = find(p.BondAtom1(b)), y = find(p.BondAtom2(b));
    if (x != y) root[x > y ? x : y] = static_cast<std::uint8_t>(x < y ? x : y);
  }

  std::int32_t set = 0;
  TAtoms saved;
  for (int sys = 1; sys <= n; ++sys) {
    if (find(sys) != sys) continue;
    int bonds = 0;
    for (int b = 0; b < p.BondCount(); ++b) bonds += p.Aromatic(b) && find(p.BondAtom1(b)) == sys;
    if (bonds == 0) continue;
    // A system that cannot keep its hydrogen counts is put back whole.
    saved = FAtomEntries;
    const int savedCount = FNumValidAtoms;
    for (int b = 0; b < p.BondCount(); ++b)
      if (p.Aromatic(b) && find(p.BondAtom1(b)) == sys)
        SetBondType(FAtomEntries, p.BondAtom1(b), p.BondAtom2(b), btAromatic);
    bool kept = true;
    for (int a = 1; a <= n && kept; ++a) {
      if (find(a) != sys || NrHAtoms(a) == before[a]) continue;
      // The one hydrogen an aromatic atom can carry, made explicit. A slot
      // some atom already names (a partner stored ahead of its atom) would
      // turn that entry into a bond: no room either.
      if (FNumValidAtoms >= MaxAtomsInCTab || GetNBonds(a) >= MaxConnPerAtom ||
          SlotNamed(FAtomEntries, FNumValidAtoms, FNumValidAtoms + 1)) {
        kept = false;
        break;
      }
      CTElem h;
      h.AtNum = kHydrogen;
      h.AtWeight = static_cast<std::uint8_t>(IntAtWeight(kHydrogen));
      PlaceHydrogen(FAtomEntries, FNumValidAtoms, a, h);
      const int hi = ++FNumValidAtoms;
      FAtomEntries[hi] = h;
      MakeConnection(a, hi, btSingle);
      kept = NrHAtoms(a) == before[a];
    }
    // Every atom's count, also beyond the system: a table whose lists are
    // not complete may tie others to it.
    for (int a = 1; a <= n && kept; ++a) kept = NrHAtoms(a) == before[a];
    if (!kept) {
      FAtomEntries = saved;
      FNumValidAtoms = savedCount;
      continue;
    }
    set += bonds;
  }
  if (set > 0) Changed();
  return set;
}

bool TCTab::SearchSubStrucAromatic(const TCTab& CTabSmall, AtFlagType& MatchedAtoms) const {
  TCTab target, query;
  target.CopyFrom(*this);
  target.SetTraceFileName(FTraceFileName);
  target.Aromatize();
  query.CopyFrom(CTabSmall);
  const std::int32_t drawn = query.NAtoms();
  query.Aromatize();
  // The hydrogens the query was given only keep its counts; left in, they
  // would ask for a hydrogen where the drawn query leaves the atom open.
  while (query.NAtoms() > drawn) query.DeleteAtom(query.NAtoms());
  // The marks of this table's atoms come back; those of the hydrogens the
  // copy was given have no atom here.
  AtFlagType matched = MatchedAtoms;
  const bool found = target.SearchSubStruc(query, matched, true);
  for (int a = 1; a <= FNumValidAtoms; ++a) MatchedAtoms[a] = matched[a];
  return found;
}

}  // namespace ixo
