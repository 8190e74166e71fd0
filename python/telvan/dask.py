"""Many sites on a Dask cluster: one task per site's time series.

    from dask.distributed import Client
    import telvan.dask
    client = Client("tcp://scheduler:8786")          # or LocalCluster(), or a dask-jobqueue cluster
    table = telvan.dask.run_sites(sites, times, client)                   # one DataFrame
    paths = telvan.dask.run_sites(sites, times, client, spectra=True,
                                  output_directory="out")                  # one netCDF file per site

Each worker process parses the data library once (``telvan.DataLibrary()``
is kept per process) and runs its tasks with the GIL released.
"""
from pathlib import Path

import numpy as np
import pandas as pd

from ._library import DataLibrary, resolve
from ._timeseries import TIMESERIES_UNITS, timeseries

__all__ = ["run_sites", "site_task", "SITE_COLUMNS"]

# Columns a table of sites may have beside `name`, `latitude` and
# `longitude`: each is passed to telvan.timeseries for that site.
SITE_COLUMNS = ("altitude", "surface_tilt", "surface_azimuth", "precipitable_water", "ozone",
                "aerosol_turbidity_500nm", "pressure", "albedo")


def _site_records(sites):
    if isinstance(sites, pd.DataFrame):
        records = sites.to_dict("records")
    else:
        records = [dict(s) for s in sites]
    for k, rec in enumerate(records):
        for key in ("latitude", "longitude"):
            if key not in rec:
                raise ValueError(f"sites: site {k} has no {key!r}")
        rec.setdefault("name", f"site{k}")
        unknown = set(rec) - set(SITE_COLUMNS) - {"name", "latitude", "longitude"}
        if unknown:
            raise ValueError(f"sites: unknown column {sorted(unknown)[0]!r}; the columns are name, latitude, "
                             "longitude, " + ", ".join(SITE_COLUMNS))
        for key, value in list(rec.items()):
            if isinstance(value, float) and np.isnan(value) and key in SITE_COLUMNS:
                del rec[key]  # a NaN cell of the table: the default of telvan.timeseries
    return records


def site_task(site, times, *, inputs=None, spectra=False, output_directory=None, data=None, model_options=None):
    """One site's time series, as a task runs it on a worker.

    Parameters
    ----------
    site : dict
        ``name``, ``latitude``, ``longitude`` and any of :data:`SITE_COLUMNS`.
    times : pandas.DatetimeIndex
        Timezone-aware times.
    inputs : callable, optional
        ``inputs(site, times) -> dict`` of further per-time inputs of
        :func:`telvan.timeseries` (e.g. hourly ``precipitable_water`` and
        ``aerosol_turbidity_500nm`` Series read from the site's weather
        file on the worker).
    spectra, output_directory, data, model_options
        As for :func:`run_sites`.

    Returns
    -------
    pandas.DataFrame or str
        The site's table with a ``site`` column, or the path of the netCDF
        file written.
    """
    site = dict(site)
    name = str(site.pop("name"))
    kwargs = dict(model_options or {})
    kwargs.update(site)
    if inputs is not None:
        kwargs.update(inputs(dict(site, name=name), times))
    library = resolve(data)
    result = timeseries(times, spectra=spectra and output_directory is not None, data=library, jobs=1, **kwargs)
    if output_directory is None:
        table = result
        table.insert(0, "site", name)
        return table
    table, spectra_ds = result if isinstance(result, tuple) else (result, None)
    return str(_write_netcdf(Path(output_directory), name, site, times, table, spectra_ds))


def _write_netcdf(directory, name, site, times, table, spectra_ds):
    import xarray as xr

    directory.mkdir(parents=True, exist_ok=True)
    utc = times.tz_convert("UTC").tz_localize(None)
    ds = xr.Dataset(coords={"time": ("time", utc, {"long_name": "time (UTC)"})})
    for column in table.columns:
        ds[column] = ("time", table[column].to_numpy(), {"units": TIMESERIES_UNITS.get(column, "")})
    if spectra_ds is not None:
        ds = ds.assign_coords(wavelength=spectra_ds["wavelength"])
        for var, values in spectra_ds.data_vars.items():
            ds[f"spectral_{var}"] = (("time", "wavelength"), values.values, values.attrs)
    ds.attrs.update({"site": name, "latitude": float(site["latitude"]), "longitude": float(site["longitude"]),
                     "altitude_m": float(site.get("altitude", 0.0)), "timezone_of_times": str(times.tz)})
    path = directory / f"{name}.nc"
    if path.exists():
        raise FileExistsError(f"{path} exists already: the results of a site are never overwritten")
    ds.to_netcdf(path, engine="netcdf4")
    return path


def run_sites(sites, times, client=None, *, inputs=None, spectra=False, output_directory=None, data=None,
              **model_options):
    """Run :func:`telvan.timeseries` for every site of a table on a Dask
    cluster, one task per site.

    Parameters
    ----------
    sites : pandas.DataFrame or sequence of dict
        One row per site: ``name``, ``latitude`` [degrees north],
        ``longitude`` [degrees east], and optionally ``altitude`` [m],
        ``surface_tilt``, ``surface_azimuth`` [degrees],
        ``precipitable_water`` [cm], ``ozone`` [atm-cm],
        ``aerosol_turbidity_500nm``, ``pressure`` [Pa], ``albedo``.
    times : pandas.DatetimeIndex
        Timezone-aware times, the same for every site (a year of hours:
        ``pd.date_range("2024-01-01", "2025-01-01", freq="1h",
        inclusive="left", tz="UTC")``).
    client : dask.distributed.Client, optional
        Default: the current client (``distributed.get_client()``).
    inputs : callable, optional
        ``inputs(site, times) -> dict`` of per-time inputs, called in the
        task on the worker (see :func:`site_task`).
    spectra : bool, default False
        Write the 32 spectra of every hour too (needs ``output_directory``).
    output_directory : str or path-like, optional
        Write one netCDF file per site, ``<name>.nc`` (never overwritten),
        and return their paths; otherwise return one DataFrame.
    data : None, path or DataLibrary, optional
        The data library each worker loads once; default: the worker's
        ``telvan.DataLibrary()``.
    **model_options
        As for :func:`telvan.timeseries`.

    Returns
    -------
    pandas.DataFrame or list of str
        The tables of all sites, indexed by (``site``, time); or the paths of
        the files written, in the order of the sites.
    """
    import dask.bag as db

    if spectra and output_directory is None:
        raise ValueError("spectra=True writes the spectra to netCDF files: give output_directory")
    records = _site_records(sites)
    if client is None:
        from distributed import get_client
        client = get_client()
    if isinstance(data, DataLibrary):
        data = str(data.path)
    bag = db.from_sequence(records, npartitions=max(1, len(records))).map(
        site_task, times, inputs=inputs, spectra=spectra,
        output_directory=None if output_directory is None else str(output_directory),
        data=data, model_options=model_options)
    results = client.compute(bag).result()
    if output_directory is not None:
        return list(results)
    table = pd.concat(results)
    table.index.name = "time"
    return table.set_index("site", append=True).swaplevel(0, 1)
