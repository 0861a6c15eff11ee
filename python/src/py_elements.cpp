// Element data and CAS registry numbers.
#include <cstdint>

#include "Ixo_cdata.h"
#include "py_common.h"

namespace ixochem_py {

namespace {

// The atomic number of 1..103 or a symbol as the table spells it ("Fe");
// KeyError for anything else.
std::int32_t ElementNumber(const py::handle& Key) {
  if (PyLong_Check(Key.ptr())) {
    const long z = Key.cast<long>();
    // The range check makes unknown numbers raise KeyError, as a mapping lookup would, instead of
    // reaching the element tables.
    if (z < 1 || z > ixo::MaxAtomicNumber)
      throw py::key_error("no element with atomic number " + std::to_string(z));
    return static_cast<std::int32_t>(z);
  }
  // Only int and str are accepted here, so bytes are refused even though FromStr would take them.
  if (!PyUnicode_Check(Key.ptr())) throw py::type_error("element() takes a number or a symbol");
  const std::string symbol = FromStr(Key);
  const std::int32_t z = ixo::AtomicNumber(symbol);
  // AtomicNumber returns 0 for a symbol it does not know, which becomes KeyError.
  if (z == 0) throw py::key_error("no element with symbol '" + symbol + "'");
  return z;
}

// The number a CAS text stands for; ValueError when it is not a well-formed
// number with the right check digit.
std::int32_t ParseCAS(const py::handle& Text) {
  const std::string s = FromStr(Text);
  std::int32_t nr = -1;
  // nr starts at -1. If it is set to 0 or more on failure, the digits were read and only the check
  // digit failed. If it stays -1, the text was not a CAS number at all.
  if (!ixo::ConvertStrToCASNr(s, nr)) {
    if (nr >= 0) throw py::value_error("wrong check digit in CAS number '" + s + "'");
    throw py::value_error("not a CAS number: '" + s + "'");
  }
  return nr;
}

}  // namespace

void BindElements(py::module_& m) {
  // The Element namedtuple type is built once and captured by the element lambda, so every call
  // returns instances of the same class.
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  const py::object type =
      namedtuple("Element",
                 "number symbol name mass_number exact_mass average_weight vdw_radius column row "
                 "outer_electrons electron_config");
  // Setting __module__ makes repr and pickling name the type as ixochem.Element rather than
  // collections.
  type.attr("__module__") = "ixochem";
  m.attr("Element") = type;

  m.def(
      "element",
      [type](const py::handle& key) {
        const std::int32_t z = ElementNumber(key);
        std::int32_t col = 0, row = 0;
        // PerSysCoord fills the periodic-table column and row through its reference arguments.
        ixo::PerSysCoord(z, col, row);
        return type(z, ToStr(ixo::CElemSymb(z)), ToStr(ixo::CElemName(z)), ixo::IntAtWeight(z),
                    ixo::ExactAtWeight(z), ixo::ChemAtWeight(z), ixo::VDWRadius(z), col, row,
                    ixo::NumOuterElectrons(z), ToStr(ixo::ShortElectronConfig(z)));
      },
      py::arg("key"),
      "The element of an atomic number (1 to 103) or symbol (as written, \"Fe\"); KeyError for "
      "no element.");

  m.def("parse_cas", &ParseCAS, py::arg("text"),
        "The number of a CAS registry text (\"7732-18-5\" -> 7732185); ValueError when it is "
        "malformed or its check digit is wrong.");
  m.def(
      "format_cas",
      [](std::int64_t nr) {
        // The argument is taken as int64 so that negative numbers and numbers beyond int32 reach
        // this ValueError instead of being truncated by the cast.
        if (nr < 0 || nr > INT32_MAX) throw py::value_error("CAS number out of range");
        return ToStr(ixo::FormatCASNr(static_cast<std::int32_t>(nr)));
      },
      py::arg("number"), "The hyphenated text of a CAS number (7732185 -> \"7732-18-5\").");
  m.def(
      "valid_cas",
      [](const py::handle& v) {
        // Integers are range-checked before CheckCASNr, so an out-of-range number gives False
        // rather than an error. Anything else goes through FromStr, and a type it cannot take
        // raises TypeError.
        if (PyLong_Check(v.ptr())) {
          const std::int64_t nr = v.cast<std::int64_t>();
          return nr >= 0 && nr <= INT32_MAX && ixo::CheckCASNr(static_cast<std::int32_t>(nr));
        }
        std::int32_t nr = 0;
        // Malformed text and a wrong check digit both give False here; only parse_cas tells them
        // apart.
        return ixo::ConvertStrToCASNr(FromStr(v), nr);
      },
      py::arg("value"), "Whether a CAS number (text or number) has the right check digit.");
}

}  // namespace ixochem_py
