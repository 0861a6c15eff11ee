#!/usr/bin/python3
"""SMILES reading, canonical writing and aromaticity perception against RDKit.

Times RDKit over the corpus (MolFromSmiles with sanitization on the records'
SMILES items, MolToSmiles on the molecules read from the molfiles, and
SetAromaticity on kekulized copies of them), runs our benchmark programs
(bench_smiles, bench_canonical, bench_aromatic, whichever are built) with
--benchmark_format=json, and prints the time per molecule of each and how
many times faster ours is. Goal for the canonical writer: at least 3x faster
than MolToSmiles.

    /usr/bin/python3 bench/smiles_peers.py --build <release build dir> [--corpus FILE]
"""

import argparse
import json
import subprocess
import sys
import time
from pathlib import Path

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

# Our programs and the RDKit operation each is compared with.
PROGRAMS = [
    ("bench_smiles", "MolFromSmiles"),
    ("bench_canonical", "MolToSmiles"),
    ("bench_aromatic", "SetAromaticity"),
]


def best_of(repeat, fn):
    best = None
    for _ in range(repeat):
        t = time.perf_counter()
        fn()
        t = time.perf_counter() - t
        best = t if best is None or t < best else best
    return best


def rdkit_times(corpus, repeat):
    mols = [m for m in Chem.SDMolSupplier(str(corpus)) if m is not None]
    smiles = [m.GetProp("SMILES").strip() for m in mols if m.HasProp("SMILES")]
    kekule = []
    for m in mols:
        k = Chem.Mol(m)
        Chem.Kekulize(k, clearAromaticFlags=True)
        kekule.append(k)

    def read():
        for s in smiles:
            Chem.MolFromSmiles(s)

    def write():
        for m in mols:
            Chem.MolToSmiles(m)

    def aromatize():
        # A fresh copy each time: perception on an aromatic molecule finds
        # nothing left to do. The copies are timed on their own and taken off.
        copies = [Chem.Mol(k) for k in kekule]
        for c in copies:
            Chem.SetAromaticity(c)

    def copy_only():
        [Chem.Mol(k) for k in kekule]

    return {
        "MolFromSmiles": best_of(repeat, read) / max(len(smiles), 1),
        "MolToSmiles": best_of(repeat, write) / len(mols),
        "SetAromaticity": (best_of(repeat, aromatize) - best_of(repeat, copy_only)) / len(mols),
    }, len(mols), len(smiles)


def ours(binary):
    out = subprocess.run([str(binary), "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True).stdout
    rows = []
    for b in json.loads(out)["benchmarks"]:
        per_mol = b.get("per_mol")
        if per_mol is not None:
            rows.append((b["name"], per_mol))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", type=Path, required=True, help="build directory (Release)")
    ap.add_argument("--corpus", type=Path, help="SD file (default: the build's unpacked corpus)")
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    corpus = args.corpus or args.build / "corpus" / "nci-dev.sdf"
    if not corpus.exists():
        sys.exit("no corpus at %s (build the target ixochem_corpus)" % corpus)

    peer, nmols, nsmiles = rdkit_times(corpus, args.repeat)
    print("corpus: %s, %d molecules, %d SMILES items" % (corpus, nmols, nsmiles))
    print("%-34s %12s" % ("RDKit", "us/molecule"))
    for name, t in peer.items():
        print("%-34s %12.2f" % (name, t * 1e6))
    print()
    print("%-34s %12s %-16s %8s" % ("ours", "us/molecule", "against", "faster"))
    for program, against in PROGRAMS:
        binary = args.build / "bench" / program
        if not binary.exists():
            print("%-34s %12s %-16s" % (program, "not built", against))
            continue
        for name, t in ours(binary):
            print("%-34s %12.2f %-16s %7.1fx" % (name, t * 1e6, against, peer[against] / t))


if __name__ == "__main__":
    main()
