// The connection table: one molecule (or several unconnected fragments) of at
// most 63 atoms with at most ten bonds each, held in fixed records, and the
// operations that read, edit, analyse and compare it.
//
// Layout and invariants every operation keeps and relies on:
//  1. The atoms occupy slots 1 to NAtoms() without gaps.
//  2. Every slot above NAtoms() holds a cleared record (see ClearCTElem).
//  3. Bond lists are packed: the partners fill slots 1 to NBonds, zeros follow,
//     a partner occurs at most once, and TypConn is 0 wherever ConnTo is 0.
//     Bond types: 1 single, 2 double, 3 triple, 4 aromatic.
//  4. Once a table is complete its bonds are symmetric: b is listed by a with
//     type t exactly when a is listed by b with type t. AddAtom and EnterConn
//     write one side only; MakeSymmetricConnections completes the table.
//  5. No atom is bonded to itself.
//
// A partner number may be stored ahead of its atom (AddAtom may name an atom
// that is added later), but every operation that follows a bond treats a
// partner outside 1 to NAtoms() as no bond: nothing is read beyond slot 63 and
// nothing is written beyond NAtoms().
//
// Nothing here throws. Bad indices make a getter return 0 (or a cleared
// record) and a setter do nothing.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_classes.h"
#include "Ixo_formularec.h"
#include "Ixo_system.h"

namespace ixo {

// Capacities of the data model.
constexpr int MaxAtomsInCTab = 63;  // atom slots 1..63
constexpr int MaxConnPerAtom = 10;  // bond slots 1..10 of one atom
constexpr int MaxRingsInList = 100;
constexpr int MaxRingSize = 64;
constexpr int MaxSDProps = 20;  // numeric data items kept per SD record

// Bond types as the bond lists (TypConn) and the MDL bond lines hold them;
// btNone marks an empty slot.
enum TBondType : std::uint8_t { btNone, btSingle, btDouble, btTriple, btAromatic };
constexpr int MaxBondType = btAromatic;

// The charges an MDL "M  CHG" line holds.
constexpr int MDLChargeMin = -15;
constexpr int MDLChargeMax = 15;

// Partners or bond types of one atom, slots 1..10.
using BondListType = TFixedArray<std::uint8_t, 1, MaxConnPerAtom>;

// One byte per atom index (the matched-atoms vector of the substructure search).
using AtFlagType = TFixedArray<std::uint8_t, 1, MaxAtomsInCTab>;

// A list of atom indices; entries 1..NrAtoms are used.
struct AtListType {
  std::int32_t NrAtoms = 0;
  TFixedArray<std::int32_t, 1, MaxAtomsInCTab> AtList{};
};

// One ring: entries 1..RingSize of AtList, in ring order.
struct RingType {
  std::uint8_t RingSize = 0;
  TFixedArray<std::uint8_t, 1, MaxRingSize> AtList{};
};

// A ring set: rings 1..NrOfRings of RList.
struct RingListType {
  std::int32_t NrOfRings = 0;
  TFixedArray<RingType, 1, MaxRingsInList> RList{};
};

// Unit of the coordinates. It only labels them; nothing converts by it.
enum CoordUnitType : std::uint8_t { cuUnknown, cuPixel, cuNanoM, cuPicoM, cuAngstrom };

// The atom record. A value-initialised (or default-constructed) record is
// the cleared record: everything 0 and AtDispAtb 0x80000000.
struct CTElem {
  std::uint8_t AtNum = 0;     // atomic number, 0 only in a cleared record
  std::uint8_t AtWeight = 0;  // mass number
  std::uint8_t AtFlag = 0;    // free mark byte, 0 = unmarked
  std::uint8_t Attrib = 0;    // topology bits (see below), 0 until computed
  std::int8_t Charge = 0;     // formal charge
  BondListType ConnTo{};      // partner atoms, 0 = empty slot
  BondListType TypConn{};     // type of the bond to ConnTo[k]
  TFixedArray<float, 1, 3> Coords{};
  // Display word, owned by the display control: bits 0..25 colour, bits
  // 28..30 visibility attribute, bit 31 "no colour assigned". The table
  // stores it and never interprets it.
  std::int32_t AtDispAtb = INT32_MIN;
};

// Bits of CTElem::Attrib as the attribute calculation sets them. The
// substructure search requires every bit of a query atom on its match.
constexpr std::uint8_t AttribChain = 0x01;      // in no ring of the ring set
constexpr std::uint8_t AttribOtherRing = 0x02;  // in a ring of 3 or 4, or of 7 or more atoms
constexpr std::uint8_t AttribRing5 = 0x04;      // in a five-membered ring
constexpr std::uint8_t AttribRing6 = 0x08;      // in a six-membered ring
constexpr std::uint8_t AttribBranched = 0x10;   // more than two connections
constexpr std::uint8_t AttribRingAtom = 0x20;   // in some ring of the set
constexpr std::uint8_t AttribTerminal = 0x40;   // chain atom with one connection
constexpr std::uint8_t AttribMultiRing = 0x80;  // in more than one ring of the set

// Makes the cleared record.
void ClearCTElem(CTElem& e);

// ---------------------------------------------------------------------------
// Ring perception: the unit routine that tells rings apart
// ---------------------------------------------------------------------------

// True when every atom of Ring is an atom of at least one ring of RingList:
// the rings 1..NrOfRings are tried in order, and the first one that holds
// all of Ring's atoms answers. For two rings of one size this is set
// equality, so a ring read backwards or from another start atom is the same
// ring. False for an empty list. Counts filled in by a caller are cut to the
// records' capacity first: at most 64 atoms of a ring and 100 rings of a
// list are read, and a negative ring count reads as 0.
bool RingInRingList(const RingType& Ring, const RingListType& RingList);

// ---------------------------------------------------------------------------
// Structure file formats: SD data items
// ---------------------------------------------------------------------------

class TTextFile;
class TStream;

// One numeric data item of an SD record: its property tag (one of
// SDPropTags; empty marks an unused entry) and the value read for it.
struct TPropRec {
  std::string ID;  // at most 15 characters
  double Par = 0.0;
};
// The data items of one SD record, entries 1..20.
using TProps = TFixedArray<TPropRec, 1, MaxSDProps>;
// The property tags the SD reader collects, in the order a data header is
// compared with them.
extern const char* const SDPropTags[MaxSDProps];

// Why the SD reader refused a record (or threw). The table cannot hold a
// record of sfTooManyAtoms or sfTooManyBonds; every other kind is a fault
// of the record.
enum TSDFailure : std::uint8_t {
  sfNone,             // read; the result was true
  sfEmpty,            // nothing but blank lines up to the separator or the end
  sfTruncatedHeader,  // the record ends before its counts line
  sfNoAtoms,          // an atom count below 1
  sfTooManyAtoms,     // an atom count above 63
  sfTruncatedBlock,   // the record ends before its atom and bond lines
  sfNotANumber,       // a word where a number belongs: the reader threw
  sfBondType,         // a bond type outside 1 to 4 (stored as single)
  sfBondAtom,         // a bond naming an atom above the atom count (left out)
  sfTooManyBonds      // an atom with more than ten bonds (the bond is dropped)
};

// What one call of the SD reader found, beyond its result. Line numbers
// count as the text file counts them (TTextFile::LineNumber): a caller that
// opened one record on its own adds the line where that record starts, less
// one. The report is filled before the reader throws EInOutError, so a
// caller that catches it reads the reason here.
struct TSDReadReport {
  // The first thing that made the result false; for a record that threw,
  // sfNotANumber, whatever came before it.
  TSDFailure Failure = sfNone;
  std::int64_t Line = 0;  // the line the failure is in; 0 for sfNone
  // The offending text: the word that is no number, the bond line, the
  // counts line, the line where the record ended early.
  std::string Text;
  // The number it is about: the atom count (sfNoAtoms, sfTooManyAtoms),
  // the bond type (sfBondType), the atom (sfBondAtom, sfTooManyBonds).
  std::int64_t Value = 0;
  // sfTruncatedBlock: atom and bond lines read, and promised by the counts
  // line; sfBondAtom: Promised is the atom count.
  std::int64_t Read = 0, Promised = 0;
  // Where the data part starts: the first line after the molecule (after
  // its properties block, or after the counts line of a record whose atom
  // count was refused), by line number and by byte offset (TTextFile::
  // Position: the offset in an in-memory text). 0 and -1 when the record
  // ended before it.
  std::int64_t DataLine = 0;
  std::int64_t DataOffset = -1;
  // Bond lines whose stereo field (the fourth number) is not 0; the table
  // keeps no stereo flags.
  std::int32_t StereoBonds = 0;
  // True for the kinds the table cannot hold, which hosts skip rather than
  // report as broken.
  bool TableCannotHold() const { return Failure == sfTooManyAtoms || Failure == sfTooManyBonds; }
};

// The reason of a report as text: "more than 63 atoms (70)", "atom 3 has
// more than 10 bonds", "bond type 9 outside 1 to 4", "a number expected,
// found \"x\"", "empty record", ...; empty for sfNone.
std::string SDReadFailureText(const TSDReadReport& Report);

// Why a clear-text reader (CONTAB or CTABG) refused a table, or threw.
enum TClearTextFailure : std::uint8_t {
  ctNone,            // read; the result was true
  ctNoMarker,        // no "/CONTAB " (or "/CTABG ") before the end of the file
  ctNoCounts,        // the file ends before the counts line
  ctNoAtomCount,     // the counts line holds the line count only
  ctNoLines,         // a line count below 1: the table is left as it was
  ctCountsMismatch,  // more than 63 atoms, more than the line count can hold
  ctTooManyAtoms,    // an atom count above 63: the first 63 are kept
  ctTruncated,       // the file ends in the name lines or the atom records
  ctNotANumber,      // a word where a number belongs: the reader threw
  ctAtomicNumber,    // an atomic number outside 0..103 (stored as 0)
  ctBondCount,       // a bond count below 0 or above ten (the first ten are kept)
  ctPartner,         // a partner that is no other atom of the table (left out)
  ctBondType,        // a bond type outside 1 to 4 (stored as single)
  ctOneSided         // a bond listed at one of its atoms only (completed)
};

// What one call of a clear-text reader found, beyond its result. The report
// is filled before the reader throws EInOutError, so a caller that catches
// it reads the reason here.
struct TClearTextReport {
  // The first thing that made the result false, in the order the file is
  // read (the bond lists are judged once all atoms are read, a partner
  // beyond the atoms before a one-sided bond). A read that threw has a
  // failure too: ctNotANumber, unless a fault came before the word, which
  // is then the reason (a counts line of more atoms than its lines can
  // hold, say, makes the reader take a name for a number).
  TClearTextFailure Failure = ctNone;
  bool Threw = false;  // the reader threw EInOutError
  // The line the fault is in (TTextFile::LineNumber): the line of the word
  // at fault, the counts line, or where the file ended; 0 for ctNone.
  std::int64_t Line = 0;
  std::string Text;       // ctNotANumber: the word
  std::int64_t Atom = 0;  // the atom record the fault is in, 0 before the records
  // The number it is about: the line count (ctNoLines), the atom count
  // (ctCountsMismatch, ctTooManyAtoms), the atomic number, the bond count,
  // the partner (ctPartner, ctOneSided) or the bond type.
  std::int64_t Value = 0;
  // The counts line, once read: line count and atom count.
  std::int64_t Lines = 0, Count = 0;
  bool Compact = false;  // read as CTABG
};

// The reason of a report as text: "atom 1: a number expected, found \"9x4\"",
// "more than 63 atoms (70)", "atom 3: no element numbered 200", "the file
// ends before its atom lines (3 of 6)", ...; empty for ctNone.
std::string ClearTextFailureText(const TClearTextReport& Report);

// Why a SMILES text was refused (TSMILESReport::Failure).
enum TSMILESFailure : std::uint8_t {
  smNone,
  smEmpty,                 // no atom at all (blank text included)
  smSyntax,                // a character that cannot stand where it stands
  smUnknownElement,        // a symbol that names no element (or none allowed there)
  smUnclosedRing,          // a ring-closure digit never closed
  smUnmatchedParenthesis,  // ")" without "(" or "(" never closed
  smBondToNowhere,         // a bond symbol with no atom after it
  smTooManyAtoms,          // more than 63 atoms (explicit hydrogens included)
  smTooManyBonds,          // an atom with more than 10 bonds
  smNotKekulizable,        // aromatic atoms with no single/double assignment
  smBadRingBond,           // a ring closure with two different bond symbols, onto
                           // its own atom, or doubling a bond
  smOutOfRange,            // an isotope above 255, a charge beyond -15..+15
  smQuadrupleBond,         // "$": the table holds no quadruple bond
};

// What a SMILES read found: the failure and the 1-based character position
// it was found at (0 when it concerns the whole text), and the stereo marks
// ("@", "@@" and the other chirality classes each count once, and every "/"
// and "\") that were read and, the table holding no stereo, not kept.
struct TSMILESReport {
  TSMILESFailure Failure = smNone;
  std::int32_t Position = 0;
  // The offending text, where there is one: the character, the element
  // symbol, the ring number as written, the number out of range.
  std::string Text;
  std::int32_t StereoMarks = 0;
  // Atoms of an accepted text whose hydrogen count the table cannot express:
  // the table derives hydrogens from valences (NrHAtoms), which gives a
  // radical such as [CH3] or [CH2]C, or a carbocation such as [CH3+], the
  // hydrogens of the valence rule instead. The read still succeeds.
  std::int32_t HydrogensNotKept = 0;
};

// The reason of a refused SMILES as the front ends print it, with its
// position ("position 7: ring 1 is never closed"); empty for smNone.
std::string SMILESFailureText(const TSMILESReport& Report);

// How ReadFromSMILES builds the table.
struct TSMILESOptions {
  // Keep aromatic bonds (between two lower-case atoms, or written ":") as
  // bond type 4 instead of kekulizing them. The text must have a Kekule
  // structure either way: hydrogen counts are taken from it.
  bool KeepAromatic = false;
};

// One data item of an SD record: the tag of its header line (a line "> <TAG>",
// with any blanks between ">" and "<" and anything after the closing ">") and
// its value lines joined by "\n". The value ends at a blank line, the next
// header or "$$$$".
struct TSDDataItem {
  std::string Tag;
  std::string Value;
};

// Every data item of one SD record's text from byte DataStart on (the
// report's DataOffset for the record read from that text; a negative or
// too large start lists nothing). Lines before the first header are passed
// over. Line ends LF, CRLF and CR. Items replaces what Items held.
void SDDataItems(std::string_view Record, std::int64_t DataStart, std::vector<TSDDataItem>& Items);
// The same for a host that has only the text: the data part starts where the
// SD reader starts it, after the molecule's atom and bond lines and its
// properties block, also for a record the reader refuses or throws on.
void SDDataItems(std::string_view Record, std::vector<TSDDataItem>& Items);
// The name line of a record: its first line without the line end.
std::string_view SDRecordName(std::string_view Record);

// ---------------------------------------------------------------------------
// Structure search and classification: search modes and functional groups
// ---------------------------------------------------------------------------

// Search modes a host may keep with its queries. No operation of the table
// takes or returns one; SearchSubStruc has the single switch CompareBonds.
enum SSSMode : std::uint8_t { smSkeleton, smAtoms, smBonds, smAtomAndBonds };

// The bond classes and functional groups that TCTab::FragmentCount counts.
enum FrgType : std::uint8_t {
  NSglBnd,   // single bonds
  NCCSgl,    // carbon-carbon single bonds
  NDblBnd,   // double bonds
  NCCDbl,    // carbon-carbon double bonds
  NTrplBnd,  // triple bonds
  NCCTrpl,   // carbon-carbon triple bonds
  NAroBnd,   // aromatic bonds
  NBranch,   // atoms with more than two neighbours
  XCnt,      // chlorine and bromine atoms
  COOH,      // carboxylic acid carbons
  COO,       // ester carbons
  NO2,       // nitro nitrogens
  AnyCO,     // carbonyl carbons
  AroCl,     // chlorine on an atom with an aromatic bond
  AroBr,     // bromine on an atom with an aromatic bond
  AnyOH,     // hydroxy oxygens
  PhOH,      // phenolic oxygens
  NH2,       // primary amine nitrogens
  NHR,       // secondary amine nitrogens
  NR2,       // tertiary amine nitrogens
  NCON,      // urea carbons
  CN,        // nitrile carbons
  CONR2,     // amide carbons
  CHO,       // aldehyde carbons
  COX,       // acyl halide carbons
  AnySO,     // sulfur with a double-bonded oxygen
  OCH3,      // oxygens carrying a methyl group
  NO,        // nitroso nitrogens
  NNH2       // hydrazine ends
};
constexpr int FrgTypeCount = 29;

// Readable text of an atom-centred fragment code of TCTab::FragmentCode: the
// central element, then per neighbour its bond character ("1", "2", "3",
// "4" for aromatic) and its element; "ERROR" for a negative code.
std::string FragmentStr(std::int32_t Code);
// The enumerator's own name of a group ("NSglBnd", "COOH", "AroCl", ...);
// empty for a value outside the enumeration.
const char* FrgTypeName(FrgType Group);
// The functional groups are those from here on; the values before it count
// bond classes, branches and halogens.
constexpr FrgType FirstFunctionalGroup = COOH;

class TCTab : public TComponent {
 public:
  // ---------------------------------------------------------------------
  // Construction, clearing, notification
  // ---------------------------------------------------------------------

  // An empty table; fires no OnChange.
  explicit TCTab(TComponent* AOwner = nullptr);
  ~TCTab() override;
  std::string ClassName() const override { return "TCTab"; }

  // Empties the table (count, name, CAS number, coordinate unit, all slots
  // cleared) and then calls Changed.
  void Clear();
  // Attrib 0 on atoms 1..NAtoms; no notification.
  void ClearAttributes();
  // Calls OnChange with this table as sender, when one is set.
  void Changed();

  // ---------------------------------------------------------------------
  // Properties backed by fields: stored as given, no check, no notification
  // ---------------------------------------------------------------------

  const std::string& StrucName() const { return FStrucName; }
  void SetStrucName(const std::string& v) { FStrucName = v; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent v) { FOnChange = std::move(v); }
  std::int32_t BinCASNr() const { return FCASNr; }
  void SetBinCASNr(std::int32_t v) { FCASNr = v; }
  std::int32_t NAtoms() const { return FNumValidAtoms; }
  // Changes only the count: it neither clears nor fills slots, so the caller
  // answers for the layout. A count outside 0..63 is ignored.
  void SetNAtoms(std::int32_t v);
  CoordUnitType CoordUnits() const { return FCoordUnit; }
  void SetCoordUnits(CoordUnitType v) { FCoordUnit = v; }

  // ---------------------------------------------------------------------
  // Per-atom accessors. Getters give 0 (a cleared record) for an index
  // outside 1..NAtoms, a slot outside 1..10 or a dimension outside 1..3;
  // setters then do nothing. A setter that stores calls Changed.
  // ---------------------------------------------------------------------

  std::uint8_t GetAtNum(std::int32_t AtIx) const;
  // Also ignores an atomic number outside 1..103.
  void SetAtNum(std::int32_t AtIx, std::int32_t AtNum);
  std::uint8_t GetAtWeight(std::int32_t AtIx) const;
  void SetAtWeight(std::int32_t AtIx, std::uint8_t AtWeight);
  std::uint8_t GetAtFlag(std::int32_t AtIx) const;
  void SetAtFlag(std::int32_t AtIx, std::uint8_t AtFlag);
  std::uint8_t GetAttrib(std::int32_t AtIx) const;
  void SetAttrib(std::int32_t AtIx, std::uint8_t Attrib);
  std::int8_t GetCharge(std::int32_t AtIx) const;
  void SetCharge(std::int32_t AtIx, std::int8_t Charge);
  // Raw slot access: the setters write this side and this slot alone; they
  // neither touch the partner's list nor keep the list packed.
  std::uint8_t GetConnTo(std::int32_t AtIx, std::int32_t ConnIx) const;
  void SetConnTo(std::int32_t AtIx, std::int32_t ConnIx, std::uint8_t ConnTo);
  std::uint8_t GetTypConn(std::int32_t AtIx, std::int32_t ConnIx) const;
  void SetTypConn(std::int32_t AtIx, std::int32_t ConnIx, std::uint8_t Typ);
  // DimIx 1 = x, 2 = y, 3 = z.
  float GetCoords(std::int32_t AtIx, std::int32_t DimIx) const;
  void SetCoords(std::int32_t AtIx, std::int32_t DimIx, float Coord);
  // The whole record; the setter replaces every field of the slot (display
  // word and both bond lists included) and touches no other atom.
  CTElem GetAtomEntries(std::int32_t AtIx) const;
  void SetAtomEntries(std::int32_t AtIx, const CTElem& AE);
  // Number of non-zero partner entries over all ten slots.
  std::int32_t GetNBonds(std::int32_t AtIx) const;

  // ---------------------------------------------------------------------
  // Counting, coordinates, CAS registry number
  // ---------------------------------------------------------------------

  // Number of atoms 1..NAtoms with this atomic number.
  std::int32_t AtomCount(std::uint8_t AtNum) const;
  // True when any coordinate of any atom differs from 0.0 (NaN counts as
  // different). Writing false zeroes all coordinates and calls Changed;
  // writing true does nothing.
  bool GetCoordsPresent() const;
  void SetCoordsPresent(bool Value);
  // The CAS number in its hyphenated form ("7732-18-5"; 0 gives "0-00-0").
  std::string GetCASNr() const;
  // Accepts a well-formed text with a right check digit (blanks around it are
  // ignored); anything else leaves the number as it was. Always calls Changed.
  void SetCASNr(const std::string& Value);
  // The check-digit test of a CAS number held as an integer.
  bool CheckCASNr(std::int32_t CASNr) const;

  // ---------------------------------------------------------------------
  // Atom and bond editing. None of these calls Changed.
  // ---------------------------------------------------------------------

  // Appends an atom (false when the table is full). The new atom takes every
  // field but AtDispAtb from AtomRec; its partners are entered on its own
  // side only, in slot order, and are not checked against NAtoms.
  bool AddAtom(const CTElem& AtomRec);
  // Enters partner Connto with type TypConn into the list of atom AtIx on
  // this side only: an existing entry changes its type, otherwise the first
  // empty slot takes it, and a full list is left alone. Writes only into
  // atoms 1..NAtoms; a partner below 1 or above 63, or the atom itself, is
  // ignored.
  void EnterConn(std::int32_t AtIx, std::int32_t Connto, std::int32_t TypConn);
  // CType non-zero: makes the bond on both sides (or changes its type). A new
  // bond that does not fit into both lists is written into neither, and the
  // result is false. CType 0: breaks the bond; false when there was none.
  // False for indices outside 1..NAtoms and for At1 == At2.
  bool MakeConnection(std::int32_t At1, std::int32_t At2, std::uint8_t CType);
  // Type of the bond At1 -> At2 as the list of At1 gives it, 0 for none.
  std::uint8_t CheckConnect(std::int32_t At1, std::int32_t At2) const;
  // Completes one-sided entries so that every bond is listed on both sides;
  // where the two sides disagree on the type, the lower-numbered atom's type
  // wins. An entry that cannot be completed (the partner's list is full, the
  // partner lies outside 1..NAtoms, or it names the atom itself) is removed,
  // so the table always ends symmetric.
  void MakeSymmetricConnections();
  // Largest NBonds of any atom; AtIx receives the lowest atom that has it.
  // 0 (AtIx untouched) when no atom has a bond.
  std::int32_t MaxNBonds(std::int32_t& AtIx) const;
  // True when some atom has no bond.
  bool ContainsUnconnectedAtom() const;
  // Removes an atom: its neighbours become bonded to each other, the last
  // atom moves into its slot (keeping the slot's own display word) and the
  // lists are renumbered and tidied. On each side an inherited bond carries
  // the type of the deleted atom's bond to the other partner. Bonds that
  // existed stay as they were. Where the ten slots do not allow every
  // inherited bond, they are taken in the order of the neighbours' indices
  // and of the deleted atom's list, and a bond that does not fit into both
  // lists is made on neither side.
  void DeleteAtom(std::int32_t AtomNr);
  // Deletes every hydrogen atom (AtNum 1, any mass number).
  void RemoveHydrogen();

  // ---------------------------------------------------------------------
  // Combining tables. Only CopyFrom calls Changed.
  // ---------------------------------------------------------------------

  // Makes this table a copy of CTabSource: count, name, coordinate unit, CAS
  // number and every field of all 63 slots except the display word, which
  // each slot keeps (a display keeps its per-atom colours by index). The
  // OnChange handler is not copied. Then calls Changed.
  void CopyFrom(const TCTab& CTabSource);
  // Merges CTabSource into this table; CTabSource is not changed (it may be
  // this table). An unmarked source atom is appended (its element, mass
  // number, charge, mark, attributes and coordinates as they are); a marked
  // one becomes the highest-numbered atom of this table with the same mark,
  // which takes its element, mass number and charge and keeps its own
  // coordinates, mark, attributes and display word. Every source bond is
  // carried over between the atoms its ends became (an existing bond takes
  // the source's type). Dropped, with every bond to them: a marked atom
  // without a counterpart here, and the appended atoms that no longer fit
  // into 63 slots. A bond that does not fit into both lists is made on
  // neither side, and two source atoms that become one atom leave no bond
  // to itself, so a symmetric source gives a symmetric result.
  void JoinFragment(const TCTab& CTabSource);
  // Appends every atom of CtabSource whole (display word included), then
  // bonds each marked atom of this table to every appended atom with the
  // same mark by a single bond (made on both sides or, when a list is full,
  // on neither). A source partner outside the source's atoms is left out of
  // the copy. Does nothing when the two would hold more than 63 atoms.
  // CtabSource is not changed (it may be this table). Marks stay.
  void LinkFragment(const TCTab& CtabSource);
  // Lowest atom from AtIx on (AtIx included) with exactly one bond; 0 when
  // there is none, or AtIx lies outside 1..NAtoms.
  std::int32_t FindNextEndAtom(std::int32_t AtIx) const;
  // Removes chain ends again and again until only ring systems and the
  // chains between them remain; atoms without bonds stay, but a single
  // atom left alone is removed too. Returns the new NAtoms.
  std::int32_t StripfromChains();

  // ---------------------------------------------------------------------
  // Geometry. Coordinates are taken in whatever unit CoordUnits names.
  // ---------------------------------------------------------------------

  // Mean of the x, y and z coordinates; all 0 for an empty table.
  void CalcMolCenter(double& spx, double& spy, double& spz) const;
  // The drawing box, mean position and mean bond length in the xy plane,
  // as the structure display fits a molecule. Fewer than two atoms give
  // the fixed box 1..10000 by 1..7000, centre (5000, 3500) and result 0.
  // Otherwise the box starts from MinX 10000, MaxX 0, MinY 7000, MAxY 0
  // and widens to take in every atom, so it never lies wholly below 0 or
  // above 10000 by 7000; CentX and CentY are the mean position (summed in
  // single precision). The result is the mean xy length of the bonds, each
  // counted from both ends, 0 when there is none.
  double CalcMolExtents(double& MinX, double& MinY, double& MaxX, double& MAxY, double& CentX,
                        double& CentY) const;
  // Highest-numbered atom within the given ranges of (x, y, z) on every
  // axis (bounds included; a coordinate that is not a number never
  // qualifies), -1 when there is none.
  std::int32_t FindAtomInBox(double x, double y, double z, double XRange, double YRange,
                             double ZRange) const;
  // The atom nearest to (x, y, z) in three dimensions and its distance; ties
  // go to the lower index. An empty table gives atom 0 and uc_MaxDouble.
  void FindClosestAtom(double x, double y, double z, std::int32_t& ClosestAtom, double& Dist) const;
  // Turns the molecule, flattened onto the xy plane, onto the principal axes
  // of its atom positions about their mean: the new x runs along the main
  // axis, the new y along the second, z becomes 0, and every coordinate is
  // rounded to a whole number (halves to even). Left unchanged: fewer than
  // two atoms, a coordinate that is not a finite number, or a result beyond
  // the range of the coordinates. No notification.
  void RotateWithPCA();
  // Scales the drawing for export: the centre of the atoms (their mean x, y
  // and z) moves to the origin and every coordinate is multiplied by one
  // factor, so that the median length of the bonds (in x, y and z, each bond
  // counted once) becomes Length; 1.5 is the usual drawing scale of
  // molfiles. The readers fit coordinates into 0..32767, which other
  // programs would take for Angstroms; a host copies the table, scales the
  // copy and writes it. Axes keep their direction (y is not turned over).
  // Left unchanged, with false: a table without bonds between its atoms,
  // a median bond of length 0 (all atoms on one point), a Length that is not
  // a positive finite number, a coordinate that is not finite, or a result
  // beyond the range of the coordinates. No notification.
  bool ScaleToBondLength(double Length);

  // ---------------------------------------------------------------------
  // Ring perception. None of these calls Changed. The searches use AtFlag
  // as their visited mark: a search on a non-empty table (FindShortestRings
  // with a valid index, FindSSSR, CalcAttributes) clears AtFlag of atoms
  // 1..NAtoms and leaves every one of them 0, whatever marks were set
  // before. Bonds are followed from slot 1 up to the first empty slot; an
  // entry naming no atom of the table, or the atom itself, is passed over.
  // A ring list takes at most 100 rings; further rings are not stored.
  // ---------------------------------------------------------------------

  // All rings of the smallest size through atom AtomIx, each atom set once,
  // in the order found. Every ring starts with AtomIx (AtList[1]) and runs
  // in the direction that leaves AtomIx through its lower bond slot. The
  // result is RingList.NrOfRings: 0 when the atom lies in no ring or the
  // index is outside 1..NAtoms (then AtFlag is not touched). The search
  // walks paths, which in a table far more densely bonded than any molecule
  // could take astronomically long: a search stops taking new steps after
  // 100,000 and keeps the rings found by then.
  std::int32_t FindShortestRings(std::uint16_t AtomIx, RingListType& RingList);
  // The ring set of the table: for every atom in index order that no
  // earlier ring has covered, its smallest rings, each added unless
  // RingInRingList finds its atoms already in one listed ring. An added
  // ring covers its atoms of at most two bonds; atoms where rings meet are
  // always searched from. For isolated, fused and simply bridged rings this
  // is the smallest set of smallest rings; cages give every face (cubane 6,
  // adamantane 4). Returns the number of rings, 0 for an empty or acyclic
  // table.
  std::int32_t FindSSSR(RingListType& RingList);
  // Bonds minus atoms plus one, the bonds counted as half the sum of NBonds:
  // the independent rings of one connected structure. The table is taken
  // as one piece, so an empty table gives 1 and every further fragment one
  // less.
  std::int32_t RingsInMolecule() const;

  // ---------------------------------------------------------------------
  // Atom attributes, hydrogen count, formula and weight. None of these
  // calls Changed.
  // ---------------------------------------------------------------------

  // Recomputes Attrib of every atom from the ring set of FindSSSR (which
  // clears AtFlag, see above) and returns its ring count. A ring atom gets
  // AttribRingAtom with AttribRing5 or AttribRing6 for rings of five or six
  // atoms and AttribOtherRing for any other size, and AttribMultiRing when
  // it lies in more than one ring; an atom in no ring gets AttribChain, and
  // AttribTerminal too with exactly one bond. AttribBranched marks more
  // than two bonds.
  std::int32_t CalcAttributes();
  // Hydrogen atoms on atom AtIx: the explicit hydrogen partners plus the
  // implicit ones its valence leaves free. 0 for a hydrogen atom and for an
  // index outside 1..NAtoms. Over the atom's first NBonds slots, with e the
  // hydrogen partners, s the sum of the bond types (aromatic counted as 1)
  // and a = 1 when a bond is aromatic, and v the valence (H 1, B 3, C 4,
  // N 3, O 2, F 1, Si 4, P 3, S 2, Cl 1, Ge 4, Br 1, I 1, every other
  // element 0): when v > s + a the result is Charge + v - a - s + e; for
  // nitrogen, phosphorus, oxygen and sulfur with a positive charge the test
  // is v + Charge > s + a, so that R3NH+, R2OH+ and R2SH+ keep their
  // hydrogen. Otherwise the result is e, except that an isocyanide nitrogen
  // (triple bond to a carbon of one bond) gives -1, offsetting the hydrogen
  // its terminal carbon is given, and a phosphorus whose bond types sum to 4
  // gets one more. A negative charge may make the result negative; it is
  // returned as it is.
  std::int32_t NrHAtoms(std::int32_t AtIx) const;
  // Sum of NrHAtoms over all atoms: the hydrogen atoms bonded to other
  // atoms, explicit or implicit. Hydrogen atoms without a non-hydrogen
  // partner (H2) are not counted.
  std::int32_t CalcMissingH() const;
  // The molecular formula: one part per distinct (element, mass number) of
  // the non-hydrogen atoms, and one hydrogen part of mass number 1 holding
  // CalcMissingH when that is above 0 (deuterium atoms count as ordinary
  // hydrogen). Parts are ordered C, H, N, O, S, P, F, Cl, Br, I, then every
  // other element in the order of its first atom; parts of one element keep
  // the order of their first atoms. False, with BForm untouched, when more
  // than MaxFormulaParts parts would be needed or the hydrogen count is
  // above 255, which a part's count cannot hold. An empty table, or one of
  // hydrogen atoms only, gives no parts and true.
  bool CalcMolecularFormula(TFormulaRec& BForm) const;
  // Average molecular weight: CalcMissingH times the weight of hydrogen plus
  // the element weight of every non-hydrogen atom, summed in index order.
  // Mass numbers and charges do not enter.
  double CalcChemMolWeight() const;

  // ---------------------------------------------------------------------
  // Structure file formats (readers and writers)
  // ---------------------------------------------------------------------

  // Readers. The caller opens and closes the file or stream. A reader whose
  // counts are accepted (1 to 63 atoms) replaces the molecule: it clears the
  // table (firing OnChange), loads atoms and bonds, completes the bond lists
  // on both sides and fits the coordinates into whole numbers 0..32767 (the
  // drawing is translated to 0 and scaled to be 800 wide or 600 high, by the
  // larger of the two factors, and lowered where a coordinate would pass
  // 32767). Charges and isotopes of "M  CHG" and "M  ISO" lines are applied;
  // a record's charge lines supersede the charge codes of its atom block.
  // Every MDL reader walks the properties block alike: the line after an
  // alias ("A  ") or group ("G  ") line is that property's text and is
  // stepped over, and the block ends at "M  END" or at the first line that
  // is no property line.
  // The result is false for a rejected atom count (the table is left as it
  // was), a record that ends before its promised atom and bond lines (the
  // lines read are kept), a bond type outside 1..4 (stored as single), a bond
  // naming an atom above the count (ignored), and a bond that does not fit
  // into both lists (dropped). Errors of the file or stream layer propagate.

  // MDL connection table block (counts line, atom and bond lines), from the
  // counts line on. The properties block is looked at but left unconsumed:
  // the source ends up after the last bond line. StrucName becomes empty.
  bool ReadFromMDLCTabFile(TTextFile& F);
  bool ReadFromMDLCTabStream(TStream& InStream);
  // MDL molfile: three header lines, then the block. The first header line
  // becomes StrucName unless the atom count is rejected.
  bool ReadFromMDLMolFile(TTextFile& F);
  bool ReadFromMDLMolStream(TStream& InStream);
  // One record of an SD file, consumed up to and including its "$$$$" line
  // (or the end of the file). Atom and bond lines are read word by word
  // (blank lines among them are passed over); a word where a number belongs
  // throws EInOutError naming the line, after the rest of the record has
  // been consumed and the table cleared. Props receives the numeric items of
  // the tags in SDPropTags (at most 20, in file order; a value that is no
  // number drops its item), and a "CAS_RN" or "CASREGNR" item goes through
  // SetCASNr when the molecule was accepted. A "$$$$" among the first four
  // lines ends an empty record: false, table unchanged. Fires OnChange at
  // the end.
  bool ReadFromMDLSDFile(TTextFile& F, TProps& Props);
  // The same read, telling in Report why a record was refused, where its
  // data part starts and how many bond lines carry a stereo flag (see
  // TSDReadReport). Report is filled before an EInOutError is thrown.
  bool ReadFromMDLSDFile(TTextFile& F, TProps& Props, TSDReadReport& Report);
  // Clear-text tables. The section starts after "/CONTAB " or "/CTABG " (a
  // slash, the word and one blank); text before it is skipped. CONTAB body:
  //   L N                     line count of the body and atom count
  //   L - 2N name lines       first character dropped, the rest appended
  //   per atom: number (ignored) AtNum AtWeight Attrib Charge x y z
  //             k, k partners, k bond types
  // CTABG body: L N, L - N name lines, per atom AtNum AtWeight Attrib Charge
  // x y, eight partners and eight types (0 for an empty slot). Every atom
  // lists all its partners. False when the section is missing or ends early,
  // an atomic number lies outside 0..103 (stored as 0), a partner is outside
  // the table, a bond is listed on one side only (it is completed), an atom
  // has more than ten partners (the first ten are kept) or more than 63 atoms
  // are given (the first 63 are kept). Coordinates are taken as they are. A
  // word where a number belongs throws EInOutError; the atoms read up to it
  // stay, with their bonds completed.
  bool ReadFromClearTextFile(TTextFile& F);
  bool ReadFromClearTextFileCTABG(TTextFile& F);
  // The CONTAB body alone, the file positioned right after the marker.
  bool ReadConnTabBody(TTextFile& F);
  // The same reads, telling in Report why the table was refused and where
  // (see TClearTextReport). Report is filled before an EInOutError is thrown.
  bool ReadFromClearTextFile(TTextFile& F, TClearTextReport& Report);
  bool ReadFromClearTextFileCTABG(TTextFile& F, TClearTextReport& Report);
  bool ReadConnTabBody(TTextFile& F, TClearTextReport& Report);

  // Writers; the table is not changed. The MDL writers produce the V2000
  // layout: counts line, atom block (charges -3..+3 also as charge codes),
  // bond block (each bond once, in an order from which the readers rebuild
  // every bond list in its present slot order), "M  CHG" and "M  ISO" lines
  // for every charge (those of -15..+15, the range the format holds) and
  // every mass number other than the element's nominal one, and "M  END".
  // Coordinates are written with four decimals, so a table read by the MDL
  // readers reads back unchanged.
  void WriteToMDLCTabFile(TTextFile& F) const;
  void WriteToMDLCTabStream(TStream& OutStream) const;
  // Molfile: name line, header line (the first two characters of User, the
  // first eight of ProgName, date and time, "2D", and Regnum in the last six
  // columns when it fits), comment line, then the block.
  void WriteToMDLMolFile(TTextFile& F, const std::string& User, const std::string& ProgName,
                         std::int32_t Regnum, const std::string& comment) const;
  void WriteToMDLMolStream(TStream& OutStream, const std::string& User, const std::string& ProgName,
                           std::int32_t Regnum, const std::string& comment) const;
  // The CONTAB section that ReadFromClearTextFile reads back; reals with nine
  // significant digits, so coordinates come back bit for bit.
  void WriteToClearTextFile(TTextFile& F) const;
  // Input for the MolConnX descriptor program. CompoundNr identifies the
  // compound within a run of many (it opens the record; 0 is allowed).
  // Layout, fields separated by blanks, one record per call:
  //   CompoundNr NAtoms NBondsTotal StrucName     header line
  //   i Symbol NBonds p1 t1 p2 t2 ...             one line per atom i
  // where Symbol is the element symbol ("*" for no element), p are the
  // partner atoms and t the bond types (1 single, 2 double, 3 triple,
  // 4 aromatic); NBondsTotal counts every bond once. Records of several
  // compounds follow each other in one file.
  void WriteToMolConnXFile(std::int32_t CompoundNr, TTextFile& F) const;

  // ---------------------------------------------------------------------
  // SMILES and aromaticity
  // ---------------------------------------------------------------------

  // Reads one SMILES (OpenSMILES; the text is the SMILES alone, without a
  // name; blanks and line ends around it are ignored). Accepted: the organic
  // subset with its implicit hydrogens (B C N O P S F Cl Br I, aromatic b c n
  // o p s, "*" as atomic number 0); bracket atoms with mass number (into
  // AtWeight, as "M  ISO" stores it; without one the element's nominal mass,
  // as the MDL readers store it), element (also aromatic se, as, te),
  // chirality (counted, not kept), hydrogen count (one digit, or two beyond
  // the standard for the highly charged atoms the writer may have to say),
  // charge (+, ++, +2, -3 ...) and atom class (read, not kept); bonds - = # : / \ ; branches; ring
  // closures 1..9, %nn and %(nnn), with a bond symbol on either end (two
  // different ones refuse the text); "." between fragments.
  //
  // True replaces the molecule: the atoms in the order of the text, then
  // the hydrogen atoms the table needs to mean what the text says (below);
  // StrucName empty, coordinate unit unknown, CAS number 0; OnChange fires
  // once, with the new molecule in place. Aromatic bonds become single and
  // double (a Kekule structure found by matching, see Kekulize) unless
  // Options.KeepAromatic.
  //
  // Hydrogens: the table derives them from valences (NrHAtoms). Where the
  // hydrogens written or implied differ from what that rule gives ([nH]
  // kept aromatic, [BH4-], [CuH2], [SH]... beyond the rule's valence), the
  // hydrogens are added as hydrogen atoms bonded to their atom, appended
  // after the atoms of the text. A bracket [H] or [2H] is an atom of its
  // own. Counts the rule can never give (radicals, carbocations) are left to
  // the rule and counted in Report.HydrogensNotKept. Hydrogen atoms bonded
  // to no heavy atom ([H][H], [H+]) are atoms of the table, but the formula
  // does not count them (see CalcMissingH).
  //
  // Coordinates: a SMILES has none; until a 2D layout is computed, each
  // fragment's atoms lie in index order on a regular polygon of side 1, the
  // fragments side by side along x, fitted into 0..32767 like the MDL
  // readers' coordinates.
  //
  // False, with the table and its notification left alone (a failed read
  // never leaves a half-built table), and Report says why and where. Any
  // bytes are safe to pass.
  bool ReadFromSMILES(std::string_view Text);
  bool ReadFromSMILES(std::string_view Text, TSMILESReport& Report,
                      const TSMILESOptions& Options = TSMILESOptions());
  // Marks the bonds of aromatic rings as type 4 (both sides); returns how
  // many bonds it set. Rings are judged by Hueckel's 4n + 2 rule, alone and
  // as fused systems of up to six rings (azulene), with the electrons each
  // atom gives as RDKit's default model counts them: pyrrole-type NH, furan
  // O and thiophene S give two, an exocyclic C=O none (2-pyridone is
  // aromatic, quinones are not), a sulfoxide S or an sp3 atom rules its
  // ring out (ctab_aromatic.cpp lists every case). The hydrogen counts, the
  // formula and the weight stay as they were: an atom that would read
  // differently with aromatic bonds (the NH of pyrrole, indole, imidazole,
  // 2-pyridone, the CH of cyclopentadienide) gets its hydrogen as an
  // explicit hydrogen atom, appended. A ring system for which that does not
  // work (no room for the atom: 63 atoms, ten bonds; or a count no single
  // hydrogen restores) stays in its Kekule form. Bonds already of type 4
  // stay. Coordinates of the atoms there, names, marks (AtFlag) and Attrib
  // stay; an added hydrogen has Attrib 0 (CalcAttributes again for the
  // topology bits). Fires OnChange once when it set a bond.
  std::int32_t Aromatize();
  // Turns type 4 bonds into single and double bonds: every aromatic atom
  // that needs a double bond gets exactly one, found by a maximum matching
  // over the aromatic bonds, so fused and heteroaromatic systems of any size
  // the table holds come out right. Which atoms need one is read from the
  // element, the charge and the bonds drawn (hydrogen atoms included): a
  // carbon of two or three bonds does, an oxygen or sulfur of two, a
  // nitrogen of three, an atom with a double bond of its own do not; a
  // neutral nitrogen of two bonds may go either way (pyridine-like with a
  // double bond, pyrrole-like with the hydrogen NrHAtoms then gives it), and
  // takes one wherever the rest allows. Coordinates, names and the
  // other bonds stay. True and OnChange fired once when bonds were changed
  // (true without notification when there were no aromatic bonds); false,
  // with the table unchanged, when no such assignment exists.
  bool Kekulize();
  // The canonical SMILES: the same text for the same molecule whatever the
  // order of its atoms; aromatic (lower-case) unless Kekule.
  std::string CanonicalSMILES(bool Kekule = false) const;
  // A canonical numbering of the table as it stands, every atom (hydrogen
  // atoms too) and every bond type counted: Order.AtList[k] is the atom that
  // comes k-th. Two tables that differ only in the order of their atoms (and
  // of their bond lists) give orders under which they are equal atom for
  // atom, so renumbering both by their orders compares them up to
  // numbering. Elements, mass numbers, charges and bond types enter; flags,
  // attributes and coordinates do not.
  void CanonicalOrder(AtListType& Order) const;

  // ---------------------------------------------------------------------
  // Comparison
  // ---------------------------------------------------------------------

  // Difference flags against another table, 0 when equal slot by slot:
  //   0x0001 NAtoms, 0x0002 StrucName (ignoring letter case), 0x0004
  //   CoordUnits, 0x0008 BinCASNr, and for any of the 63 slots 0x0010 AtNum,
  //   0x0020 AtWeight, 0x0040 AtFlag, 0x0080 Attrib, 0x0100 Charge, 0x0200 x,
  //   0x0400 y, 0x0800 z (compared exactly; NaN always differs), 0x1000 a
  //   ConnTo entry, 0x2000 a TypConn entry. AtDispAtb is not compared; bond
  //   lists are compared slot by slot, atoms by index.
  std::uint16_t CompareWith(const TCTab& CTabSource) const;
  // True when CTabSmall has, for every element, at most as many atoms as this
  // table (and no more atoms in all). Counts up to 30 elements.
  bool SumForContained(const TCTab& CTabSmall) const;

  // ---------------------------------------------------------------------
  // Substructure search, atom templates, functional groups. None of these
  // changes the table.
  // ---------------------------------------------------------------------

  // True when the query CTabSmall occurs in this table. Atoms match on their
  // element, on the topology bits (every Attrib bit of the query atom set on
  // the target atom; a query atom with Attrib 0 carries no condition; the
  // search reads Attrib as the caller left it) and on the bond count (the
  // target atom has at least as many); with CompareBonds the bond walked into
  // a query atom must have the type of the bond walked into its target atom.
  // Charges, mass numbers and coordinates play no part.
  //
  // After a true result MatchedAtoms holds 1 for the target atoms of the
  // match found (possibly with atoms of arrangements abandoned on the way);
  // after false it holds what the last start atom left and is untouched
  // when the element counts or the ring counts already rule the query out, or
  // when the query has no atoms. Ring counts are taken fragment by fragment,
  // so a salt drawn as separate ions keeps its rings.
  //
  // Every step of the walk appends four lines to the trace file named by
  // TraceFileName (see there). An error opening or writing it propagates as
  // EInOutError.
  bool SearchSubStruc(const TCTab& CTabSmall, AtFlagType& MatchedAtoms, bool CompareBonds) const;
  // The search with bond types on aromatized copies of both tables, so that
  // an aromatic ring matches whichever Kekule form either table draws. The
  // hydrogen atoms Aromatize gives the query are taken out again: a
  // pyrrole-type query nitrogen stays open to substitution, as in the plain
  // search. Neither table changes; MatchedAtoms as SearchSubStruc leaves it,
  // for this table's atoms. The copy writes the trace this table names.
  bool SearchSubStrucAromatic(const TCTab& CTabSmall, AtFlagType& MatchedAtoms) const;
  // The search trace: "substrct.txt" in the current directory by default,
  // opened once per search and appended to, never emptied. An empty name
  // writes no trace at all.
  const std::string& TraceFileName() const { return FTraceFileName; }
  void SetTraceFileName(const std::string& v) { FTraceFileName = v; }

  // Lists the atoms that fit a template, in ascending order (the other
  // entries of AtList 0). An > 0: the element must be An; An < 0: any element
  // but -An; 0: any. Nb the same for the bond count. Every non-zero entry of
  // TypB names a bond type the atom must have at least once.
  void MatchAtomTemplate(std::int8_t An, std::int8_t Nb, const BondListType& TypB,
                         AtListType& AtomsMatched) const;

  // Occurrences of a bond class or functional group; 0 for a value outside
  // the enumeration. The rules look only at elements, neighbour counts, bond
  // types and (for nitro) the charge of the atoms drawn; implicit hydrogens
  // are not neighbours.
  std::int32_t FragmentCount(FrgType FrgCode) const;
  // Canonical code of the atom-centred fragment of atom AtIx: bits 0..3 the
  // fragment element index of the atom, then one six-bit field per
  // neighbour, largest first (bond type mod 4 plus four times the
  // neighbour's element index). -1 when the atom or a neighbour is of an
  // element outside the fragment table (H B C N O F Si P S Cl As Br Sn I and
  // 0), or when AtIx names no atom; -2 for more than four neighbours.
  // NOuterBonds receives the bonds that leave the fragment (0 for -1 at the
  // atom itself).
  std::int32_t FragmentCode(std::int32_t AtIx, std::int32_t& NOuterBonds) const;

 private:
  // The library's own units reach the fields through this one accessor
  // (ctab_access.h, not installed).
  friend struct TCTabAccess;

  bool ValidAtom(std::int32_t AtIx) const { return AtIx >= 1 && AtIx <= FNumValidAtoms; }
  // One field of an atom record, read as 0 and left alone (no notification)
  // outside atoms 1..NAtoms.
  template <typename T>
  T GetAtomField(std::int32_t AtIx, T CTElem::*Field) const {
    return ValidAtom(AtIx) ? FAtomEntries[AtIx].*Field : T{};
  }
  template <typename T>
  void SetAtomField(std::int32_t AtIx, T CTElem::*Field, T Value) {
    if (!ValidAtom(AtIx)) return;
    FAtomEntries[AtIx].*Field = Value;
    Changed();
  }
  void ResetContents();
  // Slot of atom AtIx where EnterConn would put partner Connto (the slot
  // holding it, or the first empty one); 0 when the list is full.
  int EntrySlot(std::int32_t AtIx, std::int32_t Connto) const;
  // Removes slot k of atom AtIx; the later slots move up one place.
  void RemoveSlot(std::int32_t AtIx, int k);

  TNotifyEvent FOnChange;
  std::int32_t FNumValidAtoms = 0;
  std::string FStrucName;
  std::int32_t FCASNr = 0;
  CoordUnitType FCoordUnit = cuUnknown;
  TFixedArray<CTElem, 1, MaxAtomsInCTab> FAtomEntries{};
  // Where SearchSubStruc writes its trace; empty for none.
  std::string FTraceFileName = "substrct.txt";
};

}  // namespace ixo
