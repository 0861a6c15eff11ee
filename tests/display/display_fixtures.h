// Helpers for the display suites: tables with coordinates, a control that
// counts its paints and opens its drawing steps, and pictures as rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Ixo_chemgrph.h"

namespace ixochem_test {

struct AtomSpec {
  int AtNum;
  float x, y;
  int Charge = 0;
};
struct BondSpec {
  int a, b, type;
};

// The atoms in order, then the bonds on both sides. Fires no OnChange.
inline void BuildMolecule(ixo::TCTab& tab, std::initializer_list<AtomSpec> atoms,
                          std::initializer_list<BondSpec> bonds) {
  tab.SetOnChange(nullptr);
  tab.Clear();
  for (const AtomSpec& a : atoms) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(a.AtNum);
    e.Charge = static_cast<std::int8_t>(a.Charge);
    e.Coords[1] = a.x;
    e.Coords[2] = a.y;
    tab.AddAtom(e);
  }
  for (const BondSpec& b : bonds) tab.MakeConnection(b.a, b.b, static_cast<std::uint8_t>(b.type));
}

// A display whose paints are counted and whose drawing steps are open.
class TestGraph : public ixo::TChemGraph {
 public:
  int Paints = 0;
  void Paint() override {
    ++Paints;
    TChemGraph::Paint();
  }
  // Fills the structure without painting, then reconnects the display.
  void Build(std::initializer_list<AtomSpec> atoms, std::initializer_list<BondSpec> bonds) {
    BuildMolecule(*Structure, atoms, bonds);
    Structure->SetOnChange([this](ixo::TObject* s) { StructureHasChanged(s); });
  }
  using TChemGraph::DispElemSymb;
  using TChemGraph::DrawConnections;
  using TChemGraph::DrawMolRaw;
  using TChemGraph::FColBlackLine;
  using TChemGraph::FColGrayLine;
  using TChemGraph::FColWhiteLine;
  using TChemGraph::FTransForm;
};

// A bitmap filled white.
struct Board {
  ixo::TBitmap Bmp;
  Board(int w, int h) {
    Bmp.SetSize(w, h);
    Bmp.Fill(ixo::clWhite);
  }
  ixo::TCanvas* C() { return Bmp.Canvas(); }
};

// Row y of a bitmap from x0 to x1 - 1: '#' for colour c, '.' for anything else.
inline std::string Row(const ixo::TBitmap& b, int y, ixo::TColor c, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = b.Width();
  std::string s;
  for (int x = x0; x < x1; ++x) s += b.Pixel(x, y) == c ? '#' : '.';
  return s;
}
inline std::string Column(const ixo::TBitmap& b, int x, ixo::TColor c, int y0 = 0, int y1 = -1) {
  if (y1 < 0) y1 = b.Height();
  std::string s;
  for (int y = y0; y < y1; ++y) s += b.Pixel(x, y) == c ? '#' : '.';
  return s;
}
inline int Count(const ixo::TBitmap& b, ixo::TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  return n;
}
// True when the two bitmaps hold the same pixels in the rectangle.
inline bool SameArea(const ixo::TBitmap& a, const ixo::TBitmap& b, const ixo::TRect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace ixochem_test
