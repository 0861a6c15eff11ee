#!/usr/bin/env python3
"""RDKit drawing the molecules bench_publication draws: the first 200
molecules of an SD file (the corpus, build/corpus/nci-dev.sdf), each drawn
into a 300 x 200 PNG by MolDraw2DCairo and into SVG by MolDraw2DSVG.
The molecules are read beforehand; the time is drawing and encoding only.

    /usr/bin/python3 bench/draw_rdkit.py build/corpus/nci-dev.sdf [count]
"""
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem.Draw import rdMolDraw2D


def main():
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    RDLogger.DisableLog("rdApp.*")
    mols = []
    for mol in Chem.SDMolSupplier(path, sanitize=True, removeHs=False):
        if mol is not None:
            mols.append(mol)
        if len(mols) == count:
            break

    def run(make, rounds=3):
        best = None
        for _ in range(rounds):
            start = time.perf_counter()
            size = 0
            for mol in mols:
                d = make()
                d.DrawMolecule(mol)
                d.FinishDrawing()
                size += len(d.GetDrawingText())
            per = (time.perf_counter() - start) / len(mols)
            best = per if best is None else min(best, per)
        return best, size / len(mols)

    png, png_bytes = run(lambda: rdMolDraw2D.MolDraw2DCairo(300, 200))
    svg, svg_bytes = run(lambda: rdMolDraw2D.MolDraw2DSVG(300, 200))
    print(f"molecules {len(mols)}")
    print(f"MolDraw2DCairo 300x200 PNG: {png * 1e6:.0f} us per molecule, {png_bytes:.0f} bytes")
    print(f"MolDraw2DSVG   300x200 SVG: {svg * 1e6:.0f} us per molecule, {svg_bytes:.0f} bytes")


if __name__ == "__main__":
    main()
