"""Writing data files that a strict free-format (list-directed) reader accepts.

Plain ASCII, one record per line, values separated by single blanks, LF line
ends, exponent letter E, never NaN or infinity.  Header lines are plain
words: they must not start with a quote, comma or slash, because a
free-format read of the header would treat those as delimiters.
"""
import math
from pathlib import Path


def fmt_e(value, digits=6):
    """Scientific notation with `digits` significant digits: 1.23457E-19."""
    v = float(value)
    if not math.isfinite(v):
        raise ValueError(f"non-finite value {value!r} cannot be written")
    if v == 0.0:
        v = 0.0          # no negative zero in the files
    return f"{v:.{digits - 1}E}"


def fmt_f(value, decimals):
    v = float(value)
    if not math.isfinite(v):
        raise ValueError(f"non-finite value {value!r} cannot be written")
    text = f"{v:.{decimals}f}"
    if float(text) == 0.0:
        text = f"{0.0:.{decimals}f}"
    return text


def check_header(line):
    if not line or line[0] in "'\",/ " or "\t" in line or "\n" in line:
        raise ValueError(f"unsafe header line: {line!r}")
    line.encode("ascii")
    return line


def write_records(path, lines, header_lines=1):
    """Write the lines (no line ends inside) as an ASCII file with LF ends.

    Every blank-separated token after the first `header_lines` lines must be
    a plain number (a quoted text record counts as a header line).
    """
    for line in lines[header_lines:]:
        for token in line.split(" "):
            if not math.isfinite(float(token)):
                raise ValueError(f"{path}: non-finite token {token!r}")
    text = "\n".join(lines) + "\n"
    if "\t" in text:
        raise ValueError(f"{path}: tab in the output")
    Path(path).write_bytes(text.encode("ascii"))


class Log:
    """Short run log: printed and kept in a file next to the generators.

    No time stamp, so that a rerun from unchanged sources reproduces every
    log byte for byte, like the data files."""

    def __init__(self, path, title):
        self.path = Path(path)
        self.lines = [f"{title}", ""]
        print(title)

    def __call__(self, text=""):
        print(text)
        self.lines.append(text)

    def close(self):
        self.path.parent.mkdir(parents=True, exist_ok=True)
        self.path.write_text("\n".join(self.lines) + "\n", encoding="ascii")
