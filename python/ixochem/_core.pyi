"""The compiled part of the ixochem package (types for editors and checkers)."""

from types import TracebackType
from typing import Any, Iterable, NamedTuple, Sequence, overload

from ._errors import ReadError

# Text arguments take str (characters up to U+00FF, one byte each) or bytes.
_Text = str | bytes

class Atom(NamedTuple):
    """An atom: element symbol and atomic number, mass number, charge, coordinates."""

    symbol: str
    number: int
    mass_number: int
    charge: int
    x: float
    y: float
    z: float

class Bond(NamedTuple):
    """A bond between atoms begin and end (from 0); order 1, 2, 3, or 4 for aromatic."""

    begin: int
    end: int
    order: int

class Element(NamedTuple):
    number: int
    symbol: str
    name: str
    mass_number: int
    exact_mass: float
    average_weight: float
    vdw_radius: float
    column: int
    row: int
    outer_electrons: int
    electron_config: str

has_layout: bool
"""Whether the 2D layout (CoordgenLibs) was built: Molecule.generate_coords, and the layout of
molecules read from SMILES."""
has_inchi: bool
"""Whether the InChI identifiers were built: Molecule.inchi and Molecule.inchikey."""

def element(key: int | str) -> Element:
    """The element of an atomic number (1 to 103) or symbol; KeyError for no element."""

def parse_cas(text: _Text) -> int:
    """The number of a CAS registry text; ValueError when malformed or the check digit is wrong."""

def format_cas(number: int) -> str:
    """The hyphenated text of a CAS number (7732185 -> "7732-18-5")."""

def valid_cas(value: int | _Text) -> bool:
    """Whether a CAS number (text or number) has the right check digit."""

class Formula:
    """A molecular formula of at most 20 parts (element, mass number, count)."""

    def __init__(self, text: _Text = "") -> None: ...
    @staticmethod
    def from_spaced_text(text: _Text) -> Formula:
        """A formula from the library's spaced text, read without regard to case ("C6 H12 O6")."""
    @staticmethod
    def from_parts(parts: Sequence[tuple[int, int, int]]) -> Formula: ...
    @property
    def parts(self) -> list[tuple[int, int, int]]: ...
    @property
    def average(self) -> float: ...
    @property
    def exact(self) -> float: ...
    @property
    def nominal(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __getstate__(self) -> tuple[list[tuple[int, int, int]]]: ...
    def __setstate__(self, state: tuple[Sequence[tuple[int, int, int]]]) -> None: ...

class Molecule:
    """A molecule of at most 63 atoms with at most 10 bonds each. Atoms are numbered from 0.

    Molecules come from read_sdf, read_smiles, Molecule.from_molblock or
    Molecule.from_smiles; the class has no constructor of its own.
    """

    @staticmethod
    def from_molblock(text: _Text) -> Molecule: ...
    @staticmethod
    def from_smiles(text: _Text, aromatic: bool = False) -> Molecule:
        """ValueError with the reason and its position for a SMILES that cannot be read; with
        aromatic, aromatic bonds stay order 4."""
    @property
    def name(self) -> str: ...
    @property
    def cas(self) -> str | None: ...
    @property
    def props(self) -> dict[str, str]: ...
    @property
    def atoms(self) -> tuple[Atom, ...]:
        """The atoms, the coordinates at the usual drawing scale, median bond 1.5, y up
        (as read where there are no bonds)."""
    @property
    def bonds(self) -> tuple[Bond, ...]: ...
    def formula(self) -> Formula: ...
    def weight(self) -> float: ...
    def exact_mass(self) -> float: ...
    def rings(self) -> list[tuple[int, ...]]: ...
    def hydrogens(self, i: int) -> int: ...
    def groups(self) -> dict[str, int]: ...
    def contains(self, query: Molecule, bond_order: bool = False,
                 aromatic: bool = False) -> bool:
        """With aromatic, rings are aromatized in copies of both first and bond types
        compared (bond_order implied)."""
    def smiles(self, kekule: bool = False) -> str:
        """The canonical SMILES, aromatic rings in lower case unless kekule."""
    def aromatize(self) -> int:
        """Marks the bonds of aromatic rings as order 4; the number of bonds set."""
    def kekulize(self) -> None:
        """Aromatic bonds to single and double; ValueError when there is no such structure."""
    def generate_coords(self) -> None:
        """2D coordinates by CoordgenLibs; NotImplementedError without has_layout."""
    def inchi(self) -> str:
        """The standard InChI; ValueError when refused, InChIWarning for the library's warnings,
        NotImplementedError without has_inchi."""
    def inchikey(self) -> str:
        """The standard InChIKey, as inchi() for refusals and warnings."""
    def to_molblock(self) -> str:
        """A V2000 molfile, the coordinates at the usual drawing scale, median bond 1.5, y up
        (as read where there are no bonds)."""
    def to_png(
        self,
        width: int = 300,
        height: int = 200,
        mode: str = "skeleton",
        style: str = "publication",
        highlight: Molecule | Iterable[int] | None = None,
    ) -> bytes:
        """mode: "skeleton", "hetero", "atoms" or "numbers"; style: "publication" or "design";
        highlight: a query Molecule (its aromatic match) or atom indices, on a halo."""
    def to_svg(
        self,
        width: int = 300,
        height: int = 200,
        mode: str = "skeleton",
        style: str = "publication",
        highlight: Molecule | Iterable[int] | None = None,
    ) -> str:
        """The picture of to_png as an SVG document."""
    def _repr_png_(self) -> bytes: ...
    def _repr_svg_(self) -> str: ...
    def __getstate__(self) -> tuple[str, int, dict[str, str], bool]: ...
    def __setstate__(
        self, state: tuple[_Text, int, dict[str, str]] | tuple[_Text, int, dict[str, str], bool]
    ) -> None: ...

class SDReader:
    """The molecules of an SD or SMILES file, one per record, in file order (see read_sdf
    and read_smiles).

    Threads may share a reader: each record goes to one of them. close()
    from another thread ends a next() waiting for a pipe with StopIteration.
    format: "auto" (by the path's name; SD for standard input and streams), "sdf" or
    "smiles".
    """

    @overload
    def __init__(self, path: str, name: str, errors: str, format: str = "auto") -> None: ...
    @overload
    def __init__(
        self, fd: int, name: str, errors: str, feeder: Any, format: str = "auto"
    ) -> None: ...
    def __iter__(self) -> SDReader: ...
    def __next__(self) -> Molecule: ...
    def close(self) -> None: ...
    def __enter__(self) -> SDReader: ...
    def __exit__(
        self,
        exc_type: type[BaseException] | None,
        exc: BaseException | None,
        tb: TracebackType | None,
    ) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def errors(self) -> str: ...
    @property
    def skipped(self) -> list[ReadError]: ...

class PassReader:
    """The molecules of an SD or SMILES file, one per record, in file order, read on
    several threads (see read_sdf with jobs)."""

    @overload
    def __init__(self, path: str, name: str, errors: str, jobs: int, format: str = "auto") -> None:
        ...
    @overload
    def __init__(
        self, fd: int, name: str, errors: str, feeder: Any, jobs: int, format: str = "auto"
    ) -> None: ...
    def __iter__(self) -> PassReader: ...
    def __next__(self) -> Molecule: ...
    def close(self) -> None: ...
    def __enter__(self) -> PassReader: ...
    def __exit__(
        self,
        exc_type: type[BaseException] | None,
        exc: BaseException | None,
        tb: TracebackType | None,
    ) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def errors(self) -> str: ...
    @property
    def skipped(self) -> list[ReadError]: ...

# Used by the package's own modules.

def _parse_bounds(text: _Text) -> tuple[Formula, Formula]: ...

class _FormulaSearch:
    def __init__(
        self, mass: float, tol: float, low: Formula, high: Formula, nominal: bool, plausible: bool
    ) -> None: ...
    def next(self) -> Formula | None: ...

def _screen_shard(
    path: str, begin: int | None, end: int | None, query: Molecule, bond_order: bool
) -> tuple[list[tuple[int, str]], int, int, list[tuple[int, int, str, str]]]: ...
def _summarise_shard(path: str, begin: int | None, end: int | None) -> dict[str, list[Any]]: ...
def _identify_shard(
    path: str, begin: int | None, end: int | None
) -> tuple[
    list[tuple[int, str, str]], list[tuple[int, str, str]], int, int, list[tuple[int, int, str, str]]
]: ...
