// Builds a connection table straight from bytes (any element, charge,
// coordinates including infinities and NaN, raw bond slots naming any
// partner, one-sided or unpacked) and paints it in every display mode,
// unscaled and into a box, clipped, then runs the hit tests and a short
// layout optimisation. Nothing may crash, hang or touch memory outside.
//
// The bytes are read in order: control size and atom count; per atom its
// element, charge, display word, three coordinates and bond slots; clip
// bounds, bond cap, frame style and colour scheme; per display mode a
// clipped drawing pass and a box; finally the mouse position, the pick
// point and the optimiser's bond length. Missing bytes read as 0.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Ixo_chemgrph.h"

namespace {

struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  float Float() {
    std::uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
    // Mostly small pixel-like values; a high first byte takes the raw bits.
    if (b[0] < 0xC0) return static_cast<float>(static_cast<std::int16_t>(b[1] << 8 | b[2])) / 8;
    float f;
    std::memcpy(&f, b, sizeof f);
    return f;
  }
  std::int32_t Int() {
    const std::uint8_t b = Byte();
    switch (b % 4) {
      case 0:
        return INT32_MIN + b / 4;
      case 1:
        return INT32_MAX - b / 4;
      default:
        return static_cast<std::int8_t>(Byte()) * 8;
    }
  }
};

class FuzzGraph : public ixo::TChemGraph {
 public:
  using TChemGraph::DrawMolRaw;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  FuzzGraph g;
  g.SetSuppressPaint(true);
  g.SetBounds(0, 0, 40 + in.Byte() % 80, 30 + in.Byte() % 60);
  const int atoms = in.Byte() % (ixo::MaxAtomsInCTab + 1);
  for (int a = 0; a < atoms; ++a) {
    ixo::CTElem e;
    e.AtNum = in.Byte();
    e.Charge = static_cast<std::int8_t>(in.Byte());
    e.AtDispAtb = static_cast<std::int32_t>(std::uint32_t{in.Byte()} << 24 | in.Byte());
    for (int d = 1; d <= 3; ++d) e.Coords[d] = in.Float();
    const int slots = in.Byte() % (ixo::MaxConnPerAtom + 1);
    for (int k = 1; k <= slots; ++k) {
      e.ConnTo[k] = in.Byte() % 70;
      e.TypConn[k] = in.Byte() % 6;
    }
    g.Structure->AddAtom(e);
    g.Structure->SetAtomEntries(g.Structure->NAtoms(), e);  // keeps the display word too
  }
  for (int d = ixo::diLeft; d <= ixo::diBottom; ++d)
    g.SetClipBoundary(static_cast<ixo::TDirection>(d), in.Int());
  g.SetMaxbondleng(in.Int());
  g.SetFrameStyle(static_cast<ixo::TFrameStyle>(in.Byte()));
  g.SetColorScheme(static_cast<ixo::TColorScheme>(in.Byte()));

  ixo::TBitmap box;
  box.SetSize(64, 48);
  for (int mode = 0; mode <= 4; ++mode) {
    g.SetDispMode(static_cast<ixo::TCGDispMode>(mode));
    g.SetDrawAsIs(false);
    g.SetSuppressPaint(false);
    g.SetDrawAsIs(true);
    g.SetSuppressPaint(true);
    g.DrawMolRaw(static_cast<ixo::TCGDispMode>(mode), in.Float(), in.Float(), in.Float(), true,
                 box.Canvas());
    g.ShowMoleculeInABox(box.Canvas(), static_cast<ixo::TCGDispMode>(mode), in.Int(), in.Int(),
                         in.Int(), in.Int(), in.Int());
  }

  ixo::TWMMouse m;
  m.XPos = static_cast<std::int16_t>(in.Byte() << 8 | in.Byte());
  m.YPos = static_cast<std::int16_t>(in.Byte() << 8 | in.Byte());
  g.SetOnMoveOverStruct(
      [](ixo::TObject*, std::int32_t, double, ixo::TShiftState, double, double) {});
  g.WMMouseMove(m);
  const float x = in.Float(), y = in.Float();
  ixo::RingType ring;
  g.FindRingNextToCursor(x, y, ring);
  if (ring.RingSize > ixo::MaxRingSize) __builtin_trap();
  ixo::AtListType chain;
  const std::int32_t n = g.FindChainNexttoCursor(x, y, chain);
  if (n < 1 || n > ixo::MaxAtomsInCTab || n != chain.NrAtoms) __builtin_trap();
  // The optimiser is quadratic per step: keep it to small tables.
  if (g.Structure->NAtoms() <= 6) g.OptimizeMolShape(in.Int());
  return 0;
}
