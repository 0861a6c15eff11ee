// The raised frame both drawing programs put around a picture: the face in
// the background colour, a shadow outline, a highlight along the top and
// left and a dark line along the bottom and right.
#pragma once

#include "Ixo_graphics.h"

inline void PaintRaisedFrame(ixo::TCanvas& c, int w, int h, ixo::TColor Face, ixo::TColor Shadow,
                             ixo::TColor Highlight) {
  c.Pen()->SetColor(Face);
  c.Brush()->SetColor(Face);
  c.Rectangle(0, 0, w, h);
  c.Pen()->SetColor(Shadow);
  c.Rectangle(0, 0, w - 1, h - 1);
  c.Pen()->SetColor(Highlight);
  c.MoveTo(1, h - 3);
  c.LineTo(1, 1);
  c.LineTo(w - 2, 1);
  c.Pen()->SetColor(ixo::clBlack);
  c.MoveTo(1, h - 1);
  c.LineTo(w - 1, h - 1);
  c.LineTo(w - 1, 0);
}
