// Standard InChI and InChIKey of a connection table, computed by the InChI
// library. An optional component (ixochem::inchi): the table and everything
// else of the library work without it, and no other unit includes it.
//
// What the identifiers describe:
//  1. Elements, formal charges and mass numbers of atoms 1..NAtoms, and the
//     bonds between them; hydrogen atoms of the table are passed as atoms.
//  2. Implicit hydrogens are the table's own (NrHAtoms less the hydrogen
//     atoms bonded), so the identifiers describe the molecule whose formula
//     and weight the table gives; the library adds none of its own. Two
//     whole-table terms of that count are resolved per atom: a terminal
//     isocyanide carbon gets no hydrogen (its nitrogen's -1 takes back the
//     one its valence gives), and a count below 0 is taken as 0. Elements
//     without a valence in the table (Se, Te, As, metals ...) carry no
//     implicit hydrogen, so a bare "CSe" is CH3Se here where the molfile
//     valence rules would make it CH3SeH.
//  3. A mass number other than the element's nominal one (IntAtWeight) is an
//     isotope; 0 and the nominal mass are the natural element. The table
//     cannot tell "M  ISO" of the nominal mass from no label, so carbon
//     marked 12C is plain carbon here.
//  4. No stereo: the table holds none, so the identifiers carry no /b, /t,
//     /m or /s layer, whatever the drawing. Coordinates are not passed, so a
//     table and any redrawing of it give the same identifiers.
//  5. A table with aromatic bonds (type 4) is identified from a Kekule copy
//     (TCTab::Kekulize), since the library warns about aromatic carbons and
//     refuses aromatic bonds at heteroatoms; where no Kekule form exists they
//     go to the library as alternating bonds. Benzene with type 4 bonds and
//     Kekule benzene have one identifier.
//
// Nothing here throws, writes to stdout or stderr, or keeps state between
// calls. A refused table gives an empty text and the reason in the report.
//
// Threads: the InChI library (1.03) keeps its working state in globals and
// turns away a call made while another is running (return code 5, "busy"),
// so one copy of it serves one call at a time. Calls from several threads run
// side by side on copies of the shared library that this component loads,
// each into a link namespace of its own (glibc's dlmopen), the first time
// more calls arrive at once than there are copies: up to one copy per
// hardware thread, four at most, the one linked with the program included.
// A call takes a free copy, or waits for one. A program that only ever makes
// one call at a time loads none. Where no copy can be loaded (a static InChI
// library, a C library without dlmopen, the loader out of namespaces) calls
// take turns on the linked library. Each copy has its own C library and heap
// and its own locale ("C"); results do not depend on which copy made them.
// A host that calls the InChI library directly as well, outside this
// component, must not do so at the same time as this component (which may be
// using the linked copy).
#pragma once

#include <cstdint>
#include <string>

#include "Ixo_cstruct.h"

namespace ixo {

// Return codes of the InChI library's structure step, as the report holds
// them.
enum TInChIReturn : std::int8_t {
  irEmpty = -1,   // no structure data
  irOkay = 0,     // an identifier, no message
  irWarning = 1,  // an identifier, and a warning in Message
  irError = 2,    // no identifier; also a table refused before the library (see Message)
  irFatal = 3,    // no identifier (the library ran out of memory)
  irUnknown = 4,  // no identifier (an error inside the library)
  irBusy = 5      // no identifier: the library was running another call
};

// What one call found.
struct TInChIReport {
  // The library's return code of the structure step (a TInChIReturn value).
  // A table that is not handed to the library at all gets irError with the
  // reason in Message: a table whose bonds are not complete (a bond listed
  // at one of its atoms only, or with a different type at each, or a
  // partner listed twice), a bond type outside 1 to 4, or a mass number
  // more than 100 away from the element's nominal one (which the library
  // would wrap round into another isotope).
  std::int32_t ReturnCode = irOkay;
  // InChIKey only: the library's return code of the key step (0 when the key
  // was made or the step was not reached).
  std::int32_t KeyReturnCode = 0;
  // The library's error or warning message ("Accepted unusual valence(s):
  // C(5)", "Proton(s) added/removed", "Unknown element(s): *", "Empty
  // structure"), or the reason a table was refused; empty when all went well.
  std::string Message;
  // The library's log: the options it used and, for a warning or an error,
  // the same message in its own words. Empty for a table it never saw.
  std::string Log;
  // True when the call gave an identifier.
  bool Ok() const {
    return (ReturnCode == irOkay || ReturnCode == irWarning) && KeyReturnCode == 0;
  }
};

// The standard InChI ("InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"); empty when the
// library refuses the table (an empty table, an atom without an element,
// which the library is shown as "*", ...). Warnings leave the identifier in
// place and say what they are in Report.
std::string InChI(const TCTab& Tab, TInChIReport* Report = nullptr);
// The standard InChIKey of that InChI ("LFQSCWFLJHTTHZ-UHFFFAOYSA-N"), 27
// characters; empty whenever InChI is empty.
std::string InChIKey(const TCTab& Tab, TInChIReport* Report = nullptr);

}  // namespace ixo
