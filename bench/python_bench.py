#!/usr/bin/python3
"""Speed of the Python package against C++, printed as ratios in one run.

1. read_sdf over the corpus, a Molecule per record, against the C++ loops of
   ixochem_py_read_loop (goal: at most 2x the C++ time per record).
2. read_sdf with jobs=2 against jobs=1 on ten copies of the corpus, plain
   and gzip (goal: jobs=2 at least 1.6x faster).
3. Screening a collection cut into eight shard files: ixochem.dask.screen on
   a LocalCluster of two worker processes against the same shards screened
   one after the other in this process, and against `ixochem search` when
   --command names it.

    PYTHONPATH=<prefix>/lib/python3.11/dist-packages /usr/bin/python3 bench/python_bench.py \\
        --read-loop <build>/python/ixochem_py_read_loop [--command <prefix>/bin/ixochem] \\
        [--copies 10]
"""

import argparse
import importlib
import gzip
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import ixochem
import ixochem.dask as ixd

REPO = Path(__file__).resolve().parents[1]
CORPUS = REPO / "data" / "corpus" / "nci-dev.sdf.gz"

BENZENE = """benzene


  6  6  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.5000    0.8000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.0000    1.6000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    1.6000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.5000    0.8000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  3  4  1  0
  4  5  2  0
  5  6  1  0
  6  1  2  0
M  END
"""


def best_of(runs, fn):
    best, value = float("inf"), None
    for _ in range(runs):
        start = time.perf_counter()
        value = fn()
        best = min(best, time.perf_counter() - start)
    return best, value


def bench_reading(path, read_loop, runs):
    out = subprocess.run([read_loop, str(path), str(runs)], check=True, capture_output=True,
                         text=True).stdout
    cpp = {}
    for line in out.splitlines():
        label, records, seconds = line.split()
        cpp[label] = (int(records), float(seconds))
    seconds, records = best_of(runs, lambda: sum(1 for _ in ixochem.read_sdf(path)))
    print(f"read_sdf loop: {records} records, {seconds * 1e6 / records:.2f} us/record")
    for label, (n, s) in cpp.items():
        assert n == records, (label, n, records)
        print(f"  C++ {label:8s} loop: {s * 1e6 / n:.2f} us/record, "
              f"Python/C++ = {seconds / s:.2f}x")


def bench_jobs(path, copies, runs, folder):
    text = path.read_bytes() * copies
    plain = folder / "copies.sdf"
    packed = folder / "copies.sdf.gz"
    plain.write_bytes(text)
    packed.write_bytes(gzip.compress(text, 6))

    def read(source, jobs):
        return sum(len(mol.name) >= 0 for mol in ixochem.read_sdf(source, jobs=jobs))

    print(f"\nread_sdf on {copies} copies of the corpus, two jobs against one:")
    for label, source in (("plain", plain), ("gzip", packed)):
        one, n1 = best_of(runs, lambda: read(source, 1))
        two, n2 = best_of(runs, lambda: read(source, 2))
        assert n1 == n2, (n1, n2)
        print(f"  {label:5} {n1} records: jobs=1 {one * 1e3:8.1f} ms, jobs=2 {two * 1e3:8.1f} ms, "
              f"{one / two:.2f}x (goal 1.6x)")
    plain.unlink()
    packed.unlink()


def bench_screening(path, copies, command, folder):
    records = path.read_bytes().split(b"$$$$\n")[:-1]
    records = [r + b"$$$$\n" for r in records] * copies
    size = -(-len(records) // 8)
    shards = []
    for k in range(8):
        shard = folder / f"shard{k}.sdf"
        shard.write_bytes(b"".join(records[k * size:(k + 1) * size]))
        shards.append(shard)
    query = ixochem.Molecule.from_molblock(BENZENE)
    print(f"\nscreening {len(records)} records in 8 shards for a benzene ring:")
    single, expected = best_of(3, lambda: ixd.screen(shards, query))
    print(f"  one process, shard after shard: {single:.3f} s, {len(expected.hits)} hits")

    from distributed import Client, LocalCluster

    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.run(importlib.import_module, "ixochem.dask")  # every worker warm
        two, result = best_of(3, lambda: ixd.screen(shards, query, client=client))
    assert result.hits == expected.hits
    print(f"  Dask, two worker processes:      {two:.3f} s, speed-up {single / two:.2f}x")
    if command:
        qfile = folder / "benzene.mol"
        qfile.write_text(BENZENE)
        for jobs in (1, 2):
            args = [command, "search", str(qfile), *map(str, shards), "--count", "--quiet",
                    "--jobs", str(jobs)]
            cmd, out = best_of(3, lambda: subprocess.run(args, check=True, capture_output=True,
                                                         text=True).stdout)
            assert int(out.split()[0]) == len(expected.hits), out
            print(f"  ixochem search --jobs {jobs}:        {cmd:.3f} s; Dask with two workers "
                  f"takes {two / cmd:.2f}x its time")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--read-loop", required=True, help="the ixochem_py_read_loop program")
    parser.add_argument("--command", help="the installed ixochem command")
    parser.add_argument("--copies", type=int, default=10,
                        help="copies of the corpus in the screened collection")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    folder = Path(tempfile.mkdtemp(prefix="ixochem-bench-"))
    try:
        path = folder / "nci-dev.sdf"
        with gzip.open(CORPUS) as src, open(path, "wb") as dst:
            shutil.copyfileobj(src, dst)
        bench_reading(path, args.read_loop, args.runs)
        bench_jobs(path, args.copies, args.runs, folder)
        bench_screening(path, args.copies, args.command, folder)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    os.environ.setdefault("PYTHONHASHSEED", "0")
    main()
