"""read_sdf: inputs of every kind, and records that cannot be read."""

import gzip
import io
import os

import pytest

import ixochem
from conftest import molblock

GOOD = [molblock("first", [("C", 0, 0), ("O", 1, 0)], [(1, 2, 2)]) + "> <ID>\nA1\n\n$$$$\n",
        molblock("last", [("N", 0, 0)], []) + "> <ID>\nB2\n\n> <NOTE>\ntwo\nlines\n\n$$$$\n"]

# Records the reader refuses, each with the reason, and the line of the fault
# counted from the record's first line (1).
BAD = [
    (molblock("big", [("C", i, 0) for i in range(64)], []) + "$$$$\n", "more than 63 atoms", 4),
    ("short\n\n\n  3  0  0  0  0  0  0  0  0  0999 V2000\n"
     "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n$$$$\n",
     "record ends before its atom and bond lines", 6),
    ("word\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
     "    0.0000    abc    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n$$$$\n",
     'a number expected, found "abc"', 5),
    (molblock("busy", [("C", i, 0) for i in range(12)], [(1, k, 1) for k in range(2, 13)])
     + "$$$$\n", "atom 1 has more than 10 bonds", 27),
    ("$$$$\n", "empty record", 1),
]


@pytest.fixture
def mixed(tmp_path):
    """good, every bad record, good: the file and the first line of each record."""
    records = [GOOD[0]] + [text for text, _, _ in BAD] + [GOOD[1]]
    starts, line = [], 1
    for text in records:
        starts.append(line)
        line += text.count("\n")
    path = tmp_path / "mixed.sdf"
    path.write_text("".join(records))
    return path, starts


def test_skip_keeps_the_good_and_lists_the_bad(mixed):
    path, starts = mixed
    reader = ixochem.read_sdf(path)
    mols = list(reader)
    assert [m.name for m in mols] == ["first", "last"]
    assert mols[0].props == {"ID": "A1"}
    assert mols[1].props == {"ID": "B2", "NOTE": "two\nlines"}
    assert len(reader.skipped) == len(BAD)
    for k, (error, (text, reason, line)) in enumerate(zip(reader.skipped, BAD)):
        assert isinstance(error, ixochem.ReadError)
        assert error.file == str(path)
        assert error.record == k + 2
        assert error.line == starts[k + 1] + line - 1
        assert reason in error.reason
        assert error.name == text.split("\n")[0]
        assert str(error).startswith(f"{path}:{error.line}: record {k + 2}")


def test_raise_stops_at_each_bad_record_and_goes_on(mixed):
    path, _ = mixed
    reader = ixochem.read_sdf(str(path), errors="raise")
    assert next(reader).name == "first"
    for k, (_, reason, _) in enumerate(BAD):
        with pytest.raises(ixochem.ReadError, match=reason) as info:
            next(reader)
        assert info.value.record == k + 2
    assert next(reader).name == "last"
    assert next(reader, None) is None
    assert len(reader.skipped) == len(BAD)


NO_END = molblock("no end", [("C", 0, 0), ("O", 1.5, 0)], [(1, 2, 1)]).replace("M  END\n", "")
ITEMS = "> <ID>\nA1\n\n> <NOTE>\ntwo\nlines\n\n$$$$\n"


@pytest.mark.parametrize("text", [
    pytest.param(NO_END + ITEMS, id="no M  END"),
    pytest.param((NO_END + ITEMS).replace("\n", "\r"), id="no M  END, CR only"),
    pytest.param((GOOD[1][:GOOD[1].index(">")] + ITEMS).replace("\n", "\r"), id="CR only"),
])
def test_data_items_of_records_written_loosely(tmp_path, text):
    # Each record between two ordinary ones, so that one read wrongly spoils
    # the count or the neighbours too.
    path = tmp_path / "loose.sdf"
    path.write_bytes((GOOD[0] + text + GOOD[1]).encode())
    reader = ixochem.read_sdf(path)
    mols = list(reader)
    assert reader.skipped == []
    assert [m.props for m in mols] == [{"ID": "A1"}, {"ID": "A1", "NOTE": "two\nlines"},
                                       {"ID": "B2", "NOTE": "two\nlines"}]


def test_inputs_of_every_kind(sample, tmp_path):
    names = [m.name for m in ixochem.read_sdf(sample)]
    assert len(names) == 12
    data = sample.read_bytes()
    packed = tmp_path / "sample.sdf.gz"
    packed.write_bytes(gzip.compress(data))
    crlf = tmp_path / "crlf.sdf"
    crlf.write_bytes(data.replace(b"\n", b"\r\n"))
    with open(sample, "rb") as binary, open(sample, encoding="latin-1") as text, \
            gzip.open(packed) as unpacking:
        for source in (str(sample), os.fsencode(sample), packed, crlf, binary, text, unpacking,
                       io.BytesIO(data), io.StringIO(data.decode("latin-1"))):
            assert [m.name for m in ixochem.read_sdf(source)] == names, source


def test_file_object_errors_reach_the_reader():
    class Failing(io.RawIOBase):
        def readable(self):
            return True

        def read(self, n=-1):
            raise OSError("disk on fire")

    with pytest.raises(OSError, match="disk on fire"):
        list(ixochem.read_sdf(Failing()))


def test_reader_stopped_early_lets_go_of_its_input(sample):
    with ixochem.read_sdf(io.BytesIO(sample.read_bytes() * 50)) as reader:
        assert next(reader).name == "Water"
    assert next(reader, None) is None


@pytest.mark.parametrize("content", [b"", b"\n\n\n", b"\x00\xff" * 5000, b"just text\n"])
def test_nothing_of_use_is_no_crash(tmp_path, content):
    path = tmp_path / "odd.sdf"
    path.write_bytes(content)
    reader = ixochem.read_sdf(path)
    assert list(reader) == []
    # Every record is a molecule or a message.
    assert all(isinstance(e, ixochem.ReadError) for e in reader.skipped)
    assert len(reader.skipped) == (1 if content.strip() else 0)


def test_missing_files_and_bad_arguments(tmp_path):
    with pytest.raises(FileNotFoundError):
        ixochem.read_sdf(tmp_path / "none.sdf")
    with pytest.raises(IsADirectoryError):
        ixochem.read_sdf(tmp_path)
    with pytest.raises(ValueError):
        ixochem.read_sdf(tmp_path / "none.sdf", errors="ignore")
    with pytest.raises(TypeError):
        ixochem.read_sdf(42)


def test_standard_input(sample):
    import subprocess
    import sys

    with open(sample, "rb") as stdin:
        out = subprocess.run(
            [sys.executable, "-c", "import ixochem; print([m.name for m in ixochem.read_sdf('-')])"],
            stdin=stdin, capture_output=True, text=True, check=True).stdout
    assert out.strip() == repr([m.name for m in ixochem.read_sdf(sample)])
