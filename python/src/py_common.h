// What the parts of the extension module ixochem._core share: text
// conversion, the molecule and formula objects, and the errors it raises.
//
// Rules the module keeps:
//  1. The library's text is bytes, one byte a character. Python sees it as
//     Latin-1, which maps each byte to the code point of the same value and
//     back, so every name and data item survives unchanged.
//  2. Python indices are 0-based: atom i of a molecule is mol.atoms[i],
//     which is atom i + 1 of the table.
//  3. The GIL is released around reading, searching and drawing, and only
//     there: each of those works on objects no other thread can reach at
//     the time (a fresh table, a copy, or a const table).
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <string_view>

#include "Ixo_cform.h"
#include "Ixo_cstruct.h"
#include "Ixo_records.h"

namespace ixochem_py {

namespace py = pybind11;

// Library text to Python and back (rule 1). FromStr takes str (code points
// up to 255; others raise UnicodeEncodeError) or bytes.
py::str ToStr(std::string_view s);
std::string FromStr(const py::handle& s);

// Raises ixochem.ReadError; None stands for what is not known.
[[noreturn]] void RaiseReadError(const std::string& Reason, py::object File, py::object Line,
                                 py::object Record, py::object Name);

// A formula: the parts as the library's record holds them.
struct Formula {
  ixo::TFormulaRec Rec;
};

// A formula control of this thread for weighing, printing and parsing, kept
// invisible so that its operations paint nothing. The formula module's
// operations are fast, but each control owns a bitmap worth reusing.
ixo::TMolForm& ScratchForm();
// Loads a record into a control and reads it back.
void LoadForm(ixo::TMolForm& Form, const ixo::TFormulaRec& Rec);
ixo::TFormulaRec FormRecord(const ixo::TMolForm& Form);
// A mass of a formula as the formula control weighs it (ChemMolWgt,
// ExactMolWgt or NominalMolWgt).
template <typename T>
T Weigh(const ixo::TFormulaRec& Rec, T (ixo::TMolForm::*Mass)() const) {
  ixo::TMolForm& form = ScratchForm();
  LoadForm(form, Rec);
  return (form.*Mass)();
}

// A molecule: its table and its data items.
struct Molecule {
  Molecule() { Tab.SetTraceFileName(""); }  // a search writes no trace file
  ixo::TCTab Tab;
  // The SD record the molecule was read from, kept until its data items are
  // first asked for: most readers never look at them, and taking them apart
  // costs as much as a good part of reading the record.
  std::string Record;
  // Where the reader started the record's data part in Record
  // (TParseResult::DataOffset): the items are taken from there without
  // reading the molecule again.
  std::int64_t DataOffset = -1;
  py::object Props;  // tag -> text; null until built
  py::dict GetProps();
};
using MoleculePtr = std::unique_ptr<Molecule>;

// A ReadError: why, the file's name (or None), the line, the record's number
// and its name.
py::object MakeReadError(std::string_view Reason, const py::object& File, std::int64_t Line,
                         std::int64_t Number, std::string_view Name);
// Keeps a reader's ReadError in its skipped list; raises it when Raise.
void KeepSkipped(py::list& Skipped, const py::object& Error, bool Raise);
// The ReadError of a record that could not be read (File: its file's name,
// or None).
py::object ReadErrorOf(const ixo::records::TRecord& R, const ixo::records::TParseResult& Res,
                       const py::object& File);

// The formula of a table; ValueError when the formula record cannot hold it.
Formula MoleculeFormula(const ixo::TCTab& Tab);

// Whether a target table contains a query (the substructure search with the
// bond types compared or not). Reentrant: both tables are only read.
bool Contains(const ixo::TCTab& Target, const ixo::TCTab& Query, bool BondOrder);

void BindElements(py::module_& m);
void BindFormula(py::module_& m);
void BindMolecule(py::module_& m);
void BindReader(py::module_& m);
void BindPass(py::module_& m);

}  // namespace ixochem_py
