#!/usr/bin/python3
"""Hits of the 23 plain screening queries (tests/search/search_queries.h)
over the corpus as RDKit finds them with aromatic rings perceived, for the
agreement test of the aromatic substructure search.

Usage: rdkit_search.py CORPUS.sdf OUT.tsv

Each query is built from the same atoms and Kekule bonds as the table, and
RDKit perceives its aromaticity (default model). It then becomes a SMARTS
that asks for the element of each atom and the type of each bond as RDKit
left it ("-" single, "=" double, "#" triple, ":" aromatic), and nothing
else (no hydrogen count, no charge, no ring membership): what the table
search with bond types asks. The first lines, starting with "#", give each
query's SMARTS. Then one line per record, in file order:

    ordinal <TAB> name <TAB> hits

where hits holds one character per query, "1" for a hit and "0" for none,
or "ERROR" when RDKit cannot read or sanitize the record.
"""
import re
import sys

from rdkit import Chem, RDLogger

BENZENE = [(1, 2, 2), (2, 3, 1), (3, 4, 2), (4, 5, 1), (5, 6, 2), (6, 1, 1)]
FIVE = [(1, 2, 1), (2, 3, 2), (3, 4, 1), (4, 5, 2), (5, 1, 1)]
SATURATED6 = [(1, 2, 1), (2, 3, 1), (3, 4, 1), (4, 5, 1), (5, 6, 1), (6, 1, 1)]

# Name, atomic numbers, bonds (a, b, type), as in search_queries.h.
QUERIES = [
    ("benzene", [6] * 6, BENZENE),
    ("pyridine", [7, 6, 6, 6, 6, 6], BENZENE),
    ("thiophene", [16, 6, 6, 6, 6], FIVE),
    ("furan", [8, 6, 6, 6, 6], FIVE),
    ("imidazole", [7, 6, 7, 6, 6], FIVE),
    ("naphthalene", [6] * 10,
     BENZENE + [(5, 7, 1), (7, 8, 2), (8, 9, 1), (9, 10, 2), (10, 6, 1)]),
    ("indole", [6, 6, 6, 6, 6, 6, 7, 6, 6],
     BENZENE + [(6, 7, 1), (7, 8, 1), (8, 9, 2), (9, 5, 1)]),
    ("piperidine", [7, 6, 6, 6, 6, 6], SATURATED6),
    ("cyclohexane", [6] * 6, SATURATED6),
    ("carboxyl", [6, 8, 8], [(1, 2, 2), (1, 3, 1)]),
    ("ester", [6, 8, 8, 6], [(1, 2, 2), (1, 3, 1), (3, 4, 1)]),
    ("amide", [6, 8, 7], [(1, 2, 2), (1, 3, 1)]),
    ("urea", [7, 6, 8, 7], [(1, 2, 1), (2, 3, 2), (2, 4, 1)]),
    ("ketone", [6, 6, 8, 6], [(1, 2, 1), (2, 3, 2), (2, 4, 1)]),
    ("nitro", [7, 8, 8], [(1, 2, 2), (1, 3, 1)]),
    ("aryl ether", [6, 6, 6, 6, 6, 6, 8, 6], BENZENE + [(1, 7, 1), (7, 8, 1)]),
    ("aniline", [6, 6, 6, 6, 6, 6, 7], BENZENE + [(1, 7, 1)]),
    ("chlorobenzene", [6, 6, 6, 6, 6, 6, 17], BENZENE + [(1, 7, 1)]),
    ("bromobenzene", [6, 6, 6, 6, 6, 6, 35], BENZENE + [(1, 7, 1)]),
    ("sulfonamide", [16, 8, 8, 7], [(1, 2, 2), (1, 3, 2), (1, 4, 1)]),
    ("phosphate", [15, 8, 8, 8, 8], [(1, 2, 2), (1, 3, 1), (1, 4, 1), (1, 5, 1)]),
    ("nitrile", [6, 7], [(1, 2, 3)]),
    ("trifluoromethyl", [6, 9, 9, 9], [(1, 2, 1), (1, 3, 1), (1, 4, 1)]),
]

TYPES = {1: Chem.BondType.SINGLE, 2: Chem.BondType.DOUBLE, 3: Chem.BondType.TRIPLE}


def query_smarts(atoms, bonds):
    m = Chem.RWMol()
    for z in atoms:
        m.AddAtom(Chem.Atom(z))
    for a, b, t in bonds:
        m.AddBond(a - 1, b - 1, TYPES[t])
    mol = m.GetMol()
    Chem.SanitizeMol(mol)
    # Elements and bond types only: the hydrogen counts RDKit writes go.
    return re.sub(r"\[#(\d+)H\d*\]", r"[#\1]", Chem.MolToSmarts(mol))


def main(corpus, out):
    RDLogger.DisableLog("rdApp.*")
    smarts = [(name, query_smarts(atoms, bonds)) for name, atoms, bonds in QUERIES]
    patterns = [Chem.MolFromSmarts(s) for _, s in smarts]
    with open(corpus, "rb") as f, open(out, "w") as w:
        for name, s in smarts:
            w.write(f"# {name}\t{s}\n")
        supplier = Chem.ForwardSDMolSupplier(f, removeHs=False, sanitize=False)
        for ordinal, mol in enumerate(supplier):
            if mol is None:
                w.write(f"{ordinal}\t\tERROR\n")
                continue
            name = mol.GetProp("_Name") if mol.HasProp("_Name") else ""
            try:
                Chem.SanitizeMol(mol)
            except Exception:  # noqa: BLE001 - any failure is a refusal
                w.write(f"{ordinal}\t{name}\tERROR\n")
                continue
            hits = "".join("1" if mol.HasSubstructMatch(p) else "0" for p in patterns)
            w.write(f"{ordinal}\t{name}\t{hits}\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
