"""The errors the package raises."""


class ReadError(ValueError):
    """A record or molfile that cannot be read.

    ``file``, ``line`` (of the record's first line, or of the line at fault
    where the reader names one), ``record`` (numbered from 1 in its file)
    and ``name`` are None where they are not known; ``reason`` says what is
    wrong.
    """

    def __init__(self, reason, file=None, line=None, record=None, name=None):
        super().__init__(reason)
        self.reason = reason
        self.file = file
        self.line = line
        self.record = record
        self.name = name

    def __str__(self):
        where = ""
        if self.file is not None:
            where = f"{self.file}:"
        if self.line is not None:
            where += f"{self.line}:"
        if self.record is not None:
            where += f" record {self.record}"
            if self.name:
                where += f" ({self.name})"
            where += ":"
        return f"{where} {self.reason}".strip()

    def __reduce__(self):
        return (type(self), (self.reason, self.file, self.line, self.record, self.name))


class InChIWarning(UserWarning):
    """A warning of the InChI library about a molecule it gave an identifier
    for ("Accepted unusual valence(s): C(5)", "Proton(s) added/removed").
    The identifier is returned all the same; filter these with the
    ``warnings`` module (``warnings.simplefilter("ignore", InChIWarning)``,
    or ``"error"`` to refuse such molecules)."""
