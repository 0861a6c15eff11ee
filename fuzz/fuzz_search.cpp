// Substructure search, fragment codes, group counts and atom templates on a
// query and a target built from arbitrary bytes: any partner numbers (beyond
// the table, the atom itself, repeats), one-sided bonds, atoms with ten
// bonds, any topology bits. Checks that neither table changes, that only
// target atoms are marked, and that the codes and counts stay in range.
//
// Input: byte 0 the query atom count (0..6, small so that one input cannot
// run for long: the walk is exponential in the query), byte 1 the target
// atom count (0..63), byte 2 flags (bit 0 CompareBonds, bit 1 recompute the
// topology bits instead of taking them from the input). Then per atom of the
// query and then of the target: AtNum, Attrib, a bond count (mod 11) and
// that many (partner, type) pairs. Missing bytes read as 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Ixo_cstruct.h"

namespace {

void Fail(const char* msg) {
  std::fprintf(stderr, "%s\n", msg);
  std::abort();
}

class TBytes {
 public:
  TBytes(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  std::uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// Raw atom records, written slot by slot so that nothing is completed or
// checked on the way.
void Build(ixo::TCTab& tab, int n, TBytes& in) {
  ixo::CTElem blank;
  for (int i = 1; i <= n; ++i) tab.AddAtom(blank);
  for (int i = 1; i <= n; ++i) {
    ixo::CTElem e;
    e.AtNum = in.Next();
    e.Attrib = in.Next();
    const int bonds = in.Next() % (ixo::MaxConnPerAtom + 1);
    for (int k = 1; k <= bonds; ++k) {
      e.ConnTo[k] = in.Next();
      e.TypConn[k] = in.Next();
    }
    tab.SetAtomEntries(i, e);
  }
}

void Copy(const ixo::TCTab& from, ixo::TCTab& to) {
  to.CopyFrom(from);
  to.SetTraceFileName("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBytes in(data, size);
  const int nq = in.Next() % 7;
  const int nt = in.Next() % (ixo::MaxAtomsInCTab + 1);
  const std::uint8_t flags = in.Next();
  ixo::TCTab query, target;
  target.SetTraceFileName("");
  Build(query, nq, in);
  Build(target, nt, in);
  if ((flags & 2) != 0) {
    query.CalcAttributes();
    target.CalcAttributes();
  }
  ixo::TCTab queryBefore, targetBefore;
  Copy(query, queryBefore);
  Copy(target, targetBefore);

  ixo::AtFlagType matched;
  matched.Fill(7);
  const bool found = target.SearchSubStruc(query, matched, (flags & 1) != 0);
  if (found && nq == 0) Fail("empty query found");
  for (int i = 1; i <= ixo::MaxAtomsInCTab; ++i) {
    if (matched[i] != 7 && matched[i] > 1) Fail("matched entry not 0 or 1");
    if (i > nt && matched[i] == 1) Fail("marked atom beyond the target");
  }
  if (query.CompareWith(queryBefore) != 0 || target.CompareWith(targetBefore) != 0)
    Fail("search changed a table");

  for (int g = 0; g <= ixo::FrgTypeCount + 1; ++g) {
    const std::int32_t c = target.FragmentCount(static_cast<ixo::FrgType>(g));
    if (c < 0 || c > ixo::MaxAtomsInCTab * ixo::MaxConnPerAtom) Fail("group count out of range");
    if (g >= ixo::FrgTypeCount && c != 0) Fail("unknown group counted");
  }
  for (int a = -1; a <= nt + 1; ++a) {
    std::int32_t outer = 12345;
    const std::int32_t code = target.FragmentCode(a, outer);
    if (code < -2 || code >= (1 << 28)) Fail("fragment code out of range");
    if ((a < 1 || a > nt) && (code != -1 || outer != 0)) Fail("code of no atom");
    const std::string text = ixo::FragmentStr(code);
    if ((code < 0) != (text == "ERROR")) Fail("fragment text");
  }
  ixo::BondListType typB;
  for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) typB[k] = in.Next() % 6;
  ixo::AtListType list;
  target.MatchAtomTemplate(static_cast<std::int8_t>(in.Next()), static_cast<std::int8_t>(in.Next()),
                           typB, list);
  if (list.NrAtoms < 0 || list.NrAtoms > nt) Fail("template list size");
  for (int i = 1; i <= list.NrAtoms; ++i)
    if (list.AtList[i] < 1 || list.AtList[i] > nt ||
        (i > 1 && list.AtList[i] <= list.AtList[i - 1]))
      Fail("template list order");
  if (target.CompareWith(targetBefore) != 0) Fail("classification changed the table");
  return 0;
}
