// Atom labels: the text (symbol, implicit hydrogens, charge) and how it is
// drawn (colour, bold, italic, inverse), centred on the atom.
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_chemgrph.h"
#include "chemgrph_pixels.h"

namespace ixo {

namespace {

struct SuffixEntry {
  std::int32_t Valence;
  const char* Suffix;
};

// The valence sum is 10 x charge + the bond types of the atom's bonds (an
// aromatic bond counts 4), so both the charge and the bonds pick the entry.
constexpr SuffixEntry NitrogenSuffixes[] = {
    {0, "H3"},  {1, "H2"}, {2, "H"},   {10, "H4+"}, {11, "H3+"}, {12, "H2+"},
    {13, "H+"}, {14, "+"}, {-9, "H-"}, {-8, "-"},   {-7, "-"},
};
// Used for oxygen and sulfur. A neutral O with one single bond sums to 1 and reads OH; a neutral O
// with two single bonds sums to 2, matches no row and stays a bare O.
constexpr SuffixEntry OxygenSuffixes[] = {
    {1, "H"}, {11, "H2+"}, {12, "H+"}, {-9, "-"}, {-8, "-"},
};

// Returns the first matching row's suffix; a sum with no row gives the empty suffix, so the symbol
// is shown alone.
template <std::size_t N>
const char* FindSuffix(const SuffixEntry (&Table)[N], std::int32_t Valence) {
  for (const SuffixEntry& e : Table)
    if (e.Valence == Valence) return e.Suffix;
  return "";
}

enum : std::uint8_t { AtNumC = 6, AtNumN = 7, AtNumO = 8, AtNumP = 15, AtNumS = 16 };

}  // namespace

// Rebuilds ElemSymb from scratch and returns its length in characters. A neutral N with one double
// bond sums to 2 and gives NH; an N of charge +1 with four single bonds sums to 14 and gives N+.
std::int32_t TChemGraph::ConstructElemSymb(std::int32_t AtIx, std::string& ElemSymb) const {
  const TCTab& t = *Structure;
  const std::uint8_t z = t.GetAtNum(AtIx);
  std::int32_t valence = 10 * t.GetCharge(AtIx);
  const std::int32_t nb = t.GetNBonds(AtIx);
  // Only the first MaxConnPerAtom connection slots are summed, however many bonds the table
  // reports.
  for (std::int32_t k = 1; k <= nb && k <= MaxConnPerAtom; ++k) valence += t.GetTypConn(AtIx, k);

  ElemSymb = CElemSymb(z);
  // For N, P, O and S the charge shows only through the table. Every other element gets no
  // hydrogens and a sign only for a charge of exactly +1 or -1, so a charge of +2 shows no sign.
  if (z == AtNumN || z == AtNumP)
    ElemSymb += FindSuffix(NitrogenSuffixes, valence);
  else if (z == AtNumO || z == AtNumS)
    ElemSymb += FindSuffix(OxygenSuffixes, valence);
  else if (t.GetCharge(AtIx) == -1)
    ElemSymb += '-';
  else if (t.GetCharge(AtIx) == 1)
    ElemSymb += '+';
  return static_cast<std::int32_t>(ElemSymb.size());
}

// Width of the atom's label in characters for a mode, 0 when the mode hides it. In dmNumbers an
// index of 12 counts 2, and an unknown mode falls through to 0.
std::int32_t TChemGraph::LabelLength(std::int32_t AtIx, TCGDispMode DispMode) const {
  std::string label;
  const bool charged = Structure->GetCharge(AtIx) != 0;
  switch (DispMode) {
    case dmSkeleton:
      return charged ? ConstructElemSymb(AtIx, label) : 0;
    case dmHeteroOnly:
      return charged || Structure->GetAtNum(AtIx) != AtNumC ? ConstructElemSymb(AtIx, label) : 0;
    case dmAllAtoms:
      return ConstructElemSymb(AtIx, label);
    case dmNumbers:
      return AtIx <= 9 ? 1 : 2;
  }
  return 0;
}

void TChemGraph::DispElemSymb(std::int32_t AtIx, TCGDispMode DispMode, double Scale, double OffX,
                              double OffY, bool Clip, TCanvas* Canvas) {
  if (Canvas == nullptr || !ValidAtom(AtIx)) return;
  const double px = chemgrph::PixelOf(Structure->GetCoords(AtIx, 1), Scale, OffX);
  const double py = chemgrph::PixelOf(Structure->GetCoords(AtIx, 2), Scale, OffY);
  // Near the clip edge a label is left out rather than cut.
  if (Clip) {
    const double left = FClipBounds[diLeft], top = FClipBounds[diTop];
    const double right = FClipBounds[diRight], bottom = FClipBounds[diBottom];
    // The atom must lie strictly more than 40 pixels inside each clip bound: with the default
    // 0..800 bounds, an atom at x = 30 or at x = 760 gets no label.
    if (!(px < right - 40 && px > left + 40 && py < bottom - 40 && py > top + 40)) return;
  }

  std::string text;
  if (DispMode == dmNumbers)
    text = std::to_string(AtIx);
  else
    ConstructElemSymb(AtIx, text);
  const std::int32_t hh = Canvas->TextHeight(text) / 2;
  const std::int32_t hw = Canvas->TextWidth(text) / 2;

  const std::uint32_t word = DispWord(AtIx);
  // The DispNoColor flag falls back to the control's molecule colour; otherwise the colour bits of
  // the word are the ink.
  const TColor colour = (word & DispNoColor) ? FMolColor : (word & DispColorMask);
  TFont* font = Canvas->Font();
  font->SetColor(colour);
  TFontStyles style = (word & DispBold) ? fsBold : fsNoStyle;
  if (word & DispItalic) style |= fsItalic;
  font->SetStyle(style);
  TBrush* brush = Canvas->Brush();
  // An opaque box in the atom colour, with the text in the background colour.
  if (word & DispInverse) {
    brush->SetColor(colour);
    font->SetColor(FColorBakG);
    brush->SetStyle(bsSolid);
  } else {
    brush->SetStyle(bsClear);
  }

  // Font and brush are set even when nothing is drawn. dmSkeleton never draws here, so DrawMolRaw
  // passes dmAllAtoms for the atoms it wants labelled.
  const bool shown = DispMode == dmAllAtoms || DispMode == dmNumbers ||
                     (DispMode == dmHeteroOnly && Structure->GetAtNum(AtIx) != AtNumC);
  const double tx = px - hw, ty = py - hh;
  if (shown && chemgrph::FitsCanvas(tx) && chemgrph::FitsCanvas(ty))
    Canvas->TextOut(static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty), text);
}

}  // namespace ixo
