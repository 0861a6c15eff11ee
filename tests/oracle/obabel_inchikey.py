#!/usr/bin/python3
"""Standard InChI and InChIKey of every corpus record as Open Babel gives them.

Usage: obabel_inchikey.py <corpus.sdf> <out.tsv>

Writes one line per record, in file order: the record number (1-based), the
InChIKey and the InChI, tab-separated; both empty where Open Babel gives none.
Open Babel calls the same InChI library; /nostereo cuts the stereo layers
(/b, /t, /m, /s) from its standard InChI before the key is made, which is
what the identifiers of a table without stereo hold.

Each record's name line is replaced by its number first, so that the
results are matched to records by name even where Open Babel skips one.
"""
import os
import subprocess
import sys
import tempfile


def records(text):
    start = 0
    while True:
        end = text.find("$$$$", start)
        if end < 0:
            if text[start:].strip():
                yield text[start:]
            return
        stop = text.find("\n", end)
        stop = len(text) if stop < 0 else stop + 1
        yield text[start:stop]
        start = stop


def run_obabel(path, fmt):
    out = subprocess.run(
        ["obabel", "-isdf", path, "-o" + fmt, "-xt", "-xT", "/nostereo"],
        check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[1].startswith("rec"):
            found[int(parts[1][3:])] = parts[0]
    return found


def main():
    corpus, out_path = sys.argv[1], sys.argv[2]
    with open(corpus, encoding="latin-1", newline="") as f:
        text = f.read()
    renamed = []
    for n, rec in enumerate(records(text), 1):
        nl = rec.find("\n")
        renamed.append("rec%d%s" % (n, rec[nl:] if nl >= 0 else "\n"))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "named.sdf")
        with open(path, "w", encoding="latin-1", newline="") as f:
            f.write("".join(renamed))
        keys = run_obabel(path, "inchikey")
        inchis = run_obabel(path, "inchi")
    with open(out_path, "w") as f:
        for n in range(1, len(renamed) + 1):
            f.write("%d\t%s\t%s\n" % (n, keys.get(n, ""), inchis.get(n, "")))


if __name__ == "__main__":
    main()
