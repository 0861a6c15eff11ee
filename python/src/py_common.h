// What the parts of the extension module ixochem._core share: text
// conversion, the molecule and formula objects, and the errors it raises.
//
// Rules the module keeps:
//  1. The library's text is bytes, one byte a character. Python sees it as
//     Latin-1, which maps each byte to the code point of the same value and
//     back, so every name and data item survives unchanged.
//  2. Python indices are 0-based: atom i of a molecule is mol.atoms[i],
//     which is atom i + 1 of the table.
//  3. The GIL is released around reading, searching, drawing, laying out
//     and identifying, and only there: each of those works on objects no
//     other thread can reach at the time (a fresh table, a copy), or reads
//     a molecule's table holding the molecule's lock shared. A molecule's
//     table changes (aromatize, kekulize, new coordinates) only with the
//     GIL held and its lock held exclusively; code holding a molecule's
//     lock never waits for the GIL, so that a change waiting for the lock
//     with the GIL held always gets it.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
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
  // The drawing is the SMILES reader's placeholder (each fragment a polygon)
  // and 2D coordinates are to be generated before anything shows them
  // (SettleCoords). Only ever set where the layout component is built.
  bool CoordsPending = false;
  // Changes of Tab so far: a layout made on a copy without the GIL is
  // stored only if the table has not changed in the meantime.
  std::uint64_t Edits = 0;
  // Held shared by code that reads Tab without the GIL, exclusively by
  // code that changes it (rule 3).
  mutable std::shared_mutex Lock;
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

// Whether the optional components were built into the module.
#ifdef IXOCHEM_PY_LAYOUT
constexpr bool HasLayout = true;
#else
constexpr bool HasLayout = false;
#endif
#ifdef IXOCHEM_PY_INCHI
constexpr bool HasInChI = true;
#else
constexpr bool HasInChI = false;
#endif

// The format of a reader's records by name: "auto" (by the file name, SD
// for standard input and streams), "sdf" or "smiles"; ValueError otherwise.
// Auto is returned as std::nullopt.
std::optional<ixo::records::TRecordFormat> RecordFormat(const std::string& Name);

// A molecule from one SMILES (the SMILES alone); ValueError naming the
// reason and the position when it cannot be read.
MoleculePtr FromSMILES(const py::handle& Text, bool Aromatic);
// Lays the molecule out in 2D (GIL held; the layout itself runs without
// it); NotImplementedError without the layout component.
void GenerateCoords(Molecule& M);
// Generates the coordinates a molecule read from SMILES is waiting for
// (CoordsPending); nothing otherwise. GIL held.
void SettleCoords(Molecule& M);
// The standard InChI or InChIKey of a molecule; ValueError with the InChI
// library's message when it refuses the molecule, an InChIWarning issued
// for its warnings; NotImplementedError without the InChI component.
py::str MoleculeInChI(const Molecule& M, bool Key);
// The InChIKey of a table, without Python (callable without the GIL): true
// with Key set, or false with the reason in Message (the InChI library's, or
// that the component was not built).
bool TableInChIKey(const ixo::TCTab& Tab, std::string& Key, std::string& Message);

void BindElements(py::module_& m);
void BindFormula(py::module_& m);
void BindMolecule(py::module_& m);
void BindReader(py::module_& m);
void BindPass(py::module_& m);
void BindIdentifiers(py::module_& m);

}  // namespace ixochem_py
