"""Fixtures of the Python package's tests.

CTest runs them with PYTHONPATH naming the build tree's package and
TELVAN_BATCH_PROGRAM / TELVAN_API_DUMP naming the batch program and the
C++ helper that prints the library's values.
"""
import os
import shutil
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
DATA = SOURCE / "data"
GOLDEN = SOURCE / "tests" / "golden"
FROZEN = SOURCE / "tests" / "fixtures" / "library"
EXAMPLES = SOURCE / "examples"


@pytest.fixture(scope="session")
def library():
    import telvan
    return telvan.DataLibrary(DATA)


@pytest.fixture(scope="session")
def frozen_library():
    """The frozen copy of the data library that the golden outputs were made on."""
    import telvan
    return telvan.DataLibrary(FROZEN)


def _program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set (CTest sets it)")
    return path


@pytest.fixture(scope="session")
def batch_program():
    return _program("TELVAN_BATCH_PROGRAM")


@pytest.fixture(scope="session")
def api_dump():
    return _program("TELVAN_API_DUMP")


def run_batch(program, deck, directory):
    """Run the batch program on a deck in a fresh directory holding links to
    the data library; returns the paths of its report and spreadsheet."""
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    for f in DATA.iterdir():
        if f.name != "README.md":
            (directory / f.name).symlink_to(f)
    shutil.copyfile(deck, directory / "TELVAN2.INP")
    done = subprocess.run([program], cwd=directory, capture_output=True)
    assert done.returncode == 0, done.stderr.decode("latin-1")
    return directory / "TELVAN2.OUT", directory / "TELVAN2.EXT"
