"""timeseries: the model along a pandas time index, the sun placed by the
model's own solar-position routine."""
import numpy as np
import pandas as pd

from ._deck import deck_text, model_options, number
from ._library import resolve
from ._names import BROADBAND, BROADBAND_UNITS, SPECTRA
from ._run import chunks, execute
from ._validation import as_float_array, check_range

__all__ = ["timeseries", "TIMESERIES_COLUMNS", "TIMESERIES_UNITS"]

# The first columns of the table, named as pvlib names them, and the
# broadband figure (or the sum of figures) each one is.
_ALIASES = [
    ("ghi", "global_horizontal"),
    ("dni", "direct_normal"),
    ("dhi", "diffuse_horizontal"),
    ("dni_extra", "extraterrestrial"),
    ("poa_global", "global_tilt"),
    ("poa_direct", "direct_tilt"),
    ("poa_diffuse", None),  # sky diffuse + ground reflected
    ("poa_sky_diffuse", "diffuse_tilt"),
    ("poa_ground_diffuse", "ground_reflected"),
]
_GEOMETRY = [("apparent_zenith", "zenith", "degrees"), ("azimuth", "azimuth", "degrees"),
             ("airmass", "air_mass", "1")]
_ALIASED = {figure for _, figure in _ALIASES if figure}

TIMESERIES_COLUMNS = ([name for name, _ in _ALIASES] + [name for name, _, _ in _GEOMETRY]
                      + [name for name, _, _ in BROADBAND if name not in _ALIASED])
TIMESERIES_UNITS = dict({name: "W m-2" for name, _ in _ALIASES}, **{name: unit for name, _, unit in _GEOMETRY},
              **{name: BROADBAND_UNITS[name] for name, _, _ in BROADBAND if name not in _ALIASED})

_TIMESERIES_DEFAULTS = {"illuminance": 2, "uv": True}


def _per_time(name, value, times, low, high, unit, *, low_open=False):
    """A scalar or a Series/array aligned with `times`, as an array of len(times)."""
    if isinstance(value, pd.Series):
        if not value.index.equals(times):
            if not isinstance(value.index, pd.DatetimeIndex) or not times.isin(value.index).all():
                raise ValueError(f"{name}: a Series must be indexed by the times (or hold every one of them)")
            value = value.reindex(times)
        arr = as_float_array(name, value.to_numpy())
    else:
        arr = as_float_array(name, value)
        if arr.ndim == 0:
            arr = np.full(len(times), float(arr))
        elif arr.shape != (len(times),):
            raise ValueError(f"{name}: expected a scalar or {len(times)} values aligned with times; "
                             f"got shape {arr.shape}")
    check_range(name, arr, low, high, unit=unit, low_open=low_open)
    return arr


def timeseries(times, latitude, longitude, altitude=0.0, surface_tilt=0.0, surface_azimuth=180.0,
               precipitable_water=None, ozone=None, aerosol_turbidity_500nm=0.084, pressure=None, albedo=0.2,
               spectra=False, jobs=None, progress=False, data=None, **model_options_):
    r"""Broadband (and optionally spectral) clear-sky irradiance at one site
    along a time index.

    The sun position of every time comes from the model's own solar-position
    routine (with refraction at the site's pressure and temperature); the
    atmosphere may change from one time to the next (hourly water vapour and
    aerosol from a weather file).  Consecutive times that share one
    atmosphere are one run of the model; each new atmosphere starts a run on
    the data library already loaded.

    Parameters
    ----------
    times : pandas.DatetimeIndex
        Timezone-aware times.
    latitude : float
        Site latitude [degrees north, -90 to 90].
    longitude : float
        Site longitude [degrees east, -180 to 180].
    altitude : float, default 0
        Site altitude [m, -500 to 6000].
    surface_tilt : float, default 0
        Tilt of the receiving plane [degrees, 0 to 180]; 0 is the horizontal
        plane (then the ``poa_*`` columns equal the horizontal ones).
    surface_azimuth : float, default 180
        Azimuth the plane faces [degrees from North, clockwise, 0 to 360].
    precipitable_water : float or Series, optional
        Precipitable water [cm, 0 to 12]; default: that of the reference
        atmosphere at the site altitude.
    ozone : float or Series, optional
        Total ozone column [atm-cm, 0 to 1]; default: that of the reference
        atmosphere.
    aerosol_turbidity_500nm : float or Series, default 0.084
        Aerosol optical depth at 500 nm [unitless, 0 to 5].
    pressure : float or Series, optional
        Site pressure [Pa, 50000 to 110000]; default: from the latitude and
        altitude (and the reference atmosphere).
    albedo : float or Series, default 0.2
        Broadband ground albedo [unitless, 0 to 1]; ``albedo_material``
        chooses a spectral one instead.
    spectra : bool or list of str, default False
        Also return spectra of every time: True for the 32 spectral
        variables, or the names of some (``["global_tilt",
        "direct_normal"]``; the names of :attr:`telvan.Results.spectra`).
        A year of hours holds 17.5 million values per variable.
    jobs : int, optional
        Threads [1 or more; None or 0: one per processor].
    progress : bool, default False
        Show a tqdm progress bar.
    data : None, path or DataLibrary, optional
        The data library; default ``telvan.DataLibrary()``.
    **model_options
        ``aerosol_model``, ``reference_atmosphere``, ``co2``, ``pollution``,
        ``albedo_material``, ``extraterrestrial_spectrum``,
        ``solar_constant``, ``wavelength_range``, ``circumsolar``,
        ``illuminance`` (default 2: CIE 1988 curve, efficacies; it forces
        280 to 4000 nm), ``uv`` (default True; it forces the range to start
        at 280 nm), as for :func:`telvan.spectrum`.

    Returns
    -------
    table : pandas.DataFrame
        Indexed by ``times``, one row per time, NaN where the sun is below
        the horizon (or an input is NaN): ``ghi``, ``dni``, ``dhi``,
        ``dni_extra``, ``poa_global``, ``poa_direct``, ``poa_diffuse``,
        ``poa_sky_diffuse``, ``poa_ground_diffuse`` [W m-2],
        ``apparent_zenith``, ``azimuth`` [degrees], ``airmass``, then the
        other broadband figures of :attr:`telvan.Results.broadband`
        (``illuminance_global`` [klux], ``uv_index``, ...).
    spectra : xarray.Dataset
        Only with ``spectra``, returned as ``(table, spectra)``: the
        spectral variables on ``time`` (UTC) x ``wavelength`` [nm], NaN
        where the table is.

    Raises
    ------
    ValueError
        An input outside its range (naming the parameter, the range and the
        value), or times without a time zone.
    """
    if not isinstance(times, pd.DatetimeIndex) or times.tz is None:
        raise ValueError("times must be a timezone-aware pandas.DatetimeIndex; got "
                         + (f"{type(times).__name__}" if not isinstance(times, pd.DatetimeIndex)
                            else "times without a time zone (use times.tz_localize)"))
    opts = model_options(_TIMESERIES_DEFAULTS, **model_options_)
    check_range("latitude", latitude, -90, 90, unit="degrees", allow_nan=False)
    check_range("longitude", longitude, -180, 180, unit="degrees", allow_nan=False)
    check_range("altitude", altitude, -500, 6000, unit="m", allow_nan=False)
    check_range("surface_tilt", surface_tilt, 0, 180, unit="degrees", allow_nan=False)
    check_range("surface_azimuth", surface_azimuth, 0, 360, unit="degrees", allow_nan=False)
    n = len(times)
    water = None if precipitable_water is None else _per_time("precipitable_water", precipitable_water, times,
                                                               0, 12, "cm")
    ozone_ = None if ozone is None else _per_time("ozone", ozone, times, 0, 1, "atm-cm")
    tau = _per_time("aerosol_turbidity_500nm", aerosol_turbidity_500nm, times, 0, 5, "")
    press = None if pressure is None else _per_time("pressure", pressure, times, 50000, 110000, "Pa")
    alb = _per_time("albedo", albedo, times, 0, 1, "")

    # Each time as a deck gives it: the local date and clock time with its
    # offset from UTC as the time zone.
    hours = (times.hour + times.minute / 60.0 + (times.second + times.microsecond / 1e6) / 3600.0).to_numpy()
    zones = ((times.tz_localize(None) - times.tz_convert(None)) / pd.Timedelta(hours=1)).to_numpy()
    columns = [c for c in (water, ozone_, tau, press, alb) if c is not None]
    valid = np.logical_and.reduce([np.isfinite(c) for c in columns]) if columns else np.ones(n, bool)
    surface = None if float(surface_tilt) == 0 else (float(surface_tilt), float(surface_azimuth))
    place = f"{number(latitude)} {number(longitude)}"

    groups, current = [], None  # runs of consecutive times that share one atmosphere
    for k in np.flatnonzero(valid):
        key = tuple(None if c is None else c[k] for c in (water, ozone_, tau, press, alb))
        if key != current or not groups:
            groups.append((key, []))
            current = key
        groups[-1][1].append(k)
    years, months, days = times.year.to_numpy(), times.month.to_numpy(), times.day.to_numpy()
    texts, rows = [], []
    for key, members in groups:
        for part in chunks(members):
            cases = [f"{years[k]} {months[k]} {days[k]} {number(hours[k])} {place} {number(zones[k])}"
                     for k in part]
            texts.append(_site_deck(opts, key, latitude, altitude, surface, cases))
            rows.append(part)

    table = {name: np.full(n, np.nan) for name in TIMESERIES_COLUMNS}
    wanted = _spectral_variables(spectra)
    blocks = {}
    grid = []

    def consume(d, native):
        members = rows[d]
        cases_ = native.cases()
        figures = native.broadband()
        idx = np.asarray([members[r - 1] for r in cases_["record"]], dtype=int)
        for name, source, _ in _GEOMETRY:
            table[name][idx] = cases_[source]
        for name, _, _ in BROADBAND:
            if name not in _ALIASED:
                table[name][idx] = figures[name]
        for name, figure in _ALIASES:
            if figure:
                table[name][idx] = figures[figure]
        if surface is None:  # horizontal plane: the plane of array is the horizontal
            table["poa_global"][idx] = figures["global_horizontal"]
            table["poa_direct"][idx] = figures["direct_horizontal"]
            table["poa_sky_diffuse"][idx] = figures["diffuse_horizontal"]
            table["poa_ground_diffuse"][idx] = 0.0
        table["poa_diffuse"][idx] = table["poa_sky_diffuse"][idx] + table["poa_ground_diffuse"][idx]
        if wanted and len(idx):
            if not grid:
                grid.append(np.array(native.wavelengths(0)))
                for code, name in wanted:
                    blocks[name] = np.full((n, len(grid[0])), np.nan)
            for i, k in enumerate(idx):
                for code, name in wanted:
                    blocks[name][k] = native.spectrum(i, code)

    execute(resolve(data), texts, jobs=jobs, spectra=bool(wanted), codes=[code for code, _ in wanted],
            progress=progress,
            cases=[len(r) for r in rows], consume=consume)
    frame = pd.DataFrame(table, index=times)
    if not wanted:
        return frame
    return frame, _spectra_dataset(blocks, grid[0] if grid else np.empty(0), wanted, times)


def _spectral_variables(spectra):
    """[(code, name)] of the spectra asked for: False, True (all 32) or names."""
    if spectra is False or spectra is None:
        return []
    names = [name for name, _, _ in SPECTRA]
    if spectra is True:
        return list(enumerate(names, start=1))
    chosen = [spectra] if isinstance(spectra, str) else list(spectra)
    for name in chosen:
        if name not in names:
            raise ValueError(f"spectra: {name!r} is not a spectral variable; they are " + ", ".join(names))
    return [(names.index(name) + 1, name) for name in chosen]


def _spectra_dataset(blocks, wavelength, wanted, times):
    """The spectra of every time, NaN where not computed (time in UTC)."""
    import xarray as xr

    from ._telvan import catalogue_labels
    labels = catalogue_labels()
    described = {name: (unit, long_name) for name, unit, long_name in SPECTRA}
    utc = times.tz_convert("UTC").tz_localize(None)
    data = {}
    for code, name in wanted:
        unit, long_name = described[name]
        block = blocks.get(name, np.full((len(times), len(wavelength)), np.nan))
        data[name] = (("time", "wavelength"), block, {"units": unit, "long_name": long_name, "code": code,
                                                      "label": labels[code - 1]})
    ds = xr.Dataset(data, coords={"time": ("time", utc, {"long_name": "time (UTC)"}),
                                  "wavelength": ("wavelength", wavelength, {"units": "nm",
                                                                            "long_name": "wavelength"})})
    ds.attrs["timezone_of_times"] = str(times.tz)
    return ds


def _site_deck(opts, key, latitude, altitude, surface, cases):
    water, ozone, tau, pressure, albedo = key
    site = {"pressure": None if pressure is None else pressure / 100.0, "altitude": float(altitude) / 1000.0,
            "latitude": float(latitude), "precipitable_water": water, "ozone": ozone, "tau500": tau,
            "albedo": albedo, "sun_correction": 1.0}
    return deck_text(opts, site=site, surface=surface, mass_mode=3, cases=cases)
