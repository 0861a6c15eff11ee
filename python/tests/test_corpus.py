"""Agreement with the library on the corpus: what read_sdf and Molecule give
against what the reference program reads with the library alone."""

import subprocess

import pytest

import ixochem
from conftest import CORPUS_RECORDS


@pytest.fixture(scope="module")
def library_view(reference, corpus, query_files):
    """record -> (name, formula, weight, rings, hits) or None, from the library."""
    out = subprocess.run([reference, str(corpus), *map(str, query_files)], check=True,
                         capture_output=True, text=True, encoding="latin-1").stdout
    rows = {}
    for line in out.splitlines():
        fields = line.split("\t")
        record = int(fields[0])
        if fields[1] == "-":
            rows[record] = None
        else:
            name, formula, weight, rings, hits = fields[1:]
            rows[record] = (name, formula, float(weight), int(rings), hits)
    return rows


def test_corpus_agrees_with_the_library(corpus, query_files, library_view):
    queries = [ixochem.Molecule.from_molblock(q.read_text()) for q in query_files]
    reader = ixochem.read_sdf(corpus)
    package_view = {}
    for record, m in enumerate(reader, start=1):
        hits = "".join("1" if m.contains(q) else "0" for q in queries)
        package_view[record] = (m.name, str(m.formula()), m.weight(), len(m.rings()), hits)
    assert len(package_view) + len(reader.skipped) == CORPUS_RECORDS == len(library_view)
    assert package_view == {r: v for r, v in library_view.items() if v is not None}
    # Every query finds something and misses something, so the comparison
    # says something about each.
    for k in range(len(queries)):
        column = {v[4][k] for v in package_view.values()}
        assert column == {"0", "1"}


def test_bond_order_hits_agree(reference, corpus, query_files):
    out = subprocess.run([reference, "--bond-order", str(corpus), str(query_files[0])],
                         check=True, capture_output=True, text=True, encoding="latin-1").stdout
    expected = [int(line.split("\t")[0]) for line in out.splitlines() if line.endswith("\t1")]
    benzene = ixochem.Molecule.from_molblock(query_files[0].read_text())
    got = [r for r, m in enumerate(ixochem.read_sdf(corpus), start=1)
           if m.contains(benzene, bond_order=True)]
    assert got == expected and 0 < len(got) < CORPUS_RECORDS
