// 2D coordinates for a connection table: every fragment laid out on its own
// by CoordgenLibs (its sketcherMinimizer), the fragments placed side by side
// and the whole fitted as the MDL readers fit a read drawing, so that the
// display, hit testing, OptimizeMolShape and the writers treat the table as
// if it had been read.
//
// This unit is optional: it exists only where CoordgenLibs was found when the
// library was built (the component ixochem::layout, pkg-config module
// ixochem-layout). The connection table never depends on it.
//
// What the layout keeps of the table's invariants (see Ixo_cstruct.h): it
// writes coordinates and nothing else, so invariants 1 to 5 hold as they
// held before. It reads bonds the way every operation follows them: a
// partner outside 1..NAtoms or the atom itself is no bond, and a bond listed
// on one side only still counts.
//
// Bounded work: CoordgenLibs lays out large rings by a search that grows
// steeply with the ring size (a 32-membered ring takes over a second, a
// 63-membered one minutes) and gives up on a fragment of more than 40 rings.
// Such a fragment is drawn by the simple layout instead (see TLayoutReport),
// so that any table of the library's capacity lays out in well under a
// second.
//
// Nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"

namespace ixo {

// The largest ring (as CoordgenLibs perceives rings: its smallest set of
// smallest rings) a fragment may hold and still be laid out by CoordgenLibs.
constexpr int LayoutMaxCoordgenRing = 24;
// The most rings a fragment may hold for CoordgenLibs, which refuses more.
constexpr int LayoutMaxCoordgenRings = 40;

// Why a fragment was drawn by the simple layout.
enum TLayoutFallback : std::uint8_t {
  lfNone,        // CoordgenLibs laid it out
  lfLargeRing,   // a ring of more than LayoutMaxCoordgenRing atoms
  lfManyRings,   // more than LayoutMaxCoordgenRings rings
  lfNoPosition,  // CoordgenLibs gave no usable coordinates (none, or not finite)
};

// One fragment (a connected part of the table) as it was laid out.
struct TLayoutFragment {
  std::int32_t FirstAtom = 0;  // its lowest atom index
  std::int32_t Atoms = 0;      // its atom count
  std::int32_t Bonds = 0;      // its bond count
  TLayoutFallback Fallback = lfNone;
  std::int32_t LargestRing = 0;  // the largest ring seen (0 where none)
  std::int32_t Rings = 0;        // the rings seen
};

// What Generate2DCoords did.
struct TLayoutReport {
  std::vector<TLayoutFragment> Fragments;  // in the order of their first atoms
  std::int32_t Fallbacks = 0;              // fragments drawn by the simple layout
  // CoordgenLibs' own verdict that its clash search left no clash in any
  // fragment it laid out. It is strict: most drug-like molecules of a few
  // rings come back false with a perfectly usable drawing.
  bool Clean = true;
};

// The reason of a fallback as text ("a ring of 63 atoms (more than 24)", ...);
// empty for lfNone.
std::string LayoutFallbackText(const TLayoutFragment& Fragment);

// Lays the table out in 2D and stores the coordinates (z = 0) fitted into
// whole numbers 0..32767 as the MDL readers fit them: translated to 0 and
// scaled to be 800 wide or 600 high. Fragments are laid out one by one and
// placed left to right in the order of their first atoms, their bounding
// boxes one bond length apart. Fires OnChange once, at the end. Bond types
// 1 to 3 are passed on as bond orders (they decide where chains run
// straight); type 4 and anything else count as single. Charges are passed
// on; hydrogen atoms of the table are laid out like any other atom.
// False, with the table unchanged and no notification, for an empty table;
// true otherwise. Report (when given) is replaced.
bool Generate2DCoords(TCTab& Tab, TLayoutReport* Report = nullptr);

}  // namespace ixo
