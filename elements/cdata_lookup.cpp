// Lookups in the element table by atomic number and by symbol.
#include <cstring>

#include "Ixo_cdata.h"
#include "cdata_tables.h"

namespace ixo {

using cdata::kElements;
using cdata::kMaxAtNum;

namespace {

bool ValidAtNum(std::int32_t AtNum) { return AtNum >= 1 && AtNum <= kMaxAtNum; }

// Core markers a short configuration may start with, and what they stand for.
struct NobleCore {
  const char* Marker;
  const char* Expansion;
};
constexpr NobleCore kNobleCores[] = {
    {"[He]", "1s2"},
    {"[Ne]", "1s2 2s2 2p6"},
    {"[Ar]", "1s2 2s2 2p6 3s2 3p6"},
    {"[Kr]", "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6"},
    {"[Xe]", "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6"},
    {"[Rn]", "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 4f14 5d10 6s2 6p6"},
};
constexpr std::size_t kMarkerLen = 4;

}  // namespace

std::string CElemSymb(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? std::string(kElements[AtNum].Symb) : std::string();
}

std::string CElemName(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? std::string(kElements[AtNum].Name) : std::string();
}

std::int32_t AtomicNumber(std::string_view Symb) {
  // The structure readers look up one symbol per atom, so symbols of one or
  // two 7-bit characters go through an index by their two bytes.
  struct TSymbolIndex {
    std::uint8_t Z[128][128] = {};
    TSymbolIndex() {
      for (std::int32_t z = kMaxAtNum; z >= 1; --z) {
        const std::string_view s = kElements[z].Symb;
        if (s.empty() || s.size() > 2) continue;
        const auto a = static_cast<unsigned char>(s[0]);
        const auto b = static_cast<unsigned char>(s.size() > 1 ? s[1] : 0);
        if (a < 128 && b < 128) Z[a][b] = static_cast<std::uint8_t>(z);  // lowest z wins
      }
    }
  };
  static const TSymbolIndex index;
  if (Symb.size() == 1 || Symb.size() == 2) {
    const auto a = static_cast<unsigned char>(Symb[0]);
    const auto b = static_cast<unsigned char>(Symb.size() > 1 ? Symb[1] : 0);
    if (a < 128 && b < 128 && b != 0) return index.Z[a][b];
    if (a < 128 && Symb.size() == 1) return index.Z[a][0];
  }
  for (std::int32_t z = 1; z <= kMaxAtNum; ++z)
    if (Symb == kElements[z].Symb) return z;
  return 0;
}

std::int32_t IntAtWeight(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? kElements[AtNum].IntWeight : 0;
}

double ExactAtWeight(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? kElements[AtNum].ExactWeight : 0.0;
}

double ChemAtWeight(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? kElements[AtNum].ChemWeight : 0.0;
}

double VDWRadius(std::int32_t AtNum) {
  if (AtNum < 1 || AtNum > cdata::kMaxVDWAtNum) return 0.0;
  return cdata::kVDWRadius[AtNum] * 0.01;
}

void PerSysCoord(std::int32_t AtNum, std::int32_t& Column, std::int32_t& Row) {
  Column = 0;
  Row = 0;
  if (!ValidAtNum(AtNum)) return;
  for (int k = 0; k < cdata::kPerSysColumns * cdata::kPerSysRows; ++k) {
    if (cdata::kPerSysGrid[k] == AtNum) {
      Column = k % cdata::kPerSysColumns;
      Row = k / cdata::kPerSysColumns;
      return;
    }
  }
}

std::int32_t NumOuterElectrons(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? kElements[AtNum].OuterElectrons : 0;
}

std::string ShortElectronConfig(std::int32_t AtNum) {
  return ValidAtNum(AtNum) ? std::string(kElements[AtNum].ShortConfig) : std::string();
}

std::string FullElectronConfig(std::int32_t AtNum) {
  std::string config = ShortElectronConfig(AtNum);
  for (const NobleCore& core : kNobleCores) {
    if (config.compare(0, kMarkerLen, core.Marker) == 0) {
      // The blank after the marker stays and now follows the expansion.
      config.replace(0, kMarkerLen, core.Expansion);
      break;
    }
  }
  return config;
}

}  // namespace ixo
