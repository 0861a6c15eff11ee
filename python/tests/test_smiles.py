"""SMILES in and out, aromaticity, InChI identifiers and 2D coordinates."""

import gzip
import io
import pickle
import struct
import warnings

import pytest

import ixochem
from ixochem import Molecule
from conftest import molblock

needs_inchi = pytest.mark.skipif(not ixochem.has_inchi, reason="built without InChI")
needs_layout = pytest.mark.skipif(not ixochem.has_layout, reason="built without the layout")

# SMILES that read, and what the molecule's formula is.
CASES = [
    ("CCO", "C2H6O"),
    ("c1ccccc1O", "C6H6O"),
    ("C1=CC=CC=C1O", "C6H6O"),
    ("CC(=O)Oc1ccccc1C(=O)O", "C9H8O4"),
    ("c1ccc2[nH]ccc2c1", "C8H7N"),
    ("O=c1cccc[nH]1", "C5H5NO"),
    ("C[N+](C)(C)C.[Cl-]", "C4H12ClN"),
    ("[13CH4]", "[13C]H4"),
    ("C#N", "CHN"),
    ("c1ccc2ccccc2c1", "C10H8"),
    ("C1CC1C(F)(F)Br", "C4H5BrF2"),
    ("OP(=O)(O)O", "H3O4P"),
]


@pytest.mark.parametrize("text,formula", CASES)
def test_smiles_round_trip(text, formula):
    mol = Molecule.from_smiles(text)
    assert mol.formula() == ixochem.Formula(formula)
    # The canonical text reads back into the same molecule, and is a fixed
    # point, written aromatic or Kekule.
    for kekule in (False, True):
        out = mol.smiles(kekule=kekule)
        again = Molecule.from_smiles(out)
        assert again.smiles(kekule=kekule) == out
        assert again.formula() == ixochem.Formula(formula)
        assert again.smiles() == mol.smiles()
    assert not set("bcnops") & set(mol.smiles(kekule=True))


def test_round_trip_agrees_with_rdkit():
    chem = pytest.importorskip("rdkit.Chem")
    for text, _ in CASES:
        ours = Molecule.from_smiles(text).smiles()
        assert chem.CanonSmiles(ours) == chem.CanonSmiles(text), text


@pytest.mark.parametrize("variants", [
    ("CCO", "OCC", "C(O)C"),
    ("Oc1ccccc1", "c1ccc(O)cc1", "C1=CC=C(O)C=C1", "OC1=CC=CC=C1"),
    ("OC(=O)c1ccccc1N", "Nc1ccccc1C(O)=O", "c1cc(N)c(C(=O)O)cc1"),
    ("[Na+].[O-]C(=O)C", "CC([O-])=O.[Na+]"),
])
def test_canonical_smiles_is_the_same_for_renumbered_molecules(variants):
    assert len({Molecule.from_smiles(v).smiles() for v in variants}) == 1
    assert len({Molecule.from_smiles(v, aromatic=True).smiles() for v in variants}) == 1


def test_kekule_smiles_of_aromatic_bonds_is_canonical():
    variants = ("OC(=O)c1ccccc1N", "c1cc(N)c(C(=O)O)cc1")
    texts = {Molecule.from_smiles(v, aromatic=True).smiles(kekule=True) for v in variants}
    assert len(texts) == 1, texts


@pytest.mark.parametrize("text,reason", [
    ("C1CC", "position 2: ring 1 is never closed"),
    ("CC(", 'position 3: "(" is never closed'),
    ("CC)", 'position 3: ")" without "("'),
    ("CXx", 'position 2: no element "Xx"'),
    ("C=", 'position 2: bond "=" leads to no atom'),
    ("c1cccc1", "position 6: aromatic atom without a Kekule structure"),
    ("", "no atoms"),
    ("CCO ethanol", "position 4"),  # a name is no part of a SMILES
])
def test_a_bad_smiles_raises_value_error_with_reason_and_position(text, reason):
    with pytest.raises(ValueError) as e:
        Molecule.from_smiles(text)
    assert str(e.value).startswith(reason)


def test_aromatic_bonds_kept_aromatize_and_kekulize():
    kept = Molecule.from_smiles("c1ccccc1C", aromatic=True)
    assert sorted(b.order for b in kept.bonds) == [1] + [4] * 6
    kekule = Molecule.from_smiles("c1ccccc1C")
    assert sorted(b.order for b in kekule.bonds) == [1, 1, 1, 1, 2, 2, 2]
    assert kekule.aromatize() == 6
    assert kekule.bonds == kept.bonds
    assert kekule.aromatize() == 0
    kekule.kekulize()
    assert sorted(b.order for b in kekule.bonds) == [1, 1, 1, 1, 2, 2, 2]
    # Pyrrole's NH becomes a hydrogen atom: hydrogens and formula stay.
    pyrrole = Molecule.from_smiles("c1cc[nH]c1")
    assert pyrrole.aromatize() == 5
    assert pyrrole.formula() == ixochem.Formula("C4H5N")
    # Five carbons in a ring of aromatic bonds have no Kekule structure: the
    # molecule stays as it was.
    ring = Molecule.from_molblock(molblock("ring", [("C", i, i % 2) for i in range(5)],
                                           [(i, i % 5 + 1, 4) for i in range(1, 6)]))
    with pytest.raises(ValueError, match="no Kekule structure"):
        ring.kekulize()
    assert [b.order for b in ring.bonds] == [4] * 5


def test_contains_aromatic_with_smiles_molecules():
    toluene = Molecule.from_smiles("C1=CC=CC=C1C")
    other_form = Molecule.from_smiles("C1C=CC=CC=1")  # benzene, bonds shifted
    aromatic = Molecule.from_smiles("c1ccccc1", aromatic=True)
    pyridine = Molecule.from_smiles("c1ccncc1")
    for query in (other_form, aromatic):
        assert toluene.contains(query, aromatic=True)
    assert not toluene.contains(aromatic, bond_order=True)
    assert not toluene.contains(pyridine, aromatic=True)
    assert Molecule.from_smiles("Cc1ccncc1").contains(pyridine, aromatic=True)


def write_smi(path, lines, compress=False):
    data = "".join(line + "\n" for line in lines).encode("latin-1")
    path.write_bytes(gzip.compress(data) if compress else data)
    return path


LINES = [
    "CCO ethanol",
    "",
    "c1ccccc1O\tphenol, the acid",
    "C1CC broken ring",
    "OCC",  # no name
    "C(=O)O formic acid  ",
    "CC(C unclosed",
]


def check_lines(reader, file):
    mols = list(reader)
    assert [(m.name, m.smiles()) for m in mols] == [
        ("ethanol", "CCO"), ("phenol, the acid", "Oc1ccccc1"), ("", "CCO"),
        ("formic acid", "O=CO")]
    assert all(m.props == {} and m.cas is None for m in mols)
    errors = [(e.file, e.line, e.record, e.name, e.reason) for e in reader.skipped]
    assert errors == [
        (file, 4, 3, "broken ring", "position 2: ring 1 is never closed"),
        (file, 7, 6, "unclosed", 'position 3: "(" is never closed')]
    assert "broken ring" in str(reader.skipped[0])


@pytest.mark.parametrize("jobs", [1, 2])
def test_read_smiles_paths_gzip_and_file_objects(tmp_path, jobs):
    plain = write_smi(tmp_path / "lines.txt", LINES)  # read as SMILES whatever the name
    check_lines(ixochem.read_smiles(plain, jobs=jobs), str(plain))
    packed = write_smi(tmp_path / "lines.smi.gz", LINES, compress=True)
    check_lines(ixochem.read_smiles(str(packed), jobs=jobs), str(packed))
    with open(plain, "rb") as f:
        check_lines(ixochem.read_smiles(f, jobs=jobs), str(plain))
    text = io.StringIO("\n".join(LINES) + "\n")
    check_lines(ixochem.read_smiles(text, jobs=jobs), "<stream>")
    # read_sdf goes by the name, as the command does.
    smi = write_smi(tmp_path / "lines.smi", LINES)
    check_lines(ixochem.read_sdf(smi, jobs=jobs), str(smi))
    with pytest.raises(ixochem.ReadError, match="ring 1 is never closed"):
        list(ixochem.read_smiles(plain, errors="raise", jobs=jobs))


def test_read_smiles_from_standard_input(tmp_path):
    import subprocess
    import sys

    code = ("import ixochem\n"
            "r = ixochem.read_smiles('-')\n"
            "print([m.smiles() for m in r], [e.line for e in r.skipped])\n")
    out = subprocess.run([sys.executable, "-c", code], input="\n".join(LINES).encode(),
                         capture_output=True, check=True).stdout
    assert out.decode().strip() == "['CCO', 'Oc1ccccc1', 'CCO', 'O=CO'] [4, 7]"


def test_read_smiles_jobs_agree_on_the_corpus(corpus, tmp_path):
    # The corpus's SMILES items as a SMILES file, each named after its record.
    lines = [f"{m.props['SMILES']} r{i}" for i, m in enumerate(ixochem.read_sdf(corpus))]
    path = write_smi(tmp_path / "corpus.smi", lines)
    results = []
    for jobs in (1, 2):
        reader = ixochem.read_smiles(path, jobs=jobs)
        results.append(([(m.name, m.smiles(), m.bonds) for m in reader],
                        [(e.line, e.record, e.name, e.reason) for e in reader.skipped]))
    assert results[0] == results[1]
    assert len(results[0][0]) + len(results[0][1]) == len(lines)
    assert len(results[0][0]) > 0.95 * len(lines)
    # Each as from_smiles reads its line.
    for (name, text, bonds), line in zip(results[0][0][:300], lines):
        assert line.endswith(" " + name)
        assert Molecule.from_smiles(line.rsplit(" ", 1)[0]).bonds == bonds


@needs_inchi
@pytest.mark.parametrize("text,key,inchi", [
    ("CCO", "LFQSCWFLJHTTHZ-UHFFFAOYSA-N", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"),
    ("OCC", "LFQSCWFLJHTTHZ-UHFFFAOYSA-N", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"),
    ("c1ccccc1", "UHOVQNZJYSORNB-UHFFFAOYSA-N", "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"),
    ("C1=CC=CC=C1", "UHOVQNZJYSORNB-UHFFFAOYSA-N", "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"),
    ("c1ccncc1", "JUJWROOIHBZHMG-UHFFFAOYSA-N", "InChI=1S/C5H5N/c1-2-4-6-5-3-1/h1-5H"),
    ("c1cc[nH]c1", "KAESVJOAVNADME-UHFFFAOYSA-N", "InChI=1S/C4H5N/c1-2-4-5-3-1/h1-5H"),
])
def test_inchi_and_inchikey(text, key, inchi):
    mol = Molecule.from_smiles(text)
    assert mol.inchikey() == key
    assert mol.inchi() == inchi
    # Aromatic bonds give the same identifiers, without warnings.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        for mol in (Molecule.from_smiles(text, aromatic=True), Molecule.from_smiles(text)):
            mol.aromatize()
            assert (mol.inchikey(), mol.inchi()) == (key, inchi)


@needs_inchi
def test_inchi_refusal_and_warnings():
    with pytest.raises(ValueError, match=r"Unknown element\(s\): \*"):
        Molecule.from_smiles("C*").inchikey()
    with pytest.warns(ixochem.InChIWarning, match="unusual valence"):
        assert Molecule.from_smiles("[CH5]").inchi() == "InChI=1S/CH5/h1H5"
    with warnings.catch_warnings():
        warnings.simplefilter("error", ixochem.InChIWarning)
        with pytest.raises(ixochem.InChIWarning):
            Molecule.from_smiles("CC(=O)[O-]").inchikey()
        assert Molecule.from_smiles("CCO").inchikey()  # no warning


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


@needs_layout
def test_smiles_molecules_are_laid_out_when_their_coordinates_are_needed(tmp_path):
    text = "CC(=O)Oc1ccccc1C(=O)O"
    mol = Molecule.from_smiles(text)
    read = next(ixochem.read_smiles(write_smi(tmp_path / "a.smi", [text + " aspirin"])))
    jobs = next(ixochem.read_smiles(tmp_path / "a.smi", jobs=2))
    pickled = pickle.loads(pickle.dumps(Molecule.from_smiles(text)))
    atoms = mol.atoms
    # Not the placeholder: the ring atoms do not run along a polygon in
    # index order, and atoms are apart.
    points = {(round(a.x, 2), round(a.y, 2)) for a in atoms}
    assert len(points) == len(atoms)
    for other in (read, jobs, pickled):
        assert other.atoms == atoms
    again = Molecule.from_smiles(text)
    again.generate_coords()
    assert again.atoms == atoms
    assert again.to_molblock() == mol.to_molblock()
    png = read.to_png(400, 300, mode="hetero")
    assert png_size(png) == (400, 300)
    (tmp_path / "aspirin.png").write_bytes(png)
    # A molfile molecule keeps its own drawing until asked.
    drawn = Molecule.from_molblock(mol.to_molblock())
    assert drawn.atoms == atoms
    drawn.generate_coords()
    assert len(drawn.atoms) == len(atoms)


def test_layout_or_its_absence_is_reported():
    assert isinstance(ixochem.has_layout, bool) and isinstance(ixochem.has_inchi, bool)
    mol = Molecule.from_smiles("CCO")
    if not ixochem.has_layout:
        with pytest.raises(NotImplementedError, match="layout"):
            mol.generate_coords()
    if not ixochem.has_inchi:
        with pytest.raises(NotImplementedError, match="InChI"):
            mol.inchi()


def test_threads_change_and_read_one_molecule():
    # Changes (aromatize, kekulize, a new layout) and reads without the GIL
    # (searching, drawing, identifying) on one molecule at once: no thread
    # waits forever, and every read sees a whole molecule.
    import threading

    mol = Molecule.from_smiles("Cc1ccc2ccccc2c1O")
    ring = Molecule.from_smiles("c1ccccc1", aromatic=True)
    expected_key = mol.inchikey() if ixochem.has_inchi else None
    failures, stop = [], threading.Event()

    def change():
        for _ in range(40):
            mol.aromatize()
            mol.kekulize()
            if ixochem.has_layout:
                mol.generate_coords()
        stop.set()

    def read():
        try:
            while not stop.is_set():
                assert mol.contains(ring, aromatic=True)
                assert png_size(mol.to_png(60, 40)) == (60, 40)
                if expected_key:
                    assert mol.inchikey() == expected_key
        except BaseException as e:  # pragma: no cover - reported below
            failures.append(e)
            stop.set()

    threads = [threading.Thread(target=change)] + [threading.Thread(target=read) for _ in range(3)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert not any(t.is_alive() for t in threads)
    assert failures == []
    assert mol.formula() == ixochem.Formula("C11H10O")


@pytest.mark.parametrize("jobs", [1, 2])
def test_a_record_without_coordinates_is_laid_out(tmp_path, sample, jobs):
    if not ixochem.has_layout:
        pytest.skip("built without the 2D layout")
    lines = sample.read_bytes().split(b"$$$$\n")[0].split(b"\n")
    atoms = int(lines[3][:3])
    for i in range(4, 4 + atoms):
        lines[i] = b"    0.0000    0.0000    0.0000" + lines[i][30:]
    flat = tmp_path / "flat.sdf"
    flat.write_bytes(b"\n".join(lines) + b"$$$$\n")
    with ixochem.read_sdf(flat, jobs=jobs) as reader:
        mol = next(iter(reader))
    assert len({(a.x, a.y) for a in mol.atoms}) == atoms
