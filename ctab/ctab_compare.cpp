// Structure comparison: field-by-field differences and the element-count test
// that precedes a substructure search.
#include <cstring>

#include "Ixo_cstruct.h"

namespace ixo {

std::uint16_t TCTab::CompareWith(const TCTab& CTabSource) const {
  std::uint16_t flags = 0;
  if (FNumValidAtoms != CTabSource.FNumValidAtoms) flags |= 0x0001;
  if (UpperCase(FStrucName) != UpperCase(CTabSource.FStrucName)) flags |= 0x0002;
  if (FCoordUnit != CTabSource.FCoordUnit) flags |= 0x0004;
  if (FCASNr != CTabSource.FCASNr) flags |= 0x0008;
  for (int i = 1; i <= MaxAtomsInCTab; ++i) {
    const CTElem a = GetAtomEntries(i);
    const CTElem b = CTabSource.GetAtomEntries(i);
    if (a.AtNum != b.AtNum) flags |= 0x0010;
    if (a.AtWeight != b.AtWeight) flags |= 0x0020;
    if (a.AtFlag != b.AtFlag) flags |= 0x0040;
    if (a.Attrib != b.Attrib) flags |= 0x0080;
    if (a.Charge != b.Charge) flags |= 0x0100;
    // Exact comparison; a NaN never equals anything.
    if (!(a.Coords[1] == b.Coords[1])) flags |= 0x0200;
    if (!(a.Coords[2] == b.Coords[2])) flags |= 0x0400;
    if (!(a.Coords[3] == b.Coords[3])) flags |= 0x0800;
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      if (a.ConnTo[k] != b.ConnTo[k]) flags |= 0x1000;
      if (a.TypConn[k] != b.TypConn[k]) flags |= 0x2000;
    }
  }
  return flags;
}

bool TCTab::SumForContained(const TCTab& CTabSmall) const {
  if (CTabSmall.FNumValidAtoms > FNumValidAtoms) return false;
  // Counted by atomic number, which is what the pairs below come to while no
  // atom has atomic number 0 and the two tables hold at most 30 elements.
  std::int8_t counts[256];
  std::memset(counts, 0, sizeof counts);
  int elements = 0;
  bool zero = false;
  for (int i = 1; i <= FNumValidAtoms; ++i) {
    const std::uint8_t z = FAtomEntries[i].AtNum;
    elements += counts[z] == 0;
    zero |= z == 0;
    ++counts[z];  // at most 63
  }
  bool fits = true;
  for (int i = 1; i <= CTabSmall.FNumValidAtoms; ++i) {
    const std::uint8_t z = CTabSmall.FAtomEntries[i].AtNum;
    elements += counts[z] == 0;
    zero |= z == 0;
    fits &= --counts[z] >= 0;  // from 63 down to at worst -63
  }
  if (!zero && elements <= 30) return fits;

  // The general rule: at most 30 (element, count) pairs, each element in the
  // first pair that holds it or is free. An atomic number of 0 thus lands in
  // a pair that stays free and is shared with the next element, and elements
  // beyond the thirtieth are not counted.
  struct TPair {
    std::uint8_t Elem;
    std::int32_t Count;
  };
  TPair pairs[30] = {};
  auto count = [&pairs](std::uint8_t atNum, std::int32_t delta) {
    for (TPair& p : pairs)
      if (p.Elem == atNum || p.Elem == 0) {
        p.Count += delta;
        p.Elem = atNum;
        return;
      }
  };
  for (int i = 1; i <= FNumValidAtoms; ++i) count(FAtomEntries[i].AtNum, 1);
  for (int i = 1; i <= CTabSmall.FNumValidAtoms; ++i) count(CTabSmall.FAtomEntries[i].AtNum, -1);
  for (const TPair& p : pairs)
    if (p.Count < 0) return false;
  return true;
}

}  // namespace ixo
