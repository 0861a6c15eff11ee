// Element data: constant tables of the elements hydrogen (1) to lawrencium
// (103) and the stateless functions over them; CAS registry numbers; X-ray
// emission lines; the dictionary compressor for chemical names.
//
// Every function is pure and never fails: an atomic number outside the valid
// range gives an empty string, 0 or 0.0; an unknown symbol gives 0. They may be
// called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_ixobase.h"

namespace ixo {

// ---------------------------------------------------------------------------
// Element table and lookups. Z is valid from 1 to MaxAtomicNumber.

// The highest atomic number in the tables; 0 means no element.
constexpr std::int32_t MaxAtomicNumber = 103;

// Symbol of 1 to 3 characters, case as usual ("He"); empty for an invalid Z.
std::string CElemSymb(std::int32_t AtNum);
// Lower-case name of at most 12 characters, as the table spells it ("litium",
// "flourine", "aluminum", "cesium" ...); empty for an invalid Z.
std::string CElemName(std::int32_t AtNum);
// Atomic number of the element whose symbol equals Symb exactly: the compare is
// case-sensitive and nothing is trimmed ("Cl" is 17; "CL", " Cl", "D" are 0).
std::int32_t AtomicNumber(std::string_view Symb);
// Nominal mass (mass number) of the isotope whose exact mass is listed.
std::int32_t IntAtWeight(std::int32_t AtNum);
// Exact mass of that isotope (unified atomic mass units, carbon 12.0).
double ExactAtWeight(std::int32_t AtNum);
// Chemical (average) atomic weight; 0.0 for the elements that have none.
double ChemAtWeight(std::int32_t AtNum);
// Van der Waals radius in angstrom for 1 <= Z <= 53; 0.0 where the table has
// none and for every other Z.
double VDWRadius(std::int32_t AtNum);
// 0-based column (0..17) and row (0..8) in the 9x18 periodic-system grid; the
// lanthanides and actinides fill rows 7 and 8. Both are 0 for an invalid Z.
void PerSysCoord(std::int32_t AtNum, std::int32_t& Column, std::int32_t& Row);
// Number of outer-shell electrons.
std::int32_t NumOuterElectrons(std::int32_t AtNum);
// Configuration with a noble-gas core ("[He] 2s2 2p2").
std::string ShortElectronConfig(std::int32_t AtNum);
// Configuration with the noble-gas core written out ("1s2 2s2 2p2").
std::string FullElectronConfig(std::int32_t AtNum);

// ---------------------------------------------------------------------------
// CAS registry numbers, held as the digits without hyphens, the last digit
// being the check digit: water "7732-18-5" is 7732185.

// True when the check digit of CASNr is right.
bool CheckCASNr(std::int32_t CASNr);
// The hyphenated form "digits-two digits-check digit", padded with zeros to at
// least four characters ("0-00-5" for 5). The check digit is not tested.
std::string FormatCASNr(std::int32_t CASNr);
// Reads the hyphenated form (leading and trailing blanks allowed, tabs are not
// blanks here). False when the text is not of that form, when the rest is not
// a decimal integer, or when the check digit is wrong. CASNr is written only
// when the number itself could be read, so a wrong check digit still delivers
// the number; on every other failure CASNr keeps the value it came with.
bool ConvertStrToCASNr(std::string_view CASStr, std::int32_t& CASNr);

// ---------------------------------------------------------------------------
// X-ray emission lines (K-alpha, L-alpha, M-alpha) of beryllium (4) to uranium
// (92), in keV.

// Lines of one element: number of lines present (0 to 3), the missing ones as
// 0.0; -1 with all three 0.0 for an atomic number outside 4 to 92.
std::int32_t GetEDXLines(std::int32_t AtNum, double& KLine, double& LLine, double& MLine);
// All lines with LowEnergy <= energy <= HighEnergy, sorted by ascending
// energy, with the atomic number of each at the same position. The previous
// contents of both arrays are discarded; the result is their length.
std::int32_t GetEDXLines(double LowEnergy, double HighEnergy, TDoubleArray& Energies,
                         TIntArray& AtNums);

// ---------------------------------------------------------------------------
// Chemical-name compression.
//
// A fixed dictionary of 128 fragments ("benzoyl", "methyl", ... "in") codes
// fragment k (1..128) as the single byte 127 + k, so a compressed name is a
// byte string whose bytes 128..255 are dictionary codes and whose other bytes
// are the name's own characters.
//
// Compression is defined for 7-bit names: the name is lower-cased (A..Z only)
// and, fragment by fragment from the longest to the shortest, every
// occurrence of a fragment (leftmost first) becomes its code. Bytes from 128 up
// in the input are left where they are, but expansion will read them as codes,
// so such a name does not come back unchanged. For every name of 7-bit bytes,
// DeCompressChemName(CompressChemName(name)) is the name in lower case.
//
// Expansion replaces every byte from 128 up by its fragment and leaves all
// other bytes as they are (upper case stays upper case).
//
// Both take time linear in the length of the name.
std::string CompressChemName(std::string_view ChemName);
std::string DeCompressChemName(std::string_view CompressedName);

}  // namespace ixo
