// The constant tables behind Ixo_cdata. Internal to the element library (the
// tests read them too); hosts use the functions of Ixo_cdata.h.
#pragma once

#include <cstdint>

#include "Ixo_cdata.h"
#include "Ixo_system.h"

namespace ixo::cdata {

constexpr std::int32_t kMaxAtNum = MaxAtomicNumber;

struct ElementRec {
  const char* Symb;        // 1 to 3 characters
  const char* Name;        // lower case, at most 12 characters
  std::int32_t IntWeight;  // mass number of the listed isotope
  double ExactWeight;      // its exact mass
  double ChemWeight;       // average atomic weight, 0.0 where none is given
  std::uint8_t OuterElectrons;
  const char* ShortConfig;  // at most 22 characters
};
extern const TFixedArray<ElementRec, 1, kMaxAtNum> kElements;

// Van der Waals radii in hundredths of an angstrom, 0 where none is known.
constexpr std::int32_t kMaxVDWAtNum = 53;
extern const TFixedArray<std::int32_t, 1, kMaxVDWAtNum> kVDWRadius;

// The periodic system as 9 rows of 18 columns, row by row; 0 is an empty cell.
constexpr int kPerSysColumns = 18;
constexpr int kPerSysRows = 9;
extern const TFixedArray<std::uint8_t, 0, kPerSysColumns * kPerSysRows - 1> kPerSysGrid;

// X-ray lines of beryllium to uranium in keV; 0.0 where an element has no such
// line. AtNum repeats the index and is not read.
constexpr std::int32_t kMinXRayAtNum = 4;
constexpr std::int32_t kMaxXRayAtNum = 92;
struct XRayRec {
  double AtNum;
  double KAlpha;
  double LAlpha;
  double MAlpha;
};
extern const TFixedArray<XRayRec, kMinXRayAtNum, kMaxXRayAtNum> kXRayLines;

// Name-compression dictionary, longest fragments first. Fragment k is coded
// by the byte 127 + k.
constexpr int kNumFragments = 128;
constexpr int kMaxFragmentLen = 7;
constexpr int kFirstFragmentCode = 128;
extern const TFixedArray<const char*, 1, kNumFragments> kNameFragments;

}  // namespace ixo::cdata
