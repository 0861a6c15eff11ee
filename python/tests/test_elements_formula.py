"""Element data, CAS numbers, formulas and the search by mass."""

import pickle

import pytest

import ixochem


def test_element_by_number_and_symbol():
    fe = ixochem.element(26)
    assert fe == ixochem.element("Fe")
    assert (fe.number, fe.symbol, fe.name, fe.mass_number) == (26, "Fe", "iron", 56)
    assert fe.exact_mass == pytest.approx(55.9349, abs=1e-4)
    assert fe.average_weight == pytest.approx(55.847, abs=1e-3)
    assert fe.electron_config == "[Ar] 3d6 4s2"
    assert ixochem.element(6).vdw_radius > 0
    # The table's own spellings stay as they are.
    assert ixochem.element(9).name == "flourine"


@pytest.mark.parametrize("key", [0, 104, -1, "FE", "Xx", "", " Fe"])
def test_no_element(key):
    with pytest.raises(KeyError):
        ixochem.element(key)


def test_element_key_type():
    with pytest.raises(TypeError):
        ixochem.element(26.0)


def test_cas_numbers():
    assert ixochem.parse_cas("7732-18-5") == 7732185
    assert ixochem.parse_cas(" 64-17-5 ") == 64175
    assert ixochem.format_cas(7732185) == "7732-18-5"
    assert ixochem.valid_cas("7732-18-5") and ixochem.valid_cas(7732185)
    assert not ixochem.valid_cas("7732-18-4") and not ixochem.valid_cas(7732184)
    with pytest.raises(ValueError, match="check digit"):
        ixochem.parse_cas("7732-18-4")
    for text in ["7732185", "77-32-18-5", "abc", ""]:
        with pytest.raises(ValueError):
            ixochem.parse_cas(text)
    with pytest.raises(ValueError):
        ixochem.format_cas(-1)


def test_formula_text_and_masses():
    f = ixochem.Formula("C6H12O6")
    assert str(f) == "C6H12O6"
    assert repr(f) == "Formula('C6H12O6')"
    assert f.parts == [(6, 12, 6), (1, 1, 12), (8, 16, 6)]
    assert f.nominal == 180
    assert f.exact == pytest.approx(180.06339, abs=1e-5)
    assert f.average == pytest.approx(180.159, abs=1e-3)
    # The printed text reads back to the same formula.
    assert ixochem.Formula(str(f)) == f
    assert ixochem.Formula("D2O").nominal == 20
    assert str(ixochem.Formula("")) == "" and ixochem.Formula().parts == []
    assert pickle.loads(pickle.dumps(f)) == f
    assert hash(f) == hash(ixochem.Formula("C6H12O6"))


@pytest.mark.parametrize("text, parts, exact", [
    ("CO2", [(6, 12, 1), (8, 16, 2)], 43.98983),
    ("Co2", [(27, 59, 2)], 117.86640),
    ("CH4", [(6, 12, 1), (1, 1, 4)], 16.03130),
    ("NH3", [(7, 14, 1), (1, 1, 3)], 17.02655),
    ("C2H5OH", [(6, 12, 2), (1, 1, 6), (8, 16, 1)], 46.04186),
    ("Ca(OH)2", [(20, 40, 1), (8, 16, 2), (1, 1, 2)], 73.96807),
    ("((CH3)3C)2O", [(6, 12, 8), (1, 1, 18), (8, 16, 1)], 130.13577),
    ("[13C]H4", [(6, 13, 1), (1, 1, 4)], 16.03130),
    ("D2O", [(1, 2, 2), (8, 16, 1)], 18.01056),
])
def test_formula_reads_standard_notation(text, parts, exact):
    f = ixochem.Formula(text)
    assert f.parts == parts
    assert f.exact == pytest.approx(exact, abs=1e-4)
    assert ixochem.Formula(str(f)) == f


@pytest.mark.parametrize("text, where", [
    ("CO2x", "character 4"), ("Xx2", "character 1"), ("c6h12o6", "character 1"),
    ("C6 H12 O6", "character 3"), ("Ca(OH", "character 3"), ("C H2)", "character 2"),
    ("C300", "character 2"), ("C200C100", "character 5"), ("[13C", "the end"),
])
def test_formula_that_does_not_read(text, where):
    with pytest.raises(ValueError, match=where):
        ixochem.Formula(text)


def test_formula_from_spaced_text():
    # The library's own text: spaced, read without regard to case, parts as
    # written; consecutive letters form one symbol, so CO2 is cobalt there.
    assert ixochem.Formula.from_spaced_text("c6 h12 o6") == ixochem.Formula("C6H12O6")
    assert ixochem.Formula.from_spaced_text("Ca(O H)2") == ixochem.Formula("Ca(OH)2")
    assert ixochem.Formula.from_spaced_text("13C O2").parts == [(6, 13, 1), (8, 16, 2)]
    assert ixochem.Formula.from_spaced_text("CO2").parts == [(27, 59, 2)]
    for text in ["CH4", "C6(H2"]:
        with pytest.raises(ValueError):
            ixochem.Formula.from_spaced_text(text)


def test_formula_from_parts_limits():
    assert str(ixochem.Formula.from_parts([(6, 13, 1), (1, 1, 4)])) == "[13C]H4"
    assert str(ixochem.Formula.from_parts([(6, 12, 0), (1, 2, 2), (8, 16, 1)])) == "D2O"
    for parts in ([(0, 1, 1)], [(6, 12, 256)], [(6, 12, 1)] * 21):
        with pytest.raises(ValueError):
            ixochem.Formula.from_parts(parts)


def test_find_formulas_exact_and_nominal():
    glucose = ixochem.Formula("C6H12O6")
    found = list(ixochem.find_formulas(glucose.exact, 0.003, "C0-12H0-24N0-4O0-8"))
    assert glucose in found
    assert all(abs(f.exact - glucose.exact) < 0.003 for f in found)
    # The generator resumes the search: taking the results one at a time
    # gives the same sequence as a run through.
    gen = ixochem.find_formulas(glucose.exact, 0.003, {"C": (0, 12), "H": 24, "N": 4, "O": 8})
    assert [next(gen) for _ in found] == found
    assert next(gen, None) is None
    assert list(ixochem.find_formulas(glucose.exact, 0.003, "C0-12H0-24N0-4O0-8", limit=1)) == found[:1]
    nominal = list(ixochem.find_formulas(180, 0, "C0-12H0-24O0-8", nominal=True))
    assert glucose in nominal and all(f.nominal == 180 for f in nominal)
    plausible = list(ixochem.find_formulas(180, 0, "C0-12H0-24O0-8", nominal=True, plausible=True))
    assert set(plausible) < set(nominal)
    # Parts of count 0 are left out of what is found.
    assert all(count > 0 for f in nominal for _, _, count in f.parts)


# Each formula of the window comes once, then the search ends, also when the
# last candidate of the bounds matches (it used to start over, endlessly).
@pytest.mark.parametrize("mass, tol, bounds, nominal, expected", [
    (16.0313, 0.001, "C1-2H4-8", False, ["CH4"]),
    (17, 0, "[13C]1H4", True, ["[13C]H4"]),
    (17, 0, {"[13C]": 1, "H": (4, 4)}, True, ["[13C]H4"]),
    (20, 0, "D0-2 O", True, ["D2O"]),
    (16.0313, 0.001, "CH4", False, ["CH4"]),
])
def test_find_formulas_ends_after_the_last_match(mass, tol, bounds, nominal, expected):
    gen = ixochem.find_formulas(mass, tol, bounds, nominal=nominal)
    found = [str(f) for _, f in zip(range(len(expected) + 5), gen)]
    assert found == expected
    assert list(ixochem.find_formulas(mass, tol, bounds, nominal=nominal, limit=6)) == [
        ixochem.Formula(text) for text in expected]


@pytest.mark.parametrize("bounds, said", [
    ("C0-12H0-", "at the end"), ("C12-0", "runs backwards"), ("Q0-2", "unknown element"),
    ("C0-300", "above 255"), ("C0-1" * 21, "more than 20 elements"), ("c0-4", "capital"),
    ("", "no elements"), ({"Q": 2}, "not an element"), ({"C2": 4}, "not an element"),
    ({"C": (3, 1)}, "0 <= low <= high"),
])
def test_find_formulas_bad_bounds(bounds, said):
    with pytest.raises(ValueError, match=said):
        list(ixochem.find_formulas(100.0, 0.01, bounds))
