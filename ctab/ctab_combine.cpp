// Combining connection tables: copying one into another, joining two at
// their marked atoms, linking them by bonds between marked atoms, and
// cutting a table down to its ring systems. Only CopyFrom notifies.
#include <cstdint>

#include "Ixo_cstruct.h"

namespace ixo {

void TCTab::CopyFrom(const TCTab& CTabSource) {
  FNumValidAtoms = CTabSource.FNumValidAtoms;
  FStrucName = CTabSource.FStrucName;
  FCoordUnit = CTabSource.FCoordUnit;
  FCASNr = CTabSource.FCASNr;
  for (int i = 1; i <= MaxAtomsInCTab; ++i) {
    // Each slot keeps its display word: a display that shows this table
    // keeps its per-atom colours and visibility by index.
    const std::int32_t ownDisplayWord = FAtomEntries[i].AtDispAtb;
    FAtomEntries[i] = CTabSource.FAtomEntries[i];
    FAtomEntries[i].AtDispAtb = ownDisplayWord;
  }
  Changed();
}

}  // namespace ixo
