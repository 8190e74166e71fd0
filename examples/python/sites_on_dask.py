#!/usr/bin/python3
"""Three sites, 48 hours each, on a Dask cluster of two local workers; one
netCDF file of broadband figures and spectra per site.

    examples/python/sites_on_dask.py [OUTPUT_DIRECTORY] [SCHEDULER_ADDRESS]

With a scheduler address (tcp://host:8786) the tasks go to that cluster
instead; docs/python.md shows a Slurm cluster with dask-jobqueue.
"""
import sys

import pandas as pd
import xarray as xr
from dask.distributed import Client, LocalCluster

import telvan.dask

sites = pd.DataFrame({
    "name": ["golden", "tabernas", "jungfraujoch"],
    "latitude": [39.742, 37.091, 46.548],
    "longitude": [-105.180, -2.358, 7.985],
    "altitude": [1829, 500, 3571],
    "surface_tilt": [40, 35, 60],
})
times = pd.date_range("2024-06-20", periods=48, freq="1h", tz="UTC")
out = sys.argv[1] if len(sys.argv) > 1 else "sites"

if __name__ == "__main__":
    if len(sys.argv) > 2:
        client = Client(sys.argv[2])
    else:
        client = Client(LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None))
    with client:
        paths = telvan.dask.run_sites(sites, times, client, spectra=True, output_directory=out)
    for path in paths:
        with xr.open_dataset(path) as ds:
            print(f"{ds.attrs['site']:>14s}: {float(ds['ghi'].sum()) / 1000:7.3f} kWh/m2 in 48 h, "
                  f"peak UV Index {float(ds['uv_index'].max()):5.2f}, file {path}")
