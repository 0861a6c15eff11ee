// Classification of atoms by local rules: atom templates, the counts of bond
// classes and functional groups, and atom-centred fragment codes. Every rule
// looks at an atom, its neighbours and at most their neighbours; nothing here
// changes the table or allocates.
#include <cstdint>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_math1.h"
#include "ctab_graph.h"

namespace ixo {

namespace {

using ctabgraph::TAtoms;
using ctabgraph::TNeighbours;

// ---------------------------------------------------------------------------
// The group rules read atoms through a view that holds every atom's
// neighbours (partners outside the table are no bonds). Atom 0 stands for
// "no atom": no element, no neighbours, so a rule may ask for neighbour k of
// any atom without a range check.
// ---------------------------------------------------------------------------

class TView {
 public:
  TView(const TAtoms& Atoms, int n) : FAtoms(Atoms), FN(n) {
    for (int a = 1; a <= n; ++a) ctabgraph::Neighbours(Atoms, n, a, 0, FNb[a]);
  }
  int N() const { return FN; }
  int El(int a) const { return a == 0 ? 0 : FAtoms[a].AtNum; }
  int Charge(int a) const { return a == 0 ? 0 : FAtoms[a].Charge; }
  int Deg(int a) const { return FNb[a].N; }
  // Neighbour k and the bond to it; 0 beyond the atom's neighbours.
  int Nbr(int a, int k) const { return k <= FNb[a].N ? FNb[a].At[k] : 0; }
  int Bond(int a, int k) const { return k <= FNb[a].N ? FNb[a].Typ[k] : 0; }

 private:
  const TAtoms& FAtoms;
  int FN;
  TNeighbours FNb[MaxAtomsInCTab + 1];
};

constexpr int kC = 6, kN = 7, kO = 8, kS = 16, kCl = 17, kBr = 35, kI = 53;

// Neighbours among the first Upto of atom a with element El joined by a bond
// of type Typ.
int CountNbrs(const TView& v, int a, int Upto, int El, int Typ) {
  int n = 0;
  for (int k = 1; k <= Upto; ++k) n += v.El(v.Nbr(a, k)) == El && v.Bond(a, k) == Typ ? 1 : 0;
  return n;
}

bool HasOxoNbr(const TView& v, int a) { return CountNbrs(v, a, v.Deg(a), kO, 2) > 0; }

bool HasAromaticBond(const TView& v, int a) {
  for (int k = 1; k <= v.Deg(a); ++k)
    if (v.Bond(a, k) == btAromatic) return true;
  return false;
}

// A carbon with a doubly bonded oxygen among all its neighbours.
bool IsAcylCarbon(const TView& v, int c) { return v.El(c) == kC && HasOxoNbr(v, c); }

// Bonds of type Typ counted at both ends (with CCOnly only between carbons),
// halved.
int PairCount(const TView& v, int Typ, bool CCOnly) {
  int ends = 0;
  for (int a = 1; a <= v.N(); ++a) {
    if (CCOnly && v.El(a) != kC) continue;
    for (int k = 1; k <= v.Deg(a); ++k)
      if (v.Bond(a, k) == Typ && (!CCOnly || v.El(v.Nbr(a, k)) == kC)) ++ends;
  }
  return ends / 2;
}

// A carbon with three neighbours, one of them a doubly bonded oxygen and one
// a singly bonded oxygen whose neighbour count passes Test.
template <typename TTest>
bool CarboxylCarbon(const TView& v, int a, TTest Test) {
  if (v.El(a) != kC || v.Deg(a) != 3 || CountNbrs(v, a, 3, kO, 2) == 0) return false;
  for (int k = 1; k <= 3; ++k) {
    const int o = v.Nbr(a, k);
    if (v.El(o) == kO && v.Bond(a, k) == btSingle && Test(v.Deg(o))) return true;
  }
  return false;
}

// A nitrogen with exactly Deg neighbours, all singly bonded, none of them a
// nitrogen or an acyl carbon.
bool AmineNitrogen(const TView& v, int a, int Deg) {
  if (v.El(a) != kN || v.Deg(a) != Deg) return false;
  for (int k = 1; k <= Deg; ++k) {
    const int b = v.Nbr(a, k);
    if (v.Bond(a, k) != 1 || v.El(b) == kN || IsAcylCarbon(v, b)) return false;
  }
  return true;
}

// The halogen (chlorine or bromine) sits on an atom that has an aromatic bond.
bool AromaticHalogen(const TView& v, int a, int El) {
  return v.El(a) == El && v.Deg(a) >= 1 && HasAromaticBond(v, v.Nbr(a, 1));
}

// A nitrogen with one neighbour whose bond has a type below triple.
bool TerminalNitrogen(const TView& v, int a) {
  return v.El(a) == kN && v.Deg(a) == 1 && v.Bond(a, 1) < btTriple;
}

// A chlorine, bromine or iodine among the neighbours (fluorine does not count).
bool HasHeavyHalogenNbr(const TView& v, int a) {
  for (int k = 1; k <= v.Deg(a); ++k) {
    const int el = v.El(v.Nbr(a, k));
    if (el == kCl || el == kBr || el == kI) return true;
  }
  return false;
}

// The per-atom rules: what atom a adds to the count of the group.
int AtomRule(const TView& v, FrgType g, int a) {
  const int el = v.El(a);
  const int deg = v.Deg(a);
  switch (g) {
    case NBranch:
      return deg > 2;
    case XCnt:
      return el == kCl || el == kBr;
    case COOH:
      return CarboxylCarbon(v, a, [](int d) { return d == 1; });
    case COO:
      return CarboxylCarbon(v, a, [](int d) { return d >= 2; });
    case NO2: {
      if (el != kN || deg != 3) return 0;
      const int oxo = CountNbrs(v, a, 3, kO, 2);
      const int oxy = CountNbrs(v, a, 3, kO, 1);
      return oxo == 2 || (oxo == 1 && oxy == 1 && v.Charge(a) == 3);
    }
    case AnyCO:
      return el == kC && deg <= 3 && HasOxoNbr(v, a);
    case AroCl:
      return AromaticHalogen(v, a, kCl);
    case AroBr:
      return AromaticHalogen(v, a, kBr);
    case AnyOH:
      return el == kO && deg == 1 && v.Bond(a, 1) == btSingle;
    case PhOH:
      return el == kO && deg == 1 && v.Bond(a, 1) == btSingle && v.El(v.Nbr(a, 1)) == kC &&
             HasAromaticBond(v, v.Nbr(a, 1));
    case NH2:
      return AmineNitrogen(v, a, 1);
    case NHR:
      return AmineNitrogen(v, a, 2);
    case NR2:
      return AmineNitrogen(v, a, 3);
    case NCON:
      return el == kC && deg == 3 && CountNbrs(v, a, 3, kO, 2) == 1 &&
             CountNbrs(v, a, 3, kN, 1) == 2;
    case CN:
      return el == kC && deg == 2 && CountNbrs(v, a, 2, kN, 3) > 0;
    case CONR2:
      return el == kC && deg == 3 && CountNbrs(v, a, 3, kO, 2) == 1 &&
             CountNbrs(v, a, 3, kN, 1) == 1;
    case CHO:
      return el == kC && deg <= 2 && !(v.Bond(a, 1) == btDouble && v.Bond(a, 2) == btDouble) &&
             HasOxoNbr(v, a);
    case COX:
      return el == kC && deg <= 3 && HasOxoNbr(v, a) && HasHeavyHalogenNbr(v, a);
    case AnySO:
      return el == kS && deg <= 3 && HasOxoNbr(v, a);
    case OCH3: {
      if (el != kO || deg != 2) return 0;
      const int b1 = v.Nbr(a, 1), b2 = v.Nbr(a, 2);
      return (v.El(b1) == kC && v.Deg(b1) == 1) || (v.El(b2) == kC && v.Deg(b2) == 1);
    }
    case NO:
      return el == kN && deg == 2 && HasOxoNbr(v, a);
    case NNH2:
      // Each end of the nitrogen may carry a terminal nitrogen: the bond on
      // one side is checked together with the neighbour on the other.
      if (el != kN || deg != 2) return 0;
      return (v.Bond(a, 1) == btSingle && TerminalNitrogen(v, v.Nbr(a, 2))) +
             (v.Bond(a, 2) == btSingle && TerminalNitrogen(v, v.Nbr(a, 1)));
    default:
      return 0;
  }
}

// Fragment element table: atomic number and symbol of indices 1..15; index 0
// is the empty symbol.
struct TFragElem {
  int AtNum;
  const char* Symb;
};
constexpr TFragElem kFragElems[16] = {
    {-1, ""},  {1, "H"},  {5, "B"},   {6, "C"},   {7, "N"},   {8, "O"},   {9, "F"},  {14, "Si"},
    {15, "P"}, {16, "S"}, {17, "Cl"}, {33, "As"}, {35, "Br"}, {50, "Sn"}, {53, "I"}, {0, "RR"}};
constexpr const char* kBondChars[4] = {"4", "1", "2", "3"};
constexpr int kMaxFragNbrs = 4;  // neighbour fields of a fragment code

// Fragment element index of an atomic number; 0 when it has none.
int FragElemIndex(int AtNum) {
  for (int i = 1; i <= 15; ++i)
    if (kFragElems[i].AtNum == AtNum) return i;
  return 0;
}

}  // namespace

void TCTab::MatchAtomTemplate(std::int8_t An, std::int8_t Nb, const BondListType& TypB,
                              AtListType& AtomsMatched) const {
  AtomsMatched.NrAtoms = 0;
  for (std::int32_t& a : AtomsMatched.AtList) a = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    const int atNum = e.AtNum;
    const int nBonds = ctabgraph::OccupiedSlots(e);
    if ((An > 0 && atNum != An) || (An < 0 && atNum == -An)) continue;
    if ((Nb > 0 && nBonds != Nb) || (Nb < 0 && nBonds == -Nb)) continue;
    // Every bond type the template names must occur among the atom's bonds.
    bool typesPresent = true;
    for (int k = 1; k <= MaxConnPerAtom && typesPresent; ++k) {
      bool found = TypB[k] == 0;
      for (int j = 1; j <= MaxConnPerAtom && !found; ++j) found = e.TypConn[j] == TypB[k];
      typesPresent = found;
    }
    if (typesPresent) AtomsMatched.AtList[++AtomsMatched.NrAtoms] = i;
  }
}

std::int32_t TCTab::FragmentCount(FrgType FrgCode) const {
  const TView v(FAtomEntries, FNumValidAtoms);
  switch (FrgCode) {
    case NSglBnd:
      return PairCount(v, btSingle, false);
    case NCCSgl:
      return PairCount(v, btSingle, true);
    case NDblBnd:
      return PairCount(v, btDouble, false);
    case NCCDbl:
      return PairCount(v, btDouble, true);
    case NTrplBnd:
      return PairCount(v, btTriple, false);
    case NCCTrpl:
      return PairCount(v, btTriple, true);
    case NAroBnd:
      return PairCount(v, btAromatic, false);
    default:
      break;
  }
  if (FrgCode >= FrgTypeCount) return 0;
  std::int32_t n = 0;
  for (int a = 1; a <= FNumValidAtoms; ++a) n += AtomRule(v, FrgCode, a);
  return n;
}

std::int32_t TCTab::FragmentCode(std::int32_t AtIx, std::int32_t& NOuterBonds) const {
  NOuterBonds = 0;
  if (!ValidAtom(AtIx)) return -1;
  const int central = FragElemIndex(FAtomEntries[AtIx].AtNum);
  if (central == 0) return -1;
  TNeighbours nb;
  ctabgraph::Neighbours(FAtomEntries, FNumValidAtoms, AtIx, 0, nb);
  // One value per neighbour, up to all ten, before the count is judged.
  TFixedArray<std::int32_t, 1, MaxConnPerAtom> values{};
  bool unknown = false;
  for (int k = 1; k <= nb.N; ++k) {
    TNeighbours outer;
    ctabgraph::Neighbours(FAtomEntries, FNumValidAtoms, nb.At[k], 0, outer);
    NOuterBonds += outer.N - 1;
    const int idx = FragElemIndex(FAtomEntries[nb.At[k]].AtNum);
    if (idx == 0) unknown = true;
    values[k] = nb.Typ[k] % 4 + 4 * idx;
  }
  if (unknown) return -1;
  // Largest first, so the code does not depend on the order the bonds were
  // entered in.
  Ixo_math1::SortArray(values, nb.N, false);
  if (nb.N > kMaxFragNbrs) return -2;
  std::int32_t code = central;
  for (int b = 1; b <= nb.N; ++b) code += values[b] << (6 * b - 2);
  return code;
}

const char* FrgTypeName(FrgType Group) {
  static const char* const names[FrgTypeCount] = {
      "NSglBnd", "NCCSgl", "NDblBnd", "NCCDbl", "NTrplBnd", "NCCTrpl", "NAroBnd", "NBranch",
      "XCnt",    "COOH",   "COO",     "NO2",    "AnyCO",    "AroCl",   "AroBr",   "AnyOH",
      "PhOH",    "NH2",    "NHR",     "NR2",    "NCON",     "CN",      "CONR2",   "CHO",
      "COX",     "AnySO",  "OCH3",    "NO",     "NNH2"};
  const int g = static_cast<int>(Group);
  return g >= 0 && g < FrgTypeCount ? names[g] : "";
}

std::string FragmentStr(std::int32_t Code) {
  if (Code < 0) return "ERROR";
  std::string s = kFragElems[Code & 15].Symb;
  Code >>= 4;
  for (int b = 1; b <= kMaxFragNbrs && Code != 0; ++b) {
    s += kBondChars[Code & 3];
    Code >>= 2;
    s += kFragElems[Code & 15].Symb;
    Code >>= 4;
  }
  return s;
}

}  // namespace ixo
