#!/usr/bin/python3
"""The web page of `ixochem draw --html`, loaded in headless Chromium.

Usage: test_gallery.py IXOCHEM SAMPLE_SDF

The page is made from the sample records, some renamed to names that hold
markup characters and a Latin-1 letter. Chromium runs the page's script and
dumps the DOM: the filter taken from the address (#q=...) must leave the
cells it names, and the names must read back as written. A screenshot must
show the pictures in the grid cells. Exit status 77 (skipped) only when
Chromium is not installed.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")

# Record index (0-based) -> new name, as bytes of the SD file (Latin-1).
RENAMES = {
    0: b"Water <i>&amp;</i> \"W\" 'x'",
    8: b"Caf\xe9ine",
}


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def renamed_sample(path):
    records = open(path, "rb").read().split(b"$$$$\n")
    for index, name in RENAMES.items():
        lines = records[index].split(b"\n")
        # The name line is the first line of the record (after the line end
        # that ended the record before it).
        first = 1 if index > 0 and lines[0] == b"" else 0
        lines[first] = name
        records[index] = b"\n".join(lines)
    return b"$$$$\n".join(records)


def chromium(*args):
    command = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars"] + list(args)
    result = subprocess.run(command, capture_output=True, timeout=120)
    if result.returncode != 0:
        fail("chromium: %s\n%s" % (" ".join(args), result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


def dom(page, query):
    return chromium("--dump-dom", "file://%s#q=%s" % (page, query))


def visible_cells(text):
    figures = re.findall(r"<figure[^>]*>", text)
    return len([f for f in figures if "hidden" not in f])


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        size, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and kind in (2, 6) and interlace == 0, (depth, kind)
        elif tag == b"IDAT":
            idat += body
        at += 12 + size
    step = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if filt == 1:
                line[i] = (line[i] + a) & 0xFF
            elif filt == 2:
                line[i] = (line[i] + b) & 0xFF
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    ixochem, sample = sys.argv[1], sys.argv[2]
    if CHROMIUM is None:
        print("SKIPPED: chromium is not installed (scripts/setup.sh installs it)")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="ixochem_gallery_")
    try:
        data = os.path.join(work, "data.sdf")
        open(data, "wb").write(renamed_sample(sample))
        page = os.path.join(work, "gallery.html")
        result = subprocess.run([ixochem, "draw", data, "--html", page, "--size", "200x150"],
                                capture_output=True)
        if result.returncode != 0:
            fail("ixochem draw: %s" % result.stderr.decode(errors="replace"))
        html = open(page, "rb").read().decode("utf-8")

        # Self-contained, and the names only as text.
        for resource in ("<link", "<img", " src=", "@import", "href="):
            if resource in html:
                fail("the page loads something from outside: %r" % resource)
        if "<i>&amp;</i>" in html or "<i>" in html:
            fail("a name reached the page as markup")
        if html.count("<figure") != 12:
            fail("12 cells expected, found %d" % html.count("<figure"))

        # The filter from the address, applied by the page's script. Names,
        # formulas, markup characters and a Latin-1 letter all filter.
        cases = [("acet", 2), ("C6H6O", 1), ("%3Ci%3E", 1), ("caf%C3%A9", 1), ("", 12),
                 ("nothing-like-this", 0)]
        for query, expected in cases:
            text = dom(page, query)
            shown = re.search(r'data-shown="(\d+)"', text)
            if shown is None or int(shown.group(1)) != expected:
                fail("#q=%s: count %s, expected %d" % (query, shown and shown.group(1), expected))
            if visible_cells(text) != expected:
                fail("#q=%s: %d cells shown, expected %d" % (query, visible_cells(text), expected))
            if expected == 12 and "Water &lt;i&gt;&amp;amp;&lt;/i&gt; \"W\" 'x'" not in text:
                fail("the name with markup characters does not read back as written")
            if expected == 12 and "Caf\u00e9ine" not in text:
                fail("the Latin-1 name does not read back as written")

        # The screenshot: two cells (#q=acet) in the first grid row, each with
        # a picture (ink, some of it coloured: the oxygen atoms) in its
        # picture area; where a third cell would be, nothing.
        shot = os.path.join(work, "shot.png")
        chromium("--screenshot=%s" % shot, "--window-size=1000,500", "file://%s#q=acet" % page)
        if os.environ.get("IXOCHEM_KEEP_SCREENSHOT"):
            shutil.copy(shot, os.environ["IXOCHEM_KEEP_SCREENSHOT"])
        width, height, rows = read_png(shot)
        margin, cell, gap, inset = 16, 210, 12, 5  # body margin; picture + padding + border
        border = next((y for y in range(height) if rows[y][margin] == (221, 221, 221)), None)
        if border is None:
            fail("no grid cell found in the screenshot")
        for k in range(3):
            left, top = margin + k * (cell + gap) + inset, border + inset
            ink = coloured = 0
            for y in range(top, min(top + 150, height)):
                for x in range(left, min(left + 200, width)):
                    r, g, b = rows[y][x]
                    if r + g + b < 3 * 255 - 90:
                        ink += 1
                    if r > g + 60 and r > b + 60:
                        coloured += 1
            if k < 2 and (ink < 100 or coloured < 10):
                fail("cell %d shows no picture (%d ink, %d coloured pixels)" % (k, ink, coloured))
            if k == 2 and ink != 0:
                fail("a third cell is shown although the filter leaves two")
        print("gallery: ok")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
