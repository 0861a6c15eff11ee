// The structure display: a window-less control that owns one connection
// table and draws the molecule in it, scaled into its area, with bonds as
// strokes and atoms as labels; it reports the atom under the mouse, picks
// the ring or chain next to a point and tidies a 2D layout.
//
// Rules the control keeps:
//  1. Structure is created with the control, is never replaced and is freed
//     with it. Its OnChange is the control's StructureHasChanged, so every
//     table operation that notifies repaints the control.
//  2. Repainting is synchronous: a property setter paints before it returns;
//     writing the value a property already holds paints nothing. AtColor and
//     AtVisAttrib always paint, and as they store through the table, which
//     notifies as well, they paint twice.
//  3. A drawing pass stores its mapping (pixel = coordinate x scale + offset)
//     in the transformation before it draws, so the transformation always
//     describes the picture drawn last (Paint or ShowMoleculeInABox); mouse
//     tracking maps the pointer back through it.
//  4. The display word of each atom (CTElem::AtDispAtb) belongs to this
//     control: bits 0..25 the label colour, bit 28 bold, bit 29 inverse,
//     bit 30 italic, bit 31 "no own colour" (the label takes the molecule
//     colour). A cleared atom holds bit 31 alone.
//  6. DrawStyle picks one of two pictures. dsDesign (the default) is the
//     classic one, pixel for pixel. dsPublication draws for print and the
//     web: y points up as molfiles mean it; antialiased strokes and text in
//     element colours, each bond split in the middle in the colours of its
//     atoms; labels with the element symbol centred on the atom and the
//     hydrogens and charge on the side away from the bonds; bonds stopped at
//     the labels' outlines; ring double bonds drawn inside their ring; line
//     width and fonts scaled with the bond length; every label and halo
//     fitted inside the picture with a margin of at least 4 pixels; the
//     highlighted atoms and the bonds between them on a coloured halo. The
//     transformation then maps y downwards from OffY (pixel y = OffY -
//     y x Scale), which mouse tracking takes into account.
//  5. Pixel positions are worked out in doubles and only reach the canvas
//     clipped to what 32-bit coordinates hold, so a molecule far outside
//     the picture, or a clip bound near the integer limits, draws what exact
//     arithmetic gives, clipped by the canvas.
//
// Nothing here throws. An atom index outside 1..Structure->NAtoms() makes
// the per-atom getters return 0 and the setters do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Ixo_controls.h"
#include "Ixo_cstruct.h"
#include "Ixo_graphics.h"
#include "Ixo_ixobase.h"

namespace ixo {

// What the drawing shows (ordinals 0..3; other values draw no molecule).
enum TCGDispMode : std::uint8_t {
  dmSkeleton,    // bonds; labels only on lone and charged atoms
  dmHeteroOnly,  // bonds; labels on every atom but uncharged, bonded carbon
  dmAllAtoms,    // bonds; every atom labelled
  dmNumbers,     // bonds; every atom shows its index
};

// Which picture the control draws (rule 6).
enum TCGDrawStyle : std::uint8_t {
  dsDesign,       // the classic picture
  dsPublication,  // antialiased, element colours, y up, labels by their symbol
};

// A box in fractional pixels.
struct TCGBox {
  double Left = 0.0, Top = 0.0, Right = 0.0, Bottom = 0.0;
};

// One text piece of a label in the publication style: the element symbol,
// the hydrogens, their count (small, lowered) or the charge (small, raised).
struct TCGLabelPart {
  char Text[8] = {};   // what is drawn, zero-terminated
  std::int32_t X = 0;  // top-left of the text cell, as TextOut takes it
  std::int32_t Y = 0;
  bool Small = false;  // drawn in the small font
  TCGBox Ink;          // the pixels its glyphs cover
};

constexpr int MaxLabelParts = 4;
// Lines of the bonds of one drawing, each bond cut into pieces where labels
// lie over it: room for every bond of a full table drawn triple and cut
// twice.
constexpr int MaxLayoutLines = 2048;

// One stroke of a bond in the publication style: from (X1, Y1) to (X2, Y2),
// in the colour of AtomA up to Split (0..1 along it) and of AtomB after.
struct TCGLayoutLine {
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
  double Split = 0.5;
  std::int32_t AtomA = 0, AtomB = 0;
  bool Dashed = false;  // the second line of an aromatic bond
};

// Everything the last publication drawing pass placed, in pixels of the
// canvas it drew on.
struct TCGLayout {
  double Scale = 1.0, OffX = 0.0, OffY = 0.0;  // px = x Scale + OffX, py = OffY - y Scale
  double BondLength = 0.0;                     // average bond, pixels
  double LineWidth = 1.0, HaloRadius = 0.0;
  std::int32_t FontSize = 0, SmallFontSize = 0;  // points
  TCGBox Ink;                                    // all ink of the molecule
  std::int32_t NAtoms = 0;
  TFixedArray<TPointF, 1, MaxAtomsInCTab> Atom{};
  TFixedArray<std::int32_t, 1, MaxAtomsInCTab> NParts{};
  TFixedArray<TFixedArray<TCGLabelPart, 1, MaxLabelParts>, 1, MaxAtomsInCTab> Parts{};
  std::int32_t NLines = 0;
  TFixedArray<TCGLayoutLine, 1, MaxLayoutLines> Lines{};
};

// The colour the publication style gives an element: N blue, O red, S dark
// yellow, halogens green, P orange, carbon near black, the rest from one
// table; grey for numbers outside 1..103.
TColor ElementColor(std::int32_t AtNum);

// Index of a clip boundary.
enum TDirection : std::uint8_t { diLeft, diTop, diRight, diBottom };

// Raised on every mouse move over the control: the atom closest to the
// pointer (0 when there is none), its distance and the pointer position, both
// in molecule coordinates, and the pressed keys and buttons.
using TMoveOverStructEvent =
    std::function<void(TObject* Sender, std::int32_t ClosestAtom, double Dist, TShiftState Shift,
                       double rMousePosX, double rMousePosY)>;

// Bits of the display word.
constexpr std::uint32_t DispColorMask = 0x03FFFFFF;   // bits 0..25: label colour
constexpr std::uint32_t DispAttribMask = 0x70000000;  // bits 28..30: visibility attribute
constexpr std::uint32_t DispBold = 0x10000000;
constexpr std::uint32_t DispInverse = 0x20000000;
constexpr std::uint32_t DispItalic = 0x40000000;
constexpr std::uint32_t DispNoColor = 0x80000000;  // label takes the molecule colour
constexpr int DispAttribShift = 28;

class TChemGraph : public TGraphicControl {
 public:
  // 300 x 200, skeleton mode, raised frame, bond cap 30 pixels, clip
  // boundaries (0, 0, 800, 600), maroon molecule on a button-face background,
  // an empty Structure. Creating the control paints nothing.
  explicit TChemGraph(TComponent* AOwner = nullptr);
  ~TChemGraph() override;
  std::string ClassName() const override { return "TChemGraph"; }

  // The displayed table (rule 1).
  const std::unique_ptr<TCTab> Structure;

  // ---------------------------------------------------------------------
  // Published properties. Setters store and repaint at once; the current
  // value repaints nothing.
  // ---------------------------------------------------------------------

  TColor ColorBkg() const { return FColorBakG; }
  void SetColorBakG(TColor value);
  // Also sets the grey and light frame colours: fixed $808080 and $FFFFFF for
  // scheme 0, the host's button shadow and highlight for every other value.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme value);
  // Colour of the bonds and of the labels without an own colour.
  TColor ColorStructure() const { return FMolColor; }
  void SetMolColor(TColor value);
  TCGDispMode DisplayMode() const { return FDispMode; }
  void SetDispMode(TCGDispMode value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle value);
  // Upper bound, in pixels, of the drawn average bond length; 0 or less
  // means no bound.
  std::int32_t MaxBondLeng() const { return FMaxBondLeng; }
  void SetMaxbondleng(std::int32_t value);
  const TMoveOverStructEvent& OnMoveOverStruct() const { return FOnMMvInChart; }
  void SetOnMoveOverStruct(TMoveOverStructEvent v) { FOnMMvInChart = std::move(v); }

  // ---------------------------------------------------------------------
  // Public properties
  // ---------------------------------------------------------------------

  // The atom's own label colour (bits 0..25 of its display word); 0 outside
  // 1..NAtoms. Writing keeps the visibility attribute, clears "no own colour"
  // and always repaints (twice, rule 2).
  TColor GetAtColor(std::int32_t AtIx) const;
  void SetAtColor(std::int32_t AtIx, TColor value);
  // The visibility attribute, 0..7: 1 bold, 2 inverse, 4 italic. Writing
  // keeps the colour; bit 3 of the value sets "no own colour", bits 4..7 are
  // dropped. Always repaints (twice, rule 2).
  std::uint8_t GetVisAttrib(std::int32_t AtIx) const;
  void SetVisAttrib(std::int32_t AtIx, std::uint8_t value);
  // The clip rectangle that a clipped drawing pass keeps bond ends and
  // labels inside. An index outside diLeft..diBottom reads 0 and writes
  // nothing. Writing does not repaint.
  std::int32_t GetClipBoundary(TDirection ix) const;
  void SetClipBoundary(TDirection ix, std::int32_t ClipVal);
  // Draw the coordinates as pixels, without fitting.
  bool DrawUnscaled() const { return FDrawAsIs; }
  void SetDrawAsIs(bool value);
  // While set, every paint request returns at once; clearing it paints once.
  bool SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(bool value);

  // The picture drawn (rule 6); dsDesign by default.
  TCGDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TCGDrawStyle value);
  // Background of the publication style; white by default. clNone makes it
  // see-through: the control's picture then saves as an RGBA PNG.
  TColor PublicationBkg() const { return FPubBkg; }
  void SetPublicationBkg(TColor value);
  // The atoms drawn on a halo in the publication style: a non-zero entry
  // marks the atom (as SearchSubStruc fills its MatchedAtoms); a bond whose
  // two atoms are marked is marked too. Entries past NAtoms are ignored.
  // Writing repaints; nothing is marked by default.
  const AtFlagType& HighlightAtoms() const { return FHighlight; }
  void SetHighlightAtoms(const AtFlagType& value);
  void ClearHighlight();
  // Colour of the halo; a light orange by default.
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor value);

  // ---------------------------------------------------------------------
  // Drawing
  // ---------------------------------------------------------------------

  // Draws frame, background and molecule off screen and copies the picture
  // to the control's canvas in one step.
  void Paint() override;
  // The table's change handler: repaints.
  void StructureHasChanged(TObject* Sender);
  // Draws the control's whole picture (background, frame in the classic
  // style, molecule) into any canvas of W x H pixels: a bitmap's, or a
  // TSvgCanvas for a vector picture. Sets the transformation as Paint does.
  void PaintTo(TCanvas* C, std::int32_t W, std::int32_t H);
  // What the last publication drawing pass placed (rule 6).
  const TCGLayout& LastLayout() const { return FLayout; }
  // Draws the molecule fitted into the box (llx, lly)-(urx, ury) of Canvas
  // in DispMode, with MaxBondLeng as the cap on the average bond length. No
  // frame, no background; the canvas font becomes "Courier New" at the
  // fitted size with the style of the last label drawn.
  void ShowMoleculeInABox(TCanvas* Canvas, TCGDispMode DispMode, std::int32_t llx, std::int32_t lly,
                          std::int32_t urx, std::int32_t ury, std::int32_t MaxBondLeng);
  // The label of an atom: element symbol, implicit hydrogens and charge
  // ("NH2", "OH", "NH4+", "O-"). Returns its length.
  std::int32_t ConstructElemSymb(std::int32_t AtIx, std::string& ElemSymb) const;

  // ---------------------------------------------------------------------
  // Hit testing
  // ---------------------------------------------------------------------

  // The mouse-move message: the base handling first (OnMouseMove), then
  // WMMoveOverStruct.
  void WMMouseMove(TWMMouse& Message) override;
  // Maps the pointer back through the last transformation, finds the
  // closest atom and raises OnMoveOverStruct.
  void WMMoveOverStruct(TWMMouse& Message);
  // Raises OnMoveOverStruct when a handler is set.
  void MoveOverStruct(std::int32_t ClosestAtom, double Dist, TShiftState Shift, double x, double y);
  // The ring next to the point (x, y) in molecule coordinates; RingSize 0
  // when there is none. Clears every atom's AtFlag.
  void FindRingNextToCursor(float x, float y, RingType& Ring);
  // The unbranched chain through the atom with at most two bonds closest to
  // (x, y), from the end with the smaller x to the other; returns the number
  // of atoms. With no such atom the list is the single entry 0.
  std::int32_t FindChainNexttoCursor(float x, float y, AtListType& ChainAtoms) const;

  // ---------------------------------------------------------------------
  // Layout
  // ---------------------------------------------------------------------

  // Moves atoms in the xy plane by random trial steps (the platform's
  // Random), keeping every step that does not lower the layout score; z is
  // never changed. IdealDist is the wanted bond length; 0 or less changes
  // nothing.
  void OptimizeMolShape(std::int32_t IdealDist);

 protected:
  // Draws the bonds of atom AtIx (each once when Once is set), pulled back
  // from the labels that DispMode puts at their ends.
  void DrawConnections(std::int32_t AtIx, bool Once, TCGDispMode DispMode, double Scale,
                       double OffX, double OffY, bool Clip, TCanvas* Canvas);
  // Sets the label font and brush of atom AtIx and, when DispMode shows the
  // atom, draws its label centred on it.
  void DispElemSymb(std::int32_t AtIx, TCGDispMode DispMode, double Scale, double OffX, double OffY,
                    bool Clip, TCanvas* Canvas);
  // The drawing pass shared by Paint and ShowMoleculeInABox.
  void DrawMolRaw(TCGDispMode DispMode, double Scale, double OffX, double OffY, bool Clip,
                  TCanvas* Canvas);
  // The publication style's pass: lays the molecule out to fit the box
  // (L, T)-(R, B) of Canvas, keeps the layout and draws it.
  void DrawMolPublication(TCGDispMode DispMode, std::int32_t L, std::int32_t T, std::int32_t R,
                          std::int32_t B, std::int32_t MaxBL, TCanvas* Canvas);

 private:
  struct TFit {
    double Scale = 1.0, OffX = 0.0, OffY = 0.0;
    std::int32_t FontSize = 8;
  };
  // The fitting rule: the molecule's box scaled into BW x BH (aspect kept),
  // the average bond capped at MaxBL pixels, centred on (CX, CY).
  TFit FitMolecule(double BW, double BH, double CX, double CY, std::int32_t MaxBL) const;
  void PaintFrame(TCanvas* C, std::int32_t W, std::int32_t H) const;
  void PaintNoStructure(TCanvas* C, std::int32_t W, std::int32_t H) const;
  // Stores a property and repaints, when the value differs.
  template <typename T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }
  bool ValidAtom(std::int32_t AtIx) const { return AtIx >= 1 && AtIx <= Structure->NAtoms(); }
  std::uint32_t DispWord(std::int32_t AtIx) const;
  void SetDispWord(std::int32_t AtIx, std::uint32_t Word);
  // The length of the label at a bond end as DispMode pulls the bond back.
  std::int32_t LabelLength(std::int32_t AtIx, TCGDispMode DispMode) const;
  // Publication style: places atoms, labels and bond lines into FLayout at
  // the given scale and offsets with labels in the given font sizes.
  void LayoutPublication(TCGDispMode DispMode, double Scale, double OffX, double OffY,
                         double BondLen, std::int32_t FontSize, TCanvas* Canvas);
  void PaintPublicationLayout(TCanvas* Canvas) const;
  // The colour of an atom's label and bond halves in the publication style.
  TColor AtomInk(std::int32_t AtIx) const;

 protected:
  // The control's state, as the property table names it.
  TColor FColorBakG = clBtnFace;
  TColor FMolColor = clMaroon;
  TColor FColBlackLine = clBlack;
  TColor FColGrayLine = clGray;
  TColor FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csFixedColors;
  // scale, x offset, y offset of the last drawing pass
  TFixedArray<double, 1, 3> FTransForm{};
  std::int32_t FMaxBondLeng = 30;
  TMoveOverStructEvent FOnMMvInChart;
  TFrameStyle FFrameStyle = fsRaised;
  TFixedArray<std::int32_t, diLeft, diBottom> FClipBounds{};
  TCGDispMode FDispMode = dmSkeleton;
  bool FSuppressPaint = false;
  bool FDrawAsIs = false;
  TCGDrawStyle FDrawStyle = dsDesign;
  TColor FPubBkg = clWhite;
  AtFlagType FHighlight{};
  TColor FHighlightColor = 0x70C8FF;  // light orange
  bool FTransFlipY = false;           // the last pass drew y upwards
  TCGLayout FLayout;
};

}  // namespace ixo
