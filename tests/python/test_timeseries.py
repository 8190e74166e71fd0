"""telvan.timeseries: a pandas time index at one site."""
import numpy as np
import pandas as pd
import pytest

import telvan

GOLDEN_SITE = dict(latitude=39.742, longitude=-105.18, altitude=1829.0, surface_tilt=30.0, surface_azimuth=180.0)
# Two days of hours in Mountain Standard Time, a fixed offset of -7 h.
TIMES = pd.date_range("2024-06-21 00:00", periods=48, freq="1h", tz="Etc/GMT+7")


def hand_written_deck(hours):
    """The same site as a deck written by hand: local standard time, zone -7."""
    cases = "\n".join(f"2024 6 {21 + h // 24} {h % 24}. 39.742 -105.18 -7" for h in hours)
    return f"""'Golden, hand-written'
2
39.742 1.829
1
'USSA'
0
1.2
0
0 0.31
1
370
1
'S&F_RURAL'
0
0.09
-1
0.2
1
-1 30. 180.
0.2
280 4000 1.0 1361.49
0
0
0
2
1
3
{cases}
"""


@pytest.fixture(scope="module")
def series(library):
    return telvan.timeseries(TIMES, **GOLDEN_SITE, precipitable_water=1.2, ozone=0.31, aerosol_turbidity_500nm=0.09,
                             data=library)


def test_rows_follow_the_times_and_night_rows_are_nan(series):
    assert series.index.equals(TIMES)
    assert list(series.columns[:9]) == ["ghi", "dni", "dhi", "dni_extra", "poa_global", "poa_direct", "poa_diffuse",
                                        "poa_sky_diffuse", "poa_ground_diffuse"]
    night = series["apparent_zenith"].isna()
    assert night.sum() == 2 * 9                      # about 15 hours of sun on the longest day
    assert series[night].isna().all().all()
    day = series[~night]
    assert (day["apparent_zenith"] <= 90).all() and (day["ghi"] > 0).all()
    np.testing.assert_allclose(day["ghi"], day["dni"] * np.cos(np.radians(day["apparent_zenith"])) + day["dhi"],
                               rtol=2e-3)
    np.testing.assert_allclose(day["poa_diffuse"], day["poa_sky_diffuse"] + day["poa_ground_diffuse"])
    noon = day["ghi"].idxmax()
    assert noon.hour in (12, 13)                     # local solar noon near 12:01 MST
    assert 8 < day.loc[noon, "uv_index"] < 12 and day.loc[noon, "illuminance_global"] > 100


def test_same_numbers_as_a_hand_written_deck(series, library):
    results = telvan.run_deck(hand_written_deck(range(48)), data=library, spectra=False)
    day = series.dropna()
    assert len(results) == len(day)
    figures = results.broadband
    np.testing.assert_array_equal(day["ghi"].to_numpy(), figures["global_horizontal"].to_numpy())
    np.testing.assert_array_equal(day["poa_global"].to_numpy(), figures["global_tilt"].to_numpy())
    np.testing.assert_array_equal(day["uv_index"].to_numpy(), figures["uv_index"].to_numpy())
    np.testing.assert_array_equal(day["apparent_zenith"].to_numpy(), results.cases["zenith"].to_numpy())


def test_hourly_series_inputs_match_scalar_runs(library):
    times = TIMES[8:14]
    water = pd.Series(np.linspace(0.4, 3.0, len(times)), index=times)
    tau = pd.Series(np.linspace(0.02, 0.3, len(times)), index=times)
    hourly = telvan.timeseries(times, **GOLDEN_SITE, precipitable_water=water, aerosol_turbidity_500nm=tau,
                               data=library, jobs=3)
    for k in (0, 4):
        alone = telvan.timeseries(times[k:k + 1], **GOLDEN_SITE, precipitable_water=water.iloc[k],
                                  aerosol_turbidity_500nm=tau.iloc[k], data=library)
        pd.testing.assert_frame_equal(hourly.iloc[k:k + 1], alone, check_exact=True)
    assert hourly["dni"].is_monotonic_decreasing is False or hourly["dni"].iloc[-1] < hourly["dni"].iloc[0]


def test_spectra_on_time_and_wavelength(library):
    times = TIMES[4:9]                                # 04:00 (night) to 08:00
    table, spectra = telvan.timeseries(times, **GOLDEN_SITE, spectra=True, data=library)
    assert spectra["global_tilt"].dims == ("time", "wavelength")
    assert spectra.sizes == {"time": 5, "wavelength": 2002}
    assert spectra["global_tilt"].attrs["units"] == "W m-2 nm-1"
    night = table["ghi"].isna().to_numpy()
    assert night[0] and np.isnan(spectra["global_horizontal"].values[night]).all()
    integral = np.trapz(spectra["global_horizontal"].values[~night], spectra["wavelength"].values, axis=1)
    np.testing.assert_allclose(integral, table["ghi"].to_numpy()[~night], rtol=2e-3)
    _, two = telvan.timeseries(times, **GOLDEN_SITE, spectra=["global_tilt", "t_water"], data=library)
    assert list(two.data_vars) == ["global_tilt", "t_water"]
    np.testing.assert_array_equal(two["global_tilt"].values, spectra["global_tilt"].values)
    with pytest.raises(ValueError, match="'global' is not a spectral variable"):
        telvan.timeseries(times, **GOLDEN_SITE, spectra=["global"], data=library)


def test_jobs_do_not_change_the_table(series, library):
    water = pd.Series(np.linspace(0.5, 2.0, len(TIMES)), index=TIMES)
    one = telvan.timeseries(TIMES, **GOLDEN_SITE, precipitable_water=water, data=library, jobs=1)
    many = telvan.timeseries(TIMES, **GOLDEN_SITE, precipitable_water=water, data=library, jobs=4, progress=True)
    pd.testing.assert_frame_equal(one, many, check_exact=True)


@pytest.mark.parametrize("change, error, needle", [
    ({"times": TIMES.tz_localize(None)}, ValueError, "times must be a timezone-aware"),
    ({"precipitable_water": -1.0}, ValueError, "precipitable_water must be within [0, 12] cm; got -1.0"),
    ({"precipitable_water": pd.Series(1.0, index=TIMES[:3])}, ValueError, "precipitable_water: a Series"),
    ({"latitude": 95.0}, ValueError, "latitude must be within [-90, 90] degrees; got 95.0"),
    ({"altitude": 1.829e6}, ValueError, "altitude must be within [-500, 6000] m; got 1829000.0"),
    ({"pressure": 820.0}, ValueError, "pressure must be within [50000, 110000] Pa; got 820.0"),
    ({"aerosol_model": "rural"}, ValueError, "aerosol_model must be one of"),
    ({"turbidity": 0.1}, TypeError, "unexpected keyword argument 'turbidity'"),
])
def test_bad_inputs(library, change, error, needle):
    args = dict(GOLDEN_SITE, times=TIMES)
    args.update(change)
    with pytest.raises(error) as raised:
        telvan.timeseries(data=library, **args)
    assert needle in str(raised.value)
