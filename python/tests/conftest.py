"""Shared fixtures: the sample file, the corpus, queries, and the reference
program that reads files with the library alone.

The tests run against whichever ixochem package PYTHONPATH names; run them
from a folder outside the sources (the build folder, say), so that nothing
else can be imported:

  An install (what scripts/test.sh does):
    cmake --install <build> --prefix <prefix>
    cd <build> && PYTHONPATH=<prefix>/lib/python3.X/dist-packages \
      /usr/bin/python3 -m pytest <repo>/python/tests

  A build tree: building the target ixochem_python puts the compiled
  module and copies of the pure-Python modules, the stubs and py.typed
  together in <build>/python/ixochem (edit the sources, not the copies):
    cmake --build <build> --target ixochem_python ixochem_py_reference
    cd <build> && PYTHONPATH=<build>/python \
      IXOCHEM_PY_REFERENCE=<build>/python/ixochem_py_reference \
      /usr/bin/python3 -m pytest <repo>/python/tests

Environment (set by scripts/test.sh):
  IXOCHEM_CORPUS        the unpacked corpus; otherwise the packed one of the
                        repository is unpacked into a temporary folder
  IXOCHEM_PY_REFERENCE  the program ixochem_py_reference of the build
  IXOCHEM_COMMAND       the installed ixochem command, where there is one
"""

import gzip
import os
import shutil
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
SAMPLE = REPO / "examples" / "data" / "sample.sdf"
PACKED_CORPUS = REPO / "data" / "corpus" / "nci-dev.sdf.gz"
CORPUS_RECORDS = 4681


def molblock(name, atoms, bonds):
    """A V2000 molfile of (symbol, x, y) atoms and (a, b, type) bonds (from 1)."""
    lines = [name, "  tests", "", f"{len(atoms):3d}{len(bonds):3d}  0  0  0  0  0  0  0  0999 V2000"]
    for symbol, x, y in atoms:
        lines.append(f"{x:10.4f}{y:10.4f}{0:10.4f} {symbol:<3} 0  0  0  0  0  0  0  0  0  0  0  0")
    for a, b, t in bonds:
        lines.append(f"{a:3d}{b:3d}{t:3d}  0")
    lines.append("M  END")
    return "\n".join(lines) + "\n"


# Queries: (name, molfile). The corpus is drawn with Kekule bonds.
QUERIES = [
    ("benzene", molblock("benzene", [("C", i, i % 2) for i in range(6)],
                         [(1, 2, 1), (2, 3, 2), (3, 4, 1), (4, 5, 2), (5, 6, 1), (6, 1, 2)])),
    ("carbonyl", molblock("carbonyl", [("C", 0, 0), ("O", 1, 0)], [(1, 2, 2)])),
    ("amide", molblock("amide", [("N", 0, 0), ("C", 1, 0), ("O", 2, 0)], [(1, 2, 1), (2, 3, 2)])),
    ("chloro", molblock("chloro", [("C", 0, 0), ("Cl", 1, 0)], [(1, 2, 1)])),
]


@pytest.fixture(scope="session")
def sample():
    return SAMPLE


@pytest.fixture(scope="session")
def corpus(tmp_path_factory):
    given = os.environ.get("IXOCHEM_CORPUS")
    if given:
        return Path(given)
    path = tmp_path_factory.mktemp("corpus") / "nci-dev.sdf"
    with gzip.open(PACKED_CORPUS, "rb") as src, open(path, "wb") as dst:
        shutil.copyfileobj(src, dst)
    return path


@pytest.fixture(scope="session")
def query_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("queries")
    paths = []
    for name, text in QUERIES:
        path = folder / f"{name}.mol"
        path.write_text(text)
        paths.append(path)
    return paths


@pytest.fixture(scope="session")
def reference():
    program = os.environ.get("IXOCHEM_PY_REFERENCE")
    if not program:
        pytest.skip("IXOCHEM_PY_REFERENCE names no reference program")
    return program
