#!/usr/bin/python3
"""Speed of the Python package (a benchmark, not a test).

    PYTHONPATH=build-python/python bench/python_bench.py [--repeat N] [--cases N]

Prints, each as min / median / max of the repeats, measured side by side in
one run:
1. telvan.spectrum on 10,000 sun positions: cases per second with 1 thread
   and with all the threads this process may use;
2. the cost of a time step whose water vapour and aerosol differ from the
   previous one (a new run on the loaded data library) against one that only
   moves the sun (a further case of the same run), and their ratio;
3. a year of hourly time steps at one site, and what 1,000 sites cost in
   core-hours.
"""
import argparse
import os
import statistics
import time

import numpy as np
import pandas as pd

import telvan
from telvan import _telvan
from telvan._deck import deck_text, model_options


def spread(values):
    return f"{min(values):10.4g} {statistics.median(values):10.4g} {max(values):10.4g}"


def timed(fn, repeat):
    out = []
    for _ in range(repeat):
        t = time.perf_counter()
        fn()
        out.append(time.perf_counter() - t)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--cases", type=int, default=10000)
    args = parser.parse_args()
    library = telvan.DataLibrary()
    threads = len(os.sched_getaffinity(0))
    rng = np.random.default_rng(17)
    n = args.cases
    zenith = rng.uniform(0, 85, n)
    tilt = 30.0
    aoi = np.abs(zenith - tilt)  # a plane facing the sun's azimuth
    common = dict(surface_tilt=tilt, ground_albedo=0.2, surface_pressure=101325.0, relative_airmass=None,
                  precipitable_water=1.4, ozone=0.3, aerosol_turbidity_500nm=0.1, data=library)
    telvan.spectrum(zenith[:10], aoi[:10], **common)  # warm up
    print(f"1. telvan.spectrum, {n} sun positions: cases per second      min        median     max")
    for jobs in sorted({1, threads}):
        t = timed(lambda: telvan.spectrum(zenith, aoi, jobs=jobs, **common), args.repeat)
        print(f"   {jobs:2d} thread(s)                                  {spread([n / x for x in t])}")

    # 2. One deck of many cases (the sun moves) against one deck per case (a
    # new atmosphere each time), on the loaded library, one thread.
    steps = 400
    opts = model_options({"illuminance": 2, "uv": True})
    site = {"pressure": None, "altitude": 1.829, "latitude": 39.742, "tau500": 0.1, "albedo": 0.2,
            "precipitable_water": 1.0, "ozone": 0.3}
    hours = [f"2024 6 21 {6 + 14 * k / steps!r} 39.742 -105.18 -7" for k in range(steps)]
    one_deck = deck_text(opts, site=site, surface=(30.0, 180.0), mass_mode=3, cases=hours)
    decks = [deck_text(opts, site=dict(site, precipitable_water=0.5 + k / steps, tau500=0.05 + 0.1 * k / steps),
                       surface=(30.0, 180.0), mass_mode=3, cases=[hours[k]]) for k in range(steps)]
    sun_only, new_atmosphere, ratios = [], [], []
    for _ in range(args.repeat):  # paired: both measured in each repeat
        t = time.perf_counter()
        _telvan.run(library._native, one_deck)
        a = (time.perf_counter() - t) / steps
        t = time.perf_counter()
        for d in decks:
            _telvan.run(library._native, d)
        b = (time.perf_counter() - t) / steps
        sun_only.append(a * 1e3)
        new_atmosphere.append(b * 1e3)
        ratios.append(b / a)
    print("2. time step, one thread (ms)                           min        median     max")
    print(f"   the sun moves (next case of the run)          {spread(sun_only)}")
    print(f"   new water vapour and aerosol (a new run)      {spread(new_atmosphere)}")
    print(f"   ratio new atmosphere / sun only, paired       {spread(ratios)}")
    times = pd.date_range("2024-06-20", periods=48, freq="1h", tz="UTC")
    water = pd.Series(np.linspace(0.5, 2.0, len(times)), index=times)
    tt = lambda **kw: telvan.timeseries(times, 39.742, -105.18, 1829, 30, data=library, jobs=1, **kw)
    ts_sun, ts_new, ts_ratio = [], [], []
    for _ in range(args.repeat):
        a = timed(lambda: tt(), 1)[0]
        b = timed(lambda: tt(precipitable_water=water, aerosol_turbidity_500nm=water / 20), 1)[0]
        ts_sun.append(a / len(times) * 1e3)
        ts_new.append(b / len(times) * 1e3)
        ts_ratio.append(b / a)
    print(f"   telvan.timeseries, 48 h, atmosphere fixed     {spread(ts_sun)}")
    print(f"   telvan.timeseries, 48 h, hourly atmosphere    {spread(ts_new)}")
    print(f"   ratio, paired                                 {spread(ts_ratio)}")

    year = pd.date_range("2024-01-01", "2025-01-01", freq="1h", inclusive="left", tz="UTC")
    wv = pd.Series(1.0 + 0.5 * np.sin(np.arange(len(year)) / 24), index=year)
    fixed = timed(lambda: telvan.timeseries(year, 39.742, -105.18, 1829, 30, data=library, jobs=1), 3)
    hourly = timed(lambda: telvan.timeseries(year, 39.742, -105.18, 1829, 30, precipitable_water=wv,
                                             aerosol_turbidity_500nm=wv / 15, data=library, jobs=1), 3)
    print("3. a year of hours at one site, one thread (s)          min        median     max")
    print(f"   atmosphere fixed                              {spread(fixed)}")
    print(f"   hourly water vapour and aerosol               {spread(hourly)}")
    print(f"   1,000 sites, hourly atmosphere: {1000 * statistics.median(hourly) / 3600:.2f} core-hours "
          f"(fixed atmosphere: {1000 * statistics.median(fixed) / 3600:.2f})")


if __name__ == "__main__":
    main()
