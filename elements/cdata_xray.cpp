// X-ray emission lines by element and by energy window.
#include "Ixo_cdata.h"
#include "Ixo_openarrays.h"
#include "cdata_tables.h"

namespace ixo {

using cdata::kMaxXRayAtNum;
using cdata::kMinXRayAtNum;
using cdata::kXRayLines;

std::int32_t GetEDXLines(std::int32_t AtNum, double& KLine, double& LLine, double& MLine) {
  KLine = 0.0;
  LLine = 0.0;
  MLine = 0.0;
  if (AtNum < kMinXRayAtNum || AtNum > kMaxXRayAtNum) return -1;
  const cdata::XRayRec& r = kXRayLines[AtNum];
  KLine = r.KAlpha;
  LLine = r.LAlpha;
  MLine = r.MAlpha;
  return (KLine > 0.0 ? 1 : 0) + (LLine > 0.0 ? 1 : 0) + (MLine > 0.0 ? 1 : 0);
}

std::int32_t GetEDXLines(double LowEnergy, double HighEnergy, TDoubleArray& Energies,
                         TIntArray& AtNums) {
  Energies.clear();
  AtNums.clear();
  for (std::int32_t z = kMinXRayAtNum; z <= kMaxXRayAtNum; ++z) {
    const cdata::XRayRec& r = kXRayLines[z];
    for (const double e : {r.KAlpha, r.LAlpha, r.MAlpha}) {
      if (e > 0.0 && LowEnergy <= e && e <= HighEnergy) {
        Energies.push_back(e);
        AtNums.push_back(z);
      }
    }
  }
  // Sort the energies and carry the atomic numbers along through the index
  // of their (1-based) positions before the sort.
  TIntArray index;
  Ixo_openarrays::SortArray(true, Energies, index);
  for (std::int32_t& ix : index) ix = AtNums[static_cast<std::size_t>(ix - 1)];
  AtNums.swap(index);
  return static_cast<std::int32_t>(Energies.size());
}

}  // namespace ixo
