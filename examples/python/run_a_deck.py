#!/usr/bin/python3
"""Run an input deck from Python and look at its results as pandas and
xarray objects.

    examples/python/run_a_deck.py [DECK]      (default examples/hourly-day.inp)
"""
import sys
from pathlib import Path

import telvan

deck = sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "hourly-day.inp"
results = telvan.run_deck(deck)
print(results)
print(results.cases[["time", "zenith", "azimuth", "air_mass"]].to_string())
print(results.broadband[["direct_normal", "diffuse_horizontal", "global_horizontal", "global_tilt"]].round(2))
visible = results.spectra["global_tilt"].sel(wavelength=slice(400, 700))
print("visible light on the tilted plane (W/m2):", visible.integrate("wavelength").round(1).values)
