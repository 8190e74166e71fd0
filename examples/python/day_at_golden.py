#!/usr/bin/python3
"""A clear day at Golden, Colorado, hour by hour, with water vapour and
aerosol changing through the day as a weather file would give them.

    examples/python/day_at_golden.py [TABLE.csv]
"""
import sys

import numpy as np
import pandas as pd

import telvan

times = pd.date_range("2024-09-21 05:00", "2024-09-21 19:00", freq="1h", tz="America/Denver")
water = pd.Series(np.linspace(0.8, 1.6, len(times)), index=times)       # cm
aerosol = pd.Series(np.linspace(0.05, 0.12, len(times)), index=times)   # optical depth at 500 nm
table = telvan.timeseries(times, latitude=39.742, longitude=-105.180, altitude=1829, surface_tilt=40,
                          surface_azimuth=180, precipitable_water=water, aerosol_turbidity_500nm=aerosol,
                          pollution="light", albedo=0.2)
columns = ["apparent_zenith", "ghi", "dni", "dhi", "poa_global", "illuminance_global", "uv_index"]
with pd.option_context("display.width", 120, "display.float_format", "{:8.2f}".format):
    print(table[columns])
if len(sys.argv) > 1:
    table.to_csv(sys.argv[1])
    print("table:", sys.argv[1])
