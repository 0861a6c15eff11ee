#!/usr/bin/python3
"""RDKit's 2D depiction of every corpus record, measured as the layout tests
measure ours (tests/layout/layout_quality.h).

usage: rdkit_coords.py <corpus.sdf> <out.tsv>

Each record's molecule is taken from its SMILES data item, laid out by
rdDepictor.Compute2DCoords and measured: `close` is 1 when two atoms lie
nearer than a third of the median bond length, `crossing` is 1 when two
bonds that share no atom cross. One line per record, in file order:
    index  name  atoms  close  crossing  seconds
index counts records from 0 as they stand between "$$$$" lines; a record
without a SMILES item or whose SMILES RDKit refuses gets "-" in the measure
columns. seconds is the time Compute2DCoords took.
"""
import math
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor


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
    if any(l.strip() for l in lines):
        yield lines


def smiles_of(lines):
    for i, line in enumerate(lines):
        if line.startswith(">") and "<SMILES>" in line and i + 1 < len(lines):
            return lines[i + 1].strip()
    return None


def orient(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def measure(pts, bonds):
    if not bonds:
        return 0, 0
    lens = sorted(math.hypot(pts[a][0] - pts[b][0], pts[a][1] - pts[b][1]) for a, b in bonds)
    m = len(lens)
    median = lens[m // 2] if m % 2 else (lens[m // 2 - 1] + lens[m // 2]) / 2.0
    near = median / 3.0
    close = 0
    for i in range(len(pts)):
        for j in range(i + 1, len(pts)):
            if math.hypot(pts[i][0] - pts[j][0], pts[i][1] - pts[j][1]) < near:
                close = 1
                break
        if close:
            break
    eps = 1e-6 * median * median
    crossing = 0
    for i in range(len(bonds)):
        s = bonds[i]
        for j in range(i + 1, len(bonds)):
            t = bonds[j]
            if s[0] in t or s[1] in t:
                continue
            d1 = orient(pts[s[0]], pts[s[1]], pts[t[0]])
            d2 = orient(pts[s[0]], pts[s[1]], pts[t[1]])
            d3 = orient(pts[t[0]], pts[t[1]], pts[s[0]])
            d4 = orient(pts[t[0]], pts[t[1]], pts[s[1]])
            if ((d1 > eps and d2 < -eps) or (d1 < -eps and d2 > eps)) and \
               ((d3 > eps and d4 < -eps) or (d3 < -eps and d4 > eps)):
                crossing = 1
                break
        if crossing:
            break
    return close, crossing


def main():
    RDLogger.DisableLog("rdApp.*")
    src, out = sys.argv[1], sys.argv[2]
    with open(out, "w") as o:
        for index, lines in enumerate(records(src)):
            name = lines[0].strip().replace("\t", " ") if lines else ""
            smi = smiles_of(lines)
            mol = Chem.MolFromSmiles(smi) if smi else None
            if mol is None:
                o.write(f"{index}\t{name}\t-\t-\t-\t-\n")
                continue
            t0 = time.perf_counter()
            rdDepictor.Compute2DCoords(mol)
            dt = time.perf_counter() - t0
            conf = mol.GetConformer()
            pts = [(conf.GetAtomPosition(i).x, conf.GetAtomPosition(i).y)
                   for i in range(mol.GetNumAtoms())]
            bonds = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()]
            close, crossing = measure(pts, bonds)
            o.write(f"{index}\t{name}\t{mol.GetNumAtoms()}\t{close}\t{crossing}\t{dt:.6f}\n")


if __name__ == "__main__":
    main()
