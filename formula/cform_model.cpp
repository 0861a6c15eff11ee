// TMolForm: construction, properties, parts, text output, comparison,
// copying and the masses.
#include <cstdint>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"

namespace ixo {

namespace {

constexpr std::int32_t kInitialWidth = 120;
constexpr std::int32_t kInitialHeight = 28;
// AsString selector 1 puts each part's mass number before its symbol and writes counts of 1, so
// ScanMolFormula and ReadFromString get the same isotopes back. Any other selector gives bare
// symbols and counts.
constexpr std::uint8_t kWithMassNumbers = 1;  // the AsString selector that reads back

// Atomic numbers 1 to MaxAtomicNumber. ChemElem and AsString print nothing for a part outside this
// range, and SetAtNum refuses it.
bool ValidElement(std::int32_t AtNum) { return AtNum >= 1 && AtNum <= MaxAtomicNumber; }

// Stores Value and repaints through Repaint when it differs.
template <typename T, typename F>
void StoreAndRepaint(T& Field, T Value, F Repaint) {
  // The equality test keeps an unchanged value from triggering a repaint.
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

}  // namespace

TMolForm::TMolForm(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Water: 1H 2, 16O 1.
  FAtNum[1] = 1;
  FAtWgt[1] = 1;
  FAtCnt[1] = 2;
  FAtNum[2] = 8;
  FAtWgt[2] = 16;
  FAtCnt[2] = 1;
  // This height only lasts until the first Paint, which resizes the control to two lines of the
  // small font.
  SetWidth(kInitialWidth);
  SetHeight(kInitialHeight);
}

TMolForm::~TMolForm() = default;

// --- Properties --------------------------------------------------------------

void TMolForm::SetColorBkg(TColor Value) {
  StoreAndRepaint(FColorBkg, Value, [this] { Paint(); });
}
void TMolForm::SetColorTxt(TColor Value) {
  StoreAndRepaint(FColorTxt, Value, [this] { Paint(); });
}
void TMolForm::SetIsotVis(TIsotVisib Value) {
  // These setters repaint through ShowIt, so a transparent control is invalidated. The two colour
  // setters above call Paint directly.
  StoreAndRepaint(FIsotVis, Value, [this] { ShowIt(); });
}
void TMolForm::SetShowAsText(bool Value) {
  StoreAndRepaint(FShowAsText, Value, [this] { ShowIt(); });
}
void TMolForm::SetTransparent(bool Value) {
  StoreAndRepaint(FTransparent, Value, [this] { ShowIt(); });
}
void TMolForm::SetUseDeuter(bool Value) {
  StoreAndRepaint(FUseDeuterium, Value, [this] { ShowIt(); });
}
void TMolForm::SetAlignment(TAlignment Value) {
  StoreAndRepaint(FAlignment, Value, [this] { ShowIt(); });
}

bool TMolForm::SetMolFormula(const std::string& mform) {
  // The text is kept even when it does not read, and it is what ShowAsText draws. On failure the
  // parts read before the fault stay in place.
  FFormulStr = mform;
  return ScanMolFormula(mform);  // replaces every part and repaints
}

// --- Parts -------------------------------------------------------------------

void TMolForm::SetNumAtoms(std::int32_t n) {
  // Only 1 to MaxFormulaParts is taken, so 0 is refused and Clear is the way to empty the record.
  // Growing the count exposes whatever the entries above the old length hold.
  if (n >= 1 && n <= MaxFormulaParts) FBFLeng = n;
}

std::int32_t TMolForm::GetAtNum(std::int32_t idx) const {
  // A return of 0 means no such part as well as a zero entry.
  return idx >= 1 && idx <= FBFLeng ? FAtNum[idx] : 0;
}
std::int32_t TMolForm::GetAtWgt(std::int32_t idx) const {
  return idx >= 1 && idx <= FBFLeng ? FAtWgt[idx] : 0;
}
std::int32_t TMolForm::GetAtCnt(std::int32_t idx) const {
  return idx >= 1 && idx <= FBFLeng ? FAtCnt[idx] : 0;
}

void TMolForm::SetAtNum(std::int32_t idx, std::int32_t value) {
  if (idx >= 1 && idx <= FBFLeng && ValidElement(value))
    FAtNum[idx] = static_cast<std::uint8_t>(value);
}
void TMolForm::SetAtWgt(std::int32_t idx, std::int32_t value) {
  // Only the low 8 bits are stored, so 300 becomes 44.
  if (idx >= 1 && idx <= FBFLeng) FAtWgt[idx] = static_cast<std::uint8_t>(value);
}
void TMolForm::SetAtCnt(std::int32_t idx, std::int32_t value) {
  if (idx >= 1 && idx <= FBFLeng) FAtCnt[idx] = static_cast<std::uint8_t>(value);
}

std::int32_t TMolForm::PermutCnt(std::int32_t idx) const {
  return FPermutCnt.InRange(idx) ? FPermutCnt[idx] : 0;
}

// --- Text output -------------------------------------------------------------

std::string TMolForm::ChemElem(std::int32_t AtNum, std::int32_t AtWgt, std::int32_t AtCnt,
                               std::uint8_t fmt) {
  // For example AtNum 6, AtWgt 13, AtCnt 2 gives "13C2" with selector 1 and "C2" otherwise.
  // Hydrogen of mass 2 is always "D", so selector 1 gives "2D".
  if (!ValidElement(AtNum) || AtCnt < 1) return std::string();
  std::string text;
  if (fmt == kWithMassNumbers) text = std::to_string(AtWgt);
  text += AtNum == 1 && AtWgt == 2 ? std::string("D") : CElemSymb(AtNum);
  if (AtCnt > 1) text += std::to_string(AtCnt);
  return text;
}

std::string TMolForm::AsString(std::int32_t fmt) const {
  // The selector is compared as a byte, so 257 selects what 1 does.
  const auto sel = static_cast<std::uint8_t>(fmt);
  std::string text;
  // Every part, printed or not, is followed by a blank, so a non-empty text ends in one. No parts
  // gives "".
  for (std::int32_t i = 1; i <= FBFLeng; ++i) {
    text += ChemElem(FAtNum[i], FAtWgt[i], FAtCnt[i], sel);
    // "12C 16O2" would read back as C16 O2: a mass number after a part
    // without a count is taken as that part's count.
    if (sel == kWithMassNumbers && FAtCnt[i] == 1 && ValidElement(FAtNum[i]) && i < FBFLeng)
      text += '1';
    text += ' ';
  }
  return text;
}

// --- Comparison --------------------------------------------------------------

std::int32_t TMolForm::CompareTo(const TMolForm& OtherFormula) const {
  // -2 means either side has no parts. Otherwise: 0 for the same composition, 1 when this formula
  // holds all of the other's atoms and more, 2 when the reverse holds, and -1 when each holds
  // atoms the other lacks. For example, CH4 against CH3 leaves H at +1 and returns 1.
  if (GetNumAtoms() == 0 || OtherFormula.GetNumAtoms() == 0) return -2;
  // One entry per distinct (atomic number, mass number) of both formulas.
  struct TBalance {
    std::int32_t AtNum, AtWgt, Balance;
  };
  // Forty entries hold the worst case, where every part of both formulas is a distinct element and
  // mass number pair.
  TFixedArray<TBalance, 1, 2 * MaxFormulaParts> entries{};
  std::int32_t used = 0;
  auto add = [&](std::int32_t AtNum, std::int32_t AtWgt, std::int32_t Count) {
    for (std::int32_t k = 1; k <= used; ++k) {
      // Parts are summed by element and mass number, so C1 C2 compares equal to C3, and 12C
      // differs from 13C.
      if (entries[k].AtNum == AtNum && entries[k].AtWgt == AtWgt) {
        entries[k].Balance += Count;
        return;
      }
    }
    entries[++used] = TBalance{AtNum, AtWgt, Count};
  };
  for (std::int32_t i = 1; i <= GetNumAtoms(); ++i) add(FAtNum[i], FAtWgt[i], FAtCnt[i]);
  for (std::int32_t i = 1; i <= OtherFormula.GetNumAtoms(); ++i)
    add(OtherFormula.GetAtNum(i), OtherFormula.GetAtWgt(i), -OtherFormula.GetAtCnt(i));
  bool anyNegative = false;
  bool anyPositive = false;
  for (std::int32_t k = 1; k <= used; ++k) {
    anyNegative = anyNegative || entries[k].Balance < 0;
    anyPositive = anyPositive || entries[k].Balance > 0;
  }
  if (!anyNegative && !anyPositive) return 0;
  if (!anyNegative) return 1;
  if (!anyPositive) return 2;
  return -1;
}

// --- Copying, clearing, repainting ------------------------------------------

void TMolForm::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TMolForm*>(Source);
  // A source that is not a formula control goes to the base class unchanged.
  if (src == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FAlignment = src->FAlignment;
  FColorBkg = src->FColorBkg;
  FColorTxt = src->FColorTxt;
  FBFLeng = src->FBFLeng;
  FPermutCnt = src->FPermutCnt;
  FSearchEnded = src->FSearchEnded;
  FMassBForm = src->FMassBForm;
  FTolBForm = src->FTolBForm;
  FUseDeuterium = src->FUseDeuterium;
  FShowAsText = src->FShowAsText;
  FTransparent = src->FTransparent;
  FFormulStr = src->FFormulStr;
  FAtNum = src->FAtNum;
  FAtWgt = src->FAtWgt;
  FAtCnt = src->FAtCnt;
  FIsotVis = src->FIsotVis;
  FLowBForm = src->FLowBForm;
  FHighBForm = src->FHighBForm;
  // The formula, its text, the display settings and the search state are all copied before one
  // repaint.
  ShowIt();
}

void TMolForm::AssignTo(TPersistent* Dest) {
  // Only another formula control can take a copy. Handing this object to a
  // plain base-class Dest would come straight back here through its Assign.
  if (auto* dst = dynamic_cast<TMolForm*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TGraphicControl::AssignTo(Dest);
}

void TMolForm::Clear() {
  // Zeroing every entry, not just the length, keeps old parts from reappearing when SetNumAtoms
  // later enlarges the formula.
  FFormulStr.clear();
  FBFLeng = 0;
  FAtNum.Fill(0);
  FAtWgt.Fill(0);
  FAtCnt.Fill(0);
  ShowIt();
}

void TMolForm::ShowIt() {
  if (FTransparent)
    Invalidate();  // the host paints what lies behind first
  else
    Paint();
}

// --- Masses ------------------------------------------------------------------

double TMolForm::ChemMolWgt() const {
  double sum = 0.0;
  // Average weights by atomic number only: stored mass numbers are ignored, so 13C and D weigh as
  // ordinary carbon and hydrogen.
  for (std::int32_t i = 1; i <= FBFLeng; ++i) sum += ChemAtWeight(FAtNum[i]) * FAtCnt[i];
  return sum;
}

double TMolForm::ExactMolWgt() const {
  double sum = 0.0;
  // This also goes by atomic number alone, so a part's mass number has no effect here.
  for (std::int32_t i = 1; i <= FBFLeng; ++i) sum += ExactAtWeight(FAtNum[i]) * FAtCnt[i];
  return sum;
}

std::int32_t TMolForm::NominalMolWgt() const {
  std::int32_t sum = 0;
  // This sum uses the stored mass numbers. For example, D2O gives 2*2 + 16*1 = 20.
  for (std::int32_t i = 1; i <= FBFLeng; ++i) sum += FAtWgt[i] * FAtCnt[i];
  return sum;
}

}  // namespace ixo
