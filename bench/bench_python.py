#!/usr/bin/python3
"""read_sdf with two jobs against one, on ten copies of the corpus (goal:
jobs=2 at least 1.6x faster), plain and gzip. Every molecule is made and
its name read, as a caller iterating the reader does.

    PYTHONPATH=<folder holding the ixochem package> /usr/bin/python3 bench/bench_python.py \\
        [--copies 10] [--runs 3]

The package of a build tree is the build's python/ folder once the .py files
are beside the module (--link-sources puts links to them there).
"""

import argparse
import gzip
import os
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
CORPUS = REPO / "data" / "corpus" / "nci-dev.sdf.gz"


def link_sources():
    """Links python/ixochem/*.py into the package folder on PYTHONPATH."""
    for folder in os.environ.get("PYTHONPATH", "").split(os.pathsep):
        target = Path(folder) / "ixochem"
        if any(target.glob("_core*.so")):
            for src in (REPO / "python" / "ixochem").glob("*.py"):
                dst = target / src.name
                if not dst.exists():
                    dst.symlink_to(src)
            return
    sys.exit("no ixochem/_core*.so in a folder of PYTHONPATH")


def best_of(runs, fn):
    best, value = float("inf"), None
    for _ in range(runs):
        start = time.perf_counter()
        value = fn()
        best = min(best, time.perf_counter() - start)
    return best, value


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--copies", type=int, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--link-sources", action="store_true")
    args = parser.parse_args()
    if args.link_sources:
        link_sources()
    import ixochem

    text = gzip.decompress(CORPUS.read_bytes()) * args.copies
    with tempfile.TemporaryDirectory() as folder:
        plain = Path(folder) / "copies.sdf"
        packed = Path(folder) / "copies.sdf.gz"
        plain.write_bytes(text)
        packed.write_bytes(gzip.compress(text, 6))

        def read(path, jobs):
            n = 0
            for mol in ixochem.read_sdf(path, jobs=jobs):
                n += len(mol.name) >= 0
            return n

        for label, path in (("plain", plain), ("gzip", packed)):
            one, n1 = best_of(args.runs, lambda: read(path, 1))
            two, n2 = best_of(args.runs, lambda: read(path, 2))
            assert n1 == n2, (n1, n2)
            print(f"read_sdf {label:5} {n1} records: jobs=1 {one * 1e3:8.1f} ms "
                  f"({one / n1 * 1e6:.2f} us/record), jobs=2 {two * 1e3:8.1f} ms, "
                  f"{one / two:.2f}x (goal 1.6x)")


if __name__ == "__main__":
    main()
