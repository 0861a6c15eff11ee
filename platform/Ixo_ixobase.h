// Base types shared with the sibling packages.
#pragma once

#include <cstdint>
#include <vector>

namespace ixo {

// Growable 0-based arrays of 32-bit integers and of doubles.
using TIntArray = std::vector<std::int32_t>;
using TDoubleArray = std::vector<double>;

// Colour scheme of a control, stored in 8 bits. Every value 0..255 is valid:
// 0 draws frames in fixed grey and white, every other value in the host's
// system colours. The named values are the ones this library tells apart.
enum TColorScheme : std::uint8_t {
  csFixedColors = 0,   // fixed grey and white frame lines
  csSystemColors = 1,  // the host's button shadow and highlight colours
};

// Look of a control's frame, stored in 8 bits. Every value 0..255 is valid;
// the values from 6 on draw the plain grey frame of fsPlainGray.
enum TFrameStyle : std::uint8_t {
  fsNone = 0,       // no visible frame
  fsFlat = 1,       // one grey outline round the whole control
  fsLowered = 2,    // dark upper-left, light lower-right edge
  fsRaised = 3,     // light upper-left, dark lower-right edge
  fsEtched = 4,     // light outline, grey edges
  fsBump = 5,       // grey outline, light edges
  fsPlainGray = 6,  // grey outline one pixel in from the right and bottom
};

}  // namespace ixo
