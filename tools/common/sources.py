"""Where the generators find the staged public sources.

The sources are staged beside the repository, in ../shared/sources (the
layout of every working copy and of CI's clean clone); nothing points at an
absolute path.  The tests of the generators skip what needs them when the
folder is absent.
"""
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SOURCES = REPO.parent / "shared" / "sources"


def available(*parts):
    """True when the staged folder or file (relative to SOURCES) is present."""
    return (SOURCES.joinpath(*parts)).exists()
