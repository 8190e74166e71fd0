"""Input decks written from Python values.

The calls of the package describe a site, an atmosphere and sun positions with
keywords; the model reads them as a deck (the format of docs/deck.md).  A deck
written here is an ordinary deck: the same text run by the batch program gives
the same numbers.
"""
import math

from ._validation import check_choice, check_range

__all__ = ["MODEL_OPTIONS", "model_options", "deck_text", "number"]

REFERENCE_ATMOSPHERES = ("USSA", "MLS", "MLW", "SAS", "SAW", "TRL", "STS", "STW", "AS", "AW")
AEROSOL_MODELS = ("S&F_RURAL", "S&F_URBAN", "S&F_MARIT", "S&F_TROPO", "SRA_CONTL", "SRA_URBAN",
                  "SRA_MARIT", "B&D_C1", "B&D_C", "USER")
POLLUTION_LOADS = {"pristine": 1, "light": 2, "moderate": 3, "severe": 4}

# The keywords every call accepts beside its own, with their defaults.
MODEL_OPTIONS = {
    "aerosol_model": "S&F_RURAL",
    "alpha": None,                      # USER aerosol: Angstrom exponent (both bands, or a pair)
    "scattering_albedo_400": None,      # USER aerosol: single-scattering albedo
    "aerosol_asymmetry_factor": None,   # USER aerosol: asymmetry factor
    "reference_atmosphere": "USSA",
    "co2": 370.0,                       # ppmv
    "pollution": None,                  # None, 'pristine', 'light', 'moderate', 'severe' or 10 amounts
    "extraterrestrial_spectrum": 1,     # Spctrm_1.dat ... Spctrm_7.dat
    "solar_constant": 1361.49,          # W m-2
    "albedo_material": None,            # material code 0..38 for the ground (zonal and local)
    "wavelength_range": (280.0, 4000.0),
    "circumsolar": None,                # (slope, aperture, limit) half-angles, degrees
    "illuminance": 0,                   # card 15: 0, 1, 2, -1, -2
    "uv": False,                        # card 16
}


def number(x):
    """A deck rendering of a float that reads back as the same double."""
    x = float(x)
    if not math.isfinite(x):
        raise ValueError(f"not a finite number: {x!r}")
    if x == int(x) and abs(x) < 1e15:
        return f"{int(x)}."
    return repr(x).upper()


def model_options(defaults=None, **given):
    """Check the model keywords and fill in the defaults; returns a dict."""
    unknown = set(given) - set(MODEL_OPTIONS)
    if unknown:
        raise TypeError(f"unexpected keyword argument {sorted(unknown)[0]!r}; the model keywords are "
                        + ", ".join(MODEL_OPTIONS))
    opts = dict(MODEL_OPTIONS)
    opts.update(defaults or {})
    opts.update(given)
    check_choice("aerosol_model", opts["aerosol_model"], AEROSOL_MODELS)
    user = opts["aerosol_model"] == "USER"
    for key in ("alpha", "scattering_albedo_400", "aerosol_asymmetry_factor"):
        if opts[key] is not None and not user:
            raise ValueError(f"{key} describes a user-defined aerosol: it needs aerosol_model='USER'; "
                             f"got aerosol_model={opts['aerosol_model']!r}")
    if user:
        alpha = 1.14 if opts["alpha"] is None else opts["alpha"]
        alpha = tuple(alpha) if isinstance(alpha, (tuple, list)) else (alpha, alpha)
        if len(alpha) != 2:
            raise ValueError(f"alpha must be one exponent or a pair (below, above 500 nm); got {alpha!r}")
        for a in alpha:
            check_range("alpha", a, -1, 4)
        ssa = 0.945 if opts["scattering_albedo_400"] is None else opts["scattering_albedo_400"]
        g = 0.65 if opts["aerosol_asymmetry_factor"] is None else opts["aerosol_asymmetry_factor"]
        check_range("scattering_albedo_400", ssa, 0, 1, low_open=True)
        check_range("aerosol_asymmetry_factor", g, 0, 1, high_open=True)
        opts["_user_aerosol"] = (float(alpha[0]), float(alpha[1]), float(ssa), float(g))
    check_choice("reference_atmosphere", opts["reference_atmosphere"], REFERENCE_ATMOSPHERES)
    check_range("co2", opts["co2"], 0, 100000, unit="ppmv", allow_nan=False)
    pollution = opts["pollution"]
    if pollution is not None and not isinstance(pollution, str):
        amounts = [float(a) for a in pollution]
        if len(amounts) != 10:
            raise ValueError("pollution amounts must be ten values (CH2O, CH4, CO, HNO2, HNO3, NO, NO2, "
                             f"NO3, O3, SO2 in ppmv through 1 km); got {len(amounts)}")
        for a in amounts:
            check_range("pollution", a, 0, None, unit="ppmv", allow_nan=False)
        opts["pollution"] = amounts
    elif pollution is not None:
        check_choice("pollution", pollution, tuple(POLLUTION_LOADS))
    check_choice("extraterrestrial_spectrum", opts["extraterrestrial_spectrum"], (1, 2, 3, 4, 5, 6, 7))
    check_range("solar_constant", opts["solar_constant"], 0, None, low_open=True, unit="W m-2", allow_nan=False)
    if opts["albedo_material"] is not None:
        check_choice("albedo_material", opts["albedo_material"], tuple(range(39)))
    lo, hi = (float(v) for v in opts["wavelength_range"])
    check_range("wavelength_range", lo, 280, 4000, unit="nm", allow_nan=False)
    check_range("wavelength_range", hi, 280, 4000, unit="nm", allow_nan=False)
    if not lo < hi:
        raise ValueError(f"wavelength_range must be (low, high) with low < high within [280, 4000] nm; "
                         f"got {(lo, hi)!r}")
    opts["wavelength_range"] = (lo, hi)
    if opts["circumsolar"] is not None:
        half = tuple(float(v) for v in opts["circumsolar"])
        if len(half) != 3:
            raise ValueError(f"circumsolar must be (slope, aperture, limit) half-angles in degrees; got {half!r}")
        for v in half:
            check_range("circumsolar", v, 0, 5, high_open=True, unit="degrees", allow_nan=False)
        opts["circumsolar"] = half
    check_choice("illuminance", opts["illuminance"], (0, 1, 2, -1, -2))
    opts["uv"] = bool(opts["uv"])
    return opts


def deck_text(opts, *, site, surface, mass_mode, cases, comment="telvan-python"):
    """The text of a deck.

    site: dict with 'pressure' (mb or None), 'altitude' (km or None), 'latitude'
    (deg, for the pressure from latitude and altitude), 'precipitable_water'
    (cm or None: from the reference atmosphere), 'ozone' (atm-cm or None),
    'tau500', 'albedo' (constant, used when no material is chosen),
    'sun_correction'.
    surface: None (horizontal) or (tilt, surface_azimuth) in degrees (-999:
    follows the sun).
    cases: the card-17a lines.
    """
    lines = [f"'{comment}'"]
    pressure, altitude = site.get("pressure"), site.get("altitude")
    if pressure is None:
        lines += ["2", f"{number(site['latitude'])} {number(altitude or 0.0)}"]
    elif altitude is None:
        lines += ["0", number(pressure)]
    else:
        lines += ["1", f"{number(pressure)} {number(altitude)}"]
    lines += ["1", f"'{opts['reference_atmosphere']}'"]
    water = site.get("precipitable_water")
    lines += ["1"] if water is None else ["0", number(water)]
    ozone = site.get("ozone")
    lines += ["1"] if ozone is None else ["0", f"0 {number(ozone)}"]
    pollution = opts["pollution"]
    if pollution is None:
        lines += ["1"]
    elif isinstance(pollution, str):
        lines += ["0", str(POLLUTION_LOADS[pollution])]
    else:
        lines += ["0", "0", " ".join(number(a) for a in pollution)]
    lines += [number(opts["co2"]), str(opts["extraterrestrial_spectrum"])]
    lines += [f"'{opts['aerosol_model']}'"]
    if opts["aerosol_model"] == "USER":
        lines += [" ".join(number(v) for v in opts["_user_aerosol"])]
    lines += ["0", number(site["tau500"])]
    material = opts["albedo_material"]
    lines += ["-1", number(site["albedo"])] if material is None else [str(material)]
    if surface is None:
        lines += ["0"]
    else:
        tilt, azimuth = surface
        local = "-1" if material is None else str(material)
        lines += ["1", f"{local} {number(tilt)} {number(azimuth)}"]
        if material is None:
            lines += [number(site["albedo"])]
    lo, hi = opts["wavelength_range"]
    lines += [f"{number(lo)} {number(hi)} {number(site.get('sun_correction', 1.0))} {number(opts['solar_constant'])}"]
    lines += ["0"]  # printMode: spectra come from the library's results, not a file
    if opts["circumsolar"] is None:
        lines += ["0"]
    else:
        lines += ["1", " ".join(number(v) for v in opts["circumsolar"])]
    lines += ["0", str(opts["illuminance"]), "1" if opts["uv"] else "0", str(mass_mode)]
    lines += list(cases)
    return "\n".join(lines) + "\n"
