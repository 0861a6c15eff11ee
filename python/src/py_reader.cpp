// Reading SD files.
#include "py_common.h"

namespace ixochem_py {

void BindReader(py::module_&) {}

}  // namespace ixochem_py
