// Aromaticity perception.
#include "Ixo_cstruct.h"

namespace ixo {

std::int32_t TCTab::Aromatize() { return 0; }

}  // namespace ixo
