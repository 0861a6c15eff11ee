// Builds two connection tables from bytes (any partner numbers, marks and
// coordinates, bonds on one side only) and runs the combining and geometry
// operations on them, checking the layout after each.
//
// Layout of the input: one byte of flags, then the two tables, each a count
// byte followed by six bytes per atom (element, mark, x, y, z, partners),
// then the operations, two bytes each (opcode, argument).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_univconst.h"
#include "fuzz_checks.h"

using fuzz_formats::Fail;
using fuzz_formats::TableFault;
using ixo::CTElem;
using ixo::TCTab;

namespace {

class TBytes {
 public:
  TBytes(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  bool More() const { return FPos < FSize; }
  std::uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// A coordinate from one byte: mostly small whole numbers, sometimes a value
// at the edges of what a float holds.
float Coord(std::uint8_t b) {
  switch (b) {
    case 250:
      return std::numeric_limits<float>::quiet_NaN();
    case 251:
      return std::numeric_limits<float>::infinity();
    case 252:
      return -std::numeric_limits<float>::infinity();
    case 253:
      return std::numeric_limits<float>::max();
    case 254:
      return -3e38f;
    case 255:
      return 1e-40f;  // subnormal
    default:
      return static_cast<float>(b) - 100.0f;
  }
}

// Atoms with partners named on their own side: up to two from 1..63 (so
// possibly ahead of the count) and, now and then, a raw number up to 255
// in the next free slot. Marks 0..3, so that marks meet.
void BuildTable(TCTab& tab, TBytes& in) {
  const int n = in.Next() % (ixo::MaxAtomsInCTab + 1);
  for (int i = 1; i <= n; ++i) {
    CTElem e;
    e.AtNum = static_cast<std::uint8_t>(in.Next() % 120);
    const std::uint8_t m = in.Next();
    e.AtFlag = static_cast<std::uint8_t>(m % 4);
    e.Charge = static_cast<std::int8_t>(m >> 4);
    for (int d = 1; d <= 3; ++d) e.Coords[d] = Coord(in.Next());
    const std::uint8_t p = in.Next();
    e.ConnTo[1] = static_cast<std::uint8_t>(p % 64);
    e.TypConn[1] = static_cast<std::uint8_t>(p % 4 + 1);
    e.ConnTo[2] = static_cast<std::uint8_t>((p * 7 + i) % 64);
    e.TypConn[2] = static_cast<std::uint8_t>(p / 64 + 1);
    if (!tab.AddAtom(e)) return;
    if (p >= 240) {
      const int k = tab.GetNBonds(i) + 1;
      bool listed = p == i;
      for (int j = 1; j < k; ++j) listed = listed || tab.GetConnTo(i, j) == p;
      if (!listed && k <= ixo::MaxConnPerAtom) {
        tab.SetConnTo(i, k, p);
        tab.SetTypConn(i, k, 1);
      }
    }
  }
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every field of atoms 1..63 and the table's own fields, coordinates bit
// for bit; the display word only with `display`.
bool SameTable(const TCTab& a, const TCTab& b, bool display) {
  if (a.NAtoms() != b.NAtoms() || a.StrucName() != b.StrucName() || a.BinCASNr() != b.BinCASNr() ||
      a.CoordUnits() != b.CoordUnits())
    return false;
  for (int i = 1; i <= a.NAtoms(); ++i) {
    const CTElem x = a.GetAtomEntries(i), y = b.GetAtomEntries(i);
    if (x.AtNum != y.AtNum || x.AtWeight != y.AtWeight || x.AtFlag != y.AtFlag ||
        x.Attrib != y.Attrib || x.Charge != y.Charge || x.ConnTo != y.ConnTo ||
        x.TypConn != y.TypConn || (display && x.AtDispAtb != y.AtDispAtb))
      return false;
    for (int d = 1; d <= 3; ++d)
      if (!SameBits(x.Coords[d], y.Coords[d])) return false;
  }
  return true;
}

// What a table's layout promises before an operation.
struct TState {
  bool inRange;   // packed lists naming atoms of the table only
  bool complete;  // and every bond on both sides with one type
};
TState StateOf(const TCTab& tab) {
  return {TableFault(tab, false).empty(), TableFault(tab, true).empty()};
}

// After joining or linking: a target that named only its own atoms still
// does, symmetric when both tables were complete; the source is unchanged.
void CheckCombined(const TCTab& target, TState before, TState source, const TCTab& sourceNow,
                   const TCTab& sourceCopy, const char* what) {
  if (&target != &sourceNow && !SameTable(sourceNow, sourceCopy, true))
    Fail(std::string(what) + ": source changed");
  if (!before.inRange) return;
  const bool symmetric = before.complete && source.complete;
  const std::string msg = TableFault(target, symmetric);
  if (!msg.empty()) Fail(std::string(what) + ": " + msg);
}

void CheckRotated(const TCTab& tab, const TCTab& before) {
  if (SameTable(tab, before, true)) return;
  for (int i = 1; i <= tab.NAtoms(); ++i) {
    const CTElem x = tab.GetAtomEntries(i), y = before.GetAtomEntries(i);
    if (x.ConnTo != y.ConnTo || x.AtNum != y.AtNum) Fail("RotateWithPCA: more than coordinates");
    for (int d = 1; d <= 3; ++d)
      if (!(std::nearbyint(x.Coords[d]) == x.Coords[d])) Fail("RotateWithPCA: not a whole number");
    if (x.Coords[3] != 0.0f) Fail("RotateWithPCA: z not 0");
  }
}

void Geometry(const TCTab& tab, std::uint8_t arg) {
  const int n = tab.NAtoms();
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  tab.CalcMolCenter(a, b, c);
  const double len = tab.CalcMolExtents(a, b, c, d, e, f);
  if (len < 0) Fail("CalcMolExtents: negative length");
  const double p = Coord(arg), r = arg % 8;
  const std::int32_t box = tab.FindAtomInBox(p, p, p, r, r * 2, 1e30);
  if (box != -1 && (box < 1 || box > n)) Fail("FindAtomInBox out of range");
  std::int32_t closest = -5;
  double dist = -1;
  tab.FindClosestAtom(p, -p, 0, closest, dist);
  if (closest < 0 || closest > n || (closest == 0 && dist != ixo::uc_MaxDouble) ||
      (closest > 0 && !(dist >= 0)))
    Fail("FindClosestAtom");
  const std::int32_t end = tab.FindNextEndAtom(arg % 66 - 1);
  if (end < 0 || end > n || (end > 0 && tab.GetNBonds(end) != 1)) Fail("FindNextEndAtom");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBytes in(data, size);
  const std::uint8_t flags = in.Next();
  TCTab tabs[2];
  for (int t = 0; t < 2; ++t) {
    BuildTable(tabs[t], in);
    if (flags & (1 << t)) tabs[t].MakeSymmetricConnections();
  }
  int steps = 0;
  while (in.More() && ++steps <= 32) {
    const std::uint8_t op = in.Next();
    const std::uint8_t arg = in.Next();
    TCTab& target = tabs[op & 1];
    const TCTab& source = (op & 2) ? tabs[op & 1] : tabs[1 - (op & 1)];  // now and then itself
    const TState before = StateOf(target), src = StateOf(source);
    TCTab copy;
    copy.CopyFrom(source);
    TCTab targetCopy;
    targetCopy.CopyFrom(target);
    switch ((op >> 2) % 7) {
      case 0:
        target.JoinFragment(source);
        CheckCombined(target, before, src, source, copy, "JoinFragment");
        break;
      case 1:
        target.LinkFragment(source);
        if (before.inRange && target.NAtoms() == targetCopy.NAtoms() &&
            !SameTable(target, targetCopy, true))
          Fail("LinkFragment changed a table it could not extend");
        CheckCombined(target, before, src, source, copy, "LinkFragment");
        break;
      case 2:
        target.CopyFrom(source);
        if (!SameTable(target, copy, false)) Fail("CopyFrom: not a copy");
        break;
      case 3: {
        const std::int32_t left = target.StripfromChains();
        if (left != target.NAtoms() || left == 1) Fail("StripfromChains count");
        if (before.inRange) {
          const std::string msg = TableFault(target, before.complete, false);
          if (!msg.empty()) Fail("StripfromChains: " + msg);
        }
        break;
      }
      case 4:
        target.RotateWithPCA();
        CheckRotated(target, targetCopy);
        break;
      default:
        Geometry(target, arg);
    }
  }
  return 0;
}
