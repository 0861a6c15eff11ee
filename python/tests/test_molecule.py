"""Every method of Molecule on the sample file."""

import math
import pickle
import statistics
import struct
import threading

import pytest

import ixochem
from conftest import molblock

# name, CAS, formula, weight, rings, benzene ring (with the bond types too)
SAMPLE = [
    ("Water", "7732-18-5", "H2O", 18.015, 0, False),
    ("Benzene", "71-43-2", "C6H6", 78.115, 1, True),
    ("Phenol", "108-95-2", "C6H6O", 94.114, 1, True),
    ("Toluene", "108-88-3", "C7H8", 92.142, 1, True),
    ("Naphthalene", "91-20-3", "C10H8", 128.175, 2, True),
    ("Pyridine", "110-86-1", "C5H5N", 79.102, 1, False),
    ("Acetic acid", "64-19-7", "C2H4O2", 60.053, 0, False),
    ("Ethanol", "64-17-5", "C2H6O", 46.070, 0, False),
    ("Caffeine", "58-08-2", "C8H10N4O2", 194.195, 2, False),
    ("Aspirin", "50-78-2", "C9H8O4", 180.162, 1, True),
    ("D-Glucose", "50-99-7", "C6H12O6", 180.159, 1, False),
    ("Sodium acetate", "127-09-3", "C2H3O2Na", 82.035, 0, False),
]


@pytest.fixture(scope="module")
def mols(sample):
    return {m.name: m for m in ixochem.read_sdf(sample)}


def test_sample_records(mols):
    assert list(mols) == [row[0] for row in SAMPLE]
    benzene = mols["Benzene"]
    for name, cas, formula, weight, rings, has_ring in SAMPLE:
        m = mols[name]
        assert m.cas == cas
        assert m.props["CAS_RN"] == cas
        assert str(m.formula()) == formula
        assert m.weight() == pytest.approx(weight, abs=1e-3)
        assert m.exact_mass() == pytest.approx(ixochem.Formula(formula).exact)
        assert len(m.rings()) == rings
        assert m.contains(benzene) == has_ring
        assert m.contains(benzene, bond_order=True) == has_ring


def test_props_are_the_data_items_as_text(mols):
    assert mols["Water"].props == {"CAS_RN": "7732-18-5", "MELTP": "0", "BOILP": "100",
                                   "DENSI": "0.9970"}


def test_atoms_bonds_and_hydrogens(mols):
    water = mols["Water"]
    assert [(a.symbol, a.number, a.mass_number, a.charge) for a in water.atoms] == [
        ("O", 8, 16, 0), ("H", 1, 1, 0), ("H", 1, 1, 0)]
    assert water.bonds == (ixochem.Bond(0, 1, 1), ixochem.Bond(0, 2, 1))
    acid = mols["Acetic acid"]
    assert sorted(b.order for b in acid.bonds) == [1, 1, 2]
    assert [acid.hydrogens(i) for i in range(len(acid.atoms))] == [3, 0, 1, 0]
    assert acid.hydrogens(-1) == acid.hydrogens(3)
    for bad in (4, -5):
        with pytest.raises(IndexError):
            acid.hydrogens(bad)
    # Ring atoms are indices into atoms, in ring order: every step is a bond.
    naphthalene = mols["Naphthalene"]
    bonded = {frozenset((b.begin, b.end)) for b in naphthalene.bonds}
    for ring in naphthalene.rings():
        assert len(ring) == 6
        assert all(frozenset((ring[k], ring[k - 1])) in bonded for k in range(6))


def test_groups(mols):
    assert mols["Acetic acid"].groups()["COOH"] == 1
    assert mols["Ethanol"].groups() == {"AnyOH": 1}
    assert mols["Benzene"].groups() == {}  # bond classes are no groups
    assert mols["Caffeine"].groups()["CONR2"] == 1
    assert "COO" in mols["Aspirin"].groups()
    assert all(n != 0 for m in mols.values() for n in m.groups().values())


def test_molblock_round_trip(mols):
    for m in mols.values():
        back = ixochem.Molecule.from_molblock(m.to_molblock())
        assert (back.name, back.atoms, back.bonds) == (m.name, m.atoms, m.bonds)
        copy = pickle.loads(pickle.dumps(m))
        assert (copy.name, copy.cas, copy.props, copy.atoms, copy.bonds) == (
            m.name, m.cas, m.props, m.atoms, m.bonds)


# A hexagon of 1.5-unit bonds centred on the origin, as drawing programs
# write molfiles; the reader stores it at a scale of its own.
HEXAGON_POINTS = [(1.5 * math.cos(k * math.pi / 3), 1.5 * math.sin(k * math.pi / 3))
                  for k in range(6)]
HEXAGON = molblock("hexagon", [("C", x, y) for x, y in HEXAGON_POINTS],
                   [(k + 1, (k + 1) % 6 + 1, 1 + k % 2) for k in range(6)])


def hexagons(tmp_path):
    """The hexagon from its molfile and from an SD file."""
    path = tmp_path / "hexagon.sdf"
    path.write_text(HEXAGON + "$$$$\n")
    return [ixochem.Molecule.from_molblock(HEXAGON), next(ixochem.read_sdf(path))]


def median_bond(points, bonds):
    return statistics.median(math.dist(points[a], points[b]) for a, b in bonds)


def molblock_points(text):
    """The (x, y) of a molfile's atoms and its bonds as index pairs."""
    lines = text.split("\n")
    atoms, bonds = int(lines[3][0:3]), int(lines[3][3:6])
    points = [(float(line[0:10]), float(line[10:20])) for line in lines[4:4 + atoms]]
    pairs = [(int(line[0:3]) - 1, int(line[3:6]) - 1) for line in lines[4 + atoms:4 + atoms + bonds]]
    return points, pairs


def test_molblock_and_atoms_at_the_drawing_scale(tmp_path):
    # The written text itself, not read back (reading could undo a scale):
    # the hexagon comes back where the file had it, centred, y up.
    for mol in hexagons(tmp_path):
        points, pairs = molblock_points(mol.to_molblock())
        assert median_bond(points, pairs) == pytest.approx(1.5, abs=0.01)
        assert points == [pytest.approx(p, abs=0.01) for p in HEXAGON_POINTS]
        assert [(a.x, a.y) for a in mol.atoms] == [pytest.approx(p, abs=0.01)
                                                   for p in HEXAGON_POINTS]
        assert all(a.z == 0 for a in mol.atoms)


def test_drawing_scale_of_the_sample(mols):
    for m in mols.values():
        if not m.bonds:
            continue
        points = [(a.x, a.y) for a in m.atoms]
        assert median_bond(points, [(b.begin, b.end) for b in m.bonds]) == pytest.approx(1.5)
        assert statistics.fmean(x for x, _ in points) == pytest.approx(0, abs=1e-6)
        assert molblock_points(m.to_molblock())[0] == [pytest.approx(p, abs=1e-4) for p in points]


def test_a_molecule_without_bonds_keeps_its_coordinates():
    # Nothing to scale by: the coordinates stay as the table holds them,
    # the same in atoms and in the molfile, and nothing breaks.
    pair = ixochem.Molecule.from_molblock(molblock("pair", [("Na", 0, 0), ("Cl", 3, 1)], []))
    xy = [(a.x, a.y) for a in pair.atoms]
    assert all(math.isfinite(v) for p in xy for v in p) and xy[0] != xy[1]
    assert molblock_points(pair.to_molblock())[0] == [pytest.approx(p, abs=1e-4) for p in xy]
    back = ixochem.Molecule.from_molblock(pair.to_molblock())
    assert [(a.symbol, a.x, a.y) for a in back.atoms] == [(a.symbol, a.x, a.y) for a in pair.atoms]


def test_scaling_leaves_drawing_and_search_alone(mols, tmp_path):
    # Both work on the table as read: a molecule read back from its scaled
    # molfile draws the same picture and finds the same substructures.
    for m in list(mols.values()) + hexagons(tmp_path):
        before = m.to_png(120, 90)
        m.atoms, m.to_molblock()  # noqa: B018 (asked for, so that a cached scale would show)
        assert m.to_png(120, 90) == before
        back = ixochem.Molecule.from_molblock(m.to_molblock())
        assert back.to_png(120, 90) == before, m.name
        assert back.contains(m) and m.contains(back)


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def test_pictures(mols):
    caffeine = mols["Caffeine"]
    pictures = {mode: caffeine.to_png(120, 90, mode=mode)
                for mode in ("skeleton", "hetero", "atoms", "numbers")}
    assert all(png_size(p) == (120, 90) for p in pictures.values())
    assert len(set(pictures.values())) == 4  # each mode draws something else
    assert caffeine._repr_png_() == caffeine.to_png()
    assert caffeine._repr_svg_() == caffeine.to_svg()
    assert png_size(caffeine.to_png()) == (300, 200)
    with pytest.raises(ValueError, match="display mode"):
        caffeine.to_png(mode="ball-and-stick")
    with pytest.raises(ValueError, match="drawing style"):
        caffeine.to_svg(style="oil-on-canvas")
    for w, h in ((0, 10), (10, -1), (20000, 10)):
        for draw in (caffeine.to_png, caffeine.to_svg):
            with pytest.raises(ValueError):
                draw(w, h)
    # The publication style by default (antialiased: an RGB PNG), the
    # display control's classic picture (a palette PNG) on request.
    assert caffeine.to_png()[25] == 2 and caffeine.to_png(style="design")[25] == 3
    svg = caffeine.to_svg(120, 90)
    assert svg.startswith("<?xml") and 'width="120" height="90"' in svg


def test_highlight_by_query_or_atom_indices(mols):
    aspirin = mols["Aspirin"]
    ring = ixochem.Molecule.from_smiles("c1ccccc1")
    plain = aspirin.to_png()
    # The ring the query matches, whichever Kekule form either side draws,
    # gives the same picture as the ring's atoms given by index.
    ring_atoms = next(r for r in aspirin.rings() if len(r) == 6)
    lit = aspirin.to_png(highlight=ring)
    assert lit != plain
    assert aspirin.to_png(highlight=ring_atoms) == lit
    assert aspirin.to_png(highlight=list(ring_atoms)[::-1]) == lit  # any order, any iterable
    assert "<ellipse" in aspirin.to_svg(highlight=ring) and "<ellipse" not in aspirin.to_svg()
    # No match, or no atoms: nothing highlighted.
    assert aspirin.to_png(highlight=ixochem.Molecule.from_smiles("C#N")) == plain
    assert aspirin.to_png(highlight=[]) == plain
    # Negative indices count from the end, as atoms does.
    n = len(aspirin.atoms)
    assert aspirin.to_png(highlight=[-1]) == aspirin.to_png(highlight=[n - 1])
    with pytest.raises(IndexError):
        aspirin.to_png(highlight=[n])
    for wrong in ("c1ccccc1", [1.5], [True], 3):
        with pytest.raises(TypeError):
            aspirin.to_png(highlight=wrong)


def test_drawing_and_search_on_threads(mols):
    # The GIL is let go while drawing and searching: pictures and searches
    # made on several threads at once are those made one after the other.
    expected = {name: (m.to_png(), m.contains(mols["Benzene"])) for name, m in mols.items()}
    got, errors = {}, []

    def work(name):
        try:
            m = mols[name]
            got[name] = (m.to_png(), m.contains(mols["Benzene"]))
        except Exception as e:  # reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(name,)) for name in mols]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors and got == expected


@pytest.mark.parametrize("text, reason", [
    ("", "no atoms"),
    ("name\n\n\n 70  0  0  0  0  0  0  0  0  0999 V2000\n", "no atoms, or more"),
    ("name\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
     "    0.0000    0.0000    0.0000 C   0  0\n", "malformed"),
    ("name\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
     "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 C   0  0\n"
     "  1  5  1\n", "malformed"),
])
def test_from_molblock_errors(text, reason):
    with pytest.raises(ixochem.ReadError, match=reason):
        ixochem.Molecule.from_molblock(text)


def test_text_is_latin1():
    m = ixochem.Molecule.from_molblock(
        "Caf\xe9\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
        "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n")
    assert m.name == "Caf\xe9"
    assert ixochem.Molecule.from_molblock(m.to_molblock().encode("latin-1")).name == "Caf\xe9"
    with pytest.raises(UnicodeEncodeError):
        ixochem.Molecule.from_molblock("\u20ac" + m.to_molblock())


def _ring_molecule(name, symbols, bonds):
    atoms = [(s, i, i % 2) for i, s in enumerate(symbols)]
    return ixochem.Molecule.from_molblock(molblock(name, atoms, bonds))


def test_contains_aromatic_matches_either_kekule_form():
    naph = [(5, 7, 1), (7, 8, 2), (8, 9, 1), (9, 10, 2), (10, 6, 1)]
    ring = [(1, 2, 2), (2, 3, 1), (3, 4, 2), (4, 5, 1), (5, 6, 2), (6, 1, 1)]
    other = [(a, b, 3 - t) for a, b, t in ring]
    one = _ring_molecule("naphthalene", ["C"] * 10, ring + naph)
    two = _ring_molecule("naphthalene", ["C"] * 10, other + naph)
    benzene = _ring_molecule("benzene", ["C"] * 6, ring)
    five = [(1, 2, 1), (2, 3, 2), (3, 4, 1), (4, 5, 2), (5, 1, 1)]
    pyrrole = _ring_molecule("pyrrole", ["N", "C", "C", "C", "C"], five)
    methylpyrrole = _ring_molecule("N-methylpyrrole", ["N", "C", "C", "C", "C", "C"],
                                   five + [(1, 6, 1)])
    diene = _ring_molecule("cyclohexadiene", ["C"] * 6,
                           [(1, 2, 2), (2, 3, 1), (3, 4, 2), (4, 5, 1), (5, 6, 1), (6, 1, 1)])
    assert not two.contains(one, bond_order=True)
    assert two.contains(one, aromatic=True)
    assert two.contains(benzene, aromatic=True)
    assert methylpyrrole.contains(pyrrole, aromatic=True)
    assert not benzene.contains(diene, aromatic=True)
    assert not diene.contains(benzene, aromatic=True)
    # The molecules themselves stay as drawn.
    assert len(pyrrole.atoms) == 5
    assert {b.order for b in two.bonds} == {1, 2}
