// Universal constants.
#pragma once

#include <limits>

namespace ixo {

inline constexpr double uc_MaxDouble = std::numeric_limits<double>::max();

}  // namespace ixo
