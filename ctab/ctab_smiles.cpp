// Reading SMILES into the table. The text is parsed into a compact graph on
// the stack, kekulized, given its hydrogens, laid out, and only then put in
// place of the molecule: a text refused at any step leaves the table alone.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "ctab_access.h"
#include "ctab_kekulize.h"
#include "ctab_mdl.h"

namespace ixo {

namespace {

constexpr int kHydrogen = 1;
// Ring numbers go up to 999 (%(nnn)); at most one open ring per free bond
// slot of every atom.
constexpr int kMaxRingNumber = 999;
constexpr int kMaxOpenRings = MaxAtomsInCTab * MaxConnPerAtom;
constexpr int kMaxBonds = MaxAtomsInCTab * MaxConnPerAtom / 2;
constexpr int kMaxIsotope = 255;  // AtWeight is a byte
// OpenSMILES writes one digit; a second is read too, since a highly charged
// atom may carry ten hydrogens or more by the table's rule, and the canonical
// writer must be able to say so.
constexpr int kMaxHCount = 99;
// A bond symbol not yet given: the bond takes the default of its two atoms.
constexpr std::uint8_t kDefaultBond = 0;

struct TSmAtom {
  std::uint8_t AtNum = 0;
  std::int8_t Charge = 0;
  std::uint8_t Mass = 0;                       // 0: the element's nominal mass
  std::int8_t HCount = ctabkekule::kUnknownH;  // bracket atoms; organic subset: unknown
  bool Aromatic = false;
  std::uint8_t Degree = 0;  // bonds made and ring bonds still open
  std::int32_t Pos = 0;
};

struct TSmBond {
  std::uint8_t A = 0, B = 0;
  std::uint8_t Type = 0;
};

struct TOpenRing {
  std::int16_t Number;
  std::uint8_t Atom;
  std::uint8_t Type;
  std::uint8_t Len;  // characters of the ring bond as written
  std::int32_t Pos;
};

struct TBranch {
  std::uint8_t Atom;
  std::int32_t Pos;
};

// Valences of the organic subset for implicit hydrogens, lowest first.
struct TOrganic {
  std::uint8_t V[3];
  int Count;
};
TOrganic OrganicValences(std::uint8_t AtNum) {
  switch (AtNum) {
    case 5:
      return {{3}, 1};
    case 6:
      return {{4}, 1};
    case 7:
    case 15:
      return {{3, 5}, 2};
    case 8:
      return {{2}, 1};
    case 16:
      return {{2, 4, 6}, 3};
    case 9:
    case 17:
    case 35:
    case 53:
      return {{1}, 1};
    default:
      return {{0}, 0};
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class TSMILESParser {
 public:
  TSMILESParser(std::string_view Text, TSMILESReport& Report) : S(Text), R(Report) {}

  bool Parse();

  TSmAtom Atoms[MaxAtomsInCTab + 1];  // 1-based
  int NAtoms = 0;
  TSmBond Bonds[kMaxBonds];
  int NBonds = 0;
  std::uint64_t Adj[MaxAtomsInCTab + 1] = {};
  // Where the text starts within the caller's text, for 1-based positions.
  std::size_t Offset = 0;

  bool Fail(TSMILESFailure Kind, std::size_t At, std::string_view Text = {}) {
    R.Failure = Kind;
    R.Position = static_cast<std::int32_t>(At + Offset + 1);
    R.Text.assign(Text.data(), Text.size());
    return false;
  }

 private:
  bool ParseAtom(int& Atom);
  bool ParseBracket(TSmAtom& A);
  bool ParseRingBond(int Prev, std::uint8_t& Pending, std::size_t& PendingPos);
  bool AddBond(int a, int b, std::uint8_t Type, std::size_t At);
  bool NewAtom(const TSmAtom& A, int& Index);
  std::uint8_t DefaultBond(int a, int b) const {
    return Atoms[a].Aromatic && Atoms[b].Aromatic ? btAromatic : btSingle;
  }

  std::string_view S;
  TSMILESReport& R;
  std::size_t I = 0;
  TOpenRing Open[kMaxOpenRings];
  int NOpen = 0;
};

bool TSMILESParser::NewAtom(const TSmAtom& A, int& Index) {
  if (NAtoms >= MaxAtomsInCTab) return Fail(smTooManyAtoms, static_cast<std::size_t>(A.Pos));
  Index = ++NAtoms;
  Atoms[Index] = A;
  Adj[Index] = 0;
  return true;
}

bool TSMILESParser::AddBond(int a, int b, std::uint8_t Type, std::size_t At) {
  if (Atoms[a].Degree >= MaxConnPerAtom || Atoms[b].Degree >= MaxConnPerAtom)
    return Fail(smTooManyBonds, At);
  ++Atoms[a].Degree;
  ++Atoms[b].Degree;
  Adj[a] |= std::uint64_t{1} << b;
  Adj[b] |= std::uint64_t{1} << a;
  Bonds[NBonds++] = TSmBond{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), Type};
  return true;
}

// One atom: organic subset, "*" or bracket atom. I stands on its first
// character and ends after it.
bool TSMILESParser::ParseAtom(int& Atom) {
  TSmAtom a;
  a.Pos = static_cast<std::int32_t>(I);
  const char c = S[I];
  const char next = I + 1 < S.size() ? S[I + 1] : '\0';
  if (c == '[') {
    if (!ParseBracket(a)) return false;
    return NewAtom(a, Atom);
  }
  int len = 1;
  switch (c) {
    case '*':
      a.AtNum = 0;
      a.HCount = 0;
      break;
    case 'B':
      a.AtNum = next == 'r' ? 35 : 5;
      len = next == 'r' ? 2 : 1;
      break;
    case 'C':
      a.AtNum = next == 'l' ? 17 : 6;
      len = next == 'l' ? 2 : 1;
      break;
    case 'N':
      a.AtNum = 7;
      break;
    case 'O':
      a.AtNum = 8;
      break;
    case 'P':
      a.AtNum = 15;
      break;
    case 'S':
      a.AtNum = 16;
      break;
    case 'F':
      a.AtNum = 9;
      break;
    case 'I':
      a.AtNum = 53;
      break;
    case 'b':
    case 'c':
    case 'n':
    case 'o':
    case 'p':
    case 's':
      a.AtNum = static_cast<std::uint8_t>(c == 'b'   ? 5
                                          : c == 'c' ? 6
                                          : c == 'n' ? 7
                                          : c == 'o' ? 8
                                          : c == 'p' ? 15
                                                     : 16);
      a.Aromatic = true;
      break;
    default:
      // A letter outside the organic subset names an element only in
      // brackets.
      return Fail(smUnknownElement, I, S.substr(I, IsUpper(c) && IsLower(next) ? 2 : 1));
  }
  I += static_cast<std::size_t>(len);
  return NewAtom(a, Atom);
}

bool TSMILESParser::ParseBracket(TSmAtom& A) {
  const std::size_t open = I;
  const std::size_t n = S.size();
  ++I;
  // Mass number.
  if (I < n && IsDigit(S[I])) {
    const std::size_t from = I;
    int mass = 0;
    while (I < n && IsDigit(S[I])) {
      if (mass <= kMaxIsotope) mass = mass * 10 + (S[I] - '0');
      ++I;
    }
    if (mass > kMaxIsotope || mass == 0) return Fail(smOutOfRange, from, S.substr(from, I - from));
    A.Mass = static_cast<std::uint8_t>(mass);
  }
  // Element.
  if (I >= n) return Fail(smSyntax, open, "[");
  const char c = S[I];
  const char c2 = I + 1 < n ? S[I + 1] : '\0';
  if (c == '*') {
    A.AtNum = 0;
    ++I;
  } else if (IsLower(c)) {
    // Aromatic symbols: se, as, te, then b c n o p s.
    struct TSym {
      const char* Symb;
      std::uint8_t Z;
    };
    static constexpr TSym kAromatic[] = {{"se", 34}, {"as", 33}, {"te", 52}, {"b", 5}, {"c", 6},
                                         {"n", 7},   {"o", 8},   {"p", 15},  {"s", 16}};
    bool found = false;
    for (const TSym& s : kAromatic) {
      const std::string_view sym = s.Symb;
      if (S.substr(I, sym.size()) == sym) {
        A.AtNum = s.Z;
        I += sym.size();
        found = true;
        break;
      }
    }
    if (!found) return Fail(smUnknownElement, I, S.substr(I, IsLower(c2) ? 2 : 1));
    A.Aromatic = true;
  } else if (IsUpper(c)) {
    // The longest symbol that names an element: [Sc] is scandium, [Cs]
    // caesium.
    int z = IsLower(c2) ? AtomicNumber(S.substr(I, 2)) : 0;
    if (z > 0) {
      I += 2;
    } else {
      z = AtomicNumber(S.substr(I, 1));
      if (z == 0) return Fail(smUnknownElement, I, S.substr(I, IsLower(c2) ? 2 : 1));
      ++I;
    }
    A.AtNum = static_cast<std::uint8_t>(z);
  } else {
    return Fail(smSyntax, I, S.substr(I, 1));
  }
  // Chirality: @, @@, @TH1, @AL2, @SP3, @TB12, @OH25.
  if (I < n && S[I] == '@') {
    ++R.StereoMarks;
    ++I;
    if (I < n && S[I] == '@') {
      ++I;
    } else if (I + 1 < n) {
      const std::string_view cls = S.substr(I, 2);
      const bool one = cls == "TH" || cls == "AL" || cls == "SP";
      const bool two = cls == "TB" || cls == "OH";
      if (one || two) {
        I += 2;
        if (I >= n) return Fail(smSyntax, open, "[");
        if (!IsDigit(S[I])) return Fail(smSyntax, I, S.substr(I, 1));
        ++I;
        if (two && I < n && IsDigit(S[I])) ++I;
      }
    }
  }
  // Hydrogens.
  A.HCount = 0;
  if (I < n && S[I] == 'H') {
    ++I;
    A.HCount = 1;
    if (I < n && IsDigit(S[I])) {
      int h = S[I++] - '0';
      if (I < n && IsDigit(S[I])) h = h * 10 + (S[I++] - '0');
      A.HCount = static_cast<std::int8_t>(h);
    }
    static_assert(kMaxHCount == 99, "two digits");
  }
  // Charge: +, ++, +2, +12 (the same with -).
  if (I < n && (S[I] == '+' || S[I] == '-')) {
    const char sign = S[I];
    const std::size_t from = I;
    ++I;
    int q = 1;
    if (I < n && IsDigit(S[I])) {
      q = S[I++] - '0';
      if (I < n && IsDigit(S[I])) q = q * 10 + (S[I++] - '0');
    } else {
      while (I < n && S[I] == sign && q <= MDLChargeMax) {
        ++q;
        ++I;
      }
    }
    if (q > MDLChargeMax) return Fail(smOutOfRange, from, S.substr(from, I - from));
    A.Charge = static_cast<std::int8_t>(sign == '-' ? -q : q);
  }
  // Atom class: read, not kept.
  if (I < n && S[I] == ':') {
    ++I;
    if (I >= n || !IsDigit(S[I])) return Fail(smSyntax, I < n ? I : open, S.substr(I, 1));
    while (I < n && IsDigit(S[I])) ++I;
  }
  if (I >= n) return Fail(smSyntax, open, "[");
  if (S[I] != ']') return Fail(smSyntax, I, S.substr(I, 1));
  ++I;
  return true;
}

// A ring bond after atom Prev: a digit, %nn or %(nnn). Pending is the bond
// symbol written before it.
bool TSMILESParser::ParseRingBond(int Prev, std::uint8_t& Pending, std::size_t& PendingPos) {
  const std::size_t from = I;
  const std::size_t n = S.size();
  int number = 0;
  if (S[I] == '%') {
    ++I;
    if (I < n && S[I] == '(') {
      ++I;
      const std::size_t digits = I;
      while (I < n && IsDigit(S[I]) && I - digits < 3) number = number * 10 + (S[I++] - '0');
      if (I == digits || I >= n || S[I] != ')')
        return Fail(smSyntax, I < n ? I : from, S.substr(I, 1));
      ++I;
    } else {
      if (I + 1 >= n || !IsDigit(S[I]) || !IsDigit(S[I + 1]))
        return Fail(smSyntax, I < n ? I : from, S.substr(I < n ? I : from, 1));
      number = (S[I] - '0') * 10 + (S[I + 1] - '0');
      I += 2;
    }
  } else {
    number = S[I++] - '0';
  }
  static_assert(kMaxRingNumber == 999, "three digits");
  const std::string_view written = S.substr(from, I - from);
  for (int k = 0; k < NOpen; ++k) {
    if (Open[k].Number != number) continue;
    const TOpenRing ring = Open[k];
    Open[k] = Open[--NOpen];
    if (ring.Atom == Prev || (Adj[Prev] >> ring.Atom & 1u) != 0)
      return Fail(smBadRingBond, from, written);
    std::uint8_t type = Pending;
    if (ring.Type != kDefaultBond && type != kDefaultBond && ring.Type != type)
      return Fail(smBadRingBond, from, written);
    if (type == kDefaultBond) type = ring.Type;
    if (type == kDefaultBond) type = DefaultBond(ring.Atom, Prev);
    // The open end already counts the bond.
    --Atoms[ring.Atom].Degree;
    Pending = kDefaultBond;
    PendingPos = 0;
    return AddBond(ring.Atom, Prev, type, from);
  }
  if (Atoms[Prev].Degree >= MaxConnPerAtom) return Fail(smTooManyBonds, from);
  ++Atoms[Prev].Degree;
  Open[NOpen++] =
      TOpenRing{static_cast<std::int16_t>(number), static_cast<std::uint8_t>(Prev), Pending,
                static_cast<std::uint8_t>(I - from), static_cast<std::int32_t>(from)};
  Pending = kDefaultBond;
  PendingPos = 0;
  return true;
}

bool TSMILESParser::Parse() {
  // Blanks and line ends around the SMILES are no part of it.
  std::size_t b = 0, e = S.size();
  while (b < e && IsBlankChar(S[b])) ++b;
  while (e > b && IsBlankChar(S[e - 1])) --e;
  Offset = b;
  S = S.substr(b, e - b);
  if (S.empty()) {
    R.Failure = smEmpty;
    R.Position = 0;
    return false;
  }
  const std::size_t n = S.size();
  TBranch stack[MaxAtomsInCTab + 1];
  int depth = 0;
  int prev = 0;                         // the atom the next bond starts from
  std::uint8_t pending = kDefaultBond;  // a bond symbol waiting for its atom
  std::size_t pendingPos = 0;
  bool ringAllowed = false;  // ring bonds follow an atom directly
  std::size_t dotPos = 0;
  bool afterDot = false;
  bool afterOpen = false;  // "(" must be followed by a bond, a dot or an atom
  while (I < n) {
    const char c = S[I];
    if (c == '[' || c == '*' || IsUpper(c) || IsLower(c)) {
      int atom = 0;
      if (!ParseAtom(atom)) return false;
      if (prev != 0) {
        const std::uint8_t type = pending != kDefaultBond ? pending : DefaultBond(prev, atom);
        if (!AddBond(prev, atom, type, static_cast<std::size_t>(Atoms[atom].Pos))) return false;
      }
      prev = atom;
      pending = kDefaultBond;
      ringAllowed = true;
      afterDot = false;
      afterOpen = false;
      continue;
    }
    switch (c) {
      case '-':
      case '=':
      case '#':
      case '$':
      case ':':
      case '/':
      case '\\':
        if (prev == 0 || pending != kDefaultBond) return Fail(smSyntax, I, S.substr(I, 1));
        if (c == '$') return Fail(smQuadrupleBond, I, "$");
        if (c == '/' || c == '\\') ++R.StereoMarks;
        pending = c == '=' ? btDouble : c == '#' ? btTriple : c == ':' ? btAromatic : btSingle;
        pendingPos = I;
        afterOpen = false;
        ++I;
        break;
      case '(':
        if (prev == 0 || pending != kDefaultBond || afterOpen) return Fail(smSyntax, I, "(");
        stack[depth++] = TBranch{static_cast<std::uint8_t>(prev), static_cast<std::int32_t>(I)};
        ++I;
        if (I < n && S[I] == ')') return Fail(smSyntax, I, ")");
        ringAllowed = false;
        afterOpen = true;
        break;
      case ')':
        if (pending != kDefaultBond)
          return Fail(smBondToNowhere, pendingPos, S.substr(pendingPos, 1));
        if (afterDot) return Fail(smSyntax, dotPos, ".");
        if (depth == 0) return Fail(smUnmatchedParenthesis, I, ")");
        prev = stack[--depth].Atom;
        ringAllowed = false;
        ++I;
        break;
      case '.':
        if (pending != kDefaultBond)
          return Fail(smBondToNowhere, pendingPos, S.substr(pendingPos, 1));
        if (prev == 0) return Fail(smSyntax, I, ".");
        prev = 0;
        afterDot = true;
        afterOpen = false;
        dotPos = I;
        ringAllowed = false;
        ++I;
        break;
      case '%':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        if (!ringAllowed) return Fail(smSyntax, I, S.substr(I, 1));
        if (!ParseRingBond(prev, pending, pendingPos)) return false;
        break;
      default:
        return Fail(smSyntax, I, S.substr(I, 1));
    }
  }
  if (pending != kDefaultBond) return Fail(smBondToNowhere, pendingPos, S.substr(pendingPos, 1));
  if (afterDot) return Fail(smSyntax, dotPos, ".");
  if (depth > 0) return Fail(smUnmatchedParenthesis, static_cast<std::size_t>(stack[0].Pos), "(");
  if (NOpen > 0) {
    // The ring opened first.
    int first = 0;
    for (int k = 1; k < NOpen; ++k)
      if (Open[k].Pos < Open[first].Pos) first = k;
    const std::size_t at = static_cast<std::size_t>(Open[first].Pos);
    return Fail(smUnclosedRing, at, S.substr(at, Open[first].Len));
  }
  return true;
}

// The Kekule bond orders of the text (Order, per bond): the atoms with an
// aromatic bond get their double bonds, the aromatic bonds that do not get
// one become single.
bool KekulizeText(TSMILESParser& P, std::uint8_t (&Order)[kMaxBonds]) {
  using namespace ctabkekule;
  int sum[MaxAtomsInCTab + 1] = {};
  bool aromatic[MaxAtomsInCTab + 1] = {};
  for (int k = 0; k < P.NBonds; ++k) {
    const TSmBond& b = P.Bonds[k];
    const int o = b.Type == btAromatic ? 1 : b.Type;
    sum[b.A] += o;
    sum[b.B] += o;
    Order[k] = b.Type;
    if (b.Type == btAromatic) aromatic[b.A] = aromatic[b.B] = true;
  }
  TKekuleGraph g;
  int vertexOf[MaxAtomsInCTab + 1];
  for (int i = 1; i <= P.NAtoms; ++i) {
    const TSmAtom& a = P.Atoms[i];
    vertexOf[i] = -1;
    if (a.Aromatic && !aromatic[i])
      return P.Fail(smNotKekulizable, static_cast<std::size_t>(a.Pos));
    if (!aromatic[i]) continue;
    // Hydrogens written in brackets count; those of the organic subset
    // follow from the bonds.
    vertexOf[i] = g.AddVertex(AromaticNeed(a.AtNum, a.Charge, sum[i], a.HCount, false));
  }
  if (g.N == 0) return true;
  for (int k = 0; k < P.NBonds; ++k) {
    const TSmBond& b = P.Bonds[k];
    if (b.Type == btAromatic) g.AddEdge(vertexOf[b.A], vertexOf[b.B]);
  }
  if (!MatchKekule(g)) {
    int atom = 1;
    for (int i = 1; i <= P.NAtoms; ++i)
      if (vertexOf[i] == g.Unmatched) atom = i;
    return P.Fail(smNotKekulizable, static_cast<std::size_t>(P.Atoms[atom].Pos));
  }
  for (int k = 0; k < P.NBonds; ++k) {
    const TSmBond& b = P.Bonds[k];
    if (b.Type != btAromatic) continue;
    const bool dbl = g.Mate[vertexOf[b.A]] == vertexOf[b.B];
    Order[k] = dbl ? btDouble : btSingle;
  }
  return true;
}

// Hydrogens of an organic-subset atom by its Kekule bond sum: the lowest
// valence at or above it, less the sum.
int OrganicHydrogens(std::uint8_t AtNum, int Sum) {
  const TOrganic v = OrganicValences(AtNum);
  for (int k = 0; k < v.Count; ++k)
    if (v.V[k] >= Sum) return v.V[k] - Sum;
  return 0;
}

// Appends a hydrogen atom bonded to atom Parent of the work table; false
// when there is no room.
bool AddHydrogenAtom(TCTab& T, int Parent) {
  auto& atoms = TCTabAccess::Atoms(T);
  const int n = T.NAtoms();
  if (n >= MaxAtomsInCTab) return false;
  CTElem& p = atoms[Parent];
  int k = 1;
  while (k <= MaxConnPerAtom && p.ConnTo[k] != 0) ++k;
  if (k > MaxConnPerAtom) return false;
  CTElem& h = atoms[n + 1];
  h.AtNum = kHydrogen;
  h.AtWeight = static_cast<std::uint8_t>(IntAtWeight(kHydrogen));
  h.ConnTo[1] = static_cast<std::uint8_t>(Parent);
  h.TypConn[1] = btSingle;
  p.ConnTo[k] = static_cast<std::uint8_t>(n + 1);
  p.TypConn[k] = btSingle;
  TCTabAccess::SetCount(T, n + 1);
  return true;
}

// Takes back the last hydrogen atom that AddHydrogenAtom bonded to Parent.
void RemoveLastHydrogenAtom(TCTab& T, int Parent) {
  auto& atoms = TCTabAccess::Atoms(T);
  const int n = T.NAtoms();
  CTElem& p = atoms[Parent];
  for (int k = MaxConnPerAtom; k >= 1; --k)
    if (p.ConnTo[k] == n) {
      p.ConnTo[k] = 0;
      p.TypConn[k] = 0;
      break;
    }
  atoms[n] = CTElem{};
  TCTabAccess::SetCount(T, n - 1);
}

// Fragments side by side, each on a regular polygon of side 1 in index
// order, then fitted as the MDL readers fit file coordinates.
void LayOut(TCTab& T) {
  auto& atoms = TCTabAccess::Atoms(T);
  const int n = T.NAtoms();
  int frag[MaxAtomsInCTab + 1] = {};
  int nFrag = 0;
  int stack[MaxAtomsInCTab];
  for (int i = 1; i <= n; ++i) {
    if (frag[i] != 0) continue;
    frag[i] = ++nFrag;
    int top = 0;
    stack[top++] = i;
    while (top > 0) {
      const int a = stack[--top];
      for (int k = 1; k <= MaxConnPerAtom; ++k) {
        const int p = atoms[a].ConnTo[k];
        if (p >= 1 && p <= n && frag[p] == 0) {
          frag[p] = nFrag;
          stack[top++] = p;
        }
      }
    }
  }
  ctabio::TCoordWork work;
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kGap = 1.0;  // between fragments, in bond lengths
  double left = 0.0;
  for (int f = 1; f <= nFrag; ++f) {
    int size = 0;
    for (int i = 1; i <= n; ++i) size += frag[i] == f ? 1 : 0;
    const double radius = size > 1 ? 0.5 / std::sin(kPi / size) : 0.0;
    int k = 0;
    for (int i = 1; i <= n; ++i) {
      if (frag[i] != f) continue;
      // From the leftmost point, counter-clockwise.
      const double angle = kPi + 2.0 * kPi * k / size;
      work.Set(i, 0, left + radius + radius * std::cos(angle));
      work.Set(i, 1, radius * std::sin(angle));
      work.Set(i, 2, 0.0);
      ++k;
    }
    left += 2.0 * radius + kGap;
  }
  ctabio::FitCoordinates(work, n, atoms);
}

}  // namespace

std::string SMILESFailureText(const TSMILESReport& Report) {
  std::string what;
  const std::string quoted = "\"" + Report.Text + "\"";
  switch (Report.Failure) {
    case smNone:
      return std::string();
    case smEmpty:
      return "no atoms";
    case smSyntax:
      what = Report.Text.empty() ? std::string("unexpected end") : "unexpected " + quoted;
      break;
    case smUnknownElement:
      what = "no element " + quoted;
      break;
    case smUnclosedRing:
      what = "ring " + Report.Text + " is never closed";
      break;
    case smUnmatchedParenthesis:
      what = Report.Text == "(" ? "\"(\" is never closed" : "\")\" without \"(\"";
      break;
    case smBondToNowhere:
      what = "bond " + quoted + " leads to no atom";
      break;
    case smTooManyAtoms:
      what = "more than 63 atoms";
      break;
    case smTooManyBonds:
      what = "an atom with more than 10 bonds";
      break;
    case smNotKekulizable:
      what = "aromatic atom without a Kekule structure";
      break;
    case smBadRingBond:
      what = "ring " + Report.Text +
             " closes onto its own atom, doubles a bond or has two bond symbols";
      break;
    case smOutOfRange:
      what = "number out of range " + quoted;
      break;
    case smQuadrupleBond:
      what = "quadruple bond";
      break;
    default:
      what = "refused";
      break;
  }
  return "position " + std::to_string(Report.Position) + ": " + what;
}

bool TCTab::ReadFromSMILES(std::string_view Text) {
  TSMILESReport report;
  return ReadFromSMILES(Text, report);
}

bool TCTab::ReadFromSMILES(std::string_view Text, TSMILESReport& Report,
                           const TSMILESOptions& Options) {
  Report = TSMILESReport();
  TSMILESParser p(Text, Report);
  if (!p.Parse()) return false;
  std::uint8_t order[kMaxBonds];
  if (!KekulizeText(p, order)) return false;

  // The hydrogens the text means, per atom: bracket atoms say so, the
  // organic subset has them from its Kekule bond sum. Hydrogen atoms of
  // the text count as bonds.
  int sum[MaxAtomsInCTab + 1] = {};
  int explicitH[MaxAtomsInCTab + 1] = {};
  for (int k = 0; k < p.NBonds; ++k) {
    const TSmBond& b = p.Bonds[k];
    sum[b.A] += order[k];
    sum[b.B] += order[k];
    explicitH[b.A] += p.Atoms[b.B].AtNum == kHydrogen ? 1 : 0;
    explicitH[b.B] += p.Atoms[b.A].AtNum == kHydrogen ? 1 : 0;
  }

  // The work table: the atoms of the text, their bonds on both sides in the
  // order of the text.
  TCTab work;
  auto& atoms = TCTabAccess::Atoms(work);
  for (int i = 1; i <= p.NAtoms; ++i) {
    const TSmAtom& a = p.Atoms[i];
    CTElem& e = atoms[i];
    e.AtNum = a.AtNum;
    e.AtWeight = a.Mass != 0 ? a.Mass : static_cast<std::uint8_t>(IntAtWeight(a.AtNum));
    e.Charge = a.Charge;
  }
  std::uint8_t slots[MaxAtomsInCTab + 1] = {};
  for (int k = 0; k < p.NBonds; ++k) {
    const TSmBond& b = p.Bonds[k];
    const std::uint8_t type =
        Options.KeepAromatic && b.Type == btAromatic ? std::uint8_t{btAromatic} : order[k];
    const int sa = ++slots[b.A], sb = ++slots[b.B];
    atoms[b.A].ConnTo[sa] = b.B;
    atoms[b.A].TypConn[sa] = type;
    atoms[b.B].ConnTo[sb] = b.A;
    atoms[b.B].TypConn[sb] = type;
  }
  TCTabAccess::SetCount(work, p.NAtoms);

  // Where the valence rule of the table gives another count, the hydrogens
  // become atoms: with all of them drawn the rule counts the drawn ones.
  // Where even that does not give the count, the rule's count stays.
  for (int i = 1; i <= p.NAtoms; ++i) {
    const TSmAtom& a = p.Atoms[i];
    if (a.AtNum == kHydrogen && a.HCount <= 0) continue;
    const int implicitH = a.HCount >= 0 ? a.HCount : OrganicHydrogens(a.AtNum, sum[i]);
    const int wanted = implicitH + explicitH[i];
    if (work.NrHAtoms(i) == wanted) continue;
    int added = 0;
    for (; added < implicitH; ++added)
      if (!AddHydrogenAtom(work, i)) {
        const bool atomsFull = work.NAtoms() >= MaxAtomsInCTab;
        return p.Fail(atomsFull ? smTooManyAtoms : smTooManyBonds, static_cast<std::size_t>(a.Pos));
      }
    if (work.NrHAtoms(i) == wanted) continue;
    for (; added > 0; --added) RemoveLastHydrogenAtom(work, i);
    ++Report.HydrogensNotKept;
  }
  LayOut(work);

  // In place of the molecule, all at once.
  ResetContents();
  FNumValidAtoms = work.FNumValidAtoms;
  for (int i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i] = work.FAtomEntries[i];
  Changed();
  return true;
}

}  // namespace ixo
