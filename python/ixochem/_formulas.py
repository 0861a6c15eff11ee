"""The search for formulas by mass."""

from ._core import Formula, _FormulaSearch, _parse_bounds


def _bound(key, counts):
    """The lower and upper bound formulas of one element of a mapping."""
    low, high = (0, counts) if isinstance(counts, int) else counts
    if not 0 <= low <= high <= 255:
        raise ValueError(f"bounds of {key} must satisfy 0 <= low <= high <= 255")
    # The element is read as the bounds text reads it, so a key means what
    # it would mean there ("C", "Cl", "D", "[13C]").
    try:
        low_f, high_f = _parse_bounds(f"{key}{low}-{high}")
    except ValueError:
        low_f = high_f = None
    if (low_f is None or len(low_f.parts) != 1 or low_f.parts[0][2] != low
            or high_f.parts[0][2] != high):
        raise ValueError(f"{key!r} is not an element of bounds "
                         "(write one such as 'C', 'Cl', 'D' or '[13C]')")
    return low_f.parts[0], high_f.parts[0]


def _bounds(bounds):
    """The lower and upper bound formulas of a bounds text or mapping."""
    if isinstance(bounds, str):
        return _parse_bounds(bounds)
    pairs = [_bound(key, counts) for key, counts in dict(bounds).items()]
    return (Formula.from_parts([low for low, _ in pairs]),
            Formula.from_parts([high for _, high in pairs]))


def find_formulas(mass, tol, bounds, nominal=False, limit=None, plausible=False):
    """Yield the formulas within the bounds whose mass matches.

    ``bounds`` is a text such as ``"C0-40H0-80N0-10O0-10S0-4"``, read as
    the ``ixochem formula --bounds`` option reads it: symbols case-sensitive,
    ``D`` for deuterium, ``[13C]`` for a mass number, a single count
    (``"C6"``) exact and no count meaning 1, so a printed formula such as
    ``"CH4"`` reads as itself. It may also be a mapping
    ``{"C": (0, 40), "H": 80, "[13C]": (0, 2)}`` (a single number is an
    upper bound). A text that does not read raises ValueError naming the
    character. The exact mass of a formula must lie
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
