#!/usr/bin/python3
"""RDKit's cost of 2D coordinates on the corpus molecules bench_layout lays
out: every record of at most 63 atoms (the table's capacity), its molecule
taken from the record's SMILES data item. Prints the mean time per molecule
of rdDepictor.Compute2DCoords (RDKit's own depictor) and of
rdCoordGen.AddCoords (RDKit's binding of CoordgenLibs, the library
Generate2DCoords calls).

usage: layout_rdkit.py <corpus.sdf>
"""
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdCoordGen, rdDepictor


def records(path):
    lines = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line == "$$$$":
                yield lines
                lines = []
            else:
                lines.append(line)


def main():
    RDLogger.DisableLog("rdApp.*")
    mols = []
    for lines in records(sys.argv[1]):
        if len(lines) < 4:
            continue
        try:
            atoms = int(lines[3][0:3])
        except ValueError:
            continue
        if atoms < 1 or atoms > 63:
            continue
        for i, line in enumerate(lines):
            if line.startswith(">") and "<SMILES>" in line and i + 1 < len(lines):
                mol = Chem.MolFromSmiles(lines[i + 1].strip())
                if mol is not None:
                    mols.append(mol)
                break
    for name, lay in (("Compute2DCoords", rdDepictor.Compute2DCoords),
                      ("rdCoordGen.AddCoords", rdCoordGen.AddCoords)):
        work = [Chem.Mol(m) for m in mols]
        t0, c0 = time.perf_counter(), time.process_time()
        for m in work:
            lay(m)
        dt, dc = time.perf_counter() - t0, time.process_time() - c0
        print(f"RDKit {name}: {len(work)} molecules, {dt:.2f} s, {dt / len(work) * 1e6:.0f} us per molecule, "
              f"CPU {dc / len(work) * 1e6:.0f} us")


if __name__ == "__main__":
    main()
