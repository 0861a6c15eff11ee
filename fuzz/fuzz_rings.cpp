// Ring perception, attributes, hydrogen counts and the formula on tables
// built from arbitrary bytes: either raw atom records with any partner
// numbers (one-sided bonds, repeats, self entries, numbers beyond the
// table, gaps) or through the editing operations. Checks that the analysis
// changes nothing but AtFlag and Attrib, leaves AtFlag 0, gives rings that
// are closed walks over listed bonds, and keeps the layout of tables built
// by the editing operations. Aromatize on a copy keeps every hydrogen
// count and a complete table complete.
//
// Input: byte 0 the atom count (modulo 64), byte 1 the way of building.
// Raw records take 23 bytes per atom: AtNum, Charge, AtWeight, ten partners
// and ten types. Editing takes three bytes per atom (AtNum, Charge,
// AtWeight), then triples (a, b, type) for EnterConn or MakeConnection.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Ixo_cstruct.h"
#include "fuzz_checks.h"

namespace {

void Fail(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::abort();
}

class TBytes {
 public:
  TBytes(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  std::uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }
  bool More() const { return FPos < FSize; }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

ixo::CTElem AtomHead(TBytes& in) {
  ixo::CTElem e;
  e.AtNum = in.Next();
  e.Charge = static_cast<std::int8_t>(in.Next());
  e.AtWeight = in.Next();
  return e;
}

void BuildRaw(ixo::TCTab& tab, int n, TBytes& in) {
  ixo::CTElem blank;
  for (int i = 1; i <= n; ++i) tab.AddAtom(blank);
  for (int i = 1; i <= n; ++i) {
    ixo::CTElem e = AtomHead(in);
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) e.ConnTo[k] = in.Next();
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) e.TypConn[k] = in.Next();
    tab.SetAtomEntries(i, e);
  }
}

void BuildByEditing(ixo::TCTab& tab, int n, TBytes& in) {
  for (int i = 1; i <= n; ++i) tab.AddAtom(AtomHead(in));
  while (in.More()) {
    const std::uint8_t a = in.Next();
    const std::uint8_t b = in.Next();
    const std::uint8_t t = in.Next();
    const int type = t % 4 + 1;
    if ((t & 0x80) != 0)
      tab.EnterConn(a % 70, b % 70, type);  // one side only, partners beyond the table too
    else
      tab.MakeConnection(a % 64, b % 64, static_cast<std::uint8_t>(type));
  }
  if (n % 2 == 0) tab.MakeSymmetricConnections();
}

struct TSnapshot {
  ixo::CTElem Atoms[ixo::MaxAtomsInCTab + 1];
  void Take(const ixo::TCTab& tab) {
    for (int i = 1; i <= tab.NAtoms(); ++i) {
      Atoms[i] = tab.GetAtomEntries(i);
      Atoms[i].AtFlag = 0;
      Atoms[i].Attrib = 0;
    }
  }
};

// Everything but AtFlag and Attrib as before; AtFlag 0 everywhere.
void CheckUnchanged(const ixo::TCTab& tab, const TSnapshot& before, const char* what) {
  TSnapshot now;
  now.Take(tab);
  for (int i = 1; i <= tab.NAtoms(); ++i) {
    if (tab.GetAtFlag(i) != 0) Fail(std::string(what) + ": AtFlag left set");
    const ixo::CTElem& a = before.Atoms[i];
    const ixo::CTElem& b = now.Atoms[i];
    if (a.AtNum != b.AtNum || a.AtWeight != b.AtWeight || a.Charge != b.Charge ||
        a.ConnTo != b.ConnTo || a.TypConn != b.TypConn || a.AtDispAtb != b.AtDispAtb)
      Fail(std::string(what) + ": atom changed");
  }
}

bool Lists(const ixo::TCTab& tab, int a, int b) {
  for (int k = 1; k <= ixo::MaxConnPerAtom; ++k)
    if (tab.GetConnTo(a, k) == b) return true;
  return false;
}

// Rings of at least three distinct atoms of the table, each listing the
// next, the last the first; FindShortestRings' all of one size and
// starting at the start atom.
void CheckRings(const ixo::TCTab& tab, const ixo::RingListType& list, int start) {
  if (list.NrOfRings < 0 || list.NrOfRings > ixo::MaxRingsInList) Fail("ring count");
  for (int r = 1; r <= list.NrOfRings; ++r) {
    const ixo::RingType& ring = list.RList[r];
    const int size = ring.RingSize;
    if (size < 3 || size > tab.NAtoms()) Fail("ring size");
    if (start != 0 && (ring.AtList[1] != start || size != list.RList[1].RingSize))
      Fail("shortest rings");
    std::uint64_t seen = 0;
    for (int j = 1; j <= size; ++j) {
      const int a = ring.AtList[j];
      if (a < 1 || a > tab.NAtoms() || (seen >> a & 1) != 0) Fail("ring atom");
      seen |= std::uint64_t{1} << a;
      if (!Lists(tab, a, ring.AtList[j % size + 1])) Fail("ring over no bond");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBytes in(data, size);
  const int n = in.Next() % (ixo::MaxAtomsInCTab + 1);
  const bool raw = (in.Next() & 1) != 0;
  ixo::TCTab tab;
  if (raw)
    BuildRaw(tab, n, in);
  else
    BuildByEditing(tab, n, in);
  const bool complete = !raw && n % 2 == 0;
  TSnapshot before;
  before.Take(tab);

  ixo::RingListType list;
  for (int a = 0; a <= n + 1; ++a) {
    for (int i = 1; i <= n; ++i) tab.SetAtFlag(i, 1);
    const int got = tab.FindShortestRings(static_cast<std::uint16_t>(a), list);
    if (got != list.NrOfRings) Fail("FindShortestRings result");
    if (a >= 1 && a <= n) {
      CheckUnchanged(tab, before, "FindShortestRings");
      CheckRings(tab, list, a);
    } else if (got != 0) {
      Fail("rings through no atom");
    }
  }
  const int sssr = tab.FindSSSR(list);
  CheckUnchanged(tab, before, "FindSSSR");
  CheckRings(tab, list, 0);
  tab.RingsInMolecule();
  if (tab.CalcAttributes() != sssr) Fail("CalcAttributes ring count");
  CheckUnchanged(tab, before, "CalcAttributes");
  for (int i = 1; i <= n; ++i) {
    const std::uint8_t attrib = tab.GetAttrib(i);
    if ((attrib & ixo::AttribChain) != 0 && (attrib & ixo::AttribRingAtom) != 0)
      Fail("chain and ring atom");
  }

  for (int i = -1; i <= n + 1; ++i) tab.NrHAtoms(i);
  ixo::TFormulaRec f;
  if (tab.CalcMolecularFormula(f)) {
    if (f.FLeng < 0 || f.FLeng > ixo::MaxFormulaParts) Fail("formula length");
    for (int k = 1; k <= f.FLeng; ++k)
      if (f.AtCnt[k] == 0) Fail("empty formula part");
  }
  tab.CalcChemMolWeight();
  CheckUnchanged(tab, before, "formula");
  if (complete) {
    const std::string msg = fuzz_formats::TableFault(tab, true);
    if (!msg.empty()) Fail(msg);
  }

  // Aromatize on a copy: the hydrogen counts stay, the atoms before it stay
  // but for bond types, a complete table stays complete.
  ixo::TCTab arom;
  arom.CopyFrom(tab);
  std::int32_t h[ixo::MaxAtomsInCTab + 1];
  for (int i = 1; i <= n; ++i) h[i] = arom.NrHAtoms(i);
  const std::int32_t set = arom.Aromatize();
  if (set < 0 || (set == 0 && arom.NAtoms() != n) || arom.NAtoms() < n) Fail("Aromatize count");
  for (int i = 1; i <= n; ++i) {
    if (arom.NrHAtoms(i) != h[i]) Fail("Aromatize changed a hydrogen count");
    if (arom.GetAtNum(i) != tab.GetAtNum(i) || arom.GetCharge(i) != tab.GetCharge(i))
      Fail("Aromatize changed an atom");
  }
  if (complete) {
    const std::string msg = fuzz_formats::TableFault(arom, true);
    if (!msg.empty()) Fail("Aromatize: " + msg);
  }
  return 0;
}
