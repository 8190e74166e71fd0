"""telvan.spectrum: pvlib's parameters, keys, shapes and units."""
import warnings

import numpy as np
import pandas as pd
import pytest

import telvan
from conftest import EXAMPLES, run_batch
from test_run_deck import printed_cases

KEYS = {"wavelength", "dni_extra", "dhi", "dni", "poa_sky_diffuse", "poa_ground_diffuse", "poa_direct", "poa_global"}

# The reference example: sun 48.19 deg from the zenith, plane 37 deg facing it.
REFERENCE = dict(apparent_zenith=48.19, aoi=11.19, surface_tilt=37.0, ground_albedo=0.2, surface_pressure=101325.0,
                 relative_airmass=1.5, precipitable_water=1.42, ozone=0.34, aerosol_turbidity_500nm=0.084)


@pytest.fixture(scope="module")
def program_reference(batch_program, tmp_path_factory):
    report, _ = run_batch(batch_program, EXAMPLES / "reference-am15.inp", tmp_path_factory.mktemp("program"))
    return printed_cases(report.read_bytes().decode("latin-1"))[0]


def test_reference_inputs_integrate_to_the_programs_broadband_figures(library, program_reference):
    s = telvan.spectrum(**REFERENCE, albedo_material=38, data=library)
    assert set(s) == KEYS
    w = s["wavelength"]
    assert w.shape == (2002,) and w[0] == 280 and w[-1] == 4000 and np.all(np.diff(w) > 0)
    for key, figure in [("poa_global", "global_tilt"), ("poa_direct", "direct_tilt"),
                        ("poa_sky_diffuse", "diffuse_tilt"), ("poa_ground_diffuse", "ground_reflected"),
                        ("dni", "direct_normal"), ("dhi", "diffuse_horizontal")]:
        integral = np.trapz(s[key][:, 0], w)
        printed = float(program_reference[figure])
        # The trapezoids and the model's weights differ at 1700-1705 nm, and a
        # pressure of 101325 Pa puts the site 15 m above sea level.
        assert integral == pytest.approx(printed, rel=2e-3, abs=0.02), key
    np.testing.assert_allclose(s["poa_global"], s["poa_direct"] + s["poa_sky_diffuse"] + s["poa_ground_diffuse"],
                               rtol=1e-12)


def test_inputs_broadcast_to_n_columns_and_night_is_nan(library):
    zenith = np.array([[20.0], [60.0], [120.0]])         # (3, 1)
    water = np.array([0.5, 2.5])                        # (2,)
    s = telvan.spectrum(zenith, zenith - 20.0, 20.0, 0.2, 90000.0, None, water, 0.3, 0.1, data=library)
    for key in KEYS - {"wavelength"}:
        assert s[key].shape == (2002, 6), key
    integral = np.trapz(s["poa_global"], s["wavelength"], axis=0)
    assert np.isnan(integral[4:]).all()                 # zenith 120: the sun is below the horizon
    assert np.isfinite(integral[:4]).all()
    assert integral[0] > integral[1] > 0                # more water vapour, less light
    assert integral[0] > integral[2]                    # higher sun, more light
    scalar = telvan.spectrum(**REFERENCE, data=library)
    assert scalar["poa_global"].shape == (2002, 1)


def test_sun_azimuth_from_the_angle_of_incidence(library):
    # cos(aoi) = cos(t) cos(z) + sin(t) sin(z) cos(dphi), worked by hand:
    # z 60, t 30, aoi 60: cos(dphi) = (0.5 - 0.75 * 0.5 / 0.5 * 0.5 ... ) see below.
    z, t = 60.0, 30.0
    dphi = 81.0
    aoi = np.degrees(np.arccos(np.cos(np.radians(t)) * np.cos(np.radians(z))
                               + np.sin(np.radians(t)) * np.sin(np.radians(z)) * np.cos(np.radians(dphi))))
    assert telvan.relative_sun_azimuth(z, aoi, t) == pytest.approx(dphi, abs=1e-9)
    assert telvan.relative_sun_azimuth(48.19, 11.19, 37.0) == pytest.approx(0.0, abs=1e-5)
    assert telvan.relative_sun_azimuth(30.0, 30.0, 0.0) == 0.0     # horizontal plane: any azimuth
    derived = telvan.spectrum(z, aoi, t, 0.2, 101325.0, None, 1.0, 0.3, 0.1, albedo_material=12, data=library)
    given = telvan.spectrum(z, None, t, 0.2, 101325.0, None, 1.0, 0.3, 0.1, albedo_material=12,
                            solar_azimuth=180.0 + dphi, data=library)
    np.testing.assert_array_equal(derived["poa_global"], given["poa_global"])
    cos_aoi = np.cos(np.radians(aoi))
    np.testing.assert_allclose(derived["poa_direct"][:, 0], derived["dni"][:, 0] * cos_aoi, rtol=1e-6)


def test_horizontal_plane_is_the_horizontal_spectra(library):
    s = telvan.spectrum(30.0, 30.0, 0.0, 0.25, 101325.0, None, 1.0, 0.3, 0.1, data=library)
    np.testing.assert_array_equal(s["poa_sky_diffuse"], s["dhi"])
    assert not s["poa_ground_diffuse"].any()
    np.testing.assert_allclose(s["poa_direct"][:, 0], s["dni"][:, 0] * np.cos(np.radians(30.0)), rtol=1e-6)


def test_dayofyear_scales_the_extraterrestrial_spectrum_and_comes_from_a_series(library):
    jan = telvan.spectrum(30.0, 30.0, 0.0, 0.2, 101325.0, None, 1.0, 0.3, 0.1, dayofyear=3, data=library)
    jul = telvan.spectrum(30.0, 30.0, 0.0, 0.2, 101325.0, None, 1.0, 0.3, 0.1, dayofyear=185, data=library)
    ratio = jan["dni_extra"][500, 0] / jul["dni_extra"][500, 0]
    assert ratio == pytest.approx((1.0167 / 0.9833) ** 2, rel=2e-3)   # perihelion / aphelion, 1/r^2
    times = pd.DatetimeIndex(["2024-01-03 12:00", "2024-07-03 12:00"], tz="UTC")
    series = telvan.spectrum(pd.Series([30.0, 30.0], index=times), 30.0, 0.0, 0.2, 101325.0, None, 1.0, 0.3, 0.1,
                             data=library)
    np.testing.assert_array_equal(series["dni_extra"][:, 0], jan["dni_extra"][:, 0])


@pytest.mark.parametrize("name, value, needle", [
    ("precipitable_water", -0.5, "precipitable_water must be within [0, 12] cm; got -0.5"),
    ("surface_pressure", 1013.25, "surface_pressure must be within [50000, 110000] Pa; got 1013.25"),
    ("ground_albedo", 1.5, "ground_albedo must be within [0, 1]; got 1.5"),
    ("ozone", 340.0, "ozone must be within [0, 1] atm-cm; got 340.0"),
    ("apparent_zenith", -3.0, "apparent_zenith must be within [0, 180] degrees; got -3.0"),
    ("aerosol_turbidity_500nm", np.array([0.1, 7.0]), "aerosol_turbidity_500nm must be within [0, 5]; got 7.0"),
    ("aoi", 100.0, "aoi must be within [|apparent_zenith - surface_tilt|"),
])
def test_bad_inputs_name_the_parameter_its_range_and_the_value(library, name, value, needle):
    inputs = dict(REFERENCE, **{name: value})
    with pytest.raises(ValueError) as error:
        telvan.spectrum(**inputs, data=library)
    assert needle in str(error.value)


def test_a_relative_airmass_far_from_the_models_warns(library):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        telvan.spectrum(**REFERENCE, data=library)                  # 1.5 at 48.19 deg: the model's 1.498
    with pytest.warns(UserWarning, match="relative_airmass differs"):
        telvan.spectrum(**dict(REFERENCE, relative_airmass=3.0), data=library)


def test_model_keywords(library):
    urban = telvan.spectrum(**REFERENCE, aerosol_model="S&F_URBAN", data=library)
    rural = telvan.spectrum(**REFERENCE, data=library)
    assert np.trapz(urban["dni"][:, 0], urban["wavelength"]) < np.trapz(rural["dni"][:, 0], rural["wavelength"])
    narrow = telvan.spectrum(**REFERENCE, wavelength_range=(400, 700), data=library)
    assert narrow["wavelength"][0] == 400 and narrow["wavelength"][-1] == 700
    with pytest.raises(ValueError, match="aerosol_model='USER'"):
        telvan.spectrum(**REFERENCE, alpha=1.3, data=library)
    user = telvan.spectrum(**REFERENCE, aerosol_model="USER", alpha=1.3, data=library)
    assert np.isfinite(user["poa_global"]).all()
    with pytest.raises(TypeError, match="wavelength_variation_factor"):
        telvan.spectrum(**REFERENCE, wavelength_variation_factor=0.095, data=library)
