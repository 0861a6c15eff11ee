// The SMILES reader: reads the bytes as a SMILES, plain and with aromatic
// bonds kept, and checks the table after each read; the canonical texts of
// what it read must read back into the same texts. A refused text must
// leave the table as it was; an accepted one must be sound and fitted, and
// Kekulize on it either gives a table without aromatic bonds or leaves it
// unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "fuzz_checks.h"

namespace {

// Atoms other than hydrogen: the writer folds plain hydrogen atoms into
// their neighbours' counts.
int HeavyAtoms(const ixo::TCTab& Tab) {
  int n = 0;
  for (int i = 1; i <= Tab.NAtoms(); ++i) n += Tab.GetAtNum(i) != 1;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ixo::TCTab tab;
  if (!tab.ReadFromSMILES("CCO")) fuzz_formats::Fail("CCO refused");
  ixo::TSMILESReport report;
  const bool ok = tab.ReadFromSMILES(text, report);
  fuzz_formats::Check(tab, true);
  if (ok != (report.Failure == ixo::smNone)) fuzz_formats::Fail("result and report disagree");
  if (!ok) {
    if (tab.NAtoms() != 3 || tab.GetAtNum(3) != 8)
      fuzz_formats::Fail("refused text changed the table");
    if (SMILESFailureText(report).empty()) fuzz_formats::Fail("no failure text");
    if (report.Position < 0 || report.Position > static_cast<std::int64_t>(size))
      fuzz_formats::Fail("position outside the text");
    return 0;
  }
  for (int i = 1; i <= tab.NAtoms(); ++i)
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k)
      if (tab.GetTypConn(i, k) == ixo::btAromatic) fuzz_formats::Fail("aromatic bond left");

  // What the writer makes of the table reads back into the same molecule:
  // the Kekule text into the same text, the aromatic one into a table of the
  // same atoms and hydrogens. (Its aromatic text may differ: the reader
  // chooses its own Kekule form, and on exotic rings, a boron beside an
  // exocyclic double bond say, which rings count as aromatic can depend on
  // that form.)
  for (const bool kekule : {true, false}) {
    const std::string written = tab.CanonicalSMILES(kekule);
    ixo::TCTab back;
    ixo::TSMILESReport again;
    if (!back.ReadFromSMILES(written, again))
      fuzz_formats::Fail("canonical text refused: " + written + ": " + SMILESFailureText(again));
    if (kekule && back.CanonicalSMILES(true) != written)
      fuzz_formats::Fail("canonical text reads back otherwise: " + written + " -> " +
                         back.CanonicalSMILES(true));
    if (HeavyAtoms(back) != HeavyAtoms(tab) || back.CalcMissingH() != tab.CalcMissingH())
      fuzz_formats::Fail("canonical text reads back into other atoms: " + written);
  }
  const std::int32_t notKept = report.HydrogensNotKept;
  ixo::TCTab kept;
  ixo::TSMILESOptions keep;
  keep.KeepAromatic = true;
  if (!kept.ReadFromSMILES(text, report, keep)) {
    // Kept aromatic, [nH] and the like need hydrogen atoms, which may not fit.
    if (report.Failure == ixo::smTooManyAtoms || report.Failure == ixo::smTooManyBonds) return 0;
    fuzz_formats::Fail("refused when kept aromatic");
  }
  fuzz_formats::Check(kept, true);
  // Counts the table cannot express come from its rule, which reads an
  // aromatic bond otherwise than a single or double one.
  const bool exact = notKept == 0 && report.HydrogensNotKept == 0;
  if (exact && kept.CalcMissingH() != tab.CalcMissingH())
    fuzz_formats::Fail("kept aromatic: other hydrogens");
  // Kekulize judges atoms by what a table shows; an aromatic bond on an atom
  // whose hydrogens fill it ("[CH3]:[OH]") may leave it without a form. Then
  // the table must stay as it was.
  ixo::TCTab before;
  before.CopyFrom(kept);
  if (!kept.Kekulize()) {
    if (kept.CompareWith(before) != 0) fuzz_formats::Fail("failed Kekulize changed the table");
    return 0;
  }
  fuzz_formats::Check(kept, true);
  for (int i = 1; i <= kept.NAtoms(); ++i)
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k)
      if (kept.GetTypConn(i, k) == ixo::btAromatic)
        fuzz_formats::Fail("Kekulize left an aromatic bond");
  return 0;
}
