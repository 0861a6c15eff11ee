// Formula texts as chemists write them, read into and printed from formula
// records: the one place where the command, the Python package and any host
// turn "C6H12O6", "Ca(OH)2", "[13C]H4" or bounds such as "C0-40H0-80" into
// records and back. TMolForm's own parsers (ScanMolFormula, ReadFromString)
// and AsString keep their spaced, case-free text; these are additions beside
// them.
//
// Rules the texts keep:
//  1. Element symbols are case-sensitive: a capital letter and the small
//     letters after it, so "CO2" is carbon and two oxygens and "Co2" is two
//     cobalts. "D" is hydrogen of mass number 2; "[13C]" is carbon of mass
//     number 13 (any symbol, mass numbers 0 to 255). A symbol without a mass
//     number gets the element's IntAtWeight, held in 8 bits as a part holds
//     it (rule 4 of Ixo_cform.h).
//  2. Counts, group factors and mass numbers are decimal, 0 to 255; a formula
//     part holds at most 255 atoms.
//  3. FormulaText prints what both parsers read back to the same atoms:
//     ParseFormula gives the same composition, ParseFormulaBounds the same
//     parts as exact bounds. It reads back whole as long as no kind of atom
//     (element and mass number) totals more than 255 over the parts.
//  4. Nothing throws and nothing is allocated per character; a text that does
//     not read leaves empty records, a fault and its position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Ixo_formularec.h"

namespace ixo {

class TMolForm;

// Deepest nesting of groups that ParseFormula follows.
constexpr int MaxFormulaGroupDepth = 16;

// Why a formula text did not read.
enum TFormulaFault : std::uint8_t {
  ffNone,
  ffSymbolExpected,   // an element symbol (or a group) belongs here
  ffUnknownElement,   // the symbol names no element
  ffMassExpected,     // a mass number belongs after "["
  ffBracketExpected,  // "]" belongs after the symbol of an isotope
  ffNumberTooLarge,   // counts, factors and mass numbers go up to 255
  ffCountZero,        // a count or group factor of 0 in a formula
  ffTooManyAtoms,     // more than 255 atoms of one kind
  ffTooManyParts,     // more than MaxFormulaParts parts
  ffGroupNotClosed,   // "(" or "[" without its closing bracket
  ffGroupNotOpened,   // a closing bracket that closes no group
  ffGroupsTooDeep,    // more than MaxFormulaGroupDepth nested groups
  ffCountExpected,    // a count belongs after "-" in a range
  ffRangeBackwards,   // a range LOW-HIGH whose LOW lies above HIGH
  ffNoElements,       // bounds without any element
};

// Where and why a text did not read: Pos is the 1-based position of the
// character where reading failed (the text length + 1 at its end), Len the
// number of characters of what was found there (a symbol, a number), 0 when
// nothing was.
struct TFormulaTextError {
  TFormulaFault Fault = ffNone;
  std::int32_t Pos = 0;
  std::int32_t Len = 0;
};

// A formula in standard notation: "CO2", "CH4", "C2H5OH", "Ca(OH)2",
// "[13C]H4", "D2O", "((CH3)3C)2O", "[Co(NH3)6]Cl3". A group in "( )" or
// "[ ]" (a "[" followed by a digit opens an isotope instead) may carry a
// factor; groups nest up to MaxFormulaGroupDepth. Atoms of the same element
// and mass number are summed into one part, in the order they first appear,
// so the record holds the composition: "C2H5OH" is C 2, H 6, O 1. Counts
// and factors are 1 to 255. Nothing else is read: no blanks, charges or dots.
// An empty text is the empty formula. True when the whole text was read;
// false with Error set otherwise.
bool ParseFormula(std::string_view Text, TFormulaRec& Rec, TFormulaTextError& Error);

// Bounds of a search by mass (InitFindFormula): per element, written as in
// ParseFormula (symbol, "D" or "[13C]"), a count range LOW-HIGH, one count N
// for exactly N, or nothing for exactly 1, so "C0-40H0-80N0-10O0-10S0-4",
// "[13C]1H4" and a printed formula such as "CH4" all read. Blanks may stand
// between elements and around the "-". Parts keep the order written and are
// not summed. Low receives the lower counts, High the upper ones, both with
// the elements and mass numbers. False with Error set when the text does not
// read, holds no element, a range runs backwards or more than
// MaxFormulaParts elements are given.
bool ParseFormulaBounds(std::string_view Text, TFormulaRec& Low, TFormulaRec& High,
                        TFormulaTextError& Error);

// A formula as one word in the order of its parts: "C6H12O6", "CH4",
// "[13C]H4", "D2O". A count of 1 is not written, a mass number only where
// it differs from the element's (in 8 bits), deuterium as "D"; parts with
// count 0 or without a valid element print nothing.
std::string FormulaText(const TFormulaRec& Rec);
std::string FormulaText(const TMolForm& Form);

// What went wrong, for a message: "unknown element \"Xx\" at character 5".
// Text is the text that was read, to quote what was found.
std::string FormulaErrorText(std::string_view Text, const TFormulaTextError& Error);

}  // namespace ixo
