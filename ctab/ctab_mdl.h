// The rules of the MDL formats shared by the molfile and SD readers: the
// charge-code and mass rules, the coordinate fit, data-header recognition and
// the properties block ("M  CHG", "M  ISO" and the lines passed over).
// Not installed.
#pragma once

#include <cstdint>
#include <string_view>

#include "Ixo_cstruct.h"
#include "ctab_lexing.h"

namespace ixo {
namespace ctabio {

// Charge-code rule: codes 1 to 7 stand for +3 to -3; any other value is the
// charge itself, cut to the signed 8-bit field.
std::int8_t ChargeFromCode(std::int64_t Code);
// Mass rule: the element's nominal mass plus the mass difference, modulo 256.
std::uint8_t MassFromDiff(std::uint8_t AtNum, std::int64_t Diff);
// Atomic number of a symbol field after removing its blanks.
std::uint8_t AtNumFromSymbol(std::string_view Field);

// File coordinates of up to 63 atoms during a read. Only the entries of
// atoms that were read are set and used.
struct TCoordWork {
  double V[MaxAtomsInCTab][3];
  // Stores a coordinate, keeping it finite and within a range whose
  // differences cannot overflow.
  void Set(int AtIx, int Dim, double x) {
    constexpr double kCap = 1e30;  // far beyond any drawing
    if (!(x == x)) x = 0.0;
    if (x > kCap) x = kCap;
    if (x < -kCap) x = -kCap;
    V[AtIx - 1][Dim] = x;
  }
};

// Fits the coordinates of atoms 1..N into whole numbers 0..32767: translated
// to a zero minimum, one scale factor chosen so that the drawing is 800 wide
// or 600 high (the larger of the two factors), lowered where a coordinate
// would pass 32767.
void FitCoordinates(const TCoordWork& W, int N, TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms);

// The tag of a data header: ">", blanks, "<" tag ">", then anything (an
// external number such as "(1)"). Empty when the line is no data header.
inline std::string_view HeaderTag(std::string_view Line) {
  if (Line.empty() || Line[0] != '>') return {};
  std::size_t i = 1;
  while (i < Line.size() && IsBlank(Line[i])) ++i;
  if (i >= Line.size() || Line[i] != '<') return {};
  const std::size_t close = Line.find('>', i + 1);
  if (close == std::string_view::npos) return {};
  return Line.substr(i + 1, close - i - 1);
}

// True for "M  END".
inline bool IsPropsEnd(std::string_view Line) { return Line.substr(0, 6) == "M  END"; }

// Charges and isotopes of the properties block of one record.
class TPropsApplier {
 public:
  // Starts a record of N atoms (its atom block read into Atoms).
  TPropsApplier(TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) : FAtoms(Atoms), FN(N) {}
  // Applies the line if it is an "M  CHG" or "M  ISO" line. The first valid
  // charge line of a record replaces all charges of the atom block. A line
  // with an atom number or value out of range is ignored as a whole.
  void Apply(std::string_view Line);

 private:
  TFixedArray<CTElem, 1, MaxAtomsInCTab>& FAtoms;
  int FN;
  bool FChargesReset = false;
};

// What a line of a properties block is: a property line to apply or pass,
// one followed by a line of text that belongs to it ("A  " alias and "G  "
// group lines), or a line that ends the block ("M  END", or anything that is
// no property line).
enum TPropLineKind : std::uint8_t { plkProperty, plkWithText, plkEnd };
TPropLineKind ClassifyPropLine(std::string_view Line);

// How a walk over a properties block ended.
enum TPropsStop : std::uint8_t {
  psEndLine,    // "M  END" was read
  psOtherLine,  // a line that is no property line was read; it is handed back
  psExhausted   // the source ended
};

// Walks the properties block of one record from its first line on: applies
// the charge and isotope lines, steps over the text line that follows an
// alias or group line (whatever that text reads like) and passes every other
// property line. Stops after "M  END", after the first line that is no
// property line (Line then holds it) or where the source ends. A record
// separator always stops the walk, also where a text line was due, so that
// a cut-off record never swallows the next one. Every MDL reader walks the
// block with this function.
template <class TLines>
TPropsStop WalkProperties(TLines& Src, TPropsApplier& Props, std::string_view& Line) {
  while (Src.Next(Line)) {
    switch (ClassifyPropLine(Line)) {
      case plkEnd:
        return IsPropsEnd(Line) ? psEndLine : psOtherLine;
      case plkWithText:
        if (!Src.Next(Line)) return psExhausted;
        if (IsSeparator(Line)) return psOtherLine;
        break;
      case plkProperty:
        Props.Apply(Line);
        break;
    }
  }
  return psExhausted;
}

}  // namespace ctabio

}  // namespace ixo
