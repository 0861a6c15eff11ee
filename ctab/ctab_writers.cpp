// Structure writers: MDL connection table block and molfile (V2000), the
// clear-text CONTAB section and the MolConnX input record.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "Ixo_streams.h"
#include "Ixo_textfile.h"
#include "ctab_access.h"

namespace ixo {

namespace {

void AppendF(std::string& Out, const char* Fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& Out, const char* Fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, Fmt);
  const int len = std::vsnprintf(buf, sizeof buf, Fmt, args);
  va_end(args);
  if (len > 0) Out.append(buf, static_cast<std::size_t>(len) < sizeof buf ? len : sizeof buf - 1);
}

// One line of free text: line ends inside it would break the file apart.
std::string OneLine(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c == '\n' || c == '\r') c = ' ';
  return r;
}

// The ten columns of an atom block coordinate ("%10.4f") hold these.
constexpr double kColumnMax = 99999.9999;
constexpr double kColumnMin = -9999.9999;

// Where the atom block puts each coordinate. A drawing that fits the columns
// is written as it is. One that does not is shrunk as a whole, by one factor
// for all three axes, about the centre of its bounding box, until every
// coordinate fits: cutting each coordinate off at its column would bend the
// drawing out of shape, while a uniform shrink loses nothing the readers
// keep, as they fit every drawing to their own scale anyway. A centre that
// itself lies beyond the columns moves to 0 first. A coordinate that is no
// number is written as 0 and has no say in the fit.
class TColumnFit {
 public:
  TColumnFit(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) {
    double lo[3] = {}, hi[3] = {};
    bool any[3] = {}, fits = true;
    for (int i = 1; i <= N; ++i)
      for (int d = 0; d < 3; ++d) {
        const float v = Atoms[i].Coords[d + 1];
        if (!std::isfinite(v)) continue;
        if (v > kColumnMax || v < kColumnMin) fits = false;
        if (!any[d] || v < lo[d]) lo[d] = v;
        if (!any[d] || v > hi[d]) hi[d] = v;
        any[d] = true;
      }
    if (fits) return;
    for (int d = 0; d < 3; ++d) {
      if (!any[d]) continue;
      FFrom[d] = lo[d] / 2 + hi[d] / 2;  // halves first: the sum may overflow
      FTo[d] = FFrom[d] > kColumnMax || FFrom[d] < kColumnMin ? 0.0 : FFrom[d];
      // Each side of the centre needs its extent times the factor in the
      // room between the new centre and the column's end.
      const double above = hi[d] - FFrom[d], below = FFrom[d] - lo[d];
      if (above * FScale > kColumnMax - FTo[d]) FScale = (kColumnMax - FTo[d]) / above;
      if (below * FScale > FTo[d] - kColumnMin) FScale = (FTo[d] - kColumnMin) / below;
    }
  }

  double operator()(float v, int Dim) const {
    if (!std::isfinite(v)) return 0.0;
    const double t = FTo[Dim - 1] + (v - FFrom[Dim - 1]) * FScale;
    // Rounding in the last digit must not widen the field either.
    return t > kColumnMax ? kColumnMax : t < kColumnMin ? kColumnMin : t;
  }

 private:
  double FFrom[3] = {}, FTo[3] = {};
  double FScale = 1.0;
};

std::string Symbol(std::uint8_t AtNum) {
  std::string s = CElemSymb(AtNum);
  return s.empty() ? std::string("*") : s;
}

// Visits every bond once: from the lower atom of a symmetric pair, and from
// the listing side of an entry its partner does not list back.
template <class TVisit>
void ForEachBond(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N, TVisit Visit) {
  for (int i = 1; i <= N; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Atoms[i].ConnTo[k];
      if (p < 1 || p > N || p == i) continue;
      bool back = false;
      for (int j = 1; j <= MaxConnPerAtom && !back; ++j) back = Atoms[p].ConnTo[j] == i;
      if (p > i || !back) Visit(i, p, Atoms[i].TypConn[k]);
    }
}

// Bond lines in an order from which the readers rebuild every bond list in
// its present slot order. A reader enters each bond line into the list of
// its first atom, in line order, and then completes the lists atom by atom
// in ascending order; so every list it makes is a run of "owned" partners
// (those of lines starting with the atom) followed by the other partners in
// ascending order. The plan chooses which side owns each bond, so that every
// atom owns a leading run of its list that reaches at least to its ascending
// tail. Each atom's run length k lies between two bounds: Lo (entries known
// to be its own) and Hi (entries beyond are known to be the partners'). A
// bond given to one side moves a bound of the other, and the moves are
// followed until they settle or a lower bound passes an upper one. Where
// several plans would do, the choice is fixed, so that a table always gives
// the same lines: atoms are settled in ascending order, each taking its next
// entry while the bounds allow; a step that runs into a contradiction is
// undone and the entry goes to the partner, which settles the atom. Every
// entry crosses a bound once, so the work is linear in the bonds, apart from
// the one step per atom that may be undone. A replay of the reader confirms
// the plan. A table that no
// reader could have built (one-sided bonds, a partner listed twice) has no
// plan; its bonds are then written each from its lower atom.
class TBondPlanner {
 public:
  TBondPlanner(const TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) : FAtoms(Atoms), FN(N) {
    FPlanned = Plan();
  }

  // Visits the bond lines to write: by plan when there is one, otherwise each
  // bond once from its lower atom (and every entry its partner does not list
  // back from the listing side).
  template <class TVisit>
  void ForEachLine(TVisit Visit) const {
    if (!FPlanned) {
      ForEachBond(FAtoms, FN, Visit);
      return;
    }
    for (int x = 1; x <= FN; ++x)
      for (int m = 1; m <= FLo[x]; ++m) Visit(x, FAtoms[x].ConnTo[m], FAtoms[x].TypConn[m]);
  }

 private:
  static constexpr int kEntries = MaxAtomsInCTab * MaxConnPerAtom;

  bool Plan() {
    // The lists up to their first empty slot: partners in the table, none
    // twice, each listing the atom back. FBack holds where.
    std::uint64_t listed[MaxAtomsInCTab + 1];
    std::uint8_t where[MaxAtomsInCTab + 1][MaxAtomsInCTab + 1];  // read only where listed
    for (int x = 1; x <= FN; ++x) {
      int len = 0;
      listed[x] = 0;
      while (len < MaxConnPerAtom && FAtoms[x].ConnTo[len + 1] != 0) {
        const int y = FAtoms[x].ConnTo[++len];
        if (y > FN || y == x || (listed[x] >> y & 1u) != 0) return false;
        listed[x] |= std::uint64_t{1} << y;
        where[x][y] = static_cast<std::uint8_t>(len);
      }
      FLen[x] = static_cast<std::uint8_t>(len);
      FLo[x] = 0;
      FHi[x] = FLen[x];
    }
    for (int x = 1; x <= FN; ++x)
      for (int m = 1; m <= FLen[x]; ++m) {
        const int y = FAtoms[x].ConnTo[m];
        if ((listed[y] >> x & 1u) == 0) return false;
        FBack[x][m] = where[y][x];
      }
    // What precedes the ascending tail of a list must be the atom's own.
    for (int x = 1; x <= FN; ++x) {
      int s = FLen[x];
      while (s > 1 && FAtoms[x].ConnTo[s - 1] < FAtoms[x].ConnTo[s]) --s;
      if (s > 1 && !Move(x, s - 1, true)) return false;
    }
    // Then each atom, in ascending order, takes what it can.
    for (int x = 1; x <= FN; ++x)
      while (FLo[x] < FHi[x]) {
        const int mark = FTrailLen;
        if (Move(x, FLo[x] + 1, true)) continue;
        Undo(mark);
        if (!Move(x, FLo[x], false)) return false;
      }
    return Replays();
  }

  // Raises Lo of atom x to k (Up) or lowers its Hi to k, and follows what
  // that forces; false on a contradiction (the trail then holds what to
  // undo). An entry an atom takes leaves the partner nothing from the
  // partner's entry on; an entry an atom gives up makes the partner own
  // everything up to the partner's entry.
  bool Move(int x, int k, bool Up) {
    int top = 0;
    FStack[top++] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(k), Up};
    while (top > 0) {
      const TStep st = FStack[--top];
      const int a = st.Atom, b = st.Bound;
      if (st.Up ? b <= FLo[a] : b >= FHi[a]) continue;
      if (st.Up ? b > FHi[a] : b < FLo[a]) return false;
      // Each push below covers an entry not covered before, and each trail
      // record moves a bound past at least one; neither overruns its array.
      const int from = st.Up ? FLo[a] : FHi[a];
      FTrail[FTrailLen++] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(from), st.Up};
      if (st.Up) {
        FLo[a] = static_cast<std::uint8_t>(b);
        for (int m = from + 1; m <= b; ++m)
          FStack[top++] = {FAtoms[a].ConnTo[m], static_cast<std::uint8_t>(FBack[a][m] - 1), false};
      } else {
        FHi[a] = static_cast<std::uint8_t>(b);
        for (int m = b + 1; m <= from; ++m)
          FStack[top++] = {FAtoms[a].ConnTo[m], FBack[a][m], true};
      }
    }
    return true;
  }

  void Undo(int mark) {
    while (FTrailLen > mark) {
      const TStep& t = FTrail[--FTrailLen];
      (t.Up ? FLo : FHi)[t.Atom] = t.Bound;
    }
  }

  // Replays the reader on the planned lines and compares every list.
  bool Replays() const {
    std::uint8_t sim[MaxAtomsInCTab + 1][MaxConnPerAtom];
    std::uint64_t have[MaxAtomsInCTab + 1];
    int len[MaxAtomsInCTab + 1];
    for (int x = 1; x <= FN; ++x) have[x] = len[x] = 0;
    auto add = [&](int x, int y) {
      if ((have[x] >> y & 1u) != 0) return true;
      if (len[x] == MaxConnPerAtom) return false;
      have[x] |= std::uint64_t{1} << y;
      sim[x][len[x]++] = static_cast<std::uint8_t>(y);
      return true;
    };
    for (int x = 1; x <= FN; ++x)
      for (int m = 1; m <= FLo[x]; ++m)
        if (!add(x, FAtoms[x].ConnTo[m])) return false;
    for (int i = 1; i <= FN; ++i)
      for (int m = 0; m < len[i]; ++m)
        if (!add(sim[i][m], i)) return false;
    for (int x = 1; x <= FN; ++x) {
      if (len[x] != FLen[x]) return false;
      for (int m = 0; m < len[x]; ++m)
        if (sim[x][m] != FAtoms[x].ConnTo[m + 1]) return false;
    }
    return true;
  }

  struct TStep {
    std::uint8_t Atom, Bound;
    bool Up;
  };

  const TFixedArray<CTElem, 1, MaxAtomsInCTab>& FAtoms;
  const int FN;
  bool FPlanned = false;
  std::uint8_t FLen[MaxAtomsInCTab + 1];
  std::uint8_t FBack[MaxAtomsInCTab + 1][MaxConnPerAtom + 1];
  std::uint8_t FLo[MaxAtomsInCTab + 1], FHi[MaxAtomsInCTab + 1];
  TStep FStack[kEntries + 1];
  TStep FTrail[kEntries];
  int FTrailLen = 0;
};

// "M  CHG" or "M  ISO" lines, eight entries per line.
template <class TValue>
void AppendPropLines(std::string& Out, const char* Tag, int N, TValue Value) {
  int atoms[MaxAtomsInCTab], values[MaxAtomsInCTab], count = 0;
  for (int i = 1; i <= N; ++i) {
    int v = 0;
    if (Value(i, v)) {
      atoms[count] = i;
      values[count] = v;
      ++count;
    }
  }
  for (int start = 0; start < count; start += 8) {
    const int inLine = count - start < 8 ? count - start : 8;
    AppendF(Out, "M  %s%3d", Tag, inLine);
    for (int k = start; k < start + inLine; ++k) AppendF(Out, " %3d %3d", atoms[k], values[k]);
    Out += '\n';
  }
}

void AppendCTab(const TCTab& T, std::string& Out) {
  const auto& atoms = TCTabAccess::Atoms(T);
  const int n = T.NAtoms();
  const TBondPlanner plan(atoms, n);
  int bonds = 0;
  plan.ForEachLine([&bonds](int, int, int) { ++bonds; });
  AppendF(Out, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", n, bonds);
  const TColumnFit fit(atoms, n);
  for (int i = 1; i <= n; ++i) {
    const CTElem& a = atoms[i];
    const int nominal = IntAtWeight(a.AtNum);
    // The mass number is held modulo 256 (natural fermium holds 1), so the
    // difference is taken the same way.
    const int diff8 = static_cast<std::int8_t>(static_cast<std::uint8_t>(a.AtWeight - nominal));
    const int diff = diff8 >= -3 && diff8 <= 4 ? diff8 : 0;  // beyond the field: "M  ISO" only
    const int code = a.Charge >= -3 && a.Charge <= 3 && a.Charge != 0 ? 4 - a.Charge : 0;
    AppendF(Out, "%10.4f%10.4f%10.4f %-3s%2d%3d  0  0  0  0  0  0  0  0  0  0\n",
            fit(a.Coords[1], 1), fit(a.Coords[2], 2), fit(a.Coords[3], 3), Symbol(a.AtNum).c_str(),
            diff, code);
  }
  plan.ForEachLine(
      [&Out](int a1, int a2, int t) { AppendF(Out, "%3d%3d%3d  0  0  0  0\n", a1, a2, t); });
  // The charge lines hold MDLChargeMin..MDLChargeMax; a value beyond would
  // make a reader drop the whole line, and with it the other charges it
  // carries.
  AppendPropLines(Out, "CHG", n, [&atoms](int i, int& v) {
    v = atoms[i].Charge;
    return v != 0 && v >= MDLChargeMin && v <= MDLChargeMax;
  });
  AppendPropLines(Out, "ISO", n, [&atoms](int i, int& v) {
    v = atoms[i].AtWeight;
    return v != 0 && v != static_cast<std::uint8_t>(IntAtWeight(atoms[i].AtNum));
  });
  Out += "M  END\n";
}

void AppendMolHeader(const TCTab& T, std::string& Out, const std::string& User,
                     const std::string& ProgName, std::int32_t Regnum, const std::string& comment) {
  Out += OneLine(T.StrucName());
  Out += '\n';
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const std::string user = OneLine(std::string_view(User).substr(0, 2));
  const std::string prog = OneLine(std::string_view(ProgName).substr(0, 8));
  AppendF(Out, "%-2s%-8s%02d%02d%02d%02d%02d2D", user.c_str(), prog.c_str(), tm.tm_mon + 1,
          tm.tm_mday, tm.tm_year % 100, tm.tm_hour, tm.tm_min);
  // Scaling factors, energy, and the registry number in its six columns.
  AppendF(Out, " 1   1.00000     0.00000");
  if (Regnum >= 0 && Regnum <= 999999) AppendF(Out, "%6d", Regnum);
  Out += '\n';
  Out += OneLine(comment);
  Out += '\n';
}

std::string RealText(float v) { return std::isfinite(v) ? FormatReal(v, 9) : std::string("0"); }

}  // namespace

void TCTab::WriteToMDLCTabFile(TTextFile& F) const {
  std::string out;
  AppendCTab(*this, out);
  F.Write(out);
}

void TCTab::WriteToMDLCTabStream(TStream& OutStream) const {
  std::string out;
  AppendCTab(*this, out);
  OutStream.WriteString(out);
}

void TCTab::WriteToMDLMolFile(TTextFile& F, const std::string& User, const std::string& ProgName,
                              std::int32_t Regnum, const std::string& comment) const {
  std::string out;
  AppendMolHeader(*this, out, User, ProgName, Regnum, comment);
  AppendCTab(*this, out);
  F.Write(out);
}

void TCTab::WriteToMDLMolStream(TStream& OutStream, const std::string& User,
                                const std::string& ProgName, std::int32_t Regnum,
                                const std::string& comment) const {
  std::string out;
  AppendMolHeader(*this, out, User, ProgName, Regnum, comment);
  AppendCTab(*this, out);
  OutStream.WriteString(out);
}

void TCTab::WriteToClearTextFile(TTextFile& F) const {
  // One name line always, so that the line count is positive even for an
  // empty table without a name.
  std::string out = "/CONTAB \n";
  AppendF(out, "%d %d\n", 1 + 2 * FNumValidAtoms, FNumValidAtoms);
  out += ' ';
  out += OneLine(FStrucName);
  out += '\n';
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& a = FAtomEntries[i];
    AppendF(out, "%d %d %d %d %d ", i, a.AtNum, a.AtWeight, a.Attrib, a.Charge);
    out += RealText(a.Coords[1]) + ' ' + RealText(a.Coords[2]) + ' ' + RealText(a.Coords[3]);
    int k = 0;
    while (k < MaxConnPerAtom && a.ConnTo[k + 1] != 0) ++k;
    AppendF(out, "\n%d", k);
    for (int j = 1; j <= k; ++j) AppendF(out, " %d", a.ConnTo[j]);
    for (int j = 1; j <= k; ++j) AppendF(out, " %d", a.TypConn[j]);
    out += '\n';
  }
  F.Write(out);
}

void TCTab::WriteToMolConnXFile(std::int32_t CompoundNr, TTextFile& F) const {
  int bonds = 0;
  ForEachBond(FAtomEntries, FNumValidAtoms, [&bonds](int, int, int) { ++bonds; });
  std::string out;
  AppendF(out, "%d %d %d ", CompoundNr, FNumValidAtoms, bonds);
  out += OneLine(FStrucName);
  out += '\n';
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& a = FAtomEntries[i];
    int k = 0;
    while (k < MaxConnPerAtom && a.ConnTo[k + 1] != 0) ++k;
    AppendF(out, "%d %s %d", i, Symbol(a.AtNum).c_str(), k);
    for (int j = 1; j <= k; ++j) AppendF(out, " %d %d", a.ConnTo[j], a.TypConn[j]);
    out += '\n';
  }
  F.Write(out);
}

}  // namespace ixo
