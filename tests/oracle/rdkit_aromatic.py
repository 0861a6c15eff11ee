#!/usr/bin/python3
"""Aromatic atoms and bonds of every corpus record as RDKit's default
aromaticity model perceives them, for the agreement test of TCTab::Aromatize.

Usage: rdkit_aromatic.py CORPUS.sdf OUT.tsv

RDKit reads each record's molfile (hydrogens kept, no sanitization while
reading), then sanitizes it with the default model. One line per record, in
file order:

    ordinal <TAB> name <TAB> atoms <TAB> aromatic atoms <TAB> aromatic bonds

ordinal counts records from 0; atoms are 1-based in file order and joined by
",", bonds written "a-b" with a < b and sorted. A record RDKit cannot read or
sanitize has "ERROR" in the atom column and its reason in the last.
"""
import sys

from rdkit import Chem, RDLogger


def main(corpus, out):
    RDLogger.DisableLog("rdApp.*")
    with open(corpus, "rb") as f, open(out, "w") as w:
        supplier = Chem.ForwardSDMolSupplier(f, removeHs=False, sanitize=False)
        for ordinal, mol in enumerate(supplier):
            if mol is None:
                w.write(f"{ordinal}\t\tERROR\t\tunreadable\n")
                continue
            name = mol.GetProp("_Name") if mol.HasProp("_Name") else ""
            try:
                Chem.SanitizeMol(mol)
            except Exception as e:  # noqa: BLE001 - any failure is a reason
                reason = str(e).replace("\t", " ").replace("\n", " ")
                w.write(f"{ordinal}\t{name}\tERROR\t\t{reason}\n")
                continue
            atoms = [a.GetIdx() + 1 for a in mol.GetAtoms() if a.GetIsAromatic()]
            bonds = sorted(
                tuple(sorted((b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1)))
                for b in mol.GetBonds()
                if b.GetIsAromatic()
            )
            w.write(
                f"{ordinal}\t{name}\t{mol.GetNumAtoms()}\t"
                + ",".join(map(str, atoms))
                + "\t"
                + ",".join(f"{a}-{b}" for a, b in bonds)
                + "\n"
            )


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
