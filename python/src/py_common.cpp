/*
 * Implements the shared helpers declared in py_common.h. Library bytes and Python text convert
 * through Latin-1. ReadError is raised as the Python-side exception object. A hidden formula
 * control exists once per thread, with helpers to load a record into it and read one back. A
 * molecule's data items are turned into a dict lazily. GetProps uses up the molecule's Record: the
 * first call builds and caches the dict in Props and empties the record text, so later calls
 * return the cached dict.
 */
#include "py_common.h"

#include <vector>

namespace ixochem_py {

py::str ToStr(std::string_view s) {
  // Latin-1 maps every byte to a code point, so a null result means a Python error is already set,
  // which error_already_set carries on.
  PyObject* o = PyUnicode_DecodeLatin1(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr);
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

std::string FromStr(const py::handle& s) {
  // Bytes pass through unchanged; for str, code points above 255 make PyUnicode_AsLatin1String
  // return null with UnicodeEncodeError set.
  if (PyBytes_Check(s.ptr())) return std::string(py::reinterpret_borrow<py::bytes>(s));
  if (!PyUnicode_Check(s.ptr())) throw py::type_error("expected str or bytes");
  PyObject* b = PyUnicode_AsLatin1String(s.ptr());
  if (!b) throw py::error_already_set();
  return std::string(py::reinterpret_steal<py::bytes>(b));
}

void RaiseReadError(const std::string& Reason, py::object File, py::object Line, py::object Record,
                    py::object Name) {
  const py::object type = py::module_::import("ixochem._errors").attr("ReadError");
  const py::object error = type(ToStr(Reason), File, Line, Record, Name);
  // Setting the constructed instance as the current error makes error_already_set raise exactly
  // this object, with its file, line, record and name fields.
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

ixo::TMolForm& ScratchForm() {
  thread_local ixo::TMolForm form;
  // A thread_local initializer runs once per thread, so the comma expression hides each thread's
  // control exactly once, at its first use.
  thread_local const bool hidden = (form.SetVisible(false), true);
  (void)hidden;
  return form;
}

void LoadForm(ixo::TMolForm& Form, const ixo::TFormulaRec& Rec) {
  Form.Clear();
  // An empty record leaves the control just cleared, without calling SetNumAtoms with zero.
  if (Rec.FLeng < 1) return;
  Form.SetNumAtoms(Rec.FLeng);
  // Formula parts are 1-based: a record of FLeng 3 fills indices 1, 2 and 3.
  for (int i = 1; i <= Rec.FLeng; ++i) {
    Form.SetAtNum(i, Rec.AtNum[i]);
    Form.SetAtWgt(i, Rec.AtWgt[i]);
    Form.SetAtCnt(i, Rec.AtCnt[i]);
  }
}

ixo::TFormulaRec FormRecord(const ixo::TMolForm& Form) {
  ixo::TFormulaRec rec;
  rec.FLeng = Form.GetNumAtoms();
  for (int i = 1; i <= rec.FLeng; ++i) {
    // The record stores each field as one byte, so the control's values are narrowed to uint8.
    rec.AtNum[i] = static_cast<std::uint8_t>(Form.GetAtNum(i));
    rec.AtWgt[i] = static_cast<std::uint8_t>(Form.GetAtWgt(i));
    rec.AtCnt[i] = static_cast<std::uint8_t>(Form.GetAtCnt(i));
  }
  return rec;
}

py::dict Molecule::GetProps() {
  if (!Props) {
    // The data part starts where the SD reader left the molecule, so that a
    // record without "M  END" keeps its items too.
    std::vector<ixo::TSDDataItem> items;
    ixo::SDDataItems(Record, DataOffset, items);
    py::dict props;
    for (const auto& item : items) {
      const py::str tag = ToStr(item.Tag);
      // With two items tagged "MP", only the first one's value is kept.
      if (!props.contains(tag)) props[tag] = ToStr(item.Value);  // the first of a tag counts
    }
    Props = std::move(props);
    // Once Props is set, the record text is not needed again, so its memory is released.
    Record = std::string();
  }
  // Borrowing returns another reference to the cached dict, so changes a caller makes to it are
  // seen by later props reads.
  return py::reinterpret_borrow<py::dict>(Props);
}

Formula MoleculeFormula(const ixo::TCTab& Tab) {
  Formula f;
  // A false result means the molecule's parts or hydrogen count do not fit a formula record.
  if (!Tab.CalcMolecularFormula(f.Rec))
    throw py::value_error("the formula has more parts or hydrogen atoms than a formula holds");
  return f;
}

bool Contains(const ixo::TCTab& Target, const ixo::TCTab& Query, bool BondOrder) {
  // Only the yes/no answer is used; the matched atom flags are discarded.
  ixo::AtFlagType matched;
  return Target.SearchSubStruc(Query, matched, BondOrder);
}

}  // namespace ixochem_py
