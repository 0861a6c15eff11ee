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
    assert str(f) == "C6 H12 O6"
    assert f.parts == [(6, 12, 6), (1, 1, 12), (8, 16, 6)]
    assert f.nominal == 180
    assert f.exact == pytest.approx(180.06339, abs=1e-5)
    assert f.average == pytest.approx(180.159, abs=1e-3)
    # The printed text reads back to the same formula.
    assert ixochem.Formula(str(f)) == f
    assert ixochem.Formula("Ca(O H)2") == ixochem.Formula("Ca O2 H2")
    assert ixochem.Formula("D2 O").nominal == 20
    assert str(ixochem.Formula("")) == "" and ixochem.Formula().parts == []
    assert pickle.loads(pickle.dumps(f)) == f
    assert hash(f) == hash(ixochem.Formula("c6 h12 o6"))


@pytest.mark.parametrize("text", ["CH4", "Xx2", "C6(H2", "C300", "C H2)"])
def test_formula_that_does_not_read(text):
    # Consecutive letters form one symbol: "CH4" names no element.
    with pytest.raises(ValueError):
        ixochem.Formula(text)


def test_formula_from_parts_limits():
    assert str(ixochem.Formula.from_parts([(6, 13, 1), (1, 1, 4)])) == "C H4"
    for parts in ([(0, 1, 1)], [(6, 12, 256)], [(6, 12, 1)] * 21):
        with pytest.raises(ValueError):
            ixochem.Formula.from_parts(parts)


def test_find_formulas_exact_and_nominal():
    glucose = ixochem.Formula("C6 H12 O6")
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


@pytest.mark.parametrize("bounds", ["C0-12H", "C12-0", "Q0-2", "C0-300", "C0-1" * 21])
def test_find_formulas_bad_bounds(bounds):
    with pytest.raises((ValueError, KeyError)):
        list(ixochem.find_formulas(100.0, 0.01, bounds))
