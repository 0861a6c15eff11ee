// The molecular formula control TMolForm: a formula of at most
// MaxFormulaParts parts (element, mass number, count) that is parsed from and
// printed to text, compared, weighed, and used to enumerate formulas whose
// mass matches a value; as a window-less control it shows the formula.
//
// Model and rules every operation keeps:
//  1. A part is the triple (atomic number, mass number, count), each held in
//     8 bits. Parts keep the order in which they were parsed or set; the same
//     element may occur in several parts and parts are never merged.
//  2. Parts 1 to NumAtoms() are significant, 0 <= NumAtoms() <=
//     MaxFormulaParts; entries above it carry no meaning.
//  3. Deuterium is hydrogen with mass number 2.
//  4. Storing a value through an accessor keeps its low 8 bits (a count of 300
//     is held as 44). So does an element's default mass number when it is
//     above 255: fermium and mendelevium (257) are held with mass number 1,
//     lawrencium (256) with 0. The parsers refuse a number written above 255.
//  5. The search state (bounds, target, tolerance, current counts) is set by
//     InitFindFormula and moved on by the find calls only; parsing, Clear and
//     the accessors leave it alone.
//
// Mutating operations end with ShowIt, the repaint request; the part
// accessors (NumAtoms, AtNum, AtWgt, AtCnt) do not, so a caller that builds a
// formula part by part calls ShowIt afterwards.
//
// Nothing here throws; Assign and AssignTo hand a source or destination that
// is not a TMolForm to the object model, which reports EConvertError.
#pragma once

#include <cstdint>
#include <string>

#include "Ixo_controls.h"
#include "Ixo_formularec.h"
#include "Ixo_system.h"

namespace ixo {

// How the painted formula shows mass numbers.
enum TIsotVisib : std::uint8_t {
  ivNone,     // never
  ivSpecial,  // where a part's mass number differs from the element's IntAtWeight
  ivAlways,   // on every part
};

class TMolForm : public TGraphicControl {
 public:
  // A new control holds water (1H 2, 16O 1), is 120 x 28 pixels, centred,
  // black on the button face, shows mass numbers where they are special and
  // deuterium as "D". The search bounds are empty and the tolerance 0.05.
  explicit TMolForm(TComponent* AOwner = nullptr);
  ~TMolForm() override;
  std::string ClassName() const override { return "TMolForm"; }

  // Copies the formula, its text, the display settings and the search state
  // of another TMolForm, then repaints; size, position, font and events stay.
  void Assign(TPersistent* Source) override;

  // --- Published properties. The inherited Font, ParentFont,
  // ParentShowHint, ShowHint, StyleElements, Visible, OnClick, OnDblClick,
  // OnMouseMove, OnMouseDown and OnMouseUp are published as well.
  TColor ColorBkg() const { return FColorBkg; }
  void SetColorBkg(TColor Value);  // paints when the colour changes
  TColor ColorTxt() const { return FColorTxt; }
  void SetColorTxt(TColor Value);  // paints when the colour changes
  TIsotVisib IsotopeVis() const { return FIsotVis; }
  void SetIsotVis(TIsotVisib Value);
  // The formula as AsString(1), which reads back to the same parts.
  std::string GetMolFormula() const { return AsString(1); }
  // Keeps the text (see FormulStr), then parses it with ScanMolFormula;
  // returns what that returns.
  bool SetMolFormula(const std::string& mform);
  bool ShowAsText() const { return FShowAsText; }
  void SetShowAsText(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool UseDeuterium() const { return FUseDeuterium; }
  void SetUseDeuter(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The text last given to SetMolFormula; the parsers and the search do not
  // change it, so it may no longer describe the parts.
  const std::string& FormulStr() const { return FFormulStr; }

  // --- Parts. Getters give 0 for an index outside 1..NumAtoms(); setters
  // ignore it. None of them repaints.
  std::int32_t GetNumAtoms() const { return FBFLeng; }
  void SetNumAtoms(std::int32_t n);  // only 1..MaxFormulaParts; entries stay as they are
  std::int32_t GetAtNum(std::int32_t idx) const;
  void SetAtNum(std::int32_t idx, std::int32_t value);  // only 1..MaxAtomicNumber
  std::int32_t GetAtWgt(std::int32_t idx) const;
  void SetAtWgt(std::int32_t idx, std::int32_t value);  // low 8 bits
  std::int32_t GetAtCnt(std::int32_t idx) const;
  void SetAtCnt(std::int32_t idx, std::int32_t value);  // low 8 bits

  // --- Formula texts.
  //
  // A part is an optional mass number, the element symbol and an optional
  // count: "13C2", "C6", "O", "2D", "16 O", "Cl 3". Letters are read without
  // regard to case and consecutive letters always form one symbol, so "CO2"
  // is cobalt and "CH4" is unknown: write "C O2", "C H4" or "c6h12o6". "D" is
  // hydrogen of mass number 2. Blanks, commas and full stops separate; other
  // characters are passed over, also inside a symbol. A part without a mass
  // number gets the element's IntAtWeight (2 for "D"), one without a count
  // (or with count 0) gets 1.
  //
  // Scans one part from the 1-based position index. On success sets AtNr,
  // AtWt and AtNum to its atomic number, mass number and count and leaves
  // index on the character that ended the part (the text length + 1 at the
  // end). Numbers too large for 32 bits read as INT32_MAX. False for an empty
  // or unknown symbol (AtNr is then 0 and AtWt, AtNum keep their values) and
  // for an index below 1, which changes nothing at all.
  static bool ScanNextFormPart(const std::string& Instring, std::int32_t& index, std::int32_t& AtNr,
                               std::int32_t& AtWt, std::int32_t& AtNum);
  // Replaces the parts by those of mform, which may hold groups with a
  // factor: "Ca(O H)2" is Ca 1, O 2, H 2; ")" without digits is factor 1.
  // True when the whole text was read (an empty text gives no parts and
  // true). False when reading stopped early; the parts read before the stop
  // are kept. It stops at an unknown symbol, a number without a symbol, a
  // part beyond MaxFormulaParts (those before it are kept), a mass number,
  // count or factor written above 255 or a count times factor above 255, a
  // "(" inside a group (groups do not nest), a ")" that closes no group and a
  // "(" without a ")". Repaints; FormulStr is not changed.
  bool ScanMolFormula(const std::string& mform);
  // As ScanMolFormula without groups: any parenthesis stops the reading.
  bool ReadFromString(const std::string& Instring);
  // The formula as text, each part followed by one blank. Selector 1 writes
  // mass numbers in front of the symbols ("1H2 16O ") and the count 1 of a
  // part that another part follows ("12C1 16O2 "), so the text reads back
  // to the same parts; any other selector writes symbols and counts only
  // ("H2 O "). Deuterium prints as "D". A part with count 0 or without a
  // valid element writes only its blank.
  std::string AsString(std::int32_t fmt) const;

  // Compares the element composition, parts of the same (atomic number, mass
  // number) summed: 0 same atoms, 1 this formula holds at least the atoms of
  // the other, 2 it is held in the other, -1 neither, -2 when either formula
  // has no parts.
  std::int32_t CompareTo(const TMolForm& OtherFormula) const;
  // Empties the formula and its text and repaints; the search state stays.
  void Clear();
  // The repaint request: paints at once, or, when transparent, invalidates so
  // that the host repaints what lies behind first.
  void ShowIt();

  // --- Masses (no repaint). Parts are added in order, rounding after each
  // addition. The average and the exact weight use the element's listed
  // isotope whatever a part's mass number; the nominal one uses the part's
  // own mass number. A part without a valid element adds nothing to the
  // first two.
  double ChemMolWgt() const;
  double ExactMolWgt() const;
  std::int32_t NominalMolWgt() const;

  // --- Search by mass. The candidates are the formulas whose part i is
  // element HighF.AtNum[i] with mass number HighF.AtWgt[i] and a count from
  // LowF.AtCnt[i] up to HighF.AtCnt[i] (a part whose lower bound lies above
  // its upper one keeps the upper one). They run like an odometer counting
  // down, the last part fastest, from the upper bounds to the lower ones.
  //
  // Starts a search; HighF.FLeng is cut to 0..MaxFormulaParts. Always true.
  bool InitFindFormula(double mass, double tol, const TFormulaRec& LowF, const TFormulaRec& HighF);
  // Finds the next candidate whose nominal mass (sum of mass number x count)
  // equals mass rounded to the nearest integer, halves to even. A mass that
  // is not a number or lies beyond the integer range matches nothing.
  bool FindFormulaNominalMass(bool CheckPlausibility);
  // Finds the next candidate whose exact mass lies strictly within tol of
  // mass.
  bool FindFormulaExactMass(bool CheckPlausibility);
  // A match becomes the formula (parts with count 0 included) and the next
  // call goes on after it. A call that finds nothing leaves the formula as it
  // was and the counts back at their upper bounds, so the call after it
  // starts again. A match on the last candidate ends the run as well: the
  // call after it finds nothing (and the one after that starts again), so a
  // caller that asks until a call fails gets every match once, also when the
  // lower bounds themselves match. With CheckPlausibility a candidate must satisfy
  // H + F + Cl + Br + I <= 2 C + N + 2 (hydrogen of any mass number; an
  // element in several parts counts with its last part). Bounds without parts
  // give one empty candidate of mass 0. Every find call repaints.

  // Read-only view of the search state.
  std::int32_t PermutCnt(std::int32_t idx) const;  // current count of part idx, 0 outside 1..20
  double MassBForm() const { return FMassBForm; }
  double TolBForm() const { return FTolBForm; }
  const TFormulaRec& LowBForm() const { return FLowBForm; }
  const TFormulaRec& HighBForm() const { return FHighBForm; }

  // Draws the formula on one line, sizing the control's height to it: symbols
  // in the font, counts and mass numbers at 0.8 of its size plus 1, over the
  // background colour or, when transparent, over whatever lies behind.
  void Paint() override;

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  using TPartBytes = TFixedArray<std::uint8_t, 1, MaxFormulaParts>;

  // The text of one part (see AsString), without its blank.
  static std::string ChemElem(std::int32_t AtNum, std::int32_t AtWgt, std::int32_t AtCnt,
                              std::uint8_t fmt);
  // The parsers' loops; the public entry points add the repaint.
  bool ParseWithGroups(const std::string& Text);
  bool ParseWithoutGroups(const std::string& Text);
  // Appends a part; false when all MaxFormulaParts are taken.
  bool AppendPart(std::int32_t AtNr, std::int32_t AtWt, std::int32_t Count);
  bool FindFormulaIntern(bool Nominal, bool CheckPlausibility);

  TAlignment FAlignment = taCenter;
  TColor FColorBkg = clBtnFace;
  TColor FColorTxt = clBlack;
  std::int32_t FBFLeng = 2;
  TFixedArray<std::int32_t, 1, MaxFormulaParts> FPermutCnt{};
  // The last match was the last candidate: the counts are back at their
  // upper bounds as after a miss, and the next find call reports the end.
  bool FSearchEnded = false;
  double FMassBForm = 0.0;
  double FTolBForm = 0.05;
  bool FUseDeuterium = true;
  bool FShowAsText = false;
  bool FTransparent = false;
  std::string FFormulStr = "H2O";
  TPartBytes FAtNum{};
  TPartBytes FAtWgt{};
  TPartBytes FAtCnt{};
  TIsotVisib FIsotVis = ivSpecial;
  TFormulaRec FLowBForm;
  TFormulaRec FHighBForm;
};

}  // namespace ixo
