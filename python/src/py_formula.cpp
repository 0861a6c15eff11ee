// Formulas: parsing, printing, masses, and the search by mass.
#include <map>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

#include <pybind11/stl.h>

#include "Ixo_formulatext.h"
#include "py_common.h"

namespace ixochem_py {

namespace {

// A text argument: str or bytes, so that signatures and stubs say so.
using TText = std::variant<py::str, py::bytes>;
// Either alternative of the variant goes through FromStr, so str and bytes are both read as
// Latin-1.
std::string TextOf(const TText& Text) {
  return std::visit([](const auto& t) { return FromStr(t); }, Text);
}

// Raises ValueError with a message that quotes the caller's text, which is
// Latin-1 like all library text (rule 1 of py_common.h), not UTF-8.
[[noreturn]] void RaiseValueError(const std::string& Message) {
  // py::value_error would decode the message as UTF-8. Setting a Latin-1 str instead shows a
  // caller's byte 0xE9 as é, not as a decoding failure.
  PyErr_SetObject(PyExc_ValueError, ToStr(Message).ptr());
  throw py::error_already_set();
}

// Atoms per (atomic number, mass number), the composition two formulas are
// compared by.
std::map<std::pair<int, int>, int> Composition(const ixo::TFormulaRec& Rec) {
  // Zero-count parts are dropped and parts of the same element and mass number are summed. For
  // example, parts (6,12,1), (1,1,2), (1,1,2), (8,16,0) give {(6,12):1, (1,1):4}.
  std::map<std::pair<int, int>, int> atoms;
  for (int i = 1; i <= Rec.FLeng; ++i)
    if (Rec.AtCnt[i] != 0) atoms[{Rec.AtNum[i], Rec.AtWgt[i]}] += Rec.AtCnt[i];
  return atoms;
}

// A record of the given parts; ValueError for more parts than a formula
// holds or a number a part cannot hold.
ixo::TFormulaRec RecordOfParts(const std::vector<std::tuple<int, int, int>>& Parts) {
  // The part count is checked before any part is copied, so an oversized list never writes past
  // the record's arrays.
  if (Parts.size() > static_cast<std::size_t>(ixo::MaxFormulaParts))
    throw py::value_error("a formula holds at most " + std::to_string(ixo::MaxFormulaParts) +
                          " parts");
  ixo::TFormulaRec rec;
  for (const auto& [z, mass, count] : Parts) {
    // Mass numbers and counts go into one byte each, hence 0..255; a mass number of 0 passes the
    // check.
    if (z < 1 || z > ixo::MaxAtomicNumber || mass < 0 || mass > 255 || count < 0 || count > 255)
      throw py::value_error(
          "a formula part holds an element, a mass number and a count of 0 to "
          "255");
    // FLeng is raised first, so the parts land at indices 1..n in the order given.
    ++rec.FLeng;
    rec.AtNum[rec.FLeng] = static_cast<std::uint8_t>(z);
    rec.AtWgt[rec.FLeng] = static_cast<std::uint8_t>(mass);
    rec.AtCnt[rec.FLeng] = static_cast<std::uint8_t>(count);
  }
  return rec;
}

// One search by mass, resumed call by call. The control is private to the
// search; the lock keeps two threads from moving it on at once.
class FormulaSearch {
 public:
  // The control is initialised with the target mass, the tolerance and the low and high bound
  // records. Each Next call then resumes the same search.
  FormulaSearch(double Mass, double Tol, const Formula& Low, const Formula& High, bool Nominal,
                bool Plausible)
      : FNominal(Nominal), FPlausible(Plausible) {
    // A hidden control paints nothing while it searches.
    FForm.SetVisible(false);
    FForm.InitFindFormula(Mass, Tol, Low.Rec, High.Rec);
  }

  // The next formula found, without its parts of count 0; None at the end.
  py::object Next() {
    bool found = false;
    ixo::TFormulaRec rec;
    {
      // The GIL is released before FLock is taken. A thread waiting for the lock therefore never
      // holds the GIL that the thread inside the search may need.
      py::gil_scoped_release release;
      std::lock_guard<std::mutex> lock(FLock);
      // After a search reports nothing, FDone keeps later calls returning None rather than moving
      // the control on again.
      if (!FDone) {
        found = FNominal ? FForm.FindFormulaNominalMass(FPlausible)
                         : FForm.FindFormulaExactMass(FPlausible);
        // A search that found nothing starts again on the next call; this
        // one is over.
        FDone = !found;
        // The result is copied out while the lock is held, before another thread can move the
        // control to the next formula.
        if (found) rec = FormRecord(FForm);
      }
    }
    if (!found) return py::none();
    Formula f;
    // Zero-count parts are compacted away. A found C1 H0 O2 becomes a two-part formula C1 O2.
    for (int i = 1; i <= rec.FLeng; ++i) {
      if (rec.AtCnt[i] == 0) continue;
      ++f.Rec.FLeng;
      f.Rec.AtNum[f.Rec.FLeng] = rec.AtNum[i];
      f.Rec.AtWgt[f.Rec.FLeng] = rec.AtWgt[i];
      f.Rec.AtCnt[f.Rec.FLeng] = rec.AtCnt[i];
    }
    // Formula is a plain struct, so the record is handed to Python by value.
    return py::cast(f);
  }

 private:
  // Serialises Next calls on this search object from different threads.
  std::mutex FLock;
  ixo::TMolForm FForm;
  // Chosen at construction: nominal or exact mass matching, and whether the plausibility filter is
  // applied.
  bool FNominal, FPlausible;
  bool FDone = false;
};

}  // namespace

void BindFormula(py::module_& m) {
  py::class_<Formula>(m, "Formula",
                      "A molecular formula of at most 20 parts (element, mass number, count).\n\n"
                      "Formula(text) reads a formula as chemists write it, symbols case-sensitive: "
                      "\"CO2\", \"CH4\", \"C2H5OH\", \"Ca(OH)2\", \"[Co(NH3)6]Cl3\", "
                      "\"[13C]H4\" (a mass number), \"D2O\" (deuterium). Atoms of the same "
                      "element and mass number are summed into one part. Text it cannot read "
                      "raises ValueError naming the character where reading failed. "
                      "Formula.from_spaced_text reads the library's spaced, case-free text "
                      "instead (\"C6 H12 O6\", \"c h4\", \"13C O2\").\n\n"
                      "str() gives the formula as one word in the order of its parts "
                      "(\"C6H12O6\", \"[13C]H4\"), as the ixochem command prints it; it "
                      "reads back through Formula() and as find_formulas bounds.")
      .def(py::init([](const TText& text) {
             const std::string s = TextOf(text);
             Formula f;
             ixo::TFormulaTextError error;
             // FormulaErrorText is given the text and the error so that the message can point at
             // the character where reading stopped.
             if (!ixo::ParseFormula(s, f.Rec, error))
               RaiseValueError("cannot read the formula '" + s +
                               "': " + ixo::FormulaErrorText(s, error));
             return f;
           }),
           py::arg("text") = "")
      .def_static(
          "from_spaced_text",
          [](const TText& text) {
            const std::string s = TextOf(text);
            // This uses the calling thread's shared control, so parsing here needs no lock, and
            // FormRecord copies the result out before any other use of the control.
            ixo::TMolForm& form = ScratchForm();
            if (!form.ScanMolFormula(s)) RaiseValueError("cannot read the formula '" + s + "'");
            return Formula{FormRecord(form)};
          },
          py::arg("text"),
          "A formula from the library's spaced text, read without regard to case: parts "
          "of an optional mass number, a symbol and a count, \"C6 H12 O6\", \"c6h12o6\", "
          "\"13C O2\", \"D2 O\", one level of groups \"Ca(O H)2\". Consecutive letters "
          "form one symbol, so \"CO2\" is cobalt here. Parts are kept as written, not "
          "summed. ValueError when the text does not read whole.")
      .def_static(
          "from_parts",
          [](const std::vector<std::tuple<int, int, int>>& parts) {
            return Formula{RecordOfParts(parts)};
          },
          py::arg("parts"), "A formula of (atomic number, mass number, count) parts, in order.")
      .def_property_readonly(
          "parts",
          [](const Formula& f) {
            std::vector<std::tuple<int, int, int>> parts;
            // Parts are listed as stored, zero counts and repeats included, unlike the composition
            // used for equality.
            for (int i = 1; i <= f.Rec.FLeng; ++i)
              parts.emplace_back(f.Rec.AtNum[i], f.Rec.AtWgt[i], f.Rec.AtCnt[i]);
            return parts;
          },
          "The parts as (atomic number, mass number, count), in order.")
      .def_property_readonly(
          "average", [](const Formula& f) { return Weigh(f.Rec, &ixo::TMolForm::ChemMolWgt); },
          "Average molecular weight.")
      .def_property_readonly(
          "exact", [](const Formula& f) { return Weigh(f.Rec, &ixo::TMolForm::ExactMolWgt); },
          "Exact (monoisotopic) mass, each element's listed isotope.")
      .def_property_readonly(
          "nominal", [](const Formula& f) { return Weigh(f.Rec, &ixo::TMolForm::NominalMolWgt); },
          "Nominal mass: the sum of mass number times count.")
      .def("__str__", [](const Formula& f) { return ToStr(ixo::FormulaText(f.Rec)); })
      .def("__repr__",
           [](const Formula& f) {
             // The !r format puts the formula text in quotes, so the repr reads back as a
             // constructor call.
             return py::str("Formula({!r})").format(ToStr(ixo::FormulaText(f.Rec)));
           })
      .def("__eq__",
           [](const Formula& a, const py::object& b) -> py::object {
             // Returning NotImplemented lets Python try the other operand's __eq__, and fall back
             // to identity, for non-Formula values.
             if (!py::isinstance<Formula>(b))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             // Equality compares compositions, so the same atoms written as differently ordered or
             // split parts compare equal.
             return py::bool_(Composition(a.Rec) == Composition(b.cast<const Formula&>().Rec));
           })
      .def("__hash__",
           [](const Formula& f) {
             py::list items;
             // The hash uses the same composition as __eq__, so equal formulas hash equally. The
             // map's sorted keys make the tuple the same for every ordering of parts.
             for (const auto& [key, count] : Composition(f.Rec))
               items.append(py::make_tuple(key.first, key.second, count));
             return py::hash(py::tuple(items));
           })
      .def(py::pickle([](const Formula& f) { return py::make_tuple(py::cast(f).attr("parts")); },
                      [](const py::tuple& t) {
                        return Formula{
                            RecordOfParts(t[0].cast<std::vector<std::tuple<int, int, int>>>())};
                      }));

  m.def(
      "_parse_bounds",
      [](const TText& text) {
        const std::string s = TextOf(text);
        Formula low, high;
        ixo::TFormulaTextError error;
        // The text yields two records, the lower and upper counts per element, which FormulaSearch
        // takes as its bounds.
        if (!ixo::ParseFormulaBounds(s, low.Rec, high.Rec, error))
          RaiseValueError("cannot read the bounds '" + s + "': " + ixo::FormulaErrorText(s, error) +
                          " (write them as C0-40H0-80N0-4)");
        return py::make_tuple(low, high);
      },
      py::arg("text"), "The lower and upper bound formulas of a bounds text.");

  // The search is exposed privately as _FormulaSearch; each next() call returns one Formula, or
  // None once the search is over.
  py::class_<FormulaSearch>(m, "_FormulaSearch")
      .def(py::init<double, double, const Formula&, const Formula&, bool, bool>(), py::arg("mass"),
           py::arg("tol"), py::arg("low"), py::arg("high"), py::arg("nominal"),
           py::arg("plausible"))
      .def("next", &FormulaSearch::Next);
}

}  // namespace ixochem_py
