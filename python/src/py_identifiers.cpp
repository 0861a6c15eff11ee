// SMILES in, 2D coordinates and InChI identifiers: the parts of a molecule
// that go through the optional components (ixochem::layout, ixochem::inchi)
// where the module was built with them.
#include <mutex>

#ifdef IXOCHEM_PY_LAYOUT
#include "Ixo_layout.h"
#endif
#ifdef IXOCHEM_PY_INCHI
#include "Ixo_inchi.h"
#endif
#include "py_common.h"

namespace ixochem_py {

namespace {

[[noreturn, maybe_unused]] void NotBuilt(const char* What, const char* Component) {
  const std::string text =
      std::string("ixochem was built without ") + What + " (" + Component + ")";
  PyErr_SetString(PyExc_NotImplementedError, text.c_str());
  throw py::error_already_set();
}

}  // namespace

std::optional<ixo::records::TRecordFormat> RecordFormat(const std::string& Name) {
  if (Name == "auto") return std::nullopt;
  if (Name == "sdf") return ixo::records::rfSDF;
  if (Name == "smiles") return ixo::records::rfSMILES;
  throw py::value_error("format must be 'auto', 'sdf' or 'smiles'");
}

MoleculePtr FromSMILES(const py::handle& Text, bool Aromatic) {
  const std::string text = FromStr(Text);
  auto m = std::make_unique<Molecule>();
  ixo::TSMILESReport report;
  bool ok = false;
  {
    py::gil_scoped_release release;
    ixo::TSMILESOptions options;
    options.KeepAromatic = Aromatic;
    ok = m->Tab.ReadFromSMILES(text, report, options);
  }
  if (!ok) throw py::value_error(ixo::SMILESFailureText(report));
  m->CoordsPending = HasLayout;
  return m;
}

namespace {

// Lays M out (see GenerateCoords); with Pending, only while it waits for
// its coordinates (another thread may have laid it out meanwhile).
void LayOut([[maybe_unused]] Molecule& M, [[maybe_unused]] bool Pending) {
#ifdef IXOCHEM_PY_LAYOUT
  // The layout runs on a copy without the GIL; the coordinates go back under
  // the lock, onto the table they were made for (again if another thread
  // changed it meanwhile).
  for (;;) {
    const std::uint64_t edits = M.Edits;
    ixo::TCTab work;
    work.CopyFrom(M.Tab);
    bool laid = false;
    {
      py::gil_scoped_release release;
      laid = ixo::Generate2DCoords(work);
    }
    if (M.Edits != edits) {
      if (Pending && !M.CoordsPending) return;
      continue;
    }
    std::unique_lock<std::shared_mutex> lock(M.Lock);
    if (laid) {
      for (std::int32_t i = 1; i <= work.NAtoms(); ++i)
        for (std::int32_t d = 1; d <= 3; ++d) M.Tab.SetCoords(i, d, work.GetCoords(i, d));
      M.Tab.SetCoordUnits(work.CoordUnits());
      ++M.Edits;
    }
    M.CoordsPending = false;
    return;
  }
#else
  NotBuilt("the 2D layout", "ixochem::layout, CoordgenLibs");
#endif
}

}  // namespace

void GenerateCoords(Molecule& M) { LayOut(M, false); }

void SettleCoords(Molecule& M) {
  if (M.CoordsPending) LayOut(M, true);
}

bool TableInChIKey([[maybe_unused]] const ixo::TCTab& Tab, [[maybe_unused]] std::string& Key,
                   [[maybe_unused]] std::string& Message) {
#ifdef IXOCHEM_PY_INCHI
  ixo::TInChIReport report;
  Key = ixo::InChIKey(Tab, &report);
  Message = report.Message;
  return report.Ok() && !Key.empty();
#else
  Key.clear();
  Message = "ixochem was built without the InChI identifiers (ixochem::inchi)";
  return false;
#endif
}

py::str MoleculeInChI([[maybe_unused]] const Molecule& M, [[maybe_unused]] bool Key) {
#ifdef IXOCHEM_PY_INCHI
  std::string text;
  ixo::TInChIReport report;
  {
    py::gil_scoped_release release;
    std::shared_lock<std::shared_mutex> lock(M.Lock);
    text = Key ? ixo::InChIKey(M.Tab, &report) : ixo::InChI(M.Tab, &report);
  }
  if (!report.Ok() || text.empty())
    throw py::value_error(report.Message.empty() ? "the InChI library refused the molecule"
                                                 : report.Message);
  if (!report.Message.empty()) {
    const py::object category = py::module_::import("ixochem._errors").attr("InChIWarning");
    if (PyErr_WarnEx(category.ptr(), report.Message.c_str(), 1) != 0) throw py::error_already_set();
  }
  return ToStr(text);
#else
  NotBuilt("the InChI identifiers", "ixochem::inchi, the InChI library");
#endif
}

void BindIdentifiers(py::module_& m) {
  m.attr("has_layout") = HasLayout;
  m.attr("has_inchi") = HasInChI;
}

}  // namespace ixochem_py
