"""read_sdf with several jobs: the same molecules, names, data items and
errors as with one, in the same order, from any input."""

import gzip
import io

import pytest

import ixochem
from test_reader import BAD, GOOD


def seen(path_or_file, jobs, errors="skip"):
    """What a reader hands out: molecules as comparable tuples, the skipped
    records, and the error that ended it (None when it ran to its end)."""
    reader = ixochem.read_sdf(path_or_file, errors=errors, jobs=jobs)
    mols, ended = [], None
    while True:
        try:
            mol = next(reader)
        except StopIteration:
            break
        except ixochem.ReadError as e:
            mols.append(("raised", e.record, e.line, e.reason))
            continue
        except OSError as e:
            ended = str(e)
            break
        mols.append((mol.name, mol.cas, mol.atoms, mol.bonds, mol.weight(), mol.props))
    skipped = [(e.file, e.line, e.record, e.name, e.reason) for e in reader.skipped]
    return mols, skipped, ended


@pytest.fixture(scope="module")
def mixed_corpus(corpus, tmp_path_factory):
    """The corpus with every bad record put between its records, plain and gzip."""
    text = corpus.read_text("latin-1")
    cut = text.index("$$$$\n", len(text) // 3) + 5
    bad = "".join(t for t, _, _ in BAD)
    whole = GOOD[0] + text[:cut] + bad + text[cut:] + bad + GOOD[1]
    folder = tmp_path_factory.mktemp("jobs")
    plain, packed = folder / "mixed.sdf", folder / "mixed.sdf.gz"
    plain.write_text(whole, "latin-1")
    packed.write_bytes(gzip.compress(whole.encode("latin-1")))
    return plain, packed


@pytest.mark.parametrize("kind", ["plain", "gzip"])
@pytest.mark.parametrize("errors", ["skip", "raise"])
def test_jobs_give_what_one_job_gives(mixed_corpus, kind, errors):
    path = mixed_corpus[0] if kind == "plain" else mixed_corpus[1]
    one = seen(path, 1, errors)
    assert len(one[0]) > 4681 and one[2] is None
    assert len(one[1]) == 2 * len(BAD)
    for jobs in (2, 3):
        assert seen(path, jobs, errors) == one


def test_a_cut_gzip_file_gives_the_molecules_before_the_damage(mixed_corpus, tmp_path):
    packed = mixed_corpus[1].read_bytes()
    for cut in (20000, len(packed) // 2, len(packed) - 30):
        path = tmp_path / f"cut{cut}.sdf.gz"
        path.write_bytes(packed[:cut])
        one = seen(path, 1)
        assert one[2] is not None and "gzip data ends early" in one[2]
        assert one[0]
        for jobs in (2, 3):
            assert seen(path, jobs) == one


def test_file_objects_and_small_files(sample):
    one = seen(sample, 1)
    assert len(one[0]) == 12
    assert seen(sample, 2) == one
    assert seen(sample, 0) == one  # one job per core
    with open(sample, "rb") as f:
        assert seen(f, 2)[0] == one[0]
    assert seen(io.BytesIO(b""), 2) == ([], [], None)


def test_a_reader_left_early_and_bad_jobs(corpus):
    with ixochem.read_sdf(corpus, jobs=2) as reader:
        assert next(reader).name == next(iter(ixochem.read_sdf(corpus))).name
    assert next(reader, None) is None
    for jobs in (-1, 1.5, "2", True):
        with pytest.raises(ValueError):
            ixochem.read_sdf(corpus, jobs=jobs)
    with pytest.raises(FileNotFoundError):
        ixochem.read_sdf(corpus.parent / "missing.sdf", jobs=2)


def test_threads_sharing_a_reader_with_jobs(tmp_path):
    """Each record goes to one thread, each thread sees its records in file
    order, the skipped ones are all kept, and close() from another thread
    ends the others' loops."""
    from test_reader_threads import run_child, sd_file
    path = tmp_path / "many.sdf"
    count = 6000
    sd_file(path, count)
    out = run_child(f"""
        import threading, ixochem
        def share(reader, closing):
            got = [[], [], []]
            def take(mine):
                for mol in reader:
                    assert mol.props["K"] == mol.name[1:]
                    mine.append(int(mol.name[1:]))
                    if closing and len(mine) == 100:
                        reader.close()
            threads = [threading.Thread(target=take, args=(g,)) for g in got]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            every = sorted(sum(got, []))
            print(len(every), len(set(every)), all(g == sorted(g) for g in got),
                  len(reader.skipped), next(reader, "done"))
        share(ixochem.read_sdf({str(path)!r}, jobs=2), False)
        share(ixochem.read_sdf({str(path)!r}, jobs=2), True)
        """)
    read = sum(1 for k in range(count) if k % 3 != 2)
    whole, closed = out.split("\n")[:2]
    assert whole == f"{read} {read} True {count - read} done"
    n, distinct, ordered, _, end = closed.split()
    assert n == distinct and ordered == "True" and end == "done"
    assert 100 <= int(n) < read
