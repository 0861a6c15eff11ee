"""Reading SD and SMILES files record by record."""

import os
import threading

from ._core import PassReader, SDReader


class _Feeder:
    """Copies a Python file object into a pipe on a thread of its own, so
    that the library reads it as it reads any other input."""

    def __init__(self, fileobj, fd):
        self.error = None
        self._fileobj = fileobj
        self._thread = threading.Thread(target=self._run, args=(fd,), daemon=True)
        self._thread.start()

    def _run(self, fd):
        try:
            with open(fd, "wb") as out:
                while True:
                    chunk = self._fileobj.read(1 << 16)
                    if not chunk:
                        break
                    if isinstance(chunk, str):
                        chunk = chunk.encode("latin-1")
                    out.write(chunk)
                    # What a live stream has given is read at once, not
                    # when the buffer is full.
                    out.flush()
        except BrokenPipeError:
            pass  # the reader was closed before the end
        except BaseException as e:  # handed to the reader, which raises it
            self.error = e

    def finish(self):
        """Raises what went wrong reading the file object, if anything."""
        self._thread.join()
        if self.error is not None:
            error, self.error = self.error, None
            raise error


def _open(path_or_file, errors, jobs, format):
    if errors not in ("skip", "raise"):
        raise ValueError("errors must be 'skip' or 'raise'")
    if not isinstance(jobs, int) or isinstance(jobs, bool) or jobs < 0:
        raise ValueError("jobs must be 0 (one per core) or more")
    if hasattr(path_or_file, "read"):
        name = getattr(path_or_file, "name", None)
        name = name if isinstance(name, str) else "<stream>"
        rfd, wfd = os.pipe()
        try:
            feeder = _Feeder(path_or_file, wfd)
        except BaseException:
            os.close(rfd)
            os.close(wfd)
            raise
        if jobs != 1:
            return PassReader(rfd, name, errors, feeder, jobs, format)
        return SDReader(rfd, name, errors, feeder, format)
    path = os.fsdecode(os.fspath(path_or_file))
    if path != "-":
        os.stat(path)  # FileNotFoundError, PermissionError ... as open() gives them
        if os.path.isdir(path):
            raise IsADirectoryError(21, "Is a directory", path)
    if jobs != 1:
        return PassReader(path, path, errors, jobs, format)
    return SDReader(path, path, errors, format)


def read_sdf(path_or_file, errors="skip", jobs=1):
    """The molecules of an SD file, one per record, in file order.

    ``path_or_file`` is a path (str or path-like; gzip files are read as
    they are, ``"-"`` is standard input) or a file object open for reading
    in binary or text mode. A path whose name ends in ``.smi``, ``.smiles``,
    ``.ism`` or ``.can`` (also with ``.gz``) is read as a SMILES file, as
    the ``ixochem`` command reads it; standard input and file objects are
    read as SD files (:func:`read_smiles` reads them as SMILES).

    A record that cannot be read (more than 63 atoms or 10 bonds on an atom,
    a record that ends early, a word where a number belongs, an empty
    record) becomes a :class:`ReadError` with the file, the line, the record
    number and the name. With ``errors="skip"`` it is kept in the reader's
    ``skipped`` list and reading goes on; with ``errors="raise"`` it is
    raised (and kept in ``skipped`` as well), and the next ``next()`` goes
    on with the record after it. Returns an :class:`SDReader`, which is also
    a context manager that lets go of the input.

    ``jobs`` other than 1 reads, parses and builds the molecules on that many
    threads (0: one per core) while the caller takes them: the molecules,
    their order, the ``skipped`` list and the errors raised are those of
    ``jobs=1``; the GIL is not held while the threads work. A file that
    breaks off (a cut gzip file) gives the molecules before the damage, then
    ``OSError``, whatever the number of jobs.
    """
    return _open(path_or_file, errors, jobs, "auto")


def read_smiles(path_or_file, errors="skip", jobs=1):
    """The molecules of a SMILES file, one per line, in file order.

    Each line holds a SMILES, then blanks or tabs and the rest of the line
    as the molecule's name; blank lines are no records. ``path_or_file``,
    ``errors`` and ``jobs`` are those of :func:`read_sdf`, whatever the
    file is called: a path, ``"-"``, a gzip file or a file object is read
    as SMILES. A line that cannot be read becomes a :class:`ReadError` with
    the file, the line, the record number, the name and the reason with its
    position in the line ("position 7: ring 1 is never closed").

    Aromatic rings are read into Kekule structures (as
    ``Molecule.from_smiles(text)``), and molecules have no data items. Where
    the 2D layout is built (``ixochem.has_layout``), a molecule is laid out
    when its coordinates are first needed (``atoms``, ``to_png``,
    ``to_molblock``), so reading stays as fast as parsing; elsewhere it
    keeps the reader's placeholder drawing, each fragment a regular polygon.
    """
    return _open(path_or_file, errors, jobs, "smiles")
