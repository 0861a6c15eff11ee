"""ixochem: molecules, formulas and element data from Python.

Reading SD files::

    import ixochem
    for mol in ixochem.read_sdf("molecules.sdf"):
        print(mol.name, mol.formula(), round(mol.weight(), 2))

Atoms are numbered from 0 (``mol.atoms[i]``, ``mol.hydrogens(i)``, ring and
bond atom indices). Names and data items are text, one character per byte
of the file (Latin-1).
"""

from ._core import (
    Atom,
    Bond,
    Element,
    Formula,
    Molecule,
    SDReader,
    element,
    format_cas,
    parse_cas,
    valid_cas,
)
from ._errors import ReadError
from ._formulas import find_formulas
from ._reader import read_sdf

__all__ = [
    "Atom",
    "Bond",
    "Element",
    "Formula",
    "Molecule",
    "ReadError",
    "SDReader",
    "element",
    "find_formulas",
    "format_cas",
    "parse_cas",
    "read_sdf",
    "valid_cas",
]
