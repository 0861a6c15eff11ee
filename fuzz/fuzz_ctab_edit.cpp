// Drives the connection table's editing operations with arbitrary byte
// sequences and checks the table layout after every complete step.
//
// Each operation takes four bytes: opcode, two atom numbers and a type.
// Atom numbers are taken as signed bytes scaled into -128..254 so that
// negative, zero, in-range and far out-of-range indices all occur.
//
// With the InChI component, the table each input ends with is identified
// too (once per input, not per step, so that the library's time does not
// swamp the edits): complete or not, any shape the edits leave must give a
// key or an empty text with a reason, never a fault.
//
// With the layout built, the table each input ends with is laid out in 2D as
// well, up to kLayoutAtoms atoms: CoordgenLibs may take a second on a random
// graph of 50 atoms, which would starve the search of inputs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Ixo_cstruct.h"
#include "fuzz_checks.h"
#ifdef IXOCHEM_HAVE_INCHI
#include "Ixo_inchi.h"
#endif
#ifdef IXOCHEM_HAVE_LAYOUT
#include <cmath>

#include "Ixo_layout.h"
#endif

#ifdef IXOCHEM_HAVE_LAYOUT
// CoordgenLibs 3.0.1 loses a small block when it opens a macrocycle; that
// leak is theirs, every other one still stops the run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcoordgen.so\n"; }
#endif

namespace {

int AtomArg(std::uint8_t b) { return b < 200 ? b % 66 : (b - 200) * 5 - 128; }

#ifdef IXOCHEM_HAVE_LAYOUT
constexpr int kLayoutAtoms = 24;

// The layout changes coordinates only, and leaves them whole numbers within
// 0..32767 with z = 0.
void CheckLayout(ixo::TCTab& Tab) {
  if (Tab.NAtoms() > kLayoutAtoms) return;
  ixo::TCTab before;
  before.CopyFrom(Tab);
  ixo::TLayoutReport report;
  if (ixo::Generate2DCoords(Tab, &report) != (Tab.NAtoms() > 0))
    fuzz_formats::Fail("layout result");
  if ((Tab.CompareWith(before) & ~0x0E00) != 0) fuzz_formats::Fail("layout changed the table");
  for (int a = 1; a <= Tab.NAtoms(); ++a) {
    for (int d = 1; d <= 2; ++d) {
      const float c = Tab.GetCoords(a, d);
      if (!(c >= 0.0f && c <= 32767.0f) || c != std::nearbyint(c))
        fuzz_formats::Fail("layout coordinate");
    }
    if (Tab.GetCoords(a, 3) != 0.0f) fuzz_formats::Fail("layout z");
  }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ixo::TCTab tab;
  bool complete = true;    // every partner an atom and every bond on both sides
  bool typesAgree = true;  // both sides of each bond carry one type
  for (std::size_t pos = 0; pos + 4 <= size; pos += 4) {
    const std::uint8_t op = data[pos] % 9;
    const int a = AtomArg(data[pos + 1]);
    const int b = AtomArg(data[pos + 2]);
    const std::uint8_t type = static_cast<std::uint8_t>(data[pos + 3] % 4 + 1);
    switch (op) {
      case 0: {  // an atom with up to two partners named on its own side
        ixo::CTElem e;
        e.AtNum = static_cast<std::uint8_t>(data[pos + 3] % 8 == 0 ? 1 : 6);
        if (a > 0 && a < 256) {
          e.ConnTo[1] = static_cast<std::uint8_t>(a);
          e.TypConn[1] = type;
        }
        if (b > 0 && b < 256) {
          e.ConnTo[3] = static_cast<std::uint8_t>(b);
          e.TypConn[3] = type;
        }
        tab.AddAtom(e);
        complete = complete && e.ConnTo[1] == 0 && e.ConnTo[3] == 0;
        break;
      }
      case 1:
        tab.EnterConn(a, b, type);
        complete = false;
        break;
      case 2:
        tab.MakeSymmetricConnections();
        complete = true;
        typesAgree = true;
        break;
      case 3:
      case 4:
        tab.MakeConnection(a, b, type);
        break;
      case 5:
        tab.MakeConnection(a, b, 0);
        break;
      case 6:
        tab.DeleteAtom(a);
        typesAgree = false;
        break;
      case 7:
        tab.RemoveHydrogen();
        typesAgree = false;
        break;
      default: {
        std::int32_t at = 0;
        const std::int32_t m = tab.MaxNBonds(at);
        if (m > ixo::MaxConnPerAtom || (m > 0 && (at < 1 || at > tab.NAtoms())))
          fuzz_formats::Fail("MaxNBonds");
        tab.ContainsUnconnectedAtom();
      }
    }
    if (tab.NAtoms() < 0 || tab.NAtoms() > ixo::MaxAtomsInCTab) fuzz_formats::Fail("count");
    if (complete) {
      const std::string msg = fuzz_formats::TableFault(tab, true, typesAgree);
      if (!msg.empty()) fuzz_formats::Fail(msg);
    }
  }
#ifdef IXOCHEM_HAVE_INCHI
  ixo::TInChIReport report;
  const std::string key = ixo::InChIKey(tab, &report);
  if (key.empty() == report.Ok()) fuzz_formats::Fail("InChIKey and its report disagree");
  if (!key.empty() && key.size() != 27)
    fuzz_formats::Fail("InChIKey of " + std::to_string(key.size()) + " characters");
  if (key.empty() && report.Message.empty())
    fuzz_formats::Fail("InChIKey refused without a reason");
#endif
#ifdef IXOCHEM_HAVE_LAYOUT
  CheckLayout(tab);
#endif
  return 0;
}
