#!/usr/bin/python3
"""Writes data/MANIFEST.sha256: every file of the data library with its size
and SHA-256, one line each ("<size> <sha256> <name>", sorted by name).

The programs check every listed file against it when the run directory holds
the manifest (scripts/run-example links it with the data), so that a file
cut short or damaged is an input failure instead of a quietly different
result.  Run it after any generator that changes a data file:

    /usr/bin/python3 tools/data_library/make_manifest.py          # rewrite
    /usr/bin/python3 tools/data_library/make_manifest.py --check  # exit 1 if stale
"""
import hashlib
import sys
from pathlib import Path

DATA = Path(__file__).resolve().parents[2] / "data"
NAME = "MANIFEST.sha256"
NOT_DATA = {NAME, "README.md"}
HEADER = (
    "# The data library: size in bytes, SHA-256 and name of every file.\n"
    "# Written by tools/data_library/make_manifest.py; the programs refuse a listed file that differs.\n"
)


def manifest_text(data=DATA):
    lines = [HEADER]
    for f in sorted(p for p in data.iterdir() if p.is_file() and p.name not in NOT_DATA):
        if any(c.isspace() for c in f.name):
            raise SystemExit(f"{f.name}: a data file name must not hold blanks")
        content = f.read_bytes()
        lines.append(f"{len(content)} {hashlib.sha256(content).hexdigest()} {f.name}\n")
    return "".join(lines)


def main(argv):
    text = manifest_text()
    target = DATA / NAME
    if "--check" in argv:
        if not target.exists() or target.read_text() != text:
            print(f"{target} does not match the data files; run {Path(__file__).name} to rewrite it")
            return 1
        print(f"{target}: {text.count(chr(10)) - 2} files agree")
        return 0
    target.write_text(text)
    print(f"{target}: {text.count(chr(10)) - 2} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
