"""Hydrogen and heavy-atom counts RDKit gives each corpus record's SMILES.

Usage: rdkit_hcounts.py CORPUS.sdf OUT.tsv

One line per record, in file order: the record's number (1-based), the
SMILES data item as read, then either the heavy-atom count, the total
hydrogen count (implicit and explicit, after AddHs), the molecular formula
and RDKit's own SMILES of the molecule (aromatic, lower-case, so that a
reader must kekulize it to get the same counts), or "ERROR" when RDKit
refuses the SMILES (or the record has none).
"""
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import rdMolDescriptors


def smiles_items(path):
    smiles, want = None, False
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if want:
                smiles, want = line, False
            elif line.startswith(">") and "<SMILES>" in line:
                want = True
            elif line.startswith("$$$$"):
                yield smiles
                smiles = None


def main():
    RDLogger.DisableLog("rdApp.*")
    with open(sys.argv[2], "w") as out:
        for n, smi in enumerate(smiles_items(sys.argv[1]), 1):
            mol = Chem.MolFromSmiles(smi) if smi else None
            if mol is None:
                out.write(f"{n}\t{smi or ''}\tERROR\n")
                continue
            withh = Chem.AddHs(mol)
            h = sum(1 for a in withh.GetAtoms() if a.GetAtomicNum() == 1)
            heavy = sum(1 for a in withh.GetAtoms() if a.GetAtomicNum() != 1)
            formula = rdMolDescriptors.CalcMolFormula(mol)
            aromatic = Chem.MolToSmiles(mol, isomericSmiles=False)
            out.write(f"{n}\t{smi}\t{heavy}\t{h}\t{formula}\t{aromatic}\n")


if __name__ == "__main__":
    main()
