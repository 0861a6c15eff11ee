"""The type stubs of ixochem._core agree with the module they describe."""

import ast
import re
from pathlib import Path

import pytest

from ixochem import _core

PACKAGE = Path(_core.__file__).parent
STUB = PACKAGE / "_core.pyi"


@pytest.fixture(scope="module")
def stub():
    """Top-level definitions of the stub by name; a function's value is the
    list of its definitions (several for an overload)."""
    tree = ast.parse(STUB.read_text(), str(STUB))
    return definitions(tree.body)


def definitions(body):
    found = {}
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
            found.setdefault(node.name, []).append(node)
        elif isinstance(node, ast.ClassDef):
            found[node.name] = node
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            found[node.target.id] = node
        elif isinstance(node, ast.Assign):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    found[target.id] = node
    return found


def own_members(cls):
    """What a class of the module defines itself, without what every object,
    tuple or pybind11 class has."""
    inherited = set()
    for base in cls.__mro__[1:]:
        inherited |= set(vars(base))
    pybind_extras = {"__module__", "__doc__", "__dict__", "__weakref__", "__new__", "__init__",
                     "_pybind11_conduit_v1_", "__annotations__", "__getnewargs__", "__slots__",
                     "__match_args__", "__repr__", "__str__", "_fields", "_field_defaults",
                     "_make", "_replace", "_asdict"}
    return {n for n in vars(cls) if n not in inherited and n not in pybind_extras
            and not n.startswith("__pybind11")}


def test_the_stub_and_marker_are_installed_beside_the_module():
    assert STUB.is_file()
    assert (PACKAGE / "py.typed").is_file()


def test_every_name_of_the_module_is_in_the_stub_and_no_other(stub):
    names = {n for n in dir(_core) if not n.startswith("__")}
    public = {n for n in names if not n.startswith("_")}
    assert sorted(public - set(stub)) == []
    # Names of the stub's own (a type alias) start with "_" and are no
    # classes or functions; the rest must exist.
    described = {n for n, d in stub.items() if isinstance(d, (ast.ClassDef, list))}
    assert sorted(described - names) == []


def test_every_member_of_each_class_is_in_its_stub(stub):
    for name in dir(_core):
        cls = getattr(_core, name)
        if not isinstance(cls, type) or name not in stub:
            continue
        body = definitions(stub[name].body)
        assert sorted(own_members(cls) - set(body)) == [], name
        if issubclass(cls, tuple):  # a named tuple: the fields in order
            fields = [n.target.id for n in stub[name].body if isinstance(n, ast.AnnAssign)]
            assert fields == list(cls._fields), name


def split_params(text):
    """The parameter names of a pybind11 signature's parameter list."""
    names, depth, current, quote = [], 0, "", None
    for ch in text + ",":
        if quote:
            quote = None if ch == quote else quote
        elif ch in "'\"":
            quote = ch
        elif ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif ch == "," and depth == 0:
            names.append(current.split(":")[0].split("=")[0].strip())
            current = ""
            continue
        current += ch
    return tuple(n for n in names if n and n != "self")


def module_signatures(name, obj):
    """The parameter lists pybind11 gives a function in its docstring, one
    per overload; None for a callable that has no such docstring."""
    doc = obj.__doc__ or ""
    found = re.findall(rf"^(?:\d+\. )?{re.escape(name)}\((.*)\) -> ", doc, re.M)
    found = [split_params(f) for f in found if f != "*args, **kwargs"]
    return set(found) or None


def stub_signatures(defs):
    found = set()
    for d in defs:
        a = d.args
        params = [p.arg for p in a.posonlyargs + a.args + a.kwonlyargs]
        found.add(tuple(p for p in params if p not in ("self", "cls")))
    return found


def test_parameter_names_agree(stub):
    # Keyword arguments are part of a signature: a renamed or added
    # parameter must show in the stub. (pybind11 names the parameters of
    # pickling and comparison arg0: those dunders are left out.)
    checked = 0
    for name in dir(_core):
        obj = getattr(_core, name)
        if name.startswith("__") or name not in stub:
            continue
        if isinstance(obj, type):
            members = definitions(stub[name].body)
            for member in list(vars(obj)):
                if member.startswith("__") and member != "__init__":
                    continue
                signatures = module_signatures(member, getattr(obj, member))
                if signatures is None:
                    continue
                assert member in members, f"{name}.{member}"
                assert stub_signatures(members[member]) == signatures, f"{name}.{member}"
                checked += 1
        else:
            signatures = module_signatures(name, obj)
            if signatures is not None:
                assert stub_signatures(stub[name]) == signatures, name
                checked += 1
    assert checked > 20  # the docstrings were understood


GOOD_USE = """
import ixochem
for mol in ixochem.SDReader("x.sdf", "x.sdf", "skip"):
    x: float = mol.atoms[0].x
    n: int = mol.formula().nominal
    found: bool = mol.contains(mol, bond_order=True)
    ring: bool = mol.contains(mol, aromatic=True)
    png: bytes = mol.to_png(10, 10, mode="atoms")
    lit: bytes = mol.to_png(style="design", highlight=mol) + mol.to_png(highlight=[0, 1])
    svg: str = mol.to_svg(10, 10, highlight=(2,)) + mol._repr_svg_()
    props: dict[str, str] = mol.props
weight: float = ixochem.element("Fe").average_weight
smi = ixochem.Molecule.from_smiles(b"c1ccccc1", aromatic=True)
text: str = smi.smiles(kekule=True) + smi.inchi() + smi.inchikey()
bonds_set: int = smi.aromatize()
smi.kekulize()
smi.generate_coords()
built: bool = ixochem.has_layout and ixochem.has_inchi
for mol in ixochem.SDReader("x.smi", "x.smi", "skip", format="smiles"):
    pass
"""

BAD_USE = """
import ixochem
m = ixochem.Molecule.from_molblock("x")
m.contains("benzene")
m.contains(m, aromatic="yes")
s: str = m.weight()
m.to_png(width="10")
ixochem.element(1.5)
b: bytes = m.to_svg()
m.to_svg(highlight="C")
"""


def test_mypy_accepts_right_calls_and_refuses_wrong_ones(tmp_path, monkeypatch):
    api = pytest.importorskip("mypy.api")
    # The package as this test imports it, wherever that is.
    monkeypatch.setenv("MYPYPATH", str(PACKAGE.parent))
    outputs = []
    for name, text in (("good.py", GOOD_USE), ("bad.py", BAD_USE)):
        (tmp_path / name).write_text(text)
        out, _, status = api.run(
            ["--no-incremental", "--cache-dir", str(tmp_path / "cache"), str(tmp_path / name)])
        outputs.append((status, out))
    assert outputs[0] == (0, outputs[0][1]), outputs[0][1]
    errors = [line for line in outputs[1][1].splitlines() if "error:" in line]
    assert [e.split(":")[1] for e in errors] == ["4", "5", "6", "7", "8", "9", "10"], outputs[1][1]
