"""spectrum: the spectral irradiance of sun positions, with the parameters and
the returned keys of pvlib's spectral model."""
import warnings

import numpy as np
import pandas as pd

from ._deck import deck_text, model_options, number
from ._library import resolve
from ._run import chunks, execute
from ._validation import as_float_array, check_range

__all__ = ["spectrum", "sun_distance_factor", "relative_sun_azimuth"]

# Catalogue codes of the spectra returned.
_EXTRATERRESTRIAL, _DIRECT_NORMAL, _DIFFUSE, _GLOBAL, _DIRECT_HORIZONTAL = 1, 2, 3, 4, 5
_DIRECT_TILT, _DIFFUSE_TILT, _GLOBAL_TILT = 6, 7, 8
_CODES = (1, 2, 3, 4, 5, 6, 7, 8)

# A given relative air mass farther than this from the model's own Rayleigh
# mass at the same apparent zenith angle draws a warning.
AIRMASS_TOLERANCE = 0.05


def sun_distance_factor(dayofyear):
    """Ratio of the extraterrestrial irradiance of a day to its mean value,
    (r0 / r)^2, from the day of the year [1-366].

    References
    ----------
    .. [1] J. W. Spencer, "Fourier series representation of the position of
       the sun", Search 2 (1971) 172.
    """
    g = 2 * np.pi * (np.asarray(dayofyear, dtype=float) - 1) / 365
    return (1.00011 + 0.034221 * np.cos(g) + 0.00128 * np.sin(g)
            + 0.000719 * np.cos(2 * g) + 0.000077 * np.sin(2 * g))


def relative_sun_azimuth(apparent_zenith, aoi, surface_tilt):
    """The azimuth of the sun relative to the direction the plane faces
    [degrees, 0 to 180], from the angle of incidence: the spherical law of
    cosines, cos(aoi) = cos(tilt) cos(z) + sin(tilt) sin(z) cos(dphi).

    Where the plane is horizontal or the sun at the zenith the azimuth does
    not matter and 0 is returned.  An aoi that no sun azimuth gives (outside
    [|z - tilt|, z + tilt]) raises ValueError.
    """
    z, i, b = np.radians(apparent_zenith), np.radians(aoi), np.radians(surface_tilt)
    denom = np.sin(b) * np.sin(z)
    num = np.cos(i) - np.cos(b) * np.cos(z)
    with np.errstate(invalid="ignore", divide="ignore"):
        c = np.where(np.abs(denom) > 1e-12, num / denom, 1.0)
    # A few ulps outside [-1, 1] is rounding (a plane facing the sun exactly);
    # more is an aoi that does not fit the zenith and tilt.
    bad = np.abs(c) > 1 + 1e-6
    if np.any(bad & np.isfinite(c)):
        k = np.flatnonzero(bad & np.isfinite(c))[0]
        zk, bk = np.ravel(apparent_zenith)[k], np.ravel(surface_tilt)[k]
        raise ValueError(f"aoi must be within [|apparent_zenith - surface_tilt|, apparent_zenith + surface_tilt] "
                         f"= [{abs(zk - bk):g}, {zk + bk:g}] degrees for apparent_zenith {zk:g} and "
                         f"surface_tilt {bk:g}; got {float(np.ravel(aoi)[k])!r}")
    return np.degrees(np.arccos(np.clip(c, -1.0, 1.0)))


def spectrum(apparent_zenith, aoi, surface_tilt, ground_albedo, surface_pressure, relative_airmass,
             precipitable_water, ozone, aerosol_turbidity_500nm, dayofyear=None, *, surface_azimuth=180.0,
             solar_azimuth=None, jobs=None, progress=False, data=None, **model_options_):
    r"""Spectral direct, diffuse and global irradiance on a plane, with the
    parameters, broadcasting and returned keys of ``pvlib.spectrum.spectrl2``.

    TELVAN computes 2002 wavelengths from 280 to 4000 nm (0.5 nm below
    400 nm, 1 nm to 1700 nm, 5 nm above), with 21 absorbing gases, a choice
    of ten aerosol models and an anisotropic sky on the tilted plane.  Each
    element of the broadcast inputs is one case of the model.

    Parameters
    ----------
    apparent_zenith : numeric
        Apparent solar zenith angle [degrees, 0 to 180].  Above 90 the sun
        is below the horizon: the column of the result is NaN.
    aoi : numeric
        Angle of incidence of the beam on the plane [degrees, 0 to 180].
        With the zenith and tilt it gives the sun's azimuth relative to the
        plane (the model's input), which the ground-reflected light of a
        non-Lambertian ground and the check of the geometry need.  Ignored
        when ``solar_azimuth`` is given.
    surface_tilt : numeric
        Tilt of the plane from horizontal [degrees, 0 to 180].  A tilt of 0
        is the horizontal plane: ``poa_*`` are then the horizontal spectra.
    ground_albedo : numeric
        Broadband albedo of the ground, used for the whole spectrum, both
        for the region around the site and for the foreground of the plane
        [unitless, 0 to 1].  Ignored when ``albedo_material`` is given.
    surface_pressure : numeric
        Site pressure [Pa, 50000 to 110000]; the site altitude follows from it.
    relative_airmass : numeric or None
        Relative air mass [unitless, 1 to 40].  Not an input of the model:
        TELVAN derives the optical mass of each constituent (Rayleigh, water
        vapour, ozone, aerosol and each gas, with its own height profile)
        from the apparent zenith angle.  A value that differs from the
        model's Rayleigh mass by more than 5 % draws a ``UserWarning``;
        None skips the check.
    precipitable_water : numeric
        Precipitable water [cm, 0 to 12].
    ozone : numeric
        Total ozone column [atm-cm, 0 to 1].
    aerosol_turbidity_500nm : numeric
        Aerosol optical depth at 500 nm [unitless, 0 to 5].
    dayofyear : numeric, optional
        Day of the year [1 to 366] for the Sun-Earth distance.  Default: from
        the index when ``apparent_zenith`` is a pandas Series with a
        DatetimeIndex, else the mean distance (factor 1).
    surface_azimuth : numeric, default 180
        Azimuth the plane faces [degrees from North, clockwise, 0 to 360].
    solar_azimuth : numeric, optional
        Azimuth of the sun [degrees from North, clockwise, 0 to 360]; when
        given it is used instead of the azimuth derived from ``aoi``.
    jobs : int, optional
        Threads [1 or more; None or 0: one per processor].
    progress : bool, default False
        Show a tqdm progress bar.
    data : None, path or DataLibrary, optional
        The data library; default ``telvan.DataLibrary()``.
    aerosol_model : str, default 'S&F_RURAL'
        'S&F_RURAL', 'S&F_URBAN', 'S&F_MARIT', 'S&F_TROPO', 'SRA_CONTL',
        'SRA_URBAN', 'SRA_MARIT', 'B&D_C1', 'B&D_C', or 'USER' with
        ``alpha`` [Angstrom exponent, -1 to 4, one value or a pair below and
        above 500 nm; default 1.14], ``scattering_albedo_400`` [single-
        scattering albedo, 0 to 1; default 0.945] and
        ``aerosol_asymmetry_factor`` [0 to 1; default 0.65].
    reference_atmosphere : str, default 'USSA'
        Temperature, humidity and gas profiles: 'USSA', 'MLS', 'MLW',
        'SAS', 'SAW', 'TRL', 'STS', 'STW', 'AS', 'AW'.
    co2 : float, default 370
        CO2 mixing ratio [ppmv].
    pollution : str or sequence, optional
        'pristine', 'light', 'moderate', 'severe', or ten amounts [ppmv].
    albedo_material : int, optional
        Spectral reflectance of a ground material [code 0 to 38,
        docs/deck.md] instead of ``ground_albedo``.
    extraterrestrial_spectrum : int, default 1
        Extraterrestrial spectrum file [1 to 7]; 1 is TSIS-1 HSRS.
    solar_constant : float, default 1361.49
        Total extraterrestrial irradiance the spectrum is scaled to [W m-2].
    wavelength_range : (float, float), default (280, 4000)
        Wavelengths computed [nm, within 280 to 4000].

    Returns
    -------
    spectra : dict
        ``wavelength`` [nm], shape (n,), and the spectral irradiances
        [W m-2 nm-1], each of shape (n, N) for N inputs (N = 1 for scalars):

        * ``dni_extra``: extraterrestrial, normal to the beam
        * ``dhi``: diffuse horizontal
        * ``dni``: direct normal
        * ``poa_sky_diffuse``: sky diffuse on the plane
        * ``poa_ground_diffuse``: ground-reflected on the plane
        * ``poa_direct``: direct on the plane
        * ``poa_global``: global on the plane

    Raises
    ------
    ValueError
        An input outside its range (the message names the parameter, the
        range and the value), or an ``aoi`` that does not fit the zenith and
        tilt.

    Notes
    -----
    The values are those of the model's spreadsheet variables (single
    precision); ``poa_ground_diffuse`` is ``poa_global - poa_direct -
    poa_sky_diffuse``.

    References
    ----------
    .. [1] M. Iqbal, "An Introduction to Solar Radiation", Academic Press,
       1983.
    .. [2] R. Bird and C. Riordan, "Simple solar spectral model for direct
       and diffuse irradiance on horizontal and tilted planes at the earth's
       surface for cloudless atmospheres", J. Climate Appl. Meteor. 25
       (1986) 87-97 (the parameters and keys followed here).
    """
    opts = model_options(None, **model_options_)
    if dayofyear is None and isinstance(apparent_zenith, (pd.Series, pd.DataFrame)) \
            and isinstance(apparent_zenith.index, pd.DatetimeIndex):
        dayofyear = apparent_zenith.index.dayofyear
    named = {
        "apparent_zenith": apparent_zenith, "aoi": aoi, "surface_tilt": surface_tilt,
        "ground_albedo": ground_albedo, "surface_pressure": surface_pressure,
        "precipitable_water": precipitable_water, "ozone": ozone,
        "aerosol_turbidity_500nm": aerosol_turbidity_500nm, "surface_azimuth": surface_azimuth,
    }
    if relative_airmass is not None:
        named["relative_airmass"] = relative_airmass
    if dayofyear is not None:
        named["dayofyear"] = dayofyear
    if solar_azimuth is not None:
        named["solar_azimuth"] = solar_azimuth
    arrays = {k: as_float_array(k, v) for k, v in named.items()}
    try:
        shaped = np.broadcast_arrays(*arrays.values())
    except ValueError:
        shapes = ", ".join(f"{k} {v.shape}" for k, v in arrays.items())
        raise ValueError(f"the inputs do not broadcast to one shape: {shapes}") from None
    a = {k: np.ravel(v) for k, v in zip(arrays, shaped)}
    check_range("apparent_zenith", a["apparent_zenith"], 0, 180, unit="degrees")
    check_range("aoi", a["aoi"], 0, 180, unit="degrees")
    check_range("surface_tilt", a["surface_tilt"], 0, 180, unit="degrees")
    check_range("ground_albedo", a["ground_albedo"], 0, 1)
    check_range("surface_pressure", a["surface_pressure"], 50000, 110000, unit="Pa")
    if "relative_airmass" in a:
        check_range("relative_airmass", a["relative_airmass"], 1, 40)
    check_range("precipitable_water", a["precipitable_water"], 0, 12, unit="cm")
    check_range("ozone", a["ozone"], 0, 1, unit="atm-cm")
    check_range("aerosol_turbidity_500nm", a["aerosol_turbidity_500nm"], 0, 5)
    check_range("surface_azimuth", a["surface_azimuth"], 0, 360, unit="degrees")
    if "dayofyear" in a:
        check_range("dayofyear", a["dayofyear"], 1, 366)
        factor = sun_distance_factor(a["dayofyear"])
    else:
        factor = np.ones_like(a["apparent_zenith"])
    if "solar_azimuth" in a:
        check_range("solar_azimuth", a["solar_azimuth"], 0, 360, unit="degrees")
        sun_azimuth = a["solar_azimuth"]
    else:
        day = np.where(a["apparent_zenith"] <= 90, a["apparent_zenith"], np.nan)  # night rows stay NaN
        sun_azimuth = np.mod(a["surface_azimuth"] + relative_sun_azimuth(day, a["aoi"], a["surface_tilt"]), 360.0)
    n_inputs = a["apparent_zenith"].size
    required = [a[k] for k in ("apparent_zenith", "surface_tilt", "ground_albedo", "surface_pressure",
                               "precipitable_water", "ozone", "aerosol_turbidity_500nm", "surface_azimuth")]
    valid = np.logical_and.reduce([np.isfinite(x) for x in required] + [np.isfinite(sun_azimuth),
                                                                         np.isfinite(factor)])
    valid &= a["apparent_zenith"] <= 90

    # One deck per distinct site, atmosphere and plane; its sun positions are its cases.
    groups = {}
    for k in np.flatnonzero(valid):
        key = (a["surface_tilt"][k], a["surface_azimuth"][k], a["ground_albedo"][k], a["surface_pressure"][k],
               a["precipitable_water"][k], a["ozone"][k], a["aerosol_turbidity_500nm"][k], factor[k])
        groups.setdefault(key, []).append(k)
    texts, rows = [], []
    for key, members in groups.items():
        tilt, surf_az, albedo, pressure, water, ozone_, tau, sun_corr = key
        site = {"pressure": pressure / 100.0, "altitude": None, "precipitable_water": water, "ozone": ozone_,
                "tau500": tau, "albedo": albedo, "sun_correction": sun_corr}
        for part in chunks(members):
            cases = [f"{number(a['apparent_zenith'][k])} {number(sun_azimuth[k])}" for k in part]
            texts.append(deck_text(opts, site=site, surface=None if tilt == 0 else (tilt, surf_az), mass_mode=0,
                                   cases=cases))
            rows.append(part)
    library = resolve(data)
    # The grid of the model (from a run of one case when no sun is up).
    site = {"pressure": 1013.25, "altitude": None, "precipitable_water": 1.0, "ozone": 0.3, "tau500": 0.1,
            "albedo": 0.2, "sun_correction": 1.0}
    grid = texts[0] if texts else deck_text(opts, site=site, surface=None, mass_mode=0, cases=["0. 180."])
    first = execute(library, [grid], jobs=1, spectra=True, codes=_CODES)[0]
    wavelength = np.array(first.wavelengths(0))
    n = len(wavelength)
    keys = ("dni_extra", "dhi", "dni", "poa_sky_diffuse", "poa_ground_diffuse", "poa_direct", "poa_global")
    # Filled row by row (one input a row) and returned transposed: (n, N).
    out = {key: np.full((n_inputs, n), np.nan) for key in keys}
    model_airmass = np.full(n_inputs, np.nan)

    def consume(d, native):
        members = rows[d]
        records = native.cases()
        for i, record in enumerate(records["record"]):
            k = members[record - 1]
            model_airmass[k] = records["air_mass"][i]
            out["dni_extra"][k] = native.spectrum(i, _EXTRATERRESTRIAL)
            out["dni"][k] = native.spectrum(i, _DIRECT_NORMAL)
            out["dhi"][k] = native.spectrum(i, _DIFFUSE)
            if a["surface_tilt"][k] == 0:  # the horizontal plane
                out["poa_direct"][k] = native.spectrum(i, _DIRECT_HORIZONTAL)
                out["poa_sky_diffuse"][k] = out["dhi"][k]
                out["poa_global"][k] = native.spectrum(i, _GLOBAL)
                out["poa_ground_diffuse"][k] = 0.0
            else:
                out["poa_direct"][k] = native.spectrum(i, _DIRECT_TILT)
                out["poa_sky_diffuse"][k] = native.spectrum(i, _DIFFUSE_TILT)
                out["poa_global"][k] = native.spectrum(i, _GLOBAL_TILT)
                out["poa_ground_diffuse"][k] = out["poa_global"][k] - out["poa_direct"][k] - out["poa_sky_diffuse"][k]

    if texts:
        consume(0, first)
        del first
        execute(library, texts[1:], jobs=jobs, spectra=True, codes=_CODES, progress=progress,
                cases=[len(r) for r in rows[1:]], consume=lambda d, native: consume(d + 1, native))
    if "relative_airmass" in a:
        given = a["relative_airmass"]
        with np.errstate(invalid="ignore"):
            off = np.abs(given - model_airmass) > AIRMASS_TOLERANCE * model_airmass
        if off.any():
            k = np.flatnonzero(off)[0]
            warnings.warn(f"relative_airmass differs from the model's own Rayleigh air mass by more than "
                          f"{AIRMASS_TOLERANCE:.0%} for {off.sum()} of {n_inputs} inputs (first: {given[k]:.4g} "
                          f"given, {model_airmass[k]:.4g} at apparent_zenith {a['apparent_zenith'][k]:g}); "
                          "TELVAN uses the masses it derives from the zenith angle", UserWarning, stacklevel=2)
    return {"wavelength": wavelength, **{key: block.T for key, block in out.items()}}
