// TChemGraph's state: construction, the published and public properties,
// the per-atom display word and the repaint rule.
#include "Ixo_chemgrph.h"

namespace ixo {

// The structure table exists before the body runs. The body ends with painting enabled but does
// not itself paint.
TChemGraph::TChemGraph(TComponent* AOwner)
    : TGraphicControl(AOwner), Structure(std::make_unique<TCTab>()) {
  FDrawAsIs = false;
  FSuppressPaint = true;  // nothing below may paint a half-built control
  SetWidth(300);
  SetHeight(200);
  TFont* f = Canvas()->Font();
  f->SetName("Courier New");
  f->SetSize(14);
  f->SetStyle(fsNoStyle);
  FColorScheme = csFixedColors;
  FColBlackLine = clBlack;
  // Slots 1 to 3 hold the scale, x offset and y offset, as DrawMolRaw writes them; they start at
  // scale 1 with no shift.
  FTransForm[1] = 1.0;
  FTransForm[2] = 0.0;
  FTransForm[3] = 0.0;
  FColGrayLine = clGray;
  FColWhiteLine = clWhite;
  FMolColor = clMaroon;
  FColorBakG = clBtnFace;
  // The default clip bounds are 800 by 600, whatever the control's 300 by 200 size.
  FClipBounds[diLeft] = 0;
  FClipBounds[diTop] = 0;
  FClipBounds[diRight] = 800;
  FClipBounds[diBottom] = 600;
  FFrameStyle = fsRaised;
  FMaxBondLeng = 30;
  // Hooked only after every field is set, so a table change notice reaches a finished control. The
  // lambda holds this, and the destructor unhooks it.
  Structure->SetOnChange([this](TObject* Sender) { StructureHasChanged(Sender); });
  FSuppressPaint = false;
}

// The table goes first (unique_ptr member), then the base control.
TChemGraph::~TChemGraph() { Structure->SetOnChange(nullptr); }

// Any change in the table repaints at once, including display words stored through SetDispWord.
void TChemGraph::StructureHasChanged(TObject*) { Paint(); }

void TChemGraph::SetColorBakG(TColor value) { StoreAndPaint(FColorBakG, value); }
void TChemGraph::SetMolColor(TColor value) { StoreAndPaint(FMolColor, value); }
void TChemGraph::SetDispMode(TCGDispMode value) { StoreAndPaint(FDispMode, value); }
void TChemGraph::SetFrameStyle(TFrameStyle value) { StoreAndPaint(FFrameStyle, value); }
void TChemGraph::SetMaxbondleng(std::int32_t value) { StoreAndPaint(FMaxBondLeng, value); }
void TChemGraph::SetDrawAsIs(bool value) { StoreAndPaint(FDrawAsIs, value); }
void TChemGraph::SetDrawStyle(TCGDrawStyle value) { StoreAndPaint(FDrawStyle, value); }
void TChemGraph::SetPublicationBkg(TColor value) { StoreAndPaint(FPubBkg, value); }
void TChemGraph::SetHighlightAtoms(const AtFlagType& value) { StoreAndPaint(FHighlight, value); }
void TChemGraph::ClearHighlight() { StoreAndPaint(FHighlight, AtFlagType{}); }
void TChemGraph::SetHighlightColor(TColor value) { StoreAndPaint(FHighlightColor, value); }

// An unchanged scheme returns without repainting. Fixed colours use grey and white, the other
// scheme the system button shadow and highlight; the black line colour is never touched.
void TChemGraph::SetColorScheme(TColorScheme value) {
  if (value == FColorScheme) return;
  FColorScheme = value;
  const bool fixed = value == csFixedColors;
  FColGrayLine = fixed ? clGray : clBtnShadow;
  FColWhiteLine = fixed ? clWhite : clBtnHighlight;
  Paint();
}

// Only the switch back to painting repaints, so changes made while suppressed show in one pass.
void TChemGraph::SetSuppressPaint(bool value) {
  if (value == FSuppressPaint) return;
  FSuppressPaint = value;
  if (!value) Paint();
}

// Read as unsigned so the high attribute bits test as plain flags.
std::uint32_t TChemGraph::DispWord(std::int32_t AtIx) const {
  return static_cast<std::uint32_t>(Structure->GetAtomEntries(AtIx).AtDispAtb);
}

// Stores through SetAtomEntries, which notifies the table's listeners.
void TChemGraph::SetDispWord(std::int32_t AtIx, std::uint32_t Word) {
  // The whole atom entry is read, changed in one field and written back, keeping its other fields.
  CTElem e = Structure->GetAtomEntries(AtIx);
  e.AtDispAtb = static_cast<std::int32_t>(Word);
  Structure->SetAtomEntries(AtIx, e);
}

TColor TChemGraph::GetAtColor(std::int32_t AtIx) const {
  // An invalid atom reads as colour 0.
  return ValidAtom(AtIx) ? DispWord(AtIx) & DispColorMask : 0;
}

void TChemGraph::SetAtColor(std::int32_t AtIx, TColor value) {
  if (!ValidAtom(AtIx)) return;
  // Keeps the attribute bits and replaces the colour bits. The word is stored before Paint, so the
  // repaint sees the new colour.
  SetDispWord(AtIx, (DispWord(AtIx) & DispAttribMask) + (value & DispColorMask));
  Paint();
}

std::uint8_t TChemGraph::GetVisAttrib(std::int32_t AtIx) const {
  if (!ValidAtom(AtIx)) return 0;
  // Moves the attribute bits down to the low end of a byte.
  return static_cast<std::uint8_t>((DispWord(AtIx) & DispAttribMask) >> DispAttribShift);
}

// Bits 0..3 of the value land on bits 28..31: bit 3 sets "no own colour".
void TChemGraph::SetVisAttrib(std::int32_t AtIx, std::uint8_t value) {
  if (!ValidAtom(AtIx)) return;
  const std::uint32_t keep = DispWord(AtIx) & ~DispAttribMask;
  SetDispWord(AtIx, keep | (std::uint32_t{value} << DispAttribShift));
  Paint();
}

std::int32_t TChemGraph::GetClipBoundary(TDirection ix) const {
  // A direction outside the array reads 0, and SetClipBoundary ignores it.
  return FClipBounds.InRange(ix) ? FClipBounds[ix] : 0;
}

void TChemGraph::SetClipBoundary(TDirection ix, std::int32_t ClipVal) {
  if (FClipBounds.InRange(ix)) FClipBounds[ix] = ClipVal;
}

}  // namespace ixo
