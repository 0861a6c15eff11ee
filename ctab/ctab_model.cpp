// The connection table's data model: construction, clearing, notification,
// the per-atom accessors, coordinates present and the CAS registry number.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "Ixo_stringl.h"
#include "ctab_access.h"

namespace ixo {

namespace {

// Connection slots are numbered from 1, so slot 0 and anything past MaxConnPerAtom are rejected by
// the accessors below.
bool ValidConnIx(std::int32_t ConnIx) { return ConnIx >= 1 && ConnIx <= MaxConnPerAtom; }
// Coordinates are indexed 1 to 3, matching Coords[1..3] of an element.
bool ValidDimIx(std::int32_t DimIx) { return DimIx >= 1 && DimIx <= 3; }

}  // namespace

void ClearCTElem(CTElem& e) { e = CTElem{}; }

// Calls ResetContents rather than Clear, so construction fires no change notification.
TCTab::TCTab(TComponent* AOwner) : TComponent(AOwner) { ResetContents(); }

TCTab::~TCTab() = default;

// Puts the table back to empty without notifying; Clear adds the notification on top.
void TCTab::ResetContents() {
  FNumValidAtoms = 0;
  FStrucName.clear();
  FCoordUnit = cuUnknown;
  FCASNr = 0;
  // Every slot, in one pass the compiler turns into block stores.
  static const CTElem kCleared{};
  std::fill(FAtomEntries.begin(), FAtomEntries.end(), kCleared);
}

void TCTab::Clear() {
  ResetContents();
  Changed();
}

// Touches only atoms 1..FNumValidAtoms and fires no notification.
void TCTab::ClearAttributes() {
  for (int i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].Attrib = 0;
}

void TCTab::Changed() {
  if (FOnChange) FOnChange(this);
}

// A negative count or one past MaxAtomsInCTab is ignored, leaving the old count, and no
// notification is sent either way.
void TCTab::SetNAtoms(std::int32_t v) {
  // A count beyond the slots would let every later loop run past them.
  if (v >= 0 && v <= MaxAtomsInCTab) FNumValidAtoms = v;
}

std::uint8_t TCTab::GetAtNum(std::int32_t AtIx) const { return GetAtomField(AtIx, &CTElem::AtNum); }

void TCTab::SetAtNum(std::int32_t AtIx, std::int32_t AtNum) {
  // Only atomic numbers 1 to 103 are stored; 0 or 104, for example, leave the atom as it was.
  if (AtNum < 1 || AtNum > 103) return;
  SetAtomField(AtIx, &CTElem::AtNum, static_cast<std::uint8_t>(AtNum));
}

std::uint8_t TCTab::GetAtWeight(std::int32_t AtIx) const {
  return GetAtomField(AtIx, &CTElem::AtWeight);
}

void TCTab::SetAtWeight(std::int32_t AtIx, std::uint8_t AtWeight) {
  SetAtomField(AtIx, &CTElem::AtWeight, AtWeight);
}

std::uint8_t TCTab::GetAtFlag(std::int32_t AtIx) const {
  return GetAtomField(AtIx, &CTElem::AtFlag);
}

void TCTab::SetAtFlag(std::int32_t AtIx, std::uint8_t AtFlag) {
  SetAtomField(AtIx, &CTElem::AtFlag, AtFlag);
}

std::uint8_t TCTab::GetAttrib(std::int32_t AtIx) const {
  return GetAtomField(AtIx, &CTElem::Attrib);
}

void TCTab::SetAttrib(std::int32_t AtIx, std::uint8_t Attrib) {
  SetAtomField(AtIx, &CTElem::Attrib, Attrib);
}

std::int8_t TCTab::GetCharge(std::int32_t AtIx) const {
  return GetAtomField(AtIx, &CTElem::Charge);
}

void TCTab::SetCharge(std::int32_t AtIx, std::int8_t Charge) {
  SetAtomField(AtIx, &CTElem::Charge, Charge);
}

std::uint8_t TCTab::GetConnTo(std::int32_t AtIx, std::int32_t ConnIx) const {
  // An invalid atom or slot reads as 0, the same value an empty slot holds.
  return ValidAtom(AtIx) && ValidConnIx(ConnIx) ? FAtomEntries[AtIx].ConnTo[ConnIx] : 0;
}

void TCTab::SetConnTo(std::int32_t AtIx, std::int32_t ConnIx, std::uint8_t ConnTo) {
  // Each setter notifies after every single write; invalid indices return before writing or
  // notifying.
  if (!ValidAtom(AtIx) || !ValidConnIx(ConnIx)) return;
  FAtomEntries[AtIx].ConnTo[ConnIx] = ConnTo;
  Changed();
}

std::uint8_t TCTab::GetTypConn(std::int32_t AtIx, std::int32_t ConnIx) const {
  return ValidAtom(AtIx) && ValidConnIx(ConnIx) ? FAtomEntries[AtIx].TypConn[ConnIx] : 0;
}

void TCTab::SetTypConn(std::int32_t AtIx, std::int32_t ConnIx, std::uint8_t Typ) {
  if (!ValidAtom(AtIx) || !ValidConnIx(ConnIx)) return;
  FAtomEntries[AtIx].TypConn[ConnIx] = Typ;
  Changed();
}

float TCTab::GetCoords(std::int32_t AtIx, std::int32_t DimIx) const {
  return ValidAtom(AtIx) && ValidDimIx(DimIx) ? FAtomEntries[AtIx].Coords[DimIx] : 0.0f;
}

void TCTab::SetCoords(std::int32_t AtIx, std::int32_t DimIx, float Coord) {
  if (!ValidAtom(AtIx) || !ValidDimIx(DimIx)) return;
  FAtomEntries[AtIx].Coords[DimIx] = Coord;
  Changed();
}

CTElem TCTab::GetAtomEntries(std::int32_t AtIx) const {
  // Returns a copy, or a cleared element when the index is no valid atom.
  return ValidAtom(AtIx) ? FAtomEntries[AtIx] : CTElem{};
}

void TCTab::SetAtomEntries(std::int32_t AtIx, const CTElem& AE) {
  if (!ValidAtom(AtIx)) return;
  FAtomEntries[AtIx] = AE;
  Changed();
}

std::int32_t TCTab::GetNBonds(std::int32_t AtIx) const {
  return ValidAtom(AtIx) ? CountPartners(FAtomEntries[AtIx]) : 0;
}

// Counts only the valid atoms, so cleared slots beyond the count never match.
std::int32_t TCTab::AtomCount(std::uint8_t AtNum) const {
  std::int32_t n = 0;
  for (int i = 1; i <= FNumValidAtoms; ++i)
    if (FAtomEntries[i].AtNum == AtNum) ++n;
  return n;
}

// A table whose atoms all sit at exactly 0,0,0 reads as having no coordinates.
bool TCTab::GetCoordsPresent() const {
  for (int i = 1; i <= FNumValidAtoms; ++i)
    for (float c : FAtomEntries[i].Coords)
      if (c != 0.0f) return true;  // NaN compares unequal and counts as present
  return false;
}

// Passing true changes nothing; false zeroes the coordinates of the valid atoms and notifies, even
// when there are none.
void TCTab::SetCoordsPresent(bool Value) {
  if (Value) return;
  for (int i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].Coords.Fill(0.0f);
  Changed();
}

std::string TCTab::GetCASNr() const { return FormatCASNr(FCASNr); }

void TCTab::SetCASNr(const std::string& Value) {
  // Converted into a copy: a text with a wrong check digit must not reach
  // the stored number.
  std::int32_t n = FCASNr;
  if (ConvertStrToCASNr(StripLTBlanks(Value), n)) FCASNr = n;
  // Notifies whether or not the text was accepted.
  Changed();
}

// The qualified name reaches the free function in namespace ixo rather than this member, so the
// call does not recurse.
bool TCTab::CheckCASNr(std::int32_t CASNr) const { return ixo::CheckCASNr(CASNr); }

}  // namespace ixo
