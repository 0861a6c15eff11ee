// Chemistry derived from the bare graph: the topology bits of every atom,
// hydrogen counts from explicit hydrogen atoms and from valences, the
// molecular formula and the average molecular weight.
#include <cstdint>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "ctab_access.h"
#include "ctab_rings.h"

namespace ixo {

namespace {

constexpr int kHydrogen = 1;
constexpr int kCarbon = 6;
constexpr int kNitrogen = 7;
constexpr int kOxygen = 8;
constexpr int kPhosphorus = 15;
constexpr int kSulfur = 16;

constexpr std::uint8_t kAromatic = 4;
constexpr std::uint8_t kTriple = 3;
// Hydrogen counts are held in a formula part's 8-bit count.
constexpr int kMaxPartCount = 255;

// Valences for implicit hydrogens; an element not listed gets none.
struct TValence {
  std::uint8_t AtNum, Valence;
};
constexpr TValence kValences[] = {{1, 1},  {5, 3},  {6, 4},  {7, 3},  {8, 2},  {9, 1}, {14, 4},
                                  {15, 3}, {16, 2}, {17, 1}, {32, 4}, {35, 1}, {53, 1}};

// The same table indexed by atomic number, for the per-atom lookups.
struct TValenceIndex {
  std::uint8_t Of[256] = {};
  constexpr TValenceIndex() {
    for (const TValence& v : kValences) Of[v.AtNum] = v.Valence;
  }
};
constexpr TValenceIndex kValenceOf{};

// Elements that lead the formula, in this order; the rest follow in the
// order of their first atom.
constexpr std::uint8_t kFormulaOrder[] = {6, 1, 7, 8, 16, 15, 9, 17, 35, 53};
constexpr int kOtherElements = sizeof kFormulaOrder;  // the rank of every other element

// Rank of every atomic number in the formula order.
struct TFormulaRank {
  std::uint8_t Of[256] = {};
  constexpr TFormulaRank() {
    for (int z = 0; z < 256; ++z) Of[z] = kOtherElements;
    for (int r = 0; r < kOtherElements; ++r) Of[kFormulaOrder[r]] = static_cast<std::uint8_t>(r);
  }
};
constexpr TFormulaRank kFormulaRank{};

// Element weights by atomic number, fetched from the element table once.
struct TWeightTable {
  double Of[256];
  TWeightTable() {
    for (int z = 0; z < 256; ++z) Of[z] = ChemAtWeight(z);
  }
};
const TWeightTable& ChemWeights() {
  static const TWeightTable table;
  return table;
}

using TAtomSlots = TFixedArray<CTElem, 1, MaxAtomsInCTab>;

// True when partner b names an atom of a table of N atoms; any other entry
// is no bond.
bool IsAtom(unsigned b, int N) { return b - 1u < static_cast<unsigned>(N); }

// The bonds of an atom as the hydrogen count takes them, over its first
// NBonds slots: ExplicitH hydrogen partners, the sum of the bond types with
// an aromatic bond counted as 1, and Aromatic 1 when a bond is aromatic.
struct TBondSums {
  int ExplicitH = 0;
  int Sum = 0;
  int Aromatic = 0;
};

TBondSums SumBonds(const TAtomSlots& Atoms, int N, const CTElem& At) {
  TBondSums r;
  const int n = CountPartners(At);
  for (int k = 1; k <= n; ++k) {
    const unsigned b = At.ConnTo[k];
    if (!IsAtom(b, N)) continue;
    if (Atoms[static_cast<int>(b)].AtNum == kHydrogen) ++r.ExplicitH;
    const int type = At.TypConn[k];
    const bool aromatic = type == kAromatic;
    r.Sum += aromatic ? 1 : type;
    r.Aromatic |= aromatic ? 1 : 0;
  }
  return r;
}

// An isocyanide nitrogen R-N#C: a triple bond to a carbon that has no other
// bond and, being uncharged, gets one hydrogen from its valence, which the
// nitrogen takes back. A nitrogen with no other bond is hydrogen cyanide's
// (H-C#N keeps its hydrogen), and the charged drawing R-[N+]#[C-] gives its
// carbon no hydrogen to take back.
bool BondsToIsocyanideCarbon(const TAtomSlots& Atoms, int N, const CTElem& At) {
  const int n = CountPartners(At);
  if (n < 2) return false;
  for (int k = 1; k <= n; ++k) {
    const unsigned b = At.ConnTo[k];
    if (!IsAtom(b, N) || At.TypConn[k] != kTriple) continue;
    const CTElem& partner = Atoms[static_cast<int>(b)];
    if (partner.AtNum == kCarbon && partner.Charge == 0 && CountPartners(partner) == 1) return true;
  }
  return false;
}

// Positive charges that keep a hydrogen on these elements (R3NH+, R2OH+,
// R2SH+) raise the valence the bonds are measured against.
bool ChargeRaisesValence(std::uint8_t AtNum, int Charge) {
  return Charge > 0 &&
         (AtNum == kNitrogen || AtNum == kPhosphorus || AtNum == kOxygen || AtNum == kSulfur);
}

// NrHAtoms of a valid atom.
[[gnu::always_inline]] inline std::int32_t HydrogensOf(const TAtomSlots& Atoms, int N,
                                                       const CTElem& At) {
  if (At.AtNum == kHydrogen) return 0;
  const TBondSums bonds = SumBonds(Atoms, N, At);
  const int valence = kValenceOf.Of[At.AtNum];
  const int charge = At.Charge;
  const int room = ChargeRaisesValence(At.AtNum, charge) ? valence + charge : valence;
  if (room > bonds.Sum + bonds.Aromatic)
    return charge + valence - bonds.Aromatic - bonds.Sum + bonds.ExplicitH;
  // A terminal isocyanide carbon gets one hydrogen from its valence; its
  // nitrogen takes it back, so that sums over the table come out right.
  int h = At.AtNum == kNitrogen && BondsToIsocyanideCarbon(Atoms, N, At) ? -1 : bonds.ExplicitH;
  if (At.AtNum == kPhosphorus && bonds.Sum == 4) ++h;
  return h;
}

// Ring marks of CalcAttributes by ring size.
std::uint8_t RingMark(int Size) {
  if (Size == 5) return AttribRingAtom | AttribRing5;
  if (Size == 6) return AttribRingAtom | AttribRing6;
  return AttribRingAtom | AttribOtherRing;
}
constexpr std::uint8_t kAnyRingBit = AttribOtherRing | AttribRing5 | AttribRing6 | AttribRingAtom;

// The atoms of one formula part before the parts are ordered.
struct TFormulaPart {
  std::uint8_t AtNum, AtWgt;
  int Count;
};

// Parts in order of creation; at most MaxFormulaParts, and Overflow marks a
// table that needs more.
struct TFormulaParts {
  TFormulaPart Part[MaxFormulaParts];
  int Count = 0;
  bool Overflow = false;

  void Add(std::uint8_t AtNum, std::uint8_t AtWgt, int n) {
    for (int j = 0; j < Count; ++j)
      if (Part[j].AtNum == AtNum && Part[j].AtWgt == AtWgt) {
        Part[j].Count += n;
        return;
      }
    if (Count == MaxFormulaParts) {
      Overflow = true;
      return;
    }
    Part[Count++] = {AtNum, AtWgt, n};
  }
};

void AppendPart(TFormulaRec& BForm, const TFormulaPart& p) {
  ++BForm.FLeng;
  BForm.AtNum[BForm.FLeng] = p.AtNum;
  BForm.AtWgt[BForm.FLeng] = p.AtWgt;
  BForm.AtCnt[BForm.FLeng] = static_cast<std::uint8_t>(p.Count);
}

}  // namespace

std::int32_t TCTab::CalcAttributes() {
  for (CTElem& e : FAtomEntries) e.Attrib = 0;
  ctabrings::TFoundRings rings;
  ctabrings::FindRingSet(*this, rings);
  for (int r = 0; r < rings.Count; ++r) {
    const std::uint8_t mark = RingMark(rings.Size[r]);
    for (int j = 0; j < rings.Size[r]; ++j) {
      std::uint8_t& a = FAtomEntries[rings.Atoms[r][j]].Attrib;
      a |= (a & kAnyRingBit) != 0 ? mark | AttribMultiRing : mark;
    }
  }
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    std::uint8_t& a = FAtomEntries[i].Attrib;
    const std::int32_t bonds = GetNBonds(i);
    if (a == 0) a = bonds == 1 ? AttribChain | AttribTerminal : AttribChain;
    if (bonds > 2) a |= AttribBranched;
  }
  return rings.Count;
}

std::int32_t TCTab::NrHAtoms(std::int32_t AtIx) const {
  return ValidAtom(AtIx) ? HydrogensOf(FAtomEntries, FNumValidAtoms, FAtomEntries[AtIx]) : 0;
}

std::int32_t TCTab::CalcMissingH() const {
  std::int32_t h = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i)
    h += HydrogensOf(FAtomEntries, FNumValidAtoms, FAtomEntries[i]);
  return h;
}

bool TCTab::CalcMolecularFormula(TFormulaRec& BForm) const {
  // One pass takes the hydrogens and the parts of the other atoms (hydrogen
  // atoms carry no hydrogens of their own). The hydrogen part has a rank of
  // its own in the formula order, so it can join the parts last: only the
  // number of parts depends on it.
  std::int32_t h = 0;
  TFormulaParts parts;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    if (e.AtNum == kHydrogen) continue;
    h += HydrogensOf(FAtomEntries, FNumValidAtoms, e);
    parts.Add(e.AtNum, e.AtWeight, 1);
  }
  if (h > kMaxPartCount || parts.Overflow || (h > 0 && parts.Count == MaxFormulaParts))
    return false;
  if (h > 0) parts.Add(kHydrogen, 1, h);  // hydrogen always with mass number 1

  // Parts by the rank of their element, in creation order within a rank.
  unsigned ranks = 0;
  for (int j = 0; j < parts.Count; ++j) ranks |= 1u << kFormulaRank.Of[parts.Part[j].AtNum];
  BForm.FLeng = 0;
  for (int r = 0; r <= kOtherElements; ++r) {
    if ((ranks >> r & 1u) == 0) continue;
    for (int j = 0; j < parts.Count; ++j)
      if (kFormulaRank.Of[parts.Part[j].AtNum] == r) AppendPart(BForm, parts.Part[j]);
  }
  return true;
}

double TCTab::CalcChemMolWeight() const {
  const TWeightTable& weight = ChemWeights();
  double w = CalcMissingH() * weight.Of[kHydrogen];
  for (int i = 1; i <= FNumValidAtoms; ++i)
    if (FAtomEntries[i].AtNum != kHydrogen) w += weight.Of[FAtomEntries[i].AtNum];
  return w;
}

}  // namespace ixo
