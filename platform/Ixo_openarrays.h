// Sorting of open arrays.
#pragma once

#include "Ixo_ixobase.h"

namespace ixo::Ixo_openarrays {

// Sorts Data in place, ascending when Ascending is true and descending
// otherwise (stable: equal values keep their order). Index receives one entry
// per element: Index[j] is the 1-based position that the value now at j held
// before sorting.
void SortArray(bool Ascending, TDoubleArray& Data, TIntArray& Index);

}  // namespace ixo::Ixo_openarrays
