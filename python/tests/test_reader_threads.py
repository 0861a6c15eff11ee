"""One reader shared by threads, and close() from another thread.

Each scenario runs in a child interpreter with a time limit: a reader that
deadlocks holds the GIL, and would stop this process with it.
"""

import os
import subprocess
import sys
import tempfile
import textwrap

import pytest

import ixochem
from conftest import molblock

PACKAGE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(ixochem.__file__)))


def run_child(script, timeout=60, **kwargs):
    """Runs script in a fresh interpreter that imports this ixochem; its stdout."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in (PACKAGE_ROOT, env.get("PYTHONPATH")) if p)
    try:
        done = subprocess.run([sys.executable, "-c", textwrap.dedent(script)], env=env,
                              capture_output=True, text=True, timeout=timeout, **kwargs)
    except subprocess.TimeoutExpired:
        pytest.fail(f"the scenario did not end within {timeout} s (a deadlock?)")
    assert done.returncode == 0, done.stderr
    return done.stdout


def sd_file(path, count):
    """count records named m0, m1, ...; every third one cannot be read."""
    with open(path, "w") as out:
        for k in range(count):
            if k % 3 == 2:
                out.write(f"m{k}\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n$$$$\n")
            else:
                out.write(molblock(f"m{k}", [("C", 0, 0), ("O", 1.5, 0)], [(1, 2, 1)])
                          + f"> <K>\n{k}\n\n$$$$\n")


@pytest.mark.parametrize("source", ["path", "file object"])
def test_threads_sharing_a_reader_get_each_record_once(tmp_path, source):
    path = tmp_path / "many.sdf"
    count = 3000
    sd_file(path, count)
    opening = f"ixochem.read_sdf({str(path)!r})" if source == "path" else \
        f"ixochem.read_sdf(open({str(path)!r}, 'rb'))"
    out = run_child(f"""
        import threading, ixochem
        reader = {opening}
        got = [[], [], []]
        def take(mine):
            for mol in reader:
                assert mol.props["K"] == mol.name[1:]
                mine.append(mol.name)
        threads = [threading.Thread(target=take, args=(g,)) for g in got]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        print(sum(map(len, got)), len(set().union(*got)), len(reader.skipped))
        print(sorted(int(e.name[1:]) for e in reader.skipped) == list(range(2, {count}, 3)))
        print(sum(1 for g in got if g))
        """)
    read = sum(1 for k in range(count) if k % 3 != 2)
    lines = out.split("\n")
    assert lines[0] == f"{read} {read} {count - read}"
    assert lines[1] == "True"
    assert int(lines[2]) >= 1


# How the child opens a pipe whose write end stays open: read_sdf of a file
# object (copied by a thread into a pipe of the reader's), SDReader on the
# descriptor itself, and read_sdf("-") with standard input a pipe; each also
# with two jobs.
PIPE_OPENINGS = {
    "file object": "ixochem.read_sdf(os.fdopen(r, 'rb', buffering=0))",
    "descriptor": "ixochem.SDReader(r, '<pipe>', 'skip', None)",
    "stdin": "ixochem.read_sdf('-')",
    "file object, 2 jobs": "ixochem.read_sdf(os.fdopen(r, 'rb', buffering=0), jobs=2)",
    "descriptor, 2 jobs": "ixochem._core.PassReader(r, '<pipe>', 'skip', None, 2)",
    "stdin, 2 jobs": "ixochem.read_sdf('-', jobs=2)",
}


@pytest.mark.parametrize("how", PIPE_OPENINGS)
def test_close_from_another_thread_ends_a_next_waiting_on_a_pipe(how):
    record = molblock("first", [("C", 0, 0)], []) + "$$$$\n"
    stdin = how.startswith("stdin")
    # A reader with jobs hands a pipe's records out in runs, so its first
    # next() waits as well; it is the one that close() must end.
    first = ('print("first", flush=True)' if how.endswith("jobs")
             else "print(next(reader).name, flush=True)")
    setup = "r, w = os.pipe()" if not stdin else "r, w = None, 1"
    # With stdin, the parent holds the write end: the child's stdin is a pipe
    # that nothing is written to after the first record.
    script = f"""
        import os, sys, threading, time, ixochem
        {setup}
        if w != 1:
            os.write(w, {record.encode()!r})
        reader = {PIPE_OPENINGS[how]}
        {first}
        ended = []
        def wait():
            try:
                next(reader)
                ended.append("molecule")
            except StopIteration:
                ended.append("StopIteration")
        waiting = threading.Thread(target=wait, daemon=True)
        waiting.start()
        time.sleep(0.3)
        print("waiting" if waiting.is_alive() else "not waiting", flush=True)
        started = time.monotonic()
        reader.close()
        waiting.join(10)
        print(ended, time.monotonic() - started < 5, flush=True)
        print(next(reader, "done"))
        """
    if stdin:
        # communicate() would close the child's standard input: it is kept
        # open here until the child is done.
        env = dict(os.environ)
        env["PYTHONPATH"] = os.pathsep.join(
            p for p in (PACKAGE_ROOT, env.get("PYTHONPATH")) if p)
        with tempfile.TemporaryFile("w+") as out_file, tempfile.TemporaryFile("w+") as err_file:
            child = subprocess.Popen([sys.executable, "-c", textwrap.dedent(script)], env=env,
                                     stdin=subprocess.PIPE, stdout=out_file, stderr=err_file,
                                     text=True)
            child.stdin.write(record)
            child.stdin.flush()
            try:
                child.wait(timeout=60)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
                pytest.fail("close() did not end the waiting next() within 60 s")
            finally:
                child.stdin.close()
            out_file.seek(0)
            err_file.seek(0)
            out = out_file.read()
            assert child.returncode == 0, err_file.read()
    else:
        out = run_child(script)
    assert out.split("\n")[:4] == ["first", "waiting", "['StopIteration'] True", "done"]
