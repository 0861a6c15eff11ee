"""Screening and deduplicating SD and SMILES collections on Dask distributed.

A collection is cut into shards: each file whole, and each plain file larger
than ``shard_bytes`` (64 MiB) into byte ranges of that size. A range holds
the records whose first byte lies in it, each read whole, so the ranges of a
file read every record exactly once wherever the cuts fall. Workers read
their shards with the library and send back only what was asked for; the
results are put back together in input order, with record numbers counted
from 1 in each file. Files are read as the library reads them by name: one
ending in ``.smi``, ``.smiles``, ``.ism`` or ``.can`` (also with ``.gz``)
holds one SMILES a line, any other SD records.

Every worker needs the ixochem package and the files at the same paths (a
shared file system). Point it at a cluster with
``Client("tcp://scheduler:8786")``; a ``LocalCluster`` does for one machine.
"""

import os
from collections import namedtuple
from dataclasses import dataclass, field

from . import _core
from ._errors import ReadError

SHARD_BYTES = 64 << 20

Shard = namedtuple("Shard", "path begin end")
Shard.__doc__ = "A whole file (begin and end None) or the byte range [begin, end) of one."

Hit = namedtuple("Hit", "file record name")
Hit.__doc__ = "A record that contains the query: its file, number in the file, and name."

Kept = namedtuple("Kept", "file record name inchikey")
Kept.__doc__ = "The first record of an InChIKey: its file, number in the file, name and key."

Duplicate = namedtuple("Duplicate", "file record name inchikey first")
Duplicate.__doc__ = ("A record whose InChIKey an earlier record has: its file, number, name "
                     "and key, and ``first``, the :class:`Kept` record it repeats.")

Unidentified = namedtuple("Unidentified", "file record name reason")
Unidentified.__doc__ = "A record read but refused by the InChI library, with its message."


@dataclass
class ScreenResult:
    """The hits in input order; ``read`` records were searched and
    ``skipped`` could not be read, each with a :class:`ReadError` in
    ``errors``."""

    hits: list = field(default_factory=list)
    read: int = 0
    skipped: int = 0
    errors: list = field(default_factory=list)


def _is_gzip(path):
    with open(path, "rb") as f:
        return f.read(2) == b"\x1f\x8b"


def shards(paths, shard_bytes=SHARD_BYTES):
    """The shards of one path or a list of them, in input order."""
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    if shard_bytes < 1:
        raise ValueError("shard_bytes must be positive")
    result = []
    for p in paths:
        path = os.fsdecode(os.fspath(p))
        st = os.stat(path)
        # Ranges need a plain file to seek in: a pipe or a gzip file is read
        # whole.
        if not os.path.isfile(path) or st.st_size <= shard_bytes or _is_gzip(path):
            result.append(Shard(path, None, None))
            continue
        for begin in range(0, st.st_size, shard_bytes):
            result.append(Shard(path, begin, min(begin + shard_bytes, st.st_size)))
    return result


def _query(query):
    """The query as a Molecule: one already, a path to a molfile, or its text."""
    if isinstance(query, _core.Molecule):
        return query
    if isinstance(query, os.PathLike) or (isinstance(query, str) and "\n" not in query):
        with open(query, "rb") as f:
            return _core.Molecule.from_molblock(f.read())
    return _core.Molecule.from_molblock(query)


def _screen_shard(shard, query, bond_order):
    return _core._screen_shard(shard.path, shard.begin, shard.end, query, bond_order)


def _default_client():
    try:
        from distributed import get_client
    except ImportError:
        return None
    try:
        return get_client()
    except ValueError:
        return None


def screen(paths, query, client=None, bond_order=False, shard_bytes=SHARD_BYTES):
    """The records of ``paths`` that contain ``query`` as a substructure.

    ``query`` is a :class:`~ixochem.Molecule`, a molfile's path or its text;
    with ``bond_order`` the bond types must agree too. The shards run on
    ``client``, or on the current default client, or, when there is none,
    one after the other in this process. Returns a :class:`ScreenResult`.
    """
    query = _query(query)
    parts = shards(paths, shard_bytes)
    client = client if client is not None else _default_client()
    if client is None:
        outcomes = [_screen_shard(s, query, bond_order) for s in parts]
    else:
        futures = client.map(_screen_shard, parts, query=query, bond_order=bond_order, pure=False)
        outcomes = client.gather(futures)

    result = ScreenResult()
    records = lines = 0  # before the shard, in its file
    previous = None
    for shard, (hits, read, shard_lines, failed) in zip(parts, outcomes):
        if shard.path != previous:
            records = lines = 0
            previous = shard.path
        result.hits.extend(Hit(shard.path, records + n, name) for n, name in hits)
        for n, line, name, reason in failed:
            result.errors.append(ReadError(reason, shard.path, lines + line, records + n, name))
        result.read += read - len(failed)
        result.skipped += len(failed)
        records += read
        lines += shard_lines
    return result


@dataclass
class DedupeResult:
    """The first record of each InChIKey (``kept``) and the records that
    repeat one (``duplicates``), each list in input order. ``unidentified``
    records were read but got no InChIKey (the InChI library refused them);
    they are neither kept nor duplicates. ``read`` records were read and
    ``skipped`` could not be, each with a :class:`ReadError` in ``errors``."""

    kept: list = field(default_factory=list)
    duplicates: list = field(default_factory=list)
    unidentified: list = field(default_factory=list)
    read: int = 0
    skipped: int = 0
    errors: list = field(default_factory=list)


def _identify_shard(shard):
    return _core._identify_shard(shard.path, shard.begin, shard.end)


def dedupe(paths, client=None, shard_bytes=SHARD_BYTES):
    """The records of ``paths`` with one record kept per InChIKey.

    The first record of each standard InChIKey, in input order (the files in
    the order given, the records in file order), is kept; every later record
    with that key is a duplicate of it, whichever file it is in. Workers
    compute the keys of their shards; the keys are put together here in
    input order, so the result is the same for any number of shards and
    workers, and the same as ``ixochem dedupe`` gives for those files. Runs
    on ``client``, the default client, or in this process as
    :func:`screen` does. Returns a :class:`DedupeResult`;
    ``NotImplementedError`` where the InChI identifiers were not built
    (``ixochem.has_inchi``).
    """
    if not _core.has_inchi:
        raise NotImplementedError(
            "ixochem was built without the InChI identifiers (ixochem::inchi, the InChI library)")
    parts = shards(paths, shard_bytes)
    client = client if client is not None else _default_client()
    if client is None:
        outcomes = [_identify_shard(s) for s in parts]
    else:
        outcomes = client.gather(client.map(_identify_shard, parts, pure=False))

    result = DedupeResult()
    first = {}  # InChIKey -> Kept
    records = lines = 0  # before the shard, in its file
    previous = None
    for shard, (keys, unidentified, read, shard_lines, failed) in zip(parts, outcomes):
        if shard.path != previous:
            records = lines = 0
            previous = shard.path
        for n, name, key in keys:
            kept = first.get(key)
            if kept is None:
                first[key] = kept = Kept(shard.path, records + n, name, key)
                result.kept.append(kept)
            else:
                result.duplicates.append(Duplicate(shard.path, records + n, name, key, kept))
        result.unidentified.extend(
            Unidentified(shard.path, records + n, name, reason) for n, name, reason in unidentified)
        for n, line, name, reason in failed:
            result.errors.append(ReadError(reason, shard.path, lines + line, records + n, name))
        result.read += read - len(failed)
        result.skipped += len(failed)
        records += read
        lines += shard_lines
    return result


_COLUMNS = {
    "file": "object",
    "shard": "int64",
    "offset": "int64",
    "name": "object",
    "formula": "object",
    "weight": "float64",
    "atoms": "int64",
    "error": "object",
}


def _summary_frame(index, shard):
    import pandas as pd

    columns = _core._summarise_shard(shard.path, shard.begin, shard.end)
    n = len(columns["offset"])
    frame = pd.DataFrame(
        {
            "file": [shard.path] * n,
            "shard": [index] * n,
            "offset": columns["offset"],
            "name": columns["name"],
            "formula": columns["formula"],
            "weight": columns["weight"],
            "atoms": columns["atoms"],
            "error": columns["error"],
        }
    )
    return frame.astype(_COLUMNS)


def summarise(paths, client=None, shard_bytes=SHARD_BYTES):
    """One row a record as a Dask dataframe, one partition a shard.

    Columns: ``file``, ``shard`` (its index in input order), ``offset`` (of
    the record's first byte in the file), ``name``, ``formula`` (None for a
    record that cannot be read or whose formula does not fit a formula),
    ``weight`` (NaN where unread), ``atoms`` and ``error`` (empty for a
    record read). Per-shard counts::

        df = summarise(paths, client)
        df.groupby("shard").agg({"offset": "count", "weight": "mean"}).compute()

    With a client the frame is computed on its cluster and kept there.
    """
    import dask
    import dask.dataframe as dd
    import pandas as pd

    parts = shards(paths, shard_bytes)
    meta = pd.DataFrame({c: pd.Series(dtype=t) for c, t in _COLUMNS.items()})
    frame = dd.from_delayed(
        [dask.delayed(_summary_frame, pure=True)(i, s) for i, s in enumerate(parts)],
        meta=meta,
        divisions=None,
    )
    return client.persist(frame) if client is not None else frame
