// Chemistry derived from the bare graph: the topology bits of every atom,
// hydrogen counts from explicit hydrogen atoms and from valences, the
// molecular formula and the average molecular weight.
#include <cstdint>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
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

// Positive charges that keep a hydrogen on these elements (R3NH+, R2OH+,
// R2SH+) raise the valence the bonds are measured against.
bool ChargeRaisesValence(std::uint8_t AtNum, int Charge) {
  return Charge > 0 &&
         (AtNum == kNitrogen || AtNum == kPhosphorus || AtNum == kOxygen || AtNum == kSulfur);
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
  if (!ValidAtom(AtIx)) return 0;
  const CTElem& at = FAtomEntries[AtIx];
  if (at.AtNum == kHydrogen) return 0;
  int explicitH = 0;  // e
  int bondSum = 0;    // s
  int aromatic = 0;   // a
  bool isocyanide = false;
  const std::int32_t n = GetNBonds(AtIx);
  for (int k = 1; k <= n; ++k) {
    const int b = at.ConnTo[k];
    if (!ValidAtom(b)) continue;  // names no atom: no bond
    const std::uint8_t type = at.TypConn[k];
    const CTElem& partner = FAtomEntries[b];
    if (partner.AtNum == kHydrogen) ++explicitH;
    if (type == kAromatic) {
      ++bondSum;
      aromatic = 1;
    } else {
      bondSum += type;
    }
    if (type == kTriple && partner.AtNum == kCarbon && GetNBonds(b) == 1) isocyanide = true;
  }
  const int valence = kValenceOf.Of[at.AtNum];
  const int charge = at.Charge;
  const int room = ChargeRaisesValence(at.AtNum, charge) ? valence + charge : valence;
  if (room > bondSum + aromatic) return charge + valence - aromatic - bondSum + explicitH;
  // A terminal isocyanide carbon gets one hydrogen from its valence; its
  // nitrogen takes it back, so that sums over the table come out right.
  int h = at.AtNum == kNitrogen && isocyanide ? -1 : explicitH;
  if (at.AtNum == kPhosphorus && bondSum == 4) ++h;
  return h;
}

std::int32_t TCTab::CalcMissingH() const {
  std::int32_t h = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i) h += NrHAtoms(i);
  return h;
}

bool TCTab::CalcMolecularFormula(TFormulaRec& BForm) const {
  const std::int32_t h = CalcMissingH();
  if (h > kMaxPartCount) return false;
  TFormulaParts parts;
  if (h > 0) parts.Add(kHydrogen, 1, h);
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    if (e.AtNum != kHydrogen) parts.Add(e.AtNum, e.AtWeight, 1);
  }
  if (parts.Overflow) return false;

  bool taken[MaxFormulaParts] = {};
  BForm.FLeng = 0;
  for (const std::uint8_t z : kFormulaOrder)
    for (int j = 0; j < parts.Count; ++j)
      if (parts.Part[j].AtNum == z) {
        AppendPart(BForm, parts.Part[j]);
        taken[j] = true;
      }
  for (int j = 0; j < parts.Count; ++j)
    if (!taken[j]) AppendPart(BForm, parts.Part[j]);
  return true;
}

double TCTab::CalcChemMolWeight() const {
  double w = CalcMissingH() * ChemAtWeight(kHydrogen);
  for (int i = 1; i <= FNumValidAtoms; ++i)
    if (FAtomEntries[i].AtNum != kHydrogen) w += ChemAtWeight(FAtomEntries[i].AtNum);
  return w;
}

}  // namespace ixo
