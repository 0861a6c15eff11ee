"""Screening on a LocalCluster of two worker processes: the corpus as eight
shard files and as byte ranges, with a worker killed during a run."""

import errno
import gzip
import json
import os
import signal
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

import ixochem
import ixochem.dask as ixd
from conftest import CORPUS_RECORDS


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as c:
            yield c


@pytest.fixture(scope="module")
def shard_files(corpus, tmp_path_factory):
    """The corpus cut into eight files at record ends: (paths, records before each)."""
    records = corpus.read_bytes().split(b"$$$$\n")
    assert records[-1] == b""
    records = [r + b"$$$$\n" for r in records[:-1]]
    folder = tmp_path_factory.mktemp("shards")
    paths, before, size = [], [], -(-len(records) // 8)
    for k in range(8):
        path = folder / f"shard{k}.sdf"
        path.write_bytes(b"".join(records[k * size:(k + 1) * size]))
        paths.append(path)
        before.append(k * size)
    return paths, before


@pytest.fixture(scope="module")
def queries(query_files):
    return [ixochem.Molecule.from_molblock(q.read_text()) for q in query_files[:2]]


@pytest.fixture(scope="module")
def single_process_hits(corpus, queries):
    """Per query, the hits of a plain loop over the whole file: (record, name)."""
    mols = list(enumerate(ixochem.read_sdf(corpus), start=1))
    assert len(mols) == CORPUS_RECORDS
    return [[(r, m.name) for r, m in mols if m.contains(q)] for q in queries]


def global_hits(hits, shard_files):
    paths, before = shard_files
    offset = {str(p): b for p, b in zip(paths, before)}
    return [(offset[h.file] + h.record, h.name) for h in hits]


def test_shard_files_give_the_hits_of_one_loop(client, shard_files, queries,
                                               single_process_hits):
    paths, _ = shard_files
    for query, expected in zip(queries, single_process_hits):
        result = ixd.screen(paths, query, client=client)
        assert (result.read, result.skipped) == (CORPUS_RECORDS, 0)
        assert global_hits(result.hits, shard_files) == expected
    # The same shards without a cluster, and the query given as a molfile.
    result = ixd.screen(paths, queries[0].to_molblock())
    assert global_hits(result.hits, shard_files) == single_process_hits[0]


def test_command_agrees(query_files, corpus, single_process_hits):
    command = os.environ.get("IXOCHEM_COMMAND")
    if not command:
        pytest.skip("IXOCHEM_COMMAND names no ixochem command")
    out = subprocess.run([command, "search", str(query_files[0]), str(corpus), "--quiet"],
                         check=True, capture_output=True).stdout
    names = [r.split(b"\n", 1)[0].decode("latin-1") for r in out.split(b"$$$$\n")[:-1]]
    assert names == [name for _, name in single_process_hits[0]]


def test_byte_ranges_read_each_record_once(client, corpus, queries, single_process_hits):
    whole = ixd.summarise(corpus).compute()
    offsets = list(whole["offset"])
    assert len(offsets) == CORPUS_RECORDS
    # The first cut falls 100 bytes into a record in the middle of the file.
    middle = CORPUS_RECORDS // 2
    cut = offsets[middle] + 100
    assert offsets[middle + 1] > cut
    ranges = ixd.shards(corpus, shard_bytes=cut)
    assert ranges[0] == ixd.Shard(str(corpus), 0, cut) and len(ranges) >= 2

    frame = ixd.summarise(corpus, client, shard_bytes=cut).compute()
    assert list(frame["offset"]) == offsets
    columns = ["name", "formula", "weight", "atoms"]
    assert frame[columns].reset_index(drop=True).equals(whole[columns].reset_index(drop=True))
    counts = frame.groupby("shard")["offset"].count()
    assert counts[0] == middle + 1 and counts.sum() == CORPUS_RECORDS

    result = ixd.screen(corpus, queries[1], client=client, shard_bytes=1 << 20)
    assert [(h.record, h.name) for h in result.hits] == single_process_hits[1]
    assert result.read == CORPUS_RECORDS


def test_summary_matches_the_molecules(client, shard_files):
    paths, before = shard_files
    frame = ixd.summarise(paths[:2], client).compute()
    mols = [m for p in paths[:2] for m in ixochem.read_sdf(p)]
    assert list(frame["name"]) == [m.name for m in mols]
    assert list(frame["formula"]) == [str(m.formula()) for m in mols]
    assert list(frame["weight"]) == [m.weight() for m in mols]
    assert set(frame["error"]) == {""}
    assert list(frame.groupby("shard")["offset"].count()) == [before[1], before[2] - before[1]]


def test_unreadable_records_are_counted_with_their_place(client, tmp_path, sample):
    text = sample.read_text()
    bad = "broken\n\n\n 99  0  0  0  0  0  0  0  0  0999 V2000\n$$$$\n"
    path = tmp_path / "mixed.sdf"
    path.write_text(text + bad + text)
    benzene = next(m for m in ixochem.read_sdf(sample) if m.name == "Benzene")
    result = ixd.screen([path], benzene, client=client, shard_bytes=len(text) + 10)
    assert (result.read, result.skipped) == (24, 1)
    assert [h.record for h in result.hits] == [2, 3, 4, 5, 10, 15, 16, 17, 18, 23]
    (error,) = result.errors
    assert (error.file, error.record, error.line, error.name) == (
        str(path), 13, text.count("\n") + 4, "broken")
    assert "more than 63 atoms" in error.reason


def smiles_lines(path):
    """The records of a SMILES file read line by line in plain Python:
    (record, smiles, name)."""
    lines = [line.strip(" \t") for line in path.read_text().splitlines()]
    records = []
    for line in lines:
        if line:
            smiles, _, name = line.replace("\t", " ").partition(" ")
            records.append((len(records) + 1, smiles, name.strip(" ")))
    return records


@pytest.fixture(scope="module")
def corpus_smiles(corpus, tmp_path_factory):
    """The corpus's SMILES items as two SMILES files, the second repeating
    every seventh molecule of the first written another way round."""
    mols = list(ixochem.read_sdf(corpus))[:900]
    folder = tmp_path_factory.mktemp("smiles")
    first = folder / "first.smi"
    first.write_text("".join(f"{m.props['SMILES']}\t{m.name}\n" for m in mols[:600]))
    again = [f"{ixochem.Molecule.from_smiles(m.props['SMILES']).smiles()} again {m.name}\n"
             for m in mols[:600:7]]
    second = folder / "second.smi"
    second.write_text("".join(f"{m.props['SMILES']} {m.name}\n" for m in mols[600:]) +
                      "".join(again))
    return [first, second]


def test_screen_reads_smiles_files_in_byte_ranges(client, corpus_smiles, queries):
    expected = []
    for path in corpus_smiles:
        for n, smiles, name in smiles_lines(path):
            try:
                mol = ixochem.Molecule.from_smiles(smiles)
            except ValueError:
                continue
            if mol.contains(queries[1]):
                expected.append((str(path), n, name))
    assert expected
    for shard_bytes in (ixd.SHARD_BYTES, 997):
        result = ixd.screen(corpus_smiles, queries[1], client=client, shard_bytes=shard_bytes)
        assert [tuple(h) for h in result.hits] == expected


def reference_dedupe(paths):
    """Dedupe in plain Python: (kept, duplicates, unidentified, errors)."""
    import warnings

    first, kept, duplicates, unidentified, errors = {}, [], [], [], []
    for path in paths:
        file = str(path)
        if file.endswith(".smi"):
            records = []
            for n, smiles, name in smiles_lines(path):
                try:
                    records.append((n, name, ixochem.Molecule.from_smiles(smiles)))
                except ValueError:
                    errors.append((file, n, name))
        else:
            records = [(n, m.name, m) for n, m in enumerate(ixochem.read_sdf(path), 1)]
        for n, name, mol in records:
            try:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    key = mol.inchikey()
            except ValueError:
                unidentified.append((file, n, name))
                continue
            if key in first:
                duplicates.append((file, n, name, key, first[key]))
            else:
                first[key] = (file, n, name, key)
                kept.append(first[key])
    return kept, duplicates, unidentified, errors


def dedupe_tuples(result):
    return ([tuple(k) for k in result.kept],
            [(d.file, d.record, d.name, d.inchikey, tuple(d.first)) for d in result.duplicates],
            [(u.file, u.record, u.name) for u in result.unidentified],
            [(e.file, e.record, e.name) for e in result.errors])


def test_dedupe_agrees_with_a_plain_loop_for_any_partition(client, corpus_smiles, tmp_path,
                                                           sample):
    if not ixochem.has_inchi:
        with pytest.raises(NotImplementedError):
            ixd.dedupe(corpus_smiles)
        pytest.skip("built without InChI")
    small_a = tmp_path / "a.smi"
    small_a.write_text("CCO ethanol\nc1ccccc1O phenol\nC1CC broken\n\nOCC ethanol again\n"
                       "C* star\nCC(=O)O acetic acid\n")
    small_b = tmp_path / "b.smi"
    small_b.write_text("C1=CC=CC=C1O phenol, Kekule\nCCN ethylamine\nOC(C)=O acetic\n"
                       "NCC ethylamine again\n")
    packed = tmp_path / "sample.sdf.gz"
    packed.write_bytes(gzip.compress(sample.read_bytes()))
    paths = [small_a, small_b, packed] + corpus_smiles
    kept, duplicates, unidentified, errors = reference_dedupe(paths)
    a, b = str(small_a), str(small_b)
    assert kept[:4] == [(a, 1, "ethanol", "LFQSCWFLJHTTHZ-UHFFFAOYSA-N"),
                        (a, 2, "phenol", "ISWSIDIOOBJBQZ-UHFFFAOYSA-N"),
                        (a, 6, "acetic acid", "QTBSBXVTEAMEQO-UHFFFAOYSA-N"),
                        (b, 2, "ethylamine", "QUSNBJAOOMFDIB-UHFFFAOYSA-N")]
    assert [d[:3] + (d[4][:2],) for d in duplicates[:4]] == [
        (a, 4, "ethanol again", (a, 1)), (b, 1, "phenol, Kekule", (a, 2)),
        (b, 3, "acetic", (a, 6)), (b, 4, "ethylamine again", (b, 2))]
    assert unidentified == [(a, 5, "star")] and errors[0] == (a, 3, "broken")
    # Every seventh corpus molecule comes again in the second file.
    assert sum(d[0] == str(corpus_smiles[1]) for d in duplicates) >= 600 // 7

    expected = (kept, duplicates, unidentified, errors)
    for kwargs in ({"client": client}, {"client": client, "shard_bytes": 61},
                   {"shard_bytes": 4096}):
        result = ixd.dedupe(paths, **kwargs)
        assert dedupe_tuples(result) == expected, kwargs
        total = sum(len(x) for x in (result.kept, result.duplicates, result.unidentified))
        assert (result.read, result.skipped) == (total, len(errors))


def test_dedupe_agrees_with_the_command(client, corpus_smiles, tmp_path, sample):
    command = os.environ.get("IXOCHEM_COMMAND")
    if not command or not ixochem.has_inchi:
        pytest.skip("no ixochem command, or built without InChI")
    extra = tmp_path / "more.smi"
    extra.write_text("OCC ethanol\nC1=CC=CC=C1O phenol\nC* star\nCCO ethanol again\n")
    paths = [str(sample), str(extra)] + [str(p) for p in corpus_smiles]
    result = ixd.dedupe(paths, client=client)
    listing = subprocess.run(
        [command, "dedupe", *paths, "-o", str(tmp_path / "unique.sdf"), "--format", "json",
         "--jobs", "2", "--quiet"], capture_output=True)
    assert listing.returncode == 1  # the star is no molecule the InChI library takes
    rows = json.loads(listing.stdout)
    assert [(r["file"], r["record"], r["name"], r["inchikey"], r["first_file"],
             r["first_record"]) for r in rows] == [
        (d.file, d.record, d.name, d.inchikey, d.first.file, d.first.record)
        for d in result.duplicates]
    kept = [m.name for m in ixochem.read_sdf(tmp_path / "unique.sdf")]
    assert kept == [k.name for k in result.kept]


def open_writer(fifo, timeout):
    """The write end of a pipe, once a reader has opened it."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            os.set_blocking(fd, True)
            return fd
        except OSError as e:
            if e.errno != errno.ENXIO or time.monotonic() > deadline:
                raise
            time.sleep(0.02)


def holds_open(pid, path):
    folder = f"/proc/{pid}/fd"
    try:
        fds = os.listdir(folder)
    except OSError:  # the process has ended
        return False
    for fd in fds:
        try:
            if os.readlink(os.path.join(folder, fd)) == str(path):
                return True
        except OSError:
            pass
    return False


def wait_for_reader(client, fifo, timeout):
    """The worker processes that hold the pipe open, once there are any."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pids = client.run(os.getpid, on_error="ignore").values()
        holders = [pid for pid in pids if holds_open(pid, fifo)]
        if holders:
            return holders
        time.sleep(0.05)
    raise TimeoutError("no worker reads the pipe")


def test_worker_killed_during_a_run(client, shard_files, queries, single_process_hits, tmp_path):
    # One shard is a named pipe: the worker that takes it waits there, and is
    # killed while it waits. Its task runs again on a worker the nanny starts
    # or on the other one; the results the dead worker held are made again.
    paths, before = shard_files
    piped = 5
    data = paths[piped].read_bytes()
    fifo = tmp_path / paths[piped].name
    os.mkfifo(fifo)
    files = list(paths)
    files[piped] = fifo

    pool = ThreadPoolExecutor(1)
    run = pool.submit(ixd.screen, files, queries[0], client)
    # The write end stays open from the first reader to the last byte, so
    # the pipe never reaches its end before its data has been written.
    fd = open_writer(fifo, timeout=30)
    try:
        (holder,) = wait_for_reader(client, fifo, timeout=10)
        os.kill(holder, signal.SIGKILL)
        assert not run.done()
        (again,) = wait_for_reader(client, fifo, timeout=60)
        assert again != holder
        with open(fd, "wb") as w:
            fd = None
            w.write(data)
        result = run.result(timeout=60)
    finally:
        if fd is not None:
            os.close(fd)
        pool.shutdown(wait=False, cancel_futures=True)

    assert result.read == CORPUS_RECORDS
    hits = [h._replace(file=str(paths[piped])) if h.file == str(fifo) else h for h in result.hits]
    assert any(h.file == str(fifo) for h in result.hits)
    assert global_hits(hits, shard_files) == single_process_hits[0]
    assert holder not in client.run(os.getpid).values()
