// Base types shared with the sibling packages.
#pragma once

#include <cstdint>
#include <vector>

namespace ixo {

// Growable 0-based arrays of 32-bit integers and of doubles.
using TIntArray = std::vector<std::int32_t>;
using TDoubleArray = std::vector<double>;

}  // namespace ixo
