"""TELVAN: spectral clear-sky solar radiation, wavelength by wavelength from
280 to 4000 nm, as Python calls.

- :func:`run_deck` runs an input deck (a path or its text) and returns its
  cases, broadband figures and spectra as pandas and xarray objects;
- :func:`spectrum` takes the parameters of ``pvlib.spectrum.spectrl2`` and
  returns its keys;
- :func:`timeseries` follows a pandas time index at one site;
- :mod:`telvan.dask` runs many sites on a Dask cluster.

The data library is found without configuration (``TELVAN_DATA``, else the
one installed with the package) and parsed once per process.
"""
from . import _telvan
from ._library import DataLibrary, default_data_directory
from ._run import Results, run_deck
from ._spectrum import relative_sun_azimuth, spectrum, sun_distance_factor
from ._timeseries import TIMESERIES_COLUMNS, timeseries

__version__ = _telvan.version()

__all__ = ["DataLibrary", "default_data_directory", "Results", "run_deck", "spectrum", "timeseries",
           "sun_distance_factor", "relative_sun_azimuth", "TIMESERIES_COLUMNS", "__version__"]
