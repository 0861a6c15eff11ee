// Pixel arithmetic of the drawing pass, shared by bonds and labels.
//
// Pixel positions are whole numbers held in doubles: Round(coordinate x
// scale + offset) of a far-away atom, a label box or a clip bound near the
// integer limits all stay exact there, and only the final canvas call
// narrows them to 32 bits (through the helpers below).
#pragma once

#include <cmath>
#include <cstdint>

#include "Ixo_graphics.h"
#include "Ixo_system.h"

namespace ixo::chemgrph {

// Round(Coord x Scale + Off), halves to even.
inline double PixelOf(double Coord, double Scale, double Off) {
  return RoundHalfEven(Coord * Scale + Off);
}

// The largest magnitude handed to the canvas. Far beyond any bitmap, yet
// with room below the 32-bit limit for the canvas origin.
constexpr double CanvasReach = 1073741824.0;  // 2^30

inline bool FitsCanvas(double v) { return v >= -CanvasReach && v <= CanvasReach; }

// Draws the line (x1, y1)-(x2, y2) with MoveTo/LineTo. A segment that leaves
// the canvas reach is cut to it first (the cut points rounded), so its
// visible part keeps its course; a segment with a non-finite end draws
// nothing.
void DrawLine(TCanvas* C, double x1, double y1, double x2, double y2);

}  // namespace ixo::chemgrph
