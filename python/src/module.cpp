// The extension module ixochem._core. The package ixochem (python/ixochem)
// re-exports what users call and adds the pure-Python parts.
#include "py_common.h"

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled part of the ixochem package.";
  ixochem_py::BindElements(m);
  ixochem_py::BindFormula(m);
  ixochem_py::BindMolecule(m);
  ixochem_py::BindReader(m);
  ixochem_py::BindPass(m);
  ixochem_py::BindIdentifiers(m);
}
