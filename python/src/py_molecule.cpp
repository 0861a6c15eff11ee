// Molecules: the table's analysis, search, writing and drawing.
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "Ixo_chemgrph.h"
#include "Ixo_textfile.h"
#include "py_common.h"

namespace ixochem_py {

namespace {

// Display modes by name.
const std::pair<const char*, ixo::TCGDispMode> DisplayModes[] = {{"skeleton", ixo::dmSkeleton},
                                                                 {"hetero", ixo::dmHeteroOnly},
                                                                 {"atoms", ixo::dmAllAtoms},
                                                                 {"numbers", ixo::dmNumbers}};

// The modes are scanned in order while their names are collected, so an unknown name gets an error
// that lists every known mode.
ixo::TCGDispMode DisplayMode(const std::string& Name) {
  std::string known;
  for (const auto& [name, mode] : DisplayModes) {
    if (Name == name) return mode;
    known += std::string(known.empty() ? "" : ", ") + name;
  }
  throw py::value_error("unknown display mode '" + Name + "' (one of " + known + ")");
}

// Atom index i of Python (rule 2) as the table's index; IndexError outside.
std::int32_t AtomIndex(const Molecule& M, std::int64_t i) {
  // Negative indices count from the end: with 5 atoms, -1 becomes 4, which is table atom 5.
  if (i < 0) i += M.Tab.NAtoms();
  // The check follows the adjustment: with 5 atoms, -6 becomes -1 and raises IndexError, and so
  // does 5.
  if (i < 0 || i >= M.Tab.NAtoms()) throw py::index_error("atom index out of range");
  return static_cast<std::int32_t>(i + 1);
}

// A molecule read from a molfile's text; ReadError when the reader refuses it.
MoleculePtr FromMolblock(const py::handle& Text) {
  // The text is converted while the GIL is still held; the fresh molecule is unreachable from
  // other threads, so reading it needs no lock.
  const std::string text = FromStr(Text);
  auto m = std::make_unique<Molecule>();
  bool ok = false;
  std::string error;
  std::int64_t line = 0;
  {
    py::gil_scoped_release release;
    ixo::TTextFile f;
    f.OpenText(text);
    // The I/O exception is caught inside the released block and only its message is kept, so the
    // Python error is raised after the GIL is back.
    try {
      ok = m->Tab.ReadFromMDLMolFile(f);
    } catch (const ixo::EInOutError& e) {
      error = e.what();
    }
    // The reader's line number is taken where it stopped, and a malformed-molfile error reports
    // that line.
    line = f.LineNumber();
  }
  if (!error.empty()) RaiseReadError(error, py::none(), py::none(), py::none(), py::none());
  if (!ok) {
    // The structure name is read even from a failed read, so the ReadError can name the record
    // when its header was read.
    const std::string name = m->Tab.StrucName();
    RaiseReadError(
        m->Tab.NAtoms() == 0 ? "no atoms, or more than the table holds (63)" : "malformed molfile",
        py::none(), py::int_(line), py::none(), ToStr(name));
  }
  return m;
}

// The table at the usual drawing scale of molfiles: centred on the origin,
// median bond 1.5, y up as in the file. The reader fits coordinates into
// 0..32767, which other programs would take for Angstroms. A table that
// cannot be scaled (no bonds, all atoms on one point) is copied as it is.
// Drawing and searching use the table itself.
void DrawingScale(const ixo::TCTab& Tab, ixo::TCTab& Out) {
  // Scaling works on a copy; the molecule's own coordinates stay as they were read.
  Out.CopyFrom(Tab);
  Out.ScaleToBondLength(1.5);
}

// The table as the writer gives it, at the table's own scale (what pickling
// keeps, so that a copy reads back the table as it was).
std::string Molblock(const ixo::TCTab& Tab) {
  ixo::TTextFile f;
  f.OpenWriteText();
  Tab.WriteToMDLMolFile(f, "", "ixochem", 0, "");
  // The file is closed before its text is taken, so the text returned is the completed molfile.
  f.Close();
  return f.Text();
}

// The molfile a caller sees: the table at the drawing scale.
std::string ScaledMolblock(const ixo::TCTab& Tab) {
  ixo::TCTab scaled;
  DrawingScale(Tab, scaled);
  return Molblock(scaled);
}

// Drawing styles by name.
ixo::TCGDrawStyle DrawStyle(const std::string& Name) {
  if (Name == "publication") return ixo::dsPublication;
  if (Name == "design") return ixo::dsDesign;
  throw py::value_error("unknown drawing style '" + Name + "' (one of publication, design)");
}

// What a picture shows and how, checked and taken from the arguments while
// the GIL is held.
struct PictureRequest {
  // These defaults match the defaults of to_png and to_svg.
  int Width = 300, Height = 200;
  ixo::TCGDispMode Mode = ixo::dmSkeleton;
  ixo::TCGDrawStyle Style = ixo::dsPublication;
  // The query is another Molecule argument of the same call, so the pointer stays valid while that
  // call runs.
  const Molecule* Query = nullptr;  // highlight the match of this query
  bool Marked = false;              // highlight the atoms of Atoms
  // Flags are indexed by table atom number, from 1, as AtomIndex returns it.
  ixo::AtFlagType Atoms{};
};

PictureRequest Request(const Molecule& M, int Width, int Height, const std::string& Mode,
                       const std::string& Style, const py::object& Highlight) {
  // Everything is checked here while the GIL is held, so the drawing code that runs without it
  // cannot raise a Python error.
  if (Width < 1 || Height < 1 || Width > ixo::MaxBitmapSize || Height > ixo::MaxBitmapSize)
    throw py::value_error("width and height must lie in 1.." + std::to_string(ixo::MaxBitmapSize));
  PictureRequest r;
  r.Width = Width;
  r.Height = Height;
  r.Mode = DisplayMode(Mode);
  r.Style = DrawStyle(Style);
  if (Highlight.is_none()) return r;
  // A Molecule highlight returns early, so Query and Marked are never both set.
  if (py::isinstance<Molecule>(Highlight)) {
    r.Query = &Highlight.cast<const Molecule&>();
    return r;
  }
  // str and bytes are iterable but are refused, so that "12" is not taken as the indices 1 and 2.
  if (py::isinstance<py::str>(Highlight) || py::isinstance<py::bytes>(Highlight) ||
      !py::isinstance<py::iterable>(Highlight))
    throw py::type_error("highlight must be a Molecule (a query) or atom indices");
  r.Marked = true;
  for (const py::handle item : Highlight) {
    // bool is a subclass of int in Python and is refused explicitly, so True is not read as atom
    // 1.
    if (!py::isinstance<py::int_>(item) || py::isinstance<py::bool_>(item))
      throw py::type_error("highlight atom indices must be integers");
    // A repeated index sets the same flag again and has no further effect.
    r.Atoms[AtomIndex(M, item.cast<std::int64_t>())] = 1;
  }
  return r;
}

// Paints the molecule into Canvas as the request says (GIL released).
template <typename F>
void Draw(Molecule& M, const PictureRequest& R, F&& Paint) {
  ixo::TChemGraph graph;
  graph.SetSuppressPaint(true);  // one paint, once everything is set
  graph.SetWidth(R.Width);
  graph.SetHeight(R.Height);
  graph.SetDispMode(R.Mode);
  graph.SetDrawStyle(R.Style);
  {
    // The molecule's lock is held only while its table is copied; everything after works on the
    // graph's copy.
    std::shared_lock<std::shared_mutex> lock(M.Lock);
    graph.Structure->CopyFrom(M.Tab);
  }
  ixo::TCTab& t = *graph.Structure;
  // The copy gets the same empty trace file name that Molecule's constructor gives, so the search
  // below writes no trace file.
  t.SetTraceFileName("");
  if (R.Marked) graph.SetHighlightAtoms(R.Atoms);
  if (R.Query != nullptr) {
    // Matched as contains(query, aromatic=True) matches, on the copy.
    std::shared_lock<std::shared_mutex> queryLock;
    if (R.Query != &M) queryLock = std::shared_lock<std::shared_mutex>(R.Query->Lock);
    ixo::AtFlagType matched{};
    // The copy's attributes are calculated before the aromatic search, on the copy, so the
    // caller's table is not changed.
    t.CalcAttributes();
    // A query that is not found leaves the picture without a halo rather than failing.
    if (t.SearchSubStrucAromatic(R.Query->Tab, matched)) graph.SetHighlightAtoms(matched);
  }
  Paint(graph);
}

py::bytes ToPNG(Molecule& M, int Width, int Height, const std::string& Mode,
                const std::string& Style, const py::object& Highlight) {
  // The request is built first, so that bad arguments raise before any layout or drawing starts.
  const PictureRequest request = Request(M, Width, Height, Mode, Style, Highlight);
  // A molecule read from SMILES gets its layout here, with the GIL held, before the picture is
  // drawn.
  SettleCoords(M);
  std::vector<std::uint8_t> png;
  {
    py::gil_scoped_release release;
    Draw(M, request, [&](ixo::TChemGraph& graph) {
      // Painting stays suppressed while the graph is set up and is switched on only for the
      // picture taken here.
      graph.SetSuppressPaint(false);
      png = graph.Picture()->SaveToPNG();
    });
  }
  // The PNG bytes are copied into a Python bytes object once the GIL is held again.
  return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
}

py::str ToSVG(Molecule& M, int Width, int Height, const std::string& Mode, const std::string& Style,
              const py::object& Highlight) {
  const PictureRequest request = Request(M, Width, Height, Mode, Style, Highlight);
  SettleCoords(M);
  std::string svg;
  {
    py::gil_scoped_release release;
    Draw(M, request, [&](ixo::TChemGraph& graph) {
      // The SVG canvas takes the request's size, so its document matches the PNG's dimensions.
      ixo::TSvgCanvas canvas(Width, Height);
      graph.PaintTo(&canvas, Width, Height);
      svg = canvas.SvgText();
    });
  }
  // py::str decodes UTF-8, which the SVG text is; ToStr would decode it as Latin-1.
  return py::str(svg);  // UTF-8 already
}

// Changes a molecule's table (GIL held, rule 3 of py_common.h).
template <typename F>
auto Change(Molecule& M, F&& Edit) {
  // Edits is raised before the edit runs, even one that fails. A layout made on a copy taken
  // before this change then finds Edits changed and does not overwrite the table.
  std::unique_lock<std::shared_mutex> lock(M.Lock);
  ++M.Edits;
  return Edit(M.Tab);
}

}  // namespace

void BindMolecule(py::module_& m) {
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  // The Atom and Bond tuple types are built once and captured by the atoms and bonds properties,
  // like Element in py_elements.
  const py::object atomType = namedtuple("Atom", "symbol number mass_number charge x y z");
  const py::object bondType = namedtuple("Bond", "begin end order");
  atomType.attr("__module__") = "ixochem";
  bondType.attr("__module__") = "ixochem";
  m.attr("Atom") = atomType;
  m.attr("Bond") = bondType;

  py::class_<Molecule>(m, "Molecule",
                       "A molecule of at most 63 atoms with at most 10 bonds each, with its name, "
                       "CAS number and data items. Atoms are numbered from 0.")
      .def_static("from_molblock", &FromMolblock, py::arg("text"),
                  "A molecule from the text of a molfile; ReadError when it cannot be read.")
      .def_static("from_smiles", &FromSMILES, py::arg("text"), py::arg("aromatic") = false,
                  "A molecule from one SMILES (without a name). Aromatic atoms are given a "
                  "Kekule structure unless aromatic, which keeps their bonds aromatic (order "
                  "4). ValueError with the reason and its position when the SMILES cannot be "
                  "read. Where the 2D layout is built, the molecule is laid out when its "
                  "coordinates are first needed.")
      .def_property_readonly("name", [](const Molecule& mol) { return ToStr(mol.Tab.StrucName()); })
      .def_property_readonly("cas",
                             [](const Molecule& mol) -> py::object {
                               // A binary CAS number of 0 stands for no CAS number and becomes
                               // None.
                               if (mol.Tab.BinCASNr() == 0) return py::none();
                               return ToStr(mol.Tab.GetCASNr());
                             })
      .def_property_readonly("props", &Molecule::GetProps,
                             "The data items of the record: tag -> text (lines joined by "
                             "newlines; the first item of a tag where it repeats).")
      .def_property_readonly(
          "atoms",
          [atomType](Molecule& mol) {
            // A pending layout is made first, so the atoms of a SMILES molecule carry real 2D
            // coordinates.
            SettleCoords(mol);
            ixo::TCTab scaled;
            // The coordinates are read from a scaled copy, the same scale that to_molblock writes.
            DrawingScale(mol.Tab, scaled);
            py::list atoms;
            for (int i = 1; i <= scaled.NAtoms(); ++i) {
              const ixo::CTElem e = scaled.GetAtomEntries(i);
              // Coords is indexed 1..3 for x, y and z.
              atoms.append(atomType(ToStr(ixo::CElemSymb(e.AtNum)), e.AtNum, e.AtWeight, e.Charge,
                                    e.Coords[1], e.Coords[2], e.Coords[3]));
            }
            return py::tuple(atoms);
          },
          "The atoms: (symbol, number, mass_number, charge, x, y, z), the coordinates at the "
          "usual drawing scale, median bond 1.5, y up (as read where there are no bonds).")
      .def_property_readonly(
          "bonds",
          [bondType](const Molecule& mol) {
            py::list bonds;
            // Each bond appears in the lists of both its atoms. Keeping it only where j > i lists
            // it once: a bond between table atoms 2 and 5 gives (1, 4, order).
            for (int i = 1; i <= mol.Tab.NAtoms(); ++i)
              for (int k = 1; k <= mol.Tab.GetNBonds(i); ++k) {
                const int j = mol.Tab.GetConnTo(i, k);
                if (j > i) bonds.append(bondType(i - 1, j - 1, mol.Tab.GetTypConn(i, k)));
              }
            return py::tuple(bonds);
          },
          "The bonds, each once: (begin, end, order) with atom indices from 0 and order 1 "
          "single, 2 double, 3 triple, 4 aromatic.")
      .def(
          "formula", [](const Molecule& mol) { return MoleculeFormula(mol.Tab); },
          "The molecular formula, implicit hydrogens included.")
      .def(
          "weight", [](const Molecule& mol) { return mol.Tab.CalcChemMolWeight(); },
          "The average molecular weight.")
      .def(
          "exact_mass",
          [](const Molecule& mol) {
            // Weighing the molecular formula includes implicit hydrogens, and a formula that does
            // not fit raises MoleculeFormula's ValueError.
            return Weigh(MoleculeFormula(mol.Tab).Rec, &ixo::TMolForm::ExactMolWgt);
          },
          "The exact mass of the molecular formula.")
      .def(
          "rings",
          [](const Molecule& mol) {
            // The ring search marks atoms as it goes: it works on a copy, so
            // that reading a molecule never changes it.
            ixo::TCTab work;
            work.CopyFrom(mol.Tab);
            ixo::RingListType list;
            work.FindSSSR(list);
            py::list rings;
            // Rings and their atom lists are 1-based; each atom number is lowered by one to give
            // Python indices.
            for (int r = 1; r <= list.NrOfRings; ++r) {
              py::list ring;
              for (int k = 1; k <= list.RList[r].RingSize; ++k)
                ring.append(list.RList[r].AtList[k] - 1);
              rings.append(py::tuple(ring));
            }
            return rings;
          },
          "The smallest set of smallest rings, each a tuple of atom indices in ring order.")
      .def(
          "hydrogens",
          [](const Molecule& mol, std::int64_t i) { return mol.Tab.NrHAtoms(AtomIndex(mol, i)); },
          py::arg("i"), "The hydrogen atoms on atom i, explicit and implicit.")
      .def(
          "groups",
          [](const Molecule& mol) {
            py::dict groups;
            // Types before FirstFunctionalGroup are not functional groups and are skipped; groups
            // with a count of 0 are left out of the dict.
            for (int g = ixo::FirstFunctionalGroup; g < ixo::FrgTypeCount; ++g) {
              const std::int32_t n = mol.Tab.FragmentCount(static_cast<ixo::FrgType>(g));
              if (n != 0) groups[ixo::FrgTypeName(static_cast<ixo::FrgType>(g))] = n;
            }
            return groups;
          },
          "The functional groups present (COOH, COO, NO2, AnyCO, ... NNH2), by name, with their "
          "counts.")
      .def(
          "contains",
          [](const Molecule& mol, const Molecule& query, bool bondOrder, bool aromatic) {
            // The search runs without the GIL while holding shared locks. The query's lock is
            // taken only when it is a different object, since taking the same shared_mutex twice
            // in one thread is undefined.
            py::gil_scoped_release release;
            std::shared_lock<std::shared_mutex> lock(mol.Lock);
            std::shared_lock<std::shared_mutex> queryLock;
            if (&query != &mol) queryLock = std::shared_lock<std::shared_mutex>(query.Lock);
            // The aromatic search compares bond types itself, so bond_order is not consulted on
            // this path.
            if (aromatic) {
              ixo::AtFlagType matched;
              return mol.Tab.SearchSubStrucAromatic(query.Tab, matched);
            }
            return Contains(mol.Tab, query.Tab, bondOrder);
          },
          py::arg("query"), py::arg("bond_order") = false, py::arg("aromatic") = false,
          "Whether the query occurs in this molecule as a substructure; with bond_order the "
          "bond types must agree too. With aromatic, aromatic rings are perceived in copies "
          "of both first and bond types compared, so a ring matches whichever Kekule form "
          "either side is drawn in (bond_order is then implied).")
      .def(
          "smiles",
          [](const Molecule& mol, bool kekule) { return ToStr(mol.Tab.CanonicalSMILES(kekule)); },
          py::arg("kekule") = false,
          "The canonical SMILES: the same text for the same molecule whatever the order of its "
          "atoms; aromatic rings (perceived on a copy, whichever way the molecule is drawn) in "
          "lower case unless kekule.")
      .def(
          "aromatize",
          [](Molecule& mol) {
            // Change holds the lock exclusively and counts the edit, and Aromatize's count of
            // bonds set is returned.
            return Change(mol, [](ixo::TCTab& tab) { return tab.Aromatize(); });
          },
          "Marks the bonds of aromatic rings as aromatic (order 4) and returns how many bonds it "
          "set. Hydrogen counts, formula and weight stay: an atom whose hydrogen the aromatic "
          "bonds would hide (the NH of pyrrole) gets it as a hydrogen atom, appended.")
      .def(
          "kekulize",
          [](Molecule& mol) {
            // A failed kekulization still counts as an edit in Change, so a layout begun on an
            // older copy is discarded.
            if (!Change(mol, [](ixo::TCTab& tab) { return tab.Kekulize(); }))
              throw py::value_error("the aromatic bonds have no Kekule structure");
          },
          "Turns aromatic bonds into single and double bonds; ValueError, with the molecule "
          "unchanged, when no such assignment exists.")
      .def(
          "generate_coords", [](Molecule& mol) { GenerateCoords(mol); },
          "Lays the molecule out in 2D (CoordgenLibs), replacing its coordinates; "
          "NotImplementedError where the 2D layout was not built (ixochem.has_layout).")
      .def(
          "inchi", [](const Molecule& mol) { return MoleculeInChI(mol, false); },
          "The standard InChI. ValueError with the InChI library's message when it refuses "
          "the molecule; its warnings are issued as ixochem.InChIWarning. NotImplementedError "
          "where the InChI identifiers were not built (ixochem.has_inchi).")
      .def(
          "inchikey", [](const Molecule& mol) { return MoleculeInChI(mol, true); },
          "The standard InChIKey (27 characters), as inchi() for refusals and warnings.")
      .def(
          "to_molblock",
          [](Molecule& mol) {
            // A pending layout is made first, so the molfile written carries 2D coordinates.
            SettleCoords(mol);
            return ToStr(ScaledMolblock(mol.Tab));
          },
          "The molecule as a V2000 molfile, the coordinates at the usual drawing scale, median "
          "bond 1.5, y up (as read where there are no bonds).")
      .def("to_png", &ToPNG, py::arg("width") = 300, py::arg("height") = 200,
           py::arg("mode") = "skeleton", py::arg("style") = "publication",
           py::arg("highlight") = py::none(),
           "A picture of the molecule as PNG bytes; mode is one of skeleton, hetero, atoms, "
           "numbers. style publication (antialiased, element colours, RGB) or design (the "
           "display control's classic picture). highlight puts atoms on a halo (publication "
           "style): a Molecule, whose match (as contains(query, aromatic=True) finds it) is "
           "highlighted, or atom indices.")
      .def("to_svg", &ToSVG, py::arg("width") = 300, py::arg("height") = 200,
           py::arg("mode") = "skeleton", py::arg("style") = "publication",
           py::arg("highlight") = py::none(),
           "The same picture as to_png as an SVG document (str).")
      .def(
          "_repr_png_",
          [](Molecule& mol) { return ToPNG(mol, 300, 200, "skeleton", "publication", py::none()); })
      .def(
          "_repr_svg_",
          [](Molecule& mol) { return ToSVG(mol, 300, 200, "skeleton", "publication", py::none()); })
      .def("__repr__",
           [](const Molecule& mol) {
             return py::str("<Molecule {!r}, {} atoms>")
                 .format(ToStr(mol.Tab.StrucName()), mol.Tab.NAtoms());
           })
      .def(py::pickle(
          [](const Molecule& mol) {
            // Molblock, not ScaledMolblock, is pickled, so unpickling reads back the table's own
            // coordinates. GetProps is called so the data items go into the pickle even if never
            // read; it is not const, hence the const_cast.
            return py::make_tuple(ToStr(Molblock(mol.Tab)), mol.Tab.BinCASNr(),
                                  const_cast<Molecule&>(mol).GetProps(), mol.CoordsPending);
          },
          [](const py::tuple& t) {
            // Three parts have no pending-layout flag; four parts carry it.
            if (t.size() != 3 && t.size() != 4) throw py::value_error("not a pickled Molecule");
            // The molecule is read again from its molfile text, and a text that fails raises
            // ReadError as from_molblock does.
            MoleculePtr mol = FromMolblock(t[0]);
            mol->Tab.SetBinCASNr(t[1].cast<std::int32_t>());
            // Props is set directly and Record stays empty, so GetProps returns this dict without
            // parsing anything.
            mol->Props = t[2].cast<py::dict>();
            // A molecule read from SMILES still waits for its layout (the
            // state of older pickles has three parts).
            mol->CoordsPending = HasLayout && t.size() == 4 && t[3].cast<bool>();
            return mol;
          }));
}

}  // namespace ixochem_py
