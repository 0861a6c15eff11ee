"""ixochem: molecules, formulas and element data from Python.

Reading SD files::

    import ixochem
    for mol in ixochem.read_sdf("molecules.sdf"):
        print(mol.name, mol.formula(), round(mol.weight(), 2))

SMILES in and out, identifiers and 2D coordinates::

    mol = ixochem.Molecule.from_smiles("c1ccccc1O")
    mol.smiles(), mol.inchikey(), mol.to_png()
    for mol in ixochem.read_smiles("molecules.smi"):
        ...

``has_layout`` and ``has_inchi`` say whether the 2D layout (CoordgenLibs)
and the InChI identifiers were built; without them ``generate_coords`` and
``inchi``/``inchikey`` raise NotImplementedError.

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
    PassReader,
    element,
    format_cas,
    has_inchi,
    has_layout,
    parse_cas,
    valid_cas,
)
from ._errors import InChIWarning, ReadError
from ._formulas import find_formulas
from ._reader import read_sdf, read_smiles

__all__ = [
    "Atom",
    "Bond",
    "Element",
    "Formula",
    "InChIWarning",
    "Molecule",
    "PassReader",
    "ReadError",
    "SDReader",
    "element",
    "find_formulas",
    "format_cas",
    "has_inchi",
    "has_layout",
    "parse_cas",
    "read_sdf",
    "read_smiles",
    "valid_cas",
]
