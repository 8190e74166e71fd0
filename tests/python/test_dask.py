"""telvan.dask: three sites x 48 hours on a LocalCluster of two workers agree
with telvan.timeseries in this process."""
import numpy as np
import pandas as pd
import pytest

import telvan
import telvan.dask

SITES = pd.DataFrame({
    "name": ["golden", "tabernas", "jungfraujoch"],
    "latitude": [39.742, 37.091, 46.548],
    "longitude": [-105.18, -2.358, 7.985],
    "altitude": [1829.0, 500.0, 3571.0],
    "surface_tilt": [30.0, 0.0, 45.0],
    "aerosol_turbidity_500nm": [0.09, 0.15, np.nan],   # NaN: the default
})
TIMES = pd.date_range("2024-03-20", periods=48, freq="1h", tz="UTC")


def hourly_water(site, times):
    """Per-time inputs made on the worker, as from a site's weather file."""
    return {"precipitable_water": pd.Series(np.linspace(0.3, 2.0, len(times)) * (1 + site["latitude"] / 100),
                                            index=times)}


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


def in_process(site, library):
    kwargs = {k: v for k, v in site.items() if k != "name" and not (isinstance(v, float) and np.isnan(v))}
    return telvan.timeseries(TIMES, **kwargs, **hourly_water(site, TIMES), data=library)


def test_sites_on_two_workers_match_the_in_process_time_series(client, library, tmp_path):
    table = telvan.dask.run_sites(SITES, TIMES, client, inputs=hourly_water, data=library)
    assert list(table.index.get_level_values("site").unique()) == list(SITES["name"])
    for site in SITES.to_dict("records"):
        expected = in_process(site, library)
        got = table.xs(site["name"], level="site")
        pd.testing.assert_frame_equal(got, expected, check_exact=True, check_freq=False, check_names=False)
    assert table["ghi"].notna().sum() > 3 * 20
    # Each worker process kept one data library for its tasks.
    loaded = client.run(lambda: telvan.DataLibrary._default is None and len(telvan._library._cache))
    assert set(loaded.values()) <= {1, 0} and sum(loaded.values()) >= 1


def test_sites_to_netcdf_with_spectra(client, library, tmp_path):
    xr = pytest.importorskip("xarray")
    paths = telvan.dask.run_sites(SITES.iloc[:2], TIMES[10:16], client, spectra=True, output_directory=tmp_path,
                                  data=library)
    assert [p.rsplit("/", 1)[-1] for p in paths] == ["golden.nc", "tabernas.nc"]
    with xr.open_dataset(paths[0]) as ds:
        expected = telvan.timeseries(TIMES[10:16], **{k: v for k, v in SITES.iloc[0].items() if k != "name"},
                                     data=library)
        np.testing.assert_array_equal(ds["ghi"].values, expected["ghi"].to_numpy())
        assert ds["spectral_global_tilt"].shape == (6, 2002)
        assert ds["spectral_global_tilt"].attrs["units"] == "W m-2 nm-1"
        assert ds.attrs["site"] == "golden"
    with pytest.raises(FileExistsError):  # results are never overwritten
        telvan.dask.site_task(dict(SITES.iloc[0]), TIMES[10:12], output_directory=tmp_path, data=library)
