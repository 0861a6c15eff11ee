"""The search for formulas by mass."""

import re

from ._core import Formula, _FormulaSearch, element

# One bound of a bounds text: a symbol ("C", "Cl", "D" for deuterium), then
# a count range "0-40" or a single count "6" (exactly 6).
_BOUND = re.compile(r"\s*([A-Z][a-z]{0,2})\s*(\d+)(?:\s*-\s*(\d+))?\s*")


def _bounds(bounds):
    """The lower and upper bound formulas of a bounds text or mapping."""
    if isinstance(bounds, str):
        items, pos = [], 0
        while pos < len(bounds):
            m = _BOUND.match(bounds, pos)
            if not m:
                raise ValueError(f"cannot read the bounds at {bounds[pos:]!r} "
                                 "(write them as C0-40H0-80N0-4)")
            low = int(m.group(2))
            high = int(m.group(3)) if m.group(3) is not None else low
            items.append((m.group(1), (low, high)))
            pos = m.end()
    else:
        items = list(dict(bounds).items())
    low_parts, high_parts = [], []
    for symbol, counts in items:
        low, high = (0, counts) if isinstance(counts, int) else counts
        if not 0 <= low <= high <= 255:
            raise ValueError(f"bounds of {symbol} must satisfy 0 <= low <= high <= 255")
        if symbol == "D":
            number, mass = 1, 2
        else:
            e = element(symbol)
            number, mass = e.number, e.mass_number
        low_parts.append((number, mass, low))
        high_parts.append((number, mass, high))
    return Formula.from_parts(low_parts), Formula.from_parts(high_parts)


def find_formulas(mass, tol, bounds, nominal=False, limit=None, plausible=False):
    """Yield the formulas within the bounds whose mass matches.

    ``bounds`` is a text such as ``"C0-40H0-80N0-10O0-10S0-4"`` (a single
    count, ``"C6"``, is exact) or a mapping ``{"C": (0, 40), "H": 80}`` (a
    single number is an upper bound). The exact mass of a formula must lie
    strictly within ``tol`` of ``mass``; with ``nominal`` its nominal mass
    must equal ``mass`` rounded. With ``plausible`` formulas must satisfy
    H + F + Cl + Br + I <= 2 C + N + 2. The formulas come in the library's
    order: from the upper bounds down, the last element fastest. The search
    resumes where it stopped each time the next formula is asked for.
    """
    low, high = _bounds(bounds)
    if limit is not None and limit < 0:
        raise ValueError("limit must not be negative")
    search = _FormulaSearch(float(mass), float(tol), low, high, bool(nominal), bool(plausible))
    found = 0
    while limit is None or found < limit:
        f = search.next()
        if f is None:
            return
        found += 1
        yield f
