"""The data library: the spectral files of the model, parsed once per process."""
import os
import threading
from pathlib import Path

from . import _telvan
from ._build_config import DATA_DIRECTORY

__all__ = ["DataLibrary", "default_data_directory"]


def default_data_directory():
    """The data directory used when none is given.

    In this order: the directory named by the environment variable
    ``TELVAN_DATA``; the data library installed with the package; the one the
    C++ library knows (installed beside it, or the source tree it was built
    from).

    Returns
    -------
    path : pathlib.Path

    Raises
    ------
    OSError
        When none of them exists.
    """
    env = os.environ.get("TELVAN_DATA")
    if env:
        return Path(env)
    bundled = Path(__file__).resolve().parent / "data"
    if bundled.is_dir():
        return bundled
    if DATA_DIRECTORY and Path(DATA_DIRECTORY).is_dir():
        return Path(DATA_DIRECTORY)
    found = _telvan.default_data_directory()
    if found:
        return Path(found)
    raise OSError("no TELVAN data library found: set TELVAN_DATA to its directory "
                  "or pass the path to telvan.DataLibrary(path)")


class DataLibrary:
    """The model's data files (gas absorption, extraterrestrial spectra, ground
    albedos, photopic curves), read from one directory once and read-only
    afterwards; any number of runs on any number of threads share it.

    Parameters
    ----------
    path : str or path-like, optional
        The data directory.  Default: :func:`default_data_directory`
        (``TELVAN_DATA``, else the installed or shipped library).

    Raises
    ------
    OSError
        When the directory does not exist or a file cannot be read or parsed;
        the message names the file and the line.

    Notes
    -----
    ``DataLibrary()`` without a path returns the library of the process,
    loaded at the first call and kept: a Dask worker or a notebook parses the
    files once.
    """

    _default = None
    _default_lock = threading.Lock()

    def __new__(cls, path=None):
        if path is None:
            with cls._default_lock:
                if cls._default is None:
                    cls._default = super().__new__(cls)
                    cls._default._open(default_data_directory())
            return cls._default
        self = super().__new__(cls)
        self._open(Path(path))
        return self

    def __init__(self, path=None):
        pass

    def _open(self, path):
        self._native = _telvan.DataLibrary(str(path))
        self.path = Path(self._native.directory)

    @property
    def missing(self):
        """Names of the files the model may read that the directory lacks."""
        return list(self._native.missing())

    def __repr__(self):
        return f"telvan.DataLibrary({str(self.path)!r})"

    def __reduce__(self):
        # Sent to a Dask worker as its path: the worker parses its own copy once.
        return (_reopen, (str(self.path), self is DataLibrary._default))


def _reopen(path, default):
    return DataLibrary() if default else _library_cache(path)


_cache = {}
_cache_lock = threading.Lock()


def _library_cache(path):
    with _cache_lock:
        lib = _cache.get(path)
        if lib is None:
            lib = _cache[path] = DataLibrary(path)
        return lib


def resolve(data):
    """A DataLibrary from None (the process's default), a path or a DataLibrary."""
    if data is None:
        return DataLibrary()
    if isinstance(data, DataLibrary):
        return data
    if isinstance(data, (str, os.PathLike)):
        return _library_cache(str(data))
    raise TypeError(f"data: expected None, a path or a telvan.DataLibrary, got {type(data).__name__}")
